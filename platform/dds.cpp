// DDS files: reading (DXT blocks, uncompressed masks, cube maps, mip chains)
// and writing, plus the DXT block decoder.
#include <cstring>

#include "platform/image_local.h"
#include "platform/platform_log.h"

namespace {

constexpr uint32_t kMagic = make_fourcc('D', 'D', 'S', ' ');
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
// Pixel data starts here, at byte 128.
constexpr size_t kFileHeaderBytes = 4 + kHeaderSize;

// Header flags.
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000;
// Pixel-format flags.
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourcc = 0x4, kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;
// Caps.
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr uint32_t kCaps2Cubemap = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// Offsets inside the file (after the 4-byte magic).
constexpr size_t kOffSize = 4, kOffFlags = 8, kOffHeight = 12, kOffWidth = 16, kOffPitch = 20;
constexpr size_t kOffMipCount = 28, kOffPf = 76, kOffCaps = 108, kOffCaps2 = 112;

// Bits per texel and the channel masks within a texel read as a little-endian number; a zero alpha
// mask means no alpha.
struct Masks {
    uint32_t bits, r, g, b, a;
};

// The uncompressed formats kept as they are, with their masks.
struct KnownLayout {
    uint32_t format;
    Masks masks;
};
// Decoding looks a layout up by all five mask values, encoding by its format, so one table keeps
// both directions in agreement.
constexpr KnownLayout kKnown[] = {
    {kImageFormatA8R8G8B8, {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
    {kImageFormatX8R8G8B8, {32, 0xFF0000, 0xFF00, 0xFF, 0}},
    {kImageFormatR5G6B5, {16, 0xF800, 0x7E0, 0x1F, 0}},
    {kImageFormatA1R5G5B5, {16, 0x7C00, 0x3E0, 0x1F, 0x8000}},
    {kImageFormatX1R5G5B5, {16, 0x7C00, 0x3E0, 0x1F, 0}},
    {kImageFormatA4R4G4B4, {16, 0xF00, 0xF0, 0xF, 0xF000}},
};

// The top bits are repeated in the low ones so that full scale reaches 255: red 31 becomes 255 and
// red 16 becomes 128 + 4 = 132.
uint32_t expand565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Blends red, green and blue separately, rounding down, and sets alpha to 255. The weights must
// add up to div, or a channel could spill into its neighbour. For 255 and 0 with weights 2 and 1
// over 3 the result is 170.
uint32_t mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb) / div) << shift;
    }
    return out;
}

// Extracts one channel by its mask and scales it to 0..255; `fallback` when
// the mask is empty.
uint32_t channel(uint32_t pixel, uint32_t mask, uint32_t fallback) {
    // Must come first: counting the trailing zeros of 0 is undefined, and max would be 0 in the
    // division below.
    if (!mask) return fallback;
    int shift = __builtin_ctz(mask);
    uint32_t max = mask >> shift;
    uint32_t v = (pixel & mask) >> shift;
    // Adding half of max rounds to nearest: 16 in a 5-bit channel gives (4080 + 15) / 31 = 132.
    // The product needs 64 bits because a mask may be up to 32 bits wide.
    return uint32_t((uint64_t(v) * 255 + max / 2) / max);
}

bool fail(const char* name, const char* why) {
    platform_log("Cannot read DDS %s: %s", name ? name : "(memory)", why);
    return false;
}

}  // namespace

