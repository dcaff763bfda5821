// Drawing one pass into a render target: the target and depth surface are
// bound for the pass and the device's own target, depth and viewport are put
// back afterwards. The scene's texture passes and the vehicles' own pictures
// (hull profiles, deck pictures, shadows) draw this way. Main thread only.
#pragma once

#include "platform/render_device.h"

/// What a pass into a target changed, to put it back.
struct PassTarget {
    Surface saved_target;      ///< render target 0 before the pass
    Surface saved_depth;       ///< depth surface before the pass
    Viewport saved_viewport;   ///< viewport before the pass
    bool began_scene = false;  ///< this pass opened the scene (and closes it)
};
/// Saves target 0, depth and viewport, binds `target` and `depth` (the whole
/// target as viewport) and opens the scene when none is open. False (logged,
/// everything put back) when either cannot be bound.
[[nodiscard]] bool pass_target_begin(RenderDevice* device, PassTarget& pass, const Surface& target,
                                     const Surface& depth);
/// Closes the scene the pass opened and binds the saved target, depth and viewport.
void pass_target_end(RenderDevice* device, PassTarget& pass);
