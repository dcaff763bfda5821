// "Select Vehicle" through the program: V opens it on the demo world with the
// player's vehicle chosen; a type narrows the list; "Add Vehicle" puts the
// chosen vehicle at the camera, at rest near the ground and flying high up,
// and seats the player; "Remove Vehicle" takes it away; a short skin name is
// listed; a hostile folder shows what it can; the other players hear of each
// add and remove, a peer's vehicle stays and a full table refuses a 24th.
#include <gtest/gtest.h>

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
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

// The window's lists by the top-left corners of their areas.
constexpr float kVehicleList[2] = {-0.8f, 0.75f};
constexpr float kTypeList[2] = {-0.8f, -0.25f};
constexpr float kSkinList[2] = {0.3f, -0.25f};

void key(uint32_t vk) {
    Window& w = *app().window;
    (void)w.post_message(msg_keydown, vk, 0);
    (void)w.post_message(msg_keyup, vk, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
    scene().scene_frame_move();
}

std::vector<std::string> items(GuiWindow& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.gui_list_count(); ++i) out.push_back(item(list, i));
    return out;
}

int index_of(GuiWindow& list, const char* text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

// Chooses type `index` as a click on the type list does (the window hears of it as its child activated).
void choose_type(GuiWindow& w, int index) {
    GuiWindow* types = list_at(w, kTypeList[0], kTypeList[1]);
    ASSERT_NE(types, nullptr);
    types->gui_select_list_item(index);
    w.gui_make_active_child(types);
    w.gui_send(kGuiChildActivated);
}

TEST(SelectVehicle, AddsAtTheCameraRemovesAndNarrowsByType) {
    TempFolder world("quorlan_select_vehicle_");
    ASSERT_TRUE(copy_demo_world("."));
    // A skin whose name is two characters long is a skin like any other.
    ASSERT_TRUE(make_folders("vehicles/glider/skins/ab"));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("car", nullptr, "demo"));
    Scene& s = scene();
    s.scene_frame_move();  // the in-flight menu takes over from the title screen

    key(vk_v);
    GuiWindow* w = gui_root().gui_find_window(select_vehicle_window_proc);
    ASSERT_TRUE(w && w->open) << "V opens Select Vehicle";
    GuiWindow* vehicles = list_at(*w, kVehicleList[0], kVehicleList[1]);
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(std::string(vehicles->gui_selected_text()), "car") << "the player's vehicle is chosen";
    // The thirteen kinds, the sailing boat and the vehicle editor's two demo vehicles.
    EXPECT_EQ(vehicles->gui_list_count(), 16);

    choose_type(*w, 12);  // "Submarine"
    EXPECT_EQ(items(*vehicles), std::vector<std::string>{"submarine"});
    choose_type(*w, 0);  // "All types"
    EXPECT_EQ(vehicles->gui_list_count(), 16);

    // Nothing chosen: a message, nothing added.
    vehicles->gui_clear_list();
    press(*w, control_with_text(*w, "Add Vehicle"));
    EXPECT_EQ(s.vehicle_count, 1);
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    EXPECT_TRUE(box && box->open) << "Selection Error";
    if (box) box->open = 0;
    choose_type(*w, 0);

    select_item(*w, vehicles, index_of(*vehicles, "glider"));
    GuiWindow* skins = list_at(*w, kSkinList[0], kSkinList[1]);
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(items(*skins), std::vector<std::string>{"ab"});

    // On the runway the camera is low: the glider rests there, and the player sits in it.
    press(*w, control_with_text(*w, "Add Vehicle"));
    ASSERT_EQ(s.vehicle_count, 2);
    auto* glider = static_cast<VehicleObject*>(s.vehicles[1]);
    EXPECT_EQ(s.current_vehicle, glider);
    EXPECT_EQ(glider->velocity.x, 0.0f);
    EXPECT_EQ(glider->velocity.z, 0.0f);
    EXPECT_TRUE(glider->on_ground);

    // 600 m up, the same glider starts flying along the camera's heading.
    scene_leave_current_vehicle(s, false);
    float lon = 0, lat = 0;
    neighbours().land->scene_to_geo(lon, lat, s.scene_frame_pos().x, s.scene_frame_pos().z);
    scene_proxy_set_world_position(lon, lat, 800);
    s.scene_frame_move();
    vehicles->gui_select_list_item(index_of(*vehicles, "glider"));
    skins->gui_clear_list();
    press(*w, control_with_text(*w, "Add Vehicle"));
    ASSERT_EQ(s.vehicle_count, 3);
    auto* flying = static_cast<VehicleObject*>(s.vehicles[2]);
    EXPECT_EQ(s.current_vehicle, flying);
    EXPECT_GT(flying->airspeed, 10.0f);
    EXPECT_FALSE(flying->on_ground);

    press(*w, control_with_text(*w, "Remove Vehicle"));
    EXPECT_EQ(s.vehicle_count, 2);
    EXPECT_EQ(s.current_vehicle, nullptr);
    s.scene_shutdown();
}

