// "Create a new vehicle": a name, a type and a body component make a vehicle
// folder (vehicle.cfg, components.cfg, picture, readme), which joins the
// vehicle index and is put before the camera as the player's vehicle; then
// the components page opens. A name that is no safe folder name is refused,
// and an existing vehicle is replaced only after a question.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/scene_forwarding.h"
#include "app/vehicle_index.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"

namespace {

// Turns a name and two list choices into a vehicle folder on disk and a vehicle in the scene.
// build lays out the page and keeps the controls in NewVehicleWindow; command then routes each
// message to a handler that reads them. Next checks the name and either calls create at once or,
// if the folder exists, stores the name in pending and asks. The answer comes back as a later
// message, and answered then calls create. Type and body are read only inside create, so they are
// the ones selected at that moment.
constexpr int32_t kReplaceQuestion = 1;
// Longest vehicle name: the folder name with room for a skin in the vehicle's name.
constexpr size_t kMaxVehicleName = 38;

// Row for row the same order as kTypeWords, because the selected row is used as the index into the
// words. Row 4 shows "Airplane" and writes "airplane". A new type needs an entry in both tables
// and a higher limit in create.
const char* const kTypeItems[] = {"Hang Glider", "Para Glider", "Ultralight", "Glider",     "Airplane",
                                  "Trike",       "Paraplane",   "Autogyro",   "Helicopter", "Automobile",
                                  "Boat",        "Submarine",   "Balloon"};
const char* const kTypeWords[] = {"hang_glider", "para_glider", "ultra_light", "glider",     "airplane",
                                  "trike",       "paraplane",   "autogyro",    "helicopter", "automobile",
                                  "boat",        "submarine",   "balloon"};

struct NewVehicleWindow {
    GuiControl* name = nullptr;
    GuiWindow* types = nullptr;
    GuiWindow* bodies = nullptr;
    GuiControl* picture = nullptr;
    std::string pending;  // the name the replace question asks about
};

// The picture shown is the same file that create copies into the folder as vehicle.jpg.
void show_body(NewVehicleWindow& p) {
    const std::string body = editor_selected_text(p.bodies);
    const std::string path = "components\\" + body + ".jpg";
    editor_load_picture(path.c_str(), p.picture->picture);
    p.picture->gui_set_text(body.c_str());
}

void build(GuiWindow& w, NewVehicleWindow& p) {
    editor_place_wide_page(w, "Create a new vehicle");
    gui_add_control_at(w, -0.95f, 0.7f, -0.65f, 0.8f, kGuiLabel, "Vehicle Name");
    p.name = gui_add_control_at(w, -0.6f, 0.7f, -0.2f, 0.8f, kGuiTextEntry, "new_vehicle");
    gui_add_control_at(w, 0.1f, 0.7f, 0.4f, 0.8f, kGuiLabel, "Vehicle Type");
    p.types = gui_add_child_at(w, 0.5f, 0.2f, 0.9f, 0.8f, kGuiListBox);
    for (const char* t : kTypeItems) p.types->gui_add_list_item(t);
    // Row 4 is "Airplane".
    p.types->gui_select_list_item(4);
    gui_add_control_at(w, 0.1f, 0.0f, 0.4f, 0.1f, kGuiLabel, "Body Type");
    p.bodies = gui_add_child_at(w, 0.5f, -0.6f, 0.9f, 0.1f, kGuiListBox);
    editor_fill_list(p.bodies, editor_component_names("body"));
    p.picture = gui_add_control_at(w, -0.9f, -0.3f, 0.0f, 0.6f, kGuiPicture);
    p.picture->gui_control_set_third_colour(255, 255, 0, 255);
    gui_add_control_at(w, -0.9f, -0.6f, -0.4f, -0.45f, kGuiPushButton, "Cancel");
    gui_add_control_at(w, -0.2f, -0.6f, 0.3f, -0.45f, kGuiPushButton, "Next >>");
    // The list has to be filled before a row can be selected. show_body is then called directly,
    // so the first picture does not depend on a selection message.
    p.bodies->gui_select_list_item(0);
    show_body(p);
}

bool write(const std::string& path, const std::string& text) {
    return save_file_atomically(path.c_str(), text.data(), text.size());
}

// Makes the folder and its files, puts the vehicle before the camera and opens the
// components page.
void create(GuiWindow& w, NewVehicleWindow& p, const std::string& name) {
    // The folder comes first, since the files below are written into it. Nothing here clears an
    // existing folder; the files are written under their fixed names.
    const std::string folder = "vehicles\\" + name;
    (void)make_folder(folder.c_str());
    int32_t type = p.types->gui_selected_list_index();
    // Keeps the index inside the 13 entries of kTypeWords, 0 to 12. Anything else, such as no
    // selection, becomes 0, the hang glider.
    if (type < 0 || type > 12) type = 0;
    const std::string body = editor_selected_text(p.bodies);
    (void)write(folder + "\\vehicle.cfg", std::string("// user generated vehicle\n\n") + kTypeWords[type] + "\t[type]\n");
    char line[160];
    // One tab-separated line with the body at the origin: a body named "hull" gives hull, 0.00,
    // 0.00, 0.00.
    std::snprintf(line, sizeof line, "%s\t%4.2f\t%4.2f\t%4.2f\n", body.c_str(), 0.0, 0.0, 0.0);
    (void)write(folder + "\\components.cfg", std::string("// vehicle components file\n// component name, x, y, z\n\n") + line);
    const std::string picture = "components\\" + body + ".jpg";
    // A body without a picture is no error; the copy is simply left out.
    if (!body.empty() && is_file(picture.c_str())) (void)copy_file(picture.c_str(), (folder + "\\vehicle.jpg").c_str(), true);
    (void)write(folder + "\\readme.txt",
                "This is a user generated vehicle,\nIt is made of standard components.\n\n"
                "You may edit the components in this vehicle\nchanging their positions, composition and function.\n\n"
                "The only limit is your imagination.\n");
    scene_proxy_play_scene_sound(kSceneSoundBeep);
    // The scene adds only vehicles the index names.
    index_vehicle_folders();
    // The pilot and cockpit are touched only if the vehicle was added. The components page is
    // requested and this window closed either way.
    if (scene_proxy_add_vehicle_at_camera(name.c_str())) {
        if (Vehicle* v = player_vehicle()) v->vehicle_set_computer_pilot(false);
        editor_leave_cockpit();
    }
    editor_request_screen(kScreenCommandVehicleComponents);
    w.gui_close();
}

void next(GuiWindow& w, NewVehicleWindow& p) {
    const std::string name = p.name->text ? p.name->text : "";
    // A name of 38 characters passes the length test and one of 39 is refused. '#' is tested
    // separately from is_safe_name. A missing text counts as an empty name.
    if (name.size() > kMaxVehicleName || name.find('#') != std::string::npos ||
        !is_safe_name(name.c_str(), kMaxVehicleName)) {
        const std::string text = "Not a vehicle name: [" + name + "]";
        gui_message_box(gui_root(), &w, "Selection Error", text.c_str(), kMessageBoxMessage, 0, "");
        return;
    }
    if (is_folder(("vehicles\\" + name).c_str())) {
        // Kept because the answer arrives after this method has returned; create then uses this
        // name and not whatever the entry holds by then.
        p.pending = name;
        // The name has at most 38 characters here, so the text needs 63 bytes with its terminator.
        char text[120];
        std::snprintf(text, sizeof text, "Ok to replace vehicle [%s]", name.c_str());
        gui_message_box(gui_root(), &w, "Create a new vehicle", text, kMessageBoxQuestion, kReplaceQuestion, "");
        return;
    }
    create(w, p, name);
}

void activate(GuiWindow& w, NewVehicleWindow& p) {
    // The buttons are recognised by caption, so these strings must match the ones given in build.
    if (w.gui_active_control_is("Cancel")) w.gui_close();
    else if (w.gui_active_control_is("Next >>")) next(w, p);
}

void answered(GuiWindow& w, NewVehicleWindow& p) {
    // The refusal box is opened with tag 0, so its answer fails the first test. An answer other
    // than 1 creates nothing, and pending is overwritten by the next question.
    if (message_box_request() != kReplaceQuestion || overlay().message_box_answer != 1 || p.pending.empty()) return;
    // Copied before clearing, because create takes the name by reference and would otherwise see
    // an empty string.
    const std::string name = p.pending;
    p.pending.clear();
    create(w, p, name);
}

void command(GuiWindow& w, NewVehicleWindow& p, int32_t message) {
    switch (message) {
        case kGuiChildSelection:
            if (w.gui_active_child() == p.bodies) show_body(p);
            break;
        case kGuiActivate: activate(w, p); break;
        case kGuiMessageBoxAnswer: answered(w, p); break;
        default: break;
    }
}

constexpr GuiWindowTable<NewVehicleWindow> kTable{.build = build, .command = command};

}  // namespace

int32_t new_vehicle_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
