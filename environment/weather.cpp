// The weather that lives: the drift from the present weather towards a random
// one six simulated hours ahead, the precipitation and thunder that its index
// gives, and the lightning with its bolt and its thunder delayed by distance.
#include <algorithm>
#include <cmath>

#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/random.h"

namespace {

// Simulated hours between two drift steps (5 minutes).
constexpr float kDriftStepHours = 0.0833f;
// The thunder clap's scene sound.
constexpr int kThunderSceneSound = 1;

// Both ends, 0 and 1, can be drawn, so a caller that scales this to an index must guard the upper
// end.
float unit_draw() { return float(msvc_rand()) / float(kMsvcRandMax); }

// Times of day wrap at 24: from 22 to 2 is -20, which becomes 4 hours.
float hours_after(float later, float earlier) {
    const float d = later - earlier;
    return d < 0 ? d + 24 : d;
}

}  // namespace

// The index is cut into bands one unit wide, and thunder comes only within 0.1 of the middle of
// three of them: 7.45 gives hail with thunder, 7.2 hail alone. A whole number belongs to the band
// below it.
WeatherPrecipitation weather_precipitation(float index) {
    WeatherPrecipitation p;
    auto near = [index](float centre) { return std::fabs(index - centre) < 0.1f; };
    if (index > 8) {
        p.snow = 1;
    } else if (index > 7) {
        p.hail = 1;
        p.thunder = near(7.5f);
    } else if (index > 6) {
        p.hail = 1;
    } else if (index > 5) {
        p.drops = 1;
        p.thunder = near(5.5f);
    } else if (index > 4) {
        p.drops = 1;
    } else if (index > 3) {
        p.thunder = near(3.5f);
    }
    return p;
}

// Reads the live weather back as the start of a drift. The index is rebuilt as a band's middle, so
// that weather_precipitation turns it into the same precipitation and thunder again.
void SkyObject::sky_snapshot_weather() {
    const SceneProxy& hub = scene_proxy();
    WeatherValues& s = drift.start;
    s.wind_direction = hub.wind_direction;
    s.wind_speed = hub.wind_speed;
    s.wave_height = neighbours().sea->sea_wave_height();
    s.fog_air = hub.fog_air;
    s.cumulus_cover = cloud_field.cloud_field_get_cover();
    s.layer_cover = cloud_layer.cloud_layer_get_cover();
    drift.start_time = hub.time_of_day;
    s.cloud_base = hub.cloud_base;
    s.cloud_high = hub.cloud_high;
    s.fog_alt = hub.fog_alt;
    s.fog_max = hub.fog_max;
    s.cloud_size = cloud_field.puff_size;
    s.sea_level = hub.sea_level;
    // The first kind found decides, snow before hail before drops. Cover is looked at when none
    // falls, and a clear sky is 0.5.
    if (snow.precipitation_get_intensity() != 0) {
        s.weather_index = 8.5f;
    } else if (hail.precipitation_get_intensity() != 0) {
        s.weather_index = thunder ? 7.5f : 6.5f;
    } else if (drops.precipitation_get_intensity() != 0) {
        s.weather_index = thunder ? 5.5f : 4.5f;
    } else if (s.layer_cover != 0 || s.cumulus_cover != 0) {
        s.weather_index = thunder ? 3.5f : (hub.fog_air < 15000 ? 2.5f : 1.5f);
    } else {
        s.weather_index = 0.5f;
    }
}

void SkyObject::sky_pick_weather_targets() {
    WeatherValues& t = drift.target;
    t.wind_direction = (1 - 2 * unit_draw()) * 3.14159274f;
    t.wind_speed = unit_draw() * 20;
    // Waves follow the wind drawn above: a speed of 10 gives 1, the strongest wind of 20 gives 4.
    t.wave_height = 0.01f * t.wind_speed * t.wind_speed;
    t.fog_air = unit_draw() * 25000;
    t.cumulus_cover = unit_draw() * 8;
    t.layer_cover = unit_draw() * 8;
    t.cloud_base = unit_draw() * 2000;
    t.cloud_high = unit_draw() * 6000;
    t.fog_alt = unit_draw() * 2000;
    t.fog_max = unit_draw() * 150000;
    t.cloud_size = unit_draw() * 2000;
    t.sea_level = (1 - 2 * unit_draw()) * 5;
    // The product of two draws favours low indices and so milder weather. Two middling draws of
    // 0.5 give 2.5, and an index above 8, snow, comes up about twice in a hundred.
    const float r1 = unit_draw();
    const float r2 = unit_draw();
    t.weather_index = r2 * (r1 * 10);
    // Wraps past midnight: 20 + 6 becomes 2.
    drift.target_time = std::fmod(scene_proxy().time_of_day + 6, 24.0f);
    sky_snapshot_weather();
}

