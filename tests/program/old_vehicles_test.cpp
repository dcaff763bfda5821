// The old vehicle fixtures through the program's start-up index: each folder
// is converted, indexed with its type in the same scan, and its files read by
// the vehicle loader with every key known; then, beside the demo world, each
// converted vehicle started from the Free Flight window stands on its start
// point and the helicopter lifts off; the converted airplane is the vehicle its
// old file describes and takes off from runway 36 as that vehicle would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "headless_fixture.h"
#include "old_content.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OldVehicles, FixturesAreConvertedIndexedAndLoadWithKnownKeys) {
    TempFolder world("quorlan_old_vehicles_");
    ASSERT_TRUE(write_old_vehicle_fixtures("."));
    SceneryEditor* const before = neighbours().editor;
    neighbours().editor = &scenery_editor();
    index_vehicle_folders();
    neighbours().editor = before;

    const struct {
        const char* name;
        int type_code;
        const char* readme;
    } kFolders[] = {
        {"oldplane", 5, "An old two-seat monoplane.\nEasy on the controls, slow to climb.\n"},
        {"oldsub", 12, ""},
        {"oldheli", 9, "A light helicopter of the old kind.\n"},
    };
    for (const auto& f : kFolders) {
        const VehicleTypeEntry* entry = find_vehicle_type(f.name);
        ASSERT_NE(entry, nullptr) << f.name;
        EXPECT_EQ(entry->type, f.type_code) << f.name;
        const std::filesystem::path folder = std::filesystem::path("vehicles") / f.name;
        EXPECT_EQ(read_all(folder / "readme.txt"), f.readme) << f.name;
        EXPECT_EQ(std::string(f.name) == "oldheli", !std::filesystem::exists(folder / "vehicle.jpg")) << f.name;

        auto v = std::make_unique<VehicleObject>();
        std::snprintf(v->name, sizeof v->name, "%s", f.name);
        const std::string cfg = read_all(folder / "vehicle.cfg");
        const std::string parts = read_all(folder / "parts.cfg");
        app().log.clear();
        vehicle_parse_cfg_text(*v, cfg.data(), cfg.size());
        vehicle_parse_parts_cfg(*v, parts.data(), parts.size());
        char log[4096];
        app().log.copy_text(log, sizeof log);
        EXPECT_EQ(std::strstr(log, "not recognized"), nullptr) << f.name << ": " << log;
        EXPECT_GT(v->mass, 100.0f) << f.name;
    }
    // Converted once: the next start finds vehicle.cfg and converts nothing again.
    const std::string cfg = read_all("vehicles/oldsub/vehicle.cfg");
    index_vehicle_folders();
    EXPECT_EQ(read_all("vehicles/oldsub/vehicle.cfg"), cfg);
    EXPECT_FALSE(std::filesystem::exists("vehicles/oldsub/vehicle.cfg.old"));
    // Indexed without the program, whose stop would forget them: the next test's title tells only its own.
    editor_run().converted_vehicles.clear();
}

// One press of a key as the keyboard gives it to the program's main window.
void press(uint32_t vk) {
    Window& w = *app().window;
    (void)w.post_message(msg_keydown, vk, 0);
    (void)w.post_message(msg_keyup, vk, 0);
    WindowMessage m;
    while (w.peek_message(m)) (void)main_window_proc(m);
}

// A tap of `minus` or `plus` when the input is more than half a step from the wanted value.
void steer(float input, float wanted, uint32_t minus, uint32_t plus) {
    if (wanted > input + 0.025f) press(plus);
    else if (wanted < input - 0.025f) press(minus);
}

constexpr float kStep = 0.02f;  // s: the program's frame at a fixed 50 Hz

// Runs the program's frames for `seconds`, calling `pilot` before each; stops when it returns false.
template <typename Pilot>
void fly(float seconds, Pilot pilot) {
    FixedStepClock clock;
    for (int i = 0; i < int(seconds / kStep) && pilot(); ++i) clock.frame(kStep);
}

float degrees(float radians) { return std::fabs(radians) * kDegreesPerRadian; }

// The demo world with the old vehicle folders beside it, those `listed` named in the
// allied list (a line each), and the program started headless on it.
[[nodiscard]] bool start_with_old_vehicles(const char* listed) {
    if (!copy_demo_world(".") || !write_old_vehicle_fixtures(".")) return false;
    {
        std::ofstream allied("vehicles/allied.txt", std::ios::app);
        allied << listed;
    }
    return start_headless_program();
}

