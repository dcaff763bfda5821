// Large pixel buffers: texture copies and decoded images of many megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

/// Makes `bytes` hold `size` zero bytes. A buffer of several megabytes is
/// first given fresh memory that the system may back with 2 MB pages: such a
/// buffer is written through soon after, and with 4 KB pages its first touch
/// costs one page fault each 4 KB, which on a virtual machine dominates the
/// time to load a land's textures.
void assign_zeroed_pixels(std::vector<uint8_t>& bytes, size_t size);

/// An allocator for buffers that start zeroed: its memory comes from calloc,
/// which hands out fresh pages without writing them, and the elements it is
/// asked to value-initialise are left as calloc gave them. A zeroed copy of a
/// texture that nothing writes, such as a render target's, then costs no page.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    [[nodiscard]] T* allocate(size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (!p) std::abort();  // as the standard allocator ends a build without exceptions
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U*) noexcept {}  // calloc's zeros are the value
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

/// Bytes that start zeroed. Grow them only through assign_zeroed_pixels: a
/// plain resize within the capacity would leave old bytes where zeros belong.
using ZeroedBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

/// Makes `bytes` hold `size` zero bytes. Grown, they are fresh memory that is
/// not written here, so that its pages are only made when something touches
/// them; a buffer of several megabytes is advised 2 MB pages first.
void assign_zeroed_pixels(ZeroedBytes& bytes, size_t size);

// The sanitizers' builds keep their own allocator: the program's large-page
// advice on aligned allocations is left out of them.
#if defined(__SANITIZE_ADDRESS__)
#define QUORLAN_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QUORLAN_SANITIZED_ALLOCATOR 1
#endif
#endif
