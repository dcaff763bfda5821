// Animal flocks in the demo world through the program's own start-up, flock
// table and frame: gulls and crows over Port Averly harbour for two minutes
// of a stepped clock at noon (the gulls' climb-and-glide cycles traced, the
// calls counted), the fish shoal under the harbour water and the sheep on the
// meadow by the airfield until dusk sends them home. Each picture looks at the
// nearest flock; written to /tmp/quorlan_shots (or $QUORLAN_SHOTS); look at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "objects/animal_local.h"
#include "platform/clock.h"
#include "platform/render_device.h"
#include "shot_harness.h"

namespace {

// Places on the demo grid, metres: the harbour water (10 m deep) and a meadow beside the airfield.
constexpr float kHarbour[2] = {14200, 5900};
constexpr float kMeadow[2] = {21000, 9500};

// The stepped clock: every frame is 100 ms, however long the machine takes.
uint32_t g_now = 1000000;
uint32_t stepped_clock() { return g_now; }

struct FlockWatch {
    int cycles[kAnimalSlots] = {};  // each gull's glides ended by a new climb
    float gull_low = 1e9f;      // lowest and highest height over the gulls' base seen after the first climb
    float gull_high = -1e9f;
    int calls = 0;              // pauses with a call and the gulls' call requests
    int near_passes = 0;        // frames with a flock within its rmin of the camera
};

// Runs `seconds` of the program's frame (no drawing) on the stepped clock, watching the flocks.
void run(Scene& s, float seconds, FlockWatch& r) {
    for (int frame = 0; frame < int(seconds * 10); ++frame) {
        g_now += 100;
        uint32_t pauses_before[kAnimalSlots] = {};
        for (int i = 0; i < s.animal_count; ++i)
            pauses_before[i] = static_cast<Flock*>(s.animals[i])->next_pause_time;
        int32_t states_before[kAnimalSlots] = {};
        for (int i = 0; i < s.animal_count; ++i) {
            const Flock& f = *static_cast<Flock*>(s.animals[i]);
            if (f.record) std::memcpy(&states_before[i], f.record->plugin_data, sizeof(int32_t));
        }
        s.scene_frame_move();
        const Vec3 camera = s.scene_frame_pos();
        for (int i = 0; i < s.animal_count; ++i) {
            const Flock& f = *static_cast<Flock*>(s.animals[i]);
            if (f.remove) continue;
            if (f.viewer_distance > 0 && f.viewer_distance < f.rmin) ++r.near_passes;
            if (f.next_pause_time != pauses_before[i]) ++r.calls;
            if (!f.record) continue;
            if (f.record->sound_request) ++r.calls;
            int32_t state = 0;
            std::memcpy(&state, f.record->plugin_data, sizeof state);
            if (states_before[i] == 3 && state == 0) ++r.cycles[i];
            const float base = std::max(f.record->sea_height, f.record->ground_height);
            const float height = f.record->position[1] - base;
            if (g_now > 1000000 + 30000) r.gull_low = std::min(r.gull_low, height), r.gull_high = std::max(r.gull_high, height);
            (void)camera;
        }
    }
}

// Turns the free camera to the nearest flock farther than `beyond` metres,
// narrows the view as a telescope would so that it fills some of the picture,
// runs a frame and saves the picture.
void picture(Scene& s, const char* name, float beyond) {
    const Vec3 camera = s.scene_frame_pos();
    float best = 1e9f;
    Vec3 to{0, 0, 1};
    for (int i = 0; i < s.animal_count; ++i) {
        const Vec3 d = s.animals[i]->frame->scene_frame_pos() - camera;
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (l > beyond && l < best) best = l, to = d;
    }
    const float heading = std::atan2(to.x, to.z);
    const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z));
    s.look_yaw = s.view_control.look_yaw = -heading;
    s.look_pitch = s.view_control.look_pitch = pitch;
    const float normal = s.normal_fov, zoom = std::clamp(best / 5, 1.0f, 6.0f);
    s.fov = s.normal_fov = normal / zoom;
    g_now += 100;
    s.scene_frame_move();
    s.scene_render();
    s.fov = s.normal_fov = normal;
    const char* folder = std::getenv("QUORLAN_SHOTS");
    const std::string path = std::string(folder && *folder ? folder : "/tmp/quorlan_shots") + "/" + name + ".png";
    EXPECT_TRUE(app().device->save_png(back_buffer_surface(), path.c_str())) << path;
    std::printf("%-28s flock at %.0f m, zoom %.1f  %s\n", name, best, zoom, path.c_str());
}

