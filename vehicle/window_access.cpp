// What the replay and script windows read of a vehicle and ask of it: its
// replay buffer's flags and position, a jump to one record, and its
// mission script's progress, step, loading and clearing.
#include <algorithm>
#include <cstdio>

#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

static_assert(kVehicleScriptNameSize == kScriptNameSize && kVehicleScriptTextSize == kScriptTextSize,
              "the script manager's view of a script keeps the script's own sizes");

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
    replay_clock = r.time;
    replay_clock_rest = 0;
    hub_world_begin_frame();  // between frames, on the hub's values as they are now
    VehicleWorld& world = hub_vehicle_world();
    vehicle_take_record_values(*this, r, r, 0.0f);
    replay_position = Vec3{r.position[0], r.position[1], r.position[2]};
    vehicle_take_record_pose(*this, replay_position - world.frame.origin_offset, r.heading, r.pitch, r.bank);
    vehicle_sync_root_to_frame(*this);
}

bool VehicleObject::vehicle_script(VehicleScriptState& state) {
    state.step_count = script.step_count;
    state.current_step = script.current_step;
    std::snprintf(state.file_name, sizeof state.file_name, "%s", script.file_name);
    state.elapsed = script.elapsed_time;
    state.distance = script.distance_travelled;
    state.weapons_fired = script.weapons_fired;
    std::snprintf(state.status, sizeof state.status, "%s", script.status_text);
    return true;
}

void VehicleObject::vehicle_script_set_step(int32_t step) {
    if (script.step_count <= 0) return;
    script.current_step = std::clamp(step, 0, script.step_count - 1);
    script.step_active = 0;
    vehicle_reset_autopilot_state(*this);
}

void VehicleObject::vehicle_script_load(const char* name) {
    mission_script_load(script, name ? name : "");
    vehicle_reset_autopilot_state(*this);
}

void VehicleObject::vehicle_script_clear() { mission_script_clear(script); }
