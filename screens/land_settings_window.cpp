// "Land Settings": the terrain's and the scenery objects' options, the
// terrain's detail, the shadow altitude and the reach, step, complexity and
// density of the scenery objects, with their counts. Every change acts at once.
#include <iterator>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Row numbers index kLabelY and go to the screens_row_* helpers. The switches below handle density
// in their default branches, so a row added without its own case would show and change the
// density.
enum Row { kPolygons, kShadow, kStep, kVisibility, kComplexity, kDensity, kRows };
constexpr float kLabelY[kRows] = {0.68f, 0.48f, 0.2f, 0.0f, -0.2f, -0.4f};
constexpr int kSlotBoxes = 64;  // ten
constexpr int kSlotCount = 80;

// Feet per metre: shadow_alt is held in metres and only its label is in feet, so 100 reads as 328
// ft.
constexpr float kFeet = 3.28084f;

// The check boxes, top to bottom; five of them act when clicked, the others
// are copied together.
enum Box { kMaximalDistance, kObjectShadows, kBumpTexture, kMipMapping, kSceneryScan, kGeneratedObjects,
           kDenseTextures, kVegetation, kAerialPhotos, kDynamicShadows, kBoxCount };
// Indexed by Box, so the lines must keep the enum's order; otherwise a click would store one
// option and run the action of another.
constexpr OptionBox kBoxes[kBoxCount] = {
    {"Maximal Distance", &App::use_offset},   {"Object Shadows", &App::use_obj_shadow},
    {"Bump Texture", &App::use_bump},         {"Mip Mapping", &App::use_mipmaps},
    {"Scenery Scan", &App::use_scn_scan},     {"Generated Objects", &App::use_auto_obj},
    {"Dense Textures", &App::use_dense_txt},  {"Vegetation", &App::use_plants},
    {"Aerial Photos", &App::use_photos},      {"Dynamic Shadows", &App::dynamic_shadows},
};
// Bit b stands for box b: bits 0, 2, 5, 7 and 8. A box listed here also needs a case in
// run_box_action, or its click only stores the option.
constexpr uint32_t kBoxesWithActions = 1u << kMaximalDistance | 1u << kBumpTexture | 1u << kGeneratedObjects |
                                       1u << kVegetation | 1u << kAerialPhotos;

// The terrain's level-of-detail factor "[land_res]": the terrain's own, or the settings' without a terrain.
float& land_res() {
    // The reference lets callers assign straight to whichever factor is in force. The land object
    // itself must exist even when it has no terrain.
    float* detail = neighbours().land->land_detail_factor();
    return detail ? *detail : settings_extras().land_res;
}

// Reads the stored value, not the slider, so callers must store first and label afterwards.
void write_label(GuiWindow& w, int r) {
    const SceneProxy& hub = scene_proxy();
    GuiControl* l = screens_row_label(w, r);
    switch (r) {
    case kPolygons: screens_set_label(l, "Land Polygons %d", neighbours().land->terrain_count_triangles()); break;
    case kShadow: screens_set_label(l, "Shadow Altitude %d ft", screens_trunc(hub.shadow_alt * kFeet)); break;
    case kStep: screens_set_label(l, "Update Step %d", screens_trunc(hub.objects_step)); break;
    case kVisibility: screens_set_label(l, "Object Visibility %d", screens_trunc(hub.objects_max)); break;
    case kComplexity: screens_set_label(l, "Object Complexity %d %%", screens_trunc(100 * hub.objects_complexity)); break;
    default: screens_set_label(l, "Object Density %d %%", screens_trunc(100 * hub.objects_density)); break;
    }
}

float position_of(int r) {
    const SceneProxy& hub = scene_proxy();
    switch (r) {
    case kPolygons: return 50 * screens_shown(land_res());
    case kShadow: return screens_shown(hub.shadow_alt);
    case kStep: return 0.05f * screens_shown(hub.objects_step);
    case kVisibility: return 0.01f * screens_shown(hub.objects_max);
    case kComplexity: return 255 * screens_shown(hub.objects_complexity);
    default: return 255 * screens_shown(hub.objects_density);
    }
}

