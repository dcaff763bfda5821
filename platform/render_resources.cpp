// Resource pools of the render device: textures, surfaces and buffers with
// generation-checked handles, CPU copies for locking, and dirty tracking so the
// backend receives data on the main thread at first use.
#include <algorithm>
#include <cassert>

#include "platform/pixel_memory.h"
#include "platform/platform_log.h"
#include "platform/render_device_local.h"

// Hands out textures and buffers as slots of fixed arrays, named by handles that pair a slot with
// a generation. Creation takes a slot from a free list, fills it and marks it dirty; release
// counts references down, then bumps the generation so old handles stop matching, and returns the
// slot to the list. Locking gives the caller a pointer into the CPU copy, and unlocking publishes
// the change through dirty marks. The pool mutex guards creation, reference counts, locks and
// unlocks, but is not held while the caller writes through a locked pointer.
RenderPools::RenderPools() {
    free_textures.reserve(render_max_textures);
    // The indices are pushed from high to low because slots are taken from the back, so slot 0 is
    // handed out first.
    for (uint32_t i = render_max_textures; i-- > 0;) free_textures.push_back(i);
    free_vertex_buffers.reserve(render_max_vertex_buffers);
    for (uint32_t i = render_max_vertex_buffers; i-- > 0;) free_vertex_buffers.push_back(i);
    free_index_buffers.reserve(render_max_index_buffers);
    for (uint32_t i = render_max_index_buffers; i-- > 0;) free_index_buffers.push_back(i);
}

template <typename Slot>
static Slot* find_slot(Slot* slots, uint32_t capacity, uint32_t id) {
    if (id == 0) return nullptr;
    const uint32_t slot = render_handle_slot(id);
    if (slot >= capacity) return nullptr;
    Slot* s = &slots[slot];
    // The upper 16 bits of a handle carry the generation it was made with. A handle made at
    // generation 3 finds nothing once the slot has moved on to 4, even if a new resource lives
    // there.
    if ((s->generation.load(std::memory_order_acquire) & 0xFFFF) != (id >> 16)) return nullptr;
    // A free slot keeps its generation: a handle of another device, or one made
    // up, would otherwise name a slot with no storage.
    if (!s->used) return nullptr;
    return s;
}

TextureSlot* RenderPools::texture(TextureHandle h) const {
    return find_slot(textures.get(), render_max_textures, h.id);
}
BufferSlot* RenderPools::vertex_buffer(VertexBufferHandle h) const {
    return find_slot(vertex_buffers.get(), render_max_vertex_buffers, h.id);
}
BufferSlot* RenderPools::index_buffer(IndexBufferHandle h) const {
    return find_slot(index_buffers.get(), render_max_index_buffers, h.id);
}

// A new generation that is never 0 in the 16 bits the handle keeps.
template <typename Slot>
static void bump_generation(Slot& s) {
    uint32_t g = s.generation.load() + 1;
    // Generation 0xFFFF would go to 0x10000, whose low 16 bits are 0, so it is moved on to 0x10001
    // and handles carry 1.
    if ((g & 0xFFFF) == 0) ++g;
    s.generation.store(g, std::memory_order_release);
}

static bool caps_allow(const DeviceCaps& caps, uint32_t format, uint32_t uses) {
    for (uint32_t i = 0; i < caps.format_count && i < render_max_caps_formats; ++i) {
        // The first entry for the format decides, and it must offer all requested uses: a cube
        // texture needs both the texture and the cube bit.
        if (caps.formats[i].format == format) return (caps.formats[i].uses & uses) == uses;
    }
    return false;
}

static uint32_t full_chain(uint32_t w, uint32_t h, uint32_t d) {
    uint32_t n = 1;
    // Counts halvings of the largest edge down to 1. For 256x64x1 that is 8 halvings and so 9
    // levels; for 5x3x1 the edge goes 5, 2, 1, giving 3.
    for (uint32_t m = std::max({w, h, d}); m > 1; m >>= 1) ++n;
    return n;
}

