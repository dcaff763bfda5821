// fuzz-links: editors
// The old vehicle converter on hostile bytes, as each kind of per-type file:
// the output begins with its header, every vehicle.cfg line is short and ends
// in a newline, and the type code is one the index keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editors/editors_local.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    if (size == 0) return 0;
    const auto kind = OldVehicleKind(data[0] % 6);
    ConvertedVehicle out;
    convert_old_vehicle_text(kind, "fuzz", reinterpret_cast<const char*>(data + 1), size - 1, out);
    if (out.vehicle_cfg.rfind("Automatically saved configuration file for fuzz\n\n", 0) != 0) std::abort();
    if (out.type_code < 0 || out.type_code > 13) std::abort();
    size_t start = 0;
    while (start < out.vehicle_cfg.size()) {
        const size_t end = out.vehicle_cfg.find('\n', start);
        if (end == std::string::npos || end - start > 255) std::abort();
        start = end + 1;
    }
    // The free text is whole lines; a boat's file has none.
    if (!out.readme.empty() && (out.readme.back() != '\n' || kind == OldVehicleKind::boat)) std::abort();
    return 0;
}
