// The sky object: its members, start-up, per-frame update near the ground and
// at high altitude, the clock switch between them, and the order in which it
// draws its parts.
#include <cmath>
#include <cstdio>
#include <new>

#include "app/app.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "scene/light_node.h"

namespace {

// Lighting is recomputed after more than this many milliseconds.
constexpr uint32_t kLightingPeriodMs = 100;
// Sun and moon are drawn down to this far below the horizon, radians.
constexpr float kDiscMargin = 0.05f;
// The pre-cloud glow shows while the sun is at most this far below the horizon, radians.
constexpr float kGlowDepth = 0.35f;

// Fallback for sky_camera_world, which returns a reference: the fallback must outlive the call, so
// it cannot be a local there.
const Matrix kIdentity;

// One precipitation system's settings before its creation.
void configure(Precipitation& p, float box, float size, float fall) {
    p.box_size = box;
    p.particle_size = size;
    p.fall_speed = fall;
}

}  // namespace

RenderDevice* sky_device() { return app().device.get(); }

// The loader's result is dropped, so a caller can learn of a failure only from the handle it gets
// back.
TextureHandle sky_load_texture(const char* path, int kind) {
    App& a = app();
    TextureHandle t;
    (void)a.texture_cache.load_cached_texture(a.device.get(), TextureLoadFlags{a.use_mipmaps != 0, false}, path, t,
                                              kind, true);
    return t;
}

// The texture goes back to the cache it came from, not straight to the device. Clearing the handle
// makes a second release do nothing.
void sky_release_texture(TextureHandle& texture) {
    if (texture) app().texture_cache.release_cached_texture(sky_device(), texture);
    texture = {};
}

// The handle is cleared even when the device is already gone, so it cannot be used or released
// later.
void sky_release_buffer(VertexBufferHandle& buffer) {
    if (buffer) {
        if (RenderDevice* d = sky_device()) d->release(buffer);
    }
    buffer = {};
}

const Matrix& sky_camera_world(const SceneProxy& hub) { return hub.camera_world ? *hub.camera_world : kIdentity; }

// Each channel keeps just its low eight bits: 256 would wrap to 0 and -1 to 255. Values have to be
// within 0..255 beforehand, as those from sky_byte are.
uint32_t sky_opaque(int32_t r, int32_t g, int32_t b) {
    return color_argb(255, uint32_t(r) & 0xFF, uint32_t(g) & 0xFF, uint32_t(b) & 0xFF);
}

// The negated test sends NaN to 0 along with negative values, and large values leave before the
// conversion could overflow. The rest is truncated, not rounded: 0.5 gives 127.5 and so 127.
int32_t sky_byte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return int32_t(v * 255);
}

namespace {
struct BehindLand {
    bool behind = false;
};
}  // namespace

// True just while sky_render_behind draws the parts. sky_depth_begin and sky_depth_end both read
// it, so it must not change between the two calls of a pair.
bool& sky_behind_land() { return current_run().part<BehindLand>().behind; }

void sky_depth_begin(RenderDevice& d) {
    if (sky_behind_land()) {
        // The parts lie at the far plane (the viewport's depth range): a pixel
        // anything was drawn on since the clear fails, before it is shaded.
        d.set_render_state(rs_zenable, zb_true);
        // The parts land at depth 1 exactly, equal to a buffer cleared to 1; a strict less would
        // reject them on empty pixels too.
        d.set_render_state(rs_zfunc, cmp_lessequal);
        d.set_render_state(rs_zwriteenable, 0);
    } else {
        // With no depth test the parts simply paint over each other, and what is drawn afterwards
        // covers them.
        d.set_render_state(rs_zenable, zb_false);
    }
}

// The depth function set by sky_depth_begin is not put back here; sky_render_behind restores it
// once after all the parts.
void sky_depth_end(RenderDevice& d) {
    d.set_render_state(rs_zenable, zb_true);
    if (sky_behind_land()) d.set_render_state(rs_zwriteenable, 1);
}

