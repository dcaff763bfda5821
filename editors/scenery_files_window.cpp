// "Scenery Files": loads, clears and saves the current scenery's object
// lists after a question each; a list saved or loaded says so on the message
// line only when it was. Whatever the answer, design mode ends until an
// editor window is shown again.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/loading_screen.h"
#include "scene/gui/overlay.h"

namespace {

// Builds a window of buttons, turns each press into a question and carries the request out when
// the reply arrives. Controls come from kButtons; activate() matches the pressed one to its tag
// and opens a message box or a file dialog, and answer() later gets that tag back and works on the
// land and its list files. The question does not wait, so whatever the reply needs is kept in
// FilesState or read again from the overlay. Both halves share editor_mode: it is set on build and
// reactivation if it is 0, and returns to 0 after each reply.
constexpr float kQuarterTurn = 1.5707963f;

// The questions' tags, handed back with the answer.
enum Tag : int32_t {
    // Counting starts at 1, so 0 stays free for activate() to mean that no button of the table was
    // pressed. The values run to 14 and travel as a plain int32_t through the question and back
    // into answer().
    kLoadUser = 1, kSaveUser, kLoadGenerated, kSaveGenerated, kSaveTile, kGenerateTiles, kRemoveLast,
    kClearAll, kLoadAll, kLoadAbsolute, kSaveAbsolute, kSaveRelative, kAddAbsolute, kAddRelative,
};

// One push button and the question it stands for. A new one needs a row in the table and a case
// for its tag in both activate() and answer(); build() and update_tip() pick it up by themselves.
struct Button {
    const char* caption;
    // Bottom and top edge: y grows upwards, so y1 is the smaller. The x range is shared by the
    // whole column and set in build().
    float y1, y2;
    Tag tag;
    // nullptr leaves the text to generated_tip(), which has texts for the two generated-object
    // buttons only.
    const char* tip;
};
constexpr Button kButtons[] = {
    {"Clear All Objects", 1.0f, 1.12f, kClearAll,
     "This function clears the user and generated\n\t\t\t\tobjects from view, to delete them from disk\n\t\t\t\tsave the "
     "user and generated objects after clear."},
    {"Load All Objects", 0.84f, 0.96f, kLoadAll,
     "This function loads the user and generated\n\t\t\t\tobjects from disk, use this function to see\n\t\t\t\thow your "
     "scenery looks when loaded."},
    {"Load user objects", 0.68f, 0.8f, kLoadUser,
     "This function loads the user objects from disk\n\t\t\t\tuse this function to see which objects you have\n\t\t\t\t"
     "added so far to your scenery."},
    {"Save user objects", 0.52f, 0.64f, kSaveUser,
     "This function saves the user objects\n\t\t\t\tloaded from disk and ones added to view\n\t\t\t\tuse this function to "
     "save objects directly."},
    {"Load generated objects", 0.3f, 0.42f, kLoadGenerated, nullptr},
    {"Save generated objects", 0.14f, 0.26f, kSaveGenerated, nullptr},
    {"Save tile objects", -0.02f, 0.1f, kSaveTile,
     "This function saves the objects close\n\t\t\t\tto camera relative to a single texture\n\t\t\t\tuse this function "
     "to save only the objects\n\t\t\t\tnecessary to genrate objects for a single\n\t\t\t\ttexture on which the camera is "
     "located."},
    {"Generate tile objects", -0.18f, -0.06f, kGenerateTiles,
     "This function generates the automatic\n\t\t\t\tobjects from individual tile objects saved.\n\t\t\t\tuse this "
     "function to see how the generated\n\t\t\t\tobjects from all your tiles look."},
    {"Load absolute file", -0.4f, -0.28f, kLoadAbsolute,
     "This function loads objects saved in their\n\t\t\t\tabsolute position, use this function to load\n\t\t\t\tand edit "
     "objects created in a specific area\n\t\t\t\tand to see how these objects look as a group."},
    {"Save absolute file", -0.56f, -0.44f, kSaveAbsolute,
     "This function saves selected objects in their\n\t\t\t\tabsolute position, use this function to save\n\t\t\t\tobjects "
     "and load them again in the same position,\n\t\t\t\twhen no objects are selected all visible objects\n\t\t\t\tare "
     "saved."},
    {"Save relative file", -0.72f, -0.6f, kSaveRelative,
     "This function saves objects in a position\n\t\t\t\trelative to the camera, use this function to\n\t\t\t\tsave "
     "objects created in one place and use them\n\t\t\t\tin another, when no objects are selected all\n\t\t\t\tvisible "
     "objects are saved."},
    {"Add absolute file", -0.94f, -0.82f, kAddAbsolute,
     "This function adds objects created in specific\n\t\t\t\tpositions, use this function to add groups of\n\t\t\t\t"
     "objects you have made in specific positions to\n\t\t\t\tthe user objects of your scenery."},
    {"Add relative file", -1.1f, -0.98f, kAddRelative,
     "This function adds objects created relative\n\t\t\t\tto the camera, use this function to add groups\n\t\t\t\tof "
     "objects you have made in new positions and using\n\t\t\t\tthem again and again in your scenery."},
    {"Remove last file", -1.26f, -1.14f, kRemoveLast,
     "This function removes the last entry made to\n\t\t\t\tthe user objects file, use this function to remove\n\t\t\t\t"
     "the last absolute or relative file added."},
};

// The window's controls, made by build() and later recognised by comparing pointers, plus what has
// to last from a question to its answer.
struct FilesState {
    // Same index as kButtons: build(), activate() and update_tip() walk both arrays together.
    GuiControl* buttons[std::size(kButtons)] = {};
    GuiControl* vegetation = nullptr;
    GuiControl* tips = nullptr;
    GuiControl* dialogs = nullptr;
    GuiControl* tip_area = nullptr;
    GuiControl* manage = nullptr;
    GuiControl* design = nullptr;
    LastEntry last_entry;  // found by "Remove last file", used by its answer
};

// Reads the density at each call, so the tip follows it; below 1 the text becomes a warning that
// some objects are left out. Any tag other than kLoadGenerated gets the save text, so another
// table row with a nullptr tip would show that one too.
const char* generated_tip(Tag tag) {
    const bool full = scene_proxy().objects_density >= 1;
    if (tag == kLoadGenerated)
        return full ? "This function loads the generated objects\n\t\t\t\t\tfrom disk, use this function to see which\n"
                      "\t\t\t\t\tgenerated objects you have in scenery."
                    : "Warning - Object density is not full\n\n\t\t\t\t\tSome generated objects are not loaded\n"
                      "\t\t\t\t\tTo load all of them set density to 100%";
    return full ? "This function saves the generated objects\n\t\t\t\t\tloaded from disk but not ones added to view\n"
                  "\t\t\t\t\tuse this function to save empty object lists\n\t\t\t\t\tor lists without the objects you "
                  "deleted."
                : "Warning - Object density is not full\n\n\t\t\t\t\tSome generated objects are not saved\n"
                  "\t\t\t\t\tTo save all of them set density to 100%";
}

// The file dialogs in place of the message box's file questions: asked for,
// and the program in a window rather than full screen.
bool use_dialogs() { return editor_run().common_dialogs && app().windowed != 0; }

// Opens the question and returns without a result; the reply comes later as kGuiMessageBoxAnswer.
// In the calls here type 0 goes with a plain confirmation and an empty default_text, type 2 with a
// proposed name to save under, and type 3 with a file pattern.
void ask(GuiWindow& w, const char* title, const char* text, int32_t type, Tag tag, const char* default_text) {
    gui_message_box(gui_root(), &w, title, text, type, tag, default_text);
}

void ask_for_files(GuiWindow& w, const char* prefix, const char* text, const char* title, Tag tag) {
    // The 32 bytes beyond the name hold the fixed parts: with the prefix "abs_" these are 8 + 1 +
    // 4 + 5 = 18 characters and the terminator.
    char pattern[kProxyNameSize + 32];
    std::snprintf(pattern, sizeof pattern, "scenery\\%s\\%s*.txt", scene_proxy().scenery_name, prefix);
    ask(w, title, text, 3, tag, pattern);
}

// Design mode comes back with the window, the pick tool when none was chosen.
void enter_design_mode() {
    // answer() leaves the mode at 0, so the next reactivation arrives here and gets kEditPick. A
    // tool that is already chosen is kept.
    if (scene_proxy().editor_mode == 0) scene_proxy().editor_mode = kEditPick;
    editor_enter_design_mode();
}

// Lays out the column of table buttons, then the check boxes with the current settings, the tip
// box and the two buttons that lead to other screens.
void build(GuiWindow& w, FilesState& ui) {
    editor_build_window_frame(w, "Scenery Files");
    for (size_t i = 0; i < std::size(kButtons); ++i)
        ui.buttons[i] =
            gui_add_control_at(w, -0.3f, kButtons[i].y1, 0.3f, kButtons[i].y2, kGuiPushButton, kButtons[i].caption);
    ui.vegetation = gui_add_control_at(w, -0.25f, -1.4f, 0.25f, -1.3f, kGuiCheckBox, "Show Vegetation");
    ui.vegetation->on = app().use_plants ? 1 : 0;
    ui.tips = gui_add_control_at(w, -0.25f, -1.52f, 0.25f, -1.42f, kGuiCheckBox, "Show Tool Tips");
    ui.tips->on = editor_run().tool_tips_shown ? 1 : 0;
    ui.dialogs = gui_add_control_at(w, -0.25f, -1.64f, 0.25f, -1.54f, kGuiCheckBox, "Common Dialogs");
    ui.dialogs->on = editor_run().common_dialogs ? 1 : 0;
    // Stands to the left of the buttons, ending at -0.35 where they begin at -0.3. The heights
    // given here are only a start, as update_tip() sets them anew each time it shows the box.
    ui.tip_area = gui_add_control_at(w, -1.35f, 0.8f, -0.35f, 1.2f, kGuiTextEntry, nullptr);
    ui.tip_area->gui_control_set_colour(255, 255, 128, 192);
    ui.tip_area->hit_enabled = 0;
    ui.tip_area->multi_line = 1;
    ui.tip_area->centred = 0, ui.tip_area->left = 1;
    ui.tip_area->visible = 0;
    ui.manage = gui_add_control_at(w, -0.28f, -1.86f, -0.02f, -1.76f, kGuiCutCornerButton, "Manage");
    ui.design = gui_add_control_at(w, 0.02f, -1.86f, 0.28f, -1.76f, kGuiCutCornerButton, "Design");
    enter_design_mode();
    w.update = 1;
}

// Reads objects.txt before asking, so that the question can name the entry. The entry stays in
// ui.last_entry until the reply. No question appears when the path cannot be made, the file cannot
// be read or no entry is found.
void ask_remove_last(GuiWindow& w, FilesState& ui) {
    std::string path;
    if (!scenery_file_path("objects.txt", path)) return;
    std::vector<uint8_t> bytes;
    if (!read_file(path.c_str(), bytes)) return;
    ui.last_entry = find_last_entry(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (ui.last_entry.line == 0) return;
    char text[kMessageBoxTextSize];
    // The question shows at most 200 bytes of the name; the removal uses the full one kept in
    // last_entry.
    std::snprintf(text, sizeof text, "Ok to remove [%.200s]", ui.last_entry.name.c_str());
    ask(w, "Remove Last Object", text, 0, kRemoveLast, "");
}

// Handles the screen buttons and two of the check boxes at once and returns early; everything else
// goes through the tag. The object buttons only ask here, their work is done in answer().
void activate(GuiWindow& w, FilesState& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == ui.manage || c == ui.design) {
        // The command is left with the overlay before the window closes, and w is not used after
        // gui_close().
        overlay().pending_screen_command = c == ui.manage ? kScreenCommandObjectsManagement : kScreenCommandObjectsDesign;
        w.gui_close();
        return;
    }
    if (c == ui.vegetation) {
        // The flag is set before the call, so that the vegetation is placed under the new setting.
        app().use_plants = ui.vegetation->on;
        neighbours().land->land_place_vegetation();
        return;
    }
    if (c == ui.tips) {
        editor_run().tool_tips_shown = ui.tips->on != 0;
        // update_tip() returns at once while tips are off, so a tip still on view has to be hidden
        // here.
        if (!editor_run().tool_tips_shown) ui.tip_area->visible = 0;
        return;
    }
    // Stays 0 when the control is none of the table's buttons, which leads to the default case
    // below.
    Tag tag = Tag(0);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (c == ui.buttons[i]) tag = kButtons[i].tag;
    switch (tag) {
    case kRemoveLast: ask_remove_last(w, ui); break;
    case kLoadUser: ask(w, "Load User Objects", "Ok to load [objects.txt]", 0, tag, ""); break;
    case kSaveUser: ask(w, "Save User Objects", "Ok to save [objects.txt]", 0, tag, ""); break;
    case kLoadGenerated: ask(w, "Load Generated Objects", "Ok to load [auto_objects.txt]", 0, tag, ""); break;
    case kSaveGenerated: ask(w, "Save Generated Objects", "Ok to save [auto_objects.txt]", 0, tag, ""); break;
    case kSaveTile: {
        // Zeroed, so the question still gets a valid string if the call writes no name. answer()
        // asks for the name again for its own message.
        char name[128] = {}, text[kMessageBoxTextSize];
        (void)neighbours().land->land_tile_list_name(name, sizeof name);
        std::snprintf(text, sizeof text, "Save objects to file %s", name);
        ask(w, "Save Tile Objects", text, 0, tag, "");
        break;
    }
    case kGenerateTiles: ask(w, "Generate Tile Objects", "Ok to generate tile objects", 0, tag, ""); break;
    case kClearAll: ask(w, "Clear All", "Ok to clear all objects", 0, tag, ""); break;
    case kLoadAll: ask(w, "Load All", "Load [auto_objects.txt] and [objects.txt]", 0, tag, ""); break;
    // Dialog and message box carry the same tag, so answer() need not know which was used;
    // chosen_file() evens out the difference between a full path and a bare name.
    case kLoadAbsolute:
        if (use_dialogs()) object_file_open_dialog("Load Absolute File", tag, "abs_");
        else ask_for_files(w, "abs_", "Select file to load", "Load Absolute File", tag);
        break;
    case kSaveAbsolute:
    case kSaveRelative: {
        const char* title = tag == kSaveAbsolute ? "Save Absolute File" : "Save Relative File";
        if (use_dialogs()) object_file_save_dialog(title, tag, "misc_objects");
        else ask(w, title, "Save objects to file", 2, tag, "misc_objects");
        break;
    }
    case kAddAbsolute:
        if (use_dialogs()) object_file_open_dialog("Add Absolute Objects", tag, "abs_");
        else ask_for_files(w, "abs_", "Select file to add at original position", "Add Absolute Objects", tag);
        break;
    case kAddRelative:
        if (use_dialogs()) object_file_open_dialog("Add Relative Objects", tag, "rel_");
        else ask_for_files(w, "rel_", "Select file to add at camera position", "Add Relative Objects", tag);
        break;
    // Reached with tag 0, which is how the Common Dialogs box arrives. For another control without
    // a tag this only copies the box's unchanged state.
    default: editor_run().common_dialogs = ui.dialogs->on != 0; break;
    }
}

// Empties the table (the loading screen up), reads `file` and makes what is near.
bool reload(const char* file, const char* reading, const char* loading) {
    SceneProxy& p = scene_proxy();
    Land& land = *neighbours().land;
    overlay().overlay_begin_loading_screen();
    print_message_literal(p, reading);
    land.land_clear_objects();
    // A failed read does not return early: the steps below must still bring the view in line with
    // the table, drop the selection and take the loading screen down.
    const bool read = land.land_read_object_file(file);
    print_message_literal(p, loading);
    land.land_release_objects();
    land.land_create_visible_objects();
    // The selection was made among the objects just cleared, so it cannot outlive them.
    editor_clear_selection_now();
    overlay().overlay_end_loading_screen();
    return read;
}

// The message line: the format's one "%s" replaced by name.
void say(const char* format, const char* name) {
    // Text replacement instead of printf, so a percent sign in a file name goes in as it stands.
    // Only the first "%s" is replaced, a null name counts as empty, and a format without the mark
    // is used unchanged.
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name ? name : "");
    editor_write_message(text);
}

