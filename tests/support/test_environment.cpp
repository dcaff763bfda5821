// Every test program runs headless: no display, no sound card. Set before main
// so that SDL and OpenAL see it whichever test initialises them first; a value
// already in the environment (a developer's own choice) is kept.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
} headless_environment;
}  // namespace
