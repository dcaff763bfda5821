// Wires the air and sea queries into the hub's world links and into the hooks
// the vehicles' world reads. Kept apart from the queries: it is the one place
// of this library that names the vehicle library, and only the program (which
// links every library) calls it.
#include "app/scene_proxy.h"
#include "app/world_air.h"
#include "vehicle/vehicle.h"

void install_air_links() {
    scene_proxy().world_links.visibility_at_height = visibility_at_height;
    VehicleHooks& hooks = vehicle_hooks();
    hooks.vertical_air_speed = [](float x, float y, float z) {
        float speed = 0.0f;
        scene_proxy_vertical_air_speed(x, y, z, speed);
        return speed;
    };
    // The scene sets `updating_vehicle` around each vehicle's update, which is
    // when its world asks for the threat.
    hooks.collision_threat = [](const VehicleObject&) { return scene_proxy_collision_threat(); };
}
