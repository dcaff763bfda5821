// A session as two and three programs see it over the null backend: the
// join brings the host's world one record a frame, vehicles follow their
// owners, and a hostile peer's records change nothing, there and over ENet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "network/byte_pack_local.h"
#include "tests/network/session_fixture.h"
#include "tracker_book.h"

namespace {

constexpr const char* kPort = "2600";

struct Session : ::testing::Test {
    std::shared_ptr<NullNetwork> network = null_network_create();
    std::vector<std::unique_ptr<StubProgram>> programs;

    StubProgram& program() {
        programs.push_back(std::make_unique<StubProgram>(network));
        return *programs.back();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            for (auto& p : programs) p->frame();
    }
    bool until(const std::function<bool()>& done, int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // The tracker's worker has carried out every request (it runs on its own clock).
    static void tracker_answered(StubProgram& p) {
        for (int i = 0; i < 60000 && !p.session->tracker_idle(); ++i) usleep(1000);
        ASSERT_TRUE(p.session->tracker_idle());
    }
    // A hosts with its airplane; B joins and takes in the host's world.
    void host_and_join(StubProgram& a, StubProgram& b) {
        a.world.add_local("airplane");
        ASSERT_TRUE(a.session->net_start_session(true, "alpha", "", kPort));
        ASSERT_TRUE(b.session->net_start_session(false, "bravo", "127.0.0.1", kPort));
        ASSERT_TRUE(until([&] { return b.world.in_flight; }));
    }
};

TEST_F(Session, AJoinerTakesTheWorldOneRecordAFrameAndItsVehicleAppearsOnTheHost) {
    StubProgram& a = program();
    StubProgram& b = program();
    a.world.waypoint_count = 3;
    a.world.weather.wind_speed = 7;
    host_and_join(a, b);
    EXPECT_EQ(a.world.sessions_started, 1);
    EXPECT_EQ(b.world.sessions_started, 1);
    EXPECT_TRUE(a.world.heard("Session is active you are the host"));
    EXPECT_TRUE(b.world.heard("Session is active you are logged in"));
    EXPECT_TRUE(a.world.heard("bravo has joined the game"));
    EXPECT_FALSE(b.world.timer) << "the poll stops once joined";
    EXPECT_EQ(b.session->queued(), 4);

    // Camera, weather, waypoints, then the vehicle list: one a frame, in that order.
    b.frame();
    EXPECT_EQ(b.world.positions, 1);
    EXPECT_FLOAT_EQ(b.world.longitude, 10.5f);
    EXPECT_EQ(b.world.weathers, 0);
    b.frame();
    EXPECT_EQ(b.world.weathers, 1);
    EXPECT_FLOAT_EQ(b.world.weather.wind_speed, 7);
    b.frame();
    EXPECT_EQ(b.world.waypoint_count, 3);
    EXPECT_TRUE(b.world.vehicles.empty());
    b.frame();
    ASSERT_EQ(b.world.vehicles.size(), 2u) << "the host's airplane, then the joiner's own glider";
    EXPECT_EQ(b.world.vehicles[0]->name, "airplane");
    EXPECT_EQ(b.world.vehicles[0]->net_player, 1u);
    EXPECT_EQ(b.world.vehicles[1]->name, "glider");
    EXPECT_EQ(b.world.vehicles[1]->net_player, 0u);
    EXPECT_FLOAT_EQ(b.world.own_offset, 10.0f) << "second in the host's table: one length along";

    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; }));
    EXPECT_EQ(a.world.owned_by(2)->name, "glider");

    // The joiner's state records drive its vehicle on the host.
    VehicleStateRecord state{};
    state.time = 0x030201;
    b.session->net_send_state_record(*b.world.vehicles[1], state);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2)->states == 1; }));
    EXPECT_EQ(a.world.owned_by(2)->last_sender, 2u);
    EXPECT_EQ(a.world.vehicles[0]->states, 0) << "the host's own airplane is not moved by peers";
    b.session->net_send_state_record(*b.world.vehicles[0], state);
    frames(3);
    EXPECT_EQ(a.world.vehicles[0]->states, 0) << "nobody sends for a vehicle it does not drive";
}

