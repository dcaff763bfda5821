// Light node: colours, range, the adaptive light budget, the index pool and
// the sphere pick; the flood light the camera carries.
#include <gtest/gtest.h>

#include <vector>

#include "app/camera.h"
#include "scene/light_node.h"
#include "scene/scene_node_services.h"
#include "scene_node_fixture.h"

namespace {

// The light budget and the frame count are shared by all lights and outlive a test, so SetUp puts
// both back before each one. Tests then render lights and read the outcome from the budget, the
// device's light switches or its draw count.
class LightNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        light_budget() = LightBudget{};
        scene_proxy().frame_count = 0;
    }
    // One frame: the budget adjusts from the count of the previous frame.
    void frame_with_count(int32_t counted, LightNode& probe) {
        // Stands in for the lights counted in the frame before. The frame number must change as
        // well, since the budget moves once a new frame's first light is rendered.
        light_budget().near_count = counted;
        ++scene_proxy().frame_count;
        probe.scene_frame_render();
    }
};

TEST_F(LightNodeTest, BudgetFollowsTheDeviceLimit) {
    LightNode* probe = nullptr;
    ASSERT_EQ(light_node_create(probe), 0);
    probe->enabled = 0;  // a disabled light is switched off and not counted
    struct Step {
        int32_t counted;
        float on, grow, shrink;
    };
    // Ten is above the limit of 8. In the second step the on and grow ranges take the earlier
    // shrink range, 3.5, and the shrink range goes 0.5 below it, to 3.0.
    const Step over[] = {{10, 4.0f, 4.0f, 3.5f}, {10, 3.5f, 3.5f, 3.0f}};
    for (const Step& s : over) {
        frame_with_count(s.counted, *probe);
        EXPECT_FLOAT_EQ(light_budget().on_range, s.on);
        EXPECT_FLOAT_EQ(light_budget().grow_range, s.grow);
        EXPECT_FLOAT_EQ(light_budget().shrink_range, s.shrink);
        // The count starts again with the new frame, and the disabled probe adds nothing to it.
        EXPECT_EQ(light_budget().near_count, 0);
    }
    // Twenty more steps of 0.5 would take 3.0 far below zero; the shrink range has to stop at its
    // minimum.
    for (int i = 0; i < 20; ++i) frame_with_count(10, *probe);
    EXPECT_FLOAT_EQ(light_budget().shrink_range, kLightRangeMin);
    EXPECT_FALSE(device().light_enabled(static_cast<uint32_t>(probe->light_index)));

    light_budget() = LightBudget{};
    // Below the limit the on range takes the earlier grow range, 4.5 and then 5.0, while the grow
    // range keeps 0.5 ahead until it stops at 5.0. The repeated last step shows that nothing moves
    // after that.
    const Step under[] = {{2, 4.0f, 4.5f, 4.0f}, {2, 4.5f, 5.0f, 4.5f}, {2, 5.0f, 5.0f, 4.5f}, {2, 5.0f, 5.0f, 4.5f}};
    for (const Step& s : under) {
        frame_with_count(s.counted, *probe);
        EXPECT_FLOAT_EQ(light_budget().on_range, s.on);
        EXPECT_FLOAT_EQ(light_budget().grow_range, s.grow);
        EXPECT_FLOAT_EQ(light_budget().shrink_range, s.shrink);
    }
    frame_with_count(8, *probe);  // at the limit nothing moves
    EXPECT_FLOAT_EQ(light_budget().on_range, 5.0f);
    (void)light_node_release(probe);
}

TEST_F(LightNodeTest, SwitchesByDistanceInRanges) {
    scene_proxy().camera_world = nullptr;  // camera at the origin
    LightNode* near = nullptr;
    LightNode* far = nullptr;
    ASSERT_EQ(light_node_create(near), 0);
    ASSERT_EQ(light_node_create(far), 0);
    // Dividing by 0.5 would put this light 3 / 0.5 = 6 ranges away, as far as the other one, and
    // it would stay off. With the divisor 1 it counts as 3.
    near->light_node_set_range(0.5f);  // divisor 1: distance in metres
    near->scene_frame_set_position(3, 0, 0);
    far->light_node_set_range(10);
    far->scene_frame_set_position(60, 0, 0);  // 6 ranges away
    // Both lights render under one frame number, so the count is not cleared between them.
    scene_proxy().frame_count = 1;
    near->scene_frame_render();
    far->scene_frame_render();
    EXPECT_TRUE(device().light_enabled(static_cast<uint32_t>(near->light_index)));
    EXPECT_FALSE(device().light_enabled(static_cast<uint32_t>(far->light_index)));
    // Only the light that was switched on is counted.
    EXPECT_EQ(light_budget().near_count, 1);
    Light l;
    // Rendering also hands the node's position to the device light.
    ASSERT_TRUE(device().get_light(static_cast<uint32_t>(near->light_index), l));
    EXPECT_FLOAT_EQ(l.position.x, 3.0f);
    (void)light_node_release(near);
    (void)light_node_release(far);
}

