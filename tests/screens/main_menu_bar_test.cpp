// The main menu bar: its menus and entries in order, the toolbar's place at
// two screen sizes, entries and icons opening and hiding their windows, a
// missing window named in the log once, and F11 switching the flight's root
// with each open window closed first.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "support/null_neighbours.h"

namespace {

std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A window that counts its builds and closes.
int g_builds = 0, g_closes = 0;
int32_t counting_window(GuiWindow& w, int32_t message) {
    if (message == kGuiBuild) {
        ++g_builds;
        w.gui_clear_window();
        w.open = 1;
        w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
    } else if (message == kGuiClose) {
        ++g_closes;
    }
    return 0;
}
int32_t other_window(GuiWindow& w, int32_t message) { return counting_window(w, message); }

class MainMenuBar : public testing::Test {
protected:
    void SetUp() override {
        saved_ = gui_links();
        overlay().gui_scale_x = 1280.0f / 640, overlay().gui_scale_y = 960.0f / 480;
        g_builds = g_closes = 0;
        bar_.gui_set_root_screen(main_menu_window_proc);
    }
    void TearDown() override {
        bar_.gui_clear_window();
        gui_links() = saved_;
        overlay().gui_scale_x = overlay().gui_scale_y = 1;
    }
    // The drop-down titled `title`, or null.
    GuiWindow* menu(const char* title) {
        for (int32_t i = 1; i <= bar_.control_count; ++i) {
            const GuiControl* c = bar_.gui_control_at(i);
            if (c->kind != kGuiMenuEntry || !c->text || std::string(c->text) != title) continue;
            int32_t n = 0;  // titles and drop-downs come in the same order
            for (int32_t j = 1; j < i; ++j) n += bar_.gui_control_at(j)->kind == kGuiMenuEntry ? 1 : 0;
            return bar_.gui_child_at(n + 1);
        }
        return nullptr;
    }
    static std::vector<std::string> entries(GuiWindow& w) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= w.control_count; ++i)
            if (const GuiControl* c = w.gui_control_at(i); c->kind == kGuiMenuEntry && c->text) out.emplace_back(c->text);
        return out;
    }
    void choose(const char* title, const char* entry) {
        GuiWindow* m = menu(title);
        ASSERT_NE(m, nullptr) << title;
        for (int32_t i = 1; i <= m->control_count; ++i) {
            const GuiControl* c = m->gui_control_at(i);
            if (c->kind == kGuiMenuEntry && c->text && std::string(c->text) == entry) {
                m->pressed_control = i;
                m->gui_send(kGuiActivate);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << entry << " in " << title;
    }
    void press_icon(int k) {
        GuiControl* toolbar = bar_.gui_find_control(kGuiPicture);
        ASSERT_NE(toolbar, nullptr);
        bar_.mouse_x = toolbar->x1 + (k + 0.5f) * kToolbarIconWidth;
        bar_.pressed_control = bar_.gui_control_index(toolbar);
        bar_.gui_send(kGuiPress);
    }
    bool shown(GuiWindowProc proc) {
        const GuiWindow* w = bar_.gui_find_window(proc);
        return w && w->open;
    }

    NeighboursScope scope_;
    GuiLinks saved_;
    GuiWindow bar_;
};

TEST_F(MainMenuBar, SevenMenusWithTheirEntriesInOrder) {
    const struct {
        const char* title;
        std::vector<std::string> entries;
    } menus[] = {
        {"Situation", {"Load", "Save", "Exit"}},
        {"Change", {"Weather", "Position", "Vehicle", "Views", "Scripts", "Animals", "Panels", "Scenery"}},
        {"Tools", {"GPS", "Map", "HUD", "Tele", "Echo", "Radar Air", "Radar Sea", "Auto Pilot"}},
        {"Design", {"Textures", "Vegetation", "Objects", "Vehicle"}},
        {"Network", {"Connect", "Chat", "Ping"}},
        {"Options", {"Video", "Sound", "Joystick", "Graphics"}},
        {"Help", {"Keys", "About"}},
    };
    EXPECT_EQ(bar_.kind, kGuiMenuBar);
    std::vector<std::string> titles;
    for (int32_t i = 1; i <= bar_.control_count; ++i)
        if (const GuiControl* c = bar_.gui_control_at(i); c->kind == kGuiMenuEntry) titles.emplace_back(c->text);
    ASSERT_EQ(titles.size(), std::size(menus));
    for (size_t m = 0; m < std::size(menus); ++m) {
        EXPECT_EQ(titles[m], menus[m].title);
        GuiWindow* drop_down = menu(menus[m].title);
        ASSERT_NE(drop_down, nullptr);
        EXPECT_EQ(entries(*drop_down), menus[m].entries) << menus[m].title;
    }
}

// Twenty icons 0.1 wide end at the right edge: the whole width at 640 by 480,
// the right half at 1280 by 960.
TEST_F(MainMenuBar, ToolbarSpansTheRightEdge) {
    for (float sx : {1.0f, 2.0f}) {
        overlay().gui_scale_x = overlay().gui_scale_y = sx;
        bar_.gui_set_root_screen(main_menu_window_proc);
        const GuiControl* toolbar = bar_.gui_find_control(kGuiPicture);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_FLOAT_EQ(toolbar->x1, sx - 2.0f);
        EXPECT_FLOAT_EQ(toolbar->x2, sx);
        EXPECT_FLOAT_EQ(toolbar->y1, sx - 0.2f);
        EXPECT_FLOAT_EQ(toolbar->y2, sx - 0.08f);
        const struct {
            float x;
            int icon;
        } cases[] = {{sx - 2.01f, -1}, {sx - 2.0f, 0}, {sx - 1.95f, 0}, {sx - 1.05f, 9}, {sx - 0.01f, 19}, {sx, -1}};
        for (const auto& c : cases) EXPECT_EQ(toolbar_icon_at(c.x), c.icon) << "x " << c.x << " at sx " << sx;
    }
}

// An icon toggles its window: the first press opens it, the second hides it;
// a menu entry opens it and leaves it open.
TEST_F(MainMenuBar, IconsToggleAndEntriesOpenTheirWindows) {
    GuiLinks& links = gui_links();
    links.key_window(KeyWindow::load_situation) = counting_window;
    links.screen[kScreenCommandInstantReplay] = other_window;
    press_icon(0);
    EXPECT_TRUE(shown(counting_window));
    press_icon(0);
    EXPECT_FALSE(shown(counting_window));
    choose("Situation", "Load");
    EXPECT_TRUE(shown(counting_window));
    choose("Situation", "Load");
    EXPECT_TRUE(shown(counting_window));
    press_icon(16);
    EXPECT_TRUE(shown(other_window)) << "the Replay icon";
}

// "Weather" closes the date and time window before the weather window opens;
// "Chat" gives the text entry the keyboard.
TEST_F(MainMenuBar, EntriesThatCloseOrFocusFirst) {
    GuiLinks& links = gui_links();
    links.screen[kScreenCommandDateTime] = counting_window;
    links.screen[kScreenCommandWeatherTime] = other_window;
    bar_.gui_open_window(counting_window);
    choose("Change", "Weather");
    EXPECT_EQ(bar_.gui_find_window(counting_window), nullptr);
    EXPECT_TRUE(shown(other_window));

    links.screen[kScreenCommandChat] = counting_window;
    scene_proxy().gui_text_entry_focus = 0;
    choose("Network", "Chat");
    EXPECT_TRUE(shown(counting_window));
    EXPECT_TRUE(scene_proxy().gui_text_entry_focus);
    scene_proxy().gui_text_entry_focus = 0;
}

// Without a vehicle the autopilot entry and icon reach the aviation window.
TEST_F(MainMenuBar, AutopilotWithoutAVehicleIsTheAviationOne) {
    GuiLinks& links = gui_links();
    links.key_window(KeyWindow::aviation_autopilot) = counting_window;
    links.key_window(KeyWindow::marine_autopilot) = other_window;
    choose("Tools", "Auto Pilot");
    EXPECT_TRUE(shown(counting_window));
    press_icon(14);
    EXPECT_FALSE(shown(counting_window));
    EXPECT_EQ(bar_.gui_find_window(other_window), nullptr);
}

// A window this program lacks clicks and is named once, however often it is asked for.
TEST_F(MainMenuBar, MissingWindowIsLoggedOnce) {
    gui_links().key_window(KeyWindow::map) = nullptr;
    const size_t before = count_of(log_text(), "The map window is not part");
    choose("Change", "Position");
    choose("Tools", "Map");
    press_icon(7);
    EXPECT_LE(count_of(log_text(), "The map window is not part"), before + 1);
    EXPECT_EQ(bar_.child_count, kMainMenuCount) << "only the drop-downs";
}

// The names already logged belong to the bar: a bar built again (F11, a
// resize) names a missing window once more, and once only.
TEST_F(MainMenuBar, ARebuiltBarNamesAMissingWindowOnceMore) {
    gui_links().key_window(KeyWindow::map) = nullptr;
    app().log.clear();
    choose("Tools", "Map");
    press_icon(7);
    EXPECT_EQ(count_of(log_text(), "The map window is not part"), 1u);
    bar_.gui_set_root_screen(main_menu_window_proc);
    choose("Tools", "Map");
    press_icon(7);
    EXPECT_EQ(count_of(log_text(), "The map window is not part"), 2u);
}

// F11 in flight swaps the in-flight menu and the bar; the windows open over
// the old root hear their close first. A resize, and Escape over a hidden
// GUI, build the root that is current; the front end ignores F11.
TEST_F(MainMenuBar, F11SwitchesTheFlightRootClosingOpenWindowsFirst) {
    GuiLinks& links = gui_links();
    links.flight_menu = flight_menu_window_proc;
    links.main_menu = main_menu_window_proc;
    App& a = app();
    const uint8_t front_end = a.front_end;
    a.front_end = 0;
    GuiWindow& root = gui_root();
    root.gui_set_root_screen(flight_menu_window_proc);
    root.gui_open_window(counting_window);
    root.gui_open_window(other_window);
    root.gui_find_window(other_window)->open = 0;  // hidden by its close button already

    gui_on_key(msg_keydown, vk_f11);
    EXPECT_EQ(root.procedure, main_menu_window_proc);
    EXPECT_EQ(g_closes, 1) << "only the open window hears its close";
    EXPECT_EQ(root.gui_find_window(counting_window), nullptr);

    gui_resize();
    EXPECT_EQ(root.procedure, main_menu_window_proc) << "a resize rebuilds the bar";
    root.open = 0;
    gui_on_key(msg_keydown, vk_escape);
    EXPECT_EQ(root.procedure, main_menu_window_proc);
    EXPECT_TRUE(root.open);

    gui_on_key(msg_keydown, vk_f11);
    EXPECT_EQ(root.procedure, flight_menu_window_proc);

    a.front_end = 1;
    gui_on_key(msg_keydown, vk_f11);
    EXPECT_EQ(root.procedure, flight_menu_window_proc) << "F11 in the front end";
    a.front_end = front_end;
    gui_root_init();
}

}  // namespace
