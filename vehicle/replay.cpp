// Replay files and playback: a vehicle's state records and tracks saved to a
// file and read back, and the replay mode that moves the vehicle along its
// records instead of flying it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Neighbouring records closer than this are interpolated over this span, ms.
constexpr int32_t kMinRecordSpan = 50;
// The horn of a replayed or remote record sounds this long, ms.
constexpr int32_t kRecordedHornTime = 1000;
// Each of the file's three counts is one 32-bit integer: the records, then track A, then track B.
constexpr size_t kCountSize = 4;
// A track point is three 32-bit floats, x, y and z.
constexpr size_t kTrackEntrySize = 12;

// ---- Bytes ----

void put32(std::vector<uint8_t>& out, uint32_t v) {
    // The lowest byte goes first whatever the machine's own byte order: 0x01020304 is written as
    // 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The bit pattern is written unchanged, so ByteReader::real gets back exactly the same float.
void put_float(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(out, bits);
}

// A reader over the file's bytes that refuses to run past their end.
struct ByteReader {
    // The bytes are borrowed: they must outlive the reader and the pointers that take() hands out.
    const uint8_t* data;
    size_t size;
    // Never passes size, which keeps the subtraction in take() from wrapping round.
    size_t at = 0;
    bool take(size_t n, const uint8_t*& out) {
        // Comparing n with what is left, not at + n with size, cannot overflow. A refused take
        // moves nothing and leaves out unset.
        if (n > size - at) return false;
        out = data + at;
        at += n;
        return true;
    }
    bool int32(int32_t& value) {
        const uint8_t* p;
        if (!take(4, p)) return false;
        // The bytes are widened to unsigned before the shift: a top byte of 0x80 or more, promoted
        // to int, would be shifted into the sign bit.
        const uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool real(float& value) {
        int32_t bits;
        if (!int32(bits)) return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
};

// Reads a count and bounds it before the callers size a vector by it. Zero passes: an empty list
// is a valid one.
bool read_count(ByteReader& in, const char* path, const char* what, int32_t& count) {
    if (!in.int32(count)) {
        log_printf("Replay %s ends before its %s count", path, what);
        return false;
    }
    // The upper bound is also what lets vehicle_parse_replay copy the lists into the vehicle's
    // arrays without a further check.
    if (count < 0 || count > kTrackSize) {
        log_printf("Replay %s: %s count %d is outside 0..%d", path, what, static_cast<int>(count), kTrackSize);
        return false;
    }
    return true;
}

bool read_track(ByteReader& in, const char* path, const char* what, std::vector<Vec3>& track) {
    int32_t count = 0;
    if (!read_count(in, path, what, count)) return false;
    track.resize(static_cast<size_t>(count));
    for (Vec3& p : track) {
        if (!in.real(p.x) || !in.real(p.y) || !in.real(p.z)) {
            log_printf("Replay %s ends inside %s", path, what);
            return false;
        }
        // Written as a negated "within the limit" because a NaN fails every comparison: the plain
        // "greater than the limit" would let it through.
        if (!(std::fabs(p.x) <= kRecordValueLimit && std::fabs(p.y) <= kRecordValueLimit &&
              std::fabs(p.z) <= kRecordValueLimit)) {
            log_printf("Replay %s: %s holds a value that is not a finite number", path, what);
            return false;
        }
    }
    return true;
}

// ---- Interpolation ----

float mix(float a, float b, float t) { return a + t * (b - a); }

// Along the shorter arc from a to b.
float mix_angle(float a, float b, float t) { return a + t * wrap_angle(b - a); }

Vec3 mix_vec(const float a[3], const float b[3], float t) {
    return {mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)};
}

}  // namespace

// ---- Shared by the replay and the remote steps ----

void vehicle_take_record_pose(VehicleObject& v, const Vec3& scene_position, float heading, float pitch, float bank) {
    // The heading, pitch and bank are in the record's own sense; pitch and bank change sign for
    // the matrix. The position goes in after the rotation, since building the matrix sets all of
    // it.
    if (!v.mass_frame) return;
    Matrix m = matrix_rotation_yaw_pitch_roll(heading, -pitch, -bank);
    m._41 = scene_position.x;
    m._42 = scene_position.y;
    m._43 = scene_position.z;
    v.mass_frame->local = m;
    v.mass_frame->scene_frame_update_transform();
}

// Blends the values that change smoothly between record a (t = 0) and record b (t = 1). Switches
// and events are left to vehicle_take_record_events. Passing one record twice gives that record's
// own values, as the seek does.
void vehicle_take_record_values(VehicleObject& v, const VehicleStateRecord& a, const VehicleStateRecord& b, float t) {
    float* c = v.controls;
    c[kInputRoll] = mix(a.roll_input, b.roll_input, t);
    c[kInputPitch] = mix(a.pitch_input, b.pitch_input, t);
    c[kInputRudder] = mix(a.rudder_input, b.rudder_input, t);
    // Sailing vehicles carry their sheet angles where the others carry fuel and trim.
    if (v.has_sails) {
        v.main_sheet_angle = mix(a.fuel_left, b.fuel_left, t);
        v.jib_sheet_angle = mix(a.trim, b.trim, t);
    } else {
        v.fuel_left = mix(a.fuel_left, b.fuel_left, t);
        v.trim = mix(a.trim, b.trim, t);
    }
    // With twin engines the record's rotor fields have another meaning: rotor_speed holds the
    // second throttle and rotor_torque the second engine's rpm.
    if (v.twin_engines) {
        c[kInputThrottle1] = mix(a.throttle, b.throttle, t);
        c[kInputThrottle2] = mix(a.rotor_speed, b.rotor_speed, t);
        v.rpm_2 = mix(a.rotor_torque, b.rotor_torque, t);
        v.rpm_1 = mix(a.rpm, b.rpm, t);
    } else {
        c[kInputThrottle] = mix(a.throttle, b.throttle, t);
        v.rotor_speed = mix(a.rotor_speed, b.rotor_speed, t);
        v.rotor_torque = mix(a.rotor_torque, b.rotor_torque, t);
        v.rpm = mix(a.rpm, b.rpm, t);
    }
    v.angle_of_attack = mix(a.angle_of_attack, b.angle_of_attack, t);
    v.sideslip = mix(a.sideslip, b.sideslip, t);
    v.velocity = mix_vec(a.velocity, b.velocity, t);
    // Taken from the blended velocity so that the two agree: halfway between (10, 0, 0) and (0,
    // 10, 0) the velocity is (5, 5, 0) and the airspeed about 7.07.
    v.airspeed = vec3_length(v.velocity);
    v.load_factor = mix(a.load_factor, b.load_factor, t);
    // A record holds a single aim, so every station is given the same one.
    const float aim_heading = mix(a.aim_heading, b.aim_heading, t);
    const float aim_elevation = mix(a.aim_elevation, b.aim_elevation, t);
    for (int s = 0; s < kMaxStations; ++s) {
        v.station_aim_heading[s] = aim_heading;
        v.station_aim_elevation[s] = aim_elevation;
    }
}

// Takes the on/off states, steps and events of one record as they are, since they cannot be
// blended. In playback this is the lower record of the pair, so a switch changes when its record
// is reached, not before.
void vehicle_take_record_events(VehicleObject& v, VehicleWorld& world, const VehicleStateRecord& r) {
    v.spoilers_step = r.spoilers_step;
    v.flaps_step = r.flaps_step;
    v.cable_out = r.cable != 0;
    v.engine_on = r.engine_on != 0;
    v.gear_down = r.gear_down != 0;
    // The horn and the shot are events of their record: each is taken once, on the first
    // frame that reads the record, though the record is read for several frames.
    const bool fresh = r.time != v.record_events_time;
    // Stored only after fresh has been worked out from the old value; the other way round no
    // record would ever count as fresh.
    v.record_events_time = r.time;
    if (r.horn && fresh) v.horn_end_time = world.frame.tick_ms + kRecordedHornTime;
    v.on_ground = r.on_ground != 0;
    v.on_water = r.on_water != 0;
    v.stall = r.stall != 0;
    v.flow_active = r.afterburner != 0;
    if (v.lights_on != (r.lights_on != 0)) {
        v.lights_on = r.lights_on != 0;
        vehicle_update_cockpit_light(v);
    }
    // The crash or reset is called only while the vehicle's own flag differs from the record's,
    // not on each frame that reads a broken record.
    if (v.broken != (r.broken != 0)) {
        if (r.broken) vehicle_on_crash(v, world, 1.5f);
        else vehicle_reset(v);
    }
    if (v.waypoints.next != r.waypoint) {
        v.waypoints.next = r.waypoint;
        if (v.current_vehicle_flag) {
            // The recorded number is the one flown to next: the one before it was reached.
            const int32_t reached = r.waypoint - 1;
            // Stays empty when reached is 0, and then only the sound is played. A recorded 3 means
            // reached is 2 and gives "Wpt B reached"; 28 gives "Wpt 27 reached"; 0 gives -1 and
            // "Destination reached".
            char text[32] = "";
            if (reached >= 1 && reached <= 26)
                std::snprintf(text, sizeof(text), "Wpt %c reached", static_cast<char>('A' + reached - 1));
            else if (reached > 26)
                std::snprintf(text, sizeof(text), "Wpt %d reached", static_cast<int>(reached));
            else if (reached < 0)
                std::snprintf(text, sizeof(text), "Destination reached");
            if (text[0]) world.message(text);
            world.play_scene_sound(kSceneSoundMark);
        }
    }
    // Set before the shot below, so that the weapon is fired with the record's station selected.
    v.selected_station = r.station;
    if (r.fired && fresh) vehicle_fire_weapon(v);
}

// Turns a step in seconds into whole milliseconds and carries the fraction to the next call, so a
// clock does not fall behind. Two steps of 0.0165 s give 16 with a rest of 0.5, then 17 with a
// rest of 0.
int32_t clock_advance_ms(float seconds, float& rest) {
    const float ms = 1000.0f * seconds + rest;
    const float whole = std::floor(ms);
    rest = ms - whole;
    // Converting a float that does not fit an int32_t is undefined, so such a step advances the
    // clock by nothing.
    return std::isfinite(whole) && whole < 1e9f && whole > -1e9f ? static_cast<int32_t>(whole) : 0;
}

// ---- Files ----

bool vehicle_write_replay(const VehicleObject& v, const char* path) {
    // The file is built whole in memory first: the name, the record count and records, then each
    // track's count and points. vehicle_parse_replay reads the same order, so the two must change
    // together.
    std::vector<uint8_t> out;
    const auto clamp_count = [](int32_t n) { return n < 0 ? 0 : (n > kTrackSize ? kTrackSize : n); };
    const int32_t n = clamp_count(v.replay_count), a = clamp_count(v.track_a_count), b = clamp_count(v.track_b_count);
    out.reserve(kVehicleNameSize + 3 * kCountSize + kStateRecordSize * n + kTrackEntrySize * (a + b));
    // The name is written up to its terminator and zero-filled after it.
    uint8_t name[kVehicleNameSize] = {};
    // At most kVehicleNameSize - 1 characters are copied, which leaves a zero at the end; the
    // parser refuses a name without one.
    std::memcpy(name, v.name, strnlen(v.name, kVehicleNameSize - 1));
    out.insert(out.end(), name, name + kVehicleNameSize);
    put32(out, static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        uint8_t record[kStateRecordSize];
        state_record_encode(v.replay[i], record);
        out.insert(out.end(), record, record + kStateRecordSize);
    }
    for (const auto& [track, count] : {std::pair{v.track_a, a}, std::pair{v.track_b, b}}) {
        put32(out, static_cast<uint32_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            put_float(out, track[i].x);
            put_float(out, track[i].y);
            put_float(out, track[i].z);
        }
    }
    if (!save_file_atomically(path, out.data(), out.size())) {
        log_printf("Failed to save %s", path);
        return false;
    }
    return true;
}

bool vehicle_read_replay(VehicleObject& v, const char* path) {
    // The size of a file with all three lists full, given to read_file as its limit.
    constexpr size_t kLargest =
        kVehicleNameSize + 3 * kCountSize + size_t{kTrackSize} * (kStateRecordSize + 2 * kTrackEntrySize);
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes, kLargest)) {
        log_printf("Failed to load %s", path);
        return false;
    }
    // The path is stored only after a successful parse, so a refused file leaves replay_file as it
    // was.
    if (!vehicle_parse_replay(v, bytes.data(), bytes.size(), path)) return false;
    std::snprintf(v.replay_file, sizeof(v.replay_file), "%s", path);
    return true;
}

