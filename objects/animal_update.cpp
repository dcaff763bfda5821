// A flock's frame: the built-in behaviour (steer, wrap about the viewer,
// move by kind, flap, choose, loiter, pause and call) or one call of its
// plug-in, and the animation step that both end with.
#include <cmath>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "app/world_air.h"
#include "objects/animal_local.h"
#include "objects/objects_local.h"
#include "scene/anim_node.h"
#include "scene/mesh_node.h"
#include "scene/skin_node.h"

namespace {

// The unit vector along v; zero for a zero vector (a flock loitering at its level).
Vec3 direction_of(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length)) return Vec3{0, 0, 0};
    return Vec3{v.x / length, v.y / length, v.z / length};
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Flock::animal_update() {
    if (!frame || remove) return;
    if (record)
        animal_update_plugin();
    else
        animal_update_builtin();
    // Whatever a file or a plug-in made of the numbers, nothing non-finite is drawn.
    if (!remove && !finite(frame->scene_frame_pos())) {
        log_printf("Animal %s removed: its position is not finite", name);
        remove = 1;
    }
}

void Flock::animal_update_builtin() {
    const float dt = scene_proxy().frame_time;
    step = camera_world_position() - frame->scene_frame_pos();
    const float bearing = std::atan2(step.x, step.z);
    turn_rate += (animal_wrap(bearing - heading) * homing_gain - turn_rate) * dt;
    viewer_distance = std::sqrt(step.x * step.x + step.z * step.z);

    // The box about the viewer: a flock that strays out comes back in on the
    // other side. Every test reads the offset from before the moves.
    const Vec3 offset = step;
    if (offset.x > rmax)
        frame->scene_frame_translate(2 * rmax, 0, 0);
    else if (offset.x < -rmax)
        frame->scene_frame_translate(-2 * rmax, 0, 0);
    if (offset.z > rmax)
        frame->scene_frame_translate(0, 0, 2 * rmax);
    else if (offset.z < -rmax)
        frame->scene_frame_translate(0, 0, -2 * rmax);
    if (offset.y > 5 * rmax) {
        remove = 1;
        return;
    }

    update_builtin_motion();
    if (remove) return;
    if (std::fabs(turn_rate) < min_angle_flap) update_straight_flight();
    if (remove) return;
    update_call();
}

void Flock::update_builtin_motion() {
    SceneProxy& p = scene_proxy();
    const float dt = p.frame_time;
    const Vec3 at = frame->scene_frame_pos();
    scene_proxy_ground_height(at.x, at.z, ground_height);
    scene_proxy_sea_height(at.x, at.z, sea_height);

    if (ground) {
        if (ground_height < sea_height) {
            remove = 1;
            return;
        }
        heading = animal_wrap(heading + turn_rate);
        frame->scene_frame_set_rotation(heading, 0, 0);
        frame->scene_frame_translate_local(0, ground_height - at.y, speed * dt);
        return;
    }
    if (under_water) {
        // At least min_alt above the floor; on a tie the floor's level.
        const float floor_level = ground_height - min_alt, depth_level = sea_height + target_altitude;
        level = floor_level >= depth_level ? floor_level : depth_level;
        if (level > sea_height) {
            remove = 1;
            return;
        }
        drift = Vec3{p.current_x * dt, 0, p.current_z * dt};
    } else {
        // At least min_alt above the sea; on a tie the sea's level.
        const float land_level = ground_height + target_altitude, sea_min = sea_height + min_alt;
        level = land_level > sea_min ? land_level : sea_min;
        if (level < sea_height) {
            remove = 1;
            return;
        }
        Vec3 wind;
        scene_proxy_wind_at(wind, at.x, at.y, at.z);
        drift = Vec3{wind.x * dt, wind.y * dt, wind.z * dt};
    }
    heading = animal_wrap(heading + turn_rate);
    step = direction_of(Vec3{0, level - at.y, speed});
    frame->scene_frame_set_rotation(heading, -0.5f * step.y, -10 * turn_rate);
    frame->scene_frame_translate(drift.x, drift.y, drift.z);
    frame->scene_frame_translate_local(step.x * speed * dt, step.y * speed * dt, step.z * speed * dt);
}

