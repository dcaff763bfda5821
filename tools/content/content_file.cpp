/*
 * Turns sound samples and painted texels into files on disk. A sound is first assembled whole in
 * memory as a little-endian RIFF image and then handed to the plain byte writer, while a texture
 * is filled in an Image and saved with its mips. No state is kept between calls.
 */
#include "content_file.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/image.h"

namespace {

// Low byte first whatever the host's byte order; put32 builds on this, so 0x12345678 is stored as
// 78 56 34 12.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}
void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

std::vector<uint8_t> wave_bytes(const std::vector<int16_t>& samples) {
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    put_tag(b, "RIFF");
    // Counts all that follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header, so 100 samples give 36 + 200 = 236.
    put32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, kContentSoundRate);
    put32(b, kContentSoundRate * 2);
    put16(b, 2);
    put16(b, 16);
    put_tag(b, "data");
    put32(b, data_bytes);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

}  // namespace

std::filesystem::path content_path(const char* world, const char* content) {
    std::string rel = content;
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(world) / rel;
}

bool write_content_bytes(const std::filesystem::path& path, const void* data, size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return ok;
}

bool write_wave_content(const char* world, const char* content, const std::vector<int16_t>& samples) {
    const std::vector<uint8_t> bytes = wave_bytes(samples);
    return write_content_bytes(content_path(world, content), bytes.data(), bytes.size());
}

uint32_t content_argb(float a, float r, float g, float b) {
    // Clamping comes before rounding, so no component spills into its neighbour's bits; 0.5 gives
    // 127.5, which rounds to 128.
    auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

bool write_painted_dds(const std::string& path, uint32_t size,
                       const std::function<uint32_t(float, float, uint32_t, uint32_t)>& paint) {
    Image image;
    if (!make_image(image, size, size, kImageFormatA8R8G8B8, full_mip_count(size, size))) return false;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            // Sampled at the texel's top left corner: with size 64, u runs from 0 to 63/64 and
            // never reaches 1.
            const uint32_t c = paint(float(x) / float(size), float(y) / float(size), x, y);
            uint8_t* p = image.bytes.data() + (size_t(y) * size + x) * 4;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = uint8_t(c >> 24);
        }
    if (!generate_mips(image, 0) || !save_dds(path.c_str(), image)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
