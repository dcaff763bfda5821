// The vehicle object: constructed defaults, release, and the checked name.
#include <cstring>

#include "vehicle_fixture.h"

namespace {

TEST(VehicleObject, ConstructedDefaults) {
    auto v = std::make_unique<VehicleObject>();
    EXPECT_EQ(v->type, kVehicleTypeNone);
    EXPECT_TRUE(v->autopilot_on);
    // All three holds are on from the start, so a test that wants the pilot's own input to get
    // through must clear the mode first.
    EXPECT_EQ(v->autopilot_mode, kAltitudeHold | kHeadingHold | kWaypointFollow);
    EXPECT_FLOAT_EQ(v->target_altitude, 609.6f);
    EXPECT_TRUE(v->gear_down);
    EXPECT_FLOAT_EQ(v->fuel_left, 3600);
    EXPECT_FLOAT_EQ(v->fuel_time, 3600);
    EXPECT_FLOAT_EQ(v->airspeed, 10);
    EXPECT_FLOAT_EQ(v->ref_speed, 10);
    EXPECT_FLOAT_EQ(v->rpm_min, 500);
    EXPECT_FLOAT_EQ(v->rpm_max, 6500);
    EXPECT_STREQ(v->eject_name, "eject_pilot");
    EXPECT_FLOAT_EQ(v->controls[kInputMixture], 1);
    EXPECT_FLOAT_EQ(v->controls[kInputPropellerPitch], 1);
    EXPECT_EQ(v->script.step_count, 0);
}

// Release drops the element tree, the frames and the broken flag, but keeps the name, the mass
// read from the elements and the control inputs.
TEST(VehicleObject, ReleaseTwiceKeepsNamesAndConfiguration) {
    auto v = vehicle_from_elements("body [element]\n500 [mass]\nwing [element]\n12 [wing_sur]\n", kGlider, 0, 10, 0);
    std::snprintf(v->name, sizeof(v->name), "kite");
    v->controls[kInputRoll] = 0.5f;
    v->broken = true;
    vehicle_release_all(*v);
    // The second call finds the pointers already null and the list empty, and must leave the same
    // result.
    vehicle_release_all(*v);
    EXPECT_EQ(v->root_body, nullptr);
    EXPECT_EQ(v->mass_frame, nullptr);
    EXPECT_EQ(v->body_frame, nullptr);
    EXPECT_EQ(v->tow_cable, nullptr);
    EXPECT_EQ(v->element_count, 0);
    EXPECT_FALSE(v->broken);
    EXPECT_STREQ(v->name, "kite");
    EXPECT_FLOAT_EQ(v->mass, 500);
    EXPECT_FLOAT_EQ(v->controls[kInputRoll], 0.5f);
}

// The text splits at '#' into a name and a skin, and both halves are checked: "cub#../x" has a
// good name but is refused whole, with neither half stored.
TEST(VehicleObject, NamesFromOutsideAreChecked) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        const char* skin;
    };
    const Case cases[] = {
        {"cub", true, "cub", ""},
        {"cub#red", true, "cub", "red"},
        {"..", false, "", ""},
        {"a/b", false, "", ""},
        {"a\\b", false, "", ""},
        {"cub#../x", false, "", ""},
        {"", false, "", ""},
        {"0123456789012345678901234567890123456789", false, "", ""},  // 40 characters
    };
    for (const Case& c : cases) {
        // A new object for each case, so empty strings after a refusal show that nothing was
        // written.
        auto v = std::make_unique<VehicleObject>();
        EXPECT_EQ(vehicle_set_name(*v, c.text), c.ok) << c.text;
        EXPECT_STREQ(v->name, c.name) << c.text;
        EXPECT_STREQ(v->skin, c.skin) << c.text;
    }
    auto v = std::make_unique<VehicleObject>();
    std::string huge(500, 'x');
    EXPECT_FALSE(vehicle_set_name(*v, huge.c_str()));
}

}  // namespace

#include "app/vehicle_table.h"

namespace {

TEST(VehicleObject, AnswersTheTableThroughTheVehicleFace) {
    std::unique_ptr<Vehicle> base(vehicle_construct_object());
    ASSERT_NE(base, nullptr);
    // The cast holds because the constructing function returns this type behind its base. Calls go
    // through the base and results are read from the object, so the two must agree.
    auto& v = static_cast<VehicleObject&>(*base);
    EXPECT_EQ(v.type, kVehicleTypeNone);
    base->vehicle_set_slot(4);
    base->vehicle_set_current(true);
    EXPECT_EQ(v.own_slot, 4);
    EXPECT_TRUE(v.current_vehicle_flag);
    // 15 is the length of the text with its newline. The root body used below comes from this
    // tree, so parsing has to come first.
    ASSERT_TRUE(vehicle_parse_elements(v, "body [element]\n", 15));
    give_frames(v);
    EXPECT_EQ(base->vehicle_position_frame(), v.mass_frame);
    EXPECT_EQ(base->vehicle_eye_frame(), v.view_frame);
    v.root_body->angular_velocity = {0, 0.5f, 0};
    Vec3 velocity, spin;
    base->vehicle_body_motion(velocity, spin);
    EXPECT_FLOAT_EQ(spin.y, 0.5f);
    bool running = true;
    // No replay was started on this vehicle, so the call answers false.
    EXPECT_FALSE(base->vehicle_replay_state(running, velocity));
}

}  // namespace
