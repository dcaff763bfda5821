// The hit-event queue, and the three samplers that record a vehicle's track,
// its map track and its state records.
#include <cstring>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Records a vehicle's path and state into three buffers, each trimmed by make_room before it is
// appended to. vehicle_record_track runs each sampler once its own next-time has passed;
// fill_record builds the full state record, which is sent on at once for a flagged vehicle. Hits
// queued by vehicle_queue_hit_event wait in the vehicle until fill_record takes them. Clearing the
// track rewinds the samplers and stops a replay.
Vec3 absolute(const Vec3& p, const PhysicsFrame& f) { return p + f.origin_offset; }

// Scene position of a frame, or of the root body while the vehicle has no frames.
Vec3 frame_position(const SceneFrame* frame, const VehicleObject& v) {
    if (frame) return frame->scene_frame_pos();
    if (v.root_body) return v.root_body->position;
    return {0, 0, 0};
}

// A buffer above kTrackKeep entries drops its oldest kTrackSize - kTrackKeep ones.
template <typename T>
void make_room(T* buffer, int32_t& count) {
    // Trimming starts at kTrackKeep + 1 entries, before the caller appends, so the write that
    // follows has a free slot. Every entry left moves down by drop, and old indexes no longer
    // match.
    if (count <= kTrackKeep) return;
    constexpr int32_t drop = kTrackSize - kTrackKeep;
    std::memmove(buffer, buffer + drop, sizeof(T) * static_cast<size_t>(count - drop));
    count -= drop;
}

// Moves the oldest events into the record; a queue holding two more than kRecordHitEvents keeps 2
// for the next record. The zeros shifted in at the end keep old events from being copied again.
void take_hit_events(VehicleObject& v, uint8_t out[kRecordHitEvents]) {
    std::memcpy(out, v.event_queue, kRecordHitEvents);
    std::memmove(v.event_queue, v.event_queue + kRecordHitEvents, kEventQueueSize - kRecordHitEvents);
    std::memset(v.event_queue + kEventQueueSize - kRecordHitEvents, 0, kRecordHitEvents);
    v.hit_event_count = v.hit_event_count > kRecordHitEvents ? static_cast<uint8_t>(v.hit_event_count - kRecordHitEvents) : 0;
}

void fill_record(VehicleObject& v, VehicleWorld& world, VehicleStateRecord& r) {
    const int32_t tick = world.frame.tick_ms;
    r.time = tick;
    // With the origin offset added, recorded positions stay comparable after the scene origin
    // moves.
    const Vec3 p = absolute(frame_position(v.mass_frame, v), world.frame);
    r.position[0] = p.x;
    r.position[1] = p.y;
    r.position[2] = p.z;
    r.velocity[0] = v.velocity.x;
    r.velocity[1] = v.velocity.y;
    r.velocity[2] = v.velocity.z;
    r.heading = v.heading;
    r.pitch = v.pitch;
    r.bank = v.bank;
    r.angle_of_attack = v.angle_of_attack;
    r.sideslip = v.sideslip;
    r.roll_input = v.controls[kInputRoll];
    r.pitch_input = v.controls[kInputPitch];
    r.rudder_input = v.controls[kInputRudder];
    take_hit_events(v, r.hit_events);
    if (v.has_sails) {
        // A vehicle with sails stores its sheet angles in the fuel and trim fields, so a reader
        // must know which kind wrote the record.
        r.fuel_left = v.main_sheet_angle;
        r.trim = v.jib_sheet_angle;
    } else {
        r.fuel_left = v.fuel_left;
        r.trim = v.trim;
    }
    if (v.twin_engines) {
        // With twin engines rotor_speed carries the second throttle and rotor_torque the second
        // rpm.
        r.throttle = v.controls[kInputThrottle1];
        r.rotor_speed = v.controls[kInputThrottle2];
        r.rotor_torque = v.rpm_2;
        r.rpm = v.rpm_1;
    } else {
        r.throttle = v.controls[kInputThrottle];
        r.rotor_speed = v.rotor_speed;
        r.rotor_torque = v.rotor_torque;
        r.rpm = v.rpm;
    }
    r.cable = v.cable_out;
    r.engine_on = v.engine_on;
    r.gear_down = v.gear_down;
    r.horn = v.horn_event;
    r.lights_on = v.lights_on;
    r.on_ground = v.on_ground;
    r.on_water = v.on_water;
    r.stall = v.stall;
    r.broken = v.broken;
    r.afterburner = v.flow_active;
    // Cleared once copied, so a horn event set between two records shows in the next one and not
    // again.
    v.horn_event = false;
    r.load_factor = v.load_factor;
    // Without a selected station the aim fields are written as 0 rather than left stale.
    const int32_t s = v.selected_station;
    // Stations count from 1: station 3 reads aim slot 2, and 0 selects none.
    const bool selected = s >= 1 && s <= kMaxStations;
    r.aim_heading = selected ? v.station_aim_heading[s - 1] : 0.0f;
    r.aim_elevation = selected ? v.station_aim_elevation[s - 1] : 0.0f;
    r.spoilers_step = v.spoilers_step;
    r.flaps_step = v.flaps_step;
    r.waypoint = v.waypoints.next;
    r.station = v.selected_station;
    r.fired = v.fired;
    v.fired = false;
}

}  // namespace

