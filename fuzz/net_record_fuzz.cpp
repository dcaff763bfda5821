// fuzz-links: network scene_gui app platform
// The record receiver on hostile bytes from the session's host, into a
// world double that keeps what it is handed: nothing not finite, no unsafe
// vehicle name and no line with a control byte reaches it, and the queue and
// the store stay within their sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "network/byte_pack_local.h"
#include "network/game_session_local.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct CheckingWorld : NetWorld {
    uint32_t now = 1000;
    uint32_t net_world_tick() override { return now; }
    void net_world_say(const char* text, int) override {
        for (const char* c = text; *c; ++c) check(!is_control_byte(*c));
    }
    void net_world_set_position(float lon, float lat, float alt) override {
        check(std::isfinite(lon) && std::isfinite(lat) && std::isfinite(alt) && std::fabs(lat) <= 90);
    }
    void net_world_weather(WeatherValues& w, bool apply) override {
        if (!apply) return;
        check(std::isfinite(w.wind_speed) && std::isfinite(w.tide) && w.low_cover >= 0 && w.low_cover <= 1);
    }
    void net_world_waypoints(int32_t& count, float* x, float* y, float* z, bool apply) override {
        if (!apply) {
            count = 0;
            return;
        }
        check(count >= 0 && count <= kMaxWaypoints);
        for (int i = 0; i < count; ++i) check(std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i]));
    }
    Vehicle* net_world_add(const RecordVehicle& v, uint32_t owner) override {
        check(net_safe_load_name(v.load_name) && std::isfinite(v.heading) && owner != 0);
        return nullptr;
    }
};

// A host and one joiner in memory; the host's session takes the bytes as the joiner's.
struct Bed {
    CheckingWorld host_world, joiner_world;
    std::shared_ptr<NullNetwork> network = null_network_create();
    std::unique_ptr<GameSession> host, joiner;
    Bed() {
        host.reset(static_cast<GameSession*>(network_session_construct(host_world, net_link_null(network))));
        joiner.reset(static_cast<GameSession*>(network_session_construct(joiner_world, net_link_null(network))));
        host->set_tracker_get([](const char*, char*, size_t& n, void*) { return n = 0, true; }, nullptr);
        check(host->net_start_session(true, "host", "", "2700"));
        check(joiner->net_start_session(false, "joiner", "127.0.0.1", "2700"));
        for (int i = 0; i < 10; ++i) {
            joiner->net_poll_join(kJoinTimerId);
            host->net_frame_step();
        }
        check(host->net_player_count() == 2);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A peer that keeps sending what is dropped is closed: the pair meets anew then.
    static std::unique_ptr<Bed> bed;
    if (!bed || bed->joiner->net_player_count() < 2) {
        bed.reset();
        bed = std::make_unique<Bed>();
    }
    // The joiner takes the bytes as the host's: the host alone may send the world records.
    bed->joiner->receive(1, data, size);
    for (int i = 0; i < 2; ++i) bed->joiner->net_frame_step();
    check(bed->joiner->queued() <= kRecordQueueSize && bed->joiner->stored() <= kRecordQueueSize);
    return 0;
}
