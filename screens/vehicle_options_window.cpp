// "Vehicle Options": the vehicle, camera and display switches in three
// columns of check boxes, the "Vehicle" page of the settings windows. Every
// change acts at once.
#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Box i of kBoxes is kept in slot kSlotBoxes + i. The 24 boxes take slots 0 to 23, clear of the
// two separate boxes at 40 and 41.
constexpr int kSlotBoxes = 0;   // the boxes of kBoxes
constexpr int kSlotWideFov = 40;
constexpr int kSlotAutoZoom = 41;

// The boxes that mirror an option byte, column by column; "Boat View Upright"
// also sets the camera, the others are copied together.
enum Box {
    // The order also sets the columns: entries before kHelicopterEffects go left, those from there
    // up to kHeatPlume go in the middle, the rest right. Moving an entry across one of these two
    // changes the column lengths that build counts on.
    kVehicleShadow, kVehicleShaders, kVehicleLabels, kShowWaypoint, kToolTips, kGEffects, kCheckLimits,
    kCheckCollision, kHelicopterEffects, kShowFlightPath, kLoopWaypoints, kSeeRadioBeacons, kSeePanelOutside,
    kBoatViewUpright, kDampenRotations, kLandOnObjects, kFreeViewHud, kLimitedAmmo, kHeatPlume, kSeeControls,
    kFullColor, kSimpleChase, kCollisionHorn, kWindShadows, kBoxCount
};
// Rows must follow the order of Box, whose values index this table.
constexpr OptionBox kBoxes[kBoxCount] = {
    {"Vehicle Shadow", &App::use_vhc_shadow},    {"Vehicle Shaders", &App::use_vhc_shaders},
    {"Vehicle Labels", &App::see_labels},        {"Show Waypoint", &App::see_waypoints},
    {"Tool Tips", &App::see_tips},               {"G Effects", &App::see_g_effect},
    {"Check Limits", &App::check_limits},        {"Check Collision", &App::check_collision},
    {"Helicopter Effects", &App::real_effects},  {"Show Flight Path", &App::show_path},
    {"Loop Waypoints", &App::loop_waypoints},    {"See Radio Beacons", &App::see_navaids},
    {"See Panel Outside", &App::panels_outside}, {"Boat View Upright", &App::camera_upright},
    {"Dampen Rotations", &App::use_dampening},   {"Land On Objects", &App::check_interface},
    {"Free View HUD", &App::free_view_hud},      {"Limited Ammo", &App::limited_ammo},
    {"Heat Plume", &App::see_heat_plume},        {"See Controls", &App::see_controls},
    {"Full Color", &App::use_full_color},        {"Simple Chase", &App::use_simple_chase},
    {"Collision Horn", &App::collision_horn},    {"Wind Shadows", &App::use_wind_shadow},
};

// A normal field of view above this counts as wide, rad.
constexpr float kWideFovLimit = 0.8f;
constexpr float kWideFov = 1.0f;                  // rad
// About 0.785, just under kWideFovLimit, while kWideFov lies above it. The box therefore shows the
// same choice when the window is built again.
constexpr float kNarrowFov = 45.0f / 57.29578f;  // rad
// Row r starts at kTop - r * kStep, so the tenth row is at -0.7, still inside the frame's lower
// edge of -0.83.
constexpr float kTop = 0.65f, kStep = 0.15f;

GuiControl* box(GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.89f, -0.83f, 0.89f, 0.91f, kGuiDialog);
    w.gui_set_title("Vehicle Options");
    // Left column: eight option boxes, then "Wide FOV" and "Auto Zoom"; middle: ten; right: six.
    screens_add_option_boxes(w, kBoxes, kHelicopterEffects, -0.8f, -0.3f, kTop, kStep, kSlotBoxes);
    const SceneProxy& hub = scene_proxy();
    GuiControl* wide =
        gui_add_control_at(w, -0.8f, kTop - 8 * kStep, -0.3f, kTop - 8 * kStep + 0.1f, kGuiCheckBox, "Wide FOV");
    // Without a camera value to read, the box starts unticked.
    wide->on = hub.camera_normal_fov && *hub.camera_normal_fov > kWideFovLimit;
    w.user[kSlotWideFov].ptr = wide;
    GuiControl* zoom =
        gui_add_control_at(w, -0.8f, kTop - 9 * kStep, -0.3f, kTop - 9 * kStep + 0.1f, kGuiCheckBox, "Auto Zoom");
    zoom->on = scene_proxy_auto_zoom();
    w.user[kSlotAutoZoom].ptr = zoom;
    // Table and slot base move by the same offset, which keeps each box at its Box value. The
    // lookup of kBoatViewUpright and the common store in activate depend on that.
    screens_add_option_boxes(w, kBoxes + kHelicopterEffects, kHeatPlume - kHelicopterEffects, -0.2f, 0.3f, kTop,
                             kStep, kSlotBoxes + kHelicopterEffects);
    screens_add_option_boxes(w, kBoxes + kHeatPlume, kBoxCount - kHeatPlume, 0.35f, 0.75f, kTop, kStep,
                             kSlotBoxes + kHeatPlume);
    screens_add_tabs(w, kSettingsTabs, kSettingsTabCount, -0.93f, -0.83f);
}

// Both the normal and the present field of view are written, so the choice shows at once and also
// holds as the normal value. A null pointer is skipped.
void set_fov(float fov) {
    const SceneProxy& hub = scene_proxy();
    if (hub.camera_normal_fov) *hub.camera_normal_fov = fov;
    if (hub.camera_fov) *hub.camera_fov = fov;
}

void activate(GuiWindow& w) {
    // Tabs come first: once one has been handled, nothing below may treat the press as a check
    // box.
    if (screens_tab_activated(w, kSettingsTabs, kSettingsTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (c == box(w, kSlotWideFov)) {
        set_fov(c->on ? kWideFov : kNarrowFov);
    } else if (c == box(w, kSlotAutoZoom)) {
        scene_proxy_set_auto_zoom(c->on);
    } else if (c == screens_option_box(w, kSlotBoxes, kBoatViewUpright)) {
        // The option byte is set before the view is applied, so the new choice is already in place
        // for that call.
        app().camera_upright = c->on ? 1 : 0;
        scene_proxy_apply_upright_view();
    } else {
        // One press copies the whole group of boxes back to their option bytes. The mask has one
        // bit per Box value, here bit 13, and leaves out the upright box, which has its own branch
        // above. An unsigned mask of 32 bits has room for the 24 boxes.
        screens_store_option_boxes(w, kBoxes, kBoxCount, kSlotBoxes, 1u << kBoatViewUpright);
    }
}

}  // namespace

int32_t vehicle_options_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate};
    return screens_settings_window(window, message, steps);
}
