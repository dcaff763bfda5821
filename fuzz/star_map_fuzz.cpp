// fuzz-links: environment
// The star-map reader on hostile bytes: never more records than asked for,
// and only finite numbers in them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "environment/environment_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<StarRecord> records(kStarMapMax);
    const int n = star_map_parse(reinterpret_cast<const char*>(data), size, records.data(), kStarMapMax);
    if (n < 0 || n > kStarMapMax) std::abort();
    for (int i = 0; i < n; ++i) {
        const StarRecord& r = records[size_t(i)];
        if (!std::isfinite(r.size) || !std::isfinite(r.first_angle) || !std::isfinite(r.second_angle)) std::abort();
    }
    return 0;
}
