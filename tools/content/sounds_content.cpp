// The scene sounds as short generated waves: noise for wind, rain, waves,
// thunder and the bang, tones for the clicks, beeps and the horn. Each is a
// 16-bit mono PCM file of a second or less. The noise comes from a fixed
// generator, so every run writes the same bytes.
#include "sounds_content.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_services.h"
#include "content_file.h"

namespace {

constexpr uint32_t kRate = kContentSoundRate;
constexpr double kTwoPi = 6.283185307179586;

// In slot order of kSceneSoundFiles.
constexpr SoundRecipe kRecipes[kSceneSoundsLoaded] = {
    {1.0, 0, 0, 1.0, 0.05, 0, 0},         // wind: soft rushing noise, loops
    {1.0, 0, 0, 1.0, 0.02, 3.0, 0},       // thunder: low rumble fading out
    {1.0, 0, 0, 1.0, 0.6, 0, 0},          // rain: bright hiss, loops
    {1.0, 0, 0, 1.0, 0.1, 0, 1.0},        // wave: noise that swells once a second, loops
    {0.02, 2000, 0, 0.3, 1.0, 200, 0},    // click
    {0.08, 1200, 0, 0, 1.0, 20, 0},       // check
    {0.2, 600, 900, 0, 1.0, 5, 0},        // change: two tones
    {0.2, 1000, 0, 0, 1.0, 0, 0},         // beep
    {0.15, 1500, 0, 0, 1.0, 10, 0},       // mark
    {0.8, 400, 500, 0, 1.0, 0, 0},        // horn: a chord
    {0.5, 0, 0, 1.0, 0.3, 8.0, 0},        // bang: a burst of noise
};


}  // namespace

std::vector<int16_t> synthesise_sound(const SoundRecipe& r, ContentNoise& noise) {
    const size_t n = static_cast<size_t>(r.seconds * kRate);
    std::vector<int16_t> out(n);
    double low = 0;
    // Smoothed uniform noise keeps sqrt(a / (2 - a)) of its 0.577 deviation:
    // bring every noise to a deviation of 0.25, so it seldom clips.
    const double noise_gain = 0.25 / (0.577 * std::sqrt(r.smooth / (2.0 - r.smooth)));
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        if (r.tone1 > 0) s += std::sin(kTwoPi * r.tone1 * t);
        if (r.tone2 > 0) s += std::sin(kTwoPi * r.tone2 * t);
        if (r.tone1 > 0 && r.tone2 > 0) s *= 0.5;
        s *= 1.0 - r.noise;
        low += r.smooth * (noise.next() - low);
        s += r.noise * low * noise_gain;
        if (r.decay > 0) s *= std::exp(-r.decay * t);
        if (r.tremolo > 0) s *= 0.6 + 0.4 * std::sin(kTwoPi * r.tremolo * t);
        // Short fades at both ends keep the loops and the stops free of clicks.
        const double edge = std::fmin(1.0, std::fmin(static_cast<double>(i), static_cast<double>(n - 1 - i)) / 64.0);
        s *= edge;
        if (s > 1) s = 1;
        if (s < -1) s = -1;
        out[i] = static_cast<int16_t>(std::lround(s * 0.7 * 32767));
    }
    return out;
}

bool write_sounds_content(const char* world) {
    ContentNoise noise;
    bool ok = true;
    for (int i = 0; i < kSceneSoundsLoaded; ++i)
        ok = write_wave_content(world, kSceneSoundFiles[i], synthesise_sound(kRecipes[i], noise)) && ok;
    return ok;
}
