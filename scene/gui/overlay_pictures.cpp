// Textured quads of the overlay: pictures, parts of pictures and rotated icons.
#include "scene/gui/overlay.h"

#include <cmath>

// Draws textured quads in overlay coordinates. Each shape works out its corners and texture
// coordinates, orders them as six triangle-list vertices and passes them to draw_textured, which
// binds the texture to stage 0, issues one draw and unbinds it. Upright pictures all go through
// overlay_draw_textured_quad; the rotated icon builds its own corners. Without a device nothing is
// drawn.
void Overlay2D::draw_textured(const OverlayTexVertex* v, TextureHandle texture) {
    if (!device) return;
    device->set_texture(0, texture);
    device->set_fvf(kFontVertexFormat);
    (void)device->draw_primitive_up(prim_triangle_list, 2, v, sizeof(OverlayTexVertex));
    device->set_texture(0, {});
}

void Overlay2D::overlay_draw_textured_quad(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2,
                                           float tv2, uint32_t color, TextureHandle texture) {
    const OverlayTexVertex a{x1, y1, 0, color, tu1, tv1}, b{x2, y1, 0, color, tu2, tv1};
    const OverlayTexVertex c{x2, y2, 0, color, tu2, tv2}, d{x1, y2, 0, color, tu1, tv2};
    const OverlayTexVertex v[6] = {a, b, c, c, d, a};
    draw_textured(v, texture);
}

void Overlay2D::overlay_draw_picture(float x1, float y1, float x2, float y2, uint32_t color, TextureHandle texture) {
    // v runs from 1 at y1 to 0 at y2, so the v = 0 edge of the image lies along y2.
    overlay_draw_textured_quad(x1, y1, x2, y2, 0, 1, 1, 0, color, texture);
}

void Overlay2D::overlay_draw_picture_part(float x1, float y1, float x2, float y2, float f1, float g1, float f2,
                                          float g2, uint32_t color, TextureHandle texture) {
    // The fractions select both the area covered and the texels, so the part keeps its place in
    // the whole picture: from x 0 to 0.8, f1 = 0.25 and f2 = 0.75 cover 0.2 to 0.6.
    const float w = x2 - x1, h = y2 - y1;
    overlay_draw_textured_quad(x1 + f1 * w, y1 + g1 * h, x1 + f2 * w, y1 + g2 * h, f1, 1 - g1, f2, 1 - g2, color,
                               texture);
}

void Overlay2D::overlay_draw_picture_window(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                            float y4, uint32_t color, TextureHandle texture) {
    // Equal edges would divide by zero below.
    if (!device || x2 == x1 || y2 == y1) return;
    const float w = x2 - x1, h = y2 - y1;
    // The window may reach past the picture, giving coordinates outside 0 to 1; clamping repeats
    // the edge texels there instead of tiling the picture.
    device->set_sampler_state(0, samp_addressu, taddress_clamp);
    device->set_sampler_state(0, samp_addressv, taddress_clamp);
    overlay_draw_textured_quad(x3, y3, x4, y4, (x3 - x1) / w, 1 - (y3 - y1) / h, (x4 - x1) / w, 1 - (y4 - y1) / h,
                               color, texture);
    device->set_sampler_state(0, samp_addressu, taddress_wrap);
    device->set_sampler_state(0, samp_addressv, taddress_wrap);
}

void Overlay2D::overlay_draw_rotated_textured_quad(float cx, float cy, float r, float angle, uint32_t color,
                                                   TextureHandle texture) {
    const float tex[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    OverlayTexVertex corner[4];
    for (int i = 0; i < 4; ++i) {
        // The 45 degree offset makes the quad upright at angle 0, with r as half its diagonal
        // before the y scaling.
        const float a = angle + kPi / 4 + static_cast<float>(i) * (kPi / 2);
        corner[i] = {cx + r * std::cos(a), cy + kOverlayAspect * r * std::sin(a), 0, color, tex[i][0], tex[i][1]};
    }
    const OverlayTexVertex v[6] = {corner[0], corner[1], corner[2], corner[2], corner[3], corner[0]};
    draw_textured(v, texture);
}
