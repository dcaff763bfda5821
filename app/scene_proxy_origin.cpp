// Floating origin: the world is moved back by whole cells whenever the camera
// leaves its cell, so single-precision positions stay exact near the viewer;
// the hub accumulates the shift in `origin_offset`. Also the placement of the
// player (or the camera) at a geographic position and altitude.
#include <cmath>

#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"

namespace {

// A shift with any component this large (a teleport) leaves the sea, the
// clouds and the precipitation where they are.
constexpr float kTeleportShift = 10000.0f;

void move_children(SceneFrame* frame, const Vec3& d) {
    if (frame) frame->scene_frame_translate_children(-d.x, -d.y, -d.z);
}

// Puts the current vehicle's root frame, or the free camera, at a scene point.
void place_player(Scene& s, float x, float y, float z) {
    SceneFrame* root = s.current_vehicle ? s.current_vehicle->vehicle_position_frame() : nullptr;
    if (root) {
        root->scene_frame_set_position(x, y, z);
        root->scene_frame_update_transform();
    } else if (!s.current_vehicle) {
        s.scene_frame_set_position(x, y, z);
        s.scene_frame_update_transform();
    }
}

void update_camera(Scene& s) {
    const SceneProxy& p = scene_proxy();
    s.camera_update(p.view_look_pitch ? *p.view_look_pitch : s.look_pitch,
                    p.view_look_yaw ? *p.view_look_yaw : s.look_yaw);
}


}  // namespace

void shift_world_origin(float dx, float dy, float dz) {
    SceneProxy& p = scene_proxy();
    const Vec3 d{dx, dy, dz};
    // What keeps world-space points (trails, wakes, rounds in flight) moves them by this
    // call's shift, the placement's vertical one included.
    p.origin_shift = d;

    // 1. The new origin's geographic position, longitude kept in -180..180.
    const Neighbours& n = neighbours();
    n.land->scene_to_geo(p.origin_longitude, p.origin_latitude, dx, dz);
    if (p.origin_longitude > 180.0f) p.origin_longitude -= 360.0f;
    else if (p.origin_longitude < -180.0f) p.origin_longitude += 360.0f;

    // 2. Offsets; far from any scenery the horizontal ones start over.
    p.origin_offset[0] += dx;
    p.origin_offset[1] += dy;
    p.origin_offset[2] += dz;
    if (!p.scenery_loaded && (std::fabs(p.origin_offset[0]) > p.far_limit || std::fabs(p.origin_offset[2]) > p.far_limit)) {
        p.origin_offset[0] = 0;
        p.origin_offset[2] = 0;
    }

    // 3. Everything moves back by d.
    Scene* s = active_scene();
    if (s && !s->parent) {
        s->scene_frame_translate(-dx, -dy, -dz);
        s->scene_frame_update_transform();
    }
    n.land->shift_terrain_origin(d);
    if (s) {
        Land& l = *s->land;
        move_children(l.objects_frame, d);
        move_children(l.transps_frame, d);
        move_children(l.visuals_frame, d);
        move_children(l.effects_frame, d);
        move_children(l.managed_frame, d);
        // What the scenery keeps in world space (a ground weapon's rounds in flight, a
        // trail) moves by the shift too; the vehicles under the managed frame move theirs
        // in their own sync below.
        for (SceneFrame* f : {l.objects_frame, l.transps_frame, l.visuals_frame, l.effects_frame})
            if (f) f->scene_frame_shift_origin();
    }
    if (s)
        for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i)
            if (s->vehicles[i]) s->vehicles[i]->vehicle_sync_frames();

    // 4. Sea, clouds and precipitation near the ground; the globe high up.
    if (p.low_altitude) {
        if (std::fabs(dx) < kTeleportShift && std::fabs(dy) < kTeleportShift && std::fabs(dz) < kTeleportShift) {
            const Vec3 back{-dx, -dy, -dz};
            n.sea->move_sea_patch(-dx, -dz);
            n.sky->shift_clouds(back);
            n.sky->shift_precipitation(back);
        }
    } else {
        n.earth_globe->earth_globe_rebuild_mesh();
    }
}

void scene_proxy_set_world_position(float longitude, float latitude, float altitude) {
    SceneProxy& p = scene_proxy();
    Scene* s = active_scene();
    p.low_altitude = altitude < p.low_altitude_limit;

    // The vertical origin puts the local height in 0..cell (also below sea
    // level, where fmod's remainder is negative).
    const float cell = s ? s->cell_size : 1000.0f;
    float r = std::fmod(altitude, cell);
    if (r < 0) r += cell;
    shift_world_origin(0, (altitude - r) - p.origin_offset[1], 0);

    float x = 0, z = 0;
    neighbours().land->land_geo_to_scene(longitude, latitude, x, z);
    if (s) {
        place_player(*s, x, altitude - p.origin_offset[1], z);
        update_camera(*s);
    }
    Land& land = *neighbours().land;
    neighbours().sky->sky_compute_lighting();

    if (!p.low_altitude) {
        land.land_unload();
        return;
    }
    land.land_select_scenery_at_camera();
    // The scenery may have changed the conversion: place again.
    neighbours().land->land_geo_to_scene(longitude, latitude, x, z);
    if (s) {
        place_player(*s, x, altitude - p.origin_offset[1], z);
        update_camera(*s);
    }
}


