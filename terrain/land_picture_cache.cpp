// Class pictures kept at the land's texture size: a header that names what
// they were made from, then the levels' texels, level 0 first.
#include "terrain/land_picture_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/platform_log.h"

namespace {

// Builds a key from the source file's size and change time plus the wanted side, levels and colour
// key, and works from that key throughout: it names the cache file, fills the header and gives the
// exact file length. A read checks length and header against the key before it writes to the
// caller's levels. A write stores the same header, then the texels. The key must therefore be made
// first, and the same key used for path, read and write.
constexpr uint8_t kMagic[4] = {'Q', 'L', 'P', 'C'};
constexpr uint32_t kVersion = 1;
// The fields end at 32 + 8 = 40. Bytes 20 to 23 hold no field and stay zero.
constexpr size_t kHeaderSize = 40;
// The kept levels' texels: 4 bytes each.
constexpr size_t kTexelBytes = 4;

// Lowest byte first on any machine: 512 is stored as 00 02 00 00.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void make_header(const LandPictureKey& key, uint8_t* h) {
    // The reader compares all 40 bytes, so the unused ones need a fixed value or equal keys would
    // not match.
    std::memset(h, 0, kHeaderSize);
    std::memcpy(h, kMagic, 4);
    put32(h + 4, kVersion);
    put32(h + 8, key.side);
    put32(h + 12, key.levels);
    put32(h + 16, key.color_key);
    put64(h + 24, uint64_t(key.source_size));
    put64(h + 32, uint64_t(key.source_time));
}

size_t level_side(const LandPictureKey& key, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the test. Side 256 gives 1 at
    // level 8 and 0 at level 9, which is raised to 1.
    const uint32_t s = level < 32 ? key.side >> level : 0;
    return s ? s : 1;
}

// Side 4 with 3 levels gives 64 + 16 + 4 = 84 bytes, so the whole file has 124.
size_t payload_size(const LandPictureKey& key) {
    size_t bytes = 0;
    for (uint32_t l = 0; l < key.levels; ++l) bytes += level_side(key, l) * level_side(key, l) * kTexelBytes;
    return bytes;
}

}  // namespace

bool land_picture_key(const char* picture, uint32_t side, uint32_t levels, uint32_t color_key,
                      LandPictureKey& out) {
    // Cleared first, so a failed call leaves side 0, which read_land_picture refuses.
    out = LandPictureKey{};
    if (!picture || !picture[0] || side == 0 || levels == 0 || levels > full_mip_count(side, side)) return false;
    std::error_code ec;
    const std::filesystem::path file = resolve_path(picture);
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    out.side = side;
    out.levels = levels;
    out.color_key = color_key;
    out.source_size = int64_t(size);
    // The file clock's tick differs between libraries, so the time is brought to one unit. It is
    // only compared for equality: an older source also counts as changed.
    out.source_time = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
    return true;
}

// "land\grass.png" at side 256 with 9 levels becomes "cache\land\land_grass.png.256x9.bin". The
// colour key and source stamps are not in the name; the header check tells those apart.
void land_picture_cache_path(const char* picture, const LandPictureKey& key, char* out, size_t size) {
    // One flat name a picture path: its folders' separators become '_'.
    char name[kLandPictureCachePathSize];
    std::snprintf(name, sizeof name, "%s", picture ? picture : "");
    for (char* c = name; *c; ++c)
        if (*c == '\\' || *c == '/' || *c == ':') *c = '_';
    std::snprintf(out, size, "%s\\%s.%ux%u.bin", kLandPictureCacheFolder, name, key.side, key.levels);
}

// Each entry with bits needs room for its rows at its pitch. When a texel read fails midway,
// earlier levels are already overwritten, so the contents count only on true.
bool read_land_picture(const char* path, const LandPictureKey& key, const LandPictureLevel* levels) {
    if (!path || !levels || key.side == 0 || key.levels == 0) return false;
    const int64_t size = file_size(path);
    if (size < 0) return false;
    FILE* f = open_file(path, "rb");
    if (!f) return false;
    uint8_t header[kHeaderSize];
    uint8_t wanted[kHeaderSize];
    make_header(key, wanted);
    bool ok = std::fread(header, 1, kHeaderSize, f) == kHeaderSize && std::memcmp(header, kMagic, 4) == 0 &&
              get32(header + 4) == kVersion;
    if (!ok || uint64_t(size) != kHeaderSize + payload_size(key)) {
        // Made for another size or levels, the file is still whole: it is simply not this one.
        const bool other = ok && (get32(header + 8) != key.side || get32(header + 12) != key.levels);
        if (!other) platform_log("Land picture cache %s is broken: made again", path);
        std::fclose(f);
        return false;
    }
    if (std::memcmp(header, wanted, kHeaderSize) != 0) {
        // Another picture file, or the same one changed since.
        std::fclose(f);
        return false;
    }
    for (uint32_t l = 0; ok && l < key.levels; ++l) {
        const size_t side = level_side(key, l), row = side * kTexelBytes;
        const LandPictureLevel& to = levels[l];
        // Levels lie back to back, so a skipped one must still be stepped over for the next to
        // start at its own texels.
        if (!to.bits) {
            ok = std::fseek(f, long(side * row), SEEK_CUR) == 0;
        } else if (to.row_pitch == row) {
            ok = std::fread(to.bits, 1, side * row, f) == side * row;
        } else {
            // With side 64 and pitch 320, each row reads 256 bytes and leaves the 64 bytes of
            // padding untouched.
            for (size_t r = 0; ok && r < side; ++r) ok = std::fread(to.bits + r * to.row_pitch, 1, row, f) == row;
        }
    }
    std::fclose(f);
    if (!ok) platform_log("Land picture cache %s could not be read: made again", path);
    return ok;
}

bool write_land_picture(const char* path, const LandPictureKey& key, const Image& image) {
    // The byte count must match the image's own layout, as the write below takes payload_size
    // bytes straight from its buffer. Levels beyond key.levels are left out.
    if (!path || image.format != kImageFormatA8R8G8B8 || image.width != key.side || image.height != key.side ||
        image.levels < key.levels || image.faces != 1 || image.bytes.size() != image_total_size(image))
        return false;
    char folder[kLandPictureCachePathSize];
    std::snprintf(folder, sizeof folder, "%s", path);
    if (char* slash = std::strrchr(folder, '\\')) {
        *slash = '\0';
        if (!is_folder(folder) && !make_folders(folder)) return false;
    }
    uint8_t header[kHeaderSize];
    make_header(key, header);
    AtomicFile out;
    if (!out.open(path)) return false;
    // Level 0 of the image comes first and its levels follow tightly, as kept.
    const size_t bytes = payload_size(key);
    // A short write returns before commit, so only a complete header and payload are committed.
    if (std::fwrite(header, 1, kHeaderSize, out.file()) != kHeaderSize ||
        std::fwrite(image.bytes.data(), 1, bytes, out.file()) != bytes)
        return false;
    return out.commit();
}
