// The vehicle's world in the running program: the hub's world links, wind,
// sea and timer values, the application's options and its message line.
#include <cstdio>

#include "app/d3d_app.h"
#include "app/scene_proxy.h"
#include "vehicle/vehicle.h"

namespace {

class HubVehicleWorld final : public VehicleWorld {
public:
    float ground_height(float x, float z) override {
        const SceneProxy& hub = scene_proxy();
        float h = hub.terrain_floor;
        if (hub.world_links.ground_height) hub.world_links.ground_height(x, z, h);
        return h;
    }
    bool local_height(float x, float z, float& height, Vec3& normal) override {
        const SceneProxy& hub = scene_proxy();
        if (!hub.world_links.local_height) return false;
        float h = height;
        if (!hub.world_links.local_height(x, z, h) || !(h > height)) return false;
        height = h;
        normal = {hub.surface_normal[0], hub.surface_normal[1], hub.surface_normal[2]};
        return true;
    }
    bool deck_height(const RigidBody&, float x, float z, float& height) override {
        const SceneProxy& hub = scene_proxy();
        deck_is_vehicle = false;
        if (!hub.world_links.deck_height) return false;
        deck_is_vehicle = hub.world_links.deck_height(x, z, height);
        return deck_is_vehicle;
    }
    Vec3 deck_velocity(float, float) override {
        const float* d = scene_proxy().deck_velocity;
        return {d[0], d[1], d[2]};
    }
    float sea_height(float x, float z) override {
        const SceneProxy& hub = scene_proxy();
        float h = hub.sea_level - hub.origin_offset[1];
        if (hub.world_links.sea_height) hub.world_links.sea_height(x, z, h);
        return h;
    }
    Vec3 wind_at(const Vec3& p) override {
        const SceneProxy& hub = scene_proxy();
        if (hub.world_links.wind_at) {
            Vec3 w;
            hub.world_links.wind_at(w, p.x, p.y, p.z);
            return w;
        }
        const VehicleHooks& h = vehicle_hooks();
        const float lift = h.vertical_air_speed ? h.vertical_air_speed(p.x, p.y, p.z) : 0.0f;
        return {hub.wind_x, lift, hub.wind_z};
    }
    float wave_lift(const Vec3& p) override {
        const SceneProxy& hub = scene_proxy();
        return hub.world_links.wave_lift ? hub.world_links.wave_lift(p.x, p.y, p.z) : 0.0f;
    }
    bool collision_threat(const VehicleObject& v) override {
        if (scene_proxy().world_links.collision_threat) return scene_proxy().world_links.collision_threat();
        return vehicle_hooks().collision_threat ? vehicle_hooks().collision_threat(v) : false;
    }
    void scene_to_geo(float x, float z, float& longitude, float& latitude) override {
        const SceneProxy& hub = scene_proxy();
        longitude = latitude = 0.0f;
        if (hub.world_links.scene_to_geo) hub.world_links.scene_to_geo(longitude, latitude, x, z);
    }
    void request_screen_command(int32_t command) override {
        VehicleWorld::request_screen_command(command);
        if (vehicle_hooks().request_screen_command) vehicle_hooks().request_screen_command(command);
    }
    void message(const char* text) override { std::snprintf(message_line, sizeof(message_line), "%s", text); }
};

HubVehicleWorld& hub_world() {
    static HubVehicleWorld world;
    return world;
}

}  // namespace

VehicleWorld& hub_vehicle_world() { return hub_world(); }

void hub_world_begin_frame() {
    const SceneProxy& hub = scene_proxy();
    VehicleWorld& w = hub_world();
    PhysicsFrame& f = w.frame;
    f.sim_step = hub.sim_step;
    f.fps = hub.fps;
    f.origin_offset = {hub.origin_offset[0], hub.origin_offset[1], hub.origin_offset[2]};
    f.sea_level = hub.sea_level;
    f.current_x = hub.current_x;
    f.current_z = hub.current_z;
    f.tick_ms = static_cast<int32_t>(hub.tick);
    f.low_altitude = hub.low_altitude != 0;
    f.origin_continuous = hub.no_origin_shift != 0;
    w.frame_time = hub.frame_time;
    w.objects_max = hub.objects_max;
    w.panels_outside = app().panels_outside != 0;
    w.check_limits = app().check_limits != 0;
    w.see_g_effect = app().see_g_effect != 0;
    w.limited_ammo = app().limited_ammo != 0;
    w.pending_screen_command = 0;
}

void hub_world_begin_frame_once() {
    static uint32_t last_tick = 0;
    static int32_t last_frame = -1;
    const SceneProxy& hub = scene_proxy();
    if (hub.tick == last_tick && hub.frame_count == last_frame) return;
    last_tick = hub.tick;
    last_frame = hub.frame_count;
    hub_world_begin_frame();
}
