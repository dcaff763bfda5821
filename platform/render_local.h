// Internals of the render device: the state block, resource pools and the thin
// backend interface under the common front end.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pixel_memory.h"
#include "platform/render_device.h"
#include "platform/render_programs.h"

/// Everything the program can set on the device.
struct RenderStateBlock {
    uint32_t rs[render_state_count] = {};
    uint32_t tss[render_max_texture_stages][texture_stage_state_count] = {};
    uint32_t samp[render_max_texture_stages][sampler_state_count] = {};
    Matrix view, projection;
    Matrix texture_matrix[render_max_texture_stages];
    Matrix world[render_max_world_matrices];
    Light lights[render_max_lights];
    bool light_set[render_max_lights] = {};
    bool light_on[render_max_lights] = {};
    Material material;
    Plane clip[render_max_clip_planes];
    uint32_t fvf = 0;
    Viewport viewport;
    TextureHandle textures[render_max_texture_stages];
    VertexBufferHandle stream;
    uint32_t stream_offset = 0, stream_stride = 0;
    IndexBufferHandle indices;
    uint32_t vertex_shader = 0, pixel_shader = 0;  // program numbers as set
    int32_t vertex_program = -1, pixel_program = -1;  // registry slots the backend runs; -1 fixed function
    float vs_constants[render_max_vs_constants][4] = {};
    float ps_constants[render_max_ps_constants][4] = {};
    Surface render_target;
    Surface depth_stencil;
};

/// Fills a state block with the defaults of a new device.
void render_default_states(RenderStateBlock& s, bool auto_depth);

/// What really changed at one application of state (bits are set only for differences).
struct RenderChanges {
    std::bitset<render_state_count> rs;
    uint64_t tss[render_max_texture_stages] = {};   // bit n = state n
    uint32_t samp[render_max_texture_stages] = {};  // bit n = state n
    bool view = false, projection = false;
    uint32_t texture_matrices = 0;                  // bit per stage
    std::bitset<render_max_world_matrices> world;
    bool lights = false;                            // any light or enable
    bool material = false;
    uint32_t clip_planes = 0;                       // bit per plane
    bool fvf = false;
    bool viewport = false;
    uint32_t textures = 0;                          // bit per stage
    bool stream = false, indices = false;
    bool shaders = false;                           // the programs the backend runs
    uint32_t vs_constants_begin = 0, vs_constants_end = 0;  // registers that changed
    uint32_t ps_constants_begin = 0, ps_constants_end = 0;
    bool targets = false;
    bool any() const;
};

/// A texture slot of the pool.
struct TextureSlot {
    std::atomic<uint32_t> generation{1};
    bool used = false;
    uint32_t refs = 0;
    TextureKind kind = TextureKind::texture_2d;
    uint32_t format = fmt_unknown, usage = 0, pool = pool_managed;
    uint32_t width = 0, height = 0, depth = 1, levels = 1, faces = 1;
    bool lockable = true;
    ZeroedBytes data;                            // every face and level, face-major
    std::vector<size_t> level_offset;            // per level within one face
    size_t face_bytes = 0;
    uint32_t dirty[6] = {};                      // bit per level, per face
    std::atomic<bool> any_dirty{false};
    uint32_t locked[6] = {};                     // bit per level, per face
    bool gpu_written = false;                    // a render target drawn into since the last read
    uint32_t level_width(uint32_t l) const { return width >> l ? width >> l : 1; }
    uint32_t level_height(uint32_t l) const { return height >> l ? height >> l : 1; }
    // An array keeps its layers at every level; a volume halves its depth.
    uint32_t level_depth(uint32_t l) const {
        return kind == TextureKind::texture_array ? depth : depth >> l ? depth >> l : 1;
    }
    uint8_t* level_data(uint32_t face, uint32_t level) { return data.data() + face * face_bytes + level_offset[level]; }
};

/// A vertex or index buffer slot.
struct BufferSlot {
    std::atomic<uint32_t> generation{1};
    bool used = false;
    uint32_t refs = 0;
    uint32_t length = 0, usage = 0, fvf = 0, format = 0, pool = pool_managed;
    ZeroedBytes data;
    bool locked = false;
    uint32_t dirty_begin = 0, dirty_end = 0;     // byte range not yet sent to the backend
    std::atomic<bool> any_dirty{false};
};

/// Handle ids: generation in the high 16 bits, slot + 1 in the low 16.
inline uint32_t render_handle_slot(uint32_t id) { return (id & 0xFFFF) - 1; }
inline uint32_t render_handle_id(uint32_t slot, uint32_t generation) { return (generation << 16) | (slot + 1); }

