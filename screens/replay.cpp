// The instant replay's steps over the vehicle table: each vehicle is asked
// through its face for its records and told where to stand.
#include <algorithm>
#include <cstdio>

#include "app/faces/vehicle_face.h"
#include "screens/replay_local.h"

namespace {

// The records every vehicle holds at least, at most a buffer's worth.
int32_t shortest(const ReplayTable& t) {
    // The upper limit is also the result when no vehicle gives its records. Buffers of 500, 320
    // and 410 records give 320.
    int32_t n = kReplayRecords;
    for (int32_t i = 0; i < t.count; ++i) {
        VehicleReplay r;
        if (t.vehicles[i] && t.vehicles[i]->vehicle_controls().vehicle_replay(r, false)) n = std::min(n, r.count);
    }
    return n;
}

// Every vehicle to `records_back` records before the end of its buffer.
void seek_from_end(const ReplayTable& t, int32_t records_back) {
    for (int32_t i = 0; i < t.count; ++i) {
        VehicleReplay r;
        if (!t.vehicles[i] || !t.vehicles[i]->vehicle_controls().vehicle_replay(r, false)) continue;
        // Counting from the end brings buffers of different length to the same moment: 200 back is
        // record 300 of 500 and record 120 of 320. A buffer shorter than that is held at its first
        // record.
        t.vehicles[i]->vehicle_controls().vehicle_replay_seek(std::max(0, r.count - records_back));
    }
}

// `r` must have been read from the vehicle just before, because all of it is written back with
// only the two flags changed.
void set_modes(Vehicle& v, VehicleReplay& r, bool replaying, bool advancing) {
    r.replaying = replaying;
    r.advancing = advancing;
    (void)v.vehicle_controls().vehicle_replay(r, true);
}

}  // namespace

void replay_enter(const ReplayTable& t) {
    for (int32_t i = 0; i < t.count; ++i) {
        Vehicle* v = t.vehicles[i];
        VehicleReplay r;
        if (!v || !v->vehicle_controls().vehicle_replay(r, false)) continue;
        // Tested before the choice, so a vehicle replayed from a file keeps running even when it
        // is chosen.
        if (r.from_file) {
            set_modes(*v, r, true, true);
        } else if (t.chosen(v)) {
            set_modes(*v, r, true, false);
            (void)v->vehicle_controls().vehicle_release_cable(true);
        } else {
            set_modes(*v, r, false, false);
            v->vehicle_sync_bodies();
        }
    }
}

void replay_leave(const ReplayTable& t) {
    for (int32_t i = 0; i < t.count; ++i) {
        Vehicle* v = t.vehicles[i];
        VehicleReplay r;
        if (!v || !v->vehicle_controls().vehicle_replay(r, false)) continue;
        if (r.from_file) {
            set_modes(*v, r, true, true);
        } else if (t.chosen(v)) {
            // Only the replaying ends; the advancing flag goes back as it was read. Vehicles that
            // are not chosen need nothing here, as replay_enter has already let them fly on.
            set_modes(*v, r, false, r.advancing);
            v->vehicle_sync_bodies();
        }
    }
}

void replay_set_advancing(const ReplayTable& t, bool advancing) {
    for (int32_t i = 0; i < t.count; ++i) {
        Vehicle* v = t.vehicles[i];
        VehicleReplay r;
        if (!v || !t.chosen(v) || !v->vehicle_controls().vehicle_replay(r, false)) continue;
        // The replaying flag is written back as read, so play and pause can neither start nor end
        // a replay.
        set_modes(*v, r, r.replaying, advancing);
    }
}

void replay_rewind(const ReplayTable& t) {
    // Going back by the shortest length puts that buffer at record 0 and longer ones further in:
    // 320 and 500 records give 0 and 180.
    if (t.all) seek_from_end(t, shortest(t));
    else if (t.current) t.current->vehicle_controls().vehicle_replay_seek(0);
}

void replay_scrub(const ReplayTable& t, float s) {
    if (t.all) {
        // With a shortest buffer of 400 records, the slider at 0 goes 400 back and at 127.5 goes
        // 200 back.
        const float n = static_cast<float>(shortest(t));
        // At least one record back: the far right is the last record.
        const float g = std::max(n * (1.0f - s / kReplaySliderFull), 1.0f);
        seek_from_end(t, static_cast<int32_t>(g));
    } else if (VehicleReplay r; t.current && t.current->vehicle_controls().vehicle_replay(r, false)) {
        t.current->vehicle_controls().vehicle_replay_seek(
            static_cast<int32_t>(static_cast<float>(r.count) * (s / kReplaySliderFull)));
    }
}

bool replay_status(const ReplayTable& t, bool playing, char* out, size_t size, float& slider) {
    Vehicle* v = t.current ? t.current : (t.all && t.count > 0 ? t.vehicles[0] : nullptr);
    VehicleReplay r;
    if (!v || !v->vehicle_controls().vehicle_replay(r, false)) return false;
    const float position = static_cast<float>(r.position) * kReplaySecondsPerRecord;
    const float length = static_cast<float>(r.count) * kReplaySecondsPerRecord;
    std::snprintf(out, size, "%s %3.2f / %3.2f sec", playing ? "Playing" : "Stopped", position, length);
    // The length counts as at least one second, so an empty buffer does not divide by zero. Record
    // 100 of 400 is 20 of 80 seconds and puts the slider at 63.75.
    slider = kReplaySliderFull * position / std::max(1.0f, length);
    return true;
}
