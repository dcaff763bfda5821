// The vehicle sounds as generated waves. The engine loops are made for the
// engine law: it plays them at 25000 Hz at full rpm, so a file sounds like
// full power at 25000 / 22050 of its own pitch and like idle at a third of
// that. Starts and stops play at the file's own rate and end at idle or
// silence. Loops are a second long and cross-faded over their seam.
#include <cmath>
#include <cstdint>
#include <vector>

#include "content_file.h"
#include "vehicle_controls_content.h"

namespace {

constexpr double kRate = kContentSoundRate;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLoopSeam = 0.1;  // seconds cross-faded where a loop wraps
constexpr double kPeak = 0.7;      // share of full scale of the loudest sample

// The generator state one sound uses: fixed noise, low-passed noise bands and oscillator phases.
struct Voice {
    ContentNoise noise;
    double band[4] = {};
    double phase[4] = {};

    // Noise through a one-pole low-pass of weight a (1 = white), scaled to about unit deviation.
    double rumble(int k, double a) {
        band[k] += a * (noise.next() - band[k]);
        return band[k] / (0.577 * std::sqrt(a / (2.0 - a)));
    }
    // Advances oscillator k by f Hz and gives its phase in 0..1.
    double cycle(int k, double f) {
        phase[k] += f / kRate;
        phase[k] -= std::floor(phase[k]);
        return phase[k];
    }
};

// `count` harmonics at phase p, the k-th at 1 / k^tilt.
double harmonics(double p, int count, double tilt) {
    double s = 0;
    for (int k = 1; k <= count; ++k) s += std::sin(kTwoPi * k * p) / std::pow(k, tilt);
    return s;
}

double tone(double f, double t) { return std::sin(kTwoPi * f * t); }

double ramp(double t, double from, double to) {
    return t <= from ? 0.0 : t >= to ? 1.0 : (t - from) / (to - from);
}

// How each engine sounds at firing frequency f (Hz) of oscillator 0.
struct Piston {
    int harmonics;     // count of the tonal part
    double tilt;       // its roll-off
    double bark;       // share of the noise burst at each firing
    double sharpness;  // decay of that burst over one cycle
    double hiss;       // share of steady low noise
};
constexpr Piston kProp{12, 1.0, 0.9, 6.0, 0.15};
constexpr Piston kCar{8, 1.2, 0.6, 5.0, 0.1};
constexpr Piston kDiesel{14, 0.8, 1.0, 8.0, 0.2};
constexpr Piston kTwoStroke{20, 0.6, 0.7, 4.0, 0.25};

double piston(Voice& v, const Piston& e, double f) {
    const double p = v.cycle(0, f);
    return 0.45 * harmonics(p, e.harmonics, e.tilt) + e.bark * std::exp(-e.sharpness * p) * v.rumble(0, 0.3) +
           e.hiss * v.rumble(1, 0.05);
}

// The turbine at spool s (0 off .. 1 full): roar and the compressor's whine.
double turbine(Voice& v, double s) {
    const double whine = 2646.0 * s;
    return s * (0.8 * v.rumble(0, 0.08) + 0.3 * v.rumble(1, 0.5)) +
           (0.18 * std::sin(kTwoPi * v.cycle(0, whine)) + 0.1 * std::sin(kTwoPi * v.cycle(1, 1.5 * whine))) * std::sqrt(s);
}

// The rocket at thrust s: a deep roar with crackle.
double rocket(Voice& v, double s) {
    const double crackle = v.rumble(2, 0.9) * (v.rumble(3, 0.004) > 0.8 ? 1.0 : 0.2);
    return s * (1.0 * v.rumble(0, 0.04) + 0.4 * v.rumble(1, 0.3) + 0.5 * crackle);
}

// A starter cranking a piston engine until it catches and settles at idle (firing frequency `idle`).
double piston_start(Voice& v, const Piston& e, double t, double crank, double whine, double idle) {
    if (t < crank) {
        const double p = v.cycle(0, 5.0);
        return 0.3 * tone(whine * (0.8 + 0.2 * ramp(t, 0, 0.3)), t) + 0.8 * std::exp(-4.0 * p) * v.rumble(1, 0.1);
    }
    const double caught = ramp(t, crank, crank + 0.5);
    return (0.4 + 0.6 * caught) * piston(v, e, idle * (0.6 + 0.4 * caught));
}

// An engine running down from idle to silence over `length` seconds.
double piston_stop(Voice& v, const Piston& e, double t, double length, double idle) {
    const double left = 1.0 - t / length;
    return left * piston(v, e, idle * (0.15 + 0.85 * left));
}

using SampleFn = double (*)(Voice&, double t, double length);

struct SoundFile {
    const char* content;
    double seconds;
    bool loop;
    SampleFn sample;
};

// Full-power firing frequencies at the file's own rate (25000 Hz playback raises them by 1.13).
constexpr double kPropFiring = 80, kCarFiring = 176, kDieselFiring = 50, kTwoStrokeFiring = 117;
// Idle sits near a third of full power.
constexpr double kIdle = 0.33;

const SoundFile kFiles[] = {
    // Engines by motor type, with their starts and stops.
    {"sounds\\prop_engine.wav", 1.0, true, [](Voice& v, double, double) { return piston(v, kProp, kPropFiring); }},
    {"sounds\\prop_start.wav", 2.0, false,
     [](Voice& v, double t, double) { return piston_start(v, kProp, t, 0.9, 300, kIdle * kPropFiring); }},
    {"sounds\\prop_stop.wav", 1.2, false,
     [](Voice& v, double t, double l) { return piston_stop(v, kProp, t, l, kIdle * kPropFiring); }},
    {"sounds\\car_engine.wav", 1.0, true, [](Voice& v, double, double) { return piston(v, kCar, kCarFiring); }},
    {"sounds\\car_start.wav", 1.6, false,
     [](Voice& v, double t, double) { return piston_start(v, kCar, t, 0.7, 250, kIdle * kCarFiring); }},
    {"sounds\\car_stop.wav", 0.6, false,
     [](Voice& v, double t, double l) { return piston_stop(v, kCar, t, l, kIdle * kCarFiring); }},
    {"sounds\\engine.wav", 1.0, true, [](Voice& v, double, double) { return piston(v, kDiesel, kDieselFiring); }},
    {"sounds\\start.wav", 2.0, false,
     [](Voice& v, double t, double) { return piston_start(v, kDiesel, t, 1.0, 200, kIdle * kDieselFiring); }},
    {"sounds\\stop.wav", 1.0, false,
     [](Voice& v, double t, double l) { return piston_stop(v, kDiesel, t, l, kIdle * kDieselFiring); }},
    {"sounds\\jet_engine.wav", 1.0, true, [](Voice& v, double, double) { return turbine(v, 1.0); }},
    {"sounds\\jet_start.wav", 3.0, false,
     [](Voice& v, double t, double) {
         // Spool-up to idle, with the light-off thump at 1.2 s.
         return turbine(v, 0.1 + 0.3 * ramp(t, 0, 2.5)) + 1.2 * std::exp(-8.0 * (t - 1.2)) * (t > 1.2) * v.rumble(2, 0.05);
     }},
    {"sounds\\jet_stop.wav", 3.0, false,
     [](Voice& v, double t, double l) { return turbine(v, 0.4 * (1.0 - t / l) * (1.0 - t / l)); }},
    {"sounds\\rocket_engine.wav", 1.0, true, [](Voice& v, double, double) { return rocket(v, 1.0); }},
    {"sounds\\rocket_start.wav", 1.5, false,
     [](Voice& v, double t, double) { return rocket(v, ramp(t, 0, 0.4)) + 1.5 * std::exp(-15.0 * t) * v.rumble(2, 0.2); }},
    {"sounds\\rocket_stop.wav", 0.8, false,
     [](Voice& v, double t, double) { return rocket(v, std::exp(-6.0 * t)); }},
    // The other slots. Rolling, walking and the rotor are retuned by speed; the rest play as written.
    {"sounds\\walk.wav", 1.0, true,
     [](Voice& v, double t, double) {
         // Two footfalls a second: a thump and the crunch of the ground.
         const double since = std::fmod(t + 0.4, 0.5);
         return std::exp(-30.0 * since) * v.rumble(0, 0.05) + 0.5 * std::exp(-60.0 * since) * v.rumble(1, 0.6);
     }},
    {"sounds\\turf.wav", 1.0, true,
     [](Voice& v, double t, double) { return v.rumble(0, 0.04) * (0.7 + 0.3 * tone(7, t)) + 0.2 * v.rumble(1, 0.4); }},
    {"sounds\\skid.wav", 1.0, true,
     [](Voice& v, double t, double) {
         const double f = 1100 + 40 * tone(7, t);
         return 0.7 * std::sin(kTwoPi * v.cycle(0, f)) + 0.3 * std::sin(kTwoPi * v.cycle(1, 1.5 * f)) + 0.3 * v.rumble(0, 0.5);
     }},
    {"sounds\\rotor.wav", 1.0, true,
     [](Voice& v, double, double) {
         // Twenty blade passes a second, each a slap of air.
         const double p = v.cycle(0, 20);
         return 0.4 * harmonics(p, 4, 1.5) + std::exp(-25.0 * p) * v.rumble(0, 0.3) + 0.2 * v.rumble(1, 0.05);
     }},
    {"sounds\\flow.wav", 1.0, true,
     [](Voice& v, double, double) { return v.rumble(0, 0.15) + 0.3 * v.rumble(1, 0.7); }},
    {"sounds\\bwave.wav", 1.0, true,
     [](Voice& v, double t, double) { return v.rumble(0, 0.2) * (0.6 + 0.4 * tone(1, t)); }},
    {"sounds\\thrust.wav", 1.0, true,
     [](Voice& v, double, double) { return v.rumble(0, 0.12) + 0.3 * v.rumble(1, 0.5); }},
    {"sounds\\thruster.wav", 1.0, true,
     [](Voice& v, double, double) { return 0.5 * harmonics(v.cycle(0, 180), 6, 1.2) + 0.4 * v.rumble(0, 0.1); }},
    {"sounds\\flutter.wav", 1.0, true,
     [](Voice& v, double, double) { return std::exp(-8.0 * v.cycle(0, 14)) * v.rumble(0, 0.4); }},
    {"sounds\\winch.wav", 1.0, true,
     [](Voice& v, double, double) {
         // The ratchet's clicks over the motor's hum.
         return 0.3 * harmonics(v.cycle(0, 120), 5, 1.0) + std::exp(-80.0 * v.cycle(1, 12)) * v.rumble(0, 0.8);
     }},
    {"sounds\\stress.wav", 1.0, true,
     [](Voice& v, double t, double) { return harmonics(v.cycle(0, 90 + 10 * tone(0.5, t)), 8, 0.7) * (0.5 + 0.5 * v.rumble(0, 0.002)); }},
    {"sounds\\stall.wav", 0.8, false,
     [](Voice& v, double, double) { return harmonics(v.cycle(0, 440), 6, 1.0); }},
    {"sounds\\buzzer.wav", 0.15, false,
     [](Voice& v, double, double) { return harmonics(v.cycle(0, 300), 9, 0.5); }},
    {"sounds\\break.wav", 0.8, false,
     [](Voice& v, double t, double) {
         return std::exp(-30.0 * t) * v.rumble(0, 0.9) + 0.6 * std::exp(-4.0 * t) * harmonics(v.cycle(0, 70), 6, 0.8);
     }},
    {"sounds\\chute.wav", 1.2, false,
     [](Voice& v, double t, double) {
         // The canopy's rush as it fills, and the snap when it is open.
         return ramp(t, 0, 0.9) * v.rumble(0, 0.1) + 2.0 * std::exp(-20.0 * (t - 0.9)) * (t > 0.9) * v.rumble(1, 0.5);
     }},
    {"sounds\\chuter.wav", 0.4, false,
     [](Voice& v, double t, double) { return std::exp(-25.0 * t) * (v.rumble(0, 0.6) + 0.5 * tone(900, t)); }},
    {"sounds\\explode.wav", 2.5, false,
     [](Voice& v, double t, double) { return std::exp(-1.5 * t) * v.rumble(0, 0.02) + std::exp(-20.0 * t) * v.rumble(1, 0.7); }},
    {"sounds\\bounce.wav", 0.3, false,
     [](Voice& v, double t, double) { return std::exp(-15.0 * t) * (tone(60, t) + 0.4 * v.rumble(0, 0.2)); }},
    {"sounds\\splash.wav", 1.0, false,
     [](Voice& v, double t, double) { return std::exp(-6.0 * t) * v.rumble(0, 0.5) + 0.3 * std::exp(-2.0 * t) * v.rumble(1, 0.9); }},
    {"sounds\\hit_cloth.wav", 0.25, false,
     [](Voice& v, double t, double) { return std::exp(-20.0 * t) * v.rumble(0, 0.1); }},
    {"sounds\\hit_metal.wav", 1.2, false,
     [](Voice& v, double t, double) {
         // Inharmonic partials ringing down at their own rates.
         return std::exp(-3.0 * t) * tone(523, t) + 0.7 * std::exp(-4.0 * t) * tone(1430, t) +
                0.5 * std::exp(-6.0 * t) * tone(2740, t) + 0.3 * std::exp(-9.0 * t) * tone(4100, t) +
                std::exp(-60.0 * t) * v.rumble(0, 0.8);
     }},
    {"sounds\\hit_wood.wav", 0.3, false,
     [](Voice& v, double t, double) {
         return std::exp(-25.0 * t) * (tone(180, t) + 0.6 * tone(420, t)) + std::exp(-90.0 * t) * v.rumble(0, 0.8);
     }},
    // The powered para glider's own engine: a buzzing two-stroke.
    {"vehicles\\powered paraglider\\engine.wav", 1.0, true,
     [](Voice& v, double, double) { return piston(v, kTwoStroke, kTwoStrokeFiring); }},
};

// The file's samples: loops cross-fade their extra tail into their head, so the wrap has no
// seam; one-shots fade in and out over a few samples. Peaks are brought to kPeak.
std::vector<int16_t> render(const SoundFile& f, Voice& v) {
    const size_t n = static_cast<size_t>(f.seconds * kRate);
    const size_t seam = f.loop ? static_cast<size_t>(kLoopSeam * kRate) : 0;
    std::vector<double> w(n + seam);
    for (size_t i = 0; i < w.size(); ++i) w[i] = f.sample(v, static_cast<double>(i) / kRate, f.seconds);
    for (size_t i = 0; i < seam; ++i) {
        const double a = static_cast<double>(i) / static_cast<double>(seam);
        w[i] = a * w[i] + (1.0 - a) * w[n + i];
    }
    w.resize(n);
    if (!f.loop) {
        for (size_t i = 0; i < n; ++i)
            w[i] *= std::fmin(1.0, std::fmin(static_cast<double>(i), static_cast<double>(n - 1 - i)) / 64.0);
    }
    double peak = 1e-9;
    for (double s : w) peak = std::fmax(peak, std::fabs(s));
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::lround(w[i] / peak * kPeak * 32767));
    return out;
}

}  // namespace

bool write_vehicle_sounds_content(const char* world) {
    bool ok = true;
    for (const SoundFile& f : kFiles) {
        Voice v;
        ok = write_wave_content(world, f.content, render(f, v)) && ok;
    }
    return ok;
}
