// A glider built from a small elements.cfg, released in level flight at 300 m
// over flat ground with no pilot input: it glides, lands and comes to rest.
#include <cmath>
#include <cstdio>

#include "vehicle_fixture.h"

namespace {

// Body, two wings behind the centre of gravity, a tailplane set at negative
// incidence, a fin, a fuselage drag surface, a main wheel and two skids.
const char* const kGliderElements =
    "body\t[element]\n300\t[mass]\n900\t[i_xx]\n1500\t[i_yy]\n700\t[i_zz]\n\n"
    "wing\t[element]\n-3.5\t[x]\n0.4\t[y]\n-0.25\t[z]\n-0.06\t[gama]\n6\t[wing_sur]\n5.5\t[wing_cla]\n"
    "0.012\t[wing_cd0]\n0.03\t[wing_cdi]\n0.06\t[wing_al0]\n0.25\t[wing_alm]\nwingl\t[control]\n\n"
    "wing\t[element]\n3.5\t[x]\n0.4\t[y]\n-0.25\t[z]\n0.06\t[gama]\n6\t[wing_sur]\n5.5\t[wing_cla]\n"
    "0.012\t[wing_cd0]\n0.03\t[wing_cdi]\n0.06\t[wing_al0]\n0.25\t[wing_alm]\nwingr\t[control]\n\n"
    "wing\t[element]\n0\t[x]\n0.3\t[y]\n-5\t[z]\n1.8\t[wing_sur]\n5\t[wing_cla]\n0.01\t[wing_cd0]\n"
    "0.05\t[wing_cdi]\n-0.03\t[wing_al0]\n0.2\t[wing_alm]\nelevator\t[control]\n\n"
    "wing\t[element]\n0\t[x]\n0.8\t[y]\n-5.2\t[z]\n1.5708\t[gama]\n1.0\t[wing_sur]\n4\t[wing_cla]\n"
    "0.01\t[wing_cd0]\n0\t[wing_al0]\nrudder\t[control]\n\n"
    "drag\t[element]\n0.6\t[wing_sur]\n0.1\t[wing_cd0]\n\n"
    "wheel\t[element]\n0\t[x]\n-0.8\t[y]\n0.2\t[z]\n30000\t[kt]\n3000\t[kd]\n0.05\t[kw]\n\n"
    "point\t[element]\n0\t[x]\n-0.6\t[y]\n1.8\t[z]\n30000\t[kt]\n3000\t[kd]\n0.6\t[kf]\n\n"
    "point\t[element]\n0\t[x]\n-0.4\t[y]\n-5\t[z]\n30000\t[kt]\n3000\t[kd]\n0.6\t[kf]\n";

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

Flight fly(float seconds) {
    FlatVehicleWorld world;
    auto v = vehicle_from_elements(kGliderElements, kGlider, 0, 300, 0);
    const Vec3 start_velocity{0, -1.0f, 25.0f};
    rigid_body_refresh(*v->root_body, &start_velocity);
    v->velocity = start_velocity;
    v->altitude = 300;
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

}  // namespace
