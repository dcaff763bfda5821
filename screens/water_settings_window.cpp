// "Water Settings": how the sea is drawn, the shape of its waves, the far
// sea's reach, its colour, brightness and bump, the visibility under water and
// the water level. Every change acts at once; there is no Apply button.
#include <algorithm>
#include <iterator>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// The order matters: rows before kRed form the right column and index kRightY, while the last
// three index sea_colour and the label formats as r - kRed. A new slider row belongs before kRed,
// with its own entry in kRightY.
enum Row { kPolygons, kSwelling, kBump, kVisibility, kLevel, kWaveLength, kBrightness, kRed, kGreen, kBlue, kRows };
constexpr int kSlotBox = 64;
constexpr int kSlotSwatch = 65;
constexpr int kSlotChecks = 66;  // three

// surface_of and child_activated spell these names again and match by text, so a changed name must
// change in all three places.
constexpr const char* kSurfaces[] = {"Shaded", "Refract", "Reflect", "Ref+Ref"};
constexpr OptionBox kChecks[] = {
    {"Show Waves", &App::use_waves},
    {"Show Caustics", &App::use_caustics},
    {"Objects in Refs", &App::use_best_ref},
};
constexpr int kCheckCount = static_cast<int>(std::size(kChecks));
// Label tops of the right column, top to bottom.
constexpr float kRightY[kRed] = {0.7f, 0.5f, 0.3f, 0.05f, -0.15f, -0.35f, -0.55f};

GuiWindow* box(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotBox].ptr); }

// The water level's base, from the sea level at the first message of the run.
struct LevelBase {
    float base = screens_shown(scene_proxy().sea_level);
};
// The slider's middle, 127.5, stands for this level. position_of and slider_moved both measure
// from it, and child_activated moves it when a drag ends.
float& level_base() { return current_run().part<LevelBase>().base; }

// Reads the value back from where it is stored, not from the slider, so the label shows any lower
// limit slider_moved applied: visibility at slider 0 reads 1. Call it after the change has been
// made.
void write_label(GuiWindow& w, int r) {
    const SceneProxy& hub = scene_proxy();
    Sea& sea = *neighbours().sea;
    const SeaSettings s = sea.sea_settings();
    GuiControl* l = screens_row_label(w, r);
    switch (r) {
    // Three indices make one triangle. The count comes from the built mesh, so the mesh must be
    // rebuilt before this label is written.
    case kPolygons: screens_set_label(l, "Wave Polygons %d", sea.sea_far_mesh_indices() / 3); break;
    case kSwelling: screens_set_label(l, "Wave Swelling %d%c", screens_trunc(100 * screens_shown(s.swelling)), '%'); break;
    case kBump: screens_set_label(l, "Water Bump %d%%", screens_trunc(100 * screens_shown(s.bump))); break;
    case kVisibility: screens_set_label(l, "Underwater Visibility %3.0f", double(screens_shown(hub.fog_sea))); break;
    case kLevel: screens_set_label(l, "Water Level %3.1f", double(screens_shown(hub.sea_level))); break;
    case kWaveLength:
        screens_set_label(l, "Wave Length %d m", screens_trunc(screens_shown(sea.sea_patch_length()) / 4));
        break;
    // Brightness is the reverse of reflection: a reflection of 0.25 shows as 75% and puts the
    // slider at 191.25.
    case kBrightness: screens_set_label(l, "Brightness %d%%", screens_trunc(100 * (1 - screens_shown(s.reflection)))); break;
    default: {
        static constexpr const char* kFormats[] = {"Water Red %d", "Water Green %d", "Water Blue %d"};
        screens_set_label(l, kFormats[r - kRed], screens_trunc(255 * screens_shown(hub.sea_colour[r - kRed])));
        break;
    }
    }
}

