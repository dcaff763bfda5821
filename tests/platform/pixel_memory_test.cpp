// Large pixel buffers: whatever memory they come from, and whatever the
// buffer held before, every byte reads as zero until it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/pixel_memory.h"

namespace {

TEST(PixelMemory, EveryByteIsZeroWhateverTheBufferHeldBefore) {
    constexpr size_t kSmall = 4096, kLarge = size_t(9) << 20;
    const struct Case {
        const char* what;
        size_t before;  // bytes the buffer held, all 0xAB
        size_t size;
    } cases[] = {
        {"small, empty before", 0, kSmall},
        {"large, empty before", 0, kLarge},
        {"large into a larger buffer", kLarge + kSmall, kLarge},
        {"large into a smaller buffer", kSmall, kLarge},
        {"small into a large buffer", kLarge, kSmall},
        {"nothing", kSmall, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.before, 0xAB);
        assign_zeroed_pixels(bytes, c.size);
        ASSERT_EQ(bytes.size(), c.size) << c.what;
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) << c.what;
    }
}

}  // namespace
