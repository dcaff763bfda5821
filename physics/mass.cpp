// Point masses carried by their parent: weight and inertial force at the
// element's position.
#include "physics/physics_local.h"

void rigid_body_point_mass(RigidBody& e, const StepContext& c) {
    e.force -= e.mass * e.acceleration;
    e.force.y -= c.g * e.mass;
}
