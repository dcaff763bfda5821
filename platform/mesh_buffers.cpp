// The device buffers that the static meshes of one device share. A software driver
// respecifies its whole vertex input each time a draw reads another vertex buffer, at
// a cost of several plain draws; meshes of one vertex format that live in one buffer
// (each at its own first vertex, its indices at their own first index) let the draws
// of a whole scene of models read the same buffers. A buffer is made when no buffer
// of its kind has room and released when its last range is given back.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/mesh_local.h"

namespace {

// Bytes of one shared buffer; a mesh larger than this gets a buffer of its own size.
constexpr uint32_t kBufferBytes = 1u << 20;

struct Range {
    uint32_t first = 0, count = 0;
};

// One shared buffer: what it holds (vertex format or index format, pool), its
// element size, its length in elements and its free ranges in order.
struct SharedBuffer {
    RenderDevice* device = nullptr;
    bool index = false;
    uint32_t format = 0, pool = 0, element = 0, capacity = 0;
    uint32_t id = 0;  // the handle's id
    uint32_t live = 0;
    std::vector<Range> free;
};

std::mutex g_mutex;
std::vector<SharedBuffer> g_buffers;

// First fit: the start of `count` elements taken from the buffer's free ranges, or false.
bool take_range(SharedBuffer& b, uint32_t count, uint32_t& first) {
    for (size_t i = 0; i < b.free.size(); ++i) {
        Range& r = b.free[i];
        if (r.count < count) continue;
        first = r.first;
        r.first += count;
        r.count -= count;
        if (r.count == 0) b.free.erase(b.free.begin() + static_cast<std::ptrdiff_t>(i));
        ++b.live;
        return true;
    }
    return false;
}

// Puts a range back, joined with its neighbours.
void give_range(SharedBuffer& b, uint32_t first, uint32_t count) {
    auto it = std::lower_bound(b.free.begin(), b.free.end(), first,
                               [](const Range& r, uint32_t f) { return r.first < f; });
    it = b.free.insert(it, Range{first, count});
    auto next = it + 1;
    if (next != b.free.end() && it->first + it->count == next->first) {
        it->count += next->count;
        b.free.erase(next);
    }
    if (it != b.free.begin()) {
        auto prev = it - 1;
        if (prev->first + prev->count == it->first) {
            prev->count += it->count;
            b.free.erase(it);
        }
    }
    --b.live;
}

bool make_buffer(RenderDevice& device, bool index, uint32_t format, uint32_t pool, uint32_t element,
                 uint32_t count, SharedBuffer& out) {
    const uint32_t capacity = std::max(kBufferBytes / element, count);
    const uint64_t bytes = static_cast<uint64_t>(capacity) * element;
    if (bytes > 0xFFFFFFFFu) return false;
    out = SharedBuffer{};
    if (index) {
        IndexBufferHandle h;
        if (!device.create_index_buffer(static_cast<uint32_t>(bytes), 0, format, pool, h)) return false;
        out.id = h.id;
    } else {
        VertexBufferHandle h;
        if (!device.create_vertex_buffer(static_cast<uint32_t>(bytes), 0, format, pool, h)) return false;
        out.id = h.id;
    }
    out.device = &device;
    out.index = index;
    out.format = format;
    out.pool = pool;
    out.element = element;
    out.capacity = capacity;
    out.free.push_back(Range{0, capacity});
    return true;
}

bool take(RenderDevice& device, bool index, uint32_t format, uint32_t pool, uint32_t element, uint32_t count,
          uint32_t& id, uint32_t& first) {
    if (count == 0 || element == 0) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    for (SharedBuffer& b : g_buffers) {
        if (b.device != &device || b.index != index || b.format != format || b.pool != pool || b.element != element)
            continue;
        if (take_range(b, count, first)) {
            id = b.id;
            return true;
        }
    }
    SharedBuffer b;
    if (!make_buffer(device, index, format, pool, element, count, b)) return false;
    (void)take_range(b, count, first);
    id = b.id;
    g_buffers.push_back(std::move(b));
    return true;
}

void give(RenderDevice& device, bool index, uint32_t id, uint32_t first, uint32_t count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (size_t i = 0; i < g_buffers.size(); ++i) {
        SharedBuffer& b = g_buffers[i];
        if (b.device != &device || b.index != index || b.id != id) continue;
        // Draws held back by the device may still read the range: a release drains them
        // before the range can be written again (the reference taken here keeps the buffer).
        if (index) {
            (void)device.add_ref(IndexBufferHandle{id});
            (void)device.release(IndexBufferHandle{id});
        } else {
            (void)device.add_ref(VertexBufferHandle{id});
            (void)device.release(VertexBufferHandle{id});
        }
        give_range(b, first, count);
        if (b.live == 0) {
            if (index)
                (void)device.release(IndexBufferHandle{id});
            else
                (void)device.release(VertexBufferHandle{id});
            g_buffers.erase(g_buffers.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

}  // namespace

bool mesh_buffers_take_vertices(RenderDevice& device, uint32_t fvf, uint32_t stride, uint32_t pool, uint32_t count,
                                VertexBufferHandle& vb, uint32_t& first) {
    return take(device, false, fvf, pool, stride, count, vb.id, first);
}

void mesh_buffers_give_vertices(RenderDevice& device, VertexBufferHandle vb, uint32_t first, uint32_t count) {
    give(device, false, vb.id, first, count);
}

bool mesh_buffers_take_indices(RenderDevice& device, uint32_t format, uint32_t pool, uint32_t count,
                               IndexBufferHandle& ib, uint32_t& first) {
    return take(device, true, format, pool, format == fmt_index32 ? 4 : 2, count, ib.id, first);
}

void mesh_buffers_give_indices(RenderDevice& device, IndexBufferHandle ib, uint32_t first, uint32_t count) {
    give(device, true, ib.id, first, count);
}

size_t mesh_buffers_count(const RenderDevice& device) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<size_t>(
        std::count_if(g_buffers.begin(), g_buffers.end(), [&](const SharedBuffer& b) { return b.device == &device; }));
}
