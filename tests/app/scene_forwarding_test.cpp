/*
 * Calls the scene_proxy functions and player queries and checks what arrives at the terrain,
 * animals, sounds, music, panels and vehicles behind them. Where a fake stands at the far end, the
 * result is read from scene_calls(); otherwise the tests look at real state such as buffer counts
 * and frame positions. The sound and music tests write their files into a temporary folder and
 * start the sound system themselves, since nothing plays before that. The separation tests turn
 * the camera first, because its heading gives the direction in which a vehicle is moved.
 */
#include "app/scene_forwarding.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/sound_system.h"
#include "platform/sound_local.h"
#include "scene_forward_fixture.h"
#include "support/temp_folder.h"

namespace {

// A file of the current folder with the given bytes.
void write_bytes(const char* path, const std::vector<uint8_t>& bytes = {}) {
    // With no bytes given this writes an empty file, which is enough where only the name matters,
    // as in the music test. data() may then be null, which is allowed with a size of 0.
    write_text(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A mono 16-bit wave of a tenth of a second.
std::vector<uint8_t> mono_wave() {
    std::vector<uint8_t> out;
    // Copies raw memory, so the numbers go out in the machine's own byte order. RIFF wants
    // little-endian, so this fits little-endian machines.
    auto put = [&](const void* p, size_t n) { out.insert(out.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    // 2205 frames at 22050 per second last 0.1 s; at two bytes each they fill 4410 bytes.
    const uint32_t frames = 2205, bytes = frames * 2;
    // The RIFF size counts everything after its own eight bytes: 36 of header plus 4410 of data,
    // 4446 in all. The format chunk says PCM, one channel, 22050 frames and 44100 bytes per
    // second, 2 bytes per frame, 16 bits.
    put("RIFF", 4), u32(36 + bytes), put("WAVE", 4), put("fmt ", 4), u32(16), u16(1), u16(1), u32(22050),
        u32(44100), u16(2), u16(16), put("data", 4), u32(bytes);
    // A rising ramp whose last value is 2204 * 7 = 15428, within the range of a signed 16-bit
    // sample.
    for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(i * 7));
    return out;
}

// ---- Passes, sounds and music ----

TEST_F(ForwardTest, TerrainPassesFollowTheCameraAndAnimalsDrawTheirFrames) {
    // The flag differs between the two passes, so the 0 and the 1 in the log show that each pass
    // reads it at the time of its call.
    scene_proxy().camera_above_water = 0;
    scene_proxy_terrain_pass_a();
    scene_proxy().camera_above_water = 1;
    scene_proxy_terrain_pass_b();
    auto* bird = new FakeAnimal("birds");
    LoggingFrame frame("birds");
    bird->frame = &frame;
    scene->animals[0] = bird;
    // An animal without a frame must be passed over; the log has a render entry for the birds
    // only.
    scene->animals[1] = new FakeAnimal("frameless");
    scene->animal_count = 2;
    scene_proxy_render_animals();
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"flat_water_shaded 0", "flat_water 1", "birds render"}));
    // The frame is a local of this test while the animal lives on in the scene, so the pointer is
    // cleared before the frame goes away.
    bird->frame = nullptr;
}

TEST_F(ForwardTest, SoundFileReplacesTheOneShotBufferAndPlaysIt) {
    const TempFolder folder("quorlan_forwarding_");
    write_bytes("sounds/bell.wav", mono_wave());
    write_bytes("sounds/broken.wav", {1, 2, 3});
    SoundSystem& sound = sound_system();
    SoundBuffer& one_shot = scene->scene_sounds[kSceneSoundOneShot];

    EXPECT_FALSE(scene_proxy_play_sound_file("sounds\\bell.wav"));  // no sound device yet
    // Has to be chosen before init_sound; the null backend lets the test run without sound
    // hardware.
    sound.backend_kind = SoundBackendKind::null;
    ASSERT_TRUE(sound.init_sound());
    // The baseline is taken before the first play, so it leaves out the one-shot buffer.
    const int buffers = sound.device().buffer_count();
    ASSERT_TRUE(scene_proxy_play_sound_file("sounds\\bell.wav"));
    EXPECT_TRUE(sound.device().is_playing(one_shot));
    ASSERT_TRUE(scene_proxy_play_sound_file("sounds\\bell.wav"));
    EXPECT_EQ(sound.device().buffer_count(), buffers + 1);  // the old one was released

    EXPECT_FALSE(scene_proxy_play_sound_file("sounds\\broken.wav"));
    EXPECT_FALSE(scene_proxy_play_sound_file(nullptr));
    // Back at the baseline: a request that fails still releases the buffer of the sound played
    // before it.
    EXPECT_EQ(sound.device().buffer_count(), buffers);

    scene_proxy_play_scene_sound(-1);  // out of range: ignored
    // The slot count itself is the first index past the end.
    scene_proxy_stop_scene_sound(kSceneSoundSlots);
    sound.release_sound();
    // The sound system is shared, so the choice of backend is put back for later tests.
    sound.backend_kind = SoundBackendKind::openal;
}

TEST_F(ForwardTest, SoundPositionIsInCameraAxesWithTheVelocityCappedAt250) {
    SceneProxy& hub = scene_proxy();
    const float step = hub.sim_step;
    hub.sim_step = 0.1f;
    scene->scene_frame_set_rotation(kPi / 2, 0, 0);  // the camera looks along +x
    SceneFrame jet;
    jet.scene_frame_set_position(10, 0, 0);
    struct Case {
        float speed, heard;
    } cases[] = {{300, 250}, {100, 100}};
    for (const Case& c : cases) {
        // The frame stores metres per step, so the function has to divide by the step: 300 * 0.1 =
        // 30 m per step is heard as 300 m/s and capped at 250, while 100 passes unchanged.
        jet.displacement = Vec3(c.speed * hub.sim_step, 0, 0);
        Vec3 position, velocity;
        scene_proxy_sound_position(jet, position, velocity);
        // The jet is 10 m towards world +x, which is straight ahead for this camera, so the
        // distance shows up in z and nothing in x.
        EXPECT_NEAR(position.z, 10, 1e-4f);
        EXPECT_NEAR(position.x, 0, 1e-4f);
        EXPECT_NEAR(vec3_length(velocity), c.heard, 1e-2f);
        // Length and z agree, so the cap shortens the velocity without turning it.
        EXPECT_NEAR(velocity.z, c.heard, 1e-2f);
    }
    hub.sim_step = step;
}

TEST_F(ForwardTest, RandomMusicNeverPicksTheIntro) {
    const TempFolder folder("quorlan_forwarding_");
    write_bytes("music/intro.mp3");
    scene_proxy_play_random_music();
    EXPECT_TRUE(scene_calls().empty());  // no sound device: no music either
    SoundSystem& sound = sound_system();
    ASSERT_TRUE(sound.init_sound());
    sound.volume_music = 700;
    scene_proxy_play_random_music();
    // The intro is the only file, so the old music is stopped and closed but nothing is opened.
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"music_stop", "music_close"}));

    write_bytes("music/Alpine.mp3");
    write_bytes("music/notes.txt");
    // The pick is random, so a single draw could avoid the intro or the text file by luck; eight
    // draws make that unlikely.
    for (int i = 0; i < 8; ++i) {
        scene_calls().clear();
        scene_proxy_play_random_music();
        EXPECT_EQ(scene_calls(), (std::vector<std::string>{"music_stop", "music_close", "music_open music\\Alpine.mp3",
                                                           "music_volume 700", "music_play"}));
    }
    // With music switched off not even the stop and close calls are made.
    sound.music_on = 0;
    scene_calls().clear();
    scene_proxy_play_random_music();
    EXPECT_TRUE(scene_calls().empty());
}

