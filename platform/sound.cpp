// The sound device front end: buffer and stream pools, unit conversions and
// the deferral of 3D settings until the frame's commit.
#include "platform/sound.h"

#include "platform/platform_log.h"
#include "platform/sound_local.h"

#include <algorithm>
#include <cmath>

// Dividing by 2000 turns hundredths of a decibel into a power of ten for amplitude: -2000 is -20
// dB and gives 10^-1 = 0.1. The lowest volume, -10000, gives 0.00001 rather than exactly 0, and
// values above 0 are clamped, so the gain never exceeds 1.
float sound_volume_to_gain(int32_t volume) {
    const int32_t v = std::clamp(volume, kSoundVolumeMin, kSoundVolumeMax);
    return std::pow(10.0f, static_cast<float>(v) / 2000.0f);
}

// The ratio of wanted to recorded rate is the speed: 44100 Hz on 22050 Hz data gives 2.0. The
// early return also keeps a zero sample_rate out of the division. Only the frequency is clamped,
// not the ratio, so 200000 Hz on 8000 Hz data gives 25.
float sound_frequency_to_pitch(uint32_t frequency, uint32_t sample_rate) {
    if (frequency == kSoundFrequencyOriginal || sample_rate == 0) return 1.0f;
    const uint32_t f = std::clamp(frequency, kSoundFrequencyMin, kSoundFrequencyMax);
    return static_cast<float>(f) / static_cast<float>(sample_rate);
}

// Sample data shared by a buffer and its duplicates.
struct SoundDevice::DataSlot {
    // Meaningful only while users is above 0, apart from the moment in create_buffer between
    // uploading the data and adding its first buffer.
    uint32_t backend_id = 0;
    // Number of live buffers playing this data. 0 marks the slot as free; add_buffer raises it and
    // release_buffer lowers it.
    int users = 0;
};

// State kept per buffer on this side of the backend. The slot's position in buffers_ is part of
// the handle, so a live slot must not move.
struct SoundDevice::BufferSlot {
    uint32_t generation = 0;  // bumped on release so stale handles miss
    bool alive = false;
    uint32_t voice = 0;
    uint32_t data = 0;  // index into data_
    uint32_t flags = 0;
    uint32_t rate = 0;
    // Kept as requested, before clamping; sound_frequency_to_pitch clamps on each conversion, and
    // a duplicate converts the same number again.
    uint32_t frequency = kSoundFrequencyOriginal;
    int32_t volume = 0;
    bool looped = false;
    Sound3d pending;  // what the next commit applies
    bool dirty = false;
};

namespace {

// Handle = generation in the high 16 bits, slot index + 1 in the low 16.
constexpr uint32_t make_id(uint32_t index, uint32_t generation) { return (generation << 16) | (index + 1); }
// Undoes the + 1 in make_id. An id whose low 16 bits are zero wraps to 0xFFFFFFFF, which the range
// checks in the lookups reject. For example, index 5 with generation 3 is id 0x00030006, and this
// returns 5.
constexpr uint32_t id_index(uint32_t id) { return (id & 0xFFFF) - 1; }
// A handle holds only the low 16 bits of the generation, so lookups mask the slot's 32-bit counter
// with 0xFFFF before comparing.
constexpr uint32_t id_generation(uint32_t id) { return id >> 16; }

}  // namespace

// Both pools are allocated once at full size and never grow, so slot pointers and indices stay
// valid for the device's lifetime.
SoundDevice::SoundDevice()
    : buffers_(new BufferSlot[kSoundMaxBuffers]), data_(new DataSlot[kSoundMaxBuffers]) {}

SoundDevice::~SoundDevice() { close(); }

bool SoundDevice::open(SoundBackendKind kind) {
    return open_with(kind == SoundBackendKind::openal ? make_openal_sound_backend()
                                                      : std::make_unique<NullSoundBackend>());
}

