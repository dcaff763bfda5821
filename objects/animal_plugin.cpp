// The behaviour plug-in host: "animals\<name>\animal.dll" (looked up as a
// shared object first) bound for a flock's whole life through one record, the
// inputs written before each call and the answer applied after it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "app/world_air.h"
#include "objects/animal_local.h"
#include "objects/objects_local.h"
#include "scene/skin_node.h"

namespace {

void put(float (&out)[3], const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Whether the plug-in's answer can be drawn.
bool answer_finite(const AnimalRecord& r) {
    for (float v : r.position)
        if (!std::isfinite(v)) return false;
    return std::isfinite(r.pitch) && std::isfinite(r.heading) && std::isfinite(r.bank) &&
           std::isfinite(r.animation_time);
}

}  // namespace

void Flock::animal_bind_plugin() {
    // A folder without a plug-in is the usual case and logs nothing. The
    // shared object stands for the content's "animal.dll"; the name itself
    // is tried when there is none.
    char path[96];
    std::snprintf(path, sizeof path, "animals\\%s\\animal.so", name);
    if (!file_exists(path)) {
        std::snprintf(path, sizeof path, "animals\\%s\\animal.dll", name);
        if (!file_exists(path)) return;
    }
    DynLibHandle lib = open_library(path);
    if (!lib) return;  // no plug-in (or one that is no shared object, logged): the built-in behaviour
    // dlsym answers with an object pointer; the exports are C functions.
    auto create = reinterpret_cast<AnimalCreateFn>(library_symbol(lib, "create_animal"));
    auto update = reinterpret_cast<AnimalUpdateFn>(library_symbol(lib, "update_animal"));
    auto destroy = reinterpret_cast<AnimalDeleteFn>(library_symbol(lib, "delete_animal"));
    auto* r = static_cast<AnimalRecord*>(create && update && destroy ? std::calloc(1, sizeof(AnimalRecord)) : nullptr);
    if (!r) {
        log_printf("Animal plug-in %s not used: %s", path,
                   create && update && destroy ? "no memory for its record" : "an export is missing");
        close_library(lib);
        return;
    }
    library = lib;
    create_animal = create;
    update_animal = update;
    delete_animal = destroy;
    record = r;
    put(r->viewer_position, camera_world_position());
    put(r->position, frame->scene_frame_pos());
    r->change_time = change_time;
    r->min_angle_flap = min_angle_flap;
    r->fps = fps;
    r->skinned = skinned;
    r->homing_constant = homing_constant;
    r->loiter_prob = loiter_prob;
    r->max_alt = max_alt;
    r->min_alt = min_alt;
    r->max_vel = max_vel;
    r->min_vel = min_vel;
    r->rmax = rmax;
    r->rmin = rmin;
    create_animal(r);
}

void Flock::animal_unbind_plugin() {
    if (!record && !library) return;
    if (delete_animal) delete_animal();
    std::free(record);
    record = nullptr;
    close_library(library);
    library = nullptr;
    create_animal = nullptr;
    update_animal = nullptr;
    delete_animal = nullptr;
}

void Flock::animal_update_plugin() {
    const SceneProxy& p = scene_proxy();
    AnimalRecord& r = *record;
    const Vec3 at = frame->scene_frame_pos();
    scene_proxy_ground_height(at.x, at.z, ground_height);
    scene_proxy_sea_height(at.x, at.z, sea_height);
    put(r.viewer_position, camera_world_position());
    put(r.position, at);
    r.dt = p.frame_time;
    r.time_of_day = p.time_of_day;
    r.night = p.night;
    if (at.y > sea_height) {
        scene_proxy_wind_at(drift, at.x, at.y, at.z);
        put(r.air_velocity, drift);
    } else {
        put(r.air_velocity, Vec3{p.current_x, 0, p.current_z});
    }
    r.sea_height = sea_height;
    r.ground_height = ground_height;

    update_animal(&r);

    if (!answer_finite(r)) {
        log_printf("Animal %s removed: its plug-in answered a number that is not finite", name);
        remove = 1;
        return;
    }
    frame->scene_frame_set_rotation(r.heading, r.pitch, r.bank);
    frame->scene_frame_set_position(r.position[0], r.position[1], r.position[2]);
    if (skinned && r.animation_set != current_set) {
        current_set = r.animation_set;
        animal_play_current_set();
    }
    animal_advance_animation(r.animation_time);
    if (r.sound_request == 1) sound_system().play_sound(call);
    remove = r.remove;
}
