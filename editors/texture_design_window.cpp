// "Scenery Texture Design": the texture classes of the current scenery edited
// while it shows. A class is added from the scenery's and the common images,
// removed, or given new altitude, slope and probability bounds; an altitude
// being edited shows the heads-up ground grid at that height, and the slider
// moves it by up to 637.5 m either way per drag. "Save Changes" writes
// scenery.txt and the texture map, "Reload Scenery" rereads them.
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

constexpr const char* kLabels[5] = {"Min Altitude", "Max Altitude", "Min Slope", "Max Slope", "Probability"};
constexpr float kBandTop[5] = {0.09f, -0.05f, -0.19f, -0.33f, -0.47f};
constexpr int32_t kMaxClasses = 16;

struct TextureWindow {
    SceneryTablesLayout l;
    GuiWindow* slider = nullptr;
    GuiControl* entries[5] = {};
    std::string shown[5];  // what each entry was given from the class: Apply leaves those alone
};

Land& land() { return *neighbours().land; }

void fill_used(TextureWindow& ui) {
    ui.l.used->gui_clear_list();
    LandTextureClass c;
    for (int32_t i = 0; land().land_texture_class(i, c); ++i) ui.l.used->gui_add_list_item(c.name);
}

void hide_grid() { scene_proxy().altitude_grid_shown = 0; }

// The classes applied to the ground and its textures loaded again, bump
// mapping off as the relit textures no longer match.
void refresh_textures() {
    land().land_apply_texture_classes();
    app().use_bump = 0;
    scene_proxy_load_land_textures();
}

void build(GuiWindow& w, TextureWindow& ui) {
    editor_build_tables_window(w, {"Scenery Texture Design", "Available Textures", "Textures Used", "Add Texture >>",
                                   "<< Remove Texture", "Texture Name"}, ui.l);
    char pattern[kProxyNameSize + 32];
    std::snprintf(pattern, sizeof pattern, "scenery\\%s\\*.jpg", scene_proxy().scenery_name);
    ui.l.available->gui_fill_list_from_files(pattern, true);
    ui.l.available->gui_fill_list_from_files("graphics\\*.jpg", true);
    fill_used(ui);
    for (int i = 0; i < 5; ++i) {
        gui_add_control_at(w, -0.36f, kBandTop[i] - 0.1f, 0.0f, kBandTop[i], kGuiLabel, kLabels[i]);
        ui.entries[i] = gui_add_control_at(w, 0.05f, kBandTop[i] - 0.1f, 0.3f, kBandTop[i], kGuiTextEntry, "");
        ui.entries[i]->editable = 1;
    }
    ui.slider = gui_add_child_at(w, 0.3f, -0.57f, 0.4f, 0.09f, kGuiVSlider);
    ui.slider->open = 0;
    scenery_tables_edit().field = 0;
    hide_grid();
}

void show_slider(TextureWindow& ui, float value) {
    ui.slider->open = 1;
    ui.slider->gui_set_slider_value(value);
}

// Only the fields the user changed are set: the entries show rounded values, and
// one left as shown keeps the class's own value to its last digit.
void apply_changes(TextureWindow& ui) {
    const int32_t i = ui.l.used->gui_selected_list_index();
    LandTextureClass c;
    if (!land().land_texture_class(i, c)) return;
    const float cell = land().land_cell_size();
    float* const fields[5] = {&c.min_altitude, &c.max_altitude, &c.min_slope, &c.max_slope, &c.probability};
    bool any = false;
    for (int k = 0; k < 5; ++k) {
        if (!editor_entry_typed(ui.entries[k], ui.shown[k])) continue;
        const float v = editor_entry_number(ui.entries[k]);
        // The class keeps a slope as the square of its height step across one cell.
        *fields[k] = k == 2 || k == 3 ? (v * cell) * (v * cell) : v;
        any = true;
    }
    if (!any || !land().land_set_texture_class(i, c)) return;
    for (int k = 0; k < 5; ++k) ui.shown[k] = ui.entries[k]->text ? ui.entries[k]->text : "";
    land().land_apply_texture_classes();
}

