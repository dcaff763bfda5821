// The system side of the sound device, and the null backend tests inspect.
// The device front end (sound.cpp) does the pools, argument checks, unit
// conversions and the deferral of 3D settings; a backend only moves data and
// settings to the output. Backend calls are serialised by the device's lock.
#pragma once

#include "platform/sound.h"

#include <cstdint>
#include <vector>

/// Turns a vector of the game's left-handed frame into OpenAL's right-handed
/// frame (z negated).
inline Vec3 sound_to_openal(const Vec3& v) { return {v.x, v.y, -v.z}; }

/// Backend ids are non-zero; 0 means "none".
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Opens the output; false when there is none.
    [[nodiscard]] virtual bool open() = 0;
    virtual void close() = 0;

    /// Stores sample data; `out` receives its id.
    [[nodiscard]] virtual bool create_data(const SoundSamples& samples, uint32_t& out) = 0;
    virtual void release_data(uint32_t data) = 0;
    /// Makes a voice that plays `data`; 3D voices get `settings`, others play
    /// unattenuated at the listener.
    [[nodiscard]] virtual bool create_voice(uint32_t data, bool is_3d, const Sound3d& settings, uint32_t& out) = 0;
    virtual void release_voice(uint32_t voice) = 0;
    /// Starts (or, when playing, only changes looping).
    virtual void play(uint32_t voice, bool looped) = 0;
    /// Pauses at the current position.
    virtual void stop(uint32_t voice) = 0;
    virtual void rewind(uint32_t voice) = 0;
    [[nodiscard]] virtual bool playing(uint32_t voice) = 0;
    /// Playback speed factor (> 0) and gain factor (0..1).
    virtual void set_pitch(uint32_t voice, float pitch) = 0;
    virtual void set_gain(uint32_t voice, float gain) = 0;

    /// 3D updates between begin_batch and end_batch take effect together.
    virtual void begin_batch() = 0;
    virtual void end_batch() = 0;
    virtual void set_3d(uint32_t voice, const Sound3d& settings) = 0;
    virtual void set_listener(const SoundListener& listener) = 0;

    [[nodiscard]] virtual bool create_stream(uint32_t& out) = 0;
    virtual void release_stream(uint32_t stream) = 0;
    [[nodiscard]] virtual bool stream_queue(uint32_t stream, const int16_t* samples, size_t frames, int channels,
                                            uint32_t rate) = 0;
    virtual int stream_pending(uint32_t stream) = 0;
    virtual void stream_play(uint32_t stream) = 0;
    virtual void stream_flush(uint32_t stream) = 0;
    virtual void stream_set_gain(uint32_t stream, float gain) = 0;
    [[nodiscard]] virtual bool stream_playing(uint32_t stream) = 0;
};

/// Creates the OpenAL backend.
std::unique_ptr<SoundBackend> make_openal_sound_backend();

/// A backend without output. It keeps what every voice, stream and the
/// listener were last told, and counts calls. Once-played voices run for their
/// length (scaled by pitch) on the clock that `advance` moves; streams take
/// their chunks at once and remember what they were given.
class NullSoundBackend final : public SoundBackend {
public:
    struct Voice {
        bool alive = false;
        uint32_t data = 0;
        bool is_3d = false;
        bool playing = false;
        bool looped = false;
        double position = 0;   ///< frames played
        float pitch = 1;
        float gain = 1;
        Sound3d settings;      ///< as last applied (world frame)
        int play_calls = 0;    ///< play calls that started the voice
    };
    struct Stream {
        bool alive = false;
        float gain = 1;
        size_t frames = 0;     ///< frames queued in total
        int chunks = 0;        ///< chunks queued in total
        int flushes = 0;
        int peak = 0;          ///< largest absolute sample queued
        uint32_t rate = 0;     ///< rate of the last chunk
    };
    struct Data {
        bool alive = false;
        size_t frames = 0;
        int channels = 0;
        uint32_t rate = 0;
    };

    /// Lets the next open fail (a machine without sound).
    void fail_open(bool fail) { fail_open_ = fail; }
    /// Moves the clock: once-played voices advance and stop at their end.
    void advance(double seconds);

    const Voice* voice(uint32_t id) const;
    const Stream* stream(uint32_t id) const;
    const SoundListener& listener() const { return listener_; }
    int batches() const { return batches_; }   ///< end_batch calls
    int live_data() const;                     ///< sample data stores alive

    [[nodiscard]] bool open() override;  // See: SoundBackend
    void close() override;
    [[nodiscard]] bool create_data(const SoundSamples& samples, uint32_t& out) override;
    void release_data(uint32_t data) override;
    [[nodiscard]] bool create_voice(uint32_t data, bool is_3d, const Sound3d& settings, uint32_t& out) override;
    void release_voice(uint32_t voice) override;
    void play(uint32_t voice, bool looped) override;
    void stop(uint32_t voice) override;
    void rewind(uint32_t voice) override;
    [[nodiscard]] bool playing(uint32_t voice) override;
    void set_pitch(uint32_t voice, float pitch) override;
    void set_gain(uint32_t voice, float gain) override;
    void begin_batch() override {}
    void end_batch() override { ++batches_; }
    void set_3d(uint32_t voice, const Sound3d& settings) override;
    void set_listener(const SoundListener& listener) override { listener_ = listener; }
    [[nodiscard]] bool create_stream(uint32_t& out) override;
    void release_stream(uint32_t stream) override;
    [[nodiscard]] bool stream_queue(uint32_t stream, const int16_t* samples, size_t frames, int channels,
                                    uint32_t rate) override;
    int stream_pending(uint32_t) override { return 0; }
    void stream_play(uint32_t) override {}
    void stream_flush(uint32_t stream) override;
    void stream_set_gain(uint32_t stream, float gain) override;
    [[nodiscard]] bool stream_playing(uint32_t) override { return false; }

private:
    Voice* voice_at(uint32_t id);
    Stream* stream_at(uint32_t id);

    std::vector<Data> data_;      // id = index + 1
    std::vector<Voice> voices_;   // id = index + 1
    std::vector<Stream> streams_; // id = index + 1
    SoundListener listener_;
    int batches_ = 0;
    bool fail_open_ = false;
};
