/*
 * Checks the clock, events and worker threads against real time. Lower time limits sit slightly
 * under the requested wait to allow for tick rounding, and the upper one is loose so that a busy
 * machine still passes. The thread test joins two events and a mutex into a handshake: the waiter
 * times out, releases the worker, then waits for its result.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"

namespace {

TEST(Clock, TickRunsForwardAndSleepWaits) {
    uint32_t t0 = tick_count();
    sleep_ms(30);
    // Unsigned subtraction stays right even if the counter wraps between the two readings.
    uint32_t elapsed = tick_count() - t0;
    EXPECT_GE(elapsed, 29u);
    EXPECT_LT(elapsed, 2000u);

    LocalTime t = local_time();
    EXPECT_GE(t.year, 2020);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LE(t.day_of_week, 6);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.milliseconds, 999);

    // Filled beforehand so that strlen finds a terminator even if the call writes nothing.
    char name[4] = "zzz";
    (void)get_user_name(name, sizeof name);
    EXPECT_LT(std::strlen(name), sizeof name);  // cut, always terminated
}

TEST(Event, AutoResetReleasesOneWaitManualStaysSet) {
    Event automatic;
    EXPECT_FALSE(automatic.wait(0));
    automatic.set();
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));  // the wait cleared it

    // Created already set, so the first wait succeeds without set().
    Event manual(true, true);
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    uint32_t t0 = tick_count();
    EXPECT_FALSE(manual.wait(50));
    EXPECT_GE(tick_count() - t0, 45u);
}

TEST(Thread, WorkerSignalsTheWaitingThreadInSteps) {
    struct Job {
        Event go;
        Event done;
        Mutex lock;
        int steps = 0;
    } job;
    Thread worker;
    ASSERT_TRUE(worker.start(
        [](void* arg) {
            auto* j = static_cast<Job*>(arg);
            // Finishes only after the waiting thread has timed out once, so the
            // timed wait is exercised however the scheduler runs the two threads.
            (void)j->go.wait(10000);
            {
                std::lock_guard<Mutex> hold(j->lock);
                j->steps = 1;
            }
            j->done.set();
        },
        &job));
    EXPECT_FALSE(worker.start([](void*) {}, nullptr));  // one thread at a time
    EXPECT_FALSE(job.done.wait(5));
    job.go.set();
    // Bounds the waiting to about 2000 times 5 ms, ten seconds.
    int waits = 0;
    while (!job.done.wait(5) && waits < 2000) ++waits;
    worker.join();
    EXPECT_FALSE(worker.joinable());
    std::lock_guard<Mutex> hold(job.lock);
    EXPECT_EQ(job.steps, 1);
}

}  // namespace
