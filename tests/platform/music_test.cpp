/*
 * Checks MusicPlayer by encoding a generated tone to an MP3 in the temp directory, opening it on a
 * SoundDevice, playing it and watching for the end notice. Notices arrive either through a
 * callback, gathered in a locked list, or as a message in a Window's queue. A test waits for a
 * notice before it checks the code, since delivery can come from another thread. The null output
 * lets a test inspect the finished stream, while the OpenAL one keeps a track playing long enough
 * to be stopped midway.
 */
#include "platform/music.h"
#include "platform/music_local.h"
#include "platform/platform_log.h"
#include "platform/sound_local.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects end notices from the player's thread.
struct Notices {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint64_t> codes;

    // A static member fits a plain function pointer, so the object comes back through user and
    // must outlive the player's use of it.
    static void on_notice(void* user, uint64_t code) {
        auto* n = static_cast<Notices*>(user);
        std::lock_guard<std::mutex> guard(n->lock);
        n->codes.push_back(code);
        n->changed.notify_all();
    }
    // count is the total since construction, not the number of new notices, so one that came
    // before the call satisfies it at once. Returns false if ms runs out first.
    bool wait_for(size_t count, int ms = 5000) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(ms), [&] { return codes.size() >= count; });
    }
    // Returns a copy made under the lock, so the caller can index it while further notices arrive.
    std::vector<uint64_t> get() {
        std::lock_guard<std::mutex> guard(lock);
        return codes;
    }
};

SoundSamples stereo_tone(uint32_t rate, double seconds) {
    SoundSamples s;
    s.channels = 2;
    s.rate = rate;
    // The fraction is cut off: 0.2 s at 44100 gives 8820 frames, stored as 17640 interleaved
    // samples.
    const size_t frames = static_cast<size_t>(rate * seconds);
    for (size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 330 * static_cast<double>(i) / rate));
        s.data.push_back(v);
        s.data.push_back(v);
    }
    return s;
}

std::string mp3_file(const char* name, double seconds) {
    const std::string path = testing::TempDir() + name;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // The path is returned even if writing failed.
    EXPECT_TRUE(music_write_mp3(path.c_str(), stereo_tone(44100, seconds)));
    return path;
}

int g_lines = 0;
void count_line(const char*) { ++g_lines; }

TEST(Music, VolumeMapping) {
    const struct {
        int32_t volume;
        // Volume is in thousandths, and values outside 0 to 1000 are clamped: -5 gives 0 and 4000
        // gives 1.
        float gain;
    } cases[] = {{0, 0.0f}, {500, 0.5f}, {1000, 1.0f}, {-5, 0.0f}, {4000, 1.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(music_volume_to_gain(c.volume), c.gain) << c.volume;
}

// On the null output the stream takes the whole track at once, so the end
// notice follows quickly and the stream shows what was decoded.
TEST(Music, Mp3PlaysToItsEndAndSendsOneNotice) {
    const std::string path = mp3_file("track.mp3", 1.0);
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    Notices notices;
    MusicPlayer music;
    music.set_notify(Notices::on_notice, &notices);
    ASSERT_TRUE(music.open(device, path.c_str()));
    EXPECT_FALSE(music.open(device, path.c_str()));  // one track at a time
    music.set_volume(250);
    ASSERT_TRUE(music.play());
    ASSERT_TRUE(notices.wait_for(1));
    EXPECT_EQ(notices.get()[0], music_notify_successful);
    EXPECT_FALSE(music.is_playing());

    // The downcast is valid only because the device was opened with the null kind.
    auto* null = static_cast<NullSoundBackend*>(device.backend());
    const NullSoundBackend::Stream* stream = null->stream(1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->rate, 44100u);
    EXPECT_NEAR(static_cast<double>(stream->frames), 44100.0, 4410.0);  // the encoder pads a little
    // Half the tone's amplitude of 12000, which leaves room for loss in encoding.
    EXPECT_GT(stream->peak, 6000);
    EXPECT_FLOAT_EQ(stream->gain, 0.25f);

    // The first notice is still in the list, so the wait below is for a total of two.
    ASSERT_TRUE(music.play());  // at the end already: the notice follows at once
    ASSERT_TRUE(notices.wait_for(2));
    music.close();
    music.close();
    EXPECT_FALSE(music.play());
    EXPECT_EQ(notices.get().size(), 2u);  // closing a finished track sends nothing
    EXPECT_FALSE(stream->alive);
}

TEST(Music, EndNoticeReachesTheWindowQueue) {
    const std::string path = mp3_file("short.mp3", 0.2);
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "Quorlan", 0, 0, 640, 480));
    MusicPlayer music;
    music.set_notify_window(&window);
    ASSERT_TRUE(music.open(device, path.c_str()));
    ASSERT_TRUE(music.play());
    WindowMessage m;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The message is compared only after a successful peek, and the deadline turns a lost notice
    // into a failed check instead of a hang.
    while (!(window.peek_message(m) && m.message == msg_music_notify) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(m.message, msg_music_notify);
    EXPECT_EQ(m.wparam, music_notify_successful);
    music.close();
}

TEST(Music, MissingAndCorruptFilesFailCleanly) {
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    MusicPlayer music;
    set_platform_log_sink(count_line);
    g_lines = 0;
    EXPECT_FALSE(music.open(device, (testing::TempDir() + "none.mp3").c_str()));
    EXPECT_EQ(g_lines, 0);  // a missing track is silent
    const std::string junk = testing::TempDir() + "junk.mp3";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not music at all", f);
    std::fclose(f);
    EXPECT_FALSE(music.open(device, junk.c_str()));
    EXPECT_EQ(g_lines, 1);
    set_platform_log_sink(nullptr);
    EXPECT_FALSE(music.is_open());
    SoundDevice closed;
    EXPECT_FALSE(music.open(closed, junk.c_str()));
}

// On OpenAL's null output the track plays in real time: stopping it sends the
// aborted notice, never the successful one.
TEST(Music, StopOnOpenAlSendsAborted) {
    // The final 0 keeps a value already set in the environment. This has to come before the device
    // opens OpenAL.
    setenv("ALSOFT_DRIVERS", "null", 0);  // never sound a real output from a test
    const std::string path = mp3_file("long.mp3", 3.0);
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::openal));
    Notices notices;
    MusicPlayer music;
    music.set_notify(Notices::on_notice, &notices);
    ASSERT_TRUE(music.open(device, path.c_str()));
    ASSERT_TRUE(music.play());
    // 300 ms is well inside the 3 s track, so it must still be playing with no notice sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(music.is_playing());
    EXPECT_TRUE(notices.get().empty());
    music.stop();
    EXPECT_FALSE(music.is_playing());
    ASSERT_TRUE(notices.wait_for(1));
    EXPECT_EQ(notices.get()[0], music_notify_aborted);
    music.close();
    EXPECT_EQ(notices.get().size(), 1u);
}

}  // namespace
