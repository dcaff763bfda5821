// The weather windows: each slider maps out to its value and back to its
// position and label by its own rule; the weather-type boxes; the calendar;
// and when the windows restart the drift and send the weather to the others.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "platform/clock.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "settings_fixture.h"

namespace {

// Both helpers reach into the shared proxy itself, so a test that assigns through them changes
// what the windows read.
SceneProxy& hub() { return scene_proxy(); }
// Points kForecastValues floats into the array. The slot numbers used in the tests below count
// from there, not from the array's start.
float* forecast() { return scene_proxy().forecast + kForecastValues; }

using WeatherWindows = SettingsWindowTest;

// ---- Weather and Time ----

// A slider moved to s: the value it sets and the label it then shows.
struct MoveCase {
    // The name the slider is looked up by, without the value that follows it in the label's text;
    // shown holds the full text.
    const char* label;
    float s;
    // The values live in three places (the proxy, the sky and the sea), so a row brings its own
    // reader. The lambdas capture nothing and so convert to this plain function pointer.
    float (*read)(RecordingSky&, RecordingSea&);
    float value;
    const char* shown;
};

TEST_F(WeatherWindows, EachLiveSliderSetsItsValueAndLabel) {
    // Sliders run from 0 to 255. Wind direction is s * 2 pi / 255, labelled half a turn round, so
    // pi reads 0. Speed is s / 10, and 10 m/s is 19.4 kt, cut to 19. Wave height is s / 20 but at
    // least 0.1. Low visibility is 128 + 100 s, high visibility 25000 + 500 s. Thickness takes 10
    // m a step, fog altitude and cloud base 25, cloud top 50. Volumetric clouds are s / 5 cut to a
    // whole number, so 4 gives 0. Time takes 0.09412 hours a step, a little over 24 / 255, hence
    // 24.0006 at the end.
    const MoveCase cases[] = {
        {"Wind From", 0, [](RecordingSky&, RecordingSea&) { return hub().wind_direction; }, 0, "Wind From 180"},
        {"Wind From", 127.5f, [](RecordingSky&, RecordingSea&) { return hub().wind_direction; }, kPi, "Wind From 0"},
        {"Wind Speed", 100, [](RecordingSky&, RecordingSea&) { return hub().wind_speed; }, 10, "Wind Speed 19 kt"},
        {"Wave Height", 0, [](RecordingSky&, RecordingSea& sea) { return sea.wave_height; }, 0.1f, "Wave Height 0.3 ft"},
        {"Wave Height", 255, [](RecordingSky&, RecordingSea& sea) { return sea.wave_height; }, 12.75f,
         "Wave Height 41.8 ft"},
        {"Low Visibility", 0, [](RecordingSky&, RecordingSea&) { return hub().fog_air; }, 128, "Low Visibility 128 m"},
        {"Low Visibility", 255, [](RecordingSky&, RecordingSea&) { return hub().fog_air; }, 25628,
         "Low Visibility 25628 m"},
        {"Low Clouds", 255, [](RecordingSky& sky, RecordingSea&) { return sky.cover; }, 1, "Low Clouds 100 %"},
        // The layer holds eighths: 100 / 255 is 3 of them.
        {"High Clouds", 100, [](RecordingSky& sky, RecordingSea&) { return sky.layer; }, 0.375f, "High Clouds 37 %"},
        {"Time of Day", 255, [](RecordingSky&, RecordingSea&) { return hub().time_of_day; }, 24.0006f,
         "Time of Day 24:00"},
        {"Time of Day", 207.2f, [](RecordingSky&, RecordingSea&) { return hub().time_of_day; }, 19.5017f,
         "Time of Day 19:30"},
        {"High Visibility", 0, [](RecordingSky&, RecordingSea&) { return hub().fog_max; }, 25000, "High Visibility 25000"},
        {"High Visibility", 255, [](RecordingSky&, RecordingSea&) { return hub().fog_max; }, 152500,
         "High Visibility 152500"},
        {"Cloud Thickness", 100, [](RecordingSky& sky, RecordingSea&) { return sky.size; }, 1000,
         "Cloud Thickness 3280 ft"},
        {"Fog Altitude", 10, [](RecordingSky&, RecordingSea&) { return hub().fog_alt; }, 250, "Fog Altitude 820 ft"},
        {"Cloud Base", 40, [](RecordingSky&, RecordingSea&) { return hub().cloud_base; }, 1000, "Cloud Base 3280 ft"},
        {"Cloud Top", 255, [](RecordingSky&, RecordingSea&) { return hub().cloud_high; }, 12750, "Cloud Top 41830 ft"},
        {"Volumetric Clouds", 255, [](RecordingSky& sky, RecordingSea&) { return float(sky.volumetric); }, 51,
         "Volumetric Clouds 51"},
        {"Volumetric Clouds", 4, [](RecordingSky& sky, RecordingSea&) { return float(sky.volumetric); }, 0,
         "Volumetric Clouds 0"},
    };
    open(weather_time_window_proc);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.s));
        EXPECT_EQ(move(c.label, c.s), c.shown);
        // The values run from 0 to 152500, so the tolerance is relative; the small fixed part is
        // what remains for a row that expects 0.
        EXPECT_NEAR(c.read(sky_, sea_), c.value, 1e-4f * std::fabs(c.value) + 1e-5f);
    }
    EXPECT_NEAR(hub().wind_speed, 10, 1e-5f) << "the direction's move kept the speed";
}

