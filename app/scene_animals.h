// The running scene's animal flocks as the folders above the application core
// read them (the echo sounder finds fish under the vessel). Main thread only.
#pragma once

#include <cstdint>

class Animal;

/// The scene's flock table, valid until the table changes, with its count in
/// `count`; null and 0 without a scene.
Animal* const* scene_view_animals(int32_t& count);
