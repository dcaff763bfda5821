// The land in the program as main wires it: a free flight started over a
// scenery loads it, and the free camera flown out of it and back unloads and
// reloads it, with no failure of the land in the log; its sounds follow the
// sounds volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"
#include "terrain/terrain_local.h"
#include "vehicle/null_sound.h"

namespace {

std::string log_text() {
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    return text.data();
}

}  // namespace

TEST(LandFlight, FreeCameraFlownOutUnloadsAndBackReloads) {
    TempFolder folder("quorlan_land_flight_");
    write_island();
    ASSERT_TRUE(start_headless_program());
    App& a = app();
    Scene& s = scene();
    SceneProxy& p = scene_proxy();
    ASSERT_NE(dynamic_cast<LandObject*>(neighbours().land), nullptr) << "the program's land is the terrain's";

    // Over the middle of the island, 500 m up.
    scene_proxy_start_free_flight(s, 7.0285f, 45.0285f, 500, 0, "");
    a.front_end = 0;
    EXPECT_STREQ(p.scenery_name, "isle");
    EXPECT_TRUE(p.scenery_loaded);
    float h = 0;
    scene_proxy_ground_height(s.scene_frame_pos().x, s.scene_frame_pos().z, h);
    EXPECT_GT(h + p.origin_offset[1], 250) << "the hill under the camera";

    // Fly 10 km east in steps of 500 m, then back.
    const auto fly = [&](float dx) {
        for (int i = 0; i < 20; ++i) {
            const Vec3 at = s.scene_frame_pos();
            s.scene_frame_set_position(at.x + dx / 20, at.y, at.z);
            s.scene_frame_update_transform();
            s.scene_frame_move();
        }
    };
    fly(10000);
    EXPECT_FALSE(p.scenery_loaded) << "east of the scenery, at " << p.camera_longitude;
    EXPECT_STREQ(p.scenery_name, "");
    fly(-10000);
    EXPECT_TRUE(p.scenery_loaded) << "back over it, at " << p.camera_longitude;
    EXPECT_STREQ(p.scenery_name, "isle");
    // The folder holds only the scenery: other subsystems log their missing files.
    for (const char* line : {"Failed to load DEM file", "Failed to load scenery file", "Failed to create volume textures",
                             "Failed to create dense textures"})
        EXPECT_EQ(log_text().find(line), std::string::npos) << line;
    s.scene_shutdown();
}

// A positional sound of the land, playing, follows a change of the sounds volume
// at once, as the vehicles and the scene's own sounds do.
TEST(LandFlight, TheLandsSoundsFollowTheSoundsVolume) {
    TempFolder folder("quorlan_land_sounds_");
    write_island();
    ASSERT_TRUE(write_test_wave("surf.wav", 10000));
    NullSoundScope sound;
    ASSERT_TRUE(start_headless_program());
    Scene& s = scene();
    scene_proxy_start_free_flight(s, 7.0285f, 45.0285f, 500, 0, "");
    app().front_end = 0;
    ASSERT_NE(s.land->objects_frame, nullptr);

    uint32_t last = 0;
    while (NullSoundScope::backend().voice(last + 1)) ++last;
    SceneFrame* surf = neighbours().scenery_nodes->scenery_sound_create(s.land->objects_frame, "surf.wav");
    ASSERT_NE(surf, nullptr);
    const NullSoundBackend::Voice* voice = NullSoundScope::backend().voice(last + 1);
    ASSERT_TRUE(voice && voice->alive) << "the surf has no voice";

    SoundSystem& system = sound_system();
    for (const int32_t volume : {-2000, -500}) {
        system.volume_sounds = volume;
        scene_apply_sound_volumes(s);
        EXPECT_NEAR(voice->gain, sound_volume_to_gain(volume), 1e-4f) << volume;
    }
    s.scene_shutdown();
}
