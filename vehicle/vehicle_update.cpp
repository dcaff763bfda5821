// One frame of a vehicle: the mode's motion (remote, replay or local flight),
// the shared load, effect and sail updates, the presentation block while the
// vehicle is seen or heard, weapons, and the track recorder.
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

using SoundLaw = void (*)(VehicleObject&, VehicleWorld&);

// The shadow-map pass, panel and visuals while the vehicle is in view; its sounds while
// it is in view or within the visible-object range, else silence.
void present(VehicleObject& v, VehicleWorld& world, SoundLaw sounds) {
    const SceneFrame* frame = v.mass_frame;
    const bool in_view = frame && frame->visible;
    if (in_view && v.current_vehicle_flag && world.vehicle_shadow_map) vehicle_render_shadow_map(v);
    vehicle_update_panel(v, in_view);
    if (in_view) {
        vehicle_update_visuals(v, world);
        sounds(v, world);
    } else if (frame && frame->camera_distance < world.objects_max) {
        sounds(v, world);
    } else {
        vehicle_stop_sounds(v);
    }
}

void shared_block(VehicleObject& v, VehicleWorld& world, bool automatic_sails) {
    vehicle_sample_environment(v, world);
    vehicle_smooth_loads(v, world);
    vehicle_update_effects(v, world);
    vehicle_update_sails(v, world, automatic_sails);
}

}  // namespace

void vehicle_update(VehicleObject& v, bool player, VehicleWorld& world) {
    v.cockpit = player && !v.ejected_pilot;
    v.deck = v.hide_water != 0 && v.on_water && !v.cockpit;
    if (v.panel && v.panel->frame) v.panel->frame->enabled = v.cockpit || world.panels_outside;

    vehicle_take_inbox(v, world);
    if (v.network_player != 0) {
        vehicle_remote_step(v, world);
        vehicle_set_sails(v);
        shared_block(v, world, false);
        present(v, world, vehicle_update_remote_sounds);
        vehicle_update_weapons(v, world);
        vehicle_record_track(v, world);
    } else if (v.replay_active) {
        vehicle_replay_step(v, world);
        vehicle_set_sails(v);
        shared_block(v, world, false);
        present(v, world, vehicle_update_remote_sounds);
        vehicle_update_weapons(v, world);
    } else {
        vehicle_check_waypoint(v, world);
        mission_script_execute_step(v.script, v, world);
        vehicle_sample_environment(v, world);
        if (v.type >= kHangGlider && v.type <= kBalloon) {
            vehicle_autopilot(v, world);
            if (v.element_count != 0) vehicle_step_elements(v, world);
            else vehicle_step_builtin(v, world);
        }
        vehicle_smooth_loads(v, world);
        vehicle_update_effects(v, world);
        vehicle_update_sails(v, world, v.automatic_sails);
        vehicle_detect_impacts(v, world);
        present(v, world, vehicle_update_sounds);
        vehicle_update_weapons(v, world);
        vehicle_record_track(v, world);
    }

    // The land draws the managed frame the vehicle hangs in but does not step
    // it: the effects under the smoke frame (damage smoke and fire, exhaust
    // smoke, the bow spray, a gun's rounds, debris) step here, once a frame,
    // and burnt-out columns leave.
    if (v.smoke_frame) v.smoke_frame->scene_frame_frame_move();

    // A vehicle with a deck never reads as the player's to the render passes.
    v.cockpit = v.cockpit && v.has_deck == 0;
    vehicle_fill_readout(v);

    const int32_t tick = world.frame.tick_ms;
    const bool window_due = !v.crash_window_armed || tick_difference(tick, v.update_timer) > 0;
    if (v.broken && v.on_ground && v.current_vehicle_flag && window_due) {
        world.request_screen_command(kScreenCommandCrash);
        v.update_timer = tick + kCrashWindowPeriod;
        v.crash_window_armed = true;
    }
}
