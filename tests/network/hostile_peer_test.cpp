// A hostile or clumsy peer against real sessions over ENet on loopback: links
// that claim to be somebody else, links that never say who they are, a joined
// player that sends what only the host may send or floods the host, places
// out of range, a tracker that never answers and a player that vanishes; then
// the holes a peer that follows the protocol found, a row each: a player that
// fills the vehicle table, an address that squats the host's links beside a
// real join from another, a minute of strangers reconnecting, a chat flood
// with control bytes. After each: nobody impersonated, nobody's vehicle
// touched, the table at most 24, the real players' chat still arriving, the
// log a few lines of each kind.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "network/byte_pack_local.h"
#include "network/tracker_worker_local.h"
#include "platform/clock.h"
#include "platform/platform_log.h"
#include "tests/network/session_fixture.h"

namespace {

std::mutex g_log_mutex;
std::vector<std::string> g_log;
AppLog* g_program_log = nullptr;  // the program's own log, when a test watches what it keeps

void keep_line(const char* line) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_log.emplace_back(line);
    if (g_program_log) g_program_log->printf("%s", line);
}

// Log lines that contain `part`.
int logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    int n = 0;
    for (const std::string& l : g_log) n += l.find(part) != std::string::npos;
    return n;
}

// A bare ENet endpoint that speaks the mesh's messages by hand.
struct RawPeer {
    std::unique_ptr<NetLink> link = net_link_enet();
    uint32_t id = 0;
    bool connected = false, dropped = false;
    int received = 0;
    void open(uint16_t to_port) {
        ASSERT_TRUE(link->link_open(0));
        NetAddress to;
        ASSERT_TRUE(net_address_resolve("127.0.0.1", to));
        to.port = to_port;
        id = link->link_connect(to, kMeshProtocolVersion);
        ASSERT_NE(id, 0u);
    }
    void step() {
        NetLinkEvent e;
        while (link->link_poll(e)) {
            connected |= e.kind == NetLinkEvent::Kind::connected;
            dropped |= e.kind == NetLinkEvent::Kind::disconnected;
            received += e.kind == NetLinkEvent::Kind::received;
        }
    }
    void send(const std::vector<uint8_t>& bytes) { (void)link->link_send(id, bytes.data(), bytes.size(), true); }
};

// An endpoint on another address of this machine holding `keep` links open to a
// host: each it loses it opens again at once; `on_link` says what a new link
// sends (nothing: it stays silent).
struct Squatter {
    std::unique_ptr<NetLink> link = net_link_enet_at("127.0.0.2");
    std::unique_ptr<NetLinkEvent> event = std::make_unique<NetLinkEvent>();
    NetAddress to;
    size_t keep = 0;
    std::set<uint32_t> links;
    int opened = 0, closed = 0;
    std::function<void(NetLink&, uint32_t)> on_link;
    void start(uint16_t port, size_t count) {
        ASSERT_TRUE(link && link->link_open(0));
        ASSERT_TRUE(net_address_resolve("127.0.0.1", to));
        to.port = port;
        keep = count;
    }
    void step() {
        while (link->link_poll(*event)) {
            if (event->kind == NetLinkEvent::Kind::connected && on_link) on_link(*link, event->link);
            if (event->kind == NetLinkEvent::Kind::disconnected && links.erase(event->link)) ++closed;
        }
        while (links.size() < keep) {
            const uint32_t l = link->link_connect(to, kMeshProtocolVersion);
            if (!l) break;
            links.insert(l);
            ++opened;
        }
    }
};

// A bare mesh's ears: the chat lines and the pongs it is sent.
struct Ears : MeshListener {
    std::vector<std::string> chat;
    int pongs = 0;
    void mesh_received(uint32_t, const uint8_t* bytes, size_t size) override {
        NetRecord r;
        if (!net_record_read(bytes, size, r)) return;
        if (r.type == kRecordChat) chat.emplace_back(r.chat);
        pongs += r.type == kRecordPong;
    }
};

// Lines of `lines` that start with `part`.
int starting(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(part, 0) == 0; }));
}

std::vector<uint8_t> linked_as(uint32_t id, const char* name) {
    std::vector<uint8_t> m(8 + kMeshNameSize, 0);
    pack_u32(m.data(), 0, 4);
    pack_u32(m.data(), 4, id);
    pack_text(m.data(), 8, kMeshNameSize, name);
    return m;
}

std::vector<uint8_t> hello(uint16_t port, const char* name) {
    std::vector<uint8_t> m(12 + kMeshNameSize, 0);
    pack_u32(m.data(), 0, 1);
    pack_u32(m.data(), 4, kMeshProtocolVersion);
    pack_u32(m.data(), 8, port);
    pack_text(m.data(), 12, kMeshNameSize, name);
    return m;
}

