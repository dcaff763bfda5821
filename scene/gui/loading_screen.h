// Loading screens: the start-up message panel shown before the device
// exists, the device screen with the picture, a message and a 10-second
// progress bar, and print_message, through which loading code reports its
// current step. The screens' state lives in Overlay2D.
#pragma once

#include <cstdint>

#include "app/faces/loading_screen.h"
#include "scene/gui/overlay.h"

class SceneProxy;
class Window;
struct WindowMessage;

/// Program bitmap resource of the start-up message panel.
inline constexpr int kLoadingPanelResource = 171;
/// Size of the message panel, pixels.
inline constexpr int kLoadingPanelWidth = 350;
inline constexpr int kLoadingPanelHeight = 244;
/// The band of the panel that holds the message: (x1, y1) to (x2, y2), pixels,
/// the far edges excluded.
inline constexpr int kLoadingBandX1 = 2, kLoadingBandY1 = 224, kLoadingBandX2 = 348, kLoadingBandY2 = 242;
/// The message's own rectangle inside the band, pixels; text is clipped to it.
inline constexpr int kLoadingTextX1 = 100, kLoadingTextX2 = 250;
/// Colours of the panel message, 0xRRGGBB: yellow on tan.
inline constexpr uint32_t kLoadingTextColor = 0xFFFF00;
inline constexpr uint32_t kLoadingBandColor = 0xA07A62;
/// Cell height (ascent plus descent) of the panel font, pixels.
inline constexpr int kLoadingPanelFontHeight = 18;
/// Length of one cycle of the progress bar, milliseconds of real time.
inline constexpr int32_t kProgressCycleMs = 10000;
/// Longest loading message, characters (the buffer holds one more).
inline constexpr int kLoadingMessageChars = 119;

/// The progress time (0..kProgressCycleMs-1, ms) after a step from `last_tick`
/// to `current_tick` (32-bit tick counts, ms): the time plus the ticks passed,
/// 0 when that is negative as a signed value, modulo the cycle.
/// Starts decoding the device loading screen's picture on a worker thread:
/// nothing shows it before the first load, and its decode is the start-up's
/// longest.
void loading_screen_prefetch_picture();

int32_t loading_progress_advance(int32_t progress_time, uint32_t last_tick, uint32_t current_tick);

/// Formats a message (integers, characters and strings) into the proxy's
/// `loading_message`, cut to 119 characters, and shows it on the open
/// loading screen unless the proxy's `quiet` is set or the caller is not the
/// drawing thread. When `format` is `loading_message` itself, the current
/// text is shown again as it stands: a "%" in it is not a format.
void print_message(SceneProxy& proxy, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// Stores `text` in the proxy's `loading_message` (cut to 119 characters) as
/// it stands and shows it like `print_message`.
void print_message_literal(SceneProxy& proxy, const char* text);

/// The overlay's loading screens (device screen or start-up panel, texts
/// through print_message) as the application core's loading screen.
LoadingScreen& overlay_loading_screen();

/// Window timer that watches for the program's first drawn frame while the
/// start-up splash is open.
inline constexpr uint32_t kLoadingSplashTimer = 0x5350;
/// How often that timer looks, milliseconds.
inline constexpr uint32_t kLoadingSplashPollMs = 50;

/// Sends the start-up message panel to a splash window of its own (of
/// `window`'s backend), opened at the panel's first picture, and starts the
/// watch timer on `window`. A splash that cannot open is logged once and the
/// start-up goes on without it, as it does when `window` has no timer free.
void open_loading_splash(Window& window);
/// Closes the splash once the program's window is shown and the device has
/// presented a frame since: call with every window message (it acts only on
/// its own timer).
void loading_splash_on_message(const WindowMessage& message);
/// Closes the splash now (start-up failed) and stops the watch; the panel is
/// shown nowhere afterwards. Harmless when repeated.
void close_loading_splash();
