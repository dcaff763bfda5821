// fuzz-links: objects scene app platform
// Beacon files on hostile text: counts stay within the tables, step ends and
// bearings are finite, the model name ends within its field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "objects/objects_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BeaconFile f;
    (void)parse_beacon_file(reinterpret_cast<const char*>(data), size, f);
    if (f.step_count < 0 || f.step_count > kBeaconMaxSteps || f.sector_count < 0 ||
        f.sector_count > kBeaconMaxSectors || !std::memchr(f.model, 0, sizeof f.model))
        std::abort();
    for (int i = 0; i < f.step_count; ++i)
        if (!std::isfinite(f.step_ends[i])) std::abort();
    for (int i = 0; i < f.sector_count; ++i)
        if (!std::isfinite(f.sector_starts[i])) std::abort();
    (void)beacon_map_colour(f);
    return 0;
}
