/*
 * Checks the floating body: the constants derived from its box and mass, then its motion over many
 * frames in deep water, in shallows, on land and in a current. make_floater fills in the box and
 * places the body, and run steps it with the proxy's frame_time, which must be set beforehand.
 * Only the first test calls floater_node_set_up itself; the others go straight to the frame moves.
 */
#include <cmath>

#include "objects/objects_local.h"
#include "objects/objects_fixture.h"

namespace {

using FloaterNodeTest = ObjectsTest;

// A floater with a box of length x width, h0 and the model flag, placed at y.
FloaterNode* make_floater(float length, float width, float h0, bool full, float y) {
    // The box is centred on the origin in x and z and starts at 0 in y, so the origin lies at the
    // bottom of the body.
    FloaterNode* f = nullptr;
    EXPECT_EQ(floater_node_create_child(nullptr, f), 0);
    f->box_min = {-length / 2, 0, -width / 2};
    f->box_max = {length / 2, 1, width / 2};
    f->float_height = h0;
    f->full_model = full ? 1 : 0;
    f->scene_frame_set_position(0, y, 0);
    return f;
}

void run(FloaterNode* f, float seconds) {
    // The conversion to int drops any part of a frame left over.
    const int frames = int(seconds / scene_proxy().frame_time);
    for (int i = 0; i < frames; ++i) f->scene_frame_frame_move();
}

TEST_F(FloaterNodeTest, SetUpFollowsTheBoxAndTheMass) {
    FloaterNode* simple = make_floater(2, 1, 1, false, 0);
    simple->floater_node_set_up();
    EXPECT_FLOAT_EQ(simple->rest_depth, 1);
    // The mass is that of the displaced water at 1000 kg per cubic metre: 2 x 1 x 1 x 1000. The
    // stiffness is 2000 x 9.81 = 19620.
    EXPECT_FLOAT_EQ(simple->mass, 2000);
    EXPECT_FLOAT_EQ(simple->g_over_d, 9.81f);
    EXPECT_FLOAT_EQ(simple->stiffness, 19620);
    EXPECT_FLOAT_EQ(simple->inertia_x, 500);   // W^2 m / 4
    EXPECT_FLOAT_EQ(simple->inertia_z, 2000);  // L^2 m / 4
    floater_node_release(simple);

    FloaterNode* boat = make_floater(10, 4, 0.2f, true, 0);
    // A full model keeps the mass it is given, so it is set before the set-up. The depth that mass
    // needs, 0.05, is raised to the minimum of 0.5, and h0 plays no part.
    boat->mass = 2000;
    boat->floater_node_set_up();
    EXPECT_FLOAT_EQ(boat->rest_depth, 0.5f);  // max(0.5, 2000 / 40000), within 0.15 x 10
    EXPECT_FLOAT_EQ(boat->mass, 2000);
    floater_node_release(boat);
}

TEST_F(FloaterNodeTest, DroppedIntoTheSeaFallsThenSettlesAtItsWaterline) {
    FixtureSurface& s = fixture_surface();
    s.sea = 0;
    s.ground = -40;
    scene_proxy().frame_time = 0.02f;
    FloaterNode* f = make_floater(2, 1, 1, false, 10);
    // In half a second it falls only about 1.2 m from a height of 10, so water cannot affect the
    // speed yet.
    run(f, 0.5f);  // still in the air: free fall
    EXPECT_NEAR(f->heave_velocity, -9.81f * 0.5f, 0.05f);
    run(f, 30);
    EXPECT_NEAR(f->local._42, -1, 0.02);  // its origin h0 under the surface
    EXPECT_NEAR(f->heave_velocity, 0, 0.01);
    floater_node_release(f);
}

TEST_F(FloaterNodeTest, RestsOnTheGroundInShallowWaterAndOnLand) {
    struct Case {
        const char* name;
        float sea, ground, rest;
    };
    // With h0 = 1, ground at -0.4 lifts the water level to 0.6, and a body floating 1 below that
    // just rests on the ground at -0.4. On land at 5 the same sum gives 6 - 1 = 5.
    const Case cases[] = {
        {"shallower than h0", 0, -0.4f, -0.4f},  // water counts as at least ground + h0
        {"dry land", 0, 5, 5},
    };
    scene_proxy().frame_time = 0.02f;
    for (const Case& c : cases) {
        FixtureSurface& s = fixture_surface();
        s.sea = c.sea;
        s.ground = c.ground;
        FloaterNode* f = make_floater(2, 1, 1, false, c.ground + 3);
        run(f, 30);
        EXPECT_NEAR(f->local._42, c.rest, 0.05) << c.name;
        EXPECT_TRUE(std::isfinite(f->rate_x) && std::isfinite(f->rate_z)) << c.name;
        floater_node_release(f);
    }
}

TEST_F(FloaterNodeTest, DriftsWithTheCurrentUntilItTouchesGround) {
    FixtureSurface& s = fixture_surface();
    s.sea = 0;
    s.ground = -40;
    SceneProxy& p = scene_proxy();
    p.frame_time = p.sim_step = 0.02f;
    p.current_x = 1;
    // It starts at its waterline, so there is no fall to disturb the drift: 1 m/s for 2 s moves it
    // 2 m.
    FloaterNode* f = make_floater(2, 1, 1, false, -1);
    f->drifts = 1;
    run(f, 2);
    EXPECT_NEAR(f->local._41, 2, 0.05);
    // The ground is now above the origin, which floats near -1, so the next move finds the body
    // aground.
    s.ground = -0.5f;  // aground: the first frame on the ground drifts no more
    const float x = f->local._41;
    f->scene_frame_frame_move();
    EXPECT_TRUE(f->on_ground);
    EXPECT_FLOAT_EQ(f->local._41, x);
    floater_node_release(f);
    p.current_x = 0;
}

}  // namespace
