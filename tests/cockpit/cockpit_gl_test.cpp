// The cockpit on the GL backend (llvmpipe) at 1280 x 720, with the demo
// content written into a private folder: the airplane panel under scripted
// feeds, a knob turned by a drag, the heads-up window, the overlay's flags and
// labels, the navaid markers, and every default panel. Pictures are kept as
// /tmp/quorlan_cockpit_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/vehicle_index.h"
#include "support/null_neighbours.h"
#include "scene/gui/gui.h"
#include "scene/mesh_node.h"
#include "tests/app/scene_gl_fixture.h"
#include "tests/cockpit/cockpit_fixture.h"
#include "tools/content/cockpit_content.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A vehicle that only shows its values and draws the navaid markers.
struct ShownVehicle : NullVehicle {
    VehicleReadout values;
    const VehicleReadout* vehicle_readout() const override { return &values; }
    void vehicle_render_extras() override {
        RenderDevice& d = *app().device;
        // Blending is the calling pass's: translucent here.
        d.set_render_state(rs_alphablendenable, 1);
        d.set_render_state(rs_srcblend, blend_srcalpha);
        d.set_render_state(rs_destblend, blend_invsrcalpha);
        Scene& s = scene_of_test();
        hud_draw_navaid_markers(d, true, s.scene_frame_pos(), s.get_frame_x_axis());
    }
    static Scene*& scene_ptr() {
        static Scene* s = nullptr;
        return s;
    }
    static Scene& scene_of_test() { return *scene_ptr(); }
};

// The program's own application object: scene nodes draw through its device.
struct CockpitGl : ::testing::Test {
    App* a = &app();
    std::unique_ptr<Scene> scene;
    TempFolder folder{"cockpit_gl_"};
    FlatLand flat_land;
    CockpitFlightHud hud;
    float numbers[kPanelFeedCount] = {};
    uint8_t bytes[kPanelFeedCount] = {};
    int32_t ints[kPanelFeedCount] = {};
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;

    void SetUp() override {
        ASSERT_TRUE(write_cockpit_content("."));
        ASSERT_TRUE(register_cockpit_programs());
        (void)add_flight_hud_layer(&hud);
        TestFactories f;
        f.panel = cockpit_panel_construct;
        f.gui = gui_construct;
        keep_sdl_video_loaded();
        a->log_path = nullptr;
        a->window_backend = WindowBackend::sdl;
        a->render_backend = RenderBackendKind::gl;
        ASSERT_TRUE(a->create_main_window());
        a->window->set_placement(0, 0, kWidth, kHeight);
        scene = std::make_unique<Scene>(*a, f);
        ASSERT_TRUE(scene->scene_startup());
        a->front_end = 0;
        SceneProxy& p = scene_proxy();
        p.low_altitude = 1;
        p.camera_above_water = 1;
        scene->scene_frame_set_position(0, 10, 0);
        scene->panel_shown = 1;
    }
    void TearDown() override {
        gui_root().gui_clear_window();
        gui_root().kind = kGuiNewWindow;
        navaid_count() = 0;
        neighbours().land = absent_neighbours().land;
        scene.reset();
        if (a->window) a->window->destroy();
        a->front_end = 1;
        clear_flight_hud_layers();
    }

    CockpitPanel& panel() { return *static_cast<CockpitPanel*>(scene->panel); }

    void show(const char* list) {
        ASSERT_TRUE(select_default_panel(*scene, list)) << list;
        for (int i = 0; i < kPanelFeedCount; ++i) {
            if (panel_feed_kind(i) == FeedKind::number) panel().panel_bind(i, &numbers[i], FeedKind::number);
            if (panel_feed_kind(i) == FeedKind::byte) panel().panel_bind(i, &bytes[i], FeedKind::byte);
            if (panel_feed_kind(i) == FeedKind::integer) panel().panel_bind(i, &ints[i], FeedKind::integer);
        }
    }

