// The programs of the mesh family's render paths, in GLSL: vehicles lit per
// pixel with bump map, highlight and environment reflection (193/192), the
// same with the vehicles' shadow map (219/220), both without the bump map and the
// reflection for models that have neither (1350/1351) and for those models' subsets
// without a texture (1356/1357), scenery objects with the land
// shadow map (268/267), the depth of shadow casters (217/218), the plain and
// textured covers of the stencil shadows (1315/1316, 1317/1318), the local
// height texture (273/269) and the land's shaded visuals (189/190).
//
// Registers hold matrices as the paths set them: transposed, so that row i of
// the product is register first + i and m4x4(p, first) is p times the matrix.
#include "scene/mesh_node_pass.h"

#include <string>

#include "platform/render_programs.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/vehicle_instances.h"

namespace {

// The bump, light, highlight and reflection terms the vehicle pixel programs share; with
// VEHICLE_PLAIN defined, the light of a model with neither bump nor reflection, which reads
// stage 0 alone; with VEHICLE_UNTEXTURED too, that of a subset without a texture, whose
// stage 0 holds the white texture: white is taken for it, unread. Stage 0: the subset's texture; 1: the bump map (signed du, dv); 2: the
// environment cube.
// pc[2] = (bump strength, reflection weight), pc[4..6] = sun direction, diffuse, ambient,
// pc[7] = material diffuse, pc[8] = eye position.
const char* kVehicleLight = R"(
struct VehicleLight {
    vec4 base;   // the texture
    vec4 lit;    // lit colour times the texture
    vec4 env;    // the environment along the reflection, with the texture's alpha
    float spec;  // the sun's highlight
};

VehicleLight vehicle_light() {
    VehicleLight r;
#ifdef VEHICLE_PLAIN
    vec3 n = unit(v_tex[1].xyz);
#else
    vec4 b = texture(s_2d1, v_tex[3].xy);
    vec3 n = v_tex[1].xyz;
    n.x += pc[2].x * b.r;
    n.z += pc[2].x * b.g;
    n = unit(n);
#endif
    vec4 light = clamp(clamp(dot(n, -pc[4].xyz), 0.0, 1.0) * pc[5] + pc[6], 0.0, 1.0);
    vec4 col = vec4(light.rgb * pc[7].rgb, pc[7].a);
    vec3 e = unit(v_tex[2].xyz - pc[8].xyz);
    vec3 h = unit(e + pc[4].xyz);
    r.spec = pow(clamp(dot(-h, n), 0.0, 1.0), 25.0);
#ifdef VEHICLE_UNTEXTURED
    r.base = vec4(1.0);
#else
    r.base = texture(s_2d0, v_tex[0].xy);
#endif
    r.lit = col * r.base;
#ifdef VEHICLE_PLAIN
    // Mixed in at a weight of 0: the lit colour stands.
    r.env = vec4(0.0, 0.0, 0.0, r.base.a);
#else
    vec3 reflected = e - 2.0 * dot(e, n) * n;
    r.env = vec4(texture(s_cube2, reflected).rgb, r.base.a);
#endif
    return r;
}
)";

// The unit vector of v; a zero vector stays zero.
const char* kUnit = R"(
vec3 unit(vec3 v) { return v / max(length(v), 1e-20); }
)";

// Share of four taps of a shadow map around uvz.xy that lie in shadow (stored depth below z).
const char* kShadowTaps = R"(
float shadow_taps(sampler2D map, vec3 uvz) {
    float n = 0.0;
    n += texture(map, uvz.xy).r < uvz.z ? 1.0 : 0.0;
    n += texture(map, uvz.xy + vec2(0.001, 0.0)).r < uvz.z ? 1.0 : 0.0;
    n += texture(map, uvz.xy + vec2(0.001, 0.001)).r < uvz.z ? 1.0 : 0.0;
    n += texture(map, uvz.xy + vec2(0.0, 0.001)).r < uvz.z ? 1.0 : 0.0;
    return min(0.25 * n, 0.8);
}
)";

