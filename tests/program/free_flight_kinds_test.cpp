// Each of the demo world's thirteen vehicles, flown as a player reaches it:
// the Free Flight window over the title screen, the vehicle's side, the first
// runway, the vehicle, "Start Single Player >>"; then a few frames in the world
// and back to the title screen. The player's crash, answered "Ok" in the
// crash window, and the car set down on the boat's deck. On the null device,
// through the program's own wiring, over a small island rather than the demo
// terrain, which takes long to make.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/message_queue.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "headless_fixture.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

// The island with a runway of each side, and the program started on it.
bool start_on_the_island() {
    if (!write_vehicles_content(".")) return false;
    write_island();
    write_text("scenery/isle/allied.txt", "7.02 45.02 0.5\n");
    write_text("scenery/isle/axis.txt", "7.03 45.03 2.0\n");
    if (!start_headless_program()) return false;
    frame(scene());
    return true;
}

TEST(FreeFlightKinds, EveryDemoKindStartsFromTheFreeFlightWindowAndFlies) {
    TempFolder world("quorlan_kinds_");
    ASSERT_TRUE(start_on_the_island());
    App& a = app();
    Scene& s = scene();

    for (int32_t type = 0; type < 13; ++type) {
        const char* name = kDemoVehicles[type];
        SCOPED_TRACE(name);
        ASSERT_TRUE(start_free_flight_in_window(name, nullptr));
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

// The player, moved off the start point, crashes in the cockpit view: the wreck
// on the ground asks for the crash window, and "Ok" reloads the vehicle whole at
// its start point with the camera back in its cockpit, and the message log
// starts afresh; no crash window returns.
TEST(FreeFlightKinds, AfterTheCrashOkPutsTheVehicleWholeAtItsStartWithTheCameraInIt) {
    TempFolder world("quorlan_crash_");
    ASSERT_TRUE(start_on_the_island());
    Scene& s = scene();
    ASSERT_TRUE(start_free_flight_in_window(kDemoVehicles[kAirplane], nullptr));
    auto& v = static_cast<VehicleObject&>(*s.current_vehicle);
    const Vec3 start = v.mass_frame->scene_frame_pos();
    for (int i = 0; i < 20; ++i) frame(s);
    ASSERT_TRUE(s.in_cockpit_view());

    // 40 m aside, standing on the ground there, without a new start point.
    const float x = start.x + 40, z = start.z;
    float ground = 0;
    scene_proxy_ground_height(x, z, ground);
    v.mass_frame->scene_frame_set_position(x, ground - v.main_gear_y, z);
    v.mass_frame->scene_frame_update_transform();
    vehicle_sync_root_body(v);
    for (int i = 0; i < 20; ++i) frame(s);
    vehicle_on_crash(v, hub_vehicle_world(), 3.0f);
    GuiWindow* window = nullptr;
    for (int i = 0; i < 60 && !window; ++i) {
        frame(s);
        window = gui_root().gui_find_window(crash_window_proc);
    }
    ASSERT_NE(window, nullptr) << "the wreck asked for no crash window";
    ASSERT_TRUE(v.destroyed && v.root_body->wreck);
    // What the flight said, logged and still to be shown.
    gui_log_line("Ground impact - airplane (x2)");
    post_message("Capsized - airplane");
    press(*window, control_with_text(*window, "Ok"));
    frame(s);
    for (int i = 0; i < kGuiMessageAreaLines; ++i)
        EXPECT_STREQ(scene_proxy().gui_message_area[i], "") << "the last flight's lines stay listed";

    EXPECT_EQ(s.current_vehicle, &v);
    EXPECT_TRUE(s.in_cockpit_view());
    EXPECT_EQ(s.parent, v.vehicle_eye_frame());
    EXPECT_FALSE(v.broken || v.destroyed || v.root_body->wreck) << "the vehicle is not whole again";
    const Vec3 at = v.mass_frame->scene_frame_pos();
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_NEAR(at.z, start.z, 0.01f);
    EXPECT_NEAR(at.y, start.y, 0.01f);
    // Longer than the crash window's period: it does not come back.
    for (int i = 0; i < 6 * 60; ++i) {
        frame(s);
        const GuiWindow* again = gui_root().gui_find_window(crash_window_proc);
        ASSERT_FALSE(again && again->open) << "the crash window came back";
    }
    EXPECT_FALSE(v.broken);
    scene_proxy_leave_world(s);
    frame(s);
    s.scene_shutdown();
}

// The demo boat's deck plank lies this high in its model, metres.
constexpr float kDemoDeckHeight = 0.62f;

// Height of a point above the boat's deck plank right under it, metres.
float above_deck(VehicleObject& boat, const Vec3& point) {
    Vec3 local = point;
    boat.body_frame->scene_frame_world_to_local_point(local);
    return point.y - boat.body_frame->scene_frame_world_point(local.x, kDemoDeckHeight, local.z).y;
}

// The player's car, set down on the deck of the demo boat afloat off the island,
// stands on the deck as it stood on the ground.
TEST(FreeFlightKinds, ACarSetDownOnTheBoatsDeckStandsOnTheDeck) {
    TempFolder world("quorlan_deck_");
    ASSERT_TRUE(start_on_the_island());
    Scene& s = scene();
    ASSERT_TRUE(start_free_flight_in_window(kDemoVehicles[kAuto], nullptr));
    auto& car = static_cast<VehicleObject&>(*s.current_vehicle);
    for (int i = 0; i < 60; ++i) frame(s);
    Vec3 at = car.mass_frame->scene_frame_pos();
    float ground = 0;
    scene_proxy_ground_height(at.x, at.z, ground);
    const float standing = at.y - ground;

    // The boat afloat 300 m out to sea, west of the car.
    const SceneProxy& hub = scene_proxy();
    float x = at.x;
    do {
        x -= 100;
        scene_proxy_ground_height(x, at.z, ground);
    } while (ground > hub.sea_level - hub.origin_offset[1] - 2 && x > at.x - 5000);
    ASSERT_TRUE(scene_add_vehicle(s, kDemoVehicles[kBoat]));
    auto& boat = static_cast<VehicleObject&>(*s.vehicles[1]);
    boat.vehicle_set_computer_pilot(false);
    boat.mass_frame->scene_frame_set_position(x - 300, 0, at.z);
    boat.mass_frame->scene_frame_update_transform();
    boat.vehicle_set_attitude(0, false);
    for (int i = 0; i < 60; ++i) frame(s);
    ASSERT_TRUE(boat.on_water && boat.deck) << "the boat is not afloat with its deck";

    // Set down over the middle of the deck.
    const Vec3 middle = boat.body_frame->scene_frame_world_point(0, kDemoDeckHeight, 0);
    car.mass_frame->scene_frame_set_position(middle.x, middle.y + 2, middle.z);
    car.mass_frame->scene_frame_update_transform();
    car.vehicle_set_attitude(boat.heading, false);
    EXPECT_NEAR(above_deck(boat, car.mass_frame->scene_frame_pos()), standing, 0.05f) << "placed on the deck";
    for (int i = 0; i < 120; ++i) frame(s);
    at = car.mass_frame->scene_frame_pos();
    EXPECT_TRUE(car.on_deck);
    EXPECT_NEAR(above_deck(boat, at), standing, 0.1f) << "after 2 s on the deck";
    scene_proxy_leave_world(s);
    frame(s);
    s.scene_shutdown();
}

}  // namespace
