#include <cmath>

#include "tests/cockpit/cockpit_fixture.h"

namespace {

struct Markers : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        use_flat_land();
        navaid_reception() = NavaidReception{};
    }
    int add(int type, float lon, float lat, float course) {
        NavaidRecord& n = navaids()[navaid_count()];
        n = NavaidRecord{};
        n.type = type, n.east = lon, n.north = lat, n.heading = course, n.elevation = 100;
        return navaid_count()++;
    }
    MarkerVertex v[kMarkerVertices];
};

TEST_F(Markers, VertexListsPerKind) {
    const int adf = add(kNavaidAdf, 1, 0, 0), vor = add(kNavaidVor, 0, 2, 0), ils = add(kNavaidIls, 0, 3, 90);
    const Vec3 camera{0, 500, 0}, x_axis{1, 0, 0};
    EXPECT_EQ(navaid_marker_vertices(adf, camera, x_axis, v), 0);  // tuned or not, only a received one shows
    NavaidReception& r = navaid_reception();
    r.ndb = adf, r.vor = vor, r.ils = ils, r.vor_course = 0;

    ASSERT_EQ(navaid_marker_vertices(adf, camera, x_axis, v), 3);
    EXPECT_FLOAT_EQ(v[0].x, 1000);
    EXPECT_EQ(v[0].colour, 0xFFE1FF00u);
    EXPECT_FLOAT_EQ(v[1].y, 100 + 10000);
    EXPECT_FLOAT_EQ(v[1].x, 1200);
    EXPECT_EQ(v[1].colour, 0x00E1FF00u);

    // The VOR 2 km north with course north: the band comes south, to the camera's side.
    ASSERT_EQ(navaid_marker_vertices(vor, camera, x_axis, v), 6);
    EXPECT_FLOAT_EQ(v[1].y, 450);
    EXPECT_NEAR(v[2].z, 2000 - 7000, 1e-2f);
    const Vec3 north_camera{0, 500, 4000};  // from the other side: the band turns round
    ASSERT_EQ(navaid_marker_vertices(vor, north_camera, x_axis, v), 6);
    EXPECT_NEAR(v[2].z, 2000 + 7000, 1e-2f);

    // The ILS ribbon runs out west (the reciprocal of course 090) to the camera's distance.
    ASSERT_EQ(navaid_marker_vertices(ils, camera, x_axis, v), 6);
    EXPECT_NEAR(v[2].x, -3000, 1e-2f);
    EXPECT_NEAR(v[2].y, 100 + 3000 * std::sin(0.07f), 1e-2f);
    // Straight above the station the ribbon has no area.
    ASSERT_EQ(navaid_marker_vertices(ils, Vec3{0, 500, 3000}, x_axis, v), 6);
    EXPECT_FLOAT_EQ(v[2].x, v[0].x);

    EXPECT_EQ(navaid_marker_vertices(99, camera, x_axis, v), 0);
}

TEST_F(Markers, OffOrEmptyChangesNoState) {
    RenderDevice& d = *app().device;
    d.set_render_state(rs_cullmode, cull_cw);
    d.set_render_state(rs_fogenable, 1);
    d.set_transform(transform_world, matrix_translation(1, 2, 3));
    const auto before = d.stats();
    hud_draw_navaid_markers(d, false, {}, {1, 0, 0});
    hud_draw_navaid_markers(d, true, {}, {1, 0, 0});  // empty table
    EXPECT_EQ(d.render_state(rs_cullmode), cull_cw);
    EXPECT_FLOAT_EQ(d.transform(transform_world)._41, 1);
    EXPECT_EQ(d.stats().draws, before.draws);

    navaid_reception().ndb = add(kNavaidAdf, 1, 0, 0);
    hud_draw_navaid_markers(d, true, {}, {1, 0, 0});
    EXPECT_EQ(d.stats().draws, before.draws + 1);
    EXPECT_EQ(d.render_state(rs_lighting), 1u);
}

}  // namespace
