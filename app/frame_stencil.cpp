// The main pass's knowledge that its stencil is clear. Main thread only.
#include "app/frame_stencil.h"
#include "app/run.h"

namespace {

struct StencilClear {
    bool clear = false;
};
bool& clear_mark() { return current_run().part<StencilClear>().clear; }

}  // namespace

void frame_stencil_set_clear(bool clear) { clear_mark() = clear; }

bool frame_stencil_take_clear() {
    const bool clear = clear_mark();
    clear_mark() = false;
    return clear;
}