// The fixtures beside the demo world, as a player who copied old folders into
// it and named them in the allied list finds them in Free Flight: each stands
// still on its start point for a minute; then the helicopter rises on its
// throttle.
TEST(OldVehicles, ConvertedVehiclesStandOnTheirStartAndTheHelicopterRises) {
    TempFolder world("quorlan_old_flight_");
    ASSERT_TRUE(start_with_old_vehicles("oldplane\noldheli\noldsub\n"));
    app().use_vhc_shaders = 0;  // nothing is seen on the null device
    Scene& s = scene();
    s.scene_frame_move();

    const struct {
        const char* name;
        const char* start;
    } kStarts[] = {
        {"oldplane", "Brannock runway 09"}, {"oldheli", "Brannock runway 09"}, {"oldsub", "Port Averly harbour"}};
    for (const auto& c : kStarts) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start_free_flight_in_window(c.name, c.start, "demo"));
        auto& v = static_cast<VehicleObject&>(*s.current_vehicle);
        scene_proxy().scene_proxy_set_wind(0, 0);
        scene_proxy().thermal_num = 0;
        app().use_forecast = 0;
        float worst_bank = 0, worst_pitch = 0;
        fly(60, [&] {
            worst_bank = std::max(worst_bank, degrees(v.bank));
            worst_pitch = std::max(worst_pitch, degrees(v.pitch));
            return !v.broken;
        });
        EXPECT_FALSE(v.broken) << "broke on its start point";
        EXPECT_LT(worst_bank, 5) << "rolled on its start point";
        EXPECT_LT(worst_pitch, 10) << "pitched on its start point";

        if (std::strcmp(c.name, "oldheli") == 0) {
            // Its collective is the throttle: at 80 % it climbs straight up.
            const float ground = v.mass_frame->scene_frame_pos().y;
            press(vk_i);
            float worst_attitude = 0;
            fly(40, [&] {
                steer(v.controls[kInputThrottle], 0.8f, vk_5, vk_6);
                worst_attitude = std::max({worst_attitude, degrees(v.bank), degrees(v.pitch)});
                return !v.broken && v.mass_frame->scene_frame_pos().y < ground + 20;
            });
            EXPECT_FALSE(v.broken) << "broke on lifting off";
            EXPECT_GE(v.mass_frame->scene_frame_pos().y, ground + 20) << "not 20 m up after 40 s";
            EXPECT_LT(worst_attitude, 15) << "tilted on lifting off";
        }
        scene_proxy_leave_world(s);
        s.scene_frame_move();
    }
    s.scene_shutdown();
}

// Over the title screen, a box for each folder converted at start-up: its name,
// and the side-list line for those no side list names yet.
TEST(OldVehicles, TheTitleScreenSaysWhichWereConvertedAndHowToFlyThem) {
    TempFolder world("quorlan_old_told_");
    ASSERT_TRUE(start_with_old_vehicles("oldheli\n"));
    std::set<std::string> told;
    for (int i = 0; i < 10; ++i) {
        run_frames(1);
        GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
        if (!box || !box->open) continue;
        EXPECT_TRUE(std::string(overlay().message_box_title).ends_with("Vehicle converted")) << overlay().message_box_title;
        told.insert(overlay().message_box_text);
        gui_message_box_answer(*box, 1);
    }
    const std::string hint = "converted: to fly it from Free Flight, add the line \"";
    EXPECT_EQ(told, (std::set<std::string>{
                        "oldheli converted",
                        "oldplane " + hint + "oldplane\" to vehicles\\allied.txt or vehicles\\axis.txt",
                        "oldsub " + hint + "oldsub\" to vehicles\\allied.txt or vehicles\\axis.txt"}));
    scene().scene_shutdown();
}

// The old file's numbers, by key.
std::map<std::string, double> old_values(const char* path) {
    std::map<std::string, double> out;
    std::istringstream in(read_all(path));
    std::string value, key;
    while (in >> value >> key && key.find('@') == std::string::npos) out[key] = std::atof(value.c_str());
    return out;
}

