// What the mesh family's render paths take from the shared device resources:
// the reflection cube, the plain white texture, the default bump map, the
// shadow maps, the detail and wave textures, the caustic texture matrix and
// the shader programs the device has. The hub fills this when it creates its
// device resources; until then every handle is empty and the paths draw
// without the missing texture, or fall back to the fixed-function pipeline
// when a program is missing.
#pragma once

#include <cstdint>

#include "app/scene_proxy_resources.h"  // kWaveTextureCount
#include "platform/math3d.h"
#include "platform/render_device.h"

/// The shared resources of the render paths. Main thread only.
struct NodePassResources {
    TextureHandle reflection_cube;         ///< environment cube map (day or night)
    TextureHandle white_texture;           ///< 32 x 32 white, for untextured subsets of the shader paths
    TextureHandle bump_texture;            ///< default bump map of the shader paths
    TextureHandle shadow_texture;          ///< the land's shadow map
    TextureHandle vehicle_shadow_texture;  ///< the vehicles' shadow map
    TextureHandle dense_texture;           ///< detail texture of the visuals' shaded path
    TextureHandle wave_textures[kWaveTextureCount];  ///< caustic frames
    int32_t wave_frame = 0;                ///< frame shown now, 0..kWaveTextureCount - 1
    Matrix caustic_matrix;                 ///< texture matrix of the caustic overlay
};

/// The program's one set of pass resources.
NodePassResources& node_pass_resources();

/// Registers the GLSL programs of the render paths with the device's program registry
/// (vehicles, shadowed objects, shadow-map depth, local height, shaded visuals). Call it
/// before the device is made so that it builds them at once; harmless when repeated.
[[nodiscard]] bool register_node_programs();

/// Sets the device to add the caustic pattern over a subset just drawn:
/// texture coordinates from camera space through the caustic matrix, additive
/// blending, black fog, the white material and this frame's wave texture.
/// Draw the subset again, then call end_caustic_overlay.
void begin_caustic_overlay(RenderDevice& d);
/// Puts back the texture coordinates, blending and fog colour of the main pass.
void end_caustic_overlay(RenderDevice& d);
