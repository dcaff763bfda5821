// The program's tests on the null window and render device: a small scenery
// written into the current folder, and the program started as main starts it.
#pragma once

/// "scenery\isle\": a 64 x 64 grid of 100 m cells from 7 E 45 N, a round
/// island 300 m high in the middle and sea around it, with its class table.
void write_island();

/// Wires the program as main does and starts it on the null window and
/// render device, with no log file; false when the start-up failed.
[[nodiscard]] bool start_headless_program();
