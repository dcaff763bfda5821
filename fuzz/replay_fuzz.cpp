// fuzz-links: vehicle physics scene app platform
// Replay files on hostile bytes, then played: a file is taken whole or not at
// all, and playing what was taken keeps the vehicle's pose finite and its
// index within the records.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_vehicle.h"

namespace {

class FuzzWorld : public VehicleWorld {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VehicleObject* v = new VehicleObject;
    static FuzzWorld world;
    if (!fresh_vehicle(v, "plane")) return 0;
    world.frame.sim_step = size > 0 ? static_cast<float>(data[0] % 8) / 60.0f : 1.0f / 60.0f;
    if (!vehicle_parse_replay(*v, data, size, "fuzz.rep")) {
        if (v->replay_active || v->replay_count != 0) std::abort();
        return 0;
    }
    if (v->replay_count < 0 || v->replay_count > kTrackSize) std::abort();
    for (int frame = 0; frame < 200; ++frame) {
        world.frame.tick_ms += 16;
        vehicle_replay_step(*v, world);
        if (v->replay_count > 0 && (v->replay_index < 0 || v->replay_index >= v->replay_count)) std::abort();
        const Vec3 p = v->mass_frame->scene_frame_pos();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    }
    return 0;
}