void write_count(GuiWindow& w) {
    int32_t total = 0, created = 0;
    neighbours().land->land_object_counts(total, created);
    screens_set_label(static_cast<GuiControl*>(w.user[kSlotCount].ptr), "Objects %d - Visible %d", total, created);
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.89f, -0.83f, 0.89f, 0.91f, kGuiDialog);
    w.gui_set_title("Land Settings");
    screens_add_option_boxes(w, kBoxes, kBoxCount, -0.89f, -0.3f, 0.65f, 0.15f, kSlotBoxes);
    for (int r = 0; r < kRows; ++r) {
        const LabelledSlider s = screens_add_row(w, r, -0.1f, 0.7f, kLabelY[r], 0.1f);
        write_label(w, r);
        s.slider->gui_set_slider_value(position_of(r));
    }
    w.user[kSlotCount].ptr = gui_add_control_at(w, -0.1f, -0.7f, 0.7f, -0.6f, kGuiLabel);
    write_count(w);
    screens_add_tabs(w, kSettingsTabs, kSettingsTabCount, -0.93f, -0.83f);
}

void terrain_detail_changed(GuiWindow& w) {
    // The terrain is updated first because the label counts its triangles.
    neighbours().land->land_update_terrain_detail();
    write_label(w, kPolygons);
}

void run_box_action(GuiWindow& w, int b, bool on) {
    Land& land = *neighbours().land;
    switch (b) {
    case kMaximalDistance:
        // The box overrides whatever detail the slider chose.
        land_res() = on ? 2.75f : 1.75f;
        // The slider follows the factor just set: 2.75 puts it at 137.5, 1.75 at 87.5.
        screens_row_slider(w, kPolygons)->gui_set_slider_value(position_of(kPolygons));
        terrain_detail_changed(w);
        break;
    case kBumpTexture: scene_proxy_load_land_textures(); break;
    case kGeneratedObjects: load_object_lists_threaded(); break;
    case kVegetation: land.land_place_vegetation(); break;
    case kAerialPhotos:
        land.terrain_assign_photos();
        land.land_place_vegetation();
        break;
    default: break;
    }
}

void activate(GuiWindow& w) {
    if (screens_tab_activated(w, kSettingsTabs, kSettingsTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    for (int b = 0; b < kBoxCount; ++b) {
        // A box with an action is handled alone and ends the click; any other control falls
        // through to the common copy below, which gets the mask of the boxes to leave out.
        if (!(kBoxesWithActions & (1u << b)) || c != screens_option_box(w, kSlotBoxes, b)) continue;
        // Stored before the action runs, so whatever the action loads can go by the new setting.
        app().*kBoxes[b].option = c->on ? 1 : 0;
        run_box_action(w, b, c->on != 0);
        return;
    }
    screens_store_option_boxes(w, kBoxes, kBoxCount, kSlotBoxes, kBoxesWithActions);
}

// Runs while a slider moves, so the object rows only store their value and rewrite the label;
// loading waits for the release in child_activated. Polygons differs: the terrain is updated at
// each move and its label written with it, hence the early return.
void slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    const float s = screens_slider_value(*screens_row_slider(w, r));
    SceneProxy& hub = scene_proxy();
    switch (r) {
    case kPolygons:
        land_res() = 0.02f * s;
        terrain_detail_changed(w);
        return;
    case kShadow: hub.shadow_alt = s; break;
    case kStep: hub.objects_step = 20 * s; break;
    case kVisibility: hub.objects_max = 100 * s; break;
    case kComplexity: hub.objects_complexity = s / 255; break;
    default: hub.objects_density = s / 255; break;
    }
    write_label(w, r);
}

// A released slider of the objects loads what its value now asks for.
void child_activated(GuiWindow& w) {
    // Visibility and density are the rows with something to load; for the others, or with no row
    // active, the count is left as it stands.
    const int r = screens_active_row(w, kRows);
    if (r == kVisibility) run_loading_thread(false, "Loading Land objects");
    else if (r == kDensity) load_object_lists_threaded();
    else return;
    write_count(w);
}

}  // namespace

// The window keeps no state of its own: the steps read the app, the scene proxy, the terrain and
// the widgets in the user slots each time.
int32_t land_settings_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate, child_activated, slider_moved, screens_close_sends_weather};
    return screens_settings_window(window, message, steps);
}
