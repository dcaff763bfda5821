// The sky as the scene and the hub reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;
struct Light;

/// The three kinds of precipitation the sky shows.
enum class SkyPrecipitation : int32_t { rain, hail, snow };

/// The sky with sun, moon, stars, clouds and precipitation.
class Sky {
public:
    virtual ~Sky() = default;
    /// Textures, domes, sun light, stars, colour table, clouds and precipitation (start-up).
    virtual void sky_init() {}
    /// Releases what sky_init made (shutdown).
    virtual void sky_release() {}
    /// Per-frame update near the ground or at high altitude; also advances the
    /// hub's turbulence drift.
    virtual void sky_frame_move() {}
    /// Sun light, stars, domes, haze, sun, moon and the pre-cloud glow.
    virtual void sky_render() {}
    /// Sun light, stars, sun and moon without the domes (high altitude).
    virtual void sky_render_space() {}
    /// Cloud layer, cumulus field, post-cloud glow, precipitation, lightning.
    virtual void sky_render_clouds_and_precipitation() {}
    /// With "[use_glow]": the glow dome of pass 0 or 1.
    virtual void sky_render_sun_glow(int pass) { (void)pass; }
    /// The sun light at full colours.
    virtual void sky_set_sun_light() {}
    /// The sun light at 0.25 diffuse and 0.5 ambient and specular (under water).
    virtual void sky_set_sun_light_dimmed() {}
    /// Recomputes the light colours from the sun, the moon and the camera's flood light.
    virtual void sky_compute_lighting() {}
    /// Upward suction of the low cloud field at a point (scene metres), m/s.
    virtual float sky_cloud_suction(float x, float y, float z) { (void)x, (void)y, (void)z; return 0; }
    /// Lift of one thermal frame (a child of type thermal) at a point, m/s.
    virtual float sky_thermal_lift(SceneFrame& thermal, float x, float y, float z) {
        (void)thermal, (void)x, (void)y, (void)z;
        return 0;
    }

    /// The low cloud cover, 0..1 (0 without a cloud field).
    virtual float cloud_field_get_cover() { return 0; }
    /// Sets the low cloud cover, 0..1.
    virtual void cloud_field_set_cover(float cover) { (void)cover; }
    /// A new thermal column (a frame of type thermal, owned by its parent) added to parent's children
    /// with its base at scene point position, core radii at the base and the top (metres) and
    /// strength (m/s), loaded. A column whose device objects fail still lifts. Null while the sky is
    /// absent or memory runs out: the caller then places no thermal.
    virtual SceneFrame* sky_create_thermal(SceneFrame* parent, const Vec3& position, float base_radius,
                                           float top_radius, float strength) {
        (void)parent, (void)position, (void)base_radius, (void)top_radius, (void)strength;
        return nullptr;
    }

    /// The base and top core radii (metres) and strength (m/s) of a thermal frame,
    /// to save it; false for a frame that is no thermal, or while the sky is absent.
    virtual bool sky_thermal_values(const SceneFrame& thermal, float& base_radius, float& top_radius,
                                    float& strength) {
        (void)thermal, (void)base_radius, (void)top_radius, (void)strength;
        return false;
    }

    /// Gives a thermal frame new base and top core radii (metres) and strength (m/s);
    /// nothing for a frame that is no thermal.
    virtual void sky_set_thermal(SceneFrame& thermal, float base_radius, float top_radius, float strength) {
        (void)thermal, (void)base_radius, (void)top_radius, (void)strength;
    }

    /// The high overcast cover, 0..1, held in eighths (0 without a layer).
    virtual float cloud_layer_get_cover() { return 0; }
    /// Sets the high overcast cover, 0..1 (rounded to eighths).
    virtual void cloud_layer_set_cover(float cover) { (void)cover; }
    /// The cumulus puff size (the clouds' thickness), metres.
    virtual float cloud_field_get_size() { return 0; }
    /// Sets the cumulus puff size, metres (below 1 taken as 1).
    virtual void cloud_field_set_size(float size) { (void)size; }
    /// Nearest cumulus clouds drawn in 3-D ("[volumetric]").
    virtual int32_t sky_volumetric_clouds() { return 0; }
    virtual void sky_set_volumetric_clouds(int32_t count) { (void)count; }
    /// Upward pull under the 3-D clouds ("[cloud_suck]"), m/s.
    virtual float sky_cloud_suck() { return 0; }
    virtual void sky_set_cloud_suck(float suck) { (void)suck; }
    /// Intensity of rain, hail or snow, 0..1.
    virtual float sky_precipitation(SkyPrecipitation kind) { (void)kind; return 0; }
    /// Sets the intensity of rain, hail or snow, 0..1 (NaN gives 0).
    virtual void sky_set_precipitation(SkyPrecipitation kind, float intensity) { (void)kind, (void)intensity; }
    /// A thunderstorm is on (lightning and claps).
    virtual bool sky_thunder() { return false; }
    virtual void sky_set_thunder(bool on) { (void)on; }
    /// Stars read from the star map.
    virtual int32_t sky_stars_loaded() { return 0; }
    /// How many stars may be drawn (512 at start); the setting itself, not the stars drawn.
    virtual int32_t sky_visible_stars() { return 0; }
    /// Sets how many stars may be drawn (at least 0); at most the stars loaded are drawn.
    virtual void sky_set_visible_stars(int32_t count) { (void)count; }
    /// Makes the present weather the forecast drift's starting point.
    virtual void sky_snapshot_weather() {}
    /// Half the edge of the flow-field streaks' cube, metres.
    virtual float sky_streak_volume() { return 0; }
    virtual void sky_set_streak_volume(float size) { (void)size; }
    /// Share of the flow-field streaks drawn, 0..1.
    virtual float sky_streak_intensity() { return 0; }
    virtual void sky_set_streak_intensity(float intensity) { (void)intensity; }
    /// The flow-field streaks take new directions from the wind and thermals; with
    /// `regenerate` also new positions.
    virtual void sky_fill_streaks(bool regenerate) { (void)regenerate; }

    /// Adds the vector to the low cloud field's and the high cloud layer's centres (origin shift).
    virtual void shift_clouds(const Vec3& move) { (void)move; }
    /// Adds the vector to the five precipitation systems (origin shift).
    virtual void shift_precipitation(const Vec3& move) { (void)move; }

    Light* sun_light = nullptr;  ///< the device light of the sun
};
