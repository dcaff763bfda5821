// Image layout, format conversion, colour keys, mip chains and the loader
// that shapes a file into what a texture needs.
#include "platform/image.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/image_local.h"
#include "platform/image_prefetch.h"
#include "platform/pixel_memory.h"
#include "platform/platform_log.h"
#include "platform/stop_request.h"

namespace {

// Scales a value of `bits` bits to 0..255, rounded to nearest by adding half the divisor. For 5
// bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
uint32_t expand(uint32_t v, uint32_t bits) {
    uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

// One texel of an uncompressed format as ARGB.
uint32_t texel_to_argb(uint32_t format, const uint8_t* p) {
    // The 24-bit and 32-bit formats return from this first switch; what is left is read as a
    // 16-bit word, so no more than two bytes are touched for it.
    switch (format) {
        case kImageFormatA8R8G8B8: return read_le32(p);
        case kImageFormatX8R8G8B8: return read_le32(p) | 0xFF000000u;
        // The bytes lie in memory as blue, green, red.
        case kImageFormatR8G8B8: return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        default: break;
    }
    uint32_t w = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    uint32_t a = 255, r, g, b;
    switch (format) {
        case kImageFormatR5G6B5:
            r = expand(w >> 11 & 31, 5), g = expand(w >> 5 & 63, 6), b = expand(w & 31, 5);
            break;
        case kImageFormatA1R5G5B5:
            // The single alpha bit becomes 0 or 255. The colour bits are laid out as in X1R5G5B5,
            // which keeps the opaque default set above.
            a = (w & 0x8000) ? 255 : 0;
            [[fallthrough]];
        case kImageFormatX1R5G5B5:
            r = expand(w >> 10 & 31, 5), g = expand(w >> 5 & 31, 5), b = expand(w & 31, 5);
            break;
        case kImageFormatA4R4G4B4:
            // Multiplying by 17 repeats the four bits: 0xA becomes 0xAA, and 15 becomes 255.
            a = (w >> 12 & 15) * 17, r = (w >> 8 & 15) * 17, g = (w >> 4 & 15) * 17, b = (w & 15) * 17;
            break;
        default:
            return 0;
    }
    return a << 24 | r << 16 | g << 8 | b;
}

// Narrows by dropping low bits, without rounding. A value widened by expand comes back unchanged:
// 5-bit 16 became 132, and 132 >> 3 is 16 again. The formats with an unused alpha get it filled
// with ones, and an unknown format writes nothing.
void argb_to_texel(uint32_t format, uint32_t c, uint8_t* p) {
    uint32_t a = c >> 24, r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
    uint32_t w = 0;
    switch (format) {
        case kImageFormatA8R8G8B8: write_le32(p, c); return;
        case kImageFormatX8R8G8B8: write_le32(p, c | 0xFF000000u); return;
        case kImageFormatR8G8B8: p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r); return;
        case kImageFormatR5G6B5: w = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3; break;
        case kImageFormatX1R5G5B5: w = 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
        case kImageFormatA1R5G5B5: w = (a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; break;
        case kImageFormatA4R4G4B4: w = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4; break;
        default: return;
    }
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
}

// Decodes one level of any supported format into ARGB words.
void level_to_argb(uint32_t format, const uint8_t* src, uint32_t w, uint32_t h, uint32_t* out) {
    if (image_format_is_block(format)) {
        uint32_t block_bytes = format == kImageFormatDXT1 ? 8 : 16;
        // Rounded up, since a level whose side is no multiple of 4 still stores whole blocks: 5 x
        // 5 texels take 2 x 2 blocks.
        uint32_t bw = (w + 3) / 4, bh = (h + 3) / 4;
        uint32_t texels[16];
        for (uint32_t by = 0; by < bh; ++by)
            for (uint32_t bx = 0; bx < bw; ++bx, src += block_bytes) {
                decode_dxt_block(format, src, texels);
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 4; ++x) {
                        uint32_t px = bx * 4 + x, py = by * 4 + y;
                        // Drops the padding texels of edge blocks, which would otherwise land in
                        // the next row or past the end of `out`. A 2 x 2 level uses 4 of its
                        // block's 16 texels.
                        if (px < w && py < h) out[size_t(py) * w + px] = texels[y * 4 + x];
                    }
            }
        return;
    }
    uint32_t bpp = image_bytes_per_texel(format);
    size_t n = size_t(w) * h;
    for (size_t i = 0; i < n; ++i) out[i] = texel_to_argb(format, src + i * bpp);
}

// Block formats can be read but not written: they have no bytes per texel, just like unknown
// formats.
bool is_writable_format(uint32_t format) { return image_bytes_per_texel(format) != 0; }

// 32-bit texels to one 16-bit format, each written as argb_to_texel writes it,
// with the format chosen once a level rather than once a texel: textures are
// loaded this way by the dozen when a vehicle and its panel come in.
template <uint32_t kFormat>
void argb32_to_16(const uint8_t* src, size_t n, bool opaque, uint8_t* dst) {
    // The top byte of an X8R8G8B8 texel carries no meaning, so it is forced to 255; otherwise
    // targets with alpha would take whatever is stored there.
    const uint32_t fill = opaque ? 0xFF000000u : 0;
    for (size_t i = 0; i < n; ++i, src += 4, dst += 2) {
        const uint32_t c = read_le32(src) | fill;
        const uint32_t a = c >> 24, r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        uint32_t w;
        if constexpr (kFormat == kImageFormatR5G6B5) w = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        else if constexpr (kFormat == kImageFormatX1R5G5B5) w = 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        else if constexpr (kFormat == kImageFormatA1R5G5B5)
            w = (a >= 128 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        else w = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
        dst[0] = uint8_t(w);
        dst[1] = uint8_t(w >> 8);
    }
}

// True when it converted: a 32-bit source into a 16-bit format.
bool convert_argb32_to_16(const uint8_t* src, uint32_t in_format, size_t n, uint32_t format, uint8_t* dst) {
    // False is no error: convert_image then takes the general way through level_to_argb and
    // argb_to_texel. The packing in both ways must stay the same, or the result would depend on
    // the source format.
    if (in_format != kImageFormatA8R8G8B8 && in_format != kImageFormatX8R8G8B8) return false;
    const bool opaque = in_format == kImageFormatX8R8G8B8;
    switch (format) {
        case kImageFormatR5G6B5: argb32_to_16<kImageFormatR5G6B5>(src, n, opaque, dst); return true;
        case kImageFormatX1R5G5B5: argb32_to_16<kImageFormatX1R5G5B5>(src, n, opaque, dst); return true;
        case kImageFormatA1R5G5B5: argb32_to_16<kImageFormatA1R5G5B5>(src, n, opaque, dst); return true;
        case kImageFormatA4R4G4B4: argb32_to_16<kImageFormatA4R4G4B4>(src, n, opaque, dst); return true;
        default: return false;
    }
}

}  // namespace

bool image_format_is_block(uint32_t format) {
    return format == kImageFormatDXT1 || format == kImageFormatDXT2 || format == kImageFormatDXT3 ||
           format == kImageFormatDXT4 || format == kImageFormatDXT5;
}

// Zero marks a format without whole-byte texels, block formats included. is_writable_format relies
// on this, and so does make_image, by way of image_level_size, to refuse unknown formats.
uint32_t image_bytes_per_texel(uint32_t format) {
    switch (format) {
        case kImageFormatA8R8G8B8: case kImageFormatX8R8G8B8: return 4;
        case kImageFormatR8G8B8: return 3;
        case kImageFormatR5G6B5: case kImageFormatX1R5G5B5: case kImageFormatA1R5G5B5:
        case kImageFormatA4R4G4B4: return 2;
        default: return 0;
    }
}

size_t image_level_size(uint32_t format, uint32_t width, uint32_t height) {
    if (image_format_is_block(format)) {
        // Whole blocks of 4 x 4 texels: a 10 x 6 level has 3 x 2 = 6 blocks, 48 bytes in DXT1 and
        // 96 in the others.
        size_t blocks = size_t((width + 3) / 4) * ((height + 3) / 4);
        return blocks * (format == kImageFormatDXT1 ? 8 : 16);
    }
    return size_t(width) * height * image_bytes_per_texel(format);
}

uint32_t image_level_width(const Image& image, uint32_t level) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the guard. A side never goes below
    // 1: a width of 5 gives 5, 2, 1, 1.
    uint32_t w = level < 32 ? image.width >> level : 0;
    return w ? w : 1;
}