// A failed save says why: the system's reason when the write set one (a full
// or unwritable folder), else that the log has it.
void saved_or_failed(bool ok, const char* format, const char* name) {
    // The success text is made whatever ok says, because editor_say_saved() takes the flag, this
    // text and the bare name together.
    std::string saved = format;
    const size_t at = saved.find("%s");
    if (at != std::string::npos) saved.replace(at, 2, name ? name : "");
    editor_say_saved(ok, saved, name ? name : "");
}

// Turns the result of a reload() into the message: for objects.txt either "[objects.txt] loaded"
// or "Failed to load objects.txt".
void loaded_or_failed(bool ok, const char* format, const char* name) {
    if (ok) say(format, name);
    else say("Failed to load %s", name);
}

// The chosen file's name without its folder (a file list answers with its name).
std::string chosen_file() {
    // The reply's text is read from the field that is named for the default. Of
    // "scenery\Name\abs_hut.txt" the part after the last backslash remains, "abs_hut.txt"; a text
    // without a backslash is returned whole.
    const char* answer = overlay().message_box_default_text;
    const char* cut = std::strrchr(answer, '\\');
    return cut ? cut + 1 : answer;
}

// Carries out the request behind the tag if the reply was 1; with any other reply only the mode
// changes.
void answer(const FilesState& ui, int32_t tag) {
    SceneProxy& p = scene_proxy();
    Land& land = *neighbours().land;
    p.editor_mode = kEditPick;
    errno = 0;  // a save's failure reason is the one its own write leaves
    if (overlay().message_box_answer == 1) {
        // Leave the cases with break, not return: each path has to reach the last line of the
        // function, which sets editor_mode back to 0.
        switch (tag) {
        case kLoadUser:
            loaded_or_failed(reload("objects.txt", "Reading User Defined Objects", "Loading User Defined Objects"),
                             "[%s] loaded", "objects.txt");
            break;
        case kSaveUser: saved_or_failed(land.land_save_objects_txt(), "[%s] saved", "objects.txt"); break;
        case kLoadGenerated:
            loaded_or_failed(reload("auto_objects.txt", "Reading Generated Objects", "Loading Generated Objects"),
                             "[%s] loaded", "auto_objects.txt");
            break;
        case kSaveGenerated: saved_or_failed(land.land_write_temp_objects(), "[%s] saved", "auto_objects.txt"); break;
        case kSaveTile: {
            char name[128] = {};
            (void)land.land_tile_list_name(name, sizeof name);
            saved_or_failed(land.land_save_tile_file(), "[%s] saved", name);
            break;
        }
        case kGenerateTiles:
            land.land_generate_auto_objects();
            say("[%s] generated", "auto_objects.txt");
            break;
        // Nothing is saved in this case; as the button's tip says, the lists on disk change only
        // when the user saves them afterwards.
        case kClearAll:
            land.land_clear_objects();
            land.land_create_visible_objects();
            editor_clear_selection_now();
            say("%s", "All objects cleared");
            break;
        case kLoadAll:
            // Two calls of reload() would not do for both lists, as each call empties the table
            // before it reads its one file.
            load_object_lists_threaded();
            say("%s", "[objects.txt] [auto_objects.txt] loaded");
            break;
        case kLoadAbsolute: {
            const std::string file = chosen_file();
            loaded_or_failed(reload(file.c_str(), "Reading Objects", "Loading User Defined Objects"), "[%s] loaded",
                             file.c_str());
            break;
        }
        case kSaveAbsolute:
        case kSaveRelative: {
            std::string name;
            const bool absolute = tag == kSaveAbsolute;
            // The typed text must pass this check before anything is written. The land calls then
            // get the resulting name without a prefix.
            if (!typed_object_file_name(overlay().message_box_default_text, name)) {
                log_printf("Selection file name refused: %.64s", overlay().message_box_default_text);
                say("Failed to save %s", overlay().message_box_default_text);
                break;
            }
            const bool ok = absolute ? land.land_save_abs_file(name.c_str()) : land.land_save_rel_file(name.c_str());
            // The prefix is put on for the message: a name of "hut.txt" is reported as
            // "[abs_hut.txt] saved" or, for the relative form, "[rel_hut.txt] saved".
            const std::string file = (absolute ? "abs_" : "rel_") + name;
            saved_or_failed(ok, "[%s] saved", file.c_str());
            break;
        }
        case kAddAbsolute:
        case kAddRelative: {
            const std::string file = chosen_file();
            // The name becomes the first field of a line in objects.txt, so it is checked before
            // the file is touched.
            if (!is_safe_name(file.c_str())) {
                say("Failed to load %s", file.c_str());
                break;
            }
            char line[512];
            if (tag == kAddAbsolute) {
                // Eight fields parted by tabs. The second, third and fifth are where the relative
                // form below writes longitude, latitude and heading; zeros there add no shift or
                // turn of their own.
                std::snprintf(line, sizeof line, "%s\t0\t0\t0\t0\t1\t1\t1", file.c_str());
            } else {
                float longitude = 0, latitude = 0;
                // Only x and z of the camera's position are needed for the conversion. Without a
                // camera matrix the scene's origin is used.
                const Vec3 c = p.camera_world ? Vec3{p.camera_world->_41, 0, p.camera_world->_43} : Vec3{};
                land.scene_to_geo(longitude, latitude, c.x, c.z);
                // In radians, with a missing heading counted as 0: the quarter turn alone is then
                // written as 1.570796, since %f keeps six decimals.
                const float heading = (p.camera_heading ? *p.camera_heading : 0) + kQuarterTurn;
                std::snprintf(line, sizeof line, "%s\t%f\t%f\t0\t%f\t1\t1\t1", file.c_str(), double(longitude),
                              double(latitude), double(heading));
            }
            // A failed append ends the case before reload(), so the table and the view stay as
            // they were.
            if (!append_user_objects_line(line)) {
                say("Failed to save %s", "objects.txt");
                break;
            }
            // The new line is so far only in the file; reading the list again brings its objects
            // into view. As the table is emptied first, the view then follows the file and not
            // changes left unsaved.
            const bool ok = reload("objects.txt", "Reading Objects", "Loading User Defined Objects");
            if (ok) say("[%s] added to [objects.txt]", file.c_str());
            else say("Failed to load %s", "objects.txt");
            break;
        }
        case kRemoveLast:
            // Takes the line and the name found when the question was asked. If the removal fails,
            // the list is not read again.
            if (!remove_user_objects_from(ui.last_entry.line, ui.last_entry.name)) {
                say("Failed to save %s", "objects.txt");
                break;
            }
            (void)reload("objects.txt", "Reading Objects", "Loading User Defined Objects");
            break;
        default: break;
        }
    }
    p.editor_mode = 0;
}

