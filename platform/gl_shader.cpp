// The GLSL every stage shares (the state blocks, the vertex inputs, the
// position mapping, alpha test and fog after the pixel stage), the
// fixed-function emulation built on it, and compiling and linking.
#include <string>

#include "platform/gl_local.h"

namespace {

// Builds GLSL 3.30 source as strings and turns such text into GL shader and program objects. Each
// source starts with a shared head (version, defines, state block, fog function, stage inputs),
// followed either by the fixed-function code or by a supplied body that a generated main calls.
// The VS_ and FS_ macros used throughout the GLSL must come from the defines text. The vertex
// stage hands colours, coordinates, fog and depth to the fragment stage in v_ variables. The
// source builders make no GL calls; compiling and linking need a current context, and linking also
// assigns block bindings and sampler units.
const char* kVersion = "#version 330 core\n";

const char* kVertexState = R"(
layout(std140) uniform VertexState {
    vec4 u_screen;
    vec4 u_device;
    vec4 u_clip[6];
    ivec4 u_clip_mask;
    mat4 u_world[4];
    mat4 u_normal_matrix;
    mat4 u_view;
    mat4 u_proj;
    mat4 u_tex_matrix[4];
    vec4 u_light_diffuse[8];
    vec4 u_light_specular[8];
    vec4 u_light_ambient[8];
    vec4 u_light_position[8];
    vec4 u_light_direction[8];
    vec4 u_light_atten[8];
    vec4 u_light_spot[8];
    vec4 u_mat_diffuse, u_mat_ambient, u_mat_specular, u_mat_emissive;
    vec4 u_scene_ambient;
    vec4 u_fog;
    vec4 u_material;
    vec4 u_point;
    vec4 u_point2;
    ivec4 u_flags0;
    ivec4 u_flags1;
    ivec4 u_flags2;
    ivec4 u_flags3;
    ivec4 u_flags4;
    ivec4 u_stage_tex[4];
};
)";

// The same std140 rule holds here: f_stage_kind starts at byte 64 and f_stage_color at 128.
// f_alpha.x is the alpha reference on a 0 to 255 scale, since it is compared with alpha converted
// to that range.
const char* kFragmentState = R"(
layout(std140) uniform FragmentState {
    vec4 f_fog_color;
    vec4 f_fog;
    vec4 f_alpha;
    ivec4 f_flags;
    ivec4 f_stage_kind[2];
    vec4 f_tfactor;
    ivec4 f_flags2;
    ivec4 f_stage_color[4];
    ivec4 f_stage_alpha[4];
};
)";

// Both heads include this, because fog may be computed per vertex or per pixel. In linear mode
// fog.x is the start and fog.y the end: with 10 and 50, distance 20 gives 30 / 40 = 0.75. Equal
// start and end return 1 instead of dividing by zero. Modes 1 and 2 use fog.z as density.
const char* kFogFactor = R"(
// Fog factor at distance d: 1 clear, 0 fully fogged (before clamping).
float fog_factor(int mode, float d, vec4 fog) {
    if (mode == 3) {
        float range = fog.y - fog.x;
        return range != 0.0 ? (fog.y - d) / range : 1.0;
    }
    if (mode == 1) return exp(-fog.z * d);
    if (mode == 2) { float x = fog.z * d; return exp(-x * x); }
    return 1.0;
}
)";

// emit_position takes the clip distances from the position before it is adjusted; a disabled plane
// gets a constant 1.0 and so cuts nothing. Adding clip.w / u_screen.x moves x by 1/width after the
// perspective divide, which is half a pixel because that space is 2 units wide. The y shift comes
// before the flip, so the flip reverses its sign too. When u_device.x is 0, depth is remapped from
// 0..w to -w..w.
const char* kVertexInputs = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_blend_weights;
layout(location = 3) in vec3 a_normal;
layout(location = 4) in float a_point_size;
layout(location = 5) in vec4 a_diffuse;
layout(location = 6) in vec4 a_specular;
layout(location = 7) in vec4 a_tex0;
layout(location = 8) in vec4 a_tex1;
layout(location = 9) in vec4 a_tex2;
layout(location = 10) in vec4 a_tex3;
layout(location = 11) in vec4 a_tex4;
layout(location = 12) in vec4 a_tex5;
layout(location = 13) in vec4 a_tex6;
layout(location = 14) in vec4 a_tex7;

