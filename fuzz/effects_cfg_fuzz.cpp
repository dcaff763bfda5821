// fuzz-links: cockpit
// effects.cfg text on hostile bytes: every effect handed on is complete, with
// bounded words and finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cockpit/cockpit_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parse_effects_cfg(
        reinterpret_cast<const char*>(data), size,
        [](const PanelEffect& e, void*) {
            if (std::strlen(e.name_part) >= sizeof e.name_part || std::strlen(e.texture) >= sizeof e.texture) std::abort();
            if (!std::isfinite(e.first) || !std::isfinite(e.second)) std::abort();
        },
        nullptr);
    return 0;
}
