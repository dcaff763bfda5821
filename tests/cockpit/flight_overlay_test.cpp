#include <cmath>
#include <cstring>

#include "cockpit/cockpit.h"
#include "gtest/gtest.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/overlay.h"

namespace {

TEST(FlightOverlay, TintAlphasFromLoadAndHits) {
    VehicleReadout v;
    OverlayInput in;
    in.current = &v;
    in.camera_attached = true;
    struct Case {
        float g;
        int hits;
        float light_green;
        uint32_t argb;
    } cases[] = {
        {1.5f, 0, 1, 0x00000000},   // between -1 and 2 g: drawn, invisible
        {6, 0, 1, 0xC8000000},      // black-out held at 200
        {3, 0, 1, 0x32000000},
        {-2, 0, 1, 0x64FF0000},     // red-out
        {-9, 0, 0.5f, 0xC87F0000},
        {1, 1, 1, 0x32FF0000},      // one hit
        {1, 4, 1, 0xC8FF0000},
        {1, 1000000, 0, 0xC8000000},  // at night the hit tint is black
        {NAN, 0, 1, 0x00FF0000},
    };
    for (const Case& c : cases) {
        v.g_effect_load = c.g;
        v.pilot_hits = c.hits;
        in.light_green = c.light_green;
        uint32_t argb = 1;
        ASSERT_TRUE(g_effect_colour(in, argb));
        EXPECT_EQ(argb, c.argb) << c.g << " " << c.hits;
    }
    in.camera_attached = false;
    uint32_t argb = 0;
    EXPECT_FALSE(g_effect_colour(in, argb));
}

// A transparent tint draws nothing (it would blend a whole screen of pixels
// to the same picture); any visible tint is one draw.
TEST(FlightOverlay, TintDrawnOnlyWhenVisible) {
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 640, 480));
    RenderAdapter adapter(RenderBackendKind::null);
    std::unique_ptr<RenderDevice> device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(device);
    Overlay2D o;
    o.device = device.get();
    VehicleReadout v;
    OverlayInput in;
    in.current = &v;
    in.camera_attached = true;
    in.sx = in.sy = 1;
    const struct {
        float g;
        int hits;
        uint64_t draws;
    } cases[] = {{1.5f, 0, 0}, {1, 1, 1}, {3, 0, 1}, {-2, 0, 1}, {NAN, 0, 0}};
    for (const auto& c : cases) {
        v.g_effect_load = c.g;
        v.pilot_hits = c.hits;
        const uint64_t before = device->stats().draws;
        hud_draw_g_effect(o, in);
        EXPECT_EQ(device->stats().draws - before, c.draws) << c.g << " " << c.hits;
    }
    o.device = nullptr;
}

TEST(FlightOverlay, ScopeBlipsByLogDistanceAndBearing) {
    VehicleReadout me, other;
    OverlayInput in;
    in.current = &me;
    in.sx = in.sy = 1;
    const float cx = 0.3f - 1, cy = 0.4f - 1;
    struct Case {
        float x, z;
        float dx, dy;  // expected offset from the scope centre
    } cases[] = {
        {0, 0, 0, 0},                                         // ln(0): the centre
        {0, std::exp(1.5f), 0, 0.045f},                       // straight ahead (north) at e^1.5 m
        {148.4132f, 0, 0.75f * 0.15f, 0},                     // east, on the inner ring
        {-1.0e9f, 0, -0.75f * 0.45f, 0},                      // far west: held at 1.5 x the outer ring
    };
    for (const Case& c : cases) {
        other.position = Vec3{c.x, 0, c.z};
        other.camera_distance = 100;
        float x = 0, y = 0, w = 0;
        traffic_blip(in, other, x, y, w);
        EXPECT_NEAR(x - cx, c.dx, 1e-3f) << c.x << " " << c.z;
        EXPECT_NEAR(y - cy, c.dy, 1e-3f) << c.x << " " << c.z;
        EXPECT_FLOAT_EQ(w, 10.0f / 500);
    }
}

TEST(FlightOverlay, FlagRowAndLabelCut) {
    VehicleReadout v;
    const char* words[11];
    EXPECT_EQ(status_flags(v, words), 0);
    v.has_gear = 1, v.parking_brake = 1, v.has_engine = 1, v.reverse = 1, v.cable_attached = 1, v.hook_attached = 1;
    v.docked = 1, v.autopilot_on = 1, v.auto_sail = 1, v.type = 10, v.broken = 1, v.stall_warning = 1;
    ASSERT_EQ(status_flags(v, words), 11);
    const char* order[] = {"Gear Up", "Brakes", "Engine OFF", "Reverse", "Cable", "Hook", "Docked", "Auto Pilot",
                           "Auto Sail", "Broken", "Stall"};
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(words[i], order[i]);
    v.height_above_ground = 304.8f;  // the gear and brake flags go at 1000 ft
    v.type = 4;                      // auto sail only on boats
    EXPECT_EQ(status_flags(v, words), 8);

    VehicleReadout named;
    std::memset(named.vehicle_name, 'x', sizeof named.vehicle_name);  // no terminator
    named.camera_distance = 1852 * 2.5f;
    char text[96];
    vehicle_label(named, 2, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(39, 'x') + " - 3\n2.50 nm");
    named.player_id = 7;
    std::snprintf(named.player_name, sizeof named.player_name, "Ann");
    vehicle_label(named, 0, text, sizeof text);
    EXPECT_STREQ(text, "Ann - 1\n2.50 nm");
}

}  // namespace
