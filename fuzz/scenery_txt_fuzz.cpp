// fuzz-links: terrain scene app platform
// "scenery.txt" on hostile text: an accepted table is finite, within its
// capacities, with safe names, and reads back from its own written form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app.h"
#include "platform/files.h"
#include "terrain/terrain_local.h"

namespace {

// Stops at the first broken rule, and checks both counts before the loops use them as bounds. The
// width test is written as !(x > 0) so that NaN fails it too, which leaves infinity for isfinite
// to refuse.
bool sound(const SceneryTextureTable& t) {
    if (t.class_count < 0 || t.class_count > kMaxTextureClasses || t.array_count < 0 ||
        t.array_count > kMaxVegetationArrays || !(t.max_texture_width > 0) || !std::isfinite(t.max_texture_width))
        return false;
    for (int i = 0; i < t.class_count; ++i) {
        const TextureClass& c = t.classes[i];
        for (float v : {c.min_alt, c.max_alt, c.min_slope, c.max_slope, c.probability})
            if (!std::isfinite(v)) return false;
        // An empty image name passes; a name that fills its field with no terminator fails on
        // length before is_safe_name reads it.
        if (std::strlen(c.image) >= sizeof c.image || (c.image[0] && !is_safe_name(c.image, kMediaNameSize - 1)))
            return false;
    }
    for (int i = 0; i < t.array_count; ++i) {
        const VegetationArray& a = t.arrays[i];
        for (float v : {a.width, a.height, a.array_size, a.elements})
            if (!std::isfinite(v)) return false;
        if (a.model[0] && !is_safe_name(a.model, kMediaNameSize - 1)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    app().log_path = nullptr;
    app().log.clear();
    // Static tables outlive the call, so each parse starts with the previous input's values still
    // in them.
    static SceneryTextureTable table, again;
    if (!parse_scenery_txt(reinterpret_cast<const char*>(data), size, 40.0f, table)) return 0;
    if (!sound(table)) std::abort();
    const std::string text = format_scenery_txt(table, 40.0f);
    // Only acceptance and the two counts are compared, so a number changed by rounding in the
    // written text does not abort.
    if (!parse_scenery_txt(text.data(), text.size(), 40.0f, again) || again.class_count != table.class_count ||
        again.array_count != table.array_count)
        std::abort();
    return 0;
}
