// The map, autopilot, navigation and radar windows through the program's own
// start-up on llvmpipe at 1280 x 720, flying the demo jet from Brannock's
// runway: the map of the scenery with three waypoints added by pointer and
// "add" (the jet's route), the contour chart, the photograph, the marine
// chart, the measuring line, a move to a picked location, the overview, the
// aviation autopilot holding altitude and heading, Navigation Settings moving
// the NAV 1 needle and both pages of the MFD. Each picture is saved to
// $QUORLAN_SHOTS (or /tmp/quorlan_map) to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/faces/gui.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "cockpit/cockpit_local.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "scene/gui/chart_overlay.h"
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

// The frame on screen, RGBA rows from the top.
std::vector<uint8_t> grab() {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(app().device->read_pixels(back_buffer_surface(), rgba, w, h));
    EXPECT_EQ(w, uint32_t(kWidth));
    return rgba;
}

// Pixels that differ by more than a faint step between two frames.
int changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 48) ++n;
    return n;
}

// Presses the map area where the view's pointer is, as the toolkit does.
void press_area(GuiWindow& map) {
    GuiControl* area = map.gui_find_control(kGuiPad);
    ASSERT_NE(area, nullptr);
    map.pressed_control = map.gui_control_index(area);
    map.gui_send(kGuiPress);
}

// Answers "Yes" in the open message box titled `title`.
void answer_yes(const char* title) {
    GuiWindow* box = shown(gui_links().message_box);
    ASSERT_NE(box, nullptr) << title;
    EXPECT_NE(std::strstr(overlay().message_box_title, title), nullptr) << overlay().message_box_title;
    press(*box, control_with_text(*box, "Yes"));
}

