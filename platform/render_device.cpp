// The common front end of the render device: state block with a filter for
// redundant changes, argument checks, and the flush of real changes to the
// backend at the next draw.
#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/platform_log.h"
#include "platform/render_device_local.h"
#include "platform/window.h"

RenderDevice::RenderDevice() : s_(std::make_unique<RenderDeviceState>()) {}
RenderDevice::~RenderDevice() = default;

// Puts the whole block back to defaults with a viewport over the full back buffer. Draws still
// held are dropped, not drawn. Since full_apply makes the next flush send everything, the
// individual dirty marks are not needed and are cleared.
void RenderDeviceState::reset_state() {
    const bool auto_depth = params.enable_auto_depth_stencil;
    render_default_states(cur, auto_depth);
    cur.viewport = {0, 0, params.back_buffer_width, params.back_buffer_height, 0, 1};
    full_apply = true;
    held.clear();
    run_open = false;
    mark_all_clean();
}

// An empty register range is written as begin equal to end, which set_constants tests for, so both
// ends must be reset together.
void RenderDeviceState::mark_all_clean() {
    rs_dirty.reset();
    std::memset(tss_dirty, 0, sizeof tss_dirty);
    std::memset(samp_dirty, 0, sizeof samp_dirty);
    view_dirty = proj_dirty = false;
    texmat_dirty = 0;
    world_dirty.reset();
    light_dirty.reset();
    lights_dirty_any = false;
    material_dirty = false;
    clip_dirty = 0;
    fvf_dirty = viewport_dirty = stream_dirty = indices_dirty = shader_dirty = false;
    tex_dirty = 0;
    targets_dirty = false;
    vsc_begin = vsc_end = psc_begin = psc_end = 0;
}

RenderBackendKind RenderDevice::kind() const { return s_->kind; }
const DeviceCaps& RenderDevice::caps() const { return s_->caps; }
const PresentParameters& RenderDevice::present_parameters() const { return s_->params; }
const RenderStats& RenderDevice::stats() const {
    // The backend's build counter is never reset; the base taken in reset_stats is subtracted
    // instead. With a base of 12 and a counter of 15, the stats show 3.
    s_->stats.shader_builds = s_->backend->shader_builds() - s_->shader_builds_base;
    return s_->stats;
}
void RenderDevice::reset_stats() {
    s_->stats = RenderStats{};
    s_->shader_builds_base = s_->backend->shader_builds();
}

RenderStatus RenderDevice::test_cooperative_level() const { return s_->status; }

// Fills in only the sizes left at 0: a request of 800x0 with a client area of 1024x600 becomes
// 800x600. The result is never 0 in either direction, even without a window or with an empty
// client area.
PresentParameters RenderDeviceState::resolve(const PresentParameters& params) const {
    PresentParameters p = params;
    if ((p.back_buffer_width == 0 || p.back_buffer_height == 0) && window) {
        int w = 0, h = 0;
        window->client_size(w, h);
        if (p.back_buffer_width == 0) p.back_buffer_width = static_cast<uint32_t>(w > 0 ? w : 1);
        if (p.back_buffer_height == 0) p.back_buffer_height = static_cast<uint32_t>(h > 0 ? h : 1);
    }
    if (p.back_buffer_width == 0) p.back_buffer_width = 1;
    if (p.back_buffer_height == 0) p.back_buffer_height = 1;
    return p;
}

// On failure the old parameters and state stay, and test_cooperative_level reports
// device_not_reset; a later successful reset sets it back to ok. On success every state returns to
// its default and an open scene is closed, so callers must set their states again.
bool RenderDevice::reset(const PresentParameters& params) {
    const PresentParameters p = s_->resolve(params);
    if (!s_->backend->reset(p)) {
        platform_log("render: reset to %ux%u failed", p.back_buffer_width, p.back_buffer_height);
        s_->status = RenderStatus::device_not_reset;
        return false;
    }
    s_->params = p;
    s_->status = RenderStatus::ok;
    s_->in_scene = false;
    s_->reset_state();
    return true;
}

void RenderDevice::present() {
    // Held draws belong to this picture, so they must reach the backend before it is shown.
    s_->drain();
    s_->backend->present();
    ++s_->stats.presents;
}

void RenderDevice::submit() {
    s_->drain();
    s_->backend->submit();
}

// Refuses a second begin without an end between them, and leaves the open scene as it is.
bool RenderDevice::begin_scene() {
    if (s_->in_scene) return false;
    s_->in_scene = true;
    return true;
}

bool RenderDevice::end_scene() {
    if (!s_->in_scene) return false;
    s_->in_scene = false;
    return true;
}

void RenderDevice::clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // Unknown bits are removed first; if nothing is left, the call neither flushes nor counts as a
    // clear.
    flags &= clear_target | clear_zbuffer | clear_stencil;
    if (!flags) return;
    // Sends the state, above all the target and viewport, before the clear uses it. It also puts
    // held draws ahead of the clear, which would otherwise wipe out less than the program expects.
    s_->flush(true);
    s_->backend->clear(s_->cur, flags, color, z, stencil);
    ++s_->stats.clears;
}

// ---- State ----

