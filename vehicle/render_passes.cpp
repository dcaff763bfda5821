// How the scene's passes draw a vehicle: which of its frames, in which phase
// (opaque model first, translucent parts and effects after), through the
// shader path or not; the cockpit pass of the vehicle the player is aboard;
// the planar stencil shadow on the surface below; the current vehicle's
// shadow map; the flight path; the editors' aids (eye point, element glyphs)
// on a vehicle watched from outside; and, for the current vehicle, the
// cockpit's navaid markers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/pass_flag.h"
#include "app/pass_target.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/shadow_marks.h"
#include "app/vector_helpers.h"
#include "platform/view_volume.h"
#include "scene/coverage_batch.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/overlay.h"
#include "scene/marker_lines.h"
#include "scene/mesh_node.h"
#include "vehicle/ejected_pilot_local.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Subsets drawn in each phase: the opaque model, then the translucent parts (discs,
// glass) with the effects; 0 draws everything.
constexpr int32_t kModelPhase = 1, kPartsPhase = 2;
// Pass kinds of the vehicles' shadow map: writing it and drawing with it.
constexpr int32_t kShadowWrite = 1, kShadowReceive = 2;
// Pass matrices the shadow-map pass publishes for the shader path.
constexpr int kVehicleShadowProjection = 2, kVehicleShadowView = 3;
// A shadow falling farther than this many wing spans away is drawn only when seen.
constexpr float kFarShadowSpans = 2.0f;

const Light* sun() { return static_cast<const Light*>(scene_proxy().sun_light); }

// The model is drawn without the shader path into textures, at night from the cockpit and
// with the vehicle shaders off.
bool fixed_function(const VehicleObject& v) {
    const App& a = app();
    return a.texture_pass || (scene_proxy().night && v.cockpit) || !a.use_vhc_shaders;
}

// Renders a frame's subtree with the draw modes set, and clears them after.
void render_with(SceneFrame* frame, int32_t phase, bool shader, int32_t shadow_kind) {
    if (!frame) return;
    SceneProxy& p = scene_proxy();
    const ScopedPassFlag subsets(p.subset_filter, phase);
    const ScopedPassFlag model(app().vehicle_model_pass, shader ? 1 : 0);
    const ScopedPassFlag kind(p.render_pass_kind, shadow_kind);
    frame->scene_frame_render();
}

// Terrain height at (x, z) with the decks, the scenery objects and the water on it.
float surface_height(float x, float z, float water) {
    float g = scene_proxy().terrain_floor;
    neighbours().land->ground_height(x, z, g);
    (void)scene_proxy_deck_height(x, z, g);
    (void)scene_proxy_local_height(x, z, g);
    return std::fmax(g, water);
}

// The corners of the cube round the model's box, a third larger than the model, through the
// frames as they stand (flattened by the shadow transform while the shadow is drawn) and the
// device's view and projection: the model's planar shadow lies inside their hull. False when
// the cube's size is not a number.
bool shadow_cube_clip(const RenderDevice& device, const VehicleObject& v, Vec4 (&corners)[8]) {
    const SceneFrame* frame = v.body_frame ? v.body_frame : v.mass_frame;
    const Vec3 lo = v.model_box_min, hi = v.model_box_max;
    const Vec3 c = 0.5f * (lo + hi);
    const float r = 1.5f * std::fmax(0.5f * vec3_length(hi - lo), 0.5f * std::fmax(v.length, v.wing_span));
    if (!std::isfinite(r)) return false;
    // The whole homogeneous product: the shadow transform is a projection, whose points
    // carry a w other than 1 (the sine of the sun's height over level ground).
    const Matrix to_clip = frame->world * device.transform(transform_view) * device.transform(transform_projection);
    for (int i = 0; i < 8; ++i)
        corners[i] = vec4_transform({c.x + ((i & 1) ? r : -r), c.y + ((i & 2) ? r : -r), c.z + ((i & 4) ? r : -r), 1.0f},
                                    to_clip);
    return true;
}

