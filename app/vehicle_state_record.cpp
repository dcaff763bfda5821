// The state record's byte form and its one check.
#include "app/vehicle_state_record.h"

#include <cmath>
#include <cstring>

#include "app/faces/vehicle_face.h"

namespace {

// Stores the lowest byte first by shifting, so the result is the same on any machine: 0x01020304
// is written as 04 03 02 01.
void put32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}
// Each byte is widened before its shift; as a plain int, a byte of 128 or more shifted by 24 would
// reach the sign bit.
uint32_t get32(const uint8_t* in) {
    return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

// The fields in file order: a 4-byte field's offset, or a byte run.
template <typename Visit>
void visit_fields(VehicleStateRecord& r, Visit&& visit) {
    // Encode and decode both walk this list, so an offset changed here changes for both.
    visit(0, &r.time);
    float* floats[] = {&r.heading, &r.pitch, &r.bank, &r.angle_of_attack, &r.sideslip,
                       &r.velocity[0], &r.velocity[1], &r.velocity[2], &r.position[0], &r.position[1],
                       &r.position[2], &r.roll_input, &r.pitch_input, &r.rudder_input, &r.throttle};
    int offset = 4;
    for (float* f : floats) {
        visit(offset, f);
        offset += 4;
    }
    float* more[] = {&r.load_factor, &r.rotor_speed, &r.rotor_torque, &r.rpm, &r.fuel_left,
                     &r.trim, &r.aim_heading, &r.aim_elevation};
    // The fifteen floats from offset 4 end at 64. Bytes 64..71 hold the hit events, which the
    // callers copy themselves, so the walk resumes at 72.
    offset = 72;
    for (float* f : more) {
        visit(offset, f);
        offset += 4;
    }
    // The second run ends at 104, and the twelve single bytes at 104..115 are again left to the
    // callers.
    visit(116, &r.flaps_step);
    visit(120, &r.spoilers_step);
    visit(124, &r.waypoint);
    visit(128, &r.station);
}

}  // namespace

void state_record_encode(const VehicleStateRecord& record, uint8_t out[kStateRecordSize]) {
    // visit_fields needs a mutable record because decode writes through it, so encode walks a
    // copy.
    VehicleStateRecord r = record;
    std::memset(out, 0, kStateRecordSize);
    visit_fields(r, [out](int offset, auto* field) {
        uint32_t bits;
        // Copies the bit pattern, not the value, so one lambda serves both int32_t and float
        // fields.
        std::memcpy(&bits, field, 4);
        put32(out + offset, bits);
    });
    std::memcpy(out + 64, r.hit_events, kRecordHitEvents);
    const uint8_t bytes[] = {r.engine_on, r.gear_down, r.cable, r.horn, r.lights_on, r.on_ground,
                             r.on_water, r.stall, r.broken, r.afterburner, r.fired, r.unused};
    std::memcpy(out + 104, bytes, sizeof(bytes));
}

void state_record_decode(const uint8_t in[kStateRecordSize], VehicleStateRecord& record) {
    VehicleStateRecord& r = record;
    visit_fields(r, [in](int offset, auto* field) {
        uint32_t bits = get32(in + offset);
        std::memcpy(field, &bits, 4);
    });
    std::memcpy(r.hit_events, in + 64, kRecordHitEvents);
    uint8_t* bytes[] = {&r.engine_on, &r.gear_down, &r.cable, &r.horn, &r.lights_on, &r.on_ground,
                        &r.on_water, &r.stall, &r.broken, &r.afterburner, &r.fired, &r.unused};
    // The order must match the byte array in state_record_encode.
    for (int i = 0; i < 12; ++i) *bytes[i] = in[104 + i];
}

bool state_record_valid(const VehicleStateRecord& r, int32_t station_count) {
    // Written as "within" so that a number that is not one fails each test.
    const float floats[] = {r.heading, r.pitch, r.bank, r.angle_of_attack, r.sideslip, r.velocity[0], r.velocity[1],
                            r.velocity[2], r.position[0], r.position[1], r.position[2], r.roll_input,
                            r.pitch_input, r.rudder_input, r.throttle, r.load_factor, r.rotor_speed,
                            r.rotor_torque, r.rpm, r.fuel_left, r.trim, r.aim_heading, r.aim_elevation};
    // Runs first: with each value at most 1e9, the sum of squares below stays near 3e18, well
    // inside float range.
    for (float f : floats)
        if (!(std::fabs(f) <= kRecordValueLimit)) return false;
    for (float angle : {r.heading, r.pitch, r.bank})
        if (!(std::fabs(angle) <= kMaxRecordAngle)) return false;
    const float vx = r.velocity[0], vy = r.velocity[1], vz = r.velocity[2];
    // Compares squares, so no root is needed. Velocity (1000, 1000, 1000) gives 3,000,000 against
    // 2,250,000 and fails, though each axis alone is under 1500.
    if (!(vx * vx + vy * vy + vz * vz <= kMaxVehicleSpeed * kMaxVehicleSpeed)) return false;
    if (!(std::fabs(r.position[0]) <= kMaxRecordPlace && std::fabs(r.position[2]) <= kMaxRecordPlace &&
          std::fabs(r.position[1]) <= kMaxRecordAltitude))
        return false;
    const uint8_t flags[] = {r.engine_on, r.gear_down, r.cable, r.horn, r.lights_on, r.on_ground,
                             r.on_water, r.stall, r.broken, r.afterburner, r.fired};
    for (uint8_t f : flags)
        if (f > 1) return false;
    // With a station_count of 0, only station 0 (none selected) passes.
    return r.flaps_step >= 0 && r.flaps_step <= 4 && r.spoilers_step >= 0 && r.spoilers_step <= 6 &&
           r.waypoint >= 0 && r.waypoint <= kVehicleWaypoints && r.station >= 0 && r.station <= station_count;
}
