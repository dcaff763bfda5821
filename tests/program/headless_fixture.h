// The program's tests on the null window and render device: a small scenery
// written into the current folder, and the program started as main starts it.
#pragma once

#include <string>

#include "scene/gui/gui.h"

/// "scenery\isle\": a 64 x 64 grid of 100 m cells from 7 E 45 N, a round
/// island 300 m high in the middle and sea around it, with its class table.
void write_island();

/// Wires the program as main does and starts it on the null window and
/// render device, with no log file; false when the start-up failed.
[[nodiscard]] bool start_headless_program();

/// Wires the program as main does on an SDL window of `width` x `height`
/// pixels with the OpenGL device (llvmpipe in the tests) and no log file,
/// without starting the scene, so that a test can attach devices first;
/// false when the window cannot be made.
[[nodiscard]] bool open_gl_program_window(int width, int height);

/// The same, then the program's start-up; false when a step failed.
[[nodiscard]] bool start_gl_program(int width, int height);

/// Stops the program the running test started, as the test's end does; a
/// test that starts it again after sees what a restart of the program sees.
void stop_test_program();

/// For a test suite whose tests share one start-up: a private folder with the
/// demo world made current, and the program started there on the GL window as
/// start_gl_program does; it outlives each test's end until
/// stop_shared_program. False when a step failed.
[[nodiscard]] bool start_shared_gl_program(const char* folder_prefix, int width, int height);

/// Stops the program start_shared_gl_program started and removes its folder.
void stop_shared_program();

/// As a player starts a flight from the title screen: opens the Free Flight
/// window, picks the scenery named `scenery` (the list's first when null),
/// turns on the side whose list names `vehicle`, picks the runway named
/// `runway` (the first one when null), the vehicle, and presses "Start
/// Single Player >>". Adds the failing step to the running test and returns
/// false when one fails or no vehicle was loaded.
[[nodiscard]] bool start_free_flight_in_window(const char* vehicle, const char* runway,
                                               const char* scenery = nullptr);

class VehicleObject;

/// The demo world written into the current folder and the program started
/// headless on it, one frame moved, the vehicles' shadow maps off (nothing is
/// seen on the null device). False, with the failing step added to the
/// running test, when a step failed.
[[nodiscard]] bool start_demo_world_headless();

/// start_demo_world_headless, then a Free Flight from the title screen in
/// `vehicle` at rest on the demo scenery's `runway`, in the program's own
/// weather. The vehicle flown; null, with the failing step added to the
/// running test, when a step failed.
[[nodiscard]] VehicleObject* start_demo_flight(const char* vehicle, const char* runway);

/// As the computer-pilot flights begin: the demo world written into the
/// current folder, the program started headless on it, a Free Flight from the
/// title screen in `vehicle` at rest on the demo scenery's `runway`, and still
/// air (no wind, no thermals, no forecast) so that the flight is the laws'
/// alone. The vehicle flown; null, with the failing step added to the running
/// test, when a step failed.
[[nodiscard]] VehicleObject* start_demo_flight_in_still_air(const char* vehicle, const char* runway);

/// The program's clock for flights that must be the same on every machine:
/// while it lives, each frame() moves the tick count by one fixed step and
/// runs the program's frame move over exactly that step.
class FixedStepClock {
public:
    FixedStepClock();
    ~FixedStepClock();
    FixedStepClock(const FixedStepClock&) = delete;
    FixedStepClock& operator=(const FixedStepClock&) = delete;
    /// One frame of `step` seconds (a whole number of milliseconds reads best).
    void frame(float step);
};

/// Path of the picture `file` in the folder $QUORLAN_SHOTS names, else in
/// `folder`; the folder is made when missing.
std::string shot_file(const char* folder, const std::string& file);

/// The program's own frames: `n` frame moves, each drawn.
void run_frames(int n);

/// The open window the root's procedure `proc` runs, shown at once at full
/// opacity (no fade-in); null when none is open.
GuiWindow* shown_window(GuiWindowProc proc);

/// Activates the entry `entry` of the main menu bar's drop-down `title`, as a
/// click on it does; adds a failure to the running test when there is none.
void choose_menu_entry(GuiWindow& bar, const char* title, const char* entry);

/// Opens the main menu bar (F11) when it is not up and chooses the Design
/// menu's `entry`; the window of procedure `proc` when it opened, else null.
GuiWindow* open_design_window(const char* entry, GuiWindowProc proc);

/// A free flight with no vehicle `height` metres over the middle of the first
/// scenery the land lists, looking along `heading` (radians), with the title
/// screen gone; false when the land lists no scenery.
[[nodiscard]] bool fly_over_first_scenery(float height, float heading);
