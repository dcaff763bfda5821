// Loading and releasing a weapon mount: the folder (a vehicle's or the
// scenery's own before the shared one), the weapon file, the frame chain
// base - turret - barrel - shell, the models found in the folder, the kind's
// effect (a gun's spray, a bomb's impact marker) and the four sounds.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/effects.h"
#include "app/file_helpers.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/sound_system.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"
#include "scene/anim_node.h"
#include "scene/mesh_node.h"

namespace {

// Distances at which each sound starts to fade, metres.
constexpr float kSoundMinDistance[kWeaponSounds] = {200, 100, 250, 50};
// The order must match WeaponSound, because the load loop uses one index for the file, the
// distance and the slot in sounds.
constexpr const char* kSoundFile[kWeaponSounds] = {"fire.wav", "flight.wav", "explode.wav", "check.wav"};
// The crew figure is drawn only beyond this distance (the camera sits in it when closer).
constexpr float kCrewMinDistance = 0.65f;

// "<folder>\<file>" when it exists (or its ".xx" form for a model).
bool weapon_file(const char* folder, const char* file, char (&path)[kWeaponFolderSize + 64]) {
    // The path buffer is 64 characters larger than the folder's, which leaves room for the
    // separator and a short file name.
    std::snprintf(path, sizeof path, "%s\\%s", folder, file);
    return file_exists(path, ".xx");
}

// Null means that the file is missing or the node could not be made. A file that exists but fails
// to load is logged and its node still returned, so a non-null result does not prove there is a
// model. The node belongs to parent and goes with the frame chain.
MeshNode* load_model(WeaponMount& w, SceneFrame* parent, const char* file, bool with_effect) {
    char path[kWeaponFolderSize + 64];
    if (!weapon_file(w.folder, file, path)) return nullptr;
    MeshNode* mesh = nullptr;
    if (mesh_node_create_child(parent, mesh) != 0) return nullptr;
    if (!mesh->mesh_node_load(path)) log_printf("Failed to load %s", path);
    mesh->scene_frame_set_scale(w.scale, w.scale, w.scale);
    // The surface effect is set when either value is non-zero; its texture is looked for in the
    // weapon's own folder.
    if (with_effect && (w.reflect != 0 || w.bump != 0)) {
        char texture[kWeaponFolderSize + 64];
        std::snprintf(texture, sizeof texture, "%s\\%s", w.folder, w.bump_name);
        mesh->scene_frame_set_effect(w.bump, w.reflect, texture);
    }
    return mesh;
}

}  // namespace

WeaponMount::~WeaponMount() { weapon_release(); }

MeshNode* WeaponMount::weapon_load_model(SceneFrame* parent, const char* file, bool with_effect) {
    return load_model(*this, parent, file, with_effect);
}

// The weapon file is read before anything is built, since the offsets, scale and kind used below
// come from it. Missing models or sounds do not fail the load; a bad name, an unreadable weapon
// file or a missing frame does.
bool WeaponMount::weapon_load(SceneFrame* parent) {
    if (!parent) return false;
    // A name that would leave the weapons folder is refused.
    if (!name[0] || std::strstr(name, "..") || std::strchr(name, '/') || std::strchr(name, '\\') ||
        std::strlen(name) >= sizeof name) {
        log_printf("Weapon name refused: %.63s", name);
        return false;
    }
    std::snprintf(folder, sizeof folder, "weapons\\%s", name);
    // The folder is passed with its size so it can be changed in place; the weapon file, models
    // and first choice of sounds are then all read from the result.
    scene_proxy_prefix_vehicle_folder(folder, sizeof folder);
    if (!read_weapon_cfg(*this, folder)) return false;

    // Each frame is the parent of the next, so the chain stops at the first failure and
    // weapon_release frees the part already made.
    if (!scene_frame_create_child(parent, base_frame, "base") ||
        !scene_frame_create_child(base_frame, turret_frame, "turret") ||
        !scene_frame_create_child(turret_frame, barrel_frame, "barrel") ||
        !scene_frame_create_child(barrel_frame, shell_frame, "shell")) {
        weapon_release();
        return false;
    }
    base_frame->scene_frame_set_position(base_offset.x, base_offset.y, base_offset.z);
    turret_frame->scene_frame_set_position(turret_offset.x, turret_offset.y, turret_offset.z);
    barrel_frame->scene_frame_set_position(barrel_offset.x, barrel_offset.y, barrel_offset.z);
    shell_frame->scene_frame_set_position(launch_offset.x, launch_offset.y, launch_offset.z);
    // Only a mount fixed on both axes may keep the older argument order. One that moves has its
    // rotations rewritten by weapon_slew in the second form, and the rest position has to agree
    // with that.
    if (fixed_rotation && fixed_elevation && legacy_orientation) {
        turret_frame->scene_frame_set_rotation(0, beta_base, 0);
        barrel_frame->scene_frame_set_rotation(gama_base, 0, 0);
    } else {
        turret_frame->scene_frame_set_rotation(-beta_base, 0, 0);
        barrel_frame->scene_frame_set_rotation(0, -gama_base, 0);
    }

    (void)load_model(*this, base_frame, "base.x", true);
    (void)load_model(*this, turret_frame, "turret.x", true);
    (void)load_model(*this, barrel_frame, "barrel.x", true);
    // A model box reaching to z -1.5 at scale 2 gives a shell length of 3 m, which weapon_fire
    // uses to place flame and smoke at the tail. Without a shell model the default of 1 m stays.
    if (MeshNode* shell = load_model(*this, shell_frame, "shell.x", true))
        shell_length = std::fabs(shell->model_box_min.z * scale);
    if ((crew = load_model(*this, turret_frame, "pilot.x", false))) {
        crew->mesh_node_set_self_lit(true, false);
        crew->min_distance = kCrewMinDistance;
    }
    char path[kWeaponFolderSize + 64];
    if (weapon_file(folder, "barrel_a.x", path) && anim_node_create_child(barrel_frame, barrel_animation) == 0) {
        // Here zero means success, the reverse of mesh_node_load's result in load_model.
        if (barrel_animation->anim_node_load(path) != 0) log_printf("Failed to load %s", path);
        barrel_animation->scene_frame_set_scale(scale, scale, scale);
    }

    if (gun) {
        // If the spray cannot be made the load still succeeds, and weapon_fire then returns
        // without starting a burst.
        if (sprinkle_node_create_child(barrel_frame, spray) == 0) {
            spray->count = 0;
            spray->size = salvo_size;
            // The rate is in rounds a second and the interval in milliseconds, so 20 rounds a
            // second become 50 ms.
            spray->round_interval = weapon_round_interval_ms(salvo_rate);
            spray->speed = launch_vel;
            (void)spray->sprinkle_node_init(nullptr, kSprinkleRounds);
            spray->scene_frame_set_position(launch_offset.x, launch_offset.y, launch_offset.z);
        }
    } else if (bomb) {
        // The marker is made without a parent so that it does not move with the mount, which is
        // also why weapon_release has to free it separately.
        if (scene_frame_create_child(nullptr, impact_marker, "ccip")) add_to_managed_frame(*impact_marker);
    }

    if (sound_system().sound_ready)
        for (int i = 0; i < kWeaponSounds; ++i) (void)weapon_load_sound(kSoundFile[i], i, kSoundMinDistance[i]);
    weapon_set_volume();

    time = 0;
    // The flight and impact code divides by mass; a weapon file giving 0 would make the
    // accelerations infinite.
    if (mass < 1.0f) mass = 1.0f;
    aim_heading = aim_elevation = 0;
    // Starts from the rest angles already given to the frames, so the first weapon_slew turns on
    // from there without a jump.
    current_heading = beta_base;
    current_elevation = gama_base;
    return true;
}