out vec4 v_diffuse;
out vec4 v_specular;
out vec4 v_tex[8];
out float v_fog;
out float v_depth;
out float gl_ClipDistance[6];

// Clip distances of the user planes, then the device's conventions: pixel
// centres on integer coordinates (half a pixel), depth 0..1 and rows stored
// top first.
void emit_position(vec4 clip) {
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((u_clip_mask.x >> i) & 1) != 0 ? dot(clip, u_clip[i]) : 1.0;
    clip.x += clip.w / u_screen.x;
    clip.y -= clip.w / u_screen.y;
    if (u_device.x == 0.0) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
}
)";

// Each stage has a sampler of every kind, and stage_kind chooses which to read. In
// array_as_volume, 4 layers and c.z = 0.375 give 1.5 - 0.5 = layer 1, whose slice spans 0.25 to
// 0.5. finish_pixel compares alpha as an integer, so 0.5 becomes 128; a function code outside 2 to
// 8 discards the pixel. Fog comes after the test and leaves alpha alone; a factor of 1 keeps the
// pixel's colour, 0 gives the fog colour.
const char* kFragmentInputs = R"(
in vec4 v_diffuse;
in vec4 v_specular;
in vec4 v_tex[8];
in float v_fog;
in float v_depth;
out vec4 o_color;

uniform sampler2D s_2d0, s_2d1, s_2d2, s_2d3, s_2d4, s_2d5, s_2d6, s_2d7;
uniform samplerCube s_cube0, s_cube1, s_cube2, s_cube3, s_cube4, s_cube5, s_cube6, s_cube7;
uniform sampler3D s_3d0, s_3d1, s_3d2, s_3d3, s_3d4, s_3d5, s_3d6, s_3d7;
uniform sampler2DArray s_arr0, s_arr1, s_arr2, s_arr3, s_arr4, s_arr5, s_arr6, s_arr7;

// Kind of texture bound to stage i: 0 none, 1 2D, 2 cube, 3 volume, 4 array.
int stage_kind(int i) { return FS_STAGE_KIND(i); }

// An array read at a volume coordinate: the layer whose slice holds c.z.
vec4 array_as_volume(sampler2DArray s, vec3 c) {
    return texture(s, vec3(c.xy, c.z * float(textureSize(s, 0).z) - 0.5));
}

// Alpha test and fog, as the device applies them after the pixel stage.
vec4 finish_pixel(vec4 c) {
    if (FS_FLAGS.w != 0) {
        int a = int(floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5));
        int ref = int(f_alpha.x);
        int f = FS_FLAGS.z;
        bool pass = f == 8 || (f == 2 && a < ref) || (f == 3 && a == ref) || (f == 4 && a <= ref) ||
                    (f == 5 && a > ref) || (f == 6 && a != ref) || (f == 7 && a >= ref);
        if (!pass) discard;
    }
    if (FS_FLAGS.y != 0) {
        float f = FS_FLAGS.x != 0 ? fog_factor(FS_FLAGS.x, abs(v_depth), f_fog) : v_fog;
        c.rgb = mix(f_fog_color.rgb, c.rgb, clamp(f, 0.0, 1.0));
    }
    return c;
}
)";

// Products with a matrix held transposed in registers first.. (its columns), as the classic
// m4x4 and m3x3 instructions compute them.
const char* kRegisterMatrices = R"(
vec4 m4x4(vec4 p, int first) {
    return vec4(dot(p, vc[first]), dot(p, vc[first + 1]), dot(p, vc[first + 2]), dot(p, vc[first + 3]));
}
vec3 m3x3(vec3 v, int first) {
    return vec3(dot(v, vc[first].xyz), dot(v, vc[first + 1].xyz), dot(v, vc[first + 2].xyz));
}
)";

