// Photo textures: "photos.txt" of a scenery drapes photographs over
// rectangles of the grid. Near patches inside a photo take it through their
// texture coordinates; the photos load while a near patch shows them and are
// released when none does; the cells under them are marked in the class map
// (bit 7) so that the land's class queries skip them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/key_file.h"
#include "app/loading_threads.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Marks a photo cell in the class map.
constexpr uint8_t kPhotoBit = 0x80;
// PhotoEntry::bounds_read once west, east, north and south (bits 0 to 3) are read.
constexpr uint8_t kAllBoundsRead = 15;
// Grid positions are held within this many grid sides of the grid.
constexpr double kCellLimit = 4.0 * kMaxGridSide;

const char* const kBoundKeys[4] = {"[west]", "[east]", "[north]", "[south]"};

// Integer division toward zero, as the grid coordinates are cut.
int32_t divide(int32_t a, int32_t b) { return a / b; }

}  // namespace

int parse_photos_txt(const char* text, size_t size, PhotoEntry* out, int32_t& clip) {
    if (!out) return 0;
    KeyFileCursor cursor(text, size);
    out[0] = PhotoEntry{};
    int count = 0;  // "[name]" lines taken
    bool full = false;
    while (!cursor.at_end()) {
        char line[kKeyFileLineSize];
        cursor.next_line(line);
        if (std::strstr(line, "//")) continue;
        char key[kKeyFileLineSize];
        if (!key_file_key(line, key, sizeof key)) continue;
        if (std::strcmp(key, "[clip_photos]") == 0) {
            float v = 0;
            if (key_file_number(line, v, 2.0e9)) clip = key_file_int(v);
            continue;
        }
        if (std::strcmp(key, "[name]") == 0) {
            if (count == kMaxPhotos) {
                full = true;
                continue;
            }
            // Bound lines before the first name belong to the first photo.
            PhotoEntry& e = out[count];
            if (count > 0) e = PhotoEntry{};
            ++count;
            char word[kKeyFileLineSize] = {};
            // A name too long for its buffer stays empty, and the photo is refused.
            const size_t length = std::sscanf(line, "%255s", word) == 1 ? std::strlen(word) : 0;
            if (length > 0 && word[0] != '[' && length < sizeof e.name) std::memcpy(e.name, word, length + 1);
            continue;
        }
        if (full) continue;
        for (int b = 0; b < 4; ++b) {
            if (std::strcmp(key, kBoundKeys[b]) != 0) continue;
            PhotoEntry& e = out[count > 0 ? count - 1 : 0];
            float v = 0;
            if (!key_file_number(line, v)) break;
            (b == 0 ? e.west : b == 1 ? e.east : b == 2 ? e.north : e.south) = v;
            e.bounds_read |= uint8_t(1 << b);
        }
    }
    return count;
}

void geo_to_grid_cell(float lon, float lat, float west, float south, float east, float north, int32_t cols,
                      int32_t rows, int32_t& column, int32_t& row) {
    const double r = double(rows) * (double(lat) - south) / (double(north) - south);
    const double c = double(cols) * ((double(lon) - (double(west) + east) / 2) *
                                         std::cos(double(lat) / kDegreesPerRadian) / (double(east) - west) +
                                     0.5);
    const auto cut = [](double v) {
        if (!(v > -kCellLimit)) return int32_t(-kCellLimit);  // also NaN
        return int32_t(std::min(v, kCellLimit));
    };
    row = cut(r);
    column = cut(c);
}

bool Terrain::terrain_read_photos() {
    terrain_release_photos();
    char path[kLandPathSize];
    std::string text;
    if (!heights || !current_scenery_path(path, sizeof path, "photos.txt") || !read_text_file(path, text))
        return false;
    PhotoEntry entries[kMaxPhotos];
    int32_t clip = 0;
    const int n = parse_photos_txt(text.data(), text.size(), entries, clip);
    clip_photos = clip;
    for (int i = 0; i < n; ++i) {
        const PhotoEntry& e = entries[i];
        if (!e.name[0] || !is_safe_name(e.name, kPhotoNameSize - 1)) {
            log_printf("Photo %d of photos.txt skipped: its name is missing, too long or not a plain file name", i + 1);
            continue;
        }
        if (e.bounds_read != kAllBoundsRead) {
            log_printf("Photo %s skipped: a bound line is missing", e.name);
            continue;
        }
        if (!std::isfinite(e.west) || !std::isfinite(e.east) || !std::isfinite(e.north) || !std::isfinite(e.south)) {
            log_printf("Photo %s skipped: a bound is not a number", e.name);
            continue;
        }
        int32_t* r = photo_rect[photo_count];
        geo_to_grid_cell(e.west, e.south, west, south, east, north, cols, rows, r[0], r[1]);
        geo_to_grid_cell(e.east, e.north, west, south, east, north, cols, rows, r[2], r[3]);
        if (r[2] == r[0] || r[3] == r[1]) {
            log_printf("Photo %s skipped: it covers no grid cell", e.name);
            std::fill(r, r + 4, 0);
            continue;
        }
        std::memcpy(photo_names[photo_count], e.name, sizeof e.name);
        ++photo_count;
    }
    terrain_mark_photo_cells();
    return true;
}

