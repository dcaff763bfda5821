// Worlds and vehicles shared by the vehicle tests and benchmarks: a flat world
// and the element file of a glider.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/scene_frame.h"
#include "vehicle/vehicle_local.h"

/// A flat world: level ground at `ground`, the sea at the frame's sea level, uniform
/// wind, an optional deck everywhere, a fixed geographic position.
class FlatVehicleWorld : public VehicleWorld {
public:
    float ground = 0.0f;
    Vec3 wind{0, 0, 0};
    bool has_deck = false;
    float deck_top = 0.0f;
    Vec3 deck_speed{0, 0, 0};
    bool threat = false;
    float longitude = 7.0f, latitude = 46.0f;
    std::vector<VehicleObject*> table;  ///< the scene's vehicle table, not owned
    VehicleObject* deck_owner = nullptr; ///< whose deck the deck queries find

    FlatVehicleWorld() {
        frame.sea_level = -1000.0f;
        frame.fps = 60;
        frame.sim_step = 1.0f / 60.0f;
        frame_time = 1.0f / 60.0f;
        frame.tick_ms = 100000;
    }
    float ground_height(float, float) override { return ground; }
    bool deck_height(const RigidBody&, float, float, float& height) override {
        deck_is_vehicle = has_deck;
        if (!has_deck) return false;
        if (deck_top > height) height = deck_top;
        return true;
    }
    Vec3 deck_velocity(float, float) override { return deck_speed; }
    Vec3 wind_at(const Vec3&) override { return wind; }
    void scene_to_geo(float x, float z, float& lon, float& lat) override {
        lon = longitude + x * 1e-5f;
        lat = latitude + z * 1e-5f;
    }
    void geo_to_scene(float lon, float lat, float& x, float& z) override {
        x = (lon - longitude) * 1e5f;
        z = (lat - latitude) * 1e5f;
    }
    bool collision_threat(const VehicleObject&) override { return threat; }
    int32_t table_count() override { return static_cast<int32_t>(table.size()); }
    VehicleObject* table_vehicle(int32_t i) override {
        return i >= 0 && i < table_count() ? table[static_cast<size_t>(i)] : nullptr;
    }
    VehicleObject* deck_vehicle() override { return deck_is_vehicle ? deck_owner : nullptr; }
    // No camera in tests: every vehicle is seen at 100 m.
    void cull_view(SceneFrame& f) override {
        f.camera_distance = 100.0f;
        f.visible = 1;
    }
    /// Advances the clock by one frame of the set step.
    void next_frame() { frame.tick_ms += static_cast<int32_t>(std::lround(frame.sim_step * 1000.0f)); }
};

// Body, two wings behind the centre of gravity, a tailplane set at negative
// incidence, a fin, a fuselage drag surface, a main wheel and two skids.
inline const char* const kGliderElements =
    "body\t[element]\n300\t[mass]\n900\t[i_xx]\n1500\t[i_yy]\n700\t[i_zz]\n\n"
    "wing\t[element]\n-3.5\t[x]\n0.4\t[y]\n-0.25\t[z]\n-0.06\t[gama]\n6\t[wing_sur]\n5.5\t[wing_cla]\n"
    "0.012\t[wing_cd0]\n0.03\t[wing_cdi]\n0.06\t[wing_al0]\n0.25\t[wing_alm]\nwingl\t[control]\n\n"
    "wing\t[element]\n3.5\t[x]\n0.4\t[y]\n-0.25\t[z]\n0.06\t[gama]\n6\t[wing_sur]\n5.5\t[wing_cla]\n"
    "0.012\t[wing_cd0]\n0.03\t[wing_cdi]\n0.06\t[wing_al0]\n0.25\t[wing_alm]\nwingr\t[control]\n\n"
    "wing\t[element]\n0\t[x]\n0.3\t[y]\n-5\t[z]\n1.8\t[wing_sur]\n5\t[wing_cla]\n0.01\t[wing_cd0]\n"
    "0.05\t[wing_cdi]\n-0.03\t[wing_al0]\n0.2\t[wing_alm]\nelevator\t[control]\n\n"
    "wing\t[element]\n0\t[x]\n0.8\t[y]\n-5.2\t[z]\n1.5708\t[gama]\n1.0\t[wing_sur]\n4\t[wing_cla]\n"
    "0.01\t[wing_cd0]\n0\t[wing_al0]\nrudder\t[control]\n\n"
    "drag\t[element]\n0.6\t[wing_sur]\n0.1\t[wing_cd0]\n\n"
    "wheel\t[element]\n0\t[x]\n-0.8\t[y]\n0.2\t[z]\n30000\t[kt]\n3000\t[kd]\n0.05\t[kw]\n\n"
    "point\t[element]\n0\t[x]\n-0.6\t[y]\n1.8\t[z]\n30000\t[kt]\n3000\t[kd]\n0.6\t[kf]\n\n"
    "point\t[element]\n0\t[x]\n-0.4\t[y]\n-5\t[z]\n30000\t[kt]\n3000\t[kd]\n0.6\t[kf]\n";

/// A vehicle of the type whose element tree comes from the text, with the mass, body
/// and view frames the per-type assembly would make, placed at (x, y, z) and moving
/// with the velocity. Null when the text gives no tree or a frame cannot be made.
inline VehicleObject* make_vehicle(const char* text, int32_t type, const Vec3& position, const Vec3& velocity) {
    VehicleObject* v = new VehicleObject;
    std::snprintf(v->name, sizeof(v->name), "test");
    v->type = type;
    bool ok = vehicle_parse_elements(*v, text, std::strlen(text)) &&
              scene_frame_create_child(nullptr, v->mass_frame, "mass") &&
              scene_frame_create_child(v->mass_frame, v->body_frame, "body") &&
              scene_frame_create_child(v->mass_frame, v->view_frame, "view");
    if (!ok) {
        delete v;
        return nullptr;
    }
    rigid_body_set_position(*v->root_body, position.x, position.y, position.z);
    rigid_body_refresh(*v->root_body, &velocity);
    v->velocity = velocity;
    v->altitude = position.y;
    v->mass_frame->local = v->root_body->local;
    v->mass_frame->scene_frame_update_transform();
    return v;
}
