// Scene frames: distance and view culling, bounds, and point, ray, height and
// window picks against known boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/scene_frame.h"
#include "scene_frame_fixture.h"

namespace {

// A leaf with a box of its own that answers hits, as geometry leaves do.
struct BoxLeaf : SceneFrame {
    BoxLeaf(float x, float y, float z, float half) {
        model_box_min = {-half, -half, -half};
        model_box_max = {half, half, half};
        model_radius = half * 1.7320508f;
        scene_frame_set_position(x, y, z);
        scene_frame_compute_bounds();
        scene_frame_compute_radius();
    }
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override {
        float value = 0;
        if (!scene_frame_hit_ray_box(dir, origin, hit, value)) return false;
        distance = -value;
        return true;
    }
    bool scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit) override {
        if (!enabled || !collidable) return false;
        Vec3 p{x, y, z};
        scene_frame_world_to_local_point(p);
        if (p.x < box_min.x || p.x > box_max.x || p.y < box_min.y || p.y > box_max.y || p.z < box_min.z ||
            p.z > box_max.z)
            return false;
        hit = this;
        return true;
    }
    bool scene_frame_hit_frame(SceneFrame* other, SceneFrame*& hit) override {
        return scene_frame_hit_point(other->world._41, other->world._42, other->world._43, hit);
    }
    void scene_frame_height_at(float x, float z, float& height, SceneFrame*& hit) override {
        if (std::fabs(x - world._41) <= box_max.x && std::fabs(z - world._43) <= box_max.z &&
            world._42 + box_max.y > height) {
            height = world._42 + box_max.y;
            hit = this;
        }
    }
};

using SceneFrameCulling = HubTest;

TEST_F(SceneFrameCulling, DistanceLimitsDecideVisibility) {
    place_camera(0, 0, 0);
    struct Case {
        float z, radius, max_distance, min_distance;
        bool render_visible, cull_visible;
    };
    const Case cases[] = {
        {4000, 0, 1.0e6f, -1, true, true},     // inside the object range
        {5500, 0, 1.0e6f, -1, false, false},   // beyond the object range
        {5500, 600, 1.0e6f, -1, true, true},   // its radius reaches into range
        {300, 0, 200, -1, false, false},       // beyond its own limit
        {100, 0, 1.0e6f, 100, false, true},    // exactly at the minimum: not drawn, still culled in
        {101, 0, 1.0e6f, 100, true, true},
    };
    for (const Case& c : cases) {
        SceneFrame f;
        f.scene_frame_set_position(0, 0, c.z);
        f.radius = c.radius;
        f.max_distance = c.max_distance;
        f.min_distance = c.min_distance;
        f.scene_frame_render();
        EXPECT_EQ(bool(f.visible), c.render_visible) << "render at " << c.z;
        EXPECT_NEAR(f.camera_distance, c.z, 1e-3f);
        f.scene_frame_cull();
        EXPECT_EQ(bool(f.visible), c.cull_visible) << "cull at " << c.z;
    }
}

TEST_F(SceneFrameCulling, ChildOfAnInvisibleParentIsInvisibleUnlessRenderAll) {
    place_camera(0, 0, 0);
    SceneFrame parent, child, off;
    parent.scene_frame_set_position(0, 0, 9000);
    parent.scene_frame_add_child(&child);
    child.scene_frame_set_position(0, 0, -8990);  // 10 m from the camera
    parent.scene_frame_add_child(&off);
    off.enabled = 0;
    parent.scene_frame_render();
    EXPECT_FALSE(parent.visible);
    EXPECT_FALSE(child.visible);
    EXPECT_FALSE(off.visible);
    app().render_all = 1;
    parent.scene_frame_render();
    EXPECT_TRUE(parent.visible);
    EXPECT_TRUE(child.visible);
    EXPECT_FALSE(off.visible);  // a disabled frame stays invisible
    parent.scene_frame_release_objects();
}

