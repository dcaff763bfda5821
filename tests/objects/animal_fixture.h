// The animal tests' set-up: the objects' fixture with the camera at the
// origin over a far sea, animal folders written by the test, and a small
// skinned model with the three sets the built-in behaviour plays.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "app/sound_system.h"
#include "data/x/models.h"
#include "objects/animal_local.h"
#include "objects/objects_fixture.h"
#include "platform/files.h"

/// The arm model with three sets in the file order loiter, walk, pause (names in
/// mixed case): walk lasts 1 s, pause 2 s and loiter 3 s.
inline std::string skinned_model() {
    std::string x = kArmModel;
    const size_t walk = x.find("AnimationSet Walk");
    const std::string tail = "AnimationSet walk" + x.substr(walk + std::strlen("AnimationSet Walk"));
    x = x.substr(0, walk);
    x += "AnimationSet LOITER {\n Animation {\n  { Arm }\n  AnimationKey { 2; 2; 0; 3; 1.0,0,0;;, 30; 3; 2.0,0,0;;; }\n }\n}\n";
    std::string rest = tail;
    const size_t raise = rest.find("AnimationSet Raise");
    rest = rest.substr(0, raise) +
           "AnimationSet Pause {\n Animation {\n  { Arm }\n  AnimationKey { 2; 2; 0; 3; 1.0,0,0;;, 20; 3; 2.0,0,0;;; }\n }\n}\n";
    return x + rest;
}

/// See the file comment.
class AnimalTest : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        place_camera({0, 0, 0}, 0);
        SceneProxy& p = scene_proxy();
        p.fog_air = 25000;
        p.fog_sea = 100;
        p.sea_level = 0;
        p.camera_above_water = 1;
        p.time_of_day = 12;
        p.wind_x = p.wind_z = 0;
        fixture_surface().sea = -1000;
    }
    void TearDown() override {
        scene_proxy().night = 0;
        sound_system().release_sound();
        ObjectsTest::TearDown();
    }

    /// Sound on the null backend, which keeps what each buffer was told.
    void start_null_sound() {
        SoundSystem& s = sound_system();
        s.release_sound();
        s.backend_kind = SoundBackendKind::null;
        ASSERT_TRUE(s.init_sound());
    }
    /// True once when the call was played since the last look.
    static bool called(Flock& f) {
        SoundSystem& s = sound_system();
        const bool playing = s.device().is_playing(f.call);
        s.stop_sound(f.call);
        return playing;
    }

    // Writes "animals\<name>\animal.cfg" (nothing with a null text).
    void write_cfg(const char* name, const char* text) {
        const std::string folder = std::string("animals/") + name;
        ASSERT_TRUE(make_folders(folder.c_str()));
        if (text) write_file((folder + "/animal.cfg").c_str(), text);
    }

    std::unique_ptr<Flock> load(const char* name, const char* cfg) {
        write_cfg(name, cfg);
        auto f = std::make_unique<Flock>();
        (void)f->animal_load(name);
        return f;
    }

    // The flock's frame moved to `at` (scene metres).
    static void put(Flock& f, const Vec3& at) { f.frame->scene_frame_set_position(at.x, at.y, at.z); }
    static Vec3 where(const Flock& f) { return f.frame->scene_frame_pos(); }
};

