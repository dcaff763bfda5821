#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/window.h"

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

// However long the frame period (a settings file may ask for days), a close
// posted meanwhile, as a signal or the close button posts it, ends the wait.
TEST(MainLoopWait, AMessageEndsEvenALongWaitWithinOneSlice) {
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "wait", 0, 0, 64, 64));
    WindowMessage msg;
    const uint32_t start = tick_count();
    EXPECT_FALSE(wait_for_message(window, 30, msg));  // nothing comes: the whole period passes
    EXPECT_GE(tick_count() - start, 30u);

    std::thread closer([&window] {
        sleep_ms(100);
        window.post_message(msg_close, 0, 0);
    });
    const uint32_t asked = tick_count();
    ASSERT_TRUE(wait_for_message(window, 0x7FFFFFFF, msg));
    const uint32_t waited = tick_count() - asked;
    closer.join();
    EXPECT_EQ(msg.message, msg_close);
    EXPECT_LT(waited, 100u + kWaitSliceMs + 500u);  // the post, one slice, and slack for a busy machine
}

}  // namespace
