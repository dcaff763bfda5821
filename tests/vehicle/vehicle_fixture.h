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
#include "vehicle/vehicle_local.h"
#include "vehicle_scenes.h"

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
