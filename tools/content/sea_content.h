// Demo content of the sea and the clouds.
#pragma once

/// Writes the water, spray, wake and caustics pictures and the cumulus,
/// puff and overcast textures under the world folder's "graphics"; false
/// (with a message on stderr) when a file cannot be written.
[[nodiscard]] bool write_sea_content(const char* world);
