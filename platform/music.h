// The music player: one track at a time (MP3, or any file libsndfile
// decodes), streamed from disk into a stream of the sound device on a thread
// of its own, with a notice when a track started by `play` ends.
#pragma once

#include "platform/sound.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class Window;  // platform/window.h

/// Music volume range: 0 silent .. 1000 full.
inline constexpr int32_t kMusicVolumeMax = 1000;

/// Gain factor of a music volume (clamped to 0..kMusicVolumeMax): volume / 1000.
float music_volume_to_gain(int32_t volume);

/// Receives the end of a track: `code` is music_notify_successful when the
/// track played to its end, music_notify_aborted when a playing track was
/// stopped or closed (codes of platform/window.h). Called on the player's own
/// thread, or on the caller's thread from stop and close; it must not call
/// back into the player.
using MusicNotifyFn = void (*)(void* user, uint64_t code);

/// One music track. Calls come from one thread (the main thread); the sound
/// device must outlive the player (or the player be closed first).
class MusicPlayer {
public:
    MusicPlayer() = default;
    ~MusicPlayer();  ///< closes the track
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    /// Sets where end notices go (null: nowhere).
    void set_notify(MusicNotifyFn fn, void* user);
    /// Sends end notices to a window as msg_music_notify with the code as
    /// wparam (null: nowhere). The window must outlive the player.
    void set_notify_window(Window* window);
    /// Opens a track for playing through `device`. False when a track is
    /// already open (close it first), the device is closed, or the file is
    /// missing or cannot be decoded (logged, except for a missing file).
    [[nodiscard]] bool open(SoundDevice& device, const char* path);
    /// Plays from the current position; the end of the track sends
    /// music_notify_successful. At the end already, the notice follows at once.
    /// False when no track is open.
    [[nodiscard]] bool play();
    /// Stops playing; play resumes near the same place.
    void stop();
    /// Stops and closes the track. Safe to call twice.
    void close();
    /// Volume 0..1000 (see music_volume_to_gain); kept across tracks.
    void set_volume(int32_t volume);

    bool is_open() const;
    /// True from play until the track ends or is stopped.
    bool is_playing() const;

private:
    static void run(MusicPlayer* self);
    void notify(uint64_t code);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    SoundDevice* device_ = nullptr;
    SoundStream stream_;
    void* file_ = nullptr;  // the decoder's handle
    int channels_ = 0;
    uint32_t rate_ = 0;
    bool playing_ = false;
    bool at_end_ = false;   // the decoder has delivered the whole track
    bool quit_ = false;
    int32_t volume_ = kMusicVolumeMax;
    MusicNotifyFn notify_fn_ = nullptr;
    void* notify_user_ = nullptr;
};
