// fuzz-links: cockpit
// instrument.cfg text on hostile bytes, read in both layouts (the first byte
// chooses an analog or a read-out type): at most eight needles, finite gains.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/app.h"
#include "cockpit/cockpit_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        app().log_path = nullptr;
        return true;
    }();
    (void)quiet;
    app().log.clear();
    if (size < 1) return 0;
    Instrument in;
    in.type = data[0] & 1 ? kTypeDgSpeed : kTypeSpeed;
    in.scale = 0.5f;
    parse_instrument_cfg(reinterpret_cast<const char*>(data + 1), size - 1, in);
    if (in.count < 0 || in.count > kMaxNeedles) std::abort();
    for (int i = 0; i < in.count; ++i)
        if (!std::isfinite(in.needles[i].gain)) std::abort();
    if (!std::isfinite(in.text_size) || !std::isfinite(in.text_x)) std::abort();
    return 0;
}
