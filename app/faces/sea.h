// The sea as the scene and the hub reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

class SceneFrame;

/// The shape and shading of the sea that the water settings edit.
struct SeaSettings {
    float bump = 1;             ///< "[k_bump]": bump and foam strength, 0..1
    float reflection = 0.5f;    ///< "[k_fresn]": reflection factor of the lookups, 0..1
    float swelling = 0.5f;      ///< horizontal sway of the waves, 0..1
    float min_cell = 0;         ///< "[size_min]": smallest wave cell, metres
    float far_distance = 2000;  ///< "[sea_res]": reach of the far sea, metres
};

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
    /// The sea's shape and shading; absent: the defaults.
    virtual SeaSettings sea_settings() { return {}; }
    /// Stores them (non-finite values keep the old; the far reach as the far
    /// mesh takes it); rebuilds nothing.
    virtual void sea_set_settings(const SeaSettings& settings) { (void)settings; }
    /// Rebuilds the far sea's mesh for its reach.
    virtual void sea_build_far_mesh() {}
    /// Indices of the far sea's mesh, three a triangle.
    virtual int32_t sea_far_mesh_indices() { return 0; }
    /// Refills the reflection and highlight lookups from the reflection factor.
    virtual void sea_build_lookup_textures() {}
    /// Length of one wave patch (64 wave cells), metres.
    virtual float sea_patch_length() { return 0; }

    uint8_t waves_active = 0;  ///< the waves move this frame
    float wave_depth = 0;      ///< depth below the surface down to which waves lift a body, metres
};