// Shadow-map coordinates and depth of a position through registers 16..18.
const char* kShadowCoordinates = R"(
vec4 shadow_coordinates(vec4 p) {
    vec3 s = vec3(dot(p, vc[16]), dot(p, vc[17]), dot(p, vc[18]));
    return vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, min(s.z, 1.0), 1.0);
}
)";

// 193: vc[0..3] world-view-projection, vc[12..15] world, vc[4].x 1 for a textured subset.
const char* kVehicleVertexBody = R"(
void vehicle_vertex() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    v_tex[1] = vec4(unit(m3x3(a_normal, 12)), 0.0);
    v_tex[2] = m4x4(p, 12);
    // The bump map follows the texture on textured subsets and the model's x + y and z otherwise.
    v_tex[3] = vec4(mix(vec2(p.x + p.y, p.z), a_tex0.xy, vc[4].x), 0.0, 1.0);
}
)";

const char* kVehicleVertex = "void vertex_main() { vehicle_vertex(); }\n";

// 1293: as 193, each vertex taking the two matrices of the part whose slot its second uv
// set's u names (registers kVehicleInstanceRegisters + 8 slot .., written in below).
const char* kVehicleInstancedVertex = R"(
void vertex_main() {
    int k = FIRST + 8 * int(a_tex1.x + 0.5);
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, k);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    v_tex[1] = vec4(unit(m3x3(a_normal, k + 4)), 0.0);
    v_tex[2] = m4x4(p, k + 4);
    v_tex[3] = vec4(mix(vec2(p.x + p.y, p.z), a_tex0.xy, vc[4].x), 0.0, 1.0);
}
)";

// 219: as 193, with the vehicles' shadow-map coordinates.
const char* kVehicleShadowedVertex = R"(
void vertex_main() {
    vehicle_vertex();
    v_tex[4] = shadow_coordinates(vec4(a_position.xyz, 1.0));
}
)";

const char* kVehiclePixel = R"(
vec4 pixel_main() {
    VehicleLight r = vehicle_light();
    return mix(r.lit, r.env, pc[2].y) + r.base.a * r.spec;
}
)";

// 220: stage 3 holds the vehicles' shadow map.
const char* kVehicleShadowedPixel = R"(
vec4 pixel_main() {
    VehicleLight r = vehicle_light();
    if (r.base.a < 0.001) discard;
    vec4 lit = mix(r.lit, r.env, pc[2].y) + pc[7].a * r.spec;
    vec4 shadowed = vec4(mix(pc[6] * pc[7] * r.base, r.env, pc[2].y).rgb, lit.a);
    float s = shadow_taps(s_2d3, v_tex[4].xyz);
    return vec4(mix(lit, shadowed, s).rgb, pc[7].a);
}
)";

// 268: scenery objects receiving the land's shadow.
const char* kObjectShadowedVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    v_tex[1] = vec4(unit(m3x3(a_normal, 12)), 0.0);
    v_tex[2] = shadow_coordinates(p);
}
)";

// 267: stage 1 holds the land shadow map; its first tap's alpha says whether it covers the pixel.
const char* kObjectShadowedPixel = R"(
vec4 pixel_main() {
    vec4 light = clamp(clamp(dot(v_tex[1].xyz, -pc[4].xyz), 0.0, 1.0) * pc[5] + pc[6], 0.0, 1.0);
    vec4 base = texture(s_2d0, v_tex[0].xy);
    if (base.a < 0.001) discard;
    vec4 lit = light * pc[7] * base;
    vec4 shadowed = pc[6] * pc[7] * base;
    float s = shadow_taps(s_2d1, v_tex[2].xyz) * texture(s_2d1, v_tex[2].xy).a;
    return vec4(mix(lit, shadowed, s).rgb, pc[7].a);
}
)";

// 217: the depth of a shadow caster through vc[0..3]; 218 writes it a little farther.
const char* kDepthVertex = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
    v_tex[0] = o_position;
}
)";

const char* kDepthPixel = R"(
vec4 pixel_main() {
    float z = v_tex[0].z / v_tex[0].w + 0.01;
    return vec4(z, z, z, 1.0);
}
)";

