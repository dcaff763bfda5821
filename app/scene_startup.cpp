// Start-up: from a bare window to the title screen.
#include "app/app.h"
#include "app/input_devices.h"
#include "app/run.h"
#include "app/scene.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_services.h"
#include "app/scene_startup.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/texture_load.h"
#include "app/vehicle_index.h"
#include "platform/image.h"
#include "platform/image_prefetch.h"
#include "platform/threads.h"

namespace {
// Pictures decoded ahead that the start-up did not take are dropped when it
// ends, whichever way it ends, unless a part that waits takes them later.
struct EndPrefetch {
    bool keep = false;
    ~EndPrefetch() {
        if (!keep) end_image_prefetch();
    }
};

// Opens the sound device (without an output the game runs silent) and the
// speech engine, which plays through that device when it is open and is
// dropped otherwise.
void open_sound(void*) {
    SoundSystem& sound = sound_system();
    (void)sound.init_sound();
    speech_voice().init_speech(sound.sound_ready ? &sound.device() : nullptr);
}

// The parts of the scene the title screen does not show, in the order they
// are built; each builds on the settings the start-up read. The shared
// textures come first (the others draw with them); a full start-up creates
// them before the indexes, where the title-first one leaves them.
enum StartupPart { kPartTextures, kPartSky, kPartSea, kPartLand, kPartGlobe, kPartPanel, kStartupParts };

void build_part(Scene& s, int part) {
    switch (part) {
    case kPartTextures:
        scene_proxy_create_device_textures(s.application().device.get());
        end_image_prefetch();  // the last pictures decoded ahead were theirs
        break;
    case kPartSky: s.sky->sky_init(); break;
    case kPartSea: s.sea->sea_init(); break;
    case kPartLand: s.land->land_init(); break;
    case kPartGlobe: s.earth_globe->earth_globe_create_device_objects(); break;
    case kPartPanel: (void)select_default_panel(s, nullptr); break;  // one that does not load is logged
    default: break;
    }
}

// The scene whose parts wait, and the next of them. One scene starts at a time.
struct WaitingParts {
    const Scene* scene = nullptr;
    int next_part = kStartupParts;
};
WaitingParts& waiting() { return current_run().part<WaitingParts>(); }

// The start-up; with `defer` the parts above wait for the title screen.
bool start_scene(Scene& s, bool defer) {
    App& a = s.application();
    EndPrefetch end_prefetch;
    // The sound and the speech open on a thread of their own while the display's
    // device is made: they share nothing with it, and their drivers take as long
    // to open as a good part of it. Nothing else touches them until the join.
    Thread sound_opening;
    const bool opening = sound_opening.start(open_sound, nullptr);
    // The start-up's pictures share one budget, as a scenery load's do; and
    // from now on no picture is decoded that the pictures held leave no room for.
    LoadDecodeBudget pictures;
    set_picture_admission(picture_room);
    LoadingScreen& loading = *neighbours().loading_screen;
    loading.loading_begin();

    waiting().scene = nullptr;
    s.show_status(kStatusInitializingDevice);
    if (!a.create_device()) {
        // The loading screen stays and nothing else runs: the sound opened meanwhile closes again.
        sound_opening.join();
        speech_voice().release_speech();
        sound_system().release_sound();
        return false;
    }

    s.show_status(kStatusLoadingSounds);
    if (opening) sound_opening.join();
    else open_sound(nullptr);
    SoundSystem& sound = sound_system();
    load_scene_sounds(s);
    (void)input_devices().init_input(false);  // without a controller the keys and mouse fly

    s.show_status(kStatusLoadingTextures);
    if (!defer) scene_proxy_create_device_textures(a.device.get());

    s.show_status(kStatusIndexingVehicles);
    index_vehicle_folders();

    s.show_status(kStatusIndexingScenery);
    s.land->land_scan_sceneries();

    s.show_status(kStatusCreatingScene);
    s.read_settings();
    if (defer) {
        waiting().scene = &s;
        waiting().next_part = kPartTextures;
        end_prefetch.keep = true;
    } else {
        for (int part = kPartSky; part < kStartupParts; ++part) build_part(s, part);
    }
    // Builds the root screen, the title screen: the program is in the front end.
    a.front_end = 1;
    s.gui->gui_restore_device_objects();

    loading.loading_end();

    if (sound.music_playable()) {
        s.music->music_open(kIntroMusic);
        s.music->music_set_volume(sound.volume_music);
        s.music->music_play();
    }
    s.started = 1;
    return true;
}
}  // namespace

bool Scene::scene_startup() { return start_scene(*this, false); }

bool scene_startup_to_title(Scene& scene) { return start_scene(scene, true); }

bool scene_startup_step(Scene& scene) {
    if (!scene_startup_waiting(scene)) return false;
    build_part(scene, waiting().next_part++);
    if (waiting().next_part >= kStartupParts) waiting().scene = nullptr;
    return true;
}

void scene_finish_startup(Scene& scene) {
    while (scene_startup_step(scene)) {
    }
}

bool scene_startup_waiting(const Scene& scene) { return waiting().scene == &scene && waiting().next_part < kStartupParts; }

void scene_startup_abandon(const Scene& scene) {
    if (waiting().scene != &scene) return;
    if (waiting().next_part <= kPartTextures) end_image_prefetch();
    waiting().scene = nullptr;
}
