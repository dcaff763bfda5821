// The thirty-three sea programs: for the FFT mesh and for the terrain's flattened
// water, one vertex and one pixel program for each mix of reflection and
// refraction; for the FFT mesh's triangles without foam a pixel program that
// leaves out the foam's reads, and for frames without a wake one that takes
// the foam from the vertices alone; and for the far flattened water a pixel program that takes the
// ripples' mean normal instead of reading them (and one without the sun's
// glint, for frames it cannot show in), with one vertex program that gives it
// the Fresnel term. Their inputs are the constants and stages the sea sets before
// it draws (sea_render.cpp):
//   vertex: vc[0..3] world x view x projection, vc[4..7] world x view (vc[6]
//     gives the view depth), vc[8] (2 / patch, 1 / patch, bump scroll, light
//     level), vc[10] (fog range, 1, 2.3 / fog range, e), vc[21] (detail
//     picture centre x, 0.5, centre z, 0.5 / half size), vc[22] (5 / under-
//     water visibility, k_bump, water level, 0.5 k_bump), vc[23] the far
//     water's normal, vc[24] (Fresnel exponent, 1 under water, 0, 0);
//   pixel: pc[3] body colour, pc[4] second colour, pc[5] light colour,
//     pc[6] (0.1 k_bump, 0.25 k_bump, k_bump, cell), pc[7] shallow colour,
//     pc[8] the ripples' mean normal (x, z) for the far flattened water,
//     pc[9] the far water's normal (the mean bumped, unit),
//     pc[17] camera about the patch origin (height as a distance), pc[20]
//     (towards the sun, light level).
// What passes from the vertex to the pixel program:
//   v_tex[0] = (spray u, v, foam or shallow factor, depth term)
//   v_tex[1] = (first bump u, v, second bump u, v), v_tex[2] = (third bump
//   u, v, detail picture u, v), v_tex[3] = clip position, v_tex[4] = object
//   position, v_tex[5] = normal.
#include <string>

#include "environment/environment.h"
#include "environment/environment_local.h"
#include "platform/render_programs.h"

namespace {

const char* kFftVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    float g = vc[8].w;
    v_diffuse = vec4(a_diffuse.rgb * g, DIFFUSE_ALPHA);
    float depth = dot(p, vc[6]);
    v_fog = pow(vc[10].w, -depth * vc[10].z);
    vec2 t = a_tex0.xy;
    vec2 scroll = vc[8].zw;
    v_tex[0] = vec4(0.5 * t, a_tex1.x * g, depth * vc[22].w);
    v_tex[1] = vec4(0.5 * t + scroll, t - scroll);
    v_tex[2] = vec4(2.0 * t + scroll, (p.x - vc[21].x) * vc[21].w + 0.5, (vc[21].z - p.z) * vc[21].w + 0.5);
    v_tex[3] = o_position;
    v_tex[4] = p;
    v_tex[5] = vec4(a_normal, 0.0);
}
)";

const char* kFlatVertex = R"(
void vertex_main() {
    float shallow = clamp((a_position.y - vc[22].z) * vc[22].x + 1.0, 0.0, 1.0);
    vec4 p = vec4(a_position.x, 0.0, a_position.z, 1.0);
    o_position = m4x4(p, 0);
    v_diffuse = vec4(1.0);
    float depth = dot(p, vc[6]);
    v_fog = pow(vc[10].w, -depth * vc[10].z);
    vec2 r = vec2(a_position.x * vc[8].x, a_position.z * vc[8].y);
    vec2 scroll = vc[8].zw;
    v_tex[0] = vec4(0.0, 0.0, shallow, depth * vc[22].w);
    v_tex[1] = vec4(r + scroll, 2.0 * r - scroll);
    v_tex[2] = vec4(4.0 * r + scroll, 0.0, 0.0);
    v_tex[3] = o_position;
    v_tex[4] = p;
    v_tex[5] = vec4(0.0, 1.0, 0.0, 0.0);
#ifdef FAR_FRESNEL
    // The far water's normal is the ripples' mean, so its Fresnel term follows
    // the view direction alone and changes too slowly across a triangle to be
    // read per pixel. The eye vector and normal are taken in view space, where
    // the pixel program's patch-space ones keep their angle.
    vec3 e = normalize(m4x4(p, 4).xyz - depth * vc[22].w * m3x3(vec3(0.0, 1.0, 0.0), 4));
    float t = clamp(dot(-m3x3(vc[23].xyz, 4), e) * SEA_LOOKUP_TEXELS - 0.5, 0.0, SEA_LOOKUP_TEXELS - 1.0);
    float i0 = floor(t);
    v_tex[1] = vec4(mix(fresnel_texel(i0), fresnel_texel(min(i0 + 1.0, SEA_LOOKUP_TEXELS - 1.0)), t - i0), 0.0, 0.0, 0.0);
#endif
}
)";

