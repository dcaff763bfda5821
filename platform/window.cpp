// The common part of the window service: message queue, quit flag, timers and
// key state over a window-system backend.
#include "platform/window.h"

#include "platform/platform_log.h"
#include <cstdio>
#include <cstring>

#include "platform/window_local.h"

Window::Window() : impl_(std::make_unique<WindowBackendImpl>()) {}
// Takes the window down directly instead of through destroy(), since a msg_destroy queued now
// would have no reader.
Window::~Window() {
    if (impl_->created) impl_->system->destroy();
}

bool Window::create(WindowBackend backend, const char* title, int x, int y, int width, int height) {
    if (impl_->created) {
        platform_log("window: create called twice");
        return false;
    }
    impl_->kind = backend;
    impl_->system = backend == WindowBackend::sdl ? make_sdl_window_system()
                                                  : std::unique_ptr<WindowSystem>(new NullWindowSystem());
    if (!impl_->system || !impl_->system->create(title ? title : "", x, y, width, height)) {
        platform_log("window: cannot create the main window");
        impl_->system.reset();
        return false;
    }
    impl_->created = true;
    // Reached only on success, so a failed create keeps the earlier requests. Style, cursor and
    // title asked for before this point are replaced by the defaults and the arguments.
    requests_ = WindowRequests{};
    std::snprintf(requests_.title, sizeof requests_.title, "%s", title ? title : "");
    requests_.x = x;
    requests_.y = y;
    requests_.width = width;
    requests_.height = height;
    return true;
}

bool Window::exists() const { return impl_->created; }
WindowBackend Window::backend() const { return impl_->kind; }

// Only the created flag is cleared; the system object stays. Its clock therefore still serves
// timers, and peek_message stops pumping but can still deliver the msg_destroy queued here. A
// second call returns early and queues nothing.
void Window::destroy() {
    if (!impl_->created) return;
    impl_->system->destroy();
    impl_->created = false;
    requests_.destroyed = true;
    requests_.shown = false;
    post_message(msg_destroy, 0, 0);
}

void Window::set_title(const char* title) {
    std::snprintf(requests_.title, sizeof requests_.title, "%s", title ? title : "");
    if (impl_->created) impl_->system->set_title(requests_.title);
}

void Window::set_style(WindowStyle style) {
    requests_.style = style;
    if (impl_->created) impl_->system->set_style(style);
}

void Window::set_placement(int x, int y, int width, int height) {
    // An empty or negative size is ignored as a whole: neither the recorded placement nor the
    // window changes.
    if (width < 1 || height < 1) return;
    requests_.x = x;
    requests_.y = y;
    requests_.width = width;
    requests_.height = height;
    if (impl_->created) impl_->system->set_placement(x, y, width, height);
}

void Window::show_normal() {
    if (!impl_->created) return;
    requests_.mode = WindowMode::normal;
    requests_.shown = true;
    impl_->system->show_normal();
}

void Window::show_maximized() {
    if (!impl_->created) return;
    requests_.mode = WindowMode::maximized;
    requests_.shown = true;
    impl_->system->show_maximized();
}

bool Window::show_fullscreen(int width, int height) {
    if (!impl_->created || width < 1 || height < 1) return false;
    // The backend is asked first and the request recorded afterwards, so a refused mode leaves
    // requests_ describing the presentation still in force.
    if (!impl_->system->show_fullscreen(width, height)) {
        platform_log("window: no full-screen mode %dx%d", width, height);
        return false;
    }
    requests_.mode = WindowMode::fullscreen;
    requests_.width = width;
    requests_.height = height;
    requests_.shown = true;
    return true;
}

void Window::hide() {
    if (!impl_->created) return;
    requests_.mode = WindowMode::hidden;
    requests_.shown = false;
    impl_->system->hide();
}

void Window::maximized_client_size(int& width, int& height) const {
    width = height = 0;
    if (impl_->created) impl_->system->maximized_client_size(width, height);
}
void Window::desktop_size(int& width, int& height) const {
    width = height = 0;
    if (impl_->created) impl_->system->desktop_size(width, height);
}
void Window::client_size(int& width, int& height) const {
    width = height = 0;
    if (impl_->created) impl_->system->client_size(width, height);
}
void Window::position(int& x, int& y) const {
    x = y = 0;
    if (impl_->created) impl_->system->position(x, y);
}
bool Window::minimized() const { return impl_->created && impl_->system->minimized(); }
WindowFrameMetrics Window::frame_metrics() const {
    return impl_->created ? impl_->system->frame_metrics() : WindowFrameMetrics{};
}

