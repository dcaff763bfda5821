// fuzz-links: terrain scene app platform
// "photos.txt" on hostile text: at most 64 entries, names always terminated
// within their buffer, and every grid cell from its bounds held near the grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terrain/terrain_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PhotoEntry entries[kMaxPhotos + 1];
    entries[kMaxPhotos] = PhotoEntry{};
    int32_t clip = 0;
    const int n = parse_photos_txt(reinterpret_cast<const char*>(data), size, entries, clip);
    if (n < 0 || n > kMaxPhotos || entries[kMaxPhotos].bounds_read != 0) std::abort();
    for (int i = 0; i < n; ++i) {
        const PhotoEntry& e = entries[i];
        if (std::memchr(e.name, 0, sizeof e.name) == nullptr) std::abort();
        int32_t column = 0, row = 0;
        geo_to_grid_cell(e.west, e.south, 10, 45, 10.5f, 45.5f, 1024, 1024, column, row);
        if (std::abs(column) > 4 * kMaxGridSide || std::abs(row) > 4 * kMaxGridSide) std::abort();
    }
    return 0;
}
