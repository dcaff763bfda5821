// fuzz-links: vehicle physics app
// The vehicle's text readers on hostile bytes: vehicle.cfg, element files and
// mission scripts. The first byte picks the reader; every number that reaches
// the element tree or the configuration must stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "vehicle/vehicle_local.h"

namespace {

void check_finite(float f) {
    if (!std::isfinite(f)) std::abort();
}

void check_tree(const VehicleObject& v) {
    for (int32_t i = 0; i < v.element_count; ++i) {
        const RigidBody& e = *v.elements[i];
        for (float f : {e.mass, e.i_xx, e.i_yy, e.i_zz, e.kt, e.kd, e.kf, e.wing_sur, e.wing_cla, e.wing_al0,
                        e.wing_alm, e.rpm_max, e.motor_hp, e.volume, e.temp_gas, e.local._41, e.local._42,
                        e.local._43, e.local._11, e.local._22, e.local._33})
            check_finite(f);
    }
    for (float f : {v.mass, v.weight, v.wing_sur, v.ref_speed, v.wing_alm, v.max_g})
        check_finite(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    static std::unique_ptr<MissionScript> script = std::make_unique<MissionScript>();
    v->~VehicleObject();
    new (v) VehicleObject;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 3) {
        case 0:
            vehicle_parse_cfg_text(*v, text, length);
            check_tree(*v);
            break;
        case 1:
            (void)vehicle_parse_elements(*v, text, length);
            check_tree(*v);
            break;
        default: mission_script_parse(*script, text, length, "fuzz"); break;
    }
    return 0;
}
