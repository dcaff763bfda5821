/*
 * Checks speech from choosing a voice to finished sound. Voice ordering and text conversion are
 * tested as plain functions. The engine tests open a sound device, hand it to the engine, speak
 * and poll until it is quiet. One synthesiser lasts a set time per character, so timing shows
 * which text is playing; espeak-ng is judged by what reached the null sound backend.
 */
#include "platform/sound_local.h"
#include "platform/speech.h"
#include "platform/speech_local.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Polls every 10 ms until the engine stops speaking. Gives false once the limit passes, and true
// at once if nothing was speaking.
bool wait_until_quiet(const SpeechEngine& speech, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (speech.is_speaking()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(Speech, VoiceOrderAndText) {
    const char* languages[] = {"af", "de", "en-gb", "en-us", "fr", "en", "de-ch"};
    const struct {
        const char* user;
        // Expected indexes into languages: an exact match, then the same base language, then
        // English, then the rest, each group in installed order. For de-de that is de and de-ch
        // (1, 6), English (2, 3, 5), then af and fr (0, 4).
        std::vector<int> order;
    } cases[] = {
        {"en-us", {3, 2, 5, 0, 1, 4, 6}},
        {"de-de", {1, 6, 2, 3, 5, 0, 4}},
        {"de-ch", {6, 1, 2, 3, 5, 0, 4}},
        {"", {2, 3, 5, 0, 1, 4, 6}},
    };
    for (const auto& c : cases) {
        int out[8] = {};
        const int n = speech_order_voices(languages, 7, c.user, out, 8);
        EXPECT_EQ(std::vector<int>(out, out + n), c.order) << c.user;
    }
    int two[2];
    EXPECT_EQ(speech_order_voices(languages, 7, "en-us", two, 2), 2);

    // Bytes above 0x7F are read as code page 1252. The literal is split before the 5 because a hex
    // escape takes every hex digit that follows it.
    EXPECT_EQ(speech_text_to_utf8("caf\xe9 \x80" "5"), "caf\xc3\xa9 \xe2\x82\xac" "5");
}

TEST(Speech, NullVoicesListAndPurge) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // never sound a real output from a test
    auto synth = std::make_unique<NullSpeechSynth>();
    // The engine takes over the unique_ptr, so a plain pointer is kept for looking inside; its
    // last use is before close().
    NullSpeechSynth* null = synth.get();
    for (int i = 0; i < 29; ++i) null->add_voice(("Voice " + std::to_string(i)).c_str(), "xx");
    null->set_frames_per_character(22050);  // one second per character on the null output

    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::openal));
    SpeechEngine speech;
    ASSERT_TRUE(speech.open_with(&device, std::move(synth)));
    ASSERT_EQ(speech.voice_count(), kSpeechMaxVoices);  // thirty installed, 24 listed
    char name[32];
    // The count includes the terminator: ten characters and one.
    EXPECT_EQ(speech.voice_name(0, name, sizeof name), 11);
    EXPECT_STREQ(name, "Null Voice");
    EXPECT_EQ(speech.voice_name(24, name, sizeof name), 0);
    EXPECT_EQ(speech.voice_name(1, name, 4), 4);  // cut to the buffer
    EXPECT_STREQ(name, "Voi");
    EXPECT_FALSE(speech.speak(24, "nobody"));
    EXPECT_FALSE(speech.speak(0, ""));

    ASSERT_TRUE(speech.speak(2, "a long announcement"));
    EXPECT_TRUE(speech.is_speaking());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(speech.speak(0, "ok"));  // cuts off the first at once
    ASSERT_TRUE(wait_until_quiet(speech, 4000));  // two seconds of "ok", not twenty of the first
    ASSERT_EQ(null->texts().size(), 2u);
    EXPECT_EQ(null->texts()[1], "ok");
    EXPECT_EQ(null->last_voice(), 0);

    // Seven characters would last seven seconds, so quiet within one second shows that stop() cut
    // them off.
    ASSERT_TRUE(speech.speak(1, "stop me"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    speech.stop();
    EXPECT_TRUE(wait_until_quiet(speech, 1000));
    speech.close();
    speech.close();
    EXPECT_FALSE(speech.speak(0, "closed"));
}

// espeak-ng with its data: the voices are listed and speech has sound in it.
TEST(Speech, EspeakSpeaksIntoTheStream) {
    SoundDevice device;
    ASSERT_TRUE(device.open(SoundBackendKind::null));
    SpeechEngine speech;
    ASSERT_TRUE(speech.open(&device, SpeechBackendKind::espeak)) << "espeak-ng data missing";
    ASSERT_GT(speech.voice_count(), 0);
    ASSERT_LE(speech.voice_count(), kSpeechMaxVoices);
    char name[kSpeechVoiceNameLength];
    EXPECT_GT(speech.voice_name(0, name, sizeof name), 1);

    ASSERT_TRUE(speech.speak(0, "Vehicle Reloaded"));
    ASSERT_TRUE(wait_until_quiet(speech, 10000));
    // The cast holds because the device was opened with the null backend.
    auto* null = static_cast<NullSoundBackend*>(device.backend());
    const NullSoundBackend::Stream* stream = null->stream(1);
    ASSERT_NE(stream, nullptr);
    ASSERT_GT(stream->rate, 0u);
    EXPECT_GT(static_cast<double>(stream->frames) / stream->rate, 0.4);  // about a second of speech
    EXPECT_GT(stream->peak, 2000);                                       // not silence
}

}  // namespace
