// fuzz-links: editors
// The older scenery's description file on hostile bytes, as scenery.cfg and
// as scenery.ini: what it accepts gives a grid of finite steps and a row
// count the land can read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editors/editors_local.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    for (bool cfg : {true, false}) {
        ImportContext c;
        if (!parse_scenery_description(reinterpret_cast<const char*>(data), size, cfg, c)) continue;
        if (!(c.cell > 0) || !std::isfinite(c.dlat) || !std::isfinite(c.dlon) || c.dlon <= 0 || c.ratio < 1)
            std::abort();
        const int rows = elevation_rows(c);
        if (rows < 1 || rows > 4096) std::abort();
    }
    return 0;
}
