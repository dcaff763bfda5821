// Loading and releasing a flock: its file, the first choices, the frame under
// the land's managed frame with the first model form its folder holds, the
// place about the viewer, the call and the plug-in; and the animals'
// subsystem that makes flocks for the scene's table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/app.h"
#include "app/effects.h"
#include "app/file_helpers.h"
#include "app/run.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "objects/animal_local.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "platform/files.h"
#include "scene/anim_node.h"
#include "scene/mesh_node.h"
#include "scene/skin_node.h"

namespace {

// "animals\<name>\<file>", true when it (or its ".xx" form) exists.
bool animal_path(const char* name, const char* file, char (&path)[96]) {
    std::snprintf(path, sizeof path, "animals\\%s\\%s", name, file);
    return file_exists(path, ".xx");
}

// The names the built-in behaviour looks for, by table entry.
constexpr const char* kBuiltinSetNames[] = {"walk", "pause", "loiter"};

}  // namespace

Flock::~Flock() {
    skin_node = nullptr;
    anim_node = nullptr;
    morph_base = nullptr;
    (void)scene_frame_release(frame);  // with it the model that hangs below
    (void)mesh_node_release(morph_pose1);
    (void)mesh_node_release(morph_pose2);
    if (call) sound_system().release_wave(call);
    animal_unbind_plugin();
}

void Flock::animal_choose() {
    target_altitude = min_alt + random_unit() * (max_alt - min_alt);
    speed = min_vel + random_unit() * (max_vel - min_vel);
    homing_gain = random_unit() * 0.1f * homing_constant;
    flap_rate = animal_flap_rate();
}

float Flock::animal_flap_rate() const { return max_vel != 0 ? std::fabs(speed / max_vel) * fps : fps; }

bool Flock::animal_load(const char* animal_name) {
    if (!animal_name || !is_safe_name(animal_name, kAnimalNameSize - 1)) {
        log_printf("Animal name refused: %.60s", animal_name ? animal_name : "");
        remove = 1;
        return false;
    }
    std::snprintf(name, sizeof name, "%s", animal_name);
    (void)read_animal_cfg(*this);

    // The first choices, drawn in this order.
    animal_choose();
    animation_time = random_unit() * 100;
    change_timer = random_unit() * change_time;

    if (!scene_frame_create_child(nullptr, frame, name)) {
        remove = 1;
        return false;
    }
    add_to_managed_frame(*frame);

    char path[96];
    if (animal_path(name, "animal_s.x", path)) {
        if (skin_node_create_child(frame, skin_node) == 0) {
            if (skin_node->skin_node_load(path) != 0) log_printf("Failed to load %s", path);
            // The flock sets the animation time itself each frame.
            skin_node->animate = 0;
            skinned = skin_node->controller != nullptr;
        }
    } else if (animal_path(name, "animal_a.x", path)) {
        if (anim_node_create_child(frame, anim_node) == 0) {
            if (anim_node->anim_node_load(path) != 0) log_printf("Failed to load %s", path);
            frame_animated = 1;
        }
    } else if (animal_path(name, "animal1.x", path)) {
        char pose2[96];
        const bool second = animal_path(name, "animal2.x", pose2);
        if (mesh_node_create_child(frame, morph_base) == 0 && mesh_node_create(morph_pose1) == 0 &&
            mesh_node_create(morph_pose2) == 0) {
            const bool base = morph_base->mesh_node_load(path);
            const bool one = morph_pose1->mesh_node_load(path);
            const bool two = second && morph_pose2->mesh_node_load(pose2);
            if (!base || !one) log_printf("Failed to load %s", path);
            if (!two) log_printf("Failed to load %s", pose2);
            morph = base && one && two && morph_base->loaded_mesh && morph_pose1->loaded_mesh && morph_pose2->loaded_mesh;
        }
    }
    frame->scene_frame_compute_bounds();

    // About the viewer, within half the box or the visibility, x first.
    SceneProxy& p = scene_proxy();
    const Vec3 camera = camera_world_position();
    const float half = std::min(0.5f * rmax, under_water ? p.fog_sea : p.fog_air);
    const float x = camera.x + (1 - 2 * random_unit()) * half;
    const float z = camera.z + (1 - 2 * random_unit()) * half;
    const float sea_level = p.sea_level - p.origin_offset[1];
    float y = sea_level + target_altitude;
    if (!under_water) {
        float g = 0;
        scene_proxy_ground_height(x, z, g);
        y = target_altitude + (g > sea_level ? g : sea_level);
    }
    frame->scene_frame_set_position(x, y, z);

    SoundSystem& s = sound_system();
    if (s.sound_ready) {
        std::snprintf(path, sizeof path, "animals\\%s\\animal.wav", name);
        // load_wave names a missing or corrupt file in the log itself.
        if (s.load_wave(path, call)) {
            s.set_sound_volume(call, s.volume_sounds);
            s.set_sound_distances(call, rmin, kSoundDefaultMaxDistance);
        }
    }

    animal_bind_plugin();
    if (skinned) {
        (void)animal_find_animation_sets();
        current_set = 0;
        animal_play_current_set();
    }
    return skin_node || anim_node || morph;
}

bool Flock::animal_find_animation_sets() {
    set_count = 0;
    for (AnimalSetEntry& e : sets) e = AnimalSetEntry{};
    if (!skin_node || !skin_node->controller) return false;
    const int32_t count = std::min(skin_node->skin_node_set_count(), kAnimalSetSlots);
    if (record) {
        for (int32_t i = 0; i < count; ++i)
            sets[i] = AnimalSetEntry{float(i), skin_node->skin_node_set_period(uint32_t(i))};
        set_count = count;
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        char set_name[64];
        if (!skin_node->skin_node_set_name(uint32_t(i), set_name, sizeof set_name)) continue;
        for (int32_t entry = 0; entry < 3; ++entry)
            if (!strcasecmp(set_name, kBuiltinSetNames[entry])) {
                sets[entry] = AnimalSetEntry{float(i), skin_node->skin_node_set_period(uint32_t(i))};
                set_count = std::max(set_count, entry + 1);
            }
    }
    return true;
}

int32_t Flock::animal_valid_set(int32_t set) const { return set >= 0 && set < set_count ? set : 0; }

void Flock::animal_play_current_set() {
    if (!skin_node) return;
    // An entry no set filled plays the model's first set.
    skin_node->skin_node_play_set(uint32_t(sets[animal_valid_set(current_set)].set));
}

void Flock::animal_apply_sound_volume() {
    SoundSystem& s = sound_system();
    if (call) s.set_sound_volume(call, s.volume_sounds);
}

void Flock::animal_stop_sound() {
    if (call) sound_system().stop_sound(call);
}

namespace {

// The animals' subsystem: each flock it makes loads its folder at once.
class FlockFauna final : public Fauna {
public:
    Animal* fauna_create_flock(const char* animal_name) override {
        Flock* flock = new Flock;
        (void)flock->animal_load(animal_name);
        return flock;
    }
};

}  // namespace

Fauna& animal_fauna() { return current_run().part<FlockFauna>(); }
