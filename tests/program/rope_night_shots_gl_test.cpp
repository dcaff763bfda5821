// The launch docked with its four lines in the bay at noon and at night, drawn
// by the program on llvmpipe. The lines are lit by the scene's ambient colour
// like the rest of the scenery, so at night they are dark, not grey. Each
// picture is saved as ropes_noon.png and ropes_night.png in /tmp/quorlan_shots
// (or $QUORLAN_SHOTS): look at them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/scene.h"
#include "shot_harness.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

constexpr float kBay[2] = {13150, 5700};

VehicleObject* g_boat = nullptr;

// Docks the boat once it floats at its waterline.
void dock(Vehicle& v) {
    for (int i = 0; i < 200; ++i) scene().scene_frame_move();
    g_boat = &static_cast<VehicleObject&>(v);
    WindowMessage m;
    m.message = msg_keydown;
    m.wparam = vk_d;
    vehicle_on_key(*g_boat, hub_vehicle_world(), m, true, false);
}

// Mean brightness (0-255, the mean of r, g and b) of the pixels the lines
// change: the frame drawn again with and without them. Also their count.
double line_brightness(size_t& pixels) {
    std::vector<uint8_t> with, without;
    EXPECT_TRUE(ShotHarness::draw_again(with));
    const uint32_t mask = g_boat->dock_cable_mask;
    g_boat->dock_cable_mask = 0;
    EXPECT_TRUE(ShotHarness::draw_again(without));
    g_boat->dock_cable_mask = mask;
    double sum = 0;
    pixels = 0;
    for (size_t i = 0; i + 3 < with.size() && with.size() == without.size(); i += 4) {
        if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                std::abs(with[i + 2] - without[i + 2]) < 12)
            continue;
        sum += (with[i] + with[i + 1] + with[i + 2]) / 3.0;
        ++pixels;
    }
    return pixels ? sum / static_cast<double>(pixels) : 0;
}

TEST(RopeNightShots, DockLinesDarkenWithTheSceneAtNight) {
    ASSERT_TRUE(ShotHarness::start());
    ShotPose noon{"ropes_noon", kBay[0], kBay[1], 0, 90, -35};
    noon.time_of_day = 12;
    ShotPose night = noon;
    night.name = "ropes_night";
    night.time_of_day = 23;
    double brightness[2] = {};
    size_t pixels[2] = {};
    int i = 0;
    for (ShotPose* pose : {&noon, &night}) {
        pose->vehicle = kDemoVehicles[kBoat];
        pose->prepare = dock;
        g_boat = nullptr;
        ShotResult r;
        ASSERT_TRUE(ShotHarness::take(*pose, r, 20)) << pose->name;
        ASSERT_NE(g_boat, nullptr);
        ASSERT_EQ(g_boat->dock_cable_mask, 15u) << pose->name;
        brightness[i] = line_brightness(pixels[i]);
        std::printf("%-12s %s: %zu line pixels, mean brightness %.1f\n", pose->name, r.picture.c_str(), pixels[i],
                    brightness[i]);
        EXPECT_GT(pixels[i], 200u) << pose->name;
        ++i;
    }
    // Under the night sky the lines keep less than half of their noon light.
    EXPECT_LT(brightness[1], 0.5 * brightness[0]);
    ShotHarness::stop();
}

}  // namespace