// The old device is closed first, so a failed open leaves the device closed rather than on its
// previous output, and handles from before stop matching either way.
bool SoundDevice::open_with(std::unique_ptr<SoundBackend> backend) {
    std::lock_guard<std::mutex> guard(lock_);
    close_locked();
    if (!backend || !backend->open()) return false;
    // Stored only after a successful open, so a non-null backend_ means "open" throughout this
    // class.
    backend_ = std::move(backend);
    // Listener settings made earlier, including those made while the device was closed, are
    // discarded here.
    listener_ = SoundListener{};
    backend_->begin_batch();
    backend_->set_listener(listener_);
    backend_->end_batch();
    // The defaults were just sent, so the first commit need not send them again.
    listener_dirty_ = false;
    return true;
}

void SoundDevice::close() {
    std::lock_guard<std::mutex> guard(lock_);
    close_locked();
}

// The caller must hold lock_. The mutex is not recursive, so open_with has to call this and not
// close().
void SoundDevice::close_locked() {
    if (!backend_) return;
    for (int i = 0; i < kSoundMaxStreams; ++i) {
        if (streams_[i]) backend_->release_stream(streams_[i]);
        streams_[i] = 0;
        // Raised for unused slots too; handles issued before the close then miss after a reopen.
        ++stream_generation_[i];
    }
    for (int i = 0; i < kSoundMaxBuffers; ++i) {
        BufferSlot& b = buffers_[i];
        if (b.alive) backend_->release_voice(b.voice);
        // The counter is carried across the reset. Starting again from 0 would let a handle from
        // before the close match a new buffer in the same slot.
        const uint32_t generation = b.generation + 1;
        b = BufferSlot{};
        b.generation = generation;
        DataSlot& d = data_[i];
        // Walking data slots rather than buffers releases shared data once, however many
        // duplicates use it.
        if (d.users > 0) backend_->release_data(d.backend_id);
        d = DataSlot{};
    }
    buffer_count_ = 0;
    backend_->close();
    backend_.reset();
}

bool SoundDevice::is_open() const {
    std::lock_guard<std::mutex> guard(lock_);
    return backend_ != nullptr;
}

// Resolves a handle to its live slot, or null for no buffer, a closed device, an index out of
// range, or a released slot. A hit implies an open backend, which is why callers use backend_
// without checking it. Call with lock_ held and drop the pointer before unlocking.
SoundDevice::BufferSlot* SoundDevice::find(SoundBuffer buffer) {
    if (!buffer || !backend_) return nullptr;
    const uint32_t index = id_index(buffer.id);
    if (index >= static_cast<uint32_t>(kSoundMaxBuffers)) return nullptr;
    BufferSlot& b = buffers_[index];
    return b.alive && (b.generation & 0xFFFF) == id_generation(buffer.id) ? &b : nullptr;
}

// The cast is only to share the lookup; the non-const version changes nothing.
const SoundDevice::BufferSlot* SoundDevice::find(SoundBuffer buffer) const {
    return const_cast<SoundDevice*>(this)->find(buffer);
}

// Takes the first free slot and gives it a voice on data slot `data`, whose backend_id must
// already be set. Call with lock_ held and the backend open. On failure neither the slot nor the
// user count has changed, so the caller only has to undo its own work.
bool SoundDevice::add_buffer(uint32_t data, uint32_t flags, uint32_t rate, SoundBuffer& out) {
    for (int i = 0; i < kSoundMaxBuffers; ++i) {
        BufferSlot& b = buffers_[i];
        if (b.alive) continue;
        uint32_t voice = 0;
        const bool is_3d = (flags & kSoundBuffer3d) != 0;
        // The voice starts from default 3D settings, the same as the fresh slot's pending ones, so
        // the slot can start out not dirty.
        if (!backend_->create_voice(data_[data].backend_id, is_3d, Sound3d{}, voice)) {
            platform_log("Sound: no voice for a new buffer");
            return false;
        }
        const uint32_t generation = b.generation;
        b = BufferSlot{};
        b.generation = generation;
        b.alive = true;
        b.voice = voice;
        b.data = data;
        b.flags = flags;
        b.rate = rate;
        ++data_[data].users;
        ++buffer_count_;
        out.id = make_id(static_cast<uint32_t>(i), generation & 0xFFFF);
        return true;
    }
    platform_log("Sound: all %d buffers are in use", kSoundMaxBuffers);
    return false;
}

