// Creation and release of the hub's shared device resources, and the device
// reset around them.
#include "app/run.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_proxy_pictures.h"

#include <cstdio>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/texture_cache.h"
#include "app/texture_load.h"
#include "platform/image_prefetch.h"
#include "platform/random.h"
#include "platform/resources.h"

// Creates, replaces and releases the textures, render targets and shader numbers that the hub
// keeps in one record per run. Start-up may first queue the picture files for decoding, then
// creates the fixed textures, the screen-sized and fixed-size targets, the shader slots and the
// turbulence vectors. A failed creation leaves an empty handle, which is also what lets the target
// helpers try again later. Render targets have their own release and restore pair, because they
// must be gone before a device reset, and the reset itself is wrapped in the active scene's
// invalidate and restore calls.
SharedDeviceResources& shared_resources() { return current_run().part<SharedDeviceResources>(); }

namespace {

// These paths serve both the prefetch and the later loads, so the two name the same files.
constexpr const char* kBumpFile = "graphics\\bump.jpg";
constexpr const char* kDenseFile = "graphics\\dense.jpg";
constexpr const char* kEarthMapFile = "graphics\\earth_map.jpg";
constexpr const char* kReflectionFile = "graphics\\refmap.dds";

// The number is padded to three digits: 7 gives "graphics\\waves007.jpg", well within the 64
// characters.
void wave_path(int i, char (&path)[64]) { std::snprintf(path, sizeof path, "graphics\\waves%03d.jpg", i); }

// The handle is emptied even without a device, so a second call on it does nothing.
void release(RenderDevice* device, TextureHandle& t) {
    if (t && device) device->release(t);
    t = {};
}

// A file the program ships with was not there: one log line, the member stays empty.
void missing(const char* path, TextureHandle& t) {
    t = {};
    log_printf("Failed to load %s", path);
}

// Back-buffer size: the parameters, or the viewport when they leave it to the window.
void back_buffer_size(RenderDevice* device, uint32_t& w, uint32_t& h) {
    w = device->present_parameters().back_buffer_width;
    h = device->present_parameters().back_buffer_height;
    // One zero dimension is enough to take both from the viewport, so width and height come from
    // the same source.
    if (!w || !h) {
        const Viewport vp = device->viewport();
        w = vp.width;
        h = vp.height;
    }
}

// A render-target texture; a failure is logged and leaves it empty.
void make_target_texture(RenderDevice* device, TextureHandle& t, uint32_t w, uint32_t h) {
    // An existing target is kept whatever its size; after a change of back-buffer size the old
    // ones must be released first, or they stay at the old size.
    if (t) return;
    if (!check(create_render_texture(device, t, w, h, fmt_a8r8g8b8), "creating a render-target texture")) t = {};
}

// Creates a plain render-target surface, not a texture, for the square targets.
void make_lockable_surface(RenderDevice* device, TextureHandle& t, uint32_t size) {
    if (t) return;
    if (!check(create_render_target(device, t, size, size, fmt_a8r8g8b8), "creating a lockable render target")) t = {};
}

// The depth buffer that a render-to-surface pass of this size draws with.
void make_pass_depth(RenderDevice* device, TextureHandle& t, uint32_t w, uint32_t h) {
    if (t) return;
    // A zero side skips the device call and is logged as a failure; halving a back buffer one
    // pixel wide would give that.
    const bool ok = w && h && device->create_depth_stencil_surface(w, h, fmt_d16, t);
    if (!check(ok, "creating a pass depth surface")) t = {};
}

}  // namespace

void fill_buffet_vectors(SceneProxy& proxy) {
    for (auto& row : proxy.buffet_vectors)
        for (Vec3& v : row) {
            // The draws are named first because they are used in reverse: the first goes to z and
            // the third to x. A draw of 0 gives 1 and 32767 gives -1, so changing the order
            // changes the vectors produced from a given seed.
            const float r1 = float(msvc_rand()), r2 = float(msvc_rand()), r3 = float(msvc_rand());
            v = Vec3{1 - 2 * r3 / 32767, 1 - 2 * r2 / 32767, 1 - 2 * r1 / 32767};
        }
}

void scene_proxy_create_device_textures(RenderDevice* device) {
    if (!device) return;
    SharedDeviceResources& r = shared_resources();
    App& a = app();
    // A failed fill empties the handle without a log line from here, unlike the file loads below.
    if (!create_filled_texture(device, r.white_texture, kFilledTextureSize, kFilledTextureSize, true, 0xFFFFFFFF))
        r.white_texture = {};
    if (!create_filled_texture(device, r.yellow_texture, kFilledTextureSize, kFilledTextureSize, true, 0xFFFFFF00))
        r.yellow_texture = {};
    if (!load_bump_map(device, kBumpFile, r.bump_texture, false, false)) missing(kBumpFile, r.bump_texture);
    if (!load_texture(device, kDenseFile, r.dense_texture)) missing(kDenseFile, r.dense_texture);
    if (!load_texture(device, kEarthMapFile, r.earth_map_texture)) missing(kEarthMapFile, r.earth_map_texture);
    // Start-up loads the day map whatever the hour; load_reflection_map swaps in the night one.
    if (!load_cube_texture(device, kReflectionFile, r.reflection_cube)) missing(kReflectionFile, r.reflection_cube);
    // Being in the managed pool, this texture survives a device reset and is not among the targets
    // released for it.
    if (!check(
            device->create_texture(kHudTextureWidth, kHudTextureHeight, 1, 0, fmt_r5g6b5, pool_managed, r.hud_texture),
            "creating the HUD texture"))
        r.hud_texture = {};
    // Plain loads (kind 0) that stay out of the shared cache: the cache only loads them.
    const TextureLoadFlags flags{a.use_mipmaps != 0, a.keep_texture_format != 0};
    for (int i = 0; i < kWaveTextureCount; ++i) {
        char path[64];
        wave_path(i, path);
        if (!a.texture_cache.load_cached_texture(device, flags, path, r.wave_textures[i], kTextureKindPlain, false))
            missing(path, r.wave_textures[i]);
    }
    // Shares its code with the recovery after a reset; here it fills whichever targets are still
    // empty.
    scene_proxy_restore_targets(device);
    load_binary_resource(device);
    fill_buffet_vectors(scene_proxy());
}

