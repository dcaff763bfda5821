// "Select animals": the flocks in the scene and the animal kinds installed,
// a kind's picture and description, a flock of the chosen kind added and a
// flock of the scene removed. The scene's list follows the flock table once
// a frame, so it shows what the table holds after every change.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/faces/animal.h"
#include "app/scene_animals.h"
#include "app/scene_forwarding.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

struct AnimalsWindow {
    GuiWindow* scene_list = nullptr;
    GuiWindow* kinds = nullptr;
    GuiControl* picture = nullptr;
    GuiControl* add = nullptr;
    GuiControl* remove = nullptr;
    GuiWindow* description = nullptr;
    int32_t shown_flocks = 0;  // flocks the scene list shows
};

// A kind's picture and the description after the first '@' line of its animal.cfg.
void show_kind(AnimalsWindow& p, const char* kind) {
    if (!kind) kind = "";
    char path[300];
    std::snprintf(path, sizeof path, "animals\\%s\\animal.jpg", kind);
    (void)screens_load_picture_file(path, p.picture->picture);
    std::snprintf(path, sizeof path, "animals\\%s\\animal.cfg", kind);
    p.description->gui_set_text("");  // a kind without animal.cfg shows nothing
    p.description->gui_load_text_file(path, true);
}

const char* flock_kind(int index) {
    int32_t count = 0;
    Animal* const* flocks = scene_view_animals(count);
    return flocks && index >= 0 && index < count && flocks[index] ? flocks[index]->animal_kind() : "";
}

void build(GuiWindow& w, AnimalsWindow& p) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.83f, -0.83f, 0.83f, 0.91f, kGuiDialog);
    w.gui_set_title("Select animals");
    gui_add_control_at(w, -0.8f, 0.68f, -0.38f, 0.78f, kGuiTitleText, "Animals in scene");
    p.scene_list = gui_add_child_at(w, -0.8f, -0.09f, -0.38f, 0.68f, kGuiListBox);
    gui_add_control_at(w, 0.38f, 0.68f, 0.8f, 0.78f, kGuiTitleText, "Available animals");
    p.kinds = gui_add_child_at(w, 0.38f, -0.09f, 0.8f, 0.68f, kGuiListBox);
    p.picture = gui_add_control_at(w, -0.36f, 0.06f, 0.35f, 0.78f, kGuiPicture);
    p.add = gui_add_control_at(w, 0.04f, -0.09f, 0.35f, 0.02f, kGuiPushButton, "<< Add");
    p.remove = gui_add_control_at(w, -0.36f, -0.09f, -0.05f, 0.02f, kGuiPushButton, "Remove >>");
    p.description = gui_add_child_at(w, -0.8f, -0.78f, 0.8f, -0.13f, kGuiTextView);
    // The listing names no "." or "..", so every folder it gives is a kind.
    std::vector<FolderEntry> folders;
    (void)list_folder("animals\\*", folders, ListKind::folders);
    for (const FolderEntry& f : folders) p.kinds->gui_add_list_item(f.name.c_str());
    p.kinds->gui_sort_list();
    show_kind(p, gui_list_selection(p.kinds));
    w.update = 1;
    p.shown_flocks = 0;
}

// The scene's list follows the flock table, its last line selected.
void update(GuiWindow&, AnimalsWindow& p) {
    int32_t count = 0;
    (void)scene_view_animals(count);
    if (count == p.shown_flocks) return;
    p.scene_list->gui_clear_list();
    for (int i = 0; i < count; ++i) p.scene_list->gui_add_list_item(flock_kind(i));
    p.shown_flocks = count;
    if (count > 0) p.scene_list->gui_select_list_item(count - 1);
}

void child_activated(GuiWindow& w, AnimalsWindow& p) {
    const GuiWindow* child = w.gui_active_child();
    if (child == p.kinds) show_kind(p, gui_list_selection(p.kinds));
    else if (child == p.scene_list) show_kind(p, flock_kind(p.scene_list->gui_selected_list_index()));
}

void activate(GuiWindow& w, AnimalsWindow& p) {
    const GuiControl* c = w.gui_active_control();
    if (c == p.add) {
        const char* kind = gui_list_selection(p.kinds);
        scene_proxy_add_animal_flock(kind ? kind : "");
    } else if (c == p.remove) {
        const int i = p.scene_list->gui_selected_list_index();
        if (i >= 0) scene_proxy_remove_animal_flock(i);
    }
}

void command(GuiWindow& w, AnimalsWindow& p, int32_t message) {
    if (message == kGuiActivate) activate(w, p);
    else if (message == kGuiChildActivated) child_activated(w, p);
}

constexpr GuiWindowTable<AnimalsWindow> kTable{.build = build, .update = update, .command = command};

}  // namespace

int32_t select_animals_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
