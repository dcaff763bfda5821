// The sea as the scene and the hub reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

class SceneFrame;

/// The FFT sea surface.
class Sea {
public:
    virtual ~Sea() = default;
    /// Textures, buffers, shaders and the wave spectrum (start-up).
    virtual void sea_init() {}
    /// Releases what sea_init made (shutdown).
    virtual void sea_release() {}
    /// Per-frame update near the ground (time, drift, waves, wave frame, caustics).
    virtual void sea_update() {}
    /// Draws the sea; the scene passes 0 in every pass.
    virtual void sea_render(int mode) { (void)mode; }
    /// The near-camera sea pass under water.
    virtual void sea_render_near() {}

    /// Sea surface height at (x, z), waves included; absent: height keeps the
    /// caller's still sea level.
    virtual void sea_height(float x, float z, float& height) { (void)x, (void)z, (void)height; }
    /// Moves the patch origin by (dx, dz) (already negated by the caller).
    virtual void move_sea_patch(float dx, float dz) { (void)dx, (void)dz; }
    /// Rebuilds the wave spectrum and lookup textures (start of a flight).
    virtual void sea_rebuild() {}
    /// A vehicle's wake strip (its frame) draws while active.
    virtual void sea_wake_set_active(SceneFrame& wake, bool active) { (void)wake, (void)active; }
    /// The sea state "[wave_height]", metres; absent: 0.
    virtual float sea_wave_height() { return 0; }
    /// Sets the sea state (metres) and rebuilds the wave spectrum (weather changes).
    virtual void sea_set_wave_height(float height) { (void)height; }

    uint8_t waves_active = 0;  ///< the waves move this frame
    float wave_depth = 0;      ///< depth below the surface down to which waves lift a body, metres
};
