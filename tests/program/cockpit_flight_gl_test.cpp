// The cockpit as a player meets it, through the program's own wiring and
// start-up on llvmpipe: the demo world, a flight in the jet from the Free
// Flight window, then keys and mouse messages taken by the main window's own
// message path. Presses on the free-standing panel hit the instrument drawn
// under the pointer at two window sizes, the tip box stands at the pointer,
// the editor's rubber band spans the drag, Ctrl+H shows the heads-up picture
// and a received navaid shows its marker. Pictures are kept in
// /tmp/quorlan_cockpit_flight (or $QUORLAN_SHOTS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/echo_sounder_local.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_radar_local.h"
#include "app/map_places.h"
#include "app/neighbours.h"
#include "app/scene_proxy_resources.h"
#include "scene/gui/chart_overlay.h"
#include "scene/gui/overlay.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

struct WindowSize {
    int width, height;
};

std::string shot_path(const std::string& name) {
    const char* env = std::getenv("QUORLAN_SHOTS");
    const std::string folder = env && env[0] ? env : "/tmp/quorlan_cockpit_flight";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + name;
}

int64_t pixel_lparam(int x, int y) { return int64_t(uint16_t(x)) | int64_t(uint16_t(y)) << 16; }

// A picture read back from the program's frame.
struct Picture {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || uint32_t(x) >= w || uint32_t(y) >= h) return 0;
        const size_t i = (size_t(y) * w + size_t(x)) * 4;
        return uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
};

// The tip box's pale yellow (0xFFFF80 at three quarters over anything) and the editor's yellow.
bool pale_yellow(uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0x50 && (c & 0xFF) < 0xC0; }
bool yellow(uint32_t c) { return (c >> 16 & 0xFF) > 0xE0 && (c >> 8 & 0xFF) > 0xE0 && (c & 0xFF) < 0x40; }
// The navaid markers' yellow-green, blended over the scene.
bool marker_green(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > 0x80 && r > 0x60 && b < r - 0x30 && b < g - 0x40 && g >= r;
}
// The heads-up picture's strokes.
bool hud_green(uint32_t c) { return (c >> 8 & 0xFF) > 0xC0 && (c >> 16 & 0xFF) < 0x60 && (c & 0xFF) < 0x60; }

class CockpitFlight : public testing::Test {
protected:
    // The program started on a window of the size, a flight in the jet at the runway.
    void start(WindowSize size) {
        size_ = size;
        ASSERT_TRUE(copy_demo_world("."));
        ASSERT_TRUE(start_gl_program(size.width, size.height));
        ASSERT_TRUE(start_free_flight_in_window("jet", "Brannock runway 09"));
        frames(2);
    }
    void TearDown() override {
        if (scene().current_vehicle) scene().scene_shutdown();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene().scene_frame_move();
            scene().scene_render();
        }
    }
    // The last frame drawn again and read back (nothing moves between two draws).
    Picture draw(const char* png = nullptr) {
        scene().scene_render();
        Picture p;
        RenderDevice* d = app().device.get();
        EXPECT_TRUE(d->read_pixels(back_buffer_surface(), p.rgba, p.w, p.h));
        EXPECT_EQ(p.w, uint32_t(size_.width));
        if (png) {
            EXPECT_TRUE(d->save_png(back_buffer_surface(), shot_path(png).c_str()));
        }
        return p;
    }

    // A message through the main window's own queue and procedure, so the key
    // states the commands read are the window's.
    void send(uint32_t message, uint64_t wparam, int64_t lparam = 0) {
        Window& w = *app().window;
        ASSERT_TRUE(w.post_message(message, wparam, lparam));
        for (WindowMessage m; w.peek_message(m);) main_window_proc(m);
    }
    void key(uint32_t vk) {
        send(msg_keydown, vk);
        send(msg_keyup, vk);
    }

    CockpitPanel& panel() { return *static_cast<CockpitPanel*>(scene().panel); }

    TempFolder world_{"quorlan_cockpit_flight_"};
    WindowSize size_{};
};

class PanelPresses : public CockpitFlight, public testing::WithParamInterface<WindowSize> {};

