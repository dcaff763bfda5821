// SpeechVoice: speaks texts (combat announcements, messages) asynchronously
// with one of the installed voices; a new text cuts off whatever is still
// being spoken. Main thread only; synthesis runs on a thread of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/speech.h"

/// The speech object. See the file comment.
class SpeechVoice {
public:
    SpeechVoice() = default;
    ~SpeechVoice();  ///< runs release_speech
    SpeechVoice(const SpeechVoice&) = delete;
    SpeechVoice& operator=(const SpeechVoice&) = delete;

    /// Starts the synthesiser on `backend_kind` and lists up to
    /// kSpeechMaxVoices voices. Speech plays through `output` (null: it is
    /// synthesised and dropped), which must stay open until release_speech.
    /// Without a synthesiser there are no voices and speak does nothing.
    void init_speech(SoundDevice* output);
    /// As init_speech over a given synthesiser (tests: scripted voices).
    void init_speech_with(SoundDevice* output, std::unique_ptr<SpeechSynth> synth);
    /// Cuts off speech and stops the synthesiser. Safe to call twice.
    void release_speech();
    /// Copies the name of voice `index` into `text` (at most `size` bytes,
    /// terminated); returns the bytes written with the terminator, 0 when
    /// there is no such voice.
    int voice_name(int index, char* text, int size) const;
    /// Speaks `text` (code page 1252) with `chosen_voice` and returns at once,
    /// cutting off what is still being spoken. Nothing while speech_on or
    /// speech_available is 0, for an empty text or a chosen voice that does
    /// not exist.
    void speak(const char* text);
    /// Cuts off what is being spoken.
    void stop_speaking();
    /// The engine, for tests that inspect the null synthesiser.
    SpeechEngine& engine() { return engine_; }

    SpeechBackendKind backend_kind = SpeechBackendKind::espeak;  ///< synthesiser init_speech starts (tests: null)
    uint8_t speech_on = 1;         ///< "[speech_on]": speech is wanted
    uint8_t speech_available = 0;  ///< the synthesiser runs
    int32_t voice_count = 0;       ///< voices listed, 0..kSpeechMaxVoices
    int32_t chosen_voice = 0;      ///< index of the voice to speak with

private:
    SpeechEngine engine_;
};

/// The speech object of the running program.
SpeechVoice& speech_voice();
