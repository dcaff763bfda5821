// The respawn of a crashed demo vehicle: reloaded whole, back at its start point
// with its start heading, standing or flying by the start's height over the
// ground, its autopilot off and cleared, its controls as a new vehicle's, and
// the camera asked to leave the vehicle and come back only when it rode it.
#include <cmath>

#include "demo_vehicles.h"
#include "vehicle/vehicle_local.h"

namespace {

// Counts the camera's leaving and coming back; `current` says whether the camera rides the vehicle.
struct ViewWorld : FlatVehicleWorld {
    bool current = false;
    int left = 0, entered = 0;
    bool leave_view(VehicleObject&) override {
        ++left;
        return current;
    }
    void enter_view(VehicleObject&) override { ++entered; }
};

TEST(Respawn, TheWreckComesBackWholeAtItsStartStandingOrFlyingByTheStartsHeight) {
    struct Case {
        const char* what;
        int32_t type;
        float start_height;  // m above the ground
        bool current;
        bool airborne;
        float throttle;  // the throttle it comes back with
    };
    const Case cases[] = {
        {"an ultralight 5 m up, watched from outside", kUltraLight, 5, false, false, 0},
        {"an ultralight 50 m up, the player's", kUltraLight, 50, true, true, 0},
        // Its collective is the throttle: left up, the new one leaps off its skids.
        {"a helicopter on the ground, the player's", kHelicopter, 0, true, false, 0},
        // A boat's lever holds her still at its middle.
        {"a boat, the player's", kBoat, 0, true, false, 0.5f},
    };
    DemoVehicles demo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewWorld world;
        world.ground = 100;
        world.current = c.current;
        auto v = demo.load(c.type, world, {10, 100 + c.start_height, 20}, 0.5f, true);
        ASSERT_NE(v, nullptr);

        // Flown elsewhere and crashed there, its autopilot on.
        v->mass_frame->scene_frame_set_position(300, 150, -200);
        v->mass_frame->scene_frame_set_rotation(2.0f, 0.3f, 0.2f);
        vehicle_sync_root_body(*v);
        vehicle_on_crash(*v, world, 3.0f);
        ASSERT_TRUE(v->broken && v->root_body->wreck);
        v->autopilot_on = true;
        v->pid_integral[0] = 3;
        v->respawn_pending = 1;
        // The pilot's hands and switches where the flight left them.
        for (float& input : v->controls) input = 0.7f;
        v->trim = 0.1f;
        v->flow_input = -0.6f;
        v->ballast = 0.2f;
        v->reverse = 1;
        v->flaps_step = 2, v->spoilers_step = 3;

        vehicle_respawn(*v, world);
        ASSERT_NE(v->root_body, nullptr) << "the vehicle did not load again";
        EXPECT_FALSE(v->broken || v->destroyed || v->root_body->wreck);
        EXPECT_EQ(v->respawn_pending, 0);
        EXPECT_FALSE(v->autopilot_on);
        EXPECT_EQ(v->pid_integral[0], 0.0f);
        for (int i = 0; i < kVehicleInputCount; ++i) {
            const bool throttle = i == kInputThrottle || i == kInputThrottle1 || i == kInputThrottle2;
            EXPECT_EQ(v->controls[i], throttle ? c.throttle : 0.0f) << "input " << i;
        }
        EXPECT_EQ(v->trim, 0.0f);
        EXPECT_EQ(v->flow_input, 0.0f);
        EXPECT_EQ(v->ballast, 1.0f);
        EXPECT_EQ(v->reverse, 0);
        EXPECT_EQ(v->flaps_step + v->spoilers_step, 0);
        const Vec3 at = v->mass_frame->scene_frame_pos();
        EXPECT_FLOAT_EQ(at.x, 10);
        EXPECT_FLOAT_EQ(at.z, 20);
        EXPECT_NEAR(v->heading, 0.5f, 1e-5f);
        if (c.airborne) {
            EXPECT_FLOAT_EQ(at.y, 150);
            EXPECT_GT(vec3_length(v->velocity), 1.0f) << "started in flight";
        } else {
            const float below = c.type == kBoat ? v->hull_radius - v->boat_cgy : v->main_gear_y;
            EXPECT_FLOAT_EQ(at.y, 100 - below) << "standing on its gear or its hull";
            EXPECT_TRUE(v->on_ground);
        }
        EXPECT_EQ(world.left, 1);
        EXPECT_EQ(world.entered, c.current ? 1 : 0);
    }
}

}  // namespace
