// Environment sampling: air data, decks, wrapped turn rates, engine levels,
// spring-back of momentary controls and the collision horn.
#include <cmath>

#include "vehicle_fixture.h"

namespace {

class EnvironmentTest : public ::testing::Test {
protected:
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v = vehicle_from_elements("body [element]\n", kAirplane, 0, 100, 0);

    void place(float y) {
        v->mass_frame->scene_frame_set_position(0, y, 0);
        v->mass_frame->scene_frame_update_transform();
    }
    // Advances the world by a frame before each sample, so filtered values see time pass; a larger
    // count lets them settle.
    void sample(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.next_frame();
            vehicle_sample_environment(*v, world);
        }
    }
};

TEST_F(EnvironmentTest, AtmosphereIsContinuousAtTheTropopause) {
    place(11000);
    sample();
    const float below = v->air_density;
    EXPECT_NEAR(below, 0.364f, 0.002f);
    EXPECT_NEAR(v->air_temperature, 216.7f, 0.1f);
    // Half a metre higher the temperature is the constant 216.7. The density may differ by only
    // 0.002, so the two formulas must meet at 11000 m.
    place(11000.5f);
    sample();
    EXPECT_NEAR(v->air_density, below, 0.002f);
    EXPECT_FLOAT_EQ(v->air_temperature, 216.7f);
    // Origin offset counts into the altitude.
    world.frame.origin_offset = {0, 500, 0};
    place(0);
    sample();
    EXPECT_FLOAT_EQ(v->altitude, 500);
}

TEST_F(EnvironmentTest, AirDataAndGlow) {
    place(0);
    v->velocity = {0, 0, 100};
    // Mach comes from this field and not from the true airspeed: 170 / 340.2 is about 0.5, where
    // 110 would give 0.32. The true airspeed is taken against the wind, 100 - (-10) = 110.
    v->airspeed = 340.0f * 0.5f;
    world.wind = {0, 0, -10};
    sample();
    EXPECT_FLOAT_EQ(v->true_airspeed, 110);
    EXPECT_NEAR(v->mach, 170.0f / std::sqrt(401.87f * 288.0f), 1e-4f);
    EXPECT_NEAR(v->stagnation_temperature, 288.0f * (1.0f + 0.2f * v->mach * v->mach), 0.01f);
    EXPECT_NEAR(v->glow_wavelength, 2898.0f / v->stagnation_temperature, 1e-4f);
    EXPECT_FLOAT_EQ(v->height_above_ground, 0);
}

TEST_F(EnvironmentTest, DeckGivesHeightAndRelativeVelocity) {
    place(12);
    world.has_deck = true;
    world.deck_top = 10;
    world.deck_speed = {0, 0, 8};
    // Ground speed is measured against the moving deck, 8.1 - 8 = 0.1, and height from its top, 12
    // - 10 = 2.
    v->velocity = {0, 0, 8.1f};
    sample();
    EXPECT_TRUE(v->on_deck);
    EXPECT_FLOAT_EQ(v->height_above_ground, 2);
    EXPECT_NEAR(v->ground_speed, 0.1f, 1e-5f);
}

TEST_F(EnvironmentTest, HeadingAcrossPiGivesASmallTurnRate) {
    v->mass_frame->scene_frame_set_rotation(3.1f, 0, 0);
    v->mass_frame->scene_frame_update_transform();
    sample();
    // The rate is smoothed, so the first sample's share is cleared and the result holds a tenth of
    // the second sample's rate alone.
    v->turn_rate = 0;
    v->mass_frame->scene_frame_set_rotation(-3.1f, 0, 0);
    v->mass_frame->scene_frame_update_transform();
    sample();
    // From 3.1 to -3.1 the short way is 2 pi - 6.2, about 0.083 rad. Unwrapped, the step would be
    // -6.2, some 75 times larger and of the wrong sign.
    EXPECT_NEAR(v->turn_rate, 0.1f * (2 * kPi - 6.2f) / world.frame.sim_step, 1e-2f);
    EXPECT_LT(std::fabs(v->turn_rate), 1.0f);
}

TEST_F(EnvironmentTest, EngineLevels) {
    v->type = kBoat;
    v->has_engine = 1;
    v->engine_on = true;
    struct Case {
        float throttle, level;
    };
    // A boat's lever idles in the middle, so 0.5 gives the low level 0.2 while both ends give full
    // level.
    for (Case c : {Case{0.5f, 0.2f}, Case{0.0f, 1.0f}, Case{1.0f, 1.0f}}) {
        v->controls[kInputThrottle] = c.throttle;
        v->power_levels[0] = 0;
        sample(60 * 30);
        EXPECT_NEAR(v->power_levels[0], c.level, 0.01f) << c.throttle;
        // With a single engine the second throttle copies the main lever.
        EXPECT_FLOAT_EQ(v->controls[kInputThrottle2], c.throttle);
    }
    // The last case left the level near 1, so sixty frames of decay should leave about 0.37.
    v->engine_on = false;
    sample(60);
    EXPECT_NEAR(v->power_levels[0], std::exp(-1.0f), 0.02f);  // decays at the rate of the frame time
    // Without an engine the engine cannot run.
    v->engine_on = true;
    v->has_engine = 0;
    sample();
    EXPECT_FALSE(v->engine_on);
}

TEST_F(EnvironmentTest, TwinThrottlesFollowTheLeverOrTheirMean) {
    v->twin_engines = 1;
    v->controls[kInputThrottle1] = 0.2f;
    v->controls[kInputThrottle2] = 0.6f;
    sample();
    // Without an override the main lever follows the two throttles, (0.2 + 0.6) / 2 = 0.4; with
    // one, it drives both.
    EXPECT_FLOAT_EQ(v->controls[kInputThrottle], 0.4f);
    v->overrides[kInputThrottle] = 1;
    v->controls[kInputThrottle] = 0.9f;
    sample();
    EXPECT_FLOAT_EQ(v->controls[kInputThrottle1], 0.9f);
    EXPECT_FLOAT_EQ(v->controls[kInputThrottle2], 0.9f);
}

TEST_F(EnvironmentTest, MomentaryControlsSpringBackAndHornSounds) {
    v->flow_input = 1;
    v->thruster_inputs[0] = 1;
    v->thrusters_held = true;
    sample();
    EXPECT_FLOAT_EQ(v->flow_input, 0.9f);
    // The held flag keeps the thruster input at 1, while the flow input, which has no such hold
    // here, loses a tenth in one sample.
    EXPECT_FLOAT_EQ(v->thruster_inputs[0], 1);
    // A fuel time of zero must give a fraction of 0, not the infinity or NaN of a division by it.
    v->fuel_time = 0;
    world.threat = true;
    sample();
    EXPECT_TRUE(v->horn_event);
    EXPECT_EQ(v->horn_end_time, world.frame.tick_ms + 100);
    EXPECT_FLOAT_EQ(v->fuel_fraction, 0);
}

}  // namespace