// A value as the window opens on it: where its slider stands and what its label says.
struct ShowCase {
    const char* label;
    // Puts the value in place before the window opens. No slider moves in this test, so the way
    // from value to position and label is checked alone.
    void (*set)(RecordingSky&, RecordingSea&);
    float position;
    const char* shown;
};

TEST_F(WeatherWindows, EachLiveValueOpensAtItsSliderPositionAndLabel) {
    // The positions undo the rules of the moves: a speed of 5 stands at 50, a cloud top of 3000 at
    // 60, a layer of 0.125 at 0.125 * 255 = 31.875. A direction of -pi / 2 lies before the
    // slider's start, so it stands at 0, while the label still turns it by 180 degrees and reads
    // 90.
    const ShowCase cases[] = {
        // Out with +128, back with -100: the slider creeps by 0.28 a round trip.
        {"Low Visibility", [](RecordingSky&, RecordingSea&) { hub().fog_air = 128; }, 0.28f, "Low Visibility 128 m"},
        {"Wind From", [](RecordingSky&, RecordingSea&) { hub().scene_proxy_set_wind(1, kPi); }, 127.5f, "Wind From 0"},
        {"Wind From", [](RecordingSky&, RecordingSea&) { hub().scene_proxy_set_wind(1, 0); }, 0, "Wind From 180"},
        {"Wind From", [](RecordingSky&, RecordingSea&) { hub().scene_proxy_set_wind(1, -kPi / 2); }, 0, "Wind From 90"},
        {"Wind Speed", [](RecordingSky&, RecordingSea&) { hub().wind_speed = 5; }, 50, "Wind Speed 9 kt"},
        {"Wave Height", [](RecordingSky&, RecordingSea& sea) { sea.wave_height = 2; }, 40, "Wave Height 6.6 ft"},
        {"High Clouds", [](RecordingSky& sky, RecordingSea&) { sky.layer = 0.125f; }, 31.875f, "High Clouds 12 %"},
        {"Time of Day", [](RecordingSky&, RecordingSea&) { hub().time_of_day = 12; }, 127.5f, "Time of Day 12:00"},
        {"Cloud Thickness", [](RecordingSky& sky, RecordingSea&) { sky.size = 1000; }, 100, "Cloud Thickness 3280 ft"},
        {"Cloud Top", [](RecordingSky&, RecordingSea&) { hub().cloud_high = 3000; }, 60, "Cloud Top 9842 ft"},
        {"Volumetric Clouds", [](RecordingSky& sky, RecordingSea&) { sky.volumetric = 10; }, 50, "Volumetric Clouds 10"},
        // Beyond the slider's reach it stops at its end; the label tells the truth.
        {"High Visibility", [](RecordingSky&, RecordingSea&) { hub().fog_max = 1e9f; }, 255, "High Visibility 1000000000"},
        {"Fog Altitude", [](RecordingSky&, RecordingSea&) { hub().fog_alt = -50; }, 0, "Fog Altitude -164 ft"},
        // A value a situation or a peer made non-finite shows as 0.
        {"Wind Speed", [](RecordingSky&, RecordingSea&) { hub().wind_speed = NAN; }, 0, "Wind Speed 0 kt"},
        {"Cloud Base", [](RecordingSky&, RecordingSea&) { hub().cloud_base = INFINITY; }, 0, "Cloud Base 0 ft"},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.shown);
        c.set(sky_, sea_);
        // Opened anew for the row, since position and label are worked out from the value on
        // opening.
        open(weather_time_window_proc);
        EXPECT_NEAR(position(c.label), c.position, 1e-3f);
        // An assertion, because the next line reads through the pointer.
        ASSERT_NE(label(c.label), nullptr);
        EXPECT_STREQ(label(c.label)->text, c.shown);
    }
    // The NaN set by the last Wind Speed row has been through two openings by now, its own and
    // that of the Cloud Base row. It would be gone if opening stored the 0 that the label shows.
    EXPECT_TRUE(std::isnan(hub().wind_speed)) << "opening the window wrote a shown value back";
}

