// The hub's shared device resources (textures, wave textures, shaders, the
// render targets of the render-to-texture passes), the render-pass set-up
// that writes the application's per-pass flags, two small drawing routines,
// and the file-name services every loader uses: the media lookup, the night
// and destroyed variants of a name, the vehicle-folder prefix, the pick ray.
//
// Every resource is empty until created; every user tests it and skips its
// pass when it is missing. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math3d.h"
#include "platform/render_device.h"

class App;
class SceneProxy;
class Sky;

/// Animated wave textures "graphics\waves000.jpg" .. "graphics\waves031.jpg".
inline constexpr int kWaveTextureCount = 32;
/// Compiled shader programs the hub holds.
inline constexpr int kSharedShaderCount = 15;
/// Resource numbers of the shader programs, in slot order.
inline constexpr int kSharedShaderResources[kSharedShaderCount] = {206, 188, 187, 189, 190, 193, 192, 217,
                                                                   218, 219, 220, 268, 267, 273, 269};
/// Side of the square full-size render targets, pixels.
inline constexpr uint32_t kMapTargetSize = 1024;
/// Side of the lockable footprint and height surfaces, pixels.
inline constexpr uint32_t kLockableTargetSize = 512;
/// Size of the heads-up texture, pixels.
inline constexpr uint32_t kHudTextureWidth = 640, kHudTextureHeight = 480;
/// Side of the white and yellow textures, pixels.
inline constexpr uint32_t kFilledTextureSize = 32;
/// The colour that darkens the stencil-marked shadow pixels, ARGB.
inline constexpr uint32_t kStencilShadowColour = 0x7F000000;
/// Colour of the reference grid, ARGB (yellow).
inline constexpr uint32_t kGroundGridColour = 0xFFFFFF00;
/// Lines of the reference grid on each side of its centre line; spacing, metres.
inline constexpr int kGroundGridHalfLines = 40;
inline constexpr float kGroundGridSpacing = 1000.0f;

/// The twelve render targets. Each is null until created; W x H is half the
/// back buffer. A render-to-surface pass is held as its 16-bit depth surface.
struct RenderTargets {
    TextureHandle screen_pass_surface;     ///< depth of the reflection, refraction and scene-copy passes, W x H
    TextureHandle reflection_texture;      ///< W x H
    TextureHandle refraction_texture;      ///< W x H
    TextureHandle scene_copy_texture;      ///< W x H, the heat-plume distortion
    TextureHandle footprint_surface;       ///< lockable, 512 x 512
    TextureHandle height_surface;          ///< lockable, 512 x 512
    TextureHandle map_pass_surface;        ///< depth of the shadow-map, map, chart and sea-detail passes, 1024 x 1024
    TextureHandle shadow_texture;          ///< 1024 x 1024
    TextureHandle vehicle_shadow_texture;  ///< 1024 x 1024
    TextureHandle map_texture;             ///< 1024 x 1024
    TextureHandle sea_detail_texture;      ///< 1024 x 1024
    TextureHandle chart_texture;           ///< 1024 x 1024
    /// sea_detail_texture when its last pass drew no wake (all of it the clear colour), else null.
    TextureHandle sea_detail_blank;
};

/// The shared textures, shaders and render targets of the hub.
struct SharedDeviceResources {
    TextureHandle white_texture;       ///< 32 x 32, 0xFFFFFFFF
    TextureHandle yellow_texture;      ///< 32 x 32, 0xFFFFFF00
    TextureHandle reflection_cube;     ///< "graphics\refmap.dds" (day) or "graphics\refnight.dds"
    TextureHandle bump_texture;        ///< du/dv map of "graphics\bump.jpg"
    TextureHandle wave_textures[kWaveTextureCount] = {};  ///< "graphics\waves%03d.jpg"
    TextureHandle dense_texture;       ///< "graphics\dense.jpg"
    TextureHandle earth_map_texture;   ///< "graphics\earth_map.jpg"
    TextureHandle scenery_map_texture; ///< map picture of the loaded scenery (the land loads it)
    TextureHandle hud_texture;         ///< 640 x 480 R5G6B5, the heads-up overlay draws into it
    int32_t wave_frame = 0;            ///< wave texture shown this frame, 0..31 (set by the sea)
    uint32_t shaders[kSharedShaderCount] = {};  ///< program resource numbers; 0 when absent
    RenderTargets targets;             ///< render-to-texture targets
};

