// The instant replay's steps over the vehicle table, apart from the window
// that runs them: which vehicles replay, rewinding, scrubbing and the status.
#pragma once

#include <cstddef>
#include <cstdint>

class Vehicle;

/// Records a vehicle's replay buffer holds at most.
inline constexpr int32_t kReplayRecords = 6400;
/// Seconds between two records.
inline constexpr float kReplaySecondsPerRecord = 0.2f;
/// The position slider's range, 0..255.
inline constexpr float kReplaySliderFull = 255.0f;

/// The vehicles a replay acts on: the table and the current vehicle (may be
/// null); with `all` every vehicle is chosen, else only the current one.
struct ReplayTable {
    Vehicle* const* vehicles = nullptr;
    int32_t count = 0;
    Vehicle* current = nullptr;
    bool all = true;
    bool chosen(const Vehicle* v) const { return all || v == current; }
};

/// Entering the replay: file replays replay and advance; chosen vehicles
/// replay standing still and let go of their tows; the others fly on from
/// where they are.
void replay_enter(const ReplayTable& table);
/// Leaving it: file replays go on, chosen vehicles fly on from their pose.
void replay_leave(const ReplayTable& table);
/// Play (true) or pause (false) for every chosen vehicle.
void replay_set_advancing(const ReplayTable& table, bool advancing);
/// Stop: with every vehicle chosen, each to the record where the shortest
/// buffer starts; else the current vehicle to its first record.
void replay_rewind(const ReplayTable& table);
/// The slider at s (0..255): with every vehicle chosen, each to the same
/// moment counted back from the end of the shortest buffer; else the
/// current vehicle to the share s / 255 of its buffer.
void replay_scrub(const ReplayTable& table, float s);
/// The status text of the current vehicle, or the first with every vehicle
/// chosen ("%s %3.2f / %3.2f sec") and the slider place that position is
/// at; false, nothing written, without such a vehicle.
bool replay_status(const ReplayTable& table, bool playing, char* out, size_t size, float& slider);
