// fuzz-links: vehicle physics scene app platform
// A mission script of hostile text, read and then flown for 10,000 frames by a
// computer pilot over rolling ground, beside an enemy and an airfield: the
// step stays within the script, the autopilot's targets and inputs stay
// finite, and the status and report texts stay terminated.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_vehicle.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

class FuzzWorld : public VehicleWorld {
public:
    VehicleObject* table[2] = {};
    float ground_height(float x, float z) override { return 100.0f * std::sin(x * 0.001f) * std::cos(z * 0.001f); }
    int32_t table_count() override { return 2; }
    VehicleObject* table_vehicle(int32_t index) override { return index >= 0 && index < 2 ? table[index] : nullptr; }
    void airfields(int32_t, std::vector<VehicleAirfield>& out) override {
        out.clear();
        out.push_back(VehicleAirfield{0.01f, 0.02f, 1.0f});
    }
    void geo_to_scene(float longitude, float latitude, float& x, float& z) override {
        x = longitude * 78000.0f;
        z = latitude * 111000.0f;
    }
    void scene_to_geo(float x, float z, float& longitude, float& latitude) override {
        longitude = x / 78000.0f;
        latitude = z / 111000.0f;
    }
};

// An airplane of the side at the point, made afresh for the input.
VehicleObject* fresh(VehicleObject* v, const char* name, int32_t side, const Vec3& at) {
    if (!fresh_vehicle(v, name)) return nullptr;
    v->type = kAirplane;
    v->side = side;
    v->ref_speed = 40.0f;
    v->mass_frame->scene_frame_set_position(at.x, at.y, at.z);
    v->mass_frame->scene_frame_update_transform();
    return v;
}

// The pilot's orders move the vehicle as a point: it turns toward the commanded heading,
// climbs toward the target altitude and flies at the throttle's speed.
void move(VehicleObject& v, float dt) {
    const float turn = std::fmax(std::fmin(wrap_angle(v.commanded_heading - v.heading), 0.5f * dt), -0.5f * dt);
    v.heading = wrap_angle(v.heading + turn);
    v.turn_rate = turn / dt;
    v.airspeed = v.engine_on ? 20.0f + 60.0f * clamp_value(v.controls[kInputThrottle], 0.0f, 1.0f) : 0.0f;
    const Vec3 p = v.mass_frame->scene_frame_pos();
    const float climb = std::fmax(std::fmin(v.target_altitude - p.y, 10.0f), -10.0f);
    v.velocity = Vec3{v.airspeed * std::sin(v.heading), climb, v.airspeed * std::cos(v.heading)};
    v.vertical_speed = climb;
    v.mass_frame->scene_frame_set_position(p.x + dt * v.velocity.x, p.y + dt * climb, p.z + dt * v.velocity.z);
    v.mass_frame->scene_frame_update_transform();
    v.altitude = p.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static VehicleObject* v = new VehicleObject;
    static VehicleObject* enemy = new VehicleObject;
    static FuzzWorld world;
    if (!fresh(v, "pilot", 2, {0, 300, 0}) || !fresh(enemy, "enemy", 1, {3000, 500, 3000})) return 0;
    world.table[0] = v;
    world.table[1] = enemy;
    world.shared_route.count = 2;
    world.shared_route.longitude[0] = 0.05f, world.shared_route.latitude[0] = 0.0f;
    world.shared_route.longitude[1] = -0.02f, world.shared_route.latitude[1] = 0.04f;
    world.frame.tick_ms = 0;
    world.frame.sim_step = world.frame_time = 0.05f;
    mission_script_parse(v->script, reinterpret_cast<const char*>(data), size, "fuzz.txt");
    check(v->script.step_count >= 0 && v->script.step_count <= kScriptSteps);
    for (int frame = 0; frame < 10000; ++frame) {
        world.frame.tick_ms += 50;
        vehicle_check_waypoint(*v, world);
        mission_script_execute_step(v->script, *v, world);
        vehicle_autopilot(*v, world);
        move(*v, world.frame.sim_step);
        const MissionScript& s = v->script;
        check(s.current_step >= 0 && s.current_step <= s.step_count);
        check(std::memchr(s.status_text, 0, sizeof s.status_text) != nullptr);
        check(std::isfinite(v->target_altitude) && std::isfinite(v->commanded_heading));
        for (float c : v->controls) check(std::isfinite(c));
        if (s.current_step >= s.step_count) break;
    }
    mission_script_clear(v->script);
    return 0;
}
