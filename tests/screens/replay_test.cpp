// The instant replay's steps over vehicle doubles that keep a buffer's
// count, position and flags: who replays, where Stop and the slider put
// each vehicle, and what the status says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/faces/vehicle_face.h"
#include "screens/replay_local.h"

namespace {

// Each test builds a Fleet of these doubles, hands its ReplayTable to a replay function and
// compares the state left in each vehicle. Each double is its own VehicleControls, so what the
// replay asks lands in one place. Flags travel by copy through vehicle_replay, while positions
// change only through vehicle_replay_seek. With `all` set the steps cover the whole table; without
// it they choose the current vehicle.
struct Recorder : Vehicle, VehicleControls {
    VehicleReplay state;
    int tows_released = 0, syncs = 0;
    explicit Recorder(int32_t count, bool from_file = false) {
        state.count = count;
        // A new vehicle stands on its last record, count - 1, or on 0 when its buffer is empty.
        state.position = std::max(count - 1, 0);
        state.from_file = from_file;
    }
    VehicleControls& vehicle_controls() override { return *this; }
    // Reading copies the whole state out, but applying takes back only the two flags, so count,
    // position and from_file cannot be changed this way.
    bool vehicle_replay(VehicleReplay& r, bool apply) override {
        if (!apply) {
            r = state;
        } else {
            state.replaying = r.replaying;
            state.advancing = r.advancing;
        }
        return true;
    }
    // The inner max keeps the upper bound from falling to -1 on an empty buffer, as std::clamp
    // needs its bounds in order.
    void vehicle_replay_seek(int32_t p) override { state.position = std::clamp(p, 0, std::max(state.count - 1, 0)); }
    bool vehicle_release_cable(bool also_release_tow) override {
        // Adds 1 only when the tow is released too; a call for the cable alone is not counted.
        tows_released += also_release_tow;
        return true;
    }
    void vehicle_sync_bodies() override { ++syncs; }
};

struct Fleet {
    std::vector<Recorder> vehicles;
    std::vector<Vehicle*> table;
    explicit Fleet(std::initializer_list<int32_t> counts) {
        for (int32_t n : counts) vehicles.emplace_back(n);
        // Pointers are taken in a second loop because emplace_back may move the vehicles while the
        // vector grows; none may be added afterwards.
        for (Recorder& v : vehicles) table.push_back(&v);
    }
    // A negative `current` means no current vehicle. The table borrows the fleet's pointers, so
    // the fleet has to outlive it.
    ReplayTable replay(bool all, int current = 0) {
        return ReplayTable{table.data(), static_cast<int32_t>(table.size()), current >= 0 ? table[current] : nullptr,
                           all};
    }
    std::vector<int32_t> positions() const {
        std::vector<int32_t> out;
        for (const Recorder& v : vehicles) out.push_back(v.state.position);
        return out;
    }
};

TEST(InstantReplay, StopAndSliderPutEachVehicleOnItsRecord) {
    // The buffers hold 3000 and 6400 records, so the common stretch starts at 6400 - 3000 = 3400
    // in the longer one. The middle is 2999 / 2, rounded to 1500, and 3400 + 1500 = 4900 there. A
    // 6399 without All is the untouched starting position.
    const struct {
        const char* what;
        bool all;
        float slider;  // < 0: Stop
        std::vector<int32_t> positions;
    } cases[] = {
        {"Stop aligns every buffer to the shortest", true, -1, {0, 3400}},
        {"far right is the last record", true, 255, {2999, 6399}},
        {"far left is the first common record", true, 0, {0, 3400}},
        {"mid-way back from the ends alike", true, 127.5f, {1500, 4900}},
        {"Stop without All rewinds the current vehicle alone", false, -1, {0, 6399}},
        {"the slider without All is a share of the current buffer", false, 127.5f, {1500, 6399}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fleet fleet{3000, 6400};
        const ReplayTable t = fleet.replay(c.all);
        if (c.slider < 0) replay_rewind(t);
        else replay_scrub(t, c.slider);
        EXPECT_EQ(fleet.positions(), c.positions);
    }
}

TEST(InstantReplay, EnteringAndLeavingHandVehiclesOverAndBack) {
    Fleet fleet{100, 200, 300};
    fleet.vehicles[2].state.from_file = true;
    replay_enter(fleet.replay(false, 0));
    const Recorder &current = fleet.vehicles[0], &other = fleet.vehicles[1], &file = fleet.vehicles[2];
    EXPECT_TRUE(current.state.replaying && !current.state.advancing);
    EXPECT_EQ(current.tows_released, 1);
    // A vehicle that does not replay has its bodies synced once on entering.
    EXPECT_TRUE(!other.state.replaying && other.syncs == 1);
    EXPECT_TRUE(file.state.replaying && file.state.advancing);

    replay_set_advancing(fleet.replay(false, 0), true);
    EXPECT_TRUE(current.state.advancing);
    EXPECT_FALSE(other.state.advancing);

    replay_leave(fleet.replay(false, 0));
    EXPECT_FALSE(current.state.replaying);
    EXPECT_EQ(current.syncs, 1);
    // This 1 is the sync from entering; leaving adds none.
    EXPECT_EQ(other.syncs, 1) << "a vehicle not chosen is left alone";
    EXPECT_TRUE(file.state.replaying && file.state.advancing) << "a file replay always replays";
}

TEST(InstantReplay, StatusFollowsTheCurrentOrFirstVehicle) {
    Fleet fleet{0, 50};
    // The text and the slider start with values the status has to overwrite, so leftovers cannot
    // pass.
    char text[64] = "Replay 0000//0000";
    float slider = -1;
    ASSERT_TRUE(replay_status(fleet.replay(true, -1), false, text, sizeof text, slider));
    EXPECT_STREQ(text, "Stopped 0.00 / 0.00 sec");  // the first vehicle's empty buffer
    EXPECT_EQ(slider, 0.0f);
    ASSERT_TRUE(replay_status(fleet.replay(true, 1), true, text, sizeof text, slider));
    // 50 records last 10.00 s, or 0.2 s each, and the last record, 49, stands at 9.80 s.
    EXPECT_STREQ(text, "Playing 9.80 / 10.00 sec");
    EXPECT_NEAR(slider, 255 * 9.8f / 10.0f, 1e-3f);
    // Without a current vehicle and without All, nothing is shown.
    EXPECT_FALSE(replay_status(fleet.replay(false, -1), true, text, sizeof text, slider));
    // With no vehicles there is no first one to fall back on, even with All set.
    Fleet none{};
    EXPECT_FALSE(replay_status(none.replay(true, -1), true, text, sizeof text, slider));
}

}  // namespace