// What a pixel program may call to read a stage whatever is bound to it; @ is the stage.
const char* kSampleStage = R"(
vec4 sample_stage@(vec3 c) {
    int k = stage_kind(@);
    return k == 1 ? texture(s_2d@, c.xy) : k == 2 ? texture(s_cube@, c) : k == 3 ? texture(s_3d@, c)
         : k == 4 ? array_as_volume(s_arr@, c) : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// Pre-transformed vertices return early, without matrices or lighting; their x, y and z are
// multiplied by w so that the later divide by w restores them. Otherwise nw weights blend nw + 1
// matrices, the last taking the remainder: 0.5 and 0.3 leave 0.2 for the third. With four
// matrices, nw must not exceed 3. Lighting works in view space and needs N and P first.
// stage_coords copies the last counted coordinate into w when bit 256 is set, for the fragment
// stage to divide by; otherwise w is 1.
const char* kFixedVertex = R"(
vec4 source_colour(int src, vec4 material, vec4 d, vec4 s) {
    if (src == 1) return d;
    if (src == 2) return s;
    return material;
}

vec4 raw_coords(int set) {
    if (set == 0) return a_tex0;
    if (set == 1) return a_tex1;
    if (set == 2) return a_tex2;
    if (set == 3) return a_tex3;
    if (set == 4) return a_tex4;
    if (set == 5) return a_tex5;
    if (set == 6) return a_tex6;
    return a_tex7;
}

vec4 stage_coords(int i, vec3 P, vec3 N) {
    ivec4 st = VS_STAGE_TEX(i);
    vec4 t;
    if (st.y == 1) t = vec4(N, 1.0);
    else if (st.y == 2) t = vec4(P, 1.0);
    else if (st.y == 3) t = vec4(reflect(normalize(P), N), 1.0);
    else if (st.y == 4) {
        vec3 r = reflect(normalize(P), N);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z - 1.0) * (r.z - 1.0));
        t = vec4(r.x / m + 0.5, -r.y / m + 0.5, 1.0, 0.0);
    } else {
        // Missing components: 1 right after the last given one, 0 beyond, so a 2D
        // coordinate meets the translation row of a 2D texture matrix.
        vec4 r = raw_coords(st.x);
        int n = st.w;
        t = vec4(r.x, n > 1 ? r.y : (n == 1 ? 1.0 : 0.0), n > 2 ? r.z : (n == 2 ? 1.0 : 0.0),
                 n > 3 ? r.w : (n == 3 ? 1.0 : 0.0));
    }
    int count = st.z & 7;
    if (count != 0) {
        t = u_tex_matrix[i] * t;
        if ((st.z & 256) != 0) {
            float q = count == 2 ? t.y : (count == 3 ? t.z : t.w);
            return vec4(t.xyz, q);
        }
    }
    return vec4(t.xyz, 1.0);
}

