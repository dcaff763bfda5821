// The start-up splash: a small borderless window of its own, centred on the
// primary display, that shows one picture of the program's while the main
// window has nothing drawn to show. The main window belongs to the render
// device (a GL context), and a window system surface must never be mixed with
// GL on one window, so the splash is always a separate window. Two backends:
// SDL2 (the picture goes through the window's own surface; the video driver
// follows SDL_VIDEODRIVER) and null (remembers the last picture for tests).
// One splash at a time; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

/// Largest splash width or height, pixels.
inline constexpr int kSplashMaxSize = 4096;

/// Opens the splash window, width by height pixels (1..kSplashMaxSize each),
/// centred on the primary display and hidden until its first picture. False
/// (one log line) when a splash is already open, for a bad size, or when the
/// window system cannot make the window; nothing is left open then.
[[nodiscard]] bool create_splash(WindowBackend backend, int width, int height);

/// Shows a picture in the splash and brings the window up: `pixels` are
/// 0xXXRRGGBB words (the top byte is ignored), rows `width` apart, the top row
/// first, width by height pixels (1..kSplashMaxSize each). A picture of
/// another size than the window's resizes the window and centres it again.
/// False (one log line) without an open splash or for a bad picture.
[[nodiscard]] bool splash_show(const uint32_t* pixels, int width, int height);

/// Closes the splash window; harmless when none is open.
void destroy_splash();

/// True while a splash window is open.
bool splash_exists();

/// What the splash shows now, as 0xFFRRGGBB words, rows `width` apart: read
/// back from the window's surface (SDL) or the last picture kept (null).
/// False, outputs cleared, when no splash is open or nothing was shown yet.
[[nodiscard]] bool splash_read_back(std::vector<uint32_t>& pixels, int& width, int& height);
