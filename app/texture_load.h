// Turning image files into device textures, and creating the textures and
// surfaces the program draws into. Every loaded texture is managed-pool; a
// missing or unreadable file leaves the out handle empty and logs nothing
// here (callers log "Failed to load %s" where a file is expected).
#pragma once

#include <cstdint>

#include "platform/image.h"
#include "platform/render_device.h"

/// The colour key of the loaders: opaque black becomes transparent.
inline constexpr uint32_t kTextureColorKey = 0xFF000000u;

/// Bytes all the textures made from pictures may hold together, whichever
/// load or thread made them: the device keeps a copy of each beside the
/// driver's, so this is about half the memory pictures may take.
inline constexpr uint64_t kPictureBudget = uint64_t{256} << 20;
/// Sets the bytes the pictures share (kPictureBudget at start); for tests.
void set_picture_budget(uint64_t bytes);
/// Forgets the pictures held: their device is going or a new one comes.
void forget_held_pictures();
/// Whether a picture taking `bytes` as a texture still fits beside the
/// pictures held; false, with one line naming it, when it does not. The
/// start-up makes it the question every picture's decode asks first
/// (set_picture_admission), so a picture that cannot be kept is not decoded.
[[nodiscard]] bool picture_room(uint64_t bytes, const char* name);

/// Uploads an image (2D, or a cube map when it has six faces) into a new
/// managed texture of the image's format and levels. Sizes are cut to the
/// device's largest texture and, when the device asks for it, rounded up to
/// powers of two. False (handle empty) when the device refuses, or when the
/// texture would take the pictures held past the budget (one log line
/// naming the picture, `name`).
[[nodiscard]] bool create_texture_from_image(RenderDevice* device, const Image& image, TextureHandle& out,
                                             const char* name = nullptr);

/// Loads an image file with the options for a texture of the device: a file
/// declaring a side larger than the device's largest texture is refused from
/// its header, with one log line, before it is decoded.
[[nodiscard]] bool load_device_image(const RenderDevice* device, const char* path, ImageLoadOptions options,
                                     Image& out);

/// Loads an image file with the options and uploads it.
[[nodiscard]] bool load_texture_file(RenderDevice* device, const char* path, const ImageLoadOptions& options,
                                     TextureHandle& out);

/// Plain load: one level, R5G6B5, no colour key; a name containing ".dds"
/// keeps the file's format.
[[nodiscard]] bool load_texture(RenderDevice* device, const char* path, TextureHandle& out);

/// Loads a cube map file (DDS with six faces) keeping its format and levels.
[[nodiscard]] bool load_cube_texture(RenderDevice* device, const char* path, TextureHandle& out);

/// Kind 2 of the cache: every texel becomes white with alpha (R + G + B) / 3.
void make_brightness_alpha(Image& argb);
/// Kind 3 of the cache: alpha = min(255, (R + G + B) / 2), colour kept.
void make_half_brightness_alpha(Image& argb);
/// Relief shading of an A8R8G8B8 image's level 0 (kind 4 of the cache).
void shade_relief(Image& argb);

/// Loads a file as A8R8G8B8, one level, black transparent, with relief shading.
[[nodiscard]] bool load_relief_texture(RenderDevice* device, const char* path, TextureHandle& out);

/// Splits an image (A8R8G8B8, no key) into `columns` x `rows` one-level
/// textures of width / columns by height / rows texels; tile (c, r) goes to
/// out[c * rows + r], its top-left texel at (c * tile width, r * tile height).
/// False when the file does not load.
[[nodiscard]] bool load_texture_tiles(RenderDevice* device, const char* path, TextureHandle* out, int columns,
                                      int rows);

/// Creates a one-level managed A8R8G8B8 texture, filled with `colour`
/// (0xAARRGGBB) when `fill` is set. True when it exists.
[[nodiscard]] bool create_filled_texture(RenderDevice* device, TextureHandle& out, uint32_t width,
                                         uint32_t height, bool fill, uint32_t colour);

/// Creates a one-level render-target texture (default pool) when `texture`
/// is still empty. True when it exists afterwards.
[[nodiscard]] bool create_render_texture(RenderDevice* device, TextureHandle& texture, uint32_t width,
                                         uint32_t height, uint32_t format);

/// Creates a lockable render-target surface when `surface` is still empty.
/// True when it exists afterwards.
[[nodiscard]] bool create_render_target(RenderDevice* device, TextureHandle& surface, uint32_t width,
                                        uint32_t height, uint32_t format);

/// Builds a V8U8 bump texture from a file loaded as A8R8G8B8 (black
/// transparent): a full mip chain with `mip_chain`, else one level. With
/// `normal_map` U = blue - 128 and V = red - 128; otherwise the blue channel
/// is a height map, wrapped at the edges: U = (right - left) / 2,
/// V = (below - above) / 2.
[[nodiscard]] bool load_bump_map(RenderDevice* device, const char* path, TextureHandle& out, bool mip_chain,
                                 bool normal_map);
