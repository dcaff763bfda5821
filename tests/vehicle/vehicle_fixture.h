// Vehicle test fixture: a flat vehicle world (ground at a set height, optional
// sea, deck and wind), vehicles built from element-file text with their mass,
// body and view frames, and flights of whole frames through vehicle_update.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"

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
    bool collision_threat(const VehicleObject&) override { return threat; }
    // No camera in tests: every vehicle is seen at 100 m.
    void cull_view(SceneFrame& f) override {
        f.camera_distance = 100.0f;
        f.visible = 1;
    }
    /// Advances the clock by one frame of the set step.
    void next_frame() { frame.tick_ms += static_cast<int32_t>(std::lround(frame.sim_step * 1000.0f)); }
};

/// Gives the vehicle the frames the per-type assembly would make: mass frame at the
/// root body's pose with the body and view frames under it.
inline void give_frames(VehicleObject& v) {
    ASSERT_TRUE(scene_frame_create_child(nullptr, v.mass_frame, "mass"));
    ASSERT_TRUE(scene_frame_create_child(v.mass_frame, v.body_frame, "body"));
    ASSERT_TRUE(scene_frame_create_child(v.mass_frame, v.view_frame, "view"));
    if (v.root_body) v.mass_frame->local = v.root_body->local;
    v.mass_frame->scene_frame_update_transform();
}

/// A vehicle of the type whose element tree comes from the text, with frames, placed
/// at (x, y, z).
inline std::unique_ptr<VehicleObject> vehicle_from_elements(const std::string& text, int32_t type, float x,
                                                            float y, float z) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "test");
    v->type = type;
    EXPECT_TRUE(vehicle_parse_elements(*v, text.data(), text.size()));
    if (v->root_body) rigid_body_set_position(*v->root_body, x, y, z);
    give_frames(*v);
    return v;
}

/// True when every float of the vehicle's flight state is finite.
inline bool flight_state_finite(const VehicleObject& v) {
    const float values[] = {v.airspeed, v.altitude, v.heading, v.pitch, v.bank, v.angle_of_attack, v.sideslip,
                            v.load_factor, v.vertical_speed, v.turn_rate, v.velocity.x, v.velocity.y,
                            v.velocity.z, v.true_airspeed, v.drift, v.air_density, v.mach};
    for (float f : values)
        if (!std::isfinite(f)) return false;
    return true;
}