// A vehicle folder as a careless or hostile hand leaves it: a readme of 1 MB, a
// picture that is no picture, a skins folder of files only, and a folder beside
// it without vehicle.cfg. The window shows what it can and adds the vehicle.
TEST(SelectVehicle, ShowsWhatAHostileFolderHoldsAndStillAdds) {
    TempFolder world("quorlan_select_vehicle_hostile_");
    ASSERT_TRUE(copy_demo_world("."));
    const std::string readme(1 << 20, 'a');
    ASSERT_TRUE(save_file_atomically("vehicles/glider/readme.txt", readme.data(), readme.size()));
    const std::string broken = "\xFF\xD8 not a picture";
    ASSERT_TRUE(save_file_atomically("vehicles/glider/vehicle.jpg", broken.data(), broken.size()));
    ASSERT_TRUE(make_folders("vehicles/glider/skins"));
    ASSERT_TRUE(save_file_atomically("vehicles/glider/skins/notes.txt", "x", 1));
    ASSERT_TRUE(make_folders("vehicles/nocfg"));
    ASSERT_TRUE(save_file_atomically("vehicles/nocfg/readme.txt", "no vehicle here", 15));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("car", nullptr, "demo"));
    Scene& s = scene();
    s.scene_frame_move();
    key(vk_v);
    GuiWindow* w = gui_root().gui_find_window(select_vehicle_window_proc);
    ASSERT_TRUE(w && w->open);
    GuiWindow* vehicles = list_at(*w, kVehicleList[0], kVehicleList[1]);
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(index_of(*vehicles, "nocfg"), -1) << "a folder without vehicle.cfg is no vehicle";
    select_item(*w, vehicles, index_of(*vehicles, "glider"));
    GuiWindow* description = w->gui_child_at(3);
    ASSERT_NE(description, nullptr);
    const GuiControl* text = description->gui_find_control(kGuiTextArea);
    ASSERT_TRUE(text && text->text);
    EXPECT_GT(std::string(text->text).size(), 1000u);
    EXPECT_LE(std::string(text->text).size(), 16383u) << "the readme is cut to the view";
    GuiWindow* skins = list_at(*w, kSkinList[0], kSkinList[1]);
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->gui_list_count(), 0) << "files in skins are no skins";
    press(*w, control_with_text(*w, "Add Vehicle"));
    EXPECT_EQ(s.vehicle_count, 2);
    s.scene_shutdown();
}

// The network session double: what the window sent.
struct RecordingNet : NetSession {
    std::vector<std::string> sent;
    void net_send_new_vehicle(Vehicle& v) override { sent.push_back(std::string("15 ") + v.vehicle_name()); }
    void net_send_remove_vehicle(int index) override { sent.push_back("16 " + std::to_string(index)); }
};

TEST(SelectVehicle, TellsThePeersRefusesAFullTableAndKeepsAPeersVehicle) {
    TempFolder world("quorlan_select_vehicle_records_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    ASSERT_TRUE(start_free_flight_in_window("car", nullptr, "demo"));
    Scene& s = scene();
    s.scene_frame_move();
    RecordingNet net;
    NetSession* const session = neighbours().net;
    neighbours().net = &net;
    key(vk_v);
    GuiWindow* w = gui_root().gui_find_window(select_vehicle_window_proc);
    ASSERT_TRUE(w && w->open);
    GuiWindow* vehicles = list_at(*w, kVehicleList[0], kVehicleList[1]);
    ASSERT_NE(vehicles, nullptr);
    GuiControl* add = control_with_text(*w, "Add Vehicle");
    GuiControl* remove = control_with_text(*w, "Remove Vehicle");

    // Added and removed: records 15 with the name and 16 with the table index.
    select_item(*w, vehicles, index_of(*vehicles, "boat"));
    press(*w, add);
    ASSERT_EQ(s.vehicle_count, 2);
    press(*w, remove);
    EXPECT_EQ(s.vehicle_count, 1);
    EXPECT_EQ(net.sent, (std::vector<std::string>{"15 boat", "16 1"}));

    // A vehicle another player drives stays, and nothing is sent.
    select_item(*w, vehicles, index_of(*vehicles, "boat"));
    press(*w, add);
    ASSERT_EQ(s.vehicle_count, 2);
    s.vehicles[1]->net_player = 3;
    net.sent.clear();
    press(*w, remove);
    EXPECT_EQ(s.vehicle_count, 2);
    EXPECT_EQ(s.current_vehicle, s.vehicles[1]);
    EXPECT_TRUE(net.sent.empty());

    // With the table full a 24th vehicle is refused: nothing added, nothing sent.
    while (s.vehicle_count < kMaxVehicles) ASSERT_NE(scene_proxy_add_vehicle("car"), nullptr);
    select_item(*w, vehicles, index_of(*vehicles, "glider"));
    press(*w, add);
    EXPECT_EQ(s.vehicle_count, kMaxVehicles);
    EXPECT_TRUE(net.sent.empty());
    neighbours().net = session;
    s.scene_shutdown();
}

}  // namespace
