// The synthesisers behind the speech voice: espeak-ng and the null
// synthesiser tests inspect, and the voice ordering they share.
#pragma once

#include "platform/speech.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Creates the espeak-ng synthesiser.
std::unique_ptr<SpeechSynth> make_espeak_speech_synth();

/// Orders voices for the list: language equal to `user_language` first, then
/// the same primary language, then English, then the rest, each group in the
/// synthesiser's order. Writes up to `max` voice indices; returns the count.
int speech_order_voices(const char* const* languages, int count, const char* user_language, int* out, int max);
/// The user's language from the locale variables ("en_US.UTF-8" gives "en-us"); "en-us" when unset.
std::string speech_user_language();
/// Code page 1252 text as UTF-8.
std::string speech_text_to_utf8(const char* text);

/// A synthesiser without sound: scripted voices, and every text it is given
/// is recorded. Each character becomes `frames_per_character` frames of a
/// quiet tone, delivered one character per chunk.
class NullSpeechSynth final : public SpeechSynth {
public:
    /// Adds a voice (the default list has one, "Null Voice", "en").
    void add_voice(const char* name, const char* language);
    void set_frames_per_character(size_t frames) { frames_per_character_ = frames; }
    /// Texts synthesised so far (UTF-8).
    std::vector<std::string> texts() const;
    /// Voice index of the last synthesis; -1 before any.
    int last_voice() const;

    [[nodiscard]] bool open() override;  // See: SpeechSynth
    int voice_count() const override { return static_cast<int>(voices_.size()); }
    const char* voice_name(int index) const override;
    const char* voice_language(int index) const override;
    uint32_t sample_rate() const override { return 22050; }
    [[nodiscard]] bool synthesize(int index, const char* utf8, SpeechChunkFn fn, void* user) override;

private:
    struct Voice {
        std::string name, language;
    };
    std::vector<Voice> voices_{{"Null Voice", "en"}};
    size_t frames_per_character_ = 220;
    mutable std::mutex lock_;  // the texts are read by tests while the thread speaks
    std::vector<std::string> texts_;
    int last_voice_ = -1;
};