// The weapon's own file wins over the shared one of the same name. The index is checked because it
// selects the slot in sounds; on failure the others are unaffected.
bool WeaponMount::weapon_load_sound(const char* file, int32_t index, float min_distance) {
    if (index < 0 || index >= kWeaponSounds) return false;
    char path[kWeaponFolderSize + 64];
    if (!weapon_file(folder, file, path)) {
        std::snprintf(path, sizeof path, "sounds\\%s", file);
        if (!file_exists(path)) {
            log_printf("Failed to load %s", path);
            return false;
        }
    }
    SoundSystem& s = sound_system();
    if (!s.load_wave(path, sounds[index])) {
        log_printf("Failed to load %s", path);
        return false;
    }
    s.set_sound_distances(sounds[index], min_distance, kSoundDefaultMaxDistance);
    return true;
}

// Applies the current setting to the sounds that exist. A bomb's flight sound is lowered again by
// weapon_update_sounds while it is slow.
void WeaponMount::weapon_set_volume() {
    SoundSystem& s = sound_system();
    for (SoundBuffer& b : sounds)
        if (b) s.set_sound_volume(b, s.volume_sounds);
}

// After the base class's part, stops a burst still marked active and shows the shell that
// end_flight hid with the last round.
void WeaponMount::weapon_reload() {
    Weapon::weapon_reload();
    burst_active = 0;
    if (shell_frame) shell_frame->enabled = 1;
}

// Runs from the destructor and after a failed weapon_load. Effects go first because they hang on
// the shell or barrel, then a shell that is away from the barrel, then the base with all that is
// still under it.
void WeaponMount::weapon_release() {
    sprinkle_node_release(spray);
    smoke_node_release(smoke_trail);
    flame_node_release(flame);
    if (barrel_animation) {
        // The release takes a SceneFrame pointer, so a copy is passed and the member cleared
        // beforehand.
        SceneFrame* f = barrel_animation;
        barrel_animation = nullptr;
        (void)scene_frame_release(f);
    }
    // The crew model hangs under the turret and is freed with the base frame, so only the pointer
    // is dropped.
    crew = nullptr;
    // A flying shell hangs in the effects frame, outside the chain.
    if (shell_frame && shell_frame->parent != barrel_frame) (void)scene_frame_release(shell_frame);
    // A shell still in the barrel is freed with the chain below; clearing the pointer keeps it
    // from being used afterwards.
    shell_frame = nullptr;
    (void)scene_frame_release(base_frame);
    turret_frame = barrel_frame = nullptr;
    (void)scene_frame_release(impact_marker);
    if (target == impact_marker) target = nullptr;
    SoundSystem& s = sound_system();
    for (SoundBuffer& b : sounds)
        if (b) s.release_wave(b);
}

// The caller owns the new mount; deleting it runs weapon_release through the destructor.
Weapon* weapon_mount_construct() { return new WeaponMount; }
