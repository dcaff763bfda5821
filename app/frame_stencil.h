// Whether the main pass's stencil is still as its clear left it: a pass that
// needs a clear stencil takes that knowledge instead of clearing it again, as
// a clear of the stencil alone reads and writes the whole depth-stencil buffer.
#pragma once

/// Set by the main pass near the ground after its clear, which clears the stencil.
void frame_stencil_set_clear(bool clear);
/// Whether the stencil is known clear; the knowledge is used up (false until set again).
[[nodiscard]] bool frame_stencil_take_clear();
