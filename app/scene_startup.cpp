// Start-up: from a bare window to the title screen.
#include "app/d3d_app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/vehicle_index.h"
#include "platform/image.h"
#include "platform/image_prefetch.h"
#include "platform/threads.h"

namespace {
// Pictures decoded ahead that the start-up did not take are dropped when it
// ends, whichever way it ends.
struct EndPrefetch {
    ~EndPrefetch() { end_image_prefetch(); }
};

// Opens the sound device (without an output the game runs silent) and the
// speech engine, which plays through that device when it is open and is
// dropped otherwise.
void open_sound(void*) {
    SoundSystem& sound = sound_system();
    (void)sound.init_sound();
    speech_voice().init_speech(sound.sound_ready ? &sound.device() : nullptr);
}
}  // namespace

bool Scene::scene_startup() {
    EndPrefetch end_prefetch;
    // The sound and the speech open on a thread of their own while the display's
    // device is made: they share nothing with it, and their drivers take as long
    // to open as a good part of it. Nothing else touches them until the join.
    Thread sound_opening;
    const bool opening = sound_opening.start(open_sound, nullptr);
    // The start-up's pictures share one budget, as a scenery load's do.
    LoadDecodeBudget pictures;
    LoadingScreen& loading = *neighbours().loading_screen;
    loading.loading_begin();

    show_status(kStatusInitializingDevice);
    if (!app_.create_device()) {
        // The loading screen stays and nothing else runs: the sound opened meanwhile closes again.
        sound_opening.join();
        speech_voice().release_speech();
        sound_system().release_sound();
        return false;
    }

    show_status(kStatusLoadingSounds);
    if (opening) sound_opening.join();
    else open_sound(nullptr);
    SoundSystem& sound = sound_system();
    load_scene_sounds(*this);
    (void)input_devices().init_input(false);  // without a controller the keys and mouse fly

    show_status(kStatusLoadingTextures);
    scene_proxy_create_device_textures(app_.device.get());

    show_status(kStatusIndexingVehicles);
    index_vehicle_folders();

    show_status(kStatusIndexingScenery);
    land->land_scan_sceneries();

    show_status(kStatusCreatingScene);
    read_settings();
    sky->sky_init();
    sea->sea_init();
    land->land_init();
    earth_globe->earth_globe_create_device_objects();
    (void)select_default_panel(*this, nullptr);  // a panel that does not load is logged; the program runs on
    // Builds the root screen, the title screen: the program is in the front end.
    app_.front_end = 1;
    gui->gui_restore_device_objects();

    loading.loading_end();

    if (sound.music_playable()) {
        music->music_open(kIntroMusic);
        music->music_set_volume(sound.volume_music);
        music->music_play();
    }
    started = 1;
    return true;
}