// 1315: a plain cover's position through vc[0..3], placed as 217 places it; 1316 reads nothing.
const char* kCoverVertex = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
}
)";

const char* kCoverPixel = R"(
vec4 pixel_main() { return vec4(1.0); }
)";

// 1317: a textured cover's position through vc[0..3] and its first uv set.
const char* kCoverTexturedVertex = R"(
void vertex_main() {
    o_position = m4x4(vec4(a_position.xyz, 1.0), 0);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
}
)";

// 1318: the texture, its alpha times pc[7].a as the fixed function's modulating stage gives
// it: the device's alpha test then cuts the same holes.
const char* kCoverTexturedPixel = R"(
vec4 pixel_main() {
    vec4 t = texture(s_2d0, v_tex[0].xy);
    return vec4(t.rgb, t.a * pc[7].a);
}
)";

// 273: the absolute height vc[4] . (P, 1) of each point seen from above.
const char* kHeightVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_tex[0] = vec4(dot(p, vc[4]), 0.0, 0.0, 1.0);
}
)";

// 269: 256 x height as a 24-bit number, high byte in red, the fraction of a metre in blue.
// Each channel is written as its exact byte, so the value reads back whole.
const char* kHeightPixel = R"(
vec4 pixel_main() {
    float v = floor(max(v_tex[0].x, 0.0) * 256.0);
    float blue = mod(v, 256.0);
    float green = mod(floor(v / 256.0), 256.0);
    float red = mod(floor(v / 65536.0), 256.0);
    return vec4(red, green, blue, 255.0) / 255.0;
}
)";

// 189: the land's visuals near the camera. vc[0..3] world-view-projection, vc[4..6] the sun,
// vc[7] = (fog altitude, camera altitude, their difference, vertical origin offset), vc[8..11]
// world-view, vc[12..15] world rows as stored, vc[16], vc[17] the two fog ranges, vc[20..23] the
// land shadow projection, vc[24..27] world.
const char* kVisualVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    v_tex[2] = p;
    // The world normal: the normal times the rows of the world matrix.
    vec3 n = unit(a_normal.x * vc[12].xyz + a_normal.y * vc[13].xyz + a_normal.z * vc[14].xyz);
    v_diffuse = vec4((max(dot(n, -vc[4].xyz), 0.0) * vc[5] + vc[6]).rgb, 1.0);
    float z = max(dot(p, vc[10]), 0.0);
    // The detail texture repeats every 10 m of world x and z and fades with distance.
    v_tex[1] = vec4(0.1 * dot(p, vc[24]), 0.1 * dot(p, vc[26]), min(10.0 / max(z, 1e-6), 0.1), 1.0);
    vec2 s = vec2(dot(p, vc[20]), dot(p, vc[21]));
    v_tex[3] = vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, 0.0, 1.0);
    // Fog: the thick air below the fog altitude along the part of the sight line under it,
    // the clear air's range everywhere.
    float h = dot(p, vc[25]) + vc[7].w;
    float rise = max(abs(vc[7].y - h), 1e-3);
    float a = min(max(vc[7].x - h, vc[7].z), rise) / rise;
    v_fog = min(exp(-vc[16].z * a * z), exp(-vc[17].z * z));
}
)";

// 190: the texture blended with the detail texture (stage 2) by distance, darkened by the land
// shadow map (stage 1) as pc[0].w fades it in near the ground.
const char* kVisualPixel = R"(
vec4 pixel_main() {
    vec4 base = texture(s_2d0, v_tex[0].xy);
    vec4 s = texture(s_2d1, v_tex[3].xy);
    vec4 detail = texture(s_2d2, v_tex[1].xy);
    float k = clamp(pc[0].w * s.a, 0.0, 1.0);
    vec3 c = v_diffuse.rgb * (1.0 - 0.65 * k) * mix(base, detail, v_tex[1].z).rgb;
    return vec4(c, base.a);
}
)";

}  // namespace

