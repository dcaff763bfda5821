// fuzz-links: terrain scene app platform
// The place lists on hostile text: every entry taken is finite, titles end
// within their field, and the unread rest of the locations lies in the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terrain/terrain_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int capacity = data[0] % 16;  // small lists reach "full" too
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    static PlacePoint points[16];
    static PlaceTitle titles[16];
    size_t stop = 0;
    const int n = parse_locations(text, length, points, capacity, stop);
    if (n < 0 || n > capacity || stop > length) std::abort();
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(points[i].longitude) || !std::isfinite(points[i].latitude) ||
            !std::isfinite(points[i].heading) || (points[i].longitude == 0 && points[i].latitude == 0))
            std::abort();
    const int t = parse_titles(text, length, titles, capacity);
    for (int i = 0; i < t; ++i)
        if (std::memchr(titles[i].text, 0, sizeof titles[i].text) == nullptr || !std::isfinite(titles[i].latitude))
            std::abort();
    const int p = parse_points(text, length, points, capacity);
    for (int i = 0; i < p; ++i)
        if (!std::isfinite(points[i].heading)) std::abort();
    return 0;
}
