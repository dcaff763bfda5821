// A damaged vehicle file in a world the program runs: its 20,000 unknown keys
// show a few lines and a count in the program's own log, and every line the
// flight writes after them still finds room there.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "headless_fixture.h"
#include "platform/fault_lines.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "vehicles_content.h"

namespace {

TEST(ReaderFaults, AFloodOfUnknownKeysLeavesTheLogReadable) {
    TempFolder world("quorlan_reader_faults_");
    ASSERT_TRUE(write_vehicles_content("."));
    write_island();
    write_text("scenery/isle/allied.txt", "7.02 45.02 0.5\n");
    const std::string glider = kDemoVehicles[2];
    const std::string cfg = "vehicles/" + glider + "/vehicle.cfg";
    std::string text = read_text(cfg);
    for (int i = 0; i < 20000; ++i) text += "1 [unknown_" + std::to_string(i) + "]\n";
    write_text(cfg, text);
    ASSERT_TRUE(start_headless_program());
    LogCapture log;  // the program's log from the flight on
    ASSERT_TRUE(start_free_flight_in_window(glider.c_str(), nullptr));
    log_printf("a line after the flight's load");
    EXPECT_EQ(log.count("Paramter not recognized"), kShownFaultLines) << log.text();
    EXPECT_EQ(log.count("more like it in vehicles\\" + glider + "\\vehicle.cfg"), 1) << log.text();
    EXPECT_EQ(log.count("a line after the flight's load"), 1);
    EXPECT_EQ(log.count(kLogFullLine), 0);
    stop_test_program();
}

}  // namespace
