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
