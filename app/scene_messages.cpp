// What the window procedure hands to the scene: messages, size changes and
// the end of a music track.
#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "app/scene.h"

// Key commands and the join timer are handled here once they exist.
void scene_on_message(const WindowMessage&) {}

bool scene_on_resize() {
    D3DApp& a = app();
    if (!a.windowed) return false;
    return a.reset_device();
}

// The next track is chosen by the music player once it exists.
void scene_play_next_music() {}
