// Three programs on one machine play together over loopback, each in a
// process of its own as three instances would be, with a small tracker beside
// them: A hosts from Free Flight with its jet and tells the tracker; B opens
// Join Session from the title screen, picks A's session in the tracker's
// list and joins with its glider; it flies in A's world and its glider
// appears at A; chat goes both ways and a ping is answered; B's glider moves,
// crashes and respawns and A sees it moved and broken, then whole at its
// start; B leaves and its glider goes; C
// joins the same way, and when A leaves C is told it hosts now. Every
// program saves a picture at each step.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "tracker_book.h"
#include "tracker_server.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const char* name) {
    const char* env = std::getenv("QUORLAN_SHOTS");
    const std::string folder = env && env[0] ? env : "/tmp/quorlan_netplay";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + name;
}

bool click(float x, float y) {
    const Vec2 px = overlay_to_pixels(x, y, kWidth, kHeight);
    if (!gui_mouse_down(int(px.x), int(px.y))) return false;
    gui_mouse_up();
    return true;
}
bool click_first_item(float x1, float y2) { return click(x1 + 0.1f, y2 - 0.04f); }

GuiWindow* open_child(GuiWindowProc proc) {
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

// The demo world with a trackers file naming the test's tracker, then the program on it.
bool start_program(uint16_t tracker_port) {
    if (!copy_demo_world(".")) return false;
    std::ofstream trackers("network/trackers.txt", std::ios::binary | std::ios::trunc);
    trackers << "Test tracker\nhttp://127.0.0.1:" << tracker_port << "/cgi-bin/sessions.cgi\n";
    trackers.close();
    return trackers.good() && start_gl_program(kWidth, kHeight);
}

void frame() {
    Scene& s = scene();
    // The join's poll timer, as the main loop would deliver it.
    if (app().front_end) neighbours().net->net_poll_join(100);
    s.scene_frame_move();
    s.scene_render();
}

bool heard(const char* text) {
    const SceneProxy& hub = scene_proxy();
    if (std::strstr(message_line(), text)) return true;
    for (const auto& line : hub.gui_message_area)
        if (std::strstr(line, text)) return true;
    return false;
}

// Frames until `done`, at most `seconds` of wall time. What another program does
// arrives when that program gets to it, so the waits for it are long enough for
// three programs under the sanitizers on a loaded two-core machine; they end as
// soon as the state is there.
constexpr double kPeerWait = 600;
bool until(const std::function<bool()>& done, double seconds = kPeerWait) {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds) {
        frame();
        if (done()) return true;
        usleep(5000);
    }
    return false;
}

// Frames until `done`, at most `count` of them: what this program shows moves by
// its frames' simulated time, which a slow machine caps per frame, not by wall time.
bool within_frames(const std::function<bool()>& done, int count) {
    for (int i = 0; i < count; ++i) {
        frame();
        if (done()) return true;
    }
    return false;
}

void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void shot(const char* name) { (void)app().device->save_png(back_buffer_surface(), shot_path(name).c_str()); }

Vehicle* vehicle_of(uint32_t player) {
    const Scene& s = scene();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && s.vehicles[i]->net_player == player) return s.vehicles[i];
    return nullptr;
}

