// The frame-paced main loop, the main window's message handling and the
// scene calls they make.
#pragma once

#include <cstdint>

class App;

/// Target frame period while the window is minimised, in milliseconds.
inline constexpr int kMinimisedFramePeriodMs = 100;

/// The previous sleeps of the loop's two branches, in milliseconds; both start at 0.
struct FrameSleep {
    int previous_minimised = 0;  ///< last sleep while minimised
    int previous_normal = 0;     ///< last sleep while drawing
};

/// Milliseconds to sleep after a frame so that frames come every period_ms:
/// the smoothed frame time (seconds, including the previous sleep of the same
/// branch) less that previous sleep is the work done, floored at 0 and
/// truncated; the sleep is period_ms less the work, never below 0. The result
/// is stored in previous_sleep.
int frame_sleep_ms(float frame_time, int period_ms, int& previous_sleep);

struct WindowMessage;
class Window;

/// Longest slice of the loop's wait between frames, ms: a close or a signal
/// (SIGINT and SIGTERM arrive as window messages) ends the wait within it.
inline constexpr uint32_t kWaitSliceMs = 50;

/// Waits up to `ms` for a message of the window, looking for one at least
/// every kWaitSliceMs. True, with the message taken into `out`, when one
/// arrived; false when the time passed.
bool wait_for_message(Window& window, uint32_t ms, WindowMessage& out);

/// The main window's message handling: every message goes to scene_on_message
/// first; then closing hides the window and counts as its destruction, which
/// ends the loop (the window itself lives until the device is released); size
/// messages track minimising and reset the device, Alt toggles the pause and
/// the end of a music track starts the next one. Returns 0 when the window
/// handled the message itself, 1 when it was left to the default handling.
int64_t main_window_proc(const WindowMessage& msg);

/// Takes and handles window messages until the quit message, running a frame
/// (frame move and render, or frame move alone while minimised) whenever none
/// is waiting and sleeping to keep the frame period. Returns the quit code.
int run_main_loop();

// ---- What the loop calls in the scene ----
/// Starts the scene: creates the device and the scene's resources. False ends the program.
[[nodiscard]] bool scene_startup();
/// Moves the scene one frame (timer, input, world).
void scene_frame_move();
/// Draws one frame and presents it.
void scene_render();
/// Stops the scene after the loop; releases the device last. Runs only after a successful start-up.
void scene_shutdown();
/// Sees every window message before the window does (key commands, timers).
void scene_on_message(const WindowMessage& msg);
/// Resets the device for a new window size while windowed; false in full screen or on failure.
bool scene_on_resize();
/// Starts the next music track after one played to its end.
void scene_play_next_music();
