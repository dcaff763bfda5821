// The GLSL of the terrain's, the globe's and the vegetation's programs,
// registered by the numbers their passes select.
#include <algorithm>

#include "platform/render_programs.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Shared by the terrain's vertex programs: the patch position (patch space,
// absolute height), the lit colour c6 + c5 max(0, N . -c4) and the view depth.
// c12-c15 hold the world matrix untransposed: its second row reads the height.
#define TERRAIN_VERTEX_COMMON                                                       \
    "vec4 p = vec4(a_position.xyz, 1.0);\n"                                         \
    "o_position = m4x4(p, 0);\n"                                                    \
    "float depth = max(m4x4(p, 8).z, 0.0);\n"                                       \
    "float height = dot(p, vc[13]);\n"                                              \
    "vec4 lit = vc[6] + vc[5] * max(0.0, dot(a_normal, -vc[4].xyz));\n"            \
    "v_diffuse = vec4(clamp(lit.rgb, 0.0, 1.0), 1.0);\n"                            \
    "v_tex[0] = vec4(a_tex0.xyz, 1.0);\n"                                           \
    /* The camera's height over the vertex, floored: level with the camera the */  \
    /* share of the sight line below a plane stays finite. */                      \
    "float above = max(abs(vc[7].y - height), 0.1);\n"

// Layered terrain: c4 sun direction, c5 diffuse, c6 ambient, c7 = (fog top,
// camera altitude, fog top - camera altitude, detail range), c16 = (fog_air,
// 1, 2.3 / fog_air, e), c17 = (visibility, 1, 2.3 / fog_max, e), c20-c23 the
// shadow map's transposed W V P.
const char* kLayeredVertex =
    "void vertex_main() {\n" TERRAIN_VERTEX_COMMON
    "v_tex[1] = vec4(0.1 * a_position.x, 0.1 * a_position.z, a_tex0.z, 1.0);\n"
    "v_tex[2] = p;\n"
    "float detail = min(1.0, vc[7].w / max(depth, 1e-3));\n"
    "vec2 s = vec2(dot(p, vc[20]), dot(p, vc[21]));\n"
    "v_tex[3] = vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, detail, 1.0);\n"
    // The share of the sight line below the fog top fogs with the air's density;
    // the whole line with the high-altitude visibility.
    "float below = min(max(vc[7].x - height, vc[7].z), above);\n"
    "v_fog = min(exp(-vc[16].z * (below / above) * depth), exp(-vc[17].z * depth));\n"
    "}\n";

