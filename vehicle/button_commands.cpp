// Joystick buttons: the actions bound to them in the input settings reach the
// current vehicle by number. Most repeat a key command with the same message;
// some step further, sound otherwise or ask more of the vehicle's state.
#include "app/message_queue.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle_local.h"

namespace {

// Action numbers of the input settings' action list.
enum ButtonAction : int {
    kFire = 0, kWeapons, kTrim, kMap, kBoresight, kBrakes, kGear, kKeys, kCable, kLights, kFlapsUp, kFlapsDown,
    kSpoilersUp, kSpoilersDown, kEngine, kThrottleUp, kThrottleDown, kPropPitchUp, kPropPitchDown, kMixtureRich,
    kMixtureLean, kReverse, kTrimUp, kTrimDown, kHorn,
};

}  // namespace

void vehicle_button_command(VehicleObject& v, VehicleWorld& world, int action) {
    switch (action) {
    case kFire: vehicle_fire_weapon(v); break;
    case kWeapons: vehicle_select_station(v); break;
    case kTrim: command_auto_trim(v); break;
    case kBrakes: command_brakes(v); break;  // a running pilot keeps running
    case kGear:
        if (v.has_gear && !v.on_ground) command_toggle_gear(v);
        break;
    case kCable: vehicle_toggle_hook(v, world); break;
    case kLights: command_toggle_lights(v); break;
    case kFlapsUp:
    case kFlapsDown:
        if (v.has_flaps) command_flaps(v, action == kFlapsUp ? -1 : 1);
        break;
    case kSpoilersUp:
    case kSpoilersDown:
        if (v.has_brakes) command_spoilers(v, action == kSpoilersUp ? -1 : 1);
        break;
    case kEngine:
        if (v.has_engine) {
            v.engine_on = !v.engine_on;
            post_messagef("%s", v.engine_on ? "Engine ON" : "Engine OFF");
            command_sound(kCommandCheck);
        }
        break;
    case kThrottleUp: command_throttle(v, 0.05f); break;
    case kThrottleDown: command_throttle(v, -0.05f); break;
    case kPropPitchUp: command_propeller_pitch(v, 0.05f); break;
    case kPropPitchDown: command_propeller_pitch(v, -0.05f); break;
    case kMixtureRich: command_mixture(v, 0.05f); break;
    case kMixtureLean: command_mixture(v, -0.05f); break;
    case kReverse: command_toggle_reverse(v, kCommandCheck); break;
    case kTrimUp: command_trim(v, 0.002f); break;
    case kTrimDown: command_trim(v, -0.002f); break;
    case kHorn: command_horn(v, world); break;
    default: break;  // MAP, BORESIGHT, KEYS and every other number are the scene's
    }
}

void VehicleObject::vehicle_button_command(int action) {
    hub_world_begin_frame();  // a button between frames acts on the hub's values as they are now
    ::vehicle_button_command(*this, hub_vehicle_world(), action);
}
