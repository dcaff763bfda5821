// The marine devices as a player meets them, drawn by the program on
// llvmpipe: the boat's cockpit in Port Averly harbour with its GPS, radar and
// echo sounder displays on the panel, and the telescope at 1x and 10x over
// the harbour. The pictures go to /tmp/quorlan_shots (or $QUORLAN_SHOTS):
// look at them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/faces/gui.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_situation.h"
#include "app/vehicle_table.h"
#include "cockpit/cockpit.h"
#include "cockpit/echo_sounder_local.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_radar_local.h"
#include "scene/gui/gui.h"
#include "screens/window_fixture.h"
#include "shot_harness.h"

namespace {

// The harbour water on the demo grid, metres.
constexpr float kHarbour[2] = {14200, 5900};

TEST(DevicesShots, TheBoatsDisplaysAndTheTelescopeOverTheHarbour) {
    ASSERT_TRUE(ShotHarness::start());
    ShotResult r;
    ShotPose panel{"devices_boat_panel", kHarbour[0], kHarbour[1], 0, 90, -30};
    panel.vehicle = "boat";
    panel.cockpit = true;
    ASSERT_TRUE(ShotHarness::take(panel, r, 40));
    std::printf("%-24s %s\n", panel.name, r.picture.c_str());

    Scene& world = scene();
    Vehicle* own = world.current_vehicle;
    ASSERT_NE(own, nullptr);
    const Vec3 at = own->vehicle_position_frame()->scene_frame_pos();
    // Puts a vehicle at (dx, dz) metres from the own boat, `dy` up, heading
    // `heading` at `speed` m/s along its nose.
    const auto add = [&](const char* name, float dx, float dy, float dz, float heading, float speed) -> Vehicle* {
        if (!scene_add_vehicle(world, name)) return nullptr;
        Vehicle* v = world.vehicles[world.vehicle_count - 1];
        SceneFrame* f = v->vehicle_position_frame();
        f->scene_frame_set_position(at.x + dx, at.y + dy, at.z + dz);
        f->scene_frame_update_transform();
        v->vehicle_set_attitude(heading, false);
        // Setting a vessel at rest puts it on the water: a diver goes back down.
        f->scene_frame_set_position(at.x + dx, at.y + dy, at.z + dz);
        f->scene_frame_update_transform();
        v->vehicle_set_computer_pilot(false);
        VehicleSituation st;
        (void)v->vehicle_controls().vehicle_situation(st, false);
        st.heading = heading;
        st.velocity = speed;
        st.engine = true;
        st.control_rpm = 0.6f;
        (void)v->vehicle_controls().vehicle_situation(st, true);
        return v;
    };

    // The radar with a second boat crossing ahead, acquired: North Up, then Head Up.
    ASSERT_NE(add("boat", 700, 0, 500, 3.6f, 6), nullptr);
    marine_radar() = MarineRadarState{};
    gui_root().gui_open_window(marine_radar_window_proc);
    GuiWindow* radar = gui_root().gui_find_window(marine_radar_window_proc);
    ASSERT_NE(radar, nullptr);
    // Opening the radar acquires the first vessel that is not the own one.
    EXPECT_EQ(marine_radar().target, 2) << "the second boat acquired";
    ASSERT_TRUE(ShotHarness::save("devices_radar_north_up", 20));
    press(*radar, control_with_text(*radar, "MODE"));
    EXPECT_EQ(marine_radar().mode, kRadarHeadUp);
    ASSERT_TRUE(ShotHarness::save("devices_radar_head_up", 10));
    gui_root().gui_close_window(marine_radar_window_proc);

    // The GPS with three waypoints ahead and the track the boat came in by.
    SceneProxy& hub = scene_proxy();
    for (int i = 0; i < 3; ++i) {
        float lon = 0, lat = 0;
        ShotHarness::demo_to_geo(kHarbour[0] + 600.0f * float(i + 1), kHarbour[1] + (i == 1 ? 400.0f : -200.0f), lon,
                                 lat);
        scene_proxy_add_waypoint(lon, lat, 0);
    }
    scene_proxy_copy_player_waypoints();
    ASSERT_EQ(hub.waypoint_count, 3);
    GpsInstrument& gps = gps_global();
    gps.track_count = 0;
    for (int i = 0; i < 40; ++i) {
        float lon = 0, lat = 0;
        ShotHarness::demo_to_geo(kHarbour[0] - 30.0f * float(40 - i), kHarbour[1] + 120.0f * std::sin(0.12f * float(i)),
                                 lon, lat);
        gps.track[i] = OverlayVertex{lon, lat, 0, gps.track_colour};
        gps.track_count = i;
    }
    gui_root().gui_open_window(gps_window_proc);
    gps.cursor = 1;
    gps_goto_selected(gps);
    EXPECT_EQ(gps.goto_index, 1);
    ASSERT_NE(gui_root().gui_find_window(gps_window_proc), nullptr);
    gps.page = kGpsPosition;
    ASSERT_TRUE(ShotHarness::save("devices_gps_position", 5));
    gps.page = kGpsMap;
    gps.zoom = 16384;
    ASSERT_TRUE(ShotHarness::save("devices_gps_map", 5));
    gui_root().gui_close_window(gps_window_proc);

    // The echo sounder as a submarine passes under the boat, 12 m down.
    Vehicle* sub = add("submarine", -6, -12, 0, 1.57f, 1);
    ASSERT_NE(sub, nullptr);
    VehicleSituation dive;
    (void)sub->vehicle_controls().vehicle_situation(dive, false);
    dive.ballast = 0;  // no air in its tanks: it stays down
    (void)sub->vehicle_controls().vehicle_situation(dive, true);
    gui_root().gui_open_window(echo_sounder_window_proc);
    ASSERT_NE(gui_root().gui_find_window(echo_sounder_window_proc), nullptr);
    // The hull answers the sounder while it is under the boat.
    int hull_echoes = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ShotHarness::save("devices_echo_submarine", 10));
        float heights[kMaxEchoes];
        if (echo_sounder_collect_echoes(echo_sources_from_scene(), heights) > 0) ++hull_echoes;
    }
    EXPECT_GT(hull_echoes, 0) << "the submarine passing under gave no echo";
    gui_root().gui_close_window(echo_sounder_window_proc);

    // The telescope from 20 m over the quay, looking out to sea.
    Scene& s = world;
    const ShotPose wide{"devices_telescope_1x", kHarbour[0], kHarbour[1], 20, 90, -0.3f};
    ASSERT_TRUE(ShotHarness::take(wide, r, 1));
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::telescope));
    ASSERT_TRUE(ShotHarness::take(wide, r, 2));
    std::printf("%-24s %s\n", wide.name, r.picture.c_str());
    SceneProxy& p = scene_proxy();
    ASSERT_NE(p.camera_fov, nullptr);
    ASSERT_NE(p.camera_normal_fov, nullptr);
    *p.camera_fov = *p.camera_normal_fov / 10;
    ShotPose close = wide;
    close.name = "devices_telescope_10x";
    ASSERT_TRUE(ShotHarness::take(close, r, 2));
    std::printf("%-24s %s\n", close.name, r.picture.c_str());
    ShotHarness::stop();
}

}  // namespace