bool vehicle_parse_replay(VehicleObject& v, const uint8_t* data, size_t size, const char* path) {
    // Null data counts as empty, and the first take then fails.
    ByteReader in{data, data ? size : 0};
    const uint8_t* name;
    if (!in.take(kVehicleNameSize, name)) {
        log_printf("Replay %s ends inside its vehicle name", path);
        return false;
    }
    char vehicle[kVehicleNameSize];
    std::memcpy(vehicle, name, kVehicleNameSize);
    // The terminator is looked for first, because the comparison and the log lines below read the
    // name as a C string.
    if (!std::memchr(vehicle, 0, kVehicleNameSize) || !is_safe_name(vehicle, kVehicleNameSize - 1)) {
        log_printf("Replay %s does not name a vehicle", path);
        return false;
    }
    if (std::strcmp(vehicle, v.name) != 0) {
        log_printf("Replay %s is of the vehicle %s, not of %s", path, vehicle, v.name);
        return false;
    }
    int32_t n = 0;
    if (!read_count(in, path, "record", n)) return false;
    std::vector<VehicleStateRecord> records(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p;
        if (!in.take(kStateRecordSize, p)) {
            log_printf("Replay %s ends inside record %d", path, static_cast<int>(i));
            return false;
        }
        state_record_decode(p, records[i]);
        // Times may repeat but not go back, since playback walks the records in order by its
        // clock. The record is also checked against this vehicle's own number of stations.
        if (!state_record_valid(records[i], v.station_count) || (i > 0 && records[i].time < records[i - 1].time)) {
            log_printf("Replay %s: record %d is not a valid state record", path, static_cast<int>(i));
            return false;
        }
    }
    std::vector<Vec3> track_a, track_b;
    if (!read_track(in, path, "track A", track_a) || !read_track(in, path, "track B", track_b)) return false;
    // Left-over bytes mean the counts do not match the contents, so the file is refused.
    if (in.at != in.size) {
        log_printf("Replay %s has %zu bytes after its tracks", path, in.size - in.at);
        return false;
    }

    // Only a file read whole replaces what the vehicle has recorded.
    vehicle_clear_track(v);
    std::copy(records.begin(), records.end(), v.replay);
    std::copy(track_a.begin(), track_a.end(), v.track_a);
    std::copy(track_b.begin(), track_b.end(), v.track_b);
    v.replay_count = n;
    v.track_a_count = static_cast<int32_t>(track_a.size());
    v.track_b_count = static_cast<int32_t>(track_b.size());
    v.replay_loop = v.replay_active = v.replay_playing = true;
    v.replay_index = 0;
    // Recorded times need not begin at 0: starting the clock at the first record's time makes
    // playback begin at t = 0.
    v.replay_clock = n > 0 ? records[0].time : 0;
    v.replay_clock_rest = 0.0f;
    return true;
}

