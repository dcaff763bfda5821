// The chat line on a network double that records what it sends, and the
// script manager over scene vehicles whose scripts are doubles: the listing,
// the progress lines, Set Position and Load through the box's answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/script_listing_local.h"
#include "support/fresh_scene.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

struct RecordingNet : NetSession {
    std::vector<std::string> chats;
    // The text is copied into a string, so the record stays right even if the sender reuses its
    // buffer.
    void net_send_chat(const char* text) override { chats.emplace_back(text); }
};

class ChatInput : public testing::Test {
protected:
    void SetUp() override {
        // The double is in place before the window opens, so whatever the window sends ends up in
        // net_.
        neighbours().net = &net_;
        // The message line is shared between tests; emptied here, it can only show an echo made by
        // this one.
        message_line()[0] = '\0';
        root_.kind = kGuiMenuBar;
        root_.gui_open_window(chat_input_window_proc);
        window_ = root_.gui_find_window(chat_input_window_proc);
        ASSERT_NE(window_, nullptr);
    }
    // The flag lives in the shared scene proxy and outlasts the window, so a test that stops early
    // must not leave it on.
    void TearDown() override { scene_proxy().message_area_on = 0; }
    // Replaces the whole entry text at once, without going through key presses.
    void type(const std::string& text) {
        GuiControl* entry = window_->gui_find_control(kGuiTextEntry);
        ASSERT_NE(entry, nullptr);
        entry->gui_set_text(text.c_str());
    }
    NeighboursScope scope_;
    RecordingNet net_;
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
};

TEST_F(ChatInput, EnterSendsAndEchoesCutToTheirRecords) {
    EXPECT_TRUE(scene_proxy().message_area_on) << "the recent messages show while typing";
    // The long row shows two separate cuts. The sent text keeps 127 characters; the echo also
    // keeps 127, but five of them are the "me - " prefix, which leaves 122 of the typed ones. An
    // empty line is still sent and echoed.
    const struct {
        std::string typed, sent, echoed;
    } cases[] = {
        {"hello", "hello", "me - hello"},
        {"", "", "me - "},
        {std::string(300, 'x'), std::string(127, 'x'), "me - " + std::string(122, 'x')},
    };
    for (const auto& c : cases) {
        // Enter closes the window, so each round wakes it and marks it open again before typing.
        window_->gui_send(kGuiReactivated);
        window_->open = 1;
        type(c.typed);
        window_->gui_send(kGuiEnter);
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // sent.
        ASSERT_FALSE(net_.chats.empty());
        EXPECT_EQ(net_.chats.back(), c.sent);
        EXPECT_EQ(std::string(message_line()), c.echoed);
        EXPECT_FALSE(window_->open);
        EXPECT_FALSE(scene_proxy().message_area_on);
    }
    // Closed with Esc or its close button, it sends nothing.
    window_->gui_send(kGuiReactivated);
    type("never sent");
    window_->gui_send(kGuiClose);
    // Three is the count from the loop above, one for each row, so closing added none.
    EXPECT_EQ(net_.chats.size(), 3u);
    EXPECT_FALSE(scene_proxy().message_area_on);
}

