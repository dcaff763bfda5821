// The land and the earth globe: the folder's face. The program builds the
// land and the globe with their factories (the scene's Land and EarthGlobe,
// app/land.h and app/earth_globe.h, are how every other folder reaches them)
// and registers their programs before the device is made. Everything else
// (the scenery files, the height grid, the terrain's patches, the scenery
// objects, the land and globe objects) is the folder's own, in
// terrain/terrain_local.h.
#pragma once

#include <cstdint>

#include "app/faces/earth_globe.h"
#include "app/faces/land.h"

// ---- The land ----

/// The land the program builds (the scene's land factory).
Land* land_construct();

/// Registers the terrain's and the globe's programs with the render device's
/// registry (before the device is made, or before the land's first load).
[[nodiscard]] bool register_terrain_programs();

// Program numbers of the terrain's passes (platform/render_programs.h).
inline constexpr uint32_t kRefractionVertexProgram = 160;
inline constexpr uint32_t kLayeredVertexProgram = 179;
inline constexpr uint32_t kRefractionPixelProgram = 213;
inline constexpr uint32_t kLayeredPixelProgram = 184;
inline constexpr uint32_t kLayeredShadowPixelProgram = 186;
/// The level texture with the classes of each triangle's corners blended (pixel program).
inline constexpr uint32_t kLandClassPixelProgram = 1184;
/// The refraction picture's land that its fog hides wholly: no texture read (pixel program).
inline constexpr uint32_t kRefractionFoggedPixelProgram = 1187;
/// The vegetation arrays' programs (their draws set the constants).
inline constexpr uint32_t kVegetationVertexProgram = 188;
inline constexpr uint32_t kVegetationPixelProgram = 187;

// ---- The earth globe (high-altitude view) ----

/// The earth globe the program builds (the scene's globe factory).
EarthGlobe* earth_globe_construct();

// Program numbers of the globe and its halo.
inline constexpr uint32_t kGlobeVertexProgram = 214;
inline constexpr uint32_t kHaloVertexProgram = 215;
inline constexpr uint32_t kGlobePixelProgram = 216;