TEST_F(Session, ChatPingRespawnAndDepartureReachTheOthers) {
    StubProgram& a = program();
    StubProgram& b = program();
    host_and_join(a, b);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; }));

    b.session->net_send_chat("hello there");
    a.session->net_send_chat(std::string(300, 'x').c_str());
    frames(2);
    EXPECT_TRUE(a.world.heard("bravo - hello there"));
    EXPECT_EQ(b.world.lines.back().size(), 127u) << "a long line is cut to the message line";

    // A pong nobody asked for reports nothing and sets no lag.
    std::vector<uint8_t> pong(kSignalRecordSize, 0);
    pack_i32(pong.data(), 0, kRecordPong);
    const size_t lines = a.world.lines.size();
    a.session->receive(2, pong.data(), pong.size());
    EXPECT_EQ(a.world.lines.size(), lines);
    EXPECT_FLOAT_EQ(a.session->lag_of(2), 0.0f);

    a.session->net_ping();
    a.world.now += 1300;  // a slow answer: reported as measured, lag from 500 ms
    frames(2);
    bool reported = false;
    for (const std::string& l : a.world.lines) reported |= l.rfind("[bravo] - Roundtrip Latency - ", 0) == 0;
    EXPECT_TRUE(reported);
    EXPECT_FLOAT_EQ(a.session->lag_of(2), 0.25f);

    b.session->net_send_respawn(*b.world.vehicles[1]);
    frames(2);
    EXPECT_EQ(a.world.owned_by(2)->respawn_pending, 1);
    EXPECT_EQ(a.world.vehicles[0]->respawn_pending, 0);

    b.session->net_send_kill_report(1);
    frames(2);
    EXPECT_EQ(a.world.kills, 1);
    EXPECT_TRUE(a.world.heard("Congratulations, you have killed [bravo]"));
    EXPECT_EQ(a.world.spoken, (std::vector<std::string>{"Congratulations, you have killed [bravo]"}));

    b.session->net_close_session();
    frames(2);
    EXPECT_TRUE(a.world.heard("bravo has left the game"));
    EXPECT_EQ(a.world.owned_by(2), nullptr);
    EXPECT_EQ(a.world.vehicles.size(), 1u);
}

TEST_F(Session, AVehicleAddedOrRemovedByHandAppearsAndGoesOnThePeer) {
    StubProgram& a = program();
    StubProgram& b = program();
    host_and_join(a, b);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; }));

    StubVehicle& tug = b.world.add_local("ultralight", 11.f, 51.f);
    b.session->net_send_new_vehicle(tug);
    ASSERT_TRUE(until([&] { return a.world.vehicles.size() == 3; }));
    EXPECT_EQ(a.world.vehicles[2]->name, "ultralight");
    EXPECT_EQ(a.world.vehicles[2]->net_player, 2u);
    EXPECT_FLOAT_EQ(a.world.vehicles[2]->placed.longitude, 11.f);

    // A peer's vehicle held here is not this side's to announce.
    a.session->net_send_new_vehicle(*a.world.vehicles[2]);
    frames(3);
    EXPECT_EQ(b.world.vehicles.size(), 3u);

    b.session->net_send_remove_vehicle(1);
    ASSERT_TRUE(until([&] { return a.world.vehicles.size() == 2; }));
    EXPECT_EQ(a.world.vehicles[0]->name, "airplane") << "the host's own vehicle stays";
    b.session->net_send_remove_vehicle(-1);
    b.session->net_send_remove_vehicle(kMaxRecordVehicles);
    frames(3);
    EXPECT_EQ(a.world.vehicles.size(), 2u) << "an index outside the table sends nothing";
}

