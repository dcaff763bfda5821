// fuzz-links: objects
// animal.cfg text on hostile bytes: every value the flock keeps is finite,
// the box is at least a metre wide, the call range not negative, and the
// kind follows the altitudes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "objects/animal_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Flock f;
    animal_file_parse(f, reinterpret_cast<const char*>(data), size);
    const float values[] = {f.fps,    f.min_vel, f.max_vel, f.homing_constant, f.min_angle_flap, f.min_alt,
                            f.max_alt, f.rmax,   f.rmin,    f.change_time,     f.loiter_prob};
    for (float v : values)
        if (!std::isfinite(v)) std::abort();
    if (!(f.rmax >= kAnimalMinRmax) || !(f.rmin >= 0)) std::abort();
    if (f.ground != (f.min_alt == 0 && f.max_alt == 0)) std::abort();
    if (f.under_water != (std::fmax(f.min_alt, f.max_alt) < 0)) std::abort();
    if (f.ground && f.under_water) std::abort();
    return 0;
}
