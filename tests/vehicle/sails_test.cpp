// Sails: the automatic trim to the apparent wind, the manual sheets and their
// easing back, the jibe's slam, the luffing sound and a furled sail's parts.
#include <gtest/gtest.h>

#include <cmath>

#include "app/scene_frame.h"
#include "null_sound.h"
#include "vehicle_fixture.h"

namespace {

class SailsTest : public ::testing::Test {
protected:
    NullSoundScope sound;
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v = vehicle_from_elements("body [element]\n", kBoat, 0, 0, 0);
    SceneFrame parts[kPartSlots];

    SailsTest() {
        v->has_sails = 1;
        v->automatic_sails = true;
        for (int s : {kSoundChuter, kSoundFlutter}) v->sounds[s] = NullSoundScope::buffer();
    }
    ~SailsTest() override {
        for (SceneFrame*& p : v->part_models) p = nullptr;
        vehicle_release_sounds(*v);
    }
    /// Steps the sails for the seconds at 60 frames a second.
    void run(float seconds, bool automatic) {
        for (int i = 0; i < std::lround(seconds * 60.0f); ++i) vehicle_update_sails(*v, world, automatic);
    }
    /// Whether the slot's sound played since the last call; stops it.
    bool played(int slot) {
        const bool p = NullSoundScope::playing(v->sounds[slot]);
        sound_system().stop_sound(v->sounds[slot]);
        sound_system().device().rewind(v->sounds[slot]);
        return p;
    }
    /// Gives the vehicle the main sail's parts as plain frames.
    void main_sail_parts() {
        for (int s = kSlotSailB; s <= kSlotSailB3F; ++s) v->part_models[s] = &parts[s];
    }
    bool shown(int slot) const { return v->part_models[slot]->enabled != 0; }
};

// Let out to the apparent wind angle less 0.2 rad on the lee side, at most pi/2.
TEST_F(SailsTest, AutomaticTrimTendsToTheWindAngleLessAMargin) {
    const struct {
        float w, target;
    } cases[] = {{1.0f, -0.8f}, {-1.0f, 0.8f}, {0.1f, 0.0f}, {kPi, -kHalfPi}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        v->drift = c.w;
        v->main_sheet_angle = v->jib_sheet_angle = 0.3f;
        run(4, true);
        EXPECT_NEAR(v->main_sheet_angle, c.target, 1e-3f);
        EXPECT_NEAR(v->jib_sheet_angle, c.target, 1e-3f);
    }
    // One frame moves a fifth of a second's share of the way (k = 5 x frame time).
    v->drift = 1.0f;
    v->main_sheet_angle = 0;
    vehicle_update_sails(*v, world, true);
    EXPECT_NEAR(v->main_sheet_angle, -0.8f * 5.0f / 60.0f, 1e-5f);
}

TEST_F(SailsTest, ManualSheetsMoveOneRadianASecondAndStopAtTheirLimit) {
    // Abaft the beam (no easing back), the sheet pulled out away from the wind's side.
    v->drift = 2.0f;
    v->controls[kInputPitch] = -1.0f;
    run(1, false);
    EXPECT_NEAR(v->main_sheet_angle, -1.0f, 1e-3f);
    EXPECT_NEAR(v->jib_sheet_angle, -1.0f, 1e-3f);
    run(1, false);
    EXPECT_EQ(v->main_sheet_angle, -1.5f);
    EXPECT_EQ(v->jib_sheet_angle, -1.5f);
}

// Let out beyond the wind forward of the beam and on the windward side, a sheet eases back
// twice a frame; dragging the main sheet suspends the trim of both and its own easing.
TEST_F(SailsTest, SheetsLetOutTooFarEaseBackAndADraggedSheetHolds) {
    const float k = 5.0f / 60.0f;
    v->drift = 0.5f;
    v->main_sheet_angle = v->jib_sheet_angle = 1.0f;
    vehicle_update_sails(*v, world, false);
    EXPECT_NEAR(v->main_sheet_angle, (1 - k) * (1 - k), 1e-5f);
    v->main_sheet_angle = v->jib_sheet_angle = 1.0f;
    v->drag_control = kControlMainSail;
    vehicle_update_sails(*v, world, true);
    EXPECT_EQ(v->main_sheet_angle, 1.0f) << "no trim, no easing while dragged";
    EXPECT_NEAR(v->jib_sheet_angle, (1 - k) * (1 - k), 1e-5f) << "the jib only eases back";
}

TEST_F(SailsTest, HeadToWindTheSailsLuffAboveFiveMetresASecond) {
    v->drift = 0.1f;
    for (const float speed : {5.0f, 5.1f}) {
        v->true_airspeed = speed;
        vehicle_update_sails(*v, world, true);
        EXPECT_EQ(played(kSoundFlutter), speed > 5.0f) << speed;
    }
    v->main_sail_set = v->jib_sail_set = 0;
    vehicle_update_sails(*v, world, true);
    EXPECT_FALSE(played(kSoundFlutter)) << "no sail set";
}

// The wind goes from one side to the other: the main sail slams over once and shows its
// other tack's parts.
TEST_F(SailsTest, AJibeSlamsTheSailOverOnceAndSwapsTheTackParts) {
    main_sail_parts();
    v->main_sheet_angle = 0;
    v->drift = 1.0f;  // wrap(1 + pi) < 0: the right-tack form
    vehicle_animate_sail_parts(*v);
    EXPECT_FALSE(played(kSoundChuter));
    EXPECT_TRUE(shown(kSlotSailBR));
    EXPECT_FALSE(shown(kSlotSailBL));
    v->drift = -1.0f;
    vehicle_animate_sail_parts(*v);
    EXPECT_TRUE(played(kSoundChuter));
    EXPECT_TRUE(shown(kSlotSailBL));
    EXPECT_FALSE(shown(kSlotSailBR));
    vehicle_animate_sail_parts(*v);
    EXPECT_FALSE(played(kSoundChuter)) << "once";
}

// A furled main sail shows its furled parts; the frame's poses leave them so; the set
// values reach the sail elements.
TEST_F(SailsTest, AFurledSailKeepsItsPartsAndTheElementsTakeTheSets) {
    main_sail_parts();
    RigidBody jib;
    rigid_body_construct(jib);
    v->jib_sail = &jib;
    v->element_count = 0;
    v->main_sail_set = 0;
    v->jib_sail_set = 0.4f;
    vehicle_set_sails(*v);
    EXPECT_EQ(jib.lift_scale, 0.4f);
    for (int s : {kSlotSailBF, kSlotSailB2F, kSlotSailB3F}) EXPECT_TRUE(shown(s)) << s;
    for (int s : {kSlotSailB, kSlotSailBL, kSlotSailBR, kSlotSailB3R}) EXPECT_FALSE(shown(s)) << s;
    for (float w : {1.0f, -1.0f}) {
        v->drift = w;
        vehicle_animate_sail_parts(*v);
        EXPECT_FALSE(shown(kSlotSailBL));
        EXPECT_FALSE(shown(kSlotSailBR));
        EXPECT_TRUE(shown(kSlotSailBF));
    }
    v->jib_sail = nullptr;
}

}  // namespace