// Each instrument is found where the frame draws it: the pixels that change
// when it alone is hidden. A press at their middle picks it, and the tip box
// then stands just right of and above the pointer.
TEST_P(PanelPresses, HitTheInstrumentUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    app().paused = 1;  // the needles hold still between the pictures compared
    key(vk_p);
    ASSERT_TRUE(scene().panel_shown);
    // The land makes its halved detail copies a few layers a drawn frame and reads each once it
    // stands: only when all stand are two draws of one frame the same picture.
    frames(16);
    const std::string size = std::to_string(size_.width) + "x" + std::to_string(size_.height);
    const Picture shown = draw(("panel_" + size + ".png").c_str());
    for (const char* name : {"flaps", "clock", "adf", "dgcomp", "speed", "gear", "throt"}) {
        SCOPED_TRACE(name);
        int index = -1;
        for (int i = 0; i < panel().count; ++i)
            if (std::string(panel().instruments[i]->name) == name) index = i;
        ASSERT_GE(index, 0);
        SceneFrame* frame = panel().instruments[index]->frame;
        frame->enabled = 0;
        const Picture hidden = draw();
        frame->enabled = 1;
        int left = size_.width, right = -1, top = size_.height, bottom = -1;
        for (int y = 0; y < size_.height; ++y)
            for (int x = 0; x < size_.width; ++x)
                if (shown.at(x, y) != hidden.at(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "the instrument draws nothing";
        const int x = (left + right) / 2, y = (top + bottom) / 2;

        send(msg_lbuttondown, mk_lbutton, pixel_lparam(x, y));
        EXPECT_TRUE(scene_proxy().mouse_to_panel) << "the press at " << x << ", " << y << " missed the panel";
        EXPECT_EQ(panel().picked_instrument, index + 1)
            << "picked " << (panel().picked_instrument > 0 ? panel().instruments[panel().picked_instrument - 1]->name : "nothing");
        // The tip box: 0.04..0.3 overlay units right of the pointer and 0.04..0.12 above it.
        const Picture tip = draw(std::string("tip_" + size + "_" + name + ".png").c_str());
        int pale = 0, inside = 0;
        for (int ty = y - 36; ty <= y - 12; ++ty)
            for (int tx = x + 16; tx <= x + 92; ++tx, ++inside) pale += pale_yellow(tip.at(tx, ty));
        EXPECT_GT(pale, inside / 2) << "no tip box at the pointer";
        send(msg_lbuttonup, 0, pixel_lparam(x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PanelPresses, testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

// In the scenery editor a Shift drag draws a yellow frame from the press to the pointer.
TEST_F(CockpitFlight, RubberBandSpansThePixelDrag) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    scene_proxy().editor_mode = 1;
    const int x0 = 300, y0 = 250, x1 = 700, y1 = 420;
    send(msg_lbuttondown, mk_lbutton | mk_shift, pixel_lparam(x0, y0));
    send(msg_mousemove, mk_lbutton | mk_shift, pixel_lparam(x1, y1));
    ASSERT_TRUE(scene_proxy().window_selection_pending);
    const Picture p = draw("rubber_band.png");
    // Each side of the frame, a few pixels in from the corners.
    const struct {
        int x, y, dx, dy;
    } sides[] = {{x0 + 10, y0, 0, 1}, {x0 + 10, y1, 0, 1}, {x0, y0 + 10, 1, 0}, {x1, y0 + 10, 1, 0}};
    for (const auto& s : sides) {
        bool found = false;
        for (int k = -2; k <= 2 && !found; ++k) found = yellow(p.at(s.x + k * s.dx, s.y + k * s.dy));
        EXPECT_TRUE(found) << "no frame side near " << s.x << ", " << s.y;
    }
    send(msg_lbuttonup, 0, pixel_lparam(x1, y1));
    scene_proxy().editor_mode = 0;
}

// Ctrl+H over the flight shows the heads-up picture's green strokes.
TEST_F(CockpitFlight, CtrlHShowsTheHeadsUpPicture) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    auto greens = [](const Picture& p) {
        int n = 0;
        for (uint32_t y = 0; y < p.h; ++y)
            for (uint32_t x = 0; x < p.w; ++x) n += hud_green(p.at(int(x), int(y)));
        return n;
    };
    const int before = greens(draw());
    send(msg_keydown, vk_control);
    key(vk_h);
    send(msg_keyup, vk_control);
    frames(2);
    const int shown = greens(draw("ctrl_h.png"));
    EXPECT_GT(shown, before + 500) << "no heads-up strokes after Ctrl+H";
}

// With the navaid switch on, the beacon the panel's ADF receives shows its
// beam, rising from the station and fading upwards.
TEST_F(CockpitFlight, AReceivedNavaidShowsItsMarker) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    key(vk_p);
    int adf = -1;
    for (int i = 0; i < navaid_count(); ++i)
        if (navaids()[i].type == kNavaidAdf) adf = i;
    ASSERT_GE(adf, 0) << "the demo scenery lists no beacon";
    ASSERT_TRUE(panel().panel_tune_navaid(adf, kRadioAdf));
    frames(2);
    const Picture without = draw("navaid_off.png");
    app().see_navaids = 1;
    frames(2);
    const Picture with = draw("navaid_adf.png");
    ASSERT_EQ(navaid_reception().ndb, adf) << "the beacon is not received";
    int marker = 0;
    for (uint32_t y = 0; y < with.h; ++y)
        for (uint32_t x = 0; x < with.w; ++x)
            marker += marker_green(with.at(int(x), int(y))) && !marker_green(without.at(int(x), int(y)));
    EXPECT_GT(marker, 500) << "no marker pixels";
    app().see_navaids = 0;
}

}  // namespace

// The telescope over the flight: black outside its circle at 1x, and the knob
// turned fully narrows the camera's view ten times; closing it restores the view.
TEST_F(CockpitFlight, TheTelescopeMasksTheViewAndZoomsTenTimes) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    const float normal = *scene_proxy().camera_normal_fov;
    ASSERT_TRUE(scene().gui->gui_toggle_window(KeyWindow::telescope));
    GuiWindow* telescope = gui_root().gui_find_window(telescope_window_proc);
    ASSERT_NE(telescope, nullptr);
    frames(2);
    const Picture one = draw("telescope_1x.png");
    EXPECT_EQ(one.at(5, 5), 0u) << "the corner is not masked";
    EXPECT_EQ(one.at(1275, 715), 0u) << "the corner is not masked";
    EXPECT_NE(one.at(640, 500), 0u) << "the view inside the circle is black";
    EXPECT_NE(one.at(1043, 335), 0u) << "the knob is hidden under the mask";
    GuiControl* knob = telescope->gui_find_control(kGuiKnob);
    ASSERT_NE(knob, nullptr);
    knob->offset_x = 1;
    telescope->pressed_control = telescope->gui_control_index(knob);
    telescope->gui_send(kGuiDrag);
    telescope->pressed_control = 0;
    EXPECT_NEAR(*scene_proxy().camera_fov, 0.1f * normal, 1e-5f);
    frames(2);
    (void)draw("telescope_10x.png");
    EXPECT_FALSE(scene().gui->gui_toggle_window(KeyWindow::telescope));
    EXPECT_EQ(*scene_proxy().camera_fov, normal);
}

// The echo sounder over the flight: its echogram scrolls in and the ground
// under the jet shows as the bottom line.
TEST_F(CockpitFlight, TheEchoSounderDrawsItsEchogram) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    gui_root().gui_open_window(echo_sounder_window_proc);
    ASSERT_NE(gui_root().gui_find_window(echo_sounder_window_proc), nullptr);
    for (int i = 0; i < 40; ++i) {
        scene_proxy().tick += 30;  // frames longer than the 20 ms a column needs
        frames(1);
    }
    const EchoSounderState* echo = gui_window_state<EchoSounderState>(*gui_root().gui_find_window(echo_sounder_window_proc));
    ASSERT_NE(echo, nullptr);
    EXPECT_TRUE(echo->echogram) << "no echogram was made";
    const Picture p = draw("echo_sounder.png");
    // The picture sits left of the keys: its right half holds the scrolled columns.
    int white = 0, dark = 0;
    for (int y = 200; y < 520; ++y)
        for (int x = 500; x < 760; ++x) {
            const uint32_t c = p.at(x, y);
            white += c == 0xFFFFFF;
            dark += (c >> 16 & 0xFF) < 0x50 && (c >> 8 & 0xFF) < 0x50;
        }
    EXPECT_GT(white, 1000) << "no water in the echogram";
    gui_root().gui_close_window(echo_sounder_window_proc);
}

