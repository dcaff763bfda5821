// SceneFrame built-in motions: spin, ballistic fall, motion along the own
// axes (optionally following the ground), windsock and windvane; velocity
// tracking, the origin shift and surface effects.
#include <cmath>
#include <cstring>

#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/random.h"

namespace {
constexpr float kGravity = 9.81f;              // m/s^2
constexpr float kBallisticDamping = 0.1f;      // fraction of the velocity lost per second
constexpr int32_t kLandedLifetimeMs = 10000;   // a landed frame stays this long
constexpr float kTerrainSampleOffset = 2.5f;   // metres either side of the ground-following frame

float ground_height(float x, float z) {
    const SceneProxy& proxy = scene_proxy();
    float h = proxy.terrain_floor;
    neighbours().land->ground_height(x, z, h);
    return h;
}

// Moves a smoothed jitter value towards a new random sample in -1..1.
void jitter_toward_sample(float& value, float gain) {
    float u = 1.0f - 2.0f * float(msvc_rand()) / float(kMsvcRandMax);
    value = (1.0f - gain) * value + gain * u;
}
}  // namespace

void SceneFrame::scene_frame_set_velocity(float vx, float vy, float vz) {
    velocity = {vx, vy, vz};
    moving = (vx != 0 || vy != 0 || vz != 0);
}

void SceneFrame::scene_frame_set_spin(float ax, float ay, float az, float rate) {
    spin_axis = {ax, ay, az};
    spin_rate = rate;
    spinning = rate != 0;
}

void SceneFrame::scene_frame_track_velocity() {
    const Vec3 position = scene_frame_pos();
    // In the frame of an origin shift the position jumps by the shift; the
    // previous displacement is kept so derived velocities do not jump.
    if (scene_proxy().no_origin_shift && tracked) displacement = position - last_position;
    last_position = position;
    tracked = 1;
}

void SceneFrame::scene_frame_frame_move() {
    if (!enabled) return;
    const SceneProxy& proxy = scene_proxy();
    const float dt = proxy.sim_step;

    if (spinning) {
        local = matrix_rotation_axis(spin_axis, dt * spin_rate) * local;
        scene_frame_update_transform();
    }

    if (ballistic) {
        const float h = ground_height(local._41, local._43);
        if (h < local._42) {
            const float k = kBallisticDamping * dt;
            velocity.y -= kGravity * dt;
            velocity -= velocity * k;
            spin_rate -= spin_rate * k;
        } else if (remove_time == 0) {
            remove_time = int32_t(proxy.tick + uint32_t(kLandedLifetimeMs));
            local._42 = h;
            velocity = Vec3();
            spin_rate = 0;
            spinning = 0;
            moving = 0;
            for (int32_t i = 0; i < child_count; ++i) {
                if (!children[i]) continue;
                children[i]->moving = 0;
                children[i]->spinning = 0;
                children[i]->pick_target = this;
            }
        } else if (int32_t(proxy.tick - uint32_t(remove_time)) > 0) {
            // Compared as a tick difference, so the 32-bit wrap of the tick
            // does not keep a landed frame forever.
            remove = 1;
        }
        local._41 += dt * velocity.x;
        local._42 += dt * velocity.y;
        local._43 += dt * velocity.z;
        scene_frame_update_transform();
    }

    if (moving) {
        local = matrix_translation(dt * velocity.x, dt * velocity.y, dt * velocity.z) * local;
        if (terrain_align) {
            const float x = local._41, z = local._43;
            const float h1 = ground_height(x - kTerrainSampleOffset, z);
            const float h2 = ground_height(x + kTerrainSampleOffset, z);
            const float h3 = ground_height(x, z - kTerrainSampleOffset);
            const float h4 = ground_height(x, z + kTerrainSampleOffset);
            const Vec3 up = vec3_normalize(Vec3{h1 - h2, 2 * kTerrainSampleOffset, h3 - h4});
            local._42 = (h1 + h2 + h3 + h4) * 0.25f;
            const Vec3 f{local._31, local._32, local._33};
            // Not normalised: the rows keep about the length of the old Z row.
            const Vec3 right = vec3_cross(up, f);
            const Vec3 forward = vec3_cross(right, up);
            local._11 = right.x, local._12 = right.y, local._13 = right.z;
            local._21 = up.x, local._22 = up.y, local._23 = up.z;
            local._31 = forward.x, local._32 = forward.y, local._33 = forward.z;
        }
        scene_frame_update_transform();
    }

    if (windsock) {
        for (float& j : jitter) jitter_toward_sample(j, jitter_gain);
        const float heading = std::atan2(proxy.wind_x + jitter[0], proxy.wind_z + jitter[2]);
        const float pitch = -std::atan2(jitter[1] - 2.0f, proxy.wind_speed);
        scene_frame_set_rotation(heading, pitch, 0);
    }

    if (windvane) {
        jitter_toward_sample(jitter[0], jitter_gain);
        jitter_toward_sample(jitter[2], jitter_gain);
        scene_frame_set_rotation(std::atan2(proxy.wind_x + jitter[0], proxy.wind_z + jitter[2]), 0, 0);
    }

    scene_frame_track_velocity();

    // A removal compacts the array, so the index only advances past a child
    // that stays: every child present now is moved once or removed.
    for (int32_t i = 0; i < child_count;) {
        SceneFrame* child = children[i];
        if (child && child->remove) {
            scene_frame_remove_child(child);
            child->scene_frame_release_objects();
            if (child->owned) delete child;
            continue;
        }
        if (child) child->scene_frame_frame_move();
        ++i;
    }
}

void SceneFrame::scene_frame_shift_origin() {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_shift_origin();
}

void SceneFrame::scene_frame_set_effect(float a, float b, const char* texture) {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_set_effect(a, b, texture);
}

void SceneFrame::scene_frame_set_effect_by_name(float a, float b, const char* texture, const char* text) {
    if (text && std::strstr(name, text)) scene_frame_set_effect(a, b, texture);
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_set_effect_by_name(a, b, texture, text);
}
