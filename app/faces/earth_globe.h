// The earth globe seen from high altitude.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

/// The earth seen from high altitude.
class EarthGlobe {
public:
    virtual ~EarthGlobe() = default;
    /// Vertex buffers, mesh and shaders (start-up).
    virtual void earth_globe_create_device_objects() {}
    /// Per-frame update at high altitude (loads its textures on first use).
    virtual void earth_globe_update() {}
    /// The halo around the globe.
    virtual void earth_globe_render_halo() {}
    /// The globe.
    virtual void earth_globe_render() {}
    /// Releases the device objects (shutdown).
    virtual void earth_globe_release() {}
    /// Rebuilds the mesh around a new origin.
    virtual void earth_globe_rebuild_mesh() {}
};
