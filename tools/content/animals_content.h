// The demo animals: gulls (the soaring plug-in), crows, a fish shoal and sheep.
#pragma once

/// Writes "animals\<kind>" for gull, crow, fish and sheep under the world
/// folder: animal.cfg, animal.jpg, the model, animal.wav (the fish has no
/// call) and, for the gull, the plug-in the build made as animal.so. False
/// (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_animals_content(const char* world);
