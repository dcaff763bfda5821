// The heat-shimmer programs of the smoke columns: the scene behind a hot
// column, taken from the refraction pass's picture, is bent by the smoke
// texture's shading and shows through the particle's outline.
//
// Registers: vc[0..3] = transpose(view x projection) (the quads come in scene
// coordinates). Stages: 0 the smoke texture, 1 the refraction picture.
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

}  // namespace

bool register_effect_programs() {
    const RenderProgramSource programs[] = {
        {kHeatShimmerVertexProgram, ProgramKind::vertex, kShimmerVertex},
        {kHeatShimmerPixelProgram, ProgramKind::pixel, kShimmerPixel},
    };
    return render_register_programs(programs, 2);
}
