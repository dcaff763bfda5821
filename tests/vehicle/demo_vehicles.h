// The demo vehicles as the tests and benchmarks load them: the content
// generator writes them into a private folder, which becomes the current
// folder, and each vehicle loads from there through vehicle_load.
#pragma once

#include <memory>

#include "support/temp_folder.h"
#include "tools/content/vehicles_content.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_scenes.h"

/// The demo world's vehicles in a temporary current folder for the life of the object.
class DemoVehicles {
public:
    DemoVehicles() : folder_("quorlan_demo_vehicles_") {
        EXPECT_TRUE(write_vehicles_content(".")) << "the generator could not write the vehicles";
    }
    /// The demo vehicle of a type, loaded and placed at (x, y, z) with the heading, flying or at
    /// rest; null when it does not load.
    std::unique_ptr<VehicleObject> load(int32_t type, VehicleWorld& world, const Vec3& at, float heading,
                                        bool airborne) {
        return load(kDemoVehicles[type], world, at, heading, airborne);
    }
    /// The same by the vehicle's folder name (the demo's vehicles beside the thirteen kinds).
    std::unique_ptr<VehicleObject> load(const char* folder, VehicleWorld& world, const Vec3& at, float heading,
                                        bool airborne) {
        auto v = std::make_unique<VehicleObject>();
        if (!vehicle_load(*v, folder, 0)) return nullptr;
        v->mass_frame->scene_frame_set_position(at.x, at.y, at.z);
        vehicle_place(*v, world, heading, 0, 0, airborne);
        v->autopilot_on = false;
        return v;
    }

private:
    TempFolder folder_;
};
