// Impacts, crashes, reset and placement: contacts and speeds to messages and
// crashes, the one-crash-a-second rule across the tick wrap, the drop test of
// a demo vehicle with its reset, and where placement puts a vehicle.
#include <cmath>
#include <string>

#include "app/scene_proxy.h"
#include "demo_vehicles.h"
#include "support/null_neighbours.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// Each message is stored with a trailing ";" so a test can compare the whole string: an empty one
// means nothing was reported, and a repeated or extra message makes the comparison fail.
struct MessageWorld : FlatVehicleWorld {
    std::string messages;
    void message(const char* text) override { messages += std::string(text) + ";"; }
};

// Sets the limits the cases are measured against: sink_max is negative because falling speeds are,
// and max_tilt is in radians. The autopilot starts on so that a crash switching it off can be
// seen. The rotor strike case takes the root's second child as its rotor, so adding or reordering
// element lines here can change which body that is.
std::unique_ptr<VehicleObject> bare_vehicle() {
    auto v = vehicle_from_elements("body [element]\npoint [element]\n-1 [y]\nmrotor [element]\n2 [y]\n", kAirplane,
                                   0, 1, 0);
    std::snprintf(v->name, sizeof(v->name), "kite");
    v->sink_max = -5;
    v->max_tilt = 1;
    v->autopilot_on = true;
    return v;
}

TEST(Impacts, ContactsAndSpeedsGiveTheirMessages) {
    struct Case {
        const char* what;
        int contact;     // -1 none, else ContactKind
        float vertical;  // relative vertical speed, m/s
        bool gear_up, collision, rotor, tilted;
        const char* message;
        bool crashes;
    };
    // The rows sit on both sides of each limit. With sink_max at -5, a vertical speed of exactly
    // -5.0 passes and -8.0 crashes. Gear up crashes at -1.0, a speed that is harmless in the
    // gentle water row, so the gear alone decides there.
    const Case cases[] = {
        {"soft landing", kContactWheel, -4.9f, false, false, false, false, "", false},
        {"at the limit", kContactPoint, -5.0f, false, false, false, false, "", false},
        {"hard landing", kContactPoint, -8.0f, false, false, false, false, "Ground impact - kite;", true},
        {"water", kContactWater, -6.0f, false, false, false, false, "Water impact - kite;", true},
        {"gentle water", kContactWater, -1.0f, false, false, false, false, "", false},
        {"gear up", kContactPoint, -1.0f, true, false, false, false, "Gear was up - kite;", true},
        {"collision", -1, 0.0f, false, true, false, false, "Object collision - kite;", true},
        {"rotor strike", -1, 0.0f, false, false, true, false, "Rotor impact - kite;", true},
        {"capsized", kContactPoint, 0.0f, false, false, false, true, "Capsized - kite;", true},
    };
    for (const Case& c : cases) {
        MessageWorld world;
        auto v = bare_vehicle();
        RigidBody& root = *v->root_body;
        // The value -1 stands for no contact and must not reach the array as an index.
        if (c.contact >= 0) root.contact[c.contact] = true;
        // No update runs in this test, so the ground and water flags that go with the contact are
        // set by hand.
        v->on_ground = c.contact == kContactPoint || c.contact == kContactWheel;
        v->on_water = c.contact == kContactWater;
        v->ground_velocity = {0, c.vertical, 0};
        // Only the gear up row has a retractable gear at all; in the others has_gear is false and
        // gear_down true, which keeps the gear rule out of their results.
        v->has_gear = c.gear_up;
        v->gear_down = !c.gear_up;
        root.events[kEventHardCollision] = c.collision;
        if (c.rotor) {
            v->main_rotor = root.first_child->next_sibling;
            v->main_rotor->contact[kContactPoint] = true;
        }
        // 1.2 rad is past the max_tilt of 1, and with no vertical speed the tilt is the only cause
        // left.
        if (c.tilted) v->bank = 1.2f;
        vehicle_detect_impacts(*v, world);
        EXPECT_EQ(world.messages, c.message) << c.what;
        EXPECT_EQ(v->broken, c.crashes) << c.what;
        EXPECT_EQ(root.wreck, c.crashes) << c.what;
        if (c.crashes) {
            EXPECT_FALSE(v->autopilot_on) << c.what;
        }
    }
}