// Sets the weather to a blend of start and target by the share of the span that has passed. The
// blend is computed afresh from the two ends, so errors don't build up and uneven steps do no
// harm.
void SkyObject::sky_drift_weather() {
    SceneProxy& hub = scene_proxy();
    const float t = hub.time_of_day;
    // The absolute difference also lets a step through when the clock passes midnight or is set
    // back.
    if (!(std::fabs(t - drift.last_step) > kDriftStepHours)) return;
    drift.last_step = t;
    // With a start of 22, a target of 4 and the time now 1, n is 3 and d is 6, halfway. A clock
    // set back to 21 gives n = 23, beyond the span, and new targets are drawn.
    const float n = hours_after(t, drift.start_time);
    const float d = hours_after(drift.target_time, drift.start_time);
    // Coinciding start and target times (the first step) draw new targets
    // rather than divide by a zero span.
    if (n > d || d > 12 || !(d > 0)) {
        sky_pick_weather_targets();
        return;
    }
    const float e = n / d, k = 1 - e;
    const WeatherValues& a = drift.start;
    const WeatherValues& b = drift.target;
    auto mix = [e, k](float start, float target) { return e * target + k * start; };
    hub.scene_proxy_set_wind(mix(a.wind_speed, b.wind_speed), mix(a.wind_direction, b.wind_direction));
    neighbours().sea->sea_set_wave_height(mix(a.wave_height, b.wave_height));
    hub.fog_air = mix(a.fog_air, b.fog_air);
    cloud_field.cloud_field_set_cover(mix(a.cumulus_cover, b.cumulus_cover));
    cloud_layer.cloud_layer_set_cover(mix(a.layer_cover, b.layer_cover));
    hub.cloud_base = mix(a.cloud_base, b.cloud_base);
    hub.cloud_high = mix(a.cloud_high, b.cloud_high);
    cloud_field.cloud_field_set_size(mix(a.cloud_size, b.cloud_size));
    hub.fog_alt = mix(a.fog_alt, b.fog_alt);
    hub.fog_max = mix(a.fog_max, b.fog_max);
    hub.sea_level = mix(a.sea_level, b.sea_level);
    // The index is blended like the rest, so a change passes through the weathers between: halfway
    // from 0.5 to 8.5 lies 4.5, which brings drops.
    const WeatherPrecipitation p = weather_precipitation(mix(a.weather_index, b.weather_index));
    drops.precipitation_set_intensity(p.drops);
    hail.precipitation_set_intensity(p.hail);
    snow.precipitation_set_intensity(p.snow);
    thunder = p.thunder;
}

// Picks the cloud the bolt hangs from, queues its clap and keeps the fog colour that the flash
// brightens.
void SkyObject::sky_start_flash() {
    SceneProxy& hub = scene_proxy();
    const Matrix identity;
    const Matrix& view = hub.camera_view ? *hub.camera_view : identity;
    // Limited to the sprite table's size. With no clouds shown the pick below is index 0.
    const int shown = std::clamp(cloud_field.sprite_count + cloud_field.volumetric_count, 0, kCloudSprites);
    float depth = 0;
    // Looks for a cloud between 100 and 5000 ahead and within 45 degrees to either side. After 26
    // failures the last one drawn is kept.
    for (int attempt = 0; attempt < 26; ++attempt) {
        // A draw of 32767 would reach one past the shown positions.
        bolt_cloud = std::min(int32_t(unit_draw() * float(shown)), std::max(shown - 1, 0));
        const CloudSprite& s = cloud_field.sprites[bolt_cloud];
        bolt_x = s.x + cloud_field.field._41;
        bolt_z = s.z + cloud_field.field._43;
        const Vec3 v = vec3_transform_coord(Vec3{bolt_x, 0, bolt_z}, view);
        depth = v.z;
        if (depth > 100 && depth < 5000 && std::fabs(v.x / depth) < 1) break;
    }
    // The last draw may lie behind the camera: its clap is then due at once, at full volume.
    depth = std::max(depth, 0.0f);
    // Takes the first free slot, where 0 means free. With none free the flash goes without a clap.
    for (int i = 0; i < kThunderSlots; ++i) {
        if (thunder_due[i] != 0) continue;
        // Sound covers about 0.34 m in a millisecond, so a depth of 3400 is due some 10000 ticks
        // later, at volume -340. The caps keep both conversions within integer range.
        thunder_due[i] = hub.tick + uint32_t(std::min(depth / 0.34f, 1.0e9f));
        thunder_volume[i] = std::clamp(-int32_t(std::min(0.1f * depth, 1.0e6f)), -10000, 0);
        break;
    }
    for (int c = 0; c < 3; ++c) flash_base[c] = float(hub.fog_rgb[c]);
    flash_active = true;
}