void RenderDevice::set_viewport(const Viewport& vp) {
    // Compared at once, bit for bit, so an unchanged viewport is not even marked. Most other
    // setters mark first and leave the comparison to flush.
    if (std::memcmp(&vp, &s_->cur.viewport, sizeof vp) == 0) return;
    s_->cur.viewport = vp;
    s_->viewport_dirty = true;
}
Viewport RenderDevice::viewport() const { return s_->cur.viewport; }

// Writes the matrix into cur and marks its slot; the comparison with what the backend holds waits
// for flush. Setting a matrix to B and back to A between two draws therefore sends nothing.
bool RenderDevice::set_transform(uint32_t which, const Matrix& m) {
    RenderDeviceState& s = *s_;
    if (which == transform_view) {
        s.cur.view = m;
        s.view_dirty = true;
    } else if (which == transform_projection) {
        s.cur.projection = m;
        s.proj_dirty = true;
    } else if (which >= transform_texture0 && which < transform_texture0 + render_max_texture_stages) {
        s.cur.texture_matrix[which - transform_texture0] = m;
        // One bit for each stage: the matrix at transform_texture0 + 2 goes to texture_matrix[2]
        // and sets bit 2, so the mask becomes 4 if it was empty.
        s.texmat_dirty |= 1u << (which - transform_texture0);
    } else if (which >= transform_world && which < transform_world + render_max_world_matrices) {
        s.cur.world[which - transform_world] = m;
        s.world_dirty.set(which - transform_world);
    } else {
        return false;
    }
    return true;
}

Matrix RenderDevice::transform(uint32_t which) const {
    const RenderStateBlock& c = s_->cur;
    if (which == transform_view) return c.view;
    if (which == transform_projection) return c.projection;
    if (which >= transform_texture0 && which < transform_texture0 + render_max_texture_stages)
        return c.texture_matrix[which - transform_texture0];
    if (which >= transform_world && which < transform_world + render_max_world_matrices)
        return c.world[which - transform_world];
    // An unknown transform gives a default matrix, not an error.
    return Matrix();
}

bool RenderDevice::set_render_state(uint32_t state, uint32_t value) {
    if (state >= render_state_count) return false;
    s_->cur.rs[state] = value;
    // The mark only says the state was written. compare_stage_states decides whether the value
    // really differs from the one last sent.
    s_->rs_dirty.set(state);
    return true;
}
uint32_t RenderDevice::render_state(uint32_t state) const { return state < render_state_count ? s_->cur.rs[state] : 0; }

bool RenderDevice::set_render_state_float(uint32_t state, float value) {
    uint32_t bits;
    // Keeps the float's bit pattern, not its rounded value: 1.0f is stored as 0x3F800000.
    // Comparison at flush then works on plain integers.
    std::memcpy(&bits, &value, 4);
    return set_render_state(state, bits);
}

bool RenderDevice::set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) {
    if (stage >= render_max_texture_stages || state >= texture_stage_state_count) return false;
    s_->cur.tss[stage][state] = value;
    // The mask has 64 bits, so the shifted one must be 64 bits wide too; a plain 1u would fail for
    // states from 32 up.
    s_->tss_dirty[stage] |= 1ull << state;
    return true;
}
uint32_t RenderDevice::texture_stage_state(uint32_t stage, uint32_t state) const {
    if (stage >= render_max_texture_stages || state >= texture_stage_state_count) return 0;
    return s_->cur.tss[stage][state];
}

bool RenderDevice::set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) {
    if (sampler >= render_max_texture_stages || state >= sampler_state_count) return false;
    s_->cur.samp[sampler][state] = value;
    s_->samp_dirty[sampler] |= 1u << state;
    return true;
}
uint32_t RenderDevice::sampler_state(uint32_t sampler, uint32_t state) const {
    if (sampler >= render_max_texture_stages || state >= sampler_state_count) return 0;
    return s_->cur.samp[sampler][state];
}

// Stores the light and marks it as set, but does not turn it on; light_enable does that. A bad
// index or type leaves the old light in place.
bool RenderDevice::set_light(uint32_t index, const Light& light) {
    if (index >= render_max_lights) return false;
    if (light.type < light_point || light.type > light_directional) return false;
    s_->cur.lights[index] = light;
    s_->cur.light_set[index] = true;
    s_->light_dirty.set(index);
    s_->lights_dirty_any = true;
    return true;
}

bool RenderDevice::get_light(uint32_t index, Light& out) const {
    if (index >= render_max_lights || !s_->cur.light_set[index]) return false;
    out = s_->cur.lights[index];
    return true;
}

bool RenderDevice::light_enable(uint32_t index, bool enable) {
    if (index >= render_max_lights) return false;
    // Enabling a light never set gives it the default light, as the classic device did.
    if (!s_->cur.light_set[index]) {
        s_->cur.lights[index] = Light{};
        s_->cur.light_set[index] = true;
    }
    s_->cur.light_on[index] = enable;
    // The enable flag travels with the light, so switching it marks the light itself for
    // comparison.
    s_->light_dirty.set(index);
    s_->lights_dirty_any = true;
    return true;
}
bool RenderDevice::light_enabled(uint32_t index) const { return index < render_max_lights && s_->cur.light_on[index]; }

void RenderDevice::set_material(const Material& m) {
    s_->cur.material = m;
    s_->material_dirty = true;
}
Material RenderDevice::material() const { return s_->cur.material; }

