// Variants of the fixed-function emulation. The general stages read every
// switch (lighting, light types, texture-stage operations, fog and alpha test
// modes) from the state blocks and branch on it per vertex and per pixel; a
// variant has those switches compiled in as constants, so the compiler drops
// every path the state does not take. Values (matrices, colours, fog range,
// alpha reference) stay in the blocks, so a variant serves every draw with
// the same switches.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gl_local.h"

namespace {

void append_ivec4(std::string& out, const int32_t v[4]) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "ivec4(%d, %d, %d, %d)", v[0], v[1], v[2], v[3]);
    out += buf;
}

void define_ivec4(std::string& out, const char* name, const int32_t v[4]) {
    out += "#define ";
    out += name;
    out += ' ';
    append_ivec4(out, v);
    out += '\n';
}

// "const ivec4 name[n] = ivec4[n](...);"
void const_ivec4_array(std::string& out, const char* name, const int32_t (*v)[4], int n) {
    out += "const ivec4 " + std::string(name) + "[" + std::to_string(n) + "] = ivec4[" + std::to_string(n) + "](";
    for (int i = 0; i < n; ++i) {
        if (i) out += ", ";
        append_ivec4(out, v[i]);
    }
    out += ");\n";
}

// Colour and alpha operations of the classic stages that read their third argument.
bool reads_arg0(int32_t op) { return op == 25 || op == 26; }

constexpr int32_t kOpDisable = 1;

}  // namespace

GlFixedFragmentKey gl_fixed_fragment_key(const GlFragmentState& b, bool colour_written) {
    GlFixedFragmentKey k;
    std::memset(&k, 0, sizeof k);
    const bool fog = b.flags[1] != 0, alpha_test = b.flags[3] != 0;
    if (!colour_written && !alpha_test) {
        // Only coverage counts (a depth or stencil pass): no stage, fog or colour is computed.
        for (int i = 0; i < gl_ff_stages; ++i) k.stage_color[i][0] = kOpDisable;
        return k;
    }
    k.colour = 1;
    std::memcpy(k.flags2, b.flags2, sizeof k.flags2);
    k.flags[0] = fog ? b.flags[0] : 0;
    k.flags[1] = fog;
    k.flags[2] = alpha_test ? b.flags[2] : 0;
    k.flags[3] = alpha_test;
    bool on = true;
    for (int i = 0; i < gl_ff_stages; ++i) {
        on = on && b.stage_color[i][0] != kOpDisable;
        if (!on) {
            // The chain ends at the first disabled stage: what follows it is never evaluated.
            k.stage_color[i][0] = kOpDisable;
            continue;
        }
        ++k.stages;
        std::memcpy(k.stage_color[i], b.stage_color[i], 16);
        std::memcpy(k.stage_alpha[i], b.stage_alpha[i], 16);
        if (!reads_arg0(k.stage_color[i][0])) k.stage_color[i][3] = 0;
        if (k.stage_alpha[i][0] == kOpDisable) k.stage_alpha[i][1] = k.stage_alpha[i][2] = 0;
        if (!reads_arg0(k.stage_alpha[i][0])) k.stage_alpha[i][3] = 0;
        k.stage_kind[i] = b.stage_kind[i / 4][i % 4];
    }
    return k;
}

GlFixedVertexKey gl_fixed_vertex_key(const GlVertexState& b, int stages_read, bool colour_read) {
    GlFixedVertexKey k;
    std::memset(&k, 0, sizeof k);
    std::memcpy(k.flags[0], b.flags0, 16);
    std::memcpy(k.flags[1], b.flags1, 16);
    std::memcpy(k.flags[2], b.flags2, 16);
    std::memcpy(k.flags[3], b.flags3, 16);
    std::memcpy(k.flags[4], b.flags4, 16);
    k.flags[4][2] = 0;  // whether the vertex has a normal: its attribute then reads 0
    if (!colour_read) {
        // Nothing reads the colours or the fog factor: no lighting, no fog.
        k.flags[0][0] = 0;
        k.flags[2][2] = 0;
        k.flags[4][0] = k.flags[4][1] = 0;
    }
    if (!k.flags[2][2]) std::memset(k.flags[2], 0, 16);  // no fog
    const bool pretransformed = k.flags[3][0] != 0;
    if (pretransformed) {
        // Positions in pixels: no transform, lighting, blending or point scaling.
        std::memset(k.flags[0], 0, 16);
        k.flags[3][1] = k.flags[3][3] = 0;
        k.flags[4][3] = 0;
    }
    if (!k.flags[0][0]) {
        // Unlit: the material sources, lights and viewer do not matter; normalising still
        // serves the generated coordinates.
        k.flags[0][1] = k.flags[0][2] = 0;
        std::memset(k.flags[1], 0, 16);
        k.flags[4][3] = 0;
    }
    for (int i = 0; i < k.flags[0][1] && i < gl_ff_lights; ++i)
        k.light_type[i] = static_cast<int32_t>(b.light_position[i][3]);
    for (int i = 0; i < stages_read && i < gl_ff_stages; ++i) std::memcpy(k.stage_tex[i], b.stage_tex[i], 16);
    return k;
}