// Expands one 4 by 4 block to 0xAARRGGBB texels, row by row. DXT1 blocks are 8 bytes; the others
// are 16, with alpha in the first 8 and colour in the rest. The format must be one of the five DXT
// codes, since any other would leave the alpha array unset. Colours of DXT2 and DXT4 come out as
// stored, still multiplied by alpha.
void decode_dxt_block(uint32_t format, const uint8_t* block, uint32_t out[16]) {
    const uint8_t* colour = block;
    uint32_t alpha[16];
    bool has_alpha_block = format != kImageFormatDXT1;
    if (format == kImageFormatDXT2 || format == kImageFormatDXT3) {
        for (int i = 0; i < 16; ++i) {
            // The low half of a byte belongs to the earlier texel: 0xA3 gives alpha 3 * 17 = 51,
            // then 10 * 17 = 170.
            uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
            alpha[i] = nibble * 17;
        }
    } else if (format == kImageFormatDXT4 || format == kImageFormatDXT5) {
        uint32_t a[8];
        a[0] = block[0];
        a[1] = block[1];
        // The order of the two end values selects the table. Descending ends give six steps
        // between them: 255 and 0 make a[2] = 1530 / 7 = 218. Otherwise there are four steps plus
        // fixed 0 and 255: ends 0 and 255 make a[2] = 51.
        if (a[0] > a[1]) {
            for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
        } else {
            for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
            a[6] = 0;
            a[7] = 255;
        }
        uint64_t bits = 0;
        // Gathers the 48 index bits, three per texel with texel 0 lowest. An index can straddle
        // two bytes, hence the single 64-bit number.
        for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i) alpha[i] = a[(bits >> (3 * i)) & 7];
    }
    if (has_alpha_block) colour = block + 8;

    uint16_t c0 = uint16_t(colour[0] | colour[1] << 8);
    uint16_t c1 = uint16_t(colour[2] | colour[3] << 8);
    uint32_t palette[4];
    palette[0] = expand565(c0);
    palette[1] = expand565(c1);
    // The raw 16-bit values are compared, not the expanded colours. Only DXT1 has the three-colour
    // mode; the other formats ignore the order.
    if (format == kImageFormatDXT1 && c0 <= c1) {
        palette[2] = mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;  // transparent black
    } else {
        palette[2] = mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = mix(palette[0], palette[1], 1, 2, 3);
    }
    uint32_t indices = read_le32(colour + 4);
    for (int i = 0; i < 16; ++i) {
        uint32_t c = palette[(indices >> (2 * i)) & 3];
        // Palette entries carry their own alpha of 255, which has to be cleared before the block's
        // alpha goes in.
        if (has_alpha_block) c = (c & 0xFFFFFF) | alpha[i] << 24;
        out[i] = c;
    }
}

