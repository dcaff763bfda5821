// Order-free draws held back and drawn sorted. A run of opaque draws tested against and
// written to a depth buffer leaves each pixel with the nearest surface whatever their order
// (surfaces at exactly equal depth aside), so draws that differ only in their textures,
// cull mode, transform, material and buffers are drawn grouped by cull mode and textures.
// A software driver copies its whole pixel-stage state at each texture or cull change; in
// groups it does so once a group rather than once a draw. Blended, stencilled and
// untested draws keep their order: they end the run and are drawn where they come.
#include <algorithm>
#include <cstring>

#include "platform/render_device_local.h"

namespace {

// Compares bits, not values: 0.0 and -0.0 count as different. A needless difference does no harm
// to the picture, as it only ends a run early or costs one more apply.
bool same_bytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

}  // namespace

// The depth test has to leave the smallest depth as the winner, which holds for less and
// less-or-equal with writes on; with cmp_always, say, the last draw would win and order would
// matter. An automatic depth surface counts only if the device was created with one.
bool RenderDeviceState::order_free() const {
    const uint32_t* rs = cur.rs;
    const uint32_t z = rs[rs_zfunc];
    const Surface::Kind depth = cur.depth_stencil.kind;
    const bool has_depth = depth == Surface::Kind::texture || (depth == Surface::Kind::auto_depth && params.enable_auto_depth_stencil);
    return has_depth && rs[rs_zenable] != 0 && rs[rs_zwriteenable] != 0 && (z == cmp_less || z == cmp_lessequal) &&
           rs[rs_alphablendenable] == 0 && rs[rs_stencilenable] == 0;
}

// Compares cur with applied, the state the waiting draws share, and returns false at the first
// difference that a HeldDraw cannot carry. Dirty marks only say where to look: a state set and
// then set back does not end the run. Cull mode, world matrix 0, material, the first
// render_held_stages textures and the buffers are left out because submit copies them into each
// HeldDraw. A new field in HeldDraw must be left out here and applied in drain.
bool RenderDeviceState::only_held_state_changed() const {
    const RenderStateBlock& a = applied;
    for (size_t i = rs_dirty._Find_first(); i < render_state_count; i = rs_dirty._Find_next(i)) {
        if (i != rs_cullmode && cur.rs[i] != a.rs[i]) return false;
    }
    for (uint32_t st = 0; st < render_max_texture_stages; ++st) {
        // Visits the set bits from the lowest up, as m &= m - 1 clears one each time: 0b1010 gives
        // states 1 and 3. The loop condition also keeps zero away from the count of trailing
        // zeros, which is undefined for it.
        for (uint64_t m = tss_dirty[st]; m; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            if (cur.tss[st][i] != a.tss[st][i]) return false;
        }
        for (uint32_t m = samp_dirty[st]; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            if (cur.samp[st][i] != a.samp[st][i]) return false;
        }
    }
    if (view_dirty && !same_bytes(&cur.view, &a.view, sizeof(Matrix))) return false;
    if (proj_dirty && !same_bytes(&cur.projection, &a.projection, sizeof(Matrix))) return false;
    for (uint32_t m = texmat_dirty; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        if (!same_bytes(&cur.texture_matrix[i], &a.texture_matrix[i], sizeof(Matrix))) return false;
    }
    // Starts after index 0, since each held draw brings its own world matrix 0; the other matrices
    // must match.
    for (size_t i = world_dirty._Find_next(0); i < render_max_world_matrices; i = world_dirty._Find_next(i)) {
        if (!same_bytes(&cur.world[i], &a.world[i], sizeof(Matrix))) return false;
    }
    if (lights_dirty_any) {
        for (size_t i = light_dirty._Find_first(); i < render_max_lights; i = light_dirty._Find_next(i)) {
            if (!same_bytes(&cur.lights[i], &a.lights[i], sizeof(Light)) || cur.light_on[i] != a.light_on[i] ||
                cur.light_set[i] != a.light_set[i])
                return false;
        }
    }
    for (uint32_t m = clip_dirty; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        if (!same_bytes(&cur.clip[i], &a.clip[i], sizeof(Plane))) return false;
    }
    if (fvf_dirty && cur.fvf != a.fvf) return false;
    if (viewport_dirty && !same_bytes(&cur.viewport, &a.viewport, sizeof(Viewport))) return false;
    if (shader_dirty && (cur.vertex_shader != a.vertex_shader || cur.pixel_shader != a.pixel_shader)) return false;
    // The range is half-open and a register is four floats, 16 bytes: registers 4 up to 7 compare
    // 48 bytes.
    if (vsc_end > vsc_begin &&
        !same_bytes(cur.vs_constants[vsc_begin], a.vs_constants[vsc_begin], size_t(vsc_end - vsc_begin) * 16))
        return false;
    if (psc_end > psc_begin &&
        !same_bytes(cur.ps_constants[psc_begin], a.ps_constants[psc_begin], size_t(psc_end - psc_begin) * 16))
        return false;
    if (targets_dirty && (!(cur.render_target == a.render_target) || !(cur.depth_stencil == a.depth_stencil)))
        return false;
    // The shift drops the stages a held draw records and moves the first remaining one to bit 0,
    // so the index has to add render_held_stages back.
    for (uint32_t m = tex_dirty >> render_held_stages; m; m &= m - 1) {
        const uint32_t i = render_held_stages + static_cast<uint32_t>(__builtin_ctz(m));
        if (cur.textures[i].id != a.textures[i].id) return false;
    }
    return true;
}