/// The shared resources of the running program.
SharedDeviceResources& shared_resources();

/// Start-up, once the device exists: the white and yellow textures, bump,
/// dense and earth-map textures, the reflection cube, the heads-up texture,
/// the 32 wave textures, the render targets, the shaders, and last the
/// turbulence vectors of the hub. Missing files leave their member empty.
void scene_proxy_create_device_textures(RenderDevice* device);
/// Shutdown: releases every resource and empties it; harmless when repeated
/// or without a device.
void scene_proxy_release_device_objects(RenderDevice* device);
/// Replaces the reflection cube with the night ("graphics\refnight.dds") or
/// day ("graphics\refmap.dds") map; a map that does not load (logged) leaves
/// the one in use. Nothing without a device.
void load_reflection_map(bool night);
/// Releases the twelve render targets (before a device reset).
void scene_proxy_invalidate_targets(RenderDevice* device);
/// Creates each render target that is empty (a failure is logged and leaves it empty).
void scene_proxy_restore_targets(RenderDevice* device);
/// Takes the shader programs the device can run (registered and built); the others stay 0.
void load_binary_resource(RenderDevice* device);
/// Fills the turbulence grid of the hub from msvc_rand: three draws r1, r2, r3
/// per cell give (1 - 2 r3 / 32767, 1 - 2 r2 / 32767, 1 - 2 r1 / 32767).
void fill_buffet_vectors(SceneProxy& proxy);

/// Sets the application's fog and clear colours, draw distance and per-pass
/// flags before a scene pass. light_on: the camera carries its flood light;
/// has_vehicle: a current vehicle exists; pass_kind 0 main, 1 reflection,
/// 2 refraction. The sky (may be null) sets its sun light to full or dimmed.
void scene_proxy_set_render_pass(App& a, SceneProxy& proxy, Sky& sky, bool light_on, bool has_vehicle,
                                 bool above_water, int pass_kind);
/// Darkens the stencil-marked pixels with one quad of kStencilShadowColour over the
/// rectangle the shadows marked (app/shadow_marks.h), clipped to the viewport.
void scene_proxy_draw_stencil_shadow(RenderDevice* device);
/// A yellow reference grid at absolute height `height` (metres) under the camera's view.
void scene_proxy_draw_ground_grid(RenderDevice* device, float height);

/// Resolves a media file name (wildcards allowed) in the current scenery
/// folder, "common", "graphics", then as a scrambled model ("x" appended) in
/// the same three, then "sounds". The first that matches gives its folder and
/// the name of the file found. Otherwise `out` receives a copy of the name and
/// the result is false. `out` and `name` may be the same buffer.
[[nodiscard]] bool find_media_file(char* out, size_t size, const char* name);
/// With a vehicle being loaded: a name whose folder inside the vehicle folder
/// exists (a file name with an extension: the vehicle folder itself) becomes
/// "vehicle folder\name"; otherwise it stays. Cut to size.
void scene_proxy_prefix_vehicle_folder(char* name, size_t size);
/// Turns the name to lower case; at night, "x.ext" becomes "x_n.ext" when
/// that file exists. True when the name is (now) a night name.
[[nodiscard]] bool night_texture_name(char* name, size_t size);
/// "x.ext" becomes "x_b.ext" when that file exists (the destroyed model).
[[nodiscard]] bool broken_model_name(char* name, size_t size);
/// The view and projection the free-standing panel is drawn with in the 2D
/// overlay pass: the viewport is one unit high and `aspect` units wide,
/// centred on the origin, looking along +z. Its presses are picked through them.
void overlay_panel_transforms(float aspect, Matrix& view, Matrix& projection);
/// The ray through window pixel (x, y): with `world` from the camera into the
/// scene (direction not normalised), otherwise along +z through the 2D
/// overlay's panel transforms (the camera's aspect). Always true.
bool scene_proxy_pick_ray(Vec3& direction, Vec3& origin, int x, int y, bool world);
/// Moves the folder `from` with everything in it to `to` (created when
/// missing; sub-folders merge). An entry whose name is already taken at the
/// destination stays where it is, and so does the source folder; nothing is
/// overwritten. True when everything moved and `from` is gone.
[[nodiscard]] bool move_folder(const char* from, const char* to);
/// Window pixel (x, y) to -1..1 across the back buffer (y up). Always true.
bool screen_to_normalized(float& out_x, float& out_y, int x, int y);
