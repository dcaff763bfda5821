// World queries of the hub: terrain and sea heights forwarded to the land and
// the sea, the deck search over the vehicle table and the ray tests of moving
// bodies against vehicles, objects and plants.
#include <cmath>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_frame_type.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"

namespace {

// Near distance of the object ray test beyond an object's radius, metres.
constexpr float kObjectRayMargin = 500.0f;
// A vehicle box hit counts only below this value of the box test.
constexpr float kVehicleRayLimit = 50.0f;

// Null for a null scene, a negative index, or one past the vehicle count or the fixed slot array.
// An index in range can still give null, because slots may be empty.
Vehicle* table_vehicle(Scene* s, int i) {
    return (s && i >= 0 && i < s->vehicle_count && i < kVehicleSlots) ? s->vehicles[i] : nullptr;
}

}  // namespace

// The terrain floor is stored first, so height holds a defined value even where the land writes
// none.
void scene_proxy_ground_height(float x, float z, float& height) {
    SceneProxy& p = scene_proxy();
    height = p.terrain_floor;
    neighbours().land->ground_height(x, z, height);
}

void scene_proxy_ground_height_normal(float x, float z, float& height, Vec3& normal) {
    SceneProxy& p = scene_proxy();
    height = p.terrain_floor;
    normal = Vec3{0, 1, 0};
    neighbours().land->ground_height_normal(x, z, height, normal);
}

void scene_proxy_ground_normal(float x, float z, Vec3& normal) {
    normal = Vec3{0, 1, 0};
    neighbours().land->ground_normal(x, z, normal);
}

void scene_proxy_height_on_textures(float x, float z, uint32_t mask, float& height) {
    // The same very low number the object height cache starts from as its no-height value; it
    // stands unless the land writes a height.
    height = -1000000.0f;
    neighbours().land->height_on_textures(x, z, mask, height);
}

bool scene_proxy_texture_class_near(uint32_t mask, float radius) {
    return neighbours().land->texture_class_near(mask, radius);
}

bool scene_proxy_water_near(float radius) {
    return neighbours().land->water_near(radius);
}

void scene_proxy_sea_height(float x, float z, float& height) {
    SceneProxy& p = scene_proxy();
    // The sea level is absolute while callers work relative to the shifted origin: level 0 with a
    // vertical offset of 100 gives -100.
    height = p.sea_level - p.origin_offset[1];
    neighbours().sea->sea_height(x, z, height);
}

// Takes the first deck in table order whose box contains the point, not the highest. It leaves the
// slot and the deck's velocity in the proxy, where scene_proxy_deck_velocity picks up the slot.
bool scene_proxy_deck_height(float x, float z, float& height) {
    SceneProxy& p = scene_proxy();
    p.deck_vehicle = 0;
    p.deck_velocity[0] = p.deck_velocity[1] = p.deck_velocity[2] = 0;
    Scene* s = active_scene();
    if (!s) return false;
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i) {
        Vehicle* v = s->vehicles[i];
        // The vehicle being updated is skipped, or it would find its own deck beneath itself.
        if (!v || !v->deck || i == p.updating_vehicle) continue;
        SceneFrame* m = v->vehicle_model_frame();
        if (!m) continue;
        const float hx = x - m->scene_frame_pos_x(), hz = z - m->scene_frame_pos_z();
        // A cheap horizontal distance check that spares most vehicles the transform into model
        // axes.
        if (std::sqrt(hx * hx + hz * hz) >= m->radius) continue;
        Vec3 local{x, m->scene_frame_pos_y(), z};
        m->scene_frame_world_to_local_point(local);
        // Strictly inside: a point on the box edge is not on the deck.
        if (!(local.x > m->box_min.x && local.x < m->box_max.x && local.z > m->box_min.z &&
              local.z < m->box_max.z))
            continue;
        // The deck level is a height in model axes, so it goes back through the frame to follow a
        // pitching or rolling ship.
        const float level = v->vehicle_deck_level();
        const Vec3 deck_point = m->scene_frame_world_point(local.x, level, local.z);
        // Only ever raises the height. A deck lower than the incoming value still counts as found
        // and still sets the velocity.
        if (deck_point.y > height) height = deck_point.y;

        bool running = false;
        Vec3 recorded{};
        Vec3 vel{};
        if (v->vehicle_replay_state(running, recorded)) {
            // During a replay the body motion is not consulted; a replay that is not running
            // leaves the deck at rest.
            if (running) vel = recorded;
        } else {
            Vec3 linear{}, angular{};
            v->vehicle_body_motion(linear, angular);
            // Offset of the point from the model frame, in world axes.
            const Vec3 r = m->scene_frame_world_dir_vec(local.x, local.y, local.z);
            // Linear velocity plus the cross product of angular velocity and offset: turning at
            // 0.1 rad/s about y with r.z = 50 adds 5 m/s along x.
            vel = Vec3{linear.x + angular.y * r.z - angular.z * r.y, linear.y + angular.z * r.x - angular.x * r.z,
                       linear.z + angular.x * r.y - angular.y * r.x};
        }
        p.deck_velocity[0] = vel.x;
        p.deck_velocity[1] = vel.y;
        p.deck_velocity[2] = vel.z;
        // Stored as slot plus one, so that 0 can mean no deck: slot 3 is kept as 4.
        p.deck_vehicle = i + 1;
        return true;
    }
    return false;
}

