// Large pixel buffers backed by 2 MB pages where the system allows it.
#include "platform/pixel_memory.h"

#include <sys/mman.h>

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
// Below this a buffer spans too few whole 2 MB pages to be worth the advice.
constexpr size_t kLargePixelBuffer = size_t(4) << 20;

// Advises 2 MB pages for the whole 2 MB pages inside [p, p + size). Only
// advice: where the system refuses it, the buffer keeps small pages.
void advise_huge_pages(void* p, size_t size) {
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(kHugePage - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void assign_zeroed_pixels(std::vector<uint8_t>& bytes, size_t size) {
    if (size >= kLargePixelBuffer && bytes.capacity() < size) {
        // Fresh memory, advised before the fill below touches any of it.
        std::vector<uint8_t>().swap(bytes);
        bytes.reserve(size);
        advise_huge_pages(bytes.data(), size);
    }
    bytes.assign(size, 0);
}
