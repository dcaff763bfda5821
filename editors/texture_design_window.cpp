// "Scenery Texture Design": the texture classes of the current scenery edited
// while it shows. A class is added from the scenery's and the common images,
// removed, or given new altitude, slope and probability bounds; an altitude
// being edited shows the heads-up ground grid at that height, and the slider
// moves it by up to 637.5 m either way per drag. "Save Changes" writes
// scenery.txt and the texture map, "Reload Scenery" rereads them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/d3d_app.h"
#include "app/file_helpers.h"
#include "app/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

constexpr const char* kLabels[5] = {"Min Altitude", "Max Altitude", "Min Slope", "Max Slope", "Probability"};
constexpr float kBandTop[5] = {0.09f, -0.05f, -0.19f, -0.33f, -0.47f};
constexpr int32_t kMaxClasses = 16;

struct TextureWindow {
    GuiWindow* available = nullptr;
    GuiWindow* used = nullptr;
    GuiWindow* slider = nullptr;
    GuiControl* add = nullptr;
    GuiControl* remove = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* name = nullptr;
    GuiControl* entries[5] = {};
    GuiControl* apply = nullptr;
    GuiControl* save = nullptr;
    GuiControl* reload = nullptr;
};
TextureWindow g_w;

Land& land() { return *neighbours().land; }

void fill_used() {
    g_w.used->gui_clear_list();
    LandTextureClass c;
    for (int32_t i = 0; land().land_texture_class(i, c); ++i) g_w.used->gui_add_list_item(c.name);
}

void hide_grid() { scene_proxy().altitude_grid_shown = 0; }

// The classes applied to the ground and its textures loaded again, bump
// mapping off as the relit textures no longer match.
void refresh_textures() {
    land().land_apply_texture_classes();
    app().use_bump = 0;
    scene_proxy_load_land_textures();
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.gui_build_frame(-0.5f, -1.2f, 0.5f, 1.03f, kGuiDialog);
    w.gui_set_title("Scenery Texture Design");
    editor_add_control(w, -0.45f, 0.82f, -0.03f, 0.9f, kGuiTitleText, "Available Textures");
    g_w.available = editor_add_child(w, -0.45f, 0.3f, -0.03f, 0.82f, kGuiListBox);
    char pattern[kProxyNameSize + 32];
    std::snprintf(pattern, sizeof pattern, "scenery\\%s\\*.jpg", scene_proxy().scenery_name);
    g_w.available->gui_fill_list_from_files(pattern, true);
    g_w.available->gui_fill_list_from_files("graphics\\*.jpg", true);
    editor_add_control(w, 0.03f, 0.82f, 0.45f, 0.9f, kGuiTitleText, "Textures Used");
    g_w.used = editor_add_child(w, 0.03f, 0.3f, 0.45f, 0.82f, kGuiListBox);
    fill_used();
    g_w.add = editor_add_control(w, -0.45f, 0.14f, -0.03f, 0.27f, kGuiPushButton, "Add Texture >>");
    g_w.remove = editor_add_control(w, 0.03f, 0.14f, 0.45f, 0.27f, kGuiPushButton, "<< Remove Texture");
    g_w.picture = editor_add_control(w, -0.45f, -1.12f, -0.03f, -0.62f, kGuiPicture, nullptr);
    g_w.name = editor_add_control(w, -0.45f, -0.7f, -0.03f, -0.62f, kGuiTitleText, "Texture Name");
    g_w.name->text_colour[3] = 127;
    for (int i = 0; i < 5; ++i) {
        editor_add_control(w, -0.36f, kBandTop[i] - 0.1f, 0.0f, kBandTop[i], kGuiLabel, kLabels[i]);
        g_w.entries[i] = editor_add_control(w, 0.05f, kBandTop[i] - 0.1f, 0.3f, kBandTop[i], kGuiTextEntry, "");
        g_w.entries[i]->editable = 1;
    }
    g_w.apply = editor_add_control(w, 0.03f, -0.74f, 0.45f, -0.62f, kGuiPushButton, "Apply Changes");
    g_w.save = editor_add_control(w, 0.03f, -0.91f, 0.45f, -0.79f, kGuiPushButton, "Save Changes");
    g_w.reload = editor_add_control(w, 0.03f, -1.08f, 0.45f, -0.96f, kGuiPushButton, "Reload Scenery");
    g_w.slider = editor_add_child(w, 0.3f, -0.57f, 0.4f, 0.09f, kGuiVSlider);
    g_w.slider->open = 0;
    scenery_tables_edit().field = 0;
    hide_grid();
}

void show_slider(float value) {
    g_w.slider->open = 1;
    g_w.slider->gui_set_slider_value(value);
}