std::string gl_fixed_vertex_defines(const GlFixedVertexKey* k) {
    if (!k) {
        return "#define VS_FLAGS0 u_flags0\n#define VS_FLAGS1 u_flags1\n#define VS_FLAGS2 u_flags2\n"
               "#define VS_FLAGS3 u_flags3\n#define VS_FLAGS4 u_flags4\n"
               "#define VS_STAGE_TEX(i) u_stage_tex[i]\n#define VS_LIGHT_TYPE(i) int(u_light_position[i].w)\n";
    }
    std::string s;
    const char* names[5] = {"VS_FLAGS0", "VS_FLAGS1", "VS_FLAGS2", "VS_FLAGS3", "VS_FLAGS4"};
    for (int i = 0; i < 5; ++i) define_ivec4(s, names[i], k->flags[i]);
    const_ivec4_array(s, "k_stage_tex", k->stage_tex, gl_ff_stages);
    s += "const int k_light_type[8] = int[8](";
    for (int i = 0; i < gl_ff_lights; ++i) s += (i ? ", " : "") + std::to_string(k->light_type[i]);
    s += ");\n#define VS_STAGE_TEX(i) k_stage_tex[i]\n#define VS_LIGHT_TYPE(i) k_light_type[i]\n";
    return s;
}

GlProgramFragmentKey gl_program_fragment_key(const GlFragmentState& b) {
    GlProgramFragmentKey k;
    std::memset(&k, 0, sizeof k);
    const bool fog = b.flags[1] != 0, alpha_test = b.flags[3] != 0;
    k.flags[0] = fog ? b.flags[0] : 0;
    k.flags[1] = fog;
    k.flags[2] = alpha_test ? b.flags[2] : 0;
    k.flags[3] = alpha_test;
    for (int i = 0; i < gl_stages; ++i) k.stage_kind[i] = b.stage_kind[i / 4][i % 4];
    return k;
}

std::string gl_program_fragment_defines(const GlProgramFragmentKey* k) {
    std::string s = gl_fixed_fragment_defines(nullptr);
    if (!k) return s;
    // The general definitions first, then the key's two in their place.
    s += "#undef FS_FLAGS\n#undef FS_STAGE_KIND\n";
    define_ivec4(s, "FS_FLAGS", k->flags);
    s += "const int k_stage_kind[8] = int[8](";
    for (int i = 0; i < gl_stages; ++i) s += (i ? ", " : "") + std::to_string(k->stage_kind[i]);
    s += ");\n#define FS_STAGE_KIND(i) k_stage_kind[i]\n";
    return s;
}

std::string gl_fixed_fragment_defines(const GlFixedFragmentKey* k) {
    if (!k) {
        return "#define FS_FLAGS f_flags\n#define FS_FLAGS2 f_flags2\n#define FS_STAGE_COLOR(i) f_stage_color[i]\n"
               "#define FS_STAGE_ALPHA(i) f_stage_alpha[i]\n#define FS_STAGE_KIND(i) f_stage_kind[(i) / 4][(i) % 4]\n";
    }
    std::string s = k->colour ? "" : "#define FS_NO_COLOUR\n";
    define_ivec4(s, "FS_FLAGS", k->flags);
    define_ivec4(s, "FS_FLAGS2", k->flags2);
    const_ivec4_array(s, "k_stage_color", k->stage_color, gl_ff_stages);
    const_ivec4_array(s, "k_stage_alpha", k->stage_alpha, gl_ff_stages);
    // Stages past the emulated four read as empty.
    s += "const int k_stage_kind[8] = int[8](";
    for (int i = 0; i < gl_stages; ++i) s += (i ? ", " : "") + std::to_string(i < gl_ff_stages ? k->stage_kind[i] : 0);
    s += ");\n#define FS_STAGE_COLOR(i) k_stage_color[i]\n#define FS_STAGE_ALPHA(i) k_stage_alpha[i]\n"
         "#define FS_STAGE_KIND(i) k_stage_kind[i]\n";
    return s;
}
