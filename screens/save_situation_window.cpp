// The "Save situation" window (Ctrl+S): a picture of the view, a name and a
// description. The simulation stands still while it is open; Save writes the
// picture, the situation file and the logbook's line.
#include <cstdio>
#include <string>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/faces/vehicle_face.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/situation_windows_local.h"

namespace {

struct SaveSituationState {
    GuiControl* picture = nullptr;
    GuiControl* save = nullptr;
    GuiControl* cancel = nullptr;
    GuiControl* name = nullptr;
    GuiControl* description = nullptr;
};

void opened(SaveSituationState& ui) {
    TextureHandle view;
    if (scene_proxy_render_view_picture(view)) {
        // The picture is the window's own: the old one goes before the new takes its place.
        Overlay2D& o = overlay();
        if (ui.picture->picture && o.device) o.device->release(ui.picture->picture);
        ui.picture->picture = view;
    }
    const int n = situation_free_number();
    char text[kGuiTextSize];
    std::snprintf(text, sizeof text, "Situation number %03d", n);
    ui.name->gui_set_text(text);
    std::snprintf(text, sizeof text, "This is situation number %03d.", n);
    ui.description->gui_set_text(text);
    app().paused = 1;
}

void build(GuiWindow& w, SaveSituationState& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.7f, -1.25f, 0.7f, 1.33f, kGuiDialog);
    w.gui_set_title("Save situation");
    ui.picture = gui_add_control_at(w, -0.65f, -0.2f, 0.65f, 1.2f, kGuiPicture);
    ui.save = gui_add_control_at(w, -0.65f, -1.18f, -0.1f, -1.05f, kGuiPushButton, "Save");
    ui.cancel = gui_add_control_at(w, 0.1f, -1.18f, 0.65f, -1.05f, kGuiPushButton, "Cancel");
    gui_add_control_at(w, -0.65f, -0.35f, -0.3f, -0.25f, kGuiLabel, "Situation name");
    ui.name = gui_add_control_at(w, -0.25f, -0.35f, 0.65f, -0.25f, kGuiTextEntry);
    ui.description = gui_add_control_at(w, -0.65f, -1.0f, 0.65f, -0.4f, kGuiTextEntry);
    ui.description->multi_line = 1;
    opened(ui);
}

void close(GuiWindow& w) {
    w.open = 0;
    app().paused = 0;
}

// Says in a message box over the window why nothing was saved.
void refuse(GuiWindow& w, const char* title, const std::string& text) {
    gui_message_box(gui_root(), &w, title, text.c_str(), kMessageBoxMessage, 0, "");
}

// False, with the refusal or the failure shown, when the typed name cannot be
// a file name or the situation could not be written; the window stays open.
bool save(GuiWindow& w, const SaveSituationState& ui) {
    const std::string name = ui.name->text ? ui.name->text : "";
    if (!is_safe_name(name.c_str(), kSituationNameLength)) {
        refuse(w, "Selection Error", "Situation name is not valid");
        return false;
    }
    const std::string path = situation_path("", name.c_str(), ".txt");
    std::string failure;
    if (!situation_save(path.c_str(), ui.description->text ? ui.description->text : "", &failure)) {
        refuse(w, "Save Situation", "The situation was not saved:\n" + failure);
        return false;
    }
    // The picture is the situation's face in the lists; the situation stands without it.
    (void)scene_proxy_save_picture(ui.picture->picture, situation_path("", name.c_str(), ".jpg").c_str());
    if (const Vehicle* v = player_vehicle()) (void)pilot_record_append_logbook(v->vehicle_name());
    return true;
}

void activate(GuiWindow& w, const SaveSituationState& ui) {
    const GuiControl* c = w.gui_active_control();
    if (c == ui.save) {
        if (save(w, ui)) close(w);
    } else if (c == ui.cancel) {
        close(w);
    }
}

void command(GuiWindow& w, SaveSituationState& ui, int32_t message) {
    if (message == kGuiReactivated) opened(ui);
    else if (message == kGuiActivate) activate(w, ui);
}

void closing(GuiWindow&, SaveSituationState&) { app().paused = 0; }

constexpr GuiWindowTable<SaveSituationState> kTable{.build = build, .command = command, .close = closing};

}  // namespace

int32_t save_situation_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
