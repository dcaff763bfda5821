#include "app/main_loop.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameSleep, SleepsThePeriodLessTheWork) {
    struct Case {
        float frame_time;  // smoothed, seconds
        int period, previous, sleep;
    } cases[] = {
        {0.025f, 10, 0, 0},     // a long frame never sleeps a negative time
        {0.010f, 10, 6, 6},     // work 4 ms
        {0.0147f, 10, 5, 1},    // work 9.7 truncates to 9
        {0.003f, 10, 6, 10},    // frame time below the previous sleep: work floors at 0
        {0.0f, 100, 0, 100},    // minimised period
        {0.150f, 100, 40, 0},   // minimised, work 110 ms
        {1.0e9f, 10, 0, 0},     // absurd frame time
    };
    for (const Case& c : cases) {
        int previous = c.previous;
        EXPECT_EQ(frame_sleep_ms(c.frame_time, c.period, previous), c.sleep) << c.frame_time;
        EXPECT_EQ(previous, c.sleep);  // remembered for the next frame of the branch
    }
}

}  // namespace