// Keeps key_down/key_toggled in step with the key messages as the program takes them,
// the way the desktop key state follows the thread's message retrieval.
void WindowBackendImpl::note_key(const WindowMessage& m) {
    // Each entry holds two bits: 0x80 while the key is down, 0x01 as the toggle. The toggle flips
    // only on the change from up to down, so auto-repeat leaves it alone. From 0x00, a press gives
    // 0x81, a repeat 0x81, the release 0x01, the next press 0x80 and its release 0x00.
    auto press = [this](uint32_t vk, bool down) {
        if (vk >= vk_count) return;
        if (down) {
            if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;
            keys[vk] |= 0x80;
        } else {
            keys[vk] &= static_cast<uint8_t>(~0x80);
        }
    };
    switch (m.message) {
    case msg_keydown:
    case msg_syskeydown:
    case msg_keyup:
    case msg_syskeyup: {
        const bool down = m.message == msg_keydown || m.message == msg_syskeydown;
        const uint32_t vk = static_cast<uint32_t>(m.wparam & 0xFF);
        const bool extended = (m.lparam & key_lparam_extended) != 0;
        press(vk, down);
        // Messages name only the generic modifier, so its side is worked out here. Shift is told
        // apart by the scan code in bits 16 to 23 of lparam, Ctrl and Alt by the extended-key bit.
        if (vk == vk_shift) press(((m.lparam >> 16) & 0xFF) == 0x36 ? vk_rshift : vk_lshift, down);
        if (vk == vk_control) press(extended ? vk_rcontrol : vk_lcontrol, down);
        if (vk == vk_menu) press(extended ? vk_rmenu : vk_lmenu, down);
        // The generic key stays down while either side is.
        if (vk == vk_shift && !down && ((keys[vk_lshift] | keys[vk_rshift]) & 0x80)) keys[vk_shift] |= 0x80;
        // With both Ctrl keys held, releasing the right one has just cleared the generic entry;
        // the left one still has 0x80, so the bit is put back. Setting it directly instead of
        // through press keeps the toggle from flipping.
        if (vk == vk_control && !down && ((keys[vk_lcontrol] | keys[vk_rcontrol]) & 0x80)) keys[vk_control] |= 0x80;
        if (vk == vk_menu && !down && ((keys[vk_lmenu] | keys[vk_rmenu]) & 0x80)) keys[vk_menu] |= 0x80;
        break;
    }
    case msg_lbuttondown: press(vk_lbutton, true); break;
    case msg_lbuttonup: press(vk_lbutton, false); break;
    case msg_rbuttondown: press(vk_rbutton, true); break;
    case msg_rbuttonup: press(vk_rbutton, false); break;
    case msg_mbuttondown: press(vk_mbutton, true); break;
    case msg_mbuttonup: press(vk_mbutton, false); break;
    case msg_activate:
        // Keys released while another window had the focus would stay down forever.
        if (m.wparam == wa_inactive) {
            // Drops the held bit of every key and mouse button but keeps the toggles, so Caps Lock
            // and the like survive a change of focus.
            for (uint8_t& k : keys) k &= 0x01;
        }
        break;
    default: break;
    }
}

// Serves three sources in strict order: queued messages, then a due timer, then the quit request.
// Each call hands out at most one message.
bool Window::peek_message(WindowMessage& out) {
    WindowBackendImpl& w = *impl_;
    if (w.created) {
        w.pumped.clear();
        // Pumping goes to a separate list before the queue lock is taken, because post_message
        // locks the same non-recursive mutex. The new messages line up behind those already
        // posted.
        w.system->pump(w.pumped);
        for (const WindowMessage& m : w.pumped) post_message(m.message, m.wparam, m.lparam);
    }
    {
        // The inner block releases the lock before the timers are examined and before the mutex is
        // locked again for the quit flag.
        std::lock_guard<std::mutex> lock(w.queue_mutex);
        if (!w.queue.empty()) {
            out = w.queue.front();
            w.queue.pop_front();
            w.note_key(out);
            return true;
        }
    }
    // Timer messages are made only when nothing else waits, so a busy queue coalesces them.
    if (w.system) {
        const uint64_t now = w.system->now_ms();
        WindowTimer* earliest = nullptr;
        for (WindowTimer& t : w.timers) {
            // Picks the timer that has been due longest; on a tie the lower slot wins.
            if (t.active && t.due_ms <= now && (!earliest || t.due_ms < earliest->due_ms)) earliest = &t;
        }
        if (earliest) {
            // The next due time counts from now, not from the missed one. With a period of 100,
            // due at 1000 and taken at 1350, one message comes out and the next is due at 1450;
            // the ticks between are not made up.
            earliest->due_ms = now + earliest->period_ms;
            out = {msg_timer, earliest->id, 0};
            return true;
        }
    }
    std::lock_guard<std::mutex> lock(w.queue_mutex);
    if (w.quit_posted) {
        // Cleared on delivery, so one request yields one msg_quit.
        w.quit_posted = false;
        // Widening through int64_t keeps the sign: exit code -1 becomes all one bits and turns
        // back into -1 when cast to int.
        out = {msg_quit, static_cast<uint64_t>(static_cast<int64_t>(w.quit_code)), 0};
        return true;
    }
    return false;
}