bool RenderDevice::set_clip_plane(uint32_t index, const Plane& plane) {
    if (index >= render_max_clip_planes) return false;
    s_->cur.clip[index] = plane;
    s_->clip_dirty |= 1u << index;
    return true;
}
Plane RenderDevice::clip_plane(uint32_t index) const {
    return index < render_max_clip_planes ? s_->cur.clip[index] : Plane{};
}

bool RenderDevice::set_fvf(uint32_t fvf) {
    // The layout is worked out only to refuse a format that has none. It is not kept: prepare_draw
    // derives it again from cur.fvf for each draw.
    VertexLayout l;
    if (!fvf_layout(fvf, l)) return false;
    s_->cur.fvf = fvf;
    s_->fvf_dirty = true;
    return true;
}
uint32_t RenderDevice::fvf() const { return s_->cur.fvf; }

void RenderDevice::set_vertex_shader(uint32_t program) {
    // The number is stored unchecked and resolved to a program at the next flush, so vertex_shader
    // returns it even when that program cannot run.
    s_->cur.vertex_shader = program;
    s_->shader_dirty = true;
}
void RenderDevice::set_pixel_shader(uint32_t program) {
    s_->cur.pixel_shader = program;
    s_->shader_dirty = true;
}
uint32_t RenderDevice::vertex_shader() const { return s_->cur.vertex_shader; }
uint32_t RenderDevice::pixel_shader() const { return s_->cur.pixel_shader; }

// Stores as many registers as fit and returns true only if all did. With a capacity of 96, writing
// 4 from register 94 stores 94 and 95, logs 96..97 as ignored and returns false. The begin and end
// given by the caller grow to cover what was stored.
bool RenderDeviceState::set_constants(float (*regs)[4], uint32_t capacity, uint32_t start, const float* data,
                                      uint32_t count, uint32_t& begin, uint32_t& end, const char* which) {
    if (!data) return false;
    // Subtracting from the capacity avoids start + count, which could wrap round in 32 bits.
    const uint32_t n = start < capacity ? std::min(count, capacity - start) : 0;
    if (n < count && !constants_logged) {
        // Registers past the block are dropped, never written; the first time is enough to name it.
        platform_log("render: %s constant registers %llu..%llu are beyond register %u; ignored", which,
                     static_cast<unsigned long long>(std::max(start, capacity)),
                     static_cast<unsigned long long>(start) + count - 1, capacity - 1);
        constants_logged = true;
    }
    // Nothing to store: that is success for a count of 0, and failure when every register was out
    // of range.
    if (n == 0) return count == 0;
    std::memcpy(regs[start], data, static_cast<size_t>(n) * 16);
    // An empty range takes the new start as it is; taking the minimum with its reset value of 0
    // would always stretch it down to register 0. Later writes widen it: 2..4 and then 10..12 give
    // 2..12, with the end exclusive.
    begin = begin == end ? start : std::min(begin, start);
    end = std::max(end, start + n);
    return n == count;
}

bool RenderDevice::set_vertex_shader_constants(uint32_t start, const float* data, uint32_t vec4_count) {
    RenderDeviceState& s = *s_;
    return s.set_constants(s.cur.vs_constants, render_max_vs_constants, start, data, vec4_count, s.vsc_begin,
                           s.vsc_end, "vertex");
}
bool RenderDevice::set_pixel_shader_constants(uint32_t start, const float* data, uint32_t vec4_count) {
    RenderDeviceState& s = *s_;
    return s.set_constants(s.cur.ps_constants, render_max_ps_constants, start, data, vec4_count, s.psc_begin,
                           s.psc_end, "pixel");
}

// ---- Programs ----

bool RenderDeviceState::build_program(uint32_t slot) {
    const RenderProgramEntry& e = render_program_entry(slot);
    std::string message;
    if (backend->program_build(slot, e, message)) {
        // Status 0 is not tried yet, 1 is ready and 2 has failed. Both callers build only at 0, so
        // a broken program is compiled and reported once.
        program_status[slot] = 1;
        return true;
    }
    program_status[slot] = 2;
    // The compiler's message on the same line: line ends become separators.
    for (char& ch : message) {
        if (ch == '\n' || ch == '\r') ch = ' ';
    }
    platform_log("render: program %u (%s) does not compile: %s; the fixed-function pipeline draws instead",
                 e.number, e.kind == ProgramKind::vertex ? "vertex" : "pixel", message.c_str());
    // Marks the number as reported, which also keeps program_slot quiet if it is later set as the
    // wrong kind.
    program_logged.set(e.number);
    return false;
}

// Runs when the device is created, so that later draws find the programs compiled. One that fails
// does not stop the rest.
void RenderDeviceState::build_all_programs() {
    const uint32_t n = render_program_count();
    for (uint32_t i = 0; i < n; ++i) {
        if (program_status[i] == 0) (void)build_program(i);
    }
}