// ---- Panel and player ----

TEST_F(ForwardTest, PanelProxiesUseTheVehiclesPanelElseTheShownDefault) {
    ForwardPanel own("own");
    ForwardVehicle& v = add_vehicle("v");
    float course = 0;
    int navaid = 0;

    // No vehicle and the default panel hidden: nothing answers.
    EXPECT_FALSE(scene_proxy_tune_navaid(3, kRadioVor));
    EXPECT_FALSE(scene_proxy_navaid_reading(course, kRadioVor));
    scene_proxy_reset_course_selectors();
    EXPECT_TRUE(scene_calls().empty());

    scene->panel_shown = 1;
    // With no vehicle, the default panel answers, but only because it is now shown.
    EXPECT_TRUE(scene_proxy_tune_navaid(3, kRadioVor));
    scene->current_vehicle = &v;
    // The default panel is still shown here, so the "own" entries below prove that the vehicle's
    // panel takes precedence.
    v.own_panel = &own;
    EXPECT_TRUE(scene_proxy_tune_navaid(4, kRadioIls));
    scene_proxy_reset_course_selectors();
    EXPECT_TRUE(scene_proxy_navaid_reading(course, kRadioAdf));
    EXPECT_FLOAT_EQ(course, 1.5f);
    // Radio numbers 0 and 7 are refused before they reach a panel; the log below has no entry for
    // them.
    EXPECT_FALSE(scene_proxy_tune_navaid(4, 0));  // no such radio
    EXPECT_FALSE(scene_proxy_tuned_navaid(navaid, 7));
    EXPECT_EQ(scene_calls(), (std::vector<std::string>{"panel tune 3 2", "own tune 4 3", "own align"}));
}