void main() {
    vec4 dcol = VS_FLAGS4.x != 0 ? a_diffuse : vec4(1.0);
    vec4 scol = VS_FLAGS4.y != 0 ? a_specular : vec4(0.0);
    vec3 P = vec3(0.0);
    vec3 N = vec3(0.0, 0.0, 1.0);
    v_fog = 1.0;
    for (int i = 4; i < 8; ++i) v_tex[i] = vec4(0.0, 0.0, 0.0, 1.0);
    if (VS_FLAGS3.x != 0) {
        // Pre-transformed: pixel coordinates with centres on integers, z 0..1, 1/w.
        float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
        float x = (a_position.x + 0.5 - u_screen.z) / u_screen.x * 2.0 - 1.0;
        float y = (a_position.y + 0.5 - u_screen.w) / u_screen.y * 2.0 - 1.0;
        float z = u_device.x != 0.0 ? a_position.z : a_position.z * 2.0 - 1.0;
        gl_Position = vec4(x * w, y * w, z * w, w);
        for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;
        v_depth = w;
        if (VS_FLAGS2.z != 0 && VS_FLAGS2.x != 0 && VS_FLAGS2.y == 0 && VS_FLAGS4.y != 0) v_fog = scol.a;
        v_diffuse = dcol;
        v_specular = scol;
        for (int i = 0; i < 4; ++i) v_tex[i] = stage_coords(i, P, N);
        gl_PointSize = VS_FLAGS3.z != 0 ? a_point_size : u_device.y;
        return;
    }
    vec4 pos = vec4(a_position.xyz, 1.0);
    vec4 world_pos;
    int nw = VS_FLAGS3.y;
    if (nw > 0) {
        float wsum = 0.0;
        world_pos = vec4(0.0);
        vec3 eye_n = vec3(0.0);
        for (int i = 0; i < nw; ++i) {
            float wi = a_blend_weights[i];
            wsum += wi;
            world_pos += wi * (u_world[i] * pos);
            eye_n += wi * (mat3(u_view) * (mat3(u_world[i]) * a_normal));
        }
        world_pos += (1.0 - wsum) * (u_world[nw] * pos);
        eye_n += (1.0 - wsum) * (mat3(u_view) * (mat3(u_world[nw]) * a_normal));
        N = eye_n;
    } else {
        world_pos = u_world[0] * pos;
        N = mat3(u_normal_matrix) * a_normal;
    }
    vec4 eye = u_view * world_pos;
    P = eye.xyz;
    if (VS_FLAGS0.w != 0 && dot(N, N) > 0.0) N = normalize(N);
    emit_position(u_proj * eye);

    if (VS_FLAGS0.x != 0) {
        vec4 md = source_colour(VS_FLAGS1.x, u_mat_diffuse, dcol, scol);
        vec4 ma = source_colour(VS_FLAGS1.y, u_mat_ambient, dcol, scol);
        vec4 ms = source_colour(VS_FLAGS1.z, u_mat_specular, dcol, scol);
        vec4 me = source_colour(VS_FLAGS1.w, u_mat_emissive, dcol, scol);
        vec3 amb = u_scene_ambient.rgb;
        vec3 diff = vec3(0.0);
        vec3 spec = vec3(0.0);
        vec3 V = VS_FLAGS4.w != 0 ? -normalize(P) : vec3(0.0, 0.0, -1.0);
        for (int i = 0; i < VS_FLAGS0.y; ++i) {
            int type = VS_LIGHT_TYPE(i);
            vec3 L;
            float att = 1.0;
            if (type == 3) {
                L = -u_light_direction[i].xyz;
            } else {
                vec3 d = u_light_position[i].xyz - P;
                float dist = length(d);
                if (dist > u_light_direction[i].w) continue;
                L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
                float den = u_light_atten[i].x + u_light_atten[i].y * dist + u_light_atten[i].z * dist * dist;
                att = den > 0.0 ? 1.0 / den : 1.0;
                if (type == 2) {
                    float rho = dot(-L, u_light_direction[i].xyz);
                    float ct = u_light_spot[i].x, cp = u_light_spot[i].y;
                    if (rho <= cp) att = 0.0;
                    else if (rho < ct) att *= pow((rho - cp) / max(ct - cp, 1e-6), u_light_atten[i].w);
                }
            }
            amb += att * u_light_ambient[i].rgb;
            float ndl = dot(N, L);
            if (ndl > 0.0) {
                diff += att * ndl * u_light_diffuse[i].rgb;
                if (VS_FLAGS0.z != 0) {
                    float ndh = dot(N, normalize(L + V));
                    if (ndh > 0.0) spec += att * pow(ndh, u_material.x) * u_light_specular[i].rgb;
                }
            }
        }
        v_diffuse = clamp(vec4(me.rgb + ma.rgb * amb + md.rgb * diff, md.a), 0.0, 1.0);
        v_specular = clamp(vec4(ms.rgb * spec, 0.0), 0.0, 1.0);
    } else {
        v_diffuse = dcol;
        v_specular = scol;
    }
    // Signed, so that a triangle crossing the camera plane interpolates it right;
    // the fragment stage takes the distance.
    v_depth = P.z;
    if (VS_FLAGS2.z != 0 && VS_FLAGS2.y == 0 && VS_FLAGS2.x != 0)
        v_fog = fog_factor(VS_FLAGS2.x, VS_FLAGS2.w != 0 ? length(P) : abs(P.z), u_fog);
    for (int i = 0; i < 4; ++i) v_tex[i] = stage_coords(i, P, N);

    float size = VS_FLAGS3.z != 0 ? a_point_size : u_device.y;
    if (VS_FLAGS3.w != 0) {
        float d = length(P);
        size = u_screen.y * size * sqrt(1.0 / max(u_point.z + u_point.w * d + u_point2.x * d * d, 1e-6));
    }
    gl_PointSize = clamp(size, u_point.x, u_point.y);
}
)";

