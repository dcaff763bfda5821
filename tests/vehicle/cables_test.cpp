// The ropes on the null device: their sag, the texture along or across them and
// the draws and states they cost.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

// A cable at the origin holding a point 6 m east, with its rest length and length.
void rope(float rest, float length, Vec3 (&points)[kCablePieces + 1]) {
    RigidBody cable;
    rigid_body_construct(cable);
    cable.position = {0, 0, 0};
    cable.cable_rest_length = rest, cable.cable_length = length;
    ASSERT_TRUE(cable_rope_points(cable, {6, 0, 0}, points));
}

TEST(Cables, ASlackRopeSagsByItsSlackAndATautOneRunsStraight) {
    Vec3 p[kCablePieces + 1];
    rope(10, 6, p);  // 10 m between points 6 m apart
    EXPECT_NEAR(p[5].y, -8.0f, 1e-4f);
    EXPECT_NEAR(p[5].x, 3.0f, 1e-4f);
    EXPECT_NEAR(p[10].x, 6.0f, 1e-4f);
    EXPECT_NEAR(p[10].y, 0.0f, 1e-4f);
    rope(5, 6, p);  // pulled beyond its rest length
    for (const Vec3& q : p) EXPECT_EQ(q.y, 0.0f);
}

// A piece 2.5 m long with the texture repeating every metre: two whole repeats, on v
// along the rope or on u across it; the six corners of each quad in their order.
TEST(Cables, TheTextureRepeatsAlongOrAcrossThePiece) {
    const Vec3 a{0, 0, 0}, b{0, 0, 2.5f}, s1{0.1f, 0, 0}, s2{0, 0.1f, 0};
    CableVertex q[kCablePieceVertices];
    cable_piece_vertices(a, b, s1, s2, 1.0f, true, q);
    const float along[6][2] = {{0, 0}, {1, 0}, {1, 2}, {1, 2}, {0, 2}, {0, 0}};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(q[6 * k + i].u, along[i][0]) << k << i;
            EXPECT_EQ(q[6 * k + i].v, along[i][1]) << k << i;
        }
    EXPECT_EQ(q[2].x, 0.1f);   // B + S1
    EXPECT_EQ(q[8].y, 0.1f);   // B + S2
    EXPECT_EQ(q[8].z, 2.5f);
    cable_piece_vertices(a, b, s1, s2, 1.0f, false, q);
    EXPECT_EQ(q[2].u, 2.0f);
    EXPECT_EQ(q[2].v, 1.0f);
}

// Ten draws of four triangles a rope; nothing, not even a state, without one; the cull
// mode and the ambient light are back after the tow and after the lines.
TEST(Cables, EachRopeIsTenDrawsAndNoneLeavesNothingSet) {
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 320, 240));
    RenderAdapter adapter{RenderBackendKind::null};
    App& a = app();
    a.device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(a.device);
    Matrix camera = matrix_identity();
    scene_proxy().camera_world = &camera;
    auto v = vehicle_from_elements("body [element]\n", kBoat, 0, 10, 0);
    v->length = 16;
    RenderDevice& d = *a.device;
    const auto draws = [&] {
        d.set_render_state(rs_cullmode, cull_cw);
        d.set_render_state(rs_ambient, 0x12345678u);
        d.reset_stats();
        vehicle_draw_cables(*v);
        return d.stats().draws;
    };
    EXPECT_EQ(draws(), 0u);
    EXPECT_EQ(d.render_state(rs_cullmode), cull_cw);
    EXPECT_EQ(d.render_state(rs_ambient), 0x12345678u);

    SceneFrame* post = nullptr;
    ASSERT_TRUE(scene_frame_create_child(nullptr, post, "post"));
    post->scene_frame_set_position(5, 0, 0);
    rigid_body_attach_frame(*v->tow_cable, post);
    EXPECT_EQ(draws(), 10u);
    EXPECT_EQ(d.stats().primitives, 40u);
    EXPECT_EQ(d.render_state(rs_cullmode), static_cast<uint32_t>(a.cull_mode));
    EXPECT_EQ(d.render_state(rs_ambient), 0u);

    FlatVehicleWorld world;
    vehicle_set_dock_cables(*v, world, 15);
    EXPECT_EQ(draws(), 50u);
    EXPECT_EQ(d.render_state(rs_cullmode), static_cast<uint32_t>(a.cull_mode));
    rigid_body_attach_frame(*v->tow_cable, nullptr);
    EXPECT_EQ(draws(), 40u);

    delete post;
    scene_proxy().camera_world = nullptr;
    v.reset();
    a.device.reset();
}

}  // namespace
