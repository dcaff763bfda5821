// Internals of the OpenGL backend: the uniform block of the fixed-function
// emulation program and the program builder.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

/// Texture stages the fixed-function program evaluates.
inline constexpr int gl_ff_stages = 4;
/// Lights the program evaluates per vertex.
inline constexpr int gl_ff_lights = 8;

// The std140 image of the program's uniform block "FixedFunction". Matrices are
// stored as our row-vector matrices; read column-major by GLSL they become the
// transpose, so "M * v" in the shader computes the row-vector "v * M".
struct GlFixedFunctionBlock {
    float world[4][16];
    float view[16];
    float proj[16];
    float normal_matrix[16];        // inverse transpose of world 0 * view (upper 3x3 used)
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
    float fog_color[4];
    float fog[4];                   // start, end, density
    float clip[6][4];               // world space planes
    float tfactor[4];
    float misc[4];                  // alpha ref 0..255, specular power, point size, depth 0..1 flag
    float screen[4];                // viewport width, height, x, y (pixels)
    float point[4];                 // size min, size max, scale a, scale b
    float point2[4];                // scale c
    int32_t flags0[4];              // lighting, light count, specular enable, normalize normals
    int32_t flags1[4];              // diffuse, ambient, specular, emissive source: 0 material, 1 colour 1, 2 colour 2
    int32_t flags2[4];              // fog vertex mode, fog table mode, fog enable, alpha function
    int32_t flags3[4];              // pretransformed, blend weights used, clip plane mask, range fog
    int32_t flags4[4];              // has diffuse, has specular, has normal, local viewer
    int32_t flags5[4];              // point sprite, point scale, has point size, alpha test enable
    int32_t stage_color[gl_ff_stages][4];  // op, arg1, arg2, arg0
    int32_t stage_alpha[gl_ff_stages][4];
    int32_t stage_tex[gl_ff_stages][4];    // coordinate set, generation (0..4), transform flags, sampler kind
    int32_t stage_tex2[gl_ff_stages][4];   // floats in the coordinate set
};

/// Texture units: stage i uses unit i (2D), 4 + i (cube), 8 + i (volume); 15 is scratch.
inline constexpr int gl_unit_2d = 0, gl_unit_cube = 4, gl_unit_volume = 8, gl_unit_scratch = 15;

/// Compiles and links the fixed-function program; 0 on failure (logged).
GLuint gl_build_fixed_function_program();
