// fuzz-links: cockpit
// panel.cfg text on hostile bytes: counts, words and numbers of any length;
// every instrument read keeps a bounded name and finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/app.h"
#include "cockpit/cockpit_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        app().log_path = nullptr;
        return true;
    }();
    (void)quiet;
    app().log.clear();
    auto out = std::make_unique<PanelFileData>();
    parse_panel_cfg(reinterpret_cast<const char*>(data), size, *out);
    if (out->count < 0 || out->count > kMaxInstruments) std::abort();
    for (int i = 0; i < out->count; ++i) {
        const PanelFileEntry& e = out->entries[i];
        if (std::strlen(e.name) >= sizeof e.name) std::abort();
        for (float v : {e.xpos, e.ypos, e.zpos, e.alfa, e.beta, e.gama, e.scale})
            if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
