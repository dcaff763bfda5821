// Vehicles a peer drives: which records are kept, and how the ring and its
// clock place the vehicle between them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "app/scene_frame.h"
#include "support/null_neighbours.h"
#include "vehicle_scenes.h"

namespace {

// Record k of a straight flight north at 50 m/s, 200 ms apart; the roll input counts the records.
VehicleStateRecord flown(int k, int32_t span = 200) {
    VehicleStateRecord r{};
    r.time = 1000 + span * k;
    r.position[1] = 300.0f;
    r.position[2] = 50.0f * static_cast<float>(span * k) / 1000.0f;
    r.velocity[2] = 50.0f;
    r.roll_input = static_cast<float>(k);
    r.engine_on = 1;
    return r;
}

bool send(VehicleObject& v, const VehicleStateRecord& r, uint32_t sender = 7) {
    return vehicle_receive_record(v, sender, "far pilot", r, 0.0f);
}

class RemoteTest : public ::testing::Test {
protected:
    NeighboursScope neighbours_scope;
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v = std::make_unique<VehicleObject>();
    void SetUp() override {
        ASSERT_TRUE(scene_frame_create_child(nullptr, v->mass_frame, "mass"));
        world.frame_time = 0.0f;  // the clock stands unless a test moves it
    }
    void frame(float seconds) {
        world.frame_time = seconds;
        world.frame.tick_ms += static_cast<int32_t>(std::lround(seconds * 1000.0f));
        vehicle_take_inbox(*v, world);
        if (v->network_player != 0) vehicle_remote_step(*v, world);
    }
    Vec3 at() const { return v->mass_frame->scene_frame_pos(); }
};

// The interpolation weight from the slots' times and the clock: the roll input of slot k is k.
TEST_F(RemoteTest, WeightBetweenRingSlots) {
    struct Case {
        int32_t span, index, past;  // ms between records, slot interpolated from, clock past it
        float t;
        const char* what;
    } cases[] = {
        {200, 2, 100, 0.5f, "200 ms apart, halfway"},
        {150, 2, 150, 0.75f, "150 ms apart: divided by 200"},
        {200, 4, 300, 1.5f, "past the newest: extrapolated"},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < kReceivedRecords; ++k) v->received[k] = flown(k, c.span);
        v->remote_fill = 5;
        v->remote_index = c.index;
        v->remote_clock = v->received[c.index].time + c.past;
        v->remote_receive_time = world.frame.tick_ms;
        v->network_player = 7;
        vehicle_remote_step(*v, world);
        EXPECT_EQ(v->remote_index, c.index) << c.what;
        EXPECT_NEAR(v->controls[kInputRoll], static_cast<float>(c.index) + c.t, 1e-5f) << c.what;
    }
}

// Four records leave the vehicle where it was placed, the fifth starts it; it then runs about
// two records behind the newest, and a peer silent for more than 10 s leaves it standing.
TEST_F(RemoteTest, FifthRecordStartsAndSilenceFreezes) {
    v->mass_frame->scene_frame_set_position(0, 300, 0);
    int k = 0;
    for (; k < 4; ++k) {
        ASSERT_TRUE(send(*v, flown(k)));
        frame(0.2f);
    }
    EXPECT_EQ(v->network_player, 7);
    EXPECT_STREQ(v->network_player_name, "far pilot");
    EXPECT_EQ(at().z, 0.0f);
    float largest_step = 0;
    for (; k < 60; ++k) {
        ASSERT_TRUE(send(*v, flown(k)));
        for (int f = 0; f < 4; ++f) {
            const float before = at().z;
            frame(0.05f);
            largest_step = std::fmax(largest_step, std::fabs(at().z - before));
        }
    }
    EXPECT_GT(at().z, 10.0f);
    // It sets off from where it stood and moves smoothly along the records' path, not by their jumps.
    EXPECT_LT(largest_step, 1.5f * 50.0f * 0.05f);
    EXPECT_NEAR(at().z, v->received[kReceivedRecords - 1].position[2], 25.0f);
    const Vec3 moving = at();
    frame(5.0f);
    EXPECT_GT(at().z, moving.z);  // no record for 5 s: still moving on
    const Vec3 left = at();
    frame(5.1f);
    frame(1.0f);
    EXPECT_EQ(at().z, left.z);
}

// A peer that reappears far off (reset to its start, say) is shown there within a frame or
// two rather than flown there; one a little off eases over, and one standing still is not
// left off its place.
TEST_F(RemoteTest, APeerFarOffIsPlacedThereAndOneStandingIsReached) {
    struct Case {
        float jump;     // m east of the path the peer's records go on from
        float speed;    // m/s of its records from then on
        float within;   // m of its place after 3 s
        const char* what;
    } cases[] = {
        {5000, 50, 60, "reset 5 km away"},
        {40, 50, 60, "a little off, under way"},
        {40, 0, 1, "a little off, standing"},
    };
    for (const Case& c : cases) {
        v = std::make_unique<VehicleObject>();
        ASSERT_TRUE(scene_frame_create_child(nullptr, v->mass_frame, "mass"));
        v->mass_frame->scene_frame_set_position(0, 300, 0);
        int k = 0;
        for (; k < 20; ++k) {
            ASSERT_TRUE(send(*v, flown(k)));
            frame(0.2f);
        }
        const float z = 50.0f * 0.2f * static_cast<float>(k);
        for (int n = 0; n < 15; ++n, ++k) {
            VehicleStateRecord r = flown(k);
            r.position[0] = c.jump;
            r.position[2] = z + c.speed * 0.2f * static_cast<float>(n);
            r.velocity[2] = c.speed;
            ASSERT_TRUE(send(*v, r));
            for (int f = 0; f < 10; ++f) frame(0.02f);
        }
        const VehicleStateRecord& newest = v->received[kReceivedRecords - 1];
        EXPECT_NEAR(at().x, c.jump, c.within) << c.what;
        EXPECT_NEAR(at().z, newest.position[2], c.within + c.speed * 0.4f) << c.what;
    }
}

