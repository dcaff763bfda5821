/*
 * Checks the window and control classes beneath the GUI: the growing arrays, lookups, colours and
 * kinds of controls, the frames built from them, and how a root opens, toggles and closes its
 * children. The first tests work on windows and controls of their own and read the fields back
 * after each call. The later ones go through the fixture's root, whose kind decides whether an
 * already open dialog is brought back or replaced. There the window procedures log each message
 * they get, and the tests compare that log, so it is cleared once the setup messages are no longer
 * of interest.
 */
#include <cstring>

#include "gui_fixture.h"

namespace {

using GuiWindowTest = GuiFixture;

// Sixty-five controls are one more than a single step of 64 holds, so the capacity must become
// 128; seventy children do the same for the other array. The add calls return the new count, which
// is also the one-based number of the entry just added.
TEST_F(GuiWindowTest, ArraysGrowBy64AndKeepTheirEntries) {
    GuiWindow w;
    EXPECT_EQ(w.gui_last_control(), nullptr);
    EXPECT_EQ(w.gui_first_control(), nullptr);
    std::vector<GuiControl*> made;
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(w.gui_add_control(), i + 1);
        // The pointers are kept so that the loop after the growth can show that enlarging the
        // array leaves each control at its old address and in its old place. Callers that hold a
        // control across a later add depend on this.
        made.push_back(w.gui_last_control());
    }
    EXPECT_EQ(w.control_capacity, 128);
    for (int i = 0; i < 65; ++i) EXPECT_EQ(w.controls[i], made[i]);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(w.gui_add_child_window(), i + 1);
    EXPECT_EQ(w.child_capacity, 128);
    EXPECT_EQ(w.gui_top_window()->parent, &w);
    w.gui_remove_last_control();
    EXPECT_EQ(w.control_count, 64);
    w.gui_clear_window();
    EXPECT_EQ(w.control_count, 0);
    EXPECT_EQ(w.child_count, 0);
    EXPECT_EQ(w.control_capacity, 128);  // capacities stay
    w.gui_remove_last_control();         // harmless when empty
}

// Active child and pressed control are one-based numbers, with 0 for none: children[1] becomes
// active child 2. A window that is not a child resets the number to 0, and the call then returns
// the window it was made on.
TEST_F(GuiWindowTest, LookupsAndActiveChild) {
    GuiWindow w, stranger;
    w.gui_add_child_window();
    w.gui_add_child_window();
    GuiWindow* second = w.children[1];
    second->kind = kGuiListBox;
    second->procedure = record_proc;
    EXPECT_EQ(w.gui_find_window(record_proc), second);
    EXPECT_EQ(w.gui_find_window(record_proc_b), nullptr);
    EXPECT_EQ(w.gui_find_window_of_kind(kGuiListBox), second);
    // The first child was never given a kind, so it still has the one a new window starts with.
    // The second had its kind changed above and no longer matches.
    EXPECT_EQ(w.gui_find_top_window_of_kind(kGuiNewWindow), w.children[0]);
    EXPECT_EQ(w.gui_make_active_child(second), second);
    EXPECT_EQ(w.active_child, 2);
    EXPECT_EQ(w.gui_make_active_child(&stranger), &w);
    EXPECT_EQ(w.active_child, 0);

    w.gui_add_control();
    w.gui_last_control()->gui_set_control(0, 0, 1, 1, kGuiPanel);  // no text buffer
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(0, 0, 1, 1, kGuiPushButton)->gui_set_text("Accept");
    EXPECT_FALSE(w.gui_active_control_is("accept"));  // nothing pressed
    // Number 1 is controls[0], the panel that has no text buffer, so even an empty name must not
    // match it. Number 2 is the button, whose text is compared without regard to case.
    w.pressed_control = 1;
    EXPECT_FALSE(w.gui_active_control_is(""));  // no text
    w.pressed_control = 2;
    EXPECT_TRUE(w.gui_active_control_is("ACCEPT"));
    EXPECT_FALSE(w.gui_active_control_is("Cancel"));
    EXPECT_EQ(w.gui_find_control(kGuiPushButton), w.controls[1]);
    EXPECT_EQ(w.gui_find_control_last(kGuiPanel), w.controls[0]);
}

