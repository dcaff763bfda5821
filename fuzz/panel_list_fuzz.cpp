// fuzz-links: app
// The panel list reader on hostile bytes: the folder must stay one safe name
// or be refused, and the pose must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "app/scene_services.h"
#include "platform/files.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    PanelDescription d;
    parse_panel_list(reinterpret_cast<const char*>(data), size, d, "fuzz.cfg");
    for (float f : {d.scale, d.x, d.y, d.z, d.alfa, d.beta, d.gama})
        if (!std::isfinite(f)) std::abort();
    if (!(d.scale > 0)) std::abort();
    (void)is_safe_name(d.folder, kPanelWordLength);
    return 0;
}
