// A content author's round trip through the program's own editor pages over the
// demo world's real files: each edit and save changes the lines of what was
// edited and nothing else (comments, blanks and untouched values stay as they
// were), a value shown rounded and applied without typing keeps every digit,
// and the scenery flown over without edits keeps its start list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as it is on disk, so two reads compare exactly. A file that cannot
// be opened reads as an empty string, which the case loop rejects before it edits.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text with `from` (which must be there, once) replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // When `from` is missing, `at` is npos and `at + 1` wraps to 0: the second search finds
    // nothing either, so one expectation fails instead of two, and the text comes back unchanged.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is there more than once";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Where two texts part: the first line that differs in each, for a failure's message.
std::string first_difference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1;
    // `start` is never past the end of either text, so substr cannot throw. On a last line without
    // a newline the huge count is cut at the text's end.
    const auto line = [&](const std::string& t) { return t.substr(start, t.find('\n', start) - start); };
    return "line " + std::to_string(std::count(a.begin(), a.begin() + long(start), '\n') + 1) + ": \"" + line(a) +
           "\" where \"" + line(b) + "\" was expected";
}

VehicleObject* player() { return static_cast<VehicleObject*>(player_vehicle()); }

// The command is only left pending here; the frames that follow carry it out. Null when the window
// is not there or not open, so callers assert on the result.
GuiWindow* open_page(int32_t command, GuiWindowProc proc) {
    overlay().pending_screen_command = command;
    run_frames(2);
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

// The ASSERT leaves only this helper. The ASSERT_NO_FATAL_FAILURE around each case's edit is what
// then ends the test.
void answer_yes() {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_TRUE(box && box->open);
    gui_message_box_answer(*box, 1);
}

// Controls count from 1 up to and including control_count. The first text entry found is the one
// used.
GuiControl* entry_of(GuiWindow& w) {
    for (int32_t i = 1; i <= w.control_count; ++i)
        if (w.gui_control_at(i)->kind == kGuiTextEntry) return w.gui_control_at(i);
    return nullptr;
}

// The whole text must match, so callers spell a line just as the page shows it, rounding included
// ("0.00" for 0.002). The first of equal items wins, and -1 means not listed.
int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// On a page with a list of lines "[key] = value": picks the line, then types
// `typed` into the entry (nothing when null) and presses Apply.
void apply_line(GuiWindow& page, GuiWindow* list, const std::string& line, const char* typed) {
    ASSERT_NE(list, nullptr);
    const int at = index_of(*list, line);
    ASSERT_GE(at, 0) << line << " is not listed";
    select_item(page, list, at);
    // Null leaves the entry as picking the line left it. Apply then gets the rounded text the page
    // shows, which is what the untyped cases are about.
    if (typed) entry_of(page)->gui_set_text(typed);
    press(page, control_with_text(page, "Apply"));
}

// On the elements page: the element of the list's item `element`, then one of its lines.
void apply_element_line(GuiWindow& page, const char* element, const std::string& line, const char* typed) {
    // The two lists are told apart by position: the elements at y 1.02, the picked element's lines
    // at y 0.24. The lower one is looked up only after the element is picked.
    GuiWindow* elements = list_at(page, -0.25f, 1.02f);
    ASSERT_NE(elements, nullptr);
    const int at = index_of(*elements, element);
    ASSERT_GE(at, 0) << element << " is not listed";
    select_item(page, elements, at);
    ASSERT_NO_FATAL_FAILURE(apply_line(page, list_at(page, -0.25f, 0.24f), line, typed));
}

void save_elements(GuiWindow& page) {
    press(page, control_with_text(page, "Save Elements"));
    answer_yes();
    EXPECT_STREQ(message_line(), "[elements.cfg] saved") << "the save says so";
}

// The paths are relative because the demo world is copied into the current directory.
constexpr const char* kTrike = "hand made trike";
const fs::path kTrikeElements = "vehicles/hand made trike/elements.cfg";

// The cases share one running program and one set of files and run in order. The four trike cases
// build on each other: the 345 written by the first of them is part of the text the next one
// starts from.
TEST(EditorRoundTrip, EachSaveChangesTheEditedLinesAndNothingElse) {
    TempFolder world("quorlan_round_trip_");
    ASSERT_TRUE(copy_demo_world("."));
    // Read before the program starts, so that a change made merely by loading the scenery shows
    // too.
    const std::string locations = read_text("scenery/demo/locations.txt");
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    run_frames(1);
    // The scenery loaded and flown over without an edit: its start list is as it was.
    EXPECT_EQ(read_text("scenery/demo/locations.txt"), locations);

    // A null `vehicle` means none is added. `expected` gets the file's text from before the edit
    // and returns the whole text it should hold after it.
    struct Case {
        const char* what;
        const char* vehicle;
        fs::path file;
        std::function<void()> edit;
        std::function<std::string(const std::string&)> expected;
    };
    // Declared outside the cases because the glider's two lambdas share it by reference: `edit`
    // fills it, and `expected`, called afterwards, appends it to the old text.
    std::string block;  // the preferences block a save without edits would write
    const Case cases[] = {
        {"properties: the glider's [wing_cd0] applied without typing, then saved", "glider",
         "vehicles/glider/vehicle.cfg",
         [&] {
             // Taken before anything is applied. The page shows 0.002 as 0.00; if Apply stored
             // what is shown, the saved block would differ from this one.
             block = vehicle_preferences_block(*player());
             EXPECT_NE(block.find("0.002\t\t[wing_cd0]\n"), std::string::npos) << block;
             GuiWindow* page = open_page(kScreenCommandVehicleProperties, vehicle_properties_window_proc);
             ASSERT_NE(page, nullptr);
             ASSERT_NO_FATAL_FAILURE(apply_line(*page, list_at(*page, -0.34f, 0.4f), "[wing_cd0] = 0.00", nullptr));
             press(*page, control_with_text(*page, "Save Properties"));
             answer_yes();
         },
         [&](const std::string& was) { return was + block; }},
        {"elements: the body's [mass] typed over", kTrike, kTrikeElements,
         [] {
             GuiWindow* page = open_page(kScreenCommandVehicleElements, vehicle_elements_window_proc);
             ASSERT_NE(page, nullptr);
             ASSERT_NO_FATAL_FAILURE(apply_element_line(*page, "1. body", "[mass] = 330.00", "345"));
             save_elements(*page);
         },
         [](const std::string& was) { return replaced(was, "\n330 [mass]\n", "\n345 [mass]\n"); }},
        {"elements: a wing's drag applied untyped, its incidence typed over", kTrike, kTrikeElements,
         [] {
             GuiWindow* page = open_page(kScreenCommandVehicleElements, vehicle_elements_window_proc);
             ASSERT_NE(page, nullptr);
             ASSERT_NO_FATAL_FAILURE(apply_element_line(*page, "14. wing - wingr", "[wing_cd0] = 0.06", nullptr));
             // Both lines are applied before the one save, so the comparison shows at once that
             // 0.17 was written and that the untyped drag left its own line alone.
             ASSERT_NO_FATAL_FAILURE(apply_element_line(*page, "14. wing - wingr", "[wing_al0] = 0.12", "0.17"));
             save_elements(*page);
         },
         [](const std::string& was) { return replaced(was, "0.12 [wing_al0]", "0.17 [wing_al0]"); }},
        {"elements: a mass added", kTrike, kTrikeElements,
         [] {
             GuiWindow* page = open_page(kScreenCommandVehicleElements, vehicle_elements_window_proc);
             ASSERT_NE(page, nullptr);
             GuiWindow* elements = list_at(*page, -0.25f, 1.02f);
             ASSERT_NE(elements, nullptr);
             select_item(*page, elements, index_of(*elements, "[New] mass"));
             // Applied as it comes, the new mass lands at the end of the file after a blank line,
             // at 0, 0, 0 with a mass of 100. Its fields are set apart by tabs; the older lines
             // keep their spaces.
             press(*page, control_with_text(*page, "Apply"));
             save_elements(*page);
         },
         [](const std::string& was) { return was + "\nmass\t[element]\n0\t[x]\n0\t[y]\n0\t[z]\n100\t[mass]\n"; }},
        {"elements: a bumper deleted", kTrike, kTrikeElements,
         [] {
             GuiWindow* page = open_page(kScreenCommandVehicleElements, vehicle_elements_window_proc);
             ASSERT_NE(page, nullptr);
             GuiWindow* elements = list_at(*page, -0.25f, 1.02f);
             select_item(*page, elements, index_of(*elements, "6. bumper"));
             press(*page, control_with_text(*page, "Delete Element"));
             // This answers the question about deleting; save_elements answers a second one about
             // saving.
             answer_yes();
             save_elements(*page);
         },
         [](const std::string& was) {
             // The blank line after the block goes with it, so the neighbouring elements do not
             // end up two blank lines apart.
             return replaced(was, "bumper [element]\n-5.5 [x]\n0 [y]\n1.54 [z]\n-0.7 [beta]\n8250 [max_thrust]\n"
                                  "0.5 [max_land]\n\n", "");
         }},
        {"texture design: town.jpg's Min Altitude typed over, then saved", nullptr, "scenery/demo/scenery.txt",
         [] {
             GuiWindow* w = open_design_window("Textures", texture_design_window_proc);
             ASSERT_NE(w, nullptr);
             GuiWindow* used = nullptr;
             // `lists` goes up only for list boxes, so `used` becomes the second one; a third
             // would count 3 and leave it alone.
             for (int32_t i = 1, lists = 0; i <= w->child_count; ++i)
                 if (w->gui_child_at(i)->kind == kGuiListBox && ++lists == 2) used = w->gui_child_at(i);
             ASSERT_NE(used, nullptr);
             used->gui_select_list_item(index_of(*used, "town.jpg"));
             // The selection alone does not tell the window. Making the list its active child and
             // sending the message stands in for the player's click, and must come before the
             // entry is read.
             w->gui_make_active_child(used);
             w->gui_send(kGuiChildActivated);
             GuiControl* min_altitude = entry_of(*w);
             ASSERT_NE(min_altitude, nullptr);
             EXPECT_STREQ(min_altitude->text, "5.0");
             min_altitude->gui_set_text("25");
             press(*w, control_with_text(*w, "Apply Changes"));
             press(*w, control_with_text(*w, "Save Changes"));
             answer_yes();
         },
         [](const std::string& was) {
             // The newline in front pins the 5 to the start of its line, so the end of a 15 could
             // not match.
             return replaced(was, "\n5\t90\t0\t0.03\t0.015\ttown.jpg\n", "\n25\t90\t0\t0.03\t0.015\ttown.jpg\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, since earlier cases may have changed the same file.
        const std::string was = read_text(c.file);
        ASSERT_FALSE(was.empty());
        if (c.vehicle) {
            ASSERT_TRUE(scene_proxy_add_vehicle_at_camera(c.vehicle));
        }
        run_frames(1);
        ASSERT_NO_FATAL_FAILURE(c.edit());
        run_frames(1);
        const std::string saved = read_text(c.file), expected = c.expected(was);
        // EXPECT_TRUE on the comparison, not EXPECT_EQ, so that a failure prints the first
        // differing line instead of two whole files. The later cases still run.
        EXPECT_TRUE(saved == expected) << first_difference(saved, expected);
    }
    // A line without a value is an action: Apply does it, nothing typed.
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera(kTrike));
    run_frames(1);
    GuiWindow* page = open_page(kScreenCommandVehicleElements, vehicle_elements_window_proc);
    ASSERT_NE(page, nullptr);
    // Nothing is saved here: the action shows in the live body, and the check asks only that its
    // inertia changed, not for a certain value.
    const float inertia = player()->root_body->i_xx;
    ASSERT_NO_FATAL_FAILURE(apply_element_line(*page, "1. body", "[adjust inertia]", nullptr));
    EXPECT_NE(player()->root_body->i_xx, inertia) << "the body's inertia set from its box";
    scene().scene_shutdown();
}

}  // namespace