// The land textures by class. The class coordinate interpolated across a
// border between two classes would pass through the slices of every class
// numbered between them; instead the classes of the three corners of the
// pixel's triangle are each read at their own slice and blended by the
// pixel's weights in the triangle. The corners' coordinates follow from the
// pixel's own and their slope across the triangle (the screen derivatives).
// pc[8] maps (u, v) to quads: q = (u, v) * pc[8].xy + pc[8].zw; a quad's
// triangles meet along its (0, 0)-(1, 1) diagonal.
// With LAND_ONE_CLASS defined the program draws only triangles whose corners
// all have one class: its layer is read once, as the general reads would
// find every corner's layer the same and read that one alone. With
// LAND_TWO_CLASSES, triangles whose corners have two classes between them:
// each layer is read once with the weights of its corners summed.
#define LAND_CLASSES                                                                   \
    "struct LandCorners { vec3 layer; vec3 slice; vec3 weight; };\n"                  \
    "#ifdef LAND_ONE_CLASS\n"                                                         \
    "LandCorners land_corners(vec3 t) {\n"                                            \
    "    LandCorners c;\n"                                                            \
    "    c.layer = vec3(clamp(floor(t.z * 16.0 + 0.25), 0.0, 15.0));\n"                \
    "    c.slice = (c.layer + 0.5) / 16.0;\n"                                          \
    "    c.weight = vec3(1.0, 0.0, 0.0);\n"                                            \
    "    return c;\n"                                                                 \
    "}\n"                                                                             \
    "vec4 land_sample(sampler3D s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n"     \
    "    return textureGrad(s, vec3(xy, c.slice.x), vec3(gx, 0.0), vec3(gy, 0.0));\n" \
    "}\n"                                                                             \
    "vec4 land_sample(sampler2DArray s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n" \
    "    return textureLod(s, vec3(xy, c.layer.x), 0.0);\n"                           \
    "}\n"                                                                             \
    "#else\n"                                                                         \
    "LandCorners land_corners(vec3 t) {\n"                                            \
    "    vec2 q = t.xy * pc[8].xy + pc[8].zw;\n"                                      \
    "    vec2 qx = dFdx(q), qy = dFdy(q);\n"                                          \
    "    float wx = dFdx(t.z), wy = dFdy(t.z);\n"                                     \
    "    float det = qx.x * qy.y - qx.y * qy.x;\n"                                    \
    "    vec2 g = det != 0.0 ? vec2(wx * qy.y - wy * qx.y, wy * qx.x - wx * qy.x) / det : vec2(0.0);\n" \
    "    vec2 f = fract(q);\n"                                                        \
    "    bool upper = f.y > f.x;\n"                                                   \
    "    vec2 third = upper ? vec2(0.0, 1.0) : vec2(1.0, 0.0);\n"                     \
    "    LandCorners c;\n"                                                            \
    "    c.weight = upper ? vec3(1.0 - f.y, f.y - f.x, f.x) : vec3(1.0 - f.x, f.x - f.y, f.y);\n" \
    "    vec3 w = t.z + vec3(dot(g, -f), dot(g, third - f), dot(g, vec2(1.0) - f));\n" \
    /* A vertex holds (class + 0.25) / 16: the nearest class, the layer of an array, */ \
    /* read in a volume at its slice's centre. */                                      \
    "    c.layer = clamp(floor(w * 16.0 + 0.25), 0.0, 15.0);\n"                         \
    "    c.slice = (c.layer + 0.5) / 16.0;\n"                                           \
    "    return c;\n"                                                                 \
    "}\n"                                                                             \
    "#ifdef LAND_TWO_CLASSES\n"                                                       \
    /* The first corner's layer and the other one, with their corners' weights. */    \
    "vec4 land_sample(sampler3D s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n"     \
    "    vec3 dx = vec3(gx, 0.0), dy = vec3(gy, 0.0);\n"                              \
    "    float other = c.slice.y != c.slice.x ? c.slice.y : c.slice.z;\n"             \
    "    float first = dot(c.weight, vec3(equal(c.slice, vec3(c.slice.x))));\n"       \
    "    return first * textureGrad(s, vec3(xy, c.slice.x), dx, dy) +\n"              \
    "           (1.0 - first) * textureGrad(s, vec3(xy, other), dx, dy);\n"           \
    "}\n"                                                                             \
    "vec4 land_sample(sampler2DArray s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n" \
    "    float other = c.layer.y != c.layer.x ? c.layer.y : c.layer.z;\n"             \
    "    float first = dot(c.weight, vec3(equal(c.layer, vec3(c.layer.x))));\n"       \
    "    return first * textureLod(s, vec3(xy, c.layer.x), 0.0) +\n"                  \
    "           (1.0 - first) * textureLod(s, vec3(xy, other), 0.0);\n"               \
    "}\n"                                                                             \
    "#else\n"                                                                         \
    /* Explicit gradients, taken where every pixel runs: reads may be skipped per pixel. */ \
    "vec4 land_sample(sampler3D s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n"     \
    "    vec3 dx = vec3(gx, 0.0), dy = vec3(gy, 0.0);\n"                              \
    "    vec4 a = textureGrad(s, vec3(xy, c.slice.x), dx, dy);\n"                     \
    "    if (c.slice.y == c.slice.x && c.slice.z == c.slice.x) return a;\n"           \
    "    return c.weight.x * a + c.weight.y * textureGrad(s, vec3(xy, c.slice.y), dx, dy) +\n" \
    "           c.weight.z * textureGrad(s, vec3(xy, c.slice.z), dx, dy);\n"          \
    "}\n"                                                                             \
    /* The same from an array: one layer is a bilinear read where a slice is a trilinear one. */ \
    /* Class arrays have one level, read alike magnified or not: no slope is needed. */     \
    /* Where two classes meet, two corners share a layer: it is read once with */         \
    /* their weights summed, and a corner that adds nothing is not read. */              \
    "vec4 land_sample(sampler2DArray s, vec2 xy, vec2 gx, vec2 gy, LandCorners c) {\n" \
    "    vec4 a = textureLod(s, vec3(xy, c.layer.x), 0.0);\n"                         \
    "    if (c.layer.y == c.layer.x && c.layer.z == c.layer.x) return a;\n"           \
    "    vec3 w = c.weight;\n"                                                        \
    "    if (c.layer.y == c.layer.x) { w.x += w.y; w.y = 0.0; }\n"                    \
    "    if (c.layer.z == c.layer.x) { w.x += w.z; w.z = 0.0; }\n"                    \
    "    else if (c.layer.z == c.layer.y) { w.y += w.z; w.z = 0.0; }\n"               \
    "    vec4 sum = w.x * a;\n"                                                       \
    "    if (w.y > 0.0) sum += w.y * textureLod(s, vec3(xy, c.layer.y), 0.0);\n"      \
    "    if (w.z > 0.0) sum += w.z * textureLod(s, vec3(xy, c.layer.z), 0.0);\n"      \
    "    return sum;\n"                                                               \
    "}\n"                                                                             \
    "#endif\n"                                                                        \
    "#endif\n"                                                                        \
    /* Stage 0 the level texture by class (an array or a volume), or a photo as it is. */ \
    "vec4 land_stage0(vec3 t, vec2 gx, vec2 gy, LandCorners c) {\n"                   \
    "    int k = stage_kind(0);\n"                                                    \
    "    return k == 4 ? land_sample(s_arr0, t.xy, gx, gy, c) : k == 3 ? land_sample(s_3d0, t.xy, gx, gy, c)\n" \
    "         : k == 1 ? textureGrad(s_2d0, t.xy, gx, gy) : sample_stage0(t);\n"      \
    "}\n"                                                                             \
    "vec4 land_stage0(vec3 t, LandCorners c) { return land_stage0(t, dFdx(t.xy), dFdy(t.xy), c); }\n"