// The hand-held GPS over the flight, on the program's own receiver: the
// Position page, then the map with three waypoints, the route and a track.
TEST_F(CockpitFlight, TheGpsShowsPositionAndTheMovingMap) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    GpsInstrument& g = gps_global();
    gui_root().gui_open_window(gps_window_proc);
    ASSERT_NE(gui_root().gui_find_window(gps_window_proc), nullptr);
    frames(2);
    const float lon = g.longitude, lat = g.latitude;
    EXPECT_NE(lon, 0.0f) << "the receiver has no position";
    const float d = 0.05f;
    scene_proxy_add_waypoint(lon + d, lat + d, 0);
    scene_proxy_add_waypoint(lon + 2 * d, lat - d / 2, 0);
    scene_proxy_add_waypoint(lon - d, lat - d, 0);
    scene_proxy_copy_player_waypoints();
    ASSERT_EQ(scene_proxy().waypoint_count, 3);
    // The track the receiver logged on the way in: a bend from the south-west.
    g.track_count = 40;
    for (int i = 0; i < g.track_count; ++i) {
        const float t = static_cast<float>(40 - i) / 40;
        g.track[i] = OverlayVertex{lon - 0.1f * t, lat - 0.06f * t * t, 0, g.track_colour};
    }
    g.page = kGpsPosition;
    frames(1);
    const Picture position = draw("gps_position.png");
    g.page = kGpsMap;
    frames(1);
    const Picture map = draw("gps_map.png");
    int green = 0, differ = 0;
    for (int y = 150; y < 600; ++y)
        for (int x = 300; x < 800; ++x) {
            const uint32_t c = map.at(x, y);
            green += (c >> 8 & 0xFF) > 0xC0 && (c >> 16 & 0xFF) < 0x40 && (c & 0xFF) < 0x40;
            differ += c != position.at(x, y);
        }
    EXPECT_GT(green, 20) << "no track on the map";
    EXPECT_GT(differ, 5000) << "the map page looks like the position page";
    gui_root().gui_close_window(gps_window_proc);
    scene_proxy().waypoint_count = 0;
}

