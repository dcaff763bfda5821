// A program that leaves without its shutdown (an early exit, a harness that
// never stops it) still ends cleanly: the scene's destructor runs the
// shutdown, and the services the shutdown reaches outlive the scene.
#include <gtest/gtest.h>

#include <cstdlib>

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
