// "Video properties": the display mode, the depth buffer, windowed or full
// screen rendering, and the graphic-quality presets that set many options of
// the settings file at once. Accept applies; Cancel only hides the window.
#include <cstdio>
#include <initializer_list>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Copies the video settings into controls and, on Accept, writes the chosen ones back and queues
// the screen change they call for. build fills the lists and check boxes, keeps their pointers in
// w.user and notes the starting values in VideoBuilt; until Accept the choices live in the
// controls alone. accept applies the quality preset first, then the depth flag, the windowed flag
// and the mode, and compares these with VideoBuilt to pick the overlay's pending command.
// apply_quality_preset needs no window and can be called on its own.
constexpr int kSlotModes = 0;
constexpr int kSlotQuality = 1;
constexpr int kSlotDepth = 2;
constexpr int kSlotWindowed = 3;
constexpr int kSlotAccept = 4;
constexpr int kSlotCancel = 5;

// The values are also the lines of the quality list and the columns of kQualityNames, PresetOption
// and kPresetStepTime, so a new preset needs an entry in each of them.
enum Quality { kBestQuality, kBestSpeed, kSetDefaults, kQualities };
constexpr const char* kQualityNames[kQualities] = {"Best Quality", "Best Speed", "Set Defaults"};

// What Accept compares with: the values as the window was last built.
struct VideoBuilt {
    int32_t quality = -1;
    int32_t mode = -1;  // -1: the current mode is not listed
    bool windowed = true;
    bool depth = true;
    // Modes the adapter reports for each format. accept needs modes16 to tell where the 32-bit
    // ones begin in the list.
    uint32_t modes16 = 0, modes32 = 0;
};

// An option of a preset: the value each of the three sets (-1 leaves it).
struct PresetOption {
    // A pointer to member, so that one loop can write any of the options from the table.
    uint8_t App::*option;
    int8_t value[kQualities];
};
constexpr int8_t kKeep = -1;
// The columns are Best Quality, Best Speed and Set Defaults. For use_glow, {1, kKeep, 1} turns it
// on with the first and the last and leaves it alone with Best Speed.
constexpr PresetOption kPresetOptions[] = {
    {&App::use_waves, {kKeep, 0, 0}},        {&App::use_refmap, {kKeep, 0, 0}},
    {&App::use_refrac, {kKeep, 0, 0}},       {&App::use_best_ref, {kKeep, 0, 0}},
    {&App::use_glow, {1, kKeep, 1}},         {&App::use_layered, {1, kKeep, 1}},
    {&App::use_caustics, {kKeep, kKeep, 1}}, {&App::use_mipmaps, {kKeep, kKeep, 1}},
    {&App::use_bump, {kKeep, kKeep, 1}},     {&App::use_photos, {kKeep, kKeep, 1}},
    {&App::use_dense_txt, {1, 0, 1}},        {&App::use_auto_obj, {1, 0, 1}},
    {&App::use_vhc_shadow, {1, 0, 1}},       {&App::use_obj_shadow, {1, 0, 1}},
    {&App::use_vhc_shaders, {1, 0, 1}},      {&App::use_plants, {1, 0, 1}},
    {&App::panels_outside, {1, 0, 1}},       {&App::see_heat_plume, {1, 0, 0}},
    {&App::use_scn_scan, {kKeep, kKeep, 0}}, {&App::use_offset, {kKeep, kKeep, 0}},
    {&App::dynamic_shadows, {kKeep, kKeep, 0}}, {&App::use_buffet, {kKeep, kKeep, 0}},
    {&App::check_collision, {kKeep, kKeep, 0}}, {&App::loop_waypoints, {kKeep, kKeep, 0}},
    {&App::free_view_hud, {kKeep, kKeep, 0}}, {&App::limited_ammo, {kKeep, kKeep, 0}},
    {&App::see_field, {kKeep, kKeep, 0}},    {&App::real_effects, {kKeep, kKeep, 0}},
    {&App::use_forecast, {kKeep, kKeep, 0}}, {&App::use_wind_shadow, {kKeep, kKeep, 0}},
    {&App::see_navaids, {kKeep, kKeep, 0}},  {&App::use_full_color, {kKeep, kKeep, 0}},
    {&App::check_limits, {kKeep, kKeep, 1}}, {&App::collision_horn, {kKeep, kKeep, 1}},
    {&App::see_thermals, {kKeep, kKeep, 1}}, {&App::see_labels, {kKeep, kKeep, 1}},
    {&App::see_waypoints, {kKeep, kKeep, 1}}, {&App::see_tips, {kKeep, kKeep, 1}},
    {&App::see_g_effect, {kKeep, kKeep, 1}}, {&App::use_dampening, {kKeep, kKeep, 1}},
    {&App::see_controls, {kKeep, kKeep, 1}},
};
// Indexed by Quality. There is no kKeep here: each of the three presets overwrites step_time.
constexpr int32_t kPresetStepTime[kQualities] = {10, 50, 10};

