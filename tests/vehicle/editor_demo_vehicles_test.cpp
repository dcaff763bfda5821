// The vehicle editor's two demo vehicles: the trike flown by its hand-written
// element file (a frame group, an exhaust flame) takes off as the built-in
// trike does and its file survives a save; the demo jet flown by the element
// file it saved still takes off; the plane of components is assembled from
// the demo catalogue.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "demo_flight.h"
#include "element_dump.h"
#include "support/null_neighbours.h"
#include "tools/content/components_content.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Flames the element reader makes, as plain frames under the parent it gives;
// each one's settings are kept to tell how far it reaches.
struct PlainFlames : EffectNodes {
    std::vector<std::pair<const SceneFrame*, FlameSettings>> made;
    SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& s) override {
        SceneFrame* f = nullptr;
        if (!scene_frame_create_child(parent, f, "flame")) return nullptr;
        f->local = s.local;
        f->scene_frame_update_transform();
        made.emplace_back(f, s);
        return f;
    }
    // Whether the vehicle's eye lies in one of its flames at full throttle: a flame
    // node spans 1 to -3 units along its -z, moved back by its offset, and widens to
    // 1.25 units; full throttle scales it by its diameter across and four times along.
    bool eye_in_flame(const VehicleObject& v) const {
        const Vec3 eye = v.view_frame->scene_frame_pos();
        for (int32_t i = 0; i < v.flame_count; ++i)
            for (const auto& [frame, s] : made) {
                if (frame != v.flames[i]) continue;
                const Matrix& w = frame->world;
                const Vec3 axis = vec3_normalize(Vec3{w._31, w._32, w._33}), p = eye - frame->scene_frame_pos();
                const float along = vec3_dot(p, axis) / (4 * s.diameter) + s.offset;
                const float across = vec3_length(p - axis * vec3_dot(p, axis)) / s.diameter;
                if (along > -3 && along < 1 && across < 1.25f) return true;
            }
        return false;
    }
};

class EditorDemoVehicles : public ::testing::Test {
protected:
    DemoVehicles demo;
    NeighboursScope scope;
    PlainFlames flames;

    EditorDemoVehicles() {
        neighbours().effect_nodes = &flames;
        EXPECT_TRUE(write_components_content("."));
        EXPECT_TRUE(write_editor_vehicles_content("."));
    }
};

TEST_F(EditorDemoVehicles, HandMadeTrikeReadsItsFrameGroupAndFlameAndTakesOff) {
    Flight f(kDemoElementsVehicle, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    ASSERT_GT(v.element_count, 10) << "the element file gives the tree";
    const RigidBody* frame = v.root_body->first_child;
    while (frame && frame->kind != ElementKind::frame) frame = frame->next_sibling;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->control, ControlCode::weight);
    int under_frame = 0;
    for (const RigidBody* c = frame->first_child; c; c = c->next_sibling) ++under_frame;
    EXPECT_EQ(under_frame, 9) << "five points and four surfaces hang in the frame group";
    EXPECT_EQ(v.flame_count, 1);
    EXPECT_FALSE(flames.eye_in_flame(v));

    // Saved by the editor with no edit, the file stays as read, comments and all;
    // the tree written keeps the flame line after the motor and reads back the same.
    const std::string tree = element_dump::tree(v);
    const fs::path file = fs::path("vehicles") / kDemoElementsVehicle / "elements.cfg";
    const std::string read = read_text(file);
    ASSERT_TRUE(vehicle_save_elements_cfg(v));
    EXPECT_EQ(read_text(file), read);
    std::string saved;
    ASSERT_TRUE(vehicle_elements_text(v, v.root_body, saved, nullptr));
    EXPECT_NE(saved.find("engine\t[control]\n0.15 [flame_diam]\n1 [flame_active]\n\ncable"), std::string::npos) << saved;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << saved;
    vehicle_reload_elements(v);
    EXPECT_EQ(element_dump::tree(v), tree);

    // Full throttle; at the reference speed the pilot pushes the bar out to 0.2 rad and keeps the wing level.
    v.engine_on = true;
    const auto pilot = [&] {
        v.controls[kInputThrottle] = 1.0f;
        const bool rotate = v.airspeed >= v.ref_speed || !v.on_ground;
        v.controls[kInputPitch] = rotate ? -clamp_value(3.0f * (0.2f - v.pitch), -1, 1) : 0.0f;
        v.controls[kInputRoll] = clamp_value(2.0f * v.bank, -1, 1);
        return true;
    };
    f.fly(60, [&] { return pilot() && f.position().y < 5.0f; });
    EXPECT_GE(f.position().y, 5.0f) << "not airborne after " << f.time << " s";
    const float h0 = f.position().y;
    f.fly(60, pilot);
    EXPECT_GT(f.position().y - h0, 100.0f);
    f.sound();
}

// Save Elements on the demo jet, then a fresh load, as after a restart: it flies by the file
// and still takes off and climbs under the same pilot as the built-in jet.
TEST_F(EditorDemoVehicles, TheJetFromItsSavedElementsStillTakesOff) {
    {
        VehicleWorld world;
        auto first = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(vehicle_save_elements_cfg(*first));
    }
    Flight f(kAirplane, false, {0, 0, 0}, false, demo);
    ASSERT_NE(f.v, nullptr);
    VehicleObject& v = *f.v;
    ASSERT_GT(v.element_count, 1) << "the jet reads its element file";
    v.engine_on = true;
    const auto pilot = [&] {
        v.controls[kInputThrottle] = 1.0f;
        const bool rotate = v.airspeed >= v.ref_speed || !v.on_ground;
        v.controls[kInputPitch] = rotate ? clamp_value(3.0f * (0.2f - v.pitch), -1, 1) : 0.0f;
        v.controls[kInputRoll] = -clamp_value(2.0f * v.bank, -1, 1);
        return true;
    };
    f.fly(60, [&] { return pilot() && f.position().y < 5.0f; });
    EXPECT_GE(f.position().y, 5.0f) << "not airborne after " << f.time << " s";
    const float h0 = f.position().y;
    f.fly(60, pilot);
    EXPECT_GT(f.position().y - h0, 100.0f);
    f.sound();
}

TEST_F(EditorDemoVehicles, ComponentPlaneIsAssembledFromTheCatalogue) {
    VehicleWorld world;
    auto v = demo.load(kDemoComponentsVehicle, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->component_count, 6);
    const char* const names[] = {"light_body", "wheels", "main_wing", "boom", "tail", "engine"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(v->component_frames[i], nullptr) << i;
        EXPECT_STREQ(v->component_frames[i]->name, names[i]);
    }
    EXPECT_NEAR(v->component_frames[2]->local._42, 0.3f, 1e-6f);
    EXPECT_NE(v->first_motor, nullptr);
    EXPECT_EQ(v->flame_count, 1) << "the engine component's flame line";
    ASSERT_NE(v->view_frame, nullptr);
    EXPECT_FALSE(flames.eye_in_flame(*v)) << "the exhaust flame would glow over the whole cockpit view";
    // Written again, the list is the same file.
    const std::string before = read_text(fs::path("vehicles") / kDemoComponentsVehicle / "components.cfg");
    ASSERT_TRUE(vehicle_write_components_cfg(*v));
    EXPECT_EQ(read_text(fs::path("vehicles") / kDemoComponentsVehicle / "components.cfg"), before);
}

}  // namespace
