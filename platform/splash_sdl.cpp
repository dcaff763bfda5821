// The SDL2 splash: a borderless window with no GL context whose own surface
// receives the picture (convert and copy into the window surface, then update
// the window).
#include <SDL2/SDL.h>

#include "platform/platform_log.h"
#include "platform/splash_local.h"

namespace {

// Centred on the primary display, where a start-up panel is looked for.
const int kCentred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(0));

// Keeps whichever GL context is current (the render device's) current
// across SDL calls on the splash.
class KeepGlContext {
public:
    KeepGlContext() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
    ~KeepGlContext() {
        if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_)
            SDL_GL_MakeCurrent(window_, context_);
    }
    KeepGlContext(const KeepGlContext&) = delete;
    KeepGlContext& operator=(const KeepGlContext&) = delete;

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

class SdlSplashSystem final : public SplashSystem {
public:
    ~SdlSplashSystem() override {
        if (window_) {
            SDL_DelEventWatch(on_event, this);
            SDL_DestroyWindow(window_);
        }
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool create(int width, int height) override {
        // The splash may be the only window for a while: closing it must not
        // read as the program's last window going.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Left to itself SDL may back a window surface with a GL renderer of
        // its own, whose context then displaces the render device's on this
        // thread and the program's frames reach no window: the splash keeps
        // to the window system's plain surface.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            platform_log("splash: SDL video: %s", SDL_GetError());
            return false;
        }
        video_ = true;
        window_ = SDL_CreateWindow("", kCentred, kCentred, width, height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
                                       SDL_WINDOW_ALWAYS_ON_TOP);
        if (!window_) {
            platform_log("splash: SDL_CreateWindow: %s", SDL_GetError());
            return false;
        }
        window_id_ = SDL_GetWindowID(window_);
        SDL_AddEventWatch(on_event, this);
        return true;
    }

    bool show(const uint32_t* pixels, int width, int height) override {
        const KeepGlContext keep;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != width || h != height) {
            SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowPosition(window_, kCentred, kCentred);
        }
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
        // Fetched after any resize: a resize invalidates the previous surface.
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) {
            platform_log("splash: no window surface: %s", SDL_GetError());
            return false;
        }
        // SDL's RGB888 is the picture's own layout: one 32-bit word 0xXXRRGGBB per pixel.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                                 width * 4, SDL_PIXELFORMAT_RGB888);
        if (!source) {
            platform_log("splash: picture: %s", SDL_GetError());
            return false;
        }
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        // A window manager may have given another size: what the picture
        // does not cover is black, not the previous picture.
        if (target->w != width || target->h != height) SDL_FillRect(target, nullptr, 0);
        const bool copied = SDL_BlitSurface(source, nullptr, target, nullptr) == 0;
        SDL_FreeSurface(source);
        if (!copied || SDL_UpdateWindowSurface(window_) != 0) {
            platform_log("splash: cannot show the picture: %s", SDL_GetError());
            return false;
        }
        // Start-up keeps the main thread from the message loop: this lets the
        // window system map and paint the window meanwhile.
        SDL_PumpEvents();
        return true;
    }

    bool read_back(std::vector<uint32_t>& pixels, int& width, int& height) const override {
        if (!shown_) return false;
        const KeepGlContext keep;
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s || s->w < 1 || s->h < 1) return false;
        pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
        if (SDL_LockSurface(s) != 0) return false;
        const int converted = SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                                                SDL_PIXELFORMAT_ARGB8888, pixels.data(), s->w * 4);
        SDL_UnlockSurface(s);
        if (converted != 0) return false;
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        width = s->w;
        height = s->h;
        return true;
    }

private:
    // Paints the kept surface again when the window system uncovers the
    // window (events arrive through whoever pumps them, on the main thread).
    static int on_event(void* data, SDL_Event* e) {
        auto* self = static_cast<SdlSplashSystem*>(data);
        if (e->type == SDL_WINDOWEVENT && e->window.windowID == self->window_id_ &&
            e->window.event == SDL_WINDOWEVENT_EXPOSED && self->shown_) {
            const KeepGlContext keep;
            (void)SDL_UpdateWindowSurface(self->window_);
        }
        return 1;
    }

    SDL_Window* window_ = nullptr;
    uint32_t window_id_ = 0;
    bool video_ = false;
    bool shown_ = false;
};

}  // namespace

std::unique_ptr<SplashSystem> make_sdl_splash_system() { return std::make_unique<SdlSplashSystem>(); }