int count_of(const Scene& s, const char* kind) {
    int n = 0;
    for (int i = 0; i < s.animal_count; ++i)
        if (!std::strcmp(static_cast<const Flock*>(s.animals[i])->name, kind)) ++n;
    return n;
}

TEST(AnimalShots, FlocksFlySwimAndWalkAboutTheViewer) {
    ASSERT_TRUE(ShotHarness::start());
    Scene& s = scene();
    SceneProxy& p = scene_proxy();
    ShotResult placed;

    // Two minutes over the harbour at noon, 30 m up.
    ASSERT_TRUE(ShotHarness::take({"animals_harbour_empty", kHarbour[0], kHarbour[1], 30, 0, 0, 12.0f}, placed));
    set_tick_source(stepped_clock);
    app().log.clear();
    for (const char* kind : {"gull", "gull", "crow", "crow"}) scene_add_animal_flock(s, kind);
    ASSERT_EQ(s.animal_count, 4);
    FlockWatch harbour;
    run(s, 120, harbour);
    p.time_of_day = 12;
    const int gull_cycles = *std::max_element(std::begin(harbour.cycles), std::end(harbour.cycles));
    std::printf("harbour: %d gull cycles, heights %.0f to %.0f m over the sea, %d calls, %d frames near\n",
                gull_cycles, harbour.gull_low, harbour.gull_high, harbour.calls, harbour.near_passes);
    EXPECT_GE(gull_cycles, 2);
    EXPECT_GT(harbour.gull_low, 15);
    EXPECT_LT(harbour.gull_high, 125);
    EXPECT_GT(harbour.calls, 0);
    EXPECT_EQ(count_of(s, "gull"), 2);
    picture(s, "animals_harbour_30m_1200", 20);

    // The shoal under the harbour water.
    set_tick_source(nullptr);
    ASSERT_TRUE(ShotHarness::take({"animals_pier_empty", kHarbour[0], kHarbour[1], -2, 0, -5, 12.0f}, placed));
    set_tick_source(stepped_clock);
    scene_add_animal_flock(s, "fish");
    FlockWatch pier;
    run(s, 10, pier);
    EXPECT_EQ(count_of(s, "fish"), 1);
    picture(s, "animals_pier_under_water_1200", 1);

    // Sheep on the meadow, then dusk.
    set_tick_source(nullptr);
    ASSERT_TRUE(ShotHarness::take({"animals_meadow_empty", kMeadow[0], kMeadow[1], 4, 0, -5, 12.0f}, placed));
    set_tick_source(stepped_clock);
    scene_add_animal_flock(s, "sheep");
    FlockWatch meadow;
    run(s, 10, meadow);
    EXPECT_EQ(count_of(s, "sheep"), 1);
    picture(s, "animals_meadow_1200", 1);
    p.time_of_day = 23.0f;
    run(s, 10, meadow);
    EXPECT_TRUE(p.night);
    EXPECT_EQ(count_of(s, "sheep"), 0);
    set_tick_source(nullptr);

    // No flock logged a failure or an error but the fish's missing call, which
    // its folder leaves out on purpose.
    std::string log(kLogBufferSize, '\0');
    app().log.copy_text(log.data(), log.size());
    log = log.c_str();
    const std::string fish_call = "Failed to load animals\\fish\\animal.wav";
    if (const size_t at = log.find(fish_call); at != std::string::npos) log.erase(at, fish_call.size());
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_EQ(log.find("not finite"), std::string::npos) << log;
    ShotHarness::stop();
}

}  // namespace
