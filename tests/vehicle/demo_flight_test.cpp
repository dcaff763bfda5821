// Flights of the demo vehicles, one per kind, over flat ground and a calm sea,
// with scripted inputs and the autopilot off. Each reads like a flight: what
// the pilot does, then what must have happened.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "demo_vehicles.h"
#include "vehicle_fixture.h"

namespace {

constexpr float kHz = 60.0f;

// Flat land at 0 m, or a sea at 0 m over a sea floor 60 m down.
struct DemoWorld : FlatVehicleWorld {
    std::string messages;
    void message(const char* text) override { messages += std::string(text) + "; "; }
    explicit DemoWorld(bool sea) {
        if (sea) {
            ground = -60.0f;
            frame.sea_level = 0.0f;
        }
    }
};

struct Flight {
    DemoWorld world;
    std::unique_ptr<VehicleObject> v;
    float time = 0;
    float track = 0;  // horizontal path flown, m
    bool finite = true;
    bool diverged = false;
    bool verbose = std::getenv("QUORLAN_FLIGHT_LOG") != nullptr;

    Flight(int32_t type, bool sea, const Vec3& at, bool airborne, DemoVehicles& demo) : world(sea) {
        v = demo.load(type, world, at, 0.0f, airborne);
    }
    Vec3 position() const { return v->mass_frame->scene_frame_pos(); }
    float speed() const { return vec3_length(v->velocity); }
    /// Flies for the seconds, calling `pilot` before every frame; stops early when it returns false.
    void fly(float seconds, const std::function<bool()>& pilot = [] { return true; }) {
        const int frames = static_cast<int>(seconds * kHz);
        for (int i = 0; i < frames; ++i) {
            if (!pilot()) return;
            world.next_frame();
            const Vec3 before = position();
            vehicle_update(*v, false, world);
            time += 1.0f / kHz;
            const Vec3 after = position();
            track += std::hypot(after.x - before.x, after.z - before.z);
            finite = finite && flight_state_finite(*v);
            // A divergence reset puts the root back at rest far from where it flew.
            diverged = diverged || vec3_length(position() - before) > 50.0f;
            if (verbose && i % (std::atoi(std::getenv("QUORLAN_FLIGHT_LOG")) ? std::atoi(std::getenv("QUORLAN_FLIGHT_LOG")) : 60) == 0) {
                const Vec3 p = position();
                std::printf("t %5.1f pos %8.1f %7.1f %8.1f v %6.2f air %6.2f hdg %6.2f pit %5.2f bank %5.2f n %4.2f "
                            "g%d w%d rpm %.0f rotor %.1f T %.1f broken %d\n",
                            time, p.x, p.y, p.z, speed(), v->airspeed, v->heading, v->pitch, v->bank,
                            v->load_factor, v->on_ground, v->on_water, v->rpm, v->rotor_speed, v->gas_temperature,
                            v->broken);
            }
        }
    }
    void sound() const {
        EXPECT_TRUE(finite) << v->name;
        EXPECT_FALSE(diverged) << v->name;
        EXPECT_FALSE(v->broken) << v->name << ": " << world.messages;
    }
};

// Heading change from h0 to h1, unwrapped by the caller's running sum.
float turn_between(float h0, float h1) { return wrap_angle(h1 - h0); }

class DemoFlight : public ::testing::Test {
protected:
    DemoVehicles demo;
};

// Gliders released at 300 m roll gently for 10 s, then glide hands off to the ground.
TEST_F(DemoFlight, SoaringKindsGlideTurnAndLand) {
    struct Case {
        int32_t type;
        float min_glide_ratio;
    };
    for (const Case c : {Case{kHangGlider, 3.0f}, Case{kParaGlider, 3.0f}, Case{kGlider, 10.0f}}) {
        Flight f(c.type, false, {0, 300, 0}, true, demo);
        ASSERT_NE(f.v, nullptr) << kDemoVehicles[c.type];
        float turned = 0, last = f.v->heading;
        f.fly(10, [&] {
            f.v->controls[kInputRoll] = 0.3f;
            turned += std::fabs(turn_between(last, f.v->heading));
            last = f.v->heading;
            return true;
        });
        EXPECT_GT(turned, 0.785f) << kDemoVehicles[c.type] << " turned only " << turned << " rad";
        // Steady glide once the turn has settled, down to 50 m: path flown over height lost.
        f.fly(20);
        const float a = f.position().y, track = f.track;
        f.fly(600, [&] { return f.position().y > 50; });
        const float ratio = (f.track - track) / std::fmax(a - f.position().y, 1.0f);
        EXPECT_GE(ratio, c.min_glide_ratio) << kDemoVehicles[c.type];
        f.fly(120, [&] { return !f.v->on_ground; });
        EXPECT_TRUE(f.v->on_ground) << kDemoVehicles[c.type];
        f.fly(60, [&] { return f.speed() > 0.3f; });
        EXPECT_LT(f.speed(), 0.3f) << kDemoVehicles[c.type] << " still rolls";
        f.sound();
    }
}

}  // namespace
