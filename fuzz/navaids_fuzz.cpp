// fuzz-links: app
// The navaid list reader on hostile bytes: every record it keeps has finite
// numbers within their ranges and a terminated name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "app/vehicle_index.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    navaid_count() = 0;
    parse_navaids(reinterpret_cast<const char*>(data), size);
    if (navaid_count() < 0 || navaid_count() > kMaxNavaids) std::abort();
    for (int i = 0; i < navaid_count(); ++i) {
        NavaidRecord& n = navaids()[i];
        if (std::memchr(n.name, 0, sizeof n.name) == nullptr) std::abort();
        for (float f : {n.frequency, n.east, n.north, n.heading, n.range, n.elevation})
            if (!std::isfinite(f)) std::abort();
        if (std::fabs(n.east) > 180 || std::fabs(n.north) > 90) std::abort();
        n = NavaidRecord{};
    }
    return 0;
}
