// CameraNode construction and the per-frame camera update.
#include "app/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/vector_helpers.h"

namespace {
constexpr float kLookSmoothing = 0.25f;     // share of the look error taken per frame
constexpr float kLookDeadZone = 0.001f;     // smaller look angles snap to 0, radians
constexpr float kOffsetDecay = 0.9f;        // per-frame decay of the movement inputs
constexpr float kChaseFollowRate = 2.0f;    // 1/s, how fast the chase view follows the target
constexpr float kLocalHeightRange = 100.0f; // decks and object tops are looked for below this, metres
constexpr float kEarthRadius = 6366707.0f;  // metres

float smooth_look(float angle, float target) {
    float a = wrap_angle(angle + kLookSmoothing * wrap_angle(target - angle));
    return std::fabs(a) < kLookDeadZone ? 0.0f : a;
}
}  // namespace

CameraNode::CameraNode() {
    type = kFrameCamera;
    std::snprintf(name, sizeof name, "%s", "camera");
    SceneProxy& proxy = scene_proxy();
    proxy.camera_aspect = &aspect;
    proxy.camera_fov = &fov;
    proxy.camera_normal_fov = &normal_fov;
    proxy.camera_look_pitch = &look_pitch;
    proxy.camera_look_yaw = &look_yaw;
    proxy.camera_pitch = &pitch;
    proxy.camera_heading = &heading;
    proxy.camera_bank = &bank;
    proxy.camera_view = &inverse_world;
    proxy.camera_projection = &projection;
    proxy.camera_near_projection = &near_projection;
    proxy.camera_offset_projection = &offset_projection;
    proxy.camera_world = &world;
    proxy.camera_rotation = &rotation;
    proxy.camera_pitch_matrix = &pitch_matrix;
    proxy.camera_heading_matrix = &heading_matrix;
    proxy.camera_horizon_matrix = &horizon_matrix;
}

CameraNode::~CameraNode() {
    // The hub outlives any camera a test builds; leave no pointer into it.
    SceneProxy& proxy = scene_proxy();
    if (proxy.camera_world != &world) return;
    proxy.camera_aspect = nullptr;
    proxy.camera_fov = nullptr;
    proxy.camera_normal_fov = nullptr;
    proxy.camera_look_pitch = nullptr;
    proxy.camera_look_yaw = nullptr;
    proxy.camera_pitch = nullptr;
    proxy.camera_heading = nullptr;
    proxy.camera_bank = nullptr;
    proxy.camera_view = nullptr;
    proxy.camera_projection = nullptr;
    proxy.camera_near_projection = nullptr;
    proxy.camera_offset_projection = nullptr;
    proxy.camera_world = nullptr;
    proxy.camera_rotation = nullptr;
    proxy.camera_pitch_matrix = nullptr;
    proxy.camera_heading_matrix = nullptr;
    proxy.camera_horizon_matrix = nullptr;
}

void CameraNode::camera_update(float look_pitch_target, float look_yaw_target) {
    SceneProxy& proxy = scene_proxy();

    // 1. Floating origin: leaving the cell around the origin shifts the world
    // by whole cells (truncated towards zero on every axis).
    const float x = world._41, y = world._42, z = world._43;
    const int i = int(x / cell_size), j = int(y / cell_size), k = int(z / cell_size);
    if (i || j || k) {
        proxy.origin_shift = Vec3{float(i) * cell_size, float(j) * cell_size, float(k) * cell_size};
        proxy.no_origin_shift = 0;
        shift_world_origin(proxy.origin_shift.x, proxy.origin_shift.y, proxy.origin_shift.z);
    } else {
        proxy.origin_shift = Vec3();
        proxy.no_origin_shift = 1;
    }

    // 2. Geographic position.
    neighbours().land->scene_to_geo(proxy.camera_longitude, proxy.camera_latitude, world._41, world._43);

    // 3, 4. Decay of the movement inputs and look smoothing.
    for (float& o : offset) o *= kOffsetDecay;
    look_pitch = smooth_look(look_pitch, look_pitch_target);
    look_yaw = smooth_look(look_yaw, look_yaw_target);

    update_view_mode();
    update_heights();
    publish_matrices();

    // 10. The base frame move carries the light along and tracks the velocity.
    scene_frame_frame_move();
}

