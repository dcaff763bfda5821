// The start-up splash on SDL's headless video drivers: a window surface, no
// GL context, but the same drivers and Mesa modules as the GL tests, whose
// lasting allocations keep these tests in the program without leak checks.
#include "platform/splash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "splash_fixture.h"

namespace {

// Sets SDL_VIDEODRIVER for the life of the object, then puts back what was there.
struct VideoDriver {
    explicit VideoDriver(const char* name) {
        const char* was = std::getenv("SDL_VIDEODRIVER");
        had = was != nullptr;
        if (was) previous = was;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (had)
            setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    bool had = false;
    std::string previous;
};

TEST(SdlSplash, ShowsPicturesAndClosesOnTheHeadlessDrivers) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        VideoDriver use(driver);
        splash_test_show_sequence(WindowBackend::sdl);
    }
}

}  // namespace