// ---- Playback ----

void vehicle_replay_step(VehicleObject& v, VehicleWorld& world) {
    const int32_t count = v.replay_count < kTrackSize ? v.replay_count : kTrackSize;
    // Playback needs a record above the current one. With fewer than two records, on the last one
    // or while paused, only the root body is synchronised.
    if (v.replay_playing && v.replay_index >= 0 && v.replay_index < count - 1) {
        int32_t i = v.replay_index, j = i + 1;
        // The index can be moved without the clock, as vehicle_replay does; a clock that lies
        // before the lower record is brought up to it.
        if (v.replay_clock < v.replay[i].time) {
            v.replay_clock = v.replay[i].time;
        } else if (v.replay_clock > v.replay[j].time) {
            // At most one record a call: a fast clock waits at t = 1 until the index catches up.
            i = ++v.replay_index;
            j = i + 1;
            const bool end = j >= count;
            // With 3 records, stepping from index 1 to 2 makes j = 3, past the end: a looping
            // replay goes back to the pair 0 and 1 and restarts its clock.
            if (end && v.replay_loop) {
                i = v.replay_index = 0;
                j = 1;
                v.replay_clock = v.replay[0].time;
            }
            if (v.current_vehicle_flag) vehicle_send_state_record(v, v.replay_index);
            // There is no upper record to blend with. The index stays on the last record, so later
            // calls skip this block.
            if (end && !v.replay_loop) return;
        }
        const VehicleStateRecord& a = v.replay[i];
        const VehicleStateRecord& b = v.replay[j];
        // The minimum span also prevents a division by zero when two records have the same time.
        // For records 20 ms apart t reaches only 20 / 50 = 0.4 before the clock passes the upper
        // one.
        const float span = static_cast<float>(std::max(b.time - a.time, kMinRecordSpan));
        const float t = clamp_value(static_cast<float>(v.replay_clock - a.time) / span, 0.0f, 1.0f);
        // Advanced after t is taken, so this frame shows the time before the step.
        v.replay_clock += clock_advance_ms(world.frame.sim_step, v.replay_clock_rest);

        vehicle_take_record_values(v, a, b, t);
        const Vec3 p = mix_vec(a.position, b.position, t);
        v.replay_position = p;
        // Records hold positions free of the scene's moving origin; the offset is subtracted to
        // place the vehicle in the scene.
        vehicle_take_record_pose(v, p - world.frame.origin_offset, mix_angle(a.heading, b.heading, t),
                                 mix_angle(a.pitch, b.pitch, t), mix_angle(a.bank, b.bank, t));
        // Comes after the values and the pose, so a recorded shot is fired from where the vehicle
        // is on this frame.
        vehicle_take_record_events(v, world, a);
    }
    vehicle_sync_root_to_frame(v);
}

