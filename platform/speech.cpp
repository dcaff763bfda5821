// The speech voice: the voice list, and a thread that synthesises one
// utterance at a time into a stream of the sound device. Every speak or stop
// bumps a generation number; a synthesis of an older generation gives up at
// its next chunk, and the stream is flushed at once, so new speech cuts off
// the old without waiting for the thread.
#include "platform/speech.h"

#include "platform/glyphs.h"
#include "platform/platform_log.h"
#include "platform/speech_local.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The scan has to stop at the end of the first subtag in both strings at once: "en-gb" and "en-us"
// both stop at the '-' and match, while "en" against "eng" stops with 'g' left over and does not.
// Two empty strings never match, because n stays 0.
bool same_primary(const char* a, const char* b) {
    size_t n = 0;
    while (a[n] && a[n] != '-' && b[n] && b[n] != '-' && a[n] == b[n]) ++n;
    return n > 0 && (a[n] == 0 || a[n] == '-') && (b[n] == 0 || b[n] == '-');
}

// What the speech thread's chunk callback needs.
struct ChunkTarget {
    SpeechEngine* engine;
    SoundDevice* device;
    SoundStream stream;
    uint32_t rate;
    uint32_t generation;
    // Points at the engine's live counter, so it is read only with lock held; generation is the
    // copy taken when the utterance began.
    const uint32_t* current_generation;
    std::mutex* lock;
};

}  // namespace

// Runs four passes over the list, each taking what earlier passes left. With languages en-us, de,
// en-gb, fr and the user language en-gb, out becomes 2, 0, 1, 3.
int speech_order_voices(const char* const* languages, int count, const char* user_language, int* out, int max) {
    int n = 0;
    bool taken[256] = {};
    // Keeps i inside taken; voices past the first 256 are not considered.
    count = count < 256 ? count : 256;
    auto take = [&](auto&& match) {
        for (int i = 0; i < count && n < max; ++i)
            if (!taken[i] && match(languages[i] ? languages[i] : "")) {
                taken[i] = true;
                out[n++] = i;
            }
    };
    const char* user = user_language ? user_language : "";
    // The *user test keeps an empty user language from matching voices that have no language.
    take([&](const char* l) { return *user && std::strcmp(l, user) == 0; });
    take([&](const char* l) { return *user && same_primary(l, user); });
    take([&](const char* l) { return same_primary(l, "en"); });
    take([&](const char*) { return true; });
    return n;
}

std::string speech_user_language() {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        // C and POSIX name no language, so the next variable gets its turn.
        if (!value || !*value || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0) continue;
        std::string language;
        // Stops at the charset or modifier: "de_DE.UTF-8" gives "de-de", the form the voice
        // languages use.
        for (const char* p = value; *p && *p != '.' && *p != '@'; ++p)
            language += *p == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        // "C.UTF-8" gets past the test above and is caught here, once cut down to "c".
        if (!language.empty() && language != "c") return language;
    }
    return "en-us";  // the usual default voice language
}

std::string speech_text_to_utf8(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        const uint32_t c = cp1252_to_unicode(*p);
        // Code page 1252 maps below 0x10000, so three bytes are enough: 0xE9 becomes C3 A9, and
        // the euro sign, U+20AC, becomes E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

SpeechEngine::SpeechEngine() = default;

SpeechEngine::~SpeechEngine() { close(); }

bool SpeechEngine::open(SoundDevice* device, SpeechBackendKind kind) {
    return open_with(device, kind == SpeechBackendKind::espeak ? make_espeak_speech_synth()
                                                               : std::make_unique<NullSpeechSynth>());
}

bool SpeechEngine::open_with(SoundDevice* device, std::unique_ptr<SpeechSynth> synth) {
    close();
    if (!synth || !synth->open()) {
        platform_log("Speech: the synthesiser did not start");
        return false;
    }
    const int all = synth->voice_count();
    std::vector<const char*> languages(static_cast<size_t>(all > 0 ? all : 0));
    // The voice list is read before the thread exists, since the synthesiser is not locked against
    // it.
    for (int i = 0; i < all; ++i) languages[static_cast<size_t>(i)] = synth->voice_language(i);
    const std::string user = speech_user_language();
    voice_count_ = speech_order_voices(languages.data(), all, user.c_str(), voice_ids_, kSpeechMaxVoices);
    for (int i = 0; i < voice_count_; ++i)
        std::snprintf(names_[i], sizeof names_[i], "%s", synth->voice_name(voice_ids_[i]));

    SoundStream stream;
    if (device && !device->create_stream(stream)) device = nullptr;  // speak into nothing rather than fail
    std::lock_guard<std::mutex> guard(lock_);
    synth_ = std::move(synth);
    device_ = device;
    stream_ = stream;
    quit_ = has_text_ = synthesising_ = false;
    // Started last and with the lock held: run() blocks on that lock until the fields above are
    // all set.
    thread_ = std::thread(run, this);
    return true;
}

void SpeechEngine::close() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!thread_.joinable()) return;
        quit_ = true;
        // Makes a running synthesis give up at its next chunk; otherwise the join would wait for
        // the whole utterance.
        ++generation_;
        wake_.notify_one();
    }
    // Joined without the lock, which the thread needs both to leave its wait and to finish a
    // chunk.
    thread_.join();
    std::lock_guard<std::mutex> guard(lock_);
    // With the thread gone, nothing can queue on the stream any more.
    if (device_) device_->release_stream(stream_);
    device_ = nullptr;
    synth_.reset();
    voice_count_ = 0;
    has_text_ = synthesising_ = false;
}

