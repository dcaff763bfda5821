// The sea object: its random tables, start-up and release, the per-frame
// update that switches the wave surface on near the water, the floating
// origin, and the answers to the hub.
#include <algorithm>
#include <cmath>
#include <new>

#include "app/scene_forwarding.h"
#include "app/settings_file.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sea_local.h"
#include "platform/random.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr size_t kBufferDoubles = size_t(kSeaGrid) * kSeaRow;

float draw_unit() { return float(msvc_rand()) / float(kMsvcRandMax); }

}  // namespace

// Non-finite input is caught first because std::clamp would pass NaN straight through.
float sea_clamped_res(float res) {
    if (!std::isfinite(res)) return kDefaultSeaRes;
    return std::clamp(res, 1.0f, kSeaResMax);
}

SeaObject::SeaObject() {
    // The fixed seed makes the tables identical for each sea object, provided the draws below keep
    // their order. It also restarts the generator that precipitation draws from.
    msvc_srand(1);
    for (int i = 0; i < kSeaGrid; ++i) {
        for (int j = 0; j < kSeaGrid; ++j) {
            // Amplitude factors range from 0 to 2 and so average 1, while phases cover a full
            // turn.
            random_amplitude[i][j] = draw_unit() * 2.0f;
            random_phase[i][j] = draw_unit() * kTwoPi;
        }
    }
    for (int s = 0; s < kSeaShafts; ++s) {
        shaft_x[s] = (1.0f - 2.0f * draw_unit()) * 10.0f;
        shaft_z[s] = (1.0f - 2.0f * draw_unit()) * 10.0f;
    }
    for (auto& row : normals) for (Vec3& n : row) n = Vec3{0, 0, 0};
    heights = fft_alloc(kBufferDoubles);
    displace_x = fft_alloc(kBufferDoubles);
    displace_z = fft_alloc(kBufferDoubles);
    if (!heights || !displace_x || !displace_z) log_printf("Sea: no memory for the wave buffers");
    material.diffuse = material.ambient = material.specular = ColorValue{1, 1, 1, 1};
    material.power = 50;
}

SeaObject::~SeaObject() {
    sea_release();
    fft.fft_release();
    fft_free(heights);
    fft_free(displace_x);
    fft_free(displace_z);
}

void SeaObject::sea_init() {
    if (!sea_create_device_objects()) log_printf("Sea: the sea mesh could not be made; the sea is drawn flat");
}

// Without a device, buffer creation is skipped but the remaining set-up still runs and the result
// is true. A failed buffer returns before that set-up. sea_res is read again from the settings
// here, replacing any value given through sea_set_settings.
bool SeaObject::sea_create_device_objects() {
    sea_res = sea_clamped_res(settings_extras().sea_res);
    bool buffers = true;
    if (RenderDevice* d = sea_device()) {
        sea_load_textures(*this);
        if (!d->create_vertex_buffer(kSeaMeshVertices * kSeaVertexStride, usage_writeonly, kSeaFvf, pool_managed,
                                     vertex_buffer)) {
            log_failure("creating the sea vertex buffer");
            buffers = false;
        } else if (!d->create_index_buffer(kSeaMeshIndices * 2, usage_writeonly, fmt_index16, pool_managed,
                                           index_buffer)) {
            log_failure("creating the sea index buffer");
            buffers = false;
        }
    }
    if (!buffers) return false;
    sea_select_shaders();
    sea_build_far_mesh();
    sea_init_spectrum();
    return true;
}

// Handles are cleared even when there is no device, so a second call, such as the destructor's,
// finds nothing to release. The wave buffers and random tables survive, which lets the device
// objects be created again.
void SeaObject::sea_release() {
    if (RenderDevice* d = sea_device()) {
        if (vertex_buffer) d->release(vertex_buffer);
        if (index_buffer) d->release(index_buffer);
        for (TextureHandle& t : lookup) {
            if (t) d->release(t);
        }
    }
    vertex_buffer = {};
    index_buffer = {};
    lookup[0] = lookup[1] = {};
    sea_release_textures(*this);
    vertex_program = pixel_program = 0;
}

void SeaObject::sea_rebuild() {
    sea_init_spectrum();
    sea_build_lookup_textures();
}