void CameraNode::update_view_mode() {
    SceneProxy& proxy = scene_proxy();
    if (in_cockpit_view()) {
        parent->scene_frame_translate_local(scene_frame_local_dir_x(offset[0], offset[1], offset[2]),
                                            scene_frame_local_dir_y(offset[0], offset[1], offset[2]),
                                            scene_frame_local_dir_z(offset[0], offset[1], offset[2]));
        if (level_horizon) {
            const Vec3 position = parent->scene_frame_pos();
            parent->world = matrix_rotation_y(parent->scene_frame_heading());
            parent->world._41 = position.x;
            parent->world._42 = position.y;
            parent->world._43 = position.z;
        }
        scene_frame_set_rotation(-look_yaw, -look_pitch, 0);
    } else if (in_padlock_view()) {
        stand_clear_of_target();
        scene_frame_look_at(target);
        if (padlock_zoom) {
            chase_distance = std::clamp(chase_distance - offset[2], min_chase_distance, max_chase_distance);
            Vec3 to_target;
            scene_frame_offset_to(target, to_target);
            fov = std::pow(chase_distance / std::max(vec3_length(to_target), chase_distance), 0.8f);
        } else {
            scene_frame_translate_local(offset[0], offset[1], offset[2]);
        }
    } else if (in_chase_view()) {
        const float ft = proxy.frame_time;
        float dp = target->scene_frame_pitch() - chase_pitch;
        float dh = target->scene_frame_heading() - chase_heading;
        wrap_angle_pair(dp, chase_pitch);
        wrap_angle_pair(dh, chase_heading);
        chase_pitch += kChaseFollowRate * ft * dp;
        chase_heading += kChaseFollowRate * ft * dh;
        if (app().use_simple_chase)
            scene_frame_set_rotation(look_yaw + chase_heading, look_pitch, 0);
        else
            scene_frame_set_rotation(look_yaw + chase_heading, look_pitch - chase_pitch, 0);
        chase_distance = std::clamp(chase_distance - offset[2], min_chase_distance, max_chase_distance);
        const Vec3 behind = target->scene_frame_pos() - scene_frame_z_axis() * chase_distance;
        scene_frame_set_position(behind.x, behind.y, behind.z);
        target->scene_frame_translate_local(offset[0], offset[1], offset[3]);
    } else {
        // High above the earth the meridians converge: moving east or west
        // turns the heading a little so the view keeps its true course.
        if (!proxy.low_altitude && proxy.view_look_yaw) {
            const float latitude = proxy.camera_latitude * kPi / 180.0f;
            *proxy.view_look_yaw -= offset[2] * world._31 * std::tan(latitude) / kEarthRadius;
        }
        scene_frame_set_rotation(-look_yaw, -look_pitch, 0);
        scene_frame_translate_local(offset[0], offset[1], offset[2]);
    }
}

// The tower view looks at the vehicle from where the camera stands. Entered from
// the cockpit the camera stands on the eye point itself, inside the vehicle's
// body, with nothing to look along: it stands off behind and above the vehicle
// by the chase distance instead, and stays there.
void CameraNode::stand_clear_of_target() {
    constexpr float kOnTheEye = 0.5f;  // metres
    const Vec3 at = target->scene_frame_pos();
    if (vec3_length(at - scene_frame_pos()) >= kOnTheEye) return;
    Vec3 back = target->scene_frame_z_axis();
    back.y = 0;
    const float along = vec3_length(back);
    back = along > 0.01f ? back * (1.0f / along) : Vec3{0, 0, 1};  // nose straight up or down: any side will do
    const float d = chase_distance;
    scene_frame_set_position(at.x - back.x * d, at.y + 0.3f * d, at.z - back.z * d);
    scene_frame_update_transform();
}

void CameraNode::update_heights() {
    SceneProxy& proxy = scene_proxy();
    const Neighbours& n = neighbours();
    const float x = world._41, z = world._43;

    // 6. Heights under the camera.
    proxy.camera_ground_height = proxy.terrain_floor;
    n.land->ground_height(x, z, proxy.camera_ground_height);
    proxy.camera_sea_height = proxy.sea_level - proxy.origin_offset[1];
    n.sea->sea_height(x, z, proxy.camera_sea_height);
    float y = world._42;
    proxy.camera_altitude = y + proxy.origin_offset[1];
    proxy.camera_height_above_surface = y - std::max(proxy.camera_ground_height, proxy.camera_sea_height);
    float h = proxy.camera_ground_height;
    if (proxy.camera_height_above_surface < kLocalHeightRange) {
        proxy.camera_on_deck = scene_proxy_deck_height(x, z, h);
        scene_proxy_local_height(x, z, h);
        proxy.camera_height_above_local = y - std::max(proxy.camera_sea_height, h);
    } else {
        proxy.camera_height_above_local = proxy.camera_height_above_surface;
    }

    // 7. A free-standing camera never goes below the eye height over the
    // ground, and rides along on a ship's deck.
    if (!parent) {
        if (h + eye_height > y) {
            scene_frame_translate(0, h + eye_height - y, 0);
            y = world._42;
        }
        if (proxy.camera_on_deck && (!target || padlock)) {
            const float dt = proxy.sim_step;
            scene_frame_translate(proxy.deck_velocity[0] * dt, proxy.deck_velocity[1] * dt,
                                  proxy.deck_velocity[2] * dt);
            y = world._42;
        }
    }

    // 8.
    proxy.camera_above_water = proxy.camera_sea_height + near < y;
}

void CameraNode::publish_matrices() {
    // 9. The view matrix and the attitude read by everyone else this frame.
    Matrix inverse;
    if (matrix_inverse(inverse, world)) inverse_world = inverse;
    inverse_stale = 0;
    pitch = scene_frame_pitch();
    heading = scene_frame_heading();
    bank = scene_frame_bank();
    pitch_matrix = matrix_rotation_x(-pitch);
    heading_matrix = matrix_rotation_y(heading);
    horizon_matrix = pitch_matrix * heading_matrix;
    rotation = world;
    rotation._41 = rotation._42 = rotation._43 = 0;
}