// The level texture by class, as the fixed-function stage would modulate it.
#define LAND_CLASS_PIXEL                                                 \
    LAND_CLASSES                                                         \
    "vec4 pixel_main() {\n"                                              \
    "vec4 c = land_stage0(v_tex[0].xyz, land_corners(v_tex[0].xyz));\n" \
    "return vec4(v_diffuse.rgb * c.rgb, c.a);\n"                         \
    "}\n"

// Stage 0 the class (array or volume) or photo (2D) texture, stage 1 the detail
// (by the same classes), by the detail weight. A read that would add less than a
// thousandth (the detail far away) or nothing (the class texture where the
// detail covers it) is skipped. A renderer without branches reads both all the
// same: the variants for draws that need one of them alone leave the other out
// (LAND_DETAIL_ONLY, LAND_GROUND_ONLY).
#define LAYERED_BLEND                                                                \
    "float w = v_tex[3].z;\n"                                                        \
    "LandCorners corners = land_corners(v_tex[0].xyz);\n"                            \
    "vec2 g0x = dFdx(v_tex[0].xy), g0y = dFdy(v_tex[0].xy);\n"                       \
    "vec2 g1x = dFdx(v_tex[1].xy), g1y = dFdy(v_tex[1].xy);\n"                       \
    "vec4 ground = vec4(0.0);\n"                                                     \
    "int k1 = stage_kind(1);\n"                                                      \
    "#ifndef LAND_GROUND_ONLY\n"                                                     \
    "if (w > 0.001) ground += w * (k1 == 4 ? land_sample(s_arr1, v_tex[1].xy, g1x, g1y, corners)\n" \
    "                            : k1 == 3 ? land_sample(s_3d1, v_tex[1].xy, g1x, g1y, corners)\n" \
    "                                      : textureGrad(s_2d1, v_tex[1].xy, g1x, g1y));\n" \
    "#endif\n"                                                                       \
    "#ifndef LAND_DETAIL_ONLY\n"                                                     \
    "if (w < 1.0) ground += (1.0 - w) * land_stage0(v_tex[0].xyz, g0x, g0y, corners);\n" \
    "#endif\n"

#define LAYERED_PIXEL LAND_CLASSES "vec4 pixel_main() {\n" LAYERED_BLEND "return v_diffuse * ground;\n}\n"

