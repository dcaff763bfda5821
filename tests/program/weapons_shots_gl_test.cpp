// The weapons as a player meets them, drawn by the program on llvmpipe: a bomb
// dropped by a test owner from 100 m at 50 m/s (falling toward its impact
// marker, its burst, the column it leaves), then an airplane of no side (which the axis sites take) flown at
// the ridge's flak gun (its tracers, seen from beside the gun) and at the guided
// launcher (the missile's flame and trail, then its burst in the air). The
// pictures go to /tmp/quorlan_shots (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/effects.h"
#include "app/scene.h"
#include "app/scene_frame_type.h"
#include "app/scene_proxy.h"
#include "objects/ground_weapon_node.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"
#include "headless_fixture.h"
#include "shot_harness.h"

namespace {

// The demo's ridge sites, metres east and north of the grid's south-west corner.
constexpr float kFlak[2] = {28400, 25950};
constexpr float kLauncher[2] = {28900, 25800};
// Open farmland south-west of the airfield, where the bomb falls.
constexpr float kFields[2] = {19000, 7600};

void collect_sites(SceneFrame& f, std::vector<GroundWeaponNode*>& out) {
    if (f.type == kFrameGroundWeapon) out.push_back(static_cast<GroundWeaponNode*>(&f));
    for (int i = 0; i < f.child_count; ++i) collect_sites(*f.children[i], out);
}

WeaponMount* site_weapon(const char* site_name) {
    std::vector<GroundWeaponNode*> sites;
    if (SceneFrame* objects = scene().land->objects_frame) collect_sites(*objects, sites);
    for (GroundWeaponNode* s : sites)
        if (std::strcmp(s->name, site_name) == 0) return s->weapon;
    return nullptr;
}

// Only the named site engages, searching from now on; the others hold their
// fire. Otherwise a site that sees the airplane during another site's pass
// fires at it there, and its round flies on at the place the airplane has left
// when the next pass moves it; and when a site first searches would hang on
// how long the frames before took to draw.
void hold_fire_but(const char* site_name) {
    std::vector<GroundWeaponNode*> sites;
    if (SceneFrame* objects = scene().land->objects_frame) collect_sites(*objects, sites);
    const int32_t now = int32_t(scene_proxy().tick);
    for (GroundWeaponNode* s : sites) {
        if (!s->weapon) continue;
        const bool chosen = std::strcmp(s->name, site_name) == 0;
        s->weapon->out_of_rounds = !chosen;
        if (chosen) s->next_search = s->next_shot = now;
    }
}

Vec3 position_of(SceneFrame& f) { return f.scene_frame_pos(); }

// A place 50 m off the line from the site to the airplane, a little behind the site, on the side where
// the ground lies lower, 10 m over the ground and the site: rounds seen from the side
// against the ground read as streaks (from the chase camera they fly head-on, a pixel).
Vec3 beside(const Vec3& site, const Vec3& airplane) {
    const Vec3 d = vec3_normalize(Vec3{airplane.x - site.x, 0, airplane.z - site.z});
    Vec3 best{};
    float lowest = 1.0e9f;
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 at = site + Vec3{-d.z, 0, d.x} * (50.0f * side) - d * 30.0f;
        float ground = 0;
        scene_proxy_ground_height(at.x, at.z, ground);
        if (ground < lowest) lowest = ground, best = at;
    }
    best.y = std::max(lowest, site.y) + 10.0f;
    return best;
}

