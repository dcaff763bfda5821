// What a picture of one node drawn into a render target sets on the device,
// and puts back when it is done: the view and projection, the render states
// of a plain lit picture, light 0 while a preview light stands in for it,
// and the flags that draw every frame and every subset of the node. The
// vehicle pictures (hull profile, deck) and the editors' previews draw
// through it. Main thread only.
#pragma once

#include <cstdint>

#include "app/pass_flag.h"
#include "platform/render_device.h"

/// The light a preview is lit by: white along +z (from behind the camera),
/// ambient 0.35, range 1000 m.
Light preview_light();

/// Everything a picture sets on the device, put back when it goes.
class PictureState {
public:
    /// Sets view and projection, lighting on with a white ambient (so that
    /// every drawn pixel differs from a cleared 0), blending, alpha test, fog
    /// and stencil off, the depth test and writes as `depth` says, and, when
    /// `light0` is given, that light as light 0 (enabled).
    PictureState(RenderDevice& device, const Matrix& view, const Matrix& projection, bool depth,
                 const Light* light0 = nullptr);
    /// Puts back the states, transforms and light 0 as they were.
    ~PictureState();
    PictureState(const PictureState&) = delete;
    PictureState& operator=(const PictureState&) = delete;

private:
    static constexpr size_t kSavedStates = 9;
    RenderDevice& device_;
    Matrix view_, projection_;
    uint32_t states_[kSavedStates] = {};
    bool light_set_ = false;
    bool light_was_enabled_ = false;
    Light light_;
    ScopedPassFlag<uint8_t> render_all_;
    ScopedPassFlag<int32_t> filter_;
};
