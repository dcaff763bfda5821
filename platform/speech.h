// Text to speech: a list of installed voices and asynchronous speech into a
// stream of the sound device. Synthesis runs on a thread of its own; a new
// utterance cuts off whatever is still being spoken.
#pragma once

#include "platform/sound.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/// Most voices listed.
inline constexpr int kSpeechMaxVoices = 24;
/// Longest voice name kept, terminator included.
inline constexpr int kSpeechVoiceNameLength = 64;

/// Which synthesiser speaks.
enum class SpeechBackendKind : uint8_t {
    espeak,  ///< espeak-ng with its installed voices.
    null,    ///< No synthesiser: scripted voices, texts only recorded (see speech_local.h).
};

/// Receives synthesised mono samples; returns false to cut the synthesis off.
using SpeechChunkFn = bool (*)(void* user, const int16_t* samples, size_t frames);

/// A synthesiser. Only the speech thread calls synthesize; the other calls
/// come before that thread starts.
class SpeechSynth {
public:
    virtual ~SpeechSynth() = default;
    /// Starts the synthesiser; false when it cannot.
    [[nodiscard]] virtual bool open() = 0;
    /// All installed voices, in the synthesiser's order.
    virtual int voice_count() const = 0;
    /// Display name of voice `index`.
    virtual const char* voice_name(int index) const = 0;
    /// Language of voice `index`, lower case with '-' ("en-gb").
    virtual const char* voice_language(int index) const = 0;
    /// Sample rate of the synthesised audio, Hz.
    virtual uint32_t sample_rate() const = 0;
    /// Speaks UTF-8 text with voice `index`, handing the audio to `fn` as it
    /// comes; returns when done or cut off. False when it could not start.
    [[nodiscard]] virtual bool synthesize(int index, const char* utf8, SpeechChunkFn fn, void* user) = 0;
};

/// The speech voice. Calls come from one thread (the main thread); the sound
/// device must outlive the engine (or the engine be closed first).
class SpeechEngine {
public:
    SpeechEngine();
    ~SpeechEngine();  ///< closes
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    /// Starts the synthesiser and lists up to kSpeechMaxVoices voices, those of
    /// the user's language first, then English, then the rest. Speech goes to
    /// `device` (null: synthesised and dropped). False (logged) when the
    /// synthesiser cannot start.
    [[nodiscard]] bool open(SoundDevice* device, SpeechBackendKind kind);
    /// Opens over a given synthesiser (tests).
    [[nodiscard]] bool open_with(SoundDevice* device, std::unique_ptr<SpeechSynth> synth);
    /// Cuts off speech and stops the synthesiser. Safe to call twice.
    void close();

    /// Voices listed, 0..kSpeechMaxVoices.
    int voice_count() const { return voice_count_; }
    /// Copies the name of voice `index` into `text` (at most `size` bytes,
    /// terminated); returns the bytes written with the terminator, 0 when
    /// there is no such voice.
    int voice_name(int index, char* text, int size) const;
    /// Speaks `text` (code page 1252) with voice `voice`, at once cutting off
    /// what is still being spoken; returns without waiting. False for no such
    /// voice, an empty text or a closed engine.
    [[nodiscard]] bool speak(int voice, const char* text);
    /// Cuts off what is being spoken.
    void stop();
    /// True while an utterance is being synthesised or played.
    bool is_speaking() const;

    /// The synthesiser, for tests that inspect the null one; null when closed.
    SpeechSynth* synth() { return synth_.get(); }

private:
    static void run(SpeechEngine* self);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    std::unique_ptr<SpeechSynth> synth_;
    SoundDevice* device_ = nullptr;
    SoundStream stream_;
    int voice_count_ = 0;
    char names_[kSpeechMaxVoices][kSpeechVoiceNameLength] = {};
    int voice_ids_[kSpeechMaxVoices] = {};  // the synthesiser's own voice numbers
    std::string text_;          // the utterance waiting for the thread
    int text_voice_ = 0;
    bool has_text_ = false;
    bool synthesising_ = false;
    bool quit_ = false;
    uint32_t generation_ = 0;   // bumped by every speak and stop; older synthesis gives up
};