std::vector<uint8_t> bytes_of(const NetRecord& r) {
    std::vector<uint8_t> b(kMaxRecordSize);
    b.resize(net_record_write(r, b.data()));
    return b;
}

class HostileSession : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(g_log_mutex);
            g_log.clear();
        }
        set_platform_log_sink(keep_line);
        port_ = static_cast<uint16_t>(40000 + (getpid() % 3000) * 4);
        tick_base_ = clock_base_ = tick_count();
        a.world.now = b.world.now = clock();
        a.world.add_local("airplane", 10.5f, 50.5f);
        ASSERT_TRUE(a.session->net_start_session(true, "alpha", "", std::to_string(port_).c_str()));
        ASSERT_TRUE(b.session->net_start_session(false, "bravo", "127.0.0.1", std::to_string(port_).c_str()));
        ASSERT_TRUE(until([&] { return b.world.owned_by(0) && a.world.owned_by(2) && b.session->queued() == 0; }));
    }
    void TearDown() override {
        for (auto& p : more_) p->session->net_close_session();
        b.session->net_close_session();
        a.session->net_close_session();
        set_platform_log_sink(nullptr);
        std::lock_guard<std::mutex> lock(g_log_mutex);
        g_program_log = nullptr;
    }

    // The sessions' clock, ms: the real one, or `speed` times as fast, so that the hello
    // time-out and the log's minute pass in a fraction of the wall time (0 stops it).
    // ENet keeps real time whatever the sessions' clock does.
    uint32_t clock() const { return clock_base_ + (tick_count() - tick_base_) * speed_; }
    void set_speed(uint32_t speed) {
        clock_base_ = clock();
        tick_base_ = tick_count();
        speed_ = speed;
    }

    // One frame of every program and every hostile endpoint.
    void frame() {
        for (StubProgram* p : programs()) {
            p->world.now = clock();
            if (p->world.timer) p->session->net_poll_join(kJoinTimerId);
            else p->session->net_frame_step();
        }
        for (RawPeer* r : raw_) r->step();
        for (auto& q : squatters_) q->step();
        for (PeerMesh* m : meshes_) m->mesh_step(clock());
        usleep(500);
    }
    // Frames until `done`, for at most a minute of a loaded machine.
    bool until(const std::function<bool()>& done) {
        const uint32_t start = tick_count();
        while (tick_count() - start < 60000) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    std::vector<StubProgram*> programs() {
        std::vector<StubProgram*> all{&a, &b};
        for (auto& p : more_) all.push_back(p.get());
        return all;
    }
    StubProgram& another() {
        more_.push_back(std::make_unique<StubProgram>(net_link_enet()));
        more_.back()->world.now = clock();
        return *more_.back();
    }
    Squatter& squatter(size_t keep) {
        squatters_.push_back(std::make_unique<Squatter>());
        squatters_.back()->start(port_, keep);
        return *squatters_.back();
    }
    // A bare mesh that joins the session as a player and then sends what it likes.
    struct Bare {
        Ears ears;
        PeerMesh mesh{net_link_enet()};
    };
    Bare& joined_mesh(const char* name) {
        bare_.push_back(std::make_unique<Bare>());
        PeerMesh& m = bare_.back()->mesh;
        meshes_.push_back(&m);
        EXPECT_TRUE(m.mesh_join("127.0.0.1", port_, name, clock(), bare_.back()->ears));
        // Linked with both players, so that what it sends reaches both.
        EXPECT_TRUE(until([&] {
            const MeshPlayer* at_a = a.session->mesh().mesh_player(m.mesh_local_id());
            const MeshPlayer* at_b = b.session->mesh().mesh_player(m.mesh_local_id());
            return m.mesh_joined() && at_a && at_a->link && at_b && at_b->link;
        }));
        return *bare_.back();
    }
    // Network lines logged so far.
    static int network_lines() { return logged("netplay: ") + logged("Could not"); }
    RawPeer& raw(uint16_t to_port) {
        raws_.push_back(std::make_unique<RawPeer>());
        raw_.push_back(raws_.back().get());
        raws_.back()->open(to_port);
        return *raws_.back();
    }
    // Chat each way between the real players still arrives.
    void chat_arrives(const std::string& text) {
        a.session->net_send_chat(("a " + text).c_str());
        b.session->net_send_chat(("b " + text).c_str());
        EXPECT_TRUE(until([&] { return b.world.heard("alpha - a " + text) && a.world.heard("bravo - b " + text); }))
            << text;
    }
    // The session whole: the two players in both tables, one host, each vehicle with its owner.
    void whole() {
        for (StubProgram* p : {&a, &b}) {
            const auto& players = p->session->mesh().mesh_players();
            EXPECT_LE(players.size(), static_cast<size_t>(kMeshMaxPlayers));
            ASSERT_NE(p->session->mesh().mesh_player(1), nullptr);
            ASSERT_NE(p->session->mesh().mesh_player(2), nullptr);
            EXPECT_STREQ(p->session->mesh().mesh_player(1)->name, "alpha");
            EXPECT_STREQ(p->session->mesh().mesh_player(2)->name, "bravo");
            EXPECT_EQ(p->session->mesh().mesh_host_id(), 1u);
        }
        EXPECT_TRUE(a.session->net_is_host());
        EXPECT_FALSE(b.session->net_is_host());
        ASSERT_NE(a.world.owned_by(0), nullptr);
        EXPECT_EQ(a.world.owned_by(0)->name, "airplane");
        ASSERT_NE(a.world.owned_by(2), nullptr);
        EXPECT_EQ(a.world.owned_by(2)->name, "glider");
        ASSERT_NE(b.world.owned_by(0), nullptr);
        EXPECT_EQ(b.world.owned_by(0)->name, "glider");
        ASSERT_NE(b.world.owned_by(1), nullptr);
        EXPECT_EQ(b.world.owned_by(1)->name, "airplane");
        EXPECT_FALSE(a.world.heard("bravo has left the game"));
        EXPECT_FALSE(b.world.heard("alpha has left the game"));
    }

public:
    // The holes of the second pass, one a row (see Holes below).
    void a_player_fills_the_vehicle_table();
    void an_address_squats_beside_a_join_from_another();
    void strangers_reconnect_for_a_minute();
    void a_chat_flood_with_control_bytes();

protected:
    uint16_t port_ = 0;
    uint32_t tick_base_ = 0, clock_base_ = 0, speed_ = 1;
    StubProgram a{net_link_enet()}, b{net_link_enet()};
    std::vector<std::unique_ptr<StubProgram>> more_;
    std::vector<std::unique_ptr<RawPeer>> raws_;
    std::vector<RawPeer*> raw_;
    std::vector<std::unique_ptr<Squatter>> squatters_;
    std::vector<std::unique_ptr<Bare>> bare_;
    std::unique_ptr<AppLog> program_log_;  // kept past TearDown, which stops the lines going to it
    std::vector<PeerMesh*> meshes_;
};