void apply_changes() {
    const int32_t i = g_w.used->gui_selected_list_index();
    LandTextureClass c;
    if (!land().land_texture_class(i, c)) return;
    const float cell = land().land_cell_size();
    const float min_slope = editor_entry_number(g_w.entries[2]) * cell;
    const float max_slope = editor_entry_number(g_w.entries[3]) * cell;
    c.min_altitude = editor_entry_number(g_w.entries[0]);
    c.max_altitude = editor_entry_number(g_w.entries[1]);
    c.min_slope = min_slope * min_slope;
    c.max_slope = max_slope * max_slope;
    c.probability = editor_entry_number(g_w.entries[4]);
    if (!land().land_set_texture_class(i, c)) return;
    land().land_apply_texture_classes();
}

void activate(GuiWindow& w) {
    SceneryTablesEdit& e = scenery_tables_edit();
    e.field = 0;
    hide_grid();
    g_w.slider->open = 0;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == g_w.reload) {
        gui_message_box(gui_root(), &w, "Reload Scenery", "Reload scenery and lose modifications", 0,
                        kReloadSceneryTag, "");
    } else if (c == g_w.save) {
        gui_message_box(gui_root(), &w, "Save Changes", "Save your changes in scenery file", 0, kSaveChangesTag, "");
    } else if (c == g_w.apply) {
        apply_changes();
    } else if (c == g_w.remove) {
        if (land().land_remove_texture_class(g_w.used->gui_selected_list_index())) {
            fill_used();
            refresh_textures();
        }
    } else if (c == g_w.add) {
        const char* file = editor_list_selection(g_w.available);
        const int32_t n = land().land_texture_class_count();
        if (!file || n >= kMaxClasses) return;
        const float cell = land().land_cell_size();
        LandTextureClass fresh;
        fresh.min_altitude = 0, fresh.max_altitude = 10000;
        fresh.min_slope = 0, fresh.max_slope = (50 * cell) * (50 * cell);
        fresh.probability = 1.0f;
        std::snprintf(fresh.name, sizeof fresh.name, "%s", file);
        if (!land().land_set_texture_class(n, fresh)) return;
        fill_used();
        refresh_textures();
    } else {
        for (int k = 0; k < 5; ++k) {
            if (c != g_w.entries[k]) continue;
            const float v = editor_entry_number(c);
            e.field = k + 1;
            if (k < 2) {
                SceneProxy& p = scene_proxy();
                p.altitude_grid_shown = 1;
                e.altitude_centre = p.altitude_grid_height = v;
                show_slider(127);
            } else {
                show_slider(k < 4 ? v * 50 : v * 255.1f);
            }
        }
    }
}

void slider_moved() {
    const SceneryTablesEdit& e = scenery_tables_edit();
    const float v = g_w.slider->gui_slider_value();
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
    g_w.entries[e.field - 1]->gui_set_text(text);
}

void show_class(int32_t i) {
    LandTextureClass c;
    if (!land().land_texture_class(i, c)) return;
    g_w.name->gui_set_text(c.name);
    editor_show_table_picture(g_w.picture, c.name, "graphics");
    const float cell = land().land_cell_size();
    const float per_metre = cell > 0 ? 1 / cell : 0;
    const float values[5] = {c.min_altitude, c.max_altitude, std::sqrt(std::fmax(c.min_slope, 0.0f)) * per_metre,
                             std::sqrt(std::fmax(c.max_slope, 0.0f)) * per_metre, c.probability};
    for (int k = 0; k < 5; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, k < 2 ? "%3.1f" : "%4.2f", double(values[k]));
        g_w.entries[k]->gui_set_text(text);
    }
}

void child_activated(GuiWindow& w) {
    const GuiWindow* child = w.gui_active_child();
    if (child == g_w.available) {
        if (const char* file = editor_list_selection(g_w.available)) {
            g_w.name->gui_set_text(file);
            editor_show_table_picture(g_w.picture, file, "graphics");
        }
    } else if (child == g_w.used) {
        show_class(g_w.used->gui_selected_list_index());
    } else if (child == g_w.slider) {
        // Each drag starts again from where the last one left the altitude.
        scenery_tables_edit().altitude_centre = scene_proxy().altitude_grid_height;
        g_w.slider->gui_set_slider_value(127);
    }
}

void answer(int32_t tag) {
    if (overlay().message_box_answer != 1) return;
    if (tag == kReloadSceneryTag) {
        if (!land().land_reload_scenery_txt()) return;
        fill_used();
        refresh_textures();
    } else if (tag == kSaveChangesTag) {
        if (!land().land_save_scenery_txt(true)) log_printf("Scenery Texture Design: scenery.txt not saved");
    }
}

}  // namespace

int32_t texture_design_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiChildActivated: child_activated(window); break;
    case kGuiChildSliderMoved: slider_moved(); break;
    case kGuiMessageBoxAnswer: answer(message_box_request); break;
    case kGuiClose: hide_grid(); break;
    default: break;
    }
    return 0;
}
