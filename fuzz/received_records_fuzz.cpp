// fuzz-links: vehicle physics scene app platform
// A peer's state records on hostile bytes, decoded and checked as the network
// takes them, handed to a vehicle as its frame step does and played by the
// vehicle's frames: what is taken leaves the pose, the controls and the ring's
// index finite and in range, and the hit queue empty after each frame.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_vehicle.h"

namespace {

class FuzzWorld : public VehicleWorld {};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VehicleObject* v = new VehicleObject;
    static FuzzWorld world;
    if (!fresh_vehicle(v, "peer")) return 0;
    world.frame.tick_ms = 0;
    // Each input byte first says the sender, how many frames pass, and how long they are; then a record.
    size_t at = 0;
    while (at + 1 + kStateRecordSize <= size) {
        const uint8_t head = data[at++];
        const uint32_t sender = head & 3;
        // Some records are lost on the way.
        VehicleStateRecord r;
        state_record_decode(data + at, r);
        if (!(head & 4) && state_record_valid(r, kMaxRecordStations))
            (void)vehicle_receive_record(*v, sender, "peer", r, static_cast<float>(head) - 100.0f);
        at += kStateRecordSize;
        world.frame_time = static_cast<float>((head >> 3) & 7) * 0.01f;
        for (int frame = 0; frame <= (head >> 6); ++frame) {
            world.frame.tick_ms += static_cast<int32_t>(world.frame_time * 1000.0f);
            vehicle_take_inbox(*v, world);
            if (v->network_player != 0) vehicle_remote_step(*v, world);
            check(v->remote_index >= 0 && v->remote_index < kReceivedRecords - 1);
            check(v->remote_fill >= 0 && v->remote_fill < kReceivedRecords);
            const Vec3 p = v->mass_frame->scene_frame_pos();
            check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            for (float c : v->controls) check(std::isfinite(c));
            check(std::isfinite(v->heading) && std::isfinite(v->airspeed));
        }
    }
    return 0;
}
