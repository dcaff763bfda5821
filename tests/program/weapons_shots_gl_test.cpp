// The weapons as a player meets them, drawn by the program on llvmpipe: an
// airplane of no side (which the axis sites take) flown past the ridge's flak gun (tracers climbing at it) and past
// the guided launcher (launch smoke, flame and trail), and a bomb dropped by a
// test owner from 100 m at 50 m/s (its marker ahead, the burst, the column it
// leaves). The pictures go to /tmp/quorlan_shots (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/d3d_app.h"
#include "app/effects.h"
#include "app/scene.h"
#include "app/scene_frame_type.h"
#include "app/scene_proxy.h"
#include "objects/ground_weapon_node.h"
#include "objects/weapons_local.h"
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

int rounds_fired(const char* site_name) {
    std::vector<GroundWeaponNode*> sites;
    if (SceneFrame* objects = scene().land->objects_frame) collect_sites(*objects, sites);
    for (GroundWeaponNode* s : sites)
        if (std::strcmp(s->name, site_name) == 0 && s->weapon) return s->weapon->rounds_fired;
    return -1;
}

TEST(WeaponShots, SitesFireAtAnAirplaneAndABombFallsBurstsAndSmokes) {
    ASSERT_TRUE(ShotHarness::start());
    // West of each site, flying east towards it, the chase camera above and behind.
    struct Pass {
        const char* name;
        const float* site;
        const char* site_name;
        int frames;
    };
    const Pass passes[] = {{"weapons_flak_tracers", kFlak, "flak.wpn", 40},
                           {"weapons_missile_launch", kLauncher, "sam.wpn", 60}};
    for (const Pass& p : passes) {
        ShotPose pose{p.name, p.site[0] - 700, p.site[1], 180, 90, -15};
        pose.vehicle = "jet";
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, p.frames)) << p.name;
        std::printf("%-24s %s\n", p.name, r.picture.c_str());
        EXPECT_GT(rounds_fired(p.site_name), 0) << p.name << ": the site did not fire";
    }

    // A test owner's bomb: a carrier frame 100 m over the fields at 50 m/s east,
    // watched from the south.
    ShotPose watch{"weapons_bomb_release", kFields[0] + 150, kFields[1] - 260, 30, 0, -4};
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(watch, r, 1));
    Scene& s = scene();
    const Vec3 eye = scene_proxy().camera_world ? Vec3{scene_proxy().camera_world->_41, scene_proxy().camera_world->_42,
                                                       scene_proxy().camera_world->_43}
                                                : Vec3{};
    float ground = 0;
    scene_proxy_ground_height(eye.x - 150, eye.z + 260, ground);
    auto carrier = std::make_unique<SceneFrame>();
    carrier->scene_frame_set_position(eye.x - 200, ground + 100, eye.z + 260);
    carrier->scene_frame_set_velocity(50, 0, 0);
    WeaponMount bomb;
    std::snprintf(bomb.name, sizeof bomb.name, "bomb");
    ASSERT_TRUE(bomb.weapon_load(carrier.get()));
    ASSERT_TRUE(bomb.bomb);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            carrier->scene_frame_frame_move();
            bomb.weapon_update();
            s.scene_frame_move();
            s.scene_render();
        }
    };
    auto save = [&](const char* name) {
        RenderDevice* d = app().device.get();
        s.scene_render();
        const char* env = std::getenv("QUORLAN_SHOTS");
        const std::string path = std::string(env && *env ? env : "/tmp/quorlan_shots") + "/" + name + ".png";
        EXPECT_TRUE(d->save_png(back_buffer_surface(), path.c_str())) << path;
        std::printf("%-24s %s\n", name, path.c_str());
    };
    step(3);
    bomb.weapon_fire();
    ASSERT_TRUE(bomb.round_in_flight);
    step(2);
    save("weapons_bomb_falling");
    // The fall takes about 4.5 s of the simulation.
    for (int i = 0; i < 400 && bomb.round_in_flight; ++i) step(1);
    EXPECT_FALSE(bomb.round_in_flight) << "the bomb never landed";
    save("weapons_bomb_burst");
    step(40);
    save("weapons_bomb_column");
    bomb.weapon_release();
    carrier->scene_frame_release_objects();
    ShotHarness::stop();
}

}  // namespace