// Looks at the bound textures and buffers for data the backend has not received. Such a draw
// cannot join the run, because held draws go out later with no upload step in between.
bool RenderDeviceState::uploads_pending() const {
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
        const TextureSlot* t = cur.textures[i] ? pools.texture(cur.textures[i]) : nullptr;
        if (t && t->any_dirty.load(std::memory_order_acquire)) return true;
    }
    const BufferSlot* vb = pools.vertex_buffer(cur.stream);
    const BufferSlot* ib = pools.index_buffer(cur.indices);
    return (vb && vb->any_dirty.load(std::memory_order_acquire)) || (ib && ib->any_dirty.load(std::memory_order_acquire));
}

// The first draw of a run goes straight to the backend and sets up the shared state; later ones
// that fit are stored with the few fields they may differ in. Anything else flushes, is drawn at
// once and may open a new run.
void RenderDeviceState::submit(const DrawCall& d) {
    // A held draw would keep only the pointers to user memory, which the caller may reuse before
    // the drain.
    const bool from_buffers = !d.user_vertices && !d.user_indices;
    if (run_open && from_buffers && order_free() && only_held_state_changed() && !uploads_pending()) {
        HeldDraw h;
        h.draw = d;
        std::copy(cur.textures, cur.textures + render_held_stages, h.textures);
        h.cull_mode = cur.rs[rs_cullmode];
        h.world = cur.world[0];
        h.material = cur.material;
        h.stream = cur.stream;
        h.stream_offset = cur.stream_offset;
        h.stream_stride = cur.stream_stride;
        h.indices = cur.indices;
        held.push_back(h);
        // Recorded now, though the draw is still waiting, so the target already counts as drawn
        // into.
        if (cur.render_target.kind == Surface::Kind::texture) {
            if (TextureSlot* t = pools.texture(cur.render_target.texture)) t->gpu_written = true;
        }
    } else {
        flush(false);
        backend->draw(cur, d);
        // The run's state is now the backend's: the next draw may join it.
        run_open = sorts_draws && from_buffers && order_free();
    }
    count_draw(d);
}

// Sends the held draws in sorted order, passing the backend just the differences between
// neighbours. The run is closed before the empty test because a run of one draw holds nothing and
// still has to end.
void RenderDeviceState::drain() {
    run_open = false;
    if (held.empty()) return;
    held_order.resize(held.size());
    for (uint32_t i = 0; i < held_order.size(); ++i) held_order[i] = i;
    // Sorts indices so the larger HeldDraw records stay in place. With equal cull modes and first
    // textures 7, 5, 7, 5 the order becomes 1, 3, 0, 2: two groups instead of a change at each
    // draw.
    std::sort(held_order.begin(), held_order.end(), [&](uint32_t x, uint32_t y) {
        const HeldDraw& a = held[x];
        const HeldDraw& b = held[y];
        if (a.cull_mode != b.cull_mode) return a.cull_mode < b.cull_mode;
        for (uint32_t i = 0; i < render_held_stages; ++i) {
            if (a.textures[i].id != b.textures[i].id) return a.textures[i].id < b.textures[i].id;
        }
        // std::sort is not stable, so the index settles ties and keeps draws with equal keys in
        // the order they were submitted.
        return x < y;
    });
    // A reference, so applied follows the backend through the loop. Afterwards it describes the
    // last draw in sorted order, which need not be the last one submitted.
    RenderStateBlock& a = applied;
    for (const uint32_t index : held_order) {
        const HeldDraw& h = held[index];
        RenderChanges c;
        for (uint32_t i = 0; i < render_held_stages; ++i) {
            if (a.textures[i].id == h.textures[i].id) continue;
            a.textures[i] = h.textures[i];
            c.textures |= 1u << i;
            ++stats.texture_binds;
        }
        if (a.rs[rs_cullmode] != h.cull_mode) {
            a.rs[rs_cullmode] = h.cull_mode;
            c.rs.set(rs_cullmode);
            ++stats.per_render_state[rs_cullmode];
            ++stats.render_state_changes;
        }
        if (!same_bytes(&a.world[0], &h.world, sizeof(Matrix))) {
            a.world[0] = h.world;
            c.world.set(0);
            ++stats.transform_changes;
        }
        if (!same_bytes(&a.material, &h.material, sizeof(Material))) {
            a.material = h.material;
            c.material = true;
            ++stats.material_changes;
        }
        if (a.stream.id != h.stream.id || a.stream_offset != h.stream_offset || a.stream_stride != h.stream_stride) {
            a.stream = h.stream;
            a.stream_offset = h.stream_offset;
            a.stream_stride = h.stream_stride;
            c.stream = true;
        }
        if (a.indices.id != h.indices.id) {
            a.indices = h.indices;
            c.indices = true;
        }
        // Neighbours with identical state go out as bare draws.
        if (c.any()) {
            backend->apply(a, c);
            ++stats.state_applies;
        }
        backend->draw(a, h.draw);
    }
    held.clear();
}

// Called from another thread this does nothing and the held draws stay queued, since drain calls
// the backend.
void RenderDeviceState::drain_on_draw_thread() {
    if (std::this_thread::get_id() == draw_thread) drain();
}