TEST_F(SceneFrameCulling, ViewConeSkipsFramesOutsideTheView) {
    place_camera(0, 0, 0);
    struct Case {
        Vec3 at;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 100}, 1, true},        // straight ahead
        {{0, 0, -100}, 1, false},      // behind
        {{150, 0, 100}, 1, false},     // beyond the right edge of a 90 degree view
        {{150, 0, 100}, 60, true},     // its radius reaches into the view
        {{0, 120, 100}, 1, false},     // above the top edge
        {{0, 0, -2}, 5, true},         // behind, but the camera is inside its bounds
        {{0, 0, 6000}, 1, false},      // in the cone but beyond the object range
    };
    for (const Case& c : cases) {
        SceneFrame f;
        f.scene_frame_set_position(c.at.x, c.at.y, c.at.z);
        f.radius = c.radius;
        f.scene_frame_cull_view();
        EXPECT_EQ(bool(f.visible), c.visible) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST(SceneFrameBounds, BoxCoversTheChildrenAndKeepsCornersAtTheOrigin) {
    // A plain frame with one child at (10, 0, 0) and a unit box.
    SceneFrame root, child;
    root.scene_frame_add_child(&child);
    child.model_box_min = {-1, -1, -1};
    child.model_box_max = {1, 1, 1};
    child.scene_frame_set_position(10, 0, 0);
    root.scene_frame_compute_bounds();
    EXPECT_EQ(root.box_min, (Vec3{9, -1, -1}));
    EXPECT_EQ(root.box_max, (Vec3{11, 1, 1}));

    // A model whose box starts exactly at the origin keeps that corner.
    SceneFrame shed, shelf;
    shed.model_box_min = {0, 0, 0};
    shed.model_box_max = {4, 3, 5};
    shed.scene_frame_add_child(&shelf);
    shelf.model_box_min = {-0.5f, -0.5f, -0.5f};
    shelf.model_box_max = {0.5f, 0.5f, 0.5f};
    shelf.scene_frame_set_position(2, 1, 2);
    shed.scene_frame_compute_bounds();
    EXPECT_EQ(shed.box_min, (Vec3{0, 0, 0}));
    EXPECT_EQ(shed.box_max, (Vec3{4, 3, 5}));

    // Without extents from the scale only the children count.
    shed.extents_from_scale = 0;
    shed.scene_frame_compute_bounds();
    EXPECT_EQ(shed.box_min, (Vec3{1.5f, 0.5f, 1.5f}));
    EXPECT_EQ(shed.box_max, (Vec3{2.5f, 1.5f, 2.5f}));
    root.scene_frame_release_objects();
    shed.scene_frame_release_objects();
}

TEST(SceneFrameBounds, RadiusUsesTheLargestScaleAndTheChildren) {
    SceneFrame f, child;
    f.model_radius = 2;
    f.scene_frame_set_scale(1, 3, 2);
    f.scene_frame_compute_radius();
    EXPECT_FLOAT_EQ(f.radius, 6);
    f.scene_frame_add_child(&child);
    child.model_radius = 1;
    child.scene_frame_set_position(4, 0, 0);
    f.scene_frame_compute_radius();
    EXPECT_FLOAT_EQ(f.radius, 6);  // 4 * 1 + 1 = 5 stays inside
    child.scene_frame_set_position(0, 3, 0);
    f.scene_frame_compute_radius();
    EXPECT_FLOAT_EQ(f.radius, 10);  // 3 * 3 + 1
    child.scene_frame_detach();
}

TEST(SceneFramePicking, RayTriangleIsOneSided) {
    const Vec3 a{0, 0, 0}, b{0, 0, 1}, c{1, 0, 0};
    float value = 0;
    EXPECT_TRUE(ray_triangle_hit({0.25f, 5, 0.25f}, {0, -1, 0}, a, b, c, value));
    EXPECT_FLOAT_EQ(value, -5);
    EXPECT_FALSE(ray_triangle_hit({0.25f, 5, 0.25f}, {0, -1, 0}, a, c, b, value));
    EXPECT_FALSE(ray_triangle_hit({2, 5, 2}, {0, -1, 0}, a, b, c, value));
}

TEST(SceneFramePicking, RayAgainstABoxFindsTheFaceInFront) {
    BoxLeaf box(0, 0, 20, 1);
    struct Case {
        Vec3 origin, dir;
        bool hit;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, true, 19, {0, 0, -1}},    // front face
        {{0, 10, 20}, {0, -1, 0}, true, 9, {0, 1, 0}},   // top face from above
        {{5, 0, 20}, {-1, 0, 0}, true, 4, {1, 0, 0}},    // right face
        {{0, 0, 20}, {0, 0, 1}, false, 0, {}},           // starts inside: faces look outwards
        {{0, 0, 40}, {0, 0, 1}, false, 0, {}},           // box behind the origin
        {{5, 5, 0}, {0, 0, 1}, false, 0, {}},            // passes beside it
    };
    for (const Case& c : cases) {
        SceneFrame* hit = nullptr;
        float distance = 0;
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y << "," << c.origin.z);
        EXPECT_EQ(box.scene_frame_hit_ray(c.dir, c.origin, hit, distance), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(hit, &box);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit_normal().x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit_normal().y, c.normal.y, 1e-5f);
        EXPECT_NEAR(hit_normal().z, c.normal.z, 1e-5f);
    }
}

