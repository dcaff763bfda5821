// Cables pull their element toward a scene object or an element of another
// tree (rods also push); a hook passes on to its body what a cable left on it.
#include "physics/physics_local.h"

namespace {
// How long a hook keeps the last reaction of its cable, ms.
constexpr int32_t kHookHold = 200;
}  // namespace

void rigid_body_cable(RigidBody& e, const StepContext& c) {
    Vec3 end, end_velocity;
    if (e.attached_frame) {
        end = c.world.frame_position(*e.attached_frame);
        end_velocity = c.world.frame_velocity(*e.attached_frame);
    } else if (e.attached_element) {
        end = e.attached_element->position;
        end_velocity = e.attached_element->velocity;
    } else {
        return;
    }
    const Vec3 d = end - e.position;
    e.cable_length = vec3_length(d);
    // A cable of no length has no direction and so pulls nowhere.
    const Vec3 u = vec3_normalize(d);
    const float closing = vec3_dot(u, e.velocity - end_velocity);
    const float stretch = e.cable_length - e.cable_rest_length;
    if (e.cable_rod) {
        float f = clampf(stretch * e.cable_k - closing * e.cable_c, -e.cable_max_force, e.cable_max_force);
        e.force += f * u;
    } else if (stretch > 0.0f) {
        if (e.cable_follow) {
            e.cable_rest_length += 0.1f * stretch;
            e.force += e.cable_max_force * u;
        } else {
            float f = clampf(stretch * e.cable_k - closing * e.cable_c, 0.0f, e.cable_max_force);
            e.force += f * u;
        }
    }
    if (!e.attached_frame && e.attached_element) {
        e.attached_element->reaction = -e.force;
        e.attached_element->timer_ms =
            static_cast<int32_t>(static_cast<uint32_t>(c.world.frame.tick_ms) + kHookHold);
    }
}

void rigid_body_hook(RigidBody& e, const StepContext& c) {
    const int32_t left = static_cast<int32_t>(static_cast<uint32_t>(e.timer_ms) -
                                              static_cast<uint32_t>(c.world.frame.tick_ms));
    if (left > 0) e.force += e.reaction;
}
