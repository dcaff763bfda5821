// The music player as the scene reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

/// The music player (one track at a time).
class Music {
public:
    virtual ~Music() = default;
    /// Opens a file; failures are silent.
    virtual void music_open(const char* path) { (void)path; }
    /// Plays with the end-of-track notice to the main window.
    virtual void music_play() {}
    virtual void music_stop() {}
    virtual void music_close() {}
    /// Volume 0..1000 (clamped).
    virtual void music_set_volume(int32_t volume) { (void)volume; }
};
