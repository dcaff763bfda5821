// Start-up: from a bare window to the title screen.
#include "app/d3d_app.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"

bool Scene::scene_startup() {
    LoadingScreen& loading = *neighbours().loading_screen;
    loading.loading_begin();

    show_status(kStatusInitializingDevice);
    if (!app_.create_device()) return false;  // the loading screen stays; nothing else runs

    show_status(kStatusLoadingSounds);
    if (links.init_sound) links.init_sound();
    if (links.init_speech) links.init_speech();
    if (links.load_scene_sounds) links.load_scene_sounds(*this);
    if (links.init_input) links.init_input(false);

    show_status(kStatusLoadingTextures);
    scene_proxy_create_device_textures(app_.device.get());

    show_status(kStatusIndexingVehicles);
    if (links.index_vehicle_folders) links.index_vehicle_folders();

    show_status(kStatusIndexingScenery);
    land->land_scan_sceneries();

    show_status(kStatusCreatingScene);
    if (links.read_settings) links.read_settings();
    sky->sky_init();
    sea->sea_init();
    land->land_init();
    earth_globe->earth_globe_create_device_objects();
    if (links.select_default_panel) links.select_default_panel(*this);
    // Builds the root screen, the title screen: the program is in the front end.
    app_.front_end = 1;
    gui->gui_restore_device_objects();

    loading.loading_end();

    const bool sound_ready = links.sound_ready && links.sound_ready();
    const bool music_on = links.music_on && links.music_on();
    if (sound_ready && music_on) {
        music->music_open(kIntroMusic);
        music->music_set_volume(links.music_volume ? links.music_volume() : 1000);
        music->music_play();
    }
    started = 1;
    return true;
}
