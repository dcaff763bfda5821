// The cockpit in the running program: the heads-up window and its program,
// and the inputs of the heads-up picture and the in-flight overlay gathered
// from the scene and the hub.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_view.h"
#include "app/texture_load.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/hud_local.h"
#include "platform/canvas.h"
#include "platform/render_programs.h"
#include "scene/gui/hud_canvas.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Milliseconds between two heads-up pictures.
constexpr uint32_t kHudRefreshMs = 30;

// The heads-up colouring program: the picture is painted black on white and
// shown green, black strokes opaque bright green, white fully clear. With t
// the picture's red: out = (0, 2 (1 - t), 0, 1 - t).
const char* kHudPixelSource = R"(
vec4 pixel_main() {
    float t = texture(s_2d0, v_tex[0].xy).r;
    return vec4(0.0, 2.0 * (1.0 - t), 0.0, 1.0 - t);
}
)";

// The heads-up window's picture and the texture it is shown from (same size
// and layout): made at its first refresh, freed with the window.
struct HudWindowState {
    Canvas* canvas = nullptr;
    TextureHandle texture;
    RenderDevice* device = nullptr;
    uint32_t next_refresh = 0;

    HudWindowState() = default;
    HudWindowState(const HudWindowState&) = delete;
    HudWindowState& operator=(const HudWindowState&) = delete;
    ~HudWindowState() {
        canvas_destroy(canvas);
        // A texture of a device already gone went with it.
        if (device && device == app().device.get()) (void)device->release(texture);
    }
};

const VehicleReadout* readout_of(Vehicle* v) { return v ? v->vehicle_readout() : nullptr; }

bool make_hud_objects(HudWindowState& hud, RenderDevice& d) {
    if (!hud.canvas) hud.canvas = canvas_create(kHudCanvasWidth, kHudCanvasHeight, CanvasFormat::rgb565);
    if (hud.device != &d) {
        hud.texture = TextureHandle{};
        hud.device = &d;
    }
    if (!static_cast<bool>(hud.texture) &&
        !d.create_texture(kHudCanvasWidth, kHudCanvasHeight, 1, 0, fmt_r5g6b5, pool_managed, hud.texture)) {
        return false;
    }
    return hud.canvas != nullptr;
}

void build_hud(GuiWindow& w, HudWindowState&) {
    w.gui_clear_window();
    w.open = 1;
    w.draw_hook = 1;
    w.update = 1;
}

void refresh_hud(GuiWindow&, HudWindowState& hud) {
    RenderDevice* d = app().device.get();
    if (d && scene_proxy().tick > hud.next_refresh && make_hud_objects(hud, *d)) {
        hud_draw(hud.canvas, hud_input_from_scene());
        (void)hud_canvas_copy_to_texture(hud.canvas, *d, hud.texture);
        hud.next_refresh = scene_proxy().tick + kHudRefreshMs;
    }
}

void draw_hud(GuiWindow&, HudWindowState& hud) {
    RenderDevice* d = app().device.get();
    if (d && hud.device == d && static_cast<bool>(hud.texture)) {
        d->set_render_state(rs_alphablendenable, 1);
        d->set_pixel_shader(kHudPixelProgram);
        overlay().overlay_draw_textured_quad(-1, -1, 1, 1, 0, 1, 1, 0, 0xFFFFFFFF, hud.texture);
        d->set_pixel_shader(0);
    }
}

constexpr GuiWindowTable<HudWindowState> kHudTable{.build = build_hud, .update = refresh_hud, .draw = draw_hud};

// The players' pictures: this side's own, network\me.jpg, and the one every
// other player shows, network\user.jpg; read once a device. Without me.jpg
// this side shows user.jpg too; without either a player has no picture.
struct PlayerPictures {
    RenderDevice* device = nullptr;
    TextureHandle own, other;
    bool read = false;
};
PlayerPictures& players() { return current_run().part<PlayerPictures>(); }

TextureHandle player_picture(bool local) {
    RenderDevice* d = app().device.get();
    if (!d) return {};
    if (players().device != d) {
        players() = PlayerPictures{};
        players().device = d;
    }
    if (!players().read) {
        players().read = true;
        if (!load_texture(d, "network\\me.jpg", players().own)) players().own = {};
        if (!load_texture(d, "network\\user.jpg", players().other)) players().other = {};
    }
    return local && players().own ? players().own : players().other;
}

}  // namespace

HudInput hud_input_from_scene() {
    HudInput in;
    const SceneView s = scene_view();
    if (!s.present) return in;
    const SceneProxy& hub = scene_proxy();
    const VehicleReadout* v = readout_of(s.current_vehicle);
    if ((s.hud_visible && s.free_view_hud) || !v) {
        in.pitch = s.pitch, in.heading = s.heading, in.bank = s.bank;
        in.look_pitch = s.look_pitch, in.look_yaw = s.look_yaw;
    } else {
        in.pitch = v->pitch, in.heading = v->heading, in.bank = -v->bank;
    }
    in.vehicle = v;
    in.field_of_view = s.field_of_view;
    in.camera_altitude = hub.camera_altitude;
    in.free_camera_speed = s.free_camera_step;
    in.frame_time = hub.frame_time;
    in.wind_direction = hub.wind_direction;
    in.wind_speed = hub.wind_speed;
    in.target = scene_view_target(in.target_v, in.target_h);
    return in;
}

