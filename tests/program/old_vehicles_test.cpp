// The old vehicle fixtures through the program's start-up index: each folder
// is converted, indexed with its type in the same scan, and its files read by
// the vehicle loader with every key known; then, beside the demo world, each
// converted vehicle started from the Free Flight window stands on its start
// point, the converted airplane takes off and the helicopter lifts off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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

// The fixtures beside the demo world, as a player who copied old folders into
// it and named them in the allied list finds them in Free Flight: each stands
// still on its start point for a minute; then the airplane, at full throttle
// with the nose raised at its reference speed, climbs away from the runway, and
// the helicopter rises on its throttle.
TEST(OldVehicles, ConvertedVehiclesStandOnTheirStartAndTheAircraftLeaveIt) {
    TempFolder world("quorlan_old_flight_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(write_old_vehicle_fixtures("."));
    {
        std::ofstream allied("vehicles/allied.txt", std::ios::app);
        allied << "oldplane\noldheli\noldsub\n";
    }
    ASSERT_TRUE(start_headless_program());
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

        if (std::strcmp(c.name, "oldplane") == 0) {
            const float ground = v.mass_frame->scene_frame_pos().y;
            press(vk_i);
            float worst_climb_bank = 0;
            fly(90, [&] {
                steer(v.controls[kInputThrottle], 1, vk_5, vk_6);
                steer(v.controls[kInputRoll], std::clamp(-2 * v.bank, -1.0f, 1.0f), vk_left, vk_right);
                if (v.airspeed >= v.ref_speed || !v.on_ground)
                    steer(v.controls[kInputPitch], std::clamp(3 * (0.15f - v.pitch), -1.0f, 1.0f), vk_up, vk_down);
                worst_climb_bank = std::max(worst_climb_bank, degrees(v.bank));
                return !v.broken && v.mass_frame->scene_frame_pos().y < ground + 50;
            });
            EXPECT_FALSE(v.broken) << "broke on the take-off run";
            EXPECT_GE(v.mass_frame->scene_frame_pos().y, ground + 50) << "not 50 m up after 90 s";
            EXPECT_LT(worst_climb_bank, 20) << "the wings were not held level";
        }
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

}  // namespace