// The Fresnel lookup's texel i as the sea fills it (sea_lookup_texels): vc[24]
// = (exponent, 1 under water). The vertex program filters two of them as the
// texture's linear filter does at its clamped edges.
const char* kFresnelTexel = R"(
float fresnel_texel(float i) {
    float c = i / (SEA_LOOKUP_TEXELS - 1.0);
    float base = vc[24].y > 0.5 ? max(1.0, 2.0 * c) : 1.0 + c;
    return floor(255.0 * pow(base, vc[24].x)) / 255.0;
}
)";

// The steps every pixel program shares: bump, eye and half vectors, the
// screen position of the projective lookups (divided by the clip z), and the
// Fresnel and specular terms. BUMP and LOOKUP name the stages of the mode.
const char* kPixelCommon = R"(
vec2 sea_bump() {
#ifdef RIPPLE_MEAN
    return pc[8].xy;
#else
    vec2 b = texture(BUMP, v_tex[1].xy).xy + texture(BUMP, v_tex[1].zw).xy + texture(BUMP, v_tex[2].xy).xy;
    return b * 0.3333;
#endif
}
vec3 sea_eye() {
    vec3 e = v_tex[4].xyz - pc[17].xyz;
    e.y -= v_tex[0].w;
    return normalize(e);
}
vec2 sea_screen() {
    vec4 c = v_tex[3];
    return vec2(c.x / c.z * 0.5 + 0.5, -c.y / c.z * 0.5 + 0.5);
}
float sea_fresnel(vec3 n, vec3 e) { return texture(LOOKUP, vec2(dot(-n, e), 0.5)).g; }
float sea_specular(vec3 n, vec3 e) {
    vec3 h = normalize(pc[20].xyz - e);
    return texture(LOOKUP, vec2(dot(h, n), 0.5)).b;
}
)";

// FFT pixel programs: COLOUR(f, n, s) is the mode's mix.
const char* kFftPixel = R"(
vec4 pixel_main() {
    vec2 b = sea_bump();
    vec3 e = sea_eye();
    vec3 n = normalize(v_tex[5].xyz + vec3(pc[6].z * b.x, 0.0, pc[6].z * b.y));
    vec2 s = sea_screen();
    float f = sea_fresnel(n, e);
    vec3 colour = COLOUR;
#ifndef CALM
#ifdef UNWAKED
    float foam = clamp(v_tex[0].z, 0.0, 1.0);
#else
    float foam = clamp(texture(DETAIL, v_tex[2].zw).b + v_tex[0].z, 0.0, 1.0);
#endif
    colour += foam * texture(SPRAY, v_tex[0].xy).rgb;
#endif
    colour += pc[5].rgb * sea_specular(n, e);
    return vec4(colour, 1.0);
}
)";

