// The vehicle's world in the running program: the land's and sea's surfaces,
// the hub's air, decks, timer values, the application's options and its
// message line.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/map_places.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_chase.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/speech_voice.h"
#include "app/world_air.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// The hit of one of the scene's segment tests, whose value is minus the distance along
// the direction; the test left the face's normal and the hit body's velocity behind.
bool take_hit(float value, RayHit& hit) {
    const float* v = scene_proxy().deck_velocity;
    hit.distance = -value;
    hit.normal = hit_normal();
    hit.velocity = {v[0], v[1], v[2]};
    return true;
}

class HubVehicleWorld final : public VehicleWorld {
public:
    float ground_height(float x, float z) override {
        const SceneProxy& hub = scene_proxy();
        float h = hub.terrain_floor;
        neighbours().land->ground_height(x, z, h);
        return h;
    }
    // The contacts push and slide along the land's own slope, so a wheel rolls and a foot
    // runs down a hillside.
    Vec3 ground_normal(float x, float z) override {
        Vec3 n{0, 1, 0};
        neighbours().land->ground_normal(x, z, n);
        return n;
    }
    bool local_height(float x, float z, float& height, Vec3& normal) override {
        const SceneProxy& hub = scene_proxy();
        float h = height;
        if (!scene_proxy_local_height(x, z, h) || !(h > height)) return false;
        height = h;
        normal = {hub.surface_normal[0], hub.surface_normal[1], hub.surface_normal[2]};
        return true;
    }
    bool deck_height(const RigidBody&, float x, float z, float& height) override {
        deck_is_vehicle = scene_proxy_deck_height(x, z, height);
        return deck_is_vehicle;
    }
    Vec3 deck_velocity(float, float) override {
        const float* d = scene_proxy().deck_velocity;
        return {d[0], d[1], d[2]};
    }
    // A bumper's segment tests against the other vehicles, the scenery objects and the plants.
    bool ray_hit_vehicle(const RigidBody&, const Vec3& direction, const Vec3& start, RayHit& hit) override {
        // The scene skips the vehicle it is updating: the one whose body asks.
        float value = 0;
        return scene_proxy_ray_hit_vehicle(direction, start, value) && take_hit(value, hit);
    }
    bool ray_hit_object(const Vec3& direction, const Vec3& start, RayHit& hit) override {
        float value = 0;
        bool mesh = false;
        if (!scene_proxy_ray_hit_object(direction, start, value, mesh)) return false;
        hit.solid = mesh;
        return take_hit(value, hit);
    }
    bool ray_hit_plant(const Vec3& direction, const Vec3& start, RayHit& hit) override {
        float value = 0;
        return scene_proxy_ray_hit_plant(direction, start, value) && take_hit(value, hit);
    }
    float sea_height(float x, float z) override {
        const SceneProxy& hub = scene_proxy();
        float h = hub.sea_level - hub.origin_offset[1];
        neighbours().sea->sea_height(x, z, h);
        return h;
    }
    Vec3 wind_at(const Vec3& p) override {
        Vec3 w;
        scene_proxy_wind_at(w, p.x, p.y, p.z);
        return w;
    }
    float wave_lift(const Vec3& p) override {
        return scene_proxy_wave_lift(p.x, p.y, p.z);
    }
    bool collision_threat(const VehicleObject& v) override {
        (void)v;  // the scene sets the hub's updating vehicle around each update
        return scene_proxy_collision_threat();
    }
    void scene_to_geo(float x, float z, float& longitude, float& latitude) override {
        longitude = latitude = 0.0f;
        neighbours().land->scene_to_geo(longitude, latitude, x, z);
    }
    void request_screen_command(int32_t command) override {
        VehicleWorld::request_screen_command(command);
        neighbours().gui->gui_set_screen_command(command);
    }
    void reattach_view(VehicleObject& v) override { scene_proxy_reattach_view(v); }
    bool leave_view(VehicleObject& v) override { return scene_proxy_leave_vehicle(v); }
    void enter_view(VehicleObject& v) override { scene_proxy_enter_vehicle(v); }
    void mark_for_removal(VehicleObject& v) override { scene_proxy_mark_vehicle_for_removal(v); }
    void geo_to_scene(float longitude, float latitude, float& x, float& z) override {
        x = z = 0.0f;
        neighbours().land->land_geo_to_scene(longitude, latitude, x, z);
    }
    const SceneFrame* road_frame() override { return neighbours().land->visuals_frame; }
    void play_scene_sound(int sound) override { scene_proxy_play_scene_sound(sound); }
    void chase_frame(VehicleObject& v, SceneFrame& frame, float distance) override {
        scene_proxy_chase_frame(v, frame, distance);
    }
    void forget_frame(SceneFrame& frame) override { scene_proxy_forget_frame(frame); }
    // A cable tied to a scene object (the ground tow's truck, an anchor) pulls toward
    // where the scene has it, and the object moves as its frame moved.
    Vec3 frame_position(const SceneFrame& frame) override { return frame.scene_frame_pos(); }
    Vec3 frame_velocity(const SceneFrame& frame) override { return frame.scene_frame_velocity(); }
    // The table's vehicles are all made by this library's factory.
    int32_t table_count() override { return scene_view().vehicle_count; }
    VehicleObject* table_vehicle(int32_t index) override {
        const SceneView view = scene_view();
        if (index < 0 || index >= view.vehicle_count || !view.vehicles) return nullptr;
        return static_cast<VehicleObject*>(view.vehicles[index]);
    }
    VehicleObject* deck_vehicle() override {
        return deck_is_vehicle ? table_vehicle(scene_proxy().deck_vehicle - 1) : nullptr;
    }
    void message(const char* text) override { post_message(text); }
    void speak(const char* text) override { speech_voice().speak(text); }
    void airfields(int32_t side, std::vector<VehicleAirfield>& out) override {
        out.clear();
        MapPlaces places;
        if (!neighbours().land->land_map_places(places)) return;
        // The sides' lists give the angle from north, the runway table the direction itself.
        const auto side_list = [&](const PlacePoint* list, int32_t count) {
            for (int32_t i = 0; list && i < count; ++i)
                out.push_back({list[i].longitude, list[i].latitude, 1.5707963f - list[i].heading});
        };
        if (side == 1) side_list(places.axis, places.axis_count);
        else if (side == 2) side_list(places.allied, places.allied_count);
        else
            for (int32_t i = 0; places.runways && i < places.runway_count; ++i)
                out.push_back({places.runways[i].longitude, places.runways[i].latitude, -places.runways[i].heading});
    }
    void sound_position(SceneFrame& frame, Vec3& position, Vec3& velocity) override {
        scene_proxy_sound_position(frame, position, velocity);
    }
};