// The chart overlay over the demo scenery's map, as the map window will show
// it: the marine chart's depths and the land chart's heights with their contours.
namespace {
bool g_chart_marine = true;
int32_t chart_test_window_proc(GuiWindow& w, int32_t message) {
    constexpr float x1 = -0.9f, y1 = -0.85f, x2 = 0.9f, y2 = 0.75f;
    if (message == kGuiBuild) {
        w.gui_clear_window();
        w.open = 1;
        w.gui_build_frame(-0.92f, -0.87f, 0.92f, 0.85f, kGuiDialog);
        w.gui_set_title(g_chart_marine ? "Marine chart" : "Land chart");
        w.draw_hook = 1;
        MapPlaces p;
        if (neighbours().land->land_map_places(p)) chart_build_grid(x1, y1, x2, y2, p.west, p.south, p.east, p.north, g_chart_marine);
    }
    if (message == kGuiDrawHook) {
        Overlay2D& o = overlay();
        if (shared_resources().scenery_map_texture) o.overlay_draw_picture(x1, y1, x2, y2, 0xFFFFFFFF, shared_resources().scenery_map_texture);
        chart_draw_overlay();
    }
    return 0;
}
}  // namespace

TEST_F(CockpitFlight, TheChartOverlaysTheSceneryMap) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    ASSERT_TRUE(shared_resources().scenery_map_texture) << "the demo scenery has no map picture";
    for (const bool marine : {true, false}) {
        g_chart_marine = marine;
        gui_root().gui_open_window(chart_test_window_proc);
        frames(1);
        const Picture p = draw(marine ? "chart_marine.png" : "chart_land.png");
        EXPECT_GT(chart_overlay().line_count, 100) << "no contours";
        ChartNumber numbers[64];
        EXPECT_GT(chart_numbers(numbers, 64), 5) << "no soundings";
        const uint32_t colour = chart_overlay().line_colour & 0xFFFFFF;
        int lines = 0;
        for (int y = 100; y < 700; ++y)
            for (int x = 100; x < 1180; ++x) lines += p.at(x, y) == colour;
        EXPECT_GT(lines, 200) << "the lines are not drawn";
        gui_root().gui_close_window(chart_test_window_proc);
    }
}

