#include "platform/platform_log.h"
#include "platform/sound.h"
#include "platform/sound_local.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A RIFF WAVE image written by hand. `claimed` overrides the data chunk's
// stated size (to make a lying header); the file holds `data` as given.
std::vector<uint8_t> wave_image(int channels, uint32_t rate, int bits, const std::vector<uint8_t>& data,
                                int64_t claimed = -1) {
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) { out.insert(out.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    const uint32_t size = claimed >= 0 ? static_cast<uint32_t>(claimed) : static_cast<uint32_t>(data.size());
    put("RIFF", 4);
    u32(36 + size);
    put("WAVE", 4);
    put("fmt ", 4);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    put("data", 4);
    u32(size);
    put(data.data(), data.size());
    return out;
}

// A 440 Hz tone of `seconds`, 16-bit, at half of full scale.
std::vector<uint8_t> tone16(int channels, uint32_t rate, double seconds) {
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<uint8_t> bytes(frames * channels * 2);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int16_t s = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 440 * i / rate));
            std::memcpy(&bytes[(i * channels + c) * 2], &s, 2);
        }
    return bytes;
}

std::string write_file(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Counts platform log lines, to see that each refusal says why.
int g_log_lines = 0;
void count_line(const char*) { ++g_log_lines; }

SoundSamples mono_samples(uint32_t rate, size_t frames) {
    SoundSamples s;
    s.channels = 1;
    s.rate = rate;
    s.data.assign(frames, 1000);
    return s;
}

TEST(Sound, VolumeAndFrequencyMapping) {
    const struct {
        int32_t volume;
        float gain;
    } volumes[] = {{0, 1.0f},     {-2000, 0.1f},   {-600, 0.50119f}, {-1500, 0.17783f},
                   {-10000, 1e-5f}, {-20000, 1e-5f}, {300, 1.0f}};
    for (const auto& c : volumes) EXPECT_NEAR(sound_volume_to_gain(c.volume), c.gain, c.gain * 1e-3f) << c.volume;

    const struct {
        uint32_t frequency, rate;
        float pitch;
    } pitches[] = {{22050, 22050, 1.0f},   {44100, 22050, 2.0f},    {50100, 22050, 50100 / 22050.0f},
                   {0, 22050, 1.0f},       {11025, 44100, 0.25f},   {50, 22050, 100 / 22050.0f},
                   {300000, 22050, 200000 / 22050.0f}, {1100, 11025, 1100 / 11025.0f}};
    for (const auto& c : pitches)
        EXPECT_NEAR(sound_frequency_to_pitch(c.frequency, c.rate), c.pitch, 1e-5f) << c.frequency;

    // The game's left-handed forward (+z) is OpenAL's -z.
    const Vec3 v = sound_to_openal({1, 2, 3});
    EXPECT_EQ(v, Vec3(1, 2, -3));
}

TEST(Sound, WaveFilesAndBadInput) {
    set_platform_log_sink(count_line);
    SoundSamples s;
    const std::string good = write_file("tone.wav", wave_image(1, 22050, 16, tone16(1, 22050, 0.5)));
    ASSERT_TRUE(sound_read_wave(good.c_str(), s));
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.rate, 22050u);
    EXPECT_EQ(s.frames(), 11025u);

    // 8-bit samples come out as 16-bit, 128 being silence.
    const std::string eight = write_file("eight.wav", wave_image(1, 11025, 8, std::vector<uint8_t>(600, 128)));
    ASSERT_TRUE(sound_read_wave(eight.c_str(), s));
    EXPECT_EQ(s.frames(), 600u);
    EXPECT_EQ(s.data[0], 0);

    std::vector<uint8_t> not_riff = wave_image(1, 22050, 16, tone16(1, 22050, 0.1));
    std::memcpy(not_riff.data(), "RIFX", 4);
    std::vector<uint8_t> cut = wave_image(1, 22050, 16, tone16(1, 22050, 0.1));
    cut.resize(30);  // inside the format chunk
    std::vector<uint8_t> broken_format = wave_image(1, 22050, 16, tone16(1, 22050, 0.1));
    broken_format[22] = 0;  // zero channels
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"lying.wav", wave_image(1, 11025, 8, std::vector<uint8_t>(600, 128), 1000)},  // claims 1000, holds 600
        {"huge.wav", wave_image(1, 22050, 16, tone16(1, 22050, 0.1), 0xFFFFFFF0)},
        {"empty.wav", wave_image(1, 22050, 16, {})},
        {"notriff.wav", not_riff},
        {"cut.wav", cut},
        {"zero_channels.wav", broken_format},
        {"nothing.wav", {}},
    };
    for (const auto& c : bad) {
        const int before = g_log_lines;
        EXPECT_FALSE(sound_read_wave(write_file(c.name, c.bytes).c_str(), s)) << c.name;
        EXPECT_EQ(s.frames(), 0u) << c.name;
        EXPECT_EQ(g_log_lines, before + 1) << c.name;
    }
    EXPECT_FALSE(sound_read_wave((testing::TempDir() + "missing.wav").c_str(), s));

    // A 3D buffer takes only mono data; stereo works for a plain buffer.
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    const std::string stereo = write_file("stereo.wav", wave_image(2, 22050, 16, tone16(2, 22050, 0.1)));
    SoundBuffer b;
    EXPECT_FALSE(device.load_wave(stereo.c_str(), kSoundBuffer3d, b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(device.load_wave(stereo.c_str(), 0, b));
    EXPECT_FALSE(device.load_wave((testing::TempDir() + "lying.wav").c_str(), kSoundBuffer3d, b));
    EXPECT_EQ(device.buffer_count(), 1);
    auto* null = static_cast<NullSoundBackend*>(device.backend());
    EXPECT_EQ(null->live_data(), 1);  // nothing left behind by the failures
    set_platform_log_sink(nullptr);
}

TEST(Sound, PlayStopRewindAndDeferred3dOnNullBackend) {
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    auto* null = static_cast<NullSoundBackend*>(device.backend());
    SoundBuffer b;
    ASSERT_TRUE(device.create_buffer(mono_samples(22050, 22050), kSoundBuffer3d, b));  // one second
    const uint32_t voice = 1;

    device.play(b, false);
    null->advance(0.5);
    device.play(b, true);  // already playing: no restart, just loops from here on
    EXPECT_EQ(null->voice(voice)->play_calls, 1);
    EXPECT_NEAR(null->voice(voice)->position, 11025, 1);
    null->advance(1.0);
    EXPECT_TRUE(device.is_playing(b));
    device.stop(b);
    EXPECT_FALSE(device.is_playing(b));
    EXPECT_NEAR(null->voice(voice)->position, 11025, 1);  // stop keeps the position
    device.rewind(b);
    EXPECT_EQ(null->voice(voice)->position, 0);
    device.set_frequency(b, 44100);  // twice as fast: a once-play ends after half a second
    device.play(b, false);
    null->advance(0.6);
    EXPECT_FALSE(device.is_playing(b));
    device.set_volume(b, -2000);
    EXPECT_NEAR(null->voice(voice)->gain, 0.1f, 1e-5f);

    // 3D settings wait for the commit.
    device.set_position(b, {1, 2, 3});
    device.set_velocity(b, {0, 0, -10});
    device.set_min_distance(b, 25);
    device.set_listener_position({5, 0, 0});
    EXPECT_EQ(null->voice(voice)->settings.position, Vec3(0, 0, 0));
    EXPECT_EQ(null->voice(voice)->settings.min_distance, kSoundDefaultMinDistance);
    EXPECT_EQ(null->listener().position, Vec3(0, 0, 0));
    EXPECT_EQ(device.settings_3d(b).position, Vec3(1, 2, 3));
    const int batches = null->batches();
    device.commit_deferred();
    EXPECT_EQ(null->batches(), batches + 1);
    EXPECT_EQ(null->voice(voice)->settings.position, Vec3(1, 2, 3));
    EXPECT_EQ(null->voice(voice)->settings.velocity, Vec3(0, 0, -10));
    EXPECT_EQ(null->voice(voice)->settings.min_distance, 25.0f);
    EXPECT_EQ(null->listener().position, Vec3(5, 0, 0));
    device.set_position(b, {NAN, 0, 0});  // not finite: ignored
    EXPECT_EQ(device.settings_3d(b).position, Vec3(1, 2, 3));

    // A plain buffer has no 3D settings to defer.
    SoundBuffer plain;
    ASSERT_TRUE(device.create_buffer(mono_samples(22050, 100), 0, plain));
    device.set_position(plain, {9, 9, 9});
    EXPECT_EQ(device.settings_3d(plain).position, Vec3(0, 0, 0));
}

TEST(Sound, DuplicatesShareDataAndPoolsHaveLimits) {
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    auto* null = static_cast<NullSoundBackend*>(device.backend());
    SoundBuffer a, copy;
    ASSERT_TRUE(device.create_buffer(mono_samples(11025, 500), kSoundBuffer3d, a));
    device.set_volume(a, -1000);
    device.set_min_distance(a, 7);
    ASSERT_TRUE(device.duplicate_buffer(a, copy));
    EXPECT_EQ(null->live_data(), 1);
    EXPECT_EQ(device.settings_3d(copy).min_distance, 7.0f);
    EXPECT_EQ(device.sample_rate(copy), 11025u);
    device.play(copy, true);
    EXPECT_FALSE(device.is_playing(a));  // each has its own play state

    SoundBuffer stale = a;
    device.release_buffer(a);
    EXPECT_FALSE(a);
    device.release_buffer(stale);  // twice: harmless
    device.play(stale, false);     // a stale handle reaches nothing
    EXPECT_EQ(null->live_data(), 1);  // the copy still holds the data
    EXPECT_TRUE(device.is_playing(copy));
    device.release_buffer(copy);
    EXPECT_EQ(null->live_data(), 0);
    EXPECT_EQ(device.buffer_count(), 0);

    std::vector<SoundBuffer> all(kSoundMaxBuffers);
    for (SoundBuffer& b : all) ASSERT_TRUE(device.create_buffer(mono_samples(8000, 10), 0, b));
    SoundBuffer extra;
    EXPECT_FALSE(device.create_buffer(mono_samples(8000, 10), 0, extra));
    EXPECT_FALSE(device.duplicate_buffer(all[0], extra));
    device.release_buffer(all[5]);
    EXPECT_TRUE(device.create_buffer(mono_samples(8000, 10), 0, extra));

    SoundStream streams[kSoundMaxStreams], one_more;
    for (SoundStream& s : streams) ASSERT_TRUE(device.create_stream(s));
    EXPECT_FALSE(device.create_stream(one_more));

    device.close();
    device.close();
    device.play(extra, false);
    EXPECT_FALSE(device.create_buffer(mono_samples(8000, 10), 0, extra));
}

// The real mixer with OpenAL's null output (ALSOFT_DRIVERS=null): sources
// run in real time, so a once-played tone ends and a looped one goes on.
TEST(Sound, OpenAlPlayLoopStopAndCapacity) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // never sound a real output from a test
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::openal)) << "no OpenAL device; run with ALSOFT_DRIVERS=null";
    SoundBuffer once, looped;
    ASSERT_TRUE(device.create_buffer(mono_samples(22050, 2205), kSoundBuffer3d, once));  // 0.1 s
    ASSERT_TRUE(device.duplicate_buffer(once, looped));
    device.set_frequency(once, 44100);
    device.set_volume(once, -600);
    device.set_position(once, {0, 0, 20});
    device.commit_deferred();

    device.play(once, false);
    device.play(looped, true);
    EXPECT_TRUE(device.is_playing(once));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(device.is_playing(once));
    EXPECT_TRUE(device.is_playing(looped));
    device.stop(looped);
    EXPECT_FALSE(device.is_playing(looped));
    device.rewind(looped);
    device.play(looped, false);
    EXPECT_TRUE(device.is_playing(looped));
    device.rewind(looped);  // while playing: starts over, keeps playing
    EXPECT_TRUE(device.is_playing(looped));

    // Every buffer of the pool gets a source of its own.
    std::vector<SoundBuffer> all(kSoundMaxBuffers - 2);
    for (SoundBuffer& b : all) ASSERT_TRUE(device.create_buffer(mono_samples(8000, 80), kSoundBuffer3d, b));
    device.play(all.back(), true);
    EXPECT_TRUE(device.is_playing(all.back()));
    SoundStream stream;
    ASSERT_TRUE(device.create_stream(stream));
}