// A loaded situation sends the whole world to the players, and a move on the map the
// camera's place; without a session nothing goes out.
TEST_F(Session, ALoadedSituationSendsTheWorldAndAMapMoveTheCamera) {
    StubProgram& a = program();
    StubProgram& b = program();
    a.session->net_send_state();
    a.session->net_send_camera_position();
    host_and_join(a, b);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr && b.session->queued() == 0; }));
    const int positions = b.world.positions, weathers = b.world.weathers, waypoints = b.world.waypoint_sets;

    // The host loads a situation: its table holds the situation's vehicles alone.
    a.world.net_world_remove(*a.world.owned_by(2));
    a.world.weather.wind_speed = 12;
    a.world.waypoint_count = 5;
    a.session->net_send_state();
    ASSERT_TRUE(until([&] { return b.world.waypoint_sets > waypoints; }));
    EXPECT_EQ(b.world.positions, positions + 1);
    EXPECT_EQ(b.world.weathers, weathers + 1);
    EXPECT_FLOAT_EQ(b.world.weather.wind_speed, 12);
    EXPECT_EQ(b.world.waypoint_count, 5);
    // The vehicle list follows: the peer keeps flying its own vehicle beside the host's,
    // and tells the host of it, which takes it back once.
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; }));
    frames(3);
    ASSERT_EQ(b.world.vehicles.size(), 2u);
    ASSERT_NE(b.world.owned_by(1), nullptr);
    EXPECT_EQ(b.world.owned_by(1)->name, "airplane");
    ASSERT_NE(b.world.owned_by(0), nullptr);
    EXPECT_EQ(b.world.owned_by(0)->name, "glider");
    EXPECT_EQ(a.world.vehicles.size(), 2u);

    a.session->net_send_camera_position();
    ASSERT_TRUE(until([&] { return b.world.positions == positions + 2; }));
    EXPECT_FLOAT_EQ(b.world.longitude, 10.5f);
    frames(3);
    EXPECT_EQ(b.world.weathers, weathers + 1) << "the camera alone";
}

TEST_F(Session, TheHostLeavesTheFirstJoinerHostsAndServesAThirdWithItsWorld) {
    StubProgram& a = program();
    StubProgram& b = program();
    StubProgram& c = program();
    host_and_join(a, b);
    ASSERT_TRUE(c.session->net_start_session(false, "charlie", "127.0.0.1", kPort));
    ASSERT_TRUE(until([&] { return c.world.owned_by(0) != nullptr && b.world.owned_by(3) != nullptr; }));

    std::vector<std::string> urls;
    b.session->set_tracker_get(
        [](const char* url, char*, size_t& n, void* ctx) {
            static_cast<std::vector<std::string>*>(ctx)->push_back(url);
            return n = 0, true;
        },
        &urls);
    a.session->net_close_session();
    ASSERT_TRUE(until([&] { return b.session->net_is_host(); }));
    EXPECT_TRUE(b.world.heard("You are now the host"));
    tracker_answered(b);
    ASSERT_EQ(urls.size(), 1u) << "the new host announces itself";
    EXPECT_NE(urls[0].find(std::string("?Start&bravo&no_scenery&") + kPort), std::string::npos) << urls[0];
    // On one machine the old host's end, which a tracker knows by the address alone,
    // may come after that start and take the session off the list: it is announced again.
    TrackerBook book;
    const auto ask = [&book](const std::string& url, int minute) {
        (void)book.answer("/t" + url.substr(url.find('?')), "127.0.0.1", 9, minute);
    };
    ask(urls[0], 0);
    ask("?End", 1);
    EXPECT_TRUE(book.sessions().empty());
    frames(static_cast<int>(kTrackerReannounce / 20) + 1);
    tracker_answered(b);
    ASSERT_EQ(urls.size(), 2u);
    ask(urls[1], 2);
    ASSERT_EQ(book.sessions().size(), 1u);
    EXPECT_EQ(book.sessions()[0].player, "bravo");
    EXPECT_EQ(book.sessions()[0].port, kPort);
    EXPECT_FALSE(c.session->net_is_host());
    ASSERT_TRUE(until([&] { return !b.world.owned_by(1) && !c.world.owned_by(1); }));

    // A newcomer finds the session where it always was: on the session's port.
    StubProgram& d = program();
    d.world.own_vehicle = "boat";
    ASSERT_TRUE(d.session->net_start_session(false, "delta", "127.0.0.1", kPort));
    ASSERT_TRUE(until([&] { return d.world.owned_by(0) && b.world.owned_by(4) && c.world.owned_by(4); }));
    EXPECT_EQ(d.session->mesh().mesh_local_id(), 4u);
    EXPECT_TRUE(d.world.owned_by(2) && d.world.owned_by(3)) << "the new host listed both players' vehicles";

    b.session->net_close_session();
    tracker_answered(b);
    ASSERT_EQ(urls.size(), 3u) << "the new host tells the tracker when its session ends";
    EXPECT_NE(urls[2].find("?End"), std::string::npos);
}