// Reads the header, settles the texel format, proves that the file holds all the pixels, and only
// then allocates and fills the image. The output is reset first, so a refused header leaves no
// earlier picture behind.
bool decode_dds(const uint8_t* data, size_t size, Image& out, const char* name, uint32_t max_dimension) {
    out = Image{};
    // Also makes every fixed header offset below readable and keeps the later size -
    // kFileHeaderBytes from wrapping.
    if (!data || size < kFileHeaderBytes) return fail(name, "file shorter than its header");
    if (read_le32(data) != kMagic) return fail(name, "not a DDS file");
    if (read_le32(data + kOffSize) != kHeaderSize) return fail(name, "bad header size");
    const uint8_t* pf = data + kOffPf;
    if (read_le32(pf) != kPixelFormatSize) return fail(name, "bad pixel format size");

    uint32_t width = read_le32(data + kOffWidth);
    uint32_t height = read_le32(data + kOffHeight);
    if (!declared_size_allowed(width, height, max_dimension, name)) return false;

    uint32_t caps2 = read_le32(data + kOffCaps2);
    if (caps2 & kCaps2Volume) return fail(name, "volume textures are not supported");
    uint32_t faces = 1;
    if (caps2 & kCaps2Cubemap) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return fail(name, "cube map without all six faces");
        if (width != height) return fail(name, "cube map faces are not square");
        faces = kCubeFaces;
    }
    uint32_t levels = read_le32(data + kOffMipCount);
    if (levels == 0) levels = 1;
    if (levels > full_mip_count(width, height)) return fail(name, "more mip levels than the size allows");

    // Pixel format.
    uint32_t pf_flags = read_le32(pf + 4);
    uint32_t fourcc = read_le32(pf + 8);
    Masks masks{read_le32(pf + 12), read_le32(pf + 16), read_le32(pf + 20), read_le32(pf + 24),
                read_le32(pf + 28)};
    uint32_t format = kImageFormatUnknown;
    bool generic = false;  // converted texel by texel through the masks
    bool luminance = false;
    if (pf_flags & kPfFourcc) {
        // The code may also be the number of an uncompressed format, which is then kept as it is.
        // 24-bit texels have no entry in the layout table, so they get their masks here and are
        // expanded.
        switch (fourcc) {
            case kImageFormatDXT1: case kImageFormatDXT2: case kImageFormatDXT3:
            case kImageFormatDXT4: case kImageFormatDXT5:
            case kImageFormatA8R8G8B8: case kImageFormatX8R8G8B8: case kImageFormatR5G6B5:
            case kImageFormatX1R5G5B5: case kImageFormatA1R5G5B5: case kImageFormatA4R4G4B4:
                format = fourcc;
                break;
            case kImageFormatR8G8B8:
                generic = true;
                masks = {24, 0xFF0000, 0xFF00, 0xFF, 0};
                break;
            default:
                return fail(name, "unsupported compressed format");
        }
    } else if (pf_flags & (kPfRgb | kPfLuminance | kPfAlpha)) {
        // Without an alpha flag the alpha mask in the header does not count: a 32-bit file with a
        // leftover mask of 0xFF000000 then matches X8R8G8B8.
        if (!(pf_flags & (kPfAlphaPixels | kPfAlpha))) masks.a = 0;
        luminance = (pf_flags & kPfLuminance) != 0;
        if (pf_flags & kPfRgb) {
            // Only an exact match keeps the bytes unchanged. Swapped channels, such as red in 0xFF
            // and blue in 0xFF0000, match nothing and go through the masks.
            for (const KnownLayout& k : kKnown)
                if (k.masks.bits == masks.bits && k.masks.r == masks.r && k.masks.g == masks.g &&
                    k.masks.b == masks.b && k.masks.a == masks.a)
                    format = k.format;
        }
        if (format == kImageFormatUnknown) generic = true;
        if (generic && masks.bits != 8 && masks.bits != 16 && masks.bits != 24 && masks.bits != 32)
            return fail(name, "unsupported bit count");
    } else {
        return fail(name, "unsupported pixel format");
    }

    // Every face and level must be inside the file.
    uint32_t source_bpp = generic ? masks.bits / 8 : 0;
    // Summed in 64 bits for one face, then multiplied by the faces, and compared before anything
    // is allocated, so a short file cannot claim a huge image. Sides stop at 1: 8x2 is followed by
    // 4x1, 2x1 and 1x1. Rows count as tightly packed; the header's pitch is not read.
    uint64_t needed = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        uint32_t w = width >> level ? width >> level : 1, h = height >> level ? height >> level : 1;
        needed += generic ? uint64_t(w) * h * source_bpp : image_level_size(format, w, h);
    }
    needed *= faces;
    if (needed > size - kFileHeaderBytes) return fail(name, "file shorter than its header says");

    // Together with the next line, expanded texels get an alpha format only when the alpha mask is
    // not empty: plain luminance ends up as X8R8G8B8.
    uint32_t out_format = generic ? (masks.a || luminance ? kImageFormatA8R8G8B8 : kImageFormatX8R8G8B8) : format;
    if (generic && luminance && !masks.a) out_format = kImageFormatX8R8G8B8;
    if (!make_image(out, width, height, out_format, levels, faces)) return fail(name, "out of memory");
    const uint8_t* src = data + kFileHeaderBytes;
    if (!generic) {
        // The copy length comes from the image, so make_image must size its buffer by the same
        // level sizes that were summed above.
        std::memcpy(out.bytes.data(), src, out.bytes.size());
        return true;
    }
    // Generic masks: expand every texel to 32 bits.
    uint8_t* dst = out.bytes.data();
    // Both expanded formats take 4 bytes per texel. One run covers all levels and faces, because
    // source and target are packed in the same order.
    uint64_t texels = out.bytes.size() / 4;
    for (uint64_t i = 0; i < texels; ++i, src += source_bpp, dst += 4) {
        uint32_t pixel = 0;
        // Lowest byte first: the bytes 0x34 0x12 form 0x1234.
        for (uint32_t b = 0; b < source_bpp; ++b) pixel |= uint32_t(src[b]) << (8 * b);
        uint32_t r = channel(pixel, masks.r, 0);
        // Luminance sits in the red mask and is repeated in all three channels, so a value of 0x80
        // without alpha is written as 0xFF808080.
        uint32_t g = luminance ? r : channel(pixel, masks.g, 0);
        uint32_t b = luminance ? r : channel(pixel, masks.b, 0);
        uint32_t a = channel(pixel, masks.a, 255);
        write_le32(dst, a << 24 | r << 16 | g << 8 | b);
    }
    return true;
}

