// A picture of one scene node (a vehicle with everything hung under it) over
// a blue ground, seen from the front left and a little above, fitted by its
// box's diagonal, saved as a JPEG. The node, the device's target, transforms,
// states and light 0 are as before afterwards.
#include <cmath>
#include <vector>

#include "app/app.h"
#include "app/pass_target.h"
#include "app/picture_state.h"
#include "app/scene_frame.h"
#include "editors/vehicle_editor_local.h"
#include "platform/image.h"

namespace {

constexpr uint32_t kGround = 0xFF4080FFu;  // opaque, red 0x40, green 0x80, blue 0xFF
constexpr int kJpegQuality = 90;

// The node's box in its own axes: its placement set aside while it is measured.
void own_box(SceneFrame& node, Vec3& box_min, Vec3& box_max) {
    const Matrix saved = node.local;
    node.local = matrix_identity();
    node.scene_frame_compute_bounds();
    node.scene_frame_compute_radius();
    node.local = saved;
    box_min = node.box_min;
    box_max = node.box_max;
}

bool save_target(RenderDevice& device, TextureHandle texture, const char* path) {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    Image image;
    if (!device.read_pixels(texture_surface(texture), rgba, w, h) || !make_image(image, w, h, kImageFormatX8R8G8B8))
        return false;
    // RGBA rows into the image's B, G, R, X bytes.
    for (size_t i = 0; i + 3 < rgba.size() && i + 3 < image.bytes.size(); i += 4) {
        image.bytes[i] = rgba[i + 2];
        image.bytes[i + 1] = rgba[i + 1];
        image.bytes[i + 2] = rgba[i];
        image.bytes[i + 3] = 0xFF;
    }
    return save_jpeg(path, image, kJpegQuality);
}

}  // namespace

Matrix node_picture_placement(const Vec3& box_min, const Vec3& box_max) {
    const Vec3 c = 0.5f * (box_min + box_max);
    // An empty node still gets a finite placement.
    const float l = std::fmax(vec3_length(box_max - box_min), 1e-3f);
    const float pi = 3.14159265f;
    return matrix_translation(-c.x, -c.y, -c.z) * matrix_scaling(1 / l, 1 / l, 1 / l) *
           matrix_rotation_y(pi / 2 + 0.5f) * matrix_rotation_x(-0.5f) * matrix_translation(0, 0, 10);
}

bool render_node_picture(SceneFrame* node, const char* path, uint32_t width, uint32_t height) {
    RenderDevice* device = app().device.get();
    if (!node || !path || !device || width == 0 || height == 0) return false;
    TextureHandle texture, depth;
    bool ok = device->create_texture(width, height, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, texture) &&
              device->create_depth_stencil_surface(width, height, fmt_d16, depth);
    PassTarget pass;
    ok = ok && pass_target_begin(device, pass, texture_surface(texture), texture_surface(depth));
    if (ok) {
        Vec3 lo, hi;
        own_box(*node, lo, hi);
        const Light light = preview_light();
        {
            PictureState state(*device, matrix_identity(), matrix_ortho_lh(1.1f, 1.1f, 1.1f, 100), true, &light);
            device->set_transform(transform_world, matrix_identity());
            device->clear(clear_target | clear_zbuffer | clear_stencil, kGround, 1, 0);
            // Drawn on its own: the parent's placement in the world would move it out of the picture.
            const Matrix saved = node->local;
            SceneFrame* parent = node->parent;
            node->parent = nullptr;
            node->local = node_picture_placement(lo, hi);
            node->scene_frame_update_transform();
            node->scene_frame_render();
            node->parent = parent;
            node->local = saved;
            node->scene_frame_update_transform();
        }
        pass_target_end(device, pass);
        ok = save_target(*device, texture, path);
    }
    if (!ok) log_printf("Failed to save the picture %s", path);
    if (depth) device->release(depth);
    if (texture) device->release(texture);
    return ok;
}
