// What the settings windows change in the world, as a player sees it on
// llvmpipe at 1280 x 720: one pose taken before and after a choice made in
// the window itself (the weather type, the sea's surface, the vegetation box,
// the quality presets), and the time of day at noon and in the evening. The
// pairs are saved as settings_*.png in /tmp/quorlan_shots (or $QUORLAN_SHOTS):
// look at them side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/scene.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "shot_harness.h"

namespace {

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kBay[2] = {13150, 5700};
constexpr float kAirfield[2] = {20400, 9300};

// Opens the window through the program's own screen command; null when it does not open.
GuiWindow* open_window(int32_t command, GuiWindowProc proc) {
    overlay().pending_screen_command = command;
    Scene& s = scene();
    s.scene_frame_move();
    s.scene_render();
    GuiWindow* w = gui_root().gui_find_window(proc);
    return w && w->open ? w : nullptr;
}

// The window's combo box, chosen at `index` as a click on its list does.
void choose(GuiWindow& w, int index) {
    GuiWindow* box = w.gui_find_window_of_kind(kGuiComboBox);
    ASSERT_NE(box, nullptr);
    box->gui_top_select_item(index);
    w.gui_make_active_child(box);
    w.gui_send(kGuiChildActivated);
}

// Selects the item `text` of whichever list of the window holds it, as a click on it does.
void select(GuiWindow& w, const char* text) {
    for (int32_t i = 1; i <= w.child_count; ++i) {
        GuiWindow* list = w.gui_child_at(i);
        int index = 0;
        for (int32_t j = 1; j <= list->control_count; ++j) {
            const GuiControl* c = list->gui_control_at(j);
            if (c->kind != kGuiListItem) continue;
            if (c->text && std::strcmp(c->text, text) == 0) {
                list->gui_select_list_item(index);
                w.gui_make_active_child(list);
                w.gui_send(kGuiChildSelection);
                return;
            }
            ++index;
        }
    }
    ADD_FAILURE() << "no list holds " << text;
}

// Flips the box captioned `text` and releases it, as a click does.
void flip(GuiWindow& w, const char* text) {
    GuiControl* box = control_with_text(w, text);
    ASSERT_NE(box, nullptr) << text;
    box->on = box->on ? 0 : 1;
    press(w, box);
}

void close(GuiWindow* w) {
    if (w) w->open = 0;
}

ShotResult take(const ShotPose& pose) {
    ShotResult r;
    EXPECT_TRUE(ShotHarness::take(pose, r, 30)) << pose.name;
    std::printf("%-30s %6.1f ms %5llu draws  %s\n", pose.name, r.frame_ms, static_cast<unsigned long long>(r.draws),
                r.picture.c_str());
    EXPECT_GT(r.distinct_colours, 16u) << pose.name;
    return r;
}

TEST(SettingsPairs, EachChoiceMadeInItsWindowShowsInTheWorld) {
    ASSERT_TRUE(ShotHarness::start());
    App& a = app();
    const ShotPose field{"", kAirfield[0], kAirfield[1], 40, 80, -6, 12.0f};
    ShotPose pose = field;

    // Weather and Time: the type box, "Clear" against "Rain + Thunders".
    GuiWindow* w = open_window(kScreenCommandWeatherTime, weather_time_window_proc);
    ASSERT_NE(w, nullptr);
    choose(*w, 0);
    close(w);
    pose.name = "settings_weather_clear";
    take(pose);
    w = open_window(kScreenCommandWeatherTime, weather_time_window_proc);
    ASSERT_NE(w, nullptr);
    choose(*w, 5);
    close(w);
    pose.name = "settings_weather_rain_thunders";
    take(pose);
    w = open_window(kScreenCommandWeatherTime, weather_time_window_proc);
    ASSERT_NE(w, nullptr);
    choose(*w, 0);
    close(w);

    // The time of day the window's slider sets: noon against half past seven in the evening.
    pose.name = "settings_time_1200";
    take(pose);
    pose.name = "settings_time_1930";
    pose.time_of_day = 19.5f;
    take(pose);

    // Water Settings: the sea's surface, "Shaded" against "Ref+Ref", over the bay.
    const ShotPose bay{"", kBay[0], kBay[1], 30, 90, -12, 12.0f};
    pose = bay;
    w = open_window(kScreenCommandWaterSettings, water_settings_window_proc);
    ASSERT_NE(w, nullptr);
    choose(*w, 0);
    close(w);
    EXPECT_EQ(a.use_refmap, 0);
    pose.name = "settings_water_shaded";
    take(pose);
    w = open_window(kScreenCommandWaterSettings, water_settings_window_proc);
    ASSERT_NE(w, nullptr);
    choose(*w, 3);
    close(w);
    EXPECT_EQ(a.use_refmap, 1);
    EXPECT_EQ(a.use_refrac, 1);
    pose.name = "settings_water_ref_ref";
    take(pose);

    // Land Settings: the vegetation box off, then on again.
    pose = field;
    const uint8_t plants = a.use_plants;
    w = open_window(kScreenCommandLandSettings, land_settings_window_proc);
    ASSERT_NE(w, nullptr);
    if (a.use_plants) flip(*w, "Vegetation");
    close(w);
    EXPECT_EQ(a.use_plants, 0);
    pose.name = "settings_vegetation_off";
    take(pose);
    w = open_window(kScreenCommandLandSettings, land_settings_window_proc);
    ASSERT_NE(w, nullptr);
    flip(*w, "Vegetation");
    close(w);
    EXPECT_EQ(a.use_plants, 1);
    pose.name = "settings_vegetation_on";
    take(pose);

    // Video properties: "Best Speed" against "Best Quality", each accepted, with its frame time.
    pose = field;
    w = open_window(kScreenCommandVideoProperties, video_properties_window_proc);
    ASSERT_NE(w, nullptr);
    select(*w, "Best Speed");
    press(*w, control_with_text(*w, "Accept"));
    close(w);
    EXPECT_EQ(a.use_plants, 0) << "Best Speed leaves the plants out";
    pose.name = "settings_best_speed";
    const ShotResult speed = take(pose);
    w = open_window(kScreenCommandVideoProperties, video_properties_window_proc);
    ASSERT_NE(w, nullptr);
    select(*w, "Best Quality");
    press(*w, control_with_text(*w, "Accept"));
    close(w);
    EXPECT_EQ(a.use_plants, 1) << "Best Quality draws the plants";
    pose.name = "settings_best_quality";
    const ShotResult quality = take(pose);
    std::printf("frame: Best Speed %.1f ms (%llu draws), Best Quality %.1f ms (%llu draws)\n", speed.frame_ms,
                static_cast<unsigned long long>(speed.draws), quality.frame_ms,
                static_cast<unsigned long long>(quality.draws));
    EXPECT_LT(speed.draws, quality.draws) << "the fast preset draws less";
    a.use_plants = plants;
    ShotHarness::stop();
}

}  // namespace
