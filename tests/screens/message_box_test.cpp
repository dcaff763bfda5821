// The message box: what each kind of box answers to its buttons and to
// Enter, what it hands back, and that a box nobody asked through stays quiet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

// Kept outside the fixture because the window procedure is a plain function with no access to it.
// SetUp returns it to 0 for each test.
int g_answers = 0;
int32_t owner_proc(GuiWindow&, int32_t message) {
    if (message == kGuiMessageBoxAnswer) ++g_answers;
    return 0;
}

class MessageBox : public testing::Test {
protected:
    void SetUp() override {
        // The box is opened through this shared link, so it must be set before the first question.
        // TearDown clears it again for the tests that follow.
        gui_links().message_box = message_box_window_proc;
        root_.kind = kGuiMenuBar;
        // The owner is never opened; its procedure alone is enough to receive the answer.
        owner_.procedure = owner_proc;
        g_answers = 0;
    }
    void TearDown() override { gui_links().message_box = nullptr; }

    // Each question carries the request number 42, which message_box_request() must give back. The
    // default text depends on the type: a starting text, a file pattern or the words beside the
    // check box.
    GuiWindow* ask(int32_t type, const char* default_text, GuiWindow* owner) {
        gui_message_box(root_, owner, "Title", "Question?", type, 42, default_text);
        return root_.gui_find_window(message_box_window_proc);
    }

    GuiWindow root_;
    GuiWindow owner_;
};

TEST_F(MessageBox, AnswersByTypeAndButton) {
    TempFolder folder("quorlan_message_box_");
    // Two names that sort as Ada, Bo, so the first list item is known. Their contents are empty
    // because only the names matter.
    write_text("profiles/Ada.txt", "");
    write_text("profiles/Bo.txt", "");
    struct Case {
        const char* name;
        int32_t type;
        const char* button;  // null: Enter
        int32_t expected;
        const char* value;   // the value text handed back, null: not checked
        bool select_first = false;
    };
    const Case cases[] = {
        {"question yes", kMessageBoxQuestion, "Yes", 1, nullptr},
        {"question no", kMessageBoxQuestion, "No", 0, nullptr},
        {"question Enter is yes", kMessageBoxQuestion, nullptr, 1, nullptr},
        {"message OK", kMessageBoxMessage, "OK", 1, nullptr},
        {"text entry Accept hands back the text", kMessageBoxTextEntry, "Accept", 1, "New Pilot"},
        {"text entry Cancel", kMessageBoxTextEntry, "Cancel", 0, nullptr},
        {"file choice without a selection", kMessageBoxFileListBare, "Accept", 0, nullptr},
        {"file choice Enter without a selection", kMessageBoxFileListBare, nullptr, 0, nullptr},
        {"file choice hands back the name", kMessageBoxFileListBare, "Accept", 1, "Ada", true},
        {"file choice keeping extensions", kMessageBoxFileList, nullptr, 1, "Ada.txt", true},
        {"notice answers Enter", kMessageBoxWait, nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        const char* default_text = c.type == kMessageBoxFileList || c.type == kMessageBoxFileListBare
                                       ? "profiles\\*.txt"
                                       : "New Pilot";
        GuiWindow* box = ask(c.type, default_text, &owner_);
        ASSERT_NE(box, nullptr) << c.name;
        ASSERT_TRUE(box->open) << c.name;
        if (c.select_first) {
            GuiWindow* list = box->gui_find_window_of_kind(kGuiListBox);
            ASSERT_NE(list, nullptr) << c.name;
            // Two entries show that the pattern with a backslash found the files written with
            // forward slashes.
            EXPECT_EQ(list->gui_list_count(), 2) << c.name;
            list->gui_select_list_item(0);
        }
        // Compared with the count after the button, so a box that answers twice fails just like
        // one that stays silent.
        const int before = g_answers;
        if (c.button) {
            GuiControl* b = control_with_text(*box, c.button);
            ASSERT_NE(b, nullptr) << c.name;
            // A click is played in two parts: the window is told which control was pressed, by
            // index, and then gets the activate message.
            box->pressed_control = box->gui_control_index(b);
            box->gui_send(kGuiActivate);
        } else {
            box->gui_send(kGuiEnter);
        }
        EXPECT_EQ(g_answers, before + 1) << c.name;
        EXPECT_EQ(overlay().message_box_answer, c.expected) << c.name;
        EXPECT_EQ(message_box_request(), 42) << c.name;
        // The box must close itself after answering, since the next case opens it again under the
        // same root.
        EXPECT_FALSE(box->open) << c.name;
        if (c.value) {
            EXPECT_STREQ(overlay().message_box_default_text, c.value) << c.name;
        }
    }
}

TEST_F(MessageBox, CheckStateIsStoredOnYesAndKeptOnNo) {
    Overlay2D& o = overlay();
    o.message_box_check = 0;
    GuiWindow* box = ask(kMessageBoxCheck, "Do not ask again", &owner_);
    ASSERT_NE(box, nullptr);
    GuiControl* check = box->gui_find_control(kGuiCheckBox);
    ASSERT_NE(check, nullptr);
    // Ticked and then answered with No, so the stored 0 shows that the tick was dropped, not that
    // it was never set.
    check->on = 1;
    box->pressed_control = box->gui_control_index(control_with_text(*box, "No"));
    box->gui_send(kGuiActivate);
    EXPECT_EQ(o.message_box_check, 0);
    box = ask(kMessageBoxCheck, "Do not ask again", &owner_);
    // The question is asked afresh, so the tick is set again before Yes, which this time must
    // store it.
    box->gui_find_control(kGuiCheckBox)->on = 1;
    box->pressed_control = box->gui_control_index(control_with_text(*box, "Yes"));
    box->gui_send(kGuiActivate);
    EXPECT_EQ(o.message_box_check, 1);
    EXPECT_EQ(o.message_box_answer, 1);
}

TEST_F(MessageBox, ABoxWithoutOwnerIgnoresItsButtons) {
    GuiWindow* box = ask(kMessageBoxQuestion, "", nullptr);
    ASSERT_NE(box, nullptr);
    box->pressed_control = box->gui_control_index(control_with_text(*box, "Yes"));
    box->gui_send(kGuiActivate);
    // Both ways of answering are tried, the button and Enter, and the box must still be open after
    // them.
    box->gui_send(kGuiEnter);
    EXPECT_TRUE(box->open);
    EXPECT_EQ(overlay().message_box_answer, 0);
}

TEST_F(MessageBox, LongLinesWidenTheBox) {
    struct Case {
        size_t length;
        float half_width;
    };
    // Half the width grows by 0.01 for each character past 35: 135 characters give 0.62 + 100 x
    // 0.01 = 1.62. Ten characters stay at 0.62, so short texts do not shrink the box.
    const Case cases[] = {{35, 0.62f}, {10, 0.62f}, {135, 1.62f}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'w');
        gui_message_box(root_, &owner_, "Title", text.c_str(), kMessageBoxMessage, 0, "");
        GuiWindow* box = root_.gui_find_window(message_box_window_proc);
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->width, 2 * c.half_width, 1e-4f) << c.length;
    }
}

}  // namespace