uint32_t image_level_height(const Image& image, uint32_t level) {
    uint32_t h = level < 32 ? image.height >> level : 0;
    return h ? h : 1;
}

// The longer side decides, as the shorter one stays at 1 once it gets there: 256 x 64 has 9
// levels. The count is at least 1, even for a zero size.
uint32_t full_mip_count(uint32_t width, uint32_t height) {
    uint32_t size = width > height ? width : height;
    uint32_t n = 1;
    while (size > 1) {
        size >>= 1;
        ++n;
    }
    return n;
}

// Texels are stored face by face, each face with its whole chain from the largest level down. A 4
// x 4 A8R8G8B8 image with 3 levels takes 64 + 16 + 4 = 84 bytes a face, so face 1, level 1 starts
// at 84 + 64 = 148.
size_t image_level_offset(const Image& image, uint32_t face, uint32_t level) {
    size_t face_size = 0, before = 0;
    for (uint32_t l = 0; l < image.levels; ++l) {
        size_t s = image_level_size(image.format, image_level_width(image, l), image_level_height(image, l));
        if (l < level) before += s;
        face_size += s;
    }
    return face * face_size + before;
}

// The offset of the face after the last one is the size of them all.
size_t image_total_size(const Image& image) { return image_level_offset(image, image.faces, 0); }