// The slots hold untyped pointers and the cast checks nothing, so child is for kSlotModes and
// kSlotQuality only, and control for the other four.
GuiWindow* child(GuiWindow& w, int slot) { return static_cast<GuiWindow*>(w.user[slot].ptr); }
GuiControl* control(GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }

// Compares on with off and not the stored bytes, so an option holding 2 counts as on.
bool all_are(const App& a, std::initializer_list<uint8_t App::*> options, uint8_t on) {
    for (uint8_t App::*o : options)
        if ((a.*o != 0) != (on != 0)) return false;
    return true;
}

// Works the choice back out of the options. Six of them on mean Best Quality and ten off mean Best
// Speed; the six are among the ten, so both cannot hold at once. Any other mixture gives
// kSetDefaults, which therefore does not prove that the defaults are in force.
int32_t quality_of(const App& a) {
    using A = App;
    if (all_are(a, {&A::use_dense_txt, &A::use_auto_obj, &A::use_vhc_shadow, &A::use_obj_shadow, &A::use_vhc_shaders,
                    &A::use_plants}, 1))
        return kBestQuality;
    if (all_are(a, {&A::use_waves, &A::use_refmap, &A::use_refrac, &A::use_dense_txt, &A::use_auto_obj, &A::use_best_ref,
                    &A::use_vhc_shadow, &A::use_obj_shadow, &A::use_vhc_shaders, &A::use_plants}, 0))
        return kBestSpeed;
    return kSetDefaults;
}

// The refresh rate counts as well, so one size at 60 and at 75 Hz makes two different modes.
bool same_mode(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.format == b.format && a.refresh_rate == b.refresh_rate;
}

// The 16-bit modes, then the 32-bit ones, in the adapter's order; the current one selected.
void list_modes(GuiWindow& list, VideoBuilt& ui) {
    const RenderAdapter* adapter = app().adapter.get();
    ui.modes16 = adapter ? adapter->mode_count(fmt_r5g6b5) : 0;
    ui.modes32 = adapter ? adapter->mode_count(fmt_x8r8g8b8) : 0;
    ui.mode = -1;
    // Without an adapter the list stays empty, both counts are 0 and no mode is current.
    if (!adapter) return;
    const DisplayMode current = adapter->display_mode();
    int32_t line = 0;
    for (uint32_t format : {fmt_r5g6b5, fmt_x8r8g8b8}) {
        const uint32_t count = format == fmt_r5g6b5 ? ui.modes16 : ui.modes32;
        for (uint32_t i = 0; i < count; ++i, ++line) {
            DisplayMode m;
            if (!adapter->mode(format, i, m)) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%d x %d x %d x %d hz", static_cast<int>(m.width), static_cast<int>(m.height),
                          video_mode_bits(m.format), static_cast<int>(m.refresh_rate));
            list.gui_add_list_item(text);
            if (ui.mode < 0 && same_mode(m, current)) ui.mode = line;
        }
    }
    if (ui.mode >= 0) list.gui_select_list_item(ui.mode);
}

void build(GuiWindow& w, VideoBuilt& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -1.0f, 0.8f, 1.08f, kGuiDialog);
    w.gui_set_title("Video properties");
    const App& a = app();
    gui_add_control_at(w, -0.5f, 0.8f, 0.5f, 0.88f, kGuiTitleText, "Full Screen Modes");
    GuiWindow* modes = gui_add_child_at(w, -0.5f, 0.25f, 0.5f, 0.8f, kGuiListBox);
    gui_add_control_at(w, -0.5f, 0.1f, 0.5f, 0.18f, kGuiTitleText, "Graphic Quality");
    GuiWindow* quality = gui_add_child_at(w, -0.5f, -0.3f, 0.5f, 0.1f, kGuiListBox);
    for (const char* q : kQualityNames) quality->gui_add_list_item(q);
    ui.quality = quality_of(a);
    // The lines were added in the order of Quality, so the value serves as the line number, and
    // accept reads it back the same way.
    quality->gui_select_list_item(ui.quality);
    list_modes(*modes, ui);
    GuiControl* depth = gui_add_control_at(w, -0.5f, -0.45f, 0.5f, -0.35f, kGuiCheckBox, "Use 24 bit depth buffer");
    GuiControl* windowed = gui_add_control_at(w, -0.5f, -0.6f, 0.5f, -0.5f, kGuiCheckBox, "Render Inside window");
    ui.depth = a.use_24bit_depth != 0;
    ui.windowed = a.windowed != 0;
    depth->on = ui.depth ? 1 : 0;
    windowed->on = ui.windowed ? 1 : 0;
    w.user[kSlotModes].ptr = modes;
    w.user[kSlotQuality].ptr = quality;
    w.user[kSlotDepth].ptr = depth;
    w.user[kSlotWindowed].ptr = windowed;
    w.user[kSlotAccept].ptr = gui_add_control_at(w, -0.5f, -0.82f, 0.0f, -0.7f, kGuiPushButton, "Accept");
    w.user[kSlotCancel].ptr = gui_add_control_at(w, 0.1f, -0.82f, 0.6f, -0.7f, kGuiPushButton, "Cancel");
    screens_add_tabs(w, kPropertiesTabs, kPropertiesTabCount, -1.1f, -1.0f);
}

