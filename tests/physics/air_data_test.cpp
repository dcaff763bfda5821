/*
 * Checks the standard atmosphere, two small angle helpers and the step that works out the flow
 * past an element. The first two are plain calls with known results. The flow test builds a root
 * with a child element, sets wind, sea and origin in the shared world and reads the answers back
 * from the child. Its parts build on each other, so their order matters.
 */
#include "physics_fixture.h"

namespace {

struct AtmosphereCase {
    float altitude, density, temperature;
};

TEST(StandardAtmosphere, DensityAndTemperatureByAltitude) {
    const AtmosphereCase cases[] = {
        {0.0f, 1.225f, 288.0f},
        {5000.0f, 0.7361f, 255.59f},
        {11000.0f, 0.3639f, 216.70f},
        {15000.0f, 0.1937f, 216.70f},
    };
    for (const AtmosphereCase& k : cases) {
        float density = 0, temperature = 0;
        standard_atmosphere(k.altitude, density, temperature);
        EXPECT_NEAR(density, k.density, 5e-4f) << k.altitude;
        EXPECT_NEAR(temperature, k.temperature, 0.01f) << k.altitude;
    }
    float below = 0, above = 0, t = 0;
    standard_atmosphere(11000.0f, below, t);
    standard_atmosphere(11000.5f, above, t);
    EXPECT_NEAR(below, above, 1e-3f);  // continuous at the tropopause
}

TEST(AngleHelpers, WrapOneTurnAndSign) {
    struct Case {
        float in, out;
    };
    // One turn is added or taken away when the angle lies beyond pi: 7.0 - 6.2831855 = 0.7168147,
    // and 3.2 becomes about -3.083.
    for (Case k : {Case{7.0f, 0.7168147f}, Case{-7.0f, -0.7168147f}, Case{1.0f, 1.0f}, Case{3.2f, 3.2f - 6.2831855f}}) {
        EXPECT_NEAR(wrap_angle(k.in), k.out, 1e-5f) << k.in;
    }
    // 13 - 6.283 = 6.717 is still above pi, so a caller must keep angles within three pi to get a
    // full wrap.
    EXPECT_GT(wrap_angle(13.0f), kPi);  // one step only
    EXPECT_EQ(sign_of(0.0f), 1.0f);
    EXPECT_EQ(sign_of(-0.0f), 1.0f);
    EXPECT_EQ(sign_of(-2.0f), -1.0f);
    EXPECT_EQ(sign_of(3.0f), 1.0f);
}

class AirDataTest : public PhysicsTest {};

TEST_F(AirDataTest, AirVelocityAgainstWindOrWater) {
    RigidBody* root = add(make_root("body", 100.0f, 0, 0, 0));
    RigidBody* e = rigid_body_add_child(root, ElementKind::wing, "keel");
    rigid_body_refresh(*root);
    world.wind = {3.0f, 0, 4.0f};
    e->velocity = {10.0f, 0, 0};
    StepContext c = context(*root);
    rigid_body_air_data(*e, c);
    EXPECT_FALSE(e->contact[kContactWater]);
    // The flow is the element's velocity minus the wind: 10 - 3 = 7 along x and 0 - 4 = -4 along
    // z.
    EXPECT_FLOAT_EQ(e->air_velocity.x, 7.0f);
    EXPECT_FLOAT_EQ(e->air_velocity.z, -4.0f);

    with_sea();
    world.frame.current_x = 1.0f;
    world.wave_speed = 2.0f;
    rigid_body_set_position(*root, 0, -1.0f, 0);
    e->is_hydro = true;
    rigid_body_air_data(*e, c);
    EXPECT_TRUE(e->contact[kContactWater]);
    EXPECT_FLOAT_EQ(e->air_density, 1000.0f);
    EXPECT_FLOAT_EQ(e->water_level, 0.5f);  // follows the wave speed by a quarter
    // Under water the current replaces the wind, so 10 - 1 = 9 rather than 10 - 3 = 7.
    EXPECT_FLOAT_EQ(e->air_velocity.x, 9.0f);
    EXPECT_FLOAT_EQ(e->air_velocity.y, -0.5f);
    EXPECT_FLOAT_EQ(e->height, -1.0f);
    world.frame.origin_offset.y = 1000.0f;  // absolute altitude counts
    rigid_body_air_data(*e, c);
    EXPECT_FLOAT_EQ(e->height, 999.0f);
    EXPECT_FALSE(e->contact[kContactWater]);
}

}  // namespace