// Turns a program number into a slot the backend can run, or -1 for the fixed-function pipeline.
// Number 0 asks for that pipeline and is not logged; a missing source, the wrong kind or a failed
// build also ends in -1.
int32_t RenderDeviceState::program_slot(uint32_t number, ProgramKind kind) {
    if (number == 0) return -1;
    const int32_t slot = render_program_slot(number);
    // Numbers from render_max_program_number up share the last bit, which keeps the test inside
    // the set. The first of them to be logged silences the others.
    const size_t bit = std::min<uint32_t>(number, render_max_program_number);
    if (slot < 0) {
        if (!program_logged.test(bit))
            platform_log("render: program %u has no source; the fixed-function pipeline draws instead", number);
        program_logged.set(bit);
        return -1;
    }
    const RenderProgramEntry& e = render_program_entry(static_cast<uint32_t>(slot));
    if (e.kind != kind) {
        if (!program_logged.test(bit))
            platform_log("render: program %u is a %s program, set in place of a %s program; the fixed-function "
                         "pipeline draws instead",
                         number, e.kind == ProgramKind::vertex ? "vertex" : "pixel",
                         kind == ProgramKind::vertex ? "vertex" : "pixel");
        program_logged.set(bit);
        return -1;
    }
    // Builds on first use whatever has not been tried, so the status is 1 or 2 by the next line.
    if (program_status[slot] == 0) (void)build_program(static_cast<uint32_t>(slot));
    return program_status[slot] == 1 ? slot : -1;
}

bool RenderDevice::program_available(uint32_t program) {
    const int32_t slot = render_program_slot(program);
    if (slot < 0) return false;
    // Passes the program's own kind, so the wrong-kind branch cannot be taken. The call may
    // compile the program if it has not been tried yet.
    return s_->program_slot(program, render_program_entry(static_cast<uint32_t>(slot)).kind) >= 0;
}

bool RenderDevice::set_texture(uint32_t stage, TextureHandle t) {
    if (stage >= render_max_texture_stages) return false;
    // A null handle is allowed and unbinds the stage. A handle the pool does not know is refused,
    // and the old texture stays bound.
    if (t && !s_->pools.texture(t)) return false;
    s_->cur.textures[stage] = t;
    s_->tex_dirty |= 1u << stage;
    return true;
}
TextureHandle RenderDevice::texture(uint32_t stage) const {
    return stage < render_max_texture_stages ? s_->cur.textures[stage] : TextureHandle{};
}

bool RenderDevice::set_stream_source(uint32_t stream, VertexBufferHandle b, uint32_t offset, uint32_t stride) {
    // Only stream 0 exists here. Offset and stride are stored as given, since only a draw knows
    // how far it reads; the draws check them against the buffer's length.
    if (stream != 0) return false;
    if (b && !s_->pools.vertex_buffer(b)) return false;
    s_->cur.stream = b;
    s_->cur.stream_offset = offset;
    s_->cur.stream_stride = stride;
    s_->stream_dirty = true;
    return true;
}

bool RenderDevice::set_indices(IndexBufferHandle b) {
    if (b && !s_->pools.index_buffer(b)) return false;
    s_->cur.indices = b;
    s_->indices_dirty = true;
    return true;
}

// ---- Targets ----

bool RenderDeviceState::surface_size(const Surface& sf, uint32_t& w, uint32_t& h) {
    // The automatic depth surface has the back buffer's size, so both come from the parameters.
    if (sf.kind == Surface::Kind::back_buffer || sf.kind == Surface::Kind::auto_depth) {
        w = params.back_buffer_width;
        h = params.back_buffer_height;
        return true;
    }
    if (sf.kind != Surface::Kind::texture) return false;
    TextureSlot* t = pools.texture(sf.texture);
    // Level and face are checked here, so a surface that names a missing level is refused before
    // set_render_target stores it.
    if (!t || sf.level >= t->levels || sf.face >= t->faces) return false;
    w = t->level_width(sf.level);
    h = t->level_height(sf.level);
    return true;
}

// Accepts the back buffer, or a texture made to be drawn to that is neither a depth format nor a
// volume. All checks come before the first write to cur, so a refused call leaves the old target
// and viewport.
bool RenderDevice::set_render_target(uint32_t index, const Surface& sf) {
    RenderDeviceState& s = *s_;
    if (index != 0) return false;
    if (sf.kind == Surface::Kind::texture) {
        TextureSlot* t = s.pools.texture(sf.texture);
        if (!t || format_is_depth(t->format) || t->kind == TextureKind::volume ||
            !(t->kind == TextureKind::render_surface || (t->usage & usage_rendertarget)))
            return false;
    } else if (sf.kind != Surface::Kind::back_buffer) {
        return false;
    }
    uint32_t w = 0, h = 0;
    if (!s.surface_size(sf, w, h)) return false;
    s.cur.render_target = sf;
    s.targets_dirty = true;
    // A new target resets the viewport to its whole size: level 1 of a 256x256 texture gives
    // 128x128. Callers that want a smaller viewport must set it after the target.
    set_viewport({0, 0, w, h, 0, 1});
    return true;
}
Surface RenderDevice::render_target(uint32_t index) const { return index == 0 ? s_->cur.render_target : Surface{}; }

// A surface of kind none unbinds depth. The automatic surface is accepted only if the device was
// set up with one. Unlike set_render_target, this leaves the viewport alone.
bool RenderDevice::set_depth_stencil(const Surface& sf) {
    RenderDeviceState& s = *s_;
    if (sf.kind == Surface::Kind::texture) {
        TextureSlot* t = s.pools.texture(sf.texture);
        if (!t || t->kind != TextureKind::depth_surface) return false;
    } else if (sf.kind == Surface::Kind::auto_depth) {
        if (!s.params.enable_auto_depth_stencil) return false;
    } else if (sf.kind != Surface::Kind::none) {
        return false;
    }
    s.cur.depth_stencil = sf;
    s.targets_dirty = true;
    return true;
}
Surface RenderDevice::depth_stencil() const { return s_->cur.depth_stencil; }