void SkyObject::sky_update_lightning() {
    SceneProxy& hub = scene_proxy();
    lightning_timer -= hub.frame_time;
    if (lightning_timer < -0.75f) {
        flash_active = false;
        lightning_timer = unit_draw() * 10;
    } else if (lightning_timer < 0 && flash_active) {
        // The gain falls from 3 to 0.75 during the flash. At -0.5 it is 1.5, so a fog value of 100
        // becomes 150, but never less than the colour saved at the start.
        const float f = (1 + lightning_timer) * 3;
        for (int c = 0; c < 3; ++c) {
            const float v = std::max(flash_base[c], std::min(float(fog_rgba[c]) * f, 255.0f));
            hub.fog_rgb[c] = int32_t(v);
            hub.fog_colour[c] = v / 255.0f;
        }
        // About half the draws reach the cap of 255, so the bolt flickers between full white and
        // random greys.
        const uint32_t k = uint32_t(std::min(unit_draw() * 512, 255.0f));
        bolt_colour = color_argb(255, k, k, k);
    } else if (lightning_timer < 0) {
        sky_start_flash();
    }
    for (int i = 0; i < kThunderSlots; ++i) {
        // At most one clap starts per update, because they share one scene sound and its volume.
        if (thunder_due[i] == 0 || !(hub.tick > thunder_due[i])) continue;
        scene_proxy_set_scene_sound_volume(kThunderSceneSound, thunder_volume[i]);
        scene_proxy_play_scene_sound(kThunderSceneSound);
        thunder_due[i] = 0;
        break;
    }
}

void SkyObject::sky_render_bolt() {
    RenderDevice* d = sky_device();
    if (!d) return;
    const SceneProxy& hub = scene_proxy();
    Matrix world = hub.camera_heading_matrix ? *hub.camera_heading_matrix : Matrix();
    // Keeps the turn towards the camera and replaces the position. Height stays 0 because the
    // vertices carry it themselves.
    world._41 = bolt_x;
    world._42 = 0;
    world._43 = bolt_z;
    // Sea level is the starting value for the foot of the bolt, handed to the ground lookup.
    float g = hub.sea_level - hub.origin_offset[1];
    scene_proxy_ground_height(bolt_x, bolt_z, g);
    const float w = 0.25f * hub.cloud_base, top = hub.cloud_base - hub.origin_offset[1];
    const SkyQuadVertex v[4] = {{w, g, 0, bolt_colour, 1, 1},
                                {-w, g, 0, bolt_colour, 0, 1},
                                {w, top, 0, bolt_colour, 1, 0},
                                {-w, top, 0, bolt_colour, 0, 0}};
    d->set_transform(transform_world, world);
    // The cloud's index chooses the picture, so it stays the same throughout a flash. Cloud 6
    // takes texture 2.
    d->set_texture(0, bolt_textures[(bolt_cloud & 0x7FFFFFFF) % 4]);
    // The bolt is added to what lies behind it, so black parts of the picture leave the sky
    // unchanged.
    d->set_render_state(rs_destblend, blend_one);
    d->set_render_state(rs_fogenable, 0);
    d->set_render_state(rs_lighting, 0);
    d->set_render_state(rs_zwriteenable, 0);
    d->set_fvf(fvf_xyz | fvf_diffuse | fvf_tex1);
    (void)d->draw_primitive_up(prim_triangle_strip, 2, v, sizeof(SkyQuadVertex));
    d->set_render_state(rs_destblend, blend_invsrcalpha);
    d->set_render_state(rs_fogenable, 1);
    d->set_render_state(rs_lighting, 1);
    d->set_render_state(rs_zwriteenable, 1);
}
