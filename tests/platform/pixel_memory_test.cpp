// Large pixel buffers: whatever memory they come from, and whatever the
// buffer held before, every byte reads as zero until it is written. Large
// aligned allocations (the GL driver's texture storage) are advised 2 MB pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pixel_memory.h"

namespace {

// Both kinds of buffer: the plain one of decoded pictures and the one whose
// fresh memory is left unwritten (the device's texture and buffer copies).
template <class Bytes>
void expect_zeroed_whatever_came_before() {
    constexpr size_t kSmall = 4096, kLarge = size_t(9) << 20;
    const struct Case {
        const char* what;
        size_t before;  // bytes the buffer held, all 0xAB
        size_t kept;    // of those, what it still holds (the rest stays in its capacity)
        size_t size;
    } cases[] = {
        {"small, empty before", 0, 0, kSmall},
        {"large, empty before", 0, 0, kLarge},
        {"large into a larger buffer", kLarge + kSmall, kLarge + kSmall, kLarge},
        {"large into a smaller buffer", kSmall, kSmall, kLarge},
        {"small into a large buffer", kLarge, kLarge, kSmall},
        {"regrown within its capacity", kLarge, kSmall, kLarge},
        {"nothing", kSmall, kSmall, 0},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.before, 0xAB);
        bytes.resize(c.kept);
        assign_zeroed_pixels(bytes, c.size);
        ASSERT_EQ(bytes.size(), c.size) << c.what;
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) << c.what;
    }
}

TEST(PixelMemory, EveryByteIsZeroWhateverTheBufferHeldBefore) {
    expect_zeroed_whatever_came_before<std::vector<uint8_t>>();
    expect_zeroed_whatever_came_before<ZeroedBytes>();
}

// The VmFlags line of the mapping that holds `p`, from /proc/self/smaps.
[[maybe_unused]] std::string mapping_flags(const void* p) {
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return {};
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    char line[512];
    bool inside = false;
    std::string flags;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx ", &begin, &end) == 2 && std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = a >= begin && a < end;
        } else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) {
            flags = line + 8;
            break;
        }
    }
    std::fclose(f);
    return flags;
}

TEST(PixelMemory, LargeAlignedStorageIsAdvisedLargePagesAndStaysUsable) {
#ifdef QUORLAN_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizers' allocator is left alone";
#else
    const struct Case {
        size_t size;
        bool advised;
    } cases[] = {{size_t(64) << 20, true}, {size_t(16) << 20, true}, {size_t(64) << 10, false}};
    for (const Case& c : cases) {
        void* p = nullptr;
        ASSERT_EQ(posix_memalign(&p, 64, c.size), 0) << c.size;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << c.size;
        std::memset(p, 0x5A, c.size);
        EXPECT_EQ(static_cast<uint8_t*>(p)[c.size - 1], 0x5A);
        const std::string flags = mapping_flags(static_cast<uint8_t*>(p) + c.size / 2);
        if (c.advised) {
            EXPECT_NE(flags.find(" hg"), std::string::npos) << c.size << ": " << flags;
        }
        std::free(p);
    }
    // A refused alignment is still refused.
    void* p = nullptr;
    EXPECT_NE(posix_memalign(&p, 3, 4096), 0);
#endif
}

}  // namespace
