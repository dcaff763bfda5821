// "Objects Design": the way into design mode. It lists the object files of a
// type, adds the chosen one where the camera looks, deletes and clones the
// selection, and its boxes and buttons choose what a drag does: the mode
// word is worked out from them after every press.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

namespace {

constexpr const char* kTypes[] = {"Models", "Animations", "Arrays",  "Decals", "Roads", "Tracks",
                                  "Patches", "Runways",   "Beacons", "Sounds", "Others"};
constexpr const char* kOthers[] = {"[Blink]",     "[Beam]",      "[DecalRed]",  "[DecalGreen]", "[DecalBlue]",
                                   "[DecalWhite]", "[Light]",     "[LightArray]", "[PathRed]",   "[PathGreen]",
                                   "[PathBlue]",  "[PathWhite]", "[PathStrobe]", "[PathVASI]",  "[Fire]",
                                   "[Smoke]",     "[Thermal]"};
// The file patterns of each type, under the scenery folder (%s) and common\.
constexpr const char* kPatterns[][4] = {
    {"scenery\\%s\\*.x", "common\\*.x", "scenery\\%s\\*.xx", "common\\*.xx"},
    {"scenery\\%s\\animation*.x", "common\\animation*.x", "scenery\\%s\\animation*.xx", "common\\animation*.xx"},
    {"scenery\\%s\\*array*", "common\\*array*", nullptr, nullptr},
    {"scenery\\%s\\*decal*", "common\\*decal*", nullptr, nullptr},
    {"scenery\\%s\\*road*", "common\\*road*", nullptr, nullptr},
    {"scenery\\%s\\*track*", "common\\*track*", nullptr, nullptr},
    {"scenery\\%s\\*patch*", "common\\*patch*", nullptr, nullptr},
    {"scenery\\%s\\*runway*", "common\\*runway*", nullptr, nullptr},
    {"scenery\\%s\\blink*.def", "common\\blink*.def", nullptr, nullptr},
    {"scenery\\%s\\*.wav", "common\\*.wav", "sounds\\*.wav", nullptr},
};

struct DesignWindow {
    GuiWindow* types = nullptr;
    GuiWindow* files = nullptr;
    GuiControl* name = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* pick = nullptr;
    GuiControl* add = nullptr;
    GuiControl* remove = nullptr;
    GuiControl* axis[3] = {};
    GuiControl* move = nullptr;
    GuiControl* rotate = nullptr;
    GuiControl* scale = nullptr;
    GuiControl* clone = nullptr;
    GuiControl* files_button = nullptr;
    GuiControl* manage = nullptr;
};
DesignWindow g_w;

const char* selected_file() { return gui_list_selection(g_w.files); }

void fill_files(int type) {
    GuiWindow& list = *g_w.files;
    list.gui_clear_list();
    if (type < 0 || type >= int(std::size(kTypes))) return;
    if (type == int(std::size(kTypes)) - 1) {
        for (const char* tag : kOthers) list.gui_add_list_item(tag);
    } else {
        const char* scenery = scene_proxy().scenery_name;
        for (const char* pattern : kPatterns[type]) {
            if (!pattern) continue;
            char path[kProxyNameSize + 64];
            std::snprintf(path, sizeof path, pattern, scenery);
            list.gui_fill_list_from_files(path, true);
        }
        list.gui_sort_list();
    }
    if (list.gui_list_count() > 0) list.gui_select_list_item(0);
}

void label_axes(int tool) {
    char x[16], y[16], z[16];
    editor_label_axis_boxes(tool, x, y, z);
    g_w.axis[0]->gui_set_text(x), g_w.axis[1]->gui_set_text(y), g_w.axis[2]->gui_set_text(z);
}

// The mode word the boxes and buttons stand for; 512 when none is ticked.
void set_mode_from_boxes() {
    const int mode = g_w.axis[0]->on + 2 * g_w.axis[1]->on + 4 * g_w.axis[2]->on + 8 * g_w.rotate->on +
                     16 * g_w.scale->on + kEditPick * g_w.pick->on;
    scene_proxy().editor_mode = mode != 0 ? mode : kEditIdle;
}

// After an object was added or cloned: it can be dragged over the ground at once.
void ready_to_move() {
    g_w.move->on = 1, g_w.rotate->on = 0, g_w.scale->on = 0;
    for (GuiControl* a : g_w.axis) a->on = 1;
    g_w.pick->on = 0;
    label_axes(1);
}

void build(GuiWindow& w) {
    editor_build_window_frame(w, "Objects Design");
    gui_add_control_at(w, -0.25f, 1.03f, 0.25f, 1.1f, kGuiTitleText, "Object Type");
    g_w.files = gui_add_child_at(w, -0.25f, 0.3f, 0.25f, 0.9f, kGuiListBox);
    g_w.picture = gui_add_control_at(w, -0.25f, -0.4f, 0.25f, 0.25f, kGuiPicture, nullptr);
    g_w.name = gui_add_control_at(w, -0.25f, 0.17f, 0.25f, 0.25f, kGuiTitleText, "Object Name");
    g_w.name->text_colour[3] = 127;
    g_w.pick = gui_add_control_at(w, -0.25f, -0.55f, 0.25f, -0.45f, kGuiCheckBox, "Pick objects");
    g_w.pick->on = 1;
    g_w.add = gui_add_control_at(w, -0.25f, -0.72f, 0.25f, -0.6f, kGuiPushButton, "Add Object");
    g_w.remove = gui_add_control_at(w, -0.25f, -0.88f, 0.25f, -0.76f, kGuiPushButton, "Delete Object");
    g_w.axis[0] = gui_add_control_at(w, -0.25f, -1.02f, 0.25f, -0.92f, kGuiCheckBox, "Move X ");
    g_w.axis[1] = gui_add_control_at(w, -0.25f, -1.14f, 0.25f, -1.04f, kGuiCheckBox, "Move Y ");
    g_w.axis[2] = gui_add_control_at(w, -0.25f, -1.26f, 0.25f, -1.16f, kGuiCheckBox, "Move Z ");
    g_w.move = gui_add_control_at(w, 0.01f, -1.42f, 0.25f, -1.3f, kGuiPushButton, "Move");
    g_w.rotate = gui_add_control_at(w, 0.01f, -1.58f, 0.25f, -1.46f, kGuiPushButton, "Rotate");
    g_w.scale = gui_add_control_at(w, -0.25f, -1.42f, -0.01f, -1.3f, kGuiPushButton, "Scale");
    for (GuiControl* b : {g_w.move, g_w.rotate, g_w.scale}) b->toggles = 1;
    g_w.clone = gui_add_control_at(w, -0.25f, -1.58f, -0.01f, -1.46f, kGuiPushButton, "Clone");
    gui_add_control_at(w, -0.25f, -1.7f, 0.25f, -1.6f, kGuiLabel, "CTRL or SHIFT for Multi");
    g_w.files_button = gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Files");
    g_w.manage = gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Manage");
    // Last, so that its open list lies over the file list below it.
    g_w.types = gui_add_child_at(w, -0.25f, 0.95f, 0.25f, 1.03f, kGuiComboBox);
    for (const char* type : kTypes) g_w.types->gui_top_add_list_item(type);
    g_w.types->gui_window_fit_combo_list();
    g_w.types->gui_top_select_item(0);
    fill_files(0);
    editor_enter_design_mode();
    scene_proxy().editor_mode = kEditPick;
}

void child_activated(GuiWindow& w) {
    const GuiWindow* child = w.gui_active_child();
    if (child == g_w.types) {
        fill_files(g_w.types->gui_top_selected_index());
    } else if (child == g_w.files) {
        if (const char* file = selected_file()) {
            g_w.name->gui_set_text(file);
            char path[300];
            if (!find_media_file(path, sizeof path, file)) std::snprintf(path, sizeof path, "%s", file);
            editor_preview(g_w.picture, path);
        }
    }
}

void add_chosen_object() {
    const char* file = selected_file();
    if (!file) return;
    char path[300];
    if (!find_media_file(path, sizeof path, file)) std::snprintf(path, sizeof path, "%s", file);
    editor_add_object(path);
}

void activate(GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == g_w.files_button || c == g_w.manage) {
        overlay().pending_screen_command =
            c == g_w.files_button ? kScreenCommandSceneryFiles : kScreenCommandObjectsManagement;
        w.gui_close();
        return;
    }
    if (c == g_w.move || c == g_w.rotate || c == g_w.scale) {
        GuiControl* b = const_cast<GuiControl*>(c);
        if (!b->on) editor_clear_selection_now();
        for (GuiControl* other : {g_w.move, g_w.rotate, g_w.scale})
            if (other != b) other->on = 0;
        if (b == g_w.move) {
            for (GuiControl* a : g_w.axis) a->on = b->on;
        } else if (b == g_w.rotate) {
            g_w.axis[0]->on = 0, g_w.axis[2]->on = 0, g_w.axis[1]->on = b->on;
        } else {
            for (GuiControl* a : g_w.axis) a->on = b->on;
        }
        g_w.pick->on = 1;
        label_axes(b == g_w.move ? 1 : b == g_w.rotate ? 2 : 3);
    } else if (c == g_w.add) {
        add_chosen_object();
        ready_to_move();
    } else if (c == g_w.remove) {
        editor_delete_selection();
        g_w.pick->on = 1;
    } else if (c == g_w.clone) {
        editor_clone_selection();
        ready_to_move();
    }
    set_mode_from_boxes();
}

void current_object_changed() {
    const char* name = editor_current_object_changed(g_w.name);
    if (!name) return;
    editor_preview(g_w.picture, name);
    if (g_w.move->on) label_axes(1);
    else if (g_w.rotate->on) label_axes(2);
    else if (g_w.scale->on) label_axes(3);
}

}  // namespace

int32_t objects_design_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiActivate: activate(window); break;
    case kGuiChildActivated: child_activated(window); break;
    case kGuiReactivated:
        set_mode_from_boxes();
        editor_enter_design_mode();
        break;
    case kGuiClose: editor_leave_design_mode(); break;
    case kGuiCurrentObjectChanged: current_object_changed(); break;
    default: break;
    }
    return 0;
}
