// Components on the demo airplane: added with their models, elements and
// flames, one removed from the middle (the later ones renumbered, nothing
// left pointing at what went), the 25th refused, a scrambled-only model, and
// components.cfg written, read back and written again.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "demo_vehicles.h"
#include "platform/platform_log.h"
#include "scene/hier_node.h"
#include "support/null_neighbours.h"
#include "tools/content/vehicle_shapes.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Flames the element reader makes, as plain frames under the parent it gives.
struct PlainFlames : EffectNodes {
    SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& s) override {
        SceneFrame* f = nullptr;
        if (!scene_frame_create_child(parent, f, "flame")) return nullptr;
        f->local = s.local;
        f->scene_frame_update_transform();
        return f;
    }
};

class Components : public ::testing::Test {
protected:
    DemoVehicles demo;
    VehicleWorld world;
    NeighboursScope scope;
    PlainFlames flames;

    Components() {
        neighbours().effect_nodes = &flames;
        fs::create_directories("components");
        ShapeFrame box{"box", {0, 0, 0}, {}, {}};
        box.mesh.box({0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f});
        const std::string model = shape_to_x(box);
        // a: a body with a frame group; b: a wing with an engine, a flame and the tow
        // cable; c: a tail.
        write_file("components/a.x", model);
        write_file("components/a.cfg", "body [element]\n300 [mass]\nframe [element]\npoint [element]\n-1 [y]\n"
                                       "end [element]\n");
        write_file("components/b.x", model);
        write_file("components/b.cfg", "wing [element]\n8 [wing_sur]\nmotor [element]\n1 [flame_active]\n"
                                       "cable [element]\n0 [x]\n0 [y]\n2 [z]\nharness [pilot_name]\n");
        write_file("components/c.x", model);
        write_file("components/c.cfg", "wing [element]\n2 [wing_sur]\nelevator [control]\n");
    }
};

TEST_F(Components, RemovingTheMiddleOneRenumbersTheRest) {
    auto v = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(vehicle_add_component(*v, "a", 0, 0, 0));
    ASSERT_TRUE(vehicle_add_component(*v, "b", 0, 0.5f, 1));
    ASSERT_TRUE(vehicle_add_component(*v, "c", 0, 0, -4));
    ASSERT_EQ(v->component_count, 3);
    EXPECT_TRUE(v->components_editor);
    ASSERT_NE(v->component_frames[2], nullptr);
    EXPECT_STREQ(v->component_frames[2]->name, "c");
    EXPECT_EQ(v->component_frames[0]->parent, static_cast<SceneFrame*>(v->main_model));
    const int32_t elements = v->element_count;
    const int32_t flames_before = v->flame_count;
    ASSERT_NE(v->tow_cable, nullptr);
    EXPECT_EQ(v->tow_cable->component, 2);
    EXPECT_EQ(v->pilot_frame->component, 2);

    vehicle_restore_part_poses(*v);
    v->selected_component = 2;
    vehicle_remove_component(*v);
    vehicle_rebind_parts(*v);
    EXPECT_EQ(v->component_count, 2);
    EXPECT_EQ(v->selected_component, 0);
    EXPECT_STREQ(v->component_frames[1]->name, "c");
    EXPECT_EQ(v->component_frames[2], nullptr);
    EXPECT_EQ(v->element_count, elements - 3);
    EXPECT_EQ(v->flame_count, flames_before - 1);
    EXPECT_EQ(v->pilot_frame->component, 0);
    // Every element left is in the tree and carries its new number; c's wing is number 2.
    const RigidBody& tail = *v->elements[v->element_count - 1];
    EXPECT_EQ(tail.component, 2);
    EXPECT_FLOAT_EQ(tail.local._43, -4.0f);
    for (int32_t i = 1; i < v->element_count; ++i) EXPECT_EQ(rigid_body_root(v->elements[i]), v->root_body);
    // Nothing points at b's elements any more.
    EXPECT_TRUE(v->tow_cable == nullptr || v->tow_cable->component != 2);
    EXPECT_EQ(v->first_motor, nullptr);

    // Moving component 2 moves c alone.
    v->selected_component = 2;
    vehicle_move_component(*v, 0, 1, 0);
    EXPECT_FLOAT_EQ(tail.local._42, 1.0f);
    EXPECT_FLOAT_EQ(v->component_frames[1]->local._42, 1.0f);
    v->selected_component = 0;
    vehicle_remove_component(*v);  // none selected: nothing
    EXPECT_EQ(v->component_count, 2);
}

