// fuzz-links: terrain scene app platform
// The elevation header's two readers on hostile text: whatever is accepted
// holds finite bounds in order and a grid size within the cap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terrain/terrain_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ElevationHeader h;
    if (parse_elevation_header(text, size, h)) {
        const bool sound = std::isfinite(h.west) && std::isfinite(h.east) && std::isfinite(h.south) &&
                           std::isfinite(h.north) && std::isfinite(h.elev_min) && std::isfinite(h.elev_max) &&
                           h.west < h.east && h.south < h.north && h.rows >= 1 && h.rows <= kMaxGridSide &&
                           h.columns >= 1 && h.columns <= kMaxGridSide && std::isfinite(elevation_cell_size(h));
        if (!sound) std::abort();
    }
    float w, s, e, n;
    read_header_bounds(text, size, w, s, e, n);
    if (!std::isfinite(w) || !std::isfinite(s) || !std::isfinite(e) || !std::isfinite(n)) std::abort();
    return 0;
}