// The marine radar over the flight: the coast chart around the own position
// with its rings North Up, then Head Up, a second vehicle acquired.
TEST_F(CockpitFlight, TheMarineRadarShowsTheCoastAndATarget) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    MarineRadarState& r = marine_radar();
    r.range_index = 6, r.range = r.ranges[6], r.ring_spacing = r.rings[6];  // 5 nm: the island's coast
    r.mode = kRadarNorthUp;
    gui_root().gui_open_window(marine_radar_window_proc);
    ASSERT_NE(gui_root().gui_find_window(marine_radar_window_proc), nullptr);
    EXPECT_GT(r.target, 0);
    frames(3);
    EXPECT_TRUE(shared_resources().targets.chart_texture) << "no chart texture";
    EXPECT_FLOAT_EQ(r.chart_range, r.range) << "the chart was not rendered";
    const Picture north = draw("radar_north_up.png");
    r.mode = kRadarHeadUp;
    frames(3);
    const Picture head = draw("radar_head_up.png");
    int differ = 0;
    for (int y = 150; y < 650; ++y)
        for (int x = 200; x < 700; ++x) differ += north.at(x, y) != head.at(x, y);
    EXPECT_GT(differ, 2000) << "Head Up looks like North Up";
    gui_root().gui_close_window(marine_radar_window_proc);
    r.mode = kRadarNorthUp;
}

// The airplane's own cockpit opens the sample plug-in's clock and heading
// rose on its panel, which paints it; the same plug-in opened over the flight
// shows it, and a drag on the rose moves its heading bug.
TEST_F(CockpitFlight, ThePlugInClockPaintsAndItsBugFollowsADrag) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 720}));
    scene_set_current_vehicle(scene(), 0, 0);
    Vehicle* jet = scene().current_vehicle;
    ASSERT_NE(jet, nullptr);
    auto* own = dynamic_cast<CockpitPanel*>(jet->vehicle_own_panel());
    ASSERT_NE(own, nullptr) << "the airplane has no cockpit of its own";
    GuiWindow* on_panel = nullptr;
    for (int k = 0; k < own->display_count; ++k)
        if (std::string(own->instruments[own->display_instrument[k]]->name) == "dllclock") on_panel = own->display_windows[k];
    ASSERT_NE(on_panel, nullptr) << "no plug-in window on the cockpit panel";
    auto* host = static_cast<InstrumentPlugin*>(on_panel->user[0].ptr);
    ASSERT_NE(host, nullptr);
    for (int i = 0; i < 3; ++i) {
        scene_proxy().tick += 40;  // past each window's 30 ms
        frames(1);
    }
    ASSERT_TRUE(static_cast<bool>(host->instrument_plugin_texture())) << "the plug-in on the panel has not painted";

    // The panel recorded its plug-in as it opened it: a window over the flight loads the same.
    gui_root().gui_open_window(instrument_window_proc);
    GuiWindow* clock = gui_root().gui_find_window(instrument_window_proc);
    ASSERT_NE(clock, nullptr);
    clock->gui_set_window_scale(1.6f, 1.2f);  // 4:3, two thirds of the screen's height
    for (int i = 0; i < 2; ++i) {
        scene_proxy().tick += 40;
        frames(1);
    }
    const Picture before = draw("plugin_clock_before.png");

    // A press on the rose's north rim, dragged round to its south-east.
    GuiControl* pad = clock->gui_find_control(kGuiPad);
    ASSERT_NE(pad, nullptr);
    clock->pressed_control = clock->gui_control_index(pad);
    pad->offset_x = 0.74f, pad->offset_y = 0.8f;
    clock->gui_send(kGuiPress);
    pad->offset_x = 0.86f, pad->offset_y = 0.3f;
    clock->gui_send(kGuiDrag);
    clock->gui_window_release();
    for (int i = 0; i < 2; ++i) {
        scene_proxy().tick += 40;
        frames(1);
    }
    const Picture after = draw("plugin_clock_after.png");
    // The rose's half of the picture (the clock's hands move on their own).
    int changed = 0;
    for (int y = 150; y < 570; ++y)
        for (int x = 660; x < 1060; ++x) changed += before.at(x, y) != after.at(x, y);
    EXPECT_GT(changed, 100) << "the drag did not move the bug";
    gui_root().gui_close_window(instrument_window_proc);
}
