// The main window service: one top-level window, its message queue, timers,
// key state and cursor. Window-system events arrive as one fixed-size record
// (WindowMessage) whose codes keep the numeric values of the classic desktop
// window messages and virtual keys, so tables of key commands map directly.
// Two backends: SDL2 (the real window) and null (tests post messages and read
// back what the program asked of the window).
#pragma once

#include <cstdint>
#include <memory>

// ---- Message codes ----
inline constexpr uint32_t msg_null = 0x0000;
inline constexpr uint32_t msg_destroy = 0x0002;       ///< The window is being destroyed.
inline constexpr uint32_t msg_size = 0x0005;          ///< wparam size_*, lparam = width | height << 16 (client pixels).
inline constexpr uint32_t msg_activate = 0x0006;      ///< wparam wa_inactive / wa_active.
inline constexpr uint32_t msg_close = 0x0010;         ///< The user asked to close the window.
inline constexpr uint32_t msg_quit = 0x0012;          ///< End of the message loop; wparam is the exit code.
inline constexpr uint32_t msg_keydown = 0x0100;       ///< wparam vk_*, lparam key_lparam_* bits.
inline constexpr uint32_t msg_keyup = 0x0101;         ///< wparam vk_*, lparam key_lparam_* bits.
inline constexpr uint32_t msg_char = 0x0102;          ///< wparam character in code page 1252 (8, 9, 13, 27, 32..255).
inline constexpr uint32_t msg_syskeydown = 0x0104;    ///< A key pressed while Alt is held, or Alt itself / F10.
inline constexpr uint32_t msg_syskeyup = 0x0105;      ///< Release of such a key.
inline constexpr uint32_t msg_syscommand = 0x0112;    ///< wparam sc_*.
inline constexpr uint32_t msg_timer = 0x0113;         ///< wparam timer id.
inline constexpr uint32_t msg_mousemove = 0x0200;     ///< wparam mk_* flags, lparam = x | y << 16 (client, signed 16-bit).
inline constexpr uint32_t msg_lbuttondown = 0x0201;
inline constexpr uint32_t msg_lbuttonup = 0x0202;
inline constexpr uint32_t msg_rbuttondown = 0x0204;
inline constexpr uint32_t msg_rbuttonup = 0x0205;
inline constexpr uint32_t msg_mbuttondown = 0x0207;
inline constexpr uint32_t msg_mbuttonup = 0x0208;
inline constexpr uint32_t msg_mousewheel = 0x020A;    ///< wparam = mk_* | delta << 16 (signed, wheel_delta per notch, positive = away from the user); lparam = screen x | y << 16.
inline constexpr uint32_t msg_music_notify = 0x03B9;  ///< End of a music track; wparam music_notify_*.
inline constexpr uint32_t msg_user = 0x0400;          ///< First code free for the program's own messages.

// ---- Parameter values ----
inline constexpr uint64_t size_restored = 0;
inline constexpr uint64_t size_minimized = 1;
inline constexpr uint64_t size_maximized = 2;
inline constexpr uint64_t wa_inactive = 0;
inline constexpr uint64_t wa_active = 1;
inline constexpr uint64_t sc_size = 0xF000;
inline constexpr uint64_t sc_minimize = 0xF020;
inline constexpr uint64_t sc_maximize = 0xF030;
inline constexpr uint64_t sc_close = 0xF060;
inline constexpr uint64_t sc_keymenu = 0xF100;        ///< Alt pressed and released alone (or F10).
inline constexpr uint64_t sc_restore = 0xF120;
inline constexpr uint64_t music_notify_successful = 1; ///< The track played to its end.
inline constexpr uint64_t music_notify_aborted = 4;    ///< The track was stopped.
inline constexpr uint64_t mk_lbutton = 0x01;
inline constexpr uint64_t mk_rbutton = 0x02;
inline constexpr uint64_t mk_shift = 0x04;
inline constexpr uint64_t mk_control = 0x08;
inline constexpr uint64_t mk_mbutton = 0x10;
inline constexpr int wheel_delta = 120;                 ///< Wheel units per notch.
inline constexpr int64_t key_lparam_extended = 1ll << 24;  ///< Right-hand Ctrl/Alt, arrows and block keys.
inline constexpr int64_t key_lparam_alt = 1ll << 29;       ///< Alt was held.
inline constexpr int64_t key_lparam_repeat = 1ll << 30;    ///< The key was already down (auto-repeat).
inline constexpr int64_t key_lparam_release = 1ll << 31;   ///< Set on key-up messages.

