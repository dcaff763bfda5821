#include <cstring>
#include <string>

#include "app/app.h"
#include "gui_fixture.h"
#include "platform/window.h"
#include "support/null_neighbours.h"

namespace {

using Msgs = std::vector<int32_t>;

int32_t date_proc(GuiWindow& w, int32_t m) { return dialog_proc(w, m); }
int32_t weather_proc(GuiWindow& w, int32_t m) { return dialog_proc_b(w, m); }
int32_t chat_proc(GuiWindow& w, int32_t m) { return record_proc(w, m); }
int32_t new_vehicle_proc(GuiWindow& w, int32_t m) { return record_proc(w, m); }
int32_t properties_proc(GuiWindow& w, int32_t m) { return record_proc_b(w, m); }
int32_t elements_proc(GuiWindow& w, int32_t m) { return record_proc(w, m); }
int32_t components_proc(GuiWindow& w, int32_t m) { return record_proc_b(w, m); }

// The message box window: answers by the buttons it is given on message 1.
int32_t box_proc(GuiWindow& w, int32_t m) {
    record_proc(w, m);
    if (m == kGuiBuild) w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
    if (m == kGuiEnter) {
        if (overlay().message_box_type == kMessageBoxTextEntry)
            snprintf(overlay().message_box_default_text, kMessageBoxTextSize, "%.*s", kMessageBoxTextSize - 1,
                     scene_proxy().gui_edit_text);
        gui_message_box_answer(w, 1);
    }
    return 0;
}

struct GuiRootTest : GuiFixture {
    void SetUp() override {
        GuiFixture::SetUp();
        GuiLinks& l = gui_links();
        l.screen[9] = weather_proc;
        l.screen[10] = date_proc;
        l.screen[26] = properties_proc;
        l.screen[27] = elements_proc;
        l.screen[28] = components_proc;
        l.screen[32] = new_vehicle_proc;
        l.screen[35] = chat_proc;
        l.message_box = box_proc;
        l.title_screen = root_proc;
        l.flight_menu = root_proc;
    }
    void run(int32_t command) {
        overlay().pending_screen_command = command;
        gui_update();
    }
};

TEST_F(GuiRootTest, CommandNineSwapsDateForWeatherWithOneClick) {
    root().gui_open_window(date_proc);
    sounds.clear();
    run(9);
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(root().children[0]->procedure, weather_proc);
    EXPECT_EQ(sounds.played(), (std::vector<int32_t>{4}));
    EXPECT_EQ(overlay().pending_screen_command, 0);
    run(99);  // unknown: cleared without effect
    EXPECT_EQ(overlay().pending_screen_command, 0);
    EXPECT_EQ(root().child_count, 1);
}

TEST_F(GuiRootTest, CommandThirtyOneChoosesTheVehicleEditor) {
    run(31);  // no player vehicle known
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(root().children[0]->procedure, new_vehicle_proc);
    // The player's vehicle, with the editor its flags ask for.
    struct Case {
        uint8_t elements, components;
        GuiWindowProc opens;
    } cases[] = {{0, 0, properties_proc}, {1, 0, elements_proc}, {1, 1, components_proc}};
    NullVehicle player;
    sounds.scene().current_vehicle = &player;
    for (const Case& c : cases) {
        player.elements_editor = c.elements;
        player.components_editor = c.components;
        run(31);
        EXPECT_EQ(root().gui_top_window()->procedure, c.opens) << int(c.elements) << int(c.components);
    }
    sounds.scene().current_vehicle = nullptr;
}

TEST_F(GuiRootTest, ChatCommandFocusesTheEntryAndWaitsWhileHidden) {
    root().open = 0;
    overlay().pending_screen_command = 35;
    gui_update();
    EXPECT_EQ(root().child_count, 0);  // waits while the GUI is hidden
    root().open = 1;
    gui_update();
    EXPECT_EQ(root().child_count, 1);
    EXPECT_TRUE(scene_proxy().gui_text_entry_focus);
    run(1);  // the in-flight menu bar becomes the root screen: everything closed
    EXPECT_EQ(root().child_count, 0);
    EXPECT_FALSE(scene_proxy().gui_text_entry_focus);
}

int32_t title_proc(GuiWindow& w, int32_t m) { return root_proc(w, m); }
int32_t menu_proc(GuiWindow& w, int32_t m) {
    root_proc(w, m);
    if (m == kGuiBuild) w.open = 1;
    return 0;
}

// The start of a flight asks for the flight menu, but a request made before
// the GUI's next update (the crash window, the chat that the same key asks
// for) takes the one pending slot: the title screen must not stay the root
// over the flight, nor the flight menu over the front end after leaving.
TEST_F(GuiRootTest, TheRootScreenFollowsTheFrontEndFlag) {
    GuiLinks& l = gui_links();
    l.title_screen = title_proc;
    l.flight_menu = menu_proc;
    App& a = app();
    const uint8_t front_end = a.front_end;
    root().gui_set_root_screen(title_proc);
    a.front_end = 0;
    run(35);  // the flight menu's command replaced by the chat
    EXPECT_EQ(root().procedure, menu_proc);
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(root().children[0]->procedure, chat_proc);

    a.front_end = 1;
    run(0);  // the title's command lost
    EXPECT_EQ(root().procedure, title_proc);
    EXPECT_EQ(root().child_count, 0);
    a.front_end = front_end;
    scene_proxy().gui_text_entry_focus = 0;
}

TEST_F(GuiRootTest, MessageBoxAnswersItsParentWithTheRequest) {
    root().gui_open_window(dialog_proc);
    GuiWindow* asker = root().children[0];
    strcpy(app().window_title, "Quorlan");
    sounds.clear();
    gui_message_box(root(), asker, "Save", "Name?", kMessageBoxTextEntry, 2, "flight 1");
    EXPECT_EQ(sounds.played(), (std::vector<int32_t>{7}));
    EXPECT_STREQ(overlay().message_box_title, "Quorlan - Save");
    EXPECT_STREQ(overlay().message_box_default_text, "flight 1");
    GuiWindow* box = root().gui_top_window();
    ASSERT_EQ(box->procedure, box_proc);
    // Typing into the box and pressing Enter answers 1 with the text.
    strcpy(scene_proxy().gui_edit_text, "my flight");
    gui_received().clear();
    gui_on_key(msg_keydown, vk_return);
    EXPECT_FALSE(box->open);
    EXPECT_EQ(gui_messages(asker), (Msgs{kGuiMessageBoxAnswer}));
    EXPECT_EQ(message_box_request(), 2);
    EXPECT_EQ(overlay().message_box_answer, 1);
    EXPECT_STREQ(overlay().message_box_default_text, "my flight");
    // A second question re-uses the box, and the check state carries over.
    overlay().message_box_check = 1;
    gui_message_box(root(), asker, "Quit", "Sure?", kMessageBoxCheck, 3, "Don't ask again");
    EXPECT_EQ(root().gui_top_window(), box);
    EXPECT_TRUE(box->open);
    EXPECT_EQ(message_box_request(), 3);
    EXPECT_EQ(overlay().message_box_check, 1);
}

TEST_F(GuiRootTest, MessageBoxTextsAreCutToTheirBuffers) {
    const std::string long_text(600, 'x');
    gui_message_box(root(), nullptr, long_text.c_str(), long_text.c_str(), kMessageBoxMessage, 0, long_text.c_str());
    EXPECT_EQ(strlen(overlay().message_box_text), size_t(kMessageBoxTextSize - 1));
    EXPECT_EQ(strlen(overlay().message_box_title), size_t(kMessageBoxTextSize - 1));
    EXPECT_EQ(strlen(overlay().message_box_default_text), size_t(kMessageBoxTextSize - 1));
    GuiWindow* box = root().gui_top_window();
    gui_message_box_answer(*box, 1);  // no parent: never answered
    EXPECT_TRUE(box->open);
}

TEST_F(GuiRootTest, AskerDeletedBeforeTheAnswerIsNotTold) {
    root().gui_open_window(dialog_proc);
    GuiWindow* asker = root().children[0];
    gui_message_box(root(), asker, "t", "q", kMessageBoxQuestion, 1, "");
    root().gui_close_window(dialog_proc);
    EXPECT_EQ(overlay().message_box_parent, nullptr);
}

TEST_F(GuiRootTest, MessageAreaKeepsTheNewest25Lines) {
    for (int i = 0; i < 26; ++i) gui_log_line(("line " + std::to_string(i)).c_str());
    auto& area = scene_proxy().gui_message_area;
    EXPECT_STREQ(area[0], "line 25");
    EXPECT_STREQ(area[24], "line 1");
    gui_log_line(std::string(300, 'y').c_str());
    EXPECT_EQ(strlen(area[0]), 149u);
}

TEST_F(GuiRootTest, ALineSaidAgainAtOnceIsCountedOnItsLine) {
    auto& area = scene_proxy().gui_message_area;
    for (int i = 0; i < 30; ++i) gui_log_line("keep me");
    for (const char* text : {"Trottle 100%", "Trottle 100%", "Trottle 100%"}) gui_log_line(text);
    EXPECT_STREQ(area[0], "Trottle 100% (x3)") << "a held key's repeats";
    EXPECT_STREQ(area[1], "keep me (x30)");
    gui_log_line("Trottle 100% (x3)");  // the shown text itself, said again, counts on too
    gui_log_line("Trottle 10");
    gui_log_line("Trottle 100%");
    EXPECT_STREQ(area[0], "Trottle 100%") << "a run broken by another line starts again";
    EXPECT_STREQ(area[1], "Trottle 10");
    EXPECT_STREQ(area[2], "Trottle 100% (x3) (x2)");
    gui_log_line("");
    gui_log_line("");
    EXPECT_STREQ(area[0], "");
    EXPECT_STREQ(area[1], "") << "empty lines are not counted";
}

TEST_F(GuiRootTest, ResizeRebuildsTheCurrentRootScreen) {
    root().gui_open_window(dialog_proc);
    gui_received().clear();
    gui_resize();  // in flight: the menu bar is rebuilt, dialogs are gone
    EXPECT_EQ(root().child_count, 0);
    EXPECT_EQ(gui_messages(&root()), (Msgs{kGuiBuild}));
    root().kind = kGuiDialog;
    gui_resize();
    EXPECT_EQ(root().kind, kGuiPlainPanel);
}

// Update hook: a window asking for per-frame messages gets them after its children.
TEST_F(GuiRootTest, UpdateReachesOpenWindowsChildrenFirst) {
    root().procedure = record_proc;
    root().update = 1;
    root().gui_add_child_window();
    GuiWindow* child = root().gui_top_window();
    child->procedure = record_proc_b;
    child->update = 1;
    root().gui_add_child_window();
    root().gui_top_window()->procedure = record_proc_b;  // no update flag
    gui_update();
    EXPECT_EQ(gui_received(), (std::vector<GuiReceived>{{child, kGuiUpdate, 0}, {&root(), kGuiUpdate, 0}}));
    child->open = 0;
    gui_received().clear();
    gui_update();
    EXPECT_EQ(gui_messages(), (Msgs{kGuiUpdate}));
}

// The application opens and closes the game windows by name: a registered
// window toggles, one that no subsystem registered stays closed.
TEST_F(GuiRootTest, KeyWindowsToggleWhenRegistered) {
    gui_links().key_window(KeyWindow::keys_help) = chat_proc;
    Gui* gui = gui_construct();
    EXPECT_TRUE(gui->gui_toggle_window(KeyWindow::keys_help));
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(root().children[0]->procedure, chat_proc);
    gui->gui_close_window(KeyWindow::keys_help);
    EXPECT_EQ(root().gui_find_window(chat_proc), nullptr);
    EXPECT_FALSE(gui->gui_toggle_window(KeyWindow::map));
    gui->gui_close_window(KeyWindow::map);
    EXPECT_EQ(root().child_count, 0);
    delete gui;
}

}  // namespace
