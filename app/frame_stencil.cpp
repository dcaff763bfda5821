// The main pass's knowledge that its stencil is clear. Main thread only.
#include "app/frame_stencil.h"

namespace {

bool g_clear = false;

}  // namespace

void frame_stencil_set_clear(bool clear) { g_clear = clear; }

bool frame_stencil_take_clear() {
    const bool clear = g_clear;
    g_clear = false;
    return clear;
}
