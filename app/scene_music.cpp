// The scene's music player: one track at a time through the sound device,
// with the end of a track posted to the main window so that the next one can
// be chosen there.
#include <cstring>
#include <new>
#include <string>

#include "app/app.h"
#include "app/scene_music.h"
#include "app/sound_system.h"
#include "platform/files.h"
#include "platform/music.h"

namespace {

class SceneMusic final : public Music {
public:
    void music_open(const char* path) override {  // See: Music
        if (!path) return;
        // Music paths fit a command of 120 characters: at most 95 of them.
        if (std::strlen(path) > kMaxMusicPath) {
            log_printf("Music path too long, not played: %.60s...", path);
            return;
        }
        player_.close();
        player_.set_notify_window(app().window);
        const std::string on_disk = resolve_path(path);
        // Failures are silent: a missing track simply does not play.
        (void)player_.open(sound_system().device(), on_disk.c_str());
    }
    void music_play() override { (void)player_.play(); }  // See: Music
    void music_stop() override { player_.stop(); }        // See: Music
    void music_close() override { player_.close(); }      // See: Music
    void music_set_volume(int32_t volume) override { player_.set_volume(volume); }  // See: Music

private:
    MusicPlayer player_;
};

}  // namespace

Music* scene_music_construct() { return new (std::nothrow) SceneMusic; }
