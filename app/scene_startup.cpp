// Start-up: from a bare window to the title screen.
#include "app/d3d_app.h"
#include "app/input_devices.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_startup.h"
#include "app/scene_services.h"
#include "app/scenery_preload.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/vehicle_index.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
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
// them before the indexes, where the title-first one leaves them. The last,
// only behind the title, starts loading the scenery a flight most likely
// starts in on a worker, which the title's frames then follow.
enum StartupPart { kPartTextures, kPartSky, kPartSea, kPartLand, kPartGlobe, kPartPanel, kPartScenery, kStartupParts };

// The scenery the Free Flight window opens on: the first of the sceneries by
// name, as its list sorts them. Null without any.
const char* likely_first_scenery(const Land& land) {
    const char* first = nullptr;
    for (int32_t i = 0; i < land.land_scenery_count(); ++i) {
        const char* name = nullptr;
        float west, south, east, north;
        if (land.land_scenery_entry(i, name, west, south, east, north) && name &&
            (!first || strcasecmp(name, first) < 0))
            first = name;
    }
    return first;
}

// A side's runway list is a few lines; a larger file is not one.
constexpr size_t kSideFileBytes = 64 * 1024;

// The first runway of the scenery's allied side, where the Free Flight window
// starts a flight unless the player picks another: its first line's
// longitude and latitude (degrees). False without one.
bool first_allied_runway(const char* scenery, float& longitude, float& latitude) {
    char path[256];
    std::vector<uint8_t> bytes;
    if (std::snprintf(path, sizeof path, "scenery\\%s\\allied.txt", scenery) >= int(sizeof path) ||
        !read_file(path, bytes, kSideFileBytes))
        return false;
    const std::string text(bytes.begin(), bytes.end());
    return std::sscanf(text.c_str(), "%f %f", &longitude, &latitude) == 2 && std::isfinite(longitude) &&
           std::isfinite(latitude) && std::fabs(longitude) <= 180 && std::fabs(latitude) <= 90;
}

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
    case kPartScenery:
        if (const char* name = likely_first_scenery(*s.land)) {
            float longitude = 0, latitude = 0;
            // The land's load lights what it makes with the sun of the day and the place, and
            // places what follows the camera (the vegetation) about it: both as a flight's start
            // sets them (today's date; its time of day is the player's).
            (void)scene_proxy().scene_proxy_set_clock_from_pc(true, false);
            if (first_allied_runway(name, longitude, latitude)) scene_proxy_place_camera(longitude, latitude, 0);
            (void)scenery_preload_start(name);
        }
        break;
    default: break;
    }
}

// The scene whose parts wait, and the next of them. One scene starts at a time.
const Scene* g_waiting_scene = nullptr;
int g_next_part = kStartupParts;

// The start-up; with `defer` the parts above wait for the title screen.
bool start_scene(Scene& s, bool defer) {
    D3DApp& a = s.application();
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

    g_waiting_scene = nullptr;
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
        g_waiting_scene = &s;
        g_next_part = kPartTextures;
        end_prefetch.keep = true;
    } else {
        for (int part = kPartSky; part < kPartScenery; ++part) build_part(s, part);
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
    if (g_next_part < kStartupParts) build_part(scene, g_next_part++);
    else scenery_preload_step();
    if (g_next_part >= kStartupParts && !scenery_preload_running()) g_waiting_scene = nullptr;
    return true;
}

void scene_finish_startup(Scene& scene) {
    if (!scene_startup_waiting(scene)) return;
    while (g_next_part < kStartupParts) build_part(scene, g_next_part++);
    // What follows may use the land: the scenery loading ahead is waited for.
    scenery_preload_finish();
    g_waiting_scene = nullptr;
}

bool scene_startup_waiting(const Scene& scene) {
    return g_waiting_scene == &scene && (g_next_part < kStartupParts || scenery_preload_running());
}

void scene_startup_abandon(const Scene& scene) {
    // A scenery loaded ahead and never flown in goes with this scene.
    scenery_preload_forget();
    if (g_waiting_scene != &scene) return;
    if (g_next_part <= kPartTextures) end_image_prefetch();
    g_waiting_scene = nullptr;
}
