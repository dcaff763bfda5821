// Pixel work on 16-bit textures: lightening, seamless edges, and blending a
// tile's edges with its neighbours. Each works on level 0 through locks.
#pragma once

#include "platform/render_device.h"

/// Rows and columns from each edge that `make_texture_seamless` blends.
inline constexpr int kSeamlessBand = 20;

/// Moves every texel of an R5G6B5 texture halfway to white (red and blue
/// (c + 31) / 2, green (c + 63) / 2). False for other formats or a failed lock.
[[nodiscard]] bool lighten_texture_16(RenderDevice* device, TextureHandle texture);

/// Blends the first kSeamlessBand rows of a 16-bit texture (read as 5-5-5)
/// towards the mirrored rows at the bottom and then the first columns towards
/// the mirrored columns at the right, so that the texture tiles without a
/// seam. Blended texels get bit 15 set; the others stay as they were.
[[nodiscard]] bool make_texture_seamless(RenderDevice* device, TextureHandle texture);

/// Writes into `output` the `centre` texture with its edges blended towards
/// its four neighbours (all six R5G6B5 and of one size): a quarter of the
/// height at the top and bottom, a quarter of the width at the sides, the
/// neighbours read mirrored. False when a texture is missing, of another
/// format or size, or cannot be locked.
[[nodiscard]] bool blend_edge_textures_16(RenderDevice* device, TextureHandle left, TextureHandle right,
                                          TextureHandle top, TextureHandle bottom, TextureHandle centre,
                                          TextureHandle output);
