// Internals of the OpenGL backend: the uniform blocks every vertex and pixel
// stage reads, the texture units of the stages, and the builders of the
// fixed-function emulation and of the numbered programs.
//
// Vertex-stage and pixel-stage data live in separate blocks and buffers, each
// updated in place: a change that only the vertex stage reads (a transform, a
// light) then leaves the pixel stage's data untouched, which the software
// rasteriser would otherwise have to copy and re-validate at the next draw.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/render_local.h"
#include "platform/render_programs.h"

/// Texture stages the fixed-function emulation evaluates.
inline constexpr int gl_ff_stages = 4;
/// Lights the fixed-function emulation evaluates per vertex.
inline constexpr int gl_ff_lights = 8;
/// Texture stages a program can sample, and texture coordinates a vertex stage passes on.
inline constexpr int gl_stages = 8;

/// Texture units: stage i binds its 2D texture to unit i, its cube to 8 + i, its volume to
/// 16 + i and its array to 24 + i, so one program can read a stage as any of the four; unit 32
/// serves uploads.
inline constexpr int gl_unit_2d = 0, gl_unit_cube = 8, gl_unit_volume = 16, gl_unit_array = 24;
inline constexpr int gl_unit_scratch = 32;
/// Texture units the backend needs of the driver.
inline constexpr int gl_units_needed = 33;

/// Uniform buffer bindings.
inline constexpr GLuint gl_binding_vertex_state = 0, gl_binding_fragment_state = 1;
inline constexpr GLuint gl_binding_vertex_constants = 2, gl_binding_pixel_constants = 3;

// The std140 images of the blocks "VertexState" and "FragmentState". Matrices are
// stored as our row-vector matrices; read column-major by GLSL they become the
// transpose, so "M * v" in the shader computes the row-vector "v * M".
struct GlVertexState {
    // Read by every vertex stage: the fixed function's and each program's epilogue.
    float screen[4];                // viewport width, height, x, y (pixels)
    float device[4];                // depth already 0..1 (1) or -1..1 (0), point size
    float clip[6][4];               // user clip planes in clip space of the current view and projection
    int32_t clip_mask[4];           // enabled planes (bit per plane)
    // Fixed function only.
    float world[4][16];
    float normal_matrix[16];        // inverse transpose of world 0 * view (upper 3x3 used)
    float view[16];
    float proj[16];
    float tex_matrix[gl_ff_stages][16];
    float light_diffuse[gl_ff_lights][4];
    float light_specular[gl_ff_lights][4];
    float light_ambient[gl_ff_lights][4];
    float light_position[gl_ff_lights][4];   // camera space; w = light type
    float light_direction[gl_ff_lights][4];  // camera space, unit; w = range
    float light_atten[gl_ff_lights][4];      // a0, a1, a2, falloff
    float light_spot[gl_ff_lights][4];       // cos(theta / 2), cos(phi / 2)
    float mat_diffuse[4], mat_ambient[4], mat_specular[4], mat_emissive[4];
    float scene_ambient[4];
    float fog[4];                   // start, end, density
    float material[4];              // specular power
    float point[4];                 // size min, size max, scale a, scale b
    float point2[4];                // scale c
    int32_t flags0[4];              // lighting, light count, specular enable, normalize normals
    int32_t flags1[4];              // diffuse, ambient, specular, emissive source: 0 material, 1 colour 1, 2 colour 2
    int32_t flags2[4];              // fog vertex mode, fog table mode, fog enable, range fog
    int32_t flags3[4];              // pretransformed, blend weights used, has point size, point scale
    int32_t flags4[4];              // has diffuse, has specular, has normal, local viewer
    int32_t stage_tex[gl_ff_stages][4];    // coordinate set, generation (0..4), transform flags, floats in the set
};

struct GlFragmentState {
    // Read by every pixel stage: the fixed function's and each program's epilogue.
    float fog_color[4];
    float fog[4];                   // start, end, density
    float alpha[4];                 // alpha reference 0..255
    int32_t flags[4];               // fog table mode, fog enable, alpha function, alpha test enable
    int32_t stage_kind[2][4];       // texture bound per stage 0..7: 0 none, 1 2D, 2 cube, 3 volume, 4 array
    // Fixed function only.
    float tfactor[4];
    int32_t flags2[4];              // specular enable, point sprite
    int32_t stage_color[gl_ff_stages][4];  // op, arg1, arg2, arg0
    int32_t stage_alpha[gl_ff_stages][4];
};

/// A CPU image of one block and the byte range changed since it was last sent.
template <class Block>
struct GlBlockImage {
    Block data{};
    size_t lo = sizeof(Block), hi = 0;
    /// Writes n bytes at field (a member of data) when they differ, widening the changed range.
    void put(void* field, const void* src, size_t n) {
        if (n == 0 || std::memcmp(field, src, n) == 0) return;
        std::memcpy(field, src, n);
        const size_t at = static_cast<size_t>(static_cast<uint8_t*>(field) - reinterpret_cast<uint8_t*>(&data));
        lo = std::min(lo, at);
        hi = std::max(hi, at + n);
    }
    bool dirty() const { return hi > lo; }
    void clean() {
        lo = sizeof(Block);
        hi = 0;
    }
};

