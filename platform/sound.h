// Sound effects: a device with one listener, sound buffers read from RIFF
// wave files that play once or looped with their own frequency, volume and 3D
// placement, and streams that the music player and the speech voice feed.
//
// Units and conventions are those the game is written in: volume in
// hundredths of a decibel (0 = as recorded, -10000 = silent), frequency in Hz
// (0 = the file's own rate), positions in metres in the left-handed world
// frame (x right, y up, z forward), velocities in metres per second. 3D
// settings are deferred: they take effect together at the next
// commit_deferred, once per frame. Everything else takes effect at once.
//
// Distances follow the inverse-clamped model: full level up to the minimum
// distance, then level = minimum / distance, constant beyond the maximum
// distance. Doppler uses the listener's and the buffers' velocities.
#pragma once

#include "platform/math3d.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

/// Most sound buffers alive at once (duplicates included).
inline constexpr int kSoundMaxBuffers = 1024;
/// Most streams alive at once (music, speech).
inline constexpr int kSoundMaxStreams = 4;
/// Volume range, hundredths of a decibel: silent .. as recorded.
inline constexpr int32_t kSoundVolumeMin = -10000;
inline constexpr int32_t kSoundVolumeMax = 0;
/// Frequency meaning "the file's own sample rate".
inline constexpr uint32_t kSoundFrequencyOriginal = 0;
/// Frequency range a buffer accepts, Hz; other values are clamped.
inline constexpr uint32_t kSoundFrequencyMin = 100;
inline constexpr uint32_t kSoundFrequencyMax = 200000;
/// Default minimum and maximum distance of a 3D buffer, metres.
inline constexpr float kSoundDefaultMinDistance = 1.0f;
inline constexpr float kSoundDefaultMaxDistance = 1.0e9f;
/// Largest sample data a wave file may hold, bytes; larger files are refused.
inline constexpr uint32_t kSoundMaxWaveBytes = 64u << 20;

/// Buffer flag: the buffer is placed in 3D (needs mono data).
inline constexpr uint32_t kSoundBuffer3d = 1;

/// A sound buffer; id 0 is "no buffer", which every call ignores.
struct SoundBuffer {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// A stream: a queue of sample chunks played one after another; id 0 is none.
struct SoundStream {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Decoded sample data: signed 16-bit, interleaved by channel.
struct SoundSamples {
    std::vector<int16_t> data;
    int channels = 0;    ///< 1 mono, 2 stereo.
    uint32_t rate = 0;   ///< Sample frames per second.
    size_t frames() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
};

/// 3D settings of a buffer (world frame, see the top of this file).
struct Sound3d {
    Vec3 position{0, 0, 0};                          ///< metres
    Vec3 velocity{0, 0, 0};                          ///< metres per second
    float min_distance = kSoundDefaultMinDistance;   ///< metres, full level inside
    float max_distance = kSoundDefaultMaxDistance;   ///< metres, no further fall-off beyond
    bool head_relative = false;                      ///< position and velocity are relative to the listener
};

/// The listener (world frame).
struct SoundListener {
    Vec3 position{0, 0, 0};   ///< metres
    Vec3 velocity{0, 0, 0};   ///< metres per second
    Vec3 front{0, 0, 1};      ///< facing direction
    Vec3 top{0, 1, 0};        ///< up direction of the head
    float doppler_factor = 1; ///< 0 none, 1 real world, up to 10
};

/// Gain factor of a volume in hundredths of a decibel: 10^(v / 2000), with v
/// clamped to kSoundVolumeMin..kSoundVolumeMax.
float sound_volume_to_gain(int32_t volume);
/// Playback speed of a buffer recorded at `sample_rate` Hz when played at
/// `frequency` Hz (clamped to kSoundFrequencyMin..Max; kSoundFrequencyOriginal
/// gives 1).
float sound_frequency_to_pitch(uint32_t frequency, uint32_t sample_rate);

/// Reads a RIFF wave file (any PCM or compressed format the decoder knows,
/// 1 or 2 channels) into 16-bit samples. A missing, corrupt or truncated file,
/// a data chunk that claims more than the file holds, or data over
/// kSoundMaxWaveBytes gives one log line and false.
[[nodiscard]] bool sound_read_wave(const char* path, SoundSamples& out);
/// The same for a file already in memory; `name` is used in the log line.
[[nodiscard]] bool sound_read_wave_memory(const void* bytes, size_t size, const char* name, SoundSamples& out);

/// Which implementation the device drives.
enum class SoundBackendKind : uint8_t {
    openal,  ///< OpenAL Soft on the default output (ALSOFT_DRIVERS selects the driver).
    null,    ///< No output: keeps every setting and counts calls (see sound_local.h).
};

class SoundBackend;  // sound_local.h

/// The sound device. All calls may come from any thread (a lock serialises
/// them); only one open OpenAL device may exist in a process at a time.
class SoundDevice {
public:
    SoundDevice();
    ~SoundDevice();  ///< closes the device
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    /// Opens the output and the listener (at the origin facing +z, Doppler
    /// factor 1). False (logged) when no output can be opened.
    [[nodiscard]] bool open(SoundBackendKind kind);
    /// Opens over a given backend (tests). False when it cannot open.
    [[nodiscard]] bool open_with(std::unique_ptr<SoundBackend> backend);
    /// Releases every buffer and stream and closes the output. Safe to call twice.
    void close();
    bool is_open() const;

