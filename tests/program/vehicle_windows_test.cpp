// The vehicle windows through the program on the demo world: Manage Vehicles
// adds, switches, removes and ties tows; the vehicle pictures tell the other
// players what they add and remove; Adjust Vehicles moves the chosen
// vehicle and saves and loads its replay; Vehicle Options switches options;
// Vehicle Views keeps viewpoints in views.cfg; the Damage Tester breaks parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "scene/hier_node.h"
#include "screens/screens.h"
#include "screens/vehicle_windows_local.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

// The network session double: what the windows sent.
struct RecordingNet : NetSession {
    std::vector<std::string> sent;
    void net_send_new_vehicle(Vehicle& v) override { sent.push_back(std::string("15 ") + v.vehicle_name()); }
    void net_send_remove_vehicle(int index) override { sent.push_back("16 " + std::to_string(index)); }
};

void key(uint32_t vk) {
    Window& w = *app().window;
    (void)w.post_message(msg_keydown, vk, 0);
    (void)w.post_message(msg_keyup, vk, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
    scene().scene_frame_move();
}

// Starts the demo world in the vehicle with the recording network; the scene.
Scene& start(const char* vehicle, RecordingNet& net) {
    EXPECT_TRUE(copy_demo_world("."));
    EXPECT_TRUE(start_headless_program());
    EXPECT_TRUE(start_free_flight_in_window(vehicle, nullptr, "demo"));
    scene().scene_frame_move();
    neighbours().net = &net;
    return scene();
}

GuiWindow& open(GuiWindowProc proc) {
    gui_root().gui_open_window(proc);
    GuiWindow* w = gui_root().gui_find_window(proc);
    EXPECT_TRUE(w && w->open);
    return *w;
}

// Frames of the scene with the window's per-frame hook.
void frames(GuiWindow& w, int n) {
    for (int i = 0; i < n; ++i) {
        scene().scene_frame_move();
        w.gui_send(kGuiDrawHook);
    }
}

bool selection_error_shown(const char* text) {
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    const bool shown = box && box->open && std::string(overlay().message_box_text) == text;
    if (box) box->open = 0;
    return shown;
}

int index_of(GuiWindow& list, const std::string& text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

VehicleObject& object(Scene& s, int i) { return *static_cast<VehicleObject*>(s.vehicles[i]); }

// The text of the window's first control that starts with `prefix`, or "".
std::string text_starting(GuiWindow& w, const char* prefix) {
    for (int32_t i = 1; i <= w.control_count; ++i) {
        const char* t = w.gui_control_at(i)->text;
        if (t && std::string(t).rfind(prefix, 0) == 0) return t;
    }
    return "";
}

void close_box() {
    if (GuiWindow* box = gui_root().gui_find_window(gui_links().message_box)) box->open = 0;
}

// The box the window opened, answered with `text` (a file or a typed name).
void answer(GuiWindow& w, int answer_button, const char* text) {
    std::snprintf(overlay().message_box_default_text, kMessageBoxTextSize, "%s", text);
    overlay().message_box_answer = answer_button;
    close_box();
    w.gui_send(kGuiMessageBoxAnswer);
}

TEST(VehicleWindows, ManageAddsSwitchesRemovesAndTiesTows) {
    TempFolder world("quorlan_manage_vehicles_");
    RecordingNet net;
    Scene& s = start("glider", net);
    GuiWindow& w = open(manage_vehicles_window_proc);
    GuiWindow* scene_list = list_at(w, -0.8f, 0.67f);
    GuiWindow* types = list_at(w, 0.3f, 0.67f);
    ASSERT_TRUE(scene_list && types);
    // The thirteen kinds, the sailing boat and the vehicle editor's two demo vehicles.
    EXPECT_EQ(types->gui_list_count(), 16);
    frames(w, 1);
    EXPECT_EQ(item(*scene_list, 0), "1 > glider");
    // The glider's defaults: half its mass, three lengths, 1.25 times its reference speed.
    VehicleObject& glider = object(s, 0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%3.1f", static_cast<double>(0.5f * glider.mass));
    EXPECT_STREQ(control_with_text(w, expected) ? expected : "", expected) << "force entry";
    EXPECT_TRUE(control_with_text(w, "Constant Tension")->on);

    // Refusals: nothing chosen.
    press(w, control_with_text(w, "Add Vehicle"));
    EXPECT_TRUE(selection_error_shown("Select vehicle from the right side"));
    press(w, control_with_text(w, "Vehicle Tow"));
    EXPECT_TRUE(selection_error_shown("Select towing vehicle from the right side"));
    press(w, control_with_text(w, "Tow Me"));
    EXPECT_TRUE(selection_error_shown("Select the other vehicle from the left side"));

    // Add an ultralight: placed at the camera, the player stays in the glider.
    select_item(w, types, index_of(*types, "ultralight"));
    press(w, control_with_text(w, "Add Vehicle"));
    ASSERT_EQ(s.vehicle_count, 2);
    EXPECT_EQ(s.current_vehicle, s.vehicles[0]);
    frames(w, 1);
    EXPECT_EQ(item(*scene_list, 1), "2. ultralight");

    // "Tow Me": the ultralight's hook holds the glider's cable at their distance.
    select_item(w, scene_list, 1);
    press(w, control_with_text(w, "Tow Me"));
    const VehicleObject& ultralight = object(s, 1);
    ASSERT_NE(glider.tow_cable, nullptr);
    EXPECT_EQ(glider.tow_cable->attached_element, ultralight.hook_cable);
    EXPECT_NEAR(glider.tow_cable->cable_rest_length,
                vec3_length(ultralight.hook_cable->position - glider.tow_cable->position), 1e-3f);
    EXPECT_STREQ(message_line(), "Cable attached, press C to release");
    press(w, control_with_text(w, "Release My Tows"));
    EXPECT_EQ(glider.tow_cable->attached_element, nullptr);

    // Switch to the ultralight and back, then remove it: record 16 with its index.
    press(w, control_with_text(w, "Select Vehicle"));
    EXPECT_EQ(s.current_vehicle, s.vehicles[1]);
    select_item(w, scene_list, 0);
    press(w, control_with_text(w, "Select Vehicle"));
    frames(w, 1);
    select_item(w, scene_list, 1);
    // Another player's vehicle stays; the player's own goes.
    s.vehicles[1]->net_player = 2;
    press(w, control_with_text(w, "Remove Vehicle"));
    EXPECT_EQ(s.vehicle_count, 2);
    s.vehicles[1]->net_player = 0;
    press(w, control_with_text(w, "Remove Vehicle"));
    EXPECT_EQ(s.vehicle_count, 1);
    EXPECT_EQ(net.sent, (std::vector<std::string>{"15 ultralight", "16 1"}));
    EXPECT_EQ(s.current_vehicle, s.vehicles[0]);

    // "Vehicle Tow": the jet ahead by half of both lengths and the cable, on
    // autopilot 1000 m over the glider, holds the glider's cable by its hook.
    frames(w, 1);
    const float rest = 3.0f * glider.vehicle_length();  // the length entry as the defaults wrote it
    select_item(w, types, index_of(*types, "jet"));
    press(w, control_with_text(w, "Vehicle Tow"));
    ASSERT_EQ(s.vehicle_count, 2);
    VehicleObject& tug = object(s, 1);
    EXPECT_EQ(glider.tow_cable->attached_element, tug.hook_cable);
    EXPECT_NEAR(glider.tow_cable->cable_rest_length, rest, 1e-3f);
    // Force the entry's kgf x 9.81, stiffness the glider's weight per metre, damping a quarter of it.
    EXPECT_NEAR(glider.tow_cable->cable_max_force, 0.5f * glider.mass * 9.81f, 0.5f * 9.81f);
    EXPECT_FLOAT_EQ(glider.tow_cable->cable_k, glider.weight);
    EXPECT_FLOAT_EQ(glider.tow_cable->cable_c, 0.25f * glider.weight);
    const Vec3 gap = tug.mass_frame->scene_frame_pos() - glider.mass_frame->scene_frame_pos();
    EXPECT_NEAR(std::hypot(gap.x, gap.z), 0.5f * glider.vehicle_length() + 0.5f * tug.vehicle_length() + rest, 0.5f);
    EXPECT_TRUE(tug.autopilot_on);
    EXPECT_TRUE(tug.engine_on);
    EXPECT_NEAR(tug.target_altitude, glider.altitude + 1000.0f, 1.0f);
    EXPECT_EQ(s.current_vehicle, s.vehicles[0]) << "the player stays in the glider";
    EXPECT_EQ(net.sent.back(), "15 jet");
    press(w, control_with_text(w, "Release My Tows"));
    EXPECT_EQ(glider.tow_cable->attached_element, nullptr);
    ASSERT_TRUE(scene_proxy_remove_vehicle(1));

    // Typed entries read as numbers, bad ones as 0, within bounds.
    frames(w, 1);
    GuiControl* force = w.gui_control_at(w.gui_control_index(control_with_text(w, "Cable Force (kgf)")) + 1);
    for (const char* bad : {"nan", "-5", "abc"}) {
        force->gui_set_text(bad);
        EXPECT_EQ(entry_number(force->text, 1.0e6f), 0.0f) << bad;
    }
    EXPECT_EQ(entry_number("1e30", 1.0e6f), 1.0e6f);
    force->gui_set_text(expected);  // the glider's own default again

    // Ground tow on the runway: the truck L ahead drives at V; 10 s later it is V x 10 m on.
    frames(w, 1);
    GuiControl* speed = w.gui_control_at(w.gui_control_index(control_with_text(w, "Tow Speed (kts)")) + 1);
    press(w, control_with_text(w, "Ground Tow"));
    ASSERT_NE(glider.tow_cable, nullptr);
    SceneFrame* truck = glider.tow_cable->attached_frame;
    ASSERT_NE(truck, nullptr) << "the truck holds the cable";
    EXPECT_STREQ(message_line(), "Cable attached, press C to release");
    const Vec3 start_at = truck->scene_frame_pos();
    const float v = std::strtof(speed->text, nullptr) / 1.945f;  // the speed entry, back to m/s
    {
        FixedStepClock clock;
        for (int i = 0; i < 500; ++i) clock.frame(0.02f);
    }
    const Vec3 moved = truck->scene_frame_pos() - start_at;
    EXPECT_NEAR(std::hypot(moved.x, moved.z), v * 10.0f, 0.02f * v * 10.0f);
    // Nobody at the stick: pulled past its trimmed speed, the glider leaves the ground.
    {
        FixedStepClock clock;
        for (int i = 0; i < 1000; ++i) clock.frame(0.02f);
    }
    const Vec3 at = glider.mass_frame->scene_frame_pos();
    float ground = 0;
    scene_proxy_ground_height(at.x, at.z, ground);
    EXPECT_FALSE(glider.on_ground);
    EXPECT_GT(at.y - ground, 20.0f) << "the glider climbs on the cable";
    press(w, control_with_text(w, "Release All Tows"));
    EXPECT_EQ(glider.tow_cable->attached_frame, nullptr);
    s.scene_shutdown();
}

TEST(VehicleWindows, AdjustMovesTheChosenVehicleAndKeepsItsReplay) {
    TempFolder world("quorlan_adjust_vehicles_");
    RecordingNet net;
    Scene& s = start("jet", net);
    GuiWindow& w = open(adjust_vehicles_window_proc);
    frames(w, 1);
    GuiWindow* scene_list = list_at(w, -0.8f, 0.67f);
    ASSERT_NE(scene_list, nullptr);
    EXPECT_EQ(item(*scene_list, 0), "1 > jet");
    VehicleObject& v = object(s, 0);

    // The sliders' formulas: height 10 s, heading (s - 127.5) x 0.025, speed 2 s.
    auto slide = [&](int row, float value) {
        GuiWindow* slider = w.gui_child_at(2 + row);
        slider->gui_set_slider_value(value);
        w.gui_make_active_child(slider);
        w.gui_send(kGuiChildSliderMoved);
    };
    slide(0, 50);
    EXPECT_NEAR(v.mass_frame->scene_frame_pos().y + scene_proxy().origin_offset[1], 500.0f, 0.01f);
    EXPECT_EQ(v.target_altitude, 500.0f);
    slide(1, 127.5f + 40);
    EXPECT_NEAR(v.commanded_heading, 1.0f, 1e-5f);
    slide(2, 30);
    EXPECT_EQ(v.airspeed, 60.0f);
    frames(w, 1);
    EXPECT_NE(text_starting(w, "Altitude = "), "");
    EXPECT_NE(text_starting(w, "Heading = "), "");
    EXPECT_NE(text_starting(w, "Speed = "), "");

    // Auto Pilot and Engine set what their toggles show; the status line rounds the fuel up.
    GuiControl* autopilot = control_with_text(w, "Auto Pilot");
    GuiControl* engine = control_with_text(w, "Engine");
    const bool engine_was = v.engine_on;
    EXPECT_EQ(autopilot->on != 0, v.autopilot_on);
    press(w, autopilot);
    EXPECT_EQ(v.autopilot_on, autopilot->on != 0);
    press(w, engine);
    EXPECT_NE(v.engine_on, engine_was);
    v.fuel_left = 0.501f * v.fuel_time;
    v.broken = true;
    w.gui_send(kGuiDrawHook);
    char status[96];
    std::snprintf(status, sizeof status, "Engine is %s - Fuel 51 %% - Vehicle is Broken", v.engine_on ? "ON" : "OFF");
    EXPECT_EQ(text_starting(w, "Engine is "), status);
    press(w, control_with_text(w, "Refuel & Reload"));
    EXPECT_EQ(v.fuel_left, v.fuel_time);
    press(w, control_with_text(w, "Repair"));
    EXPECT_FALSE(v.broken);
    w.gui_send(kGuiDrawHook);
    EXPECT_NE(text_starting(w, "Engine is ").find("Fuel 100 % - Vehicle is Ok"), std::string::npos);

    // Save under the proposed name, then load it back: a second jet replaying.
    press(w, control_with_text(w, "Save Replay"));
    EXPECT_STREQ(overlay().message_box_default_text, "jet_replay_000");
    answer(w, 1, "jet_replay_000");
    EXPECT_TRUE(is_file("replays/jet_replay_000.rep"));
    press(w, control_with_text(w, "Load Replay"));
    answer(w, 1, "jet_replay_000.rep");
    ASSERT_EQ(s.vehicle_count, 2);
    EXPECT_TRUE(object(s, 1).replay_loop);
    EXPECT_EQ(net.sent, std::vector<std::string>{"15 jet"});

    // Refusals: missing, unsafe, cut, another type's name: nothing added.
    ASSERT_TRUE(save_file_atomically("replays/cut.rep", "jet", 3));
    std::string other(40, '\0');
    other.replace(0, 7, "nothing");
    ASSERT_TRUE(save_file_atomically("replays/unknown.rep", other.data(), other.size()));
    for (const char* bad : {"missing.rep", "..\\x.rep", "cut.rep", "unknown.rep"}) {
        press(w, control_with_text(w, "Load Replay"));
        answer(w, 1, bad);
        EXPECT_TRUE(selection_error_shown("Replay could not be loaded")) << bad;
        EXPECT_EQ(s.vehicle_count, 2) << bad;
    }
    s.scene_shutdown();
}

// Each box of Vehicle Options to the option it keeps.
struct OptionCase {
    const char* caption;
    uint8_t App::*option;
};
constexpr OptionCase kOptionCases[] = {
    {"Vehicle Shadow", &App::use_vhc_shadow},    {"Vehicle Shaders", &App::use_vhc_shaders},
    {"Vehicle Labels", &App::see_labels},        {"Show Waypoint", &App::see_waypoints},
    {"Tool Tips", &App::see_tips},               {"G Effects", &App::see_g_effect},
    {"Check Limits", &App::check_limits},        {"Check Collision", &App::check_collision},
    {"Helicopter Effects", &App::real_effects},  {"Show Flight Path", &App::show_path},
    {"Loop Waypoints", &App::loop_waypoints},    {"See Radio Beacons", &App::see_navaids},
    {"See Panel Outside", &App::panels_outside}, {"Boat View Upright", &App::camera_upright},
    {"Dampen Rotations", &App::use_dampening},   {"Land On Objects", &App::check_interface},
    {"Free View HUD", &App::free_view_hud},      {"Limited Ammo", &App::limited_ammo},
    {"Heat Plume", &App::see_heat_plume},        {"See Controls", &App::see_controls},
    {"Full Color", &App::use_full_color},        {"Simple Chase", &App::use_simple_chase},
    {"Collision Horn", &App::collision_horn},    {"Wind Shadows", &App::use_wind_shadow},
};

// A click on a check box: it flips, then the window hears of it.
void tick(GuiWindow& w, GuiControl* box) {
    ASSERT_NE(box, nullptr);
    box->on = !box->on;
    press(w, box);
}

TEST(VehicleWindows, OptionsKeepEachBoxInItsOptionAndTheFieldOfView) {
    TempFolder world("quorlan_vehicle_options_");
    RecordingNet net;
    (void)start("jet", net);
    const SceneProxy& hub = scene_proxy();
    ASSERT_TRUE(hub.camera_normal_fov && hub.camera_fov);
    // A normal field of view of exactly 0.8 rad is not wide.
    *hub.camera_normal_fov = 0.8f;
    GuiWindow& w = open(vehicle_options_window_proc);
    EXPECT_FALSE(control_with_text(w, "Wide FOV")->on);
    int boxes = 0;
    for (int32_t i = 1; i <= w.control_count; ++i) boxes += w.gui_control_at(i)->kind == kGuiCheckBox;
    EXPECT_EQ(boxes, 26);

    for (const OptionCase& c : kOptionCases) {
        GuiControl* box = control_with_text(w, c.caption);
        ASSERT_NE(box, nullptr) << c.caption;
        EXPECT_EQ(box->on != 0, app().*c.option != 0) << c.caption << " shows its option";
        const uint8_t was = app().*c.option;
        tick(w, box);
        EXPECT_EQ(app().*c.option, was ? 0 : 1) << c.caption;
        tick(w, box);
        EXPECT_EQ(app().*c.option, was) << c.caption;
    }

    tick(w, control_with_text(w, "Wide FOV"));
    EXPECT_EQ(*hub.camera_normal_fov, 1.0f);
    EXPECT_EQ(*hub.camera_fov, 1.0f);
    tick(w, control_with_text(w, "Wide FOV"));
    EXPECT_FLOAT_EQ(*hub.camera_normal_fov, 45.0f / 57.29578f);
    EXPECT_EQ(*hub.camera_fov, *hub.camera_normal_fov);
    GuiControl* zoom = control_with_text(w, "Auto Zoom");
    const bool zoomed = zoom->on;
    tick(w, zoom);
    EXPECT_EQ(scene_proxy_auto_zoom(), !zoomed);
    scene().scene_shutdown();
}

// The pictures window tells the other players: record 16 before the current
// vehicle goes, record 15 once the pressed one is seated; with nothing to
// remove nothing is sent.
TEST(VehicleWindows, PicturesTellThePeersOfEachVehicleRemovedAndAdded) {
    TempFolder world("quorlan_vehicle_pictures_");
    RecordingNet net;
    Scene& s = start("glider", net);
    GuiWindow& w = open(vehicle_pictures_window_proc);
    w.gui_send(kGuiUpdate);  // the first update puts the vehicles on the pictures
    GuiControl* boat = control_with_text(w, "boat");
    ASSERT_NE(boat, nullptr);
    press(w, boat);
    ASSERT_EQ(s.vehicle_count, 1);
    EXPECT_STREQ(s.current_vehicle->vehicle_name(), "boat");
    EXPECT_EQ(net.sent, (std::vector<std::string>{"16 0", "15 boat"}));

    GuiControl* remove = control_with_text(w, "Remove\nVehicle");
    ASSERT_NE(remove, nullptr);
    press(w, remove);
    EXPECT_EQ(s.vehicle_count, 0);
    press(w, remove);
    EXPECT_EQ(net.sent, (std::vector<std::string>{"16 0", "15 boat", "16 0"}));
    s.scene_shutdown();
}

TEST(VehicleWindows, ViewsKeepViewpointsInViewsCfgAndSpringTheEye) {
    TempFolder world("quorlan_vehicle_views_");
    RecordingNet net;
    ASSERT_TRUE(copy_demo_world("."));
    // A hostile views.cfg: a huge count, one good point, then no number.
    const std::string hostile = "99999\n1 2 3\nnan 0 0\n";
    ASSERT_TRUE(save_file_atomically("vehicles/jet/views.cfg", hostile.data(), hostile.size()));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("jet", nullptr, "demo"));
    Scene& s = scene();
    s.scene_frame_move();
    VehicleObject& v = object(s, 0);
    ASSERT_EQ(v.viewpoint_count, 1);

    GuiWindow& w = open(vehicle_views_window_proc);
    frames(w, 1);
    GuiWindow* list = list_at(w, -0.75f, 0.75f);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(control_with_text(w, "Views for - jet"), nullptr);
    EXPECT_EQ(list->gui_list_count(), 1);
    EXPECT_EQ(item(*list, 0), "Viewpoint 1");
    EXPECT_TRUE(scene_proxy().views_window_open);

    // Added up to 23, written each time; the file reads back as the list.
    for (int i = 0; i < 25; ++i) press(w, control_with_text(w, "Add position"));
    frames(w, 1);
    EXPECT_EQ(list->gui_list_count(), 23);
    EXPECT_EQ(item(*list, 22), "Viewpoint 23");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file("vehicles/jet/views.cfg", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "23\n");
    // Written through a temporary file renamed over it: nothing else is left in the folder.
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(list_folder("vehicles/jet/*", entries));
    for (const FolderEntry& e : entries) EXPECT_EQ(e.name.rfind(".views.cfg", 0), std::string::npos) << e.name;

    // No line chosen deletes nothing; the first line deletes one.
    press(w, control_with_text(w, "Delete position"));
    EXPECT_EQ(v.viewpoint_count, 23);
    list->gui_select_list_item(0);
    press(w, control_with_text(w, "Delete position"));
    EXPECT_EQ(v.viewpoint_count, 22);
    vehicle_read_views_cfg(v);
    EXPECT_EQ(v.viewpoint_count, 22) << "views.cfg read back";

    // The x slider held at its end moves the eye 10 m/s; let go, it springs back.
    GuiWindow* slider = w.gui_child_at(2);
    SceneFrame& eye = *v.view_frame;
    const float x = eye.local._41;
    slider->gui_set_slider_value(255);
    frames(w, 1);
    EXPECT_NEAR(eye.local._41 - x, 10.0f * scene_proxy().frame_time, 1e-4f);
    w.gui_make_active_child(slider);
    w.gui_send(kGuiChildActivated);
    EXPECT_EQ(slider->gui_slider_value(), 127.5f);
    const float held = eye.local._41;
    slider->gui_set_slider_value(127.5f + 1.0f);  // within 1 % of the middle
    frames(w, 1);
    EXPECT_EQ(eye.local._41, held);

    // Another current vehicle: the list and the title follow at the next frame.
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("glider"));
    frames(w, 1);
    EXPECT_NE(control_with_text(w, "Views for - glider"), nullptr);
    s.scene_shutdown();
}

TEST(VehicleWindows, DamageTesterBreaksANamedPartOfADamageModel) {
    TempFolder world("quorlan_damage_tester_");
    RecordingNet net;
    Scene& s = start("jet", net);
    VehicleObject& jet = object(s, 0);
    ASSERT_NE(jet.damage_models[0], nullptr);
    key(vk_d);
    GuiWindow* found = gui_root().gui_find_window(damage_tester_window_proc);
    ASSERT_TRUE(found && found->open) << "D opens the Damage Tester";
    GuiWindow& w = *found;
    GuiWindow* parts = w.gui_child_at(1);
    ASSERT_NE(control_with_text(w, "Model = Damage0"), nullptr);
    // The parts as the hits find them, under the file's root frame.
    std::vector<SceneFrame*> named;
    vehicle_damage_part_list(jet, named);
    ASSERT_EQ(parts->gui_list_count(), static_cast<int>(named.size()));
    int wing = -1;
    for (int i = 0; i < static_cast<int>(named.size()); ++i) {
        EXPECT_EQ(item(*parts, i), named[i]->name);
        if (wing < 0 && std::string(named[i]->name) == "wingl") wing = i;
    }
    ASSERT_GE(wing, 0) << "the jet's damage model names its wings";

    // Hit after hit the wing goes up the levels and breaks off.
    SceneFrame& part = *named[wing];
    parts->gui_select_list_item(wing);
    for (int i = 0; i < 100 && part.enabled; ++i) press(w, control_with_text(w, "Break Part"));
    EXPECT_FALSE(part.enabled);
    EXPECT_EQ(vehicle_damage_part(jet, part).level, kDamageLevels);

    // The main model lists its parts but breaks none; six switches come round again.
    const size_t states = jet.damage_parts.size();
    const char* headings[] = {"Model = Damage1", "Model = Damage2", "Model = Damage3", "Model = Damage4",
                              "Model = Vehicle", "Model = Damage0"};
    for (const char* heading : headings) {
        press(w, control_with_text(w, "Switch Model"));
        EXPECT_NE(control_with_text(w, heading), nullptr) << heading;
        if (std::string(heading) == "Model = Vehicle") {
            EXPECT_GT(parts->gui_list_count(), 0);
            parts->gui_select_list_item(0);
            press(w, control_with_text(w, "Break Part"));
            EXPECT_EQ(jet.damage_parts.size(), states);
        }
    }
    s.scene_shutdown();
}

}  // namespace
