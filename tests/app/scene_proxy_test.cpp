// The hub's frame timer, time of day, calendar and wind.
#include "app/scene_proxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/app.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

// A fresh hub for each test, so the shared one keeps its state.
class SceneProxyTest : public testing::Test {
protected:
    // Runs one world frame of ms milliseconds.
    void frame(uint32_t ms, bool paused = false) {
        // The clock moves first, so the hub sees exactly ms since its last tick. The two flags
        // passed on say that the world is running and whether it is paused.
        now += ms;
        hub.advance_timer(now, true, paused);
    }
    SceneProxy hub;
    uint32_t now = 500000;
};

TEST_F(SceneProxyTest, DefaultsGiveTheDocumentedStartState) {
    EXPECT_FLOAT_EQ(hub.frame_time, 0.1f);
    EXPECT_FLOAT_EQ(hub.day_counter, 132.0f);
    EXPECT_FLOAT_EQ(hub.time_of_day, 12.0f);
    EXPECT_NEAR(hub.wind_x, 0, 1e-6f);
    EXPECT_NEAR(hub.wind_z, -1, 1e-6f);
    EXPECT_EQ(hub.panel_navaid_state[0], -1);
    EXPECT_EQ(hub.panel_navaid_state[3], 0);
    EXPECT_TRUE(matrix_is_identity(hub.pass_matrices[3]));
    EXPECT_EQ(hub.pass_matrices[4]._11, 0);
    EXPECT_FLOAT_EQ(hub.forecast[kForecastValues + 3], 25000);
}

TEST_F(SceneProxyTest, FrameTimeIsClampedButFpsSeesTheRawTime) {
    // Without this the first frame would measure from the hub's initial tick instead of the 2000
    // ms asked for.
    hub.last_tick = now;
    hub.frame_time = 0.01f;
    frame(2000);  // a stall counts as 100 ms
    // Each frame keeps nine tenths of the old value and takes one tenth of the new. The 2000 ms
    // stall enters as 0.1 s, giving 0.009 + 0.01 = 0.019.
    EXPECT_NEAR(hub.frame_time, 0.9f * 0.01f + 0.1f * 0.1f, 1e-6f);
    // The frame rate smooths the unclamped time: 1000 / 200.9 = 4.98, cut to 4. Thirty more stalls
    // bring the average to about 1924 ms, or 0.52 frames a second, which is cut to 0.
    EXPECT_EQ(hub.fps, 4);  // smoothed 200.9 ms
    for (int i = 0; i < 30; ++i) frame(2000);
    EXPECT_EQ(hub.fps, 0);
    EXPECT_NEAR(hub.frame_time, 0.1f, 0.01f);
    for (int i = 0; i < 60; ++i) frame(10);
    EXPECT_GT(hub.fps, 50);  // recovered over some tens of frames
    hub.frame_time = 0.01f;
    frame(0);  // a frame shorter than a millisecond counts as 1 ms
    EXPECT_NEAR(hub.frame_time, 0.9f * 0.01f + 0.1f * 0.001f, 1e-6f);
    EXPECT_FLOAT_EQ(hub.sim_step, hub.sim_rate * hub.frame_time);
}

TEST_F(SceneProxyTest, TimeOfDayFollowsTheRateAndStandsWhilePaused) {
    // This first call only sets the last tick, so that the next frame measures 100 ms.
    hub.advance_timer(now, true, false);
    // 0.1 s is where the smoothing rests under 100 ms frames (0.09 + 0.01), so each frame below
    // advances the clock by 0.1 s times the rate.
    hub.frame_time = 0.1f;
    const float start = hub.time_of_day;
    frame(100);
    // The clock counts hours, and a float near 12 moves in steps of about 1e-6, hence the loose
    // tolerance on a change of only 2.8e-5.
    EXPECT_NEAR(hub.time_of_day - start, 0.1f / 3600, 3e-6f);
    const int frames = hub.frame_count;
    const float t = hub.time_of_day;
    frame(100, true);
    EXPECT_EQ(hub.time_of_day, t);
    EXPECT_EQ(hub.frame_count, frames + 1);  // paused frames still count
    hub.sim_rate = 4;
    frame(100);
    EXPECT_NEAR(hub.time_of_day - t, 4 * 0.1f / 3600, 3e-6f);
    hub.sim_rate = 0;
    const float t2 = hub.time_of_day;
    frame(100);
    EXPECT_EQ(hub.time_of_day, t2);
    // The front end runs no clock and counts no frames.
    hub.sim_rate = 1;
    const int world_frames = hub.frame_count;
    now += 100;
    hub.advance_timer(now, false, false);
    EXPECT_EQ(hub.time_of_day, t2);
    EXPECT_EQ(hub.frame_count, world_frames);
}