SkyObject::SkyObject() {
    // Zero means success. sun_light points into the node's own record, so it is valid no longer
    // than the node; without a node the sky still works, and the methods that use the light test
    // for it.
    if (light_node_create(light) == 0) {
        light->light_record.type = light_directional;
        sun_light = &light->light_record;
    }
    // The numbers are box size, particle size and fall speed. The underwater particles get a fall
    // speed of 0, while the streaks keep their default particle size and fall speed.
    configure(snow, 5.0f, 0.1f, 2.5f);
    configure(hail, 5.0f, 0.05f, 10.0f);
    configure(drops, 3.0f, 0.03f, 10.0f);
    configure(underwater_particles, 3.0f, 0.03f, 0.0f);
    streaks.box_size = 100.0f;
    streaks.line_mode = true;
}

// sky_release must run first: it compares the hub's sun pointer with this light's record, which
// needs the node still alive.
SkyObject::~SkyObject() {
    sky_release();
    if (light) light_node_release(light);
    sun_light = nullptr;
}

// The hub's far limit and sun angles must be set before this call, as the dome and the light are
// built from them. A part that fails to load does not stop the rest.
void SkyObject::sky_init() {
    SceneProxy& hub = scene_proxy();
    // 1. Textures.
    sun_texture = sky_load_texture("graphics\\sun.dds", kTextureKindPlain);
    moon_texture = sky_load_texture("graphics\\moon.dds", kTextureKindPlain);
    for (int i = 0; i < 4; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "graphics\\thund%d.dds", i);
        bolt_textures[i] = sky_load_texture(path, kTextureKindPlain);
    }
    // 2. and 3. The domes.
    const float far = hub.far_limit - 5000;
    (void)dome.sky_hemisphere_create(far, 6000, far);
    glow_dome.graded = true;
    (void)glow_dome.sky_hemisphere_create(1000, 1000, 1000);
    glow_dome.sky_hemisphere_set_colour(0.25f, 0.25f, 0.25f, 1.0f);
    // 4. The sun light.
    if (light) {
        light->light_record.type = light_directional;
        light->scene_frame_set_rotation(hub.sun_azimuth, hub.sun_elevation, 0);
        light->light_node_set_range(hub.far_limit);
        // Others reach the sun through this pointer, sea_fill_constants among them for its
        // direction. sky_release takes it back before the node can go.
        hub.sun_light = &light->light_record;
    }
    // 5. Stars and moon.
    (void)stars.star_field_load("graphics\\star_map.txt");
    sky_build_moon_mesh();
    // 6. The colour table, all of the file or the defaults.
    if (!sky_read_color_map(colour_table, "graphics\\color_map.txt")) {
        log_printf("Sky: graphics\\color_map.txt missing or malformed, default colours used");
        sky_default_color_map(colour_table);
    }
    // 7. Clouds.
    (void)cloud_field.cloud_field_load();
    if (!cloud_layer.cloud_layer_build()) log_printf("Sky: the cloud layer could not be made");
    // 8. Precipitation: rain, hail and snow start empty.
    (void)snow.precipitation_create("graphics\\snow.dds");
    (void)hail.precipitation_create("graphics\\hail.dds");
    (void)drops.precipitation_create("graphics\\drop.dds");
    underwater_particles.precipitation_set_intensity(1.0f);
    (void)underwater_particles.precipitation_create("graphics\\hail.dds");
    // These lines need no texture, hence the null path below; line mode was chosen in the
    // constructor.
    streaks.precipitation_set_intensity(0.125f);
    (void)streaks.precipitation_create(nullptr);
    initialised_ = true;
}

// Gives up the loaded resources but keeps the light node, which the destructor releases, so a
// later sky_init can publish the same light again.
void SkyObject::sky_release() {
    sky_release_texture(sun_texture);
    sky_release_texture(moon_texture);
    for (TextureHandle& t : bolt_textures) sky_release_texture(t);
    dome.sky_hemisphere_release();
    glow_dome.sky_hemisphere_release();
    stars.star_field_release();
    cloud_field.cloud_field_release();
    cloud_layer.cloud_layer_release();
    snow.precipitation_release();
    hail.precipitation_release();
    drops.precipitation_release();
    underwater_particles.precipitation_release();
    streaks.precipitation_release();
    SceneProxy& hub = scene_proxy();
    // Cleared only if the hub still points at this sky's light, so a light published by someone
    // else since then is left in place.
    if (light && hub.sun_light == &light->light_record) hub.sun_light = nullptr;
    initialised_ = false;
}

