// A demo vehicle's flight over flat ground or a calm sea, frame by frame at
// 60 Hz, with a pilot called before every frame; shared by the flight tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "demo_vehicles.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

inline constexpr float kHz = 60.0f;

// Flat land at 0 m, or a sea at 0 m over a sea floor 60 m down; the land may slope,
// falling by `fall_x` and `fall_z` metres a metre toward +x and +z.
struct DemoWorld : FlatVehicleWorld {
    std::string messages;
    float fall_x = 0.0f, fall_z = 0.0f;
    const SceneFrame* roads = nullptr;  ///< the land's road strips, not owned; none when null
    void message(const char* text) override { messages += std::string(text) + "; "; }
    const SceneFrame* road_frame() override { return roads; }
    float ground_height(float x, float z) override { return ground - fall_x * x - fall_z * z; }
    Vec3 ground_normal(float, float) override { return vec3_normalize(Vec3{fall_x, 1.0f, fall_z}); }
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
    // QUORLAN_FLIGHT_LOG=n prints the state every n frames (60 when n is not a number).
    int log_every = std::getenv("QUORLAN_FLIGHT_LOG") ? std::max(std::atoi(std::getenv("QUORLAN_FLIGHT_LOG")), 0) : -1;

    Flight(int32_t type, bool sea, const Vec3& at, bool airborne, DemoVehicles& demo)
        : Flight(kDemoVehicles[type], sea, at, airborne, demo) {}
    Flight(const char* folder, bool sea, const Vec3& at, bool airborne, DemoVehicles& demo) : world(sea) {
        v = demo.load(folder, world, at, 0.0f, airborne);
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
            if (log_every >= 0 && i % (log_every > 0 ? log_every : 60) == 0) {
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
inline float turn_between(float h0, float h1) { return wrap_angle(h1 - h0); }

// Sum of the heading changes frame by frame, for turns of any size.
struct TurnMeter {
    const VehicleObject& v;
    float last, turned = 0;
    explicit TurnMeter(const VehicleObject& vehicle) : v(vehicle), last(vehicle.heading) {}
    float update() {
        turned += turn_between(last, v.heading);
        last = v.heading;
        return std::fabs(turned);
    }
};
