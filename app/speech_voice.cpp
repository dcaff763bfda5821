// The speech object over the platform's speech engine.
#include "app/run.h"
#include "app/speech_voice.h"

SpeechVoice::~SpeechVoice() { release_speech(); }

void SpeechVoice::init_speech(SoundDevice* output) {
    // Closing first puts voice_count and speech_available back to 0, so when the open below fails
    // the object is left silent and without voices.
    release_speech();
    if (!engine_.open(output, backend_kind)) return;
    voice_count = engine_.voice_count();
    speech_available = 1;
}

void SpeechVoice::init_speech_with(SoundDevice* output, std::unique_ptr<SpeechSynth> synth) {
    release_speech();
    if (!engine_.open_with(output, std::move(synth))) return;
    voice_count = engine_.voice_count();
    speech_available = 1;
}

void SpeechVoice::release_speech() {
    engine_.close();
    voice_count = 0;
    speech_available = 0;
}

int SpeechVoice::voice_name(int index, char* text, int size) const {
    // voice_count is 0 before a successful init and after release_speech, so this one test also
    // refuses each index while the engine is closed.
    if (index < 0 || index >= voice_count) return 0;
    return engine_.voice_name(index, text, size);
}

void SpeechVoice::speak(const char* text) {
    if (!speech_available || !speech_on || !text || !text[0]) return;
    // chosen_voice is a public field, so its range is checked at each call: with 3 voices, 0 to 2
    // speak and 3 stays silent.
    if (chosen_voice < 0 || chosen_voice >= voice_count) return;
    (void)engine_.speak(chosen_voice, text);
}

void SpeechVoice::stop_speaking() {
    if (speech_available) engine_.stop();
}

SpeechVoice& speech_voice() { return current_run().part<SpeechVoice>(); }
