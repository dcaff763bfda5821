// The state behind RenderDevice: what the program set, what the backend has,
// what is dirty in between, the pools and the counters.
#pragma once

#include <bitset>
#include <memory>
#include <thread>
#include <vector>

#include "platform/render_local.h"

/// Texture stages whose textures a held draw may differ by.
inline constexpr uint32_t render_held_stages = 4;

/// A draw held back in a run of order-free draws, with the state it may differ by from the
/// run's: the textures of the first stages, the cull mode, world matrix 0, the material and
/// the buffers.
struct HeldDraw {
    DrawCall draw;
    TextureHandle textures[render_held_stages];
    uint32_t cull_mode = 0;
    Matrix world;
    Material material;
    VertexBufferHandle stream;
    uint32_t stream_offset = 0, stream_stride = 0;
    IndexBufferHandle indices;
};

struct RenderDeviceState {
    RenderBackendKind kind = RenderBackendKind::null;
    std::unique_ptr<RenderBackend> backend;
    Window* window = nullptr;
    PresentParameters params;
    DeviceCaps caps;
    RenderPools pools;
    RenderStatus status = RenderStatus::ok;
    bool in_scene = false;

    RenderStateBlock cur;      // as the program set it
    RenderStateBlock applied;  // as the backend has it
    bool full_apply = true;    // next flush sends everything

    // Set by setters; a flush compares only these entries.
    std::bitset<render_state_count> rs_dirty;
    uint64_t tss_dirty[render_max_texture_stages] = {};
    uint32_t samp_dirty[render_max_texture_stages] = {};
    bool view_dirty = false, proj_dirty = false;
    uint32_t texmat_dirty = 0;
    std::bitset<render_max_world_matrices> world_dirty;
    std::bitset<render_max_lights> light_dirty;
    bool lights_dirty_any = false;
    bool material_dirty = false;
    uint32_t clip_dirty = 0;
    bool fvf_dirty = false, viewport_dirty = false, stream_dirty = false, indices_dirty = false;
    bool shader_dirty = false, targets_dirty = false;
    uint32_t vsc_begin = 0, vsc_end = 0, psc_begin = 0, psc_end = 0;  // registers set since the last flush

    // Programs by registry slot: 0 not built yet, 1 ready, 2 failed to build.
    uint8_t program_status[render_max_programs] = {};
    // Program numbers already named in the log (no source, wrong kind, failed build).
    std::bitset<render_max_program_number + 1> program_logged;
    bool constants_logged = false;
    uint32_t tex_dirty = 0;

    RenderStats stats;
    uint64_t shader_builds_base = 0;  // the backend's count at the last reset of the figures

    // Order-free draws held back to be drawn sorted (when the backend asks for it). `applied`
    // stays the run's state until they are drawn; only the thread that draws touches them.
    bool sorts_draws = false;
    bool run_open = false;  // the last draw was order-free, so the next may join its run
    std::vector<HeldDraw> held;
    std::vector<uint32_t> held_order;  // scratch of the sort: indices into held
    std::thread::id draw_thread;

    PresentParameters resolve(const PresentParameters& params) const;
    void reset_state();
    void mark_all_clean();
    // Sends real changes (and pending uploads) to the backend.
    void flush(bool for_clear);
    // The steps of a flush: everything at the first, else what changed of each group of state.
    void take_all_state(RenderChanges& c);
    void compare_stage_states(RenderChanges& c);
    void compare_transforms(RenderChanges& c);
    void compare_lighting(RenderChanges& c);
    void compare_bindings(RenderChanges& c);
    void upload_bound_resources();
    void upload_texture(TextureHandle h);
    void upload_buffer(BufferSlot* b, uint32_t slot, bool index);
    bool prepare_draw(uint32_t type, uint32_t primitive_count, DrawCall& d);
    // Draws d now, or holds it back when it joins a run of order-free draws.
    void submit(const DrawCall& d);
    // Whether the current state draws the same picture in any order: depth tested against a
    // depth buffer and written, nothing blended, no stencil.
    bool order_free() const;
    // Whether everything set since the last flush equals what the backend has, but for the
    // state a held draw carries.
    bool only_held_state_changed() const;
    // Whether a resource the draw reads waits for an upload (which must not pass held draws).
    bool uploads_pending() const;
    // Draws the held draws grouped by cull mode and textures, in their order within a group.
    void drain();
    // drain() when called on the thread that draws (locks and releases may come from others).
    void drain_on_draw_thread();
    void count_draw(const DrawCall& d);
    bool surface_size(const Surface& s, uint32_t& w, uint32_t& h);
    // The ready registry slot of a program number of the kind, building it at first use;
    // -1 (the fixed function) with one log line per number when it cannot run.
    int32_t program_slot(uint32_t number, ProgramKind kind);
    bool build_program(uint32_t slot);
    void build_all_programs();
    bool set_constants(float (*regs)[4], uint32_t capacity, uint32_t start, const float* data, uint32_t count,
                       uint32_t& begin, uint32_t& end, const char* which);
};