bool Window::post_message(uint32_t message, uint64_t wparam, int64_t lparam) {
    std::lock_guard<std::mutex> lock(impl_->queue_mutex);
    if (impl_->queue.size() >= window_max_queued_messages) return false;
    impl_->queue.push_back({message, wparam, lparam});
    return true;
}

// Kept as a flag beside the queue, so it gets through even when the queue is full. A second call
// before delivery replaces the exit code.
void Window::post_quit_message(int exit_code) {
    std::lock_guard<std::mutex> lock(impl_->queue_mutex);
    impl_->quit_posted = true;
    impl_->quit_code = exit_code;
}

bool Window::set_timer(uint32_t id, uint32_t period_ms) {
    if (!impl_->system) return false;
    // A period of 0 would leave the timer due at every call, so peek_message would never report an
    // empty queue or reach the quit request.
    if (period_ms < 1) period_ms = 1;
    const uint64_t now = impl_->system->now_ms();
    WindowTimer* free_slot = nullptr;
    // The whole table is searched before a free slot is used, because the id may be running in a
    // later slot; stopping at the first gap would start it twice.
    for (WindowTimer& t : impl_->timers) {
        if (t.active && t.id == id) {
            t.period_ms = period_ms;
            t.due_ms = now + period_ms;
            return true;
        }
        if (!t.active && !free_slot) free_slot = &t;
    }
    if (!free_slot) return false;
    *free_slot = {id, period_ms, now + period_ms, true};
    return true;
}

void Window::kill_timer(uint32_t id) {
    for (WindowTimer& t : impl_->timers) {
        // Timer messages are made on demand and never wait in the queue, so none for this id can
        // turn up after this.
        if (t.active && t.id == id) t.active = false;
    }
}

// The range test comes first, so a code of 256 or more reads as not held instead of indexing past
// the table.
bool Window::key_down(uint32_t vk) const { return vk < vk_count && (impl_->keys[vk] & 0x80) != 0; }
bool Window::key_toggled(uint32_t vk) const { return vk < vk_count && (impl_->keys[vk] & 0x01) != 0; }

void Window::cursor_position(int& x, int& y) const {
    x = y = 0;
    if (impl_->system) impl_->system->cursor_position(x, y);
}

void Window::set_cursor(CursorShape shape) {
    requests_.cursor = shape;
    if (impl_->created) impl_->system->set_cursor(shape);
}

void Window::show_message_box(const char* title, const char* text) {
    // Recorded even when there is no system to show it. The record is cut to its buffer, while the
    // system receives the full text.
    std::snprintf(requests_.message_box, sizeof requests_.message_box, "%s", text ? text : "");
    if (impl_->system) impl_->system->message_box(title ? title : "", text ? text : "");
}

bool Window::copy_text_to_clipboard(const char* text) {
    if (!text || !exists() || !impl_->system) return false;
    return impl_->system->set_clipboard_text(text);
}

bool Window::open_url(const char* url) {
    // The address is noted before the checks, so requests() shows what was asked for even when the
    // call returns false; a null address is noted as empty text.
    std::snprintf(requests_.url, sizeof requests_.url, "%s", url ? url : "");
    if (!url || !url[0] || !exists() || !impl_->system) return false;
    return impl_->system->open_url(url);
}

const char* Window::null_clipboard_text() const {
    // The test of the kind is what makes the downcast below valid. The pointer returned belongs to
    // the backend's string and lasts only until that text changes or the backend is replaced.
    if (impl_->kind != WindowBackend::null || !impl_->system) return "";
    return static_cast<const NullWindowSystem&>(*impl_->system).clipboard.c_str();
}

void Window::null_set_display(int desktop_w, int desktop_h, int work_client_w, int work_client_h) {
    if (impl_->kind != WindowBackend::null || !impl_->system) return;
    auto& n = static_cast<NullWindowSystem&>(*impl_->system);
    n.desktop_w = desktop_w;
    n.desktop_h = desktop_h;
    n.work_w = work_client_w;
    n.work_h = work_client_h;
}

// Moving the clock delivers nothing by itself; timers that become due come out of later
// peek_message calls, one per call.
void Window::null_advance_time(uint32_t ms) {
    if (impl_->kind != WindowBackend::null || !impl_->system) return;
    static_cast<NullWindowSystem&>(*impl_->system).clock_ms += ms;
}

void Window::null_set_cursor(int x, int y) {
    if (impl_->kind != WindowBackend::null || !impl_->system) return;
    auto& n = static_cast<NullWindowSystem&>(*impl_->system);
    n.cursor_x = x;
    n.cursor_y = y;
}

void* Window::native_handle() const { return impl_->created ? impl_->system->native_handle() : nullptr; }
