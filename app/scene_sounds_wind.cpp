// The wind sound above water and the wave sound under water: their pitch
// follows the camera's speed through the air (thinner air sounds lower) or
// the water.
#include <cmath>

#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/sound_system.h"

namespace {

constexpr double kSeaLevelDensity = 1.225;  // kg/m3

// Air density of the standard atmosphere at an altitude (metres), kg/m3:
// the troposphere's power law up to the tropopause, exponential above it.
double air_density(double altitude) {
    if (altitude <= kTropopauseAltitude) return kSeaLevelDensity * std::pow(1.0 - 0.000022557 * altitude, 4.2561);
    return 2.06211 * std::exp(-0.000157688 * altitude);
}

uint32_t frequency_of_level(double level) {
    if (!(level >= 0)) level = 0;  // NaN and negative speeds give the resting pitch
    if (level > kWindSoundMaxLevel) level = kWindSoundMaxLevel;
    return static_cast<uint32_t>(1000.0 * level) + kWindSoundBaseFrequency;
}

}  // namespace

void scene_update_wind_sound(Scene& scene) {
    SoundSystem& sound = sound_system();
    if (!sound.sound_ready || !sound.sound_on) return;
    SoundBuffer wind = scene.scene_sounds[kSceneSoundWind];
    SoundBuffer wave = scene.scene_sounds[kSceneSoundWave];
    const SceneProxy& p = scene_proxy();
    const double forward = std::fabs(static_cast<double>(scene.offset[2]));
    if (scene.current_vehicle && scene.current_vehicle->cockpit) {
        // The vehicle plays its own.
        sound.stop_sound(wave);
        sound.stop_sound(wind);
    } else if (p.camera_above_water) {
        const double density = air_density(p.camera_altitude);
        sound.stop_sound(wave);
        sound.play_sound_looped(wind);
        const double level = (forward + p.wind_speed) * density / kSeaLevelDensity;
        sound.set_sound_frequency(wind, frequency_of_level(level));
    } else {
        sound.stop_sound(wind);
        sound.play_sound_looped(wave);
        sound.set_sound_frequency(wave, frequency_of_level(forward));
    }
    sound.commit_sound_3d();
}
