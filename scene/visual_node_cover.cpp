// VisualNode cover: whether a decal's draw hides what lies under it, and its
// pixels drawn with another pixel program, so that the land can leave the
// ground those pixels hide unshaded.
#include <cstdio>

#include "app/app.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"
#include "scene/visual_node.h"

namespace {

// Every texel of level 0 has alpha 255: formats without alpha always, 32-bit
// ARGB read back; compressed and other formats are not taken for opaque.
bool texels_opaque(RenderDevice& d, TextureHandle t) {
    SurfaceDesc desc;
    if (!t || !d.get_level_desc(t, 0, desc)) return false;
    switch (desc.format) {
        case fmt_x8r8g8b8:
        case fmt_r8g8b8:
        case fmt_r5g6b5:
        case fmt_x1r5g5b5:
            return true;
        case fmt_a8r8g8b8:
            break;
        default:
            return false;
    }
    LockedRect locked;
    if (!d.lock_rect(t, 0, 0, nullptr, lock_readonly, locked) || !locked.bits) return false;
    bool opaque = true;
    const auto* rows = static_cast<const uint8_t*>(locked.bits);
    for (uint32_t y = 0; y < desc.height && opaque; ++y) {
        const uint8_t* row = rows + size_t(y) * size_t(locked.pitch);
        for (uint32_t x = 0; x < desc.width; ++x)
            if (row[4 * x + 3] != 255) {
                opaque = false;
                break;
            }
    }
    (void)d.unlock_rect(t, 0, 0);
    return opaque;
}

}  // namespace

bool VisualNode::visual_node_covers_opaquely() {
    RenderDevice* device = node_device();
    if (!device || depth_write || (render_callback && user_data) || primitive_count <= 0 || !vertex_buffer) return false;
    if (!node_programs_available(kVisualVertexProgram, kVisualPixelProgram)) return false;
    if (opaque_checked_texture != texture.id || !texture) {
        opaque_checked_texture = texture.id;
        texture_opaque = texels_opaque(*device, texture);
    }
    return texture_opaque;
}

void VisualNode::visual_node_render_cover(uint32_t pixel_program) {
    RenderDevice* device = node_device();
    if (!device || !visible || !scene_frame_in_frustum(this)) return;
    RenderDevice& d = *device;
    visual_node_set_shaded_constants(d);
    {
        NodePrograms programs(d, kVisualVertexProgram, pixel_program);
        visual_node_draw_two_sided();
    }
    d.set_render_state(rs_zwriteenable, 1);
    d.set_render_state(rs_fogtablemode, fog_exp);
    d.set_render_state(rs_fogvertexmode, fog_none);
}
