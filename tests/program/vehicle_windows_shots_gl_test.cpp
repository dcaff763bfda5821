// The vehicle windows as a player sees them, over the demo world on llvmpipe
// at 1280 x 720: each opens through its screen command or key, its labels,
// boxes and buttons keep clear of one another, and its picture is saved to
// /tmp/quorlan_vehicle_windows (or $QUORLAN_SHOTS) to be looked at. Then each
// demo kind added at the runway, the tows as a player makes them: the glider
// pulled off the runway by the ground truck and towed up behind the jet, and a
// part broken by hand; none of them leaves a failure in the program's log. The
// tests share one start of the program.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "scene/hier_node.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kStep = 0.02f;  // s, one fixed frame of the tows

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_vehicle_windows", name + ".png"); }

bool save(const std::string& name) {
    run_frames(1);
    return app().device->save_png(back_buffer_surface(), shot_path(name).c_str());
}

bool overlap(const GuiControl& a, const GuiControl& b) {
    constexpr float kTouch = 1e-3f;  // controls that share an edge do not overlap
    return a.x1 < b.x2 - kTouch && b.x1 < a.x2 - kTouch && a.y1 < b.y2 - kTouch && b.y1 < a.y2 - kTouch;
}

bool shows_text(const GuiControl& c) {
    return c.kind == kGuiLabel || c.kind == kGuiCheckBox || c.kind == kGuiPushButton || c.kind == kGuiTextEntry;
}

// The demo world on the GL window, started once for the file's tests: each
// flies from the title screen and goes back to it at its end.
class VehicleWindowsShots : public testing::Test {
protected:
    static void SetUpTestSuite() {
        started_ = start_shared_gl_program("quorlan_vehicle_windows_shots_", kWidth, kHeight);
    }
    static void TearDownTestSuite() { stop_shared_program(); }
    void SetUp() override { ASSERT_TRUE(started_) << "the program did not start"; }
    void TearDown() override {
        Scene& s = scene();
        if (!app().front_end) scene_proxy_leave_world(s);
        run_frames(1);
    }
    // The player in `vehicle` on the first runway.
    static Scene& start(const char* vehicle) {
        EXPECT_TRUE(start_free_flight_in_window(vehicle, nullptr, "demo"));
        run_frames(1);
        return scene();
    }
    static inline bool started_ = false;
};

GuiWindow* open_by_command(int32_t command, GuiWindowProc proc) {
    overlay().pending_screen_command = command;
    run_frames(1);
    return shown_window(proc);
}

// The lines of the program's log (written to Logfile.txt at exit) that tell of
// a failure, one a line; empty when there are none.
std::string log_failures() {
    std::string log(app().log.length() + 1, '\0');
    app().log.copy_text(log.data(), log.size());
    for (char& c : log) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string failures;
    size_t from = 0;
    for (size_t end = log.find('\n'); end != std::string::npos; from = end + 1, end = log.find('\n', from)) {
        const std::string line = log.substr(from, end - from);
        for (const char* word : {"fail", "error", "cannot", "could not", "refused", "missing", "bad "})
            if (line.find(word) != std::string::npos) {
                failures += line + "\n";
                break;
            }
    }
    return failures;
}

float height_over_ground(VehicleObject& v) {
    const Vec3 p = v.mass_frame->scene_frame_pos();
    float ground = 0;
    scene_proxy_ground_height(p.x, p.z, ground);
    return p.y - ground;
}

void fly(float seconds) {
    FixedStepClock clock;
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) clock.frame(kStep);
}

