// Encoding music files, for tests and the demo-content generator.
#pragma once

#include "platform/sound.h"

/// Writes samples as an MP3 file (MPEG layer III). False (logged) on failure.
[[nodiscard]] bool music_write_mp3(const char* path, const SoundSamples& samples);