// In arg the low four bits pick the source, 16 inverts it and 32 then spreads its alpha: 50 = 32 +
// 16 + 2 is one minus the texture's alpha. Operations 18 to 21 need a1's colour and alpha
// together, so colour arguments arrive as whole vectors, while the alpha call passes replicated
// alphas. Results may leave 0..1, as 4.0 * a1 * a2 can; the stage text clamps them before the next
// stage reads cur. An unlisted operation returns a1.
const char* kFixedFragmentHead = R"(
vec4 arg(int a, vec4 cur, vec4 tex, vec4 diff, vec4 spec) {
    int sel = a & 15;
    vec4 v = sel == 0 ? diff : sel == 1 ? cur : sel == 2 ? tex : sel == 3 ? f_tfactor : sel == 4 ? spec : vec4(0.0);
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = v.aaaa;
    return v;
}

// One operation on colour (rgb) or alpha (replicated); the alphas feed the blend ops.
vec4 op(int o, vec4 a1, vec4 a2, vec4 a0, float diff_a, float tex_a, float cur_a) {
    if (o == 2) return a1;
    if (o == 3) return a2;
    if (o == 4) return a1 * a2;
    if (o == 5) return 2.0 * a1 * a2;
    if (o == 6) return 4.0 * a1 * a2;
    if (o == 7) return a1 + a2;
    if (o == 8) return a1 + a2 - 0.5;
    if (o == 9) return 2.0 * (a1 + a2 - 0.5);
    if (o == 10) return a1 - a2;
    if (o == 11) return a1 + a2 - a1 * a2;
    if (o == 12) return mix(a2, a1, diff_a);
    if (o == 13) return mix(a2, a1, tex_a);
    if (o == 14) return mix(a2, a1, f_tfactor.a);
    if (o == 15) return a1 + a2 * (1.0 - tex_a);
    if (o == 16) return mix(a2, a1, cur_a);
    if (o == 18) return vec4(a1.rgb + a1.a * a2.rgb, a1.a);
    if (o == 19) return vec4(a1.rgb * a2.rgb + a1.a, a1.a * a2.a);
    if (o == 20) return vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a);
    if (o == 21) return vec4((vec3(1.0) - a1.rgb) * a2.rgb + a1.a, a1.a);
    if (o == 24) return vec4(clamp(dot(a1.rgb * 2.0 - 1.0, a2.rgb * 2.0 - 1.0), 0.0, 1.0));
    if (o == 25) return a0 + a1 * a2;
    if (o == 26) return a0 * a1 + (vec4(1.0) - a0) * a2;
    return a1;
}
)";

