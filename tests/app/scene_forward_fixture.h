// A scene of fakes for the hub's forwarders: vehicles with a root and a model
// frame that log what they are asked, a panel and a land that log their
// calls, and the forwarding hooks logging too. Global state the forwarders
// read (vehicle access, hooks, hub fields) is put back after each test.
#pragma once

#include <string>

#include "app/input_devices.h"
#include "app/scene_forwarding.h"
#include "app/vehicle_table.h"
#include "scene_fixture.h"

/// A vehicle with its own root and model frames that logs its cockpit calls.
struct ForwardVehicle : FakeVehicle {
    explicit ForwardVehicle(const char* label) : FakeVehicle(label) {}
    void vehicle_button_command(int action) override { record(label_ + " action " + std::to_string(action)); }
    bool vehicle_pick_control(int x, int y, uint32_t) override {
        record(label_ + " pick " + std::to_string(x) + "," + std::to_string(y));
        return control_under_mouse;
    }
    void vehicle_panel_control(int id) override { record(label_ + " panel_control " + std::to_string(id)); }
    void vehicle_drag_control(int, int, uint32_t, float dx, float dy) override {
        record(label_ + " drag " + std::to_string(dx) + "," + std::to_string(dy));
    }
    void vehicle_release_control() override { record(label_ + " release"); }
    void vehicle_clear_track() override { record(label_ + " clear_track"); }
    void vehicle_repair() override { record(label_ + " repair"); }
    SceneFrame* vehicle_position_frame() override { return &root; }
    SceneFrame* vehicle_model_frame() override { return &model; }
    Panel* vehicle_own_panel() override { return own_panel; }

    SceneFrame root;
    SceneFrame model;
    bool control_under_mouse = false;
    Panel* own_panel = nullptr;
};

/// A panel that logs picks, drags and tuning under its label.
struct ForwardPanel : Panel {
    explicit ForwardPanel(const char* label) : label_(label) { frame = &panel_frame; }
    void panel_unload() override {}
    bool panel_load(const char* folder) override {
        record(label_ + " load " + folder);
        return true;
    }
    bool panel_pick(int x, int y, uint32_t) override {
        record(label_ + " pick " + std::to_string(x) + "," + std::to_string(y));
        return control_under_mouse;
    }
    void panel_unpick() override { record(label_ + " unpick"); }
    void panel_drag(int, int, uint32_t, float dx, float dy) override {
        record(label_ + " drag " + std::to_string(dx) + "," + std::to_string(dy));
    }
    bool panel_tune_navaid(int navaid, int radio) override {
        record(label_ + " tune " + std::to_string(navaid) + " " + std::to_string(radio));
        return true;
    }
    bool panel_tuned_course(float& course, int) override {
        course = 1.5f;
        return true;
    }
    void panel_align_heading_bugs() override { record(label_ + " align"); }
    std::string label_;
    SceneFrame panel_frame;
    bool control_under_mouse = false;
};

/// The toolkit and the scenery editor; once `logging` is set they log what
/// they are asked under the names the tests look for.
struct ForwardGui : FakeGui {
    bool gui_toggle_window(KeyWindow window) override {
        if (!logging) return false;
        record(window == KeyWindow::map         ? "map"
               : window == KeyWindow::keys_help ? "keys"
               : window == KeyWindow::telescope ? "telescope"
                                                : "window " + std::to_string(int(window)));
        return true;
    }
    bool gui_mouse_down(int x, int y) override {
        if (logging) record("gui down " + std::to_string(x) + "," + std::to_string(y));
        return takes_press;
    }
    void gui_mouse_move(int x, int, uint32_t buttons) override {
        if (logging) record("gui move " + std::to_string(x) + " " + std::to_string(buttons));
    }
    void gui_mouse_up() override {
        if (logging) record("gui up");
    }
    bool logging = false;
    bool takes_press = false;
};
struct ForwardEditor : SceneryEditor {
    void editor_pick_at(int x, int y) override {
        if (logging) record("editor pick " + std::to_string(x) + "," + std::to_string(y));
    }
    void editor_drag_selection(int x, int y, int px, int py) override {
        if (logging)
            record("editor drag " + std::to_string(x) + "," + std::to_string(y) + " from " + std::to_string(px) +
                   "," + std::to_string(py));
    }
    void editor_window_pick() override {
        if (logging) record("editor window pick");
    }
    bool logging = false;
};

/// A land whose geographic conversion is x = longitude × 1000, z = latitude × 1000.
struct ForwardLand : FakeLand {
    void (*ground)(float x, float z, float& height) = nullptr;
    void ground_height(float x, float z, float& height) override {
        if (ground) ground(x, z, height);
    }
    void land_geo_to_scene(float longitude, float latitude, float& x, float& z) override {
        x = longitude * 1000;
        z = latitude * 1000;
    }
    void land_place_waypoint_markers() override { record("markers"); }
    void terrain_render_flat_water(bool above) override { record(std::string("flat_water ") + (above ? "1" : "0")); }
    void terrain_render_flat_water_shaded(bool above) override {
        record(std::string("flat_water_shaded ") + (above ? "1" : "0"));
    }
};

class ForwardTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        delete scene->land;
        scene->land = new ForwardLand;
        delete scene->panel;
        scene->panel = panel = new ForwardPanel("panel");
        delete scene->gui;
        scene->gui = gui = new ForwardGui;
        neighbours().land = scene->land;
        neighbours().panel = scene->panel;
        neighbours().gui = scene->gui;
        neighbours().editor = &editor;
        SceneProxy& hub = scene_proxy();
        hub.waypoint_count = 0;
        hub.mouse_to_gui = hub.mouse_to_panel = hub.mouse_to_cockpit = 0;
        hub.editor_mode = hub.editor_selection_count = 0;
        hub.window_selection_pending = 0;
        hub.sea_level = 0;
        hub.camera_above_water = 1;
    }
    void TearDown() override {
        input_devices().set_button_dispatcher(nullptr, nullptr);
        SceneProxy& hub = scene_proxy();
        hub.waypoint_count = 0;
        hub.mouse_to_gui = hub.mouse_to_panel = hub.mouse_to_cockpit = 0;
        hub.editor_mode = hub.editor_selection_count = 0;
        hub.window_selection_pending = 0;
        SceneTest::TearDown();
    }
    /// Appends a vehicle at (x, y, z) with the given model radius.
    ForwardVehicle& add_vehicle(const char* label, float x = 0, float y = 0, float z = 0, float radius = 0) {
        auto* v = new ForwardVehicle(label);
        v->root.scene_frame_set_position(x, y, z);
        v->model.radius = radius;
        scene->vehicles[scene->vehicle_count++] = v;
        return *v;
    }

    ForwardPanel* panel = nullptr;
    ForwardGui* gui = nullptr;
    ForwardEditor editor;
};