// Every position of every slider of every weather window gives a finite value.
TEST_F(WeatherWindows, NoSliderPositionGivesANonFiniteValue) {
    // The live and forecast windows share twelve sliders; Volumetric Clouds belongs to the first
    // and Water Level to the second. A slider added to a window has to be named here to be swept.
    const struct {
        GuiWindowProc proc;
        std::vector<const char*> labels;
    } windows[] = {
        {weather_time_window_proc,
         {"Wind From", "Wind Speed", "Wave Height", "Low Visibility", "Low Clouds", "High Clouds", "Time of Day",
          "High Visibility", "Cloud Thickness", "Fog Altitude", "Cloud Base", "Cloud Top", "Volumetric Clouds"}},
        {forecast_weather_window_proc,
         {"Wind From", "Wind Speed", "Wave Height", "Low Visibility", "Low Clouds", "High Clouds", "Time of Day",
          "High Visibility", "Cloud Thickness", "Fog Altitude", "Cloud Base", "Cloud Top", "Water Level"}},
        {date_time_window_proc, {"Date", "Year", "Time of Day", "Visible Stars"}},
        {advanced_weather_window_proc,
         {"Thermal Radius", "Thermal Vy", "Cloud Suck", "Active Thermals", "Gust Size", "Horizontal Speed",
          "Vertical Speed"}},
    };
    hub().wind_speed = NAN;  // as a peer may have sent it
    for (const auto& w : windows) {
        open(w.proc);
        for (const char* l : w.labels) {
            SCOPED_TRACE(l);
            ASSERT_NE(slider(l), nullptr);
            // All 256 whole positions are tried, which for the 37 sliders makes 9472 moves. The
            // returned label does not matter here, hence the cast.
            for (int s = 0; s <= 255; ++s) (void)move(l, float(s));
        }
    }
    const SceneProxy& h = hub();
    // wind_x and wind_z have no slider of their own in the table above, but they belong to the
    // wind that the first two sliders set, and that wind began with a NaN speed.
    for (float v : {h.wind_direction, h.wind_x, h.wind_z, h.fog_air, h.fog_max, h.fog_alt, h.cloud_base, h.cloud_high,
                    h.time_of_day, h.day_counter, h.thermal_rd, h.thermal_vy, h.buffet_cell_size, h.buffet_scale_x,
                    h.buffet_scale_y, sky_.cover, sky_.layer, sky_.size, sky_.suck, sea_.wave_height})
        EXPECT_TRUE(std::isfinite(v));
    for (int i = 0; i < kForecastValues; ++i) EXPECT_TRUE(std::isfinite(forecast()[i])) << "forecast value " << i;
}

TEST_F(WeatherWindows, LiveSlidersRebuildWhatTheirValueShapes) {
    open(weather_time_window_proc);
    // The streaks are refilled only while see_field is on; it is turned off further down to show
    // the other case.
    app().see_field = 1;
    (void)move("Wind Speed", 50);
    (void)move("Wind From", 50);
    // One build for the speed and one for the direction.
    EXPECT_EQ(sea_.spectrum_builds, 2);
    EXPECT_EQ(sky_.streak_fills, 2) << "the shown streaks follow the wind";
    EXPECT_EQ(sky_.streak_regenerations, 0) << "the streaks keep their places";
    app().see_field = 0;
    (void)move("Wind From", 60);
    EXPECT_EQ(sky_.streak_fills, 2);
    (void)move("Low Visibility", 60);
    // The third build came from the Wind From move to 60, which still reshapes the sea with the
    // streaks hidden. Low Visibility added none.
    EXPECT_EQ(sea_.spectrum_builds, 3);
    EXPECT_EQ(sky_.snapshots, 0) << "a slider alone does not restart the drift";
    // Moving sliders sends nothing to the others; the record goes out when the window closes, a
    // tab is pressed or a weather type is chosen.
    EXPECT_EQ(net_.weather_records, 0);

    // With the drift on, the time shows the whole window anew.
    hub().fog_air = 9000;
    // The 9000 was written behind the window's back. Without the forecast a time move leaves the
    // other labels alone, so this one still shows the last drag, 128 + 100 * 60 = 6128. With the
    // forecast on, the same move reads every value again and finds the 9000.
    app().use_forecast = 0;
    (void)move("Time of Day", 100);
    EXPECT_STREQ(label("Low Visibility")->text, "Low Visibility 6128 m");
    app().use_forecast = 1;
    (void)move("Time of Day", 100);
    EXPECT_STREQ(label("Low Visibility")->text, "Low Visibility 9000 m");
}

// ---- Weather types ----

