// The vehicle's own cockpit panel and the feeds of every panel that shows the
// vehicle: 63 pointers, in a fixed order that instruments and instrument
// plug-ins rely on, each at one live value of the vehicle (or, for the camera's
// place and the scenery's name, of the hub).
#include <cmath>
#include <new>

#include "app/app.h"
#include "app/panel_feeds.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {


// A bool is one byte holding 0 or 1: the panel reads it as such.
const uint8_t* byte_of(const bool& flag) { return reinterpret_cast<const uint8_t*>(&flag); }

// The filtered load factor the panel shows (rate 5 per second).
constexpr int kPanelLoadFilter = 3;

}  // namespace

void vehicle_bind_panel(VehicleObject& v, Panel& p) {
    const SceneProxy& hub = scene_proxy();
    const float* c = v.controls;
    p.panel_bind_byte_feed(kFeedAutopilotOn, byte_of(v.autopilot_on));
    p.panel_bind_byte_feed(kFeedLightsOn, byte_of(v.lights_on));
    p.panel_bind_byte_feed(kFeedEngineOn, byte_of(v.engine_on));
    p.panel_bind_byte_feed(kFeedStallWarning, byte_of(v.stall));
    p.panel_bind_byte_feed(kFeedParkingBrake, byte_of(v.parking_brakes));
    p.panel_bind_byte_feed(kFeedGearDown, byte_of(v.gear_down));
    p.panel_bind_byte_feed(kFeedCableAttached, byte_of(v.cable_out));
    p.panel_bind_int_feed(kFeedFlapsStage, &v.flaps_step);
    p.panel_bind_int_feed(kFeedSpoilersStage, &v.spoilers_step);
    p.panel_bind_feed(kFeedEngineRpm, &v.rpm);
    p.panel_bind_feed(kFeedEngine1Rpm, &v.rpm_1);
    p.panel_bind_feed(kFeedEngine2Rpm, &v.rpm_2);
    p.panel_bind_feed(kFeedFuelFraction, &v.fuel_fraction);
    p.panel_bind_feed(kFeedAngleOfAttack, &v.angle_of_attack);
    p.panel_bind_feed(kFeedHeading, &v.heading);
    p.panel_bind_feed(kFeedPitch, &v.pitch);
    p.panel_bind_feed(kFeedSideslip, &v.sideslip);
    p.panel_bind_feed(kFeedBank, &v.bank);
    p.panel_bind_feed(kFeedAirspeed, &v.airspeed);
    p.panel_bind_feed(kFeedAltitude, &v.altitude);
    p.panel_bind_feed(kFeedVerticalSpeed, &v.vertical_speed);
    p.panel_bind_feed(kFeedTurnRate, &v.turn_rate);
    p.panel_bind_feed(kFeedLoadFactor, &v.filtered_loads[kPanelLoadFilter]);
    p.panel_bind_feed(kFeedHeightAboveGround, &v.height_above_ground);
    p.panel_bind_int_feed(kFeedWaypoint, &v.waypoints.next);
    p.panel_bind_feed(kFeedWaypointHeading, &v.waypoint_bearing);
    p.panel_bind_feed(kFeedWaypointDistance, &v.waypoint_distance);
    p.panel_bind_feed(kFeedLongitude, &hub.camera_longitude);
    p.panel_bind_feed(kFeedLatitude, &hub.camera_latitude);
    p.panel_bind_text_feed(kFeedSceneryName, hub.scenery_name);
    p.panel_bind_text_feed(kFeedVehicleName, v.name);
    p.panel_bind_feed(kFeedFlapsPosition, &v.flaps_position);
    p.panel_bind_feed(kFeedBrakeInput, &v.brake);
    p.panel_bind_feed(kFeedSpoilersPosition, &v.airbrake_position);
    p.panel_bind_feed(kFeedTrimInput, &v.trim);
    p.panel_bind_feed(kFeedGearPosition, &v.gear_position);
    p.panel_bind_feed(kFeedRotorSpeed, &v.rotor_speed);
    p.panel_bind_feed(kFeedRotorTorque, &v.rotor_torque);
    p.panel_bind_feed(kFeedRollInput, &c[kInputRoll]);
    p.panel_bind_feed(kFeedPitchInput, &c[kInputPitch]);
    p.panel_bind_feed(kFeedRudderInput, &c[kInputRudder]);
    p.panel_bind_feed(kFeedThrottle, &c[kInputThrottle]);
    p.panel_bind_feed(kFeedThrottle1, &c[kInputThrottle1]);
    p.panel_bind_feed(kFeedThrottle2, &c[kInputThrottle2]);
    p.panel_bind_feed(kFeedPropPitch, &c[kInputPropellerPitch]);
    p.panel_bind_feed(kFeedMixture, &c[kInputMixture]);
    p.panel_bind_byte_feed(kFeedReverse, &v.reverse);
    p.panel_bind_feed(kFeedBallast, &v.ballast);
    p.panel_bind_feed(kFeedBallastFlow, &v.flow_input);
    p.panel_bind_feed(kFeedTemp, &v.gas_temperature);
    p.panel_bind_feed(kFeedVolume, &v.volume);
    p.panel_bind_feed(kFeedBowThruster, &v.thruster_inputs[0]);
    p.panel_bind_feed(kFeedSternThruster, &v.thruster_inputs[1]);
    p.panel_bind_byte_feed(kFeedAutoSail, byte_of(v.automatic_sails));
    p.panel_bind_feed(kFeedWindDirection, &v.wind_direction);
    p.panel_bind_feed(kFeedWindSpeed, &v.wind_speed);
    p.panel_bind_feed(kFeedSailsAngle, &v.jib_sheet_angle);
    p.panel_bind_feed(kFeedSailbAngle, &v.main_sheet_angle);
    p.panel_bind_feed(kFeedSailbLoad, &v.main_sail_drive);
    p.panel_bind_feed(kFeedSailsLoad, &v.jib_drive);
    p.panel_bind_feed(kFeedSailbReef, &v.main_sail_reef);
    p.panel_bind_feed(kFeedSailsReef, &v.jib_sail_reef);
    p.panel_bind_byte_feed(kFeedDocked, byte_of(v.docked));
}