/// The resource pools, shared between threads under one mutex.
struct RenderPools {
    std::mutex mutex;
    std::unique_ptr<TextureSlot[]> textures{new TextureSlot[render_max_textures]};
    std::unique_ptr<BufferSlot[]> vertex_buffers{new BufferSlot[render_max_vertex_buffers]};
    std::unique_ptr<BufferSlot[]> index_buffers{new BufferSlot[render_max_index_buffers]};
    std::vector<uint32_t> free_textures, free_vertex_buffers, free_index_buffers;  // stacks of slots
    RenderPools();
    // The slot of a live handle, null when stale. Lock-free check of the generation.
    TextureSlot* texture(TextureHandle h) const;
    BufferSlot* vertex_buffer(VertexBufferHandle h) const;
    BufferSlot* index_buffer(IndexBufferHandle h) const;
};

/// One draw as the backend sees it.
struct DrawCall {
    uint32_t type = prim_triangle_list;
    uint32_t primitive_count = 0;
    uint32_t vertex_count = 0;      // vertices (or indices) the primitives use
    VertexLayout layout;
    uint32_t stride = 0;
    // Vertex source: user memory, or a buffer slot with a byte offset of vertex 0.
    const uint8_t* user_vertices = nullptr;
    uint32_t user_vertex_bytes = 0;
    int32_t vertex_buffer = -1;
    uint32_t vertex_offset = 0;
    uint32_t first_vertex = 0;      // non-indexed: first vertex drawn
    // Index source.
    bool indexed = false;
    const void* user_indices = nullptr;
    uint32_t index_size = 2;
    int32_t index_buffer = -1;
    uint32_t first_index = 0;
    int32_t base_vertex = 0;
};

/// A registered program. Entries never change once added.
struct RenderProgramEntry {
    uint32_t number = 0;
    ProgramKind kind = ProgramKind::vertex;
    std::string source;
};
/// The registry slot of a program number, -1 when none is registered.
int32_t render_program_slot(uint32_t number);
/// Programs registered so far (slots 0..count-1).
uint32_t render_program_count();
/// The entry of a slot below render_program_count().
const RenderProgramEntry& render_program_entry(uint32_t slot);

/// The backend seam: create and destroy resources, apply state, draw, present.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Creates the device on the window; may refine caps (GL reports its own).
    virtual bool init(Window* window, const PresentParameters& params, DeviceCaps& caps, RenderPools* pools) = 0;
    virtual bool reset(const PresentParameters& params) = 0;
    virtual void present() = 0;
    // Starts the driver on the commands sent so far without waiting for them.
    virtual void submit() = 0;
    // Applies the state difference; s is the whole current state.
    virtual void apply(const RenderStateBlock& s, const RenderChanges& c) = 0;
    virtual void clear(const RenderStateBlock& s, uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual void draw(const RenderStateBlock& s, const DrawCall& d) = 0;
    // Builds a registered program (compiles it, or checks it on the null backend); false with the
    // reason in message.
    virtual bool program_build(uint32_t slot, const RenderProgramEntry& p, std::string& message) = 0;
    // Shaders compiled and programs linked since creation (the null backend builds none).
    virtual uint64_t shader_builds() const { return 0; }
    // Whether runs of order-free draws should reach the backend sorted by the state they differ
    // in: a driver that copies its state at every change draws them faster so.
    virtual bool sorts_draws() const { return false; }
    // Resource notices; destroy may come from any thread.
    virtual void texture_destroyed(uint32_t slot) = 0;
    virtual void vertex_buffer_destroyed(uint32_t slot) = 0;
    virtual void index_buffer_destroyed(uint32_t slot) = 0;
    // Main thread: makes the storage of a slot with the shape of `shape` (its data unused) unless
    // it has some, or the slot's generation is no longer `generation`: the texture was released
    // meanwhile, on any thread.
    virtual void texture_prepare(uint32_t, const TextureSlot&, uint32_t) {}
    // Main thread: send a level (all faces' dirty levels) of a slot's CPU copy.
    virtual void texture_upload(uint32_t slot, TextureSlot& t, uint32_t face, uint32_t level) = 0;
    virtual void vertex_buffer_upload(uint32_t slot, BufferSlot& b, uint32_t begin, uint32_t end) = 0;
    virtual void index_buffer_upload(uint32_t slot, BufferSlot& b, uint32_t begin, uint32_t end) = 0;
    // Main thread: copies a render target's pixels into its CPU copy (format layout). False when the
    // backend has nothing newer than the CPU copy.
    virtual bool texture_read(uint32_t slot, TextureSlot& t, uint32_t face, uint32_t level) = 0;
    // Main thread: the back buffer as RGBA rows, top row first.
    virtual bool read_back_buffer(std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) = 0;
};

std::unique_ptr<RenderBackend> make_null_render_backend();
std::unique_ptr<RenderBackend> make_gl_render_backend();

/// Converts one pixel row of a colour format to RGBA bytes.
bool render_row_to_rgba(uint32_t format, const uint8_t* src, uint32_t width, uint8_t* rgba);
