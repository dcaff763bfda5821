// The terrain under opaque ground decals is left unshaded in the main pass:
// the picture and what the frame draws after the land must stay those of the
// terrain shaded in full. A hole (ground left out where no decal paints) or a
// depth left different would show in the pixels of the runway's frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"
#include "app/shadow_marks.h"
#include "platform/render_device.h"
#include "shot_harness.h"

namespace {

constexpr float kRunwayWestEnd[2] = {20450, 9800};
constexpr float kOnRunway[2] = {20700, 9800};

// The frame drawn again as it stands (nothing moves between two draws), its pixels and draws.
// The stencil's pixels then show darkened as the vehicles' shadows darken them: what
// the land leaves in the stencil would show in the pixels too.
bool draw_again(std::vector<uint8_t>& rgba, uint64_t& draws) {
    RenderDevice& device = *app().device;
    const uint64_t before = device.stats().draws;
    scene().scene_render();
    draws = device.stats().draws - before;
    if (device.begin_scene()) {
        scene_proxy_mark_shadow(0, 0, float(kShotWidth), float(kShotHeight));
        scene_proxy_draw_stencil_shadow(&device);
        (void)device.end_scene();
    }
    uint32_t w = 0, h = 0;
    return device.read_pixels(back_buffer_surface(), rgba, w, h) && !rgba.empty();
}

// The runway from the free camera, and the jet standing on it.
TEST(DecalCover, RunwayFramesMatchTheTerrainShadedInFull) {
    ASSERT_TRUE(ShotHarness::start());
    const ShotPose poses[] = {
        {"decal_cover_runway", kRunwayWestEnd[0], kRunwayWestEnd[1], 2, 90, -2, 10.0f},
        {"decal_cover_jet", kOnRunway[0], kOnRunway[1], 0, 90, -8, 10.0f, 132, nullptr, "jet"},
    };
    App& a = app();
    for (const ShotPose& pose : poses) {
        SCOPED_TRACE(pose.name);
        // Frames enough for the land's halved detail copies, which grow a few layers a frame, to be whole.
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 20));
        std::vector<uint8_t> covered, full;
        uint64_t covered_draws = 0, full_draws = 0;
        ASSERT_TRUE(draw_again(covered, covered_draws));
        // Without stencil bits the land draws its terrain in full.
        const uint8_t stencil = a.can_shadow_volume;
        a.can_shadow_volume = 0;
        const bool drawn = draw_again(full, full_draws);
        a.can_shadow_volume = stencil;
        ASSERT_TRUE(drawn);
        // The covered frame drew the covered patches' depth and the decals' marks as well.
        EXPECT_GT(covered_draws, full_draws);
        EXPECT_EQ(differing_bytes(covered, full), 0u);
    }
    ShotHarness::stop();
}

}  // namespace
