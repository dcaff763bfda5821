// The state behind RenderDevice: what the program set, what the backend has,
// what is dirty in between, the pools and the counters.
#pragma once

#include <bitset>
#include <memory>

#include "platform/render_local.h"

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

    PresentParameters resolve(const PresentParameters& params) const;
    void reset_state();
    void mark_all_clean();
    // Sends real changes (and pending uploads) to the backend.
    void flush(bool for_clear);
    void upload_texture(TextureHandle h);
    void upload_buffer(BufferSlot* b, uint32_t slot, bool index);
    bool prepare_draw(uint32_t type, uint32_t primitive_count, DrawCall& d);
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
