// Demo content of the earth globe: the planet's pictures.
#pragma once

/// Writes "graphics\earth_text.jpg", earth_mask, earth_night, earth_clouds,
/// earth_dtm, earth_ripples, earth_smoke and earth_map (.jpg) of an invented
/// planet under the world folder; false (with a message on stderr) when a
/// file cannot be written.
[[nodiscard]] bool write_earth_content(const char* world);
