#include "app/app.h"
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The window procedure works on the program's own application object; here
// it runs on the null window and the null device.
class MainWindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        App& a = app();
        a.log_path = nullptr;  // no log file from the test program
        a.window_backend = WindowBackend::null;
        a.render_backend = RenderBackendKind::null;
        if (!a.window || !a.window->exists()) {
            ASSERT_TRUE(a.create_main_window());
        }
        if (!a.device) {
            ASSERT_TRUE(a.create_device());
        }
        a.minimised = 0;
        a.paused = 0;
        a.windowed = 1;
    }
    static int64_t send(uint32_t message, uint64_t wparam) { return main_window_proc({message, wparam, 0}); }
};

TEST_F(MainWindowProc, AltTogglesThePauseAndNothingElseDoes) {
    App& a = app();
    EXPECT_EQ(send(msg_syscommand, sc_keymenu), 0);
    EXPECT_EQ(a.paused, 1);
    EXPECT_STREQ(message_line(), "Simulation is paused");
    EXPECT_EQ(send(msg_syscommand, sc_keymenu), 0);
    EXPECT_EQ(a.paused, 0);
    EXPECT_STREQ(message_line(), "Simulation is restored");

    // Other system commands go on to the default handling and leave the pause alone.
    EXPECT_EQ(send(msg_syscommand, sc_minimize), 1);
    EXPECT_EQ(send(msg_syscommand, sc_keymenu | 1), 1);
    EXPECT_EQ(send(msg_keydown, vk_menu), 1);
    EXPECT_EQ(a.paused, 0);
}

TEST_F(MainWindowProc, MinimiseAndRestoreDoNotResetTheDeviceALaterResizeDoes) {
    App& a = app();
    auto back_buffer_width = [&a] { return a.present_parameters.back_buffer_width; };
    a.window->set_placement(0, 0, 800, 600);
    send(msg_size, size_restored);
    EXPECT_EQ(back_buffer_width(), 800u);  // reset for the new size

    a.window->set_placement(0, 0, 640, 480);
    send(msg_size, size_minimized);
    EXPECT_EQ(a.minimised, 1);
    send(msg_size, size_restored);  // the restore only clears the mark
    EXPECT_EQ(a.minimised, 0);
    EXPECT_EQ(back_buffer_width(), 800u);
    send(msg_size, size_maximized);
    EXPECT_EQ(back_buffer_width(), 640u);

    a.windowed = 0;  // full screen never resets on a size message
    a.window->set_placement(0, 0, 1024, 768);
    send(msg_size, size_restored);
    EXPECT_EQ(back_buffer_width(), 640u);
    a.windowed = 1;
}

// Showing, restoring or maximising the window at the size the device was made
// at sends a size message too: the device keeps everything it has.
TEST_F(MainWindowProc, ASizeMessageAtTheDevicesOwnSizeResetsNothing) {
    App& a = app();
    a.window->set_placement(0, 0, 800, 600);
    send(msg_size, size_restored);
    ASSERT_EQ(a.present_parameters.back_buffer_width, 800u);
    const uint32_t fog = a.device->render_state(rs_fogenable);
    a.device->set_render_state(rs_fogenable, !fog);  // a reset puts every state back
    send(msg_size, size_restored);
    send(msg_size, size_maximized);
    EXPECT_EQ(a.device->render_state(rs_fogenable), uint32_t(!fog));
    a.window->set_placement(0, 0, 640, 480);
    send(msg_size, size_restored);
    EXPECT_EQ(a.present_parameters.back_buffer_width, 640u);
    EXPECT_EQ(a.device->render_state(rs_fogenable), fog);
}

TEST_F(MainWindowProc, CloseHidesTheWindowAndEndsTheLoop) {
    App& a = app();
    a.window->show_normal();
    ASSERT_TRUE(a.window->post_message(msg_close, 0, 0));
    EXPECT_EQ(run_main_loop(), 0);
    EXPECT_FALSE(a.window->requests().shown);
    // The device outlives the loop: the scene's shutdown still draws with it.
    EXPECT_TRUE(a.window->exists());
    EXPECT_TRUE(a.device);
}

}  // namespace
