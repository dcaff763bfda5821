// The program's sound system opened on the null backend for the length of a
// test, with the buffers' voices and the mono test waves the slots load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/sound_system.h"
#include "platform/sound_local.h"

/// sound_system() on the null backend while it lives; closed again after.
struct NullSoundScope {
    NullSoundScope() {
        SoundSystem& s = sound_system();
        s.release_sound();
        s.backend_kind = SoundBackendKind::null;
        s.sound_on = 1;
        EXPECT_TRUE(s.init_sound());
    }
    ~NullSoundScope() {
        sound_system().release_sound();
        sound_system().backend_kind = SoundBackendKind::openal;
    }
    NullSoundScope(const NullSoundScope&) = delete;
    NullSoundScope& operator=(const NullSoundScope&) = delete;

    static NullSoundBackend& backend() {
        return *static_cast<NullSoundBackend*>(sound_system().device().backend());
    }
    /// A buffer of 0.1 s of silence at `rate` Hz (mono, 3D).
    static SoundBuffer buffer(uint32_t rate = 10000) {
        SoundSamples samples;
        samples.channels = 1;
        samples.rate = rate;
        samples.data.assign(rate / 10, 0);
        SoundBuffer b;
        EXPECT_TRUE(sound_system().device().create_buffer(samples, kSoundBuffer3d, b));
        return b;
    }
    static bool playing(SoundBuffer b) { return sound_system().device().is_playing(b); }
};

/// Writes a RIFF wave of 16-bit samples: `channels` 1 or 2, `bits` 8 or 16.
inline bool write_test_wave(const std::string& path, uint32_t rate, int channels = 1, int bits = 16) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t frames = rate / 20, block = static_cast<uint32_t>(channels * bits / 8), bytes = frames * block;
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(rate);
    u32(rate * block);
    u16(static_cast<uint16_t>(block));
    u16(static_cast<uint16_t>(bits));
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (uint32_t i = 0; i < bytes; ++i) std::fputc(static_cast<int>((i * 37) & 0xFF), f);
    std::fclose(f);
    return true;
}
