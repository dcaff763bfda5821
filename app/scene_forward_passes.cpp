// The hub's render-pass, scene-sound and music forwarders.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "platform/files.h"
#include "platform/random.h"

namespace {

// Passes calls from other folders on to the active scene: its render passes, its sounds and its
// music. Render passes go through run_pass and sound slots through scene_sound, which both turn a
// missing scene into no action, so callers need no check of their own. A sound file plays through
// one reserved slot of the scene's sounds, which is why that slot's number must lie inside the
// table.
static_assert(kSceneSoundOneShot < kSceneSoundSlots, "the one-shot buffer is a scene sound");

void run_pass(void (*pass)(Scene&)) {
    if (Scene* s = active_scene()) pass(*s);
}

// The scene sound in slot n, null for a slot out of range or without a scene.
SoundBuffer* scene_sound(int n) {
    Scene* s = active_scene();
    if (!s || n < 0 || n >= kSceneSoundSlots) return nullptr;
    return &s->scene_sounds[n];
}

// Both texts are lowered as copies, so the caller's strings stay unchanged. The cast to unsigned
// char is needed because std::tolower is undefined for negative char values.
bool contains_ignoring_case(const std::string& text, const char* part) {
    std::string a = text, b = part;
    auto lower = [](std::string& v) {
        for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a);
    lower(b);
    return a.find(b) != std::string::npos;
}

}  // namespace

void scene_proxy_sea_pass_a() { run_pass(scene_render_reflection); }
void scene_proxy_sea_pass_b() { run_pass(scene_render_refraction); }
void scene_proxy_sea_pass_c() { run_pass(scene_render_sea_detail); }
void scene_proxy_land_pass_a() { run_pass(scene_render_footprint); }
void scene_proxy_land_pass_b() { run_pass(scene_render_height_texture); }
void scene_proxy_land_pass_c() { run_pass(scene_render_shadow_map); }

void scene_proxy_terrain_pass_a() {
    Scene* s = active_scene();
    if (s) s->land->terrain_render_flat_water_shaded(scene_proxy().camera_above_water != 0);
}

void scene_proxy_terrain_pass_b() {
    Scene* s = active_scene();
    if (s) s->land->terrain_render_flat_water(scene_proxy().camera_above_water != 0);
}

void scene_proxy_render_animals() {
    Scene* s = active_scene();
    if (!s) return;
    // The loop stops at the table's size as well as at the count, so a count beyond the table
    // never reads past its end.
    for (int i = 0; i < s->animal_count && i < kAnimalSlots; ++i)
        if (s->animals[i] && s->animals[i]->frame) s->animals[i]->frame->scene_frame_render();
}

void scene_proxy_play_scene_sound(int sound) {
    if (SoundBuffer* b = scene_sound(sound)) sound_system().play_sound(*b);
}

void scene_proxy_stop_scene_sound(int sound) {
    if (SoundBuffer* b = scene_sound(sound)) sound_system().stop_sound(*b);
}

void scene_proxy_set_scene_sound_volume(int sound, int32_t volume) {
    if (SoundBuffer* b = scene_sound(sound)) sound_system().set_sound_volume(*b, volume);
}

bool scene_proxy_play_sound_file(const char* path) {
    SoundBuffer* b = scene_sound(kSceneSoundOneShot);
    SoundSystem& sound = sound_system();
    if (!b || !sound.sound_ready) return false;
    // The one buffer is reused, so the previous wave goes first. A null path therefore still ends
    // the earlier sound's hold on the buffer, and the call returns false.
    sound.release_wave(*b);
    if (!path) return false;
    // The wave reader opens the name as given; content paths need resolving.
    const std::string file = resolve_path(path);
    if (!sound.load_wave(file.c_str(), *b)) return false;
    sound.set_sound_volume(*b, sound.volume_sounds);
    sound.play_sound(*b);
    return true;
}

void scene_proxy_sound_position(SceneFrame& frame, Vec3& position, Vec3& velocity) {
    position = velocity = Vec3();
    Scene* s = active_scene();
    if (!s) return;
    s->scene_frame_local_position_of(&frame, position);
    s->scene_frame_local_velocity_of(&frame, velocity);
    // A fast pass would give an unnatural Doppler shift.
    const float speed = vec3_length(velocity);
    // Scaling by the ratio keeps the direction and brings only the length to the limit: at twice
    // the limit, each component is halved.
    if (speed > kSoundMaxVelocity) velocity *= kSoundMaxVelocity / speed;
}

void scene_proxy_apply_sound_volumes() {
    if (Scene* s = active_scene()) scene_apply_sound_volumes(*s);
}

void scene_proxy_stop_all_sounds() {
    if (Scene* s = active_scene()) scene_stop_all_sounds(*s);
}

// Stops and closes the current track before looking for the next, so music falls silent when the
// folder holds nothing but the intro track. When music is not playable it returns earlier and
// leaves the player alone.
void scene_proxy_play_random_music() {
    Scene* s = active_scene();
    if (!s) return;
    const SoundSystem& sound = sound_system();
    if (!sound.music_playable()) return;
    s->music->music_stop();
    s->music->music_close();

    std::vector<FolderEntry> found;
    (void)list_folder(kMusicPattern, found, ListKind::files);
    // The intro belongs to the front end, so any file whose name contains the intro's name, in any
    // case, is left out of the draw.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const FolderEntry& e) { return contains_ignoring_case(e.name, kIntroTrackName); }),
                found.end());
    if (found.empty()) return;
    // The remainder keeps the index inside the list, which is not empty here: with 5 tracks, a
    // draw of 17 picks index 2.
    const FolderEntry& pick = found[static_cast<size_t>(msvc_rand()) % found.size()];
    char path[512];
    const int n = std::snprintf(path, sizeof path, "music\\%s", pick.name.c_str());
    // snprintf returns the length the whole path needs, so 512 or more means it was cut; 511
    // characters is the longest that fits with the closing zero.
    if (n < 0 || n >= static_cast<int>(sizeof path)) {
        log_printf("Music file name too long: %s", pick.name.c_str());
        return;
    }
    s->music->music_open(path);
    s->music->music_set_volume(sound.volume_music);
    s->music->music_play();
}