void SeaObject::sea_set_wave_height(float height) {
    // A non-finite height leaves both the old height and its spectrum in place.
    if (!std::isfinite(height)) return;
    wave_height = std::clamp(height, 0.0f, kSeaWaveHeightMax);
    sea_init_spectrum();
}

void SeaObject::sea_set_settings(const SeaSettings& s) {
    // Each field is taken separately: a non-finite value keeps the old setting and others are
    // clamped, so a bump of 1.5 becomes 1. The spectrum is not rebuilt here.
    auto take = [](float& to, float from, float low, float high) {
        if (std::isfinite(from)) to = std::clamp(from, low, high);
    };
    take(k_bump, s.bump, 0, 1);
    take(k_fresn, s.reflection, 0, 1);
    take(choppiness, s.swelling, 0, 1);
    take(size_min, s.min_cell, 0, kSeaWaveHeightMax);
    if (std::isfinite(s.far_distance)) sea_res = sea_clamped_res(s.far_distance);
}

// While paused, the time, drift and surface choice are frozen, but the passes at the end still run
// with the flags from the last unpaused frame.
void SeaObject::sea_update() {
    SceneProxy& hub = sea_hub();
    App& a = app();
    if (!a.paused) {
        sea_time += hub.frame_time;
        const float beta = hub.wind_direction;
        // Adds a swing of amplitude 1 along the wind direction to the current, repeating about
        // every 6.3 seconds. Precipitation uses this drift when the camera is under water.
        hub.surface_drift_x = hub.current_x + std::sin(sea_time) * std::cos(beta);
        hub.surface_drift_z = hub.current_z + std::sin(sea_time) * std::sin(beta);

        // A patch of 500 with a sea_res of 10 gives a reach of 5.
        const float reach = 0.001f * patch * sea_res;
        // The altitude test comes first, so the water query is skipped when the camera is too
        // high.
        const bool near = hub.camera_altitude - hub.sea_level < reach && scene_proxy_water_near(reach / 2);
        const bool fft = near && a.use_waves, refmap = near && a.use_refmap, refrac = near && a.use_refrac;
        a.waves_active = fft;
        waves_active = fft;
        wave_depth = wave_height;
        // Shaders depend on these three flags, so they are selected again only when one changes.
        if (fft != fft_on || refmap != use_refmap || refrac != use_refrac) {
            fft_on = fft;
            use_refmap = refmap;
            use_refrac = refrac;
            sea_select_shaders();
        }
        if (fft_on) {
            sea_compute_fft();
            sea_update_mesh();
        } else {
            const float alt = hub.camera_altitude;
            // The cell changes only after the altitude has moved by more than a tenth of itself,
            // or by 120 when below 1200. From 3000, a climb has to pass about 3333.
            if (std::fabs(alt - altitude_at_cell) / std::max(1200.0f, alt) > 0.1f) {
                // Altitude 3000 asks for a cell of 2.5, and from 6000 up the request stays at 5.
                // The sum of size_min and wave_height is the lower limit.
                cell = std::max(size_min + wave_height, std::min(alt, 6000.0f) / 1200.0f);
                patch = kSeaGrid * cell;
                altitude_at_cell = alt;
            }
        }
    }
    if (use_refmap) scene_proxy_sea_pass_a();
    if (use_refrac) scene_proxy_sea_pass_b();
    if (sea_waves_live()) scene_proxy_sea_pass_c();
    if (a.use_caustics) sea_update_caustics();
}

void SeaObject::sea_shift_origin(float dx, float dz) {
    origin_x += dx;
    origin_z += dz;
    // A zero patch (no sea state, camera at the water) leaves the origin unwrapped.
    if (patch > 0) {
        // Whole patches are dropped and the sign is kept: with a patch of 100, 270 becomes 70 and
        // -270 becomes -70. This keeps the origin small however far the world is shifted.
        origin_x -= std::trunc(origin_x / patch) * patch;
        origin_z -= std::trunc(origin_z / patch) * patch;
    }
    // The wave mesh is otherwise refreshed only by an unpaused update, so a shift during a pause
    // needs it here.
    if (fft_on) sea_update_mesh();
}

void SeaObject::move_sea_patch(float dx, float dz) { sea_shift_origin(dx, dz); }

void SeaObject::sea_height(float x, float z, float& height) { sea_height_at(x, z, height); }

// Returns null when memory runs out, so the caller must check the result.
Sea* sea_object_construct() { return new (std::nothrow) SeaObject(); }
