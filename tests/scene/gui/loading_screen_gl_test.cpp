// The device loading screen drawn on the GL backend (llvmpipe); the picture
// is kept as /tmp/quorlan_loading.png.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "scene/gui/loading_screen.h"
#include "tests/support/gl_device_fixture.h"

namespace {

constexpr uint32_t kWidth = 800, kHeight = 600;

struct GlLoadingScreen : GlDeviceTest {
    void SetUp() override { make_device(kWidth, kHeight, "loading"); }
};

TEST_F(GlLoadingScreen, PictureMessagePanelAndBar) {
    Overlay2D o;
    o.device = dev.get();
    o.gui_scale_x = kWidth / 640.0f;
    o.gui_scale_y = kHeight / 480.0f;
    for (BitmapFont* f : o.fonts) ASSERT_TRUE(f->bitmap_font_create_device_objects(*dev));
    ASSERT_TRUE(o.overlay_load_texture_resource(kOverlayPictureResource, o.overlay_picture, false));
    // Drawn without mip filtering: a chain below the picture would be built and uploaded for nothing.
    EXPECT_EQ(dev->level_count(o.overlay_picture), 1u);
    // The application's default states: blending by source alpha, texture times colour.
    set_default_blend_states();

    o.overlay_begin_progress();
    // A first frame uploads the picture and the glyphs, so that the timed
    // frame below costs only its drawing even on a busy machine.
    o.overlay_show_progress("Loading Land Textures");
    // Four seconds into the cycle: the bar is at least 40 % full.
    o.progress_time = 4000;
    o.last_tick = tick_count();
    o.overlay_show_progress("Loading Land Textures");
    EXPECT_GE(o.progress_time, 4000);
    // The samples below need the bar under 80 %: a frame may take up to 4 s.
    EXPECT_LT(o.progress_time, 8000);

    ASSERT_TRUE(read_back());
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
    EXPECT_TRUE(dev->save_png(back_buffer_surface(), "/tmp/quorlan_loading.png"));
    auto pixel = [&](float x, float y) {
        const Vec2 p = overlay_to_pixels(x, y, float(kWidth), float(kHeight));
        if (!(p.x >= 0 && p.y >= 0 && p.x < float(w) && p.y < float(h))) {
            ADD_FAILURE() << "sample outside the window at " << p.x << ", " << p.y;
            return 0u;
        }
        const size_t i = (size_t(p.y) * w + size_t(p.x)) * 4;
        return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    };
    // The bar: filled past 20 % (cyan low, dark blue high), empty at 80 %.
    EXPECT_GT(pixel(-0.3f, -0.045f) & 0xFF00, 0xC000u);
    EXPECT_GT(pixel(-0.3f, -0.045f) & 0xFF, 0xE0u);
    EXPECT_LT(pixel(-0.3f, 0.045f) & 0xFF00, 0x2000u);
    EXPECT_NE(pixel(0.3f, -0.045f), pixel(-0.3f, -0.045f));
    // The panel is brighter than the picture beside it.
    auto sum = [](uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); };
    EXPECT_GT(sum(pixel(-0.55f, 0.35f)), sum(pixel(-0.65f, 0.35f)));
    // The picture covers the whole window, corners included.
    EXPECT_NE(pixel(-(kWidth / 640.0f) + 0.01f, kHeight / 480.0f - 0.01f), 0u);
    o.overlay_end_progress();
    o.overlay_release();
}

}  // namespace