TEST_F(VehicleWindowsShots, EachOpensWithoutOverlapsAndIsSaved) {
    Scene& s = start("jet");
    const struct {
        int32_t command;  // -1: the D key's window
        GuiWindowProc proc;
        const char* name;
    } windows[] = {
        {kScreenCommandManageVehicles, manage_vehicles_window_proc, "manage_vehicles"},
        {kScreenCommandVehicleOptions, vehicle_options_window_proc, "vehicle_options"},
        {kScreenCommandAdjustVehicles, adjust_vehicles_window_proc, "adjust_vehicles"},
        {kScreenCommandVehicleViews, vehicle_views_window_proc, "vehicle_views"},
        {-1, damage_tester_window_proc, "damage_tester"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        GuiWindow* window = nullptr;
        if (w.command >= 0) {
            window = open_by_command(w.command, w.proc);
        } else {
            ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::damage_tester));
            window = shown_window(w.proc);
        }
        ASSERT_NE(window, nullptr);
        for (int32_t i = 1; i <= window->control_count; ++i)
            for (int32_t j = i + 1; j <= window->control_count; ++j) {
                const GuiControl& c = *window->gui_control_at(i);
                const GuiControl& d = *window->gui_control_at(j);
                if (shows_text(c) && shows_text(d)) {
                    EXPECT_FALSE(overlap(c, d)) << (c.text ? c.text : "") << " over " << (d.text ? d.text : "");
                }
            }
        if (w.proc == adjust_vehicles_window_proc) select_item(*window, window->gui_child_at(1), 0);
        run_frames(1);
        EXPECT_TRUE(save(w.name));
        window->open = 0;
    }
}

TEST_F(VehicleWindowsShots, TheGroundTowPullsTheGliderDownTheRunway) {
    Scene& s = start("glider");
    VehicleObject& glider = *static_cast<VehicleObject*>(s.vehicles[0]);
    GuiWindow* w = open_by_command(kScreenCommandManageVehicles, manage_vehicles_window_proc);
    ASSERT_NE(w, nullptr);
    run_frames(1);
    press(*w, control_with_text(*w, "Ground Tow"));
    ASSERT_NE(glider.tow_cable->attached_frame, nullptr);
    w->open = 0;
    // The truck drives at the tow speed (the entry's 1.25 times the glider's reference
    // speed), past the speed the glider is trimmed to fly at: it leaves the runway.
    float lift_off = -1;
    for (int i = 0; i < static_cast<int>(30.0f / kStep) && lift_off < 0; ++i) {
        fly(kStep);
        if (height_over_ground(glider) > 5.0f) lift_off = static_cast<float>(i) * kStep;
    }
    EXPECT_GE(lift_off, 0.0f) << "the glider flies within 30 s";
    scene_toggle_chase_view(s);
    scene_toggle_chase_view(s);
    fly(3.0f);
    EXPECT_TRUE(save("ground_tow_flying"));
    EXPECT_EQ(log_failures(), "");
}

// V, a kind chosen, "Add Vehicle": each demo kind put down at the camera on the
// first runway and seen from its chase camera; the next starts from the same place.
TEST_F(VehicleWindowsShots, EachKindAddedAtTheRunwayFromItsChaseCamera) {
    Scene& s = start("car");
    const Vec3 runway = s.vehicles[0]->vehicle_position_frame()->scene_frame_pos();
    float lon = 0, lat = 0, ground = 0;
    neighbours().land->scene_to_geo(lon, lat, runway.x, runway.z);
    scene_proxy_ground_height(runway.x, runway.z, ground);
    const float altitude = ground + scene_proxy().origin_offset[1] + 3.0f;
    ASSERT_TRUE(scene_proxy_remove_vehicle(0));
    const char* const kinds[] = {"glider", "hang glider", "paraglider", "powered paraglider", "trike",
                                 "ultralight", "jet", "helicopter", "autogyro", "balloon", "car", "boat",
                                 "submarine"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        scene_proxy_set_world_position(lon, lat, altitude);
        run_frames(1);
        ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::select_vehicle));
        GuiWindow* w = shown_window(select_vehicle_window_proc);
        ASSERT_NE(w, nullptr);
        GuiWindow* list = list_at(*w, -0.8f, 0.75f);
        ASSERT_NE(list, nullptr);
        int index = -1;
        for (int i = 0; i < list->gui_list_count(); ++i)
            if (item(*list, i) == kind) index = i;
        ASSERT_GE(index, 0);
        select_item(*w, list, index);
        // The list with the demo's longest names, shown whole (looked at in the shot).
        if (kind == kinds[0]) {
            EXPECT_TRUE(save("select_vehicle"));
        }
        press(*w, control_with_text(*w, "Add Vehicle"));
        w->open = 0;
        ASSERT_EQ(s.vehicle_count, 1);
        ASSERT_EQ(s.current_vehicle, s.vehicles[0]) << "the player sits in it";
        // From the cockpit to the padlock view, then to the chase view.
        scene_toggle_chase_view(s);
        scene_toggle_chase_view(s);
        run_frames(20);
        std::string name = std::string("add_") + kind;
        for (char& c : name)
            if (c == ' ') c = '_';
        EXPECT_TRUE(save(name));
        ASSERT_TRUE(scene_proxy_remove_vehicle(0));
    }
    EXPECT_EQ(log_failures(), "");
}

