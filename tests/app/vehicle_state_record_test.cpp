// The state record: its layout, its byte form, and the one check that the
// network and the replay reader both trust.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

#include "app/vehicle_state_record.h"

namespace {

// Pins the in-memory layout of the record to fixed offsets, then checks that state_record_encode
// puts chosen fields at those same offsets and that state_record_decode brings back an identical
// record. The last test builds the same plausible flight record for each case, lets the case
// change it, and compares the verdict of state_record_valid with the expected one. The tests share
// no state, so each can run alone.
TEST(StateRecord, FieldOffsets) {
    struct Field {
        size_t offset;
        size_t expected;
    };
    const Field fields[] = {
        {offsetof(VehicleStateRecord, time), 0},          {offsetof(VehicleStateRecord, heading), 4},
        {offsetof(VehicleStateRecord, pitch), 8},         {offsetof(VehicleStateRecord, bank), 12},
        {offsetof(VehicleStateRecord, angle_of_attack), 16}, {offsetof(VehicleStateRecord, sideslip), 20},
        {offsetof(VehicleStateRecord, velocity), 24},     {offsetof(VehicleStateRecord, position), 36},
        {offsetof(VehicleStateRecord, roll_input), 48},   {offsetof(VehicleStateRecord, pitch_input), 52},
        {offsetof(VehicleStateRecord, rudder_input), 56}, {offsetof(VehicleStateRecord, throttle), 60},
        {offsetof(VehicleStateRecord, hit_events), 64},   {offsetof(VehicleStateRecord, load_factor), 72},
        {offsetof(VehicleStateRecord, rotor_speed), 76},  {offsetof(VehicleStateRecord, rotor_torque), 80},
        {offsetof(VehicleStateRecord, rpm), 84},          {offsetof(VehicleStateRecord, fuel_left), 88},
        {offsetof(VehicleStateRecord, trim), 92},         {offsetof(VehicleStateRecord, aim_heading), 96},
        {offsetof(VehicleStateRecord, aim_elevation), 100}, {offsetof(VehicleStateRecord, engine_on), 104},
        {offsetof(VehicleStateRecord, gear_down), 105},   {offsetof(VehicleStateRecord, cable), 106},
        {offsetof(VehicleStateRecord, horn), 107},        {offsetof(VehicleStateRecord, lights_on), 108},
        {offsetof(VehicleStateRecord, on_ground), 109},   {offsetof(VehicleStateRecord, on_water), 110},
        {offsetof(VehicleStateRecord, stall), 111},       {offsetof(VehicleStateRecord, broken), 112},
        {offsetof(VehicleStateRecord, afterburner), 113}, {offsetof(VehicleStateRecord, fired), 114},
        {offsetof(VehicleStateRecord, flaps_step), 116},  {offsetof(VehicleStateRecord, spoilers_step), 120},
        {offsetof(VehicleStateRecord, waypoint), 124},    {offsetof(VehicleStateRecord, station), 128},
    };
    // A failure prints the two numbers but not the field's name. The expected offsets are all
    // different, so the number still identifies the row.
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected);
}

TEST(StateRecord, EncodesLittleEndianAndRoundTrips) {
    VehicleStateRecord r{};
    // Four different bytes make the order visible: the lowest, 0x04, must come first and the
    // highest, 0x01, must land at offset 3.
    r.time = 0x01020304;
    r.heading = 1.5f;
    r.position[2] = -1234.5f;
    r.hit_events[1] = 7;
    r.load_factor = 2.0f;
    r.engine_on = 1;
    r.fired = 1;
    r.station = 3;
    uint8_t bytes[kStateRecordSize];
    state_record_encode(r, bytes);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    // 1.5f is 0x3FC00000 as an IEEE float, so its low bytes come first.
    const uint8_t one_and_half[4] = {0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(std::memcmp(bytes + 4, one_and_half, 4), 0);
    // hit_events starts at 64 and element 1 lands at 65, so the elements are one byte each.
    EXPECT_EQ(bytes[65], 7);
    const uint8_t two[4] = {0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(std::memcmp(bytes + 72, two, 4), 0);
    EXPECT_EQ(bytes[104], 1);
    EXPECT_EQ(bytes[114], 1);
    // The buffer starts uninitialised, so the encoder has to write this zero itself; flaps_step
    // only begins at 116.
    EXPECT_EQ(bytes[115], 0);
    EXPECT_EQ(bytes[128], 3);
    VehicleStateRecord back{};
    state_record_decode(bytes, back);
    // Compares the whole object, which also covers position[2], whose bytes are not looked at
    // above.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

// What a record may hold, against a record of a level flight north at 50 m/s.
TEST(StateRecord, TheOneCheck) {
    const float nan = std::nanf("");
    // The speed case needs both components: 1000 and 1250 combine to about 1600.8, though neither
    // reaches 1600 alone. A heading of -7.5 lies beyond a full turn (about 6.28) and still passes,
    // while a pitch of 9 does not. Stations run up to and including the count given, so 12 of 12
    // passes and 13 fails.
    const struct {
        const char* what;
        std::function<void(VehicleStateRecord&)> set;
        int32_t stations;
        bool valid;
    } cases[] = {
        {"in flight", [](VehicleStateRecord&) {}, 0, true},
        {"not a number", [&](VehicleStateRecord& r) { r.angle_of_attack = nan; }, 0, false},
        {"rpm 2e9", [](VehicleStateRecord& r) { r.rpm = 2e9f; }, 0, false},
        {"heading a turn and a bit", [](VehicleStateRecord& r) { r.heading = -7.5f; }, 0, true},
        {"pitch 9", [](VehicleStateRecord& r) { r.pitch = 9; }, 0, false},
        {"speed 1600", [](VehicleStateRecord& r) { r.velocity[0] = 1000, r.velocity[2] = 1250; }, 0, false},
        {"place 3e7 north", [](VehicleStateRecord& r) { r.position[2] = 3e7f; }, 0, false},
        {"flaps 9", [](VehicleStateRecord& r) { r.flaps_step = 9; }, 0, false},
        {"flag 2", [](VehicleStateRecord& r) { r.gear_down = 2; }, 0, false},
        {"station 12 of 12", [](VehicleStateRecord& r) { r.station = 12; }, kMaxRecordStations, true},
        {"station 13 of 12", [](VehicleStateRecord& r) { r.station = 13; }, kMaxRecordStations, false},
        {"station 3 of 2", [](VehicleStateRecord& r) { r.station = 3; }, 2, false},
    };
    for (const auto& c : cases) {
        // A fresh record for each case keeps one case's change out of the next. Its station stays
        // 0, which is accepted even with a count of 0.
        VehicleStateRecord r{};
        r.time = 1200;
        r.position[1] = 300.0f;
        r.velocity[2] = 50.0f;
        r.engine_on = 1;
        c.set(r);
        EXPECT_EQ(state_record_valid(r, c.stations), c.valid) << c.what;
    }
}

}  // namespace