int32_t hud_overlay_window_proc(GuiWindow& w, int32_t message) { return gui_dispatch(w, message, kHudTable); }

OverlayInput overlay_input_from_scene() {
    OverlayInput in;
    in.see_labels = in.see_waypoints = in.see_tips = false;
    const SceneView s = scene_view();
    if (!s.present) return in;
    const SceneProxy& hub = scene_proxy();
    const Overlay2D& o = overlay();
    in.sx = o.gui_scale_x, in.sy = o.gui_scale_y;
    in.see_labels = s.see_labels, in.see_waypoints = s.see_waypoints, in.see_tips = s.see_tips;
    in.design_mode = hub.editor_mode != 0;
    in.ground_grid_on = hub.altitude_grid_shown != 0;
    in.ground_grid_height = hub.altitude_grid_height;
    in.window_selection_pending = hub.window_selection_pending != 0;
    if (in.window_selection_pending) {
        (void)screen_to_normalized(in.band_x1, in.band_y1, s.press_x, s.press_y);
        (void)screen_to_normalized(in.band_x2, in.band_y2, s.press_x + static_cast<int>(s.drag_x),
                                   s.press_y + static_cast<int>(s.drag_y));
    }
    if (hub.camera_view) in.view = *hub.camera_view;
    if (hub.camera_projection) in.projection = *hub.camera_projection;
    in.camera_position = s.camera_position;
    in.camera_attached = s.camera_attached;
    in.look_yaw = s.look_yaw;
    in.light_green = hub.light_colour[1];
    in.current = readout_of(s.current_vehicle);
    for (int i = 0; i < s.vehicle_count && in.vehicle_count < kOverlayVehicles; ++i) {
        in.vehicles[in.vehicle_count++] = readout_of(s.vehicles[i]);
    }
    for (int j = 0; j < hub.waypoint_count && j < kOverlayWaypoints; ++j) {
        float x = 0, z = 0;
        neighbours().land->land_geo_to_scene(hub.waypoint_x[j], hub.waypoint_z[j], x, z);
        in.waypoints[in.waypoint_count++] = Vec3{x, hub.waypoint_alt[j] - hub.origin_offset[1], z};
    }
    // The toolkit keeps the pointer in -1..1 across the viewport; the marks are in overlay units.
    in.mouse_x = o.gui_mouse_x * in.sx, in.mouse_y = o.gui_mouse_y * in.sy;
    in.default_panel_picked = hub.mouse_to_panel != 0;
    in.cockpit_picked = hub.mouse_to_cockpit != 0;
    if (auto* p = dynamic_cast<CockpitPanel*>(s.default_panel)) (void)p->panel_picked_name(in.default_panel_tip, sizeof in.default_panel_tip);
    if (s.current_vehicle) {
        if (auto* p = dynamic_cast<CockpitPanel*>(s.current_vehicle->vehicle_own_panel())) {
            in.has_vehicle_panel = true;
            (void)p->panel_picked_name(in.vehicle_panel_tip, sizeof in.vehicle_panel_tip);
        }
    }
    // The session's players stand beside the message log.
    const NetSession& net = *neighbours().net;
    in.players_shown = hub.message_area_on && net.active;
    if (in.players_shown) {
        in.player_count = std::clamp(net.net_player_count(), 0, kOverlayPlayers);
        for (int k = 0; k < in.player_count; ++k) {
            std::snprintf(in.player_names[k], kPlayerNameSize, "%s", net.net_player_name_at(k));
            in.player_pictures[k] = player_picture(net.net_player_is_local(k));
        }
    }
    return in;
}

bool register_cockpit_programs() {
    return render_register_program({kHudPixelProgram, ProgramKind::pixel, kHudPixelSource});
}

void CockpitFlightHud::hud_draw_engine_gauge() { hud_draw_g_effect(overlay(), overlay_input_from_scene()); }

void CockpitFlightHud::hud_draw_replay_bar() { hud_draw_control_inputs(overlay(), overlay_input_from_scene()); }

void CockpitFlightHud::hud_draw_status_line() { ::hud_draw_status_line(overlay(), overlay_input_from_scene()); }

void CockpitFlightHud::hud_draw_navaid_markers() {
    RenderDevice* d = app().device.get();
    const SceneProxy& hub = scene_proxy();
    if (!d || !hub.camera_world) return;
    // The camera's world matrix: its position in the last row, its x axis in the first.
    const Matrix& c = *hub.camera_world;
    ::hud_draw_navaid_markers(*d, app().see_navaids != 0, Vec3{c._41, c._42, c._43}, Vec3{c._11, c._12, c._13});
}
