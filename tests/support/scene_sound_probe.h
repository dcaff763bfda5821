// Which scene sounds the code under test played (the click, the beep...): a
// scene of do-nothing neighbours on an application of its own, made the
// active one, with a short buffer in every scene-sound slot on the null
// sound backend. A once-played buffer keeps playing there until stopped, so
// the slots playing are the slots played since the last clear().
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/sound_system.h"

class SceneSoundProbe {
public:
    SceneSoundProbe() {
        SoundSystem& sound = sound_system();
        saved_kind_ = sound.backend_kind;
        sound.backend_kind = SoundBackendKind::null;
        EXPECT_TRUE(sound.init_sound());
        SoundSamples samples;
        samples.data.assign(2205, 0);
        samples.channels = 1;
        samples.rate = 22050;
        for (SoundBuffer& b : scene_.scene_sounds)
            EXPECT_TRUE(sound.device().create_buffer(samples, kSoundBuffer3d, b));
    }
    ~SceneSoundProbe() {
        SoundSystem& sound = sound_system();
        for (SoundBuffer& b : scene_.scene_sounds) sound.release_wave(b);
        sound.release_sound();
        sound.backend_kind = saved_kind_;
    }
    SceneSoundProbe(const SceneSoundProbe&) = delete;
    SceneSoundProbe& operator=(const SceneSoundProbe&) = delete;

    /// The slots played since the last clear, in slot order.
    std::vector<int32_t> played() {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < kSceneSoundSlots; ++k)
            if (sound_system().device().is_playing(scene_.scene_sounds[k])) out.push_back(k);
        return out;
    }
    /// Stops every slot.
    void clear() {
        for (SoundBuffer b : scene_.scene_sounds) sound_system().stop_sound(b);
    }
    /// The probe's scene (its current vehicle is the player's).
    Scene& scene() { return scene_; }

private:
    SoundBackendKind saved_kind_ = SoundBackendKind::openal;
    App application_;
    Scene scene_{application_, NeighbourFactories{}};
};
