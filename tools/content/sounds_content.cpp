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

namespace {

constexpr uint32_t kRate = 22050;  // samples per second
constexpr double kTwoPi = 6.283185307179586;

// A fixed 32-bit generator; noise() is uniform in -1..1.
struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }
};

// What one sound is made of.
struct Recipe {
    double seconds;   // length
    double tone1;     // Hz, 0 none
    double tone2;     // Hz, 0 none
    double noise;     // share of noise, 0..1
    double smooth;    // low-pass weight of the newest noise sample, 0..1 (1 = white)
    double decay;     // exponential fade per second, 0 = steady
    double tremolo;   // Hz of a slow swell, 0 none
};

// In slot order of kSceneSoundFiles.
constexpr Recipe kRecipes[kSceneSoundsLoaded] = {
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

std::vector<int16_t> synthesise(const Recipe& r, Noise& noise) {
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

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v));
    put16(b, static_cast<uint16_t>(v >> 16));
}
void put_tag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF wave file of mono 16-bit PCM.
std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples) {
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    put_tag(b, "RIFF");
    put32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 16);
    put_tag(b, "data");
    put32(b, data_bytes);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

// A content path ("sounds\\x.wav") under the world folder.
std::filesystem::path world_path(const char* world, const char* content) {
    std::string rel = content;
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(world) / rel;
}

bool write_bytes(const std::filesystem::path& path, const void* data, size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool write_sounds_content(const char* world) {
    Noise noise;
    bool ok = true;
    for (int i = 0; i < kSceneSoundsLoaded; ++i) {
        const std::vector<uint8_t> file = wave_file(synthesise(kRecipes[i], noise));
        ok = write_bytes(world_path(world, kSceneSoundFiles[i]), file.data(), file.size()) && ok;
    }
    return ok;
}

bool write_panel_lists_content(const char* world) {
    bool ok = true;
    for (const char* content : kPanelListFiles) {
        // The panel folder is named after the list file: "panels\\plane.cfg" names "plane".
        const std::filesystem::path path = world_path(world, content);
        const std::string folder = path.stem().string();
        // The panel stands level at the foot of the overlay, in front of its near plane.
        const std::string text = folder + " panel_name\n1.5 panel_scale\n0 panel_x\n-0.42 panel_y\n1 panel_z\n0 panel_gama\n";
        ok = write_bytes(path, text.data(), text.size()) && ok;
    }
    return ok;
}