// ---- Flushing state ----

void RenderDeviceState::upload_texture(TextureHandle h) {
    TextureSlot* t = pools.texture(h);
    // Cheap way out for the common case of nothing pending, taken without the lock. The acquire
    // makes writes published before the flag visible here.
    if (!t || !t->any_dirty.load(std::memory_order_acquire)) return;
    // Held across the uploads and the clearing of the marks, so that a thread using the same mutex
    // cannot add a mark that is then lost.
    std::lock_guard<std::mutex> lock(pools.mutex);
    const uint32_t slot = render_handle_slot(h.id);
    for (uint32_t f = 0; f < t->faces; ++f) {
        for (uint32_t l = 0; l < t->levels; ++l) {
            // The low 16 bits mark levels waiting for upload. A mask of 0x00020005 uploads levels
            // 0 and 2 and leaves 0x00020000 behind.
            if ((t->dirty[f] >> l) & 1) {
                backend->texture_upload(slot, *t, f, l);
                ++stats.texture_uploads;
            }
        }
        t->dirty[f] &= 0xFFFF0000u;  // keep levels still locked
    }
    t->any_dirty.store(false, std::memory_order_release);
}

void RenderDeviceState::upload_buffer(BufferSlot* b, uint32_t slot, bool index) {
    if (!b || !b->any_dirty.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(pools.mutex);
    // A buffer tracks one byte range, not a list, so two distant writes are sent with everything
    // between them. An empty range sends nothing but still clears the flag.
    if (b->dirty_end > b->dirty_begin) {
        if (index) backend->index_buffer_upload(slot, *b, b->dirty_begin, b->dirty_end);
        else backend->vertex_buffer_upload(slot, *b, b->dirty_begin, b->dirty_end);
        ++stats.buffer_uploads;
    }
    b->dirty_begin = b->dirty_end = 0;
    b->any_dirty.store(false, std::memory_order_release);
}

namespace {

// Compares bits, not values: 0.0 and -0.0 count as different, which costs at most one needless
// send, while an unchanged NaN counts as equal.
bool same_bytes(const void* x, const void* y, size_t n) { return std::memcmp(x, y, n) == 0; }

// Copies a value set since the last flush into what the backend was given, when its bytes differ;
// true when they did.
template <class T>
bool take_changed(const T& set, T& applied) {
    if (same_bytes(&set, &applied, sizeof(T))) return false;
    applied = set;
    return true;
}

}  // namespace

// Brings the backend up to date before a draw or clear: held draws, then the changed state
// gathered into c, then pending uploads, then one apply. Afterwards applied matches cur in all
// that was sent, which the next comparison depends on.
void RenderDeviceState::flush(bool for_clear) {
    // Held draws come first: they were drawn, for the program, before what changed since.
    drain();
    RenderChanges c;
    if (full_apply) {
        // After a reset the contents of applied say nothing about the backend, so comparing
        // against them could skip a state it needs.
        take_all_state(c);
    } else {
        // Only what was set since the last flush is compared, and only what differs is sent.
        compare_stage_states(c);
        compare_transforms(c);
        compare_lighting(c);
        compare_bindings(c);
        // Must follow all four comparisons, because they read the marks to know what to look at.
        mark_all_clean();
    }
    // A draw reads its textures and buffers as they are now, so their pending
    // writes go first; a clear reads none of them, only the target it clears.
    if (!for_clear) upload_bound_resources();
    // The target's own pending writes go up even for a clear, so that they lie under the new
    // drawing and do not overwrite it later.
    if (cur.render_target.kind == Surface::Kind::texture) upload_texture(cur.render_target.texture);
    // When nothing differs the backend is not called, so repeated draws with the same state cost
    // no apply.
    if (c.any()) {
        backend->apply(cur, c);
        ++stats.state_applies;
    }
    if (cur.render_target.kind == Surface::Kind::texture) {
        // Set for clears as well as draws, since both change the texture on the backend's side.
        if (TextureSlot* t = pools.texture(cur.render_target.texture)) t->gpu_written = true;
    }
}

// The first application after creation or reset sends everything.
void RenderDeviceState::take_all_state(RenderChanges& c) {
    c.rs.set();
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
        // Sets the low bits, one for each state: a count of 3 would give 7. The count must stay
        // below 64 here, and below 32 for the masks that use 1u.
        c.tss[i] = (1ull << texture_stage_state_count) - 1;
        c.samp[i] = (1u << sampler_state_count) - 1;
    }
    c.view = c.projection = true;
    c.texture_matrices = (1u << render_max_texture_stages) - 1;
    c.world.set();
    c.lights = c.material = true;
    c.clip_planes = (1u << render_max_clip_planes) - 1;
    c.fvf = c.viewport = c.stream = c.indices = c.shaders = c.targets = true;
    c.vs_constants_end = render_max_vs_constants;
    c.ps_constants_end = render_max_ps_constants;
    c.textures = (1u << render_max_texture_stages) - 1;
    // Resolved before the copy to applied, so that compare_bindings later has the real slots to
    // compare with.
    cur.vertex_program = program_slot(cur.vertex_shader, ProgramKind::vertex);
    cur.pixel_program = program_slot(cur.pixel_shader, ProgramKind::pixel);
    // Records everything as sent in one step; flush passes the same cur to the backend right
    // after.
    applied = cur;
    full_apply = false;
    mark_all_clean();
}

