// Pictures of the sea and the clouds from the program's own frame: the live
// wave surface with reflection and refraction at noon and at sunset from 2 m
// to 3000 m, under water, cumulus from below and above, an overcast of six
// eighths, a lightning flash and the wakes of a hull that sailed across the
// view. Written to /tmp/quorlan_shots (or $QUORLAN_SHOTS); look at them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "environment/environment_local.h"
#include "shot_harness.h"

namespace {

// Off the demo island's west coast, looking out to sea.
constexpr float kSea[2] = {11750, 11900};
constexpr const char* kWaves = "1\t[use_waves]\n1\t[use_refmap]\n1\t[use_refrac]\n";

const ShotPose kSeaPoses[] = {
    {"sea_2m_1200", kSea[0], kSea[1], 2, 250, -4, 12.0f, 132, kWaves},
    {"sea_50m_1200", kSea[0], kSea[1], 50, 250, -12, 12.0f, 132, kWaves},
    {"sea_500m_1200", kSea[0], kSea[1], 500, 250, -25, 12.0f, 132, kWaves},
    {"sea_3000m_1200", kSea[0], kSea[1], 3000, 250, -35, 12.0f, 132, kWaves},
    {"sea_under_5m_1200", kSea[0], kSea[1], -5, 250, 10, 12.0f, 132, kWaves},
    {"sea_2m_1900", kSea[0], kSea[1], 2, 300, -2, 19.0f, 132, kWaves},
};

// The weather of the cloud shots: cumulus at 800 m with eight 3-D clouds.
void set_clouds(SkyObject& sky, float cumulus, float overcast) {
    SceneProxy& hub = scene_proxy();
    hub.cloud_base = 800;
    hub.cloud_high = 3000;
    sky.cloud_field.volumetric_count = 8;
    sky.cloud_field.cloud_field_set_size(600);
    sky.cloud_field.cloud_field_set_cover(cumulus);
    sky.cloud_layer.cloud_layer_set_cover(overcast);
}

void report(const ShotPose& pose, const ShotResult& r) {
    std::printf("%-20s frame %7.1f ms %5llu draws %8llu prims  sea %6.1f ms (%6.1f cpu) %3llu draws %6llu prims  "
                "maps %6.1f ms (%6.1f cpu) %4llu draws  %s\n",
                pose.name, r.frame_ms, static_cast<unsigned long long>(r.draws),
                static_cast<unsigned long long>(r.primitives), r.sea.ms, r.sea.cpu_ms,
                static_cast<unsigned long long>(r.sea.draws), static_cast<unsigned long long>(r.sea.primitives),
                r.sea_maps.ms, r.sea_maps.cpu_ms, static_cast<unsigned long long>(r.sea_maps.draws),
                r.picture.c_str());
}

TEST(SeaShots, SeaAndCloudsAreDrawnAndSaved) {
    ASSERT_TRUE(ShotHarness::start());
    Sky* sky_face = neighbours().sky;
    Sea* sea = neighbours().sea;
    ASSERT_NE(sky_face, absent_neighbours().sky);
    ASSERT_NE(sea, absent_neighbours().sea);
    auto& sky = static_cast<SkyObject&>(*sky_face);
    scene_proxy().scene_proxy_set_wind(8, 0.3f);
    sea->sea_set_wave_height(0.64f);
    set_clouds(sky, 0, 0);
    for (const ShotPose& pose : kSeaPoses) {
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 2)) << pose.name;
        report(pose, r);
        EXPECT_GT(r.distinct_colours, 4u) << pose.name;
    }

    set_clouds(sky, 0.4f, 0);
    const ShotPose cumulus[] = {
        {"cumulus_below_1200", kSea[0], kSea[1], 300, 250, 25, 12.0f, 132, kWaves},
        {"cumulus_above_1200", kSea[0], kSea[1], 1800, 250, -20, 12.0f, 132, kWaves},
    };
    for (const ShotPose& pose : cumulus) {
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 2)) << pose.name;
        report(pose, r);
    }

    set_clouds(sky, 0, 0.75f);
    const ShotPose overcast{"overcast_6_8_1200", kSea[0], kSea[1], 500, 250, 15, 12.0f, 132, kWaves};
    ShotResult r;
    ASSERT_TRUE(ShotHarness::take(overcast, r, 2));
    report(overcast, r);

    set_clouds(sky, 0.6f, 0.75f);
    // The flash starts at the first frame (a cloud in front is picked) and
    // flickers with its bolt at the second.
    sky.thunder = true;
    sky.flash_active = false;
    sky.lightning_timer = -0.01f;
    const ShotPose flash{"flash_1800", kSea[0], kSea[1], 100, 270, 8, 18.0f, 132, kWaves};
    ASSERT_TRUE(ShotHarness::take(flash, r, 2));
    report(flash, r);
    sky.thunder = false;
    sky.flash_active = false;

    // A hull that has sailed east at 8 m/s for half a minute in front of the
    // camera: its bow wave and stern wake, laid by the sea's own wake strips.
    set_clouds(sky, 0, 0);
    const ShotPose wakes{"wakes_1200", kSea[0], kSea[1], 60, 200, -8, 12.0f, 132, kWaves};
    ASSERT_TRUE(ShotHarness::take(wakes, r, 1));
    SceneFrame* effects = neighbours().land->effects_frame;
    ASSERT_NE(effects, nullptr);
    SceneFrame* hull = nullptr;
    ASSERT_TRUE(scene_frame_create_child(effects, hull, "hull"));
    SceneFrame* strips[2] = {sea->sea_wake_create(hull, false, 8, 1), sea->sea_wake_create(hull, true, 8, 2)};
    ASSERT_NE(strips[0], nullptr);
    ASSERT_NE(strips[1], nullptr);
    SceneProxy& hub = scene_proxy();
    const Matrix& camera = *hub.camera_world;
    // Beyond the sea-detail square (it holds only the vehicles' own wakes), heading east across the view.
    const float x0 = camera._41 + 700 * camera._31 - 120, z = camera._43 + 700 * camera._33;
    hull->local = matrix_rotation_y(kPi / 2);
    hub.no_origin_shift = 1;
    const float step = hub.sim_step;
    hub.sim_step = 0.1f;
    for (int i = 0; i <= 300; ++i) {
        hull->scene_frame_set_position(x0 + 0.8f * float(i), 0, z);
        hull->scene_frame_update_transform();
        hull->scene_frame_frame_move();
    }
    hub.sim_step = step;
    const uint64_t without = r.draws;
    ASSERT_TRUE(ShotHarness::take(wakes, r, 1));
    EXPECT_EQ(r.draws, without + 2);  // beyond the sea-detail square each strip is one draw
    report(wakes, r);
    (void)scene_frame_release(hull);
    ShotHarness::stop();
}

// Without a wake the wakes' picture holds its clear colour alone: the wave sea
// takes its foam from the vertices alone and leaves the triangles without any
// to the calm program, as it would leave a picture with no foam in it.
TEST(SeaShots, WithoutAWakeTheVerticesFoamAloneDrawsTheSamePixels) {
    ASSERT_TRUE(ShotHarness::start());
    RenderTargets& targets = shared_resources().targets;
    for (const ShotPose& pose : {kSeaPoses[0], kSeaPoses[1]}) {
        SCOPED_TRACE(pose.name);
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(pose, r, 2));
        ASSERT_TRUE(targets.sea_detail_blank);
        ASSERT_EQ(targets.sea_detail_blank, targets.sea_detail_texture);
        std::vector<uint8_t> unwaked, read;
        ASSERT_TRUE(ShotHarness::draw_again(unwaked));
        // The picture's blank mark taken away: the foam read from it as with wakes.
        targets.sea_detail_blank = TextureHandle{};
        ASSERT_TRUE(ShotHarness::draw_again(read));
        EXPECT_EQ(differing_bytes(unwaked, read), 0u);
    }
    ShotHarness::stop();
}

}  // namespace