// The pose is written to the mass frame only; this copies it to the root body, which would
// otherwise keep its old place.
void vehicle_sync_root_to_frame(VehicleObject& v) {
    if (!v.root_body || !v.mass_frame) return;
    v.root_body->local = v.mass_frame->local;
    rigid_body_refresh(*v.root_body);
}

// Returns whether replay mode is on and sets running to whether it is advancing. The velocity is
// the vehicle's current one, which playback fills from the records.
bool VehicleObject::vehicle_replay_state(bool& running, Vec3& recorded) {
    running = replay_playing;
    recorded = velocity;
    return replay_active;
}

// Reads the replay state into state or, with apply, sets it from there. Applying ignores count and
// from_file, which are only reported.
bool VehicleObject::vehicle_replay(VehicleReplay& state, bool apply) {
    const int32_t count = std::clamp(replay_count, 0, kTrackSize);
    if (!apply) {
        state.count = count;
        state.position = replay_index;
        state.replaying = replay_active;
        state.advancing = replay_playing;
        state.from_file = replay_loop;
        return true;
    }
    replay_active = state.replaying;
    replay_playing = state.advancing;
    // Kept within the records: position 12 of 10 becomes 9, and with no records it is 0. The clock
    // is not moved here; the next playing step brings clock and index together.
    replay_index = std::clamp(state.position, 0, std::max(count - 1, 0));
    return true;
}