// Render states, and each stage's texture stage and sampler states.
void RenderDeviceState::compare_stage_states(RenderChanges& c) {
    RenderStateBlock& a = applied;
    if (rs_dirty.any()) {
        // Visits only the marked states. The bitset's find functions return its size when no bit
        // is left, which ends the loop.
        for (size_t i = rs_dirty._Find_first(); i < render_state_count; i = rs_dirty._Find_next(i)) {
            if (cur.rs[i] != a.rs[i]) {
                a.rs[i] = cur.rs[i];
                c.rs.set(i);
                // Counted only when the value differs, so the statistics show changes sent and not
                // calls to the setter.
                ++stats.per_render_state[i];
                ++stats.render_state_changes;
            }
        }
        rs_dirty.reset();
    }
    for (uint32_t st = 0; st < render_max_texture_stages; ++st) {
        // Clearing the lowest set bit each round visits only marked states: a mask of binary 10100
        // gives 2, then 4, then stops.
        for (uint64_t m = tss_dirty[st]; m; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            if (cur.tss[st][i] != a.tss[st][i]) {
                a.tss[st][i] = cur.tss[st][i];
                c.tss[st] |= 1ull << i;
                ++stats.stage_state_changes;
            }
        }
        tss_dirty[st] = 0;
        for (uint32_t m = samp_dirty[st]; m; m &= m - 1) {
            const int i = __builtin_ctz(m);
            if (cur.samp[st][i] != a.samp[st][i]) {
                a.samp[st][i] = cur.samp[st][i];
                c.samp[st] |= 1u << i;
                ++stats.sampler_state_changes;
            }
        }
        samp_dirty[st] = 0;
    }
}

// The view, projection, texture and world matrices.
void RenderDeviceState::compare_transforms(RenderChanges& c) {
    RenderStateBlock& a = applied;
    // The mark is tested first, so an untouched matrix costs no comparison. take_changed also
    // records the new value, so it must run just once for each change.
    if (view_dirty && take_changed(cur.view, a.view)) {
        c.view = true;
        ++stats.transform_changes;
    }
    if (proj_dirty && take_changed(cur.projection, a.projection)) {
        c.projection = true;
        ++stats.transform_changes;
    }
    for (uint32_t m = texmat_dirty; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        if (take_changed(cur.texture_matrix[i], a.texture_matrix[i])) {
            c.texture_matrices |= 1u << i;
            ++stats.transform_changes;
        }
    }
    if (world_dirty.any()) {
        // The world matrices are walked by their marks, as only a few of them tend to be set
        // between draws.
        for (size_t i = world_dirty._Find_first(); i < render_max_world_matrices; i = world_dirty._Find_next(i)) {
            if (take_changed(cur.world[i], a.world[i])) {
                c.world.set(i);
                ++stats.transform_changes;
            }
        }
    }
}

// Lights with their enables, the material and the clip planes.
void RenderDeviceState::compare_lighting(RenderChanges& c) {
    RenderStateBlock& a = applied;
    if (lights_dirty_any) {
        for (size_t i = light_dirty._Find_first(); i < render_max_lights; i = light_dirty._Find_next(i)) {
            // A light counts as changed if its values, its enable or its set flag differ. Any one
            // of them raises the single c.lights flag, as there is no mask for separate lights.
            if (!same_bytes(&cur.lights[i], &a.lights[i], sizeof(Light)) || cur.light_on[i] != a.light_on[i] ||
                cur.light_set[i] != a.light_set[i]) {
                a.lights[i] = cur.lights[i];
                a.light_on[i] = cur.light_on[i];
                a.light_set[i] = cur.light_set[i];
                c.lights = true;
                ++stats.light_changes;
            }
        }
    }
    if (material_dirty && take_changed(cur.material, a.material)) {
        c.material = true;
        ++stats.material_changes;
    }
    for (uint32_t m = clip_dirty; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        // Each plane has its own bit in c, so changing one does not resend the others.
        if (take_changed(cur.clip[i], a.clip[i])) {
            c.clip_planes |= 1u << i;
        }
    }
}

