// The synthesiser without sound: records texts, makes a quiet tone.
#include "platform/speech_local.h"

#include <cmath>
#include <cstring>

void NullSpeechSynth::add_voice(const char* name, const char* language) {
    voices_.push_back(Voice{name ? name : "", language ? language : ""});
}

// Returns a copy made under the lock, so the caller can read it while the speech thread adds more.
std::vector<std::string> NullSpeechSynth::texts() const {
    std::lock_guard<std::mutex> guard(lock_);
    return texts_;
}

int NullSpeechSynth::last_voice() const {
    std::lock_guard<std::mutex> guard(lock_);
    return last_voice_;
}

bool NullSpeechSynth::open() { return true; }

const char* NullSpeechSynth::voice_name(int index) const {
    return index >= 0 && index < voice_count() ? voices_[static_cast<size_t>(index)].name.c_str() : "";
}

const char* NullSpeechSynth::voice_language(int index) const {
    return index >= 0 && index < voice_count() ? voices_[static_cast<size_t>(index)].language.c_str() : "";
}

bool NullSpeechSynth::synthesize(int index, const char* utf8, SpeechChunkFn fn, void* user) {
    {
        // Held only while recording, so texts() and last_voice() do not wait for the chunks below.
        std::lock_guard<std::mutex> guard(lock_);
        texts_.emplace_back(utf8);
        last_voice_ = index;
    }
    // A 200 Hz sine at the rate sample_rate() reports; the default 220 frames last about 10 ms,
    // roughly two periods. The same buffer serves for every chunk.
    std::vector<int16_t> tone(frames_per_character_);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(1000 * std::sin(2 * 3.14159265 * 200 * static_cast<double>(i) / 22050));
    for (size_t c = std::strlen(utf8); c > 0; --c) {
        if (!fn(user, tone.data(), tone.size())) break;
    }
    // Being cut off by fn still counts as success.
    return true;
}