bool SoundDevice::create_buffer(const SoundSamples& samples, uint32_t flags, SoundBuffer& out) {
    std::lock_guard<std::mutex> guard(lock_);
    out = SoundBuffer{};
    if (!backend_) return false;
    // frames() rounds down, so a single sample marked as stereo counts as 0 frames and is refused
    // too.
    if (samples.channels < 1 || samples.channels > 2 || samples.rate == 0 || samples.frames() == 0) {
        platform_log("Sound: empty or unsupported sample data (%d channels, %u Hz)", samples.channels,
                     samples.rate);
        return false;
    }
    // OpenAL does not position multi-channel data, so stereo is refused here instead of playing
    // unplaced.
    if ((flags & kSoundBuffer3d) && samples.channels != 1) {
        platform_log("Sound: a 3D buffer needs mono data, not %d channels", samples.channels);
        return false;
    }
    // A data slot is free whenever a buffer slot is, since each buffer holds at most one.
    int data = -1;
    for (int i = 0; i < kSoundMaxBuffers && data < 0; ++i)
        if (data_[i].users == 0) data = i;
    // Checked before the upload, so a full pool costs no copy of the samples.
    if (data < 0 || buffer_count_ >= kSoundMaxBuffers) {
        platform_log("Sound: all %d buffers are in use", kSoundMaxBuffers);
        return false;
    }
    uint32_t backend_id = 0;
    if (!backend_->create_data(samples, backend_id)) {
        platform_log("Sound: the output refused %zu frames of sample data", samples.frames());
        return false;
    }
    // Must be set before add_buffer, which passes it to create_voice. The slot still has 0 users
    // until that succeeds.
    data_[data].backend_id = backend_id;
    if (!add_buffer(static_cast<uint32_t>(data), flags, samples.rate, out)) {
        // No buffer was counted as a user, so the release path that counts down to 0 would never
        // run for this data; it is freed by hand.
        backend_->release_data(backend_id);
        data_[data] = DataSlot{};
        return false;
    }
    return true;
}

// The file is read and decoded before create_buffer takes the lock, so a slow load does not hold
// up other threads' sound calls.
bool SoundDevice::load_wave(const char* path, uint32_t flags, SoundBuffer& out) {
    out = SoundBuffer{};
    SoundSamples samples;
    if (!sound_read_wave(path, samples)) return false;
    return create_buffer(samples, flags, out);
}

// The source is passed by value, so clearing out first is harmless even when both name the same
// variable. Only settings are carried over; the new voice does not take the source's play
// position.
bool SoundDevice::duplicate_buffer(SoundBuffer source, SoundBuffer& out) {
    std::lock_guard<std::mutex> guard(lock_);
    out = SoundBuffer{};
    const BufferSlot* s = find(source);
    if (!s) return false;
    const BufferSlot copy = *s;
    if (!add_buffer(copy.data, copy.flags, copy.rate, out)) return false;
    // Cannot be null: add_buffer has just filled this slot under the same lock.
    BufferSlot& d = *find(out);
    d.frequency = copy.frequency;
    d.volume = copy.volume;
    // Includes source settings not yet committed. They are sent to the new voice below at once, so
    // the duplicate can have them before the source does, and it needs no dirty flag.
    d.pending = copy.pending;
    backend_->set_pitch(d.voice, sound_frequency_to_pitch(d.frequency, d.rate));
    backend_->set_gain(d.voice, sound_volume_to_gain(d.volume));
    if (d.flags & kSoundBuffer3d) {
        backend_->begin_batch();
        backend_->set_3d(d.voice, d.pending);
        backend_->end_batch();
    }
    return true;
}

// The caller's handle is cleared even when it was stale. The lookup comes first because it needs
// the id.
void SoundDevice::release_buffer(SoundBuffer& buffer) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    buffer = SoundBuffer{};
    if (!b) return;
    // The voice goes before the data it plays from, as this may be the data's last user.
    backend_->release_voice(b->voice);
    DataSlot& d = data_[b->data];
    // With a buffer and one duplicate, the first release takes users from 2 to 1 and keeps the
    // data; the second reaches 0 and frees it.
    if (--d.users == 0) {
        backend_->release_data(d.backend_id);
        d = DataSlot{};
    }
    const uint32_t generation = b->generation + 1;
    *b = BufferSlot{};
    b->generation = generation;
    --buffer_count_;
}