void Flock::update_straight_flight() {
    const SceneProxy& p = scene_proxy();
    const float dt = p.frame_time;
    animation_time += dt * flap_rate;
    // A pause or a loiter ends when its set has played one period (at once for
    // an unfilled entry, whose period is 0).
    if (skinned && current_set != kAnimalSetWalk && animation_time > sets[animal_valid_set(current_set)].period) {
        animation_time = 0;
        change_timer = change_time;
        current_set = kAnimalSetWalk;
        animal_play_current_set();
    }
    animal_advance_animation(animation_time);
    change_timer += dt;
    if (change_timer > change_time) {
        animal_choose();
        change_timer = 0;
        if (skinned && random_unit() < loiter_prob) {
            speed = 0;
            homing_gain = 0;
            flap_rate = 0.5f * fps;
            animation_time = 0;
            current_set = kAnimalSetLoiter;
            animal_play_current_set();
        }
    }
    if (p.night && !night) remove = 1;
}

void Flock::update_call() {
    const SceneProxy& p = scene_proxy();
    const bool above_water = frame->scene_frame_pos_y() > sea_height;
    if (!(viewer_distance < rmin) || above_water != (p.camera_above_water != 0)) return;
    SoundSystem& s = sound_system();
    if (!skinned) {
        // A buffer that is playing is not restarted.
        s.play_sound(call);
        return;
    }
    if (p.tick <= next_pause_time) return;
    speed = 0;
    homing_gain = 0;
    flap_rate = 0.5f * fps;
    animation_time = 0;
    change_timer = 0;
    next_pause_time = p.tick + static_cast<uint32_t>(1000 * change_time);
    current_set = kAnimalSetPause;
    animal_play_current_set();
    s.play_sound(call);
}

void Flock::animal_advance_animation(float& time) {
    if (skinned && skin_node) {
        const float period = sets[animal_valid_set(current_set)].period;
        if (time > period) time -= period;
        skin_node->skin_node_set_time(time);
    } else if (frame_animated && anim_node) {
        if (time > anim_node->length) time -= anim_node->length;
        anim_node->anim_node_set_time(time);
    } else if (morph) {
        if (time > 1) time -= 1;
        blend_morph(time);
    }
    scene_proxy_sound_position(*frame, step, sound_velocity);
    if (call) {
        SoundSystem& s = sound_system();
        s.set_sound_position(call, step);
        s.set_sound_velocity(call, sound_velocity);
    }
}

void Flock::blend_morph(float t) {
    Mesh* base = morph_base->loaded_mesh.get();
    const Mesh* one = morph_pose1->loaded_mesh.get();
    const Mesh* two = morph_pose2->loaded_mesh.get();
    const float w = (1 - std::sin(2 * kPi * t)) / 2;
    uint32_t n = base->vertex_count();
    if (one->vertex_count() < n) n = one->vertex_count();
    if (two->vertex_count() < n) n = two->vertex_count();
    // Each mesh's own vertex size; the position leads every vertex.
    uint8_t* out = static_cast<uint8_t*>(base->lock_vertex_buffer(0));
    const uint8_t* a = one->vertex_data();
    const uint8_t* b = two->vertex_data();
    const uint32_t so = base->vertex_size(), sa = one->vertex_size(), sb = two->vertex_size();
    if (!out || !a || !b) return;
    for (uint32_t i = 0; i < n; ++i) {
        const float* pa = reinterpret_cast<const float*>(a + size_t(i) * sa);
        const float* pb = reinterpret_cast<const float*>(b + size_t(i) * sb);
        float* po = reinterpret_cast<float*>(out + size_t(i) * so);
        for (int k = 0; k < 3; ++k) po[k] = w * pa[k] + (1 - w) * pb[k];
    }
    base->unlock_vertex_buffer();
}
