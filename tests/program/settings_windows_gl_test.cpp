// The settings windows as a player sees them, over the demo world on llvmpipe
// at 1280 x 720: each opens through its screen command, its labels, boxes and
// buttons keep clear of one another, and its picture is saved to
// /tmp/quorlan_settings (or $QUORLAN_SHOTS) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/joystick_local.h"
#include "program/wiring.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const std::string& name) { return shot_file("/tmp/quorlan_settings", name + ".png"); }

void frame(Scene&) { run_frames(1); }

bool overlap(const GuiControl& a, const GuiControl& b) {
    constexpr float kTouch = 1e-3f;  // controls that share an edge do not overlap
    return a.x1 < b.x2 - kTouch && b.x1 < a.x2 - kTouch && a.y1 < b.y2 - kTouch && b.y1 < a.y2 - kTouch;
}

bool shows_text(const GuiControl& c) {
    return c.kind == kGuiLabel || c.kind == kGuiCheckBox || c.kind == kGuiPushButton || c.kind == kGuiCutCornerButton ||
           c.kind == kGuiComboField;
}

TEST(SettingsWindowsShots, EachOpensByItsCommandWithoutOverlapsAndIsSaved) {
    TempFolder world("quorlan_settings_shots_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(open_gl_program_window(kWidth, kHeight));
    App& a = app();
    // A stick for the joystick windows: its bound axes show bars, its held button a row.
    // The offscreen window never has the focus, without which SDL holds a stick's input back.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const int stick = joystick_virtual_attach("Quorlan Flight Stick", 7, 32, 1);
    ASSERT_GE(stick, 0);
    Scene& s = scene();
    ASSERT_TRUE(s.scene_startup());
    RenderDevice* device = a.device.get();
    ASSERT_NE(device, nullptr);
    // 300 m over the middle of the demo scenery, looking east.
    ASSERT_TRUE(fly_over_first_scenery(300, 1.57f));
    frame(s);

    const struct {
        int32_t command;
        GuiWindowProc proc;
        const char* name;
    } windows[] = {
        {kScreenCommandWeatherTime, weather_time_window_proc, "weather_time"},
        {kScreenCommandDateTime, date_time_window_proc, "date_time"},
        {kScreenCommandForecastWeather, forecast_weather_window_proc, "forecast_weather"},
        {kScreenCommandAdvancedWeather, advanced_weather_window_proc, "advanced_weather"},
        {kScreenCommandWaterSettings, water_settings_window_proc, "water_settings"},
        {kScreenCommandLandSettings, land_settings_window_proc, "land_settings"},
        {kScreenCommandAtmosphereSettings, atmosphere_settings_window_proc, "atmosphere_settings"},
        {kScreenCommandVideoProperties, video_properties_window_proc, "video_properties"},
        {kScreenCommandSoundProperties, sound_properties_window_proc, "sound_properties"},
        {kScreenCommandJoystickAxes, joystick_axes_window_proc, "joystick_axes"},
        {kScreenCommandJoystickButtons, joystick_buttons_window_proc, "joystick_buttons"},
        {kScreenCommandSelectVehicle, select_vehicle_window_proc, "select_vehicle"},
    };
    // An unbound button, so that holding it runs no action.
    ASSERT_TRUE(joystick_virtual_set_axis(stick, 0, 16000));
    ASSERT_TRUE(joystick_virtual_set_button(stick, 20, true));
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        overlay().pending_screen_command = w.command;
        frame(s);
        GuiWindow* window = gui_root().gui_find_window(w.proc);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->open);
        window->alpha = 255;  // no fade-in wait
        window->fade_in = 0;
        for (int32_t i = 1; i <= window->control_count; ++i)
            for (int32_t j = i + 1; j <= window->control_count; ++j) {
                const GuiControl& c = *window->gui_control_at(i);
                const GuiControl& d = *window->gui_control_at(j);
                if (shows_text(c) && shows_text(d)) {
                    EXPECT_FALSE(overlap(c, d)) << (c.text ? c.text : "") << " over " << (d.text ? d.text : "");
                }
            }
        frame(s);
        EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path(w.name).c_str()));
        window->open = 0;
    }
    s.scene_shutdown();
    joystick_virtual_detach_all();
}

}  // namespace
