// Demo content of the help pages that the keys window's "Index" opens in the
// player's web browser.
#pragma once

/// Writes "help\index.htm" under the world folder: the keys and controls
/// reference, made from the very text the keys window shows, so the two
/// never disagree. False (with a message on stderr) when it cannot be written.
[[nodiscard]] bool write_help_content(const char* world);