// Adds the screen rectangle of the vehicle's planar shadow to the marked area the darkening
// covers: the hull of the cube's corners (see shadow_cube_clip) cut at the near plane, so that
// a cube round the camera (the cockpit's own shadow) marks only what lies in front of it.
// Without the corners, or where a point cannot be placed, the whole screen is marked.
void mark_shadow_area(const RenderDevice& device, const Vec4 (*corners)[8]) {
    const Viewport vp = device.viewport();
    const float left = float(vp.x), top = float(vp.y), w = float(vp.width), h = float(vp.height);
    float x0, y0, x1, y1;
    if (!corners || !box_clip_bounds(*corners, x0, y0, x1, y1)) {
        scene_proxy_mark_shadow(left, top, left + w, top + h);
        return;
    }
    if (x0 > x1) return;  // wholly behind the near plane
    // Clamped to a screen's width round the view so that the pixels stay exact floats, with
    // a pixel of margin for the pixel-centre rounding.
    const auto px = [&](float ndc, float origin, float size) {
        return origin + (std::clamp(ndc, -3.0f, 3.0f) + 1) * 0.5f * size;
    };
    scene_proxy_mark_shadow(px(x0, left, w) - 1, top + h - px(y1, 0, h) - 1, px(x1, left, w) + 1,
                            top + h - px(y0, 0, h) + 1);
}

// The editors' view of the element list: each element's glyph by its kind, in yellow or, for
// the element being edited (or the selected component's elements), in red, with its number
// on an upright card turned to the camera.
void draw_elements(const VehicleObject& v) {
    constexpr uint32_t kYellow = 0xFFFFFF00u, kRed = 0xFFFF0000u;
    constexpr int32_t kCross = 0, kArrow = 1, kCircle = 2, kQuarterArrow = 3, kSpokes = 4, kSquare = 5;
    constexpr float kHalfPi = 1.5707963f, kCardHalf = 0.05f;
    const App& a = app();
    RenderDevice& device = *a.device;
    Overlay2D& o = overlay();
    const bool components = a.components_editor_view != 0;
    const float heading = scene_proxy().camera_heading ? *scene_proxy().camera_heading : 0.0f;
    for (int32_t i = 0; i < v.element_count; ++i) {
        const RigidBody& e = *v.elements[i];
        const bool chosen = components ? v.selected_component >= 1 && e.component == v.selected_component
                                       : i == v.selected_element;
        const uint32_t colour = chosen ? kRed : kYellow;
        // A: the element's x-y plane; B: its y-z plane; C: its x-z plane, all at its position.
        Matrix planes[3] = {e.world, matrix_rotation_y(kHalfPi) * e.world, matrix_rotation_x(kHalfPi) * e.world};
        for (int k = 1; k < 3; ++k) planes[k]._41 = e.world._41, planes[k]._42 = e.world._42, planes[k]._43 = e.world._43;
        if (e.kind == ElementKind::body) {
            const Vec3 shift = vec3_transform_normal(e.cg_offset, e.world);
            for (Matrix& m : planes) m._41 += shift.x, m._42 += shift.y, m._43 += shift.z;
        }
        const auto mark = [&](int plane, float size, int32_t shape) {
            device.set_transform(transform_world, planes[plane]);
            o.overlay_draw_marker(0, 0, size, shape, colour);
        };
        const float deflection = 2 * (e.wing_al0 + e.control_angle);
        switch (e.kind) {
        case ElementKind::body: mark(0, 0.2f, kCircle), mark(1, 0.2f, kCircle), mark(2, 0.2f, kCircle); break;
        case ElementKind::point: mark(0, 0.1f, kCross); break;
        case ElementKind::wheel: mark(1, 0.2f, kCircle), mark(1, 0.1f, kCross); break;
        case ElementKind::bumper: mark(0, 0.05f, kSpokes), mark(1, 0.2f, kQuarterArrow); break;
        case ElementKind::wing: mark(0, deflection, kArrow), mark(2, 0.2f, kSquare); break;
        case ElementKind::drag: mark(0, 0.3f, kCross); break;
        case ElementKind::motor: mark(1, 0.5f + e.throttle, kQuarterArrow), mark(0, 0.1f, kCircle); break;
        case ElementKind::trotor: mark(1, 0.3f + deflection, kQuarterArrow), mark(0, 0.3f, kCircle); break;
        case ElementKind::frame: mark(0, 0.3f, kCross); break;
        case ElementKind::cable:
        case ElementKind::hook: mark(0, 0.05f, kSpokes); break;
        case ElementKind::mrotor: mark(0, 0.5f + deflection, kArrow), mark(2, 0.5f, kCircle); break;
        case ElementKind::balloon:
            mark(0, 0.5f + e.throttle, kArrow);
            mark(0, 0.5f, kCircle), mark(1, 0.5f, kCircle), mark(2, 0.5f, kCircle);
            break;
        case ElementKind::mass: mark(0, 0.1f, kCircle), mark(1, 0.1f, kCircle), mark(2, 0.1f, kCircle); break;
        default: break;
        }
        // Spread so that the numbers of elements at one place can still be read.
        Matrix card = matrix_rotation_y(heading);
        card._41 = planes[2]._41, card._42 = planes[2]._42, card._43 = planes[2]._43;
        device.set_transform(transform_world, card);
        const float x = float(i % 5) * 0.05f - 0.1f, y = float(int32_t(e.kind) % 5) * 0.05f - 0.1f;
        char number[12];
        std::snprintf(number, sizeof number, "%d", int(i + 1));
        o.overlay_draw_text_font(x - kCardHalf, y - kCardHalf, x + kCardHalf, y + kCardHalf, number, colour, 3, 3, 0,
                                 kFontCentred);
    }
}