TEST_F(WeatherWindows, AWeatherTypeSetsItsWeather) {
    // Rows stand in the order of kWeatherTypeNames, since the same index picks the row, the name
    // and the entry of the box. Inserting a type in one place only would pair names with the wrong
    // weather.
    const struct {
        float rain, hail, snow;
        bool thunder;
        float visibility, cover;
    } types[kWeatherTypes] = {
        {0, 0, 0, false, 25000, 0},   {0, 0, 0, false, 20000, 0.2f}, {0, 0, 0, false, 5000, 0.5f},
        {0, 0, 0, true, 5000, 0.5f},  {1, 0, 0, false, 5000, 0.5f},  {1, 0, 0, true, 5000, 0.5f},
        {0, 1, 0, false, 5000, 0.5f}, {0, 1, 0, true, 5000, 0.5f},   {0, 0, 1, false, 5000, 0.5f},
    };
    // Any base that differs from the 0 given to the fog below will do. 700 m is 2296.6 ft, which
    // the label cuts to 2296.
    hub().cloud_base = 700;
    open(weather_time_window_proc);
    for (int i = 0; i < kWeatherTypes; ++i) {
        SCOPED_TRACE(kWeatherTypeNames[i]);
        // The layer, the volumetric clouds and the fog altitude are set to values the choice must
        // overwrite. Without this, the results of the previous type would satisfy the checks for
        // the next one.
        sky_.layer = 0.5f;
        sky_.volumetric = 9;
        hub().fog_alt = 0;
        // The counters keep growing over the nine types, so the checks compare with the counts
        // taken just before the choice.
        const int snapshots = sky_.snapshots, records = net_.weather_records;
        choose(i);
        EXPECT_EQ(sky_.precipitation[0], types[i].rain);
        EXPECT_EQ(sky_.precipitation[1], types[i].hail);
        EXPECT_EQ(sky_.precipitation[2], types[i].snow);
        EXPECT_EQ(sky_.thunder, types[i].thunder);
        EXPECT_EQ(hub().fog_air, types[i].visibility);
        EXPECT_EQ(sky_.cover, types[i].cover);
        EXPECT_EQ(sky_.layer, 0);
        EXPECT_EQ(sky_.volumetric, 0);
        EXPECT_EQ(hub().fog_alt, 700) << "the fog reaches the cloud base";
        EXPECT_EQ(label("Fog Altitude")->text, std::string("Fog Altitude 2296 ft"));
        EXPECT_EQ(sky_.snapshots, snapshots + 1) << "the drift starts from the chosen weather";
        EXPECT_EQ(net_.weather_records, records + 1);
        // Opened again, the window names the weather it was given.
        window_.gui_send(kGuiReactivated);
        // The name is found again from the weather itself. Scattered, for instance, sets a cover
        // of 0.2 and a visibility of 20000, which is enough to be told apart from Cloudy; the next
        // test has the limit.
        EXPECT_EQ(combo_text(), kWeatherTypeNames[i]);
    }
}