TEST_F(LightNodeTest, EditorShowsAMarker) {
    LightNode* l = nullptr;
    ASSERT_EQ(light_node_create(l), 0);
    device().reset_stats();
    l->scene_frame_render();
    EXPECT_EQ(draws(), 0u);
    scene_proxy().editor_mode = 1;
    l->scene_frame_render();
    EXPECT_EQ(draws(), 1u);  // the axis cross
    // Drawing the marker must leave lighting on for whatever is drawn next.
    EXPECT_EQ(device().render_state(rs_lighting), 1u);
    (void)light_node_release(l);
}

TEST_F(LightNodeTest, ColoursAndRange) {
    LightNode* l = nullptr;
    ASSERT_EQ(light_node_create(l), 0);
    EXPECT_STREQ(l->name, "[Light]");
    EXPECT_FLOAT_EQ(l->light_record.ambient.r, 0.35f);
    l->light_node_set_range(50);
    EXPECT_FLOAT_EQ(l->light_record.attenuation1, 0.2f);
    // Set before the colour, because the factor is applied as the colour is stored: 1 x 0.5 = 0.5
    // for red, while alpha stays 1.
    l->diffuse_factor = 0.5f;
    l->light_node_set_diffuse(1, 0, 1);
    EXPECT_FLOAT_EQ(l->light_record.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(l->light_record.diffuse.a, 1.0f);
    (void)light_node_release(l);
}

// Switched on, the camera carries one light node of range 5000 m whose device
// light is lit at once; switched off, the node and its device light are gone.
TEST_F(LightNodeTest, CameraCarriesOneFloodLight) {
    CameraNode camera;
    SceneNodes& nodes = scene_node_services();
    Light* light = nodes.camera_toggle_light(camera);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(camera.light_on, 1);
    ASSERT_NE(camera.light, nullptr);
    EXPECT_EQ(camera.light->parent, &camera);
    const LightNode& node = *static_cast<LightNode*>(camera.light);
    // The returned pointer leads into the node's own record, so it must not be used once the light
    // is switched off.
    EXPECT_EQ(light, &node.light_record);
    EXPECT_FLOAT_EQ(light->range, kCameraLightRange);
    // Copied now, as the node is gone by the time the device light is checked again.
    const uint32_t index = static_cast<uint32_t>(node.light_index);
    EXPECT_TRUE(device().light_enabled(index));

    EXPECT_EQ(nodes.camera_toggle_light(camera), nullptr);
    EXPECT_EQ(camera.light_on, 0);
    EXPECT_EQ(camera.light, nullptr);
    EXPECT_EQ(camera.child_count, 0);
    EXPECT_FALSE(device().light_enabled(index));

    // On, off and on again: still one light under the camera.
    ASSERT_NE(nodes.camera_toggle_light(camera), nullptr);
    EXPECT_EQ(camera.child_count, 1);
}

TEST_F(LightNodeTest, PoolHandsOutLowestIndexAndRefusesWhenFull) {
    std::vector<LightNode*> lights;
    // Takes lights until the pool refuses one; a refused create must leave the pointer null.
    for (;;) {
        LightNode* l = nullptr;
        if (light_node_create(l) != 0) {
            EXPECT_EQ(l, nullptr);
            break;
        }
        lights.push_back(l);
        // Ends the test if the pool never refuses, where the loop would otherwise run on.
        ASSERT_LE(lights.size(), static_cast<size_t>(kLightPoolSize));
    }
    EXPECT_EQ(lights.size(), static_cast<size_t>(kLightPoolSize));
    const int32_t freed = lights[5]->light_index;
    (void)light_node_release(lights[5]);
    LightNode* again = nullptr;
    ASSERT_EQ(light_node_create(again), 0);
    // The freed slot is the only one open, so it has to come back.
    EXPECT_EQ(again->light_index, freed);
    // The new light takes the released one's place, so the loop below releases it with the rest.
    lights[5] = again;
    light_slot_free(kLightPoolSize);  // never an index outside the pool
    light_slot_free(-1);
    for (LightNode*& l : lights) (void)light_node_release(l);
    // With every light released the lowest index is 0 again; it is handed back at once, since the
    // pool is shared with other tests.
    EXPECT_EQ(light_slot_alloc(), 0);
    light_slot_free(0);
}

TEST_F(LightNodeTest, PickedAsASphere) {
    LightNode* l = nullptr;
    ASSERT_EQ(light_node_create(l), 0);
    l->scene_frame_set_position(0, 0, 10);
    SceneFrame* hit = nullptr;
    float distance = 0;
    // The direction comes first, then the origin. From (-20, 4, 10) to the centre (0, 0, 10) is 20
    // m along and 4 m across, so the distance is the root of 400 + 16, about 20.4.
    EXPECT_TRUE(l->scene_frame_hit_ray({1, 0, 0}, {-20, 4, 10}, hit, distance));  // passes 4 m from the centre
    EXPECT_EQ(hit, l);
    EXPECT_NEAR(distance, std::sqrt(416.0f), 1e-3f);  // the distance to the centre, positive
    hit = nullptr;
    // At 6 m from the centre the ray misses, so the sphere's radius lies between 4 and 6 m.
    EXPECT_FALSE(l->scene_frame_hit_ray({1, 0, 0}, {-20, 6, 10}, hit, distance));
    (void)light_node_release(l);
}

}  // namespace