TEST(ScriptListing, LeavesOutEmptyAndCommentedLines) {
    TempFolder folder("quorlan_script_listing_");
    // Covers a CRLF ending, a blank line, a line that is all comment, one with a comment after its
    // text, and a last line without a line break. The line with the trailing comment is left out
    // whole, not shortened, so "landing" follows "takeoff" directly.
    write_text("scripts/patrol.txt", "takeoff\r\n\n// climb out\nfly waypoint 1 // first leg\nlanding\n" +
                                         std::string(300, 'y'));
    const std::vector<std::string> lines = script_listing_lines("scripts\\patrol.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "takeoff");
    EXPECT_EQ(lines[1], "landing");
    EXPECT_EQ(lines[2].size(), kScriptListingLineLength);
    // A file that cannot be found gives an empty list, the same as one with nothing to show.
    EXPECT_TRUE(script_listing_lines("scripts\\missing.txt").empty());
}

// A vehicle whose script is a double.
struct ScriptedVehicle : NullVehicle, VehicleControls {
    std::string name;
    VehicleScriptState script;
    // Holds the file name as it was passed to the load call; the double does not read the file.
    std::string loaded;
    VehicleControls& vehicle_controls() override { return *this; }
    bool vehicle_load_entry(const char* text, int) override {
        name = text;
        return true;
    }
    const char* vehicle_name() const override { return name.c_str(); }
    // Hands out a copy, so the window sees a changed step only when it asks again.
    bool vehicle_script(VehicleScriptState& s) override {
        s = script;
        return true;
    }
    void vehicle_script_set_step(int32_t step) override { script.current_step = step; }
    void vehicle_script_load(const char* file) override { loaded = file; }
    // Back to a default state, which also drops the file name, the progress figures and the
    // status.
    void vehicle_script_clear() override { script = VehicleScriptState{}; }
};

class ScriptManager : public testing::Test {
protected:
    void SetUp() override {
        // The folders must exist before they are indexed, and the index must be built before the
        // vehicles are added by name. The order of adding makes the glider vehicle 0 and the jet
        // vehicle 1.
        for (const char* v : {"glider", "jet"}) write_text(std::string("vehicles/") + v + "/vehicle.cfg", "");
        index_vehicle_folders();
        ASSERT_TRUE(scene_add_vehicle(scene(), "glider"));
        ASSERT_TRUE(scene_add_vehicle(scene(), "jet"));
        // Five lines, of which the comment and the blank one are not listed. The three that remain
        // match the step count of 3, so a row in the listing has the same number as its step.
        write_text("scripts/patrol.txt", "takeoff\n// climb\nfly waypoint 1\n\nlanding\n");
        ScriptedVehicle& jet = vehicle(1);
        jet.script.step_count = 3;
        jet.script.current_step = 1;
        std::snprintf(jet.script.file_name, sizeof jet.script.file_name, "patrol.txt");
        jet.script.elapsed = 12.5f;
        jet.script.distance = 3704;
        jet.script.weapons_fired = 2;
        std::snprintf(jet.script.status, sizeof jet.script.status, "Climbing");
        scene_set_current_vehicle(scene(), 1, 0);
        // A fixed starting tick for the update below, from which the 100 ms wait is measured.
        scene_proxy().tick = 5000;
        root_.kind = kGuiMenuBar;
        root_.gui_open_window(script_manager_window_proc);
        window_ = root_.gui_find_window(script_manager_window_proc);
        ASSERT_NE(window_, nullptr);
        window_->gui_send(kGuiUpdate);
    }
    // Runs before the fixture's members are destroyed, so the vehicles are removed while the
    // factories and the scene scope still exist.
    void TearDown() override {
        scene_remove_all_vehicles(scene());
        scene_proxy().vehicle_type_count = 0;
    }
    // The cast is unchecked. It holds because the vehicle factory below makes only ScriptedVehicle
    // objects; the index must be that of a vehicle already added.
    ScriptedVehicle& vehicle(int i) { return *static_cast<ScriptedVehicle*>(scene().vehicles[i]); }
    GuiWindow& vehicles() { return *list_at(*window_, -0.75f, 0.67f); }
    GuiWindow& listing() { return *list_at(*window_, 0.0f, 0.67f); }

    FreshProgramScene fresh_scene_;
    TempFolder folder_{"quorlan_script_manager_"};
    TestFactories factories_ = [] {
        TestFactories f;
        f.vehicle = []() -> Vehicle* { return new ScriptedVehicle; };
        return f;
    }();
    // Declared after factories_, which it takes in its constructor, since members are initialised
    // in the order of their declaration.
    FactoriesScope factories_scope_{factories_};
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
};

TEST_F(ScriptManager, FollowsTheCurrentVehicleAndShowsItsProgress) {
    EXPECT_EQ(item(vehicles(), 0), "1. glider");
    // The shown numbers start at 1 but the list index at 0, so index 1 is "2.", the jet, which is
    // the current vehicle.
    EXPECT_EQ(vehicles().gui_selected_list_index(), 1);
    ASSERT_NE(control_with_text(*window_, "patrol.txt"), nullptr);
    EXPECT_EQ(item(listing(), 0), "takeoff");
    EXPECT_EQ(item(listing(), 1), "fly waypoint 1");
    EXPECT_EQ(item(listing(), 2), "landing");
    // The distance is kept in metres: 3704 / 1852 is 2.00 nautical miles.
    EXPECT_NE(control_with_text(*window_, "Elapsed = 12.5 Sec   Distance = 2.00 NM"), nullptr);
    EXPECT_NE(control_with_text(*window_, "Weapons Fired = 2   Climbing"), nullptr);
    EXPECT_EQ(listing().gui_selected_list_index(), 1);

    // The next lines wait 100 ms.
    vehicle(1).script.current_step = 2;
    // The last refresh was at tick 5000. At 5050 the old row is still selected, and at 5100,
    // exactly 100 ms on, the new step shows.
    scene_proxy().tick += 50;
    window_->gui_send(kGuiUpdate);
    EXPECT_EQ(listing().gui_selected_list_index(), 1);
    scene_proxy().tick += 50;
    window_->gui_send(kGuiUpdate);
    EXPECT_EQ(listing().gui_selected_list_index(), 2);

    // Another vehicle chosen while the current one stays: the choice stays.
    select_item(*window_, &vehicles(), 0);
    window_->gui_send(kGuiChildActivated);
    window_->gui_send(kGuiUpdate);
    EXPECT_EQ(vehicles().gui_selected_list_index(), 0);
    // The glider has no script, so the heading falls back to its plain caption and the listing is
    // emptied of the jet's lines.
    ASSERT_NE(control_with_text(*window_, "Script Listing"), nullptr);
    EXPECT_EQ(listing().gui_list_count(), 0);
}

TEST_F(ScriptManager, SetPositionTakesTheLineAndLoadTakesTheAnswer) {
    // Selected control 0 stands for no chosen line. The step therefore stays at the 1 set up by
    // the fixture instead of jumping to the first.
    listing().selected_control = 0;
    press(*window_, control_with_text(*window_, "Set Position"));
    EXPECT_EQ(vehicle(1).script.current_step, 1) << "no line chosen, no step changed";
    listing().gui_select_list_item(2);
    press(*window_, control_with_text(*window_, "Set Position"));
    EXPECT_EQ(vehicle(1).script.current_step, 2);

    press(*window_, control_with_text(*window_, "Load Script"));
    EXPECT_STREQ(overlay().message_box_default_text, "scripts\\*.txt");
    // The answer is typed into the same buffer that offered the pattern, so the window must read
    // it from there when the answer arrives.
    std::snprintf(overlay().message_box_default_text, sizeof overlay().message_box_default_text, "raid.txt");
    // Answer 2 loads nothing although a name is in the buffer; only answer 1 passes it on, exactly
    // as typed and without a folder in front.
    overlay().message_box_answer = 2;
    window_->gui_send(kGuiMessageBoxAnswer);
    EXPECT_EQ(vehicle(1).loaded, "");
    overlay().message_box_answer = 1;
    window_->gui_send(kGuiMessageBoxAnswer);
    EXPECT_EQ(vehicle(1).loaded, "raid.txt");

    press(*window_, control_with_text(*window_, "Clear Script"));
    EXPECT_EQ(vehicle(1).script.step_count, 0);
    EXPECT_EQ(listing().gui_list_count(), 0);
}

}  // namespace
