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
    /// A wake strip made as an owned child of parent (which may be null): the
    /// stern wake (one strip) or the bow wave (two raised ridges). A new
    /// cross-section is laid every `segment_length` metres the strip's head
    /// travels (more than 0; also how fast it fades) and starts `half_width`
    /// metres either side of the centre line. Null when absent or when it
    /// cannot be made (the vehicle then goes without).
    virtual SceneFrame* sea_wake_create(SceneFrame* parent, bool stern, float segment_length, float half_width) {
        (void)parent, (void)stern, (void)segment_length, (void)half_width;
        return nullptr;
    }
    /// A vehicle's wake strip (its frame) lays new cross-sections while active.
    virtual void sea_wake_set_active(SceneFrame& wake, bool active) { (void)wake, (void)active; }
    /// How far ahead of its frame, along the forward axis, a wake's head lies, metres.
    virtual void sea_wake_set_head_offset(SceneFrame& wake, float offset) { (void)wake, (void)offset; }
    /// The sea state "[wave_height]", metres; absent: 0.
    virtual float sea_wave_height() { return 0; }
    /// Sets the sea state (metres) and rebuilds the wave spectrum (weather changes).
    virtual void sea_set_wave_height(float height) { (void)height; }
    /// Rebuilds the wave spectrum from the present wind, sea state and wave shape.
    virtual void sea_init_spectrum() {}

    uint8_t waves_active = 0;  ///< the waves move this frame
    float wave_depth = 0;      ///< depth below the surface down to which waves lift a body, metres
};
