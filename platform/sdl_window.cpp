// The SDL2 window system behind Window.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform_log.h"
#include "platform/stop_request.h"

#include "platform/sdl_window_local.h"
#include "platform/window_local.h"

namespace {

// Whether an executable of that name lies in a folder of PATH.
bool on_path(const char* program) {
    // With no PATH set there is nowhere to look, so the program counts as absent.
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string folders = path;
    size_t start = 0;
    // The test is <= so that an empty entry at the very end still gets its turn. With PATH "/bin:"
    // the second round starts at 5, the length of the string, and looks in the current folder;
    // start then becomes 6 and the loop ends.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry in PATH stands for the current folder by convention, hence ".".
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Keeps one SDL window and the video subsystem under it. The methods that act on window_ need a
// successful create first. Callers speak of outer rectangles, frame and caption included, while
// SDL speaks of the client area, so frame_metrics supplies the difference wherever one is turned
// into the other.
class SdlWindowSystem final : public WindowSystem {
public:
    ~SdlWindowSystem() override { destroy(); }

    bool create(const char* title, int x, int y, int width, int height) override {
        // Other services (joysticks, sound) keep their own SDL subsystems; this one owns video.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            platform_log("window: SDL video: %s", SDL_GetError());
            return false;
        }
        // Set before the window is made, so that destroy gives the subsystem back even when
        // SDL_CreateWindow fails below.
        video_ = true;
        // The window starts hidden and appears through one of the show methods. A width or height
        // of zero or less falls back to 640 or 480, each on its own: 0 x 600 gives 640 x 600.
        window_ = SDL_CreateWindow(title, x, y, width > 0 ? width : 640, height > 0 ? height : 480,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
        if (!window_) {
            platform_log("window: SDL_CreateWindow: %s", SDL_GetError());
            return false;
        }
        // The translator makes printable characters from SDL_TEXTINPUT events, which SDL sends
        // while text input is on.
        SDL_StartTextInput();
        return true;
    }

    // Cursors and window go before the video subsystem they belong to. Each field is cleared once
    // released, so the destructor can run this again after an explicit call, and it also copes
    // with a create that stopped halfway.
    void destroy() override {
        for (SDL_Cursor*& c : cursors_) {
            if (c) SDL_FreeCursor(c);
            c = nullptr;
        }
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }

    void set_title(const char* title) override { SDL_SetWindowTitle(window_, title); }

    void set_style(WindowStyle style) override {
        SDL_SetWindowBordered(window_, style == WindowStyle::overlapped ? SDL_TRUE : SDL_FALSE);
    }

    void set_placement(int x, int y, int width, int height) override {
        // The placement is the outer rectangle; SDL places and sizes the client area.
        const WindowFrameMetrics f = frame_metrics();
        // Full screen, maximised and minimised are left first, because the size and position below
        // are meant for a normal window.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_RestoreWindow(window_);
        // With a frame of 4 and a caption of 26, an outer 808 x 634 leaves a client area of 800 x
        // 600. A side too small to hold the frame is used as the client size unchanged, so SDL
        // never gets zero or less from the subtraction.
        const int cw = width - 2 * f.frame_x, ch = height - 2 * f.frame_y - f.caption;
        SDL_SetWindowSize(window_, cw > 0 ? cw : width, ch > 0 ? ch : height);
        SDL_SetWindowPosition(window_, x + f.frame_x, y + f.frame_y + f.caption);
    }

    void show_normal() override {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_ShowWindow(window_);
        SDL_RestoreWindow(window_);
    }

    void show_maximized() override {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_ShowWindow(window_);
        SDL_MaximizeWindow(window_);
    }

    bool show_fullscreen(int width, int height) override {
        SDL_DisplayMode want{};
        want.w = width;
        want.h = height;
        SDL_DisplayMode got{};
        const int display = SDL_GetWindowDisplayIndex(window_) >= 0 ? SDL_GetWindowDisplayIndex(window_) : 0;
        // The closest mode may be a larger one, such as 800 x 600 for a request of 640 x 480, so
        // finding a mode is not enough and its size is compared too.
        if (!SDL_GetClosestDisplayMode(display, &want, &got) || got.w != width || got.h != height) {
            // No exact mode: a desktop-sized borderless window still covers the screen.
            SDL_SetWindowSize(window_, width, height);
            SDL_ShowWindow(window_);
            return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        }
        SDL_SetWindowDisplayMode(window_, &got);
        SDL_ShowWindow(window_);
        return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
    }

    void hide() override { SDL_HideWindow(window_); }

    void maximized_client_size(int& width, int& height) const override {
        SDL_Rect r{};
        const int display = SDL_GetWindowDisplayIndex(window_) >= 0 ? SDL_GetWindowDisplayIndex(window_) : 0;
        // The usable bounds leave out panels and docks; the whole display stands in when SDL
        // cannot tell them.
        if (SDL_GetDisplayUsableBounds(display, &r) != 0) SDL_GetDisplayBounds(display, &r);
        const WindowFrameMetrics f = frame_metrics();
        width = r.w - 2 * f.frame_x;
        height = r.h - 2 * f.frame_y - f.caption;
    }

    void desktop_size(int& width, int& height) const override {
        SDL_DisplayMode m{};
        const int display = SDL_GetWindowDisplayIndex(window_) >= 0 ? SDL_GetWindowDisplayIndex(window_) : 0;
        SDL_GetDesktopDisplayMode(display, &m);
        width = m.w;
        height = m.h;
    }

    void client_size(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(window_, &width, &height);
    }

    // The reverse of set_placement: SDL reports the client origin, and taking off the frame and
    // caption gives the outer corner.
    void position(int& x, int& y) const override {
        const WindowFrameMetrics f = frame_metrics();
        SDL_GetWindowPosition(window_, &x, &y);
        x -= f.frame_x;
        y -= f.frame_y + f.caption;
    }

    bool minimized() const override { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

    WindowFrameMetrics frame_metrics() const override {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return {};
        WindowFrameMetrics f;
        // The bottom border is taken as the plain frame height, and whatever the top has beyond it
        // as the caption. A top of 30 and a bottom of 4 give frame_y 4 and caption 26, so frame_y
        // + caption is the top again and 2 * frame_y + caption the full 34.
        f.frame_x = left;
        f.frame_y = bottom;
        f.caption = top > bottom ? top - bottom : 0;
        return f;
    }

    void pump(std::vector<WindowMessage>& out) override {
        // The whole SDL queue is drained here; other services observe events through
        // SDL_AddEventWatch, which sees them before they are queued.
        SdlTranslateContext ctx;
        // The context is read once, before the loop, so all events drained by one call are
        // translated against the same window position, size and maximised state.
        ctx.window_id = SDL_GetWindowID(window_);
        SDL_GetWindowPosition(window_, &ctx.window_x, &ctx.window_y);
        SDL_GL_GetDrawableSize(window_, &ctx.client_w, &ctx.client_h);
        ctx.maximized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) translator_.translate(e, ctx, out);
        // SIGINT and SIGTERM close the window once, as its close button would.
        if (stop_requested() && !stop_seen_) {
            stop_seen_ = true;
            out.push_back({msg_close, 0, 0});
        }
    }

    uint64_t now_ms() const override { return SDL_GetTicks64(); }

    void cursor_position(int& x, int& y) const override { SDL_GetGlobalMouseState(&x, &y); }

    void set_cursor(CursorShape shape) override {
        const int i = static_cast<int>(shape);
        // Each cursor is made at first use and kept until destroy. If SDL cannot make it, the slot
        // stays null, the present cursor remains and the next call tries again.
        if (!cursors_[i]) {
            // The order has to follow the values of CursorShape, which index both this table and
            // cursors_.
            static constexpr SDL_SystemCursor kind[4] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL,
                                                         SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
            cursors_[i] = SDL_CreateSystemCursor(kind[i]);
        }
        if (cursors_[i]) SDL_SetCursor(cursors_[i]);
    }

    void* native_handle() const override { return window_; }

    bool set_clipboard_text(const char* text) override {
        if (SDL_SetClipboardText(text) == 0) return true;
        platform_log("window: clipboard: %s", SDL_GetError());
        return false;
    }

    bool open_url(const char* url) override {
        // Headless drivers have no one to look at the page.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) return false;
        // SDL hands the address to xdg-open and reports success whether or not that exists.
        if (!on_path("xdg-open")) return false;
        if (SDL_OpenURL(url) == 0) return true;
        platform_log("window: open %s: %s", url, SDL_GetError());
        return false;
    }

    void message_box(const char* title, const char* text) override {
        // Headless drivers have no one to answer the box.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) return;
        // No parent: the main window may still be hidden.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, nullptr) != 0)
            platform_log("window: message box: %s", SDL_GetError());
    }

private:
    SDL_Window* window_ = nullptr;
    bool video_ = false;
    SDL_Cursor* cursors_[4] = {};
    bool stop_seen_ = false;  // the stop request was passed on as a close
    SdlEventTranslator translator_;
};

}  // namespace

std::unique_ptr<WindowSystem> make_sdl_window_system() { return std::make_unique<SdlWindowSystem>(); }
