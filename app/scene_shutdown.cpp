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
    if (gui) gui->gui_invalidate_device_objects();
    if (panel) panel->panel_unload();
    if (sky) sky->sky_release();
    if (sea) sea->sea_release();
    if (land) land->land_release();
    if (earth_globe) earth_globe->earth_globe_release();
    scene_proxy_release_device_objects(app_.device.get());
    for (SoundBuffer& buffer : scene_sounds) {
        if (buffer && links.release_sound_buffer) links.release_sound_buffer(buffer);
        buffer = SoundBuffer{};
    }
    if (music) {
        music->music_stop();
        music->music_close();
    }
    if (links.stop_speaking) links.stop_speaking();
    if (links.release_speech) links.release_speech();
    if (links.release_sound) links.release_sound();
    if (links.release_input) links.release_input();
    if (net) net->net_close_session();
    app_.release_device();  // last
}