void accept(GuiWindow& w, VideoBuilt& ui) {
    App& a = app();
    const int32_t q = child(w, kSlotQuality)->gui_selected_list_index();
    // Runs even when the choice is the one from build, which puts back options of the preset that
    // were altered elsewhere in the meantime.
    apply_quality_preset(q);
    // Skipped in the front end, for Set Defaults and for an unchanged choice. It has to follow
    // apply_quality_preset, so that the new options are in place when the vegetation and the
    // objects are redone.
    if (!a.front_end && q != kSetDefaults && q != ui.quality) {
        neighbours().land->land_place_vegetation();
        load_object_lists_threaded();
    }
    ui.quality = q;
    w.open = 0;
    // The depth flag goes to the device's next reset; the GL back buffer
    // keeps its 24-bit depth and stencil whatever it says.
    const bool depth = control(w, kSlotDepth)->on != 0, windowed = control(w, kSlotWindowed)->on != 0;
    a.use_24bit_depth = depth ? 1 : 0;
    a.windowed = windowed ? 1 : 0;
    const int32_t m = child(w, kSlotModes)->gui_selected_list_index();
    // Without an adapter or a selected line, display_mode keeps its value.
    if (const RenderAdapter* adapter = a.adapter.get(); adapter && m >= 0) {
        const uint32_t index = static_cast<uint32_t>(m);
        DisplayMode chosen;
        const bool found = index >= ui.modes16 ? adapter->mode(fmt_x8r8g8b8, index - ui.modes16, chosen)
                                                    : adapter->mode(fmt_r5g6b5, index, chosen);
        if (found) a.display_mode = chosen;
    }
    Overlay2D& o = overlay();
    // ui still holds build's values for the flags and the mode. Staying windowed at the same depth
    // only centres the window, even when another mode was picked. Staying full screen with a new
    // mode asks for the window style command, and full screen with nothing changed asks for
    // nothing.
    if (windowed && ui.windowed && depth == ui.depth) o.pending_screen_command = kScreenCommandCentreWindow;
    else if (windowed != ui.windowed || depth != ui.depth || m != ui.mode)
        o.pending_screen_command = kScreenCommandWindowStyle;
}

void activate(GuiWindow& w, VideoBuilt& ui) {
    // A press that the tabs have taken ends here and is not looked up among this window's own
    // buttons.
    if (screens_tab_activated(w, kPropertiesTabs, kPropertiesTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == control(w, kSlotCancel)) w.open = 0;
    else if (c == control(w, kSlotAccept)) accept(w, ui);
}

void command(GuiWindow& w, VideoBuilt& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
}

constexpr GuiWindowTable<VideoBuilt> kTable{.build = build, .command = command};

}  // namespace

// Bits as the mode list prints them: the three formats with 8 bits a colour read 32, r8g8b8 among
// them, and any other format reads 16.
int video_mode_bits(uint32_t format) {
    return format == fmt_x8r8g8b8 || format == fmt_a8r8g8b8 || format == fmt_r8g8b8 ? 32 : 16;
}

void apply_quality_preset(int32_t q) {
    // A value outside the three presets, such as -1, changes nothing, step_time included.
    if (q < 0 || q >= kQualities) return;
    App& a = app();
    for (const PresetOption& p : kPresetOptions)
        if (p.value[q] != kKeep) a.*p.option = static_cast<uint8_t>(p.value[q]);
    a.step_time = kPresetStepTime[q];
    // Best Quality and Best Speed end here; the sea, the terrain and the object limits are touched
    // by Set Defaults alone.
    if (q != kSetDefaults) return;
    // The sea's reach and the terrain's detail are rebuilt at once, as their
    // own sliders do, but only when the defaults change them.
    settings_extras().sea_res = kDefaultSeaRes;
    Sea& sea = *neighbours().sea;
    // set is a local copy, so the new distance must be handed back with sea_set_settings before
    // the far mesh is built from it.
    if (SeaSettings set = sea.sea_settings(); set.far_distance != kDefaultSeaRes) {
        set.far_distance = kDefaultSeaRes;
        sea.sea_set_settings(set);
        sea.sea_build_far_mesh();
    }
    Land& land = *neighbours().land;
    // The pointer gives access to the land's own factor, changed in place and followed by a
    // terrain update. When it is null there is no factor to change, and the default goes into
    // settings_extras instead.
    if (float* detail = land.land_detail_factor()) {
        if (*detail != kDefaultLandRes) {
            *detail = kDefaultLandRes;
            land.land_update_terrain_detail();
        }
    } else {
        settings_extras().land_res = kDefaultLandRes;
    }
    SceneProxy& hub = scene_proxy();
    hub.objects_max = 5000;
    hub.objects_step = 1000;
    hub.objects_complexity = hub.objects_density = 0.5f;
    hub.shadow_alt = 50;
}

int32_t video_properties_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