TEST_F(SceneProxyTest, TimeOfDayWrapsWithTheDayCounter) {
    struct Case {
        float time, step_hours, want_time, want_days;
    };
    const Case cases[] = {
        {23.999f, 0.002f, 0.001f, 1},
        {0.001f, -0.002f, 23.999f, -1},
        {12.0f, 48.5f, 12.5f, 2},  // a huge time acceleration passes two midnights
        {23.0f, 1.0f, 24.0f, 0},   // exactly 24 is not past the wrap
    };
    for (const Case& c : cases) {
        hub.time_of_day = c.time;
        hub.day_counter = 132;
        // The step is in seconds while the clock is in hours. Setting it directly bypasses the
        // frame smoothing and clamp, which would never let a step of 48.5 hours through.
        hub.sim_step = c.step_hours * 3600;
        hub.advance_time_of_day();
        EXPECT_NEAR(hub.time_of_day, c.want_time, 1e-3f) << c.time << " + " << c.step_hours;
        EXPECT_NEAR(hub.day_counter, 132 + c.want_days * kDayCounterPerDay, 1e-5f);
    }
}

// The reflection maps' load attempts, read from the log (the maps are missing here).
struct MapLoads {
    int day = 0, night = 0;
};
// Counts every failure since the log was last cleared, so the figures are running totals and not
// loads per frame.
MapLoads map_loads() {
    static char text[kLogBufferSize];
    app().log.copy_text(text, sizeof text);
    MapLoads n;
    // The text searched for is 27 characters long, so p + 27 is what follows "ref" in the file
    // name: "night" marks the night map, anything else the day map. The loop's step then moves one
    // character on, so the same match is not found again.
    for (const char* p = text; (p = std::strstr(p, "Failed to load graphics\\ref")) != nullptr; ++p)
        ++(std::strncmp(p + 27, "night", 5) == 0 ? n.night : n.day);
    return n;
}

TEST_F(SceneProxyTest, NightSwitchLoadsTheReflectionMapOnTheNextUnpausedFrame) {
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "test", 0, 0, 64, 64));
    RenderAdapter adapter(RenderBackendKind::null);
    App& a = app();
    a.log_path = nullptr;
    a.log.clear();
    a.device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(a.device);
    // A frame without a change of night makes no attempt, so the counts below come from the
    // switches alone.
    frame(10);
    EXPECT_EQ(map_loads().night + map_loads().day, 0);
    hub.night = 1;
    frame(10, true);
    hub.night = 0;
    frame(10, true);
    EXPECT_EQ(map_loads().night + map_loads().day, 0);  // on and off again while paused: nothing to load
    hub.night = 1;
    frame(10, true);
    frame(10);
    // A second running frame with the same setting must not try again, even though the first load
    // failed: the total stays at 1.
    frame(10);
    EXPECT_EQ(map_loads().night, 1);
    EXPECT_EQ(map_loads().day, 0);
    hub.night = 0;
    frame(10);
    EXPECT_EQ(map_loads().day, 1);
    // The device was created on the local window and adapter, while the App outlives them, so it
    // has to go before they do.
    a.device.reset();
    a.log.clear();
}

