// The sound backend without output: it keeps every setting for tests.
#include "platform/sound_local.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Answers every backend call from three vectors of plain records that only grow, so a released id
// is marked dead and not handed out again. Calls that change a voice or stream look it up through
// voice_at or stream_at and do nothing when the id is zero, out of range or dead. Time passes only
// in advance, which moves playing voices through the frame count and rate noted by create_data.
bool NullSoundBackend::open() { return !fail_open_; }

void NullSoundBackend::close() {}

NullSoundBackend::Voice* NullSoundBackend::voice_at(uint32_t id) {
    if (id == 0 || id > voices_.size() || !voices_[id - 1].alive) return nullptr;
    return &voices_[id - 1];
}

NullSoundBackend::Stream* NullSoundBackend::stream_at(uint32_t id) {
    if (id == 0 || id > streams_.size() || !streams_[id - 1].alive) return nullptr;
    return &streams_[id - 1];
}

// Also finds released voices, unlike voice_at, so their last settings stay readable. A later
// create_voice may reallocate the vector, so don't hold the pointer across one.
const NullSoundBackend::Voice* NullSoundBackend::voice(uint32_t id) const {
    return id == 0 || id > voices_.size() ? nullptr : &voices_[id - 1];
}

const NullSoundBackend::Stream* NullSoundBackend::stream(uint32_t id) const {
    return id == 0 || id > streams_.size() ? nullptr : &streams_[id - 1];
}

int NullSoundBackend::live_data() const {
    return static_cast<int>(std::count_if(data_.begin(), data_.end(), [](const Data& d) { return d.alive; }));
}

void NullSoundBackend::advance(double seconds) {
    for (Voice& v : voices_) {
        if (!v.alive || !v.playing) continue;
        // The index stays valid even after release_data, because create_voice checked the id and
        // data_ never shrinks.
        const Data& d = data_[v.data - 1];
        // Two seconds at 44100 Hz and pitch 0.5 add 44100 frames.
        v.position += seconds * d.rate * v.pitch;
        if (v.position < static_cast<double>(d.frames)) continue;
        // A step may span several loops: at 2300 of 1000 frames the voice goes on from 300. Empty
        // data ends instead, as fmod by zero gives no number.
        if (v.looped && d.frames > 0) {
            v.position = std::fmod(v.position, static_cast<double>(d.frames));
        } else {
            // A once-played voice ends at the start again, like the real output.
            v.playing = false;
            v.position = 0;
        }
    }
}

bool NullSoundBackend::create_data(const SoundSamples& samples, uint32_t& out) {
    data_.push_back(Data{true, samples.frames(), samples.channels, samples.rate});
    out = static_cast<uint32_t>(data_.size());
    return true;
}

void NullSoundBackend::release_data(uint32_t data) {
    if (data > 0 && data <= data_.size()) data_[data - 1].alive = false;
}

bool NullSoundBackend::create_voice(uint32_t data, bool is_3d, const Sound3d& settings, uint32_t& out) {
    if (data == 0 || data > data_.size() || !data_[data - 1].alive) return false;
    Voice v;
    v.alive = true;
    v.data = data;
    v.is_3d = is_3d;
    v.settings = settings;
    voices_.push_back(v);
    out = static_cast<uint32_t>(voices_.size());
    return true;
}

void NullSoundBackend::release_voice(uint32_t voice) {
    if (Voice* v = voice_at(voice)) v->alive = v->playing = false;
}

void NullSoundBackend::play(uint32_t voice, bool looped) {
    Voice* v = voice_at(voice);
    if (!v) return;
    v->looped = looped;
    // Counts only the change from stopped to playing; a repeated play just updates looped.
    if (!v->playing) ++v->play_calls;
    v->playing = true;
}

void NullSoundBackend::stop(uint32_t voice) {
    // The position is kept, so the next play resumes there unless rewind comes between.
    if (Voice* v = voice_at(voice)) v->playing = false;
}

void NullSoundBackend::rewind(uint32_t voice) {
    if (Voice* v = voice_at(voice)) v->position = 0;
}

bool NullSoundBackend::playing(uint32_t voice) {
    const Voice* v = voice_at(voice);
    return v && v->playing;
}

void NullSoundBackend::set_pitch(uint32_t voice, float pitch) {
    if (Voice* v = voice_at(voice)) v->pitch = pitch;
}

void NullSoundBackend::set_gain(uint32_t voice, float gain) {
    if (Voice* v = voice_at(voice)) v->gain = gain;
}

void NullSoundBackend::set_3d(uint32_t voice, const Sound3d& settings) {
    if (Voice* v = voice_at(voice)) v->settings = settings;
}

bool NullSoundBackend::create_stream(uint32_t& out) {
    Stream s;
    s.alive = true;
    streams_.push_back(s);
    out = static_cast<uint32_t>(streams_.size());
    return true;
}

void NullSoundBackend::release_stream(uint32_t stream) {
    if (Stream* s = stream_at(stream)) s->alive = false;
}

bool NullSoundBackend::stream_queue(uint32_t stream, const int16_t* samples, size_t frames, int channels,
                                    uint32_t rate) {
    Stream* s = stream_at(stream);
    if (!s) return false;
    s->frames += frames;
    ++s->chunks;
    s->rate = rate;
    // Samples are interleaved, so 100 stereo frames hold 200 values.
    const size_t n = frames * static_cast<size_t>(channels);
    // Widening to int first lets -32768 give a peak of 32768, which int16_t cannot hold.
    for (size_t i = 0; i < n; ++i) s->peak = std::max(s->peak, std::abs(static_cast<int>(samples[i])));
    return true;
}

void NullSoundBackend::stream_flush(uint32_t stream) {
    // Only the count changes; the frame and chunk totals keep what was queued before.
    if (Stream* s = stream_at(stream)) ++s->flushes;
}

void NullSoundBackend::stream_set_gain(uint32_t stream, float gain) {
    if (Stream* s = stream_at(stream)) s->gain = gain;
}