int SpeechEngine::voice_name(int index, char* text, int size) const {
    if (!text || size <= 0) return 0;
    if (index < 0 || index >= voice_count_) {
        text[0] = 0;
        return 0;
    }
    const int n = std::snprintf(text, static_cast<size_t>(size), "%s", names_[index]);
    // snprintf returns the untruncated length. A 10-character name gives 11 in a large buffer, but
    // 5 when size is 5: four characters and the terminator.
    return (n < size ? n : size - 1) + 1;
}

bool SpeechEngine::speak(int voice, const char* text) {
    if (voice < 0 || voice >= voice_count_ || !text || !*text) return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!thread_.joinable()) return false;
    // Bumped and flushed under one hold of the lock, so no chunk of the old utterance can land
    // after the flush.
    ++generation_;
    if (device_) device_->stream_flush(stream_);
    // Replaces an utterance the thread has not picked up yet; only the latest is spoken.
    text_ = speech_text_to_utf8(text);
    text_voice_ = voice_ids_[voice];
    has_text_ = true;
    wake_.notify_one();
    return true;
}

void SpeechEngine::stop() {
    std::lock_guard<std::mutex> guard(lock_);
    ++generation_;
    // Drops an utterance still waiting. synthesising_ is left to the thread, which clears it when
    // the synthesiser returns.
    has_text_ = false;
    if (device_) device_->stream_flush(stream_);
}

bool SpeechEngine::is_speaking() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (has_text_ || synthesising_) return true;
    // Synthesis can finish well before playback, so the stream is asked too.
    return device_ && (device_->stream_pending(stream_) > 0 || device_->stream_playing(stream_));
}

void SpeechEngine::run(SpeechEngine* self) {
    std::unique_lock<std::mutex> guard(self->lock_);
    for (;;) {
        self->wake_.wait(guard, [self] { return self->quit_ || self->has_text_; });
        if (self->quit_) return;
        const std::string text = std::move(self->text_);
        const int voice = self->text_voice_;
        // Both flags change under one hold of the lock, so is_speaking() sees no gap between
        // waiting and synthesising.
        self->has_text_ = false;
        self->synthesising_ = true;
        ChunkTarget target{self,           self->device_, self->stream_, self->synth_->sample_rate(),
                           self->generation_, &self->generation_, &self->lock_};
        // The callback takes this same mutex, which is not recursive, and speak() and stop() must
        // get in during synthesis.
        guard.unlock();
        auto chunk = [](void* user, const int16_t* samples, size_t frames) {
            ChunkTarget& t = *static_cast<ChunkTarget*>(user);
            // Checked and queued under the lock, so a purge cannot slip between them.
            std::lock_guard<std::mutex> g(*t.lock);
            // If this utterance began at generation 7 and speak() has since made it 8, the chunk
            // is dropped and the synthesiser told to stop.
            if (*t.current_generation != t.generation) return false;
            if (t.device && frames > 0 && t.device->stream_queue(t.stream, samples, frames, 1, t.rate))
                t.device->stream_play(t.stream);
            // Also reached without a device, so the synthesis runs to its end unheard.
            return true;
        };
        if (!self->synth_->synthesize(voice, text.c_str(), chunk, &target))
            platform_log("Speech: the synthesiser could not speak");
        guard.lock();
        // Text that arrived meanwhile has set has_text_, so the next wait returns at once.
        self->synthesising_ = false;
    }
}
