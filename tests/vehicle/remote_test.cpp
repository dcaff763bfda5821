// Vehicles a peer drives: which records are kept, how the ring and its clock
// place the vehicle between them, and records arriving on another thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>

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

bool send(VehicleObject& v, const VehicleStateRecord& r, uint32_t sender = 7, size_t size = kStateRecordSize) {
    uint8_t bytes[kStateRecordSize];
    state_record_encode(r, bytes);
    return vehicle_receive_record(v, sender, "far pilot", bytes, size, 0.0f);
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
            if (k >= 10) largest_step = std::fmax(largest_step, std::fabs(at().z - before));
        }
    }
    EXPECT_GT(at().z, 10.0f);
    // Once under way it moves smoothly along the records' path, not by their jumps.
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

// A record that does not check out is dropped before anything is kept; a full inbox drops its oldest.
TEST_F(RemoteTest, RefusedRecordsAndAFullInbox) {
    const float nan = std::nanf("");
    struct Case {
        std::function<void(VehicleStateRecord&)> spoil;
        uint32_t sender;
        size_t size;
        const char* what;
    } cases[] = {
        {[](VehicleStateRecord&) {}, 0, kStateRecordSize, "sender 0"},
        {[](VehicleStateRecord&) {}, 7, kStateRecordSize - 1, "short"},
        {[&](VehicleStateRecord& r) { r.heading = nan; }, 7, kStateRecordSize, "not a number"},
        {[](VehicleStateRecord& r) { r.flaps_step = 9; }, 7, kStateRecordSize, "flaps 9"},
        {[](VehicleStateRecord& r) { r.station = 99; }, 7, kStateRecordSize, "station 99"},
        {[](VehicleStateRecord& r) { r.gear_down = 2; }, 7, kStateRecordSize, "flag 2"},
    };
    for (const Case& c : cases) {
        VehicleStateRecord r = flown(1);
        c.spoil(r);
        EXPECT_FALSE(send(*v, r, c.sender, c.size)) << c.what;
    }
    EXPECT_FALSE(vehicle_receive_record(*v, 7, "x", nullptr, kStateRecordSize, 0));
    v->vehicle_apply_network_state(nullptr, 0, 7, "x", 0);
    EXPECT_EQ(v->inbox.count.load(), 0);
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(send(*v, flown(k)));
    EXPECT_EQ(v->inbox.count.load(), kRemoteInboxSize);
    frame(0.0f);
    EXPECT_EQ(v->received[kReceivedRecords - 1].time, flown(999).time);
    EXPECT_EQ(v->remote_fill, 5);
}

// Records sent from a second thread while the vehicle steps: each arrives whole, the last one last.
TEST_F(RemoteTest, RecordsFromAnotherThread) {
    constexpr int kRecords = 2000;
    std::thread peer([&] {
        for (int k = 0; k < kRecords; ++k) (void)send(*v, flown(k));
    });
    for (int f = 0; f < 4000 && v->received[kReceivedRecords - 1].time != flown(kRecords - 1).time; ++f) {
        frame(0.001f);
        const VehicleStateRecord& newest = v->received[kReceivedRecords - 1];
        if (newest.time != 0) {
            ASSERT_EQ(newest.roll_input, static_cast<float>((newest.time - 1000) / 200)) << "a torn record";
        }
        if (f % 64 == 0) std::this_thread::yield();
    }
    peer.join();
    frame(0.001f);
    EXPECT_EQ(v->received[kReceivedRecords - 1].time, flown(kRecords - 1).time);
}

}  // namespace