// One texture stage of the fixed function; @ is the stage.
const char* kFixedStage = R"(
    if (go && FS_STAGE_COLOR(@).x != 1) {
        vec4 tc = v_tex[@];
        if (FS_FLAGS2.y != 0) tc = vec4(gl_PointCoord, 0.0, 1.0);
        if (tc.w != 1.0 && tc.w != 0.0) tc.xyz /= tc.w;
        int kind = stage_kind(@);
        vec4 tex = kind == 1 ? texture(s_2d@, tc.xy) : kind == 2 ? texture(s_cube@, tc.xyz)
                 : kind == 3 ? texture(s_3d@, tc.xyz) : kind == 4 ? array_as_volume(s_arr@, tc.xyz) : vec4(1.0);
        ivec4 c = FS_STAGE_COLOR(@);
        ivec4 a = FS_STAGE_ALPHA(@);
        vec4 rc = op(c.x, arg(c.y, cur, tex, v_diffuse, v_specular), arg(c.z, cur, tex, v_diffuse, v_specular),
                     arg(c.w, cur, tex, v_diffuse, v_specular), v_diffuse.a, tex.a, cur.a);
        float ra = a.x == 1 ? cur.a
                 : op(a.x, arg(a.y, cur, tex, v_diffuse, v_specular).aaaa, arg(a.z, cur, tex, v_diffuse, v_specular).aaaa,
                      arg(a.w, cur, tex, v_diffuse, v_specular).aaaa, v_diffuse.a, tex.a, cur.a).a;
        cur = clamp(vec4(rc.rgb, ra), 0.0, 1.0);
    } else {
        go = false;
    }
)";

// Copies text with every @ replaced by the digit of stage i.
void append_for_stage(std::string& out, const char* text, int i) {
    // One character holds the stage number, so i must be 0 to 9.
    const char digit = static_cast<char>('0' + i);
    for (const char* p = text; *p; ++p) out.push_back(*p == '@' ? digit : *p);
}

// The order matters: #version must precede all other code, macros must be defined before they are
// used, and emit_position reads fields of the state block.
std::string vertex_head(const std::string& defines) {
    return std::string(kVersion) + defines + kVertexState + kFogFactor + kVertexInputs;
}
// finish_pixel calls fog_factor and reads f_ fields, so both must be declared ahead of
// kFragmentInputs.
std::string fragment_head(const std::string& defines) {
    return std::string(kVersion) + defines + kFragmentState + kFogFactor + kFragmentInputs;
}

// Needs a linked program, as block indices and uniform locations exist only after linking. The
// values set here are stored in the program, so once is enough unless it is linked again. The
// program is left current in the context.
GLuint set_up_program(GLuint prog) {
    auto bind_block = [&](const char* name, GLuint binding) {
        // A program has only some of the four blocks; the fixed-function shaders, for instance,
        // declare no constants block. A missing one gives GL_INVALID_INDEX and is skipped.
        const GLuint index = glGetUniformBlockIndex(prog, name);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(prog, index, binding);
    };
    bind_block("VertexState", gl_binding_vertex_state);
    bind_block("FragmentState", gl_binding_fragment_state);
    bind_block("VertexConstants", gl_binding_vertex_constants);
    bind_block("PixelConstants", gl_binding_pixel_constants);
    // glUniform1i writes to the current program, so this must come before the sampler loop.
    glUseProgram(prog);
    for (int i = 0; i < gl_stages; ++i) {
        const std::string n = std::to_string(i);
        // Samplers of different types may not share a texture unit when drawing, so each kind has
        // its own range of units: s_2d2 reads gl_unit_2d + 2. The ranges must not overlap.
        const struct {
            const char* prefix;
            int unit;
        } samplers[] = {{"s_2d", gl_unit_2d}, {"s_cube", gl_unit_cube}, {"s_3d", gl_unit_volume},
                        {"s_arr", gl_unit_array}};
        for (const auto& s : samplers) {
            const GLint loc = glGetUniformLocation(prog, (s.prefix + n).c_str());
            // The location is -1 for a sampler the linker dropped as unused; 0 is a valid
            // location.
            if (loc >= 0) glUniform1i(loc, s.unit + i);
        }
    }
    return prog;
}

}  // namespace

// The defines must supply VS_FLAGS0 to VS_FLAGS4, VS_STAGE_TEX and VS_LIGHT_TYPE.
std::string gl_fixed_vertex_source(const std::string& defines) { return vertex_head(defines) + kFixedVertex; }

