// The espeak-ng synthesiser. espeak-ng keeps one global state per process:
// it is started once, never stopped, and every call into it holds one lock.
#include "platform/platform_log.h"
#include "platform/speech_local.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_espeak_lock;
int g_espeak_rate = 0;  // sample rate once started, -1 when starting failed

// The synthesis in progress: where its audio goes.
struct Delivery {
    SpeechChunkFn fn;
    void* user;
    bool cut;
};

int on_audio(short* wav, int samples, espeak_EVENT* events) {
    Delivery* d = events ? static_cast<Delivery*>(events->user_data) : nullptr;
    if (!d) return 0;
    if (d->cut) return 1;
    if (wav && samples > 0 && !d->fn(d->user, wav, static_cast<size_t>(samples))) {
        d->cut = true;
        return 1;  // stop synthesising
    }
    return 0;
}

class EspeakSpeechSynth final : public SpeechSynth {
public:
    bool open() override {
        std::lock_guard<std::mutex> guard(g_espeak_lock);
        if (g_espeak_rate == 0) {
            // Synchronous: audio comes to the callback on the calling (speech) thread.
            const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
            g_espeak_rate = rate > 0 ? rate : -1;
            if (rate > 0) espeak_SetSynthCallback(on_audio);
        }
        if (g_espeak_rate < 0) {
            platform_log("Speech: espeak-ng found no voice data");
            return false;
        }
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        for (int i = 0; list && list[i]; ++i) {
            const espeak_VOICE* v = list[i];
            // languages: a priority byte, then the language text, repeated; the first is the main one.
            const char* language = v->languages && v->languages[0] ? v->languages + 1 : "";
            Voice voice;
            voice.name = v->name ? v->name : "";
            for (char& c : voice.name)
                if (c == '_') c = ' ';
            voice.language = language;
            voice.identifier = v->identifier ? v->identifier : voice.name;
            voices_.push_back(voice);
        }
        return true;
    }

    int voice_count() const override { return static_cast<int>(voices_.size()); }

    const char* voice_name(int index) const override {
        return valid(index) ? voices_[static_cast<size_t>(index)].name.c_str() : "";
    }

    const char* voice_language(int index) const override {
        return valid(index) ? voices_[static_cast<size_t>(index)].language.c_str() : "";
    }

    uint32_t sample_rate() const override { return static_cast<uint32_t>(g_espeak_rate > 0 ? g_espeak_rate : 22050); }

    bool synthesize(int index, const char* utf8, SpeechChunkFn fn, void* user) override {
        if (!valid(index) || !utf8) return false;
        std::lock_guard<std::mutex> guard(g_espeak_lock);
        if (espeak_SetVoiceByName(voices_[static_cast<size_t>(index)].identifier.c_str()) != EE_OK) return false;
        Delivery delivery{fn, user, false};
        const espeak_ERROR result = espeak_Synth(utf8, std::strlen(utf8) + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, &delivery);
        return result == EE_OK;
    }

private:
    struct Voice {
        std::string name, language, identifier;
    };

    bool valid(int index) const { return index >= 0 && index < voice_count(); }

    std::vector<Voice> voices_;
};

}  // namespace

std::unique_ptr<SpeechSynth> make_espeak_speech_synth() { return std::make_unique<EspeakSpeechSynth>(); }
