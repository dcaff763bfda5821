// Demo content of the scene services: the eleven scene sounds, and the
// recipe the other generated sounds are made by.
#pragma once

#include <cstdint>
#include <vector>

#include "content_file.h"

/// What one generated sound is made of.
struct SoundRecipe {
    double seconds;   ///< length
    double tone1;     ///< Hz, 0 none
    double tone2;     ///< Hz, 0 none
    double noise;     ///< share of noise, 0..1
    double smooth;    ///< low-pass weight of the newest noise sample, 0..1 (1 = white)
    double decay;     ///< exponential fade per second, 0 = steady
    double tremolo;   ///< Hz of a slow swell, 0 none
};

/// The recipe's samples at kContentSoundRate, with short fades at both ends.
std::vector<int16_t> synthesise_sound(const SoundRecipe& r, ContentNoise& noise);

/// Writes "sounds/<name>.wav" for every scene sound under the world folder:
/// short generated 16-bit mono tones and noise. False (reported on stderr) on a write error.
[[nodiscard]] bool write_sounds_content(const char* world);