int SoundDevice::buffer_count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return buffer_count_;
}

void SoundDevice::play(SoundBuffer buffer, bool looped) {
    std::lock_guard<std::mutex> guard(lock_);
    if (BufferSlot* b = find(buffer)) backend_->play(b->voice, looped);
}

void SoundDevice::stop(SoundBuffer buffer) {
    std::lock_guard<std::mutex> guard(lock_);
    if (BufferSlot* b = find(buffer)) backend_->stop(b->voice);
}

void SoundDevice::rewind(SoundBuffer buffer) {
    std::lock_guard<std::mutex> guard(lock_);
    if (BufferSlot* b = find(buffer)) backend_->rewind(b->voice);
}

bool SoundDevice::is_playing(SoundBuffer buffer) const {
    std::lock_guard<std::mutex> guard(lock_);
    const BufferSlot* b = find(buffer);
    return b && backend_->playing(b->voice);
}

void SoundDevice::set_frequency(SoundBuffer buffer, uint32_t frequency) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b) return;
    b->frequency = frequency;
    backend_->set_pitch(b->voice, sound_frequency_to_pitch(frequency, b->rate));
}

void SoundDevice::set_volume(SoundBuffer buffer, int32_t volume) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b) return;
    // Stored clamped, unlike the frequency, so the slot holds a volume within range.
    b->volume = std::clamp(volume, kSoundVolumeMin, kSoundVolumeMax);
    backend_->set_gain(b->voice, sound_volume_to_gain(b->volume));
}

uint32_t SoundDevice::sample_rate(SoundBuffer buffer) const {
    std::lock_guard<std::mutex> guard(lock_);
    const BufferSlot* b = find(buffer);
    return b ? b->rate : 0;
}

namespace {

// One NaN or infinite component rejects the whole vector, and the setters then keep the previous
// value.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Like the other 3D setters, this only records the value and marks the slot; the backend hears of
// it in commit_deferred.
void SoundDevice::set_position(SoundBuffer buffer, const Vec3& position) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b || !(b->flags & kSoundBuffer3d) || !finite(position)) return;
    b->pending.position = position;
    b->dirty = true;
}

void SoundDevice::set_velocity(SoundBuffer buffer, const Vec3& velocity) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b || !(b->flags & kSoundBuffer3d) || !finite(velocity)) return;
    b->pending.velocity = velocity;
    b->dirty = true;
}

void SoundDevice::set_min_distance(SoundBuffer buffer, float distance) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b || !(b->flags & kSoundBuffer3d) || !std::isfinite(distance)) return;
    b->pending.min_distance = std::max(distance, 0.0f);
    b->dirty = true;
}

// Only NaN is refused here, so positive infinity is accepted as "no maximum", while
// set_min_distance ignores it.
void SoundDevice::set_max_distance(SoundBuffer buffer, float distance) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b || !(b->flags & kSoundBuffer3d) || std::isnan(distance)) return;
    b->pending.max_distance = std::max(distance, 0.0f);
    b->dirty = true;
}

void SoundDevice::set_head_relative(SoundBuffer buffer, bool relative) {
    std::lock_guard<std::mutex> guard(lock_);
    BufferSlot* b = find(buffer);
    if (!b || !(b->flags & kSoundBuffer3d)) return;
    b->pending.head_relative = relative;
    b->dirty = true;
}

Sound3d SoundDevice::settings_3d(SoundBuffer buffer) const {
    std::lock_guard<std::mutex> guard(lock_);
    const BufferSlot* b = find(buffer);
    return b ? b->pending : Sound3d{};
}

void SoundDevice::set_listener_position(const Vec3& position) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!finite(position)) return;
    listener_.position = position;
    listener_dirty_ = true;
}

void SoundDevice::set_listener_velocity(const Vec3& velocity) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!finite(velocity)) return;
    listener_.velocity = velocity;
    listener_dirty_ = true;
}

// Both vectors are checked before either is stored, so front and top change together or not at
// all.
void SoundDevice::set_listener_orientation(const Vec3& front, const Vec3& top) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!finite(front) || !finite(top)) return;
    listener_.front = front;
    listener_.top = top;
    listener_dirty_ = true;
}