// Answers for the deck found by the last scene_proxy_deck_height call, so that search must run
// first. With none found the index becomes -1, the lookup gives null and the velocity stays zero.
void scene_proxy_deck_velocity(Vec3& velocity, float x, float z) {
    SceneProxy& p = scene_proxy();
    velocity = Vec3{0, 0, 0};
    Vehicle* v = table_vehicle(active_scene(), p.deck_vehicle - 1);
    if (!v) return;
    bool running = false;
    Vec3 recorded{};
    if (v->vehicle_replay_state(running, recorded)) {
        if (running) velocity = recorded;
        return;
    }
    Vec3 linear{}, angular{};
    v->vehicle_body_motion(linear, angular);
    const float r = v->vehicle_yaw_rate();
    SceneFrame* root = v->vehicle_position_frame();
    const float dx = root ? x - root->scene_frame_pos_x() : 0.0f;
    const float dz = root ? z - root->scene_frame_pos_z() : 0.0f;
    // Only the yaw rate contributes here, unlike the full cross product in the deck search: 0.1
    // rad/s at dx = 30 takes 3 m/s off z.
    velocity = Vec3{linear.x + r * dz, linear.y, linear.z - r * dx};
}

// Returns the first vehicle in table order that is hit within the limit, which need not be the
// nearest. On a miss, distance and the shared deck velocity keep their earlier values.
bool scene_proxy_ray_hit_vehicle(const Vec3& direction, const Vec3& origin, float& distance) {
    SceneProxy& p = scene_proxy();
    Scene* s = active_scene();
    if (!s) return false;
    Vehicle* updating = table_vehicle(s, p.updating_vehicle);
    SceneFrame* updating_root = updating ? updating->vehicle_position_frame() : nullptr;
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i) {
        Vehicle* v = s->vehicles[i];
        if (!v || i == p.updating_vehicle) continue;
        SceneFrame* m = v->vehicle_model_frame();
        if (!m) continue;
        if (v->deck && updating_root) {
            // Below its deck the deck search answers, not the box.
            const float deck_y = m->scene_frame_pos_y() + v->vehicle_deck_level();
            // With the deck at 20 m, an updating vehicle whose frame is at 25 m skips this box,
            // while one at 15 m is tested against it.
            if (deck_y < updating_root->scene_frame_pos_y()) continue;
        }
        SceneFrame* hit = nullptr;
        float value = 0;
        if (m->scene_frame_hit_ray_box(direction, origin, hit, value) && value < kVehicleRayLimit) {
            distance = value;
            Vec3 linear{}, angular{};
            v->vehicle_body_motion(linear, angular);
            // The body's linear velocity alone, without the turning part; deck_vehicle is left as
            // it was.
            p.deck_velocity[0] = linear.x;
            p.deck_velocity[1] = linear.y;
            p.deck_velocity[2] = linear.z;
            return true;
        }
    }
    return false;
}

bool scene_proxy_ray_hit_object(const Vec3& direction, const Vec3& origin, float& distance, bool& is_mesh) {
    SceneProxy& p = scene_proxy();
    Scene* s = active_scene();
    SceneFrame* objects = s ? s->land->objects_frame : nullptr;
    if (!objects) return false;
    for (int i = 0; i < objects->child_count; ++i) {
        SceneFrame* child = objects->children[i];
        // Measured from the camera, not from the ray's origin: an object of radius 20 is skipped
        // from 520 m on.
        if (!child || child->camera_distance >= child->radius + kObjectRayMargin) continue;
        SceneFrame* hit = nullptr;
        float d = 0;
        if (!child->scene_frame_hit_ray(direction, origin, hit, d)) continue;
        distance = d;
        if (app().check_interface && p.camera_height_above_surface < 100.0f) {
            const float* centre = s->land->height_centre;
            // The hit point is made absolute with the origin offset before the centre is
            // subtracted, since the land keeps that centre in absolute coordinates.
            const float hx = origin.x + direction.x * d + p.origin_offset[0] - centre[0];
            const float hz = origin.z + direction.z * d + p.origin_offset[2] - centre[1];
            // A nearly flat top inside the height texture is the height query's.
            if (std::fabs(hx) < 126.0f && std::fabs(hz) < 126.0f && std::fabs(p.surface_normal[1]) > 0.7f)
                return false;
        }
        is_mesh = child->type == kFrameMesh;
        // Scenery does not move, so a velocity left by an earlier deck or vehicle hit must not
        // carry over.
        p.deck_velocity[0] = p.deck_velocity[1] = p.deck_velocity[2] = 0;
        return true;
    }
    return false;
}

bool scene_proxy_ray_hit_plant(const Vec3& direction, const Vec3& origin, float& distance) {
    SceneProxy& p = scene_proxy();
    // A miss returns before the velocity is cleared, so the result of an earlier vehicle test
    // survives.
    if (!neighbours().land->ray_hit_plant(direction, origin, p.plant_threshold, distance)) return false;
    p.deck_velocity[0] = p.deck_velocity[1] = p.deck_velocity[2] = 0;
    return true;
}

