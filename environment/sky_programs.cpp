// The sky dome's vertex program: the dome fogged as the scenery is, with the
// part of the line of sight that runs inside the low fog layer fogged more.
//
// Registers: vc[0..3] = transpose(world view projection), vc[7] = (fog top,
// camera altitude, fog top - camera altitude, 0), vc[8..11] = transpose(world
// view), vc[12..15] = the dome's world matrix as stored (vc[13] picks the
// scaled height), vc[16].z = 2.3 / air fog range, vc[17].z = 2.3 / fog range.
#include "environment/environment.h"
#include "environment/environment_local.h"

#include "platform/render_programs.h"

namespace {

// The rise between camera and vertex is floored at 1 m so that a vertex at the
// camera's own height cannot divide by zero.
const char* kDomeVertex = R"(
void vertex_main() {
    vec4 p = vec4(a_position.xyz, 1.0);
    o_position = m4x4(p, 0);
    v_diffuse = a_diffuse;
    float d = max(dot(p, vc[10]), 0.0);
    float y = dot(p, vc[13]);
    float rise = max(abs(vc[7].y - y), 1.0);
    float f = min(max(vc[7].x - y, vc[7].z), rise) / rise;
    v_fog = min(exp(-vc[16].z * f * d), exp(-vc[17].z * d));
}
)";

}  // namespace

bool sky_register_programs() {
    return render_register_program({kSkyDomeVertexProgram, ProgramKind::vertex, kDomeVertex});
}