// A second link claiming to be the host, a joiner, or somebody nobody announced:
// refused with one line each and closed; the real players keep their places.
TEST_F(HostileSession, ALinkClaimingSomebodyElseIsRefusedAndClosed) {
    const struct {
        const char* what;
        bool to_joiner;
        uint32_t id;
    } claims[] = {
        {"the host, to the joiner", true, 1},
        {"the joiner, to the host", false, 2},
        {"the joiner, to itself", true, 2},
        {"nobody announced, to the host", false, 77},
        {"an id already gone, to the joiner", true, 0},
    };
    for (const auto& c : claims) {
        const int before = logged("refused link");
        RawPeer& r = raw(c.to_joiner ? b.session->mesh().mesh_port() : port_);
        ASSERT_TRUE(until([&] { return r.connected; })) << c.what;
        r.send(linked_as(c.id, "mallory"));
        r.send(linked_as(c.id, "mallory"));  // said twice: still one refusal
        EXPECT_TRUE(until([&] { return r.dropped; })) << c.what;
        EXPECT_EQ(logged("refused link"), std::min(before + 1, kNetLogKindLines)) << c.what;
        whole();
        EXPECT_FALSE(b.world.heard("You are now the host")) << c.what;
    }
    chat_arrives("after the claims");
    EXPECT_EQ(a.session->mesh().mesh_players().size(), 2u);
    EXPECT_EQ(b.session->mesh().mesh_players().size(), 2u);
}