TEST(Impacts, WithoutLimitsNothingCrashesButInputsStillReturn) {
    MessageWorld world;
    // With the limits off, even a point contact at -30 m/s, six times sink_max, must leave the
    // vehicle whole.
    world.check_limits = false;
    auto v = bare_vehicle();
    v->root_body->contact[kContactPoint] = true;
    v->ground_velocity = {0, -30, 0};
    v->autopilot_on = false;
    // Full roll must ease back a little in one call, ending between 0.9 and 1, rather than drop to
    // zero at once.
    v->controls[kInputRoll] = 1;
    vehicle_detect_impacts(*v, world);
    EXPECT_FALSE(v->broken);
    EXPECT_LT(v->controls[kInputRoll], 1.0f);
    EXPECT_GT(v->controls[kInputRoll], 0.9f);
}

// At most one crash a second, counted by a wrap-safe difference; "never" is its own state.
TEST(Impacts, OneCrashASecondAcrossTheTickWrap) {
    // Starting at 0 shows that a crash at tick 0 is not mistaken for "never". From INT32_MAX -
    // 400, adding 1000 wraps to a negative tick, where a plain comparison of the two times would
    // go wrong.
    for (int32_t start : {0, INT32_MAX - 400}) {
        MessageWorld world;
        auto v = bare_vehicle();
        world.frame.tick_ms = start;
        vehicle_on_crash(*v, world, 0.5f);
        EXPECT_TRUE(v->broken) << "a crash at tick " << start << " counts";
        // Cleared by hand, so the next call shows whether it set the flag again.
        v->broken = false;
        // The sum is made unsigned because signed overflow is undefined. Exactly 1000 ms is still
        // refused and 1001 ms is accepted, which also shows that a refused crash does not restart
        // the second.
        world.frame.tick_ms = static_cast<int32_t>(static_cast<uint32_t>(start) + 1000u);
        vehicle_on_crash(*v, world, 3.0f);
        EXPECT_FALSE(v->broken) << "within the second of the last crash";
        world.frame.tick_ms = static_cast<int32_t>(static_cast<uint32_t>(start) + 1001u);
        vehicle_on_crash(*v, world, 3.0f);
        EXPECT_TRUE(v->broken) << "after the second";
    }
}

TEST(Impacts, PlacementFlyingAndAtRest) {
    FlatVehicleWorld world;
    auto v = bare_vehicle();
    v->ref_speed = 20;
    v->has_engine = 1;
    vehicle_place(*v, world, 0.5f, 0, 0, true);  // at 1 m: sea-level air
    EXPECT_NEAR(v->airspeed, 20.0f * std::sqrt(1.2f / 1.225f), 0.05f);
    EXPECT_NEAR(v->heading, 0.5f, 1e-6f);
    EXPECT_TRUE(v->engine_on);
    // The height is set before placing because vehicle_place takes the air density from where the
    // frame already stands.
    v->mass_frame->scene_frame_set_position(0, 2.0e6f, 0);
    v->ref_speed = 100;  // the thin air would ask for 100 x sqrt(12000) m/s
    vehicle_place(*v, world, 0, 0, 0, true);
    EXPECT_NEAR(v->airspeed, std::sqrt((2.0e6f + kEarthRadius) * 9.81f), 10.0f) << "capped at the orbit speed";

    // At rest the height comes from the surface, not from the frame's earlier 2000 km: ground 100
    // plus 1.5 for the gear below the origin gives 101.5.
    world.ground = 100;
    v->main_gear_y = -1.5f;
    vehicle_place(*v, world, 0, 0, 0, false);
    EXPECT_FLOAT_EQ(v->mass_frame->scene_frame_pos_y(), 101.5f);
    EXPECT_TRUE(v->on_ground);
    EXPECT_FALSE(v->engine_on);
    EXPECT_FLOAT_EQ(v->target_altitude, 101.5f + 500.0f);
    EXPECT_EQ(vec3_length(v->velocity), 0.0f);

    // The deck at 120 lies above the ground at 100 and wins, giving 120 + 1.5 = 121.5.
    world.has_deck = true;
    world.deck_top = 120;
    world.deck_speed = {3, 0, 0};
    vehicle_place(*v, world, 0, 0, 0, false);
    EXPECT_FLOAT_EQ(v->mass_frame->scene_frame_pos_y(), 121.5f);
    EXPECT_FLOAT_EQ(v->velocity.x, 3.0f) << "the deck carries the vehicle along";

    // A fresh world, free of the deck, with the ground far below the water so that the boat
    // floats: sea level 0 - hull radius 1.0 + boat_cgy 0.25 = -0.75.
    FlatVehicleWorld sea;
    sea.ground = -50;
    sea.frame.sea_level = 0;
    v->type = kBoat;
    v->hull_radius = 1.0f;
    v->boat_cgy = 0.25f;
    v->ref_speed = 4;
    vehicle_place(*v, sea, 0, 0, 0, false);
    EXPECT_FLOAT_EQ(v->mass_frame->scene_frame_pos_y(), -0.75f);
    EXPECT_TRUE(v->on_water);
    EXPECT_FLOAT_EQ(v->target_altitude, 4.0f) << "surface vehicles target their reference speed";
}

