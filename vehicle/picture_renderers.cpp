// The two pictures of a ship's hull drawn from its own model: the side view
// (each image column one step along the hull, each row one step of height)
// and the view from below of the hull under the deck height. The model's box
// is scaled into the unit box, so the picture is always filled.
#include <cmath>

#include "app/app.h"
#include "app/pass_target.h"
#include "app/picture_state.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle_local.h"

namespace {

// Box centre and extents of the node (own axes); an extent never below a millimetre.
void unit_box(const SceneFrame& node, Vec3& centre, Vec3& extent) {
    centre = 0.5f * (node.box_min + node.box_max);
    extent = node.box_max - node.box_min;
    extent.x = std::fmax(extent.x, 1e-3f), extent.y = std::fmax(extent.y, 1e-3f), extent.z = std::fmax(extent.z, 1e-3f);
}

// World to picture space: back into the node's axes, into the unit box, then the axes given
// as the rows that x, y and z of the unit box become; the picture's depth lies in 0.5..1.5.
Matrix picture_view(SceneFrame& node, const Vec3 (&rows)[3]) {
    Vec3 c, e;
    unit_box(node, c, e);
    Matrix m = matrix_identity();
    const float inv[3] = {1.0f / e.x, 1.0f / e.y, 1.0f / e.z};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r].x * inv[r], m.m[r][1] = rows[r].y * inv[r], m.m[r][2] = rows[r].z * inv[r];
    }
    const Vec3 shift = -(vec3_transform_normal(c, m));
    m._41 = shift.x, m._42 = shift.y, m._43 = shift.z + 1.0f;
    return node.scene_frame_inverse_world() * m;
}

}  // namespace

void render_profile_picture(SceneFrame* node, TextureHandle& surface) {
    RenderDevice* device = app().device.get();
    if (!node || !device) return;
    if (!surface && !device->create_render_target(kPictureSize, kPictureSize, fmt_a8r8g8b8, true, surface)) {
        log_printf("Failed to create the %ux%u profile picture", kPictureSize, kPictureSize);
        surface = TextureHandle{};
        return;
    }
    PassTarget pass;
    if (!pass_target_begin(device, pass, texture_surface(surface), Surface{})) return;
    {
        // A quarter turn about the vertical axis: columns along z, rows down the height.
        const Vec3 rows[3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
        PictureState state(*device, picture_view(*node, rows), matrix_ortho_lh(1, 1, 0, 2), false);
        device->clear(clear_target, 0, 1, 0);
        node->scene_frame_render();
    }
    pass_target_end(device, pass);
}

void render_deck_picture(SceneFrame* node, TextureHandle& texture, float cut) {
    RenderDevice* device = app().device.get();
    if (!node || !device) return;
    if (!device->create_texture(kPictureSize, kPictureSize, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default,
                                texture)) {
        log_printf("Failed to create the %ux%u deck picture", kPictureSize, kPictureSize);
        texture = TextureHandle{};
        return;
    }
    TextureHandle depth;
    if (!device->create_depth_stencil_surface(kPictureSize, kPictureSize, fmt_d16, depth)) {
        log_printf("Failed to create the depth buffer of the deck picture");
        return;
    }
    PassTarget pass;
    if (pass_target_begin(device, pass, texture_surface(texture), texture_surface(depth))) {
        // A quarter turn about x, seen from below: columns along x, rows from the bow's
        // opposite end (minimum z) down to maximum z, nearest the lowest point.
        const Vec3 rows[3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
        PictureState state(*device, picture_view(*node, rows), matrix_ortho_lh(1.02f, 1.02f, 0, 2), true);
        // Keep what lies at most `cut` box heights above the box centre: the plane in the
        // node's axes, then in the world's (the plane times the inverse world's transpose).
        Vec3 c, e;
        unit_box(*node, c, e);
        const float local[4] = {0, -1.0f / e.y, 0, c.y / e.y + cut};
        const Matrix& inv = node->scene_frame_inverse_world();
        float w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = inv.m[i][0] * local[0] + inv.m[i][1] * local[1] + inv.m[i][2] * local[2] + inv.m[i][3] * local[3];
        device->set_clip_plane(0, Plane{w[0], w[1], w[2], w[3]});
        device->set_render_state(rs_clipplaneenable, 1);
        device->clear(clear_target | clear_zbuffer, 0, 1, 0);
        node->scene_frame_render();
        pass_target_end(device, pass);
    }
    device->release(depth);
}
