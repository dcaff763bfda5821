// The peer mesh over both backends: the null one in memory and ENet over
// loopback. Each test steps a few meshes until what it waits for happened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "network/byte_pack_local.h"
#include "network/peer_mesh_local.h"
#include "platform/clock.h"

namespace {

// Each callback becomes one line of text in the order it came, so a test can compare a whole
// history or look for a single line. With local set, player 3 named charlie gives "self 3
// charlie"; on the other peers the same player gives "add 3 charlie".
struct Recorder : MeshListener {
    std::vector<std::string> events;
    std::vector<std::pair<uint32_t, std::string>> records;
    void mesh_player_added(const MeshPlayer& p, bool local) override {
        events.push_back(std::string(local ? "self " : "add ") + std::to_string(p.id) + " " + p.name);
    }
    void mesh_player_removed(const MeshPlayer& p) override { events.push_back("remove " + std::to_string(p.id)); }
    void mesh_became_host() override { events.push_back("host"); }
    void mesh_joined() override { events.push_back("joined"); }
    void mesh_join_failed(const char* why, bool) override { events.push_back(std::string("failed ") + why); }
    void mesh_received(uint32_t sender, const uint8_t* bytes, size_t size) override {
        // Skips the four type bytes that record() packs in front, so tests compare the text alone.
        // What is sent to a Recorder must therefore be at least four bytes long.
        records.emplace_back(sender, std::string(reinterpret_cast<const char*>(bytes) + 4, size - 4));
    }
    // Matches the whole line and says nothing about order or repeats; compare `events` itself
    // where those matter.
    bool saw(const std::string& e) const {
        for (const std::string& x : events)
            if (x == e) return true;
        return false;
    }
};

// The mesh goes on reporting to `heard` from mesh_step after mesh_host or mesh_join was given it,
// so a Peer has to stay at one address while its mesh is in use.
struct Peer {
    std::unique_ptr<PeerMesh> mesh;
    Recorder heard;
};

// Peers of one backend: the null network shared in memory, or ENet on loopback.
class MeshBed {
public:
    explicit MeshBed(bool enet) : enet_(enet), network_(null_network_create()) {}
    // The returned reference stays good when more peers are added: the vector may move its
    // pointers, but the Peer objects stay where they are.
    Peer& add() {
        peers_.push_back(std::make_unique<Peer>());
        peers_.back()->mesh = std::make_unique<PeerMesh>(enet_ ? net_link_enet() : net_link_null(network_));
        return *peers_.back();
    }
    // Steps every peer until `done` holds; the null backend on a stepped clock, ENet
    // on the real one for at most 30 seconds (what a loaded machine may need; a state
    // that comes ends the wait at once).
    bool until(const std::function<bool()>& done, uint32_t null_ms = 100) {
        const uint32_t start = tick_count();
        // The null backend gives up after 2000 rounds, which is 200 seconds of stepped time at the
        // default 100 ms. ENet has no round limit here and ends by the real time check below.
        for (int n = 0; enet_ || n < 2000; ++n) {
            now_ += enet_ ? 0 : null_ms;
            // Every peer is stepped before `done` is asked, so a call always makes at least one
            // round, even if the state already holds.
            for (auto& p : peers_) p->mesh->mesh_step(enet_ ? tick_count() : now_);
            if (done()) return true;
            if (enet_) {
                // The unsigned difference stays right when the tick count wraps past zero between
                // the two readings.
                if (tick_count() - start > 30000) return false;
                usleep(1000);
            }
        }
        return false;
    }
    // The time handed to mesh_join has to come from the clock that until() steps with, or a join's
    // time out would be measured between two unrelated clocks.
    uint32_t now() const { return enet_ ? tick_count() : now_; }
    bool enet() const { return enet_; }

private:
    bool enet_;
    std::shared_ptr<NullNetwork> network_;
    std::vector<std::unique_ptr<Peer>> peers_;
    uint32_t now_ = 5000;
};

// A port of its own for each test program run, so parallel runs do not meet.
uint16_t test_port(int k) { return static_cast<uint16_t>(21000 + (getpid() % 2000) * 8 + k); }

// Lays out a record as its type in four bytes, then the text without a terminating zero:
// record(10, "hi") is six bytes long.
std::vector<uint8_t> record(uint32_t type, const std::string& text) {
    std::vector<uint8_t> r(4 + text.size());
    pack_u32(r.data(), 0, type);
    std::copy(text.begin(), text.end(), r.begin() + 4);
    return r;
}

class PeerMeshTest : public ::testing::TestWithParam<bool> {};

TEST_P(PeerMeshTest, ThreePlayersMeetAndSendToOneOrAllWithoutLoopback) {
    MeshBed bed(GetParam());
    Peer& a = bed.add();
    Peer& b = bed.add();
    Peer& c = bed.add();
    ASSERT_TRUE(a.mesh->mesh_host(test_port(0), "alpha", a.heard));
    ASSERT_TRUE(b.mesh->mesh_join("127.0.0.1", test_port(0), "bravo", bed.now(), b.heard));
    // Bravo has to be in before charlie starts, because ids follow the order of joining and the
    // checks below expect 2 and 3.
    ASSERT_TRUE(bed.until([&] { return b.mesh->mesh_joined(); }));
    ASSERT_TRUE(c.mesh->mesh_join("127.0.0.1", test_port(0), "charlie", bed.now(), c.heard));
    // Joined is not enough here: charlie is about to send to both others, so each of the three
    // meshes must first hold a link to its two peers.
    ASSERT_TRUE(bed.until([&] {
        auto linked = [](const PeerMesh& m) {
            int n = 0;
            for (const MeshPlayer& p : m.mesh_players()) n += p.link != 0;
            return n == 2;
        };
        return linked(*a.mesh) && linked(*b.mesh) && linked(*c.mesh);
    }));

    EXPECT_EQ(a.mesh->mesh_local_id(), 1u);
    EXPECT_EQ(b.mesh->mesh_local_id(), 2u);
    EXPECT_EQ(c.mesh->mesh_local_id(), 3u);
    for (Peer* p : {&a, &b, &c}) {
        EXPECT_EQ(p->mesh->mesh_host_id(), 1u);
        EXPECT_EQ(p->mesh->mesh_players().size(), 3u);
    }
    EXPECT_TRUE(a.mesh->mesh_is_host());
    EXPECT_FALSE(c.mesh->mesh_is_host());
    EXPECT_TRUE(c.heard.saw("self 3 charlie"));
    EXPECT_TRUE(c.heard.saw("add 1 alpha"));
    EXPECT_TRUE(c.heard.saw("add 2 bravo"));
    EXPECT_TRUE(b.heard.saw("add 3 charlie"));

    const auto all = record(10, "to all");
    const auto one = record(11, "to bravo");
    // Target 0 means everyone else, while any other number is the id of one player, here bravo's
    // 2.
    EXPECT_TRUE(c.mesh->mesh_send(0, all.data(), all.size(), true));
    EXPECT_TRUE(c.mesh->mesh_send(2, one.data(), one.size(), false));
    // Bravo is due both records and alpha only the one to all. Waiting for exact counts also makes
    // the test fail if alpha gets bravo's record in the same round.
    ASSERT_TRUE(bed.until([&] { return b.heard.records.size() == 2 && a.heard.records.size() == 1; }));
    EXPECT_EQ(a.heard.records[0], std::make_pair(3u, std::string("to all")));
    // The order is part of the check: what was sent first, to all, has to arrive before the record
    // for bravo alone.
    EXPECT_EQ(b.heard.records[0], std::make_pair(3u, std::string("to all")));
    EXPECT_EQ(b.heard.records[1], std::make_pair(3u, std::string("to bravo")));
    EXPECT_TRUE(c.heard.records.empty()) << "a sender never hears itself";
}

TEST_P(PeerMeshTest, TheEarliestJoinerTakesOverAndServesTheNextWithANewId) {
    MeshBed bed(GetParam());
    Peer& a = bed.add();
    Peer& b = bed.add();
    Peer& c = bed.add();
    Peer& d = bed.add();
    ASSERT_TRUE(a.mesh->mesh_host(test_port(1), "alpha", a.heard));
    ASSERT_TRUE(b.mesh->mesh_join("127.0.0.1", test_port(1), "bravo", bed.now(), b.heard));
    ASSERT_TRUE(bed.until([&] { return b.mesh->mesh_joined(); }));
    ASSERT_TRUE(c.mesh->mesh_join("127.0.0.1", test_port(1), "charlie", bed.now(), c.heard));
    ASSERT_TRUE(bed.until([&] { return b.mesh->mesh_players().size() == 3 && c.mesh->mesh_players().size() == 3; }));
    // Being listed is not yet being linked. Bravo needs its own link to charlie before alpha goes,
    // since afterwards there is no host left to bring the two together.
    ASSERT_TRUE(bed.until([&] {
        for (const MeshPlayer& p : b.mesh->mesh_players())
            if (p.id == 3 && p.link == 0) return false;
        return true;
    }));

    a.mesh->mesh_close();
    // Both sides have to agree: bravo sees itself as host and charlie names bravo, id 2, as its
    // host.
    ASSERT_TRUE(bed.until([&] { return b.mesh->mesh_is_host() && c.mesh->mesh_host_id() == 2; }));
    EXPECT_TRUE(b.heard.saw("host"));
    EXPECT_FALSE(c.heard.saw("host"));
    EXPECT_TRUE(c.heard.saw("remove 1"));

    // The new host is reached at its own port, not at test_port(1), which was alpha's.
    const uint16_t b_port = b.mesh->mesh_port();
    ASSERT_TRUE(d.mesh->mesh_join("127.0.0.1", b_port, "delta", bed.now(), d.heard));
    // Charlie's list fell to two when alpha left, so three again means that delta has reached it
    // through the new host.
    ASSERT_TRUE(bed.until([&] { return d.mesh->mesh_joined() && c.mesh->mesh_players().size() == 3; }));
    EXPECT_EQ(d.mesh->mesh_local_id(), 4u) << "ids are never reused";
    EXPECT_EQ(d.mesh->mesh_host_id(), 2u);
    const auto hello = record(10, "hi");
    // Delta may be joined before its link to charlie is up, so the record is sent again each round
    // and a failed send is ignored. Charlie can end up with several copies; only the first is
    // looked at.
    ASSERT_TRUE(bed.until([&] {
        (void)d.mesh->mesh_send(3, hello.data(), hello.size(), true);
        return !c.heard.records.empty();
    }));
    EXPECT_EQ(c.heard.records[0].first, 4u);
}

TEST_P(PeerMeshTest, AJoinWithoutAnAddressFindsTheHostByBroadcast) {
    MeshBed bed(GetParam());
    Peer& a = bed.add();
    Peer& b = bed.add();
    ASSERT_TRUE(a.mesh->mesh_host(test_port(2), "alpha", a.heard));
    // The loopback network's broadcast address: the search never leaves this machine.
    ASSERT_TRUE(b.mesh->mesh_join("", test_port(2), "bravo", bed.now(), b.heard, "127.255.255.255"));
    ASSERT_TRUE(bed.until([&] { return b.mesh->mesh_joined(); }));
    EXPECT_EQ(b.mesh->mesh_local_id(), 2u);
}

// The bool picks the backend, false for null and true for ENet, and the name makes a failing run
// show which one it was.
INSTANTIATE_TEST_SUITE_P(Backends, PeerMeshTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Enet" : "Null"; });

// On the stepped clock of the null backend: the ten seconds pass at once.
TEST(PeerMeshJoin, AJoinThatFindsNobodyFailsWithinTheTimeOut) {
    MeshBed bed(false);
    Peer& b = bed.add();
    ASSERT_TRUE(b.mesh->mesh_join("", test_port(3), "bravo", bed.now(), b.heard, "127.255.255.255"));
    const uint32_t start = bed.now();
    // A failed join closes the mesh by itself, so a mesh that is no longer open is the sign to
    // wait for.
    ASSERT_TRUE(bed.until([&] { return !b.mesh->mesh_open(); }));
    EXPECT_GE(bed.now() - start, kMeshJoinTimeout);
    // Time moves in steps of 100 ms, so the time out may be noticed up to a step late; the 200 ms
    // leave room for that and still catch a join that hangs on.
    EXPECT_LT(bed.now() - start, kMeshJoinTimeout + 200);
    // Comparing the whole list also proves that nothing else was reported, such as a join or a
    // player, before the failure.
    EXPECT_EQ(b.heard.events, std::vector<std::string>{"failed No session was found"});
}

TEST(PeerMeshRefusals, AStrangerAnOldVersionAndATwentyFifthPlayerGetNothingIn) {
    auto network = null_network_create();
    Recorder host_heard;
    PeerMesh host(net_link_null(network));
    ASSERT_TRUE(host.mesh_host(7000, "host", host_heard));
    uint32_t now = 0;

    // A link that never says who it is: its record is dropped.
    auto stranger = net_link_null(network);
    ASSERT_TRUE(stranger->link_open(0));
    // The version is the right one, so this link is let in; what it lacks is any word of who it is
    // before its record arrives.
    const uint32_t s = stranger->link_connect(NetAddress{0, 7000}, kMeshProtocolVersion);
    const auto chat = record(10, "let me in");
    ASSERT_TRUE(stranger->link_send(s, chat.data(), chat.size(), true));
    // An old program: refused at the door.
    auto old = net_link_null(network);
    ASSERT_TRUE(old->link_open(0));
    const uint32_t o = old->link_connect(NetAddress{0, 7000}, kMeshProtocolVersion - 1);
    // One host step handles both the stranger and the old program, and it has to come before old's
    // events are read, or there would be no refusal to find.
    host.mesh_step(now += 10);
    EXPECT_TRUE(host_heard.records.empty());
    // The one player is the host itself: a link alone does not take a place in the session.
    EXPECT_EQ(host.mesh_players().size(), 1u);
    NetLinkEvent e;
    bool dropped = false;
    while (old->link_poll(e)) dropped |= e.kind == NetLinkEvent::Kind::disconnected && e.link == o;
    EXPECT_TRUE(dropped);

    std::vector<std::unique_ptr<PeerMesh>> joiners;
    std::vector<std::unique_ptr<Recorder>> heard;
    // The host already holds one place, so as many joiners as the limit is one too many: with a
    // limit of 24, the 24th joiner would be the 25th player.
    for (int i = 0; i < kMeshMaxPlayers; ++i) {
        heard.push_back(std::make_unique<Recorder>());
        joiners.push_back(std::make_unique<PeerMesh>(net_link_null(network)));
        ASSERT_TRUE(joiners.back()->mesh_join("127.0.0.1", 7000, "j", now, *heard.back()));
        // Four rounds let one join finish before the next begins, which makes the last joiner the
        // one that is turned away.
        for (int k = 0; k < 4; ++k) {
            host.mesh_step(now += 10);
            for (auto& j : joiners) j->mesh_step(now);
        }
    }
    EXPECT_EQ(host.mesh_players().size(), static_cast<size_t>(kMeshMaxPlayers));
    EXPECT_EQ(heard.back()->events, std::vector<std::string>{"failed The session is full"});
    EXPECT_FALSE(joiners.back()->mesh_open());
    // Id 0 is the target for everyone in mesh_send, so no player may carry it.
    for (const MeshPlayer& p : host.mesh_players()) EXPECT_NE(p.id, 0u);
}

}  // namespace
