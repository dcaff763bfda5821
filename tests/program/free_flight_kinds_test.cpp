// Each of the demo world's thirteen vehicles, flown as a player reaches it:
// the Free Flight window over the title screen, the vehicle's side, the first
// runway, the vehicle, "Start Single Player >>"; then a few frames in the world
// and back to the title screen. On the null device, through the program's own
// wiring, over a small island rather than the demo terrain, which takes long to make.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/d3d_app.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "headless_fixture.h"
#include "scene/gui.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicles_content.h"

namespace {

constexpr float kRunwayList[2] = {-0.65f, 0.35f};
constexpr float kVehicleList[2] = {-0.65f, 1.02f};

int list_index(GuiWindow& list, const char* text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

TEST(FreeFlightKinds, EveryDemoKindStartsFromTheFreeFlightWindowAndFlies) {
    TempFolder world("quorlan_kinds_");
    ASSERT_TRUE(write_vehicles_content("."));
    write_island();
    write_text("scenery/isle/allied.txt", "7.02 45.02 0.5\n");
    write_text("scenery/isle/axis.txt", "7.03 45.03 2.0\n");
    ASSERT_TRUE(start_headless_program());
    D3DApp& a = app();
    Scene& s = scene();
    frame(s);

    for (int32_t type = 0; type < 13; ++type) {
        const char* name = kDemoVehicles[type];
        SCOPED_TRACE(name);
        ASSERT_TRUE(a.front_end);
        GuiWindow& root = gui_root();
        root.gui_open_window(free_flight_window_proc);
        GuiWindow* w = root.gui_find_window(free_flight_window_proc);
        ASSERT_NE(w, nullptr);
        // The vehicle's side: the list that names it.
        GuiWindow* vehicles = list_at(*w, kVehicleList[0], kVehicleList[1]);
        ASSERT_NE(vehicles, nullptr);
        int index = -1;
        for (const char* side : {"Allied", "Axis"}) {
            press(*w, control_with_text(*w, side));
            index = list_index(*vehicles, name);
            if (index >= 0) break;
        }
        ASSERT_GE(index, 0) << "in neither side's list";
        select_item(*w, list_at(*w, kRunwayList[0], kRunwayList[1]), 0);
        ASSERT_TRUE(free_flight_state().has_choice) << "no runway";
        select_item(*w, vehicles, index);
        press(*w, control_with_text(*w, "Start Single Player >>"));

        EXPECT_FALSE(a.front_end);
        Vehicle* v = s.current_vehicle;
        ASSERT_NE(v, nullptr) << "no vehicle was loaded";
        EXPECT_EQ(v->type, type);
        for (int i = 0; i < 20; ++i) frame(s);
        EXPECT_EQ(s.current_vehicle, v) << "the player's vehicle changed";
        const SceneFrame* body = v->vehicle_position_frame();
        ASSERT_NE(body, nullptr);
        Vec3 velocity, spin;
        v->vehicle_body_motion(velocity, spin);
        EXPECT_TRUE(finite(body->scene_frame_pos()) && finite(velocity) && finite(spin))
            << "not finite after 20 frames";

        scene_proxy_leave_world(s);
        frame(s);
    }
    s.scene_shutdown();
}

}  // namespace
