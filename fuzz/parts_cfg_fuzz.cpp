// fuzz-links: vehicle physics scene app platform
// The parts files on hostile bytes: the boat's and the car's readers take any
// token stream to its end, and the values they keep stay finite. The first
// byte picks the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "vehicle/vehicle_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    v->~VehicleObject();
    new (v) VehicleObject;
    v->scale_factor = 1.5f;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    if (data[0] % 2 == 0) vehicle_parse_parts_cfg(*v, text, length);
    else vehicle_parse_wheels_cfg(*v, text, length);
    for (float f : {v->main_gear_x, v->main_gear_y, v->main_gear_z, v->nose_gear_y, v->nose_gear_z})
        if (!std::isfinite(f)) std::abort();
    return 0;
}
