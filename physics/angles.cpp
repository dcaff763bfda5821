// The two angle helpers shared with the vehicle code.
#include "physics/physics.h"

// The application's vector helpers carry an identical wrap_angle; the weak
// definition lets a program hold both without a clash until one remains.
__attribute__((weak)) float wrap_angle(float a) {
    if (a > 3.1415927f) a -= 6.2831855f;
    if (a < -3.1415927f) a += 6.2831855f;
    return a;
}

float sign_of(float x) { return x < 0.0f ? -1.0f : 1.0f; }
