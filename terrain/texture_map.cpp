// The texture-class map: one class a cell chosen by altitude, slope and
// chance, kept in "txt.bmp" so that it is computed once per scenery.
//
// "txt.bmp" is an 8-bit bitmap whose cells sit one byte after the start of
// their stored row: cell (row i, column c) is byte 1078 + i x stride + 1 + c.
// When the column count is a multiple of 4 a row's last cell is the first byte
// of the next stored row, and the last one lies one byte past the size the
// header gives. Files have always been written and read this way.
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "platform/random.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Chance values drawn for the class choice.
constexpr int kChanceTableSize = 1024;
// Bitmap header sizes and fields.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kPaletteEntries = 256;
constexpr uint16_t kBitmapSignature = 19778;  // "BM"

size_t stride_of(int columns) { return (size_t(columns) + 3) & ~size_t(3); }

// Bytes a map of this size occupies in the file, the shifted last cell included.
size_t file_length(int columns, int rows) {
    const size_t stride = stride_of(columns);
    const size_t rows_end = size_t(rows) * stride;
    const size_t last_cell_end = size_t(rows - 1) * stride + 1 + size_t(columns);
    return kTextureMapHeaderSize + (rows_end > last_cell_end ? rows_end : last_cell_end);
}

void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }

}  // namespace

void assign_texture_classes(const int16_t* h, int columns, int rows, const SceneryTextureTable& table, uint8_t* map) {
    if (!h || !map || columns < 1 || rows < 1) return;
    std::memset(map, 0, size_t(columns) * size_t(rows));
    float chance[kChanceTableSize];
    for (float& c : chance) c = float(msvc_rand()) / float(kMsvcRandMax);
    int index = 0;
    const int classes = table.class_count < kMaxTextureClasses ? table.class_count : kMaxTextureClasses;
    for (int k = 0; k < rows - 1; ++k)
        for (int l = 0; l < columns - 1; ++l) {
            const size_t cell = size_t(k) * size_t(columns) + size_t(l);
            const int here = h[cell];
            const int dx = h[cell + 1] - here;
            const int dz = h[cell + size_t(columns)] - here;
            const float slope = float(dx * dx + dz * dz);
            const float altitude = float((here + h[cell + size_t(columns) + 1]) / 2);
            for (int a = 0; a < classes; ++a) {
                index = (index + 1) % kChanceTableSize;
                const TextureClass& c = table.classes[a];
                if (c.min_alt <= altitude && altitude <= c.max_alt && c.min_slope <= slope && slope <= c.max_slope &&
                    chance[index] <= c.probability) {
                    map[cell] = uint8_t(a);
                    break;
                }
            }
        }
}

std::vector<uint8_t> encode_texture_map(const uint8_t* map, int columns, int rows) {
    if (!map || columns < 1 || rows < 1) return {};
    const size_t stride = stride_of(columns);
    // One byte more than the stored rows: room for the last shifted cell.
    std::vector<uint8_t> out(kTextureMapHeaderSize + size_t(rows) * stride + 1, 0);
    uint8_t* f = out.data();
    put16(f, kBitmapSignature);
    put32(f + 2, uint32_t(size_t(rows) * stride + kTextureMapHeaderSize));
    put32(f + 10, uint32_t(kTextureMapHeaderSize));
    uint8_t* info = f + kFileHeaderSize;
    put32(info, uint32_t(kInfoHeaderSize));
    put32(info + 4, uint32_t(columns));
    put32(info + 8, uint32_t(rows));
    put16(info + 12, 1);
    put16(info + 14, 8);
    put32(info + 20, uint32_t(size_t(rows) * stride));
    uint8_t* palette = info + kInfoHeaderSize;
    for (int i = 0; i < kPaletteEntries; ++i) {
        uint8_t* e = palette + 4 * i;  // blue, green, red, 0
        if (i == 0) {
            e[0] = 165, e[1] = 91, e[2] = 31;
        } else if (i < 16) {
            e[0] = 0, e[1] = uint8_t(32 * i > 255 ? 255 : 32 * i), e[2] = uint8_t(16 * i);
        } else {
            e[0] = e[1] = e[2] = uint8_t(i);
        }
    }
    for (int i = 0; i < rows; ++i)
        std::memcpy(f + kTextureMapHeaderSize + size_t(i) * stride + 1, map + size_t(i) * size_t(columns),
                    size_t(columns));
    out.resize(file_length(columns, rows));
    return out;
}

bool decode_texture_map(const uint8_t* data, size_t size, int columns, int rows, uint8_t* map) {
    if (!data || !map || columns < 1 || rows < 1) return false;
    if (size < kFileHeaderSize + kInfoHeaderSize) return false;
    const uint8_t* info = data + kFileHeaderSize;
    if (get16(data) != kBitmapSignature || get32(data + 10) != kTextureMapHeaderSize) return false;
    if (get16(info + 14) != 8 || get32(info + 16) != 0) return false;
    if (get32(info + 4) != uint32_t(columns) || get32(info + 8) != uint32_t(rows)) return false;
    if (size < file_length(columns, rows)) return false;
    const size_t stride = stride_of(columns);
    for (int i = 0; i < rows; ++i)
        std::memcpy(map + size_t(i) * size_t(columns), data + kTextureMapHeaderSize + size_t(i) * stride + 1,
                    size_t(columns));
    return true;
}

void LandObject::land_assign_texture_classes() {
    if (!heights) return;
    if (!class_map) class_map.reset(new (std::nothrow) uint8_t[size_t(columns) * size_t(rows)]);
    if (!class_map) return;
    assign_texture_classes(heights.get(), columns, rows, textures, class_map.get());
}

void LandObject::land_write_texture_map() {
    char path[kLandPathSize];
    if (!class_map || !current_scenery_path(path, sizeof path, "txt.bmp")) return;
    const std::vector<uint8_t> bytes = encode_texture_map(class_map.get(), columns, rows);
    if (!save_file_atomically(path, bytes.data(), bytes.size())) log_printf("Could not write %s", path);
}

bool LandObject::land_read_texture_map() {
    char path[kLandPathSize];
    std::vector<uint8_t> bytes;
    if (!heights || !current_scenery_path(path, sizeof path, "txt.bmp") || !read_file(path, bytes)) return false;
    if (!class_map) class_map.reset(new (std::nothrow) uint8_t[size_t(columns) * size_t(rows)]);
    if (!class_map) return false;
    if (!decode_texture_map(bytes.data(), bytes.size(), columns, rows, class_map.get())) {
        log_printf("Texture map does not fit the grid: %s", path);
        return false;
    }
    return true;
}