TEST_F(Session, AFailedJoinSaysSoAndLeavesTheWorldAsItWas) {
    StubProgram& b = program();
    b.world.add_local("airplane");
    ASSERT_TRUE(b.session->net_start_session(false, "bravo", "127.0.0.1", "2999"));
    ASSERT_TRUE(until([&] { return !b.world.timer; }, 200));
    EXPECT_FALSE(b.world.in_flight);
    EXPECT_EQ(b.world.vehicles.size(), 1u);
    EXPECT_FALSE(b.world.heard("Session is active you are logged in"));
    EXPECT_EQ(b.world.sessions_started, 0);
    ASSERT_FALSE(b.world.notices.empty());
    EXPECT_EQ(b.world.notices.back(), "Cennection Failed/No session was found");
    EXPECT_EQ(b.session->active, 0);
}

// ---- A hostile peer ----

std::vector<uint8_t> sized(int32_t type, size_t size) {
    std::vector<uint8_t> r(size, 0);
    pack_i32(r.data(), 0, type);
    return r;
}
std::vector<uint8_t> list_with_name(const char* name) {
    auto r = sized(kRecordVehicleList, kVehicleListRecordSize);
    pack_i32(r.data(), 4, 1);
    pack_text(r.data(), 8, kLoadNameSize, name);
    return r;
}

