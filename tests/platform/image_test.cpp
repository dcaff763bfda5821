/*
 * Builds small pictures in memory, passes them through the image encoders, decoders, converter and
 * loader, and compares the result with texels worked out by hand. pattern_image fills an Image
 * with position-dependent bytes, make_bmp writes a BMP by hand, and put32 alters header fields of
 * finished files to make damaged or lying ones; texel reads results back. LogCounter routes
 * platform log lines into the global g_log_lines, so a test can check how many lines a refusal
 * writes. It must be alive before the calls it measures, just as a LoadDecodeBudget covers the
 * decodes made during its lifetime.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform_log.h"

namespace {

// Lives at namespace scope because count_line has no object to keep it in. LogCounter zeroes it,
// and a test may zero it again midway to count a later phase.
int g_log_lines = 0;
void count_line(const char*) { ++g_log_lines; }

// Counts platform log lines while alive.
struct LogCounter {
    LogCounter() {
        g_log_lines = 0;
        set_platform_log_sink(count_line);
    }
    // Sets nullptr instead of putting an earlier sink back, so if two counters overlapped, the end
    // of the inner one would also stop the outer one's count.
    ~LogCounter() { set_platform_log_sink(nullptr); }
};

// Writes x at byte offset at, lowest byte first, as BMP and DDS headers store it: 0x123456 becomes
// 56 34 12 00. v must already hold at + 4 bytes, since indexing does not grow it.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

Image pattern_image(uint32_t w, uint32_t h, uint32_t format, uint32_t levels, uint32_t faces) {
    Image img;
    EXPECT_TRUE(make_image(img, w, h, format, levels, faces));
    // i * 7 alone repeats after 256 bytes; i / 251 shifts the later runs, so byte 0 is 0 but byte
    // 256 is 1. A level or face copied from the wrong offset then fails the byte comparison.
    for (size_t i = 0; i < img.bytes.size(); ++i) img.bytes[i] = uint8_t(i * 7 + i / 251);
    return img;
}

// A 24-bit bottom-up BMP of `w` x `h` texels given as 0xRRGGBB, top row first.
std::vector<uint8_t> make_bmp(uint32_t w, uint32_t h, const std::vector<uint32_t>& rgb) {
    // BMP rows are padded to a multiple of 4 bytes: 3 texels take 9 bytes and give (9 + 3) & ~3 =
    // 12, while 4 texels take 12 and stay at 12.
    uint32_t row = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> v(54 + row * h, 0);
    v[0] = 'B', v[1] = 'M';
    put32(v, 2, uint32_t(v.size()));
    // Texels start at byte 54, after a 14-byte file header and the 40-byte info header whose size
    // is written next.
    put32(v, 10, 54);
    put32(v, 14, 40);
    put32(v, 18, w);
    // A positive height marks the rows as stored bottom-up, which is why the loop below flips y.
    put32(v, 22, h);
    v[26] = 1, v[28] = 24;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c = rgb[y * w + x];
            // Row 0 goes to the last stored row. With 8 x 4 texels a row is 24 bytes, so the top
            // left texel lands at 54 + 3 * 24 = 126.
            uint8_t* p = &v[54 + (h - 1 - y) * row + x * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    return v;
}

// Indexes from the start of the bytes with the full width as pitch, so it suits level 0 of the
// first face in formats of 4 bytes a texel. memcpy avoids a misaligned read from the byte vector.
uint32_t texel(const Image& img, uint32_t x, uint32_t y) {
    uint32_t v;
    std::memcpy(&v, &img.bytes[(size_t(y) * img.width + x) * 4], 4);
    return v;
}

TEST(Dds, RoundTripKeepsBlocksMipsAndCubeFaces) {
    struct Case {
        uint32_t w, h, format, levels, faces;
    } cases[] = {
        {16, 8, kImageFormatDXT1, 5, 1},        // blocks with a full chain down to 1x1
        {8, 8, kImageFormatDXT5, 1, 1},
        {4, 4, kImageFormatA8R8G8B8, 3, 6},     // cube with mips
        {6, 3, kImageFormatR5G6B5, 2, 1},       // odd sizes
        {8, 8, kImageFormatDXT1, 4, 6},         // compressed cube
        {5, 5, kImageFormatA4R4G4B4, 1, 1},
        {2, 2, kImageFormatX8R8G8B8, 2, 1},
    };
    for (const Case& c : cases) {
        // The first case shows why small levels matter: a DXT1 level under 4 texels still takes a
        // whole 8-byte block, so 16 x 8 down to 1 x 1 holds (8 + 2 + 1 + 1 + 1) * 8 = 104 bytes.
        Image img = pattern_image(c.w, c.h, c.format, c.levels, c.faces);
        std::vector<uint8_t> file;
        ASSERT_TRUE(encode_dds(img, file));
        Image back;
        ASSERT_TRUE(decode_dds(file.data(), file.size(), back, "round trip")) << c.format;
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.levels, c.levels);
        EXPECT_EQ(back.faces, c.faces);
        // Compares raw bytes, so for X8R8G8B8 even the unused fourth byte, which the pattern
        // fills, has to survive the trip.
        EXPECT_EQ(back.bytes, img.bytes) << c.format;
    }
}

TEST(Dds, DxtBlocksDecodeToTexels) {
    // Red and blue end points; texel i uses index i % 4.
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    Image img;
    ASSERT_TRUE(make_image(img, 4, 4, kImageFormatDXT1));
    std::memcpy(img.bytes.data(), block, 8);
    Image argb;
    ASSERT_TRUE(convert_image(img, kImageFormatA8R8G8B8, argb));
    // The end points are little-endian 0xF800 and 0x001F. Index byte 0xE4 is binary 11100100 and
    // is read from its low bits, so a row's texels use indices 0, 1, 2, 3.
    EXPECT_EQ(texel(argb, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(texel(argb, 1, 0), 0xFF0000FFu);
    // c0 > c1 selects four colours, the two middle ones at thirds: 255 * 2 / 3 = 170 = 0xAA red
    // and 255 / 3 = 85 = 0x55 blue.
    EXPECT_EQ(texel(argb, 2, 0), 0xFFAA0055u);  // two thirds red
    EXPECT_EQ(texel(argb, 3, 0), 0xFF5500AAu);

    // With c0 <= c1 index 3 is transparent black.
    std::swap(block[0], block[2]);
    std::swap(block[1], block[3]);
    // The image holds its own copy of the block, so the swapped end points have to be copied in
    // again.
    std::memcpy(img.bytes.data(), block, 8);
    ASSERT_TRUE(convert_image(img, kImageFormatA8R8G8B8, argb));
    EXPECT_EQ(texel(argb, 3, 0), 0u);
    // In the three-colour mode index 2 is the midpoint: 255 / 2 = 127 = 0x7F of red and of blue.
    EXPECT_EQ(texel(argb, 2, 0), 0xFF7F007Fu);
}

TEST(Dds, OtherChannelOrdersAreConvertedByTheirMasks) {
    // A 32-bit A8B8G8R8 file: red in the low byte.
    Image src = pattern_image(2, 1, kImageFormatA8R8G8B8, 1, 1);
    std::vector<uint8_t> file;
    // Starts from a valid A8R8G8B8 file, so exchanging the red and blue masks is enough; the green
    // and alpha masks already fit.
    ASSERT_TRUE(encode_dds(src, file));
    put32(file, 4 + 88, 0xFF);        // red mask
    put32(file, 4 + 96, 0xFF0000);    // blue mask
    const uint8_t texels[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Texels begin at 128: 4 bytes of magic plus the 124-byte header.
    std::memcpy(&file[128], texels, 8);
    Image out;
    ASSERT_TRUE(decode_dds(file.data(), file.size(), out, "abgr"));
    EXPECT_EQ(out.format, kImageFormatA8R8G8B8);
    // Bytes 11 22 33 44 are red, green, blue, alpha under the new masks, which reordered as ARGB
    // gives 0x44112233.
    EXPECT_EQ(texel(out, 0, 0), 0x44112233u);
    EXPECT_EQ(texel(out, 1, 0), 0x88556677u);
}

TEST(ImageDecode, CorruptAndTruncatedFilesFailCleanlyWithOneLogLine) {
    Image good = pattern_image(32, 32, kImageFormatA8R8G8B8, 1, 1);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encode_jpeg(good, 90, jpeg));
    std::vector<uint8_t> bmp = make_bmp(4, 4, std::vector<uint32_t>(16, 0x123456));
    std::vector<uint8_t> dds;
    // 64 x 64 has exactly 7 levels down to 1 x 1, so dropping one byte from the end cuts into the
    // last level's block.
    ASSERT_TRUE(encode_dds(pattern_image(64, 64, kImageFormatDXT1, 7, 1), dds));

    // cut and patch take the vector by value, so one case's damage does not reach the next. cut
    // keeps the first n bytes: cut(jpeg, 2) leaves just the start-of-image marker.
    auto cut = [](std::vector<uint8_t> v, size_t n) { v.resize(n); return v; };
    // DDS offsets are written 4 + n, where 4 skips the magic and n counts from the header's start:
    // 8 is the height, 12 the width, 24 the level count, 72 the pixel format, 108 the cube and
    // volume flags.
    auto patch = [](std::vector<uint8_t> v, size_t at, uint32_t x) { put32(v, at, x); return v; };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(300, 0xAB)},
        {"jpeg header only", cut(jpeg, 20)},
        {"jpeg cut in half", cut(jpeg, 2)},
        {"bmp header only", cut(bmp, 30)},
        {"bmp with huge size", patch(bmp, 18, 0x7FFFFFFF)},
        {"bmp with zero height", patch(bmp, 22, 0)},
        {"dds header only", cut(dds, 100)},
        {"dds missing its last level", cut(dds, dds.size() - 1)},
        {"dds claiming a larger size", patch(dds, 4 + 8, 4096)},
        {"dds with a huge size", patch(patch(dds, 4 + 8, 0x40000000), 4 + 12, 0x40000000)},
        {"dds with zero width", patch(dds, 4 + 12, 0)},
        {"dds with too many levels", patch(dds, 4 + 24, 40)},
        {"dds with a wrong header size", patch(dds, 4, 100)},
        {"dds with a wrong format size", patch(dds, 4 + 72, 8)},
        {"dds with an unknown format", patch(dds, 4 + 80, make_fourcc('A', 'T', 'I', '2'))},
        {"dds cube with faces missing", patch(dds, 4 + 108, 0x200 | 0x400)},
        {"dds volume", patch(dds, 4 + 108, 0x200000)},
    };
    for (const Case& c : cases) {
        // A new counter for each case starts again from 0, so the check below finds a case that
        // logs twice as well as one that fails silently.
        LogCounter log;
        Image out;
        EXPECT_FALSE(decode_image(c.data.data(), c.data.size(), out, c.what)) << c.what;
        EXPECT_EQ(g_log_lines, 1) << c.what;
        EXPECT_TRUE(out.bytes.empty()) << c.what;
    }
    // A truncated JPEG whose scan data is short still decodes or fails, never crashes.
    Image out;
    (void)decode_image(jpeg.data(), jpeg.size() * 3 / 4, out, "short scan");
}

// A few bytes may declare a huge image: the size is judged from the header,
// before the decoder allocates anything for it.
TEST(ImageDecode, DeclaredSizeIsRefusedBeforeDecoding) {
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encode_jpeg(pattern_image(16, 16, kImageFormatA8R8G8B8, 1, 1), 90, jpeg));
    // Height and width sit 5 and 7 bytes after the start-of-frame marker, big-endian.
    auto jpeg_sized = [&jpeg](uint16_t w, uint16_t h) {
        std::vector<uint8_t> v = jpeg;
        // The bound keeps i + 8, the last byte patched, inside the vector. The first marker found
        // is changed and the copy returned at once.
        for (size_t i = 0; i + 9 < v.size(); ++i)
            if (v[i] == 0xFF && v[i + 1] == 0xC0) {
                v[i + 5] = uint8_t(h >> 8), v[i + 6] = uint8_t(h);
                v[i + 7] = uint8_t(w >> 8), v[i + 8] = uint8_t(w);
                return v;
            }
        // ADD_FAILURE does not leave the lambda, so an unpatched copy is still returned.
        ADD_FAILURE() << "no start-of-frame marker";
        return v;
    };
    std::vector<uint8_t> bmp = make_bmp(64, 64, std::vector<uint32_t>(64 * 64, 0x336699));
    auto bmp_sized = [&bmp](uint32_t w, uint32_t h) {
        // Just the two header fields change; the data stays that of 64 x 64 texels.
        std::vector<uint8_t> v = bmp;
        put32(v, 18, w);
        put32(v, 22, h);
        return v;
    };
    std::vector<uint8_t> dds;
    ASSERT_TRUE(encode_dds(pattern_image(64, 64, kImageFormatA8R8G8B8, 1, 1), dds));
    // As small as real pictures come for their size: deflate's best ratio.
    Image flat;
    // Decodes to 2048 * 2048 * 4 bytes = 16 MB from a very small PNG, and still has to load: the
    // ratio check must leave room for honest flat pictures.
    ASSERT_TRUE(make_image(flat, 2048, 2048, kImageFormatA8R8G8B8));
    std::vector<uint8_t> flat_png;
    ASSERT_TRUE(encode_png(flat, flat_png));

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t max_dimension;  // the device's largest texture; 0 none
        bool loads;
    } cases[] = {
        {"jpeg declaring 16384 x 4096", jpeg_sized(16384, 4096), 0, false},
        {"jpeg declaring 16384 x 4096 on a 16384 device", jpeg_sized(16384, 4096), 16384, false},
        {"bmp declaring 8192 x 4096", bmp_sized(8192, 4096), 0, false},
        {"bmp declaring 20000 x 1", bmp_sized(20000, 1), 0, false},
        {"bmp larger than the device", bmp, 32, false},
        {"dds larger than the device", dds, 63, false},
        {"bmp the device's size", bmp, 64, true},
        {"dds the device's size", dds, 64, true},
        {"jpeg within every limit", jpeg, 0, true},
        // A few hundred bytes declaring the largest size allowed: a bomb by its ratio.
        {"jpeg declaring 4096 x 4096", jpeg_sized(4096, 4096), 0, false},
        {"jpeg declaring 1024 x 1024", jpeg_sized(1024, 1024), 0, false},
        {"jpeg declaring 512 x 512, within the allowance", jpeg_sized(512, 512), 0, true},
        {"png of one colour, 2048 x 2048", flat_png, 0, true},
    };
    for (const Case& c : cases) {
        LogCounter log;
        Image out;
        ImageLoadOptions options;
        // The limit is inclusive: a 64 x 64 file loads with 64 and is refused with 63.
        options.max_dimension = c.max_dimension;
        // The 512 x 512 JPEG carries scan data for 16 x 16 texels only, so its expected success
        // also shows that a short scan is accepted. It decodes to 1 MB at 4 bytes a texel; 1024 x
        // 1024, at 4 MB from the same few bytes, is refused.
        EXPECT_EQ(load_image_memory(c.data.data(), c.data.size(), options, out, c.what), c.loads) << c.what;
        EXPECT_EQ(g_log_lines, c.loads ? 0 : 1) << c.what;
    }
}

// A load's pictures share one budget: once their bytes pass it the rest are
// refused, with one line for the load; a bomb the ratio refuses costs nothing,
// and a new load starts afresh.
TEST(ImageDecode, OneLoadsPicturesShareABudget) {
    std::vector<uint8_t> bmp = make_bmp(64, 64, std::vector<uint32_t>(64 * 64, 0x336699));  // 16 KB decoded
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encode_jpeg(pattern_image(16, 16, kImageFormatA8R8G8B8, 1, 1), 90, jpeg));
    // Writes the high bytes of height and width. The low bytes keep the 0x10 of the 16 x 16
    // picture, so each side reads 0x1010 = 4112.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) jpeg[i + 5] = jpeg[i + 7] = 0x10;  // 4096 x 4096: a bomb
    Image out;
    {
        // Room for exactly three of the BMPs: 3 * 16384 = 49152 bytes. The third still fits, so
        // reaching the budget is allowed and passing it is not.
        LoadDecodeBudget load(3 * 64 * 64 * 4);
        LogCounter log;
        // These refusals come first on purpose: had they been charged, the three BMPs after them
        // would no longer fit.
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(decode_image(jpeg.data(), jpeg.size(), out, "bomb.jpg"));
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(decode_image(bmp.data(), bmp.size(), out, "fits.bmp")) << i;
        // The refused JPEGs may have logged, so the count restarts here to measure the budget's
        // own line.
        g_log_lines = 0;
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(decode_image(bmp.data(), bmp.size(), out, "over.bmp"));
        EXPECT_EQ(g_log_lines, 1);
        LoadDecodeBudget inner(1);  // loads do not nest
        EXPECT_FALSE(decode_image(bmp.data(), bmp.size(), out, "still over.bmp"));
    }
    // Constructed after the block has destroyed the earlier budgets. It holds exactly one picture,
    // so success means nothing was carried over.
    LoadDecodeBudget next(64 * 64 * 4);
    EXPECT_TRUE(decode_image(bmp.data(), bmp.size(), out, "next load.bmp"));
}

TEST(ImageDecode, ColourKeyMakesExactMatchesTransparentBlack) {
    std::vector<uint8_t> bmp = make_bmp(3, 1, {0x000000, 0xFFFFFF, 0x010000});
    ImageLoadOptions keyed;
    keyed.format = kImageFormatA8R8G8B8;
    // The key is compared with its alpha: a 24-bit texel counts as opaque, so black is 0xFF000000.
    // The third texel differs by one step of red and must not match.
    keyed.color_key = 0xFF000000;
    Image out;
    ASSERT_TRUE(load_image_memory(bmp.data(), bmp.size(), keyed, out, "key"));
    EXPECT_EQ(texel(out, 0, 0), 0x00000000u);
    EXPECT_EQ(texel(out, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(texel(out, 2, 0), 0xFF010000u);  // near black stays

    // Into A1R5G5B5 the keyed texel has alpha 0, the rest alpha 1.
    keyed.format = kImageFormatA1R5G5B5;
    ASSERT_TRUE(load_image_memory(bmp.data(), bmp.size(), keyed, out, "key16"));
    // Texels are little-endian 16-bit words, so the alpha bit is the top bit of the odd bytes:
    // byte 1 for the keyed texel, byte 3 for the white one.
    EXPECT_EQ(out.bytes[1] & 0x80, 0);
    EXPECT_EQ(out.bytes[3] & 0x80, 0x80);
}

TEST(ImageDecode, LoaderShapesFormatLevelsAndSize) {
    std::vector<uint32_t> rgb(8 * 4, 0xFFFFFF);
    rgb[0] = 0xFF0000;
    std::vector<uint8_t> bmp = make_bmp(8, 4, rgb);

    Image out;
    ImageLoadOptions own;  // the file's format, one level
    ASSERT_TRUE(load_image_memory(bmp.data(), bmp.size(), own, out, "own"));
    EXPECT_EQ(out.format, kImageFormatX8R8G8B8);
    EXPECT_EQ(texel(out, 0, 0), 0xFFFF0000u);

    ImageLoadOptions chain;
    chain.format = kImageFormatR5G6B5;
    // 0 asks for the full chain down to 1 x 1.
    chain.levels = 0;
    ASSERT_TRUE(load_image_memory(bmp.data(), bmp.size(), chain, out, "chain"));
    EXPECT_EQ(out.levels, 4u);  // 8x4, 4x2, 2x1, 1x1
    // 43 texels at 2 bytes each make 86 bytes.
    EXPECT_EQ(out.bytes.size(), (32u + 8 + 2 + 1) * 2);
    EXPECT_EQ(out.bytes[0] | out.bytes[1] << 8, 0xF800);  // red
    EXPECT_EQ(out.bytes[2] | out.bytes[3] << 8, 0xFFFF);  // white

    ImageLoadOptions sized;
    sized.width = 4;
    sized.height = 2;
    ASSERT_TRUE(load_image_memory(bmp.data(), bmp.size(), sized, out, "sized"));
    EXPECT_EQ(out.width, 4u);
    EXPECT_EQ(out.height, 2u);
    // Red fills only the opposite corner of the source, so halving must leave this texel pure
    // white.
    EXPECT_EQ(texel(out, 3, 1), 0xFFFFFFFFu);

    // A DXT file asked for its own format and fewer levels keeps its blocks.
    Image dxt = pattern_image(8, 8, kImageFormatDXT1, 4, 1);
    std::vector<uint8_t> dds;
    ASSERT_TRUE(encode_dds(dxt, dds));
    ASSERT_TRUE(load_image_memory(dds.data(), dds.size(), own, out, "dxt"));
    EXPECT_EQ(out.format, kImageFormatDXT1);
    EXPECT_EQ(out.levels, 1u);
    // Level 0 of 8 x 8 DXT1 is 4 blocks of 8 bytes; the file's three smaller levels are dropped.
    EXPECT_EQ(out.bytes.size(), 32u);
    ASSERT_TRUE(load_image_memory(dds.data(), dds.size(), chain, out, "dxt chain"));
    EXPECT_EQ(out.format, kImageFormatR5G6B5);
    EXPECT_EQ(out.levels, 4u);
}

TEST(ImageEncode, JpegAndPngComeBack) {
    Image img;
    ASSERT_TRUE(make_image(img, 16, 16, kImageFormatA8R8G8B8));
    for (uint32_t i = 0; i < 256; ++i) {
        // The upper 8 rows are opaque, the lower 8 have alpha 0x80, so the PNG comparison covers
        // alpha too.
        uint32_t c = i < 128 ? 0xFF2040C0u : 0x80C08020u;
        std::memcpy(&img.bytes[i * 4], &c, 4);
    }
    std::vector<uint8_t> png, jpeg;
    ASSERT_TRUE(encode_png(img, png));
    Image back;
    ASSERT_TRUE(decode_image(png.data(), png.size(), back, "png"));
    EXPECT_EQ(back.format, kImageFormatA8R8G8B8);
    EXPECT_EQ(back.bytes, img.bytes);

    ASSERT_TRUE(encode_jpeg(img, 95, jpeg));
    ASSERT_TRUE(decode_image(jpeg.data(), jpeg.size(), back, "jpeg"));
    EXPECT_EQ(back.format, kImageFormatX8R8G8B8);
    // JPEG is lossy, hence the margin of 6. This texel lies in the upper colour, clear of the
    // change at row 8.
    uint32_t c = texel(back, 2, 2);
    EXPECT_NEAR(int(c >> 16 & 0xFF), 0x20, 6);
    EXPECT_NEAR(int(c >> 8 & 0xFF), 0x40, 6);
    EXPECT_NEAR(int(c & 0xFF), 0xC0, 6);
}

TEST(ImageMips, BoxFilterAveragesAndHandlesThinLevels) {
    Image img;
    ASSERT_TRUE(make_image(img, 4, 1, kImageFormatA8R8G8B8));
    const uint32_t row[4] = {0xFF000000, 0xFF0000FE, 0x00FFFFFF, 0x00FFFFFF};
    std::memcpy(img.bytes.data(), row, 16);
    ASSERT_TRUE(generate_mips(img, 0));
    ASSERT_EQ(img.levels, 3u);
    uint32_t level1[2];
    std::memcpy(level1, img.bytes.data() + image_level_offset(img, 0, 1), 8);
    // Blue averages (0x00 + 0xFE) / 2 = 0x7F. The level is one texel high, so the filter has no
    // second row to read and must not reach past the first.
    EXPECT_EQ(level1[0], 0xFF00007Fu);
    EXPECT_EQ(level1[1], 0x00FFFFFFu);
    Image blocks = pattern_image(4, 4, kImageFormatDXT1, 1, 1);
    // Block-compressed texels cannot be averaged in place, so the call has to refuse.
    EXPECT_FALSE(generate_mips(blocks, 0));
}

// 32-bit texels into each 16-bit format, on every level: the words worked by
// hand from the channels (alpha from the source, or opaque for X8R8G8B8).
TEST(ImageConvert, ThirtyTwoBitTexelsToSixteenBitWordsOnEveryLevel) {
    // Channels are truncated, not rounded: 0x80FF8040 to R5G6B5 is 31 << 11 | 32 << 5 | 8 =
    // 0xFC08. One-bit alpha takes the top bit, so 0x80 gives 1 and 0x7F gives 0.
    const uint32_t texels[4] = {0x80FF8040u, 0x7F102030u, 0x00FFFFFFu, 0xFF000000u};
    const struct {
        uint32_t format;
        uint16_t from_argb[4];  // from A8R8G8B8
        uint16_t from_xrgb[4];  // from X8R8G8B8: every alpha 255
    } cases[] = {
        {kImageFormatR5G6B5, {0xFC08, 0x1106, 0xFFFF, 0x0000}, {0xFC08, 0x1106, 0xFFFF, 0x0000}},
        {kImageFormatX1R5G5B5, {0xFE08, 0x8886, 0xFFFF, 0x8000}, {0xFE08, 0x8886, 0xFFFF, 0x8000}},
        {kImageFormatA1R5G5B5, {0xFE08, 0x0886, 0x7FFF, 0x8000}, {0xFE08, 0x8886, 0xFFFF, 0x8000}},
        {kImageFormatA4R4G4B4, {0x8F84, 0x7123, 0x0FFF, 0xF000}, {0xFF84, 0xF123, 0xFFFF, 0xF000}},
    };
    for (uint32_t source : {kImageFormatA8R8G8B8, kImageFormatX8R8G8B8}) {
        // Two levels: 2 x 2 then 1 x 1, the first texel again.
        Image img;
        ASSERT_TRUE(make_image(img, 2, 2, source, 2));
        for (int i = 0; i < 4; ++i) std::memcpy(&img.bytes[size_t(i) * 4], &texels[i], 4);
        // Level 1 starts after the four texels of level 0, at byte 16.
        std::memcpy(&img.bytes[16], &texels[0], 4);
        for (const auto& c : cases) {
            Image out;
            ASSERT_TRUE(convert_image(img, c.format, out));
            ASSERT_EQ(out.bytes.size(), 10u);
            // The source bytes are the same in both runs; just the meaning of the top byte
            // changes, which is why 0x7F102030 gives 0x0886 from ARGB and 0x8886 from XRGB in
            // A1R5G5B5.
            const uint16_t* want = source == kImageFormatA8R8G8B8 ? c.from_argb : c.from_xrgb;
            for (int i = 0; i < 5; ++i) {
                const uint16_t got = uint16_t(out.bytes[size_t(i) * 2] | out.bytes[size_t(i) * 2 + 1] << 8);
                // i % 4 maps the fifth word, level 1's texel, back to the first expected value.
                EXPECT_EQ(got, want[i % 4]) << "format " << c.format << " from " << source << " texel " << i;
            }
        }
    }
}

}  // namespace
