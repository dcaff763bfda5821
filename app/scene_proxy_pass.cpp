// The render-pass set-up and the two small drawing routines of the hub.
#include <cmath>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/shadow_marks.h"

namespace {
// Turns the hub's view state into the application's per-pass colours and switches, and draws two
// overlays straight from vertices on the stack. Shadow rectangles gather in one record of the
// current run: each mark widens it, and the darkening quad covers it and empties it, so marks must
// come before the darkening they belong to. The grid shares nothing with the shadows. Both
// overlays leave render states at fixed values instead of the ones they found, and code that draws
// next inherits those.
uint32_t argb(int r, int g, int b) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// The rectangle the planar shadows marked since the last darkening (left, top, right,
// bottom in pixels); empty while left > right. Drawing runs on the render thread alone.
struct ShadowMarks {
    float rect[4] = {1, 1, 0, 0};
};
// Returns the array by reference, so callers write straight into the run's record.
float (&shadow_marks())[4] { return current_run().part<ShadowMarks>().rect; }
// Only the horizontal pair is tested; a mark with left greater than right therefore still counts
// as empty, and the next mark replaces it.
bool marks_empty() { return shadow_marks()[0] > shadow_marks()[2]; }
}  // namespace

void scene_proxy_set_render_pass(App& a, SceneProxy& p, Sky& sky, bool light_on, bool has_vehicle,
                                 bool above_water, int pass_kind) {
    if (above_water) {
        // Without the flood light the grey level follows the second light component: 0.5 gives
        // 127, and the dim fog becomes 63 in each channel. Values above 1 are cut to 255 in argb.
        const int level = light_on ? 255 : int(255 * p.light_colour[1]);
        a.fog_colour = argb(p.fog_rgb[0], p.fog_rgb[1], p.fog_rgb[2]);
        a.fog_colour_dim = argb(level / 2, level / 2, level / 2);
        a.clear_colour = 0xFF000000u;
        sky.sky_set_sun_light();
        a.above_water_pass = 1;
        a.draw_distance = p.above_water_range;
        if (pass_kind == 0) {
            a.layered_fog_pass = a.use_layered;
            // This comes before the shadow flags because object shadows need the dense pass, and
            // so share its height limit.
            a.dense_pass = a.use_dense_txt && p.camera_height_above_surface < p.shadow_alt;
            if (p.night) {
                a.object_shadow_pass = a.vehicle_shadow_pass = a.vehicle_shader_pass = 0;
            } else {
                a.object_shadow_pass = a.dense_pass && a.use_obj_shadow;
                if (a.use_vhc_shadow) {
                    // Reads object_shadow_pass as set just above, so the order matters. With
                    // dynamic shadows and object shadows both on, the vehicle's own shadow pass
                    // runs only when the camera is on a deck; if either is off, being below 1000
                    // is enough.
                    a.vehicle_shadow_pass = p.camera_height_above_surface < 1000 &&
                                            (!a.dynamic_shadows || !a.object_shadow_pass || p.camera_on_deck);
                    a.vehicle_shader_pass = a.use_vhc_shaders && has_vehicle;
                } else {
                    a.vehicle_shadow_pass = a.vehicle_shader_pass = 0;
                }
            }
        } else {
            a.layered_fog_pass = a.dense_pass = a.object_shadow_pass = 0;
            a.vehicle_shadow_pass = a.vehicle_shader_pass = 0;
        }
        a.caustics_pass = 0;
    } else {
        const int* u = p.underwater_rgb;
        a.fog_colour = argb(u[0], u[1], u[2]);
        a.fog_colour_dim = argb(u[0] / 2, u[1] / 2, u[2] / 2);
        // Underwater the background is cleared to the fog colour, so what lies beyond the draw
        // distance blends with the fog, whereas the branch above clears to black.
        a.clear_colour = argb(u[0], u[1], u[2]);
        sky.sky_set_sun_light_dimmed();
        a.above_water_pass = 0;
        a.draw_distance = p.fog_sea;
        a.layered_fog_pass = a.dense_pass = a.object_shadow_pass = 0;
        a.vehicle_shadow_pass = a.vehicle_shader_pass = 0;
        a.caustics_pass = a.use_caustics;
    }
    a.pass_kind = pass_kind;
    a.heat_plume_seen = 0;
}

void scene_proxy_mark_shadow(float left, float top, float right, float bottom) {
    if (marks_empty()) {
        // The first mark replaces the empty rectangle. Merging (200, 100, 300, 150) with the
        // initial {1, 1, 0, 0} would stretch it to the corner at (1, 1).
        shadow_marks()[0] = left, shadow_marks()[1] = top, shadow_marks()[2] = right, shadow_marks()[3] = bottom;
        return;
    }
    shadow_marks()[0] = std::fmin(shadow_marks()[0], left), shadow_marks()[1] = std::fmin(shadow_marks()[1], top);
    shadow_marks()[2] = std::fmax(shadow_marks()[2], right), shadow_marks()[3] = std::fmax(shadow_marks()[3], bottom);
}