// Each record a hostile peer may send, by what is wrong with it.
std::vector<std::pair<const char*, std::vector<uint8_t>>> hostile_records() {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    return {
        {"empty", {}},
        {"unknown type", sized(9, 4)},
        {"type 23", sized(23, 4)},
        {"chat short", sized(kRecordChat, kChatRecordSize - 1)},
        {"chat long", sized(kRecordChat, kChatRecordSize + 1)},
        {"chat unterminated", [] { auto r = sized(kRecordChat, kChatRecordSize); std::fill(r.begin() + 4, r.end(), 'a'); return r; }()},
        {"camera NaN", [&] { auto r = sized(kRecordCamera, kCameraRecordSize); pack_f32(r.data(), 4, nan); return r; }()},
        {"camera latitude 1000", [] { auto r = sized(kRecordCamera, kCameraRecordSize); pack_f32(r.data(), 8, 1000); return r; }()},
        {"weather inf", [&] { auto r = sized(kRecordWeather, kWeatherRecordSize); pack_f32(r.data(), 16, inf); return r; }()},
        {"weather short", sized(kRecordWeather, kWeatherRecordSize - 1)},
        {"waypoints count 65", [] { auto r = sized(kRecordWaypoints, kWaypointsRecordSize); pack_i32(r.data(), 4, 65); return r; }()},
        {"waypoints count -1", [] { auto r = sized(kRecordWaypoints, kWaypointsRecordSize); pack_i32(r.data(), 4, -1); return r; }()},
        {"list count 25", [] { auto r = sized(kRecordVehicleList, kVehicleListRecordSize); pack_i32(r.data(), 4, 25); return r; }()},
        {"list slot 24", [] { auto r = list_with_name("glider"); pack_i32(r.data(), 2312, 2); pack_i32(r.data(), 2408, 24); return r; }()},
        {"list owner 0", list_with_name("glider")},
        {"list traversal", list_with_name("..\\x")},
        {"list separator", list_with_name("a/b")},
        {"list undefined byte", list_with_name("gl\x90" "der")},
        {"list drive", list_with_name("C:")},
        {"list skin traversal", list_with_name("glider#..")},
        {"list unterminated", [] { auto r = list_with_name(""); std::fill(r.begin() + 8, r.begin() + 88, 'a'); return r; }()},
        {"new vehicle 300 characters", [] { auto r = sized(kRecordNewVehicle, kNewVehicleRecordSize); std::fill(r.begin() + 4, r.begin() + 84, 'a'); return r; }()},
        {"new vehicle NaN", [&] { auto r = sized(kRecordNewVehicle, kNewVehicleRecordSize); pack_text(r.data(), 4, kLoadNameSize, "glider"); pack_f32(r.data(), 96, nan); return r; }()},
        {"state index 24", [] { auto r = sized(kRecordVehicleState, kVehicleStateRecordSize); pack_i32(r.data(), 4, 24); return r; }()},
        {"state short", sized(kRecordVehicleState, kVehicleStateRecordSize - 1)},
        {"picture length -1", [] { auto r = sized(kRecordPicture, 8); pack_i32(r.data(), 4, -1); return r; }()},
        {"picture length 10^6", [] { auto r = sized(kRecordPicture, 8); pack_i32(r.data(), 4, 1000000); return r; }()},
        {"ping long", sized(kRecordPing, 5)},
        {"remove short", sized(kRecordRemoveVehicle, 4)},
    };
}

// What a host's world and session hold, for telling whether a record changed anything.
std::string snapshot(StubProgram& a) {
    std::string s = std::to_string(a.world.vehicles.size()) + "/" + std::to_string(a.world.lines.size()) + "/" +
                    std::to_string(a.session->queued()) + "/" + std::to_string(a.session->stored()) + "/" +
                    std::to_string(a.world.positions) + "/" + std::to_string(a.world.weathers) + "/" +
                    std::to_string(a.session->mesh().mesh_players().size());
    for (auto& v : a.world.vehicles) s += "/" + std::to_string(v->states);
    return s;
}

TEST_F(Session, HostileRecordsAreDroppedAndChangeNothing) {
    StubProgram& a = program();
    StubProgram& b = program();
    host_and_join(a, b);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr && b.session->queued() == 0; }));

    const auto cases = hostile_records();
    auto snapshot = [&] { return ::snapshot(a); };
    const std::string before = snapshot();
    for (auto& [name, bytes] : cases) {
        a.session->receive(2, bytes.data(), bytes.size());
        a.frame();
        EXPECT_EQ(snapshot(), before) << name;
    }
    // Good records from strangers and from id 0 change nothing either.
    const auto chat = [] { auto r = sized(kRecordChat, kChatRecordSize); pack_text(r.data(), 4, 128, "hi"); return r; }();
    for (uint32_t stranger : {0u, 7u, 1u}) {
        a.session->receive(stranger, chat.data(), chat.size());
        EXPECT_EQ(snapshot(), before) << "sender " << stranger;
    }
    a.session->receive(2, chat.data(), chat.size());
    EXPECT_NE(snapshot(), before) << "the same record from a player is taken";
}