// The same darkened by the object shadow of stage 2, full within ten detail
// ranges. With LAND_OUTSIDE_SHADOW_MAP the draw lies wholly outside the map,
// whose border reads "lit": the read is left out and the pixels stay the same.
#define LAYERED_SHADOW_PIXEL                                                                                  \
    LAND_CLASSES "vec4 pixel_main() {\n" LAYERED_BLEND                                                       \
    "#ifdef LAND_OUTSIDE_SHADOW_MAP\n"                                                                        \
    "float shade = 0.0;\n"                                                                                    \
    "#else\n"                                                                                                 \
    "float shade = clamp(clamp(10.0 * w, 0.0, 1.0) * sample_stage2(vec3(v_tex[3].xy, 0.0)).a, 0.0, 1.0);\n" \
    "#endif\n"                                                                                                \
    "return vec4(v_diffuse.rgb * (1.0 - 0.65 * shade) * ground.rgb, v_diffuse.a);\n"                        \
    "}\n"

#define ONE "#define LAND_ONE_CLASS\n"
#define TWO "#define LAND_TWO_CLASSES\n"
#define DETAIL "#define LAND_DETAIL_ONLY\n"
#define GROUND "#define LAND_GROUND_ONLY\n"
#define OUTSIDE "#define LAND_OUTSIDE_SHADOW_MAP\n"
#define BY_COVERAGE(classes, pixel) {classes pixel, classes DETAIL pixel, classes GROUND pixel}

// By object shadow, classes of the corners less one and coverage.
const char* const kLayeredPixels[kLandShadowKinds][kCornerClassKinds][3] = {
    {BY_COVERAGE(ONE, LAYERED_PIXEL), BY_COVERAGE(TWO, LAYERED_PIXEL), BY_COVERAGE(, LAYERED_PIXEL)},
    {BY_COVERAGE(ONE, LAYERED_SHADOW_PIXEL), BY_COVERAGE(TWO, LAYERED_SHADOW_PIXEL),
     BY_COVERAGE(, LAYERED_SHADOW_PIXEL)},
    {BY_COVERAGE(OUTSIDE ONE, LAYERED_SHADOW_PIXEL), BY_COVERAGE(OUTSIDE TWO, LAYERED_SHADOW_PIXEL),
     BY_COVERAGE(OUTSIDE, LAYERED_SHADOW_PIXEL)},
};

// The sea's refraction picture: c7 = (water level, camera altitude), c16 =
// (V, 1, 2.3 / V, e). T1 = (camera height over the vertex, depth, water over the vertex).
const char* kRefractionVertex =
    "void vertex_main() {\n" TERRAIN_VERTEX_COMMON
    "float under = max(0.0, vc[7].x - height);\n"
    "v_tex[1] = vec4(above, depth, under, 1.0);\n"
    "v_fog = exp(-vc[16].z * depth * under / above);\n"
    "}\n";

// The land of the refraction picture where the vertex fog leaves less than a thousandth of
// its colour: every such pixel rounds to the fog colour whatever the land's own colour, so the
// land (whose alpha is whole) is not read.
const char* kRefractionFoggedPixel = "vec4 pixel_main() { return vec4(0.0, 0.0, 0.0, 1.0); }\n";

// Per pixel: towards the lit sea colour c2 by the path under water; c3 = (V, 1, 2.3 / V, e).
#define REFRACTION_PIXEL                                                                                     \
    LAND_CLASSES                                                                                             \
    "vec4 pixel_main() {\n"                                                                                  \
    "float path = v_tex[1].y * v_tex[1].z / v_tex[1].x;\n"                                                   \
    "float f = exp(-path * pc[3].z);\n"                                                                      \
    "vec4 c = v_diffuse * (f * land_stage0(v_tex[0].xyz, land_corners(v_tex[0].xyz)) + (1.0 - f) * pc[2]);\n" \
    "return vec4(c.rgb, v_diffuse.a);\n"                                                                     \
    "}\n"

// The globe: c0-c3 W V P, c7 = (scaled altitude, 1 / haze span, 5 / scaled
// radius, 0), c8-c11 W V. T1 view normal, T2 view direction, T3 = (haze,
// distance blend, cloud-shadow strength), T4 detail coordinates.
const char* kGlobeVertex =
    "void vertex_main() {\n"
    "vec4 p = vec4(a_position.xyz, 1.0);\n"
    "o_position = m4x4(p, 0);\n"
    "vec3 q = m4x4(p, 8).xyz;\n"
    "vec3 e = normalize(q);\n"
    "vec3 n = normalize(m3x3(a_normal, 8));\n"
    "v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);\n"
    "v_tex[1] = vec4(n, 1.0);\n"
    "v_tex[2] = vec4(e, 1.0);\n"
    "float haze = max(0.25, (1.0 + dot(e, n)) * (1.0 + dot(e, n)));\n"
    "float blend = clamp(q.z * vc[7].z, 0.0, 1.0);\n"
    "v_tex[3] = vec4(haze, blend, min(blend, 0.25), 1.0);\n"
    "v_tex[4] = vec4(256.0 * a_tex0.xy, 0.0, 1.0);\n"
    "v_diffuse = vec4(1.0);\n"
    "}\n";