    // Renders `frames` frames (the second shows the needles the first update moved) and keeps the picture.
    void frame(const char* png, int frames = 2) {
        // The sky, absent here, would switch the sun light on; the panel pass sets its light 0.
        a->device->light_enable(0, true);
        for (int i = 0; i < frames; ++i) {
            scene->scene_frame_move();
            if (scene->panel) scene->panel->panel_update();
            scene->scene_render();
        }
        RenderDevice* d = a->device.get();
        ASSERT_TRUE(d->read_pixels(back_buffer_surface(), rgba, w, h));
        ASSERT_EQ(w, uint32_t(kWidth));
        EXPECT_TRUE(d->save_png(back_buffer_surface(), png));
    }

    uint32_t pixel(const std::vector<uint8_t>& image, int x, int y) const {
        const size_t i = (size_t(y) * w + size_t(x)) * 4;
        return uint32_t(image[i]) << 16 | uint32_t(image[i + 1]) << 8 | image[i + 2];
    }

    // The window pixel of a point of the free-standing panel: the window is one
    // unit high and as many across as its aspect.
    void to_pixel(const Vec3& p, int& x, int& y) const {
        const float aspect = float(kWidth) / float(kHeight);
        const float nx = p.x / (aspect / 2), ny = p.y / 0.5f;
        x = int((nx + 1) / 2 * kWidth);
        y = int((1 - ny) / 2 * kHeight);
    }

    Instrument& instrument(const char* name) {
        for (int i = 0; i < panel().count; ++i)
            if (std::string(panel().instruments[i]->name) == name) return *panel().instruments[i];
        ADD_FAILURE() << name;
        return *panel().instruments[0];
    }

    // Pixels that differ between two pictures in a square around an instrument.
    int changed(const std::vector<uint8_t>& before, const Instrument& in) const {
        int x = 0, y = 0;
        to_pixel(in.frame->scene_frame_pos(), x, y);
        const int r = int(in.scale * 0.5f * float(kHeight) * 0.9f);
        int n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i)
                if (i >= 0 && j >= 0 && i < kWidth && j < kHeight && pixel(before, i, j) != pixel(rgba, i, j)) ++n;
        return n;
    }
};

TEST_F(CockpitGl, AirplanePanelFollowsScriptedFeeds) {
    show("panels\\plane.cfg");
    ASSERT_EQ(panel().count, 30);
    numbers[kFeedAirspeed] = 30;
    numbers[kFeedAltitude] = 300;
    numbers[kFeedGearPosition] = 0;
    numbers[kFeedFlapsPosition] = 0;
    numbers[kFeedEngineRpm] = 1500;
    numbers[kFeedThrottle] = 0.8f;
    numbers[kFeedFuelFraction] = 0.7f;
    frame("/tmp/quorlan_cockpit_plane_0s.png");
    const std::vector<uint8_t> before = rgba;

    // Two seconds on: a right turn, faster, gear down, flaps out, the stall lamp lit.
    numbers[kFeedAirspeed] = 60;
    numbers[kFeedAltitude] = 420;
    numbers[kFeedHeading] = 0.6f;
    numbers[kFeedBank] = 0.4f;
    numbers[kFeedTurnRate] = 0.1f;
    numbers[kFeedGearPosition] = 1;
    numbers[kFeedFlapsPosition] = 0.5f;
    bytes[kFeedStallWarning] = 1;
    frame("/tmp/quorlan_cockpit_plane_2s.png");
    for (const char* moved : {"speed", "alt", "hcomp", "turn", "horiz", "gear", "flaps"})
        EXPECT_GT(changed(before, instrument(moved)), 30) << moved;
    EXPECT_EQ(changed(before, instrument("clock")), 0);

    // The stall lamp: red where the dark plate was.
    int x = 0, y = 0;
    to_pixel(instrument("stall").frame->scene_frame_pos(), x, y);
    const uint32_t lit = pixel(rgba, x, y), dark = pixel(before, x, y);
    EXPECT_GT(lit >> 16 & 0xFF, 0xA0u) << std::hex << lit;
    EXPECT_LT(dark >> 16 & 0xFF, 0x60u) << std::hex << dark;
}

