// The one place that wires the program: it builds every subsystem's
// neighbour objects and fills every registration the application core and
// the toolkit keep. main calls it once, before the scene starts; the wiring
// test calls the same function. stop_program undoes it, so that one process
// can start and stop the program many times (the program's tests do).
#pragma once

/// Wires every subsystem into the running program. Safe to call more than once.
void wire_program();

/// Stops the program wire_program wired: shuts the scene down (which saves the
/// last flight and the settings after a completed start-up), closes the main
/// window and ends the run, with everything it held (app/run.h). Safe when
/// nothing was started; the next wire_program wires a fresh run.
void stop_program();

/// Starts decoding, on worker threads, the pictures the start-up loads for
/// the title frame and then for the shared textures it builds behind it, so
/// that the window and the device are made meanwhile. The scene's start-up
/// takes them and drops what it did not use.
void prefetch_startup_pictures();