// The converted airplane is the vehicle its old file describes: one engine of the
// file's power turning a propeller of the file's diameter, and the file's mass.
// Flown from runway 36 in the program's own weather, at full throttle with the
// stick pulled back at its reference speed, it gathers speed on the runway no
// faster than that power could push it through a perfect propeller, lifts off
// wings level between the stall speed of the file's wing and half as much again,
// and climbs away.
TEST(OldVehicles, TheConvertedPlaneTakesOffFromRunway36AsItsOldFileDescribes) {
    TempFolder world("quorlan_old_take_off_");
    ASSERT_TRUE(start_with_old_vehicles("oldplane\n"));
    app().use_vhc_shaders = 0;
    Scene& s = scene();
    s.scene_frame_move();
    ASSERT_TRUE(start_free_flight_in_window("oldplane", "Brannock runway 36", "demo"));
    auto& v = static_cast<VehicleObject&>(*s.current_vehicle);

    std::map<std::string, double> old = old_values("vehicles/oldplane/plane.cfg");
    const double power = 745.7 * old["[hp]"], diameter = 0.0254 * old["[prop_diam]"], mass = old["[mass]"];
    EXPECT_FALSE(v.twin_engines) << "one engine";
    float installed = 0;
    for (const RigidBody* motor : {v.first_motor, v.twin_motor_1, v.twin_motor_2}) {
        if (!motor) continue;
        installed += motor->motor_hp * float(motor->num_props);
        EXPECT_NEAR(motor->prop_diam, diameter, 1e-4);
    }
    EXPECT_NEAR(installed, old["[hp]"], 0.01) << "the power the old file gives, horsepower";
    EXPECT_NEAR(v.mass, mass, 0.01);
    // A perfect propeller of that disc pushes at most (2 rho A P^2)^(1/3) at a standstill.
    constexpr double kRho = 1.225, kG = 9.81;
    const double most_push = std::cbrt(2 * kRho * (kPi * diameter * diameter / 4) * power * power);
    const double stall = std::sqrt(2 * mass * kG /
                                   (kRho * old["[sur_w]"] * old["[cla_w]"] * (old["[al_max]"] + old["[al_inst]"])));

    fly(5, [&] { return !v.broken; });
    ASSERT_FALSE(v.broken);
    const float ground = v.mass_frame->scene_frame_pos().y;
    press(vk_i);
    float t = 0, fastest_run = 0, lift_off_speed = 0, lift_off_bank = 0, airborne_for = 0;
    fly(40, [&] {
        t += kStep;
        steer(v.controls[kInputThrottle], 1, vk_5, vk_6);
        if (v.airspeed >= v.ref_speed || !v.on_ground)
            steer(v.controls[kInputPitch], std::clamp(20 * (0.2f - v.pitch), -1.0f, 1.0f), vk_up, vk_down);
        if (lift_off_speed > 0)
            steer(v.controls[kInputRoll], std::clamp(-2 * v.bank, -1.0f, 1.0f), vk_left, vk_right);
        if (v.on_ground) {
            airborne_for = 0;
            const float over_ground = std::hypot(v.velocity.x, v.velocity.z);
            fastest_run = std::max(fastest_run, over_ground - float(most_push / mass * t));
        } else if ((airborne_for += kStep) >= 0.5f && lift_off_speed == 0) {
            lift_off_speed = v.airspeed;
            lift_off_bank = degrees(v.bank);
        }
        return !v.broken && v.mass_frame->scene_frame_pos().y < ground + 50;
    });
    std::printf("old plane: stall %.1f m/s, most push %.0f N, lift-off at %.1f m/s banked %.1f degrees\n", stall,
                most_push, lift_off_speed, lift_off_bank);
    EXPECT_FALSE(v.broken);
    EXPECT_LT(fastest_run, 1.0f) << "faster on the runway than the file's power can push it";
    EXPECT_GE(lift_off_speed, 0.95 * stall) << "off the ground below the stall speed of its wing";
    EXPECT_LE(lift_off_speed, 1.5 * stall) << "held on the ground far past its flying speed";
    EXPECT_LT(lift_off_bank, 10) << "lifted off banked";
    EXPECT_GE(v.mass_frame->scene_frame_pos().y, ground + 50) << "not 50 m up after 40 s";
    s.scene_shutdown();
}

}  // namespace
