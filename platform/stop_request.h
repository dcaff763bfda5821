// The request to stop the program that SIGINT and SIGTERM raise. The frame
// loop sees it as a close of the main window; long loads look at it between
// files and between lines, so that Ctrl+C ends a start-up that reads a
// hostile folder within moments instead of after it.
#pragma once

/// Installs the SIGINT and SIGTERM handlers that raise the request; called
/// once, before the window system starts, which then leaves the signals to them.
void install_stop_request_handlers();

/// True once the request was raised; it stays raised.
[[nodiscard]] bool stop_requested();

/// For loads between files and lines: true once the request is raised, and
/// the first such answer logs one line saying that loads end there.
[[nodiscard]] bool load_stopped();

/// True once load_stopped has answered true: a load ended early, and what it
/// was loading (a flight, a scenery) is not whole.
[[nodiscard]] bool a_load_was_stopped();

/// Raises the request as the signals do.
void request_stop();

/// Lowers the request again (a test that raised it).
void clear_stop_request();