bool register_node_programs() {
    const std::string unit = kUnit;
    static const std::string vehicle_vertex = unit + kVehicleVertexBody + kVehicleVertex;
    static const std::string vehicle_instanced_vertex = [&] {
        std::string body = kVehicleInstancedVertex;
        body.replace(body.find("FIRST"), 5, std::to_string(kVehicleInstanceRegisters));
        return unit + body;
    }();
    static const std::string vehicle_shadowed_vertex = unit + kShadowCoordinates + kVehicleVertexBody + kVehicleShadowedVertex;
    static const std::string vehicle_pixel = unit + kVehicleLight + kVehiclePixel;
    static const std::string vehicle_shadowed_pixel = unit + kVehicleLight + kShadowTaps + kVehicleShadowedPixel;
    const std::string plain = std::string("#define VEHICLE_PLAIN\n") + unit;
    static const std::string vehicle_plain_pixel = plain + kVehicleLight + kVehiclePixel;
    static const std::string vehicle_shadowed_plain_pixel = plain + kVehicleLight + kShadowTaps + kVehicleShadowedPixel;
    const std::string untextured = std::string("#define VEHICLE_UNTEXTURED\n") + plain;
    static const std::string vehicle_untextured_pixel = untextured + kVehicleLight + kVehiclePixel;
    static const std::string vehicle_shadowed_untextured_pixel = untextured + kVehicleLight + kShadowTaps + kVehicleShadowedPixel;
    static const std::string object_shadowed_vertex = unit + kShadowCoordinates + kObjectShadowedVertex;
    static const std::string object_shadowed_pixel = std::string(kShadowTaps) + kObjectShadowedPixel;
    static const std::string visual_vertex = unit + kVisualVertex;
    const RenderProgramSource programs[] = {
        {kVehicleVertexProgram, ProgramKind::vertex, vehicle_vertex.c_str()},
        {kVehiclePixelProgram, ProgramKind::pixel, vehicle_pixel.c_str()},
        {kVehicleInstancedVertexProgram, ProgramKind::vertex, vehicle_instanced_vertex.c_str()},
        {kVehicleShadowedVertexProgram, ProgramKind::vertex, vehicle_shadowed_vertex.c_str()},
        {kVehicleShadowedPixelProgram, ProgramKind::pixel, vehicle_shadowed_pixel.c_str()},
        {kVehiclePlainPixelProgram, ProgramKind::pixel, vehicle_plain_pixel.c_str()},
        {kVehicleShadowedPlainPixelProgram, ProgramKind::pixel, vehicle_shadowed_plain_pixel.c_str()},
        {kVehicleUntexturedPixelProgram, ProgramKind::pixel, vehicle_untextured_pixel.c_str()},
        {kVehicleShadowedUntexturedPixelProgram, ProgramKind::pixel, vehicle_shadowed_untextured_pixel.c_str()},
        {kObjectShadowedVertexProgram, ProgramKind::vertex, object_shadowed_vertex.c_str()},
        {kObjectShadowedPixelProgram, ProgramKind::pixel, object_shadowed_pixel.c_str()},
        {kDepthVertexProgram, ProgramKind::vertex, kDepthVertex},
        {kDepthPixelProgram, ProgramKind::pixel, kDepthPixel},
        {kCoverVertexProgram, ProgramKind::vertex, kCoverVertex},
        {kCoverPixelProgram, ProgramKind::pixel, kCoverPixel},
        {kCoverTexturedVertexProgram, ProgramKind::vertex, kCoverTexturedVertex},
        {kCoverTexturedPixelProgram, ProgramKind::pixel, kCoverTexturedPixel},
        {kHeightVertexProgram, ProgramKind::vertex, kHeightVertex},
        {kHeightPixelProgram, ProgramKind::pixel, kHeightPixel},
        {kVisualVertexProgram, ProgramKind::vertex, visual_vertex.c_str()},
        {kVisualPixelProgram, ProgramKind::pixel, kVisualPixel},
    };
    return render_register_programs(programs, sizeof programs / sizeof programs[0]);
}