TEST_F(CockpitGl, DragTurnsTheAdfCard) {
    show("panels\\plane.cfg");
    frame("/tmp/quorlan_cockpit_adf_before.png");
    const std::vector<uint8_t> before = rgba;
    Instrument& adf = instrument("adf");
    int x = 0, y = 0;
    to_pixel(adf.frame->scene_frame_pos(), x, y);
    ASSERT_TRUE(panel().panel_pick(x, y, 1));
    EXPECT_EQ(panel().picked_type, 21);
    scene_proxy().frame_time = 0.1f;
    for (int i = 0; i < 10; ++i) panel().panel_drag(x, y + 100, 1, 0, -0.2f);
    EXPECT_NEAR(adf.selector, 0.2f * kPi * 0.1f * 10, 1e-3f);
    char text[40];
    (void)panel().panel_picked_name(text, sizeof text);
    EXPECT_STREQ(text, "Heading 036~");
    panel().panel_unpick();
    frame("/tmp/quorlan_cockpit_adf_after.png");
    EXPECT_GT(changed(before, adf), 200);
}

TEST_F(CockpitGl, HeadsUpWindowShowsGreenStrokes) {
    show("panels\\plane.cfg");
    GuiWindow& root = gui_root();
    root.gui_add_child_window();
    GuiWindow* hud = root.gui_top_window();
    hud->gui_set_root_screen(hud_overlay_window_proc);
    scene_proxy().tick = 100000;
    frame("/tmp/quorlan_cockpit_hud.png");
    // The heading tape's baseline runs across the upper middle: bright green over the black sky.
    int green = 0;
    for (int px = kWidth / 2 - 100; px < kWidth / 2 + 100; ++px) {
        for (int py = 0; py < kHeight / 2; ++py) {
            const uint32_t c = pixel(rgba, px, py);
            if ((c >> 8 & 0xFF) > 0xC0 && (c >> 16 & 0xFF) < 0x40) ++green;
        }
    }
    EXPECT_GT(green, 200);
    EXPECT_EQ(pixel(rgba, 20, 20), 0x000000u);  // white of the picture is clear
}

