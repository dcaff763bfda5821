// The heat-shimmer programs of the smoke columns: the scene behind a hot
// column, taken from the scene copy, is bent by the smoke
// texture's shading and shows through the particle's outline. Beside them, the
// vertex program that draws a vegetation array's copies in one call.
//
// Registers: vc[0..3] = transpose(view x projection) (the quads come in scene
// coordinates). Stages: 0 the smoke texture, 1 the scene copy.
// v_tex[0] = the smoke texture coordinates, v_tex[1] = the clip position.
#include "objects/objects.h"
#include "platform/render_programs.h"

namespace {

const char* kShimmerVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_diffuse = a_diffuse;
    v_tex[0] = vec4(a_tex0.xy, 0.0, 0.0);
    v_tex[1] = o_position;
}
)";

// The bend grows with the particle's opacity, so a fading particle settles
// back to the undisturbed picture.
const char* kShimmerPixel = R"(
vec4 pixel_main() {
    vec4 smoke = texture(s_2d0, v_tex[0].xy);
    vec4 c = v_tex[1];
    float w = max(abs(c.w), 0.0001);
    vec2 screen = vec2(c.x / w * 0.5 + 0.5, -c.y / w * 0.5 + 0.5);
    vec2 bend = (smoke.rg - vec2(0.5)) * 0.04 * v_diffuse.a;
    vec4 behind = texture(s_2d1, clamp(screen + bend, vec2(0.0), vec2(1.0)));
    return vec4(behind.rgb, smoke.a * v_diffuse.a);
}
)";

// The land's vegetation vertex program for copies gathered into one draw: the positions come
// in scene coordinates and the second uv set holds the copy's foot, which the per-copy
// program takes from its placement. Registers as that program's: vc[0..3] the view and
// projection, vc[4..6] the sun, vc[7] the eye and the shadow range, vc[8].x the fade's scale,
// vc[16] the fog, vc[20..21] the shadow projection.
const char* kVegetationGatheredVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    float range = length(p.xyz - vc[7].xyz);
    vec3 foot = a_tex1.xyz - vc[7].xyz;
    float fade = max(0.0, 1.0 - dot(foot, foot) * vc[8].x);
    vec4 lit = vc[6] + vc[5] * max(0.0, -vc[4].y);
    v_diffuse = vec4(clamp(lit.rgb, 0.0, 1.0), fade);
    v_tex[0] = vec4(a_tex0.xy, 0.0, 1.0);
    vec2 s = vec2(dot(p, vc[20]), dot(p, vc[21]));
    v_tex[1] = vec4(0.5 * s.x + 0.5, -0.5 * s.y + 0.5, min(1.0, vc[7].w / max(range, 1e-3)), 1.0);
    v_fog = exp(-vc[16].z * range);
}
)";

}  // namespace

bool register_effect_programs() {
    const RenderProgramSource programs[] = {
        {kHeatShimmerVertexProgram, ProgramKind::vertex, kShimmerVertex},
        {kHeatShimmerPixelProgram, ProgramKind::pixel, kShimmerPixel},
        {kVegetationGatheredVertexProgram, ProgramKind::vertex, kVegetationGatheredVertex},
    };
    return render_register_programs(programs, sizeof programs / sizeof programs[0]);
}