// The inverse of the formulas in slider_moved; change both together or the sliders will open in
// the wrong place. For a sea level 2 above the base, 2 * 4 + 127.5 gives 135.5, and slider_moved
// turns 135.5 back into 2 above the base.
float position_of(int r) {
    const SceneProxy& hub = scene_proxy();
    const SeaSettings s = neighbours().sea->sea_settings();
    switch (r) {
    case kPolygons: return screens_shown(settings_extras().sea_res) / 16;
    case kSwelling: return 255 * screens_shown(s.swelling);
    case kBump: return 255 * screens_shown(s.bump);
    case kVisibility: return screens_shown(hub.fog_sea);
    case kLevel: return (screens_shown(hub.sea_level) - level_base()) * 4 + 127.5f;
    case kWaveLength: return 10 * screens_shown(s.min_cell);
    case kBrightness: return 255 * (1 - screens_shown(s.reflection));
    default: return 255 * screens_shown(hub.sea_colour[r - kRed]);
    }
}

void paint_swatch(GuiWindow& w) {
    const float* c = scene_proxy().sea_colour;
    // Clamped because a stored colour may lie outside 0 to 1: 1.2 would give 306 and is painted as
    // 255.
    auto channel = [](float v) { return std::clamp(screens_trunc(255 * screens_shown(v)), 0, 255); };
    static_cast<GuiControl*>(w.user[kSlotSwatch].ptr)->gui_control_set_colour(channel(c[0]), channel(c[1]), channel(c[2]), 255);
}

const char* surface_of(const App& a) {
    // Both flags are tested first, since either single test below would also hold when both are
    // set.
    if (a.use_refmap && a.use_refrac) return "Ref+Ref";
    if (a.use_refmap) return "Reflect";
    if (a.use_refrac) return "Refract";
    return "Shaded";
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.89f, -0.83f, 0.89f, 0.91f, kGuiDialog);
    w.gui_set_title("Water Settings");
    gui_add_control_at(w, -0.8f, 0.71f, -0.25f, 0.81f, kGuiLabel, "Water Surface");
    screens_add_option_boxes(w, kChecks, kCheckCount, -0.8f, -0.25f, 0.5f, 0.12f, kSlotChecks);
    // The right column, then the three colours on the left below the boxes.
    for (int r = 0; r < kRows; ++r) {
        const bool right = r < kRed;
        // The colours step down by 0.2 from 0.05, so red, green and blue stand at 0.05, -0.15 and
        // -0.35.
        const float y = right ? kRightY[r] : 0.05f - 0.2f * static_cast<float>(r - kRed);
        const LabelledSlider s = screens_add_row(w, r, right ? -0.05f : -0.8f, right ? 0.6f : -0.25f, y, 0.1f);
        if (right) write_label(w, r);
        s.slider->gui_set_slider_value(position_of(r));
    }
    // The colour rows open with bare names; write_label adds the number once a slider is moved.
    screens_set_label(screens_row_label(w, kRed), "Water Red");
    screens_set_label(screens_row_label(w, kGreen), "Water Green");
    screens_set_label(screens_row_label(w, kBlue), "Water Blue");
    GuiControl* swatch = gui_add_control_at(w, -0.8f, -0.65f, -0.25f, -0.55f, kGuiComboField, "Water Color");
    swatch->gui_control_set_third_colour(255, 255, 255, 255);
    w.user[kSlotSwatch].ptr = swatch;
    // paint_swatch finds the swatch through its slot, so the pointer has to be stored first.
    paint_swatch(w);
    screens_add_tabs(w, kWaterTabs, kWaterTabCount, -0.93f, -0.83f);
    // Last, so that its open list lies over the boxes below it.
    GuiWindow* surface = gui_add_child_at(w, -0.8f, 0.63f, -0.25f, 0.71f, kGuiComboBox);
    for (const char* name : kSurfaces) surface->gui_top_add_list_item(name);
    surface->gui_window_fit_combo_list();
    // Selection goes by text, so the items must already be in the list.
    surface->gui_window_select_combo_text(surface_of(app()));
    w.user[kSlotBox].ptr = surface;
}

