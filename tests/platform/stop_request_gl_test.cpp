// Ctrl+C and SIGTERM: the signal raises the stop request, which the SDL
// window passes on once as a close and the loaders read between files.
#include "platform/stop_request.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/window.h"

TEST(StopRequest, ASignalClosesTheWindowOnceAndEndsLoads) {
    install_stop_request_handlers();
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Window window;
        ASSERT_TRUE(window.create(WindowBackend::sdl, "Quorlan", 0, 0, 320, 240));
        ASSERT_FALSE(stop_requested());
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(stop_requested());
        int closes = 0;
        WindowMessage m;
        for (int pump = 0; pump < 3; ++pump)
            while (window.peek_message(m)) closes += m.message == msg_close;
        EXPECT_EQ(closes, 1);
        // A picture waiting to be decoded is decoded only once the request is gone.
        Image picture, image;
        std::vector<uint8_t> png;
        ASSERT_TRUE(make_image(picture, 2, 2, kImageFormatA8R8G8B8));
        ASSERT_TRUE(encode_png(picture, png));
        EXPECT_FALSE(decode_image(png.data(), png.size(), image, "waiting.png"));
        window.destroy();
        clear_stop_request();
        EXPECT_TRUE(decode_image(png.data(), png.size(), image, "waiting.png"));
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}