TEST_F(Components, TheTwentyFifthAndMissingModelsAddNothing) {
    auto v = demo.load(kGlider, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < kMaxComponents; ++i) ASSERT_TRUE(vehicle_add_component(*v, "c", 0, 0, float(i)));
    const int32_t elements = v->element_count;
    EXPECT_FALSE(vehicle_add_component(*v, "b", 0, 0, 0));
    EXPECT_EQ(v->component_count, kMaxComponents);
    EXPECT_EQ(v->element_count, elements);
    EXPECT_EQ(v->flame_count, 0);

    auto w = demo.load(kGlider, world, {0, 0, 0}, 0, false);
    ASSERT_NE(w, nullptr);
    const char* refused[] = {"none", "", "..", "../a", "a#b", "a/b"};
    for (const char* name : refused) EXPECT_FALSE(vehicle_add_component(*w, name, 0, 0, 0)) << name;
    EXPECT_FALSE(vehicle_add_component(*w, std::string(300, 'a').c_str(), 0, 0, 0));
    EXPECT_EQ(w->component_count, 0);
    // A model there only in its scrambled form still makes the component.
    fs::rename("components/c.x", "components/c.xx");
    EXPECT_TRUE(vehicle_add_component(*w, "c", 0, 0, 0));
    EXPECT_EQ(w->component_count, 1);
}

TEST_F(Components, TheComponentFileReadsBackToTheSameVehicle) {
    auto v = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(vehicle_add_component(*v, "a", 0, 0, 0));
    ASSERT_TRUE(vehicle_add_component(*v, "c", 1.234f, -0.5f, -4));
    ASSERT_TRUE(vehicle_write_components_cfg(*v));
    const fs::path file = fs::path("vehicles") / kDemoVehicles[kAirplane] / "components.cfg";
    const std::string text = read_text(file);
    EXPECT_EQ(text, "// vehicle components file\n// component name, x, y, z\n\na\t0.00\t0.00\t0.00\n"
                    "c\t1.234\t-0.50\t-4.00\n");

    vehicle_remove_all_components(*v);
    EXPECT_EQ(v->element_count, 0);
    ASSERT_TRUE(vehicle_read_components_cfg(*v));
    vehicle_rebind_parts(*v);
    EXPECT_EQ(v->component_count, 2);
    int32_t by_number[3] = {};
    for (int32_t i = 0; i < v->element_count; ++i) ++by_number[v->elements[i]->component];
    EXPECT_EQ(by_number[1], 2);  // a's frame and point; its body line names the root
    EXPECT_EQ(by_number[2], 1);
    ASSERT_TRUE(vehicle_write_components_cfg(*v));
    EXPECT_EQ(read_text(file), text);

    // With every component gone the file goes too: the next load reads elements.cfg.
    for (int i = 0; i < 2; ++i) {
        v->selected_component = 1;
        vehicle_remove_component(*v);
    }
    ASSERT_TRUE(vehicle_write_components_cfg(*v));
    EXPECT_FALSE(fs::exists(file));
}

std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    return text.c_str();
}

// A damaged components.cfg logs its first faults and counts the rest, and
// keeps the components it can; a file past the reader's size is named, not
// read, and the elements file stands in.
TEST_F(Components, DamagedAndOversizedComponentFilesAreSaid) {
    auto v = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    const fs::path file = fs::path("vehicles") / kDemoVehicles[kAirplane] / "components.cfg";
    std::string text = "a 0 0 0\n";
    for (int i = 0; i < 300; ++i) text += i % 2 ? "../up 0 0 0\n" : "absent 1 2 3\n";
    write_file(file, text);
    app().log.clear();
    set_platform_log_sink(log_platform_line);  // the closing count comes through the platform's log
    ASSERT_TRUE(vehicle_read_components_cfg(*v));
    EXPECT_EQ(v->component_count, 1);
    const std::string log = log_text();
    EXPECT_NE(log.find("and 295 more like it in vehicles\\" + std::string(kDemoVehicles[kAirplane]) +
                       "\\components.cfg"),
              std::string::npos)
        << log;
    EXPECT_LT(log.size(), 2000u) << log;

    vehicle_remove_all_components(*v);
    write_file(file, std::string((4u << 20) + 1, '\n'));
    app().log.clear();
    (void)vehicle_read_components_cfg(*v);
    EXPECT_NE(log_text().find("is 4194305 bytes, more than the 4194304 read: it is not read"), std::string::npos)
        << log_text();
    EXPECT_EQ(v->component_count, 0);
    set_platform_log_sink(nullptr);
}

}  // namespace