// Works on a copy of the sea's settings: change one field, hand the copy back, then rebuild what
// depends on it. A rebuild placed before sea_set_settings would still use the old value.
// Visibility, level and colours go straight to the hub and need no rebuild here.
void slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float s = screens_slider_value(*screens_row_slider(w, r));
    SceneProxy& hub = scene_proxy();
    Sea& sea = *neighbours().sea;
    SeaSettings set = sea.sea_settings();
    switch (r) {
    case kPolygons:
        // The settings file reads a reach of at least 1 m.
        settings_extras().sea_res = std::max(16 * s, 1.0f);
        set.far_distance = 16 * s;
        sea.sea_set_settings(set);
        sea.sea_build_far_mesh();
        break;
    case kSwelling:
        set.swelling = s / 255;
        sea.sea_set_settings(set);
        sea.sea_init_spectrum();
        break;
    case kBump:
        set.bump = s / 255;
        sea.sea_set_settings(set);
        sea.sea_build_lookup_textures();
        break;
    case kVisibility: hub.fog_sea = std::max(s, 1.0f); break;
    // A quarter unit per slider step: the ends, 0 and 255, lie 31.875 below and above the base.
    case kLevel: hub.sea_level = level_base() + (s - 127.5f) * 0.25f; break;
    case kWaveLength:
        // The floor keeps the cell size above zero when the slider is at 0.
        set.min_cell = std::max(0.1f * s, 0.1f);
        sea.sea_set_settings(set);
        sea.sea_init_spectrum();
        break;
    case kBrightness:
        set.reflection = 1 - s / 255;
        sea.sea_set_settings(set);
        sea.sea_build_lookup_textures();
        break;
    default:
        hub.sea_colour[r - kRed] = s / 255;
        paint_swatch(w);
        break;
    }
    // Comes last because the label is read back from the values just stored.
    write_label(w, r);
}

void child_activated(GuiWindow& w) {
    const GuiWindow* child = w.gui_active_child();
    App& a = app();
    // The null test keeps a missing active child from matching an empty slot.
    if (child && child == screens_row_slider(w, kLevel)) {
        // Each drag moves the level from where the last one ended.
        level_base() = screens_shown(scene_proxy().sea_level);
        // The base has just taken the current level, so the middle now stands for that level and
        // the sea stays put. A drag to 167.5 raises it by 10; the next drag can then go a further
        // 31.875 either way. Recentring without moving the base would make the next drag jump.
        screens_row_slider(w, kLevel)->gui_set_slider_value(127.5f);
        // Done when the drag ends, not on each slider move.
        neighbours().land->land_update_terrain_detail();
    } else if (child && child == box(w)) {
        const GuiWindow& surface = *box(w);
        // Each branch sets both flags, so nothing of the former choice remains; a text that
        // matches none leaves them as they were.
        if (surface.gui_top_active_control_is("Shaded")) a.use_refrac = 0, a.use_refmap = 0;
        else if (surface.gui_top_active_control_is("Reflect")) a.use_refmap = 1, a.use_refrac = 0;
        else if (surface.gui_top_active_control_is("Refract")) a.use_refrac = 1, a.use_refmap = 0;
        else if (surface.gui_top_active_control_is("Ref+Ref")) a.use_refrac = 1, a.use_refmap = 1;
    }
}

void activate(GuiWindow& w) {
    // A click on a tab ends here, and the option boxes are stored only on other activations. They
    // are stored with the same table, count and first slot that build used, which is how each box
    // finds its flag.
    if (screens_tab_activated(w, kWaterTabs, kWaterTabCount)) return;
    screens_store_option_boxes(w, kChecks, kCheckCount, kSlotChecks);
}

}  // namespace

// The base is fetched on every message for its side effect: the first message of a run fixes it
// before any step can change the sea level.
int32_t water_settings_window_proc(GuiWindow& window, int32_t message) {
    (void)level_base();
    static constexpr SettingsWindowSteps steps{build, activate, child_activated, slider_moved, screens_close_sends_weather};
    return screens_settings_window(window, message, steps);
}
