// The open and save dialogs of object files, windows of the toolkit that the
// Scenery Files window uses with its "Common Dialogs" option: a file name
// typed or chosen from the scenery folder's files. A path holding a blank, or
// one outside the current scenery's folder, is refused with a message box
// and the dialog stays; a chosen file is handed back to the Scenery Files
// window as the answer of its own question.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

struct DialogRequest {
    bool save = false;
    int32_t tag = 0;
    char title[64] = {};
    char prefix[16] = {};         // open: the files listed start with it
    char default_name[64] = {};   // save: the name offered
};

// The request it was opened with, and its controls.
struct DialogState {
    DialogRequest request;
    GuiControl* entry = nullptr;
    GuiControl* ok = nullptr;
    GuiControl* cancel = nullptr;
    GuiWindow* files = nullptr;
};

std::string scenery_folder() { return std::string("scenery\\") + scene_proxy().scenery_name + "\\"; }

// The frame and controls of the state's request; the opener's call hands the
// request over once the toolkit has made the state.
void build_controls(GuiWindow& w, DialogState& ui) {
    const DialogRequest& request = ui.request;
    w.gui_clear_window();
    w.gui_build_frame(-0.7f, -0.8f, 0.7f, 0.8f, kGuiDialog);
    w.gui_set_title(request.title);
    w.open = 1;
    const std::string folder = scenery_folder();
    gui_add_control_at(w, -0.65f, 0.6f, 0.65f, 0.7f, kGuiLabel, ("Look in: " + folder).c_str());
    ui.files = gui_add_child_at(w, -0.65f, -0.45f, 0.65f, 0.55f, kGuiListBox);
    ui.files->gui_fill_list_from_files((folder + request.prefix + "*.txt").c_str(), true);
    ui.files->gui_sort_list();
    gui_add_control_at(w, -0.65f, -0.6f, -0.3f, -0.5f, kGuiLabel, "File name:");
    const std::string offered = request.save ? folder + request.default_name : folder;
    ui.entry = gui_add_control_at(w, -0.28f, -0.6f, 0.65f, -0.5f, kGuiTextEntry, offered.c_str());
    ui.entry->editable = 1;
    ui.ok = gui_add_control_at(w, -0.65f, -0.75f, -0.05f, -0.65f, kGuiPushButton, request.save ? "Save" : "Open");
    ui.cancel = gui_add_control_at(w, 0.05f, -0.75f, 0.65f, -0.65f, kGuiPushButton, "Cancel");
}

// The answer goes to the Scenery Files window as its message box's would.
void hand_back(GuiWindow& w, const DialogState& ui, int32_t answer, const std::string& file) {
    Overlay2D& o = overlay();
    std::snprintf(o.message_box_default_text, sizeof o.message_box_default_text, "%s", file.c_str());
    o.message_box_answer = answer;
    message_box_request() = ui.request.tag;
    w.gui_close();
    if (GuiWindow* files = gui_root().gui_find_window(scenery_files_window_proc)) files->gui_send(kGuiMessageBoxAnswer);
}

void refuse(GuiWindow& w, const char* why) { gui_message_box(gui_root(), &w, "Scenery Files", why, kMessageBoxMessage, 0, ""); }

void confirm(GuiWindow& w, const DialogState& ui) {
    std::string file;
    const ObjectDialogCheck check = object_dialog_path(ui.entry->text, scenery_folder().c_str(), file);
    if (check == ObjectDialogCheck::blank) return refuse(w, kObjectDialogBlankRefusal);
    if (check == ObjectDialogCheck::outside) return refuse(w, kObjectDialogFolderRefusal);
    std::string path;
    if (!ui.request.save && (!scenery_file_path(file.c_str(), path) || !is_file(path.c_str()))) {
        log_printf("Object file not found: %.100s", file.c_str());
        return;
    }
    hand_back(w, ui, 1, file);
}

void activate(GuiWindow& w, const DialogState& ui) {
    const GuiControl* c = w.gui_active_control();
    if (c == ui.ok) confirm(w, ui);
    else if (c == ui.cancel) hand_back(w, ui, 0, "");
}

void child_activated(GuiWindow& w, const DialogState& ui) {
    if (w.gui_active_child() != ui.files) return;
    if (const char* name = gui_list_selection(ui.files)) ui.entry->gui_set_text((scenery_folder() + name).c_str());
}

void command(GuiWindow& w, DialogState& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiChildActivated: child_activated(w, ui); break;
    case kGuiEnter: confirm(w, ui); break;
    default: break;
    }
}

constexpr GuiWindowTable<DialogState> kTable{.command = command};

void open_dialog(const char* title, int32_t tag, bool save, const char* prefix, const char* default_name) {
    DialogRequest request;
    request.save = save;
    request.tag = tag;
    std::snprintf(request.title, sizeof request.title, "%s", title);
    std::snprintf(request.prefix, sizeof request.prefix, "%s", prefix ? prefix : "");
    if (default_name) std::snprintf(request.default_name, sizeof request.default_name, "%s.txt", default_name);
    GuiWindow& root = gui_root();
    root.gui_close_window(object_file_dialog_window_proc);
    root.gui_open_window(object_file_dialog_window_proc);
    GuiWindow* w = root.gui_find_window(object_file_dialog_window_proc);
    DialogState* ui = w ? gui_window_state<DialogState>(*w) : nullptr;
    if (!ui) return;
    ui->request = request;
    build_controls(*w, *ui);
}

}  // namespace

ObjectDialogCheck object_dialog_path(const char* chosen, const char* folder, std::string& file) {
    file.clear();
    std::string path = chosen ? chosen : "";
    for (char& ch : path) {
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (ch == '/') ch = '\\';
    }
    std::string base = folder ? folder : "";
    for (char& ch : base) {
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (ch == '/') ch = '\\';
    }
    if (path.find_first_of(" \t") != std::string::npos) return ObjectDialogCheck::blank;
    if (base.empty() || path.compare(0, base.size(), base) != 0) return ObjectDialogCheck::outside;
    // The land reads object files of the scenery folder itself: one plain name.
    const std::string rest = path.substr(base.size());
    if (rest.empty() || !is_safe_name(rest.c_str())) return ObjectDialogCheck::outside;
    file = rest;
    return ObjectDialogCheck::ok;
}

void object_file_open_dialog(const char* title, int32_t tag, const char* prefix) {
    open_dialog(title, tag, false, prefix, nullptr);
}

void object_file_save_dialog(const char* title, int32_t tag, const char* default_name) {
    open_dialog(title, tag, true, "", default_name);
}

int32_t object_file_dialog_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