namespace {
struct TextureRequest {
    TextureKind kind;
    uint32_t width, height, depth, levels, usage, format, pool;
    bool lockable;
};
}  // namespace

static bool create_texture_slot(RenderDeviceState& s, const TextureRequest& r, TextureHandle& out) {
    // Cleared before any check, so a refused request leaves an empty handle rather than the
    // caller's old one.
    out = {};
    const DeviceCaps& caps = s.caps;
    const bool is_depth = r.kind == TextureKind::depth_surface;
    if (r.width == 0 || r.height == 0 || r.depth == 0) return false;
    const bool volume = r.kind == TextureKind::volume, array = r.kind == TextureKind::texture_array;
    const uint32_t max_edge = volume ? caps.max_volume_extent : caps.max_texture_width;
    if (r.width > max_edge || r.height > (volume ? max_edge : caps.max_texture_height) ||
        (volume && r.depth > max_edge) || (array && r.depth > caps.max_array_layers)) {
        platform_log("render: texture %ux%ux%u exceeds the device limits", r.width, r.height, r.depth);
        return false;
    }
    uint32_t uses = is_depth ? format_use_depth_stencil : format_use_texture;
    if (r.kind == TextureKind::cube) uses |= format_use_cube;
    if (r.kind == TextureKind::volume) uses |= format_use_volume;
    // This assignment replaces the uses gathered above instead of adding to them: a render target
    // is judged by whether its format can be drawn to.
    if (r.kind == TextureKind::render_surface || (r.usage & usage_rendertarget)) uses = format_use_render_target;
    // Depth formats and depth surfaces must go together, so a depth format is refused for an
    // ordinary texture, and a colour format for a depth surface.
    if (is_depth != format_is_depth(r.format) || !caps_allow(caps, r.format, uses)) {
        platform_log("render: format %u not supported for this use", r.format);
        return false;
    }
    // Targets that are drawn to belong in the default pool; a request for another pool is refused
    // without a log line.
    if ((r.usage & (usage_rendertarget | usage_depthstencil)) && r.pool != pool_default) return false;
    if (r.pool > pool_scratch) return false;
    // An array's layers keep their count down the chain.
    const uint32_t chain = full_chain(r.width, r.height, array ? 1 : r.depth);
    const uint32_t levels = r.levels == 0 ? chain : r.levels;
    // Asking for more levels than the size can give is refused, not trimmed. The bound also
    // matters for the 32-bit dirty masks, which need two bits for each level.
    if (levels > chain || levels > render_max_mip_levels) return false;

    std::lock_guard<std::mutex> lock(s.pools.mutex);
    if (s.pools.free_textures.empty()) {
        platform_log("render: all %u texture slots in use", render_max_textures);
        return false;
    }
    // All checks on the request are done by now and nothing below returns early, so a slot taken
    // from the list is not lost on a failure.
    const uint32_t slot = s.pools.free_textures.back();
    s.pools.free_textures.pop_back();
    TextureSlot& t = s.pools.textures[slot];
    t.used = true;
    t.refs = 1;
    t.kind = r.kind;
    t.format = r.format;
    t.usage = r.usage;
    t.pool = r.pool;
    t.width = r.width;
    t.height = r.height;
    t.depth = r.depth;
    t.levels = levels;
    t.faces = r.kind == TextureKind::cube ? 6 : 1;
    t.lockable = r.lockable;
    t.level_offset.assign(levels, 0);
    size_t bytes = 0;
    for (uint32_t l = 0; l < levels; ++l) {
        // Each offset is the sum of the levels before it, counted within one face. A 4x4 texture
        // with four bytes per pixel and three levels has offsets 0, 64 and 80, and face_bytes ends
        // at 84.
        t.level_offset[l] = bytes;
        const uint32_t bpp_pitch = is_depth ? t.level_width(l) * 4 : format_pitch(r.format, t.level_width(l));
        bytes += static_cast<size_t>(bpp_pitch) * format_rows(r.format, t.level_height(l)) * t.level_depth(l);
    }
    t.face_bytes = bytes;
    // Depth surfaces keep no CPU copy: nothing reads them back.
    assign_zeroed_pixels(t.data, is_depth ? 0 : bytes * t.faces);
    // The slot may have had an earlier owner, and release leaves these masks alone, so stale dirty
    // and lock bits have to be cleared here.
    for (uint32_t& d : t.dirty) d = 0;
    for (uint32_t& l : t.locked) l = 0;
    // A new managed texture is sent once even if never locked, so it samples as zeros, not garbage.
    if (!is_depth) {
        // Sets one bit for each level in the low half of the mask: 3 levels give binary 111.
        for (uint32_t f = 0; f < t.faces; ++f) t.dirty[f] = (1u << levels) - 1;
        t.any_dirty.store(true);
    }
    t.gpu_written = false;
    // The generation is read, not changed, here. Release already moved it on, so a reused slot
    // gives a handle that differs from the previous owner's.
    out.id = render_handle_id(slot, t.generation.load() & 0xFFFF);
    return true;
}