// The far water's normal and Fresnel term come whole: pc[9] and the vertex program's v_tex[1].x.
const char* kFlatPixel = R"(
#ifdef RIPPLE_MEAN
vec3 flat_normal(vec2 b) { return pc[9].xyz; }
float flat_fresnel(vec3 n, vec3 e) { return v_tex[1].x; }
#else
vec3 flat_normal(vec2 b) { return normalize(vec3(pc[6].z * b.y, 1.0, pc[6].z * b.x)); }
float flat_fresnel(vec3 n, vec3 e) { return sea_fresnel(n, e); }
#endif
vec4 pixel_main() {
    vec2 b = sea_bump();
    vec3 e = sea_eye();
    vec3 n = flat_normal(b);
    vec2 s = sea_screen();
    float f = flat_fresnel(n, e);
    vec3 body = mix(pc[3].rgb, pc[7].rgb, v_tex[0].z);
    vec3 colour = COLOUR;
#ifndef NO_GLINT
    colour += pc[5].rgb * sea_specular(n, e);
#endif
    return vec4(colour, 1.0);
}
)";

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Stages of the two layouts: with a map (reflection or refraction) or without.
struct Stages {
    const char *bump, *lookup, *spray, *detail;
};
constexpr Stages kWithMaps{"s_2d0", "s_2d4", "s_2d3", "s_2d5"};
constexpr Stages kWithoutMaps{"s_2d1", "s_2d2", "s_2d0", "s_2d3"};

std::string pixel_source(const char* body, const Stages& st, const char* colour, bool far = false,
                         bool dull = false, bool calm = false, bool unwaked = false) {
    std::string text = std::string(far ? "#define RIPPLE_MEAN\n" : "") + (dull ? "#define NO_GLINT\n" : "") +
                       (calm ? "#define CALM\n" : "") + (unwaked ? "#define UNWAKED\n" : "") + kPixelCommon + body;
    replace_all(text, "COLOUR", colour);
    replace_all(text, "BUMP", st.bump);
    replace_all(text, "LOOKUP", st.lookup);
    replace_all(text, "SPRAY", st.spray);
    replace_all(text, "DETAIL", st.detail);
    return text;
}

// The colour mixes; reflection sits in stage 2, refraction in stage 1.
const char* kFftReflect = "mix(pc[3].rgb, texture(s_2d2, s + 0.25 * n.xz).rgb, f)";
const char* kFftBoth = "mix(texture(s_2d1, s + 0.1 * n.xz).rgb, texture(s_2d2, s + 0.25 * n.xz).rgb, f)";
const char* kFftRefract = "mix(texture(s_2d1, s + 0.1 * n.xz).rgb, pc[4].rgb, f)";
const char* kFftPlain = "mix(pc[3].rgb, pc[4].rgb, f)";
const char* kFlatReflect = "mix(body, texture(s_2d2, s + pc[6].y * b).rgb, f)";
const char* kFlatBoth = "mix(texture(s_2d1, s + pc[6].x * b).rgb, texture(s_2d2, s + pc[6].y * b).rgb, f)";
const char* kFlatRefract = "mix(texture(s_2d1, s + pc[6].x * b).rgb, pc[4].rgb, f)";
const char* kFlatPlain = "mix(body, pc[4].rgb, f)";

}  // namespace

