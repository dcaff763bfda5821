// The common part of the splash: the one open splash and the checks on what
// callers hand it, over a window-system backend.
#include "platform/splash.h"

#include "platform/platform_log.h"
#include "platform/splash_local.h"

namespace {

// The open splash; null while none is. Its destructor closes a window left
// open at exit.
std::unique_ptr<SplashSystem> g_splash;

bool size_ok(int width, int height) {
    return width >= 1 && height >= 1 && width <= kSplashMaxSize && height <= kSplashMaxSize;
}

}  // namespace

bool create_splash(WindowBackend backend, int width, int height) {
    if (g_splash) {
        platform_log("splash: already open");
        return false;
    }
    if (!size_ok(width, height)) {
        platform_log("splash: bad size %dx%d", width, height);
        return false;
    }
    std::unique_ptr<SplashSystem> system = backend == WindowBackend::sdl
                                               ? make_sdl_splash_system()
                                               : std::unique_ptr<SplashSystem>(new NullSplashSystem());
    // The backend has logged why; a program without a splash still starts.
    if (!system || !system->create(width, height)) return false;
    g_splash = std::move(system);
    return true;
}

bool splash_show(const uint32_t* pixels, int width, int height) {
    if (!g_splash) {
        platform_log("splash: no splash is open");
        return false;
    }
    if (!pixels || !size_ok(width, height)) {
        platform_log("splash: bad picture %dx%d", width, height);
        return false;
    }
    return g_splash->show(pixels, width, height);
}

void destroy_splash() { g_splash.reset(); }

bool splash_exists() { return g_splash != nullptr; }

bool splash_read_back(std::vector<uint32_t>& pixels, int& width, int& height) {
    pixels.clear();
    width = height = 0;
    if (g_splash && g_splash->read_back(pixels, width, height)) return true;
    pixels.clear();
    width = height = 0;
    return false;
}
