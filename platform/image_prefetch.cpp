// Pictures decoded ahead of their loads: a queue that a few worker threads
// empty in order, and the loads that take what they decoded.
#include "platform/image_prefetch.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/files.h"
#include "platform/image_local.h"
#include "platform/platform_log.h"
#include "platform/threads.h"

namespace {

constexpr size_t kMaxPrefetchPath = 260;

// An entry moves from queued to decoding to done on a worker, then to taken by a load; a load that
// arrives before any worker moves it straight from queued to taken.
enum class State : uint8_t { queued, decoding, done, taken };

struct Entry {
    char path[kMaxPrefetchPath] = {};  // empty for a picture in memory
    const uint8_t* data = nullptr;
    size_t size = 0;
    State state = State::queued;
    // Kept apart from the state so that a second load of the same path does not wait for an entry
    // that the first is already waiting for. It finds nothing and decodes the file itself.
    bool claimed = false;  // a load has found it
    bool ok = false;
    Image image;
};

// The lock guards the counters, the flags and every entry's state. Slots are handed out in order
// and not reused until end() resets them, so taken pictures still count towards the limit. The
// array never moves, which lets a worker keep a reference to its entry while others are queued.
struct Prefetch {
    std::mutex lock;
    std::condition_variable changed;
    Entry entries[kMaxPrefetchedImages];
    int count = 0;
    int next = 0;  // the first entry a worker may still find queued
    bool closing = false;
    bool running = false;
    Thread workers[kImagePrefetchThreads];

    ~Prefetch() { end(); }

    // Workers leave only once nothing is queued, so this also waits for pictures still to be
    // decoded. The lock is released before joining because a worker needs it to finish, and taken
    // again to drop the entries. Clearing both flags lets a later queue() start the workers
    // afresh.
    void end() {
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
        }
        changed.notify_all();
        for (Thread& t : workers) t.join();
        std::lock_guard<std::mutex> hold(lock);
        for (int i = 0; i < count; ++i) entries[i] = Entry{};
        count = next = 0;
        closing = running = false;
    }
};

// Whether anything was queued: the loads of a program that never prefetches
// skip the lock.
std::atomic<bool> g_any{false};

Prefetch& prefetch() {
    static Prefetch p;
    return p;
}

// Runs without the lock: while the state is decoding, loads wait and leave the image alone. It
// calls decode_image_now because a lookup here could wait for the very entry being decoded. The
// limit of 0 is the decoders' own, as the load's limit is not known yet.
void decode(Entry& e) {
    if (e.data) {
        e.ok = decode_image_now(e.data, e.size, e.image, e.path[0] ? e.path : nullptr, 0);
        return;
    }
    std::vector<uint8_t> bytes;
    e.ok = read_file(e.path, bytes) && decode_image_now(bytes.data(), bytes.size(), e.image, e.path, 0);
}

void work(void* arg) {
    Prefetch& p = *static_cast<Prefetch*>(arg);
    std::unique_lock<std::mutex> hold(p.lock);
    for (;;) {
        while (p.next < p.count && p.entries[p.next].state != State::queued) ++p.next;
        // Checked before closing, so the queue is emptied even after end() has asked the workers
        // to stop.
        if (p.next < p.count) {
            Entry& e = p.entries[p.next++];
            e.state = State::decoding;
            hold.unlock();
            decode(e);
            hold.lock();
            e.state = State::done;
            p.changed.notify_all();
            continue;
        }
        if (p.closing) return;
        p.changed.wait(hold);
    }
}

bool queue(const char* path, const uint8_t* data, size_t size) {
    Prefetch& p = prefetch();
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.closing || p.count == kMaxPrefetchedImages) return false;
        Entry& e = p.entries[p.count];
        e = Entry{};
        std::snprintf(e.path, sizeof e.path, "%s", path);
        e.data = data;
        e.size = size;
        ++p.count;
        g_any.store(true);
        // Workers start with the first picture queued. If one fails to start, its entries stay
        // queued and the loads decode them themselves.
        if (!p.running) {
            p.running = true;
            for (Thread& t : p.workers) (void)t.start(work, &p);
        }
    }
    p.changed.notify_one();
    return true;
}

}  // namespace

bool prefetch_image_file(const char* path) {
    // Longer paths are refused rather than cut by the copy in queue(), since a cut path would name
    // another file. The longest accepted is 259 characters plus the terminator.
    if (!path || !path[0] || std::strlen(path) >= kMaxPrefetchPath) return false;
    return queue(path, nullptr, 0);
}

bool prefetch_image_memory(const uint8_t* data, size_t size, const char* name) {
    if (!data || size == 0) return false;
    return queue(name ? name : "", data, size);
}

void end_image_prefetch() {
    if (!g_any.load()) return;
    prefetch().end();
    g_any.store(false);
}

Prefetched take_prefetched_image(const char* path, const uint8_t* data, size_t size, Image& out,
                                 uint32_t max_dimension) {
    if (!g_any.load() || (!path && !data)) return Prefetched::none;
    Prefetch& p = prefetch();
    std::unique_lock<std::mutex> hold(p.lock);
    Entry* found = nullptr;
    for (int i = 0; i < p.count && !found; ++i) {
        Entry& e = p.entries[i];
        if (e.claimed) continue;
        // Memory pictures match by address and size, not by content. Files match by exact path
        // text, and the test for null data keeps a memory picture's label from passing for a path.
        if (data ? e.data == data && e.size == size : !e.data && std::strcmp(e.path, path) == 0) found = &e;
    }
    if (!found) return Prefetched::none;
    found->claimed = true;
    // Not started yet: this thread decodes it sooner than a worker would.
    if (found->state == State::queued) {
        found->state = State::taken;
        return Prefetched::none;
    }
    // The wait releases the lock, which the worker needs to mark the entry done.
    p.changed.wait(hold, [found] { return found->state == State::done; });
    found->state = State::taken;
    if (!found->ok) return Prefetched::failed;
    Image image = std::move(found->image);
    // The worker decoded without the load's limit, so it is applied here: 2048 gives 2048, while 0
    // or 20000 gives 16384. A refused picture is freed and `out` stays untouched.
    const uint32_t side = max_dimension && max_dimension < kMaxImageDimension ? max_dimension : kMaxImageDimension;
    if (image.width > side || image.height > side) {
        platform_log("Image %s refused: %u x %u texels, more than %u a side or %llu in all",
                     found->path[0] ? found->path : "(memory)", image.width, image.height, side,
                     static_cast<unsigned long long>(kMaxDecodedTexels));
        return Prefetched::failed;
    }
    hold.unlock();
    out = std::move(image);
    return Prefetched::decoded;
}
