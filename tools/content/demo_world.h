// The whole demo world that a fresh checkout flies in, as make_content writes it.
#pragma once

/// Writes every part of the demo world under `folder` (created when missing).
/// Same seed, same bytes. False (reported on stderr) when a part cannot be written.
[[nodiscard]] bool write_demo_world(const char* folder);
