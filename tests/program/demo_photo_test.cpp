// The demo scenery's photo as the content generator paints it: the hedges
// between its fields are thin lines, not strips. A texel spans five metres,
// and a strip of dark texels drawn over the land from low height spreads into
// a wide, soft dark band along the field's edge.
#include <gtest/gtest.h>

#include <string>

#include "platform/image.h"
#include "support/temp_folder.h"
#include "tools/content/terrain_content.h"

namespace {

// Below this brightness (0..255) a texel is hedge or tree crown: the darkest
// crop, ploughed soil, is about 95, a hedge about 60.
constexpr int kDarkLuma = 80;

int luma(const Image& image, uint32_t x, uint32_t y) {
    const uint8_t* t = image.bytes.data() + (size_t(y) * image.width + x) * 4;  // B, G, R, A
    return (2 * t[2] + 5 * t[1] + t[0]) / 8;
}

TEST(DemoPhoto, HedgesAreOneTexelLines) {
    TempFolder folder("quorlan_demo_photo_");
    ASSERT_TRUE(write_demo_photos(folder.path().string(), ElevationHeader{}));
    Image photo;
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    ASSERT_TRUE(load_image((folder.path() / "airfield.jpg").string().c_str(), options, photo));
    ASSERT_EQ(photo.width, 1024u);
    ASSERT_EQ(photo.height, 512u);

    // A line one texel wide, even where two meet at a corner, never fills a 3 x 3 block.
    int dark = 0, blocks = 0;
    for (uint32_t y = 0; y < photo.height; ++y)
        for (uint32_t x = 0; x < photo.width; ++x) {
            if (luma(photo, x, y) >= kDarkLuma) continue;
            ++dark;
            if (x + 3 > photo.width || y + 3 > photo.height) continue;
            bool full = true;
            for (uint32_t j = 0; j < 3 && full; ++j)
                for (uint32_t i = 0; i < 3 && full; ++i) full = luma(photo, x + i, y + j) < kDarkLuma;
            if (full) ++blocks;
        }
    EXPECT_GT(dark, 1000) << "the photo shows its hedges";
    EXPECT_EQ(blocks, 0) << "dark 3 x 3 blocks: hedges drawn as strips";
}

}  // namespace