void activate(GuiWindow& w, TextureWindow& ui) {
    SceneryTablesEdit& e = scenery_tables_edit();
    e.field = 0;
    hide_grid();
    ui.slider->open = 0;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (editor_ask_tables_question(w, c, ui.l)) return;
    if (c == ui.l.apply) {
        apply_changes(ui);
    } else if (c == ui.l.remove) {
        if (land().land_remove_texture_class(ui.l.used->gui_selected_list_index())) {
            fill_used(ui);
            refresh_textures();
        }
    } else if (c == ui.l.add) {
        const char* file = gui_list_selection(ui.l.available);
        const int32_t n = land().land_texture_class_count();
        if (!file || n >= kMaxClasses) return;
        const float cell = land().land_cell_size();
        LandTextureClass fresh;
        fresh.min_altitude = 0, fresh.max_altitude = 10000;
        fresh.min_slope = 0, fresh.max_slope = (50 * cell) * (50 * cell);
        fresh.probability = 1.0f;
        std::snprintf(fresh.name, sizeof fresh.name, "%s", file);
        if (!land().land_set_texture_class(n, fresh)) return;
        fill_used(ui);
        refresh_textures();
    } else {
        for (int k = 0; k < 5; ++k) {
            if (c != ui.entries[k]) continue;
            const float v = editor_entry_number(c);
            e.field = k + 1;
            if (k < 2) {
                SceneProxy& p = scene_proxy();
                p.altitude_grid_shown = 1;
                e.altitude_centre = p.altitude_grid_height = v;
                show_slider(ui, 127);
            } else {
                show_slider(ui, k < 4 ? v * 50 : v * 255.1f);
            }
        }
    }
}

void slider_moved(TextureWindow& ui) {
    const SceneryTablesEdit& e = scenery_tables_edit();
    const float v = ui.slider->gui_slider_value();
    char text[32];
    switch (e.field) {
    case 1:
    case 2: {
        const float value = (v - 127.5f) * 5 + e.altitude_centre;
        scene_proxy().altitude_grid_height = value;
        std::snprintf(text, sizeof text, "%3.1f", double(value));
        break;
    }
    case 3:
    case 4: std::snprintf(text, sizeof text, "%4.2f", double(v * 0.02f)); break;
    case 5: std::snprintf(text, sizeof text, "%4.2f", double(v * 0.00392f)); break;
    default: return;
    }
    ui.entries[e.field - 1]->gui_set_text(text);
}

void show_class(TextureWindow& ui, int32_t i) {
    LandTextureClass c;
    if (!land().land_texture_class(i, c)) return;
    ui.l.name->gui_set_text(c.name);
    editor_show_table_picture(ui.l.picture, c.name, "graphics");
    const float cell = land().land_cell_size();
    const float per_metre = cell > 0 ? 1 / cell : 0;
    const float values[5] = {c.min_altitude, c.max_altitude, std::sqrt(std::fmax(c.min_slope, 0.0f)) * per_metre,
                             std::sqrt(std::fmax(c.max_slope, 0.0f)) * per_metre, c.probability};
    for (int k = 0; k < 5; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, k < 2 ? "%3.1f" : "%4.2f", double(values[k]));
        ui.entries[k]->gui_set_text(text);
        ui.shown[k] = text;
    }
}

void child_activated(GuiWindow& w, TextureWindow& ui) {
    const GuiWindow* child = w.gui_active_child();
    if (editor_show_available_pick(child, ui.l, "graphics")) return;
    if (child == ui.l.used) {
        show_class(ui, ui.l.used->gui_selected_list_index());
    } else if (child == ui.slider) {
        // Each drag starts again from where the last one left the altitude.
        scenery_tables_edit().altitude_centre = scene_proxy().altitude_grid_height;
        ui.slider->gui_set_slider_value(127);
    }
}

void answer(TextureWindow& ui, int32_t tag) {
    if (overlay().message_box_answer != 1) return;
    if (tag == kReloadSceneryTag) {
        if (!land().land_reload_scenery_txt()) return;
        fill_used(ui);
        refresh_textures();
    } else if (tag == kSaveChangesTag) {
        errno = 0;
        editor_say_saved(land().land_save_scenery_txt(true), "[scenery.txt] saved", "scenery.txt");
    }
}

void command(GuiWindow& w, TextureWindow& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiChildActivated: child_activated(w, ui); break;
    case kGuiChildSliderMoved: slider_moved(ui); break;
    case kGuiMessageBoxAnswer: answer(ui, message_box_request()); break;
    default: break;
    }
}

void closing(GuiWindow&, TextureWindow&) { hide_grid(); }

constexpr GuiWindowTable<TextureWindow> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t texture_design_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