void scene_proxy_prefetch_pictures() {
    // The largest first, then in the order the textures are created.
    for (const char* path : {kEarthMapFile, kDenseFile, kBumpFile, kReflectionFile}) (void)prefetch_image_file(path);
    // Results are ignored, since a file that cannot be loaded is reported when its texture is
    // created.
    for (int i = 0; i < kWaveTextureCount; ++i) {
        char path[64];
        wave_path(i, path);
        (void)prefetch_image_file(path);
    }
}

// Device-resident render targets block a reset while they exist, so these are released before it.
void scene_proxy_invalidate_targets(RenderDevice* device) {
    RenderTargets& t = shared_resources().targets;
    for (TextureHandle* h : {&t.screen_pass_surface, &t.reflection_texture, &t.refraction_texture,
                             &t.scene_copy_texture, &t.footprint_surface, &t.height_surface, &t.map_pass_surface,
                             &t.shadow_texture, &t.vehicle_shadow_texture, &t.map_texture, &t.sea_detail_texture,
                             &t.chart_texture})
        release(device, *h);
    // This is a second copy of the sea-detail handle, which the loop has already released; it is
    // only cleared, as releasing it would free the same texture twice.
    t.sea_detail_blank = TextureHandle{};
}

void scene_proxy_restore_targets(RenderDevice* device) {
    if (!device) return;
    RenderTargets& t = shared_resources().targets;
    // A new sea-detail texture has not been drawn yet, so it must not pass as a blank one.
    t.sea_detail_blank = TextureHandle{};
    uint32_t bw, bh;
    back_buffer_size(device, bw, bh);
    // Whole-number halves: 1920 x 1080 gives 960 x 540. The depth surface and the three textures
    // share this size so that they can be used together.
    const uint32_t w = bw / 2, h = bh / 2;
    make_pass_depth(device, t.screen_pass_surface, w, h);
    make_target_texture(device, t.reflection_texture, w, h);
    make_target_texture(device, t.refraction_texture, w, h);
    make_target_texture(device, t.scene_copy_texture, w, h);
    make_lockable_surface(device, t.footprint_surface, kLockableTargetSize);
    make_lockable_surface(device, t.height_surface, kLockableTargetSize);
    make_pass_depth(device, t.map_pass_surface, kMapTargetSize, kMapTargetSize);
    make_target_texture(device, t.shadow_texture, kMapTargetSize, kMapTargetSize);
    make_target_texture(device, t.vehicle_shadow_texture, kMapTargetSize, kMapTargetSize);
    make_target_texture(device, t.map_texture, kMapTargetSize, kMapTargetSize);
    make_target_texture(device, t.sea_detail_texture, kMapTargetSize, kMapTargetSize);
    make_target_texture(device, t.chart_texture, kMapTargetSize, kMapTargetSize);
}

void load_binary_resource(RenderDevice* device) {
    SharedDeviceResources& r = shared_resources();
    // The device knows its programs by number; one it cannot run stays absent and its
    // passes draw with the fixed function.
    for (int i = 0; i < kSharedShaderCount; ++i) {
        const uint32_t n = static_cast<uint32_t>(kSharedShaderResources[i]);
        // Without a device every slot becomes 0. No number in the table is 0, so that value can
        // mean absent.
        r.shaders[i] = device && device->program_available(n) ? n : 0;
    }
}

void load_reflection_map(bool night) {
    RenderDevice* device = app().device.get();
    if (!device) return;
    const char* path = night ? "graphics\\refnight.dds" : "graphics\\refmap.dds";
    // The new map is loaded into a local handle, and the old one is released only once that has
    // worked; the record then takes over the new handle.
    TextureHandle cube;
    // A map that does not load leaves the one in use.
    if (!load_cube_texture(device, path, cube)) {
        log_printf("Failed to load %s", path);
        return;
    }
    SharedDeviceResources& r = shared_resources();
    release(device, r.reflection_cube);
    r.reflection_cube = cube;
}

void scene_proxy_release_device_objects(RenderDevice* device) {
    SharedDeviceResources& r = shared_resources();
    release(device, r.white_texture);
    release(device, r.yellow_texture);
    release(device, r.reflection_cube);
    release(device, r.bump_texture);
    release(device, r.dense_texture);
    release(device, r.earth_map_texture);
    // Loaded elsewhere, with the scenery, but released here with the rest.
    release(device, r.scenery_map_texture);
    release(device, r.hud_texture);
    for (TextureHandle& t : r.wave_textures) release(device, t);
    scene_proxy_invalidate_targets(device);
    // The slots hold plain program numbers, so there is nothing to release, only to forget.
    for (uint32_t& s : r.shaders) s = 0;
}

bool reset_device(App& a) {
    if (!a.device) return false;
    Scene* s = active_scene();
    if (s) s->scene_invalidate_device_objects();
    const bool ok = a.device->reset(a.present_parameters);
    // After a failed reset the scene's device objects stay invalidated; they are restored only by
    // a call whose reset succeeds.
    if (!check(ok, "resetting the device")) return false;
    if (s) s->scene_restore_device_objects();
    return true;
}
