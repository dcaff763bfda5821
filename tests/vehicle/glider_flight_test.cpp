// A glider built from a small elements.cfg, released in level flight at 300 m
// over flat ground with no pilot input: it glides, lands and comes to rest.
#include <cmath>
#include <cstdio>

#include "vehicle_fixture.h"

namespace {

struct Flight {
    float glide_distance = 0;  // horizontal metres from release to first ground contact
    float landing_time = -1;   // s
    float final_speed = 0;     // m/s
    float max_speed = 0;       // m/s while gliding
    float max_bank = 0;        // rad while gliding
    float max_pitch = 0;       // rad, either way, while gliding
    bool finite = true;
    bool stopped = false;
};

Flight fly(float seconds, const Vec3& wind = {0, 0, 0}) {
    FlatVehicleWorld world;
    world.wind = wind;
    std::unique_ptr<VehicleObject> v(make_vehicle(kGliderElements, kGlider, {0, 300, 0}, {0, -1.0f, 25.0f}));
    if (!v) return {};
    v->autopilot_on = false;  // hands off: the glider's own stability flies it
    Flight f;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames; ++i) {
        world.next_frame();
        vehicle_update(*v, false, world);
        if (!flight_state_finite(*v)) {
            f.finite = false;
            break;
        }
        const float speed = vec3_length(v->velocity);
        if (f.landing_time < 0) {
            if (speed > f.max_speed) f.max_speed = speed;
            f.max_bank = std::fmax(f.max_bank, std::fabs(v->bank));
            if (i > 600) f.max_pitch = std::fmax(f.max_pitch, std::fabs(v->pitch));
            if (v->on_ground) {
                f.landing_time = i / 60.0f;
                const Vec3 p = v->mass_frame->scene_frame_pos();
                f.glide_distance = std::sqrt(p.x * p.x + p.z * p.z);
            }
        } else if (speed < 0.05f && i / 60.0f > f.landing_time + 2.0f) {
            f.stopped = true;
            f.final_speed = speed;
            break;
        }
        f.final_speed = speed;
    }
    return f;
}

TEST(GliderFlight, GlidesLandsAndStopsWithoutNaN) {
    Flight f = fly(400.0f);
    std::printf("glide %.0f m in %.1f s (ratio %.1f), max speed %.1f, bank %.2f, pitch %.2f, final %.3f\n",
                f.glide_distance, f.landing_time, f.glide_distance / 300.0f, f.max_speed, f.max_bank, f.max_pitch,
                f.final_speed);
    ASSERT_TRUE(f.finite);
    ASSERT_GT(f.landing_time, 0.0f) << "never touched the ground";
    // A clean glider of this span glides between 8 and 30 times its height.
    EXPECT_GT(f.glide_distance / 300.0f, 8.0f);
    EXPECT_LT(f.glide_distance / 300.0f, 30.0f);
    // Wings level and no dive after the first ten seconds.
    EXPECT_LT(f.max_speed, 60.0f);
    EXPECT_LT(f.max_bank, 0.3f);
    EXPECT_LT(f.max_pitch, 0.35f);
    EXPECT_TRUE(f.stopped) << "still moving at " << f.final_speed << " m/s";
}

TEST(GliderFlight, RisingAirLengthensTheGlide) {
    Flight still = fly(400.0f);
    Flight lift = fly(400.0f, {0, 1.0f, 0});
    Flight headwind = fly(400.0f, {0, 0, -8.0f});
    ASSERT_TRUE(lift.finite && headwind.finite);
    EXPECT_GT(lift.landing_time, still.landing_time * 1.3f);
    EXPECT_LT(headwind.glide_distance, still.glide_distance * 0.9f);
}

}  // namespace

namespace {

// Element files with absurd or broken numbers still give finite flight values.
TEST(GliderFlight, AbsurdElementValuesStayFinite) {
    const char* const files[] = {
        "body [element]\n1e30 [mass]\n0 [i_xx]\n0 [i_yy]\n0 [i_zz]\nwing [element]\n-50 [wing_sur]\nwingl [control]\n"
        "wheel [element]\n-1 [y]\n",
        "body [element]\n0 [mass]\nnan [i_xx]\nwing [element]\ninf [wing_sur]\n0 [wing_alm]\nhull [control]\n",
        "body [element]\n1e9 [mass]\n1e-30 [i_yy]\nmotor [element]\n1e9 [motor_hp]\n0 [rpm_max]\n0 [rpm_min]\n"
        "-1e9 [prop_diam]\n",
    };
    for (const char* text : files) {
        FlatVehicleWorld world;
        std::unique_ptr<VehicleObject> v(make_vehicle(text, kAirplane, {0, 50, 0}, {0, 0, 20}));
        ASSERT_NE(v, nullptr) << text;
        v->engine_on = true;
        v->has_engine = 1;
        v->controls[kInputThrottle] = 1;
        v->autopilot_on = false;
        bool finite = true;
        for (int i = 0; i < 600 && finite; ++i) {
            world.next_frame();
            vehicle_update(*v, false, world);
            finite = flight_state_finite(*v);
        }
        EXPECT_TRUE(finite) << text;
    }
}

}  // namespace
