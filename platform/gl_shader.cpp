// The fixed-function emulation program: transform, vertex blending, lighting,
// texture coordinate generation and transforms, texture stages, alpha test,
// specular add and fog, all driven by one uniform block.
#include <string>

#include "platform/gl_local.h"
#include "platform/platform_log.h"

namespace {

const char* kBlock = R"(
layout(std140) uniform FixedFunction {
    mat4 u_world[4];
    mat4 u_view;
    mat4 u_proj;
    mat4 u_normal_matrix;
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
    vec4 u_fog_color;
    vec4 u_fog;
    vec4 u_clip[6];
    vec4 u_tfactor;
    vec4 u_misc;
    vec4 u_screen;
    vec4 u_point;
    vec4 u_point2;
    ivec4 u_flags0;
    ivec4 u_flags1;
    ivec4 u_flags2;
    ivec4 u_flags3;
    ivec4 u_flags4;
    ivec4 u_flags5;
    ivec4 u_stage_color[4];
    ivec4 u_stage_alpha[4];
    ivec4 u_stage_tex[4];
    ivec4 u_stage_tex2[4];
};

float fog_factor(int mode, float d) {
    if (mode == 3) {
        float range = u_fog.y - u_fog.x;
        return range != 0.0 ? (u_fog.y - d) / range : 1.0;
    }
    if (mode == 1) return exp(-u_fog.z * d);
    if (mode == 2) { float x = u_fog.z * d; return exp(-x * x); }
    return 1.0;
}
)";

const char* kVertex = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_weights;
layout(location = 3) in vec3 a_normal;
layout(location = 4) in float a_psize;
layout(location = 5) in vec4 a_diffuse;
layout(location = 6) in vec4 a_specular;
layout(location = 7) in vec4 a_tex0;
layout(location = 8) in vec4 a_tex1;
layout(location = 9) in vec4 a_tex2;
layout(location = 10) in vec4 a_tex3;

out vec4 v_diffuse;
out vec4 v_specular;
out vec4 v_tex[4];
out float v_fog;
out float v_depth;
out float gl_ClipDistance[6];

vec4 source_colour(int src, vec4 material, vec4 d, vec4 s) {
    if (src == 1) return d;
    if (src == 2) return s;
    return material;
}

vec4 raw_coords(int set) {
    if (set == 0) return a_tex0;
    if (set == 1) return a_tex1;
    if (set == 2) return a_tex2;
    return a_tex3;
}

