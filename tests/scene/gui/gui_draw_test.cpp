/*
 * Renders whole frames of the window toolkit on a null device and checks draw counts, fades,
 * matrices, hooks and scrolling. A rendered frame also moves time on by a fixed quarter second, so
 * tests step through animations by counting frames. Windows hang under a shared root, which is
 * built and torn down around each test together with the overlay's device.
 */
#include <string>

#include "gui_fixture.h"
#include "overlay_fixture.h"
#include "scene/gui/gui_builders.h"
#include "platform/window.h"

namespace {

// A toolkit drawn on a null device of 640 by 480 pixels with the built-in glyph face.
struct GuiDrawTest : GuiFixture {
    BuiltinGlyphs builtin;
    NullDevice null{640, 480};
    RenderDevice& dev = *null.device;

    // The base set-up comes first. The frame time of 0.25 s is what the expected fade and caret
    // values below are counted in.
    void SetUp() override {
        GuiFixture::SetUp();
        ASSERT_TRUE(null.device);
        overlay().overlay_restore(dev);
        scene_proxy().frame_time = 0.25f;
    }
    // Windows and device objects go while the device is still alive. The overlay outlives the
    // fixture, so its device pointer is cleared before the device is destroyed with the members.
    void TearDown() override {
        gui_root_destroy();
        gui_invalidate_device_objects();
        overlay().device = nullptr;
        GuiFixture::TearDown();
    }
    // Counts one frame alone by resetting the statistics first. Each call also advances fades and
    // the caret by one frame.
    uint64_t draws_of_one_frame() {
        dev.reset_stats();
        gui_render();
        return dev.stats().draws;
    }
    // Controls stack downwards 0.1 apart and 0.08 high, push buttons at even places and labels at
    // odd ones. The result belongs to the root, which is destroyed in TearDown.
    GuiWindow* add_dialog(int text_controls) {
        root().gui_add_child_window();
        GuiWindow* w = root().gui_top_window();
        w->gui_build_frame(-0.5f, -0.5f, 0.5f, 0.5f, kGuiDialog);
        w->gui_set_title("Dialog");
        for (int i = 0; i < text_controls; ++i) {
            w->gui_add_control();
            w->gui_last_control()->gui_set_control(-0.4f, 0.3f - 0.1f * i, 0.0f, 0.38f - 0.1f * i,
                                                   i % 2 ? kGuiLabel : kGuiPushButton)->gui_set_text("Text");
        }
        return w;
    }
};

TEST_F(GuiDrawTest, HiddenRootDrawsNothing) {
    add_dialog(2);
    root().open = 0;
    EXPECT_EQ(draws_of_one_frame(), 0u);
    root().open = 1;
    EXPECT_GT(draws_of_one_frame(), 0u);
}

// The frame without controls is the baseline, so the one extra draw is the labels' batch.
TEST_F(GuiDrawTest, TextIsBatchedPerFont) {
    GuiWindow* w = add_dialog(0);
    const uint64_t frame_only = draws_of_one_frame();
    for (int i = 0; i < 10; ++i) {
        w->gui_add_control();
        w->gui_last_control()->gui_set_control(-0.4f, 0.3f - 0.05f * i, 0.0f, 0.34f - 0.05f * i,
                                               i % 2 ? kGuiLabel : kGuiHotSpot);
        if (i % 2) w->gui_last_control()->gui_set_text("Label");
    }
    const uint64_t with_labels = draws_of_one_frame();
    // The hot spots draw nothing; five labels share one font batch.
    EXPECT_EQ(with_labels, frame_only + 1);
}

TEST_F(GuiDrawTest, AutoFadeHidesAWindowTwoSecondsAfterTheMouseLeft) {
    GuiWindow* w = add_dialog(1);
    w->auto_fade = 1;
    // Set by hand in place of a mouse over the first control, which holds the fade off.
    w->hovered_control = 1;
    draws_of_one_frame();
    EXPECT_FLOAT_EQ(w->alpha, 255);
    w->hovered_control = 0;
    // One value a frame: full up to 1 s, then 255 * 0.25 = 63.75 less each frame, reaching 0 at 2
    // s.
    const float expected[] = {255, 255, 255, 255, 191.25f, 127.5f, 63.75f, 0};
    for (float a : expected) {
        draws_of_one_frame();
        EXPECT_FLOAT_EQ(w->alpha, a) << w->fade_time;
    }
    const uint64_t faded = draws_of_one_frame();  // 2.25 s: not drawn at all
    w->auto_fade = 0;
    EXPECT_GT(draws_of_one_frame(), faded);
}

// With a plain panel as root a window opens at alpha 0 and gains 63.75 a frame. It is full after
// four frames, and the sixth shows that it stops at 255.
TEST_F(GuiDrawTest, TitleScreenWindowsFadeIn) {
    root().kind = kGuiPlainPanel;
    root().gui_open_window(dialog_proc);
    GuiWindow* w = root().children[0];
    EXPECT_FLOAT_EQ(w->alpha, 0);
    draws_of_one_frame();
    EXPECT_FLOAT_EQ(w->alpha, 63.75f);
    for (int i = 0; i < 5; ++i) draws_of_one_frame();
    EXPECT_FLOAT_EQ(w->alpha, 255);
}

TEST_F(GuiDrawTest, FocusedEntryBlinksItsCaret) {
    GuiWindow* w = add_dialog(0);
    w->gui_add_control();
    GuiControl* entry = w->gui_last_control()->gui_set_control(-0.4f, 0, 0.4f, 0.1f, kGuiTextEntry);
    entry->gui_set_text("abc");
    // Selection counts from 1, so the control count names the last control added.
    w->selected_control = w->control_count;
    // The caret time runs down by the frame time and starts again at 1 on the frame after it
    // reaches 0.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 1.0f};
    for (float t : expected) {
        draws_of_one_frame();
        EXPECT_FLOAT_EQ(entry->caret_time, t);
    }
    EXPECT_STREQ(entry->text, "abc");  // the caret is drawn, never stored
}

TEST_F(GuiDrawTest, DirtyWindowsRecomputeTheirMatrices) {
    GuiWindow* w = add_dialog(0);
    // With the overlay's own scale at 1, the matrices depend on the window's position and scale
    // alone.
    overlay().gui_scale_x = overlay().gui_scale_y = 1;
    w->gui_set_window_position(0.25f, -0.5f);
    w->gui_set_window_scale(2, 2);
    draws_of_one_frame();
    EXPECT_FALSE(w->dirty);
    EXPECT_FLOAT_EQ(w->absolute._41, 0.25f);
    // The window's scale of 2 gives a text scale of 1 / 2.
    EXPECT_FLOAT_EQ(w->text_scale_x, 0.5f);
    // The inverse view takes screen points into the window, so the window's own position must land
    // on its origin.
    const Vec3 p = vec3_transform_coord(Vec3{0.25f, -0.5f, 0}, w->inverse_view);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST_F(GuiDrawTest, DrawHookFollowsTheChildren) {
    GuiWindow* w = add_dialog(0);
    w->procedure = record_proc;
    w->draw_hook = 1;
    w->gui_add_child_window();
    GuiWindow* child = w->gui_top_window();
    child->procedure = record_proc_b;
    child->draw_hook = 1;
    draws_of_one_frame();
    // The child's hook runs before its parent's, so a parent can draw over its children.
    EXPECT_EQ(gui_received(), (std::vector<GuiReceived>{{child, kGuiDrawHook, 0}, {w, kGuiDrawHook, 0}}));
}

// A text of long lines in a dialog in front: it wraps at words within its
// view (nothing to scroll sideways), and before any click in it the wheel
// over it and the page keys move it, spent there; the wheel beside every
// window, or the page keys of a text that does not ask for them, are not.
TEST_F(GuiDrawTest, AWrappedTextReadsWithoutAClick) {
    GuiWindow* w = add_dialog(0);
    GuiWindow* view = gui_add_prose_at(*w, -0.45f, -0.45f, 0.45f, 0.4f);
    view->page_keys = 1;
    std::string text;
    // Every 40th word ends in a line break, which makes three long lines of the 120 words.
    for (int i = 0; i < 120; ++i) text += "word" + std::to_string(i) + (i % 40 == 39 ? "\n" : " ");
    view->gui_set_text(text.c_str());
    gui_render();
    const GuiControl* h = view->gui_find_control(kGuiHThumb);
    GuiControl* v = view->gui_find_control(kGuiVThumb);
    EXPECT_EQ(h->scale, 0.0f) << "no line passes the view's right edge";
    EXPECT_GT(view->lines, 3 * 3) << "three long lines take many";
    ASSERT_GT(v->scale, 0.0f) << "and the view scrolls down them";
    // The thumb's offset equals its range at the top of the text and falls to 0 at the end.
    EXPECT_FLOAT_EQ(v->offset_y, v->range);
    EXPECT_FALSE(scene_proxy().gui_key_focus);

    // The wheel message carries its signed step in the upper 16 bits, 120 for one notch; the cast
    // keeps the shift of the negative step unsigned.
    const uint32_t forward = 120u << 16, back = static_cast<uint32_t>(-120) << 16;
    move(0, 0, false);  // over the text
    EXPECT_TRUE(gui_on_key(msg_mousewheel, back));
    EXPECT_LT(v->offset_y, v->range);
    EXPECT_TRUE(gui_on_key(msg_mousewheel, forward));
    EXPECT_FLOAT_EQ(v->offset_y, v->range);
    move(0.9f, 0.9f, false);  // over no window
    EXPECT_FALSE(gui_on_key(msg_mousewheel, back));
    EXPECT_FLOAT_EQ(v->offset_y, v->range);

    EXPECT_TRUE(gui_on_key(msg_keydown, vk_next));
    // The length of one page down from the top; page up from the end, at offset 0, must give the
    // same distance.
    const float page = v->range - v->offset_y;
    EXPECT_GT(page, 0.0f);
    EXPECT_TRUE(gui_on_key(msg_keydown, vk_end));
    EXPECT_FLOAT_EQ(v->offset_y, 0.0f);
    EXPECT_TRUE(gui_on_key(msg_keydown, vk_prior));
    EXPECT_NEAR(v->offset_y, page, 1e-5f);
    EXPECT_TRUE(gui_on_key(msg_keydown, vk_home));
    EXPECT_FLOAT_EQ(v->offset_y, v->range);
    view->page_keys = 0;
    EXPECT_FALSE(gui_on_key(msg_keydown, vk_next)) << "the key goes on to the flight";
    EXPECT_FLOAT_EQ(v->offset_y, v->range);
}

}  // namespace