void VehicleObject::vehicle_bind_panel(Panel& target) { ::vehicle_bind_panel(*this, target); }

void vehicle_create_panel(VehicleObject& v, float x, float y, float z) {
    if (!v.panel_name[0]) return;
    if (v.panel) {
        v.panel->panel_unload();
        delete v.panel;
        v.panel = nullptr;
    }
    Panel* p = nullptr;
    if (is_safe_name(v.panel_name, kVehicleNameSize - 1))
        p = neighbour_factories().panel_construct();
    else
        log_printf("Failed to load panels\\%.60s: not a folder name", v.panel_name);
    if (p) {
        p->scale = v.panel_scale;
        p->x = x + v.panel_x;
        p->y = y + v.panel_y;
        p->z = z + v.panel_z;
        p->alfa = v.panel_alfa;
        p->beta = v.panel_beta;
        p->gama = v.panel_gama;
        scene_proxy().surface_panel = vehicle_is_surface_type(v) ? 1 : 0;
        // A panel that fails to load keeps no instruments; its feeds are bound all the same.
        (void)p->panel_load_under_frame(v.panel_name, v.body_frame);
        v.panel = p;
        vehicle_bind_panel(v, *p);
        if (p->frame) p->frame->component = v.component_count;
    }
    v.panel_name[0] = 0;
}

void vehicle_update_panel(VehicleObject& v, bool in_view) {
    v.main_sail_reef = 1.0f - v.main_sail_set;
    v.jib_sail_reef = 1.0f - v.jib_sail_set;
    v.wind_speed = std::hypot(v.wind.x, v.wind.z);
    v.wind_direction = v.wind_speed > 0.0f ? std::atan2(-v.wind.x, -v.wind.z) : 0.0f;
    if (in_view && v.panel && v.panel->frame && v.panel->frame->visible) v.panel->panel_update();
}