bool RenderDevice::create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, TextureHandle& out) {
    return create_texture_slot(*s_, {TextureKind::texture_2d, width, height, 1, levels, usage, format, pool, true}, out);
}

bool RenderDevice::create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                                       TextureHandle& out) {
    if (!(s_->caps.texture_caps & ptexcaps_cubemap)) return false;
    // The depth passed is 1; the six faces come from the kind, not from the depth.
    return create_texture_slot(*s_, {TextureKind::cube, edge, edge, 1, levels, usage, format, pool, true}, out);
}

bool RenderDevice::create_volume_texture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                         uint32_t usage, uint32_t format, uint32_t pool, TextureHandle& out) {
    // Volumes cannot be render targets, which is why lock_box has no read-back step.
    if (!(s_->caps.texture_caps & ptexcaps_volumemap) || (usage & usage_rendertarget)) return false;
    return create_texture_slot(*s_, {TextureKind::volume, width, height, depth, levels, usage, format, pool, true},
                               out);
}

bool RenderDevice::create_array_texture(uint32_t width, uint32_t height, uint32_t layers, uint32_t levels,
                                        uint32_t usage, uint32_t format, uint32_t pool, TextureHandle& out) {
    // Refused for the same reason as with volumes: arrays are also locked through lock_box, which
    // works on the CPU copy alone.
    if (usage & usage_rendertarget) {
        out = {};
        return false;
    }
    return create_texture_slot(*s_, {TextureKind::texture_array, width, height, layers, levels, usage, format, pool, true},
                               out);
}

bool RenderDevice::create_render_target(uint32_t width, uint32_t height, uint32_t format, bool lockable,
                                        TextureHandle& out) {
    return create_texture_slot(
        *s_, {TextureKind::render_surface, width, height, 1, 1, usage_rendertarget, format, pool_default, lockable},
        out);
}

bool RenderDevice::create_depth_stencil_surface(uint32_t width, uint32_t height, uint32_t format,
                                                TextureHandle& out) {
    // Not lockable, because a depth surface gets no CPU copy that a lock could point into.
    return create_texture_slot(
        *s_, {TextureKind::depth_surface, width, height, 1, 1, usage_depthstencil, format, pool_default, false}, out);
}

bool RenderDevice::add_ref(TextureHandle t) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    TextureSlot* slot = s_->pools.texture(t);
    if (!slot) return false;
    // Creation starts the count at 1, so each successful add_ref needs one more release before the
    // slot is freed.
    ++slot->refs;
    return true;
}