// The tip of the button under the pointer, its top level with the button's;
// none once the pointer is on no button, or on another window (which the
// toolkit's hover then leaves this one's as it was).
void update_tip(GuiWindow& w, FilesState& ui) {
    if (!editor_run().tool_tips_shown) return;
    const GuiWindow& root = gui_root();
    const GuiControl* c = root.gui_child_at(root.hovered_child) == &w ? w.gui_hovered_control() : nullptr;
    const char* tip = "";
    // With a null c the loop is skipped and the tip stays empty, so the function returns below
    // before c is dereferenced.
    for (size_t i = 0; c && i < std::size(kButtons); ++i)
        if (c == ui.buttons[i]) tip = kButtons[i].tip ? kButtons[i].tip : generated_tip(kButtons[i].tag);
    ui.tip_area->visible = tip[0] != '\0';
    if (!ui.tip_area->visible) return;
    ui.tip_area->y2 = c->y2;
    // The box hangs down from the button's top edge: for a y2 of 0.8 it reaches from 0.4 to 0.8.
    ui.tip_area->y1 = c->y2 - 0.4f;
    ui.tip_area->gui_set_text(tip);
}

// A press leads to activate() and the later reply to answer(), where message_box_request()
// supplies the tag the question was opened with.
void command(GuiWindow& w, FilesState& ui, int32_t message) {
    switch (message) {
    case kGuiActivate: activate(w, ui); break;
    case kGuiReactivated: enter_design_mode(); break;
    case kGuiMessageBoxAnswer: answer(ui, message_box_request()); break;
    default: break;
    }
}

// The counterpart of enter_design_mode(), run when the window closes.
void closing(GuiWindow&, FilesState&) { editor_leave_design_mode(); }

constexpr GuiWindowTable<FilesState> kTable{.build = build, .update = update_tip, .command = command, .close = closing};

}  // namespace

int32_t scenery_files_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
