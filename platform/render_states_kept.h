// Render states kept over a stretch of drawing that changes them.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>

#include "platform/render_device.h"

/// While it lives, the render states it was made with keep the values they had
/// then: each is put back when it ends, whatever was set in between. At most
/// kMost states; those past it are not kept.
class RenderStatesKept {
public:
    static constexpr int kMost = 4;
    RenderStatesKept(RenderDevice& device, std::initializer_list<uint32_t> states) : device_(device) {
        assert(states.size() <= size_t(kMost));
        for (const uint32_t s : states) {
            if (count_ == kMost) break;
            state_[count_] = s;
            value_[count_++] = device.render_state(s);
        }
    }
    ~RenderStatesKept() {
        for (int i = count_; i-- > 0;) device_.set_render_state(state_[i], value_[i]);
    }
    RenderStatesKept(const RenderStatesKept&) = delete;
    RenderStatesKept& operator=(const RenderStatesKept&) = delete;

private:
    RenderDevice& device_;
    uint32_t state_[kMost] = {}, value_[kMost] = {};
    int count_ = 0;
};
