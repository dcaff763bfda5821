// Shutdown: save what the user owns, then release everything in a fixed
// order with the device last. Each step tolerates what was never created.
#include "app/d3d_app.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"

void Scene::scene_shutdown() {
    // Only a completed start-up has read the settings and may have flown:
    // after a failed start the user's files stay untouched.
    if (started) {
        if (links.save_last_flight) links.save_last_flight(*this);
        if (links.write_settings) links.write_settings();
    }
    started = 0;

    if (links.remove_all_vehicles) links.remove_all_vehicles(*this);
    if (links.remove_all_animal_flocks) links.remove_all_animal_flocks(*this);
    gui->gui_invalidate_device_objects();
    panel->panel_unload();
    sky->sky_release();
    sea->sea_release();
    land->land_release();
    earth_globe->earth_globe_release();
    scene_proxy_release_device_objects(app_.device.get());
    for (SoundBuffer& buffer : scene_sounds) {
        if (buffer && links.release_sound_buffer) links.release_sound_buffer(buffer);
        buffer = SoundBuffer{};
    }
    music->music_stop();
    music->music_close();
    if (links.stop_speaking) links.stop_speaking();
    if (links.release_speech) links.release_speech();
    if (links.release_sound) links.release_sound();
    if (links.release_input) links.release_input();
    net->net_close_session();
    app_.release_device();  // last
}
