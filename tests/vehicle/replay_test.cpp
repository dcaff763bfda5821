// Replay files and playback: the file's layout, files that must be refused
// before the vehicle is touched, and a vehicle moved along its records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_frame.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_scenes.h"

namespace {

std::unique_ptr<VehicleObject> replayer(const char* name) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "%s", name);
    EXPECT_TRUE(scene_frame_create_child(nullptr, v->mass_frame, "mass"));
    return v;
}

// Record k of a straight flight north at 50 m/s, sampled every 200 ms from 1000 ms.
VehicleStateRecord flown(int k) {
    VehicleStateRecord r{};
    r.time = 1000 + 200 * k;
    r.position[0] = 100.0f;
    r.position[1] = 300.0f;
    r.position[2] = 10.0f * static_cast<float>(k);
    r.velocity[2] = 50.0f;
    r.heading = 0.1f * static_cast<float>(k);
    r.throttle = 0.5f;
    r.flaps_step = k % 5;
    r.engine_on = 1;
    return r;
}

std::vector<uint8_t> file_bytes(const char* path) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(read_file(path, out));
    return out;
}

void write_bytes(const char* path, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(save_file_atomically(path, bytes.data(), bytes.size()));
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class ReplayFile : public ::testing::Test {
protected:
    TempFolder folder{"quorlan_replay_"};
    std::unique_ptr<VehicleObject> source = replayer("plane");
    void SetUp() override {
        source->replay_count = 2;
        source->replay[0] = flown(0);
        source->replay[1] = flown(1);
        source->track_a_count = 3;
        for (int i = 0; i < 3; ++i) source->track_a[i] = {1.0f * i, 2.0f, 3.0f};
        // What lies after the name's terminator in memory never reaches the file.
        source->name[10] = 'x';
    }
};

// n 2, a 3, b 0: 40 + 4 + 264 + 4 + 36 + 4 bytes; read back into a vehicle of the same name and
// written again, the file is the same to the byte.
TEST_F(ReplayFile, LayoutAndRoundTrip) {
    ASSERT_TRUE(vehicle_write_replay(*source, "a.rep"));
    const std::vector<uint8_t> bytes = file_bytes("a.rep");
    ASSERT_EQ(bytes.size(), 352u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "plane");
    for (size_t i = 5; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[40], 2);
    EXPECT_EQ(bytes[308], 3);
    EXPECT_EQ(bytes[348], 0);

    auto copy = replayer("plane");
    ASSERT_TRUE(vehicle_read_replay(*copy, "a.rep"));
    EXPECT_TRUE(copy->replay_active && copy->replay_playing && copy->replay_loop);
    EXPECT_EQ(copy->replay_clock, 1000);
    EXPECT_EQ(copy->replay_index, 0);
    EXPECT_STREQ(copy->replay_file, "a.rep");
    EXPECT_EQ(std::memcmp(&copy->replay[1], &source->replay[1], sizeof(VehicleStateRecord)), 0);
    ASSERT_TRUE(vehicle_write_replay(*copy, "b.rep"));
    EXPECT_EQ(file_bytes("b.rep"), bytes);
}

// Every fault of a file is found before the vehicle is touched: its own recording stays.
TEST_F(ReplayFile, DamagedFilesAreRefusedWhole) {
    ASSERT_TRUE(vehicle_write_replay(*source, "good.rep"));
    const std::vector<uint8_t> good = file_bytes("good.rep");
    const auto record_field = [](int k, size_t offset) { return 44 + 132 * static_cast<size_t>(k) + offset; };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut in the name", [](auto& b) { b.resize(20); }},
        {"cut in the count", [](auto& b) { b.resize(42); }},
        {"cut in a record", [](auto& b) { b.resize(200); }},
        {"cut in track A", [](auto& b) { b.resize(320); }},
        {"cut before track B", [](auto& b) { b.resize(348); }},
        {"bytes after the tracks", [](auto& b) { b.push_back(0); }},
        {"record count -1", [](auto& b) { put32(b, 40, 0xFFFFFFFFu); }},
        {"record count 6401", [](auto& b) { put32(b, 40, 6401); }},
        {"record count 2^31", [](auto& b) { put32(b, 40, 0x80000000u); }},
        {"track A count 6401", [](auto& b) { put32(b, 308, 6401); }},
        {"name without terminator", [](auto& b) { std::memset(b.data(), 'a', 40); }},
        {"name ..", [](auto& b) { std::memcpy(b.data(), "..\0\0\0\0", 6); }},
        {"another vehicle", [](auto& b) { std::memcpy(b.data(), "glider", 7); }},
        {"NaN heading", [&](auto& b) { put32(b, record_field(1, 4), 0x7FC00000u); }},
        {"infinite track", [](auto& b) { put32(b, 312, 0x7F800000u); }},
        {"station 99", [&](auto& b) { put32(b, record_field(0, 128), 99); }},
        {"flaps 9", [&](auto& b) { put32(b, record_field(0, 116), 9); }},
        {"spoilers -1", [&](auto& b) { put32(b, record_field(0, 120), 0xFFFFFFFFu); }},
        {"waypoint 65", [&](auto& b) { put32(b, record_field(0, 124), 65); }},
        {"flag 2", [&](auto& b) { b[record_field(0, 109)] = 2; }},
        {"time going back", [&](auto& b) { put32(b, record_field(1, 0), 900); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        write_bytes("bad.rep", bytes);
        auto v = replayer("plane");
        v->replay_count = 1;
        v->replay[0] = flown(7);
        v->track_a_count = 1;
        EXPECT_FALSE(vehicle_read_replay(*v, "bad.rep")) << c.what;
        EXPECT_EQ(v->replay_count, 1) << c.what;
        EXPECT_EQ(v->replay[0].time, flown(7).time) << c.what;
        EXPECT_EQ(v->track_a_count, 1) << c.what;
        EXPECT_FALSE(v->replay_active) << c.what;
    }
    auto v = replayer("plane");
    EXPECT_FALSE(vehicle_read_replay(*v, "missing.rep"));
    EXPECT_FALSE(vehicle_write_replay(*source, "no_such_folder/x.rep"));
}

// ---- Playback ----

struct ReplayWorld : FlatVehicleWorld {
    std::string said;
    int marks = 0;
    void message(const char* text) override { said += std::string(text) + ";"; }
    void play_scene_sound(int sound) override { marks += sound == 8; }
};

struct CountingWeapon : Weapon {
    int shots = 0;
    void weapon_fire() override { ++shots; }
};

class ReplayPlayback : public ::testing::Test {
protected:
    ReplayWorld world;
    std::unique_ptr<VehicleObject> v = replayer("plane");
    void play(std::initializer_list<VehicleStateRecord> records, bool loop = true) {
        v->replay_count = 0;
        for (const VehicleStateRecord& r : records) v->replay[v->replay_count++] = r;
        v->replay_active = v->replay_playing = true;
        v->replay_loop = loop;
        v->replay_index = 0;
        v->replay_clock = v->replay[0].time;
    }
    Vec3 position() const { return v->mass_frame->scene_frame_pos(); }
};

// Records closer than 50 ms are interpolated over 50 ms; the clock keeps the simulation's time.
TEST_F(ReplayPlayback, ShortSpansAndTheSimulationClock) {
    VehicleStateRecord a = flown(0), b = flown(1);
    b.time = a.time + 20;
    play({a, b, flown(5)});
    v->replay_clock = a.time + 10;
    vehicle_replay_step(*v, world);
    EXPECT_NEAR(position().z, 0.2f * 10.0f, 1e-4f);  // t = 10 / 50
    // 60 frames of 1/60 s move the clock by exactly one second, fraction by fraction.
    play({flown(0), flown(10)});
    for (int i = 0; i < 60; ++i) vehicle_replay_step(*v, world);
    EXPECT_NEAR(v->replay_clock, 2000, 1);  // truncating each frame would lose 40 ms
}

// At rate 4 the clock runs four times as fast but the index moves one record a frame.
TEST_F(ReplayPlayback, FastClockAdvancesOneRecordAFrame) {
    world.frame.sim_step = 4.0f / 60.0f;
    play({flown(0), flown(1), flown(2), flown(3), flown(4)});
    v->replay_clock = 1900;  // past three records at once
    vehicle_replay_step(*v, world);
    EXPECT_EQ(v->replay_index, 1);
    EXPECT_NEAR(position().z, 20.0f, 1e-4f);  // t held at 1: record 2's place
    vehicle_replay_step(*v, world);
    EXPECT_EQ(v->replay_index, 2);
}

// Without looping the last record freezes the pose; with it the replay starts again.
TEST_F(ReplayPlayback, TheEndFreezesOrLoops) {
    for (bool loop : {false, true}) {
        play({flown(0), flown(1), flown(2)}, loop);
        for (int i = 0; i < 120; ++i) vehicle_replay_step(*v, world);
        if (loop) {
            EXPECT_LT(v->replay_index, 2);
        } else {
            EXPECT_EQ(v->replay_index, 2);
            EXPECT_NEAR(position().z, 20.0f, 0.2f);  // where the last frame before the end left it
        }
    }
}

// Headings interpolate along the shorter arc: 3.1 to -3.1 passes through pi, not 0.
TEST_F(ReplayPlayback, HeadingsTurnTheShortWay) {
    VehicleStateRecord a = flown(0), b = flown(1);
    a.heading = 3.1f;
    b.heading = -3.1f;
    play({a, b});
    v->replay_clock = a.time + 100;
    vehicle_replay_step(*v, world);
    const Matrix& m = v->mass_frame->local;
    EXPECT_NEAR(m._31, 0.0f, 1e-3f);  // forward is due south
    EXPECT_NEAR(m._33, -1.0f, 1e-3f);
}

// The lower record's discrete values: recorded waypoint numbers 2, 1 and 0 say "A reached",
// nothing and the destination, each with the mark; a crash and a repair; one shot a record.
TEST_F(ReplayPlayback, DiscreteValuesOfTheLowerRecord) {
    CountingWeapon gun;
    v->station_count = 1;
    v->station_weapons[0] = &gun;
    v->current_vehicle_flag = true;
    std::vector<VehicleStateRecord> r;
    for (int k = 0; k < 6; ++k) r.push_back(flown(k));
    r[0].waypoint = 1;  // the vehicle's own number: nothing changes
    r[1].waypoint = 2;
    r[2].waypoint = 1;
    r[3].waypoint = 0;
    r[4].broken = 1;
    r[4].waypoint = 0;
    r[5].waypoint = 0;
    r[2].fired = 1;
    r[2].station = 1;
    v->waypoints.next = 1;
    play({r[0], r[1], r[2], r[3], r[4], r[5]}, false);
    bool broke = false;
    int shots_on_record_2 = -1;
    for (int i = 0; i < 150; ++i) {
        world.next_frame();
        vehicle_replay_step(*v, world);
        broke = broke || v->broken;
        if (v->replay_index == 3 && shots_on_record_2 < 0) shots_on_record_2 = gun.shots;
    }
    EXPECT_EQ(world.said, "Wpt A reached;Destination reached;");
    EXPECT_EQ(world.marks, 3);
    EXPECT_EQ(shots_on_record_2, 1);
    EXPECT_EQ(gun.shots, 1);
    EXPECT_TRUE(broke);
    EXPECT_EQ(v->flaps_step, 4);  // record 4's, the lower of the last pair
    v->station_weapons[0] = nullptr;
    v->station_count = 0;
}

// A paused replay keeps its pose and clock; the root body follows the frame.
TEST_F(ReplayPlayback, PausedKeepsThePose) {
    play({flown(0), flown(1)});
    v->replay_clock = 1100;
    vehicle_replay_step(*v, world);
    const Vec3 p = position();
    const int32_t clock = v->replay_clock;
    v->replay_playing = false;
    for (int i = 0; i < 10; ++i) vehicle_replay_step(*v, world);
    EXPECT_EQ(v->replay_clock, clock);
    EXPECT_EQ(position(), p);
}

// The replay window's jump: onto the record itself, the last one too (which
// playing never reaches as a lower record), clamped to the buffer, standing still.
TEST_F(ReplayPlayback, SeekStandsOnTheRecord) {
    play({flown(0), flown(1), flown(2)});
    v->replay_playing = false;
    const struct {
        int32_t asked, index;
    } cases[] = {{1, 1}, {2, 2}, {99, 2}, {-5, 0}};
    for (const auto& c : cases) {
        v->vehicle_replay_seek(c.asked);
        EXPECT_EQ(v->replay_index, c.index) << c.asked;
        EXPECT_EQ(v->replay_clock, flown(c.index).time) << c.asked;
        EXPECT_NEAR(position().z, 10.0f * static_cast<float>(c.index), 1e-4f) << c.asked;
    }
    EXPECT_FALSE(v->replay_playing);
    VehicleReplay state;
    ASSERT_TRUE(v->vehicle_replay(state, false));
    EXPECT_EQ(state.count, 3);
    EXPECT_TRUE(state.replaying && state.from_file);
    state.position = 7;
    state.advancing = true;
    state.replaying = false;
    ASSERT_TRUE(v->vehicle_replay(state, true));
    EXPECT_EQ(v->replay_index, 2);
    EXPECT_TRUE(v->replay_playing);
    EXPECT_FALSE(v->replay_active);
    // An empty buffer keeps position 0.
    v->replay_count = 0;
    v->vehicle_replay_seek(3);
    EXPECT_EQ(v->replay_index, 0);
}

}  // namespace
