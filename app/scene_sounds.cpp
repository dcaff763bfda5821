// The scene sounds: loading the eleven files, their volumes from the sound
// settings, and stopping every sound of the world at once.
#include "app/scene.h"
#include "app/scene_services.h"
#include "app/sound_system.h"

void load_scene_sounds(Scene& scene) {
    SoundSystem& sound = sound_system();
    if (!sound.sound_ready) return;
    for (int i = 0; i < kSceneSoundsLoaded; ++i) {
        sound.release_wave(scene.scene_sounds[i]);
        if (!sound.load_wave(kSceneSoundFiles[i], scene.scene_sounds[i])) scene.scene_sounds[i] = SoundBuffer{};
    }
}

namespace {

// Every positional sound under the frame takes the sounds volume.
void apply_to_positional_sounds(SceneFrame* frame, SceneryNodes& nodes) {
    if (!frame) return;
    if (frame->type == kFrameSound) nodes.scenery_sound_set_volume(*frame);
    for (int32_t i = 0; i < frame->child_count; ++i) apply_to_positional_sounds(frame->children[i], nodes);
}

}  // namespace

void scene_apply_sound_volumes(Scene& scene) {
    SoundSystem& sound = sound_system();
    SoundBuffer* s = scene.scene_sounds;
    sound.set_sound_volume(s[kSceneSoundWind], sound.volume_wind);
    sound.set_sound_volume(s[kSceneSoundThunder], sound.volume_sounds);
    sound.set_sound_volume(s[kSceneSoundWave], sound.volume_wave);
    sound.set_sound_volume(s[kSceneSoundRain], sound.volume_wave);
    sound.set_sound_volume(s[kSceneSoundClick], sound.volume_sounds);
    sound.set_sound_volume(s[kSceneSoundCheck], sound.volume_sounds);
    sound.set_sound_volume(s[kSceneSoundBeep], sound.volume_sounds);
    sound.set_sound_volume(s[kSceneSoundMark], sound.volume_sounds);
    sound.set_sound_volume(s[kSceneSoundHorn], sound.volume_sounds);
    // Change and bang keep the volume they were loaded with.
    scene.music->music_set_volume(sound.volume_music);
    for (int i = 0; i < scene.vehicle_count && i < kVehicleSlots; ++i) {
        if (scene.vehicles[i]) scene.vehicles[i]->vehicle_apply_sound_volumes();
    }
    for (int i = 0; i < scene.animal_count && i < kAnimalSlots; ++i) {
        if (scene.animals[i]) scene.animals[i]->animal_apply_sound_volume();
    }
    // The scenery's sounds (surf, waterfalls) hang in the land's frames.
    const Land& land = *scene.land;
    for (SceneFrame* f : {land.objects_frame, land.transps_frame, land.visuals_frame, land.effects_frame,
                          land.managed_frame})
        apply_to_positional_sounds(f, *neighbours().scenery_nodes);
}

void scene_stop_all_sounds(Scene& scene) {
    SoundSystem& sound = sound_system();
    for (SoundBuffer buffer : scene.scene_sounds) sound.stop_sound(buffer);
    for (int i = 0; i < scene.animal_count && i < kAnimalSlots; ++i) {
        if (scene.animals[i]) scene.animals[i]->animal_stop_sound();
    }
    for (int i = 0; i < scene.vehicle_count && i < kVehicleSlots; ++i) {
        if (scene.vehicles[i]) scene.vehicles[i]->vehicle_stop_sounds();
    }
}