uint32_t RenderDevice::release(TextureHandle t) {
    RenderDeviceState& s = *s_;
    // Draining comes before the mutex is taken, since backend work can need the same mutex, as the
    // null backend's clear does.
    s.drain_on_draw_thread();  // a held draw may read it
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    TextureSlot* slot = s.pools.texture(t);
    if (!slot) return 0;
    // Returns the references still left. The result 0 means either that this call freed the
    // texture or that the handle was already dead.
    if (--slot->refs > 0) return slot->refs;
    // From here on, copies of the handle held elsewhere no longer resolve. This has to happen
    // before the slot can be given to a new owner.
    bump_generation(*slot);
    slot->used = false;
    slot->data.clear();
    // clear alone would keep the vector's capacity, so the shrink asks for the memory of the old
    // texture to be given back.
    slot->data.shrink_to_fit();
    slot->any_dirty.store(false);
    const uint32_t index = render_handle_slot(t.id);
    s.backend->texture_destroyed(index);
    // The index goes back to the list after the backend has been told to drop its object, so that
    // call cannot hit a new texture in the same slot. The mutex is held throughout.
    s.pools.free_textures.push_back(index);
    return 0;
}

bool RenderDevice::alive(TextureHandle t) const { return s_->pools.texture(t) != nullptr; }

bool RenderDevice::get_level_desc(TextureHandle t, uint32_t level, SurfaceDesc& out) const {
    TextureSlot* slot = s_->pools.texture(t);
    // A dead handle or a level past the chain returns false and leaves out untouched.
    if (!slot || level >= slot->levels) return false;
    out.format = slot->format;
    out.kind = slot->kind;
    out.usage = slot->usage;
    out.pool = slot->pool;
    out.width = slot->level_width(level);
    out.height = slot->level_height(level);
    out.depth = slot->level_depth(level);
    out.levels = slot->levels;
    return true;
}

uint32_t RenderDevice::level_count(TextureHandle t) const {
    TextureSlot* slot = s_->pools.texture(t);
    return slot ? slot->levels : 0;
}

