// Vehicles a peer drives: the records its peer sends, checked by the network as
// they arrive in its frame step, wait in the inbox for the vehicle's own frame,
// which places the vehicle about two records behind the newest, between them
// or past them by extrapolation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// A peer silent this long leaves its vehicle where it is, ms.
constexpr int32_t kRemoteSilence = 10000;
// Records closer than this are interpolated over this span, ms.
constexpr int32_t kRemoteMinSpan = 200;
// Each record nudges the clock by this much per slot the index lags behind slot 3, ms.
constexpr int32_t kRemoteNudge = 5;
// The newest record's place is aimed this far ahead of the sender's lag, s.
constexpr float kRemoteLead = 0.4f;
// Share of the dead-reckoned place in the new position; the rest is the records' place.
constexpr float kDeadReckoning = 0.8f;
constexpr int32_t kRingFull = kReceivedRecords - 1;
// A shown vehicle moves at most this many times the peer's own speed in a frame, so that
// it eases from where it stood onto the records when its motion starts, and round a
// corner whose record came late or was lost, rather than leaping there.
constexpr float kRemoteStepLimit = 1.4f;
// The least speed the step limit assumes, m/s: a vehicle shown off the place of a peer
// standing still still closes on it.
constexpr float kRemoteCreep = 5.0f;
// A shown vehicle this far from its target, in seconds of the peer's speed or in metres
// whichever is more, is placed there at once: the peer was reset or moved away, and
// chasing it would show it flying where it never went.
constexpr float kRemoteSnapTime = 3.0f;
constexpr float kRemoteSnapDistance = 100.0f;

float blend(float older, float newer, float u, float t) { return u * older + t * newer; }

// The clock moved on by `ms`: a sender's times are its own and may sit near the end of the
// range, where the clock wraps rather than overflows.
int32_t clock_plus(int32_t clock, int32_t ms) {
    return static_cast<int32_t>(static_cast<uint32_t>(clock) + static_cast<uint32_t>(ms));
}

// From the newer angle back toward the older along the shorter arc.
float blend_angle(float older, float newer, float u) { return newer + u * wrap_angle(older - newer); }

Vec3 record_vec(const float (&x)[3]) { return Vec3{x[0], x[1], x[2]}; }

// The peer's own speed between two records: the faster of their velocities and of the pace
// from one place to the other, m/s; never below the creep.
float record_speed(const VehicleStateRecord& a, const VehicleStateRecord& b, int64_t span) {
    const float pace = vec3_length(record_vec(b.position) - record_vec(a.position)) /
                       (0.001f * static_cast<float>(std::max<int64_t>(span, kRemoteMinSpan)));
    const float speed = std::fmax(std::fmax(vec3_length(record_vec(a.velocity)), vec3_length(record_vec(b.velocity))),
                                  pace);
    return std::isfinite(speed) ? std::fmax(speed, kRemoteCreep) : kRemoteCreep;
}

// The frame's place `at` from the one shown before, its step held to the limit unless the
// records' target lies so far off that the vehicle is put there at once.
Vec3 bounded_step(const Vec3& shown, const Vec3& at, const Vec3& target, float speed, float frame_time) {
    if (vec3_length(target - shown) > std::fmax(kRemoteSnapTime * speed, kRemoteSnapDistance)) return target;
    const Vec3 step = at - shown;
    const float length = vec3_length(step), most = kRemoteStepLimit * speed * std::fmax(frame_time, 0.0f);
    return length > most ? shown + (most / length) * step : at;
}

void take_one(VehicleObject& v, const VehicleStateRecord& r) {
    std::memmove(v.received, v.received + 1, sizeof(VehicleStateRecord) * kRingFull);
    v.received[kRingFull] = r;
    std::memcpy(v.event_queue, r.hit_events, kRecordHitEvents);
    v.hit_event_count = kRecordHitEvents;
    v.remote_fill = std::min(v.remote_fill + 1, kRingFull);
    v.remote_index = std::max(v.remote_index - 1, 0);
    // Until the ring is full the clock is the newest record's; after that it is nudged so
    // that playback runs about two records behind the newest.
    if (v.remote_fill < kRingFull) {
        v.remote_clock = r.time;
        v.remote_clock_rest = 0;
    } else {
        v.remote_clock = clock_plus(v.remote_clock, (3 - v.remote_index) * kRemoteNudge);
    }
}

