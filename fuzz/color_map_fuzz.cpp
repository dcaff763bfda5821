// fuzz-links: environment
// The colour-table reader on hostile bytes, then every lookup the sun can
// ask for: colours stay within 0..255 and nothing divides by zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "environment/environment_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SkyColourTable table;
    sky_default_color_map(table);
    if (!sky_parse_color_map(table, reinterpret_cast<const char*>(data), size)) sky_default_color_map(table);
    for (int32_t key = -10; key <= 250; ++key) {
        const ColourKeyRow(*sections[3])[kColourRows] = {&table.light, &table.fog, &table.sky};
        for (const auto* section : sections) {
            int32_t rgba[4] = {};
            if (sky_colour_lookup(*section, key, rgba)) {
                for (int32_t c : rgba) {
                    if (c < 0 || c > 255) std::abort();
                }
            }
        }
    }
    return 0;
}
