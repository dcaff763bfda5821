// The overlay's composite tooltip, its 3D aids for the editors and the clip
// rectangle made of user clip planes.
#include "scene/gui/overlay.h"

#include <cmath>

namespace {

// Draws the tooltip, the line shapes placed in 3D and the flat markers, and limits drawing to a
// rectangle by means of clip planes. The cross and the wire box write their corners into the
// shared scratch array and draw it at once, since the next shape overwrites it. The clip rectangle
// is computed from the world transform at the moment of the call and stays on until
// overlay_clear_clip_rect.
Vec3 normalised_row(float a, float b, float c) {
    const float len = std::sqrt(a * a + b * b + c * c);
    return len > 0 ? Vec3{a / len, b / len, c / len} : Vec3{0, 0, 0};
}

Vec3 transform_point(const Matrix& m, float x, float y, float z) {
    // Row vector times matrix, with the translation in the fourth row. There is no divide by w, so
    // the matrix must be affine.
    return {x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
            x * m._13 + y * m._23 + z * m._33 + m._43};
}

// The result is positive on the side n points to, which is the side a clip plane keeps. With n =
// (0, 1, 0) through y = -0.5 the last term is 0.5, so y = 0 gives 0.5 and stays while y = -1 gives
// -0.5 and is cut.
Plane plane_through(const Vec3& n, const Vec3& p) { return {n.x, n.y, n.z, -(n.x * p.x + n.y * p.y + n.z * p.z)}; }

}  // namespace

void Overlay2D::set_default_material() {
    if (!device) return;
    Material white;
    white.diffuse = {1, 1, 1, 1};
    white.ambient = {1, 1, 1, 1};
    device->set_material(white);
}

void Overlay2D::overlay_draw_tooltip(float x1, float y1, float x2, float y2, const char* text) {
    // Fill, frame and text go in this order so that each lies over the one before.
    overlay_fill_rect(x1, y1, x2, y2, 0xC0FFFF80);
    overlay_draw_rect(x1, y1, x2, y2, 0xC0000000);
    overlay_draw_text(x1, y1, x2, y2, text, 0, 0, 0, 1, false, kFontCentred);
}

void Overlay2D::overlay_draw_cross_3d(float x, float y, float z, float s, uint32_t color) {
    set_default_material();
    // Scratch vertices carry no texture coordinates, so a texture left bound must not colour the
    // lines.
    if (device) device->set_texture(0, {});
    scratch[0] = {x - s, y, z, color};
    scratch[1] = {x + s, y, z, color};
    scratch[2] = {x, y - s, z, color};
    scratch[3] = {x, y + s, z, color};
    scratch[4] = {x, y, z - s, color};
    scratch[5] = {x, y, z + s, color};
    draw_scratch(prim_line_list, 3);
}

void Overlay2D::overlay_draw_wire_box(float x1, float y1, float z1, float x2, float y2, float z2, float h) {
    constexpr uint32_t kYellow = 0xFFFFFF00;
    set_default_material();
    if (device) device->set_texture(0, {});
    // Both outlines repeat their first corner to close the loop within a strip.
    const float face_xy[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    const float face_yz[5][2] = {{y1, z1}, {y1, z2}, {y2, z2}, {y2, z1}, {y1, z1}};
    int n = 0;
    for (float z : {z1, z2})
        for (const auto& p : face_xy) scratch[n++] = {p[0], p[1], z, kYellow};
    for (float x : {x1, x2})
        for (const auto& p : face_yz) scratch[n++] = {x, p[0], p[1], kYellow};
    // Four loops of 5 points make 20 vertices and 19 lines. The joins between loops also run along
    // box edges, for instance from (x1, y1, z1) to (x1, y1, z2), so the single strip shows no
    // stray diagonals.
    draw_scratch(prim_line_strip, 19);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    scratch[0] = {cx, cy, cz, kYellow};
    // The line ends at the fixed height y = -h, not h below the centre. It reuses the first
    // scratch entries, so the strip has to be drawn before this.
    scratch[1] = {cx, -h, cz, kYellow};
    draw_scratch(prim_line_list, 1);
}

void Overlay2D::overlay_draw_marker(float x, float y, float s, int32_t shape, uint32_t color) {
    switch (shape) {
    case 0: overlay_draw_cross_3d(x, y, 0, s, color); break;
    case 1: overlay_draw_arrow(x, y, s, 0, color); break;
    case 2: overlay_draw_ellipse(x, y, s, color, 12, 0, 1); break;
    case 3: overlay_draw_arrow(x, y, s, kPi / 2, color); break;
    case 4: overlay_draw_ticks(x, y, s, 2 * s, color); break;
    case 5: overlay_draw_rect(x - 2 * s, y - s, x + 2 * s, y + s, color); break;
    default: break;  // a shape the callers do not know draws nothing
    }
}

void Overlay2D::overlay_set_clip_rect(float x1, float y1, float x2, float y2) {
    if (!device) return;
    const Matrix m = device->transform(transform_world);
    // Each axis direction serves as the normal of the edges across it, which holds only while the
    // world axes are at right angles.
    const Vec3 ny = normalised_row(m._21, m._22, m._23), nx = normalised_row(m._11, m._12, m._13);
    device->set_clip_plane(0, plane_through(ny, transform_point(m, 0, y1, 0)));
    // The normal is turned round for the far edge so that the kept side faces inwards; y1 must
    // therefore be below y2, and likewise x1 below x2.
    device->set_clip_plane(1, plane_through(-ny, transform_point(m, 0, y2, 0)));
    device->set_clip_plane(2, plane_through(nx, transform_point(m, x1, 0, 0)));
    device->set_clip_plane(3, plane_through(-nx, transform_point(m, x2, 0, 0)));
    // 15 is binary 1111, one bit for each of planes 0 to 3.
    device->set_render_state(rs_clipplaneenable, 15);
}

void Overlay2D::overlay_clear_clip_rect() {
    // Clears the whole mask, so an earlier clip rectangle is not brought back.
    if (device) device->set_render_state(rs_clipplaneenable, 0);
}
