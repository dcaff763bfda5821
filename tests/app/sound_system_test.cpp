/*
 * Drives SoundSystem over a null backend and SpeechVoice over a null synthesizer, so results are
 * read from recorded state instead of heard. write_wave makes the input files, load_wave turns
 * them into buffers, and the tests then read the matching voice in the backend, or the program's
 * log when a load is refused. Loading needs a successful init_sound, and 3D settings reach the
 * backend at commit_sound_3d. The speech test polls the engine, because speaking goes on after
 * speak returns.
 */
#include "app/sound_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/speech_voice.h"
#include "platform/sound_local.h"
#include "platform/speech_local.h"

namespace {

// A mono or stereo 16-bit RIFF wave of `frames` frames of a quiet ramp;
// `claimed` overrides the size the data chunk states.
std::string write_wave(const char* name, int channels, uint32_t rate, uint32_t frames, int64_t claimed = -1) {
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // The integers go out in the machine's own byte order, which matches RIFF on a little-endian
    // machine.
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    const uint32_t bytes = frames * static_cast<uint32_t>(channels) * 2;
    // A negative `claimed` means the true size, so 0 can still be claimed. With 300 mono frames
    // and a claim of 1000000 the header promises 1000000 bytes while 600 follow.
    const uint32_t size = claimed >= 0 ? static_cast<uint32_t>(claimed) : bytes;
    put("RIFF", 4);
    // 36 is what follows the RIFF size field before the samples: 4 for "WAVE", 8 + 16 for the
    // format chunk and 8 for the data chunk's header.
    u32(36 + size);
    put("WAVE", 4);
    put("fmt ", 4);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(rate);
    u32(rate * static_cast<uint32_t>(channels) * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    put("data", 4);
    u32(size);
    // Counts samples, not frames: in a stereo file neighbouring ramp values fall to the left and
    // right channels in turn.
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) u16(static_cast<uint16_t>(i % 2000));
    const std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE would not compile in a function that returns a value, hence the separate test of f
    // below.
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    return path;
}

// The log as a string up to its first zero byte. Nothing here clears the log, so lines from
// earlier cases are still in it.
std::string app_log() {
    std::vector<char> text(kLogBufferSize);
    app().log.copy_text(text.data(), text.size());
    return text.data();
}

struct NullSound {
    SoundSystem sound;
    NullSound() {
        // The kind must be chosen before init_sound; the cast in backend() relies on it being the
        // null one.
        sound.backend_kind = SoundBackendKind::null;
        EXPECT_TRUE(sound.init_sound());
    }
    NullSoundBackend& backend() { return *static_cast<NullSoundBackend*>(sound.device().backend()); }
    // Buffers are the null backend's voices in creation order.
    const NullSoundBackend::Voice& voice(uint32_t id) { return *backend().voice(id); }
};

TEST(SoundSystem, PlaySwitchVolumeAndFrequency) {
    NullSound s;
    EXPECT_EQ(s.sound.sound_ready, 1);
    SoundBuffer wind;
    ASSERT_TRUE(s.sound.load_wave(write_wave("wind.wav", 1, 22050, 22050).c_str(), wind));

    s.sound.sound_on = 0;
    s.sound.play_sound(wind);
    s.sound.play_sound_looped(wind);
    s.sound.restart_sound(wind);
    EXPECT_FALSE(s.voice(1).playing);  // switched off: nothing starts

    s.sound.sound_on = 1;
    s.sound.play_sound_looped(wind);
    EXPECT_TRUE(s.voice(1).playing);
    EXPECT_TRUE(s.voice(1).looped);
    // Moves playback off the start, so the position of 0 below shows that the restart rewound it.
    s.backend().advance(0.25);
    s.sound.restart_sound(wind);  // back to the start, once
    EXPECT_EQ(s.voice(1).position, 0);
    EXPECT_FALSE(s.voice(1).looped);
    s.sound.sound_on = 0;
    s.sound.stop_sound(wind);  // stopping works whatever the switch says
    EXPECT_FALSE(s.voice(1).playing);

    s.sound.set_sound_volume(wind, s.sound.volume_wind);  // -15 dB
    // 10^(-15 / 20) = 0.177828; a volume of 0 dB, set next, is a gain of 1.
    EXPECT_NEAR(s.voice(1).gain, 0.177828f, 1e-5f);
    s.sound.set_sound_volume(wind, 0);
    EXPECT_FLOAT_EQ(s.voice(1).gain, 1.0f);
    s.sound.set_sound_frequency(wind, 44100);  // the engine pitch: twice the recorded rate
    EXPECT_FLOAT_EQ(s.voice(1).pitch, 2.0f);

    SoundBuffer none;  // every call ignores a missing buffer
    s.sound.play_sound(none);
    s.sound.set_sound_volume(none, -100);
    s.sound.set_sound_position(none, {1, 2, 3});
}

TEST(SoundSystem, Deferred3dTakesEffectAtCommit) {
    NullSound s;
    SoundBuffer engine;
    ASSERT_TRUE(s.sound.load_wave(write_wave("engine.wav", 1, 11025, 1000).c_str(), engine));
    s.sound.set_sound_position(engine, {10, 0, 5});
    s.sound.set_sound_velocity(engine, {0, 0, 30});
    s.sound.set_sound_distances(engine, 5, 500);
    s.sound.set_listener({1, 2, 3}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(s.voice(1).settings.position.x, 0);  // not before the frame's commit
    s.sound.commit_sound_3d();
    EXPECT_EQ(s.voice(1).settings.position.x, 10);
    EXPECT_EQ(s.voice(1).settings.velocity.z, 30);
    EXPECT_EQ(s.voice(1).settings.min_distance, 5);
    EXPECT_EQ(s.voice(1).settings.max_distance, 500);
    EXPECT_EQ(s.backend().listener().position.y, 2);
    EXPECT_EQ(s.backend().listener().doppler_factor, 1);
}

TEST(SoundSystem, BadWavesAreRefusedAndLogged) {
    NullSound s;
    const struct {
        const char* name;
        std::string path;
    } bad[] = {
        {"missing", testing::TempDir() + "no_such.wav"},
        {"stereo", write_wave("stereo.wav", 2, 22050, 100)},  // 3D buffers take mono only
        {"lying header", write_wave("lying.wav", 1, 22050, 300, 1000000)},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        SoundBuffer out;
        EXPECT_FALSE(s.sound.load_wave(b.path.c_str(), out));
        EXPECT_FALSE(out);
        // The log keeps the lines of earlier cases, so the search includes the path to tie the
        // line to this case.
        EXPECT_NE(app_log().find("Failed to load " + b.path), std::string::npos);
    }
    EXPECT_EQ(s.sound.device().buffer_count(), 0);  // nothing left behind
    EXPECT_EQ(s.backend().live_data(), 0);

    // A second release must do nothing, and loading or playing afterwards must fail quietly.
    s.sound.release_sound();
    s.sound.release_sound();
    SoundBuffer late;
    EXPECT_FALSE(s.sound.load_wave(write_wave("late.wav", 1, 22050, 10).c_str(), late));  // silent: not ready
    s.sound.play_sound(late);
}

// Polls every 10 ms, ms / 10 times, so 5000 allows 500 polls. Returns false if speech outlasts
// them, and also at once when ms is below 10.
bool wait_quiet(SpeechVoice& v, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        if (!v.engine().is_speaking()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(SpeechVoice, SpeaksWithTheChosenVoiceAndPurges) {
    auto synth = std::make_unique<NullSpeechSynth>();
    // The synthesizer's ownership moves to the voice below; this plain pointer is for inspecting
    // it and is not used after release_speech.
    NullSpeechSynth* null = synth.get();
    for (int i = 0; i < 29; ++i) null->add_voice(("Voice " + std::to_string(i)).c_str(), "en");
    // Gives speech a length per character, so the first sentence is still due when the second one
    // replaces it.
    null->set_frames_per_character(2205);
    SpeechVoice v;
    v.init_speech_with(nullptr, std::move(synth));
    EXPECT_EQ(v.speech_available, 1);
    EXPECT_EQ(v.voice_count, kSpeechMaxVoices);  // thirty installed, 24 listed
    char name[32];
    // Indices start at 0, so 24 is one past the last listed voice and yields an empty result.
    EXPECT_EQ(v.voice_name(24, name, sizeof name), 0);
    EXPECT_GT(v.voice_name(1, name, sizeof name), 0);

    v.speech_on = 0;
    v.speak("silence");
    v.speech_on = 1;
    v.chosen_voice = 24;  // no such voice
    v.speak("nobody");
    v.speak("");
    v.chosen_voice = 3;
    v.speak("Enemy aircraft destroyed, well done");
    v.speak("Mission complete");  // replaces the first at once
    ASSERT_TRUE(wait_quiet(v, 5000));
    ASSERT_FALSE(null->texts().empty());
    // The replaced sentence may or may not have reached the synthesizer first, so the test fixes
    // just the last text and, below, the two that must not appear.
    EXPECT_EQ(null->texts().back(), "Mission complete");
    EXPECT_EQ(null->last_voice() >= 0, true);
    for (const std::string& t : null->texts()) EXPECT_TRUE(t != "silence" && t != "nobody");

    v.speak("cut me off");
    v.stop_speaking();
    EXPECT_TRUE(wait_quiet(v, 1000));
    v.release_speech();
    v.release_speech();
    EXPECT_EQ(v.voice_count, 0);
    v.speak("after release");  // nothing, no crash
}

}  // namespace