// The vehicles' begin of a frame: the hub's values into their world.
class HubVehicles final : public Vehicles {
public:
    void vehicles_begin_frame() override { hub_world_begin_frame(); }
};

HubVehicleWorld& hub_world() { return current_run().part<HubVehicleWorld>(); }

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
    if (hub.camera_world) w.camera_position = {hub.camera_world->_41, hub.camera_world->_42, hub.camera_world->_43};
    w.camera_above_water = hub.camera_above_water != 0;
    if (hub.camera_fov) w.field_of_view = *hub.camera_fov;
    w.look_heading = hub.camera_look_yaw ? *hub.camera_look_yaw : 0.0f;
    w.look_pitch = hub.camera_look_pitch ? *hub.camera_look_pitch : 0.0f;
    w.visibility = hub.fog_air;
    w.cloud_base = hub.cloud_base;
    const App& a = app();
    w.panels_outside = a.panels_outside != 0;
    w.check_limits = a.check_limits != 0;
    w.see_g_effect = a.see_g_effect != 0;
    w.limited_ammo = a.limited_ammo != 0;
    w.hud_window_open = a.hud_visible != 0;
    w.loop_waypoints = a.loop_waypoints != 0;
    // The current vehicle writes its shadow map only while its shaders sample it: vehicle
    // shadows and shaders on, by day, in the near-ground pass.
    w.vehicle_shadow_map = a.use_vhc_shadow && a.use_vhc_shaders && !hub.night && hub.low_altitude;
    w.pending_screen_command = 0;
    // The scene's route: the hub's copy of the player's, kept within its arrays.
    VehicleWaypoints& route = w.shared_route;
    route.count = std::clamp<int32_t>(hub.waypoint_count, 0, kVehicleWaypoints);
    std::copy(hub.waypoint_x, hub.waypoint_x + route.count, route.longitude);
    std::copy(hub.waypoint_z, hub.waypoint_z + route.count, route.latitude);
    std::copy(hub.waypoint_alt, hub.waypoint_alt + route.count, route.altitude);
    // The simulation options of the settings file.
    PhysicsSettings& s = w.settings;
    s.step_time_ms = a.step_time;
    s.use_dampening = a.use_dampening != 0;
    s.check_collision = a.check_collision != 0;
    s.check_interface = a.check_interface != 0;
    s.real_effects = a.real_effects != 0;
}

Vehicles& hub_vehicles() { return current_run().part<HubVehicles>(); }