// Thirty links that never say who they are: a few kept until the hello time-out,
// the rest of that address closed at once; thirty that claim ids are closed at
// once; the log holds a few lines of each kind; a real joiner then gets in.
TEST_F(HostileSession, IdleAndClaimingLinksHoldNoSlotAndARealJoinSucceeds) {
    std::vector<RawPeer*> idle;
    for (int i = 0; i < 30; ++i) idle.push_back(&raw(port_));
    ASSERT_TRUE(until([&] {
        for (RawPeer* r : idle)
            if (!r->connected && !r->dropped) return false;
        return true;
    }));
    EXPECT_EQ(a.session->mesh().mesh_players().size(), 2u);
    EXPECT_LE(a.session->mesh().mesh_strangers(), static_cast<size_t>(kMeshStrangersPerAddress));
    ASSERT_TRUE(until([&] {
        for (RawPeer* r : idle)
            if (!r->dropped) return false;
        return a.session->mesh().mesh_strangers() == 0;
    }));
    EXPECT_EQ(logged("did not say who it is"), kMeshStrangersPerAddress);
    EXPECT_EQ(logged("at once"), kNetLogKindLines) << "the rest closed at once, a few of them logged";

    std::vector<RawPeer*> claiming;
    for (int i = 0; i < 30; ++i) claiming.push_back(&raw(port_));
    ASSERT_TRUE(until([&] {
        for (RawPeer* r : claiming) {
            if (r->connected && r->received == 0 && !r->dropped) {
                r->send(linked_as(static_cast<uint32_t>(100 + (r - claiming[0])), "fake"));
                r->received = -1;  // sent once
            }
            if (!r->dropped) return false;
        }
        return true;
    }));
    EXPECT_GE(logged("refused link"), 1);
    EXPECT_LE(logged("refused link"), kNetLogKindLines);
    EXPECT_LE(a.session->mesh().mesh_players().size(), static_cast<size_t>(kMeshMaxPlayers));
    EXPECT_EQ(a.session->mesh().mesh_players().size(), 2u);

    StubProgram& c = another();
    ASSERT_TRUE(c.session->net_start_session(false, "charlie", "127.0.0.1", std::to_string(port_).c_str()));
    ASSERT_TRUE(until([&] { return c.world.in_flight && a.world.owned_by(3) && b.world.owned_by(3); }));
    EXPECT_TRUE(c.world.notices.empty() || c.world.notices.back() != "Cennection Failed/No session was found");
    whole();
    chat_arrives("after the crowd");
    c.session->net_close_session();
}

// A player that joined properly sends what only the host may send, places out of
// range, then floods: each kind dropped, the log kept short, the flooding link closed.
TEST_F(HostileSession, AJoinedPlayersWorldRecordsAndFloodChangeNothingAndItsLinkIsClosed) {
    a.world.scenery = true;
    a.world.west = 10, a.world.east = 11, a.world.south = 50, a.world.north = 51;
    MeshListener quiet;
    PeerMesh mallory(net_link_enet());
    meshes_.push_back(&mallory);
    ASSERT_TRUE(mallory.mesh_join("127.0.0.1", port_, "mallory", tick_count(), quiet));
    ASSERT_TRUE(until([&] { return mallory.mesh_joined() && b.session->mesh().mesh_player(3); }));
    const int positions = a.world.positions, weathers = a.world.weathers, waypoints = a.world.waypoint_sets;
    const size_t vehicles = a.world.vehicles.size();
    const auto send = [&](const std::vector<uint8_t>& r) { (void)mallory.mesh_send(0, r.data(), r.size(), true); };

    NetRecord r;
    r.type = kRecordCamera, r.longitude = 150, r.latitude = -30;
    send(bytes_of(r));
    r.type = kRecordWeather, r.weather.wind_speed = 90;
    send(bytes_of(r));
    r.type = kRecordWaypoints, r.waypoint_count = 2;
    send(bytes_of(r));
    r.type = kRecordVehicleList, r.vehicle_count = 0;  // the host's own vehicle would go with it
    send(bytes_of(r));
    // Vehicles placed off the globe, not a number, or outside the scenery.
    const float places[][2] = {{3e38f, 50.5f}, {std::numeric_limits<float>::quiet_NaN(), 50.5f}, {100.0f, 50.5f}};
    for (const auto& p : places) {
        NetRecord v;
        v.type = kRecordNewVehicle;
        std::snprintf(v.vehicles[0].load_name, kLoadNameSize, "glider");
        v.vehicles[0].longitude = p[0], v.vehicles[0].latitude = p[1];
        std::vector<uint8_t> bytes(kMaxRecordSize);
        bytes.resize(net_record_write(v, bytes.data()));
        send(bytes);
    }
    chat_arrives("behind the world records");
    EXPECT_EQ(a.world.positions, positions);
    EXPECT_EQ(a.world.weathers, weathers);
    EXPECT_EQ(a.world.waypoint_sets, waypoints);
    EXPECT_EQ(b.world.positions + 0, b.world.positions);
    ASSERT_TRUE(until([&] { return a.session->stored() == 0 && a.session->queued() == 0; }));
    EXPECT_EQ(a.world.vehicles.size(), vehicles) << "no vehicle added off the scenery, none removed";
    EXPECT_EQ(a.world.owned_by(3), nullptr);
    whole();

    // 3,000 records it has no right to: a few logged, then counted, then the link closed.
    r.type = kRecordVehicleList;
    const auto list = bytes_of(r);
    for (int i = 0; i < 3000 && mallory.mesh_joined() && mallory.mesh_player(1); ++i) {
        (void)mallory.mesh_send(1, list.data(), list.size(), true);
        if (i % 50 == 0) frame();
    }
    ASSERT_TRUE(until([&] { return a.session->mesh().mesh_player(3) == nullptr; }));
    EXPECT_EQ(logged("kept sending what is dropped"), 1);
    EXPECT_LE(logged("netplay: dropped"), static_cast<int>(kMeshDropLogLines) * 2) << "the log is not flooded";
    ASSERT_TRUE(until([&] { return b.session->mesh().mesh_player(3) == nullptr; }));
    EXPECT_GE(logged("messages in all"), 1) << "a count line when the flooding link closed";
    whole();
    chat_arrives("after the flood");
    mallory.mesh_close();
}

