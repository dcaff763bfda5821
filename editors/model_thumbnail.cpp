// The preview of a model file the editor windows show: the model alone in a
// 256 x 256 picture, turned to show three sides and fitted by its largest
// extent, lit by the preview light. The device's target, transforms, states
// and light 0 are as before afterwards.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/pass_target.h"
#include "app/picture_state.h"
#include "editors/editors_local.h"
#include "scene/mesh_node.h"

namespace {

constexpr uint32_t kThumbnailSize = 256;

}  // namespace

Matrix thumbnail_placement(const Vec3& box_min, const Vec3& box_max) {
    const Vec3 e = box_max - box_min;
    // A flat or small model counts as 1 m each way: a 0.5 m cube draws at
    // half the size of a 1 m cube, a decal is not stretched to infinity.
    const float a = std::max({std::max(e.x, 1.0f), std::max(e.y, 1.0f), std::max(e.z, 1.0f)});
    const Vec3 c = 0.5f * (box_min + box_max);
    const float s = 0.7f / a;
    return matrix_scaling(s, s, s) * matrix_rotation_y(0.75f) * matrix_rotation_x(-0.5f) *
           matrix_translation(-c.x / a, 0.1f - c.y / a, 2 - c.z / a);
}

bool render_model_thumbnail(const char* path, TextureHandle& texture) {
    RenderDevice* device = app().device.get();
    if (texture && device) device->release(texture);
    texture = TextureHandle{};
    if (!device || !path) return false;
    MeshNode mesh;
    if (!mesh.mesh_node_load(path)) return false;
    if (!device->create_texture(kThumbnailSize, kThumbnailSize, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default,
                                texture)) {
        log_printf("Failed to create the %ux%u preview", kThumbnailSize, kThumbnailSize);
        texture = TextureHandle{};
        return false;
    }
    TextureHandle depth;
    if (!device->create_depth_stencil_surface(kThumbnailSize, kThumbnailSize, fmt_d16, depth)) {
        log_printf("Failed to create the depth buffer of the preview");
        return false;
    }
    PassTarget pass;
    if (pass_target_begin(device, pass, texture_surface(texture), texture_surface(depth))) {
        const Light light = preview_light();
        PictureState state(*device, matrix_identity(), matrix_ortho_lh(1.05f, 1.05f, 1, 100), true, &light);
        device->set_transform(transform_world, matrix_identity());
        device->clear(clear_target | clear_zbuffer | clear_stencil, 0, 1, 0);
        mesh.local = thumbnail_placement(mesh.model_box_min, mesh.model_box_max);
        mesh.scene_frame_update_transform();
        mesh.scene_frame_render();
        pass_target_end(device, pass);
    }
    device->release(depth);
    return true;
}