// What draws read from: the vertex format, viewport, textures, buffers,
// programs with their constants, and the targets.
void RenderDeviceState::compare_bindings(RenderChanges& c) {
    RenderStateBlock& a = applied;
    if (fvf_dirty && cur.fvf != a.fvf) {
        a.fvf = cur.fvf;
        c.fvf = true;
    }
    if (viewport_dirty && take_changed(cur.viewport, a.viewport)) c.viewport = true;
    for (uint32_t m = tex_dirty; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        // Only the handle is compared. New pixels in a texture that stays bound are no binding
        // change; upload_texture sends them.
        if (cur.textures[i].id != a.textures[i].id) {
            a.textures[i] = cur.textures[i];
            c.textures |= 1u << i;
            ++stats.texture_binds;
        }
    }
    // Buffer, offset and stride form one binding: a change in any of them sends all three.
    if (stream_dirty && (cur.stream.id != a.stream.id || cur.stream_offset != a.stream_offset ||
                         cur.stream_stride != a.stream_stride)) {
        a.stream = cur.stream;
        a.stream_offset = cur.stream_offset;
        a.stream_stride = cur.stream_stride;
        c.stream = true;
    }
    if (indices_dirty && cur.indices.id != a.indices.id) {
        a.indices = cur.indices;
        c.indices = true;
    }
    if (shader_dirty) {
        // The numbers resolve to the programs that can run; one that cannot leaves the fixed function.
        cur.vertex_program = program_slot(cur.vertex_shader, ProgramKind::vertex);
        // Both numbers are resolved again even if only one was set, since they share one mark.
        // program_slot remembers its results, so this compiles nothing twice.
        cur.pixel_program = program_slot(cur.pixel_shader, ProgramKind::pixel);
        a.vertex_shader = cur.vertex_shader;
        a.pixel_shader = cur.pixel_shader;
        // Compares slots and not numbers: going from a program that cannot run to number 0 is -1
        // both times and sends nothing.
        if (cur.vertex_program != a.vertex_program || cur.pixel_program != a.pixel_program) {
            a.vertex_program = cur.vertex_program;
            a.pixel_program = cur.pixel_program;
            c.shaders = true;
            ++stats.program_changes;
        }
    }
    // Only the registers set since the last flush are compared, and only those that differ are sent.
    auto changed_registers = [&](float (*now)[4], float (*sent)[4], uint32_t begin, uint32_t end, uint32_t& out_begin,
                                 uint32_t& out_end) {
        while (begin < end && same_bytes(now[begin], sent[begin], 16)) ++begin;
        while (end > begin && same_bytes(now[end - 1], sent[end - 1], 16)) --end;
        // The range was trimmed from both ends. If 4..10 was set and only 6 and 8 differ, 6..9 is
        // sent, with the unchanged 7 between them. If nothing differs, the output range is left
        // untouched.
        if (begin == end) return;
        std::memcpy(sent[begin], now[begin], static_cast<size_t>(end - begin) * 16);
        out_begin = begin;
        out_end = end;
        ++stats.constant_changes;
    };
    changed_registers(cur.vs_constants, a.vs_constants, vsc_begin, vsc_end, c.vs_constants_begin, c.vs_constants_end);
    changed_registers(cur.ps_constants, a.ps_constants, psc_begin, psc_end, c.ps_constants_begin, c.ps_constants_end);
    // Target and depth surface are sent together under one flag, even if only one of them changed.
    if (targets_dirty && (!(cur.render_target == a.render_target) || !(cur.depth_stencil == a.depth_stencil))) {
        a.render_target = cur.render_target;
        a.depth_stencil = cur.depth_stencil;
        c.targets = true;
    }
}

// The bound textures' and buffers' pending writes.
void RenderDeviceState::upload_bound_resources() {
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
        // A texture bound to several stages is uploaded once, because the first upload clears its
        // any_dirty flag.
        if (cur.textures[i]) upload_texture(cur.textures[i]);
    }
    // The lookup may find no buffer for the handle; upload_buffer returns at once on null.
    if (cur.stream) upload_buffer(pools.vertex_buffer(cur.stream), render_handle_slot(cur.stream.id), false);
    if (cur.indices) upload_buffer(pools.index_buffer(cur.indices), render_handle_slot(cur.indices.id), true);
}

// ---- Drawing ----

// Largest vertex block a memory draw may pass (64 MB): beyond it a count is surely corrupt.
constexpr uint64_t kMaxUserBytes = 64ull << 20;

// Fills in what every kind of draw needs and refuses one without vertices or a usable vertex
// format. It sends nothing and changes no state, so the draw calls run it before their own checks.
bool RenderDeviceState::prepare_draw(uint32_t type, uint32_t primitive_count, DrawCall& d) {
    d.type = type;
    d.primitive_count = primitive_count;
    d.vertex_count = primitive_vertex_count(type, primitive_count);
    if (d.vertex_count == 0) return false;
    if (!fvf_layout(cur.fvf, d.layout)) return false;
    return true;
}

void RenderDeviceState::count_draw(const DrawCall& d) {
    ++stats.draws;
    stats.primitives += d.primitive_count;
}

// Checks the whole draw before submit, so a refused one changes neither state nor statistics.
bool RenderDevice::draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) {
    RenderDeviceState& s = *s_;
    DrawCall d;
    if (!s.prepare_draw(type, primitive_count, d)) return false;
    BufferSlot* b = s.pools.vertex_buffer(s.cur.stream);
    const uint32_t stride = s.cur.stream_stride;
    if (!b || stride == 0) return false;
    // The end of the last vertex in bytes, worked out in 64 bits so that large arguments cannot
    // wrap round. Start 10 with 6 vertices of 32 bytes at offset 0 ends at 512, which a buffer of
    // 512 bytes just allows.
    const uint64_t end = s.cur.stream_offset + (static_cast<uint64_t>(start_vertex) + d.vertex_count) * stride;
    if (end > b->length) return false;
    d.stride = stride;
    d.vertex_buffer = static_cast<int32_t>(render_handle_slot(s.cur.stream.id));
    d.vertex_offset = s.cur.stream_offset;
    d.first_vertex = start_vertex;
    s.submit(d);
    return true;
}

