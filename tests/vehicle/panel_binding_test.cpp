// The vehicle's side of its panel: every one of the 63 feed slots points at
// the live value it names with the slot's own kind, a vehicle's own panel is
// made from [panel_name] and bound at once, and the values only the panel
// reads follow the vehicle each frame.
#include <cmath>
#include <cstring>

#include "app/panel_feeds.h"
#include "app/scene_proxy.h"
#include "vehicle_fixture.h"
#include "support/null_neighbours.h"

namespace {

// A panel that keeps what each slot was bound to and with which kind.
struct RecordingPanel : Panel {
    // Null from the start, so a slot that is not bound fails the not-null check instead of
    // comparing garbage. The pointer type is dropped here, which is why the kind is kept beside
    // it.
    const void* entry[kPanelFeedCount] = {};
    FeedKind kind[kPanelFeedCount] = {};
    // Counts calls, not slots, so repeats and out-of-range slots count too. If the total equals
    // kPanelFeedCount and no entry is null, each slot was bound exactly once.
    int binds = 0;
    void bind(int slot, const void* value, FeedKind k) {
        ++binds;
        // Comes after the count: a bad slot number is not written outside the arrays, yet still
        // shows up as a wrong number of binds.
        if (slot < 0 || slot >= kPanelFeedCount) return;
        entry[slot] = value;
        kind[slot] = k;
    }
    void panel_bind_feed(int slot, const float* value) override { bind(slot, value, FeedKind::number); }
    void panel_bind_text_feed(int slot, const char* text) override { bind(slot, text, FeedKind::text); }
    void panel_bind_byte_feed(int slot, const uint8_t* value) override { bind(slot, value, FeedKind::byte); }
    void panel_bind_int_feed(int slot, const int32_t* value) override { bind(slot, value, FeedKind::integer); }
};

// Binds a recorder instead of a real panel, then compares addresses rather than values, so two
// fields that happen to hold the same number can't be mistaken for each other.
TEST(PanelBinding, EverySlotReadsTheLiveValueItNamesWithItsKind) {
    auto v = vehicle_from_elements("body [element]\n", kBoat, 0, 0, 0);
    RecordingPanel p;
    vehicle_bind_panel(*v, p);
    EXPECT_EQ(p.binds, kPanelFeedCount);
    for (int slot = 0; slot < kPanelFeedCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_NE(p.entry[slot], nullptr);
        EXPECT_EQ(p.kind[slot], panel_feed_kind(slot));
    }
    const VehicleObject& o = *v;
    // The camera position and the scenery name belong to the shared scene proxy, so those slots
    // must point there and not into the vehicle.
    const SceneProxy& hub = scene_proxy();
    struct Expect {
        int slot;
        const void* value;
    };
    // One row per slot with the address it must hold. Arrays such as the names stand without an
    // ampersand because they decay to their first character, the same address the text bind
    // receives.
    const Expect expected[] = {
        {kFeedAutopilotOn, &o.autopilot_on}, {kFeedLightsOn, &o.lights_on}, {kFeedEngineOn, &o.engine_on},
        {kFeedStallWarning, &o.stall}, {kFeedParkingBrake, &o.parking_brakes}, {kFeedGearDown, &o.gear_down},
        {kFeedCableAttached, &o.cable_out}, {kFeedFlapsStage, &o.flaps_step},
        {kFeedSpoilersStage, &o.spoilers_step}, {kFeedEngineRpm, &o.rpm}, {kFeedEngine1Rpm, &o.rpm_1},
        {kFeedEngine2Rpm, &o.rpm_2}, {kFeedFuelFraction, &o.fuel_fraction},
        {kFeedAngleOfAttack, &o.angle_of_attack}, {kFeedHeading, &o.heading}, {kFeedPitch, &o.pitch},
        {kFeedSideslip, &o.sideslip}, {kFeedBank, &o.bank}, {kFeedAirspeed, &o.airspeed},
        {kFeedAltitude, &o.altitude}, {kFeedVerticalSpeed, &o.vertical_speed}, {kFeedTurnRate, &o.turn_rate},
        {kFeedHeightAboveGround, &o.height_above_ground}, {kFeedWaypoint, &o.waypoints.next},
        {kFeedWaypointHeading, &o.waypoint_bearing}, {kFeedWaypointDistance, &o.waypoint_distance},
        {kFeedLongitude, &hub.camera_longitude}, {kFeedLatitude, &hub.camera_latitude},
        {kFeedSceneryName, hub.scenery_name}, {kFeedVehicleName, o.name}, {kFeedFlapsPosition, &o.flaps_position},
        {kFeedBrakeInput, &o.brake}, {kFeedSpoilersPosition, &o.airbrake_position}, {kFeedTrimInput, &o.trim},
        {kFeedGearPosition, &o.gear_position}, {kFeedRotorSpeed, &o.rotor_speed},
        {kFeedRotorTorque, &o.rotor_torque}, {kFeedRollInput, &o.controls[kInputRoll]},
        {kFeedPitchInput, &o.controls[kInputPitch]}, {kFeedRudderInput, &o.controls[kInputRudder]},
        {kFeedThrottle, &o.controls[kInputThrottle]}, {kFeedThrottle1, &o.controls[kInputThrottle1]},
        {kFeedThrottle2, &o.controls[kInputThrottle2]}, {kFeedPropPitch, &o.controls[kInputPropellerPitch]},
        {kFeedMixture, &o.controls[kInputMixture]}, {kFeedReverse, &o.reverse}, {kFeedBallast, &o.ballast},
        {kFeedBallastFlow, &o.flow_input}, {kFeedTemp, &o.gas_temperature}, {kFeedVolume, &o.volume},
        {kFeedBowThruster, &o.thruster_inputs[0]}, {kFeedSternThruster, &o.thruster_inputs[1]},
        {kFeedAutoSail, &o.automatic_sails}, {kFeedWindDirection, &o.wind_direction},
        {kFeedWindSpeed, &o.wind_speed}, {kFeedSailsAngle, &o.jib_sheet_angle},
        {kFeedSailbAngle, &o.main_sheet_angle}, {kFeedSailbLoad, &o.main_sail_drive},
        {kFeedSailsLoad, &o.jib_drive}, {kFeedSailbReef, &o.main_sail_reef}, {kFeedSailsReef, &o.jib_sail_reef},
        {kFeedDocked, &o.docked},
    };
    // A feed added to the panel stops the build here until it gets a row, so it can't go
    // unchecked.
    static_assert(sizeof(expected) / sizeof(expected[0]) == kPanelFeedCount - 1, "all but the load factor");
    for (const Expect& e : expected) EXPECT_EQ(p.entry[e.slot], e.value) << e.slot;
    // The load factor the panel shows is one of the filtered loads.
    const auto* load = static_cast<const float*>(p.entry[kFeedLoadFactor]);
    // Accepts the address of any element of filtered_loads. The size quotient is the element
    // count, so the upper bound is one past the last.
    EXPECT_TRUE(load >= o.filtered_loads && load < o.filtered_loads + sizeof(o.filtered_loads) / sizeof(float));
    // Bytes read 0 or 1 through the pointer as the flags change.
    v->gear_down = true;
    // The flag was set after binding and is read through the stored pointer without binding again.
    // The panel therefore depends on the vehicle staying in place while it is bound.
    EXPECT_EQ(*static_cast<const uint8_t*>(p.entry[kFeedGearDown]), 1);
}

TEST(PanelBinding, PanelOnlyValuesFollowTheVehicle) {
    auto v = vehicle_from_elements("body [element]\n", kBoat, 0, 0, 0);
    // Reef is the part of the sail not set: 1 - 0.25 = 0.75 for the main sail, and 1 - 1 = 0 for
    // the fully set jib.
    v->main_sail_set = 0.25f;
    v->jib_sail_set = 1;
    v->wind = Vec3{0, 0, -4};  // blowing towards -z: from the north-going side
    vehicle_update_panel(*v, true);
    EXPECT_FLOAT_EQ(v->main_sail_reef, 0.75f);
    EXPECT_FLOAT_EQ(v->jib_sail_reef, 0);
    EXPECT_FLOAT_EQ(v->wind_speed, 4);
    EXPECT_NEAR(v->wind_direction, 0, 1e-6f);
    // Without wind there is no direction to derive, and the result must be exactly 0. The speed
    // drops from 4 to 0 here, so the wind values are refreshed with a false second argument too.
    v->wind = Vec3{0, 0, 0};
    vehicle_update_panel(*v, false);
    EXPECT_EQ(v->wind_direction, 0);
    EXPECT_EQ(v->wind_speed, 0);
}

TEST(PanelBinding, NoPanelWithAnUnsafeName) {
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 0, 0);
    // Static storage lets the factory lambda count without capturing anything.
    static int made;
    made = 0;  // counted afresh when the test is repeated
    TestFactories factories;
    // The comma counts the call first, then yields the new panel as the cast's operand.
    factories.panel = [] { return static_cast<Panel*>(++made, new RecordingPanel); };
    FactoriesScope scope(factories);
    // A name of two dots is refused: no panel is left on the vehicle and the name is emptied. The
    // count of 1 further down also proves that the factory was not called for it.
    std::snprintf(v->panel_name, sizeof(v->panel_name), "..");
    vehicle_create_panel(*v, 0, 0, 0);
    EXPECT_EQ(v->panel, nullptr);
    EXPECT_EQ(v->panel_name[0], 0);

    std::snprintf(v->panel_name, sizeof(v->panel_name), "plane_cockpit");
    // The vehicle's own offset is added to the position passed in: 1 + 0.5 = 1.5.
    v->panel_x = 1;
    vehicle_create_panel(*v, 0.5f, 0, 0);
    ASSERT_NE(v->panel, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_FLOAT_EQ(v->panel->x, 1.5f);
    EXPECT_EQ(static_cast<RecordingPanel*>(v->panel)->binds, kPanelFeedCount);  // bound though it failed to load
    vehicle_release_all(*v);
    EXPECT_EQ(v->panel, nullptr);
}

}  // namespace