// Fifteen degrees make an hour, and the remainder lies within -180..180, so the result lies within
// -12..12. For example 750 becomes 30 and gives 2, while 190 becomes -170 and gives about -11.3. A
// value that is not finite gives 0, or NaN would reach the clock.
float longitude_hours(float longitude_degrees) {
    if (!std::isfinite(longitude_degrees)) return 0;
    return std::remainder(longitude_degrees, 360.0f) / 15;
}

void SkyObject::sky_frame_move() {
    SceneProxy& hub = scene_proxy();
    // The clock runs in local solar time near the ground and in universal time
    // high up. The camera's longitude is not bounded (a camera far off the
    // scenery's grid gives any value), so it is taken modulo the globe: the
    // shift stays within half a day either way.
    const float shift = longitude_hours(hub.camera_longitude);
    // The altitude flag is read before the update and again after it, so a switch made during the
    // update converts the clock once. At longitude 30 the shift is 2: going up, 14 local becomes
    // 12 universal, and coming down adds the 2 back. The first frame converts nothing.
    if (hub.low_altitude) {
        sky_update();
        if (!hub.low_altitude && !first_frame_) hub.time_of_day -= shift;
    } else {
        sky_update_high_altitude();
        if (hub.low_altitude && !first_frame_) hub.time_of_day += shift;
    }
    // The shift can carry the time out of the day: 3 at longitude 120 becomes 3 - 8 = -5.
    hub.wrap_time_of_day();
    first_frame_ = false;
}

void SkyObject::sky_update() {
    SceneProxy& hub = scene_proxy();
    App& a = app();
    // A negative value means no side of the surface is recorded yet; taking the present one keeps
    // the first frame from counting as a crossing.
    if (above_water_at_lighting_ < 0) above_water_at_lighting_ = hub.camera_above_water ? 1 : 0;
    const bool crossed = (hub.camera_above_water ? 1 : 0) != above_water_at_lighting_;
    // Crossing the surface relights at once instead of waiting out the period. A flash holds both
    // back, and since the recorded side changes only with a relighting, a crossing during a flash
    // is still pending when it ends.
    if ((hub.tick - last_lighting_tick > kLightingPeriodMs || crossed) && !flash_active) {
        sky_compute_lighting();
        last_lighting_tick = hub.tick;
        above_water_at_lighting_ = hub.camera_above_water ? 1 : 0;
    }
    cloud_field.cloud_field_update();
    cloud_layer.cloud_layer_update();
    if (hub.camera_altitude < hub.cloud_base && hub.camera_above_water) {
        drops.precipitation_update();
        hail.precipitation_update();
        snow.precipitation_update();
        // Snow is left out of the test, so snow alone is silent.
        if (drops.count > 0 || hail.count > 0) {
            scene_proxy_play_scene_sound(kRainSceneSound);
        } else {
            scene_proxy_stop_scene_sound(kRainSceneSound);
        }
        // While paused the flash keeps its present state, neither advanced nor ended.
        if (!a.paused) {
            if (thunder) {
                sky_update_lightning();
            } else {
                flash_active = false;
            }
        }
    } else {
        // Lightning is advanced only in the branch above, so a flash left on here would never end
        // and would block the relighting in this method.
        flash_active = false;
        scene_proxy_stop_scene_sound(kRainSceneSound);
    }
    if (a.caustics_pass) underwater_particles.precipitation_update();
    if (a.see_field) streaks.precipitation_update();
    if (a.use_buffet) {
        hub.buffet_drift_x += hub.wind_x * hub.frame_time;
        hub.buffet_drift_z += hub.wind_z * hub.frame_time;
    }
    if (a.use_forecast) sky_drift_weather();
}

void SkyObject::sky_render() {
    sky_set_light();
    if (app().above_water_pass) render_parts();
}

// sky_render_behind does not set the light, so a frame that draws the sky that way needs this call
// of its own before anything the sun lights.
void SkyObject::sky_set_light() {
    if (light) light->scene_frame_render();
}