// A record from no player, or naming a station this vehicle does not have, is dropped before
// anything is kept; a full inbox drops its oldest.
TEST_F(RemoteTest, RefusedRecordsAndAFullInbox) {
    struct Case {
        std::function<void(VehicleStateRecord&)> spoil;
        uint32_t sender;
        const char* what;
    } cases[] = {
        {[](VehicleStateRecord&) {}, 0, "sender 0"},
        {[](VehicleStateRecord& r) { r.station = 1; }, 7, "station 1 of none"},
    };
    for (const Case& c : cases) {
        VehicleStateRecord r = flown(1);
        c.spoil(r);
        EXPECT_FALSE(send(*v, r, c.sender)) << c.what;
        v->vehicle_apply_network_state(r, c.sender, "x", 0);
    }
    EXPECT_EQ(v->inbox.count, 0);
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(send(*v, flown(k)));
    EXPECT_EQ(v->inbox.count, kRemoteInboxSize);
    frame(0.0f);
    EXPECT_EQ(v->received[kReceivedRecords - 1].time, flown(999).time);
    EXPECT_EQ(v->remote_fill, 5);
}

// A peer flying 5 s north then 5 s east at 50 m/s sends its records every 200 ms, each up
// to 50 ms early or late, and one in twenty is lost on the way, while the vehicle steps
// 20 ms frames: it stands until the fifth record, then follows the straight legs within
// 5 m, and no frame's step, where it sets off a second behind the records' place or round
// the corner, is above half again the peer's speed. Before each frame the records due by
// then arrive, as the network's frame step hands them over.
TEST_F(RemoteTest, APeersRecordsWithJitterAndLoss) {
    constexpr int kRecords = 50;
    constexpr int kFrameMs = 20;
    constexpr float kSpeed = 50.0f;
    // The path at t seconds of the peer's flight: north, then east from the corner.
    const auto path = [](float t) {
        return t < 5.0f ? Vec3{0, 300, kSpeed * t} : Vec3{kSpeed * (t - 5.0f), 300, kSpeed * 5.0f};
    };
    const auto record = [&](int k) {
        VehicleStateRecord r{};
        const float t = 0.2f * static_cast<float>(k);
        r.time = 1000 + 200 * k;
        const Vec3 p = path(t);
        r.position[0] = p.x, r.position[1] = p.y, r.position[2] = p.z;
        r.velocity[0] = t < 5.0f ? 0.0f : kSpeed;
        r.velocity[2] = t < 5.0f ? kSpeed : 0.0f;
        r.heading = t < 5.0f ? 0.0f : 0.5f * kPi;
        r.engine_on = 1;
        return r;
    };
    // When record k leaves the peer, ms of the shared clock.
    int due[kRecords];
    bool lost[kRecords];
    {
        std::mt19937 rng(37);
        std::uniform_int_distribution<int> jitter(-50, 50), loss(0, 19);
        for (int k = 0; k < kRecords; ++k) {
            due[k] = 200 * k + 50 + jitter(rng);
            lost[k] = loss(rng) == 0;
        }
    }
    v->mass_frame->scene_frame_set_position(0, 300, 0);
    float off_path = 0, fastest = 0;
    int moved_at = -1, frames = 0, sent = 0, clock_ms = 0;
    constexpr float dt = 0.001f * kFrameMs;
    while (sent < kRecords) {
        clock_ms += kFrameMs;
        for (; sent < kRecords && due[sent] <= clock_ms; ++sent)
            if (!lost[sent]) {
                ASSERT_TRUE(send(*v, record(sent)));
            }
        const int before_frame = sent;
        const Vec3 before = at();
        frame(dt);
        ++frames;
        const Vec3 p = at();
        if (moved_at < 0 && vec3_length(p - before) > 0.0f) moved_at = before_frame;
        if (moved_at < 0) continue;
        // On the legs, away from the corner (where a late or lost record lets the unbounded
        // clock run on past it and the vehicle then cuts back): the distance to the leg's line.
        const bool north = p.z < 200.0f && p.x == 0.0f, east = p.x > 50.0f;
        if (north) off_path = std::fmax(off_path, std::hypot(p.x, p.y - 300));
        if (east) off_path = std::fmax(off_path, std::hypot(p.z - 250, p.y - 300));
        fastest = std::fmax(fastest, vec3_length(p - before) / (kSpeed * dt));
    }
    std::printf("remote: moved after %d records sent, %.2f m off the legs at most, fastest step %.2f x speed x frame "
                "time over %d frames\n", moved_at, off_path, fastest, frames);
    EXPECT_GE(moved_at, 5) << "it stands until the fifth record";
    EXPECT_LE(off_path, 5.0f);
    EXPECT_LE(fastest, 1.5f);
    EXPECT_GT(at().x, 100.0f) << "it followed the peer round the corner";
}

}  // namespace
