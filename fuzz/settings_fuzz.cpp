// fuzz-links: app
// The settings reader on hostile bytes (the window's keys read ahead first, as
// at start-up), with one controller attached so the joystick block is taken,
// then the writer and the reader again on its output.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "platform/platform_log.h"

namespace {
void quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    // The application object lives for the whole run: its log is cleared per input.
    static App* const app_object = [] {
        auto* a = new App;
        a->log_path = nullptr;
        a->present_parameters.back_buffer_width = 800;
        a->present_parameters.back_buffer_height = 600;
        return a;
    }();
    app_object->log.clear();
    // The objects that are costly to build live for the whole run too; what
    // the file may set in them is put back to its default per input.
    static SoundSystem& sound = *new SoundSystem;
    static SpeechVoice& speech = *new SpeechVoice;
    static SceneProxy& proxy = *new SceneProxy;
    sound.music_on = sound.sound_on = 1;
    sound.volume_wind = kDefaultVolumeWind;
    sound.volume_wave = kDefaultVolumeWave;
    sound.volume_engine = kDefaultVolumeEngine;
    sound.volume_sounds = kDefaultVolumeSounds;
    sound.volume_music = kDefaultVolumeMusic;
    speech.speech_on = 1;
    proxy.objects_complexity = proxy.objects_density = 0.5f;
    proxy.objects_step = 1000;
    proxy.objects_max = 5000;
    proxy.shadow_alt = 50;
    InputDevices input;
    auto backend = std::make_unique<NullJoystickBackend>();
    backend->add_device("Stick One", 7, true, 32);
    (void)input.init_input_with(false, std::move(backend));
    float normal_fov = 0.785398f, fov = 0.785398f;
    SettingsExtras extras;

    SettingsTargets t;
    t.app = app_object;
    t.sound = &sound;
    t.speech = &speech;
    t.input = &input;
    t.proxy = &proxy;
    t.normal_fov = &normal_fov;
    t.fov = &fov;
    t.sea_res = &extras.sea_res;
    t.land_res = &extras.land_res;
    t.pilot_name = extras.pilot_name;

    // The window's keys read ahead of the rest, as at start-up, then the whole file.
    (void)parse_window_settings(reinterpret_cast<const char*>(data), size, *app_object);
    parse_settings(reinterpret_cast<const char*>(data), size, t);
    const std::string written = format_settings(t);
    parse_settings(written.data(), written.size(), t);
    float look_pitch = 0, look_yaw = 0;
    input.update_input_at(look_pitch, look_yaw, false, 1000, 0.02f);  // the read bindings and sensitivities in use
    return 0;
}
