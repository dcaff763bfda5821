// The scene's render-to-texture passes: pictures of the world drawn from
// another point of view into the hub's render targets (app/scene_proxy_resources.h)
// for the sea (reflection, refraction, the wakes around the player), the land
// (vegetation footprint, local height texture, sun shadow map), the heat-plume
// distortion (a copy of the scene), the map and radar windows, and the saved
// pictures of the current view.
//
// A pass whose target is missing, or whose target cannot be bound, does
// nothing and leaves the texture as it was. Passes change device state (render
// target, transforms, light 0, clip plane, fog) and put back what the main
// passes do not set again themselves. Main thread only.
//
// Lengths are metres, angles radians; scene coordinates are local to the
// floating origin (absolute = local + the hub's `origin_offset`).
#pragma once

#include <cstdint>

#include "app/pass_target.h"
#include "platform/math3d.h"
#include "platform/render_device.h"

class Scene;

/// Half width of the sea-detail square, metres: at most this much.
inline constexpr float kSeaDetailMaxHalfWidth = 128.0f;
/// Least half width of the sea-detail square, metres: taken at or below the
/// sea surface, where the camera's height gives none.
inline constexpr float kSeaDetailMinHalfWidth = 1.0f;
/// Absolute height of the top-down view point of the sea-detail, footprint and chart passes, metres.
inline constexpr float kTopDownViewHeight = 5000.0f;
/// Depth scale of the top-down projections: 10000 m of depth map to 0..1.
inline constexpr float kTopDownDepthScale = 0.0001f;
/// Half width of the vegetation footprint square, metres.
inline constexpr float kFootprintHalfWidth = 512.0f;
/// Half width of the local height square, metres, and the height of its view point above the viewpoint.
inline constexpr float kHeightTextureHalfWidth = 128.0f;
inline constexpr float kHeightTextureViewAbove = 500.0f;
/// Depth scale of the height pass: 1000 m of depth map to 0..1.
inline constexpr float kHeightTextureDepthScale = 0.001f;
/// Encoding base of the local height texture: height_texture_offset = this - base height, metres.
inline constexpr float kHeightTextureEncodingBase = 1088.0f;
/// Least move of the shadow map's eye (metres) before it is redrawn without dynamic shadows.
inline constexpr float kShadowEyeMove = 50.0f;
/// Least downward slope of the view used to find the shadow map's ground point (forward y).
inline constexpr float kShadowMinDownSlope = -0.2f;
/// Range within which scenery objects are drawn in the best-quality reflection, metres.
inline constexpr float kBestReflectionObjectsMax = 1000.0f;
/// Margin beyond the shadow distance within which vehicles and flocks cast dynamic shadows, metres.
inline constexpr float kDynamicShadowMargin = 10.0f;

// ---- The passes ----

/// The camera's view without the overlay into whatever target is set, at low
/// or high altitude as the hub's `low_altitude` says. No BeginScene and no
/// Present: the caller brackets it.
void scene_render_view(Scene& scene);
/// The sea's reflection texture: the world mirrored in the sea surface, cut
/// at the surface (above it, or below it with the camera under water).
void scene_render_reflection(Scene& scene);
/// The sea's refraction texture: the world below the surface (above it with
/// the camera under water).
void scene_render_refraction(Scene& scene);
/// The sea-detail texture: the vehicles' wakes seen from above in a square of
/// half width kSeaDetailMinHalfWidth..kSeaDetailMaxHalfWidth around the player;
/// writes the hub's `sea_detail_area`.
void scene_render_sea_detail(Scene& scene);
/// The land's vegetation footprint (1024 m square ahead of the camera); writes
/// the land's `footprint_centre`.
void scene_render_footprint(Scene& scene);
/// The local height texture (256 m square around the viewpoint); writes the
/// land's `height_centre`, the hub's `height_texture_offset` and the height pass matrices.
void scene_render_height_texture(Scene& scene);
/// The sun's shadow map of the scenery (and of vehicles and flocks with
/// dynamic shadows); writes the hub's shadow distance (`shader_range`) and the
/// shadow pass matrices. Without dynamic shadows it is redrawn only after its
/// eye moved kShadowEyeMove or more.
void scene_render_shadow_map(Scene& scene);
/// The scene-copy texture (the view behind heat plumes).
void scene_render_scene_copy(Scene& scene);
/// The radar chart around (x, z) (local metres), half width in metres, turned
/// with the heading (radians): water, land and scenery objects in flat colours.
void scene_render_chart_texture(Scene& scene, float x, float z, float half_width, float heading);
/// The map below (x, y, z) (local metres), half width in metres: coloured in
/// flat map colours, or in the objects' own colours.
void scene_render_map_texture(Scene& scene, float x, float y, float z, float half_width, bool coloured);
/// The current view into a new width x height texture. Releases what `texture`
/// held; on success it holds the picture and the caller owns it. False (and a
/// null handle) when the texture or its depth buffer cannot be made or bound.
[[nodiscard]] bool scene_render_to_texture(Scene& scene, TextureHandle& texture, uint32_t width, uint32_t height);

// ---- Pieces shared with the main passes ----

/// Steps after the opaque vehicles of a world view near the ground: clouds and
/// transparent objects (clouds first below the cloud base), effects, vehicle
/// extras, the under-water glow and near sea, and the current vehicle's cockpit.
void scene_draw_world_tail(Scene& scene);
/// The world of a view at high altitude: halo, space, globe, vehicle models,
/// effects, vehicle extras and the cockpit.
void scene_draw_space_view(Scene& scene);

// ---- Top-down views ----

/// View of a camera looking straight down from (x, y, z), north up on the
/// picture turned by `heading` (radians): translation x rotation about Y by
/// -heading x rotation about X by -pi/2.
Matrix top_down_view(float x, float y, float z, float heading);
/// Projection of a top-down view: a square of half width `half_width` metres
/// and depth 1 / depth_scale metres.
Matrix top_down_projection(float half_width, float depth_scale);
/// The sea-detail square of the current camera: centre x, z (local metres) and
/// half width (kSeaDetailMinHalfWidth..kSeaDetailMaxHalfWidth).
void sea_detail_square(Scene& scene, float& centre_x, float& centre_z, float& half_width);