bool make_image(Image& image, uint32_t width, uint32_t height, uint32_t format, uint32_t levels,
                uint32_t faces) {
    // Everything is checked before the first field is written, so a refusal leaves the image as it
    // was. The texel count is multiplied in 64 bits so that it cannot wrap.
    if (width == 0 || height == 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        uint64_t(width) * height > kMaxImageTexels || image_level_size(format, 1, 1) == 0 || levels == 0 ||
        levels > full_mip_count(width, height) || (faces != 1 && faces != kCubeFaces))
        return false;
    image.width = width;
    image.height = height;
    image.format = format;
    image.levels = levels;
    image.faces = faces;
    // The size is worked out from the fields just set, so this has to come after them.
    assign_zeroed_pixels(image.bytes, image_total_size(image));
    return true;
}

namespace {
// The current load's budget: bytes left, or -1 while no load counts.
std::atomic<int64_t> g_decode_left{-1};
// Raised by the first refusal so that later ones log nothing; lowered again when a new budget
// opens.
std::atomic<bool> g_decode_spent_said{false};

// Takes a picture's bytes from the load's budget; false, with one line for the
// first refusal of the load, when they do not fit.
bool take_from_decode_budget(uint64_t bytes, const char* name) {
    // Several threads may take from the budget at once. The exchange succeeds only if nobody
    // changed it since it was read; otherwise `left` is reloaded and both checks run again, so the
    // same bytes are not spent twice.
    int64_t left = g_decode_left.load();
    do {
        if (left < 0) return true;
        // A refusal takes nothing, so a smaller picture may still fit afterwards.
        if (uint64_t(left) < bytes) {
            if (!g_decode_spent_said.exchange(true))
                platform_log("Image %s refused: this load's pictures passed %llu MB; later ones are left out too",
                             name ? name : "(memory)", static_cast<unsigned long long>(kLoadDecodeBudget >> 20));
            return false;
        }
    } while (!g_decode_left.compare_exchange_weak(left, left - int64_t(bytes)));
    return true;
}

// Null means that there is nobody to ask and pictures are admitted.
std::atomic<PictureAdmission> g_admission{nullptr};
}  // namespace

void set_picture_admission(PictureAdmission admission) { g_admission.store(admission); }