bool RenderDevice::draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index,
                                          uint32_t num_vertices, uint32_t start_index, uint32_t primitive_count) {
    RenderDeviceState& s = *s_;
    DrawCall d;
    if (!s.prepare_draw(type, primitive_count, d)) return false;
    BufferSlot* b = s.pools.vertex_buffer(s.cur.stream);
    BufferSlot* ib = s.pools.index_buffer(s.cur.indices);
    const uint32_t stride = s.cur.stream_stride;
    if (!b || !ib || stride == 0) return false;
    const uint32_t isize = ib->format == fmt_index32 ? 4 : 2;
    // For an indexed draw vertex_count is the number of indices read. Starting at 6 and reading 12
    // indices of 2 bytes needs 36 bytes.
    if ((static_cast<uint64_t>(start_index) + d.vertex_count) * isize > ib->length) return false;
    // The base may be negative as long as the lowest vertex is not: base -4 with min_index 10
    // starts at vertex 6, while min_index 2 would give -2 and is refused.
    const int64_t first = static_cast<int64_t>(base_vertex) + min_index;
    if (first < 0) return false;
    // The vertex range checked is the one the caller declares through min_index and num_vertices.
    if (s.cur.stream_offset + (static_cast<uint64_t>(first) + num_vertices) * stride > b->length) return false;
    d.stride = stride;
    d.vertex_buffer = static_cast<int32_t>(render_handle_slot(s.cur.stream.id));
    d.vertex_offset = s.cur.stream_offset;
    d.indexed = true;
    d.index_size = isize;
    d.index_buffer = static_cast<int32_t>(render_handle_slot(s.cur.indices.id));
    d.first_index = start_index;
    d.base_vertex = base_vertex;
    s.submit(d);
    return true;
}

bool RenderDevice::draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride) {
    RenderDeviceState& s = *s_;
    DrawCall d;
    if (!vertices || stride == 0 || !s.prepare_draw(type, primitive_count, d)) return false;
    // A stride larger than the layout is fine, as the extra bytes are stepped over; a smaller one
    // would make vertices overlap. The size limit also keeps the 32-bit product in
    // user_vertex_bytes from overflowing.
    if (stride < d.layout.stride || static_cast<uint64_t>(d.vertex_count) * stride > kMaxUserBytes) return false;
    // Drawing from memory unbinds the stream, as the classic device does.
    set_stream_source(0, {}, 0, 0);
    d.stride = stride;
    // The draw points at the caller's memory without a copy, so it goes straight to the backend
    // below and not through submit.
    d.user_vertices = static_cast<const uint8_t*>(vertices);
    d.user_vertex_bytes = d.vertex_count * stride;
    // Runs after the stream was unbound, so the backend learns of that in the same apply, and
    // after the checks, so a refused draw keeps its stream.
    s.flush(false);
    s.backend->draw(s.cur, d);
    s.count_draw(d);
    return true;
}

bool RenderDevice::draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                             uint32_t primitive_count, const void* indices, uint32_t index_format,
                                             const void* vertices, uint32_t stride) {
    RenderDeviceState& s = *s_;
    DrawCall d;
    if (!vertices || !indices || stride == 0 || num_vertices == 0 || !s.prepare_draw(type, primitive_count, d))
        return false;
    if (index_format != fmt_index16 && index_format != fmt_index32) return false;
    // Vertices are addressed from the start of the block, so those below min_index count towards
    // its size: 100 + 50 vertices of 20 bytes make 3000 bytes.
    if (stride < d.layout.stride || (static_cast<uint64_t>(min_index) + num_vertices) * stride > kMaxUserBytes)
        return false;
    set_stream_source(0, {}, 0, 0);
    // The index buffer is unbound as well, so the program must set both again before its next draw
    // from buffers.
    set_indices({});
    d.stride = stride;
    d.user_vertices = static_cast<const uint8_t*>(vertices);
    d.user_vertex_bytes = (min_index + num_vertices) * stride;
    d.indexed = true;
    d.user_indices = indices;
    d.index_size = index_format == fmt_index32 ? 4 : 2;
    s.flush(false);
    s.backend->draw(s.cur, d);
    s.count_draw(d);
    return true;
}

// ---- Read-back ----

bool RenderDevice::read_pixels(const Surface& sf, std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) {
    RenderDeviceState& s = *s_;
    // Held draws may still change the surface, so they are finished before it is read.
    s.drain();
    if (sf.kind == Surface::Kind::back_buffer) return s.backend->read_back_buffer(rgba, width, height);
    if (sf.kind != Surface::Kind::texture) return false;
    LockedRect lr;
    // The null rectangle locks the whole level. From here on every path must reach the unlock at
    // the end, so errors are kept in ok and not returned early.
    if (!lock_rect(sf.texture, sf.level, sf.face, nullptr, lock_readonly, lr)) return false;
    TextureSlot* t = s.pools.texture(sf.texture);
    bool ok = t != nullptr;
    if (ok) {
        width = t->level_width(sf.level);
        height = t->level_height(sf.level);
        // The output is packed tightly at 4 bytes a pixel, whatever the pitch of the source: a 3x2
        // level gives 24 bytes.
        rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        // Source rows are lr.pitch bytes apart and may carry padding, so rows are converted one by
        // one. A format that cannot be converted stops the loop and makes the call return false,
        // with width and height already set.
        for (uint32_t y = 0; y < height && ok; ++y) {
            ok = render_row_to_rgba(t->format, static_cast<const uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch,
                                    width, rgba.data() + static_cast<size_t>(y) * width * 4);
        }
    }
    (void)unlock_rect(sf.texture, sf.level, sf.face);
    return ok;
}