    /// Makes a buffer from samples. kSoundBuffer3d with stereo data fails
    /// (logged). False when the device is closed or kSoundMaxBuffers are alive.
    [[nodiscard]] bool create_buffer(const SoundSamples& samples, uint32_t flags, SoundBuffer& out);
    /// Reads a wave file (sound_read_wave) into a new buffer.
    [[nodiscard]] bool load_wave(const char* path, uint32_t flags, SoundBuffer& out);
    /// A second buffer sharing the sample data of `source`, with its own play
    /// state, frequency, volume and 3D settings (copied from the source).
    [[nodiscard]] bool duplicate_buffer(SoundBuffer source, SoundBuffer& out);
    /// Stops and frees a buffer and sets it to none; harmless for none or twice.
    void release_buffer(SoundBuffer& buffer);
    /// Buffers alive.
    int buffer_count() const;

    /// Plays from the current position, once or looping until stopped. A
    /// buffer already playing keeps its position and takes the new looping.
    void play(SoundBuffer buffer, bool looped);
    /// Stops, keeping the position (play resumes there).
    void stop(SoundBuffer buffer);
    /// Sets the play position to the start.
    void rewind(SoundBuffer buffer);
    /// True while the buffer plays.
    bool is_playing(SoundBuffer buffer) const;
    /// Playback frequency in Hz (see sound_frequency_to_pitch).
    void set_frequency(SoundBuffer buffer, uint32_t frequency);
    /// Volume in hundredths of a decibel (see sound_volume_to_gain).
    void set_volume(SoundBuffer buffer, int32_t volume);
    /// The sample rate the buffer was recorded at, Hz; 0 for none.
    uint32_t sample_rate(SoundBuffer buffer) const;

    /// Deferred 3D settings of a 3D buffer (ignored for other buffers).
    void set_position(SoundBuffer buffer, const Vec3& position);
    void set_velocity(SoundBuffer buffer, const Vec3& velocity);
    /// Metres; values below 0 are taken as 0.
    void set_min_distance(SoundBuffer buffer, float distance);
    void set_max_distance(SoundBuffer buffer, float distance);
    void set_head_relative(SoundBuffer buffer, bool relative);
    /// The 3D settings as they will be after the next commit.
    Sound3d settings_3d(SoundBuffer buffer) const;

    /// Deferred listener settings.
    void set_listener_position(const Vec3& position);
    void set_listener_velocity(const Vec3& velocity);
    void set_listener_orientation(const Vec3& front, const Vec3& top);
    /// 0..10, clamped.
    void set_doppler_factor(float factor);
    /// Applies every deferred 3D and listener setting at once.
    void commit_deferred();

    /// Makes a stream (not placed in 3D, not attenuated).
    [[nodiscard]] bool create_stream(SoundStream& out);
    /// Stops and frees a stream and sets it to none; harmless for none or twice.
    void release_stream(SoundStream& stream);
    /// Appends a chunk of interleaved samples (1 or 2 channels, rate in Hz).
    [[nodiscard]] bool stream_queue(SoundStream stream, const int16_t* samples, size_t frames, int channels,
                                    uint32_t rate);
    /// Chunks queued and not yet finished playing.
    int stream_pending(SoundStream stream);
    /// Starts playing the queued chunks (again, after running dry); harmless while playing.
    void stream_play(SoundStream stream);
    /// Stops and drops every queued chunk.
    void stream_flush(SoundStream stream);
    /// Gain factor, 0..1.
    void stream_set_gain(SoundStream stream, float gain);
    /// True while the stream plays.
    bool stream_playing(SoundStream stream);

    /// The backend, for tests that inspect the null backend; null when closed.
    SoundBackend* backend() { return backend_.get(); }

private:
    struct BufferSlot;
    struct DataSlot;
    BufferSlot* find(SoundBuffer buffer);
    const BufferSlot* find(SoundBuffer buffer) const;
    uint32_t find_stream(SoundStream stream) const;
    [[nodiscard]] bool add_buffer(uint32_t data, uint32_t flags, uint32_t rate, SoundBuffer& out);
    void close_locked();

    mutable std::mutex lock_;
    std::unique_ptr<SoundBackend> backend_;
    std::unique_ptr<BufferSlot[]> buffers_;
    std::unique_ptr<DataSlot[]> data_;
    uint32_t streams_[kSoundMaxStreams] = {};
    uint32_t stream_generation_[kSoundMaxStreams] = {};
    SoundListener listener_;
    bool listener_dirty_ = false;
    int buffer_count_ = 0;
};
