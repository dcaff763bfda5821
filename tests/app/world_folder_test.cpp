#include "app/world_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

// Started outside its world the game says so, on standard error, in the log
// and in a box, and then goes on.
TEST(WorldFolder, StartingWhereNoContentIsFoundIsReported) {
    TempFolder folder("quorlan_world_");
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "world", 0, 0, 64, 64));
    app().log_path = nullptr;  // no log file from the test program
    app().log.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(report_missing_world(&window));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No game content in"), std::string::npos) << err;
    EXPECT_NE(std::string(window.requests().message_box).find("No game content in"), std::string::npos);
    char text[512];
    app().log.copy_text(text, sizeof text);
    EXPECT_NE(std::string(text).find("No game content in"), std::string::npos) << text;

    // Any world folder present, whatever its letter case, is enough.
    std::filesystem::create_directories("Sounds");
    window.show_message_box("", "");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(report_missing_world(&window));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(window.requests().message_box, "");
}

}  // namespace
