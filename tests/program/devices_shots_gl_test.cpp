// The marine devices as a player meets them, drawn by the program on
// llvmpipe: the boat's cockpit in Port Averly harbour with its GPS, radar and
// echo sounder displays on the panel, and the telescope at 1x and 10x over
// the harbour. The pictures go to /tmp/quorlan_shots (or $QUORLAN_SHOTS):
// look at them.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/gui.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "shot_harness.h"

namespace {

// The harbour water on the demo grid, metres.
constexpr float kHarbour[2] = {14200, 5900};

TEST(DevicesShots, TheBoatsDisplaysAndTheTelescopeOverTheHarbour) {
    ASSERT_TRUE(ShotHarness::start());
    ShotResult r;
    ShotPose panel{"devices_boat_panel", kHarbour[0], kHarbour[1], 0, 90, -30};
    panel.vehicle = "boat";
    panel.cockpit = true;
    ASSERT_TRUE(ShotHarness::take(panel, r, 40));
    std::printf("%-24s %s\n", panel.name, r.picture.c_str());

    // The telescope from 20 m over the quay, looking out to sea.
    Scene& s = scene();
    const ShotPose wide{"devices_telescope_1x", kHarbour[0], kHarbour[1], 20, 90, -0.3f};
    ASSERT_TRUE(ShotHarness::take(wide, r, 1));
    ASSERT_TRUE(s.gui->gui_toggle_window(KeyWindow::telescope));
    ASSERT_TRUE(ShotHarness::take(wide, r, 2));
    std::printf("%-24s %s\n", wide.name, r.picture.c_str());
    SceneProxy& p = scene_proxy();
    ASSERT_NE(p.camera_fov, nullptr);
    ASSERT_NE(p.camera_normal_fov, nullptr);
    *p.camera_fov = *p.camera_normal_fov / 10;
    ShotPose close = wide;
    close.name = "devices_telescope_10x";
    ASSERT_TRUE(ShotHarness::take(close, r, 2));
    std::printf("%-24s %s\n", close.name, r.picture.c_str());
    ShotHarness::stop();
}

}  // namespace