// Must follow the land, whose depths mask the sky. State the parts may change is saved first and
// put back at the end, in reverse order of the bindings.
void SkyObject::sky_render_behind() {
    RenderDevice* d = sky_device();
    if (!d || !app().above_water_pass) return;
    // The passes after the land find what it left.
    FoundBindings found;
    found.keep(*d);
    const Material found_material = d->material();
    const uint32_t found_ambient = d->render_state(rs_ambient);
    const uint32_t found_density = d->render_state(rs_fogdensity);
    const uint32_t found_zfunc = d->render_state(rs_zfunc);
    const Viewport found_viewport = d->viewport();
    Viewport far = found_viewport;
    // With both ends of the range at 1, depth becomes 1 + z * (1 - 1) = 1 for every vertex,
    // whatever the size of the dome or the distance of a disc.
    far.min_z = far.max_z = 1;
    d->set_viewport(far);
    sky_behind_land() = true;
    render_parts();
    sky_behind_land() = false;
    d->set_viewport(found_viewport);
    d->set_render_state(rs_zfunc, found_zfunc);
    d->set_render_state(rs_fogdensity, found_density);
    d->set_render_state(rs_ambient, found_ambient);
    d->set_material(found_material);
    found.put_back(*d);
}

// No part hides another by depth, in either mode of sky_depth_begin, so this order alone decides
// what covers what: stars, dome, discs, then glow.
void SkyObject::render_parts() {
    const SceneProxy& hub = scene_proxy();
    stars.star_field_render();
    sky_render_dome();
    // With the horizon at 0, a sun at -0.04 is still drawn and one at -0.06 is not, so the disc
    // does not vanish while part of it may show.
    if (hub.sun_elevation > hub.horizon_angle - kDiscMargin) sky_render_sun();
    if (moon_elevation > hub.horizon_angle - kDiscMargin) sky_render_moon();
    sky_render_sun_glow(0);
}

// The view without dome or glow: stars and discs only, drawn whether or not the above-water pass
// is on.
void SkyObject::sky_render_space() {
    const SceneProxy& hub = scene_proxy();
    if (light) light->scene_frame_render();
    stars.star_field_render();
    if (hub.sun_elevation > hub.horizon_angle - kDiscMargin) sky_render_sun();
    if (moon_elevation > hub.horizon_angle - kDiscMargin) sky_render_moon();
}

void SkyObject::sky_render_clouds_and_precipitation() {
    const SceneProxy& hub = scene_proxy();
    App& a = app();
    RenderDevice* d = sky_device();
    if (a.above_water_pass) {
        if (d) d->set_sampler_state(0, samp_mipmaplodbias, float_bits(0));
        // The layer farther from the camera first.
        const bool high_first = (hub.cloud_high > hub.cloud_base && hub.camera_altitude < hub.cloud_high) ||
                                (hub.cloud_high < hub.cloud_base && hub.camera_altitude > hub.cloud_high);
        // With the field at 1000 and the layer at 5000, a camera at 500 gets the layer first and
        // one at 6000 the field first. The second half of the test covers a layer lying below the
        // field.
        if (high_first) {
            cloud_layer.cloud_layer_render();
            cloud_field.cloud_field_render();
        } else {
            cloud_field.cloud_field_render();
            cloud_layer.cloud_layer_render();
        }
        if (d) d->set_sampler_state(0, samp_mipmaplodbias, a.mip_lod_bias);
        sky_render_sun_glow(1);
        // The same condition as in sky_update, so precipitation is drawn only where it is also
        // being advanced.
        if (hub.camera_altitude < hub.cloud_base && hub.camera_above_water) {
            drops.precipitation_render();
            hail.precipitation_render();
            snow.precipitation_render();
            if (flash_active) sky_render_bolt();
        }
        if (a.see_field) streaks.precipitation_render();
    } else if (a.caustics_pass) {
        underwater_particles.precipitation_render();
    }
}

// Pass 0 comes before the clouds and pass 1 after them, and their ranges never overlap. With the
// horizon at 0, pass 0 shows for elevations between -0.35 and 0, pass 1 above 0, and neither at
// exactly 0.
void SkyObject::sky_render_sun_glow(int pass) {
    const SceneProxy& hub = scene_proxy();
    if (!app().use_glow) return;
    const float e = hub.sun_elevation, h = hub.horizon_angle;
    const bool show = pass == 1 ? e > h : (h - kGlowDepth < e && e < h);
    if (show) sky_render_glow_dome();
}