void Terrain::terrain_mark_photo_cells() {
    if (!class_map || cols <= 0 || rows <= 0) return;
    const bool mark = app().use_photos && clip_photos != 0;
    const int32_t c = cells_per_patch;
    for (int32_t i = 0; i < photo_count; ++i) {
        int32_t w = photo_rect[i][0], s = photo_rect[i][1], e = photo_rect[i][2], n = photo_rect[i][3];
        if (clip_photos != 0) {
            // Whole patches only: the start raised and the end lowered to a multiple of C.
            w = (w + c - 1) - (w + c - 1) % c;
            s = (s + c - 1) - (s + c - 1) % c;
            e -= e % c;
            n -= n % c;
        }
        w = std::clamp(w, 0, cols), e = std::clamp(e, 0, cols);
        s = std::clamp(s, 0, rows), n = std::clamp(n, 0, rows);
        for (int32_t r = s; r < n; ++r) {
            uint8_t* row = class_map + size_t(r) * size_t(cols);
            for (int32_t k = w; k < e; ++k) row[k] = mark ? uint8_t(row[k] | kPhotoBit) : uint8_t(row[k] & ~kPhotoBit);
        }
    }
}

namespace {

// Runs `take(patch index, su, sv, ou, ov)` for every near patch a photo covers,
// photo by photo in list order, so that a later photo overrides an earlier one.
template <class F>
void photo_coverage(const Terrain& t, F&& take) {
    const int32_t c = t.cells_per_patch, n = t.near_count;
    // The photo spans its rectangle whatever the land textures' repeat count.
    const SceneProxy& p = scene_proxy();
    const float width = p.terrain_tile > 0 ? p.terrain_tile : p.terrain_grid;
    const float repeats = std::max(1.0f, std::ceil(p.terrain_grid / width));
    for (int32_t i = 0; i < t.photo_count; ++i) {
        const int32_t wc = t.photo_rect[i][0], sr = t.photo_rect[i][1], ec = t.photo_rect[i][2], nr = t.photo_rect[i][3];
        if (ec == wc || nr == sr) continue;
        // The east column and north row lie outside the photo: a patch starting there shows none of it.
        const int32_t j0 = std::max(0, divide(sr + t.row_offset, c));
        const int32_t j1 = std::min(n - 1, divide(nr - 1 + t.row_offset, c));
        const int32_t k0 = std::max(0, divide(wc + t.col_offset, c));
        const int32_t k1 = std::min(n - 1, divide(ec - 1 + t.col_offset, c));
        for (int32_t j = j0; j <= j1; ++j) {
            const int32_t m = j * c - t.row_offset;
            if (t.clip_photos != 0 && !(m >= sr && nr >= m + c - 1)) continue;
            const float o = float(m - sr) / float(nr - sr);
            for (int32_t k = k0; k <= k1; ++k) {
                const int32_t w = k * c - t.col_offset;
                if (t.clip_photos != 0 && !(w >= wc && ec >= w + c - 1)) continue;
                const float a = float(w - wc) / float(ec - wc);
                take(j * n + k, i, float(c) / float(ec - wc) / repeats, -float(c) / float(nr - sr) / repeats, a,
                     1 - o);
            }
        }
    }
}

}  // namespace

void Terrain::terrain_assign_photos() {
    if (photo_count == 0) return;
    RenderDevice* device = app().device.get();
    const int32_t patches = near_count * near_count;
    if (photo_of_patch) std::fill(photo_of_patch.get(), photo_of_patch.get() + patches, 0);
    if (near_patches) {
        if (app().use_photos) {
            photo_coverage(*this, [&](int32_t k, int32_t i, float su, float sv, float ou, float ov) {
                if (photo_of_patch) photo_of_patch[size_t(k)] = i + 1;
                near_patches[size_t(k)].terrain_patch_set_texture_transform(device, su, sv, ou, ov);
            });
        } else {
            for (int32_t k = 0; k < patches; ++k)
                near_patches[size_t(k)].terrain_patch_set_texture_transform(device, 1, 1, 0, 0);
        }
    }
    terrain_mark_photo_cells();
}

void Terrain::terrain_load_photo_textures() {
    RenderDevice* device = app().device.get();
    if (photo_count == 0 || !photo_of_patch || !near_patches) return;
    const int32_t patches = near_count * near_count;
    std::unique_ptr<int32_t[]> before(new int32_t[size_t(patches)]);
    std::copy(photo_of_patch.get(), photo_of_patch.get() + patches, before.get());
    std::fill(photo_of_patch.get(), photo_of_patch.get() + patches, 0);
    bool used[kMaxPhotos] = {};
    photo_coverage(*this, [&](int32_t k, int32_t i, float su, float sv, float ou, float ov) {
        photo_of_patch[size_t(k)] = i + 1;
        used[i] = true;
        near_patches[size_t(k)].terrain_patch_set_texture_transform(device, su, sv, ou, ov);
    });
    for (int32_t k = 0; k < patches; ++k)
        if (before[size_t(k)] != 0 && photo_of_patch[size_t(k)] == 0)
            near_patches[size_t(k)].terrain_patch_set_texture_transform(device, 1, 1, 0, 0);
    for (int32_t i = 0; i < photo_count; ++i) {
        if (used[i] && !photo_textures[i]) {
            char path[kLandPathSize];
            // A photo that does not load leaves its slot empty and is asked for again next time.
            if (current_scenery_path(path, sizeof path, photo_names[i]) &&
                !load_texture_in_background(path, photo_textures[i], "Loading photo texture"))
                log_printf("Failed to load %s", path);
        } else if (!used[i] && photo_textures[i]) {
            if (device) device->release(photo_textures[i]);
            photo_textures[i] = TextureHandle{};
        }
    }
}

void Terrain::terrain_release_photos() {
    RenderDevice* device = app().device.get();
    for (TextureHandle& t : photo_textures) {
        if (t && device) device->release(t);
        t = TextureHandle{};
    }
    photo_count = 0;
    clip_photos = 0;
    std::memset(photo_names, 0, sizeof photo_names);
    std::memset(photo_rect, 0, sizeof photo_rect);
    photo_of_patch.reset();
}
