// The vehicle's render passes on the null device: what the parts phase draws
// beyond the model's own subsets.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/render_device.h"
#include "scene/gui/overlay.h"
#include "platform/window.h"
#include "vehicle/ejected_pilot_local.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"
#include "vehicle_scenes.h"

namespace {

// The aids drawn on the current vehicle the player is not aboard: the first that applies of
// the views window's eye cross (one draw), the element pages' glyphs (the body's three
// circles, then the eye cross) and the labels' cross and circle; nothing from the cockpit or
// on another vehicle. Lighting and the depth test are back on after each.
TEST(RenderPasses, EditorAidsOfAWatchedCurrentVehicleFollowTheFirstOpenWindow) {
    struct Case {
        const char* what;
        bool current, aboard, labels, views, elements, components;
        uint64_t draws;
    };
    const Case cases[] = {
        {"labels, watched from outside", true, false, true, false, false, false, 2},
        {"the player aboard", true, true, true, true, true, true, 0},
        {"not the current vehicle", false, false, true, true, false, false, 0},
        {"nothing open, labels off", true, false, false, false, false, false, 0},
        {"views window wins over all", true, false, true, true, true, true, 1},
        {"elements page over labels", true, false, true, false, true, false, 4},
        {"components page, none selected", true, false, false, false, false, true, 4},
    };
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 320, 240));
    RenderAdapter adapter{RenderBackendKind::null};
    App& a = app();
    a.device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(a.device);
    overlay().device = a.device.get();  // the glyphs' lines; no fonts, so no numbers
    const uint8_t labels = a.see_labels;
    Matrix camera = matrix_rotation_y(0.5f);
    scene_proxy().camera_world = &camera;
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v->current_vehicle_flag = c.current;
        v->cockpit = c.aboard;
        a.see_labels = c.labels;
        scene_proxy().views_window_open = c.views;
        a.elements_editor_view = c.elements;
        a.components_editor_view = c.components;
        a.device->reset_stats();
        vehicle_render_parts(*v);
        EXPECT_EQ(a.device->stats().draws, c.draws);
        EXPECT_EQ(a.device->render_state(rs_lighting), 1u) << "lighting is back on";
        EXPECT_EQ(a.device->render_state(rs_zenable), uint32_t(zb_true)) << "depth test is back on";
    }
    scene_proxy().camera_world = nullptr;
    scene_proxy().views_window_open = 0;
    a.elements_editor_view = a.components_editor_view = 0;
    a.see_labels = labels;
    overlay().device = nullptr;
    v.reset();
    a.device.reset();
}

// A frame that keeps a point in world space, as a trail, a wake or a round in flight does.
class WorldPoint : public SceneFrame {
public:
    Vec3 point;
    void scene_frame_shift_origin() override {
        point -= scene_proxy().origin_shift;
        SceneFrame::scene_frame_shift_origin();
    }
};

// After the world's origin moved every frame back by the shift: the points that the
// vehicle's effects and weapons keep in world space move by it once, however deep they
// sit under the smoke frame, and the root body and an ejected pilot's falling body take
// their frames' moved places (they would pull the frames back at their next step).
TEST(RenderPasses, AnOriginShiftMovesTheEffectsPointsOnceAndTheBodiesFollowTheirFrames) {
    FlatVehicleWorld world;
    WorldPoint trail, round;  // outlive the vehicle's frames
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 600, 0);
    ASSERT_TRUE(scene_frame_create_child(v->mass_frame, v->smoke_frame, "smoke"));
    v->smoke_frame->scene_frame_add_child(&trail);
    trail.scene_frame_add_child(&round);
    trail.point = {1500, 600, 20}, round.point = {1800, 590, -40};
    auto* pilot = new PilotNode;
    ASSERT_TRUE(pilot->load_pilot_figure(*v, "eject_pilot", matrix_translation(1400, 650, 0), {0, 0, 0}, world));
    v->ejected_pilot = pilot;

    const Vec3 shift{1000, 0, -1000};
    Vec3& origin_shift = scene_proxy().origin_shift;
    origin_shift = shift;
    for (SceneFrame* f : {static_cast<SceneFrame*>(v->mass_frame), static_cast<SceneFrame*>(pilot)}) {
        f->local._41 -= shift.x, f->local._43 -= shift.z;
        f->scene_frame_update_transform();
    }
    Vehicle& face = *v;
    face.vehicle_sync_frames();
    origin_shift = Vec3();

    EXPECT_EQ(trail.point, (Vec3{500, 600, 1020}));
    EXPECT_EQ(round.point, (Vec3{800, 590, 960}));
    EXPECT_FLOAT_EQ(v->root_body->local._41, -1000);
    EXPECT_FLOAT_EQ(v->root_body->local._43, 1000);
    ASSERT_NE(pilot->body, nullptr);
    EXPECT_FLOAT_EQ(pilot->body->local._41, 400);
    EXPECT_FLOAT_EQ(pilot->body->local._43, 1000);
    vehicle_remove_ejected_pilot(*v, world);
}

}  // namespace
