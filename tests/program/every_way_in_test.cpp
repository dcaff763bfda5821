// Every way a player has into the game's windows, walked through the program
// on the demo world: the title screen's buttons, each entry of the main menu
// bar's menus, each of its toolbar icons, and every key alone and with Shift
// or Ctrl. None of them may meet a window that is "not part of this program".
// The vehicle windows' "Design" tab opens the vehicle editor from each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"

namespace {

std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

// The log's lines that name a missing window.
std::vector<std::string> missing_windows() {
    std::vector<std::string> lines;
    const std::string text = log_text();
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("not part of this program") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

void post(uint32_t message, uint64_t wparam) {
    Window& w = *app().window;
    (void)w.post_message(message, wparam, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
}

// One key as the keyboard gives it, with Shift or Ctrl held around it, then a frame.
void key(uint32_t vk, uint32_t modifier) {
    if (modifier) post(msg_keydown, modifier);
    post(msg_keydown, vk);
    post(msg_keyup, vk);
    if (modifier) post(msg_keyup, modifier);
    scene().scene_frame_move();
}

// Back to the bare root screen of the moment: its windows closed, nothing typed into.
void close_windows() {
    GuiWindow& root = gui_root();
    root.gui_set_root_screen(root.procedure);
    SceneProxy& hub = scene_proxy();
    hub.gui_text_entry_focus = hub.gui_key_focus = 0;
}

// The open child of the root that `proc` runs, after the frame that runs the pending command.
GuiWindow* after_a_frame(GuiWindowProc proc) {
    scene().scene_frame_move();
    return proc ? shown_window(proc) : nullptr;
}

class EveryWayIn : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(copy_demo_world("."));
        ASSERT_TRUE(start_headless_program());
    }
    void TearDown() override { scene().scene_shutdown(); }
    TempFolder world_{"quorlan_every_way_in_"};
};

TEST_F(EveryWayIn, NoButtonEntryIconOrKeyMeetsAMissingWindow) {
    GuiWindow& root = gui_root();
    int acted = 0;
    // The title screen's buttons.
    ASSERT_EQ(root.procedure, gui_links().title_screen);
    for (int32_t i = 1; i <= root.control_count; ++i) {
        GuiControl* c = root.gui_control_at(i);
        if (c->kind != kGuiToggleButton) continue;
        press(root, c);
        scene().scene_frame_move();
        root.gui_close_dialogs();
        ++acted;
    }
    EXPECT_EQ(acted, 7);

    ASSERT_TRUE(start_free_flight_in_window("jet", "Brannock runway 09", "demo"));
    scene().scene_frame_move();
    key(vk_f11, 0);
    ASSERT_EQ(root.procedure, main_menu_window_proc);
    // Each entry of each drop-down menu of the bar, as a click on it activates it.
    const int32_t menus = root.child_count;
    EXPECT_EQ(menus, kMainMenuCount);
    for (int32_t m = 1; m <= menus; ++m) {
        for (int32_t i = 1;; ++i) {
            GuiWindow* menu = root.gui_child_at(m);
            if (i > menu->control_count) break;
            if (menu->gui_control_at(i)->kind != kGuiMenuEntry) continue;
            menu->pressed_control = i;
            menu->gui_send(kGuiActivate);
            scene().scene_frame_move();
            close_windows();
            ++acted;
        }
    }
    // Each toolbar icon, pressed at its middle.
    int32_t toolbar = 0;
    for (int32_t i = 1; i <= root.control_count; ++i)
        if (root.gui_control_at(i)->kind == kGuiPicture) toolbar = i;
    ASSERT_NE(toolbar, 0);
    for (int k = 0; k < kToolbarIcons; ++k) {
        const float sx = root.gui_control_at(toolbar)->x2;
        root.mouse_x = sx - (kToolbarIcons - k - 0.5f) * kToolbarIconWidth;
        ASSERT_EQ(toolbar_icon_at(root.mouse_x), k);
        root.pressed_control = toolbar;
        root.gui_send(kGuiPress);
        scene().scene_frame_move();
        close_windows();
        ++acted;
    }
    // Every key, alone, with Shift and with Ctrl.
    for (uint32_t modifier : {0u, vk_shift, vk_control}) {
        for (uint32_t vk = vk_back; vk <= vk_oem_7; ++vk) {
            if (vk == vk_shift || vk == vk_control || vk == vk_menu) continue;
            key(vk, modifier);
            close_windows();
            ++acted;
        }
    }
    EXPECT_GT(acted, 600);
    EXPECT_EQ(missing_windows(), std::vector<std::string>{});
}

// From Select Vehicle (V) and from the pages its tabs lead to, "Design" opens
// the vehicle editor's page for the jet: its properties.
TEST_F(EveryWayIn, TheDesignTabOfEachVehicleWindowOpensTheVehicleEditor) {
    ASSERT_TRUE(start_free_flight_in_window("jet", "Brannock runway 09", "demo"));
    scene().scene_frame_move();
    const GuiLinks& links = gui_links();
    const GuiWindowProc editor = links.screen[kScreenCommandVehicleProperties];
    ASSERT_NE(editor, nullptr);
    const struct {
        const char* tab;  // the page reached from Select Vehicle first
        GuiWindowProc page;
    } pages[] = {
        {nullptr, select_vehicle_window_proc},
        {"Vehicles", links.screen[kScreenCommandManageVehicles]},
        {"Adjust", links.screen[kScreenCommandAdjustVehicles]},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab ? p.tab : "Index");
        key(vk_v, 0);
        GuiWindow* w = shown_window(select_vehicle_window_proc);
        ASSERT_NE(w, nullptr);
        if (p.tab) {
            press(*w, control_with_text(*w, p.tab));
            w = after_a_frame(p.page);
            ASSERT_NE(w, nullptr);
        }
        press(*w, control_with_text(*w, "Design"));
        EXPECT_NE(after_a_frame(editor), nullptr);
        EXPECT_FALSE(w->open);
        close_windows();
    }
    EXPECT_EQ(missing_windows(), std::vector<std::string>{});
}

}  // namespace
