// The music player the program's scene is built with.
#pragma once

#include <cstddef>

#include "app/neighbours.h"

/// Longest music path a player opens, in characters.
inline constexpr size_t kMaxMusicPath = 95;

/// A music player over the sound device of sound_system(); end notices go to
/// the main window. Null when out of memory.
Music* scene_music_construct();