/// Parts of the blocks a state change can touch (bits).
inline constexpr uint32_t gl_part_vertex_common = 1;      ///< viewport, clip planes, point size
inline constexpr uint32_t gl_part_vertex_world = 2;       ///< world matrices 0..3
inline constexpr uint32_t gl_part_vertex_view = 4;        ///< view and projection
inline constexpr uint32_t gl_part_vertex_texture = 8;     ///< texture matrices
inline constexpr uint32_t gl_part_vertex_lights = 16;
inline constexpr uint32_t gl_part_vertex_material = 32;
inline constexpr uint32_t gl_part_vertex_render = 64;     ///< lighting, fog, points, vertex format, coordinates
inline constexpr uint32_t gl_part_fragment_common = 128;  ///< fog, alpha test, stage texture kinds
inline constexpr uint32_t gl_part_fragment_fixed = 256;   ///< texture factor, specular, stage operations
inline constexpr uint32_t gl_parts_vertex_fixed = gl_part_vertex_world | gl_part_vertex_view | gl_part_vertex_texture |
                                                  gl_part_vertex_lights | gl_part_vertex_material | gl_part_vertex_render;

/// What the fixed-function vertex part keeps between fills.
struct GlFixedVertexCache {
    int light_count = 0;
    bool normal_stale = true;  // world or view moved since the normal matrix was sent
};

/// The parts of the blocks a set of state changes can touch.
uint32_t gl_pending_parts(const RenderChanges& c);
/// Fills the parts of the blocks from the state (see gl_part_*).
void gl_fill_vertex_common(GlBlockImage<GlVertexState>& img, const RenderStateBlock& s, bool depth01);
void gl_fill_vertex_fixed(GlBlockImage<GlVertexState>& img, const RenderStateBlock& s, uint32_t parts,
                          GlFixedVertexCache& cache);
/// stage_kind: the kind of texture bound per stage (gl_stages entries).
void gl_fill_fragment_common(GlBlockImage<GlFragmentState>& img, const RenderStateBlock& s, const int* stage_kind);
void gl_fill_fragment_fixed(GlBlockImage<GlFragmentState>& img, const RenderStateBlock& s);

/// Compiles one shader; 0 on failure with the compiler's message in `error`.
GLuint gl_compile_shader(GLenum type, const std::string& source, std::string& error);
/// Links a vertex and a fragment shader into a program and connects its blocks and
/// samplers to the backend's bindings and units; 0 on failure with the message in `error`.
GLuint gl_link_program(GLuint vertex_shader, GLuint fragment_shader, std::string& error);

/// The switches of the fixed-function stages a state selects: what a variant compiles in.
/// Two states with equal keys draw with the same variant; switches a state leaves without
/// effect (a disabled stage's arguments, the lights of an unlit draw) are zero.
struct GlFixedVertexKey {
    int32_t flags[5][4];                  // flags0 .. flags4 of the vertex block
    int32_t stage_tex[gl_ff_stages][4];   // of the stages the pixel stage reads, else zero
    int32_t light_type[gl_ff_lights];     // of the lights in use
};
struct GlFixedFragmentKey {
    int32_t flags[4];                     // fog table mode, fog enable, alpha function, alpha test
    int32_t flags2[4];                    // specular, point sprite
    int32_t stages;                       // stages before the first disabled one
    int32_t stage_kind[gl_ff_stages];
    int32_t stage_color[gl_ff_stages][4];
    int32_t stage_alpha[gl_ff_stages][4];
    int32_t colour;                       // 0: no colour is written and no pixel is discarded
};
/// The switches a numbered pixel program's epilogue and stage reads depend on: the fog
/// and alpha test modes and the kind of texture each stage holds. A program compiled with
/// them as constants keeps only the reads of the kinds bound (the software rasteriser
/// otherwise runs every kind's read of every stage it may sample, masked or not).
struct GlProgramFragmentKey {
    int32_t flags[4];                  // fog table mode, fog enable, alpha function, alpha test
    int32_t stage_kind[gl_stages];
};
GlProgramFragmentKey gl_program_fragment_key(const GlFragmentState& b);
std::string gl_program_fragment_defines(const GlProgramFragmentKey* key);

/// The keys of the blocks as filled. stages_read: texture coordinates the pixel stage reads;
/// colour_read: whether it reads the vertex colours. colour_written: whether any colour channel
/// is written: without it (and without alpha test) only coverage counts, for depth and stencil.
GlFixedVertexKey gl_fixed_vertex_key(const GlVertexState& b, int stages_read, bool colour_read = true);
GlFixedFragmentKey gl_fixed_fragment_key(const GlFragmentState& b, bool colour_written = true);
/// The switch definitions the stages' GLSL starts with: read from the blocks (no key, the
/// general stages) or constants of a key (a variant).
std::string gl_fixed_vertex_defines(const GlFixedVertexKey* key);
std::string gl_fixed_fragment_defines(const GlFixedFragmentKey* key);

/// Full GLSL of the fixed-function emulation's vertex and fragment stages under the definitions.
std::string gl_fixed_vertex_source(const std::string& defines);
std::string gl_fixed_fragment_source(const std::string& defines);
/// Full GLSL of a numbered program: its body inside the prelude of its kind; a pixel
/// program's switches are read from the blocks (no key) or compiled in (a variant).
std::string gl_program_source(ProgramKind kind, const std::string& body, const GlProgramFragmentKey* key = nullptr);