void SkyObject::sky_render_glow_dome() {
    const SceneProxy& hub = scene_proxy();
    const Matrix& camera = sky_camera_world(hub);
    Matrix m = matrix_scaling(1000, 1000, 1000) *
               matrix_rotation_yaw_pitch_roll(hub.sun_azimuth + 3.14159274f, -hub.sun_elevation, 0);
    // The position is written after the product, so neither the scaling nor the rotation moves the
    // dome off the camera.
    m._41 = camera._41, m._42 = camera._42, m._43 = camera._43;
    glow_dome.world = m;
    glow_dome.sky_hemisphere_render();
}

void SkyObject::sky_render_dome() {
    const SceneProxy& hub = scene_proxy();
    const Matrix& camera = sky_camera_world(hub);
    // Above 12000 the dome grows taller with altitude, and above 2000 its centre sinks below the
    // camera. At 10000, half is 5000: the height stays 6000 and the centre drops by 4000. At 20000
    // the height is 10000 and the drop 9000.
    const float half = 0.5f * hub.camera_altitude;
    dome.world._22 = half > 6000 ? half : 6000;
    dome.world._41 = camera._41;
    dome.world._42 = camera._42 - (half - 1000 > 0 ? half - 1000 : 0);
    dome.world._43 = camera._43;
    dome.sky_hemisphere_render();
}

void SkyObject::sky_set_sun_light() {
    if (!light) return;
    const SceneProxy& hub = scene_proxy();
    light->light_node_set_diffuse(hub.light_colour[0], hub.light_colour[1], hub.light_colour[2]);
    light->light_node_set_specular(hub.light_colour[0], hub.light_colour[1], hub.light_colour[2]);
    light->light_node_set_ambient(ambient_colour[0], ambient_colour[1], ambient_colour[2]);
}

// Red falls to a quarter, green and blue to a half, so (1, 0.8, 0.6) becomes (0.25, 0.4, 0.3). The
// stored colours are not changed, so repeated calls do not darken further.
void SkyObject::sky_set_sun_light_dimmed() {
    if (!light) return;
    const float* c = scene_proxy().light_colour;
    light->light_node_set_diffuse(0.25f * c[0], 0.5f * c[1], 0.5f * c[2]);
    light->light_node_set_specular(0.25f * c[0], 0.5f * c[1], 0.5f * c[2]);
    light->light_node_set_ambient(0.25f * ambient_colour[0], 0.5f * ambient_colour[1], 0.5f * ambient_colour[2]);
}

// The type tag is what makes the cast below valid; any other frame gives no lift.
float SkyObject::sky_thermal_lift(SceneFrame& thermal, float x, float y, float z) {
    if (thermal.type != kFrameThermal) return 0;
    float lift = 0;
    static_cast<const ThermalNode&>(thermal).thermal_node_lift_at(x, y, z, lift);
    return lift;
}

// Null means that the node could not be created; a failed load still returns a working thermal.
SceneFrame* SkyObject::sky_create_thermal(SceneFrame* parent, const Vec3& position, float base_radius,
                                          float top_radius, float strength) {
    ThermalNode* t = nullptr;
    if (thermal_node_create_child(parent, t) != 0) return nullptr;
    t->scene_frame_set_position(position.x, position.y, position.z);
    t->base_radius = base_radius;
    t->top_radius = top_radius;
    t->strength = strength;
    (void)t->thermal_node_load();  // without its cone the column still lifts
    return t;
}

// Frames of another type are ignored without notice. Only the numbers change: the node is not
// loaded again.
void SkyObject::sky_set_thermal(SceneFrame& thermal, float base_radius, float top_radius, float strength) {
    if (thermal.type != kFrameThermal) return;
    auto& t = static_cast<ThermalNode&>(thermal);
    t.base_radius = base_radius, t.top_radius = top_radius, t.strength = strength;
}

// On false the three outputs are left untouched, so the caller must check the result before
// reading them.
bool SkyObject::sky_thermal_values(const SceneFrame& thermal, float& base_radius, float& top_radius,
                                   float& strength) {
    if (thermal.type != kFrameThermal) return false;
    const auto& t = static_cast<const ThermalNode&>(thermal);
    base_radius = t.base_radius, top_radius = t.top_radius, strength = t.strength;
    return true;
}
