// Visual node: caller-built geometry, points, texture, drawing and the
// callback, bounds, draping and the ray test.
#include <gtest/gtest.h>

#include <vector>

#include "scene/mesh_node.h"
#include "scene/visual_node.h"
#include "scene_node_fixture.h"

namespace {

NodeVertex vertex(float x, float y, float z) {
    NodeVertex v;
    v.position = {x, y, z};
    v.normal = {0, 1, 0};
    return v;
}

class VisualNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        ASSERT_EQ(visual_node_create(node), 0);
    }
    void TearDown() override {
        (void)visual_node_release(node);
        NodeTest::TearDown();
    }
    // Two upward-facing triangles over x, z in 2..4: one at y 1, one at y 3.
    void two_floors() {
        const NodeVertex v[6] = {vertex(2, 1, 2), vertex(2, 1, 4), vertex(4, 1, 4),
                                 vertex(2, 3, 2), vertex(2, 3, 4), vertex(4, 3, 4)};
        ASSERT_TRUE(node->visual_node_set_vertices(prim_triangle_list, 6, v));
        node->scene_frame_update_transform();
    }
    VisualNode* node = nullptr;
};

TEST_F(VisualNodeTest, PrimitiveCountsByType) {
    NodeVertex v[8];
    for (int i = 0; i < 8; ++i) v[i] = vertex(static_cast<float>(i), 0, static_cast<float>(i % 2));
    struct Case {
        uint32_t type;
        int32_t primitives;
    };
    const Case cases[] = {{prim_triangle_list, 2}, {prim_triangle_strip, 6}, {prim_triangle_fan, 6}, {prim_point_list, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(node->visual_node_set_vertices(c.type, 8, v));
        EXPECT_EQ(node->primitive_count, c.primitives) << c.type;
        EXPECT_EQ(node->vertex_count, 8);
    }
}

TEST_F(VisualNodeTest, PointsKeepTotalOverStrideEntries) {
    Vec3 p[13];
    for (int i = 0; i < 13; ++i) p[i] = {static_cast<float>(i), 0, 0};
    ASSERT_TRUE(node->visual_node_set_points(12, 3, 1, p));
    ASSERT_EQ(node->point_count, 4);
    ASSERT_EQ(node->points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(node->points[i].x, static_cast<float>(1 + 3 * i));
    ASSERT_TRUE(node->visual_node_set_points(13, 3, 0, p));  // 13 / 3: the thirteenth entry is not taken
    EXPECT_EQ(node->point_count, 4);
    ASSERT_TRUE(node->visual_node_set_points(2, 3, 0, p));
    EXPECT_EQ(node->point_count, 0);
    // Refused, with nothing kept: the last entry would lie past the array, or no stride.
    for (int32_t offset : {3, 5, -1}) EXPECT_FALSE(node->visual_node_set_points(12, 3, offset, p)) << offset;
    EXPECT_FALSE(node->visual_node_set_points(12, 0, 0, p));
    EXPECT_EQ(node->point_count, 0);
    EXPECT_TRUE(node->points.empty());
}

TEST_F(VisualNodeTest, BoundsHoldTheOrigin) {
    two_floors();
    EXPECT_FLOAT_EQ(node->box_min.x, 0);
    EXPECT_FLOAT_EQ(node->box_max.x, 4);
    EXPECT_FLOAT_EQ(node->box_max.y, 3);
    EXPECT_NEAR(node->radius, std::sqrt(41.0f), 1e-5f);  // the farthest vertex (4, 3, 4)
}

TEST_F(VisualNodeTest, DrawsTheBatchOrTheCallback) {
    two_floors();
    write_bmp("road.bmp", 90, 90, 90);
    EXPECT_EQ(node->visual_node_set_texture("road.bmp", 0), 0);
    EXPECT_TRUE(node->texture);
    EXPECT_EQ(node->visual_node_set_texture("road.bmp", 0), 0);  // same file: the cache is not asked
    EXPECT_EQ(app().texture_cache.reference_count(node->texture), 1);
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(device().stats().primitives, 2u);
    EXPECT_EQ(device().render_state(rs_zwriteenable), 1u);
    EXPECT_EQ(device().render_state(rs_lighting), 1u);

    static int calls = 0;
    calls = 0;
    int data = 0;
    node->user_data = &data;
    node->render_callback = [](void*) { ++calls; };
    device().reset_stats();
    node->scene_frame_render();
    scene_proxy().subset_filter = 1;  // the vehicle's first model pass
    node->scene_frame_render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(draws(), 0u);
}

TEST_F(VisualNodeTest, RayTakesTheFirstTriangleInVertexOrder) {
    two_floors();
    SceneFrame* hit = nullptr;
    float distance = 0;
    ASSERT_TRUE(node->scene_frame_hit_ray({0, -1, 0}, {2.5f, 10, 3.5f}, hit, distance));
    EXPECT_EQ(hit, node);
    EXPECT_NEAR(distance, -9.0f, 1e-4f);  // the lower one, though the second is nearer
    ASSERT_TRUE(node->scene_frame_hit_ray({0, -1, 0}, {2.5f, 2, 3.5f}, hit, distance));
    EXPECT_NEAR(distance, -1.0f, 1e-4f);
    hit = nullptr;
    EXPECT_FALSE(node->scene_frame_hit_ray({0, -1, 0}, {3.9f, 10, 2.1f}, hit, distance));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(VisualNodeTest, DrapeFollowsTheGround) {
    probe_land.ground = [](float x, float, float& h) { h = x; };
    two_floors();
    node->scene_frame_set_position(0, 1, 0);
    node->visual_node_drape();
    EXPECT_FLOAT_EQ(node->box_max.y, 3.0f);  // vertex at x 4: ground 4, node at 1
    EXPECT_FLOAT_EQ(node->box_min.y, 0.0f);  // the origin stays inside
}

// A strip's grid of rows x 3 points 2 m apart, as the land lays its runways: two
// triangles a cell, u along the strip, v across it; `change` may alter each vertex.
template <class Change>
std::vector<NodeVertex> strip_grid(int rows, Change change) {
    std::vector<NodeVertex> out;
    const auto add = [&](int r, int k) {
        NodeVertex v = vertex(float(k) * 2, 0, float(r) * 2);
        v.u = float(r) / float(rows - 1);
        v.v = float(k) / 2;
        change(r, k, v);
        out.push_back(v);
    };
    for (int r = 0; r + 1 < rows; ++r)
        for (int k = 0; k < 2; ++k) add(r, k), add(r + 1, k), add(r + 1, k + 1), add(r + 1, k + 1), add(r, k + 1), add(r, k);
    return out;
}

// A strip on level or evenly sloping ground draws as two triangles covering the same
// surface; anything off one plane, off a linear texture mapping, or with a hole
// draws its whole grid. Draping re-decides, and ray tests keep the grid.
TEST_F(VisualNodeTest, FlatStripDrawsAsTwoTriangles) {
    struct Case {
        const char* what;
        std::vector<NodeVertex> grid;
        uint32_t primitives;
    };
    std::vector<NodeVertex> holed = strip_grid(5, [](int, int, NodeVertex&) {});
    holed.resize(holed.size() - 3);
    const Case cases[] = {
        {"level", strip_grid(5, [](int, int, NodeVertex&) {}), 2},
        {"sloping", strip_grid(5, [](int r, int, NodeVertex& v) { v.position.y = 0.5f * float(r); }), 2},
        {"one point raised", strip_grid(5, [](int r, int k, NodeVertex& v) { v.position.y = r == 2 && k == 1 ? 0.1f : 0; }), 16},
        {"texture bunched", strip_grid(5, [](int, int, NodeVertex& v) { v.u *= v.u; }), 16},
        {"normals differ", strip_grid(5, [](int r, int, NodeVertex& v) { v.normal = vec3_normalize({0.1f * float(r), 1, 0}); }), 16},
        {"a hole", holed, 15},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(node->visual_node_set_vertices(prim_triangle_list, int32_t(c.grid.size()), c.grid.data())) << c.what;
        node->scene_frame_update_transform();
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(device().stats().primitives, c.primitives) << c.what;
        EXPECT_EQ(node->primitive_count, int32_t(c.grid.size() / 3)) << c.what;
    }

    const std::vector<NodeVertex> level = strip_grid(5, [](int, int, NodeVertex&) {});
    ASSERT_TRUE(node->visual_node_set_vertices(prim_triangle_list, int32_t(level.size()), level.data()));
    probe_land.ground = [](float x, float, float& h) { h = x * x; };
    node->visual_node_drape();
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(device().stats().primitives, 16u);  // curved ground: the grid follows it
    probe_land.ground = [](float, float, float& h) { h = 0; };
    node->visual_node_drape();
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(device().stats().primitives, 2u);
    SceneFrame* hit = nullptr;
    float distance = 0;
    EXPECT_TRUE(node->scene_frame_hit_ray({0, -1, 0}, {1, 10, 3}, hit, distance));
    EXPECT_EQ(hit, node);
}

}  // namespace

// Only a decal whose texture is opaque at every texel, drawn by the shaded
// programs, may let the land leave the ground under it unshaded: a single
// see-through texel, a format that may hold alpha, depth writes or a missing
// program keep it out.
TEST_F(VisualNodeTest, CoversOpaquelyOnlyWithEveryTexelOpaque) {
    two_floors();
    RenderDevice& d = *app().device;
    uint32_t (&shaders)[kSharedShaderCount] = shared_resources().shaders;
    shaders[0] = kVisualVertexProgram;
    shaders[1] = kVisualPixelProgram;
    struct Case {
        const char* name;
        uint32_t format;
        uint8_t alpha;  // of texel (5, 7) in a 32-bit texture, the others 255
        bool depth_write;
        bool programs;
        bool covers;
    };
    const Case cases[] = {
        {"opaque ARGB", fmt_a8r8g8b8, 255, false, true, true},
        {"one texel 254", fmt_a8r8g8b8, 254, false, true, false},
        {"one texel 0", fmt_a8r8g8b8, 0, false, true, false},
        {"no alpha channel", fmt_x8r8g8b8, 255, false, true, true},
        {"DXT1 (may hold alpha)", fmt_dxt1, 255, false, true, false},
        {"depth writes", fmt_a8r8g8b8, 255, true, true, false},
        {"no shaded programs", fmt_a8r8g8b8, 255, false, false, false},
    };
    // Every case's texture kept to the end: each its own id.
    std::vector<TextureHandle> made;
    for (const Case& c : cases) {
        TextureHandle t;
        ASSERT_TRUE(d.create_texture(16, 16, 1, 0, c.format, pool_managed, t)) << c.name;
        made.push_back(t);
        if (c.format == fmt_a8r8g8b8) {
            LockedRect r;
            ASSERT_TRUE(d.lock_rect(t, 0, 0, nullptr, 0, r)) << c.name;
            for (int y = 0; y < 16; ++y) {
                auto* row = static_cast<uint8_t*>(r.bits) + y * r.pitch;
                for (int x = 0; x < 16; ++x) row[4 * x + 3] = x == 5 && y == 7 ? c.alpha : 255;
            }
            (void)d.unlock_rect(t, 0, 0);
        }
        node->texture = t;
        node->depth_write = c.depth_write ? 1 : 0;
        shaders[1] = c.programs ? kVisualPixelProgram : 0;
        EXPECT_EQ(node->visual_node_covers_opaquely(), c.covers) << c.name;
        node->texture = TextureHandle{};
    }
    for (TextureHandle t : made) (void)d.release(t);
    node->depth_write = 0;
    for (uint32_t& s : shaders) s = 0;
}
