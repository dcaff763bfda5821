// The hand-held GPS in free camera over the demo world: passing the waypoint it
// navigates to plays the scene's mark sound once, through the program's own
// scene sounds on the null sound backend.
#include <gtest/gtest.h>

#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "cockpit/gps_local.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"

TEST(GpsMarkSound, PassingTheGotoWaypointInFreeCameraPlaysTheMarkOnce) {
    TempFolder world("quorlan_gps_mark_");
    ASSERT_TRUE(copy_demo_world("."));
    SoundSystem& sound = sound_system();
    sound.release_sound();
    sound.backend_kind = SoundBackendKind::null;
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(fly_over_first_scenery(300, 0));
    Scene& s = scene();
    const SoundBuffer mark = s.scene_sounds[kSceneSoundMark];
    ASSERT_TRUE(mark) << "the demo world's mark sound";
    // On the null backend a sound once played plays until stopped: each play
    // heard is counted and stopped, whichever handle the device gave the buffer.
    int plays = 0;
    const auto heard = [&] {
        if (!sound.device().is_playing(mark)) return false;
        sound.stop_sound(mark);
        ++plays;
        return true;
    };
    (void)heard();
    plays = 0;

    // The shared list with no vehicle: a waypoint 30 m east of a line flown north, 500 m ahead.
    SceneProxy& hub = scene_proxy();
    hub.waypoint_count = 0;
    float lon = 0, lat = 0;
    neighbours().land->scene_to_geo(lon, lat, 30, 500);
    hub.waypoint_x[0] = lon, hub.waypoint_z[0] = lat;
    hub.waypoint_count = 1;
    auto* g = new GpsInstrument;
    gps_init(*g);
    g->goto_index = 1;
    GpsSources src;
    src.step = 0.05f;
    int heard_at = -1;
    for (int i = 0; i < 100; ++i) {
        src.position = Vec3{0, 300, 10.0f * static_cast<float>(i)};
        gps_update(*g, src);
        if (heard() && heard_at < 0) heard_at = i;
    }
    EXPECT_EQ(plays, 1) << "one mark for one waypoint passed";
    EXPECT_GT(heard_at, 50) << "heard only past the closest point, 500 m on";
    EXPECT_EQ(g->goto_index, 0) << "the last waypoint passed";
    delete g;
    hub.waypoint_count = 0;
    s.scene_shutdown();
    sound.release_sound();
    sound.backend_kind = SoundBackendKind::openal;
}
