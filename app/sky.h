// The sky as the scene and the hub reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;
struct Light;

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

    /// Adds the vector to the low cloud field's and the high cloud layer's centres (origin shift).
    virtual void shift_clouds(const Vec3& move) { (void)move; }
    /// Adds the vector to the five precipitation systems (origin shift).
    virtual void shift_precipitation(const Vec3& move) { (void)move; }

    Light* sun_light = nullptr;  ///< the device light of the sun
};