vec4 stage_coords(int i, vec3 P, vec3 N) {
    ivec4 st = u_stage_tex[i];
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
        int n = u_stage_tex2[i].x;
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
    vec4 dcol = u_flags4.x != 0 ? a_diffuse : vec4(1.0);
    vec4 scol = u_flags4.y != 0 ? a_specular : vec4(0.0);
    vec3 P = vec3(0.0);
    vec3 N = vec3(0.0, 0.0, 1.0);
    v_fog = 1.0;
    if (u_flags3.x != 0) {
        // Pre-transformed: pixel coordinates with centres on integers, z 0..1, 1/w.
        float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;
        float x = (a_position.x + 0.5 - u_screen.z) / u_screen.x * 2.0 - 1.0;
        float y = (a_position.y + 0.5 - u_screen.w) / u_screen.y * 2.0 - 1.0;
        float z = u_misc.w != 0.0 ? a_position.z : a_position.z * 2.0 - 1.0;
        gl_Position = vec4(x * w, y * w, z * w, w);
        for (int i = 0; i < 6; ++i) gl_ClipDistance[i] = 1.0;
        v_depth = w;
        if (u_flags2.z != 0 && u_flags2.x != 0 && u_flags2.y == 0 && u_flags4.y != 0) v_fog = scol.a;
        v_diffuse = dcol;
        v_specular = scol;
        for (int i = 0; i < 4; ++i) v_tex[i] = stage_coords(i, P, N);
        gl_PointSize = u_flags5.z != 0 ? a_psize : u_misc.z;
        return;
    }
    vec4 pos = vec4(a_position.xyz, 1.0);
    vec4 world_pos;
    vec3 world_normal;
    int nw = u_flags3.y;
    if (nw > 0) {
        float wsum = 0.0;
        world_pos = vec4(0.0);
        vec3 eye_n = vec3(0.0);
        for (int i = 0; i < nw; ++i) {
            float wi = a_weights[i];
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
    if (u_flags0.w != 0 && dot(N, N) > 0.0) N = normalize(N);
    gl_Position = u_proj * eye;
    // Pixel centres sit on integer coordinates: move by half a pixel, then store rows top first.
    gl_Position.x += gl_Position.w / u_screen.x;
    gl_Position.y -= gl_Position.w / u_screen.y;
    if (u_misc.w == 0.0) gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    gl_Position.y = -gl_Position.y;
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = ((u_flags3.z >> i) & 1) != 0 ? dot(world_pos, u_clip[i]) : 1.0;

    if (u_flags0.x != 0) {
        vec4 md = source_colour(u_flags1.x, u_mat_diffuse, dcol, scol);
        vec4 ma = source_colour(u_flags1.y, u_mat_ambient, dcol, scol);
        vec4 ms = source_colour(u_flags1.z, u_mat_specular, dcol, scol);
        vec4 me = source_colour(u_flags1.w, u_mat_emissive, dcol, scol);
        vec3 amb = u_scene_ambient.rgb;
        vec3 diff = vec3(0.0);
        vec3 spec = vec3(0.0);
        vec3 V = u_flags4.w != 0 ? -normalize(P) : vec3(0.0, 0.0, -1.0);
        for (int i = 0; i < u_flags0.y; ++i) {
            int type = int(u_light_position[i].w);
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
                if (u_flags0.z != 0) {
                    float ndh = dot(N, normalize(L + V));
                    if (ndh > 0.0) spec += att * pow(ndh, u_misc.y) * u_light_specular[i].rgb;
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
    if (u_flags2.z != 0 && u_flags2.y == 0 && u_flags2.x != 0)
        v_fog = fog_factor(u_flags2.x, u_flags3.w != 0 ? length(P) : abs(P.z));
    for (int i = 0; i < 4; ++i) v_tex[i] = stage_coords(i, P, N);

    float size = u_flags5.z != 0 ? a_psize : u_misc.z;
    if (u_flags5.y != 0) {
        float d = length(P);
        size = u_screen.y * size * sqrt(1.0 / max(u_point.z + u_point.w * d + u_point2.x * d * d, 1e-6));
    }
    gl_PointSize = clamp(size, u_point.x, u_point.y);
}
)";

const char* kFragmentHead = R"(
in vec4 v_diffuse;
in vec4 v_specular;
in vec4 v_tex[4];
in float v_fog;
in float v_depth;
out vec4 o_color;

uniform sampler2D s_2d0, s_2d1, s_2d2, s_2d3;
uniform samplerCube s_cube0, s_cube1, s_cube2, s_cube3;
uniform sampler3D s_3d0, s_3d1, s_3d2, s_3d3;

vec4 arg(int a, vec4 cur, vec4 tex, vec4 diff, vec4 spec) {
    int sel = a & 15;
    vec4 v = sel == 0 ? diff : sel == 1 ? cur : sel == 2 ? tex : sel == 3 ? u_tfactor : sel == 4 ? spec : vec4(0.0);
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
    if (o == 14) return mix(a2, a1, u_tfactor.a);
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

// One texture stage; @ is replaced by the stage number.
const char* kStage = R"(
    if (go && u_stage_color[@].x != 1) {
        vec4 tc = v_tex[@];
        if (u_flags5.x != 0) tc = vec4(gl_PointCoord, 0.0, 1.0);
        if (tc.w != 1.0 && tc.w != 0.0) tc.xyz /= tc.w;
        int kind = u_stage_tex[@].w;
        vec4 tex = kind == 1 ? texture(s_2d@, tc.xy) : kind == 2 ? texture(s_cube@, tc.xyz)
                 : kind == 3 ? texture(s_3d@, tc.xyz) : vec4(1.0);
        ivec4 c = u_stage_color[@];
        ivec4 a = u_stage_alpha[@];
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

const char* kFragmentMain = R"(
void main() {
    vec4 cur = v_diffuse;
    bool go = true;
@STAGES@
    if (u_flags0.z != 0) cur.rgb = clamp(cur.rgb + v_specular.rgb, 0.0, 1.0);
    if (u_flags5.w != 0) {
        int a = int(floor(cur.a * 255.0 + 0.5));
        int ref = int(u_misc.x);
        int f = u_flags2.w;
        bool pass = f == 8 || (f == 2 && a < ref) || (f == 3 && a == ref) || (f == 4 && a <= ref) ||
                    (f == 5 && a > ref) || (f == 6 && a != ref) || (f == 7 && a >= ref);
        if (!pass) discard;
    }
    if (u_flags2.z != 0) {
        float f = u_flags2.y != 0 ? fog_factor(u_flags2.y, abs(v_depth)) : v_fog;
        cur.rgb = mix(u_fog_color.rgb, cur.rgb, clamp(f, 0.0, 1.0));
    }
    o_color = cur;
}
)";

GLuint compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        platform_log("render: shader compile failed: %s", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint gl_build_fixed_function_program() {
    const std::string head = "#version 330 core\n";
    std::string stages;
    for (int i = 0; i < gl_ff_stages; ++i) {
        // Sampler arrays cannot be indexed by a loop variable in GLSL 3.30: each stage is spelled out.
        const char digit = static_cast<char>('0' + i);
        for (const char* p = kStage; *p; ++p) stages.push_back(*p == '@' ? digit : *p);
    }
    std::string frag = std::string(kFragmentMain);
    frag.replace(frag.find("@STAGES@"), 8, stages);
    const GLuint vs = compile(GL_VERTEX_SHADER, head + kBlock + kVertex);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, head + kBlock + kFragmentHead + frag);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        platform_log("render: program link failed: %s", log);
        glDeleteProgram(prog);
        return 0;
    }
    glUseProgram(prog);
    const GLuint block = glGetUniformBlockIndex(prog, "FixedFunction");
    glUniformBlockBinding(prog, block, 0);
    for (int i = 0; i < gl_ff_stages; ++i) {
        const std::string n = std::to_string(i);
        glUniform1i(glGetUniformLocation(prog, ("s_2d" + n).c_str()), gl_unit_2d + i);
        glUniform1i(glGetUniformLocation(prog, ("s_cube" + n).c_str()), gl_unit_cube + i);
        glUniform1i(glGetUniformLocation(prog, ("s_3d" + n).c_str()), gl_unit_volume + i);
    }
    return prog;
}
