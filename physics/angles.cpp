// The sign helper of the force laws (wrap_angle lives with the maths).
#include "physics/physics.h"

float sign_of(float x) { return x < 0.0f ? -1.0f : 1.0f; }