TEST_F(ForwardTest, PlayerQueriesAndViewpoint) {
    // With no current vehicle the queries answer false.
    EXPECT_FALSE(has_player_vehicle());
    EXPECT_FALSE(player_is_surface_vehicle());
    EXPECT_FALSE(player_vehicle_elements_flag());
    scene->scene_frame_set_position(1, 2, 3);
    Vec3 p;
    // Without a vehicle the viewpoint is the scene frame's own position; once there is one, it is
    // the vehicle's.
    scene_proxy_viewpoint_position(p);
    EXPECT_EQ(p, Vec3(1, 2, 3));

    ForwardVehicle& v = add_vehicle("v", 5, 6, 7);
    scene->current_vehicle = &v;
    scene_proxy_viewpoint_position(p);
    EXPECT_EQ(p, Vec3(5, 6, 7));
    // Types 9 to 11 count as surface vehicles; 8 and 12 are listed to pin down both ends of the
    // range.
    const struct {
        int32_t type;
        bool surface;
    } types[] = {{0, false}, {4, false}, {8, false}, {9, true}, {10, true}, {11, true}, {12, false}};
    for (const auto& t : types) {
        v.type = t.type;
        EXPECT_EQ(player_is_surface_vehicle(), t.surface) << t.type;
    }
    // The components flag and the elements flag are separate: setting one must not show in the
    // other.
    v.components_editor = 1;
    EXPECT_TRUE(has_player_vehicle());
    EXPECT_TRUE(player_vehicle_components_flag());
    EXPECT_FALSE(player_vehicle_elements_flag());
}

// The vehicle is carried into the other scenery and mended there before its
// track starts afresh.
TEST_F(ForwardTest, AnotherSceneryRepairsTheCarriedVehicle) {
    ForwardVehicle& v = add_vehicle("v", 100, 20, 300);
    scene->current_vehicle = &v;
    scene_calls().clear();
    scene_proxy_change_scenery("island");
    // only() leaves out whatever else the scenery change logs, but keeps the order of these two.
    EXPECT_EQ(only(scene_calls(), {"v repair", "v clear_track"}),
              (std::vector<std::string>{"v repair", "v clear_track"}));
}

// ---- Separation ----

TEST_F(ForwardTest, SeparationEndsAndKeepsTheVehicleLevel) {
    // Each case places two vehicles, separates the first and checks three things: its height is
    // unchanged, the gap is large enough and the move is no longer than needed.
    struct Case {
        const char* name;
        float pitch;         // camera pitch, radians (positive looks down)
        float radius_moved;  // radius of the moved vehicle
        float radius_other;
        float other_x;       // the other vehicle's position (x, 10, 0)
        float least_gap;     // least distance afterwards
        float most_moved;    // farthest it may move
    } cases[] = {
        {"both radius 0, one on the other", 0, 0, 0, 0, 0, 0},
        {"radius 0 beside a large one", 0, 0, 10, 0, 5, 5},
        {"looking straight down", kPi / 2, 4, 4, 0, 4, 4},
        {"looking down steeply", 1.2f, 6, 2, 0, 4, 6},
        {"too big to clear in time", 0, 0, 1.0e7f, 0, 0, kSeparationMaxRounds * kSeparationMinStep},
        {"already clear", 0.3f, 4, 4, 30, 30, 0},
    };
    for (const Case& c : cases) {
        scene->scene_frame_set_rotation(0.5f, c.pitch, 0);
        ForwardVehicle& moved = add_vehicle("moved", 0, 10, 0, c.radius_moved);
        ForwardVehicle& other = add_vehicle("other", c.other_x, 10, 0, c.radius_other);
        scene_proxy_separate_vehicle(0);
        const Vec3 p = moved.root.scene_frame_pos();
        EXPECT_FLOAT_EQ(p.y, 10) << c.name;
        // The 1e-3 on either side absorbs rounding in positions that land exactly on the limit.
        EXPECT_GE(vec3_length(p - other.root.scene_frame_pos()) + 1e-3f, c.least_gap) << c.name;
        EXPECT_LE(vec3_length(p - Vec3(0, 10, 0)), c.most_moved + 1e-3f) << c.name;
        // Deletes both vehicles and resets the count, so that the next case's vehicles take slots
        // 0 and 1 again.
        for (int i = 0; i < 2; ++i) delete scene->vehicles[i], scene->vehicles[i] = nullptr;
        scene->vehicle_count = 0;
    }
}

TEST_F(ForwardTest, SeparationMovesAlongTheLevelHeadingAndChecksEveryVehicle) {
    scene->scene_frame_set_rotation(0, 0.4f, 0);  // heading north, looking down
    ForwardVehicle& moved = add_vehicle("moved", 0, 0, 0, 4);
    add_vehicle("a", 0, 0, 0, 4);
    add_vehicle("b", 0, 0, 5, 4);  // in the way of the first step
    scene_proxy_separate_vehicle(0);
    const Vec3 p = moved.root.scene_frame_pos();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    // The camera looks down by 0.4, but that pitch must not sink the vehicle.
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, 12, 1e-4f);  // steps of its radius: 4 clears a, 8 is still near b, 12 clears both
    scene_proxy_separate_vehicle(7);  // no such vehicle
    scene_proxy_separate_vehicle(-1);
}

}  // namespace
