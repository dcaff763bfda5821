// fuzz-links: terrain scene app platform
// "txt.bmp" on hostile bytes: the first two bytes give the grid (1..64 a
// side); the reader fills exactly that map or leaves it alone, and a map it
// took is written back to the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "terrain/terrain_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int columns = data[0] % 64 + 1, rows = data[1] % 64 + 1;
    // Exactly the cells of the grid: a write past them is caught.
    std::vector<uint8_t> map(size_t(columns) * size_t(rows), 0xAB);
    if (!decode_texture_map(data + 2, size - 2, columns, rows, map.data())) {
        for (uint8_t v : map)
            if (v != 0xAB) std::abort();
        return 0;
    }
    const std::vector<uint8_t> file = encode_texture_map(map.data(), columns, rows);
    std::vector<uint8_t> back(map.size());
    if (!decode_texture_map(file.data(), file.size(), columns, rows, back.data()) || back != map) std::abort();
    return 0;
}