namespace {
// Whether the program's pictures have room for one of this size, before it is decoded.
bool admitted(uint32_t width, uint32_t height, const char* name) {
    const PictureAdmission ask = g_admission.load();
    // The callback is given two bytes a texel, while the decode budget is charged four: a 512 x
    // 512 picture asks for 524288 here.
    return !ask || ask(uint64_t(width) * height * 2, name);
}
}  // namespace

// Opens the budget only if none is open, that is, while the counter is -1. A second object made
// meanwhile owns nothing and changes nothing, so its pictures count against the first. The size is
// clamped because the counter is signed and negative means no budget.
LoadDecodeBudget::LoadDecodeBudget(uint64_t bytes) {
    int64_t none = -1;
    const int64_t budget = bytes > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(bytes);
    owner_ = g_decode_left.compare_exchange_strong(none, budget);
    if (owner_) g_decode_spent_said.store(false);
}

LoadDecodeBudget::~LoadDecodeBudget() {
    // Only the owner closes the budget, so the end of an inner load does not lift the limit of the
    // outer one.
    if (owner_) g_decode_left.store(-1);
}

bool declared_size_allowed(uint32_t width, uint32_t height, uint32_t max_dimension, const char* name) {
    // A max_dimension of 0 sets no limit of its own, and a larger one cannot raise
    // kMaxImageDimension.
    const uint32_t side = max_dimension && max_dimension < kMaxImageDimension ? max_dimension : kMaxImageDimension;
    if (width == 0 || height == 0) {
        platform_log("Cannot read image %s: bad image size", name ? name : "(memory)");
        return false;
    }
    if (width > side || height > side || uint64_t(width) * height > kMaxDecodedTexels) {
        platform_log("Image %s refused: %u x %u texels, more than %u a side or %llu in all", name ? name : "(memory)",
                     width, height, side, static_cast<unsigned long long>(kMaxDecodedTexels));
        return false;
    }
    // Admission comes first, so a picture it turns away costs the budget nothing. The charge is
    // for 32-bit texels: 512 x 512 takes 1 MiB.
    return admitted(width, height, name) && take_from_decode_budget(uint64_t(width) * height * 4, name);
}

// Chooses the decoder by the first four bytes, not by the file name. Once the load has been told
// to stop, it returns false with an empty image before any decoding. The size check guards the
// four-byte read.
bool decode_image_now(const uint8_t* data, size_t size, Image& out, const char* name, uint32_t max_dimension) {
    out = Image{};
    if (load_stopped()) return false;
    if (data && size >= 4 && read_le32(data) == make_fourcc('D', 'D', 'S', ' '))
        return decode_dds(data, size, out, name, max_dimension);
    return decode_stb(data, size, out, name, max_dimension);
}

// Looks for a prefetched result by content first. A prefetched failure is final: the data is not
// decoded a second time. Only when nothing was prefetched does the decoding happen here.
bool decode_image(const uint8_t* data, size_t size, Image& out, const char* name, uint32_t max_dimension) {
    out = Image{};
    switch (take_prefetched_image(nullptr, data, size, out, max_dimension)) {
        case Prefetched::decoded: return true;
        case Prefetched::failed: return false;
        case Prefetched::none: break;
    }
    return decode_image_now(data, size, out, name, max_dimension);
}

// Asking by path before reading spares the disk access when the picture was prefetched. On a miss,
// decode_image asks once more by content.
bool load_image_file(const char* path, Image& out, uint32_t max_dimension) {
    out = Image{};
    switch (take_prefetched_image(path, nullptr, 0, out, max_dimension)) {
        case Prefetched::decoded: return true;
        case Prefetched::failed: return false;
        case Prefetched::none: break;
    }
    std::vector<uint8_t> data;
    if (!read_file(path, data)) return false;
    return decode_image(data.data(), data.size(), out, path, max_dimension);
}

