// Internals of the window service: the backend seam under the common message
// queue, timers and key state.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

// What a window system does for the common part. All calls on the main thread.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual bool create(const char* title, int x, int y, int width, int height) = 0;
    virtual void destroy() = 0;
    virtual void set_title(const char* title) = 0;
    virtual void set_style(WindowStyle style) = 0;
    virtual void set_placement(int x, int y, int width, int height) = 0;
    virtual void show_normal() = 0;
    virtual void show_maximized() = 0;
    virtual bool show_fullscreen(int width, int height) = 0;
    virtual void hide() = 0;
    virtual void maximized_client_size(int& width, int& height) const = 0;
    virtual void desktop_size(int& width, int& height) const = 0;
    virtual void client_size(int& width, int& height) const = 0;
    virtual void position(int& x, int& y) const = 0;
    virtual bool minimized() const = 0;
    virtual WindowFrameMetrics frame_metrics() const = 0;
    // Translates pending window-system events into messages appended to out.
    virtual void pump(std::vector<WindowMessage>& out) = 0;
    // Milliseconds of a monotonic clock.
    virtual uint64_t now_ms() const = 0;
    virtual void cursor_position(int& x, int& y) const = 0;
    virtual void set_cursor(CursorShape shape) = 0;
    virtual void* native_handle() const = 0;
    // A modal box with one button; nothing where no one could see it.
    virtual void message_box(const char* /*title*/, const char* /*text*/) {}
    // Puts text on the system clipboard; false when the window system refuses it.
    virtual bool set_clipboard_text(const char* text) = 0;
    // Shows the page in the user's web browser; false where there is none.
    virtual bool open_url(const char* /*url*/) { return false; }
};

// The null window system: remembers sizes, reports what tests set.
class NullWindowSystem final : public WindowSystem {
public:
    bool create(const char*, int x, int y, int width, int height) override;
    void destroy() override {}
    void set_title(const char*) override {}
    void set_style(WindowStyle) override {}
    void set_placement(int x, int y, int width, int height) override;
    void show_normal() override;
    void show_maximized() override;
    bool show_fullscreen(int width, int height) override;
    void hide() override {}
    void maximized_client_size(int& width, int& height) const override;
    void desktop_size(int& width, int& height) const override;
    void client_size(int& width, int& height) const override;
    void position(int& x, int& y) const override;
    bool minimized() const override { return false; }
    WindowFrameMetrics frame_metrics() const override { return {}; }
    void pump(std::vector<WindowMessage>&) override {}
    uint64_t now_ms() const override { return clock_ms; }
    void cursor_position(int& x, int& y) const override;
    void set_cursor(CursorShape) override {}
    void* native_handle() const override { return nullptr; }
    bool set_clipboard_text(const char* text) override {
        clipboard = text;
        return true;
    }

    std::string clipboard;  // what was last put on the clipboard
    int desktop_w = 1024, desktop_h = 768;
    int work_w = 1024, work_h = 740;
    int x_ = 0, y_ = 0, client_w = 0, client_h = 0;
    int cursor_x = 0, cursor_y = 0;
    uint64_t clock_ms = 1000000;
};

std::unique_ptr<WindowSystem> make_sdl_window_system();

struct WindowTimer {
    uint32_t id = 0;
    uint32_t period_ms = 0;
    uint64_t due_ms = 0;
    bool active = false;
};

// Common state behind Window: the queue (shared with posting threads), timers, keys.
struct WindowBackendImpl {
    WindowBackend kind = WindowBackend::null;
    std::unique_ptr<WindowSystem> system;
    bool created = false;

    std::mutex queue_mutex;
    std::deque<WindowMessage> queue;  // guarded by queue_mutex
    bool quit_posted = false;         // guarded by queue_mutex
    int quit_code = 0;                // guarded by queue_mutex

    WindowTimer timers[window_max_timers];
    uint8_t keys[vk_count] = {};  // 0x80 held, 0x01 toggled
    std::vector<WindowMessage> pumped;

    void note_key(const WindowMessage& m);
};
