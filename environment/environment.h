// The sky, the weather, the sea and the thermals: the folder's face. The
// program builds the sky and the sea with their factories (the scene's Sky
// and Sea, app/sky.h and app/sea.h, are how every other folder reaches them)
// and registers their programs before the device is made. The objects
// themselves with their colour table, domes, stars, clouds, precipitation,
// wakes and thermal columns are the folder's own, in
// environment/environment_local.h.
#pragma once

#include <cstdint>

#include "app/faces/sea.h"
#include "app/faces/sky.h"

// ---- The sky ----

/// A sky for the scene's neighbour factories (the program's sky).
Sky* sky_object_construct();
/// Vertex program of the plain sky dome with layered fog.
inline constexpr uint32_t kSkyDomeVertexProgram = 182;
/// Registers the sky dome's vertex program with the device's program registry; call it
/// before the device is made so that it builds at once. Harmless when repeated.
[[nodiscard]] bool sky_register_programs();

// ---- The sea ----

/// A sea for the scene's neighbour factories (the program's sea).
Sea* sea_object_construct();
/// Registers the sixteen sea programs with the render device's registry; false
/// when the registry refuses one.
[[nodiscard]] bool register_sea_programs();
