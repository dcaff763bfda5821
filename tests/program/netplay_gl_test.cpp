// Two programs on one machine play together over loopback: the first hosts
// from Free Flight with its aircraft, the second opens Join Session from the
// title screen, makes its choices and joins; it flies in the host's world,
// its vehicle appears at the host, chat goes both ways, a ping is answered,
// and when the joiner leaves its vehicle goes. Each program runs in a
// process of its own, as two instances would; both save pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/d3d_app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world.h"
#include "headless_fixture.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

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

bool start_program() {
    return write_demo_world(".") && start_gl_program(kWidth, kHeight);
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
    if (std::strstr(message_line, text)) return true;
    for (const auto& line : hub.gui_message_area)
        if (std::strstr(line, text)) return true;
    return false;
}

// Frames until `done`, at most `seconds` of wall time.
bool until(const std::function<bool()>& done, double seconds = 60) {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < seconds) {
        frame();
        if (done()) return true;
        usleep(5000);
    }
    return false;
}

void shot(const char* name) { (void)app().device->save_png(back_buffer_surface(), shot_path(name).c_str()); }

Vehicle* vehicle_of(uint32_t player) {
    const Scene& s = scene();
    for (int i = 0; i < s.vehicle_count; ++i)
        if (s.vehicles[i] && s.vehicles[i]->net_player == player) return s.vehicles[i];
    return nullptr;
}

// The free flight choices both windows share: the demo scenery, Allied, the first runway and vehicle.
bool choose() {
    return click_first_item(-1.15f, 0.35f) && click(-0.925f, 1.0f) && click_first_item(-0.65f, 0.35f) &&
           click_first_item(-0.65f, 1.02f);
}

#define CHECK_OR_FAIL(cond)                                           \
    do {                                                              \
        if (!(cond)) {                                                \
            std::fprintf(stderr, "joiner: failed: %s\n", #cond);      \
            return 1;                                                 \
        }                                                             \
    } while (0)

// The second program: everything it checks decides its exit code.
int joiner(const char* port) {
    TempFolder world("quorlan_netplay_joiner_");
    CHECK_OR_FAIL(start_program());
    frame();
    CHECK_OR_FAIL(click(-0.8f * 1.5f, 0.475f * 1.5f));  // the title screen's Network button
    GuiWindow* join = open_child(join_session_window_proc);
    CHECK_OR_FAIL(join != nullptr);
    join->alpha = 255;
    join->fade_in = 0;
    CHECK_OR_FAIL(choose());
    frame();
    shot("joiner_join_session.png");
    // Joins the host at its port on this machine, as the window's Start does with a session's port.
    SceneProxy& hub = scene_proxy();
    const FreeFlightState& chosen = join_session_state();
    CHECK_OR_FAIL(chosen.has_choice);
    std::snprintf(hub.network_vehicle_name, sizeof hub.network_vehicle_name, "glider");
    hub.network_start[0] = chosen.choice.longitude;
    hub.network_start[1] = chosen.choice.latitude;
    hub.network_start[2] = 0;
    hub.network_start[3] = chosen.choice.heading;
    join->open = 0;
    // The host may still be on its way: a failed join is tried again, as a player would.
    bool joined = false;
    for (int attempt = 0; attempt < 6 && !joined; ++attempt) {
        CHECK_OR_FAIL(neighbours().net->net_start_session(false, "bravo", "127.0.0.1", port));
        joined = until([] { return !app().front_end; }, 12);
        if (!joined) neighbours().net->net_close_session();
    }
    CHECK_OR_FAIL(joined);
    CHECK_OR_FAIL(until([] { return vehicle_of(1) && scene().current_vehicle; }));
    CHECK_OR_FAIL(heard("Session is active you are logged in"));
    for (int i = 0; i < 30; ++i) frame();
    shot("joiner_in_host_world.png");

    neighbours().net->net_send_chat("hello alpha");
    CHECK_OR_FAIL(until([] { return heard("alpha - hello bravo"); }));
    frame();
    shot("joiner_chat.png");
    for (int i = 0; i < 20; ++i) frame();
    neighbours().net->net_close_session();
    frame();
    scene().scene_shutdown();
    return 0;
}

TEST(Netplay, TwoProgramsPlayTogetherOverLoopback) {
    keep_sdl_video_loaded();
    char port[16];
    std::snprintf(port, sizeof port, "%d", 30000 + getpid() % 20000);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(joiner(port));

    TempFolder world("quorlan_netplay_host_");
    ASSERT_TRUE(start_program());
    frame();
    ASSERT_TRUE(click(0.25f * 1.5f, -0.775f * 1.5f));  // Free Flight
    GuiWindow* ff = open_child(free_flight_window_proc);
    ASSERT_NE(ff, nullptr);
    ff->alpha = 255;
    ff->fade_in = 0;
    ASSERT_TRUE(choose());
    std::snprintf(pilot_record().port, sizeof pilot_record().port, "%s", port);
    std::snprintf(pilot_record().call_sign, sizeof pilot_record().call_sign, "alpha");
    ASSERT_TRUE(click(-0.65f, -0.875f));  // "Host Netplay Session >>"
    frame();
    NetSession& net = *neighbours().net;
    EXPECT_TRUE(net.active && net.net_is_host());
    EXPECT_FALSE(app().front_end);
    ASSERT_NE(scene().current_vehicle, nullptr);
    shot("host_hosting.png");

    EXPECT_TRUE(until([] { return vehicle_of(2) != nullptr; }, 90)) << "the joiner's vehicle never came";
    EXPECT_TRUE(heard("bravo has joined the game"));
    for (int i = 0; i < 10; ++i) frame();
    shot("host_sees_joiner.png");

    EXPECT_TRUE(until([] { return heard("bravo - hello alpha"); }));
    // Pings travel unreliably: asked again until one comes back, before the
    // chat that lets the joiner leave.
    bool answered = false;
    for (int k = 0; k < 10 && !answered; ++k) {
        net.net_ping();
        answered = until([] { return heard("[bravo] - Roundtrip Latency - "); }, 5);
    }
    EXPECT_TRUE(answered);
    net.net_send_chat("hello bravo");
    frame();
    shot("host_chat_and_ping.png");

    EXPECT_TRUE(until([] { return heard("bravo has left the game") && !vehicle_of(2); }, 90));
    frame();
    shot("host_joiner_left.png");
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the joiner failed (its reason is above)";
    net.net_close_session();
    scene().scene_shutdown();
}

}  // namespace
