// Free-flight start and leaving the flight on a scene with fake neighbours.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "platform/stop_request.h"
#include "scene_fixture.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

namespace {

// Keeps what the flight start sets. pilot begins true and current false, the opposite of what the
// tests expect, so those checks pass only if the setters were called.
struct FlightVehicle : FakeVehicle {
    FlightVehicle() : FakeVehicle("f") {}
    SceneFrame root, eye;
    float heading = 0;
    bool flying = false, pilot = true, current = false;
    bool vehicle_load_entry(const char*, int) override { return true; }
    SceneFrame* vehicle_position_frame() override { return &root; }
    SceneFrame* vehicle_eye_frame() override { return &eye; }
    void vehicle_set_attitude(float h, bool in_flight) override {
        heading = h;
        flying = in_flight;
    }
    void vehicle_set_computer_pilot(bool on) override { pilot = on; }
    void vehicle_set_current(bool on) override { current = on; }
};
// The cast holds because the factory in this fixture makes nothing but FlightVehicle objects.
FlightVehicle* fv(Vehicle* v) { return static_cast<FlightVehicle*>(v); }

class FreeFlightTest : public SceneTest {
protected:
    // The order matters: the vehicle's file must be on disk before index_vehicle_folders() looks
    // for it.
    void SetUp() override {
        SceneTest::SetUp();
        folder_.emplace("quorlan_flight_");
        write_text("vehicles/Cub/vehicle.cfg", "[type] airplane\n");
        index_vehicle_folders();
        // Longitude 1 and latitude 2, used by the tests, become x = 10 and z = 20.
        land_.from_geo = [](float lon, float lat, float& x, float& z) {
            x = lon * 10;
            z = lat * 10;
        };
        land_.ground = [](float, float, float& h) { h = 120; };
        neighbours().land = &land_;
        scene_proxy().origin_offset[1] = 0;
    }
    // The scene is taken off its parent frame and emptied while the base fixture is still up. The
    // proxy is shared between tests, so its offsets and type count are put back to zero.
    void TearDown() override {
        if (scene->parent) scene->parent->scene_frame_remove_child(scene.get());
        scene_remove_all_vehicles(*scene);
        scene_proxy().origin_offset[0] = scene_proxy().origin_offset[1] = scene_proxy().origin_offset[2] = 0;
        scene_proxy().vehicle_type_count = 0;
        folder_.reset();
        SceneTest::TearDown();
    }
    NeighboursScope neighbours_scope_;
    ProbeLand land_;
    std::optional<TempFolder> folder_;  // made after the scene, gone before it
    // Must stay declared before factories_scope_, which is initialised from it, since members are
    // built in the order of declaration.
    TestFactories factories_ = [] {
        TestFactories f;
        f.vehicle = []() -> Vehicle* { return new FlightVehicle; };
        return f;
    }();
    FactoriesScope factories_scope_{factories_};
};

TEST_F(FreeFlightTest, VehicleStartsOnTheHigherSurfaceOrAboveIt) {
    // The start height is the higher of ground (120) and sea, plus the height asked for: 120 + 500
    // = 620 in flight, and 200 on a sea above the ground.
    const struct {
        float height, sea;
        float y;
        bool flying;
    } cases[] = {{0, 0, 120, false}, {500, 0, 620, true}, {0, 200, 200, false}};
    for (const auto& c : cases) {
        // The same scene serves all cases, so it is detached from the parent that the previous
        // start gave it.
        if (scene->parent) scene->parent->scene_frame_remove_child(scene.get());
        scene_proxy().sea_level = c.sea;
        // Values that a start must reset, to 0 and 1.
        scene_proxy().waypoint_count = 5;
        scene_proxy().sim_rate = 4;
        scene_proxy_start_free_flight(*scene, 1, 2, c.height, 0.5f, "Cub");
        ASSERT_EQ(scene->vehicle_count, 1);
        FlightVehicle* v = fv(scene->vehicles[0]);
        // Adding the origin offset gives the height in the world, however it is split between the
        // frame and the moved origin.
        EXPECT_NEAR(v->root.scene_frame_pos_y() + scene_proxy().origin_offset[1], c.y, 1e-3f) << c.height;
        EXPECT_FLOAT_EQ(v->root.scene_frame_pos_x(), 10);
        EXPECT_EQ(v->flying, c.flying);
        EXPECT_FLOAT_EQ(v->heading, 0.5f);
        EXPECT_FALSE(v->pilot);
        EXPECT_TRUE(v->current);
        EXPECT_TRUE(scene->in_cockpit_view());
        EXPECT_EQ(scene_proxy().waypoint_count, 0);
        EXPECT_FLOAT_EQ(scene_proxy().sim_rate, 1);
    }
    // The last case leaves 200 here and TearDown() does not reset it.
    scene_proxy().sea_level = 0;
}

TEST_F(FreeFlightTest, UnknownVehicleLeavesTheCameraLookingAlongTheHeading) {
    // A name with a path in it finds no vehicle, although the folder vehicles/Cub exists. The
    // camera's yaw is the heading with its sign turned.
    scene_proxy_start_free_flight(*scene, 1, 2, 0, 0.7f, "..\\Cub");
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_TRUE(scene->in_free_view());
    EXPECT_FLOAT_EQ(scene->look_yaw, -0.7f);
    EXPECT_FLOAT_EQ(scene->view_control.look_yaw, -0.7f);
}

// Ctrl+C during the flight's load ends it after the scenery's: no vehicle is loaded.
TEST_F(FreeFlightTest, AStopRequestEndsTheLoadBeforeTheVehicle) {
    request_stop();
    scene_proxy_start_free_flight(*scene, 1, 2, 0, 0, "Cub");
    // Read before the request is cleared. The clearing keeps the request from ending loads in
    // later tests.
    const bool cut = a_load_was_stopped();
    clear_stop_request();
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_TRUE(cut);
}

TEST_F(FreeFlightTest, LeavingRemovesEverythingAndAsksForTheTitle) {
    // Leaving sets this shared flag to 1, so the old value is kept and put back at the end.
    const uint8_t front_end = app().front_end;
    scene_proxy_start_free_flight(*scene, 1, 2, 0, 0, "Cub");
    // Drops the calls recorded by the start, so that only those made by leaving are compared.
    scene_calls().clear();
    scene_proxy_leave_world(*scene);
    EXPECT_EQ(scene->vehicle_count, 0);
    EXPECT_EQ(scene->current_vehicle, nullptr);
    EXPECT_EQ(only(scene_calls(), {"screen_command 2"}), std::vector<std::string>{"screen_command 2"});
    EXPECT_EQ(app().leaving_world, 0);
    EXPECT_EQ(app().front_end, 1);
    EXPECT_EQ(only(scene_calls(), {"music_stop", "music_close"}),
              (std::vector<std::string>{"music_stop", "music_close"}));
    app().front_end = front_end;
}

}  // namespace