// A group of boxes: rays, points and heights are answered by the leaves.
class SceneFrameGroup : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        group.scene_frame_add_child(&near_box);
        group.scene_frame_add_child(&far_box);
        group.scene_frame_add_child(&side_box);
        group.scene_frame_compute_radius();
    }
    void TearDown() override {
        group.scene_frame_release_objects();
        HubTest::TearDown();
    }
    SceneFrame group;
    BoxLeaf near_box{0, 0, 10, 1}, far_box{0, 0, 30, 1}, side_box{20, 5, 0, 2};
};

TEST_F(SceneFrameGroup, RaySearchTakesTheFirstChildThatHits) {
    SceneFrame* hit = nullptr;
    float distance = 0;
    ASSERT_TRUE(group.scene_frame_hit_ray({0, 0, 1}, {0, 0, 0}, hit, distance));
    EXPECT_EQ(hit, &near_box);
    EXPECT_NEAR(distance, 9, 1e-4f);
    // Child order decides, not distance: from behind the far box the near one is still asked first.
    ASSERT_TRUE(group.scene_frame_hit_ray({0, 0, -1}, {0, 0, 50}, hit, distance));
    EXPECT_EQ(hit, &near_box);
    // A disabled or non-collidable group is never entered.
    group.collidable = 0;
    EXPECT_FALSE(group.scene_frame_hit_ray({0, 0, 1}, {0, 0, 0}, hit, distance));
    group.collidable = 1;
    // A line far outside the group's radius.
    EXPECT_FALSE(group.scene_frame_hit_ray({0, 0, 1}, {500, 0, 0}, hit, distance));
}

TEST_F(SceneFrameGroup, PointAndFrameHitsUseTheMarginAndTheLeaves) {
    SceneFrame* hit = nullptr;
    EXPECT_TRUE(group.scene_frame_hit_point(20.5f, 6, 0.5f, hit));
    EXPECT_EQ(hit, &side_box);
    EXPECT_FALSE(group.scene_frame_hit_point(0, 3, 10, hit));
    SceneFrame probe;
    probe.scene_frame_set_position(0.5f, 0, 30.5f);
    EXPECT_TRUE(group.scene_frame_hit_frame(&probe, hit));
    EXPECT_EQ(hit, &far_box);
    // Outside the group's bounds nothing is asked unless the margin widens it.
    const float reach = group.radius + 5;
    EXPECT_FALSE(group.scene_frame_hit_point(reach, 0, 0, hit));
}

TEST_F(SceneFrameGroup, HeightQueryAsksEveryLeafUnderThePoint) {
    float height = -1000;
    SceneFrame* hit = nullptr;
    group.scene_frame_height_at(20, 0, height, hit);
    EXPECT_FLOAT_EQ(height, 7);
    EXPECT_EQ(hit, &side_box);
    height = -1000;
    group.scene_frame_height_at(0, 10, height, hit);
    EXPECT_FLOAT_EQ(height, 1);
}

TEST_F(SceneFrameGroup, WindowPickHandsEveryEnabledCollidableLeafToTheEditor) {
    struct PickingEditor : SceneryEditor {
        std::vector<SceneFrame*> picked;
        void editor_window_pick_node(SceneFrame* f) override { picked.push_back(f); }
    } editor;
    neighbours().editor = &editor;
    std::vector<SceneFrame*>& picked = editor.picked;
    far_box.collidable = 0;
    side_box.enabled = 0;
    group.scene_frame_window_pick();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], &near_box);

    near_box.selected = side_box.selected = 1;
    group.scene_frame_clear_selected();
    EXPECT_FALSE(near_box.selected);
    EXPECT_FALSE(side_box.selected);  // disabled frames are cleared too
}

}  // namespace