bool RenderDevice::lock_rect(TextureHandle t, uint32_t level, uint32_t face, const PixelRect* rect, uint32_t flags,
                             LockedRect& out) {
    RenderDeviceState& s = *s_;
    out = {};
    s.drain_on_draw_thread();  // a render target read back holds what the held draws drew
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    TextureSlot* slot = s.pools.texture(t);
    if (!slot || level >= slot->levels || face >= slot->faces) return false;
    if (slot->kind == TextureKind::volume || slot->kind == TextureKind::texture_array ||
        slot->kind == TextureKind::depth_surface || !slot->lockable)
        return false;
    // Each face has a mask with one bit per level, so different levels can be locked at once but
    // the same level cannot be locked twice.
    if ((slot->locked[face] >> level) & 1) return false;
    const uint32_t w = slot->level_width(level), h = slot->level_height(level);
    PixelRect r{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    if (rect) {
        r = *rect;
        // Right and bottom are exclusive, so a rectangle may reach w and h but must cover at least
        // one pixel.
        if (r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(w) || r.bottom > static_cast<int32_t>(h) ||
            r.left >= r.right || r.top >= r.bottom)
            return false;
        // Compressed formats store blocks of 4x4 pixels, so the corner must fall on a block. Left
        // 4 with top 6 gives 6 & 3 = 2 and is refused.
        if (format_is_compressed(slot->format) && ((r.left | r.top) & 3)) return false;
    }
    const bool render_target = slot->kind == TextureKind::render_surface || (slot->usage & usage_rendertarget);
    // The CPU copy is out of date once the GPU has drawn to the target, so it is refreshed before
    // a pointer is given out. With lock_discard the caller gives up the old contents and the read
    // is skipped.
    if (render_target && !(flags & lock_discard) && slot->gpu_written) {
        s.backend->texture_read(render_handle_slot(t.id), *slot, face, level);
        slot->gpu_written = false;
    }
    const uint32_t pitch = format_pitch(slot->format, w);
    uint8_t* base = slot->level_data(face, level);
    if (format_is_compressed(slot->format)) {
        // Counts in blocks: 8 bytes each for DXT1, 16 for the other compressed formats. In a DXT1
        // level 256 wide the pitch is 512, so left 8 and top 4 give 1 * 512 + 2 * 8 = 528.
        base += static_cast<size_t>(r.top / 4) * pitch + static_cast<size_t>(r.left / 4) * (slot->format == fmt_dxt1 ? 8 : 16);
    } else {
        // With four bytes per pixel and a width of 64 the pitch is 256, so left 3 and top 2 give 2
        // * 256 + 3 * 4 = 524.
        base += static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * format_bytes_per_pixel(slot->format);
    }
    slot->locked[face] |= 1u << level;
    if (!(flags & lock_readonly)) slot->dirty[face] |= 1u << (level + 16);  // marked dirty at unlock
    out.pitch = static_cast<int32_t>(pitch);
    // The caller uses this pointer after the mutex is released, and must be done with it before
    // the last release of the texture, which frees the storage.
    out.bits = base;
    return true;
}

bool RenderDevice::unlock_rect(TextureHandle t, uint32_t level, uint32_t face) {
    RenderDeviceState& s = *s_;
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    TextureSlot* slot = s.pools.texture(t);
    if (!slot || level >= slot->levels || face >= slot->faces || !((slot->locked[face] >> level) & 1)) return false;
    slot->locked[face] &= ~(1u << level);
    // The upper half of the mask remembers locks that may write, the lower half holds levels ready
    // to send. A writing lock of level 2 set bit 18; here it is cleared and bit 2 set. A read-only
    // lock set nothing, so its unlock changes no dirty state.
    if (slot->dirty[face] & (1u << (level + 16))) {
        slot->dirty[face] &= ~(1u << (level + 16));
        slot->dirty[face] |= 1u << level;
        slot->any_dirty.store(true, std::memory_order_release);
    }
    return true;
}

bool RenderDevice::lock_box(TextureHandle t, uint32_t level, uint32_t flags, LockedBox& out) {
    RenderDeviceState& s = *s_;
    out = {};
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    TextureSlot* slot = s.pools.texture(t);
    // Volumes and arrays have a single face, so their lock and dirty bits are kept under face 0.
    if (!slot || (slot->kind != TextureKind::volume && slot->kind != TextureKind::texture_array) ||
        level >= slot->levels || (slot->locked[0] >> level) & 1)
        return false;
    const uint32_t pitch = format_pitch(slot->format, slot->level_width(level));
    out.row_pitch = static_cast<int32_t>(pitch);
    // A slice is one depth step or one array layer. At 16x16 with four bytes per pixel the row
    // pitch is 64 and the slice pitch 1024. The whole level is locked; there is no partial box.
    out.slice_pitch = static_cast<int32_t>(pitch * format_rows(slot->format, slot->level_height(level)));
    out.bits = slot->level_data(0, level);
    slot->locked[0] |= 1u << level;
    if (!(flags & lock_readonly)) slot->dirty[0] |= 1u << (level + 16);
    return true;
}

// unlock_rect tests the lock bit and not the kind of texture, so it serves boxes too.
bool RenderDevice::unlock_box(TextureHandle t, uint32_t level) { return unlock_rect(t, level, 0); }

void RenderDevice::prepare_textures() {
    RenderDeviceState& s = *s_;
    // The pool's lock is held only to copy a slot's shape: a loading thread filling its textures
    // must not wait while the driver clears a large storage.
    TextureSlot shape;
    for (uint32_t slot = 0; slot < render_max_textures; ++slot) {
        uint32_t generation = 0;
        {
            // The mutex is taken anew for each slot, so other threads can get in between two
            // slots.
            std::lock_guard<std::mutex> lock(s.pools.mutex);
            const TextureSlot& t = s.pools.textures[slot];
            // Textures with changes not yet sent, the new ones among them; the backend passes
            // over those it has storage for.
            if (!t.used || t.data.empty() || !t.any_dirty.load(std::memory_order_relaxed) ||
                (t.usage & usage_rendertarget) || t.kind == TextureKind::render_surface)
                continue;
            // Only the description is copied, not pixels or level offsets, so the backend must not
            // look for data in shape.
            shape.kind = t.kind;
            shape.format = t.format;
            shape.width = t.width;
            shape.height = t.height;
            shape.depth = t.depth;
            shape.levels = t.levels;
            shape.faces = t.faces;
            generation = t.generation.load();
        }
        // By now the slot may have been released and reused by another thread. The generation
        // tells the backend which owner the shape was copied from.
        s.backend->texture_prepare(slot, shape, generation);
    }
}

// ---- Buffers ----

static bool create_buffer(RenderDeviceState& s, bool index, uint32_t length, uint32_t usage, uint32_t fvf,
                          uint32_t format, uint32_t pool, uint32_t& id) {
    id = 0;
    // 256u << 20 is 268435456 bytes. The limit keeps offset + size in lock_buffer far from the end
    // of 32 bits.
    constexpr uint32_t kMaxBytes = 256u << 20;
    if (length == 0 || length > kMaxBytes || pool > pool_scratch) return false;
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    // Vertex and index buffers have separate arrays and free lists, so the same slot number can be
    // in use in both.
    std::vector<uint32_t>& free_list = index ? s.pools.free_index_buffers : s.pools.free_vertex_buffers;
    if (free_list.empty()) {
        platform_log("render: all %s buffer slots in use", index ? "index" : "vertex");
        return false;
    }
    const uint32_t slot = free_list.back();
    free_list.pop_back();
    BufferSlot& b = index ? s.pools.index_buffers[slot] : s.pools.vertex_buffers[slot];
    b.used = true;
    b.refs = 1;
    b.length = length;
    b.usage = usage;
    b.fvf = fvf;
    b.format = format;
    b.pool = pool;
    assign_zeroed_pixels(b.data, length);
    b.locked = false;
    b.dirty_begin = 0;
    // The dirty range is half-open, and a new buffer starts with all of it pending, so its zeros
    // are sent even if it is never locked.
    b.dirty_end = length;
    b.any_dirty.store(true);
    id = render_handle_id(slot, b.generation.load() & 0xFFFF);
    return true;
}

static uint32_t release_buffer(RenderDeviceState& s, bool index, uint32_t id) {
    // As with textures, the drain comes before the mutex.
    s.drain_on_draw_thread();  // a held draw may read it
    std::lock_guard<std::mutex> lock(s.pools.mutex);
    BufferSlot* b = index ? s.pools.index_buffer({id}) : s.pools.vertex_buffer({id});
    if (!b) return 0;
    if (--b->refs > 0) return b->refs;
    // The order follows the release of a texture: retire old handles, free the data, tell the
    // backend, then offer the slot again.
    bump_generation(*b);
    b->used = false;
    b->data.clear();
    b->data.shrink_to_fit();
    b->any_dirty.store(false);
    const uint32_t slot = render_handle_slot(id);
    if (index) {
        s.backend->index_buffer_destroyed(slot);
        s.pools.free_index_buffers.push_back(slot);
    } else {
        s.backend->vertex_buffer_destroyed(slot);
        s.pools.free_vertex_buffers.push_back(slot);
    }
    return 0;
}

static void* lock_buffer(RenderDeviceState& s, BufferSlot* b, uint32_t offset, uint32_t size, uint32_t flags) {
    // Callers hold the pool mutex and pass the lookup's result directly, so a dead handle arrives
    // here as null. A buffer takes one lock at a time, whatever the range.
    if (!b || b->locked || offset > b->length) return nullptr;
    // Size 0 asks for the rest of the buffer: length 1000 and offset 400 give 600 bytes.
    if (size == 0) size = b->length - offset;
    // Written as a subtraction because offset + size could wrap around for a huge size; the check
    // above ensures that length - offset cannot.
    if (size > b->length - offset) return nullptr;
    b->locked = true;
    if (!(flags & lock_readonly)) {
        // Widen the pending range now; the unlock publishes it.
        if (b->dirty_end <= b->dirty_begin) {
            b->dirty_begin = offset;
            b->dirty_end = offset + size;
        } else {
            // One range covers all pending writes. With 0..100 pending, a lock of 300..400 makes
            // it 0..400; the bytes between are sent again from the CPU copy, which holds their
            // current values.
            b->dirty_begin = std::min(b->dirty_begin, offset);
            b->dirty_end = std::max(b->dirty_end, offset + size);
        }
    }
    (void)s;
    return b->data.data() + offset;
}

static bool unlock_buffer(BufferSlot* b) {
    if (!b || !b->locked) return false;
    b->locked = false;
    // The range is tested, not the flags of this lock, so an unlock after a read-only lock also
    // raises the mark if earlier writes are still pending.
    if (b->dirty_end > b->dirty_begin) b->any_dirty.store(true, std::memory_order_release);
    return true;
}

bool RenderDevice::create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                        VertexBufferHandle& out) {
    // The 0 before the pool is the index format, which a vertex buffer does not have.
    return create_buffer(*s_, false, length, usage, fvf, 0, pool, out.id);
}
bool RenderDevice::add_ref(VertexBufferHandle b) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    BufferSlot* slot = s_->pools.vertex_buffer(b);
    if (!slot) return false;
    ++slot->refs;
    return true;
}
uint32_t RenderDevice::release(VertexBufferHandle b) { return release_buffer(*s_, false, b.id); }
bool RenderDevice::alive(VertexBufferHandle b) const { return s_->pools.vertex_buffer(b) != nullptr; }
void* RenderDevice::lock(VertexBufferHandle b, uint32_t offset, uint32_t size, uint32_t flags) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    // The mutex covers the lookup and the bookkeeping and is released on return; the locked flag
    // then keeps a second lock out until unlock.
    return lock_buffer(*s_, s_->pools.vertex_buffer(b), offset, size, flags);
}
bool RenderDevice::unlock(VertexBufferHandle b) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    return unlock_buffer(s_->pools.vertex_buffer(b));
}
uint32_t RenderDevice::buffer_length(VertexBufferHandle b) const {
    BufferSlot* slot = s_->pools.vertex_buffer(b);
    // The length is in bytes; 0 stands for a dead handle, since no buffer is created with length
    // 0.
    return slot ? slot->length : 0;
}
uint32_t RenderDevice::buffer_fvf(VertexBufferHandle b) const {
    BufferSlot* slot = s_->pools.vertex_buffer(b);
    return slot ? slot->fvf : 0;
}

