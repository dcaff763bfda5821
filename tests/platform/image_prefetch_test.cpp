#include "platform/image_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_log.h"
#include "support/temp_folder.h"

namespace {

// Workers log too: their lines count from their threads.
std::atomic<int> g_log_lines{0};
void count_line(const char*) { ++g_log_lines; }

// A folder of pictures made for the test, current while it lives; the
// prefetch ends with it, whatever the test left queued.
struct PrefetchFolder {
    TempFolder folder{"quorlan_prefetch_"};
    PrefetchFolder() {
        g_log_lines = 0;
        set_platform_log_sink(count_line);
    }
    ~PrefetchFolder() {
        end_image_prefetch();
        set_platform_log_sink(nullptr);
    }
    // A PNG of w x h texels whose colour depends on `seed`, saved as `name`.
    static std::vector<uint8_t> picture(uint32_t w, uint32_t h, uint32_t seed) {
        Image image;
        EXPECT_TRUE(make_image(image, w, h, kImageFormatA8R8G8B8));
        for (size_t i = 0; i < image.bytes.size(); ++i) image.bytes[i] = uint8_t(i * 13 + seed * 101);
        std::vector<uint8_t> png;
        EXPECT_TRUE(encode_png(image, png));
        return png;
    }
    static void save(const char* name, const std::vector<uint8_t>& bytes) {
        write_text(name, std::string(bytes.begin(), bytes.end()));
    }
};

// What a load gives without any prefetch, for comparison.
Image plain_load(const char* path, const ImageLoadOptions& options) {
    end_image_prefetch();
    Image image;
    EXPECT_TRUE(load_image(path, options, image));
    return image;
}

bool same(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.format == b.format && a.levels == b.levels &&
           a.bytes == b.bytes;
}

TEST(ImagePrefetch, LoadsTakeTheSamePicturesShapedAsTheyAsk) {
    PrefetchFolder f;
    struct Case {
        const char* name;
        uint32_t w, h;
        ImageLoadOptions options;
    };
    ImageLoadOptions r5g6b5;
    r5g6b5.format = kImageFormatR5G6B5;
    ImageLoadOptions chain;
    chain.levels = 0;
    ImageLoadOptions keyed_resized;
    keyed_resized.color_key = 0xFF000000;
    keyed_resized.width = 32;
    keyed_resized.height = 16;
    const Case cases[] = {
        {"as_filed.png", 40, 24, ImageLoadOptions{}},
        {"r5g6b5.png", 64, 64, r5g6b5},
        {"chain.png", 128, 32, chain},
        {"keyed_resized.png", 16, 16, keyed_resized},
    };
    std::vector<Image> expected;
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        PrefetchFolder::save(cases[i].name, PrefetchFolder::picture(cases[i].w, cases[i].h, i));
        expected.push_back(plain_load(cases[i].name, cases[i].options));
    }
    for (const Case& c : cases) ASSERT_TRUE(prefetch_image_file(c.name));
    // Taken in the reverse order: the later ones may still be queued or decoding.
    for (size_t i = std::size(cases); i-- > 0;) {
        Image image;
        ASSERT_TRUE(load_image(cases[i].name, cases[i].options, image)) << cases[i].name;
        EXPECT_TRUE(same(image, expected[i])) << cases[i].name;
        // Taken once: a second load reads the file again.
        Image again;
        ASSERT_TRUE(load_image(cases[i].name, cases[i].options, again)) << cases[i].name;
        EXPECT_TRUE(same(again, expected[i])) << cases[i].name;
    }
    EXPECT_EQ(g_log_lines.load(), 0);
}

TEST(ImagePrefetch, FailuresAndLimitsAreTheLoadsOwn) {
    PrefetchFolder f;
    PrefetchFolder::save("big.png", PrefetchFolder::picture(64, 32, 1));
    PrefetchFolder::save("broken.png", std::vector<uint8_t>(200, 0x5A));
    ASSERT_TRUE(prefetch_image_file("big.png"));
    ASSERT_TRUE(prefetch_image_file("broken.png"));
    ASSERT_TRUE(prefetch_image_file("missing.png"));

    // Wider than the device allows: refused, as a plain load is.
    Image image;
    EXPECT_FALSE(load_image_file("big.png", image, 32));
    EXPECT_TRUE(image.bytes.empty());
    // A corrupt file fails, and a missing one.
    ImageLoadOptions options;
    EXPECT_FALSE(load_image("broken.png", options, image));
    EXPECT_FALSE(load_image("missing.png", options, image));
    // One line for the refusal and one for the corrupt file, whichever thread
    // decoded it; none for the missing file.
    EXPECT_EQ(g_log_lines.load(), 2);
    // The device's limit being large enough, the same picture loads.
    EXPECT_TRUE(load_image_file("big.png", image, 64));
    EXPECT_EQ(image.width, 64u);
}

TEST(ImagePrefetch, PicturesInMemoryAreKnownByTheirBytesAndDroppedAtTheEnd) {
    PrefetchFolder f;
    const std::vector<uint8_t> png = PrefetchFolder::picture(24, 8, 3);
    const std::vector<uint8_t> copy = png;
    ASSERT_TRUE(prefetch_image_memory(png.data(), png.size(), "resource"));
    Image from_copy, from_original;
    // Equal bytes elsewhere are another picture: decoded as usual.
    ASSERT_TRUE(decode_image(copy.data(), copy.size(), from_copy, "copy", 0));
    ASSERT_TRUE(decode_image(png.data(), png.size(), from_original, "resource", 0));
    EXPECT_TRUE(same(from_copy, from_original));

    // Dropped untaken, and queued again after the end.
    ASSERT_TRUE(prefetch_image_memory(png.data(), png.size(), "resource"));
    end_image_prefetch();
    ASSERT_TRUE(prefetch_image_memory(png.data(), png.size(), "resource"));
    Image again;
    ASSERT_TRUE(decode_image(png.data(), png.size(), again, "resource", 0));
    EXPECT_TRUE(same(again, from_original));
    EXPECT_EQ(g_log_lines.load(), 0);
}

TEST(ImagePrefetch, AFullQueueRefusesAndItsLoadsStillWork) {
    PrefetchFolder f;
    PrefetchFolder::save("one.png", PrefetchFolder::picture(8, 8, 4));
    int queued = 0;
    while (queued < kMaxPrefetchedImages + 1 && prefetch_image_file("one.png")) ++queued;
    EXPECT_EQ(queued, kMaxPrefetchedImages);
    const std::string long_name(300, 'a');
    EXPECT_FALSE(prefetch_image_file(long_name.c_str()));
    for (int i = 0; i < kMaxPrefetchedImages + 2; ++i) {
        Image image;
        ASSERT_TRUE(load_image_file("one.png", image)) << i;
        EXPECT_EQ(image.width, 8u);
    }
}

}  // namespace