/// Packs two signed 16-bit values as size and mouse messages do.
constexpr int64_t make_lparam(int low, int high) {
    return static_cast<int64_t>((static_cast<uint32_t>(low) & 0xFFFF) | ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}
/// Signed low 16 bits (x, width).
constexpr int lparam_low(int64_t v) { return static_cast<int16_t>(v & 0xFFFF); }
/// Signed high 16 bits (y, height).
constexpr int lparam_high(int64_t v) { return static_cast<int16_t>((v >> 16) & 0xFFFF); }
/// The signed wheel delta of a msg_mousewheel wparam.
constexpr int wheel_delta_of(uint64_t wparam) { return static_cast<int16_t>((wparam >> 16) & 0xFFFF); }

// ---- Virtual-key codes ----
inline constexpr uint32_t vk_lbutton = 0x01, vk_rbutton = 0x02, vk_mbutton = 0x04;
inline constexpr uint32_t vk_back = 0x08, vk_tab = 0x09, vk_return = 0x0D;
inline constexpr uint32_t vk_shift = 0x10, vk_control = 0x11, vk_menu = 0x12;  ///< vk_menu = Alt.
inline constexpr uint32_t vk_pause = 0x13, vk_capital = 0x14, vk_escape = 0x1B, vk_space = 0x20;
inline constexpr uint32_t vk_prior = 0x21, vk_next = 0x22;  ///< Page Up, Page Down.
inline constexpr uint32_t vk_end = 0x23, vk_home = 0x24;
inline constexpr uint32_t vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28;
inline constexpr uint32_t vk_snapshot = 0x2C, vk_insert = 0x2D, vk_delete = 0x2E;
inline constexpr uint32_t vk_0 = 0x30, vk_1 = 0x31, vk_2 = 0x32, vk_3 = 0x33, vk_4 = 0x34;
inline constexpr uint32_t vk_5 = 0x35, vk_6 = 0x36, vk_7 = 0x37, vk_8 = 0x38, vk_9 = 0x39;
inline constexpr uint32_t vk_a = 0x41, vk_b = 0x42, vk_c = 0x43, vk_d = 0x44, vk_e = 0x45, vk_f = 0x46;
inline constexpr uint32_t vk_g = 0x47, vk_h = 0x48, vk_i = 0x49, vk_j = 0x4A, vk_k = 0x4B, vk_l = 0x4C;
inline constexpr uint32_t vk_m = 0x4D, vk_n = 0x4E, vk_o = 0x4F, vk_p = 0x50, vk_q = 0x51, vk_r = 0x52;
inline constexpr uint32_t vk_s = 0x53, vk_t = 0x54, vk_u = 0x55, vk_v = 0x56, vk_w = 0x57, vk_x = 0x58;
inline constexpr uint32_t vk_y = 0x59, vk_z = 0x5A;
inline constexpr uint32_t vk_lwin = 0x5B, vk_rwin = 0x5C, vk_apps = 0x5D;
inline constexpr uint32_t vk_numpad0 = 0x60, vk_numpad1 = 0x61, vk_numpad2 = 0x62, vk_numpad3 = 0x63;
inline constexpr uint32_t vk_numpad4 = 0x64, vk_numpad5 = 0x65, vk_numpad6 = 0x66, vk_numpad7 = 0x67;
inline constexpr uint32_t vk_numpad8 = 0x68, vk_numpad9 = 0x69;
inline constexpr uint32_t vk_multiply = 0x6A, vk_add = 0x6B, vk_separator = 0x6C, vk_subtract = 0x6D;
inline constexpr uint32_t vk_decimal = 0x6E, vk_divide = 0x6F;
inline constexpr uint32_t vk_f1 = 0x70, vk_f2 = 0x71, vk_f3 = 0x72, vk_f4 = 0x73, vk_f5 = 0x74, vk_f6 = 0x75;
inline constexpr uint32_t vk_f7 = 0x76, vk_f8 = 0x77, vk_f9 = 0x78, vk_f10 = 0x79, vk_f11 = 0x7A, vk_f12 = 0x7B;
inline constexpr uint32_t vk_numlock = 0x90, vk_scroll = 0x91;
inline constexpr uint32_t vk_lshift = 0xA0, vk_rshift = 0xA1, vk_lcontrol = 0xA2, vk_rcontrol = 0xA3;
inline constexpr uint32_t vk_lmenu = 0xA4, vk_rmenu = 0xA5;
inline constexpr uint32_t vk_oem_1 = 0xBA;       ///< ";:" on a US keyboard.
inline constexpr uint32_t vk_oem_plus = 0xBB, vk_oem_comma = 0xBC, vk_oem_minus = 0xBD, vk_oem_period = 0xBE;
inline constexpr uint32_t vk_oem_2 = 0xBF;       ///< "/?"
inline constexpr uint32_t vk_oem_3 = 0xC0;       ///< "`~"
inline constexpr uint32_t vk_oem_4 = 0xDB;       ///< "[{"
inline constexpr uint32_t vk_oem_5 = 0xDC;       ///< "\|"
inline constexpr uint32_t vk_oem_6 = 0xDD;       ///< "]}"
inline constexpr uint32_t vk_oem_7 = 0xDE;       ///< "'\""
inline constexpr uint32_t vk_oem_102 = 0xE2;     ///< "<>" beside left Shift.
/// Number of virtual-key codes (0..255).
inline constexpr uint32_t vk_count = 256;

/// Capacity of the message queue; posting to a full queue fails.
inline constexpr uint32_t window_max_queued_messages = 4096;
/// Capacity of simultaneous timers.
inline constexpr uint32_t window_max_timers = 16;

/// One window message: the only record the program reads from the window system.
struct WindowMessage {
    uint32_t message = msg_null;  ///< msg_* code.
    uint64_t wparam = 0;          ///< First parameter (meaning by message).
    int64_t lparam = 0;           ///< Second parameter (meaning by message).
};

/// Which implementation drives the window.
enum class WindowBackend : uint8_t {
    null,  ///< No window system: records requests, messages come only from post_message.
    sdl,   ///< SDL2 window (the video driver follows SDL_VIDEODRIVER).
};

/// How the window is presented (what the program last asked for).
enum class WindowMode : uint8_t {
    hidden,      ///< Created, never shown (or hidden again).
    normal,      ///< A framed window at a position and size.
    maximized,   ///< A framed window filling the work area.
    fullscreen,  ///< Borderless, covering the display at a display mode.
};

/// Window frame style.
enum class WindowStyle : uint8_t {
    overlapped,  ///< Caption, border, system buttons.
    popup,       ///< No frame (used for full screen).
};

/// Mouse cursor shapes.
enum class CursorShape : uint8_t { arrow, size_all, size_we, size_ns };

/// What the program last asked of the window, for tests and logs.
struct WindowRequests {
    WindowMode mode = WindowMode::hidden;
    WindowStyle style = WindowStyle::overlapped;
    int x = 0, y = 0;                  ///< Outer position in desktop pixels.
    int width = 0, height = 0;         ///< Outer size (normal) or display mode size (fullscreen), pixels.
    bool shown = false;                ///< Shown at least once and not hidden since.
    bool destroyed = false;
    CursorShape cursor = CursorShape::arrow;
    char title[128] = {};
    char message_box[256] = {};        ///< Text of the last message box asked for (cut to 255 bytes).
    char url[512] = {};                ///< Address of the last page asked to be shown (cut to 511 bytes).
};

/// Frame allowances of an overlapped window, in pixels (0 for the null backend).
struct WindowFrameMetrics {
    int frame_x = 0;    ///< Left and right border width each.
    int frame_y = 0;    ///< Bottom border height (top border is frame_y too).
    int caption = 0;    ///< Caption bar height.
};

struct WindowBackendImpl;  // internal

/// The main window. Create it hidden, show it in a mode, then drain peek_message every frame.
/// Messages may be posted from any thread; everything else is main-thread only.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Creates the hidden window with its outer position and size (pixels). False (logged) when the
    /// window system cannot open a window; the object stays unusable then.
    [[nodiscard]] bool create(WindowBackend backend, const char* title, int x, int y, int width, int height);
    /// True between a successful create and destroy.
    bool exists() const;
    /// Destroys the window and queues msg_destroy (harmless when already destroyed).
    void destroy();
    WindowBackend backend() const;

    /// Sets the caption text (at most 127 bytes kept).
    void set_title(const char* title);
    /// Sets the frame style; takes effect for the next show.
    void set_style(WindowStyle style);
    /// Places the window: outer position and size in desktop pixels (frame included).
    void set_placement(int x, int y, int width, int height);
    /// Shows the window framed at its placement (and restores it from minimised or maximised).
    void show_normal();
    /// Shows the window maximised over the work area.
    void show_maximized();
    /// Shows the window full screen at a display size (pixels); false when no such mode exists.
    [[nodiscard]] bool show_fullscreen(int width, int height);
    /// Hides the window.
    void hide();

    // The size queries below answer after create (a hidden window is enough); 0 before.
    /// Client size of a maximised window on the work area, pixels.
    void maximized_client_size(int& width, int& height) const;
    /// Size of the desktop display mode, pixels.
    void desktop_size(int& width, int& height) const;
    /// Current client (drawable) size, pixels.
    void client_size(int& width, int& height) const;
    /// Current outer position of the window on the desktop, pixels.
    void position(int& x, int& y) const;
    /// True while minimised.
    bool minimized() const;
    /// Border and caption sizes of an overlapped window.
    WindowFrameMetrics frame_metrics() const;

    /// Takes the oldest message off the queue (pumping the window system first); false when none.
    /// msg_quit is returned only when no other message is queued. Updates the key state as keys are taken.
    [[nodiscard]] bool peek_message(WindowMessage& out);
    /// Appends a message to the queue; thread-safe. False when the queue is full.
    bool post_message(uint32_t message, uint64_t wparam, int64_t lparam);
    /// Asks the message loop to end with an exit code (delivered as msg_quit after pending messages).
    void post_quit_message(int exit_code);

    /// Starts or restarts timer id; msg_timer with wparam id is queued every period_ms (>= 1)
    /// when the queue is otherwise empty. False when all timer slots are in use.
    bool set_timer(uint32_t id, uint32_t period_ms);
    /// Stops timer id (harmless when not running).
    void kill_timer(uint32_t id);

    /// True while the key (vk_*, 0..255) is held, as of the last message taken.
    bool key_down(uint32_t vk) const;
    /// Toggle state (Caps Lock, Num Lock, Scroll Lock; flips on each press for other keys).
    bool key_toggled(uint32_t vk) const;
    /// Cursor position in desktop pixels.
    void cursor_position(int& x, int& y) const;
    /// Selects the mouse cursor shape.
    void set_cursor(CursorShape shape);
    /// Shows a modal warning box with an OK button and waits for it. A run
    /// without a display (the null backend, SDL's offscreen or dummy video
    /// driver) shows nothing and goes on at once.
    void show_message_box(const char* title, const char* text);

    /// Puts the text on the system clipboard, the window its owner; false when
    /// the window does not exist or the window system refuses it.
    [[nodiscard]] bool copy_text_to_clipboard(const char* text);
    /// Shows the page at the address (a "file://" URL for a local file) in the
    /// user's web browser. False when there is none to show it: the null
    /// backend, a run without a display, no opener installed, or a refusal.
    [[nodiscard]] bool open_url(const char* url);

    /// What the program last asked of the window.
    const WindowRequests& requests() const { return requests_; }

    // ---- For tests on the null backend ----
    /// Sets the desktop size, work-area client size and client size the null backend reports.
    void null_set_display(int desktop_w, int desktop_h, int work_client_w, int work_client_h);
    /// Moves the null backend's clock (timers) forward.
    void null_advance_time(uint32_t ms);
    /// Sets the cursor position the null backend reports.
    void null_set_cursor(int x, int y);
    /// What the null backend's clipboard holds ("" elsewhere).
    const char* null_clipboard_text() const;

    /// The window system's handle (SDL_Window*), null on the null backend; for the render device.
    void* native_handle() const;

private:
    friend struct WindowBackendImpl;
    std::unique_ptr<WindowBackendImpl> impl_;
    WindowRequests requests_;
};