TEST(WeaponShots, SitesFireAtAnAirplaneAndABombFallsBurstsAndSmokes) {
    ASSERT_TRUE(ShotHarness::start());
    // A test owner's bomb: a carrier frame 100 m over the fields at 50 m/s
    // east, watched from south of its track.
    ShotPose watch{"weapons_bomb_release", kFields[0], kFields[1] - 110, 20, 0, 4};
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(watch, r, 1));
    Scene& s = scene();
    const Vec3 eye = scene_proxy().camera_world ? Vec3{scene_proxy().camera_world->_41, scene_proxy().camera_world->_42,
                                                       scene_proxy().camera_world->_43}
                                                : Vec3{};
    float ground = 0;
    scene_proxy_ground_height(eye.x - 120, eye.z + 160, ground);
    auto carrier = std::make_unique<SceneFrame>();
    carrier->scene_frame_set_position(eye.x - 120, ground + 100, eye.z + 160);
    carrier->scene_frame_set_velocity(50, 0, 0);
    WeaponMount bomb;
    std::snprintf(bomb.name, sizeof bomb.name, "bomb");
    ASSERT_TRUE(bomb.weapon_load(carrier.get()));
    ASSERT_TRUE(bomb.bomb && bomb.impact_marker);
    // The impact marker is what a cockpit shows as the weapon's target; here a
    // thin red smoke follows it, so that the picture shows where it is.
    SmokeNode* mark = nullptr;
    ASSERT_EQ(smoke_node_create_child(nullptr, mark), 0);
    add_to_effects_frame(*mark);
    mark->count = 20;
    mark->interval = 0.05f;
    mark->particle_size = 1.5f;
    mark->growth = 0.3f;
    mark->rise_speed = 6;
    mark->smoke_node_set_colour(230, 30, 20);
    mark->alpha = 220;
    (void)mark->smoke_node_setup(kSmokeTexture);
    // Seen from 110 m south of the track, looking between the bomb and its marker.
    auto watch_fall = [&]() {
        const Vec3 b = bomb.shell_frame->scene_frame_pos(), m = bomb.impact_marker->scene_frame_pos();
        const Vec3 middle = b * 0.6f + m * 0.4f;
        return ShotHarness::hold_camera(middle + Vec3{0, 0, -110}, middle);
    };
    ASSERT_TRUE(watch_fall());
    // On a fixed 30 Hz clock: the fall takes the same frames however slowly they draw.
    FixedStepClock clock;
    const float frame = 1.0f / 30;
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            carrier->scene_frame_frame_move();
            bomb.weapon_update();
            const Vec3 m = bomb.impact_marker->scene_frame_pos();
            mark->scene_frame_set_position(m.x, m.y, m.z);
            clock.frame(frame);
            s.scene_render();
        }
    };
    auto absolute = [](const Vec3& v) {
        const float* o = scene_proxy().origin_offset;
        return Vec3{v.x + o[0], v.y + o[1], v.z + o[2]};
    };
    step(3);
    // Level flight at 100 m: sqrt(2 x 100 / 9.81) = 4.515 s to fall, the marker
    // 50 m/s times that ahead of the bomb.
    EXPECT_NEAR(bomb.time, 4.515f, 0.15f);
    const Vec3 shell = bomb.shell_frame->scene_frame_pos(), marker = bomb.impact_marker->scene_frame_pos();
    EXPECT_NEAR(marker.x - shell.x, 50 * bomb.time, 10.0f);
    EXPECT_NEAR(marker.z, shell.z, 1.0f);
    const Vec3 predicted = absolute(marker);
    bomb.weapon_fire();
    ASSERT_TRUE(bomb.round_in_flight);
    step(95);
    EXPECT_TRUE(bomb.round_in_flight);
    ASSERT_TRUE(watch_fall());
    step(1);
    EXPECT_TRUE(ShotHarness::save("weapons_bomb_falling", 0));
    Vec3 last = absolute(bomb.shell_frame->scene_frame_pos());
    for (int i = 0; i < 400 && bomb.round_in_flight; ++i) {
        last = absolute(bomb.shell_frame->scene_frame_pos());
        step(1);
    }
    EXPECT_FALSE(bomb.round_in_flight) << "the bomb never landed";
    EXPECT_LT(std::hypot(last.x - predicted.x, last.z - predicted.z), 15.0f) << "the bomb fell away from its marker";
    // The burst a few frames on, spread out.
    step(2);
    EXPECT_TRUE(ShotHarness::save("weapons_bomb_burst", 0));
    step(40);
    EXPECT_TRUE(ShotHarness::save("weapons_bomb_column", 0));
    smoke_node_release(mark);
    bomb.weapon_release();
    carrier->scene_frame_release_objects();

    // Towards each site from 1.2 to 1.5 km off. Once the site has fired, the
    // camera is held still south of the site and above it, looking across the
    // line from the site to the airplane: rounds seen from the side, against
    // the ground, read as streaks; seen head-on from the chase camera they
    // would shrink to a pixel.
    struct Pass {
        const char* name;
        const float* site;
        const char* site_name;
        float from[2];  // where the airplane starts, metres west and south of the site
        float heading;  // degrees
    };
    // The missile meets the airplane coming from the north: its guidance measures
    // the climb in the north-south plane, which an east-west course leaves ill-defined.
    const Pass passes[] = {{"weapons_flak_tracers", kFlak, "flak.wpn", {1200, 0}, 90},
                           {"weapons_missile_launch", kLauncher, "sam.wpn", {0, -1500}, 180}};
    for (const Pass& p : passes) {
        ShotPose pose{p.name, p.site[0] - p.from[0], p.site[1] - p.from[1], 180, p.heading, -15};
        pose.vehicle = "jet";
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 1)) << p.name;
        WeaponMount* w = site_weapon(p.site_name);
        ASSERT_TRUE(w && w->base_frame) << p.name << ": the site has no weapon";
        hold_fire_but(p.site_name);
        ASSERT_FALSE(w->round_in_flight || w->burst_active) << p.name << ": the site fired before its pass";
        SceneFrame* jet = s.current_vehicle ? s.current_vehicle->vehicle_position_frame() : nullptr;
        ASSERT_TRUE(jet);
        // On a fixed 30 Hz clock, so that the rounds' steps and the guidance's turns
        // agree however slowly the frames draw; undrawn until the site fires (a
        // guided site searches once a second and fires a second after it found).
        FixedStepClock clock;
        const float step = 1.0f / 30;
        const int32_t fired_before = w->rounds_fired;
        for (int i = 0; i < 900 && w->rounds_fired == fired_before; ++i) clock.frame(step);
        ASSERT_GT(w->rounds_fired, fired_before) << p.name << ": the site did not fire";
        const Vec3 site = position_of(*w->base_frame);
        ASSERT_TRUE(ShotHarness::hold_camera(beside(site, position_of(*jet)),
                                             site + vec3_normalize(position_of(*jet) - site) * 60.0f));
        auto drawn = [&](int frames) {
            for (int i = 0; i < frames; ++i) clock.frame(step), s.scene_render();
        };
        if (w->gun) {
            // Rounds climbing from the barrel half a second into the burst.
            drawn(15);
            EXPECT_GT(w->spray->count, 0) << "no rounds in the air";
            EXPECT_TRUE(ShotHarness::save(p.name, 0));
            std::printf("%-26s %d rounds\n", p.name, w->spray->count);
            continue;
        }
        // The missile a moment after launch (flame and trail), then where it
        // ends: at the airplane. Positions are kept absolute, as the floating
        // origin may move while it flies.
        drawn(10);
        EXPECT_TRUE(w->round_in_flight) << "the missile ended at its launch";
        EXPECT_TRUE(ShotHarness::save(p.name, 0));
        const float* origin = scene_proxy().origin_offset;
        auto absolute = [&](const Vec3& v) { return Vec3{v.x + origin[0], v.y + origin[1], v.z + origin[2]}; };
        Vec3 last = absolute(position_of(*w->shell_frame)), airplane = absolute(position_of(*jet));
        for (int i = 0; i < 30 * 30 && w->round_in_flight; ++i) {
            last = absolute(position_of(*w->shell_frame));
            airplane = absolute(position_of(*jet));
            clock.frame(step);
        }
        EXPECT_FALSE(w->round_in_flight) << "the missile never ended";
        // Its burst in the air is what the picture needs. Whether it reaches the airplane
        // depends on the frame at which the site first sees it (the land's objects arrive
        // from loading threads), so a miss is reported, not failed.
        float below = 0;
        scene_proxy_ground_height(last.x - origin[0], last.z - origin[2], below);
        EXPECT_GT(last.y - origin[1], below + 20.0f) << "the missile burst on the ground";
        EXPECT_GT(vec3_length(last - absolute(position_of(*w->base_frame))), 100.0f) << "the missile burst at its launch";
        const Vec3 burst{last.x - origin[0], last.y - origin[1], last.z - origin[2]};
        ASSERT_TRUE(ShotHarness::hold_camera(burst + Vec3{-50, 20, -120}, burst));
        drawn(3);
        EXPECT_TRUE(ShotHarness::save("weapons_missile_burst", 0));
        std::printf("%-26s %.0f m from the airplane\n", "weapons_missile_burst", vec3_length(last - airplane));
    }
    ShotHarness::stop();
}

}  // namespace
