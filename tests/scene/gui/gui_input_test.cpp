/*
 * Feeds mouse, key and ray input to the toolkit and checks which window is told what, and in which
 * order. Most tests open dialogs under the root, clear the log so that the build messages do not
 * count, then act and compare the log. A press stores the control it hit and the release acts on
 * that control, so the tests pair the two. Others use a window of their own and set its pressed
 * control by hand. Key and text focus live in the shared scene proxy, and delayed list messages
 * come from gui_update once the tick has moved on.
 */
#include <cstring>
#include <string>

#include "gui_fixture.h"
#include "platform/window.h"

namespace {

using Msgs = std::vector<int32_t>;

// A dialog holding a list child without a procedure (items "item 0" ..) and a text entry.
int32_t list_dialog_proc(GuiWindow& w, int32_t message) {
    record_proc(w, message);
    if (message != kGuiBuild) return 0;
    w.gui_build_frame(-0.9f, -0.9f, 0.9f, 0.9f, kGuiDialog);
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(0.1f, 0.5f, 0.8f, 0.6f, kGuiTextEntry);
    w.gui_add_child_window();
    GuiWindow* list = w.gui_top_window();
    list->gui_build_frame(-0.8f, -0.8f, 0.0f, 0.0f, kGuiListBox);  // area -0.8..-0.06, 10 rows
    // Twenty items against ten rows leave half of the list out of view, so paging and the trough
    // have something to scroll. A row is 0.08 high, so a click at y -0.04 falls in the first one.
    for (int i = 0; i < 20; ++i) list->gui_add_list_item(("item " + std::to_string(i)).c_str());
    return 0;
}

struct GuiInputTest : GuiFixture {
    GuiWindow* dialog = nullptr;
    GuiWindow* list = nullptr;
    // Clears the log last, so a test sees just the messages its own input causes. Both pointers
    // hold as long as the dialog stays among the root's children.
    void open_list_dialog() {
        root().procedure = root_proc;
        root().gui_open_window(list_dialog_proc);
        dialog = root().children[0];
        list = dialog->children[0];
        gui_received().clear();
    }
};

TEST_F(GuiInputTest, ListChildWithoutProcedureTellsItsDialog) {
    open_list_dialog();
    struct Case {
        float x, y;
        Msgs dialog;
    } cases[] = {
        {-0.4f, -0.04f, {kGuiChildSelection, kGuiChildActivated}},      // the first item
        {-0.03f, -0.76f, {kGuiChildActivated}},                        // down arrow: no press message
        {-0.03f, -0.45f, {kGuiChildSliderMoved, kGuiChildActivated}},   // trough below the thumb
    };
    for (const Case& c : cases) {
        // The cases share one dialog, so the log is emptied before each; list state such as the
        // selection and the scroll position carries over.
        gui_received().clear();
        EXPECT_TRUE(down(c.x, c.y));
        up();
        EXPECT_EQ(gui_messages(dialog), c.dialog) << c.x << " " << c.y;
        // Child indices count from 1, so 1 is children[0]. The dialog needs this to know which
        // child a message is about.
        for (const GuiReceived& r : gui_received()) EXPECT_EQ(r.active_child, 1);  // names the list
    }
    // Just the first case picks an item; the arrow and the trough scroll without touching the
    // selection.
    EXPECT_EQ(list->gui_selected_list_index(), 0);
    EXPECT_EQ(list->pressed_control, 0);
    EXPECT_TRUE(scene_proxy().gui_key_focus);
    EXPECT_EQ(scene_proxy().gui_key_focus_window, list);
}

// Presses a toggle button, drags far outside the dialog and lets go. The release goes to the
// control stored by the press and not to what lies under the pointer.
TEST_F(GuiInputTest, ReleaseActivatesThePressedControlWhereverThePointerIs) {
    root().gui_open_window(dialog_proc);
    GuiWindow* d = root().children[0];
    d->gui_add_control();
    d->gui_last_control()->gui_set_control(-0.2f, -0.2f, 0.2f, 0.0f, kGuiPushButton)->gui_set_text("OK");
    d->gui_last_control()->toggles = 1;
    gui_received().clear();
    EXPECT_TRUE(down(0, -0.1f));
    // The name is matched without regard to case: the button says "OK".
    EXPECT_TRUE(d->gui_active_control_is("ok"));
    move(0.9f, 0.9f, true);
    up();
    EXPECT_EQ(gui_messages(d), (Msgs{kGuiPress, kGuiDrag, kGuiActivate}));
    // With toggles set, the release flips the button's on state.
    EXPECT_TRUE(d->gui_last_control()->on);
    EXPECT_FALSE(down(0.95f, -0.95f));  // nothing there
}

TEST_F(GuiInputTest, CloseButtonHidesAndTellsTheRoot) {
    root().procedure = root_proc;
    root().gui_open_window(dialog_proc);
    GuiWindow* d = root().children[0];
    gui_received().clear();
    // The close button sits just inside the top right corner of the frame, which ends at 0.5 both
    // ways.
    click(0.47f, 0.46f);
    EXPECT_FALSE(d->open);
    // The dialog hears the press and the close before the root hears that its child 1 was
    // activated. The dialog is hidden but still a child, so the pointer stays good.
    EXPECT_EQ(gui_received(), (std::vector<GuiReceived>{{d, kGuiPress, 0}, {d, kGuiClose, 0}, {&root(), kGuiChildActivated, 1}}));
}

TEST_F(GuiInputTest, PressBringsALowerDialogToTheTop) {
    root().gui_open_window(dialog_proc);
    root().gui_open_window(dialog_proc_b);
    GuiWindow* lower = root().children[0];
    lower->gui_set_window_position(-0.4f, 0);
    root().children[1]->gui_set_window_position(0.4f, 0);
    // The dialogs now span x -0.9..0.1 and -0.1..0.9, so x -0.8 touches just the lower one. The
    // top window is the last child, so being raised means moving to the end of the list.
    down(-0.8f, 0);
    EXPECT_EQ(root().gui_top_window(), lower);
    EXPECT_EQ(root().gui_active_child(), lower);
    up();
    // A non-dialog child under the dialogs keeps its place.
    root().gui_add_child_window();
    GuiWindow* panel = root().gui_top_window();
    std::swap(root().children[0], root().children[2]);
    panel->gui_add_control();
    panel->gui_last_control()->gui_set_control(-1, -1, -0.9f, -0.9f, kGuiPushButton);
    // After the swap the panel is children[0], beneath both dialogs, and this point lies outside
    // them. The press reaches the panel without raising it.
    EXPECT_TRUE(down(-0.95f, -0.95f));
    up();
    EXPECT_EQ(root().children[0], panel);
}

// A question box holds the screen: while it is up, a click anywhere but on
// it presses nothing (the menu bar's icons, a window under it, the scene
// beside it) yet is spent, and hovering beside it unfolds or lights nothing.
TEST_F(GuiInputTest, AQuestionBoxTakesEveryClickWhileItIsUp) {
    // The in-flight menu bar: its icons unfold while the pointer is over its panel.
    root().procedure = root_proc;
    root().gui_add_control();
    // The panel itself cannot be pressed, so a click in this strip goes to the button that shares
    // its rectangle.
    root().gui_last_control()->gui_set_control(-1, 0.8f, 1, 1, kGuiMenuPanel)->hit_enabled = 0;
    root().gui_add_control();
    GuiControl* icons = root().gui_last_control()->gui_set_control(-1, 0.8f, 1, 1, kGuiPushButton);
    root().gui_open_window(dialog_proc);
    GuiWindow* under = root().children[0];
    under->gui_set_window_position(-0.4f, 0);
    root().gui_open_window(dialog_proc_b);
    GuiWindow* box = root().children[1];
    // The box now covers x -0.05..0.95 and y -0.7..0.3, partly over the window beneath it, which
    // covers x -0.9..0.1 and y -0.5..0.5. The points tried below lie outside the box.
    box->gui_set_window_position(0.45f, -0.2f);
    box->gui_add_control();
    box->gui_last_control()->gui_set_control(-0.2f, -0.2f, 0.2f, 0.0f, kGuiPushButton)->gui_set_text("Yes");
    box->modal = 1;
    // The window under it, asked to the top as a click would, stays beneath.
    std::swap(root().children[0], root().children[1]);
    gui_received().clear();
    const struct {
        const char* what;
        float x, y;
    } beside[] = {{"the root's icons", 0, 0.9f}, {"the window under it", -0.7f, 0}, {"the scene", -0.95f, -0.9f}};
    for (const auto& c : beside) {
        EXPECT_TRUE(down(c.x, c.y)) << c.what << ": the click is spent";
        up();
        EXPECT_EQ(root().pressed_control, 0) << c.what;
        EXPECT_EQ(under->pressed_control, 0) << c.what;
        // Hovering is tried apart from clicking, because a plain move could unfold the menu even
        // where a press is swallowed.
        move(c.x, c.y, false);
        EXPECT_EQ(root().hovered_control, 0) << c.what;
        EXPECT_EQ(under->hovered_control, 0) << c.what;
        EXPECT_FALSE(icons->visible) << c.what << ": the menu's icons stay folded";
    }
    EXPECT_EQ(gui_messages(&root()), Msgs{});
    EXPECT_EQ(gui_messages(under), Msgs{});
    EXPECT_EQ(root().gui_top_window(), box) << "the box stays on top";
    // The button's centre: its rectangle, moved with the box, covers x 0.25..0.65 and y
    // -0.4..-0.2.
    EXPECT_TRUE(down(0.45f, -0.3f));
    EXPECT_TRUE(box->gui_active_control_is("yes"));
    up();
    EXPECT_EQ(gui_messages(box), (Msgs{kGuiPress, kGuiActivate}));

    // Answered and hidden, it holds nothing.
    box->open = 0;
    // The move comes first: it unfolds the icons, and the press after it makes them the root's
    // active control.
    move(0, 0.9f, false);
    EXPECT_TRUE(icons->visible);
    EXPECT_TRUE(down(0, 0.9f));
    EXPECT_EQ(root().gui_active_control(), icons);
    up();
}

TEST_F(GuiInputTest, TitleBarDragMovesAndZoomScalesToThreeQuarters) {
    root().gui_open_window(dialog_proc);
    GuiWindow* d = root().children[0];
    // Grabs the title bar just under the top edge at 0.5. The drag runs from (0, 0.45) to (0.2,
    // 0.35), so the window should shift by 0.2 and -0.1, give or take the rounding to pixels.
    down(0, 0.45f);
    move(0.2f, 0.35f, true);
    up();
    EXPECT_NEAR(d->placement._41, 0.2f, 0.004f);
    EXPECT_NEAR(d->placement._42, -0.1f, 0.005f);

    GuiWindow w;
    w.gui_build_frame(-0.6f, -0.45f, 0.6f, 0.45f, kGuiDialog);  // 1.2 by 0.9
    overlay().gui_scale_x = overlay().gui_scale_y = 2.0f;            // 1280 by 960
    w.pressed_control = 4;                                           // the zoom button
    w.gui_window_release();
    // At scale 2 the screen is 4 units across and three quarters of that is 3. The width allows 3
    // / 1.2 = 2.5 and the height 3 / 0.9 = 3.33; the smaller factor is used for both axes, so the
    // window keeps its shape.
    EXPECT_FLOAT_EQ(w.placement._11, 2.5f);
    EXPECT_FLOAT_EQ(w.placement._22, 2.5f);
    EXPECT_LE(w.placement._42, 2.0f - 2.5f * 0.37f + 1e-5f);  // kept under the top edge
    // The zoom button works as a switch: a second release on it takes the scale back to 1.
    w.pressed_control = 4;
    w.gui_window_release();
    EXPECT_FLOAT_EQ(w.placement._11, 1.0f);
}

TEST_F(GuiInputTest, FrameCornersNeverScaleBelowHalf) {
    GuiWindow w;
    w.gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
    // Stands in for a real press, which would note the scale at which the drag starts. The frame
    // is 1 by 1, so a move of 0.1 changes the scale by 0.1.
    w.press_scale_x = w.press_scale_y = 1;
    w.pressed_control = 12;  // top-right corner: both scales grow with the move
    w.gui_window_drag(0.1f, 0.2f);
    EXPECT_FLOAT_EQ(w.placement._11, 1.1f);
    EXPECT_FLOAT_EQ(w.placement._22, 1.2f);
    // 1 - 5 would give -4 and turn the window inside out; the scale stops at 0.5.
    w.gui_window_drag(-5, -5);
    EXPECT_FLOAT_EQ(w.placement._11, 0.5f);
    EXPECT_FLOAT_EQ(w.placement._22, 0.5f);
    w.pressed_control = 5;  // left edge: only x, shrinking when moved right
    w.placement._11 = 1;
    w.gui_window_drag(0.1f, 0.3f);
    EXPECT_FLOAT_EQ(w.placement._11, 0.9f);
    // Still the 0.5 of the earlier drag: a side edge leaves the other axis alone.
    EXPECT_FLOAT_EQ(w.placement._22, 0.5f);
}

TEST_F(GuiInputTest, SliderDragTellsTheParentEveryStepAndReleaseCommits) {
    root().procedure = root_proc;
    root().gui_add_child_window();
    GuiWindow* s = root().gui_top_window();
    s->gui_build_frame(-0.5f, 0, 0.5f, 0.1f, kGuiHSlider);  // thumb -0.5..-0.44, y 0.028..0.092
    gui_received().clear();
    // Lands in the middle of the thumb; a press on the trough would move it. The two moves of 0.1
    // add up to the 0.2 checked below.
    down(-0.47f, 0.06f);
    move(-0.37f, 0.06f, true);
    move(-0.27f, 0.06f, true);
    up();
    EXPECT_EQ(gui_messages(&root()),
              (Msgs{kGuiChildSelection, kGuiChildSliderMoved, kGuiChildSliderMoved, kGuiChildActivated}));
    const GuiControl* thumb = s->gui_find_control(kGuiHThumb);
    EXPECT_NEAR(thumb->offset_x, 0.2f, 0.01f);
    // The release stores the dragged offset as the thumb's settled value.
    EXPECT_FLOAT_EQ(thumb->value_x, thumb->offset_x);
    // The thumb is 0.06 wide on a slider of 1.0, so it travels 0.94, and an offset of 0.2 reads as
    // about 54. The 0.01 allowed on the offset is worth 2.7 here, hence the tolerance of 3.
    EXPECT_NEAR(s->gui_slider_value(), 0.2f * 255 / 0.94f, 3);
    EXPECT_FLOAT_EQ(s->controls[0]->x2, thumb->x1 + thumb->offset_x);  // troughs end at the thumb
}

TEST_F(GuiInputTest, HoverSetsMenusAndResizeCursors) {
    root().gui_open_window(dialog_proc);
    GuiWindow* d = root().children[0];
    move(0.5f, 0, false);  // right edge
    EXPECT_EQ(d->gui_hovered_control()->kind, kGuiRightEdge);
    EXPECT_TRUE(overlay().gui_cursor_changed);
    move(0.95f, -0.95f, false);
    // Moving off the dialog must clear both the cursor flag and the hovered control, or the resize
    // cursor would stay on.
    EXPECT_FALSE(overlay().gui_cursor_changed);
    EXPECT_EQ(d->hovered_control, 0);
}

TEST_F(GuiInputTest, RayPressTakesTheLastCreatedControl) {
    GuiWindow w;
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(-1, -1, 1, 1, kGuiPushButton);
    w.gui_add_control();
    w.gui_last_control()->gui_set_control(-0.5f, -0.5f, 0.5f, 0.5f, kGuiPushButton);
    w.gui_set_window_position(0, 0);
    w.placement._43 = 5;  // the window's plane at z = 5, nearer than nothing else
    // The placement was written directly after the call that sets the position, so the window has
    // to be marked as changed by hand.
    w.dirty = 1;
    // The ray passes through both buttons, and the later and smaller one is on top. It starts at z
    // 0 and the plane is at 5, so the distance is 5.
    EXPECT_TRUE(w.gui_window_ray_down(Vec3{0.1f, 0.2f, 0}, Vec3{0, 0, 1}));
    EXPECT_EQ(w.pressed_control, 2);
    EXPECT_FLOAT_EQ(w.hit_distance, 5);
    EXPECT_NEAR(w.mouse_x, 0.1f, 1e-5);
    EXPECT_FALSE(w.gui_window_ray_down(Vec3{0.1f, 0.2f, 0}, Vec3{0, 0, -1}));  // facing away
    // The triangle is the half of the unit square where x is at most y: (0.2, 0.5) falls inside it
    // and (0.9, 0.1) in the other half.
    Vec3 a{0, 0, 1}, b{0, 1, 1}, c{1, 1, 1};
    float t = 0;
    EXPECT_TRUE(gui_ray_hits_triangle(Vec3{0.2f, 0.5f, 0}, Vec3{0, 0, 1}, a, b, c, t));
    EXPECT_FALSE(gui_ray_hits_triangle(Vec3{0.9f, 0.1f, 0}, Vec3{0, 0, 1}, a, b, c, t));
}

TEST_F(GuiInputTest, HiddenRootIgnoresTheMouseAndEscapeShowsTheFlightMenu) {
    root().gui_open_window(dialog_proc);
    // Hiding the root shuts out its children too: the dialog is under the point pressed next but
    // gets no message.
    root().open = 0;
    gui_received().clear();
    EXPECT_FALSE(down(0, 0));
    up();
    EXPECT_TRUE(gui_received().empty());
    gui_links().flight_menu = root_proc;
    gui_on_key(msg_keydown, vk_escape);
    // Escape gives the hidden root the linked menu's procedure to build with, so the root's log
    // holds one build message.
    EXPECT_EQ(gui_messages(&root()), (Msgs{kGuiBuild}));
    EXPECT_EQ(sounds.played(), (std::vector<int32_t>{4}));
}

TEST_F(GuiInputTest, EscapeClosesDialogsThenOpensQuit) {
    gui_links().quit = record_proc_b;
    root().gui_open_window(dialog_proc);
    root().gui_open_window(dialog_proc_b);
    root().children[1]->open = 0;  // the top dialog is hidden: closed silently on the way
    // One key press removes both: the hidden dialog on top does not use up the Escape, which goes
    // on to the visible one beneath. With no dialog left, the next Escape opens the quit window.
    gui_on_key(msg_keydown, vk_escape);
    EXPECT_EQ(root().child_count, 0);
    gui_on_key(msg_keydown, vk_escape);
    ASSERT_EQ(root().child_count, 1);
    EXPECT_EQ(root().children[0]->procedure, record_proc_b);
}

TEST_F(GuiInputTest, TextEntryEditsAndEnterSendsEnter) {
    open_list_dialog();
    GuiControl* entry = dialog->gui_find_control(kGuiTextEntry);
    entry->gui_set_text("ab");
    // Clicking the entry gives it the text focus and copies its text into the shared edit buffer.
    click(0.4f, 0.55f);
    SceneProxy& hub = scene_proxy();
    ASSERT_TRUE(hub.gui_text_entry_focus);
    EXPECT_STREQ(hub.gui_edit_text, "ab");
    // Step by step: 'c' gives "abc", backspace (8) takes it off again, tab (9) adds a line break
    // and 'd' follows it.
    for (uint32_t c : {uint32_t{'c'}, uint32_t{8}, uint32_t{9}, uint32_t{'d'}}) gui_on_key(msg_char, c);
    EXPECT_STREQ(entry->text, "ab\nd");
    gui_received().clear();
    gui_on_key(msg_keydown, vk_return);
    // Read without a window filter, so this also proves that no other window was told anything.
    EXPECT_EQ(gui_messages(), (Msgs{kGuiEnter}));
    EXPECT_FALSE(hub.gui_text_entry_focus);
    EXPECT_EQ(dialog->selected_control, 0);

    // 1023 characters are as many as the entry takes.
    std::string full(1023, 'x');
    entry->gui_set_text(full.c_str());
    click(0.4f, 0.55f);
    sounds.clear();
    gui_on_key(msg_char, 'y');
    EXPECT_EQ(std::string(entry->text), full);  // full: unchanged, but it still clicks
    EXPECT_EQ(sounds.played(), (std::vector<int32_t>{4}));
}

TEST_F(GuiInputTest, ListKeysAndTypeAheadTellTheParentOnceAfterTheDelay) {
    open_list_dialog();
    click(-0.4f, -0.04f);  // item 0, key focus to the list
    gui_received().clear();
    // Page Down moves by the ten visible rows, from item 0 to item 10.
    gui_on_key(msg_keydown, vk_next);
    EXPECT_EQ(list->gui_selected_list_index(), 10);
    EXPECT_TRUE(list->gui_control_at(list->selected_control)->visible);  // scrolled into view
    // The second key comes within the delay and starts it anew. The first update then runs 700 ms
    // after the first key but 400 ms after the second, and stays silent; the next, at 501 ms,
    // reports both steps as one change.
    scene_proxy().tick += 300;
    gui_on_key(msg_keydown, vk_down);
    EXPECT_EQ(list->gui_selected_list_index(), 11);
    scene_proxy().tick += 400;
    gui_update();
    EXPECT_TRUE(gui_received().empty());  // 400 ms after the last key
    scene_proxy().tick += 101;
    gui_update();
    EXPECT_EQ(gui_messages(dialog), (Msgs{kGuiChildSelection, kGuiChildActivated}));
    // The report is sent once; a further update adds nothing.
    gui_update();
    EXPECT_EQ(gui_received().size(), 2u);

    // The wheel distance is in the upper 16 bits, 120 for a notch. For -120 the shift drops the
    // upper half of the number and leaves 0xFF880000, which reads back as a negative distance.
    gui_on_key(msg_mousewheel, 120u << 16);  // forward: up one item
    EXPECT_EQ(list->gui_selected_list_index(), 10);
    gui_on_key(msg_mousewheel, static_cast<uint32_t>(-120) << 16);
    EXPECT_EQ(list->gui_selected_list_index(), 11);
    gui_received().clear();
    gui_on_key(msg_keydown, vk_return);  // Enter releases the list as a click would
    EXPECT_EQ(gui_messages(dialog), (Msgs{kGuiChildActivated}));
    EXPECT_FALSE(scene_proxy().gui_key_focus);
}

TEST_F(GuiInputTest, HidingADialogDropsTheFocusOfItsList) {
    open_list_dialog();
    click(-0.4f, -0.04f);
    ASSERT_TRUE(scene_proxy().gui_key_focus);
    dialog->open = 0;
    // Writing open directly does not touch the focus; the update notices that the list is no
    // longer showing and lets it go.
    gui_update();
    EXPECT_FALSE(scene_proxy().gui_key_focus);
    gui_on_key(msg_keydown, vk_down);  // no focus: nothing
    EXPECT_EQ(list->gui_selected_list_index(), 0);
}

TEST_F(GuiInputTest, EmptyListArrowsAndTroughDoNotMove) {
    GuiWindow w;
    w.gui_build_frame(0, 0, 0.5f, 1, kGuiListBox);
    GuiControl* thumb = w.gui_find_control(kGuiVThumb);
    const float before = thumb->offset_y;
    // With no items there is nothing to scroll, yet each press still counts as handled. The
    // indices count from 1, and y 0.05 is near the bottom of the frame, well below a thumb resting
    // at the top.
    for (int32_t pressed : {2, 3, 4}) {  // trough, down and up arrows
        w.pressed_control = pressed;
        w.mouse_y = 0.05f;
        EXPECT_TRUE(w.gui_window_press());
    }
    EXPECT_FLOAT_EQ(thumb->offset_y, before);
}

}  // namespace