TEST_F(CockpitGl, OverlayFlagsLabelsAndNavaidMarkers) {
    show("panels\\plane.cfg");
    // A VOR 3 km north and an ILS 2 km east with its approach from the west.
    neighbours().land = &flat_land;
    navaid_count() = 0;
    auto add = [](int type, float lon, float lat, float course) {
        NavaidRecord& n = navaids()[navaid_count()];
        n = NavaidRecord{};
        n.type = type, n.east = lon, n.north = lat, n.heading = course, n.range = 50000;
        return navaid_count()++;
    };
    const int vor = add(kNavaidVor, 0.5f, 3, 0), ils = add(kNavaidIls, 2, 1.5f, 90);
    ASSERT_TRUE(panel().panel_tune_navaid(vor, 2));
    ASSERT_TRUE(panel().panel_tune_navaid(ils, 2));
    instrument("vor").selector = 0.2f;

    ShownVehicle::scene_ptr() = scene.get();
    auto* v = new ShownVehicle;
    v->values.has_gear = 1, v->values.has_engine = 1, v->values.autopilot_on = 1, v->values.stall_warning = 1;
    std::snprintf(v->values.vehicle_name, sizeof v->values.vehicle_name, "demo");
    v->values.position = Vec3{20, 10, 200};
    v->values.camera_distance = 201;
    scene->vehicles[0] = v;
    scene->vehicle_count = 1;
    scene->current_vehicle = v;
    gui_root().kind = kGuiMenuBar;
    a->see_navaids = 1;
    frame("/tmp/quorlan_cockpit_overlay_markers.png");
    // The flag row at the top right: pale yellow tool-tip boxes.
    int pale = 0;
    for (int py = 0; py < 24; ++py)
        for (int px = kWidth - 340; px < kWidth; ++px) {
            const uint32_t c = pixel(rgba, px, py);
            if ((c >> 16 & 0xFF) > 0xB0 && (c >> 8 & 0xFF) > 0xB0 && (c & 0xFF) > 0x30 && (c & 0xFF) < 0xB0) ++pale;
        }
    EXPECT_GT(pale, 2000);
    // The label of the vehicle ahead: yellow text above the panel.
    int yellow = 0;
    for (int py = 300; py < 400; ++py)
        for (int px = 600; px < 800; ++px) {
            const uint32_t c = pixel(rgba, px, py);
            if ((c >> 16 & 0xFF) > 0xF0 && (c >> 8 & 0xFF) > 0xF0 && (c & 0xFF) < 0x40) ++yellow;  // not the markers' E1FF00
        }
    EXPECT_GT(yellow, 30);
    // Yellow-green marker pixels somewhere in the upper picture.
    int marker = 0;
    for (uint32_t py = 0; py < h / 2; ++py)
        for (uint32_t px = 0; px < w; ++px) {
            const uint32_t c = pixel(rgba, int(px), int(py));
            if ((c >> 16 & 0xFF) > 0x60 && (c >> 8 & 0xFF) > 0x70 && (c & 0xFF) < 0x30) ++marker;
        }
    EXPECT_GT(marker, 500);
    // From its own cockpit the vehicle carries no label of its own: the camera
    // rides on a frame (here one at the origin, so the view stays the same).
    SceneFrame seat;
    scene->parent = &seat;
    frame("/tmp/quorlan_cockpit_overlay_own_cockpit.png");
    yellow = 0;
    for (int py = 300; py < 400; ++py)
        for (int px = 600; px < 800; ++px) {
            const uint32_t c = pixel(rgba, px, py);
            if ((c >> 16 & 0xFF) > 0xF0 && (c >> 8 & 0xFF) > 0xF0 && (c & 0xFF) < 0x40) ++yellow;
        }
    EXPECT_LT(yellow, 5);
    scene->parent = nullptr;
    scene->vehicles[0] = nullptr;
    scene->vehicle_count = 0;
    scene->current_vehicle = nullptr;
    delete v;
}

// The free-standing panel on a 16:9 window: a dial is as wide as it is tall.
TEST_F(CockpitGl, DialsStayRoundOnAWideWindow) {
    show("panels\\plane.cfg");
    Instrument& speed = instrument("speed");
    speed.frame->enabled = 0;
    frame("/tmp/quorlan_cockpit_round_without.png", 1);
    const std::vector<uint8_t> without = rgba;
    speed.frame->enabled = 1;
    frame("/tmp/quorlan_cockpit_round.png", 1);
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            if (pixel(without, px, py) != pixel(rgba, px, py)) {
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
    const int across = right - left + 1, up = bottom - top + 1;
    ASSERT_GT(up, 40);
    EXPECT_NEAR(float(across) / float(up), 1.0f, 0.05f) << across << " x " << up;
}

TEST_F(CockpitGl, EveryDefaultPanelLoadsAndDraws) {
    for (const char* list : kPanelListFiles) {
        show(list);
        ASSERT_GT(panel().count, 0) << list;
        std::string name = list;
        name = name.substr(7, name.size() - 11);
        frame(("/tmp/quorlan_cockpit_panel_" + name + ".png").c_str(), 1);
        // The board's grey at the panel's centre line, left of the first instrument.
        int x = 0, y = 0;
        to_pixel(panel().frame->scene_frame_pos(), x, y);
        int board = 0;
        for (int px = 0; px < kWidth; ++px) {
            const uint32_t c = pixel(rgba, px, y + 2);
            if (c != 0) ++board;
        }
        EXPECT_GT(board, 100) << list;
    }
}

}  // namespace
