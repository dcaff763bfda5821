// Weapons in action: the air and water density, a bomb's fall prediction and
// marker, a rocket losing a target behind it, a torpedo's depth, limited
// ammunition, the turret's slew limits and the engagement bounds.
#include <cmath>
#include <filesystem>

#include "app/app.h"
#include "objects/objects_fixture.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"

namespace {

// Loads a weapon under a moving parent frame and steps both by hand. The parent is a member, so it
// outlives the WeaponMount each test keeps as a local and whose frames hang below it.
class WeaponFlightTest : public ObjectsTest {
protected:
    // A weapon loaded from a folder written with the text, under the parent frame.
    void load(WeaponMount& w, const char* name, const char* text) {
        // The folder and the file must exist before weapon_load, which finds them through the
        // weapon's name.
        std::filesystem::create_directories(std::string("weapons/") + name);
        write_file((std::string("weapons/") + name + "/weapon.cfg").c_str(), text);
        std::snprintf(w.name, sizeof w.name, "%s", name);
        ASSERT_TRUE(w.weapon_load(&parent));
        // Tests place the parent before loading and may fire at once, so its transform is brought
        // up to date here rather than in the first frame.
        parent.scene_frame_update_transform();
    }
    // One turn moves the parent, then a shell in flight, then updates the weapon, so the update
    // sees this frame's positions. The loop ends early once the weapon is out of rounds.
    void frames(WeaponMount& w, int n) {
        for (int i = 0; i < n && !w.out_of_rounds; ++i) {
            scene_proxy().no_origin_shift = 1;
            parent.scene_frame_frame_move();
            // On the barrel the shell belongs to the chain below the parent. With another parent
            // it is in flight and needs a frame move of its own.
            if (w.shell_frame && w.shell_frame->parent != w.barrel_frame) w.shell_frame->scene_frame_frame_move();
            w.weapon_update();
        }
    }
    SceneFrame parent;
};

// The heights 11000 and 11001 stand on both sides of a change of formula and must give the same
// density within the tolerance. The water flag gives 1000 whatever the air would have.
TEST_F(WeaponFlightTest, DensityOfAirByHeightAndOfWater) {
    const struct {
        float altitude;
        bool water;
        float density;
    } cases[] = {{0, false, 1.225f},       {11000, false, 0.3639f}, {11001, false, 0.3639f},
                 {15000, false, 0.1943f},  {-5, true, 1000.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(round_density(c.altitude, c.water), c.density, 2e-3f) << c.altitude;
}

TEST_F(WeaponFlightTest, BombFromAHundredMetresMarksItsImpactAhead) {
    fixture_surface().ground = 0;
    WeaponMount w;
    parent.scene_frame_set_position(0, 100, 0);
    // An empty file has neither a launch speed nor a salvo rate, which makes the weapon a bomb.
    load(w, "bomb", "");
    ASSERT_TRUE(w.bomb);
    parent.scene_frame_set_velocity(0, 0, 50);
    frames(w, 3);
    // The fall from 100 m without drag takes sqrt(2 * 100 / 9.81) = 4.515 s, and the time limit
    // lies 3 s later. At 50 m/s the marker is then about 226 m ahead of the bomb.
    EXPECT_NEAR(w.time, 4.515f, 0.01f);
    EXPECT_NEAR(w.time_max, 7.515f, 0.01f);
    ASSERT_EQ(w.target, w.impact_marker);
    const Vec3 marker = w.impact_marker->scene_frame_pos();
    EXPECT_NEAR(marker.z - w.shell_frame->scene_frame_pos().z, 50 * w.time, 0.5f);
    EXPECT_FLOAT_EQ(marker.y, 0.0f);
}

TEST_F(WeaponFlightTest, RocketWithItsTargetBehindBurstsATenthOfASecondLater) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.05f;
    // The ground lies far below, so that it cannot end the round before the time limit does.
    fixture_surface().ground = -1000;
    WeaponMount w;
    parent.scene_frame_set_position(0, 500, 0);
    load(w, "rocket", "300 [launch_vel] 2 [burn_time] 1 [weapon_guided] 100 [time_max]");
    SceneFrame behind;
    behind.scene_frame_set_position(0, 500, -2000);
    w.target = &behind;
    w.weapon_fire();
    ASSERT_TRUE(w.round_in_flight);
    frames(w, 1);
    EXPECT_EQ(w.target, nullptr);
    // Losing the target sets the time to 0.1 s before the limit, and the same frame adds its 0.05
    // s: 100 - 0.1 + 0.05 = 99.95. Two more frames bring it past 100 and the round bursts, after
    // which the shell is back on the barrel.
    EXPECT_NEAR(w.time, w.time_max - 0.1f + 0.05f, 1e-3f);
    frames(w, 2);
    EXPECT_FALSE(w.round_in_flight) << "the round ended as an air burst";
    EXPECT_EQ(w.shell_frame->parent, w.barrel_frame);
}

TEST_F(WeaponFlightTest, TorpedoRunsUnderTheSurfaceAndIsNotStoppedByTheWater) {
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.05f;
    p.sea_level = 0;
    fixture_surface().ground = -500;
    WeaponMount w;
    parent.scene_frame_set_position(0, -2, 0);
    load(w, "torpedo", "0 [explodes_in_water] 20 [launch_vel] 1 [weapon_guided] 30 [time_max] 500 [mass] 0.01 [cross_section]");
    SceneFrame ship;
    ship.scene_frame_set_position(0, 0, 400);
    w.target = &ship;
    w.weapon_fire();
    // Forty frames are 2 s, well inside the 30 s limit, and at the launch speed they cover 40 m of
    // the 400 m to the ship. With the bottom at -500 m, the water is what could end the round
    // here.
    frames(w, 40);
    EXPECT_TRUE(w.round_in_flight) << "water does not end a round that runs in it";
    EXPECT_LT(w.shell_frame->scene_frame_pos().y, 0.0f);
}

TEST_F(WeaponFlightTest, LimitedAmmunitionSpendsTheWeaponAfterItsLastRound) {
    app().limited_ammo = 1;
    fixture_surface().ground = 0;
    WeaponMount w;
    parent.scene_frame_set_position(0, 20, 0);
    load(w, "shell", "100 [launch_vel] 1 [max_rounds] 0.5 [time_max]");
    SceneFrame ahead;
    ahead.scene_frame_set_position(0, 20, 500);
    // The same target is accepted before the shot and refused after it, so the refusal comes from
    // the spent ammunition and not from range or angle.
    EXPECT_TRUE(w.weapon_can_engage(ahead));
    w.weapon_fire();
    frames(w, 30);
    EXPECT_TRUE(w.out_of_rounds);
    EXPECT_FALSE(w.round_in_flight);
    EXPECT_FALSE(w.weapon_can_engage(ahead));
    w.weapon_fire();
    EXPECT_EQ(w.rounds_fired, 1) << "a spent weapon ignores the fire command";
    EXPECT_FALSE(w.round_in_flight);
    // The flag belongs to the shared application object and would limit the ammunition of later
    // tests too.
    app().limited_ammo = 0;
}

TEST_F(WeaponFlightTest, SlewKeepsHeadingAndElevationWithinTheirLimits) {
    SceneProxy& p = scene_proxy();
    p.frame_time = 10;  // k = 50: every step lands at its limit or target
    WeaponMount w;
    load(w, "turret", "0 [fixed_rotation] 0 [fixed_elevation] -1 [beta_base_min] 1 [beta_base_max] "
                      "0 [gama_base_min] 1 [gama_base_max]");
    const struct {
        float aim_heading, aim_elevation, heading, elevation;
    } cases[] = {{0.02f, 0.02f, 1.0f, 1.0f}, {-3.0f, -0.5f, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        // The slew moves on from the current angles, so each case starts from zero. The first
        // gives 0.02 * 50 = 1.0, just the upper limits; in the second -3 * 50 and -0.5 * 50 go far
        // past and are held at -1 and 0.
        w.current_heading = w.current_elevation = 0;
        w.aim_heading = c.aim_heading, w.aim_elevation = c.aim_elevation;
        w.weapon_slew();
        EXPECT_NEAR(w.current_heading, c.heading, 1e-4f) << c.aim_heading;
        EXPECT_NEAR(w.current_elevation, c.elevation, 1e-4f) << c.aim_elevation;
    }
}

// The limits are in radians, so 1 is about 57 degrees. The target at x = -200, z = 100 has a
// heading of -atan(2) = -1.107, and the one 10 m below at 100 m an elevation of atan(0.1), just
// under 0.1.
TEST_F(WeaponFlightTest, EngagementBoundsAreStrictAndMirrored) {
    WeaponMount w;
    load(w, "site", "0 [fixed_rotation] 0 [fixed_elevation] -1 [beta_base_min] 1 [beta_base_max] "
                    "-0.5 [gama_base_min] 1 [gama_base_max] 300 [launch_vel]");
    const struct {
        float x, y, z;
        bool engage;
    } cases[] = {
        {0, 100, 100, false},           // 45 degrees up: elevation counts downward, -0.785 < -0.5
        {0, -10, 100, true},            // a little below the mount counts as up to +0.1
        {100, 0, 100, true},            // 45 degrees to the right
        {-200, 0, 100, false},          // 63 degrees to the left is past -1
    };
    for (const auto& c : cases) {
        SceneFrame t;
        // Setting the position is enough for the check; the target gets no frame move.
        t.scene_frame_set_position(c.x, c.y, c.z);
        EXPECT_EQ(w.weapon_can_engage(t), c.engage) << c.x << " " << c.y << " " << c.z;
    }
}

}  // namespace
