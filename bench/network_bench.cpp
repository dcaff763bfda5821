// Network play's costs: a record written, checked and read back; one frame
// of a peer in a session of eight, each driving three vehicles whose states
// go out five times a second; and a full tracker reply read.
#include <benchmark/benchmark.h>

#include <string>

#include "screens/tracker_list_local.h"
#include "tests/network/session_fixture.h"

namespace {

void RecordWrittenCheckedAndRead(benchmark::State& state) {
    NetRecord out;
    out.type = kRecordVehicleList;
    out.vehicle_count = 3;
    for (int i = 0; i < 3; ++i) {
        std::snprintf(out.vehicles[i].load_name, kLoadNameSize, "glider#red");
        out.vehicles[i].longitude = 7.1f, out.vehicles[i].latitude = 45.2f, out.vehicles[i].owner = 1;
    }
    uint8_t bytes[kMaxRecordSize];
    auto in = std::make_unique<NetRecord>();
    for (auto _ : state) {
        const size_t size = net_record_write(out, bytes);
        benchmark::DoNotOptimize(net_record_read(bytes, size, *in));
    }
}
BENCHMARK(RecordWrittenCheckedAndRead);

void StateRecordWrittenCheckedAndRead(benchmark::State& state) {
    NetRecord out;
    out.type = kRecordVehicleState;
    uint8_t bytes[kMaxRecordSize];
    auto in = std::make_unique<NetRecord>();
    for (auto _ : state) {
        const size_t size = net_record_write(out, bytes);
        benchmark::DoNotOptimize(net_record_read(bytes, size, *in));
    }
}
BENCHMARK(StateRecordWrittenCheckedAndRead);

// Eight programs in one session; an iteration is one 16 ms frame of all eight.
void FrameStepOfEightPeers(benchmark::State& state) {
    auto network = null_network_create();
    std::vector<std::unique_ptr<StubProgram>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.push_back(std::make_unique<StubProgram>(network));
        for (int k = 0; k < 3; ++k) peers.back()->world.add_local("glider");
    }
    (void)peers[0]->session->net_start_session(true, "host", "", "2800");
    for (int i = 1; i < 8; ++i) {
        (void)peers[i]->session->net_start_session(false, "peer", "127.0.0.1", "2800");
        for (int f = 0; f < 40; ++f)
            for (auto& p : peers) p->frame();
    }
    const VehicleStateRecord record{};
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto& p : peers) {
            if (frame % 12 == 0)  // 5 Hz at 60 frames a second
                for (auto& v : p->world.vehicles)
                    if (v->net_player == 0) p->session->net_send_state_record(*v, record);
            p->frame();
        }
    }
    state.counters["players"] = static_cast<double>(peers[0]->session->net_player_count());
    // Items are peer frames: the time per item is one peer's frame step.
    state.SetItemsProcessed(8 * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(FrameStepOfEightPeers)->Unit(benchmark::kMicrosecond);

void FullTrackerReplyRead(benchmark::State& state) {
    std::string reply = "<html><pre>\n";
    while (reply.size() < kTrackerReplySize)
        reply += "0\t1\t2\t12\t30\t10.0.0.7\t6\tgliders\tEvening%20Run%20over%20the%20ridge\t2600\n";
    reply.resize(kTrackerReplySize);
    std::vector<TrackerSession> out(kTrackerSessions);
    for (auto _ : state) benchmark::DoNotOptimize(tracker_parse(reply.data(), reply.size(), out.data(), kTrackerSessions));
}
BENCHMARK(FullTrackerReplyRead)->Unit(benchmark::kMicrosecond);

}  // namespace