// The same records over ENet on loopback from a peer that joined properly, with
// mesh messages only the host may send or that come too late: the host drops
// each, keeps its link, and still takes the chat that follows them in order.
TEST(SessionOverEnet, AJoinedPeersHostileRecordsAndMeshMessagesChangeNothing) {
    StubProgram a(net_link_enet());
    a.world.add_local("airplane");
    const uint16_t port = static_cast<uint16_t>(23000 + (getpid() % 2000) * 4);
    ASSERT_TRUE(a.session->net_start_session(true, "alpha", "", std::to_string(port).c_str()));
    MeshListener quiet;
    PeerMesh hostile(net_link_enet());
    ASSERT_TRUE(hostile.mesh_join("127.0.0.1", port, "mallory", a.world.now, quiet));
    const auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            a.frame();
            hostile.mesh_step(a.world.now);
            usleep(1000);
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return hostile.mesh_joined() && a.session->mesh().mesh_players().size() == 2; }));
    // ENet itself refuses to send an empty packet.
    const auto send = [&](const std::vector<uint8_t>& bytes) {
        EXPECT_EQ(hostile.mesh_send(1, bytes.data(), bytes.size(), true), !bytes.empty());
    };
    // A vehicle of its own first, so that state records have one to move.
    NetRecord glider;
    glider.type = kRecordNewVehicle;
    std::snprintf(glider.vehicles[0].load_name, kLoadNameSize, "glider");
    std::vector<uint8_t> bytes(kMaxRecordSize);
    bytes.resize(net_record_write(glider, bytes.data()));
    send(bytes);
    ASSERT_TRUE(until([&] { return a.world.owned_by(2) != nullptr; }));

    const std::string before = snapshot(a);
    for (auto& [name, record] : hostile_records()) send(record);
    const auto mesh_message = [](uint32_t kind, std::vector<uint32_t> words) {
        std::vector<uint8_t> m(4 + 4 * words.size() + kMeshNameSize, 0);
        pack_u32(m.data(), 0, kind);
        for (size_t i = 0; i < words.size(); ++i) pack_u32(m.data(), 4 + 4 * i, words[i]);
        return m;
    };
    send({1, 0, 0});                               // shorter than a kind
    send(mesh_message(1, {kMeshProtocolVersion, 0}));  // a second hello on a bound link
    send(mesh_message(2, {9, 9, 10, 0}));           // a welcome, from a joiner
    send(mesh_message(3, {10, 9}));                 // an added player, from a joiner
    send(mesh_message(4, {1}));                     // linked as the host itself
    send(mesh_message(5, {1}));                     // the host gone, from a joiner
    send(mesh_message(6, {}));                      // a refusal, from a joiner
    auto chat = std::vector<uint8_t>(kChatRecordSize, 0);
    pack_i32(chat.data(), 0, kRecordChat);
    pack_text(chat.data(), 4, 128, "hi");
    send(chat);
    ASSERT_TRUE(until([&] { return a.world.heard("mallory - hi"); })) << "the chat behind them never came";
    a.world.lines.pop_back();
    EXPECT_EQ(snapshot(a), before);
    EXPECT_TRUE(a.session->net_is_host());
    hostile.mesh_close();
    a.session->net_close_session();
}

TEST_F(Session, ANewerWorldRecordReplacesTheQueuedOneAndTheQueueKeepsCopies) {
    StubProgram& a = program();
    StubProgram& b = program();
    host_and_join(a, b);
    ASSERT_TRUE(until([&] { return b.session->queued() == 0 && b.world.owned_by(0); }));
    for (int i = 0; i < 20; ++i) {
        a.world.weather.wind_speed = static_cast<float>(i);
        a.session->net_send_weather();
    }
    a.session->net_send_waypoints();
    const int applied = b.world.weathers;
    b.session->net_frame_step();  // takes all in, applies the one weather record left
    EXPECT_EQ(b.world.weathers, applied + 1);
    EXPECT_FLOAT_EQ(b.world.weather.wind_speed, 19.0f) << "the newest weather, not a slot read later";
    EXPECT_EQ(b.session->queued(), 1) << "the waypoints still wait";
}

}  // namespace