void SoundDevice::set_doppler_factor(float factor) {
    std::lock_guard<std::mutex> guard(lock_);
    // std::clamp passes NaN through, so it is caught first; infinity is simply clamped to 10.
    if (std::isnan(factor)) return;
    listener_.doppler_factor = std::clamp(factor, 0.0f, 10.0f);
    listener_dirty_ = true;
}

// Sends only what changed since the last commit. Three set_position calls in one frame cost a
// single set_3d with the last position. When the device is closed it returns before clearing any
// flag.
void SoundDevice::commit_deferred() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!backend_) return;
    backend_->begin_batch();
    if (listener_dirty_) backend_->set_listener(listener_);
    listener_dirty_ = false;
    for (int i = 0; i < kSoundMaxBuffers; ++i) {
        BufferSlot& b = buffers_[i];
        if (!b.alive || !b.dirty) continue;
        backend_->set_3d(b.voice, b.pending);
        b.dirty = false;
    }
    backend_->end_batch();
}

// Returns the backend's stream id, not a slot, with 0 for none. This relies on backend ids being
// non-zero, as 0 in streams_ also marks a free slot. Call with lock_ held.
uint32_t SoundDevice::find_stream(SoundStream stream) const {
    if (!stream || !backend_) return 0;
    const uint32_t index = id_index(stream.id);
    if (index >= static_cast<uint32_t>(kSoundMaxStreams)) return 0;
    if ((stream_generation_[index] & 0xFFFF) != id_generation(stream.id)) return 0;
    return streams_[index];
}

bool SoundDevice::create_stream(SoundStream& out) {
    std::lock_guard<std::mutex> guard(lock_);
    out = SoundStream{};
    if (!backend_) return false;
    for (int i = 0; i < kSoundMaxStreams; ++i) {
        if (streams_[i]) continue;
        if (!backend_->create_stream(streams_[i])) {
            // Keeps the slot free whatever the failed call wrote into it.
            streams_[i] = 0;
            platform_log("Sound: the output refused a stream");
            return false;
        }
        out.id = make_id(static_cast<uint32_t>(i), stream_generation_[i] & 0xFFFF);
        return true;
    }
    platform_log("Sound: all %d streams are in use", kSoundMaxStreams);
    return false;
}

void SoundDevice::release_stream(SoundStream& stream) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t id = find_stream(stream);
    if (id) {
        // Taken from the handle while it still holds its id; the handle is cleared at the end even
        // if it was stale.
        const uint32_t index = id_index(stream.id);
        backend_->release_stream(id);
        streams_[index] = 0;
        ++stream_generation_[index];
    }
    stream = SoundStream{};
}

bool SoundDevice::stream_queue(SoundStream stream, const int16_t* samples, size_t frames, int channels,
                               uint32_t rate) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t id = find_stream(stream);
    if (!id || !samples || frames == 0 || channels < 1 || channels > 2 || rate == 0) return false;
    return backend_->stream_queue(id, samples, frames, channels, rate);
}

int SoundDevice::stream_pending(SoundStream stream) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t id = find_stream(stream);
    return id ? backend_->stream_pending(id) : 0;
}

void SoundDevice::stream_play(SoundStream stream) {
    std::lock_guard<std::mutex> guard(lock_);
    if (const uint32_t id = find_stream(stream)) backend_->stream_play(id);
}

void SoundDevice::stream_flush(SoundStream stream) {
    std::lock_guard<std::mutex> guard(lock_);
    if (const uint32_t id = find_stream(stream)) backend_->stream_flush(id);
}

void SoundDevice::stream_set_gain(SoundStream stream, float gain) {
    std::lock_guard<std::mutex> guard(lock_);
    // As with the Doppler factor, NaN would pass through std::clamp, so the old gain is kept
    // instead.
    if (std::isnan(gain)) return;
    if (const uint32_t id = find_stream(stream)) backend_->stream_set_gain(id, std::clamp(gain, 0.0f, 1.0f));
}

bool SoundDevice::stream_playing(SoundStream stream) {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t id = find_stream(stream);
    return id && backend_->stream_playing(id);
}
