// The map, autopilot, navigation and radar windows through the program's own
// start-up on llvmpipe at 1280 x 720, flying the demo jet from Brannock's
// runway: the map of the scenery with three waypoints added by pointer and
// "add" (the jet's route), the contour chart, the overview, the aviation
// autopilot holding altitude and heading, Navigation Settings and both pages
// of the MFD. Each picture is saved to $QUORLAN_SHOTS (or /tmp/quorlan_map)
// to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/d3d_app.h"
#include "app/gui.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "demo_world.h"
#include "headless_fixture.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/map_window_local.h"
#include "screens/mfd_radar_local.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const char* name) { return shot_file("/tmp/quorlan_map", name); }

void frames(Scene&, int n) { run_frames(n); }

GuiWindow* shown(GuiWindowProc proc) { return shown_window(proc); }

void save(const char* name) {
    RenderDevice* d = app().device.get();
    EXPECT_TRUE(d->save_png(back_buffer_surface(), shot_path(name).c_str())) << name;
}

// Puts the map's pointer over a geographic point, as a press there would.
void point_at(GuiWindow& map, float lon, float lat) {
    GuiControl* area = map.gui_find_control(kGuiPad);
    ASSERT_NE(area, nullptr);
    float x = 0, y = 0;
    map_geo_to_window(map_view_state().view, lon, lat, x, y);
    area->offset_x = x - area->x1;
    area->offset_y = y - area->y1;
}

TEST(MapShots, MapAutopilotNavigationAndRadarOverTheDemoWorld) {
    TempFolder world("quorlan_map_shots_");
    ASSERT_TRUE(write_demo_world("."));
    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    Scene& s = scene();
    ASSERT_TRUE(start_free_flight_in_window("jet", "Brannock runway 09"));
    frames(s, 2);
    Vehicle* jet = s.current_vehicle;
    ASSERT_NE(jet, nullptr);

    // M: the first update centres the map on the camera's scenery.
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::map));
    GuiWindow* map = shown(map_window_proc);
    ASSERT_NE(map, nullptr);
    frames(s, 2);
    save("map_scenery.png");

    // Three waypoints east of the runway, each put where the pointer is.
    MapPlaces places;
    ASSERT_TRUE(neighbours().land->land_map_places(places));
    const float lat = (places.south + places.north) / 2, span = places.east - places.west;
    for (int k = 0; k < 3; ++k) {
        point_at(*map, places.west + span * (0.3f + 0.2f * float(k)), lat + 0.15f * (places.north - lat) * float(k % 2));
        press(*map, control_with_text(*map, "add"));
    }
    EXPECT_EQ(jet->waypoints.count, 3) << "the jet's route";
    frames(s, 2);
    save("map_route.png");

    press(*map, control_with_text(*map, "Topo"));
    frames(s, 2);
    save("map_topo.png");
    press(*map, control_with_text(*map, "Topo"));

    for (int i = 0; i < 12; ++i) press(*map, control_with_text(*map, "out"));
    frames(s, 2);
    save("map_overview.png");
    EXPECT_FALSE(s.gui->gui_toggle_window(KeyWindow::map));

    // The aviation autopilot holding the altitude and heading it has now, then 500 ft more.
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::aviation_autopilot));
    GuiWindow* ap = shown(aviation_autopilot_window_proc);
    ASSERT_NE(ap, nullptr);
    frames(s, 1);
    // Each hold lit once (a vehicle may hold some modes already), then the altitude raised.
    for (const char* b : {"AP", "ALT", "HDG", "NAV"}) {
        GuiControl* c = control_with_text(*ap, b);
        ASSERT_NE(c, nullptr) << b;
        if (!c->on) press(*ap, c);
    }
    AutopilotSettings before;
    ASSERT_TRUE(jet->vehicle_autopilot_settings(before));
    press(*ap, control_with_text(*ap, "^"));
    AutopilotSettings held;
    ASSERT_TRUE(jet->vehicle_autopilot_settings(held));
    EXPECT_TRUE(held.on);
    EXPECT_EQ(held.mode & (kAutopilotAltitude | kAutopilotHeading | kAutopilotNav),
              kAutopilotAltitude | kAutopilotHeading | kAutopilotNav);
    EXPECT_GT(held.target_altitude, before.target_altitude) << "^ raises the held altitude";
    frames(s, 2);
    save("autopilot.png");
    EXPECT_FALSE(s.gui->gui_toggle_window(KeyWindow::aviation_autopilot));

    gui_root().gui_open_window(nav_settings_window_proc);
    GuiWindow* nav = shown(nav_settings_window_proc);
    ASSERT_NE(nav, nullptr);
    // The scenery's first VOR onto NAV 1, where the jet's panel has a VOR instrument.
    int vor = -1;
    for (int i = 0; i < navaid_count() && vor < 0; ++i)
        if (navaids()[i].type == kNavaidVor) vor = i;
    if (vor >= 0) {
        select_item(*nav, list_at(*nav, 0.17f, 0.35f), vor);
        int row = 0;
        for (int32_t k = 1; k <= nav->control_count; ++k) {
            GuiControl* c = nav->gui_control_at(k);
            if (c->text && std::string(c->text) == "<< Select" && row++ == 1) press(*nav, c);
        }
    }
    frames(s, 2);
    save("nav_settings.png");
    gui_root().gui_close_window(nav_settings_window_proc);

    // The radar about the jet with two more aircraft, one north and one east of it.
    const Vec3 at = jet->vehicle_position_frame()->scene_frame_pos();
    const struct {
        const char* name;
        float dx, dz;
    } others[] = {{"glider", 0, 900}, {"ultralight", 1400, -300}};
    for (const auto& o : others) {
        ASSERT_TRUE(scene_add_vehicle(s, o.name));
        Vehicle* v = s.vehicles[s.vehicle_count - 1];
        SceneFrame* root = v->vehicle_position_frame();
        ASSERT_NE(root, nullptr);
        root->scene_frame_set_position(at.x + o.dx, at.y + 300, at.z + o.dz);
        root->scene_frame_update_transform();
        v->vehicle_set_attitude(0, true);  // its bodies follow the frame, flying north
    }
    mfd_radar_state() = MfdRadarState{};
    gui_root().gui_open_window(mfd_radar_window_proc);
    GuiWindow* mfd = shown(mfd_radar_window_proc);
    ASSERT_NE(mfd, nullptr);
    frames(s, 2);
    save("mfd_radar.png");
    press(*mfd, control_with_text(*mfd, "WEAPN"));
    press(*mfd, control_with_text(*mfd, "NEXT"));
    EXPECT_EQ(jet->vehicle_selected_station(), std::min(1, jet->vehicle_station_count()));
    frames(s, 2);
    save("mfd_weapons.png");
    gui_root().gui_close_window(mfd_radar_window_proc);
    s.scene_shutdown();
}

}  // namespace