// Returns false and drops the event once kEventQueueSize - 1 are waiting.
bool vehicle_queue_hit_event(VehicleObject& v, uint8_t part) {
    if (v.hit_event_count >= kEventQueueSize - 1) return false;
    v.event_queue[v.hit_event_count++] = part;
    return true;
}

void vehicle_record_track(VehicleObject& v, VehicleWorld& world) {
    const int32_t tick = world.frame.tick_ms;
    if (tick > v.track_a_next) {
        make_room(v.track_a, v.track_a_count);
        const SceneFrame* eye = v.view_frame ? v.view_frame : v.mass_frame;
        v.track_a[v.track_a_count++] = absolute(frame_position(eye, v), world.frame);
        // Counting from this tick, not from the missed deadline, a long frame gives one sample and
        // no burst to catch up.
        v.track_a_next = tick + kTrackAPeriod;
    }
    if (tick > v.track_b_next) {
        make_room(v.track_b, v.track_b_count);
        const Vec3 p = frame_position(v.mass_frame, v);
        float longitude = 0, latitude = 0;
        world.scene_to_geo(p.x, p.z, longitude, latitude);
        v.track_b[v.track_b_count++] = {longitude, latitude, 0.0f};
        v.track_b_next = tick + kTrackBPeriod;
    }
    if (tick > v.record_next) {
        make_room(v.replay, v.replay_count);
        const int32_t index = v.replay_count;
        fill_record(v, world, v.replay[index]);
        if (v.current_vehicle_flag) vehicle_send_state_record(v, index);
        v.record_next = tick + kRecordPeriod;
        ++v.replay_count;
    }
}

void vehicle_send_state_record(VehicleObject& v, int32_t index) {
    if (v.network_player != 0 || index < 0 || index >= kTrackSize) return;
    neighbours().net->net_send_state_record(v, v.replay[index]);
}

void VehicleObject::vehicle_clear_track() { ::vehicle_clear_track(*this); }

// With the next-times at 0, the samplers fire again at the first tick above 0. Queued hits and the
// horn and fired flags are left alone, so they go into the first new record.
void vehicle_clear_track(VehicleObject& v) {
    v.track_a_next = v.track_b_next = 0;
    v.track_a_count = v.track_b_count = 0;
    for (Vec3& p : v.track_a) p = {0, 0, 0};
    for (Vec3& p : v.track_b) p = {0, 0, 0};
    v.replay_count = 0;
    v.record_next = 0;
    std::memset(v.replay, 0, sizeof(v.replay));
    v.replay_active = v.replay_playing = v.replay_loop = false;
    v.replay_index = 0;
    v.replay_clock = 0;
    vehicle_sync_root_body(v);
}
