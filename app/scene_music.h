// The music player the program's scene is built with.
#pragma once

#include "app/neighbours.h"

/// A music player over the sound device of sound_system(); end notices go to
/// the main window. Null when out of memory.
Music* scene_music_construct();