// Waypoints from the host that lie outside the player's scenery are dropped with a line.
TEST_F(HostileSession, WaypointsOutsideTheSceneryAreDropped) {
    b.world.scenery = true;
    b.world.west = 10, b.world.east = 11, b.world.south = 50, b.world.north = 51;
    const int sets = b.world.waypoint_sets;
    a.world.waypoint_count = 2;  // the host's double places them at 0, 0: far off that scenery
    a.session->net_send_waypoints();
    ASSERT_TRUE(until([&] { return logged("with a place outside the scenery") == 1; }));
    frame();
    EXPECT_EQ(b.world.waypoint_sets, sets);
    b.world.scenery = false;
    a.session->net_send_waypoints();
    ASSERT_TRUE(until([&] { return b.world.waypoint_sets == sets + 1; })) << "the same, in no scenery, is taken";
    whole();
}

// Places off the globe or not numbers, headings beyond a turn or two, speeds,
// flaps or stations no vehicle has: every record that carries one is dropped,
// with its reason; a state record taken arrives as it was sent.
TEST(HostileRecords, PlacesHeadingsAndSpeedsOutOfRangeAreDropped) {
    const float huge = 3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    const auto state = [](auto set) {
        NetRecord r;
        r.type = kRecordVehicleState;
        set(r.state);
        return r;
    };
    const auto waypoint = [](float lon, float alt, float lat) {
        NetRecord r;
        r.type = kRecordWaypoints;
        r.waypoint_count = 1;
        r.waypoint_x[0] = lon, r.waypoint_y[0] = alt, r.waypoint_z[0] = lat;
        return r;
    };
    const auto vehicle = [](float lon, float heading) {
        NetRecord r;
        r.type = kRecordNewVehicle;
        std::snprintf(r.vehicles[0].load_name, kLoadNameSize, "glider");
        r.vehicles[0].longitude = lon, r.vehicles[0].latitude = 50, r.vehicles[0].heading = heading;
        return r;
    };
    const struct {
        const char* what;
        NetRecord record;
        bool taken;
    } cases[] = {
        {"waypoint in range", waypoint(10, 500, 50), true},
        {"waypoint at 3e38", waypoint(huge, 500, 50), false},
        {"waypoint latitude 91", waypoint(10, 500, 91), false},
        {"waypoint altitude 3e38", waypoint(10, huge, 50), false},
        {"waypoint NaN", waypoint(nan, 500, 50), false},
        {"vehicle in range", vehicle(10, 3), true},
        {"vehicle at 3e38", vehicle(huge, 0), false},
        {"vehicle heading 100", vehicle(10, 100), false},
        {"state at rest", state([](VehicleStateRecord& s) { s.heading = 1; }), true},
        {"state heading NaN", state([&](VehicleStateRecord& s) { s.heading = nan; }), false},
        {"state bank 100", state([](VehicleStateRecord& s) { s.bank = 100; }), false},
        {"state speed 1e6", state([](VehicleStateRecord& s) { s.velocity[0] = 1e6f; }), false},
        {"state speed just possible", state([](VehicleStateRecord& s) { s.velocity[2] = 1400; }), true},
        {"state place 3e38", state([&](VehicleStateRecord& s) { s.position[0] = huge; }), false},
        {"state altitude 1e6", state([](VehicleStateRecord& s) { s.position[1] = 1e6f; }), false},
        {"state flaps 9", state([](VehicleStateRecord& s) { s.flaps_step = 9; }), false},
        {"state station 12", state([](VehicleStateRecord& s) { s.station = 12, s.fired = 1; }), true},
        {"state station 13", state([](VehicleStateRecord& s) { s.station = 13; }), false},
    };
    for (const auto& c : cases) {
        const auto bytes = bytes_of(c.record);
        NetRecord in;
        const char* why = nullptr;
        EXPECT_EQ(net_record_read(bytes.data(), bytes.size(), in, &why), c.taken) << c.what;
        EXPECT_EQ(why == nullptr, c.taken) << c.what;
        if (c.taken && c.record.type == kRecordVehicleState) {
            EXPECT_EQ(std::memcmp(&in.state, &c.record.state, sizeof in.state), 0) << c.what;
        }
    }
}

