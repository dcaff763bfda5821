// Large pixel buffers backed by 2 MB pages where the system allows it.
#include "platform/pixel_memory.h"

#include <dlfcn.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>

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

void assign_zeroed_pixels(ZeroedBytes& bytes, size_t size) {
    if (bytes.capacity() >= size) {
        bytes.assign(size, 0);
        return;
    }
    ZeroedBytes().swap(bytes);
    bytes.reserve(size);
    if (size >= kLargePixelBuffer) advise_huge_pages(bytes.data(), size);
    bytes.resize(size);
}

#ifndef QUORLAN_SANITIZED_ALLOCATOR
// The software GL driver takes a texture's storage from posix_memalign and
// clears all of it at once. Fresh memory in small pages costs one fault each
// 4 KB on its first touch, which made clearing the land's textures most of a
// flight's start; the same storage in 2 MB pages costs a small fraction of
// that. The driver's allocations come through here (the program exports this
// symbol), are made by the C library as before, and large ones are advised
// before anyone touches them. The sanitizers' builds keep their own allocator.
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    using Allocate = int (*)(void**, size_t, size_t);
    static const Allocate next = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, "posix_memalign"));
    if (!next) return ENOMEM;
    const int result = next(out, alignment, size);
    if (result == 0 && size >= kLargePixelBuffer) advise_huge_pages(*out, size);
    return result;
}
#endif
