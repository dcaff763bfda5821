// The vehicle editor pages' shared pieces (see vehicle_editor_local.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_view.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"

// Holds the pieces that vehicle editor pages share: window placement, lists and pictures, requests
// to the player's vehicle, and the handling of unsaved work. A request travels as a VehicleEdit
// that the vehicle both reads and fills in, so callers take their answers from the same object.
// Leaving a page runs through editor_may_close, which may put up a question, and ends in
// editor_close_page once nothing is left to ask. The hold on the simulation is kept in
// editor_run() as one bit per page, so that pages can overlap without losing the user's own pause.
void editor_place_tall_page(GuiWindow& w, const char* title) {
    w.gui_clear_window();
    w.open = 1;
    // Wide enough for a value's line ("[auto_pilot_gain] = 0.50") in the lists.
    w.gui_build_frame(-0.36f, -1.76f, 0.36f, 1.25f, kGuiDialog);
    w.gui_set_title(title);
    const Overlay2D& o = overlay();
    // Viewport height / 780, as the overlay's y scale is height / 480.
    const float s = std::fmin(o.gui_scale_y * 480.0f / 780.0f, 1.0f);
    // Subtracting the scaled half-width and top puts the frame's right and top edges on the
    // screen's: at height 600, s is 600 / 780 = 0.77 and the top lands at gui_scale_y again.
    w.gui_set_window_position(o.gui_scale_x - 0.36f * s, o.gui_scale_y - 1.25f * s);
    w.gui_set_window_scale(s, s);
}

void editor_place_wide_page(GuiWindow& w, const char* title) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-1.0f, -0.7f, 1.0f, 1.0f, kGuiDialog);
    w.gui_set_title(title);
    const Overlay2D& o = overlay();
    w.gui_set_window_position(o.gui_scale_x - 1.0f, o.gui_scale_y - 1.0f);
}

void editor_fill_list(GuiWindow* list, const std::vector<std::string>& lines) {
    if (!list) return;
    list->gui_clear_list();
    for (const std::string& l : lines) list->gui_add_list_item(l.c_str());
}

std::string editor_selected_text(const GuiWindow* list) {
    // A null list, or one with a negative index, never has its text asked for and gives "".
    const char* text = list && list->gui_selected_list_index() >= 0 ? list->gui_selected_text() : nullptr;
    return text ? text : "";
}

void editor_load_picture(const char* path, TextureHandle& slot) {
    Overlay2D& o = overlay();
    // The old picture goes before the slot is emptied, as the slot holds the handle that release
    // needs.
    if (slot && o.device) o.device->release(slot);
    slot = {};
    if (path && is_file(path)) (void)o.overlay_load_texture_file(path, slot);
}

bool editor_request(VehicleEdit& edit) {
    Vehicle* v = player_vehicle();
    // Without a vehicle the edit comes back as it was sent, so callers clear or check its answer
    // fields on false.
    return v && v->vehicle_controls().vehicle_edit(edit);
}

bool editor_request(VehicleEditAction action) {
    VehicleEdit edit;
    edit.action = action;
    return editor_request(edit);
}

bool editor_save(GuiWindow& w, VehicleEdit& edit, const char* file) {
    // Cleared so that an error left by some earlier call is not reported as the reason for this
    // save.
    errno = 0;
    if (editor_request(edit)) return true;
    // An element the file cannot say is the elements page's own message.
    if (!edit.text.empty()) return false;
    const std::string text = std::string(file) + " not saved: " +
                             (errno != 0 ? std::strerror(errno) : "the vehicle's folder could not be written");
    log_printf("%s", text.c_str());
    gui_message_box(gui_root(), &w, "Save failed", text.c_str(), kMessageBoxMessage, 0, "");
    return false;
}

bool editor_may_close(GuiWindow& w, EditorUnsaved& unsaved) {
    // Forgets the target of an earlier footer button whose question was dismissed, so a plain
    // close does not lead to that page.
    unsaved.next_screen = 0;
    // Without the vehicle there is nothing left to save.
    if (!unsaved.changed || !has_player_vehicle()) return true;
    gui_message_box(gui_root(), &w, "Save changes?", "Save the changes to the vehicle?", kMessageBoxQuestion,
                    kEditorSaveChangesQuestion, "");
    return false;
}

