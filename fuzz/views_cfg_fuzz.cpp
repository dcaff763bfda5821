// fuzz-links: vehicle physics scene app platform
// views.cfg on hostile bytes: the count is bounded by the viewpoint list,
// every eye point is finite and within reach, and selecting past the list
// puts the eye at the camera point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "vehicle/vehicle_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    v->~VehicleObject();
    new (v) VehicleObject;
    // The first byte picks a scale factor, as [scale_factor] would.
    if (size > 0) v->scale_factor = static_cast<float>(data[0] % 5) * 0.5f;
    vehicle_parse_views_cfg(*v, reinterpret_cast<const char*>(data), size);
    if (v->viewpoint_count < 0 || v->viewpoint_count > kMaxViewpoints) std::abort();
    for (int32_t i = 0; i < v->viewpoint_count; ++i) {
        for (float f : {v->viewpoints[i].x, v->viewpoints[i].y, v->viewpoints[i].z}) {
            if (!std::isfinite(f) || std::fabs(f) > 30000.0f) std::abort();
        }
    }
    // The eye goes to an entry or to the camera point, never outside the list.
    vehicle_select_viewpoint(*v, v->viewpoint_count);
    if (v->current_viewpoint != 0) std::abort();
    return 0;
}