std::string gl_fixed_fragment_source(const std::string& defines) {
    // Every stage's text reads and updates these two variables. cur carries the colour from stage
    // to stage, starting with the diffuse colour; go turns false at the first stage whose colour
    // operation is 1, which skips all later stages.
    std::string s = fragment_head(defines) + kFixedFragmentHead + "\nvoid main() {\n    vec4 cur = v_diffuse;\n    bool go = true;\n";
    // Samplers cannot be indexed by a loop variable in GLSL 3.30: each stage is spelled out.
    for (int i = 0; i < gl_ff_stages; ++i) append_for_stage(s, kFixedStage, i);
    // Specular is added after the last stage but before alpha test and fog. With FS_NO_COLOUR
    // defined, finish_pixel is not called, so no pixel is discarded by the alpha test.
    s += "    if (FS_FLAGS2.x != 0) cur.rgb = clamp(cur.rgb + v_specular.rgb, 0.0, 1.0);\n"
         "#ifdef FS_NO_COLOUR\n"
         "    o_color = vec4(0.0);\n"
         "#else\n"
         "    o_color = finish_pixel(cur);\n"
         "#endif\n}\n";
    return s;
}

std::string gl_program_source(ProgramKind kind, const std::string& body, const GlProgramFragmentKey* key) {
    if (kind == ProgramKind::vertex) {
        // The vc block precedes the matrix helpers that read it, and both precede the body that
        // may use them. Outputs get defaults before vertex_main, so a body that writes only some
        // of them still leaves the rest defined. The body writes o_position rather than
        // gl_Position, because emit_position must adjust the finished position afterwards.
        return vertex_head(gl_fixed_vertex_defines(nullptr)) +
               "layout(std140) uniform VertexConstants { vec4 vc[256]; };\n"
               "vec4 o_position;\nfloat o_point_size;\n" +
               kRegisterMatrices +
               "#line 1\n" +
               body +
               "\nvoid main() {\n"
               "    o_position = vec4(0.0, 0.0, 0.0, 1.0);\n"
               "    o_point_size = u_device.y;\n"
               "    v_diffuse = vec4(1.0);\n"
               "    v_specular = vec4(0.0);\n"
               "    for (int i = 0; i < 8; ++i) v_tex[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
               "    v_fog = 1.0;\n"
               "    vertex_main();\n"
               "    v_depth = o_position.w;\n"
               "    emit_position(o_position);\n"
               "    gl_PointSize = o_point_size;\n"
               "}\n";
    }
    std::string s = fragment_head(gl_program_fragment_defines(key)) + "layout(std140) uniform PixelConstants { vec4 pc[32]; };\n";
    // Defines sample_stage0 and its siblings ahead of the body, since GLSL functions must be
    // declared before they are called.
    for (int i = 0; i < gl_stages; ++i) append_for_stage(s, kSampleStage, i);
    return s + "#line 1\n" + body + "\nvoid main() { o_color = finish_pixel(pixel_main()); }\n";
}

// Returns a shader the caller owns, or 0 with the log in error. On success error is left
// unchanged.
GLuint gl_compile_shader(GLenum type, const std::string& source, std::string& error) {
    const GLuint s = glCreateShader(type);
    // The null length array makes GL read up to the terminating zero. GL copies the text, so
    // source need not outlive the call.
    const char* p = source.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    // Zero-filled, so error becomes an empty string if the driver writes no log; longer logs are
    // cut at 2047 characters.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
}

// Vertex inputs have explicit locations in the GLSL, so no attribute binding is needed before
// linking. Returns 0 and fills error on failure; the shaders stay the caller's in both cases.
GLuint gl_link_program(GLuint vertex_shader, GLuint fragment_shader, std::string& error) {
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vertex_shader);
    glAttachShader(prog, fragment_shader);
    glLinkProgram(prog);
    // A linked program keeps its code without its shaders. Detaching lets a later glDeleteShader
    // free them at once instead of waiting for the program's deletion.
    glDetachShader(prog, vertex_shader);
    glDetachShader(prog, fragment_shader);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    // Only a successful link may reach set_up_program, which queries the linked result.
    if (ok) return set_up_program(prog);
    char log[2048] = {};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    error = log;
    // Deleted only after its log has been read, as the log goes with the program.
    glDeleteProgram(prog);
    return 0;
}