// Writes the header and then the pixel bytes unchanged. Everything is checked before the first
// byte is written, so on false the output is empty. It must not be the image's own byte vector,
// which the clear would wipe.
bool encode_dds(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    bool block = image_format_is_block(image.format);
    const Masks* masks = nullptr;
    for (const KnownLayout& k : kKnown)
        if (k.format == image.format) masks = &k.masks;
    // Kept out of the shared table because decoding would then keep 24-bit texels; such a file
    // reads back as X8R8G8B8.
    static constexpr Masks k24 = {24, 0xFF0000, 0xFF00, 0xFF, 0};
    if (image.format == kImageFormatR8G8B8) masks = &k24;
    if (!block && !masks) return false;
    // The byte count must match the described size exactly, so the header cannot promise more or
    // less data than follows.
    if (image.width == 0 || image.height == 0 || image.levels == 0 ||
        image.levels > full_mip_count(image.width, image.height) ||
        (image.faces != 1 && image.faces != kCubeFaces) || image.bytes.size() != image_total_size(image))
        return false;

    // Fields not set below stay zero, including the masks of a block format.
    out.assign(kFileHeaderBytes, 0);
    uint8_t* h = out.data();
    write_le32(h, kMagic);
    uint32_t flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    flags |= block ? kFlagLinearSize : kFlagPitch;
    if (image.levels > 1) flags |= kFlagMipCount;
    write_le32(h + kOffSize, kHeaderSize);
    write_le32(h + kOffFlags, flags);
    write_le32(h + kOffHeight, image.height);
    write_le32(h + kOffWidth, image.width);
    // The meaning follows the flag chosen above: the bytes of the whole top level for block
    // formats, the bytes of one row otherwise, such as 1024 for 256 texels of 4 bytes.
    write_le32(h + kOffPitch, block ? uint32_t(image_level_size(image.format, image.width, image.height))
                                    : image.width * image_bytes_per_texel(image.format));
    write_le32(h + kOffMipCount, image.levels);
    uint8_t* pf = h + kOffPf;
    write_le32(pf, kPixelFormatSize);
    if (block) {
        write_le32(pf + 4, kPfFourcc);
        write_le32(pf + 8, image.format);
    } else {
        write_le32(pf + 4, kPfRgb | (masks->a ? kPfAlphaPixels : 0));
        write_le32(pf + 12, masks->bits);
        write_le32(pf + 16, masks->r);
        write_le32(pf + 20, masks->g);
        write_le32(pf + 24, masks->b);
        write_le32(pf + 28, masks->a);
    }
    uint32_t caps = kCapsTexture;
    if (image.levels > 1) caps |= kCapsComplex | kCapsMipmap;
    // A cube map counts as complex even with a single level, since it holds six surfaces.
    if (image.faces == kCubeFaces) caps |= kCapsComplex;
    write_le32(h + kOffCaps, caps);
    write_le32(h + kOffCaps2, image.faces == kCubeFaces ? kCaps2Cubemap | kCaps2AllFaces : 0);
    out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return true;
}
