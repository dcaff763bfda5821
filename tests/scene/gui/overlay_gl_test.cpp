// Draws text and shapes through the overlay on the GL backend (llvmpipe) and
// checks sampled pixels; the picture is kept as /tmp/quorlan_overlay_gl.png.
#include "scene/gui/overlay.h"

#include <gtest/gtest.h>

#include "tests/support/gl_device_fixture.h"

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

struct GlOverlay : GlDeviceTest {
    void SetUp() override { make_device(kWidth, kHeight, "overlay"); }

    // The 2D states the overlay's callers set.
    void set_2d_states() {
        dev->set_render_state(rs_lighting, 0);
        dev->set_render_state(rs_zenable, zb_false);
        dev->set_render_state(rs_cullmode, cull_none);
        dev->set_render_state(rs_fogenable, 0);
        set_default_blend_states();
        dev->set_transform(transform_world, Matrix());
        dev->set_transform(transform_projection, Matrix());
        dev->set_transform(transform_view, overlay_view_transform(float(kWidth), float(kHeight)));
    }
    uint32_t pixel_at_units(float x, float y) {
        const Vec2 p = overlay_to_pixels(x, y, float(kWidth), float(kHeight));
        const size_t i = (size_t(p.y) * w + size_t(p.x)) * 4;
        return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
    int text_pixels(float x1, float y1, float x2, float y2, uint32_t rgb) {
        int n = 0;
        const Vec2 a = overlay_to_pixels(x1, y2, float(kWidth), float(kHeight));
        const Vec2 b = overlay_to_pixels(x2, y1, float(kWidth), float(kHeight));
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x) {
                const size_t i = (size_t(y) * w + size_t(x)) * 4;
                if ((uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]) == rgb) ++n;
            }
        return n;
    }
};

TEST_F(GlOverlay, TextAndShapesOnTheVirtualScreen) {
    Overlay2D o;
    o.device = dev.get();
    o.gui_scale_x = kWidth / 640.0f;
    o.gui_scale_y = kHeight / 480.0f;
    for (BitmapFont* f : o.fonts) ASSERT_TRUE(f->bitmap_font_create_device_objects(*dev));
    ASSERT_TRUE(o.game_font->bitmap_font_create_device_objects(*dev));

    ASSERT_TRUE(dev->begin_scene());
    dev->clear(clear_target | clear_zbuffer, 0xFF203040, 1.0f, 0);
    set_2d_states();
    o.overlay_update_scale();

    // The virtual screen's frame and a panel with a bevel, as the loading screen has them.
    o.overlay_draw_rect(-0.999f, -0.999f, 0.999f, 0.999f, 0xFFFFFF00);
    o.overlay_fill_rect_gradient(-0.6f, 0.1f, 0.6f, 0.9f, 0x40FFFFFF, 0xC0FFFFFF);
    o.overlay_draw_bevel(-0.6f, 0.1f, 0.6f, 0.9f, false, 0xFF000000, 0xFFFFFFFF);
    o.overlay_draw_text(-0.6f, 0.5f, 0.6f, 0.9f, "Loading Vehicle [100% Glider]", 0, 0, 0, 1, true, kFontCentred);
    for (int f = 0; f < kOverlayFontCount; ++f)
        o.overlay_draw_text_font(-0.55f, 0.45f - 0.1f * f, 0.6f, 0.55f - 0.1f * f, "Font: Heading 270 ~ | \x80 \xe9",
                                 0xFFFFFFFF, 1, 1, f, 0);
    o.game_font->bitmap_font_draw_text(-0.55f, -0.25f, 0.6f, -0.15f, "Handwriting 12 ~", 0, 0, 0, o.text_scale_x,
                                     o.text_scale_y, 0xFFFFE080);

    // Instruments: ring, ticks, needle, pointer, and the loading bar.
    o.overlay_fill_ring(-0.6f, -0.6f, 0.2f, 0.24f, 0xFFC0C0C0, 36, 0);
    o.overlay_draw_ticks(-0.6f, -0.6f, 0.14f, 0.2f, 0xFFFFFFFF);
    o.overlay_fill_needle(-0.6f, -0.6f, 0.15f, 1, -kPi / 4, 0xFFFF4040);
    o.overlay_fill_ellipse(0.0f, -0.6f, 0.12f, 0xFF40FF40, 36, 0, 0.75f);
    o.overlay_fill_pointer(0.0f, -0.6f, 0.1f, 0, 0xFF000000);
    o.overlay_fill_rect_gradient(0.3f, -0.7f, 0.9f, -0.6f, 0xFF00FFFF, 0xFF0000C0);
    o.overlay_draw_bevel(0.3f, -0.7f, 0.9f, -0.6f, true, 0xFF000000, 0xFFFFFFFF);
    o.overlay_draw_heading_tape(0.6f, -0.3f, 0xFF80FF80, 1.0f, true, 0.3f);
    o.overlay_fill_cross_mark(0.8f, 0.8f, 0.9f, 0.9f, 0xFFFF0000);
    ASSERT_TRUE(dev->end_scene());

    ASSERT_TRUE(read_back());
    ASSERT_EQ(w, kWidth);
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_overlay_gl.png"));

    EXPECT_EQ(pixel_at_units(0.8f, 0), 0x203040u);                 // clear colour
    EXPECT_EQ(pixel_at_units(0.0f, -0.6f + 0.05f), 0x000000u);      // pointer over the ellipse
    EXPECT_EQ(pixel_at_units(0.0f, -0.6f - 0.1f), 0x40FF40u);       // the ellipse below the pointer
    EXPECT_EQ(pixel_at_units(-0.6f, -0.6f + 0.22f * 1.0f), 0xC0C0C0u);  // the ring at 12 o'clock
    EXPECT_EQ(pixel_at_units(-0.6f, -0.6f), 0xFF4040u);              // needle hub
    // The bar: cyan at its bottom, dark blue at its top.
    const uint32_t bottom = pixel_at_units(0.6f, -0.695f), top = pixel_at_units(0.6f, -0.605f);
    EXPECT_GT(bottom & 0xFF00, 0xE000u);
    EXPECT_LT(top & 0xFF00, 0x1000u);
    // Text: white glyph pixels in the font rows, black in the panel title.
    EXPECT_GT(text_pixels(-0.55f, 0.45f, 0.6f, 0.55f, 0xFFFFFF), 40);
    EXPECT_GT(text_pixels(-0.6f, 0.6f, 0.6f, 0.8f, 0x000000), 40);
}

}  // namespace
