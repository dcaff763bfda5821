// Draws a dialog with every control kind through the GUI pass on the GL
// backend (llvmpipe) and checks sampled pixels; the picture is kept as
// /tmp/quorlan_gui_gl.png.
#include "scene/gui/gui.h"

#include <gtest/gtest.h>

#include "app/scene_proxy.h"
#include "scene/gui/gui_builders.h"
#include "scene/gui/overlay.h"
#include "tests/support/gl_device_fixture.h"

namespace {

// Both the device size and the scale that pixel_at_units uses, so the two cannot drift apart.
constexpr uint32_t kWidth = 800, kHeight = 600;

// Every control kind in one dialog.
int32_t showcase_proc(GuiWindow& w, int32_t message) {
    // Messages other than the build are ignored, so the controls are created once and later input
    // changes nothing here.
    if (message != kGuiBuild) return 0;
    w.gui_build_frame(-1.2f, -0.95f, 1.2f, 0.95f, kGuiDialog);
    w.gui_set_title("Every control");
    gui_add_control_at(w, -1.15f, 0.68f, -0.6f, 0.78f, kGuiCheckBox, "Check box")->on = 1;
    gui_add_control_at(w, -1.15f, 0.55f, -0.6f, 0.65f, kGuiPushButton, "Push");
    gui_add_control_at(w, -1.15f, 0.42f, -0.6f, 0.52f, kGuiLabel, "Label");
    gui_add_control_at(w, -1.15f, 0.29f, -0.6f, 0.39f, kGuiTitleText, "Title text");
    gui_add_control_at(w, -1.15f, 0.16f, -0.6f, 0.26f, kGuiCutCornerButton, "Cut corner");
    gui_add_control_at(w, -1.15f, 0.03f, -0.6f, 0.13f, kGuiToggleButton, "Toggle")->toggles = 1;
    gui_add_control_at(w, -1.15f, -0.10f, -0.6f, 0.00f, kGuiMenuEntry, "Menu entry")->on = 1;
    gui_add_control_at(w, -1.15f, -0.40f, -0.6f, -0.13f, kGuiGradientPanel);
    gui_add_control_at(w, -1.15f, -0.55f, -0.6f, -0.45f, kGuiTextEntry, "Entry text");
    // Control indices count from 1 and 0 means none, so the count names the control added last,
    // here the text entry. Adding another control before this line would move the focus to that
    // one.
    w.selected_control = w.control_count;  // the focused entry
    gui_add_control_at(w, -1.15f, -0.88f, -0.95f, -0.62f, kGuiPad);
    gui_add_control_at(w, -0.90f, -0.88f, -0.65f, -0.62f, kGuiKnob, "")->offset_x = 0.125f;
    gui_add_control_at(w, -0.60f, -0.88f, -0.52f, -0.80f, kGuiUpArrow);
    gui_add_control_at(w, -0.50f, -0.88f, -0.42f, -0.80f, kGuiDownArrow);
    gui_add_control_at(w, -0.40f, -0.88f, -0.32f, -0.80f, kGuiLeftArrow);
    gui_add_control_at(w, -0.30f, -0.88f, -0.22f, -0.80f, kGuiRightArrow);
    gui_add_control_at(w, -0.20f, -0.88f, 0.00f, -0.80f, kGuiHotSpot);
    gui_add_control_at(w, 0.05f, -0.88f, 0.30f, -0.62f, kGuiPicture, "Picture");
    GuiWindow* list = gui_add_child_at(w, -0.5f, 0.05f, 0.3f, 0.78f, kGuiListBox);
    const char* items[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India", "Juliet"};
    for (const char* i : items) list->gui_add_list_item(i);
    // List items count from 0, unlike controls, so this selects "Charlie".
    list->gui_select_list_item(2);
    GuiWindow* text = gui_add_child_at(w, 0.4f, 0.05f, 1.15f, 0.78f, kGuiTextView);
    text->gui_set_text("A text view with lines\nclipped at its edges when they are far too long to fit\nthird\nfourth");
    GuiWindow* combo = gui_add_child_at(w, -0.5f, -0.15f, 0.3f, -0.05f, kGuiComboBox);
    combo->gui_top_add_list_item("First");
    combo->gui_top_select_item(0);
    GuiWindow* slider = gui_add_child_at(w, 0.4f, -0.15f, 1.15f, -0.05f, kGuiHSliderTwoColour);
    // About half of 0..255, which puts the thumb near the middle and leaves a stretch of trough on
    // both sides for the colour samples.
    slider->gui_set_slider_value(128);
    GuiWindow* vslider = gui_add_child_at(w, 1.0f, -0.88f, 1.15f, -0.25f, kGuiVSlider);
    vslider->gui_set_slider_value(64);
    return 0;
}

struct GlGui : GlDeviceTest {
    void SetUp() override {
        // A failed device set-up returns here, before the root is created.
        ASSERT_NO_FATAL_FAILURE(make_device(kWidth, kHeight, "gui"));
        gui_root_init();
    }
    // The windows and the GUI's device objects go first, while the device is still there. The
    // overlay's pointer is cleared before the base class tears down, so the next test does not
    // find this test's device in it.
    void TearDown() override {
        gui_root_destroy();
        gui_invalidate_device_objects();
        overlay().device = nullptr;
        GlDeviceTest::TearDown();
    }
    // Returns the colour as 0xRRGGBB without alpha, so bytes 20 30 40 hex give 0x203040. The
    // picture must have been read back first and the point must lie inside it, since the index is
    // used as computed.
    uint32_t pixel_at_units(float x, float y) {
        const Vec2 p = overlay_to_pixels(x, y, float(kWidth), float(kHeight));
        const size_t i = (size_t(p.y) * w + size_t(p.x)) * 4;
        return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

TEST_F(GlGui, DialogWithEveryControlKind) {
    overlay().overlay_restore(*dev);
    gui_resize();
    set_default_blend_states();
    GuiWindow& root = gui_root();
    root.gui_open_window(showcase_proc);
    ASSERT_EQ(root.child_count, 1);
    GuiWindow* d = root.children[0];
    // Full opacity and no fade, so the samples show the final colours and not a step on the way to
    // them.
    d->alpha = 255;
    d->fade_in = 0;
    scene_proxy().frame_time = 0.2f;

    // This scene just lays down the background; gui_render is called after it has ended.
    ASSERT_TRUE(dev->begin_scene());
    dev->clear(clear_target | clear_zbuffer, 0xFF203040, 1.0f, 0);
    ASSERT_TRUE(dev->end_scene());
    gui_render();
    ASSERT_TRUE(read_back());
    // pixel_at_units scales by kWidth but steps through rows by the width read back, so the
    // samples mean nothing unless the two agree.
    ASSERT_EQ(w, kWidth);
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_gui_gl.png"));

    // The dialog's top edge is at 0.95, so this point still shows the clear colour.
    EXPECT_EQ(pixel_at_units(0, 0.98f), 0x203040u);             // above the dialog
    // The troughs of a two-colour slider, with the face alpha 225 of their scheme.
    const uint32_t red = pixel_at_units(0.5f, -0.09f), green = pixel_at_units(1.1f, -0.09f);
    // Bounds instead of exact values, because the troughs are slightly transparent and take on
    // some of what lies behind them.
    EXPECT_GT(red >> 16, 0xD0u);
    EXPECT_LT((red >> 8) & 0xFF, 0x20u);
    EXPECT_GT((green >> 8) & 0xFF, 0xD0u);
    EXPECT_LT(green >> 16, 0x20u);
    EXPECT_EQ(pixel_at_units(-1.13f, -0.47f), 0xFFFFF2u);       // the focused entry: pressed face of scheme 3
    EXPECT_GT(pixel_at_units(-0.875f, 0.24f) >> 16, 0x80u) << std::hex << pixel_at_units(-0.875f, 0.24f);  // orange top
    EXPECT_EQ(pixel_at_units(0.1f, 0.33f), 0xFFFFC0u);          // the list area beside an item's text
    EXPECT_EQ(pixel_at_units(-1.0f, -0.75f), 0x000000u);        // the pad's cross lines meet in its centre
}

// Puts a white panel with a white outline in a window of alpha 100, to show that the window's
// alpha lowers the face and leaves the outline alone.
TEST_F(GlGui, WindowAlphaCapsTheFaceButNotTheBorder) {
    overlay().overlay_restore(*dev);
    gui_resize();
    set_default_blend_states();
    GuiWindow& root = gui_root();
    root.gui_add_child_window();
    GuiWindow* w = root.gui_top_window();
    w->gui_init_window(-0.5f, -0.5f, 0.5f, 0.5f, kGuiNewWindow);  // own alpha
    w->alpha = 100;
    GuiControl* c = gui_add_control_at(*w, -0.5f, -0.5f, 0.5f, 0.5f, kGuiPanel);
    c->gui_control_set_colour(255, 255, 255, 255);
    c->gui_control_set_text_colour(255, 255, 255, 255);  // the border

    ASSERT_TRUE(dev->begin_scene());
    // Over black, a white face drawn with alpha 100 comes out as 255 * 100 / 255 = 100 in each
    // channel, so the blue byte read below is the alpha that was applied.
    dev->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);
    ASSERT_TRUE(dev->end_scene());
    gui_render();
    ASSERT_TRUE(read_back());
    const uint32_t face = pixel_at_units(0, 0);
    EXPECT_NEAR(int(face & 0xFF), 100, 2) << std::hex << face;
    // The outline keeps its own alpha: somewhere along the left edge a fully white pixel.
    bool white_edge = false;
    // The outline is thin and its exact pixel depends on rounding, so the test sweeps 0.02 units
    // around the edge in steps smaller than a pixel and accepts one white hit.
    for (float x = -0.51f; x < -0.49f; x += 0.001f) white_edge |= pixel_at_units(x, 0) == 0xFFFFFFu;
    EXPECT_TRUE(white_edge);
}

}  // namespace
