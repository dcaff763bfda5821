// A session over ENet on loopback of 2, 8 and 24 players (the host and its
// joiners), each flying one vehicle whose state goes to every other player
// five times a second (but the host of 24, whose table takes the joiners'
// 23), the programs stepped at 50 frames a second of real time. Reports the CPU each peer costs a second, the record bytes the host
// sends and takes in a second, and the share of the joiners' state records
// the host applied (the last round's taken in a few frames after the run).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "tests/network/session_fixture.h"

namespace {

// The host's endpoint, counting the record bytes that pass it.
class CountingLink final : public NetLink {
public:
    explicit CountingLink(std::unique_ptr<NetLink> inner) : inner_(std::move(inner)) {}
    bool link_open(uint16_t port) override { return inner_->link_open(port); }
    uint16_t link_port() const override { return inner_->link_port(); }
    uint32_t link_connect(const NetAddress& to, uint32_t data) override { return inner_->link_connect(to, data); }
    bool link_send(uint32_t link, const uint8_t* bytes, size_t size, bool reliable) override {
        *sent += size;
        return inner_->link_send(link, bytes, size, reliable);
    }
    void link_drop(uint32_t link) override { inner_->link_drop(link); }
    NetAddress link_remote(uint32_t link) const override { return inner_->link_remote(link); }
    uint32_t link_round_trip(uint32_t link) const override { return inner_->link_round_trip(link); }
    bool link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) override {
        return inner_->link_discover(to, bytes, size);
    }
    bool link_poll(NetLinkEvent& event) override {
        const bool got = inner_->link_poll(event);
        if (got && event.kind == NetLinkEvent::Kind::received) *received += event.size;
        return got;
    }
    void link_close() override { inner_->link_close(); }
    std::shared_ptr<uint64_t> sent = std::make_shared<uint64_t>(0), received = std::make_shared<uint64_t>(0);

private:
    std::unique_ptr<NetLink> inner_;
};

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr uint32_t kFrameMs = 20;      // 50 frames a second
constexpr int kStateEvery = 10;        // frames between state records: 200 ms

// The state records the host applied to the joiners' vehicles.
uint64_t states_taken(StubWorld& host) {
    uint64_t n = 0;
    for (auto& v : host.vehicles)
        if (v->net_player != 0) n += static_cast<uint64_t>(v->states);
    return n;
}

// Argument: the players of the session, the host included.
void HostAndJoinersAtTheGamesRate(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const uint16_t port = static_cast<uint16_t>(45000 + getpid() % 5000 + players);
    auto counting = std::make_unique<CountingLink>(net_link_enet());
    const auto sent = counting->sent, received = counting->received;
    std::vector<std::unique_ptr<StubProgram>> peers;
    peers.push_back(std::make_unique<StubProgram>(std::move(counting)));
    for (int i = 1; i < players; ++i) peers.push_back(std::make_unique<StubProgram>(net_link_enet()));
    const auto step = [&] {
        for (auto& p : peers) {
            p->world.now = tick_count();
            if (p->world.timer) p->session->net_poll_join(kJoinTimerId);
            else p->session->net_frame_step();
        }
    };
    peers[0]->world.now = tick_count();
    // The table takes 23 vehicles: with a vehicle for every joiner of a full session, the host flies none.
    if (players <= kNetTableVehicles) peers[0]->world.add_local("airplane");
    if (!peers[0]->session->net_start_session(true, "host", "", std::to_string(port).c_str())) {
        state.SkipWithError("cannot host");
        return;
    }
    for (int i = 1; i < players; ++i) {
        peers[static_cast<size_t>(i)]->world.now = tick_count();
        const std::string name = "peer" + std::to_string(i);
        (void)peers[static_cast<size_t>(i)]->session->net_start_session(false, name.c_str(), "127.0.0.1",
                                                                         std::to_string(port).c_str());
        const uint32_t start = tick_count();
        while (!peers[static_cast<size_t>(i)]->world.owned_by(0) && tick_count() - start < 20000) {
            step();
            usleep(1000);
        }
    }
    // Every table full, every link made and every joiner's vehicle at the host.
    const uint32_t start = tick_count();
    const auto linked = [&] {
        for (auto& p : peers) {
            if (p->session->net_player_count() != players) return false;
            for (const MeshPlayer& m : p->session->mesh().mesh_players())
                if (m.id != p->session->mesh().mesh_local_id() && m.link == 0) return false;
        }
        for (int i = 1; i < players; ++i)
            if (!peers[0]->world.owned_by(static_cast<uint32_t>(i + 1))) return false;
        return true;
    };
    while (!linked() && tick_count() - start < 30000) {
        step();
        usleep(1000);
    }
    if (!linked()) {
        state.SkipWithError("the session did not fill");
        return;
    }
    const VehicleStateRecord record{};
    uint64_t frames = 0, to_host = 0;
    const uint64_t sent0 = *sent, received0 = *received, taken0 = states_taken(peers[0]->world);
    const double cpu0 = cpu_seconds();
    const uint32_t wall0 = tick_count();
    for (auto _ : state) {
        const uint32_t due = tick_count() + kFrameMs;
        if (frames % kStateEvery == 0)
            for (size_t i = 0; i < peers.size(); ++i)
                if (StubVehicle* v = peers[i]->world.owned_by(0)) {
                    peers[i]->session->net_send_state_record(*v, record);
                    to_host += i > 0;
                }
        step();
        ++frames;
        const uint32_t now = tick_count();
        if (static_cast<int32_t>(due - now) > 0) usleep((due - now) * 1000);
    }
    // The last round's records are on their way: a few more frames take them in.
    for (int i = 0; i < 5; ++i) {
        step();
        usleep(kFrameMs * 1000);
    }
    const double seconds = static_cast<double>(tick_count() - wall0) / 1000.0;
    state.counters["cpu_ms_per_peer_per_s"] = (cpu_seconds() - cpu0) * 1000.0 / players / seconds;
    state.counters["host_bytes_sent_per_s"] = static_cast<double>(*sent - sent0) / seconds;
    state.counters["host_bytes_taken_per_s"] = static_cast<double>(*received - received0) / seconds;
    state.counters["states_to_host"] = static_cast<double>(to_host);
    state.counters["states_taken_pct"] =
        to_host ? 100.0 * static_cast<double>(states_taken(peers[0]->world) - taken0) / static_cast<double>(to_host) : 0;
    state.counters["frames"] = static_cast<double>(frames);
    for (auto& p : peers) p->session->net_close_session();
}
BENCHMARK(HostAndJoinersAtTheGamesRate)->Arg(2)->Arg(8)->Arg(24)->Iterations(250)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
