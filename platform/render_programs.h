// Shader programs by number: a subsystem registers the GLSL source of each
// vertex or pixel program it selects (set_vertex_shader / set_pixel_shader)
// under the number the game knows it by. The registry belongs to the process,
// so registration may come before or after a device exists; a device compiles
// what is registered when it is created and anything later at its first use.
//
// A program is a GLSL 3.30 fragment of code: the device wraps it in a prelude
// that declares its inputs, the constant registers, the samplers and its
// outputs, and in a main() that maps the clip position, applies alpha test
// and fog as the fixed-function path does. See the notes in the repository
// (how to write a program) for the names the prelude gives.
//
// Vertex program: defines `void vertex_main()`, reads a_position (w = 1),
// a_normal, a_diffuse, a_specular, a_blend_weights, a_point_size, a_tex0 ..
// a_tex7 and the registers vc[0..255]; writes o_position (clip space as the
// game's projections give it: depth 0..w, y up), and optionally v_diffuse,
// v_specular, v_tex[0..7], v_fog (fog factor: 1 clear, 0 fully fogged) and
// o_point_size.
//
// Pixel program: defines `vec4 pixel_main()` returning the colour, reads
// v_diffuse, v_specular, v_tex[0..7], the registers pc[0..31] and the stage
// samplers s_2d0 .. s_2d7, s_cube0 .. s_cube7, s_3d0 .. s_3d7, s_arr0 ..
// s_arr7 (texture arrays: xy and the layer's number), or sample_stage0(vec3)
// .. sample_stage7(vec3), which read whatever texture is bound to the stage
// (2D at xy, cube or volume at xyz, an array as a volume: the nearest layer).
#pragma once

#include <cstddef>
#include <cstdint>

class RenderDevice;
struct Matrix;

/// Programs the registry holds at once.
inline constexpr uint32_t render_max_programs = 256;
/// Highest program number (program numbers are 1..render_max_program_number; 0 is the fixed function).
inline constexpr uint32_t render_max_program_number = 0xFFFF;
/// Longest source accepted, bytes.
inline constexpr size_t render_max_program_source = 64 * 1024;

/// The stage a program replaces.
enum class ProgramKind : uint8_t {
    vertex,  ///< Replaces transform, lighting and texture-coordinate generation.
    pixel,   ///< Replaces the texture stages and the specular add.
};

/// One program: its number, kind and GLSL source (the body the device wraps).
struct RenderProgramSource {
    uint32_t number = 0;
    ProgramKind kind = ProgramKind::vertex;
    const char* glsl = nullptr;
};

/// Registers a program. Registering the same number again with the same kind and
/// source is harmless; a different program under a number already taken, a number
/// outside 1..render_max_program_number, an empty or oversized source or a full
/// registry is refused with one log line. Any thread; the source is copied.
[[nodiscard]] bool render_register_program(const RenderProgramSource& program);
/// Registers each program of a table; false when any of them was refused.
[[nodiscard]] bool render_register_programs(const RenderProgramSource* programs, size_t count);
/// Whether a source is registered for the number (of either kind).
bool render_program_registered(uint32_t number);

/// Checks a source the way the null device compiles it: the entry point of its kind is
/// defined, brackets balance and every literal register index is in range. False, with the
/// reason in `message` (at most `size` bytes, terminated), when it would not compile.
[[nodiscard]] bool render_program_check(ProgramKind kind, const char* glsl, char* message, size_t size);

/// Four rows of transpose(m) into vertex registers first..first + 3: the form in
/// which programs read a matrix through m4x4 / m3x3.
void set_vertex_matrix_constants(RenderDevice& device, uint32_t first, const Matrix& m);
/// One vector (x, y, z, w) into a vertex register.
void set_vertex_vector_constant(RenderDevice& device, uint32_t reg, float x, float y, float z, float w);
/// One vector (x, y, z, w) into a pixel register.
void set_pixel_vector_constant(RenderDevice& device, uint32_t reg, float x, float y, float z, float w);
