// What the sprite nodes share: the quad, the camera's pose from the hub, the
// light-sprite render states and the sway shear.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/objects.h"
#include "platform/math3d.h"

class RenderDevice;
struct TextureLoadFlags;

/// Six vertices of a w x h quad standing on the origin, opaque white.
void build_sprite_quad(SpriteVertex quad[6], float w, float h);
/// Sway rate of a sprite of height h, rad/s: clamp(sqrt(10 / h), 1, 5).
float sprite_sway_rate(float h);
/// A fresh random value 0..1 from the game's generator.
float random_unit();
/// Loads a sprite texture through the cache (black keyed, shared), releasing
/// what `texture` held; nothing without a device or a name.
void load_sprite_texture(const char* path, TextureHandle& texture);
/// Gives a sprite texture back to the cache.
void release_sprite_texture(TextureHandle& texture);
/// Material diffuse and ambient from 0..255 components.
void set_material_colour(Material& m, int r, int g, int b, int a);

/// The hub's camera position and world matrix (identity without a camera).
Vec3 camera_world_position();
Matrix camera_world_matrix();
/// The camera's rotation about the vertical axis (identity without one).
Matrix camera_yaw_matrix();
/// Growth of a light sprite with distance: sqrt(max(0.01 x field of view x distance, 1)).
float light_sprite_scale(float camera_distance);
/// World matrix of a light sprite: scale(s) x the camera's rotation, translated to `at`.
Matrix light_sprite_matrix(float scale, const Vec3& at);

/// Additive light-sprite states on (cull none, ambient white, destination
/// blend one, fog black, specular off) and back to the scene's.
void begin_light_sprites(RenderDevice& d);
void end_light_sprites(RenderDevice& d);

/// Sway shear (x, z) of a sprite: 0.25 x the water current in the water, else
/// 0.05 x sway rate x the wind.
void sway_shear(bool in_water, float rate, float& sx, float& sz);
/// Whether the absolute height 0 lies above a scene height (a sprite's base under the sea).
bool below_sea_zero(float scene_y);
/// The upright matrix of a swaying sprite: the camera's yaw, its up row sheared
/// by (a + 1) x the shear, translated to `at`.
Matrix sway_matrix(const Matrix& yaw, float a, float sx, float sz, const Vec3& at);

/// Ray test of a quad through a matrix: the nearest hit in front of the ray
/// (value = minus the distance), with the triangle's unit normal. False when
/// neither triangle is hit in front of the origin.
bool hit_sprite_quad(const SpriteVertex quad[6], const Matrix& m, const Vec3& dir, const Vec3& origin, float& value,
                     Vec3& normal);

/// Bytes of a resolved media path, with the terminator.
inline constexpr size_t kMediaPathSize = 256;

/// Reads and parses a beacon file (a content path); false when it cannot be read.
bool read_beacon_file(const char* path, BeaconFile& out);

/// Ambient colour of the scene's sprites: white for night textures, else the scene's (0).
inline constexpr uint32_t kWhiteAmbient = 0xFFFFFFFFu;
