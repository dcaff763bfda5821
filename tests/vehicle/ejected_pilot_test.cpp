// The ejected pilot: the launch, the canopy opening while the body falls, the
// landing on the ground or the water, the end a second later, and the camera
// that chases the figure and then goes free.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "vehicle/ejected_pilot_local.h"
#include "vehicle_fixture.h"

namespace {

// A flat world that remembers what the ejection asked of the camera.
class EjectWorld : public FlatVehicleWorld {
public:
    SceneFrame* chased = nullptr;
    float chase_distance = 0;
    const SceneFrame* forgotten = nullptr;
    int left = 0;
    void chase_frame(VehicleObject&, SceneFrame& f, float d) override { chased = &f, chase_distance = d; }
    void forget_frame(SceneFrame& f) override { forgotten = &f; }
    bool leave_view(VehicleObject&) override { return ++left, true; }
};

// Frames of the world's step until the figure lands (at most `limit`); the count.
int fall(PilotNode& node, int limit) {
    int n = 0;
    while (!node.landed && n < limit) node.pilot_node_step(), ++n;
    return n;
}

// A figure without its model (no pilots folder here) dropped from the height at rest.
std::unique_ptr<PilotNode> drop(EjectWorld& world, const VehicleObject& v, float height) {
    auto node = std::make_unique<PilotNode>();
    EXPECT_TRUE(node->load_pilot_figure(v, "eject_pilot", matrix_translation(0, height, 0), {0, 0, 0}, world));
    return node;
}

TEST(EjectedPilot, TheCanopyOpensAQuarterASecondAndStopsAtItsFullArea) {
    EjectWorld world;
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 600, 0);
    auto node = drop(world, *v, 600);
    ASSERT_NE(node->canopy, nullptr);
    EXPECT_EQ(node->canopy->wing_sur, kEjectCanopyClosed);
    node->stand_period = 2.0f;  // as a figure's "stand" set would give it
    for (int i = 0; i < 120; ++i) node->pilot_node_step();
    EXPECT_NEAR(node->canopy->wing_sur, 17.6f, 0.05f);
    EXPECT_NEAR(node->anim_time, 17.6f / 35.0f * 2.0f, 0.01f) << "the stand set is scrubbed by the opening";
    for (int i = 0; i < 300; ++i) node->pilot_node_step();
    EXPECT_EQ(node->canopy->wing_sur, kEjectCanopyArea);
    EXPECT_NEAR(node->anim_time, 0.99f * 2.0f, 1e-5f) << "the scrub stops short of the set's end";
    EXPECT_FALSE(node->landed);
    EXPECT_LT(node->body->velocity.y, -1.0f) << "it still falls";
    EXPECT_GT(node->body->velocity.y, -12.0f) << "under an open canopy";
}

// Ground and water both end the descent; the landing set, of any length, plays out in one
// second, while the canopy collapses; without a model the figure still lands and finishes.
TEST(EjectedPilot, GroundOrWaterLandsItAndTheLandingEndsASecondLater) {
    struct Case {
        const char* what;
        float ground, sea;
        float stop_period;
        int frames_to_finish;  // after touchdown, at 60 frames a second
    };
    const Case cases[] = {
        {"ground, a 3 s landing set", 0, -1000, 3.0f, 60},
        {"water, a 0.5 s landing set", -50, 0, 0.5f, 60},
        {"ground, no landing set", 0, -1000, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EjectWorld world;
        world.ground = c.ground;
        world.frame.sea_level = c.sea;
        auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 20, 0);
        auto node = drop(world, *v, std::fmax(c.ground, c.sea) + 3.0f);
        node->stop_period = c.stop_period;
        ASSERT_LT(fall(*node, 600), 600) << "never landed";
        EXPECT_FALSE(node->finished);
        int n = 0;
        while (!node->finished && n < 200) node->pilot_node_step(), ++n;
        EXPECT_NEAR(n, c.frames_to_finish, 1);
        if (c.stop_period > 0) {
            EXPECT_EQ(node->canopy->wing_sur, kEjectCanopyClosed) << "collapsed within the second";
        }
    }
}

// The player's vehicle at 40 m/s: the figure leaves its eye point 25 m/s up, the camera
// chases it from 20 m; once it has finished, the weapons step ends the ejection and the
// camera goes free.
TEST(EjectedPilot, TheEjectionLaunchesChasesAndEndsWithTheLanding) {
    EjectWorld world;
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 600, 0);
    v->velocity = {0, 0, 40};
    v->current_vehicle_flag = true;
    message_line()[0] = 0;
    vehicle_eject_pilot(*v, world);
    ASSERT_NE(v->ejected_pilot, nullptr);
    PilotNode& node = *v->ejected_pilot;
    EXPECT_EQ(v->vehicle_ejected_pilot(), &node);
    EXPECT_STREQ(message_line(), "Ejected Safely");
    EXPECT_EQ(world.chased, &node);
    EXPECT_EQ(world.chase_distance, 20.0f);
    EXPECT_NEAR(node.body->velocity.y, 25.0f, 1e-4f);
    EXPECT_NEAR(node.body->velocity.z, 40.0f, 1e-4f);

    vehicle_update_weapons(*v, world);
    EXPECT_EQ(v->ejected_pilot, &node) << "not before it has finished";
    node.finished = true;
    vehicle_update_weapons(*v, world);
    EXPECT_EQ(v->ejected_pilot, nullptr);
    EXPECT_STREQ(message_line(), "Landed Safely");
    EXPECT_EQ(world.left, 1);
    EXPECT_FALSE(v->current_vehicle_flag);
    EXPECT_EQ(world.forgotten, &node);
}

// A vehicle removed while its pilot hangs under the canopy takes the figure with it.
TEST(EjectedPilot, RemovingTheVehicleDeletesItsFigure) {
    EjectWorld world;
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 600, 0);
    std::snprintf(v->eject_name, sizeof(v->eject_name), "..\\x");  // refused, logged: no model
    vehicle_eject_pilot(*v, world);
    ASSERT_NE(v->ejected_pilot, nullptr);
    EXPECT_EQ(v->ejected_pilot->figure, nullptr);
    v.reset();  // the sanitizer build sees a leak or a double delete here
}

}  // namespace