// The parts the peer's vehicle took hits on, one-based places in its damage model's part
// list as the peer numbered them: each is hit here once and leaves the queue.
void take_hits(VehicleObject& v, VehicleWorld& world) {
    const int32_t n = std::min<int32_t>(v.hit_event_count, kEventQueueSize);
    std::vector<SceneFrame*> parts;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t part = v.event_queue[i] - 1;
        v.event_queue[i] = 0;
        if (part < 0 || !v.damage_models[0]) continue;
        if (parts.empty()) vehicle_damage_part_list(v, parts);
        if (part < static_cast<int32_t>(parts.size())) (void)vehicle_on_hit(v, world, *parts[part], true);
    }
    v.hit_event_count = 0;
}

}  // namespace

bool vehicle_receive_record(VehicleObject& v, uint32_t sender, const char* sender_name, const VehicleStateRecord& r,
                            float lag) {
    if (sender == 0 || r.station > v.station_count) return false;
    RemoteInbox& in = v.inbox;
    if (in.count == kRemoteInboxSize) {
        std::memmove(in.records, in.records + 1, sizeof(VehicleStateRecord) * (kRemoteInboxSize - 1));
        --in.count;
    }
    in.records[in.count++] = r;
    in.sender = sender;
    std::snprintf(in.sender_name, sizeof in.sender_name, "%s", sender_name ? sender_name : "");
    in.lag = std::isfinite(lag) ? std::clamp(lag, 0.0f, 10.0f) : 0.0f;
    return true;
}

void VehicleObject::vehicle_apply_network_state(const VehicleStateRecord& state, uint32_t sender,
                                                const char* sender_name, float lag) {
    // A refused record leaves no trace but this line.
    if (!vehicle_receive_record(*this, sender, sender_name, state, lag))
        log_printf("%s: a record from player %u is refused", name, static_cast<unsigned>(sender));
}

void vehicle_take_inbox(VehicleObject& v, VehicleWorld& world) {
    RemoteInbox& in = v.inbox;
    if (in.count == 0) return;
    v.network_player = static_cast<int32_t>(in.sender);
    std::snprintf(v.network_player_name, sizeof v.network_player_name, "%s", in.sender_name);
    v.remote_lag = in.lag;
    v.net_player = static_cast<uint32_t>(v.network_player);
    for (int32_t i = 0; i < in.count; ++i) take_one(v, in.records[i]);
    in.count = 0;
    v.remote_receive_time = world.frame.tick_ms;
}

void vehicle_remote_step(VehicleObject& v, VehicleWorld& world) {
    if (v.remote_fill < kRingFull || tick_difference(world.frame.tick_ms, v.remote_receive_time) > kRemoteSilence)
        return;
    v.remote_clock = clock_plus(v.remote_clock, clock_advance_ms(world.frame_time, v.remote_clock_rest));
    int32_t i = v.remote_index;
    if (v.remote_clock < v.received[i].time) i = std::max(i - 1, 0);
    else if (v.received[i + 1].time < v.remote_clock) i = std::min(i + 1, kRingFull - 1);
    v.remote_index = i;
    const VehicleStateRecord& a = v.received[i];
    const VehicleStateRecord& b = v.received[i + 1];
    // Not limited to 1: past the newest record the motion goes on.
    const int64_t past = static_cast<int64_t>(v.remote_clock) - a.time;
    const int64_t span = static_cast<int64_t>(b.time) - a.time;
    const float t = static_cast<float>(std::max<int64_t>(past, 0)) /
                    static_cast<float>(std::max<int64_t>(span, kRemoteMinSpan));
    const float u = 1.0f - t;

    take_hits(v, world);

    const Vec3 velocity = v.velocity;  // the previous frame's, for dead reckoning
    vehicle_take_record_values(v, a, b, t);
    if (v.mass_frame) {
        const Vec3 recorded{blend(a.position[0], b.position[0], u, t), blend(a.position[1], b.position[1], u, t),
                            blend(a.position[2], b.position[2], u, t)};
        const Vec3 target = recorded - world.frame.origin_offset + (v.remote_lag + kRemoteLead) * velocity;
        const Vec3 shown = v.mass_frame->scene_frame_pos();
        const Vec3 reckoned = shown + world.frame_time * velocity;
        const Vec3 at = bounded_step(shown, kDeadReckoning * reckoned + (1.0f - kDeadReckoning) * target, target,
                                     record_speed(a, b, span), world.frame_time);
        vehicle_take_record_pose(v, at, blend_angle(a.heading, b.heading, u), blend_angle(a.pitch, b.pitch, u),
                                 blend_angle(a.bank, b.bank, u));
    }
    vehicle_take_record_events(v, world, b);
    vehicle_sync_root_to_frame(v);
}