// Aids for the current vehicle watched from outside (the player ejected, or a computer pilot
// watched): the first that applies of the views window's eye point, the components and the
// elements pages' element glyphs, and the labels' eye-point marker.
void draw_editor_aids(const VehicleObject& v) {
    constexpr uint32_t kYellow = 0xFFFFFF00u;
    constexpr float kEyeMarker = 0.1f;  // half-length of the cross and radius of the circle, m
    const App& a = app();
    RenderDevice* device = a.device.get();
    if (!device || !v.view_frame || !v.current_vehicle_flag || v.cockpit) return;
    const bool views = scene_proxy().views_window_open != 0;
    const bool components = a.components_editor_view != 0, elements = a.elements_editor_view != 0;
    if (!views && !components && !elements && !a.see_labels) return;
    device->set_render_state(rs_lighting, 0);
    device->set_texture(0, {});
    if (views) {
        device->set_transform(transform_world, v.view_frame->world);
        node_draw_axis_cross(*device, 0.5f * v.length, kYellow);
    } else if (components || elements) {
        // Seen through the hull: the elements lie inside it.
        device->set_render_state(rs_zenable, zb_false);
        draw_elements(v);
        const int32_t c = v.selected_component;
        if (components && c >= 1 && c <= v.component_count && v.component_frames[c - 1]) {
            const SceneFrame& f = *v.component_frames[c - 1];
            device->set_transform(transform_world, f.world);
            const Vec3& lo = f.model_box_min;
            const Vec3& hi = f.model_box_max;
            // The drop line reaches sea level, as the scenery's selection box does.
            const float h = f.world._42 + scene_proxy().origin_offset[1];
            overlay().overlay_draw_wire_box(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, h);
        }
        device->set_transform(transform_world, v.view_frame->world);
        node_draw_axis_cross(*device, kEyeMarker, kYellow);
        device->set_render_state(rs_zenable, zb_true);
    } else {
        device->set_transform(transform_world, v.view_frame->world);
        node_draw_axis_cross(*device, kEyeMarker, kYellow);
        const Matrix* camera = scene_proxy().camera_world;
        Matrix facing = camera ? *camera : matrix_identity();
        facing._41 = v.view_frame->world._41, facing._42 = v.view_frame->world._42, facing._43 = v.view_frame->world._43;
        device->set_transform(transform_world, facing);
        node_draw_circle(*device, kEyeMarker, kYellow);
    }
    device->set_render_state(rs_lighting, 1);
}

}  // namespace

void VehicleObject::vehicle_render_model() {
    if (!mass_frame || !mass_frame->visible) return;
    if (fixed_function(*this)) {
        render_with(mass_frame, kModelPhase, false, 0);
    } else if (current_vehicle_flag && app().vehicle_shader_pass && shared_resources().targets.vehicle_shadow_texture) {
        render_with(mass_frame, kModelPhase, true, kShadowReceive);
    } else {
        render_with(mass_frame, kModelPhase, true, 0);
    }
}

void vehicle_render_parts(VehicleObject& v) {
    if (!v.mass_frame) return;
    if (v.mass_frame->visible) {
        if (v.lights_on || scene_proxy().night) vehicle_draw_light_sprites(v);
        render_with(v.mass_frame, kPartsPhase, !fixed_function(v), 0);
    } else {
        // The effects and weapons of a vehicle out of view still show.
        render_with(v.smoke_frame, kPartsPhase, false, 0);
    }
    vehicle_draw_cables(v);
    draw_editor_aids(v);
}

void VehicleObject::vehicle_render() {
    vehicle_render_model();
    vehicle_render_parts(*this);
}

void VehicleObject::vehicle_render_extras() {
    vehicle_render_parts(*this);
    vehicle_draw_flight_path(*this);
    if (current_vehicle_flag) flight_hud().hud_draw_navaid_markers();
}