// How far the player's vehicle is from `from`, metres (-1 without one).
float distance_of(uint32_t player, const Vec3& from) {
    Vehicle* v = vehicle_of(player);
    const SceneFrame* f = v ? v->vehicle_position_frame() : nullptr;
    if (!f) return -1;
    const Vec3 d = f->scene_frame_pos() - from;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// How far the newest state record the player's peer sent places its vehicle from
// `from` (an earlier record's place), metres (-1 without a vehicle or a record).
float record_distance_of(uint32_t player, const Vec3& from) {
    const Vehicle* v = vehicle_of(player);
    if (!v) return -1;
    const auto& own = static_cast<const VehicleObject&>(*v);
    if (own.remote_fill == 0) return -1;
    const float* p = own.received[kReceivedRecords - 1].position;
    const Vec3 d = Vec3{p[0], p[1], p[2]} - from;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The newest record's place of the player's vehicle (0, 0, 0 without one).
Vec3 record_place_of(uint32_t player) {
    const Vehicle* v = vehicle_of(player);
    if (!v || static_cast<const VehicleObject*>(v)->remote_fill == 0) return Vec3{};
    const float* p = static_cast<const VehicleObject*>(v)->received[kReceivedRecords - 1].position;
    return Vec3{p[0], p[1], p[2]};
}

// 1 when the player's vehicle is broken, 0 when it is whole, -1 without one.
int broken(uint32_t player) {
    const Vehicle* v = vehicle_of(player);
    return v ? static_cast<const VehicleObject*>(v)->broken : -1;
}

// The item of `list` that reads `text`, -1 when none does.
int index_of(GuiWindow& list, const char* text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// The free flight choices both windows share: the demo scenery, the side whose
// list names `vehicle`, the first runway, then the vehicle.
bool choose(GuiWindow& w, const char* vehicle) {
    if (!click_first_item(-1.15f, 0.35f)) return false;
    GuiWindow* vehicles = list_at(w, -0.65f, 1.02f);
    if (!vehicles) return false;
    int index = -1;
    for (const char* side : {"Allied", "Axis"}) {
        GuiControl* toggle = control_with_text(w, side);
        if (!toggle) return false;
        if (!toggle->on) press(w, toggle);
        if ((index = index_of(*vehicles, vehicle)) >= 0) break;
    }
    if (index < 0 || !click_first_item(-0.65f, 0.35f)) return false;
    select_item(w, vehicles, index);
    return true;
}

// The window's first text entry: Join Session's call sign.
GuiControl* first_text_entry(GuiWindow& w) {
    for (int32_t i = 1; i <= w.control_count; ++i)
        if (GuiControl* c = w.gui_control_at(i); c->kind == kGuiTextEntry) return c;
    return nullptr;
}

// Waits for the parent's word on `fd` (one byte), at most `seconds`.
bool wait_for_go(int fd, int seconds) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return poll(&p, 1, seconds * 1000) == 1 && read(fd, &byte, 1) == 1;
}

void go(int fd) {
    const char byte = 1;
    (void)!write(fd, &byte, 1);
}

#define CHECK_OR_FAIL(cond)                                                    \
    do {                                                                       \
        if (!(cond)) {                                                         \
            std::fprintf(stderr, "%s: failed: %s\n", name, #cond);             \
            return 1;                                                          \
        }                                                                      \
    } while (0)

// A joiner (B or C) in the current folder: everything it checks decides its exit
// code. It waits for the parent's word that A is there, then joins through Join
// Session as a player would.
int joining(const char* name, uint16_t tracker_port, int go_fd) {
    CHECK_OR_FAIL(start_program(tracker_port));
    frame();
    CHECK_OR_FAIL(wait_for_go(go_fd, 600));
    CHECK_OR_FAIL(click(-0.8f * 1.5f, 0.475f * 1.5f));  // the title screen's Network button
    GuiWindow* join = open_child(join_session_window_proc);
    CHECK_OR_FAIL(join != nullptr);
    join->alpha = 255;
    join->fade_in = 0;
    CHECK_OR_FAIL(choose(*join, name[0] == 'b' ? "glider" : "hang glider"));
    // The call sign, then the tracker: its sessions fill the list, and A's gives the host and port.
    GuiControl* call_sign = first_text_entry(*join);
    CHECK_OR_FAIL(call_sign != nullptr);
    call_sign->gui_set_text(name);
    CHECK_OR_FAIL(click_first_item(-1.15f, -0.25f));
    // The tracker answers when it gets to it, and only then do its sessions fill the list.
    CHECK_OR_FAIL(until([join] {
        GuiWindow* sessions = list_at(*join, -1.15f, -0.7f);
        return sessions && sessions->gui_list_count() > 0;
    }));
    CHECK_OR_FAIL(click_first_item(-1.15f, -0.7f));
    frames(2);
    shot((std::string(name) + "_1_join_session.png").c_str());
    CHECK_OR_FAIL(free_flight_state(*join) && free_flight_state(*join)->has_choice);
    CHECK_OR_FAIL(click(0.95f, -1.1f));  // "Start >>"
    CHECK_OR_FAIL(!join->open);
    CHECK_OR_FAIL(until([] { return !app().front_end; }));
    CHECK_OR_FAIL(until([] { return vehicle_of(1) && scene().current_vehicle; }));
    CHECK_OR_FAIL(heard("Session is active you are logged in"));
    frames(30);
    shot((std::string(name) + "_2_in_host_world.png").c_str());
    return 0;
}

int bravo(uint16_t tracker_port, int go_fd) {
    const char* name = "bravo";
    TempFolder world("quorlan_netplay_bravo_");
    if (const int failed = joining(name, tracker_port, go_fd)) return failed;
    neighbours().net->net_send_chat("hello alpha");
    CHECK_OR_FAIL(until([] { return heard("alpha - hello bravo"); }));
    frame();
    shot("bravo_3_chat.png");

    // The glider taken 40 m aside and, once A has seen it there, crashed: the wreck
    // on the ground asks for the crash window, whose "Ok" respawns it at its start.
    auto& own = static_cast<VehicleObject&>(*scene().current_vehicle);
    const Vec3 start = own.mass_frame->scene_frame_pos();
    float ground = 0;
    scene_proxy_ground_height(start.x + 40, start.z, ground);
    own.mass_frame->scene_frame_set_position(start.x + 40, ground - own.main_gear_y, start.z);
    own.mass_frame->scene_frame_update_transform();
    vehicle_sync_root_body(own);
    CHECK_OR_FAIL(until([] { return heard("alpha - move seen"); }));
    vehicle_on_crash(own, hub_vehicle_world(), 3.0f);
    GuiWindow* crash = nullptr;
    CHECK_OR_FAIL(until([&crash] { return (crash = open_child(crash_window_proc)) != nullptr; }));
    crash->alpha = 255;
    crash->fade_in = 0;
    frames(20);
    shot("bravo_4_crashed.png");
    // The wreck stays until A has seen it, and the glider at its start until A has.
    CHECK_OR_FAIL(until([] { return heard("alpha - crash seen"); }));
    GuiControl* ok = control_with_text(*crash, "Ok");
    CHECK_OR_FAIL(ok != nullptr);
    press(*crash, ok);
    CHECK_OR_FAIL(until([&own] { return !own.broken; }));
    CHECK_OR_FAIL(own.mass_frame && scene().current_vehicle == &own && scene().in_cockpit_view());
    CHECK_OR_FAIL(std::fabs(own.mass_frame->scene_frame_pos().x - start.x) < 1);
    frames(30);
    shot("bravo_5_respawned.png");
    CHECK_OR_FAIL(until([] { return heard("alpha - respawn seen"); }));
    neighbours().net->net_close_session();
    frames(5);
    shot("bravo_6_left.png");
    scene().scene_shutdown();
    return 0;
}

int charlie(uint16_t tracker_port, int go_fd) {
    const char* name = "charlie";
    TempFolder world("quorlan_netplay_charlie_");
    if (const int failed = joining(name, tracker_port, go_fd)) return failed;
    NetSession& net = *neighbours().net;
    CHECK_OR_FAIL(until([&net] { return heard("You are now the host") && net.net_is_host() && !vehicle_of(1); }));
    shot("charlie_3_now_host.png");
    net.net_close_session();
    scene().scene_shutdown();
    return 0;
}

// The children and the tracker thread, ended whatever way the test ends.
struct Others {
    int go_b = -1, go_c = -1;
    pid_t b = -1, c = -1;
    int tracker = -1;
    std::thread server;
    ~Others() {
        for (int fd : {go_b, go_c})
            if (fd >= 0) close(fd);  // a child still waiting for its word gives up
        for (pid_t p : {b, c})
            if (p > 0) (void)waitpid(p, nullptr, 0);
        if (tracker >= 0) shutdown(tracker, SHUT_RDWR);
        if (server.joinable()) server.join();
        if (tracker >= 0) close(tracker);
    }
    // Waits for a child's end; true when it ended well.
    static bool ended_well(pid_t& p) {
        int status = -1;
        const bool ok = waitpid(p, &status, 0) == p && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        p = -1;
        return ok;
    }
};

pid_t spawn(int (*child)(uint16_t, int), uint16_t tracker_port, int& go_fd, int listener) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t p = fork();
    if (p == 0) {
        close(fds[1]);
        close(listener);
        _exit(child(tracker_port, fds[0]));
    }
    close(fds[0]);
    go_fd = fds[1];
    return p;
}

TEST(Netplay, ThreeProgramsJoinCrashLeaveAndHandOverTheHost) {
    keep_sdl_video_loaded();
    Others others;
    uint16_t tracker_port = 0;
    others.tracker = tracker_listen(tracker_port);
    ASSERT_GE(others.tracker, 0);
    others.b = spawn(bravo, tracker_port, others.go_b, others.tracker);
    others.c = spawn(charlie, tracker_port, others.go_c, others.tracker);
    ASSERT_GT(others.b, 0);
    ASSERT_GT(others.c, 0);
    TrackerBook book;
    others.server = std::thread([&] { (void)tracker_serve(others.tracker, book, 0); });

    char port[16];
    std::snprintf(port, sizeof port, "%d", 30000 + getpid() % 20000);
    TempFolder world("quorlan_netplay_alpha_");
    ASSERT_TRUE(start_program(tracker_port));
    frame();
    ASSERT_TRUE(click(0.25f * 1.5f, -0.775f * 1.5f));  // Free Flight
    GuiWindow* ff = open_child(free_flight_window_proc);
    ASSERT_NE(ff, nullptr);
    ff->alpha = 255;
    ff->fade_in = 0;
    ASSERT_TRUE(choose(*ff, "jet"));
    std::snprintf(pilot_record().port, sizeof pilot_record().port, "%s", port);
    std::snprintf(pilot_record().call_sign, sizeof pilot_record().call_sign, "alpha");
    ASSERT_TRUE(click(-0.65f, -0.875f));  // "Host Netplay Session >>"
    frame();
    NetSession& net = *neighbours().net;
    ASSERT_TRUE(net.active && net.net_is_host());
    EXPECT_FALSE(app().front_end);
    ASSERT_NE(scene().current_vehicle, nullptr);
    shot("alpha_1_hosting.png");
    go(others.go_b);

    ASSERT_TRUE(until([] { return vehicle_of(2) != nullptr; })) << "B's vehicle never came";
    EXPECT_TRUE(heard("bravo has joined the game"));
    EXPECT_STREQ(vehicle_of(2)->vehicle_name(), "glider");
    frames(10);
    ASSERT_NE(vehicle_of(2)->vehicle_position_frame(), nullptr);
    const Vec3 bravo_start = vehicle_of(2)->vehicle_position_frame()->scene_frame_pos();
    // B's place as its records give it (absolute, where the shown place is the scene's).
    ASSERT_TRUE(until([] { return record_distance_of(2, Vec3{}) >= 0; })) << "no record of B came";
    const Vec3 bravo_start_record = record_place_of(2);
    shot("alpha_2_sees_bravo.png");

    EXPECT_TRUE(until([] { return heard("bravo - hello alpha"); }));
    // F12 pings; pings travel unreliably: asked again until one comes back,
    // before the chat that lets B go on.
    bool answered = false;
    for (int k = 0; k < 10 && !answered; ++k) {
        WindowMessage f12;
        f12.message = msg_keydown;
        f12.wparam = vk_f12;
        (void)main_window_proc(f12);
        answered = until([] { return heard("[bravo] - Roundtrip Latency - "); }, 5);
    }
    EXPECT_TRUE(answered);
    net.net_send_chat("hello bravo");
    frame();
    shot("alpha_3_chat_and_ping.png");

    // B's glider moves and crashes with its state records and respawns with the
    // respawn record: 40 m aside broken, then whole at its start again. Each step
    // waits for the record that carries it; the shown glider then eases there over
    // this program's own frames, a few seconds of simulated time at most.
    constexpr int kEaseFrames = 600;
    EXPECT_TRUE(until([&] { return record_distance_of(2, bravo_start_record) > 30; }))
        << "B's move never came: " << record_distance_of(2, bravo_start_record) << " m";
    EXPECT_TRUE(within_frames([&] { return distance_of(2, bravo_start) > 30; }, kEaseFrames))
        << "B's move was not shown: " << distance_of(2, bravo_start) << " m";
    net.net_send_chat("move seen");
    EXPECT_TRUE(until([&] { return broken(2) == 1; })) << "B's crash was not seen";
    EXPECT_GT(distance_of(2, bravo_start), 30) << "the wreck is where B crashed";
    frames(10);
    shot("alpha_4_sees_bravo_crashed.png");
    net.net_send_chat("crash seen");
    EXPECT_TRUE(until([&] { return broken(2) == 0 && record_distance_of(2, bravo_start_record) < 5; }))
        << "B's respawn never came: " << record_distance_of(2, bravo_start_record) << " m, broken " << broken(2);
    EXPECT_TRUE(within_frames([&] { return distance_of(2, bravo_start) < 5; }, kEaseFrames))
        << "B's respawn was not shown: " << distance_of(2, bravo_start) << " m";
    frames(30);
    shot("alpha_5_sees_bravo_respawned.png");
    net.net_send_chat("respawn seen");

    EXPECT_TRUE(until([] { return heard("bravo has left the game") && !vehicle_of(2); }));
    frame();
    shot("alpha_6_bravo_left.png");
    EXPECT_TRUE(Others::ended_well(others.b)) << "B failed (its reason is above)";

    go(others.go_c);
    // Ids are never reused: C is player 3.
    EXPECT_TRUE(until([] { return vehicle_of(3) != nullptr; }))
        << "C's vehicle never came; players " << net.net_player_count() << ", vehicles " << scene().vehicle_count;
    EXPECT_TRUE(heard("charlie has joined the game"));
    frames(30);
    shot("alpha_7_sees_charlie.png");

    net.net_close_session();
    frames(10);
    EXPECT_FALSE(net.active);
    shot("alpha_8_left.png");
    EXPECT_TRUE(Others::ended_well(others.c)) << "C failed (its reason is above)";
    scene().scene_shutdown();
}

}  // namespace
