// Large pixel buffers: texture copies and decoded images of many megabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Makes `bytes` hold `size` zero bytes. A buffer of several megabytes is
/// first given fresh memory that the system may back with 2 MB pages: such a
/// buffer is written through soon after, and with 4 KB pages its first touch
/// costs one page fault each 4 KB, which on a virtual machine dominates the
/// time to load a land's textures.
void assign_zeroed_pixels(std::vector<uint8_t>& bytes, size_t size);

// The sanitizers' builds keep their own allocator: the program's large-page
// advice on aligned allocations is left out of them.
#if defined(__SANITIZE_ADDRESS__)
#define QUORLAN_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QUORLAN_SANITIZED_ALLOCATOR 1
#endif
#endif