void VehicleObject::vehicle_render_cockpit_pass() {
    App& a = app();
    SceneProxy& p = scene_proxy();
    RenderDevice* device = a.device.get();
    if (!device) return;
    vehicle_draw_flight_path(*this);
    // With the scene's projection: the markers stand kilometres away.
    flight_hud().hud_draw_navaid_markers();
    if (p.camera_near_projection) device->set_transform(transform_projection, *p.camera_near_projection);
    // The stencil is cleared with the depth: nothing after the world reads it, and a
    // clear of the depth alone must keep the stencil bits it shares each pixel with,
    // reading and writing the whole buffer where a whole clear only writes it.
    device->clear(clear_zbuffer | clear_stencil, 0, 1.0f, 0);
    // The effects once, before the model: the model pass below skips them.
    if (smoke_frame) smoke_frame->scene_frame_render();
    if (pilot_frame) pilot_frame->enabled = 0;
    if (smoke_frame) smoke_frame->enabled = 0;
    {
        const ScopedPassFlag above_water(a.above_water_pass, 1);
        const ScopedPassFlag caustics(a.caustics_pass, 0);
        const ScopedPassFlag cockpit(a.cockpit_pass, 1);
        vehicle_render_model();
        vehicle_render_parts(*this);
        if (pilot_frame) pilot_frame->enabled = 1;
        if (smoke_frame) smoke_frame->enabled = 1;
    }
    if (p.camera_projection) device->set_transform(transform_projection, *p.camera_projection);
}

void VehicleObject::vehicle_render_shadow() { ::vehicle_render_shadow(*this); }

void vehicle_render_shadow(VehicleObject& v) {
    App& a = app();
    SceneProxy& p = scene_proxy();
    RenderDevice* device = a.device.get();
    const Light* light = sun();
    if (!device || !light || !v.mass_frame || v.on_water) return;
    const float h = std::fmax(v.height_above_ground, v.mass_frame->camera_distance);
    if (!(h < p.shader_range)) return;

    // Where the light's ray through the vehicle meets the surface: three bisection steps.
    const Vec3 L = vec3_normalize(light->direction);
    const float s = std::fmax(0.01f, -L.y);
    const Vec3 P = v.mass_frame->scene_frame_pos();
    float t = (P.y - v.ground_height) / s;
    float low = 0, high = 2.0f * t;
    Vec3 Q = P;
    float g = v.ground_height;
    for (int i = 0; i < 3; ++i) {
        Q = P + t * L;
        g = surface_height(Q.x, Q.z, v.water_height);
        if (Q.y <= g) high = t;
        else low = t;
        t = 0.5f * (low + high);
    }
    if (!std::isfinite(t) || !std::isfinite(g)) return;
    if (t > kFarShadowSpans * v.wing_span && !point_in_view(Q.x, g, Q.z)) return;

    // The plane: the terrain's slope, or level on a deck, an object or the water.
    Vec3 n{0, 1, 0};
    if (g > v.water_height) {
        float terrain = p.terrain_floor;
        Vec3 slope{0, 1, 0};
        neighbours().land->ground_height_normal(Q.x, Q.z, terrain, slope);
        if (!(terrain < g - 2.0f)) n = slope;
    }
    const Plane plane{n.x, n.y, n.z, -vec3_dot(n, Vec3{Q.x, g, Q.z})};
    const Matrix shadow = matrix_shadow(Vec4{-L.x, -L.y, -L.z, 0}, plane);

    const Matrix saved = v.mass_frame->local;
    v.mass_frame->local = saved * shadow;
    v.mass_frame->scene_frame_update_transform();
    // A shadow wholly off the screen (below a cockpit's view, behind the camera) is not
    // drawn: every one of its pixels would be clipped, and each draw still costs its setup.
    Vec4 corners[8];
    const bool placed = shadow_cube_clip(*device, v, corners);
    if (placed && clip_points_beyond_one_plane(corners, 8)) {
        v.mass_frame->local = saved;
        v.mass_frame->scene_frame_update_transform();
        return;
    }
    {
        // Only the stencil counts here: the model's plain meshes draw bare positions, all
        // of them in one draw at the end, or in the one draw of every vehicle's cover when
        // the scene gathers them (the counts add up alike in any order).
        const StencilCoverStates states(*device);
        const ScopedPassFlag all(a.render_all, 1);
        CoverageBatch& batch = coverage_batch();
        const bool gathered = batch.active();
        if (!gathered) batch.begin(kDepthVertexProgram, kDepthPixelProgram);
        render_with(v.mass_frame, kModelPhase, false, kCoveragePass);
        if (!gathered) batch.end(*device);
    }
    mark_shadow_area(*device, placed ? &corners : nullptr);
    v.mass_frame->local = saved;
    v.mass_frame->scene_frame_update_transform();
}

