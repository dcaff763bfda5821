// The sky's work split around the land in the frame near the ground: the sun
// light is set before anything lit is drawn, and the sky's own parts are drawn
// once the opaque land is in the depth buffer, so the pixels the land covers
// are never shaded for the sky.
#pragma once

/// A sky that can be drawn behind what the frame has drawn so far.
class SkyBehindLand {
public:
    virtual ~SkyBehindLand() = default;
    /// The sun light on the device, as the sky's own drawing sets it first.
    virtual void sky_set_light() = 0;
    /// The parts sky_render draws (stars, domes, sun, moon, pre-cloud glow), in
    /// its order, only on the pixels where nothing was drawn since the depth was
    /// cleared; the light is not set again. Leaves the textures, world, material,
    /// ambient and fog density as it found them.
    virtual void sky_render_behind() = 0;
};