TEST_F(GuiWindowTest, SchemesSetFaceTextAndStateColours) {
    // For schemes 1, 2 and 4 the pressed face is the face plus 50, capped at 255, and the hover
    // text is 255 minus the text. Scheme 1 gives 128 + 50 = 178 and 64 + 50 = 114, and its hover
    // face is the inverse, 255 - 64 = 191. In scheme 2, 214 + 50 is capped to 255, and the hover
    // face is 50, 100, 150 instead of the inverse.
    struct Case {
        int scheme;
        int face[4], text[3], pressed_face[3], hover_face[3], hover_text[3];
    } cases[] = {
        {2, {214, 211, 206, 255}, {0, 0, 0}, {255, 255, 255}, {50, 100, 150}, {255, 255, 255}},
        {1, {128, 64, 0, 255}, {255, 255, 255}, {178, 114, 50}, {127, 191, 255}, {0, 0, 0}},
        {4, {245, 245, 245, 225}, {0, 0, 0}, {255, 255, 255}, {50, 100, 150}, {255, 255, 255}},
        // 6, 7 and 8 keep the constructor's other state colours.
        {6, {255, 255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {127, 127, 127}, {255, 255, 255}},
        {7, {255, 255, 255, 255}, {0, 0, 0}, {165, 255, 0}, {255, 255, 0}, {0, 0, 0}},
        {8, {255, 255, 255, 255}, {0, 0, 0}, {255, 255, 127}, {255, 255, 127}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh control for each row: schemes 6, 7 and 8 leave some colours as constructed, so a
        // reused control would still show those of the row before.
        GuiControl k;
        k.gui_set_control_scheme(c.scheme);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(k.face[i], c.face[i]) << c.scheme;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(k.text_colour[i], c.text[i]) << c.scheme;
            EXPECT_EQ(k.pressed_face[i], c.pressed_face[i]) << c.scheme;
            EXPECT_EQ(k.hover_face[i], c.hover_face[i]) << c.scheme;
            EXPECT_EQ(k.hover_text[i], c.hover_text[i]) << c.scheme;
            EXPECT_EQ(k.border[i], 0);
            EXPECT_EQ(k.pressed_border[i], 0);
        }
        EXPECT_EQ(k.border[3], 255);
    }
    GuiControl k;
    k.gui_set_control_scheme(2);
    EXPECT_EQ(k.hover_border[0], 255);  // derived: 255 - border
}

TEST_F(GuiWindowTest, ColourSettersTouchTheirOwnSets) {
    GuiControl c;
    c.gui_control_set_colour(1, 2, 3, 4);
    c.gui_control_set_text_colour(5, 6, 7, 8);    // the border
    c.gui_control_set_third_colour(9, 10, 11, 12); // the text
    EXPECT_EQ(c.face[3], 4);
    EXPECT_EQ(c.border[0], 5);
    EXPECT_EQ(c.border[3], 8);
    EXPECT_EQ(c.text_colour[2], 11);
    // The pressed and hover setters have no alpha of their own: the fourth argument goes to the
    // face's alpha, which therefore moves from 4 to 100 and then to 200. Whichever setter runs
    // last decides it.
    c.gui_control_set_pressed_colour(20, 21, 22, 100);
    EXPECT_EQ(c.pressed_face[1], 21);
    EXPECT_EQ(c.face[3], 100);
    c.gui_control_set_hover_colour(30, 31, 32, 200);
    EXPECT_EQ(c.hover_face[2], 32);
    EXPECT_EQ(c.face[3], 200);
}

TEST_F(GuiWindowTest, KindsSetFlagsAndTextBuffers) {
    struct Case {
        uint32_t kind;
        int32_t text_size;
        uint8_t hit, hover, filled, outlined, centred;
    } cases[] = {
        {kGuiPushButton, 128, 1, 1, 0, 0, 1}, {kGuiTextArea, 16384, 1, 0, 1, 1, 0},
        {kGuiTextEntry, 1024, 1, 0, 1, 1, 1}, {kGuiLabel, 128, 0, 0, 0, 0, 1},
        {kGuiCloseButton, 0, 1, 0, 1, 0, 1},  {kGuiListArea, 0, 0, 0, 1, 1, 1},
        {kGuiHotSpot, 0, 1, 1, 0, 0, 1},      {kGuiBottomEdge, 0, 1, 1, 0, 0, 1},
        {99, 0, 0, 0, 1, 1, 1},  // beyond the table: a panel
    };
    for (const Case& c : cases) {
        GuiControl k;
        k.gui_set_control(0, 0, 1, 1, c.kind);
        EXPECT_EQ(k.text_size, c.text_size) << c.kind;
        EXPECT_EQ(k.text != nullptr, c.text_size > 0) << c.kind;
        // The last byte of the buffer must be zero, so that text filling the whole buffer still
        // ends.
        if (k.text) {
            EXPECT_EQ(k.text[c.text_size - 1], 0);
        }
        EXPECT_EQ(k.hit_enabled, c.hit) << c.kind;
        EXPECT_EQ(k.hover_sensitive, c.hover) << c.kind;
        EXPECT_EQ(k.filled, c.filled) << c.kind;
        EXPECT_EQ(k.outlined, c.outlined) << c.kind;
        EXPECT_EQ(k.centred, c.centred) << c.kind;
    }
    GuiControl k;
    k.gui_set_control(0, 0, 1, 1, kGuiTitleBar)->gui_set_text("Title");
    EXPECT_EQ(k.text_colour[0], 255);
    k.gui_set_control(0, 0, 1, 1, kGuiTitleBar);  // again: a fresh, empty buffer
    EXPECT_STREQ(k.text, "");
    // A pad starts with its offset at the middle of its area: half of 0.4 across and half of 0.2
    // down.
    k.gui_set_control(0, 0, 0.4f, 0.2f, kGuiPad);
    EXPECT_FLOAT_EQ(k.offset_x, 0.2f);
    EXPECT_FLOAT_EQ(k.offset_y, 0.1f);
    // With all three flags set the game font wins and gives 6; once it is cleared, the other two
    // give 3.
    GuiControl f;
    f.game_font = f.font3 = f.bold = 1;
    EXPECT_EQ(f.gui_font(), 6);
    f.game_font = 0;
    EXPECT_EQ(f.gui_font(), 3);
}

TEST_F(GuiWindowTest, DialogFrameOrderAndOpacitySlider) {
    GuiWindow w;
    w.opacity_slider = 1;
    w.alpha = 40;
    w.gui_build_frame(-0.5f, -0.4f, 0.5f, 0.4f, kGuiDialog);
    // The order matters because controls are reached by index: below, 1 is the title, 2 the close
    // button and 8 the bottom-left corner.
    const uint32_t order[] = {0, 1, 2, 3, 32, 33, 34, 35, 30, 31, 28, 29};
    ASSERT_EQ(w.control_count, 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(w.controls[i]->kind, order[i]) << i;
    EXPECT_FLOAT_EQ(w.controls[2]->x1, 0.5f - 0.054f);  // close button
    EXPECT_FLOAT_EQ(w.controls[8]->x1, -0.52f);         // bottom-left corner
    EXPECT_TRUE(w.own_alpha);
    ASSERT_EQ(w.child_count, 1);
    // The alpha of 40 shows as 63 on the slider, and after the layout the window's own alpha
    // agrees with the slider.
    EXPECT_NEAR(w.children[0]->gui_slider_value(), 63.0f, 0.01f);
    w.gui_layout();
    EXPECT_NEAR(w.alpha, 63.0f, 0.01f);
    w.gui_set_title("Weather");
    EXPECT_STREQ(w.controls[1]->text, "Weather");
    w.opacity_slider = 0;
    w.gui_build_frame(0, 0, 1, 1, kGuiDialog);  // rebuilt: the slider child is gone
    EXPECT_EQ(w.child_count, 0);
    w.gui_unhighlight_frame();
    EXPECT_TRUE(w.controls[0]->visible);
    for (int i = 1; i < 12; ++i) EXPECT_FALSE(w.controls[i]->visible) << i;
}

TEST_F(GuiWindowTest, ScrollFramesHideThumbsWithoutRange) {
    GuiWindow tall, short_view, list, slider;
    tall.gui_build_frame(0, 0, 1, 1, kGuiTextView);
    short_view.gui_build_frame(0, 0, 1, 0.37f, kGuiTextView);
    list.gui_build_frame(0, 0, 1, 0.29f, kGuiListBox);
    EXPECT_TRUE(tall.gui_find_control(kGuiVThumb)->visible);
    // The thumb starts at the frame's height less 0.352, here 0.648. For the height of 0.37 only
    // 0.018 would be left, and the thumb is hidden.
    EXPECT_NEAR(tall.gui_find_control(kGuiVThumb)->offset_y, 1 - 0.352f, 1e-6);
    EXPECT_FALSE(short_view.gui_find_control(kGuiVThumb)->visible);
    EXPECT_FALSE(list.gui_find_control(kGuiVThumb)->visible);
    slider.gui_build_frame(0, 0, 0.6f, 0.1f, kGuiHSliderTwoColour);
    // The two-colour kind only picks the colours at build time; the window is then an ordinary
    // horizontal slider. Its scale spreads 255 over the width less 0.06, so 0.6 leaves 0.54.
    EXPECT_EQ(slider.kind, kGuiHSlider);
    EXPECT_EQ(slider.controls[0]->face[0], 255);
    EXPECT_EQ(slider.controls[1]->face[1], 255);
    EXPECT_NEAR(slider.controls[2]->scale, 255 / 0.54f, 1e-3);
}

TEST_F(GuiWindowTest, OpenOnFlightRootReactivatesTheExistingWindow) {
    root().gui_open_window(dialog_proc);
    root().gui_open_window(dialog_proc_b);
    GuiWindow* first = root().children[0];
    first->open = 0;
    gui_received().clear();
    // The closed window is found by its procedure and shown again. It gets a reactivated message
    // and no build, so its controls are not made anew.
    root().gui_open_window(dialog_proc);
    EXPECT_EQ(root().child_count, 2);
    EXPECT_EQ(root().gui_top_window(), first);  // a dialog comes to the top
    EXPECT_TRUE(first->open);
    EXPECT_EQ(gui_messages(), (std::vector<int32_t>{kGuiReactivated}));
}

TEST_F(GuiWindowTest, OpenOnTitleRootReplacesDialogsAndFadesIn) {
    // This kind makes the root behave as the title screen, where opening a dialog closes and
    // deletes those already there. From here on the old pointer serves only for comparison with
    // the log.
    root().kind = kGuiPlainPanel;
    root().gui_open_window(dialog_proc);
    GuiWindow* old = root().children[0];
    gui_received().clear();
    root().gui_open_window(dialog_proc);
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(gui_received()[0], (GuiReceived{old, kGuiClose, 0}));
    EXPECT_EQ(gui_received()[1].message, kGuiBuild);
    EXPECT_EQ(root().children[0]->alpha, 0.0f);
    EXPECT_TRUE(root().children[0]->fade_in);
    // The message box is re-activated even here.
    gui_links().message_box = dialog_proc_b;
    root().gui_open_window(dialog_proc_b);
    root().gui_open_window(dialog_proc_b);
    // The two are the dialog and one message box: opening the box did not replace the dialog, and
    // opening it again added nothing.
    EXPECT_EQ(root().child_count, 2);
}

TEST_F(GuiWindowTest, ToggleCloseAndCloseTop) {
    EXPECT_TRUE(root().gui_toggle_window(record_proc));  // none yet: opened
    GuiWindow* w = root().children[0];
    // Toggling returns whether the window is now open. Hiding sends a close but keeps the window
    // as a child, so the next toggle reactivates it without a build.
    EXPECT_FALSE(root().gui_toggle_window(record_proc));
    EXPECT_FALSE(w->open);
    EXPECT_TRUE(root().gui_toggle_window(record_proc));
    EXPECT_EQ(gui_messages(w), (std::vector<int32_t>{kGuiBuild, kGuiClose, kGuiReactivated}));
    root().gui_open_window(record_proc_b);
    // The key focus is shared scene state, so closing a window has to drop it.
    scene_proxy().gui_key_focus = 1;
    root().gui_close_window(record_proc);
    EXPECT_EQ(root().child_count, 1);
    EXPECT_FALSE(scene_proxy().gui_key_focus);
    gui_received().clear();
    root().gui_close_top_window();
    EXPECT_EQ(root().child_count, 0);
    EXPECT_EQ(gui_messages(), (std::vector<int32_t>{kGuiClose}));
    root().gui_close_top_window();  // nothing left: harmless
    GuiWindow plain;
    plain.gui_close();  // no procedure: nothing
    EXPECT_TRUE(plain.open);
}

// A dialog that closes every dialog of the title screen while it handles its own button.
int32_t self_closing_proc(GuiWindow& w, int32_t message) {
    // The message is logged before it is handled, which puts the activate ahead of the close sent
    // from inside it. Nothing may touch the window after the activate branch, since it is deleted
    // there.
    record_proc(w, message);
    if (message == kGuiBuild) {
        w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
        w.gui_add_control();
        w.gui_last_control()->gui_set_control(-0.2f, -0.2f, 0.2f, 0.0f, kGuiPushButton)->gui_set_text("Go");
    }
    if (message == kGuiActivate) gui_root().gui_open_window(dialog_proc);  // deletes this window
    return 0;
}

TEST_F(GuiWindowTest, ProceduresMayDeleteTheirOwnWindowDuringAMessage) {
    root().kind = kGuiPlainPanel;
    root().gui_open_window(self_closing_proc);
    GuiWindow* old = root().children[0];
    // On this root a window opens at alpha 0 and fades in, so it is made opaque before the click,
    // which lands in the middle of the button.
    old->alpha = 255;
    click(0, -0.1f);
    ASSERT_EQ(root().child_count, 1);
    EXPECT_NE(root().children[0]->procedure, self_closing_proc);
    EXPECT_EQ(gui_messages(old), (std::vector<int32_t>{kGuiBuild, kGuiPress, kGuiActivate, kGuiClose}));
}

TEST_F(GuiWindowTest, GameFontReachesEveryControlOfTheTree) {
    root().gui_open_window(dialog_proc);
    // A list box inside the dialog adds a second level, so the test fails if the font flag stops
    // at the root's direct children.
    root().children[0]->gui_add_child_window();
    root().children[0]->gui_top_window()->gui_build_frame(0, 0, 0.5f, 0.5f, kGuiListBox);
    root().gui_use_game_font();
    EXPECT_TRUE(root().children[0]->controls[3]->game_font);
    EXPECT_TRUE(root().children[0]->children[0]->controls[0]->game_font);
}

}  // namespace