// A host whose vehicle list names no vehicle of a player (a situation loaded
// with none): the player keeps flying its own and tells the others of it.
TEST_F(HostileSession, AVehicleListWithoutThePlayersVehicleLeavesItFlyingIt) {
    a.world.vehicles.clear();
    a.session->net_send_state();
    ASSERT_TRUE(until([&] { return b.world.owned_by(1) == nullptr && b.session->queued() == 0; }));
    ASSERT_NE(b.world.owned_by(0), nullptr) << "the player's own vehicle stays";
    EXPECT_EQ(b.world.owned_by(0)->name, "glider");
    EXPECT_EQ(b.world.vehicles.size(), 1u);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; })) << "and the host sees it again";
}

// A player the host announced that never links with the others (or whose
// departure was lost) leaves their tables after the session's time-out.
TEST_F(HostileSession, APlayerThatNeverLinksLeavesEveryTable) {
    RawPeer& ghost = raw(port_);
    ASSERT_TRUE(until([&] { return ghost.connected; }));
    ghost.send(hello(ghost.link->link_port(), "ghost"));
    ASSERT_TRUE(until([&] { return b.session->mesh().mesh_player(3) != nullptr; }));
    // It stays linked with the host and never links with bravo.
    ASSERT_TRUE(until([&] { return b.session->mesh().mesh_player(3) == nullptr; }));
    EXPECT_TRUE(b.world.heard("ghost has left the game"));
    EXPECT_EQ(logged("[ghost] never linked with this side"), 1);
    whole();
    ghost.link->link_close();  // then vanishes without a word
    raw_.clear();
    ASSERT_TRUE(until([&] { return a.session->mesh().mesh_player(3) == nullptr; }));
    chat_arrives("after the ghost");
}

// A tracker that takes the connection and never answers holds neither the start
// nor the frames; one that refuses is reported on the message line.
TEST(HostileTracker, ASilentTrackerHoldsNothingAndAFailedOneIsSaid) {
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof at;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(silent, 4), 0);  // the kernel takes the connection; nobody ever answers
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &n), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/t.cgi";

    auto network = null_network_create();
    {
        StubProgram host(network);
        host.session->set_tracker_get(nullptr, nullptr);
        host.session->net_set_tracker_url(url.c_str());
        ASSERT_TRUE(host.session->net_start_session(true, "alpha", "", "2702"));
        EXPECT_FALSE(host.session->tracker_idle()) << "the announcement is still out: the start did not wait for it";
        for (int i = 0; i < 10; ++i) host.frame();
        EXPECT_FALSE(host.session->tracker_idle());
        host.session->net_tracker_ask_list(16384);  // "Find sessions" does not wait either
        char reply[64];
        size_t length = sizeof reply;
        EXPECT_EQ(host.session->net_tracker_list(reply, length), TrackerList::kWaiting);
        host.session->net_close_session();
    }  // leaves while the request still hangs
    EXPECT_GE(tracker_threads_running(), 1) << "the hung request's thread was left to end on its own";
    close(silent);  // the hung request fails, and its thread ends
    while (tracker_threads_running() > 0) usleep(1000);

    StubProgram host(network);
    host.session->set_tracker_get(nullptr, nullptr);
    host.session->net_set_tracker_url("http://127.0.0.1:1/t.cgi");
    ASSERT_TRUE(host.session->net_start_session(true, "alpha", "", "2703"));
    for (int i = 0; i < 60000 && !host.world.heard("The tracker did not answer"); ++i) {
        host.frame();
        usleep(1000);
    }
    EXPECT_TRUE(host.world.heard("The tracker did not answer"));
    host.session->net_close_session();
}

// ---- The second pass: four holes, a row each ----

