/*
 * Checks a single sprite node in its two uses, as a light that can blink and grows with distance,
 * and as a plain sprite that leans with the wind. Blinking is driven by the proxy's tick through
 * the frame move, and the render only obeys the resulting blink_on. Size and lean are read back
 * from the world transform that the render leaves in the device.
 */
#include <cmath>

#include "objects/objects_local.h"
#include "objects/objects_fixture.h"

namespace {

using DecalNodeTest = ObjectsTest;

// Sway is off so that wind cannot shear the light.
DecalNode* make_light(bool blink) {
    DecalNode* d = nullptr;
    EXPECT_EQ(decal_node_create(d), 0);
    d->light_mode = 1;
    d->sway = 0;
    d->blink = blink ? 1 : 0;
    d->width = d->height = 2;
    (void)d->decal_node_set_texture(kLightTexture);
    return d;
}

// On for 1000 ms, off for 2000 ms, whatever the frame rate.
TEST_F(DecalNodeTest, BlinkingLightShowsOneSecondInThree) {
    for (uint32_t frame_ms : {16u, 40u, 100u}) {
        DecalNode* d = make_light(true);
        SceneProxy& p = scene_proxy();
        const uint32_t start = p.tick;
        uint32_t on_ms = 0, first_on = 0;
        // 9000 ms covers three cycles of 3000 ms, so the light should be on for 3000 ms in total.
        for (uint32_t t = 0; t < 9000; t += frame_ms) {
            p.tick = start + t;
            d->scene_frame_frame_move();
            if (d->blink_on) {
                if (!on_ms) first_on = t;
                on_ms += frame_ms;
            }
        }
        EXPECT_EQ(first_on, 0u) << frame_ms;  // starts off and comes on at its first update
        // Each cycle may be out by one frame, so the tolerance is three frames: 48 ms at 16 ms a
        // frame, 300 ms at 100.
        EXPECT_NEAR(double(on_ms), 3000, 3.0 * frame_ms) << frame_ms;
        // Off: not drawn; on: one quad.
        const uint64_t before = draws();
        // blink_on is set by hand here, which tests the render apart from the timing.
        d->blink_on = 0;
        d->scene_frame_render();
        EXPECT_EQ(draws(), before);
        d->blink_on = 1;
        d->scene_frame_render();
        EXPECT_EQ(draws(), before + 1);
        decal_node_release(d);
        p.tick = start;
    }
}

TEST_F(DecalNodeTest, LightSpriteKeepsItsSizeNearAndGrowsFar) {
    struct Case {
        float distance, scale;
    };
    // With a 0.785 rad field of view: its own size out to about 127 m, sqrt(7.85) at 1000 m.
    const Case cases[] = {{10, 1}, {127, 1}, {1000, std::sqrt(7.85f)}, {10000, std::sqrt(78.5f)}};
    // The expected scales fit sqrt(distance x 0.785 / 100), never below 1: 127 m gives 99.7 / 100
    // and stays at 1, while 1000 m gives sqrt(7.85).
    for (const Case& c : cases) {
        DecalNode* d = make_light(false);
        d->scene_frame_set_position(0, 2, c.distance - 50);  // the camera stands at z = -50
        d->scene_frame_render();
        const Matrix w = device().transform(transform_world);
        // The length of the matrix's first row is the scale however the sprite is turned towards
        // the camera.
        EXPECT_NEAR(std::hypot(w._11, w._12, w._13), c.scale, 1e-3) << c.distance;
        EXPECT_NEAR(w._43, c.distance - 50, 1e-3);
        decal_node_release(d);
    }
}

TEST_F(DecalNodeTest, SpriteSwaysWithTheWindAndStaysUprightWithout) {
    DecalNode* d = nullptr;
    ASSERT_EQ(decal_node_create(d), 0);
    d->width = 4, d->height = 10;
    (void)d->decal_node_set_texture("bush.dds");
    d->scene_frame_set_position(0, 5, 0);
    SceneProxy& p = scene_proxy();
    // Wind along x alone puts the whole lean in _21, the sideways shift per unit of height; _22
    // stays 1, so the sprite is sheared and not tilted.
    p.wind_x = 10, p.wind_z = 0;
    d->scene_frame_render();
    Matrix w = device().transform(transform_world);
    EXPECT_NEAR(w._21, (d->sway_a + 1) * 0.05f * d->sway_rate * 10, 1e-4);
    EXPECT_FLOAT_EQ(w._22, 1);
    d->sway = 0;
    d->scene_frame_render();
    w = device().transform(transform_world);
    EXPECT_FLOAT_EQ(w._21, 0);
    EXPECT_FLOAT_EQ(w._23, 0);
    EXPECT_EQ(d->radius, 10);  // max(height, width / 2)
    decal_node_release(d);
    p.wind_x = std::sin(kPi), p.wind_z = std::cos(kPi);
}

}  // namespace