TEST_F(VehicleWindowsShots, TheVehicleTowClimbsAheadAndReleaseFreesTheGlider) {
    Scene& s = start("glider");
    VehicleObject& glider = *static_cast<VehicleObject*>(s.vehicles[0]);
    GuiWindow* w = open_by_command(kScreenCommandManageVehicles, manage_vehicles_window_proc);
    ASSERT_NE(w, nullptr);
    run_frames(1);
    GuiWindow* types = list_at(*w, 0.3f, 0.67f);
    ASSERT_NE(types, nullptr);
    for (int i = 0; i < types->gui_list_count(); ++i)
        if (item(*types, i) == "jet") select_item(*w, types, i);
    press(*w, control_with_text(*w, "Vehicle Tow"));
    ASSERT_EQ(s.vehicle_count, 2);
    VehicleObject& tug = *static_cast<VehicleObject*>(s.vehicles[1]);
    ASSERT_EQ(glider.tow_cable->attached_element, tug.hook_cable);
    EXPECT_TRUE(save("vehicle_tow_start"));
    w->open = 0;
    scene_toggle_chase_view(s);
    scene_toggle_chase_view(s);
    const float start_height = height_over_ground(glider);
    fly(60.0f);
    EXPECT_GT(height_over_ground(tug), start_height + 20.0f) << "the tug climbs";
    EXPECT_GT(height_over_ground(glider), start_height + 20.0f) << "the glider follows on the cable";
    EXPECT_TRUE(save("vehicle_tow_60s"));
    w = open_by_command(kScreenCommandManageVehicles, manage_vehicles_window_proc);
    ASSERT_NE(w, nullptr);
    press(*w, control_with_text(*w, "Release My Tows"));
    EXPECT_EQ(glider.tow_cable->attached_element, nullptr);
    EXPECT_EQ(log_failures(), "");
}

TEST_F(VehicleWindowsShots, ABrokenPartWithItsEffects) {
    Scene& s = start("jet");
    VehicleObject& jet = *static_cast<VehicleObject*>(s.vehicles[0]);
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::damage_tester));
    GuiWindow* w = shown_window(damage_tester_window_proc);
    ASSERT_NE(w, nullptr);
    GuiWindow* parts = w->gui_child_at(1);
    std::vector<SceneFrame*> named;
    vehicle_damage_part_list(jet, named);
    int wing = -1;
    for (int i = 0; i < parts->gui_list_count() && wing < 0; ++i)
        if (item(*parts, i) == "wingl") wing = i;
    ASSERT_GE(wing, 0);
    ASSERT_LT(wing, static_cast<int>(named.size()));
    select_item(*w, parts, wing);
    SceneFrame& part = *named[wing];
    for (int i = 0; i < 100 && part.enabled; ++i) press(*w, control_with_text(*w, "Break Part"));
    EXPECT_FALSE(part.enabled);
    EXPECT_TRUE(save("damage_tester_broken"));
    // The jet from behind: the wing off and its effects.
    w->open = 0;
    scene_toggle_chase_view(s);
    scene_toggle_chase_view(s);
    run_frames(30);
    EXPECT_TRUE(save("damage_tester_broken_chase"));
    EXPECT_EQ(log_failures(), "");
}

}  // namespace
