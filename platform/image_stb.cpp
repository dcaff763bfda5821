// JPEG, PNG and BMP through stb_image and stb_image_write (the only place
// their implementations are compiled, the stdio entry points included for
// other users), and resampling through stb_image_resize.
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <cstring>

#include "platform/image_local.h"
#include "platform/platform_log.h"

// Ties the library's own limit to the module's, so changing one without the other stops the build.
static_assert(STBI_MAX_DIMENSIONS == kMaxImageDimension);

namespace {

// Always returns false, so a caller can log and leave in one statement. The library's reason may
// be null, which is logged as "corrupt".
bool fail(const char* name, const char* why) {
    platform_log("Cannot read image %s: %s", name ? name : "(memory)", why ? why : "corrupt");
    return false;
}

// The writer calls this repeatedly with pieces of the file, each added at the end, so the encoders
// must clear the vector first.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// Level 0 of face 0 as RGBA bytes (alpha forced opaque for X8R8G8B8).
bool to_rgba(const Image& image, std::vector<uint8_t>& rgba) {
    Image argb;
    const Image* src = &image;
    if (image.format != kImageFormatA8R8G8B8) {
        if (!convert_image(image, kImageFormatA8R8G8B8, argb)) return false;
        src = &argb;
    }
    // The fields of an Image can be set independently of its bytes, so the texels are counted
    // before the loop reads them.
    if (src->width == 0 || src->bytes.size() < size_t(src->width) * src->height * 4) return false;
    size_t n = size_t(src->width) * src->height;
    rgba.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &src->bytes[i * 4];
        // Swaps blue and red: the word 0xFF102030 is stored as bytes 30 20 10 FF and leaves as 10
        // 20 30 FF.
        rgba[i * 4 + 0] = p[2];
        rgba[i * 4 + 1] = p[1];
        rgba[i * 4 + 2] = p[0];
        rgba[i * 4 + 3] = p[3];
    }
    return true;
}

}  // namespace

bool decode_stb(const uint8_t* data, size_t size, Image& out, const char* name, uint32_t max_dimension) {
    out = Image{};
    if (!data || size == 0) return fail(name, "empty file");
    // The library takes the length as an int, so a larger size would not survive the casts below.
    if (size > size_t(0x7FFFFFFF)) return fail(name, "file too large");
    int w = 0, h = 0, comp = 0;
    // Reads only the header, so the size checks below come before any texels are allocated.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) return fail(name, stbi_failure_reason());
    if (w <= 0 || h <= 0) return fail(name, "bad image size");
    // The ratio first: a bomb it refuses takes nothing from the load's budget.
    const uint64_t decoded = uint64_t(w) * uint64_t(h) * 4;
    // Both limits must be passed for a refusal. A 1000-byte file may give 2,048,000 bytes: 512 x
    // 512 (1,048,576) is accepted, 1024 x 1024 (4,194,304) is refused.
    if (decoded > kImageDecodeAllowance && decoded > kMaxImageInflateRatio * size) {
        platform_log("Image %s refused: %d x %d texels from a file of %zu bytes, more than %llu times its size",
                     name ? name : "(memory)", w, h, size, static_cast<unsigned long long>(kMaxImageInflateRatio));
        return false;
    }
    if (!declared_size_allowed(uint32_t(w), uint32_t(h), max_dimension, name)) return false;
    // Asks for four channels whatever the file has, so the loop below has one layout to read.
    // `comp` still receives the file's own count, where 2 is grey with alpha and 4 is colour with
    // alpha.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &comp, 4);
    if (!pixels) return fail(name, stbi_failure_reason());
    bool alpha = comp == 2 || comp == 4;
    if (!make_image(out, uint32_t(w), uint32_t(h), alpha ? kImageFormatA8R8G8B8 : kImageFormatX8R8G8B8)) {
        // The library owns this buffer, so every way out after the decode has to free it.
        stbi_image_free(pixels);
        return fail(name, "bad image size");
    }
    size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) {
        const stbi_uc* p = pixels + i * 4;
        uint8_t* q = &out.bytes[i * 4];
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = alpha ? p[3] : 0xFF;
    }
    stbi_image_free(pixels);
    return true;
}

// Equal sizes are copied, which keeps the texels exact instead of passing them through a filter.
// Otherwise the zero strides mean tightly packed rows, channel 3 is named as alpha so that colours
// are weighted by it, and the linear colour space means that bytes are filtered without gamma
// conversion.
void resample_argb(const uint8_t* in, uint32_t in_w, uint32_t in_h, uint8_t* out, uint32_t out_w,
                   uint32_t out_h) {
    if (in_w == out_w && in_h == out_h) {
        std::memcpy(out, in, size_t(in_w) * in_h * 4);
        return;
    }
    // Bytes B, G, R, A: the alpha channel is the fourth either way.
    stbir_resize_uint8_generic(in, int(in_w), int(in_h), 0, out, int(out_w), int(out_h), 0, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
}

bool encode_jpeg(const Image& image, int quality, std::vector<uint8_t>& out) {
    out.clear();
    std::vector<uint8_t> rgba;
    if (!to_rgba(image, rgba)) return false;
    // JPEG has no alpha: pass RGB.
    size_t n = rgba.size() / 4;
    // Copies the first three of every four bytes, so the colour of a transparent texel is written
    // as it stands, not blended with a background.
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    // Out-of-range qualities are clamped, not refused: 0 becomes 1 and 250 becomes 100.
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    return stbi_write_jpg_to_func(append, &out, int(image.width), int(image.height), 3, rgb.data(), quality) != 0;
}

// Alpha is kept, unlike in the JPEG. The last argument of the writer is the row stride in bytes,
// so a 256-texel row takes 1024.
bool encode_png(const Image& image, std::vector<uint8_t>& out) {
    out.clear();
    std::vector<uint8_t> rgba;
    if (!to_rgba(image, rgba)) return false;
    return stbi_write_png_to_func(append, &out, int(image.width), int(image.height), 4, rgba.data(),
                                  int(image.width) * 4) != 0;
}