void vehicle_render_shadow_map(VehicleObject& v) {
    App& a = app();
    SceneProxy& p = scene_proxy();
    RenderDevice* device = a.device.get();
    const RenderTargets& targets = shared_resources().targets;
    const Light* light = sun();
    if (!device || !light || !v.mass_frame || !targets.vehicle_shadow_texture || !targets.map_pass_surface) return;
    PassTarget pass;
    if (!check(pass_target_begin(device, pass, texture_surface(targets.vehicle_shadow_texture),
                                 texture_surface(targets.map_pass_surface)),
               "beginning the vehicle shadow pass"))
        return;
    // The map covers the whole model round its box's centre: a balloon is taller than long,
    // and a part left outside the map would lie in its own shadow.
    const Vec3 lo = v.model_box_min, hi = v.model_box_max;
    const float d = std::fmax(v.cockpit ? v.cockpit_size : std::fmax(v.length, vec3_length(hi - lo)), 0.1f);
    device->clear(clear_target | clear_zbuffer, 0xFFFFFFFFu, 1.0f, 0);
    const Vec3 centre = v.body_frame ? v.body_frame->scene_frame_world_point(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y),
                                                                             0.5f * (lo.z + hi.z))
                                     : v.mass_frame->scene_frame_pos();
    const Vec3 target = v.cockpit && p.camera_world ? Vec3{p.camera_world->_41, p.camera_world->_42, p.camera_world->_43}
                                                    : centre;
    const Vec3 L = vec3_normalize(light->direction);
    const Vec3 eye = target - 0.5f * d * L;
    // A sun straight overhead needs another up than the vertical.
    const Vec3 up = std::fabs(L.y) > 0.999f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    p.pass_matrices[kVehicleShadowView] = matrix_look_at_lh(eye, target, up);
    p.pass_matrices[kVehicleShadowProjection] = matrix_ortho_lh(d, d, 0, d);
    const Matrix view = device->transform(transform_view), projection = device->transform(transform_projection);
    device->set_transform(transform_view, p.pass_matrices[kVehicleShadowView]);
    device->set_transform(transform_projection, p.pass_matrices[kVehicleShadowProjection]);
    {
        const ScopedPassFlag all(a.render_all, 1);
        const ScopedPassFlag texture(a.texture_pass, 1);
        render_with(v.mass_frame, kModelPhase, true, kShadowWrite);
    }
    device->set_transform(transform_view, view);
    device->set_transform(transform_projection, projection);
    pass_target_end(device, pass);
}

void vehicle_sync_frames(VehicleObject& v) {
    vehicle_sync_root_body(v);
    if (v.smoke_frame) v.smoke_frame->scene_frame_shift_origin();
    // The effects frame moved the ejected figure; its body follows it.
    if (v.ejected_pilot && v.ejected_pilot->body) {
        v.ejected_pilot->body->local = v.ejected_pilot->local;
        rigid_body_refresh(*v.ejected_pilot->body);
    }
    if (v.current_vehicle_flag && app().vehicle_shader_pass) vehicle_render_shadow_map(v);
}

void vehicle_draw_flight_path(VehicleObject& v) {
    App& a = app();
    RenderDevice* device = a.device.get();
    if (!a.show_path || !device || v.track_a_count < 2) return;
    const float* o = scene_proxy().origin_offset;
    device->set_transform(transform_world, matrix_translation(-o[0], -o[1], -o[2]));
    device->set_texture(0, shared_resources().yellow_texture);
    device->set_render_state(rs_lighting, 0);
    device->set_fvf(fvf_xyz);
    const int32_t count = v.track_a_count < kTrackSize ? v.track_a_count : kTrackSize;
    (void)device->draw_primitive_up(prim_line_strip, uint32_t(count - 1), v.track_a, sizeof(Vec3));
    device->set_texture(0, TextureHandle{});
    device->set_render_state(rs_lighting, 1);
}

void vehicle_draw_map_track(VehicleObject& v) {
    RenderDevice* device = app().device.get();
    if (!device || v.track_b_count < 2) return;
    device->set_texture(0, shared_resources().yellow_texture);
    device->set_fvf(fvf_xyz);
    const int32_t count = v.track_b_count < kTrackSize ? v.track_b_count : kTrackSize;
    (void)device->draw_primitive_up(prim_line_strip, uint32_t(count - 1), v.track_b, sizeof(Vec3));
    device->set_texture(0, TextureHandle{});
}

void VehicleObject::vehicle_sync_frames() { ::vehicle_sync_frames(*this); }
