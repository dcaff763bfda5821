// SoundSystem: the sound device with the sound and music switches and the
// volumes the settings file keeps. Every sound of the game (wind, waves,
// engines, parts, animals, clicks) is one buffer loaded here from a ".wav"
// file and owned by the object that loaded it; the play, stop, frequency and
// volume calls below drive it. 3D settings (positions, velocities, the
// listener) are deferred and take effect together at commit_sound_3d, once a
// frame. Main thread only.
#pragma once

#include <cstdint>

#include "platform/sound.h"

/// Default volumes, hundredths of a decibel (0 as recorded, negative quieter).
inline constexpr int32_t kDefaultVolumeWind = -1500;
inline constexpr int32_t kDefaultVolumeWave = -1000;
inline constexpr int32_t kDefaultVolumeEngine = -500;
inline constexpr int32_t kDefaultVolumeSounds = 0;
/// Default music volume on the music player's scale 0..1000.
inline constexpr int32_t kDefaultVolumeMusic = 500;

/// The sound object. See the file comment.
class SoundSystem {
public:
    SoundSystem() = default;
    ~SoundSystem();  ///< runs release_sound
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    /// Opens the output on `backend_kind` with the listener at the origin and
    /// a Doppler factor of 1. False (logged) when there is no output; the
    /// game then runs silent.
    [[nodiscard]] bool init_sound();
    /// Closes the output and frees every buffer. Safe to call twice.
    void release_sound();
    /// Loads a ".wav" file (a content path) into a new 3D buffer; the file
    /// must be mono. False, with "Failed to load <path>" in the log, for a
    /// missing, corrupt or stereo file; false without a log line while the
    /// sound is not ready. `out` is none after any failure.
    [[nodiscard]] bool load_wave(const char* path, SoundBuffer& out);
    /// Frees a buffer and sets it to none; harmless for none.
    void release_wave(SoundBuffer& buffer);

    /// Plays once from the current position (nothing for none or while sound_on is 0).
    void play_sound(SoundBuffer buffer);
    /// Plays looping (nothing for none or while sound_on is 0).
    void play_sound_looped(SoundBuffer buffer);
    /// Stops, rewinds and plays once (nothing for none or while sound_on is 0).
    void restart_sound(SoundBuffer buffer);
    /// Stops, whatever sound_on says.
    void stop_sound(SoundBuffer buffer);
    /// Playback frequency, Hz (100..200000; higher plays faster and higher).
    void set_sound_frequency(SoundBuffer buffer, uint32_t frequency);
    /// Volume, hundredths of a decibel (-10000..0).
    void set_sound_volume(SoundBuffer buffer, int32_t volume);

    /// Deferred 3D settings of a buffer: position (metres, world frame) and
    /// velocity (m/s), and the distances (metres) inside which it plays at
    /// full level and beyond which it fades no further.
    void set_sound_position(SoundBuffer buffer, const Vec3& position);
    void set_sound_velocity(SoundBuffer buffer, const Vec3& velocity);
    void set_sound_distances(SoundBuffer buffer, float min_distance, float max_distance);
    /// Deferred listener: position (metres), velocity (m/s), facing and up directions.
    void set_listener(const Vec3& position, const Vec3& velocity, const Vec3& front, const Vec3& top);
    /// Applies every deferred 3D setting at once; the frame update calls it once a frame.
    void commit_sound_3d();

    /// Music may play: the output is open and "[music_on]" is set.
    bool music_playable() const { return sound_ready && music_on; }
    /// The device, for the music player and the speech voice.
    SoundDevice& device() { return device_; }

    SoundBackendKind backend_kind = SoundBackendKind::openal;  ///< output init_sound opens (tests: null)
    uint8_t sound_on = 1;    ///< "[sound_on]": sound effects play
    uint8_t music_on = 1;    ///< "[music_on]": music plays
    uint8_t sound_ready = 0; ///< the output is open
    int32_t volume_wind = kDefaultVolumeWind;      ///< "[volume_wind]", hundredths of a dB
    int32_t volume_wave = kDefaultVolumeWave;      ///< "[volume_wave]", hundredths of a dB
    int32_t volume_engine = kDefaultVolumeEngine;  ///< "[volume_engine]", hundredths of a dB
    int32_t volume_sounds = kDefaultVolumeSounds;  ///< "[volume_sounds]": other effects, hundredths of a dB
    int32_t volume_music = kDefaultVolumeMusic;    ///< "[volume_music]", 0..1000

private:
    SoundDevice device_;
};

/// The sound object of the running program.
SoundSystem& sound_system();