TEST_F(WeatherWindows, TheRefreshNamesThePresentWeatherFirstMatchFirst) {
    // Snow goes before hail and hail before rain, whatever else is set; thunder then adds to hail
    // and rain but not to snow. Without precipitation, either a layer or a cover counts as cloud:
    // with thunder it is Cloudy + Thunders, otherwise Scattered from 15000 m of visibility and
    // Cloudy below. With no cloud at all it is Clear, even when thunder is on.
    const struct {
        float rain, hail, snow;
        bool thunder;
        float layer, cover, visibility;
        const char* type;
    } cases[] = {
        {1, 1, 1, true, 1, 1, 100, "Snow"},
        {1, 1, 0, true, 1, 1, 100, "Hail + Thunders"},
        {1, 1, 0, false, 0, 0, 100, "Hail"},
        {1, 0, 0, true, 0, 0, 100, "Rain + Thunders"},
        {1, 0, 0, false, 0, 0, 100, "Rain"},
        {0, 0, 0, true, 0.125f, 0, 100, "Cloudy + Thunders"},
        {0, 0, 0, false, 0, 0.2f, 15000, "Scattered"},
        {0, 0, 0, false, 0.125f, 0, 14999, "Cloudy"},
        {0, 0, 0, true, 0, 0, 100, "Clear"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        sky_.precipitation[0] = c.rain, sky_.precipitation[1] = c.hail, sky_.precipitation[2] = c.snow;
        sky_.thunder = c.thunder, sky_.layer = c.layer, sky_.cover = c.cover;
        hub().fog_air = c.visibility;
        open(weather_time_window_proc);
        EXPECT_EQ(combo_text(), c.type);
    }
    // "Scattered", then the visibility below 15 km: the refresh calls it cloudy.
    choose(1);
    (void)move("Low Visibility", 100);
    // The slider at 100 set 128 + 100 * 100 = 10128 m, and the cover of 0.2 from the choice is
    // still there, so the cloud now falls under Cloudy.
    window_.gui_send(kGuiReactivated);
    EXPECT_EQ(combo_text(), "Cloudy");
}

// ---- Forecast ----

TEST_F(WeatherWindows, ForecastSlidersChangeOnlyTheForecast) {
    const struct {
        const char* label;
        float s;
        // Index into forecast(). It does not follow the order of the sliders in the window tables:
        // Fog Altitude is 9, after the cloud base and top.
        int slot;
        float value;
        const char* shown;
    } cases[] = {
        {"Wind From", 0, 0, 0, "Wind From 180"},
        {"Wind Speed", 100, 1, 10, "Wind Speed 19 kt"},
        {"Wave Height", 0, 2, 0.1f, "Wave Height 0.3 ft"},
        {"Low Visibility", 0, 3, 128, "Low Visibility 128 m"},
        {"Low Clouds", 51, 4, 0.2f, "Low Clouds 20 %"},
        {"High Clouds", 255, 5, 1, "High Clouds 100 %"},
        {"Time of Day", 255, 6, 24.0006f, "Time of Day 24:00"},
        {"Cloud Base", 40, 7, 1000, "Cloud Base 3280 ft"},
        {"Cloud Top", 60, 8, 3000, "Cloud Top 9842 ft"},
        {"Fog Altitude", 10, 9, 250, "Fog Altitude 820 ft"},
        {"High Visibility", 255, 10, 152500, "High Visibility 152500"},
        {"Cloud Thickness", 100, 11, 1000, "Cloud Thickness 3280 ft"},
    };
    // A speed of 3 and a direction of 1 differ from the 10 and 0 that the forecast sliders are
    // about to set, so a slider that reached the live wind would show up below.
    hub().scene_proxy_set_wind(3, 1);
    const float fog = hub().fog_air, time = hub().time_of_day;
    open(forecast_weather_window_proc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(move(c.label, c.s), c.shown);
        // The expected values are zero or more, so this tolerance needs no absolute value.
        EXPECT_NEAR(forecast()[c.slot], c.value, 1e-4f * c.value + 1e-5f);
    }
    EXPECT_EQ(hub().wind_direction, 1);
    EXPECT_EQ(hub().wind_speed, 3);
    EXPECT_EQ(hub().fog_air, fog);
    EXPECT_EQ(hub().time_of_day, time);
    // Wind moves in the live window rebuild the sea's spectrum; the same moves here must not.
    EXPECT_EQ(sea_.spectrum_builds, 0);
    EXPECT_EQ(sky_.cover, 0);
    window_.gui_send(kGuiClose);
    EXPECT_EQ(net_.weather_records, 0) << "the forecast sends nothing on close";
    EXPECT_EQ(sky_.snapshots, 0);
}

TEST_F(WeatherWindows, TheForecastIndexNamesItsTypeByRange) {
    // A range includes its upper end: 1.0 is still Clear and 1.01 already Scattered. Past 8 it
    // stays Snow, however large, and a negative or NaN index falls back to Clear.
    const struct {
        float index;
        const char* type;
    } cases[] = {{0.5f, "Clear"},       {1.0f, "Clear"},           {1.01f, "Scattered"},
                 {2.5f, "Cloudy"},      {3.5f, "Cloudy + Thunders"}, {4.5f, "Rain"},
                 {5.5f, "Rain + Thunders"}, {6.5f, "Hail"},       {7.5f, "Hail + Thunders"},
                 {8.01f, "Snow"},       {100, "Snow"},            {-3, "Clear"},
                 {NAN, "Clear"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Slot 13 holds the weather type's index. It has no slider and is set through the box
        // alone.
        forecast()[13] = c.index;
        open(forecast_weather_window_proc);
        EXPECT_EQ(combo_text(), c.type);
    }
    // A choice sets the index at the middle of its range and the type's visibility and clouds.
    forecast()[7] = 640;
    // A layer that the choice has to clear; left at 0, the check of slot 5 below would prove
    // nothing.
    forecast()[5] = 0.7f;
    choose(5);
    EXPECT_EQ(forecast()[13], 5.5f);
    EXPECT_EQ(forecast()[3], 5000);
    EXPECT_EQ(forecast()[9], 640) << "the fog reaches the forecast's cloud base";
    EXPECT_EQ(forecast()[4], 0.5f);
    EXPECT_EQ(forecast()[5], 0);
    // Type 5, chosen in the live window, would have set the rain to 1.
    EXPECT_EQ(sky_.precipitation[0], 0) << "the live weather stays";
}

// Each drag moves the level at most 31.875 m from where the last one ended;
// the water window's level is its own.
TEST_F(WeatherWindows, TheForecastLevelMovesFromWhereTheLastDragEnded) {
    open(forecast_weather_window_proc);
    forecast()[12] = 2;
    // The level was written straight into the slot. The release puts the slider back in the
    // middle, and the next drag counts from 2.
    release("Water Level");
    EXPECT_FLOAT_EQ(position("Water Level"), 127.5f);
    // A step is 0.25 m and the middle is 127.5, so the end adds 127.5 / 4 = 31.875: 2 + 31.875 =
    // 33.875, shown as 33.9.
    EXPECT_EQ(move("Water Level", 255), "Water Level 33.9");
    EXPECT_FLOAT_EQ(forecast()[12], 33.875f);
    release("Water Level");
    EXPECT_FLOAT_EQ(position("Water Level"), 127.5f);
    (void)move("Water Level", 255);
    EXPECT_FLOAT_EQ(forecast()[12], 65.75f);
    (void)move("Water Level", 0);
    // No release came in between, so both ends count from the same 33.875: 255 gave 65.75 and 0
    // gives 33.875 - 31.875 = 2.
    EXPECT_FLOAT_EQ(forecast()[12], 2.0f);
    EXPECT_EQ(hub().sea_level, 0) << "the live sea stays";
}

// ---- Date and Time ----

TEST_F(WeatherWindows, TheDateWindowReadsTheDateValue) {
    // A year is 24 units long and 0 is the start of 2005. The whole part of date / 24, rounded
    // down, gives the year, and the rest times 365 / 24 the day: -300 / 24 is -12.5, so the year
    // is 2005 - 13 = 1992 and half a year is left, day 183, the 2nd of July. Labels are day /
    // month / year. The year slider stands at 127.5 plus the years since 2005, and a NaN date
    // reads as 0.
    const struct {
        float date, time;
        const char *day, *year;
        float date_position, year_position;
    } cases[] = {
        {0, 12, "Date = 01 / 01 / 2005", "Year = 2005", 0, 127.5f},
        {60 * 24 / 365.0f, 12, "Date = 01 / 03 / 2005", "Year = 2005", 60 * 255 / 365.0f, 127.5f},
        {23.99f, 12, "Date = 31 / 12 / 2005", "Year = 2005", 255, 127.5f},
        {24 + 100 * 24 / 365.0f, 12, "Date = 10 / 04 / 2006", "Year = 2006", 100 * 255 / 365.0f, 128.5f},
        // Before 2005 the year is not one late.
        {-24, 12, "Date = 01 / 01 / 2004", "Year = 2004", 0, 126.5f},
        {-12, 12, "Date = 02 / 07 / 2004", "Year = 2004", 183 * 255 / 365.0f, 126.5f},
        // Before 1995 still a day of the year.
        {-300, 12, "Date = 02 / 07 / 1992", "Year = 1992", 183 * 255 / 365.0f, 114.5f},
        {NAN, 12, "Date = 01 / 01 / 2005", "Year = 2005", 0, 127.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        hub().day_counter = c.date;
        hub().time_of_day = c.time;
        open(date_time_window_proc);
        // Guards the reads through the label pointers that follow.
        ASSERT_NE(label("Date"), nullptr);
        EXPECT_STREQ(label("Date")->text, c.day);
        EXPECT_STREQ(label("Year")->text, c.year);
        EXPECT_NEAR(position("Date"), c.date_position, 1e-3f);
        EXPECT_NEAR(position("Year"), c.year_position, 1e-3f);
    }
    hub().time_of_day = 19.5f;
    open(date_time_window_proc);
    EXPECT_STREQ(label("Time of Day")->text, "Time of Day 19:30");
    // Back from a value, the time uses 255 / 24 = 10.625 steps an hour: 19.5 * 10.625 = 207.1875.
    EXPECT_NEAR(position("Time of Day"), 207.1875f, 1e-3f);
    // The number of stars joins this label only once the slider has moved, as the next test shows.
    EXPECT_STREQ(label("Visible Stars")->text, "Visible Stars");
}

TEST_F(WeatherWindows, TheDateSlidersBuildTheDateValue) {
    hub().day_counter = 0;
    open(date_time_window_proc);
    EXPECT_EQ(move("Date", 255), "Date = 31 / 12 / 2005");
    // The slider's end is day 365, and 365 * 24 / 365 is one whole year.
    EXPECT_FLOAT_EQ(hub().day_counter, 24);
    EXPECT_EQ(move("Date", 0), "Date = 01 / 01 / 2005");
    EXPECT_EQ(move("Year", 0), "Year = 1878");
    // Moving the year rewrites the date's label too and keeps the day. The slider reaches 127
    // years either way, since the half step at the ends is cut off: 2005 - 127 = 1878 and 2005 +
    // 127 = 2132.
    EXPECT_STREQ(label("Date")->text, "Date = 01 / 01 / 1878");
    EXPECT_FLOAT_EQ(hub().day_counter, -127 * 24);
    EXPECT_EQ(move("Year", 255), "Year = 2132");
    (void)move("Date", 41.92f);  // day 60
    EXPECT_STREQ(label("Date")->text, "Date = 01 / 03 / 2132");
    // 41.92 * 365 / 255 is 60.0, so the value is 60 days' worth plus 127 years of 24.
    EXPECT_NEAR(hub().day_counter, 60 * 24 / 365.0f + 127 * 24, 1e-3f);
    EXPECT_EQ(move("Time of Day", 255), "Time of Day 24:00");
    EXPECT_NEAR(hub().time_of_day, 24.0006f, 1e-4f);

    // 600 stars asked, 512 loaded: the sky draws what it has, the setting stays.
    EXPECT_EQ(move("Visible Stars", 100), "Visible Stars 600");
    EXPECT_EQ(sky_.visible_stars, 600);
    open(date_time_window_proc);
    // Six stars a step. The slider opens from the 600 asked for, not from the 512 loaded, so it
    // comes back to 100.
    EXPECT_NEAR(position("Visible Stars"), 100, 1e-3f);
    EXPECT_EQ(net_.weather_records, 0);
    window_.gui_send(kGuiClose);
    EXPECT_EQ(net_.weather_records, 1);
}

// Stands in for the clock so that the date does not depend on the day the test runs. The 1st of
// March follows February, so the day of the year needs two month lengths.
LocalTime first_of_march() {
    LocalTime t;
    t.year = 2005, t.month = 3, t.day = 1, t.hour = 10, t.minute = 30;
    return t;
}

TEST_F(WeatherWindows, SetTimeToNowCopiesTheClock) {
    // The clock is shared state reached by reference. It is put back right after the press, since
    // tests that run later read the same one.
    const LocalClock saved = date_time_clock();
    date_time_clock() = first_of_march;
    // 50 lies in 2007 (50 / 24 is a little over 2), so a press that did nothing would leave the
    // wrong year in the label.
    hub().day_counter = 50;
    open(date_time_window_proc);
    press(window_, control_with_text(window_, "Set time to Now"));
    date_time_clock() = saved;
    EXPECT_STREQ(label("Date")->text, "Date = 01 / 03 / 2005");
    EXPECT_STREQ(label("Year")->text, "Year = 2005");
    EXPECT_STREQ(label("Time of Day")->text, "Time of Day 10:30");
    EXPECT_FLOAT_EQ(hub().day_counter, 60 * 24 / 365.0f) << "day of year 60: the lengths of January and February plus 1";
    EXPECT_FLOAT_EQ(hub().time_of_day, 10.5f);
    EXPECT_NEAR(position("Date"), 60 * 255 / 365.0f, 1e-3f);
    EXPECT_NEAR(position("Year"), 127.5f, 1e-3f);
    EXPECT_NEAR(position("Time of Day"), 111.5625f, 1e-3f);
    // The button changes the date and time but sends no record, and the window stays open; the
    // sending is left to the close.
    EXPECT_EQ(net_.weather_records, 0);
    EXPECT_TRUE(window_.open);
}

// ---- Advanced Weather ----

TEST_F(WeatherWindows, AdvancedSlidersSetThermalsSuckAndGusts) {
    const struct {
        const char* label;
        float s;
        float (*read)(RecordingSky&);
        float value;
        const char* shown;
        // How much the move adds to the two counters. A new number of thermals places them again;
        // the four thermal and suck sliders refill the streaks, the gust sliders do neither.
        int thermal_spawns, streak_fills;
        float position;  // where the slider stands when the window opens on the value
    } cases[] = {
        {"Thermal Radius", 150, [](RecordingSky&) { return hub().thermal_rd; }, 150, "Thermal Radius 150.0 m", 0, 1, 150},
        {"Thermal Vy", 25, [](RecordingSky&) { return hub().thermal_vy; }, 2.5f, "Thermal Vy 2.5 m/s", 0, 1, 25},
        {"Cloud Suck", 30, [](RecordingSky& sky) { return sky.suck; }, 3, "Cloud Suck 3.0 m/s", 0, 1, 30},
        {"Active Thermals", 7.6f, [](RecordingSky&) { return float(hub().thermal_num); }, 7, "Active Thermals 7", 1, 1,
         7},
        {"Gust Size", 0, [](RecordingSky&) { return hub().buffet_cell_size; }, 1, "Gust Size 1.0 m", 0, 0, 10},
        {"Gust Size", 255, [](RecordingSky&) { return hub().buffet_cell_size; }, 25.5f, "Gust Size 25.5 m", 0, 0, 255},
        {"Horizontal Speed", 255, [](RecordingSky&) { return hub().buffet_scale_x; }, 10.2f,
         "Horizontal Speed 10.2 m/s", 0, 0, 255},
        {"Vertical Speed", 25, [](RecordingSky&) { return hub().buffet_scale_y; }, 1, "Vertical Speed 1.0 m/s", 0, 0,
         25},
    };
    // Needed for the expected fills, as hidden streaks are not refilled.
    app().see_field = 1;
    open(advanced_weather_window_proc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Counted around the move alone. The window is opened again after the differences are
        // checked, so nothing that opening does can enter them.
        const int spawns = land_.thermal_spawns, fills = sky_.streak_fills;
        EXPECT_EQ(move(c.label, c.s), c.shown);
        EXPECT_NEAR(c.read(sky_), c.value, 1e-4f * c.value);
        EXPECT_EQ(land_.thermal_spawns - spawns, c.thermal_spawns);
        EXPECT_EQ(sky_.streak_fills - fills, c.streak_fills);
        open(advanced_weather_window_proc);  // and back from the value
        // Two rows do not come back to where they were dragged: 7.6 thermals were cut to 7, and a
        // gust size of 0 was raised to the least size of 1 m, which stands at 10.
        EXPECT_NEAR(position(c.label), c.position, 1e-3f);
    }
}

TEST_F(WeatherWindows, AdvancedBoxesCopyTheirOptionsAtOnce) {
    App& a = app();
    // A mix of ones and zeros, so that a box tied to the wrong option is likely to show.
    a.see_thermals = 1, a.use_wind_shadow = 0, a.use_buffet = 0, a.use_forecast = 1;
    open(advanced_weather_window_proc);
    const char* boxes[] = {"Show Thermals", "Wind Shadows", "Wind Gusts", "Use Forecast"};
    const uint8_t expected[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(control_with_text(window_, boxes[i])->on, expected[i]) << boxes[i];
    // The toolkit flips a box on release; the window then copies all four.
    for (const char* b : boxes) control_with_text(window_, b)->on ^= 1;
    // One press is enough for all four. It leaves the box's own state as the flip above set it,
    // which is why Wind Gusts ends at 1.
    press(window_, control_with_text(window_, "Wind Gusts"));
    EXPECT_EQ(a.see_thermals, 0);
    EXPECT_EQ(a.use_wind_shadow, 1);
    EXPECT_EQ(a.use_buffet, 1);
    EXPECT_EQ(a.use_forecast, 0);

    press(window_, control_with_text(window_, "Other Options >>"));
    // The press only leaves a command behind for the overlay; the other window is not opened here.
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandAtmosphereSettings);
    EXPECT_FALSE(window_.open);
    // The one record comes from leaving through this button; the press on the box before it sent
    // none.
    EXPECT_EQ(net_.weather_records, 1);
}

// ---- Tabs and closes ----

TEST_F(WeatherWindows, TabsHideTheWindowSendTheWeatherAndAskForTheirWindow) {
    // Four windows by four tabs, so a window's own tab is pressed too and behaves like the others.
    const GuiWindowProc windows[] = {weather_time_window_proc, date_time_window_proc, forecast_weather_window_proc,
                                     advanced_weather_window_proc};
    const struct {
        const char* tab;
        int32_t command;
    } tabs[] = {{"Weather", kScreenCommandWeatherTime},
                {"Time", kScreenCommandDateTime},
                {"Forecast", kScreenCommandForecastWeather},
                {"Advanced", kScreenCommandAdvancedWeather}};
    for (GuiWindowProc proc : windows) {
        for (const auto& t : tabs) {
            SCOPED_TRACE(t.tab);
            open(proc);
            // A closed window would lose its controls, so an unchanged count tells hiding from
            // closing.
            const int controls = window_.control_count, records = net_.weather_records;
            press(window_, control_with_text(window_, t.tab));
            EXPECT_EQ(overlay().pending_screen_command, t.command);
            EXPECT_FALSE(window_.open) << "hidden";
            EXPECT_EQ(window_.control_count, controls) << "not closed";
            // This holds for the forecast window as well, although its close sends nothing.
            EXPECT_EQ(net_.weather_records, records + 1);
            // Leaving by a tab does not restart the drift, not even from Weather and Time, whose
            // close does.
            EXPECT_EQ(sky_.snapshots, 0);
        }
    }
}

TEST_F(WeatherWindows, ClosingSendsTheWeatherAndRestartsTheDriftOnlyFromWeatherAndTime) {
    const struct {
        GuiWindowProc proc;
        int snapshots, records;
    } cases[] = {
        {weather_time_window_proc, 1, 1},
        {date_time_window_proc, 0, 1},
        {forecast_weather_window_proc, 0, 0},
        {advanced_weather_window_proc, 0, 1},
    };
    for (const auto& c : cases) {
        // Cleared before the window opens, so the expected numbers cover the opening and the close
        // together.
        sky_.snapshots = net_.weather_records = 0;
        open(c.proc);
        window_.gui_close();
        EXPECT_EQ(sky_.snapshots, c.snapshots);
        EXPECT_EQ(net_.weather_records, c.records);
        EXPECT_FALSE(window_.open);
    }
}

// Commands 9 and 10 keep at most one of Weather and Time and Date and Time.
TEST_F(WeatherWindows, WeatherAndDateReplaceEachOther) {
    // The links are shared by the whole program. They are saved here and put back at the end, so
    // that later tests find the windows they expect.
    const GuiLinks saved = gui_links();
    gui_links().screen[kScreenCommandWeatherTime] = weather_time_window_proc;
    gui_links().screen[kScreenCommandDateTime] = date_time_window_proc;
    GuiWindow root;
    root.kind = kGuiMenuBar;
    // Weather comes twice, so the replacement is checked in both directions; the first round
    // starts with neither window open.
    for (int32_t command : {kScreenCommandWeatherTime, kScreenCommandDateTime, kScreenCommandWeatherTime}) {
        overlay().pending_screen_command = command;
        // Setting the command only queues it; this call opens the asked window and removes the
        // other.
        gui_run_pending_command(root);
        const bool weather = command == kScreenCommandWeatherTime;
        EXPECT_EQ(root.gui_find_window(weather_time_window_proc) != nullptr, weather);
        EXPECT_EQ(root.gui_find_window(date_time_window_proc) != nullptr, !weather);
    }
    gui_links() = saved;
}

}  // namespace