bool RenderDevice::create_index_buffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                       IndexBufferHandle& out) {
    out = {};
    if (format != fmt_index16 && format != fmt_index32) return false;
    // 32-bit indices make sense only if the device can address vertices beyond 65535, the highest
    // 16-bit value.
    if (format == fmt_index32 && s_->caps.max_vertex_index <= 0xFFFF) return false;
    return create_buffer(*s_, true, length, usage, 0, format, pool, out.id);
}
bool RenderDevice::add_ref(IndexBufferHandle b) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    BufferSlot* slot = s_->pools.index_buffer(b);
    if (!slot) return false;
    ++slot->refs;
    return true;
}
uint32_t RenderDevice::release(IndexBufferHandle b) { return release_buffer(*s_, true, b.id); }
bool RenderDevice::alive(IndexBufferHandle b) const { return s_->pools.index_buffer(b) != nullptr; }
void* RenderDevice::lock(IndexBufferHandle b, uint32_t offset, uint32_t size, uint32_t flags) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    return lock_buffer(*s_, s_->pools.index_buffer(b), offset, size, flags);
}
bool RenderDevice::unlock(IndexBufferHandle b) {
    std::lock_guard<std::mutex> lock(s_->pools.mutex);
    return unlock_buffer(s_->pools.index_buffer(b));
}
uint32_t RenderDevice::buffer_length(IndexBufferHandle b) const {
    BufferSlot* slot = s_->pools.index_buffer(b);
    return slot ? slot->length : 0;
}