TEST_F(SceneProxyTest, CalendarDateAndClock) {
    struct Case {
        float day_counter, time_of_day;
        LocalTime want;
    };
    // The day counter runs 24 units to a year of 365 days from 2005. So 132 is 5.5 years, and half
    // a year is day 182.5, rounded to 183, which is 2 July 2010. The clock's 12.51 hours split
    // into 30.6 minutes, or 30 minutes 36 seconds. In LocalTime the day of the week stands between
    // month and day.
    const Case cases[] = {
        {132.0f, 12.0f, {2010, 7, 0, 2, 12, 0, 0, 0}},
        {132.0f, 12.51f, {2010, 7, 0, 2, 12, 30, 36, 0}},
        {0.1f, 0.0f, {2005, 1, 0, 2, 0, 0, 0, 0}},       // 1.52 days rounds to day 2
        {0.0f, 0.0f, {2004, 12, 0, 31, 0, 0, 0, 0}},     // a whole year: 31 December before it
        {23.99f, 23.75f, {2005, 12, 0, 31, 23, 45, 0, 0}},
        {-0.5f, 6.25f, {2004, 12, 0, 23, 6, 15, 0, 0}},  // before the base year
    };
    for (const Case& c : cases) {
        hub.day_counter = c.day_counter;
        hub.time_of_day = c.time_of_day;
        LocalTime t;
        hub.simulated_calendar_date(t);
        SCOPED_TRACE(testing::Message() << c.day_counter << " " << c.time_of_day);
        EXPECT_EQ(t.year, c.want.year);
        EXPECT_EQ(t.month, c.want.month);
        EXPECT_EQ(t.day, c.want.day);
        EXPECT_EQ(t.hour, c.want.hour);
        EXPECT_EQ(t.minute, c.want.minute);
        EXPECT_EQ(t.second, c.want.second);
        EXPECT_EQ(t.day_of_week, 0);
        EXPECT_EQ(t.milliseconds, 0);
    }
}

TEST_F(SceneProxyTest, EveryDateSetFromTheClockComesBack) {
    // February is fixed at 28 days because the counter knows only 365-day years; neither year
    // tried is a leap year.
    const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int year : {2005, 2026}) {
        int day_of_year = 0;
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= month_days[m - 1]; ++d) {
                ++day_of_year;
                LocalTime now{uint16_t(year), uint16_t(m), 3, uint16_t(d), 17, 45, 30, 0};
                hub.set_clock_from(now, true, true);
                // For 1 March 2026, day 60: 60 * 24 / 365 = 3.945, plus 21 years * 24 = 504, gives
                // 507.945. One day is about 0.066 units, far coarser than a float at that size, so
                // rounding to the nearest day recovers the date.
                EXPECT_NEAR(hub.day_counter, day_of_year * 24.0f / 365.0f + (year - 2005) * 24.0f, 1e-3f);
                LocalTime back;
                hub.simulated_calendar_date(back);
                ASSERT_EQ(back.year, year) << m << "/" << d;
                ASSERT_EQ(back.month, m) << year << " " << d;
                ASSERT_EQ(back.day, d) << year << " " << m;
                EXPECT_EQ(back.hour, 17);
                EXPECT_EQ(back.minute, 45);
            }
        }
    }
    // The time flag alone leaves the date.
    hub.day_counter = 100;
    // The first flag takes the date and the second the time, so 6:30 becomes 6.5 and the 2030 date
    // is ignored.
    hub.set_clock_from(LocalTime{2030, 3, 0, 1, 6, 30, 0, 0}, false, true);
    EXPECT_FLOAT_EQ(hub.day_counter, 100);
    EXPECT_FLOAT_EQ(hub.time_of_day, 6.5f);
    EXPECT_TRUE(hub.scene_proxy_set_clock_from_pc(true, false));
    // With neither flag there is nothing to set, and the answer is false.
    EXPECT_FALSE(hub.scene_proxy_set_clock_from_pc(false, false));
}

TEST_F(SceneProxyTest, WindVectorPointsWhereTheAirMoves) {
    // The direction is in radians. The call stores speed and direction as given and derives the
    // vector from them, so 5 at a quarter turn lies wholly along +x.
    hub.scene_proxy_set_wind(5, kPi / 2);
    EXPECT_NEAR(hub.wind_x, 5, 1e-5f);
    EXPECT_NEAR(hub.wind_z, 0, 1e-5f);
    EXPECT_FLOAT_EQ(hub.wind_speed, 5);
    EXPECT_FLOAT_EQ(hub.wind_direction, kPi / 2);
}

}  // namespace