bool register_sea_programs() {
    std::string fft_vertex = kFftVertex, fft_vertex_plain = kFftVertex;
    const std::string texels = "#define SEA_LOOKUP_TEXELS " + std::to_string(kSeaLookupTexels) + ".0\n";
    const std::string far_vertex = "#define FAR_FRESNEL\n" + texels + kFresnelTexel + kFlatVertex;
    replace_all(fft_vertex, "DIFFUSE_ALPHA", "0.0");
    replace_all(fft_vertex_plain, "DIFFUSE_ALPHA", "1.0");
    const std::string sources[] = {
        pixel_source(kFftPixel, kWithMaps, kFftReflect),     pixel_source(kFftPixel, kWithMaps, kFftBoth),
        pixel_source(kFftPixel, kWithMaps, kFftRefract),     pixel_source(kFftPixel, kWithoutMaps, kFftPlain),
        pixel_source(kFlatPixel, kWithMaps, kFlatReflect),   pixel_source(kFlatPixel, kWithMaps, kFlatBoth),
        pixel_source(kFlatPixel, kWithMaps, kFlatRefract),   pixel_source(kFlatPixel, kWithoutMaps, kFlatPlain),
        pixel_source(kFlatPixel, kWithMaps, kFlatReflect, true),   pixel_source(kFlatPixel, kWithMaps, kFlatBoth, true),
        pixel_source(kFlatPixel, kWithMaps, kFlatRefract, true),   pixel_source(kFlatPixel, kWithoutMaps, kFlatPlain, true),
        pixel_source(kFlatPixel, kWithMaps, kFlatReflect, true, true),   pixel_source(kFlatPixel, kWithMaps, kFlatBoth, true, true),
        pixel_source(kFlatPixel, kWithMaps, kFlatRefract, true, true),   pixel_source(kFlatPixel, kWithoutMaps, kFlatPlain, true, true),
        pixel_source(kFftPixel, kWithMaps, kFftReflect, false, false, true),
        pixel_source(kFftPixel, kWithMaps, kFftBoth, false, false, true),
        pixel_source(kFftPixel, kWithMaps, kFftRefract, false, false, true),
        pixel_source(kFftPixel, kWithoutMaps, kFftPlain, false, false, true),
        pixel_source(kFftPixel, kWithMaps, kFftReflect, false, false, false, true),
        pixel_source(kFftPixel, kWithMaps, kFftBoth, false, false, false, true),
        pixel_source(kFftPixel, kWithMaps, kFftRefract, false, false, false, true),
        pixel_source(kFftPixel, kWithoutMaps, kFftPlain, false, false, false, true),
    };
    const RenderProgramSource programs[] = {
        {150, ProgramKind::vertex, fft_vertex.c_str()},
        {151, ProgramKind::vertex, fft_vertex.c_str()},
        {154, ProgramKind::vertex, fft_vertex.c_str()},
        {156, ProgramKind::vertex, fft_vertex_plain.c_str()},
        {167, ProgramKind::vertex, kFlatVertex},
        {168, ProgramKind::vertex, kFlatVertex},
        {164, ProgramKind::vertex, kFlatVertex},
        {162, ProgramKind::vertex, kFlatVertex},
        {141, ProgramKind::pixel, sources[0].c_str()},
        {142, ProgramKind::pixel, sources[1].c_str()},
        {145, ProgramKind::pixel, sources[2].c_str()},
        {147, ProgramKind::pixel, sources[3].c_str()},
        {166, ProgramKind::pixel, sources[4].c_str()},
        {169, ProgramKind::pixel, sources[5].c_str()},
        {165, ProgramKind::pixel, sources[6].c_str()},
        {163, ProgramKind::pixel, sources[7].c_str()},
        {1330, ProgramKind::pixel, sources[8].c_str()},
        {1331, ProgramKind::pixel, sources[9].c_str()},
        {1332, ProgramKind::pixel, sources[10].c_str()},
        {1333, ProgramKind::pixel, sources[11].c_str()},
        {1335, ProgramKind::pixel, sources[12].c_str()},
        {1336, ProgramKind::pixel, sources[13].c_str()},
        {1337, ProgramKind::pixel, sources[14].c_str()},
        {1338, ProgramKind::pixel, sources[15].c_str()},
        {1340, ProgramKind::pixel, sources[16].c_str()},
        {1341, ProgramKind::pixel, sources[17].c_str()},
        {1342, ProgramKind::pixel, sources[18].c_str()},
        {1343, ProgramKind::pixel, sources[19].c_str()},
        {1344, ProgramKind::pixel, sources[20].c_str()},
        {1345, ProgramKind::pixel, sources[21].c_str()},
        {1346, ProgramKind::pixel, sources[22].c_str()},
        {1347, ProgramKind::pixel, sources[23].c_str()},
        {kSeaFarVertexProgram, ProgramKind::vertex, far_vertex.c_str()},
    };
    return render_register_programs(programs, sizeof programs / sizeof programs[0]);
}