// The vehicle's geographic position, degrees.
void vehicle_geo(Vehicle& v, float& lon, float& lat) {
    const Vec3 at = v.vehicle_position_frame()->scene_frame_pos();
    neighbours().land->scene_to_geo(lon, lat, at.x, at.z);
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
    ASSERT_TRUE(copy_demo_world("."));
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
    // Each of the fourteen buttons shows its icon over the button face (drawn only with both).
    for (const char* caption : {"in", "out", "pos", "mov", "photo", "msr", "edit", "goto", "add", "del", "set", "loc",
                                "ttl", "scn"}) {
        const GuiControl* c = control_with_text(*map, caption);
        ASSERT_NE(c, nullptr) << caption;
        EXPECT_TRUE(c->picture && c->icon) << caption << " shows no icon";
    }
    frames(s, 2);
    save("map_scenery.png");
    MapViewState& m = map_view_state();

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

    // Topo: the contour chart of the land over the view, its lines and heights on the map.
    const std::vector<uint8_t> plain = grab();
    tick(*map, "Topo");
    EXPECT_TRUE(m.topo);
    frames(s, 2);
    EXPECT_GT(chart_overlay().line_count, 100) << "the chart has contours";
    EXPECT_FALSE(chart_overlay().marine);
    EXPECT_GT(changed(plain, grab()), 2000) << "the chart shows on the map";
    save("map_topo.png");
    tick(*map, "Topo");

    // The photograph rendered from above over the scenery map.
    press(*map, control_with_text(*map, "photo"));
    frames(s, 3);
    EXPECT_TRUE(m.photo) << "the scenery map is in view, so the photograph stays on";
    EXPECT_GT(m.photo_half_size, 0);
    EXPECT_GT(changed(plain, grab()), 20000) << "the photograph covers the map";
    save("map_photo.png");
    press(*map, control_with_text(*map, "photo"));

    // Marine: the depth chart over the photograph, with the map lights and no runways or navaids.
    tick(*map, "Marine");
    EXPECT_TRUE(m.marine && m.topo && m.photo);
    frames(s, 3);
    EXPECT_TRUE(chart_overlay().marine);
    save("map_marine.png");
    tick(*map, "Marine");
    tick(*map, "Topo");
    press(*map, control_with_text(*map, "photo"));
    EXPECT_FALSE(m.marine || m.topo || m.photo);

    // The measure from the camera to a point 5 NM north of it: the position is copied and the line reads 5 NM.
    const SceneView view = scene_view();
    float cam_lon = 0, cam_lat = 0;
    neighbours().land->scene_to_geo(cam_lon, cam_lat, view.camera_position.x, view.camera_position.z);
    press(*map, control_with_text(*map, "pos"));
    press(*map, control_with_text(*map, "msr"));
    point_at(*map, cam_lon, cam_lat + 5.0f / 60);
    message_line()[0] = 0;
    press_area(*map);
    EXPECT_TRUE(m.pressed);
    EXPECT_EQ(std::string(message_line()).rfind("Position (", 0), 0u) << message_line();
    {
        float cx = 0, cy = 0, xp = 0, yp = 0, lon2 = 0, lat2 = 0, miles = 0, bearing = 0;
        map_geo_to_window(m.view, cam_lon, cam_lat, cx, cy);
        map_pointer_geo(m.view, lon2, lat2);
        map_geo_to_window(m.view, lon2, lat2, xp, yp);
        map_measure(m.view, cx, cy, cam_lon, cam_lat, xp, yp, lon2, lat2, miles, bearing);
        EXPECT_NEAR(miles, 5.0f, 0.1f) << "the measuring line";
        EXPECT_TRUE(bearing < 1 || bearing > 359) << bearing;
    }
    frames(s, 2);
    save("map_measure.png");
    press(*map, control_with_text(*map, "msr"));

    // goto: a press picks a location, "goto" asks, "Yes" with "On ground" ticked puts the jet there.
    ASSERT_GT(m.location_count, 0) << "the demo scenery lists locations";
    const StartPoint target = m.locations[m.location_count - 1];
    point_at(*map, target.longitude, target.latitude);
    press_area(*map);
    EXPECT_EQ(m.selected_location, m.location_count);
    press(*map, control_with_text(*map, "goto"));
    answer_yes("Move to point");
    frames(s, 2);
    float jet_lon = 0, jet_lat = 0;
    vehicle_geo(*jet, jet_lon, jet_lat);
    EXPECT_NEAR(jet_lon, target.longitude, 0.0005f) << "the jet stands at the location";
    EXPECT_NEAR(jet_lat, target.latitude, 0.0005f);
    press(*map, control_with_text(*map, "pos"));
    frames(s, 2);
    save("map_goto.png");

    // The overview: zoomed out until the scenery map gives way to the earth picture and the
    // sceneries' outlines, while the scenery still reads as a box with its name.
    while (m.view.zoom > m.fit_zoom * 0.5f) press(*map, control_with_text(*map, "out"));
    frames(s, 2);
    EXPECT_TRUE(m.world_view);
    EXPECT_FALSE(m.scenery_map_visible);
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
    ASSERT_TRUE(jet->vehicle_controls().vehicle_autopilot_settings(before));
    press(*ap, control_with_text(*ap, "^"));
    AutopilotSettings held;
    ASSERT_TRUE(jet->vehicle_controls().vehicle_autopilot_settings(held));
    EXPECT_TRUE(held.on);
    EXPECT_EQ(held.mode & (kAutopilotAltitude | kAutopilotHeading | kAutopilotNav),
              kAutopilotAltitude | kAutopilotHeading | kAutopilotNav);
    EXPECT_GT(held.target_altitude, before.target_altitude) << "^ raises the held altitude";
    frames(s, 2);
    save("autopilot.png");
    EXPECT_FALSE(s.gui->gui_toggle_window(KeyWindow::aviation_autopilot));

    // Navigation Settings tunes the scenery's first VOR onto NAV 1, the instrument the jet's
    // panel takes it on, and that instrument's needles turn to it.
    auto* panel = dynamic_cast<CockpitPanel*>(jet->vehicle_own_panel());
    ASSERT_NE(panel, nullptr) << "the jet's own panel";
    ASSERT_GE(panel->nav1_slot, 0) << "the jet's panel has a NAV 1 instrument";
    const Instrument& nav1 = *panel->instruments[panel->nav1_slot];
    auto needles = [&] {
        std::vector<float> a;
        for (int i = 0; i < nav1.count; ++i) a.push_back(nav1.needles[i].angle);
        return a;
    };
    frames(s, 1);
    const std::vector<float> untuned = needles();
    gui_root().gui_open_window(nav_settings_window_proc);
    GuiWindow* nav = shown(nav_settings_window_proc);
    ASSERT_NE(nav, nullptr);
    int vor = -1;
    for (int i = 0; i < navaid_count() && vor < 0; ++i)
        if (navaids()[i].type == kNavaidVor) vor = i;
    ASSERT_GE(vor, 0) << "the demo scenery has a VOR";
    select_item(*nav, list_at(*nav, 0.17f, 0.35f), vor);
    int row = 0;
    for (int32_t k = 1; k <= nav->control_count; ++k) {
        GuiControl* c = nav->gui_control_at(k);
        if (c->text && std::string(c->text) == "<< Select" && row++ == 1) press(*nav, c);
    }
    int tuned = -1;
    EXPECT_TRUE(panel->panel_tuned_navaid(tuned, 2));
    EXPECT_EQ(tuned, vor);
    frames(s, 2);
    EXPECT_NE(needles(), untuned) << "the NAV 1 needles move to the VOR";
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
    {
        // The screen's dark green (0, 80, 0) gives its edges; the target's texts along its top
        // end inside it: no bright green right of its right edge in their row.
        const std::vector<uint8_t> rgba = grab();
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
                if (p[0] == 0 && p[1] == 80 && p[2] == 0)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GT(right, left) << "the radar screen is on the picture";
        int outside = 0;
        for (int y = top; y < top + (bottom - top) / 10; ++y)
            for (int x = right + 1; x < std::min(kWidth, right + 12); ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
                if (p[1] > 160 && p[0] < 100 && p[2] < 100) ++outside;
            }
        EXPECT_EQ(outside, 0) << "the distance and bearing run past the screen";
    }
    press(*mfd, control_with_text(*mfd, "WEAPN"));
    press(*mfd, control_with_text(*mfd, "NEXT"));
    EXPECT_EQ(jet->vehicle_controls().vehicle_selected_station(),
              std::min(1, jet->vehicle_controls().vehicle_station_count()));
    frames(s, 2);
    save("mfd_weapons.png");
    gui_root().gui_close_window(mfd_radar_window_proc);
    s.scene_shutdown();
}

}  // namespace