bool convert_image(const Image& in, uint32_t format, Image& out) {
    // The byte count must match the header fields, because the loops below index by computed
    // offsets and do not check them.
    if (!is_writable_format(format) || in.bytes.size() != image_total_size(in) || in.bytes.empty()) return false;
    // Built aside and moved to `out` at the end, so a failure leaves `out` alone and `in` may be
    // the same object.
    Image result;
    if (!make_image(result, in.width, in.height, format, in.levels, in.faces)) return false;
    uint32_t bpp = image_bytes_per_texel(format);
    bool both_32 = (in.format == kImageFormatA8R8G8B8 || in.format == kImageFormatX8R8G8B8) &&
                   (format == kImageFormatA8R8G8B8 || format == kImageFormatX8R8G8B8);
    if (both_32) {
        // Same layout: copy, and make the alpha byte opaque where it means nothing.
        result.bytes = in.bytes;
        // Texels are little-endian words, so alpha is the fourth byte of each.
        if (in.format == kImageFormatX8R8G8B8 || format == kImageFormatX8R8G8B8)
            for (size_t i = 3; i < result.bytes.size(); i += 4) result.bytes[i] = 0xFF;
        out = std::move(result);
        return true;
    }
    // Scratch space shared by the levels. Later levels are smaller, so the memory of the first is
    // reused.
    std::vector<uint32_t> argb;
    for (uint32_t face = 0; face < in.faces; ++face)
        for (uint32_t level = 0; level < in.levels; ++level) {
            uint32_t w = image_level_width(in, level), h = image_level_height(in, level);
            const uint8_t* src = in.bytes.data() + image_level_offset(in, face, level);
            uint8_t* dst = result.bytes.data() + image_level_offset(result, face, level);
            // The direct way for 32-bit to 16-bit; other pairs go through ARGB words below.
            if (convert_argb32_to_16(src, in.format, size_t(w) * h, format, dst)) continue;
            argb.resize(size_t(w) * h);
            level_to_argb(in.format, src, w, h, argb.data());
            for (size_t i = 0; i < argb.size(); ++i) argb_to_texel(format, argb[i], dst + i * bpp);
        }
    out = std::move(result);
    return true;
}

// The whole word has to match, alpha included: key 0xFF000000 clears opaque black but not black
// with alpha 0x80. A hit becomes 0, transparent black. Images in other formats are left as they
// are.
void apply_color_key(Image& image, uint32_t key) {
    if (image.format != kImageFormatA8R8G8B8) return;
    for (size_t i = 0; i + 4 <= image.bytes.size(); i += 4)
        if (read_le32(&image.bytes[i]) == key) write_le32(&image.bytes[i], 0);
}