// Answers a lifetime for the one smoke it was given: the crash's smoke column.
struct TimedSmokes : EffectNodes {
    const SceneFrame* timed = nullptr;
    // A positive time marks a smoke that burns out, which reset removes; zero marks one that
    // stays.
    float effect_smoke_burn_out(const SceneFrame& smoke) const override { return &smoke == timed ? 0.02f : 0.0f; }
};

// A demo aircraft dropped from 20 m hits the ground, becomes a wreck, and reset makes it level and whole:
// its crash smoke goes, its exhaust stays, and no velocity is read from the jump of its frame.
TEST(Impacts, DropFromTwentyMetresThenReset) {
    NeighboursScope scope;
    TimedSmokes effects;
    neighbours().effect_nodes = &effects;
    DemoVehicles demo;
    MessageWorld world;
    auto v = demo.load(kUltraLight, world, {0, 20, 0}, 0, true);
    ASSERT_NE(v, nullptr);
    // The starting speed is cleared for a drop from rest, and the root body is synced after the
    // change so that both agree before the first update.
    v->velocity = {0, 0, 0};
    vehicle_sync_root_body(*v);
    for (int i = 0; i < 240 && !v->broken; ++i) {
        world.next_frame();
        vehicle_update(*v, false, world);
    }
    EXPECT_NE(world.messages.find("Ground impact - ultralight"), std::string::npos) << world.messages;
    EXPECT_TRUE(v->broken);
    EXPECT_TRUE(v->root_body->wreck);
    // The wreck runs on for 120 frames, so reset starts from a settled crash and not from the
    // moment of impact.
    for (int i = 0; i < 120; ++i) {
        world.next_frame();
        vehicle_update(*v, false, world);
    }
    SceneFrame *crash_smoke = nullptr, *exhaust = nullptr;
    ASSERT_TRUE(scene_frame_create_child(v->smoke_frame, crash_smoke, "crash smoke"));
    ASSERT_TRUE(scene_frame_create_child(v->smoke_frame, exhaust, "exhaust"));
    // Both frames have the same type, so only the burn-out time can tell them apart.
    crash_smoke->type = exhaust->type = kFrameSmoke;
    effects.timed = crash_smoke;
    // Both flags are raised here so that the checks below prove reset clears them.
    v->mass_frame->tracked = 1;
    scene_proxy().no_origin_shift = 1;

    vehicle_reset(*v);
    EXPECT_FALSE(v->broken);
    EXPECT_FALSE(v->root_body->wreck);
    EXPECT_TRUE(crash_smoke->remove);
    EXPECT_FALSE(exhaust->remove);
    EXPECT_FALSE(v->mass_frame->tracked);
    EXPECT_FALSE(scene_proxy().no_origin_shift);
    world.next_frame();
    vehicle_update(*v, false, world);
    EXPECT_NEAR(v->pitch, 0.0f, 0.05f);
    EXPECT_NEAR(v->bank, 0.0f, 0.05f);
}

// The same flight twice gives the same state, bit for bit.
TEST(Impacts, FlightsRepeatExactly) {
    DemoVehicles demo;
    uint64_t hashes[2] = {};
    // World and vehicle are built anew for each pass, so state carried over from the first flight
    // would show up as a different hash.
    for (uint64_t& hash : hashes) {
        FlatVehicleWorld world;
        auto v = demo.load(kAirplane, world, {0, 200, 0}, 0.3f, true);
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 300; ++i) {
            // The input is written every frame; 100 frames of roll and 200 without take the flight
            // through a turn and what follows it.
            v->controls[kInputRoll] = i < 100 ? 0.4f : 0.0f;
            world.next_frame();
            vehicle_update(*v, false, world);
        }
        const float state[] = {v->velocity.x, v->velocity.y, v->velocity.z, v->heading, v->pitch, v->bank,
                               v->root_body->local._41, v->root_body->local._42, v->root_body->local._43};
        hash = 1469598103934665603ull;
        for (float f : state) {
            // Hashing the bits instead of comparing values catches even a difference between 0.0
            // and -0.0, and the multiply after each xor makes the order of the values count.
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
