// A program that leaves without its shutdown (an early exit, a harness that
// never stops it) still ends cleanly: the scene's destructor runs the
// shutdown, and the services the shutdown reaches outlive the scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/scene.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "support/temp_folder.h"

TEST(ProgramExit, LeavingWithoutTheShutdownEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Static, so that it is removed at exit after the scene's shutdown.
            static TempFolder world("quorlan_exit_");
            write_island();
            std::exit(start_headless_program() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// The same in flight over the demo world: the shutdown's last picture draws
// its trees, whose drawing must outlive the scene too.
TEST(ProgramExit, LeavingInFlightOverTreesEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static TempFolder world("quorlan_exit_flight_");
            const bool started = copy_demo_world(".") && start_headless_program() &&
                                 start_free_flight_in_window("jet", nullptr, "demo");
            if (started) scene().scene_frame_move();
            std::exit(started ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