void scene_proxy_draw_stencil_shadow(RenderDevice* d) {
    float* marks = shadow_marks();
    // Only the marked pixels change, so the quad covers the rectangle holding them, not the
    // whole screen; with none marked nothing is drawn.
    const float left = std::floor(marks[0]), top = std::floor(marks[1]);
    // Rounding outwards keeps partly covered pixels: 10.3 to 20.2 becomes 10 to 21.
    const float right = std::ceil(marks[2]), bottom = std::ceil(marks[3]);
    // Emptied before the early returns, so marks do not carry over to a later call even when
    // nothing is drawn.
    marks[0] = marks[1] = 1;
    marks[2] = marks[3] = 0;
    if (!d) return;
    const Viewport vp = d->viewport();
    const float x0 = std::fmax(left, 0), y0 = std::fmax(top, 0);
    const float x1 = std::fmin(right, float(vp.width)), y1 = std::fmin(bottom, float(vp.height));
    // An empty record also ends here, since its left edge 1 is not below its right edge 0.
    if (!(x0 < x1 && y0 < y1)) return;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    // Already in screen pixels with rhw 1, so no transform applies; the strip runs bottom left,
    // top left, bottom right, top right.
    const Vertex quad[4] = {{x0, y1, 0, 1, kStencilShadowColour},
                            {x0, y0, 0, 1, kStencilShadowColour},
                            {x1, y1, 0, 1, kStencilShadowColour},
                            {x1, y0, 0, 1, kStencilShadowColour}};
    d->set_texture(0, TextureHandle{});
    d->set_material(scene_proxy().materials[1]);
    d->set_render_state(rs_zenable, zb_false);
    d->set_render_state(rs_stencilenable, 1);
    d->set_render_state(rs_fogenable, 0);
    d->set_render_state(rs_stencilref, 1);
    // The test compares the reference with the stored value, so pixels whose stencil is 1 or more
    // pass. Keeping the stencil leaves the marks in the buffer unchanged.
    d->set_render_state(rs_stencilfunc, cmp_lessequal);
    d->set_render_state(rs_stencilpass, stencilop_keep);
    d->set_fvf(fvf_xyzrhw | fvf_diffuse);
    (void)d->draw_primitive_up(prim_triangle_strip, 2, quad, sizeof(Vertex));
    d->set_render_state(rs_zenable, zb_true);
    d->set_render_state(rs_stencilenable, 0);
    d->set_render_state(rs_fogenable, 1);
}

void scene_proxy_draw_ground_grid(RenderDevice* d, float height) {
    SceneProxy& p = scene_proxy();
    if (!d || !p.camera_view || !p.camera_projection) return;
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    // 81 positions with one line along each axis make 162 lines and 324 vertices, exactly what the
    // loop writes.
    constexpr int kLines = 2 * (2 * kGroundGridHalfLines + 1);
    constexpr float kExtent = kGroundGridHalfLines * kGroundGridSpacing;
    Vertex lines[2 * kLines];
    // Absolute height becomes scene height by taking off the origin's vertical shift: 1200 with an
    // offset of 1000 is drawn at 200. Horizontally the grid stays centred on the scene origin.
    const float y = height - p.origin_offset[1];
    int n = 0;
    for (int j = -kGroundGridHalfLines; j <= kGroundGridHalfLines; ++j) {
        const float c = kGroundGridSpacing * float(j);
        lines[n++] = {c, y, -kExtent, kGroundGridColour};
        lines[n++] = {c, y, kExtent, kGroundGridColour};
        lines[n++] = {-kExtent, y, c, kGroundGridColour};
        lines[n++] = {kExtent, y, c, kGroundGridColour};
    }
    // The three transforms are saved here and put back after the draw; the depth test is not saved
    // and ends switched off.
    const Matrix world = d->transform(transform_world), view = d->transform(transform_view),
                 projection = d->transform(transform_projection);
    d->set_transform(transform_world, p.shared_matrices[1]);
    d->set_transform(transform_view, *p.camera_view);
    d->set_transform(transform_projection, *p.camera_projection);
    d->set_render_state(rs_zenable, zb_true);
    d->set_fvf(fvf_xyz | fvf_diffuse);
    (void)d->draw_primitive_up(prim_line_list, kLines, lines, sizeof(Vertex));
    d->set_transform(transform_world, world);
    d->set_transform(transform_view, view);
    d->set_transform(transform_projection, projection);
    d->set_render_state(rs_zenable, zb_false);
}
