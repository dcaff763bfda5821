// The demo's ground weapon sites through the program's own start-up: the land
// makes them from the scenery's object list when the camera comes near, each
// with its weapon (the launcher from the scenery's own weapons folder), and a
// site hit hard enough breaks, is announced and shows its broken model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/effects.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "app/scene_frame_type.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "objects/ground_weapon_node.h"
#include "objects/weapons_local.h"
#include "support/temp_folder.h"

namespace {

void collect_sites(SceneFrame& f, std::vector<GroundWeaponNode*>& out) {
    if (f.type == kFrameGroundWeapon) out.push_back(static_cast<GroundWeaponNode*>(&f));
    for (int i = 0; i < f.child_count; ++i) collect_sites(*f.children[i], out);
}

}  // namespace

TEST(GroundWeapons, TheRidgeSitesStandArmedFireAndBreakWhenHit) {
    TempFolder world("quorlan_ground_weapons_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    Scene& s = scene();
    // An ultralight of no side 300 m over the east end of the ridge.
    scene_proxy_start_free_flight(s, 7.1883f, 45.0329f, 300, 0, "ultralight");
    ASSERT_NE(s.current_vehicle, nullptr);
    app().front_end = 0;
    for (int i = 0; i < 5; ++i) s.scene_frame_move();
    ASSERT_NE(s.land->objects_frame, nullptr);
    std::vector<GroundWeaponNode*> sites;
    collect_sites(*s.land->objects_frame, sites);
    ASSERT_EQ(sites.size(), 2u);
    GroundWeaponNode *flak = nullptr, *launcher = nullptr;
    for (GroundWeaponNode* site : sites) {
        ASSERT_NE(site->weapon, nullptr) << site->name;
        if (!std::strcmp(site->name, "flak.wpn")) flak = site;
        else launcher = site;
    }
    ASSERT_NE(flak, nullptr);
    ASSERT_NE(launcher, nullptr);
    EXPECT_NE(std::strstr(launcher->weapon->folder, "scenery"), nullptr) << launcher->weapon->folder;
    // The weapon files as the content writes them read as each kind's own.
    EXPECT_TRUE(flak->weapon->gun);
    EXPECT_EQ(flak->weapon->axis_allied, 1);
    EXPECT_TRUE(launcher->weapon->weapon_guided);
    EXPECT_EQ(launcher->weapon->axis_allied, 1);
    EXPECT_FLOAT_EQ(launcher->weapon->max_engage, 5000.0f);
    // The sites take the aircraft: the flak fires a burst, the launcher its missile.
    // A guided site fires at its second search, a second after the first.
    const uint32_t start = scene_proxy().tick;
    for (int i = 0; i < 100000 && (flak->weapon->rounds_fired == 0 || launcher->weapon->rounds_fired == 0); ++i) {
        s.scene_frame_move();
        if (i >= 10 && scene_proxy().tick - start > 3000) break;
    }
    for (GroundWeaponNode* site : sites) EXPECT_GT(site->weapon->rounds_fired, 0) << site->name;

    const int children = flak->child_count;
    const Vec3 at = flak->weapon->base_frame->scene_frame_pos();
    // As another weapon's round tests its step against the objects.
    scene_proxy().weapon_target = nullptr;
    hit_margin() = 2;
    EXPECT_TRUE(scene_proxy_object_hit(at + Vec3{0, 0.5f, 0}, Vec3{0, 0, 300}, 1000));
    hit_margin() = 0;
    EXPECT_TRUE(flak->broken);
    EXPECT_TRUE(flak->weapon->out_of_rounds);
    EXPECT_EQ(flak->weapon->base_frame->enabled, 0) << "the mount gives way to its broken model";
    EXPECT_EQ(flak->child_count, children + 1);
    s.scene_shutdown();
}