// Stages: 0 day colour, 1 bump (signed), 2 night lights, 3 clouds, 4 cloud
// haze, 5 ripples, 6 water mask. c4 = (sun direction in view space, glow),
// c5 = cloud-shadow offset.
const char* kGlobePixel =
    "vec4 pixel_main() {\n"
    "vec2 t = v_tex[0].xy;\n"
    "vec4 b = texture(s_2d1, t);\n"
    "vec3 m = normalize(vec3(v_tex[1].x - 2.0 * b.x, v_tex[1].y, v_tex[1].z - 2.0 * b.y));\n"
    "float l = clamp(dot(m, -pc[4].xyz), 0.0, 1.0) + pc[4].w;\n"
    "float glint = pow(clamp(-dot(normalize(v_tex[2].xyz + pc[4].xyz), m), 0.0, 1.0), 15.0);\n"
    "float water = texture(s_2d6, t).x;\n"
    "vec4 base = texture(s_2d0, t);\n"
    "float ripple = texture(s_2d5, v_tex[4].xy).g + 0.5;\n"
    "float g = max(water, v_tex[3].y);\n"
    "vec4 col = g * base + (1.0 - g) * base * ripple;\n"
    "col = v_tex[3].x * vec4(0.25, 0.5, 0.75, 1.0) + (1.0 - v_tex[3].x) * col;\n"
    "col = l * col + water * glint;\n"
    "col = col - texture(s_2d3, t + pc[5].xy).x * v_tex[3].z;\n"
    "vec4 cloud = texture(s_2d3, t);\n"
    "cloud = v_tex[3].y * cloud + (1.0 - v_tex[3].y) * cloud * texture(s_2d4, v_tex[4].xy);\n"
    "float a = cloud.x * l;\n"
    "col = a * vec4(1.0) + (1.0 - a) * col;\n"
    "col = col + max(0.0, 1.0 - l) * texture(s_2d2, t);\n"
    "return vec4(col.rgb, 1.0);\n"
    "}\n";

// The halo: c0-c3 Wh V P, c4 the globe's centre, c5 = (sun direction, glow),
// c8-c11 Wh. The ring is lit on the sun's side of the globe.
const char* kHaloVertex =
    "void vertex_main() {\n"
    "vec4 p = vec4(a_position.xyz, 1.0);\n"
    "o_position = m4x4(p, 0);\n"
    "vec3 w = m4x4(p, 8).xyz;\n"
    "float f = dot(normalize(vc[4].xyz - w), vc[5].xyz) + vc[5].w;\n"
    "v_diffuse = vec4(f * a_diffuse.rgb, a_diffuse.a);\n"
    "}\n";

// Vegetation copies: c0-c3 the view and projection, c4-c6 the sun (direction,
// diffuse, ambient), c7 = (camera, shadow range), c8.x the fade per square
// metre, c12-c15 the copy's placement (turned to the camera, swayed, at its
// place), c16 = (V, 1, 2.3 / V, e), c20-c23 the object shadow map's view and
// projection. A copy fades out towards twice its array's size.
const char* kVegetationVertex =
    "void vertex_main() {\n"
    "vec3 w = m4x4(vec4(a_position.xyz, 1.0), 12).xyz;\n"
    "vec4 p = vec4(w, 1.0);\n"
    "o_position = m4x4(p, 0);\n"
    "float range = length(w - vc[7].xyz);\n"
    // The whole copy fades alike, by its foot's distance (the placement's translation).
    "vec3 foot = vec3(vc[12].w, vc[13].w, vc[14].w) - vc[7].xyz;\n"
    "float fade = max(0.0, 1.0 - dot(foot, foot) * vc[8].x);\n"
    // Lit as the level ground they stand on.
    "vec4 lit = vc[6] + vc[5] * max(0.0, -vc[4].y);\n"
    "v_diffuse = vec4(clamp(lit.rgb, 0.0, 1.0), fade);\n"
    "v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);\n"
    "vec2 s = vec2(dot(p, vc[20]), dot(p, vc[21]));\n"
    "v_tex[1] = vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, min(1.0, vc[7].w / max(range, 1e-3)), 1.0);\n"
    "v_fog = exp(-vc[16].z * range);\n"
    "}\n";