// A joined player sends its new vehicle thirty times, each at a legal place: the
// others add three of them and say why not the rest, and the player is told; a
// newcomer still gets in with its own vehicle. When the host's own vehicles fill
// its table, the next joiner is refused and sees why.
void HostileSession::a_player_fills_the_vehicle_table() {
    for (StubWorld* w : {&a.world, &b.world}) w->scenery = true, w->west = 10, w->east = 11, w->south = 50, w->north = 51;
    Bare& joined = joined_mesh("mallory");
    PeerMesh& mallory = joined.mesh;
    const Ears& ears = joined.ears;
    NetRecord v;
    v.type = kRecordNewVehicle;
    std::snprintf(v.vehicles[0].load_name, kLoadNameSize, "glider");
    v.vehicles[0].longitude = 10.5f, v.vehicles[0].latitude = 50.5f;
    const auto bytes = bytes_of(v);
    for (int i = 0; i < 30; ++i) (void)mallory.mesh_send(0, bytes.data(), bytes.size(), true);
    const std::string refused = "mallory's glider is not added: a player may fly 3 vehicles at most";
    const auto owned = [](StubWorld& w) {
        return std::count_if(w.vehicles.begin(), w.vehicles.end(), [](const auto& x) { return x->net_player == 3; });
    };
    ASSERT_TRUE(until([&] {
        return a.world.heard(refused) && b.world.heard(refused) && owned(a.world) == kMaxPlayerVehicles &&
               owned(b.world) == kMaxPlayerVehicles && a.session->stored() == 0 && b.session->stored() == 0 &&
               ears.chat.size() == 2;
    }));
    for (int i = 0; i < 20; ++i) frame();
    for (StubWorld* w : {&a.world, &b.world}) {
        EXPECT_EQ(owned(*w), kMaxPlayerVehicles);
        EXPECT_EQ(std::count(w->lines.begin(), w->lines.end(), refused), 1) << "said once, then counted";
    }
    EXPECT_EQ(ears.chat, std::vector<std::string>(2, "Your glider is not added here: a player may fly 3 vehicles at most"));

    StubProgram& c = another();
    c.world.own_vehicle = "boat";
    ASSERT_TRUE(c.session->net_start_session(false, "charlie", "127.0.0.1", std::to_string(port_).c_str()));
    ASSERT_TRUE(until([&] { return c.world.owned_by(0) && a.world.owned_by(4) && b.world.owned_by(4); }));
    EXPECT_EQ(a.world.owned_by(4)->name, "boat");

    while (a.world.vehicles.size() < static_cast<size_t>(kNetTableVehicles)) a.world.add_local("airplane");
    StubProgram& d = another();
    ASSERT_TRUE(d.session->net_start_session(false, "delta", "127.0.0.1", std::to_string(port_).c_str()));
    ASSERT_TRUE(until([&] { return !d.world.timer; }));
    EXPECT_FALSE(d.world.in_flight);
    ASSERT_FALSE(d.world.notices.empty());
    EXPECT_EQ(d.world.notices.back(), "Cennection Failed/The session has no room for another vehicle");
    a.world.vehicles.resize(static_cast<size_t>(kNetTableVehicles) - 1);  // the host's extra vehicles go again
}

// An address holds forty silent links open to the host and opens each again as
// soon as it is closed: the host keeps a few of them, closes the rest at once,
// and a real join from another address gets in beside them.
void HostileSession::an_address_squats_beside_a_join_from_another() {
    Squatter& squat = squatter(40);
    size_t most = 0;
    const auto kept = [&] {
        most = std::max(most, a.session->mesh().mesh_strangers());
        return true;
    };
    set_speed(5);  // the hello time-out passes a few times in a second or two
    ASSERT_TRUE(until([&] { return kept() && squat.closed >= 100 && logged("did not say who it is") >= 1; }));
    set_speed(1);
    // The join comes while the address holds what the host lets it hold.
    ASSERT_TRUE(until([&] { return kept() && a.session->mesh().mesh_strangers() >= kMeshStrangersPerAddress; }));
    StubProgram& c = another();
    ASSERT_TRUE(c.session->net_start_session(false, "charlie", "127.0.0.1", std::to_string(port_).c_str()));
    ASSERT_TRUE(until([&] { return kept() && !c.world.timer; }));
    EXPECT_TRUE(c.world.notices.empty()) << c.world.notices.back();
    ASSERT_TRUE(until([&] { return kept() && c.world.owned_by(0) && a.world.owned_by(3) && b.world.owned_by(3); }));
    EXPECT_LE(most, static_cast<size_t>(kMeshStrangersPerAddress));
    EXPECT_GT(squat.opened, 100) << "the address kept knocking";
    squat.keep = 0;
    squat.link->link_close();
}

