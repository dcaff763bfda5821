// The exhaust flame of a vehicle being edited, on llvmpipe at 1280 x 720 over
// the demo world: the hand made trike's flame, made again when Save Elements
// reads the file back while time stands still, draws nothing until the engine
// sizes it, on the page and in the vehicle's saved picture; at full throttle
// in flight it is the small flame behind the engine. Shots are kept in
// /tmp/quorlan_effects (or $QUORLAN_SHOTS).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors.h"
#include "editors/vehicle_editor_local.h"
#include "headless_fixture.h"
#include "platform/image.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_effects", name + ".png"); }

VehicleObject* player() { return static_cast<VehicleObject*>(player_vehicle()); }

void show_flames(VehicleObject& v, bool on) {
    for (int32_t i = 0; i < v.flame_count; ++i)
        if (v.flames[i]) v.flames[i]->enabled = on ? 1 : 0;
}

// The back buffer after a frame, kept as a PNG.
std::vector<uint8_t> frame_pixels(const char* name) {
    run_frames(1);
    RenderDevice& d = *app().device;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(d.read_pixels(back_buffer_surface(), rgba, w, h));
    EXPECT_TRUE(d.save_png(back_buffer_surface(), shot_path(name).c_str()));
    return rgba;
}

std::vector<uint8_t> picture_pixels(SceneFrame* node, const char* name) {
    EXPECT_TRUE(render_node_picture(node, "picture.jpg", 256, 256));
    Image picture;
    EXPECT_TRUE(load_image_file("picture.jpg", picture));
    EXPECT_TRUE(save_png(shot_path(name).c_str(), picture));
    return picture.bytes;
}

// Pixels that differ by more than a JPEG's or a flicker's few steps.
int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 48;
    return n;
}

TEST(EditorEffectsShots, AFlameMadeWhileTimeStandsStillIsNotDrawnUntilTheEngineSizesIt) {
    TempFolder world("quorlan_effects_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    ASSERT_TRUE(fly_over_first_scenery(30, 1.57f));
    ASSERT_TRUE(scene_proxy_add_vehicle_at_camera("hand made trike"));
    run_frames(2);

    overlay().pending_screen_command = kScreenCommandVehicleElements;
    run_frames(2);
    GuiWindow* page = gui_root().gui_find_window(vehicle_elements_window_proc);
    ASSERT_TRUE(page && page->open);
    press(*page, control_with_text(*page, "Save Elements"));
    GuiWindow* box = gui_root().gui_find_window(gui_links().message_box);
    ASSERT_NE(box, nullptr);
    gui_message_box_answer(*box, 1);
    VehicleObject* v = player();
    ASSERT_NE(v, nullptr);
    ASSERT_GT(v->flame_count, 0) << "the trike's element file lights a flame behind its engine";
    page->alpha = 255;
    page->fade_in = 0;

    const std::vector<uint8_t> with = frame_pixels("elements_page");
    show_flames(*v, false);
    const std::vector<uint8_t> without = frame_pixels("elements_page_no_flame");
    // Two frames differ in a few hundred edge pixels; the flame as made covered tens of thousands.
    EXPECT_LT(differing(with, without), 1000) << "the page shows no flame the engine has not sized";
    show_flames(*v, true);
    SceneFrame* node = v->vehicle_position_frame();
    const std::vector<uint8_t> picture = picture_pixels(node, "picture");
    show_flames(*v, false);
    EXPECT_EQ(differing(picture, picture_pixels(node, "picture_no_flame")), 0) << "nor does its picture";
    show_flames(*v, true);
    page->gui_close();
    run_frames(2);

    // In flight at full throttle: a flame behind the engine, far smaller than the trike.
    v->engine_on = 1;
    v->controls[kInputThrottle] = 1;
    run_frames(3);
    app().paused = 1;  // the same frame with and without the flame
    const std::vector<uint8_t> lit = frame_pixels("full_throttle");
    show_flames(*v, false);
    const int flame = differing(lit, frame_pixels("full_throttle_no_flame"));
    std::printf("flame at full throttle: %d pixels\n", flame);
    EXPECT_LT(flame, kWidth * kHeight / 50) << "a flame of its flight size";
    scene().scene_shutdown();
}

}  // namespace