// The sprite, darkened by the object shadow of stage 1 (when pc[0].x is 1) within ten shadow ranges.
const char* kVegetationPixel =
    "vec4 pixel_main() {\n"
    "vec4 t = sample_stage0(vec3(v_tex[0].xy, 0.0));\n"
    "float shadow = stage_kind(1) != 0 ? sample_stage1(vec3(v_tex[1].xy, 0.0)).a : 0.0;\n"
    "float shade = pc[0].x * clamp(clamp(10.0 * v_tex[1].z, 0.0, 1.0) * shadow, 0.0, 1.0);\n"
    "return vec4(v_diffuse.rgb * (1.0 - 0.65 * shade) * t.rgb, v_diffuse.a * t.a);\n"
    "}\n";

// Colour writes are off where it draws: the pixel's depth and stencil are its result.
// The vertices placed as the layered programs place them, and nothing else.
const char* kLandDepthVertex = "void vertex_main() {\n" "vec4 p = vec4(a_position.xyz, 1.0);\n" "o_position = m4x4(p, 0);\n" "}\n";
const char* kLandDepthPixel = "vec4 pixel_main() { return vec4(0.0, 0.0, 0.0, 1.0); }\n";

}  // namespace

uint32_t layered_pixel_program_number(LandShadow shadow, int classes, LandCoverage coverage) {
    if (classes >= kCornerClassKinds && coverage == LandCoverage::blend && shadow != LandShadow::outside_map)
        return shadow == LandShadow::read ? kLayeredShadowPixelProgram : kLayeredPixelProgram;
    const int c = std::clamp(classes, 1, kCornerClassKinds) - 1;
    return 1190 + 9 * uint32_t(shadow) + 3 * uint32_t(c) + uint32_t(coverage);
}

uint32_t land_class_pixel_program_number(int classes) {
    return classes >= kCornerClassKinds ? kLandClassPixelProgram : classes <= 1 ? 1185 : 1186;
}

bool register_terrain_programs() {
    bool ok = true;
    for (int c = 0; c < kCornerClassKinds; ++c)
        for (int shadow = 0; shadow < kLandShadowKinds; ++shadow)
            for (int coverage = 0; coverage < 3; ++coverage) {
                const RenderProgramSource p{layered_pixel_program_number(LandShadow(shadow), c + 1, LandCoverage(coverage)),
                                            ProgramKind::pixel, kLayeredPixels[shadow][c][coverage]};
                ok = render_register_program(p) && ok;
            }
    const RenderProgramSource programs[] = {
        {kRefractionVertexProgram, ProgramKind::vertex, kRefractionVertex},
        {kLayeredVertexProgram, ProgramKind::vertex, kLayeredVertex},
        {kRefractionPixelProgram, ProgramKind::pixel, REFRACTION_PIXEL},
        {kRefractionFoggedPixelProgram, ProgramKind::pixel, kRefractionFoggedPixel},
        {land_class_pixel_program_number(1), ProgramKind::pixel, ONE LAND_CLASS_PIXEL},
        {land_class_pixel_program_number(2), ProgramKind::pixel, TWO LAND_CLASS_PIXEL},
        {kLandClassPixelProgram, ProgramKind::pixel, LAND_CLASS_PIXEL},
        {kGlobeVertexProgram, ProgramKind::vertex, kGlobeVertex},
        {kHaloVertexProgram, ProgramKind::vertex, kHaloVertex},
        {kGlobePixelProgram, ProgramKind::pixel, kGlobePixel},
        {kVegetationVertexProgram, ProgramKind::vertex, kVegetationVertex},
        {kVegetationPixelProgram, ProgramKind::pixel, kVegetationPixel},
        {kLandDepthPixelProgram, ProgramKind::pixel, kLandDepthPixel},
        {kLandDepthVertexProgram, ProgramKind::vertex, kLandDepthVertex},
    };
    return render_register_programs(programs, sizeof programs / sizeof programs[0]) && ok;
}