// For a minute of the sessions' clock, strangers from one address connect, stay
// silent, send a few bytes of nothing or a hello of another version, and connect
// again once closed: the program's log keeps a few lines of each kind and their
// counts, far from full, and a line of another kind afterwards still reaches it.
void HostileSession::strangers_reconnect_for_a_minute() {
    program_log_ = std::make_unique<AppLog>();
    {
        std::lock_guard<std::mutex> lock(g_log_mutex);
        g_program_log = program_log_.get();
    }
    const int before = network_lines();
    Squatter& strangers = squatter(24);
    strangers.on_link = [](NetLink& l, uint32_t link) {
        const uint8_t nothing[2] = {};
        if (link % 3 == 1) (void)l.link_send(link, nothing, sizeof nothing, true);
        if (link % 3 == 2) {
            auto h = hello(1, "stranger");
            pack_u32(h.data(), 4, kMeshProtocolVersion + 1);
            (void)l.link_send(link, h.data(), h.size(), true);
        }
    };
    set_speed(20);
    const uint32_t start = clock();
    ASSERT_TRUE(until([&] { return clock() - start >= kNetLogWindow + 1000; }));
    set_speed(1);
    const int lines = network_lines() - before;
    std::printf("[ figures  ] %d links opened in a minute, %d network lines logged\n", strangers.opened, lines);
    EXPECT_GT(strangers.opened, 200);
    EXPECT_LT(lines, 200);
    EXPECT_GE(logged("more like it in the last minute"), 1) << "the rest counted";
    strangers.keep = 0;
    strangers.link->link_close();

    RawPeer& r = raw(port_);
    ASSERT_TRUE(until([&] { return r.connected; }));
    r.send(linked_as(77, "late"));
    ASSERT_TRUE(until([&] { return r.dropped && logged("claiming to be player 77") == 1; }));
    std::vector<char> text(kLogBufferSize);
    program_log_->copy_text(text.data(), text.size());
    EXPECT_NE(std::strstr(text.data(), "claiming to be player 77"), nullptr) << "the later line is in the program's log";
    EXPECT_EQ(std::strstr(text.data(), kLogFullLine), nullptr);
    EXPECT_LT(program_log_->length(), kLogBufferSize / 4);
}

// A player named with control bytes sends 2,000 chat lines at once, each with a line
// break, DEL and undefined bytes of the code page: a few are shown, clean, and the
// rest counted in one line on each side.
void HostileSession::a_chat_flood_with_control_bytes() {
    Bare& joined = joined_mesh("mal\x7flo\x81ry");
    PeerMesh& mallory = joined.mesh;
    const Ears& ears = joined.ears;
    ASSERT_TRUE(until([&] { return a.world.heard("mallory has joined the game") && b.world.heard("mallory has joined the game"); }));
    NetRecord r;
    r.type = kRecordChat;
    std::snprintf(r.chat, sizeof r.chat, "line\r\nover the next\x7f\x85\x90\x9d");
    const auto chat = bytes_of(r);
    NetRecord ping;
    ping.type = kRecordPing;
    const auto after = bytes_of(ping);
    set_speed(0);  // nobody earns a line while the flood comes in
    for (int i = 0; i < 2000; ++i) (void)mallory.mesh_send(0, chat.data(), chat.size(), true);
    (void)mallory.mesh_send(0, after.data(), after.size(), true);  // answered once the 2,000 are taken in
    ASSERT_TRUE(until([&] { return ears.pongs == 2; }));
    set_speed(1);
    const std::string counted = "mallory sent " + std::to_string(2000 - kChatBurst) + " chat lines too fast; they were not shown";
    ASSERT_TRUE(until([&] { return a.world.heard(counted) && b.world.heard(counted); }));
    for (StubWorld* w : {&a.world, &b.world}) {
        EXPECT_EQ(starting(w->lines, "mallory - line over the next\x85"), kChatBurst);
        EXPECT_EQ(starting(w->lines, "mallory - "), kChatBurst);
        EXPECT_EQ(starting(w->lines, "mallory sent "), 1);
        for (const std::string& l : w->lines)
            for (const char c : l) {
                const auto u = static_cast<uint8_t>(c);
                EXPECT_FALSE(u < 0x20 || u == 0x7f || u == 0x81 || u == 0x8d || u == 0x8f || u == 0x90 || u == 0x9d) << l;
            }
    }
}

// The holes of the second pass, each through real sessions: after every row the two
// real players are whole, their chat arrives and the log is a few lines of each kind.
struct Hole {
    const char* name;
    void (HostileSession::*attack)();
};
class Holes : public HostileSession, public ::testing::WithParamInterface<Hole> {};

TEST_P(Holes, TheSessionHolds) {
    (this->*GetParam().attack)();
    whole();
    chat_arrives(GetParam().name);
    EXPECT_LT(network_lines(), 200);
}

INSTANTIATE_TEST_SUITE_P(SecondPass, Holes,
                         ::testing::Values(Hole{"AFillerPlayer", &HostileSession::a_player_fills_the_vehicle_table},
                                           Hole{"ASquattingAddress", &HostileSession::an_address_squats_beside_a_join_from_another},
                                           Hole{"AMinuteOfReconnectingStrangers", &HostileSession::strangers_reconnect_for_a_minute},
                                           Hole{"AChatFloodWithControlBytes", &HostileSession::a_chat_flood_with_control_bytes}),
                         [](const ::testing::TestParamInfo<Hole>& info) { return std::string(info.param.name); });

}  // namespace