// The wave writer of OpenAL renders what the mixer makes. The rendering runs
// in a second process (OpenAL reads its configuration once per process): it
// plays a tone at full volume, then a copy at -6 dB and twice the frequency.
void render_for_wave_writer() {
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::openal));
    SoundSamples tone;
    tone.channels = 1;
    tone.rate = 22050;
    for (int i = 0; i < 5512; ++i)  // a quarter second
        tone.data.push_back(static_cast<int16_t>(16000 * std::sin(2 * 3.14159265 * 441 * i / 22050.0)));
    SoundBuffer a, b;
    ASSERT_TRUE(device.create_buffer(tone, 0, a));
    ASSERT_TRUE(device.duplicate_buffer(a, b));
    device.set_volume(b, -600);
    device.set_frequency(b, 44100);
    device.play(a, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    device.play(b, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(Sound, RenderedThroughWaveWriter) {
    if (std::getenv("QUORLAN_WAVE_CHILD")) {
        render_for_wave_writer();
        return;
    }
    // Named by process: test runs of other checkouts on this machine share the temporary folder.
    const std::string tag = std::to_string(::getpid());
    const std::string out = testing::TempDir() + "rendered_" + tag + ".wav";
    const std::string conf = testing::TempDir() + "alsoft_wave_" + tag + ".conf";
    std::remove(out.c_str());
    std::FILE* f = std::fopen(conf.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "[general]\ndrivers = wave\nfrequency = 22050\nchannels = mono\nsample-type = int16\n"
                    "[wave]\nfile = %s\n", out.c_str());
    std::fclose(f);

    std::vector<std::string> env_text = {"QUORLAN_WAVE_CHILD=1", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ALSOFT_", 7) != 0) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=Sound.RenderedThroughWaveWriter";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SoundSamples r;
    const bool read = sound_read_wave(out.c_str(), r);
    std::remove(out.c_str());
    std::remove(conf.c_str());
    ASSERT_TRUE(read);
    ASSERT_EQ(r.channels, 1);
    ASSERT_EQ(r.rate, 22050u);
    // Runs of sound, split at silences of more than 50 ms.
    struct Run {
        size_t first, last;
        double sum_squares;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < r.data.size(); ++i) {
        if (std::abs(r.data[i]) < 300) continue;
        if (runs.empty() || i - runs.back().last > 1100) runs.push_back({i, i, 0});
        runs.back().last = i;
    }
    ASSERT_EQ(runs.size(), 2u);
    for (Run& run : runs)
        for (size_t i = run.first; i <= run.last; ++i) run.sum_squares += double(r.data[i]) * r.data[i];
    const double len_a = double(runs[0].last - runs[0].first) / 22050, len_b = double(runs[1].last - runs[1].first) / 22050;
    EXPECT_NEAR(len_a, 0.25, 0.01);
    EXPECT_NEAR(len_b, 0.125, 0.01);  // twice the frequency: half the time
    const double rms_a = std::sqrt(runs[0].sum_squares / (runs[0].last - runs[0].first + 1));
    const double rms_b = std::sqrt(runs[1].sum_squares / (runs[1].last - runs[1].first + 1));
    EXPECT_NEAR(rms_a, 16000 / std::sqrt(2.0), 16000 * 0.05);
    EXPECT_NEAR(rms_b / rms_a, 0.50119, 0.02);  // -600 hundredths of a dB
}

}  // namespace