void editor_leave_page(GuiWindow& w, EditorUnsaved& unsaved, int32_t screen) {
    const bool now = editor_may_close(w, unsaved);
    // Set after the call above, which zeroes it; the target then waits in `unsaved` until the
    // question is answered.
    unsaved.next_screen = screen;
    if (now) editor_close_page(w, unsaved);
}

void editor_close_page(GuiWindow& w, EditorUnsaved& unsaved) {
    unsaved.changed = false;
    // The target is read here before it is cleared, and `changed` is already false, so an
    // editor_may_close from now on asks nothing.
    if (unsaved.next_screen) editor_request_screen(unsaved.next_screen);
    unsaved.next_screen = 0;
    w.gui_close();
}

namespace {

// True when the side list names the vehicle on a line of its own.
bool side_list_names(const char* list, const char* name) {
    std::vector<uint8_t> bytes;
    // A list that cannot be read counts as not naming the vehicle. The size limit passed is 1 MiB.
    if (!read_file(list, bytes, size_t{1} << 20)) return false;
    const std::string text(bytes.begin(), bytes.end());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // The last line may lack its newline. In "a\r\nb" the first pass takes "a\r", trimmed to
        // "a", and the second takes "b" up to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        // The whole line must match, in either case; blanks before the name are not trimmed and
        // prevent a match.
        if (strcasecmp(line.c_str(), name) == 0) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

void editor_hold_simulation(uint8_t page, bool hold) {
    App& a = app();
    EditorRun& run = editor_run();
    const uint8_t before = run.holding_pages;
    run.holding_pages = hold ? uint8_t(before | page) : uint8_t(before & ~page);
    // The user's pause is noted only on the step from no page to one, and before it is overwritten
    // below. With pages 1 and 2, the mask goes 0, 1, 3, 2, 0: it is saved at the first step and
    // restored at the last. Repeated calls with the same page change nothing.
    if (before == 0 && run.holding_pages != 0) run.user_paused = a.paused;
    if (run.holding_pages != 0) a.paused = 1;
    else if (before != 0) a.paused = run.user_paused;
}

std::string editor_saved_vehicle_line(const char* name, const char* done) {
    std::string line = std::string(name) + " " + done;
    if (!side_list_names("vehicles\\allied.txt", name) && !side_list_names("vehicles\\axis.txt", name))
        line += std::string(kSideListHint) + name + "\" to vehicles\\allied.txt or vehicles\\axis.txt";
    return line;
}

void editor_leave_cockpit() {
    // A camera already outside is left alone, so the look angles the user has chosen there
    // survive.
    if (!player_vehicle() || !scene_view().camera_attached) return;
    scene_proxy_leave_current_vehicle(true);
    // The vehicle being edited is seen whole, from outside and a little above.
    scene_proxy_set_look_angles(kEditorChaseLook, kEditorChaseLook);
}

float editor_jog(const GuiWindow* slider) {
    if (!slider) return 0;
    const float d = (slider->gui_slider_value() - 127.5f) / 127.5f;
    // Cubing keeps the sign and makes small moves fine: 255 gives 1, 191.25 gives 0.125, and 127
    // lies within the dead zone and gives 0.
    return std::fabs(d) > 0.01f ? d * d * d : 0.0f;
}

void editor_centre_slider(GuiWindow* slider) {
    if (slider) slider->gui_set_slider_value(127.5f);
}

float editor_number(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Trailing text is ignored ("12.5abc" gives 12.5), while "abc", "inf" and "nan" give 0. The
    // bound keeps the value within what a float can hold.
    return end != text && std::isfinite(value) && std::fabs(value) < 1.0e30 ? static_cast<float>(value) : 0.0f;
}

void editor_request_screen(int32_t command) { overlay().pending_screen_command = command; }

std::vector<std::string> editor_component_names(const std::string& filter) {
    std::vector<FolderEntry> files;
    std::vector<std::string> out;
    if (!list_folder("components\\*.cfg", files, ListKind::files)) return out;
    for (const FolderEntry& f : files) {
        // Cut at the first dot, so "wing.a.cfg" and "wing.b.cfg" both give "wing" and the name is
        // listed twice.
        std::string name = f.name.substr(0, f.name.find('.'));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The name is in lower case by now and the filter is used as given, so a filter with
        // capitals finds nothing.
        if (!name.empty() && (filter.empty() || name.find(filter) != std::string::npos)) out.push_back(name);
    }
    return out;
}