// Keeps level 0 of each face and rebuilds the rest; smaller levels the image already had are
// discarded.
bool generate_mips(Image& image, uint32_t levels) {
    if (image.format != kImageFormatA8R8G8B8 && image.format != kImageFormatX8R8G8B8) return false;
    if (image.bytes.size() != image_total_size(image)) return false;
    uint32_t full = full_mip_count(image.width, image.height);
    // Zero asks for the full chain, and a request beyond it is cut down to it.
    if (levels == 0 || levels > full) levels = full;
    // A new buffer for the whole chain even for one face: growing the old one in place would
    // move it all the same, into memory not made for large pictures.
    Image out;
    if (!make_image(out, image.width, image.height, image.format, levels, image.faces)) return false;
    for (uint32_t face = 0; face < image.faces; ++face) {
        std::memcpy(out.bytes.data() + image_level_offset(out, face, 0),
                    image.bytes.data() + image_level_offset(image, face, 0),
                    image_level_size(image.format, image.width, image.height));
        // Each level is made from the one before it in the new buffer, so the levels must be built
        // from large to small.
        for (uint32_t level = 1; level < levels; ++level) {
            uint32_t sw = image_level_width(out, level - 1), sh = image_level_height(out, level - 1);
            uint32_t dw = image_level_width(out, level), dh = image_level_height(out, level);
            const uint8_t* src = out.bytes.data() + image_level_offset(out, face, level - 1);
            uint8_t* dst = out.bytes.data() + image_level_offset(out, face, level);
            for (uint32_t y = 0; y < dh; ++y)
                for (uint32_t x = 0; x < dw; ++x) {
                    // A 2x2 box; a side of 1 texel repeats its row or column.
                    uint32_t x0 = x * 2, x1 = sw > 1 ? x * 2 + 1 : x * 2;
                    // With an odd side above 1 the last row or column is left out: a width of 5
                    // shrinks to 2 and reads columns 0 to 3.
                    uint32_t y0 = y * 2, y1 = sh > 1 ? y * 2 + 1 : y * 2;
                    // The bytes are averaged one by one, so the channel order does not matter.
                    // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11.
                    for (uint32_t c = 0; c < 4; ++c) {
                        uint32_t sum = src[(size_t(y0) * sw + x0) * 4 + c] + src[(size_t(y0) * sw + x1) * 4 + c] +
                                       src[(size_t(y1) * sw + x0) * 4 + c] + src[(size_t(y1) * sw + x1) * 4 + c];
                        dst[(size_t(y) * dw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                    }
                }
        }
    }
    image = std::move(out);
    return true;
}

// Only level 0 of each face is scaled and the result has a single level, so a caller that wants a
// chain must run generate_mips afterwards.
bool resize_image(const Image& in, uint32_t width, uint32_t height, Image& out) {
    if (in.format != kImageFormatA8R8G8B8 && in.format != kImageFormatX8R8G8B8) return false;
    if (in.bytes.size() != image_total_size(in)) return false;
    Image result;
    if (!make_image(result, width, height, in.format, 1, in.faces)) return false;
    for (uint32_t face = 0; face < in.faces; ++face)
        resample_argb(in.bytes.data() + image_level_offset(in, face, 0), in.width, in.height,
                      result.bytes.data() + image_level_offset(result, face, 0), width, height);
    out = std::move(result);
    return true;
}

namespace {
// Shapes a decoded picture as `options` ask.
bool shape_image(Image image, const ImageLoadOptions& options, Image& out, const char* name);
}  // namespace

// A prefetched picture goes straight to shape_image. Otherwise the file is read and
// load_image_memory does the decoding and the shaping.
bool load_image(const char* path, const ImageLoadOptions& options, Image& out) {
    out = Image{};
    Image image;
    switch (take_prefetched_image(path, nullptr, 0, image, options.max_dimension)) {
        case Prefetched::decoded: return shape_image(std::move(image), options, out, path);
        case Prefetched::failed: return false;
        case Prefetched::none: break;
    }
    std::vector<uint8_t> data;
    if (!read_file(path, data)) return false;
    return load_image_memory(data.data(), data.size(), options, out, path);
}

bool load_image_memory(const uint8_t* data, size_t size, const ImageLoadOptions& options, Image& out,
                       const char* name) {
    out = Image{};
    Image image;
    if (!decode_image(data, size, image, name, options.max_dimension)) return false;
    return shape_image(std::move(image), options, out, name);
}

namespace {
// Takes the picture by value because it overwrites its alpha bytes or moves its texels away. First
// it settles size, level count and format, then either keeps the texels as they are or takes them
// through A8R8G8B8.
bool shape_image(Image image, const ImageLoadOptions& options, Image& out, const char* name) {
    uint32_t width = options.width ? options.width : image.width;
    uint32_t height = options.height ? options.height : image.height;
    // Counted for the wanted size, not the file's. A request for 0 levels at 256 x 256 gives 9.
    uint32_t full = full_mip_count(width, height);
    uint32_t levels = options.levels == 0 || options.levels > full ? full : options.levels;
    bool resize = width != image.width || height != image.height;
    // Resizing leaves one level only, so the chain has to be rebuilt then, as it does when more
    // levels are wanted than the file has.
    bool new_levels = resize || levels > image.levels;
    uint32_t format = options.format;
    if (format == kImageFormatUnknown) {
        format = image.format;
        // Block texels cannot be edited or written here, so a new chain or a colour key forces an
        // uncompressed format.
        if (image_format_is_block(format) && (new_levels || options.color_key)) format = kImageFormatA8R8G8B8;
        // A key needs an alpha channel: take the file format's alpha twin.
        if (options.color_key) {
            if (format == kImageFormatX8R8G8B8 || format == kImageFormatR8G8B8) format = kImageFormatA8R8G8B8;
            if (format == kImageFormatR5G6B5 || format == kImageFormatX1R5G5B5) format = kImageFormatA1R5G5B5;
        }
    }
    bool same = format == image.format && !resize && !new_levels && options.color_key == 0;
    if (same) {
        // Keep the file's own texels, dropping levels beyond those asked for.
        if (levels < image.levels) {
            Image trimmed;
            // Faces are copied one at a time because a shorter chain moves the start of the later
            // faces. The offset of face 1 in the trimmed image is the size of one face's chain.
            if (!make_image(trimmed, image.width, image.height, image.format, levels, image.faces)) return false;
            for (uint32_t face = 0; face < image.faces; ++face)
                std::memcpy(trimmed.bytes.data() + image_level_offset(trimmed, face, 0),
                            image.bytes.data() + image_level_offset(image, face, 0),
                            image_level_offset(trimmed, 1, 0));
            image = std::move(trimmed);
        }
        out = std::move(image);
        return true;
    }
    // Reached only when texels must change, so a block format passes above as long as the file
    // already has it and nothing else differs.
    if (!is_writable_format(format)) {
        platform_log("Cannot convert %s to format %u", name ? name : "(memory)", format);
        return false;
    }

    // Through A8R8G8B8: key first (on the file's texels, as the key is meant),
    // then size, then the levels, then the wanted format.
    Image argb;
    if (image.format == kImageFormatA8R8G8B8 || image.format == kImageFormatX8R8G8B8) {
        // Already 32-bit: take the texels over instead of copying them.
        if (image.format == kImageFormatX8R8G8B8)
            for (size_t i = 3; i < image.bytes.size(); i += 4) image.bytes[i] = 0xFF;
        // The layout is the same, so changing the tag is enough. It must happen before the move,
        // which carries the format along.
        image.format = kImageFormatA8R8G8B8;
        argb = std::move(image);
    } else if (!convert_image(image, kImageFormatA8R8G8B8, argb)) {
        return false;
    }
    // Scaling and mip filtering would blend key texels with their neighbours, and the blends would
    // no longer equal the key. Applied first, the key turns into transparency that the filters
    // average in.
    if (options.color_key) apply_color_key(argb, options.color_key);
    if (resize || new_levels) {
        if (resize) {
            Image base;
            if (!resize_image(argb, width, height, base)) return false;
            argb = std::move(base);
        }
        // When the picture was resized this also builds the chain from the single level that
        // resize_image returned.
        if (!generate_mips(argb, levels)) return false;
    } else if (levels < argb.levels) {
        // The picture already holds more levels than wanted, so its own are kept and the surplus
        // is cut off, face by face.
        Image trimmed;
        if (!make_image(trimmed, argb.width, argb.height, argb.format, levels, argb.faces)) return false;
        for (uint32_t face = 0; face < argb.faces; ++face)
            std::memcpy(trimmed.bytes.data() + image_level_offset(trimmed, face, 0),
                        argb.bytes.data() + image_level_offset(argb, face, 0), image_level_offset(trimmed, 1, 0));
        argb = std::move(trimmed);
    }
    if (format == kImageFormatA8R8G8B8) {
        out = std::move(argb);
        return true;
    }
    // The format comes last, so filtering works on full 8-bit channels and precision is lost only
    // once.
    return convert_image(argb, format, out);
}
}  // namespace

// The picture is encoded in memory first, so an encoding failure returns false before the file is
// touched. save_png and save_dds work the same way.
bool save_jpeg(const char* path, const Image& image, int quality) {
    std::vector<uint8_t> data;
    return encode_jpeg(image, quality, data) && save_file_atomically(path, data.data(), data.size());
}

bool save_png(const char* path, const Image& image) {
    std::vector<uint8_t> data;
    return encode_png(image, data) && save_file_atomically(path, data.data(), data.size());
}

bool save_dds(const char* path, const Image& image) {
    std::vector<uint8_t> data;
    return encode_dds(image, data) && save_file_atomically(path, data.data(), data.size());
}
