// Pictures decoded ahead of their loads on worker threads, so that the main
// thread makes the window and the device while the start-up's pictures are
// decoded, and only uploads them when it reaches their loads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image.h"

/// Pictures that can wait for their loads at once.
inline constexpr int kMaxPrefetchedImages = 128;
/// Worker threads that decode them: one keeps ahead of the start-up, and more
/// only slow the driver's loading on the main thread with their page faults.
inline constexpr int kImagePrefetchThreads = 1;

/// Queues an image file to be read and decoded on a worker thread, with no
/// size limit beyond the decoders' own. The first `load_image` or
/// `load_image_file` of the same path takes the decoded picture instead of
/// decoding it again; its own size limit still applies. False when the queue
/// is full or the prefetch has ended (the load then decodes as usual).
[[nodiscard]] bool prefetch_image_file(const char* path);
/// The same for a picture held in memory that stays there until it is
/// loaded (a program resource): the first decode of these very bytes takes
/// it. `name` labels its log lines.
[[nodiscard]] bool prefetch_image_memory(const uint8_t* data, size_t size, const char* name);
/// Waits for the workers and drops every picture no load took. Later
/// prefetches start the workers again.
void end_image_prefetch();

/// What `take_prefetched_image` found.
enum class Prefetched {
    none,     ///< nothing queued for it (or not started yet): decode it as usual
    decoded,  ///< `out` holds the picture
    failed,   ///< its decode failed, with its log line already written
};
/// Takes the picture queued for a path (`data` null) or for bytes in memory
/// (`path` null), waiting while a worker decodes it. A picture larger than
/// `max_dimension` a side (0: no limit of its own) is refused as the decoders
/// refuse it.
[[nodiscard]] Prefetched take_prefetched_image(const char* path, const uint8_t* data, size_t size, Image& out,
                                              uint32_t max_dimension);