void VehicleObject::vehicle_replay_seek(int32_t position) {
    const int32_t count = std::clamp(replay_count, 0, kTrackSize);
    replay_index = std::clamp(position, 0, std::max(count - 1, 0));
    if (count == 0) return;
    // The pose of the record itself, also for the last one, which the
    // playing step never reaches as a lower record.
    const VehicleStateRecord& r = replay[replay_index];
    // Clock and index move together here, so playing on from this point starts exactly at the
    // record.
    replay_clock = r.time;
    replay_clock_rest = 0;
    hub_world_begin_frame();  // between frames, on the hub's values as they are now
    VehicleWorld& world = hub_vehicle_world();
    // The record's events are not taken, so seeking sounds no horn and fires no shot.
    vehicle_take_record_values(*this, r, r, 0.0f);
    replay_position = Vec3{r.position[0], r.position[1], r.position[2]};
    vehicle_take_record_pose(*this, replay_position - world.frame.origin_offset, r.heading, r.pitch, r.bank);
    vehicle_sync_root_to_frame(*this);
}

// The leading :: calls the free function; without it the member would call itself. A null path
// returns false.
bool VehicleObject::vehicle_write_replay(const char* path) { return path && ::vehicle_write_replay(*this, path); }

bool VehicleObject::vehicle_read_replay(const char* path) { return path && ::vehicle_read_replay(*this, path); }
