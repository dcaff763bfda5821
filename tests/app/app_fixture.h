// An application object on the null window and the null render device, with
// a display of known size, for the tests of the window modes and the device.
#pragma once

#include <memory>

#include "app/app.h"

/// Desktop and maximised client sizes the null display reports, pixels.
inline constexpr int kTestDesktopWidth = 1920, kTestDesktopHeight = 1080;
inline constexpr int kTestClientWidth = 1900, kTestClientHeight = 1000;

/// A App with a created null window (the test display above), a null
/// adapter listing the desktop mode, 1280 x 720 and 1024 x 768 (16-bit), and
/// no log file at exit. The device is not created.
std::unique_ptr<App> make_test_app();
