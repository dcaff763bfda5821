// Shutdown: save what the user owns, then release everything in a fixed
// order with the device last. Each step tolerates what was never created.
#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_services.h"
#include "app/scene_startup.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"

void Scene::scene_shutdown() {
    // Parts of the start-up still waiting are never built now.
    scene_startup_abandon(*this);
    // Only a completed start-up has read the settings and may have flown:
    // after a failed start the user's files stay untouched.
    if (started) {
        save_last_flight(*this);
        write_settings();
    }
    started = 0;

    scene_remove_all_vehicles(*this);
    scene_remove_all_animal_flocks(*this);
    gui->gui_invalidate_device_objects();
    panel->panel_unload();
    sky->sky_release();
    sea->sea_release();
    land->land_release();
    earth_globe->earth_globe_release();
    scene_proxy_release_device_objects(app_.device.get());
    SoundSystem& sound = sound_system();
    for (SoundBuffer& buffer : scene_sounds) sound.release_wave(buffer);
    music->music_stop();
    music->music_close();
    speech_voice().stop_speaking();
    speech_voice().release_speech();
    sound.release_sound();
    (void)input_devices().release_input();
    net->net_close_session();
    app_.release_device();  // last
}
