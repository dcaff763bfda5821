// fuzz-links: screens scene_gui app platform
// The situation reader on hostile text, into a world double whose vehicles
// keep what they are handed: nothing not finite reaches the hub or a
// vehicle, routes and the waypoint copy stay within their tables, and every
// tow names a vehicle of the file; the hub's values stay in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_index.h"
#include "app/vehicle_situation.h"
#include "fuzz_world.h"
#include "screens/screens.h"
#include "screens/situation_world.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct KeptVehicle : Vehicle, VehicleControls {
    SceneFrame frame;
    VehicleSituation state;
    VehicleControls& vehicle_controls() override { return *this; }
    SceneFrame* vehicle_position_frame() override { return &frame; }
    SceneFrame* vehicle_eye_frame() override { return &frame; }
    bool vehicle_situation(VehicleSituation& s, bool apply) override {
        if (apply) state = s;
        return true;
    }
};

// Every second vehicle loads, so the file's indices and the table's differ.
struct HalfWorld : SituationWorld {
    std::vector<std::unique_ptr<KeptVehicle>> vehicles;
    int asked = 0;
    Vehicle* situation_add_vehicle(const char*) override {
        if (asked++ % 2 || vehicles.size() >= 64) return nullptr;
        vehicles.push_back(std::make_unique<KeptVehicle>());
        return vehicles.back().get();
    }
};

bool finite_all(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The scenery and the vehicle folders the seeds name, made and indexed once.
void make_index(const FuzzWorld& world) {
    SceneProxy& hub = scene_proxy();
    hub.scenery_loaded = 1;
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "demo");
    for (const char* name : {"jet", "ultralight", "autogyro", "trike", "glider"}) {
        const std::filesystem::path folder = world.folder / "vehicles" / name;
        std::filesystem::create_directories(folder);
        put_file(folder / "vehicle.cfg", "[type] airplane\n", 16);
    }
    index_vehicle_folders();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzWorld world("situation");
    app().log_path = nullptr;
    world.enter();
    static const bool indexed = (make_index(world), true);
    (void)indexed;
    app().log.clear();
    put_file(world.folder / "s.txt", data, size);
    HalfWorld half;
    (void)situation_load(half, "s.txt");
    const SceneProxy& hub = scene_proxy();
    check(hub.waypoint_count >= 0 && hub.waypoint_count <= kMaxWaypoints);
    check(finite_all(hub.waypoint_x, kMaxWaypoints) && finite_all(hub.waypoint_z, kMaxWaypoints) &&
          finite_all(hub.waypoint_alt, kMaxWaypoints));
    // Values the file gives stay within the ranges the reader allows.
    check(hub.wind_speed >= 0 && hub.wind_speed <= 25.5f && std::fabs(hub.camera_longitude) <= 180 &&
          std::fabs(hub.camera_latitude) <= 90 && hub.day_counter >= 0 && hub.day_counter <= 2401);
    check(std::isfinite(hub.fog_air) && std::isfinite(hub.fog_max) && std::isfinite(hub.wind_x) &&
          std::isfinite(hub.wind_z) && std::isfinite(hub.time_of_day) && std::isfinite(hub.day_counter) &&
          std::isfinite(hub.sea_level) && std::isfinite(hub.thermal_rd));
    for (const auto& v : half.vehicles) {
        const VehicleSituation& s = v->state;
        check(v->waypoints.count >= 0 && v->waypoints.count <= kVehicleWaypoints);
        check(finite_all(v->controls, kVehicleInputCount) && finite_all(&v->frame.world._41, 3));
        check(std::isfinite(s.pitch) && std::isfinite(s.heading) && std::isfinite(s.velocity) &&
              std::isfinite(s.tow_length) && std::isfinite(s.tow_force));
        check(s.tow_vehicle >= -1 && s.tow_vehicle < half.asked);
        check(s.load_name[sizeof s.load_name - 1] == '\0' && s.follows[sizeof s.follows - 1] == '\0');
    }
    world.leave();
    return 0;
}
