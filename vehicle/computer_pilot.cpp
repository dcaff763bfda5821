// The computer pilot: the orders of the vehicle's mission script, carried out
// step by step. It moves no control itself: it sets the autopilot's modes and
// targets and the discrete controls, and the control law flies. The script
// manager and the autopilot panel read and set the script here too.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/scene_frame.h"
#include "app/faces/weapon.h"
#include "platform/random.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kFeet = 3.28084f;         // feet in a metre
constexpr float kNauticalMile = 1852.0f;  // m
constexpr int32_t kPatternModes = kAltitudeHold | kHeadingHold | kTerrainLookahead;
// An order arrives within half the distance flown in a second, never closer than this, m.
constexpr float kMinArrival = 50.0f;
// A take-off ends this high above the ground, m (100 ft).
constexpr float kTakeoffHeight = 30.48f;
// Seconds a computer-flown wreck lies before its repair order takes it out of the scene.
constexpr float kWreckRemovalDelay = 10.0f;
// Leg numbers of the landing pattern, as the step-active field holds them.
enum LandingLeg : int32_t { kLegSetup = 0, kLegLanding = 2, kLegDownwind, kLegBase, kLegFinal, kLegFlare };
// Scratch slots of the landing table: a leg's height and its point.
enum LegValue : int { kLegHeight = 0, kLegLongitude, kLegLatitude };
constexpr int kRunwayDirection = 2;  // slot of the airfield search holding the runway's direction

void set_status(MissionScript& s, const char* text) { std::snprintf(s.status_text, sizeof s.status_text, "%s", text); }

void set_status_named(MissionScript& s, const char* form, const char* name) {
    std::snprintf(s.status_text, sizeof s.status_text, form, name);
}

// Ends the current order. Clearing the active mark makes the next order run its set-up branch
// first. Time, distance and the until limits are left alone, so an order that measures time or
// distance must zero them itself.
void next_step(MissionScript& s) {
    s.fly_mode = 0;
    s.step_active = 0;
    ++s.current_step;
}

Vec3 position(const VehicleObject& v) { return vehicle_position(v); }

// Absolute height of the ground or the sea, whichever is higher, at a scene point.
float surface_height(VehicleWorld& world, float x, float z) {
    // The ground height comes back relative to the shifted scene origin, so the origin's height is
    // added before it can be compared with the absolute sea level.
    return std::fmax(world.ground_height(x, z) + world.frame.origin_offset.y, world.frame.sea_level);
}

void destination_scene(VehicleWorld& world, const MissionScript& s, float& x, float& z) {
    world.geo_to_scene(s.destination_longitude, s.destination_latitude, x, z);
}

// Called once for each frame an order is in progress. Distance is airspeed times the simulated
// step, so it measures the path flown through the air, not the straight line from the start.
void grow(MissionScript& s, const VehicleObject& v, const VehicleWorld& world) {
    s.elapsed_time += world.frame.sim_step;
    s.distance_travelled += world.frame.sim_step * v.airspeed;
}

bool wrecked(const VehicleObject& v) { return v.root_body && v.root_body->wreck; }

// ---- Target search, attack and the until test ----

bool eligible(const MissionScript& s, const VehicleObject& v, const VehicleObject& t, float dist) {
    // Filters run from identity to range: never itself, its own side or something already broken.
    // Domain 1 takes targets on the ground, 2 on the water and 3 neither, so airborne ones; 0
    // takes them all.
    if (&t == &v || t.side == v.side || t.broken) return false;
    if (s.engage_who == 1 && !t.current_vehicle_flag) return false;
    const bool surface = t.on_ground || t.on_water;
    if (s.engage_domain == 1 && !t.on_ground) return false;
    if (s.engage_domain == 2 && !t.on_water) return false;
    if (s.engage_domain == 3 && surface) return false;
    // A range of zero means no limit, not that nothing is in range.
    return s.engage_range == 0.0f || dist <= s.engage_range;
}

// Station numbers are one-based, with 0 for none selected, hence i + 1. The caller must have
// checked that the station holds a weapon. The target is handed over before the shot.
bool fire_station(VehicleObject& v, int32_t i, VehicleObject& target) {
    Weapon* w = v.station_weapons[i];
    v.selected_station = i + 1;
    w->target = target.mass_frame;
    vehicle_fire_weapon(v);
    return true;
}

// Fires at most one station per call. A vehicle on the ground or water turns its weapon towards
// the target and fires by the weapon's own angles; a flying one must point its whole body, so
// there the angle off the nose decides.
void attack(MissionScript& s, VehicleObject& v, VehicleWorld& world, VehicleObject& t, float dist, const Vec3& aim) {
    bool shot = false;
    if (v.on_ground || v.on_water) {
        // Stations are tried in order, and the search ends at the first empty one, at one whose
        // round is still in flight, or while the waiting time after the last shot is running.
        for (int32_t i = 0; i < v.station_count && !shot; ++i) {
            Weapon* w = v.station_weapons[i];
            if (!w || w->round_in_flight || tick_difference(world.frame.tick_ms, s.last_shot_tick) < 0) break;
            // Beyond a kilometre only guided rounds reach; within it only the others are used.
            if ((dist > 1000.0f) != w->weapon_guided) continue;
            // Aiming happens before the angle test and is repeated each frame, so a weapon that is
            // not yet on target keeps turning towards it even though nothing is fired.
            v.selected_station = i + 1;
            w->target = t.mass_frame;
            w->weapon_aim();
            float heading = 0, elevation = 0;
            w->weapon_target_angles(heading, elevation);
            // Guided rounds need both angles within 0.25 rad, about 14 degrees. The others need
            // 0.05 rad, about 3 degrees, in heading alone.
            const bool on = w->weapon_guided ? std::fabs(heading) < 0.25f && std::fabs(elevation) < 0.25f
                                             : std::fabs(heading) < 0.05f;
            if (!on) continue;
            shot = fire_station(v, i, t);
            // How fast the simulation runs against the frame time: a step of 0.04 s in a frame of
            // 0.02 s gives 2. If either is zero, the rate counts as 1 and no division takes place.
            const float rate = world.frame.sim_step > 0 && world.frame_time > 0
                                   ? world.frame.sim_step / world.frame_time : 1.0f;
            // This holds the moment the next shot is allowed, not the moment of the last one.
            // After a guided shot at rate 1 that is 10000 ms ahead, at rate 2 it is 5000 ms; other
            // weapons wait a fixed 100 ms.
            s.last_shot_tick = world.frame.tick_ms +
                               (w->weapon_guided ? static_cast<int32_t>(10000.0f / std::fmax(rate, 0.01f)) : 100);
        }
    } else if (v.mass_frame) {
        // The aim point in the body's axes: how far off the nose it lies.
        const Matrix& m = v.mass_frame->world;
        // The offset is projected on the three rows of the body's matrix, giving sideways, up and
        // forward parts in b.x, b.y and b.z.
        const Vec3 d = aim - v.mass_frame->scene_frame_pos();
        const Vec3 b{d.x * m._11 + d.y * m._12 + d.z * m._13, d.x * m._21 + d.y * m._22 + d.z * m._23,
                     d.x * m._31 + d.y * m._32 + d.z * m._33};
        // The larger of the sideways and vertical angles counts. A point 10 m aside and 400 m
        // ahead is 0.025 rad off. A point behind has a negative b.z, which makes the angle more
        // than a quarter turn, so it fails both limits below.
        const float off = std::fmax(std::fabs(std::atan2(b.x, b.z)), std::fabs(std::atan2(-b.y, b.z)));
        for (int32_t i = 0; i < v.station_count && !shot; ++i) {
            Weapon* w = v.station_weapons[i];
            if (!w || w->round_in_flight) break;
            // Guns fire inside 500 m and guided rounds beyond it, with a ten times wider cone for
            // the guided ones. At exactly 500 m neither fires.
            const bool gun = dist < 500.0f && w->gun && off < 0.05f;
            const bool guided = dist > 500.0f && w->weapon_guided && off < 0.5f;
            if (gun || guided) shot = fire_station(v, i, t);
        }
    }
    // Status and counter change only after a real shot, so the count rises by one at most in each
    // call.
    if (shot) {
        set_status_named(s, "Shooting %s", t.name);
        ++s.weapons_fired;
    }
}

}  // namespace

// Runs after the order has set its own course, because an eligible target overwrites the commanded
// heading and altitude. Without a target the order's values stand. Targets are taken in table
// order, so the last eligible one sets the course.
void ai_engage(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    // Cleared before the early return, so a pursuit from an earlier frame does not outlive the
    // engage order or the target.
    v.pursuit_on = false;
    if (!s.engage_on) return;
    set_status(s, "Seeking Targets");
    const Vec3 own = position(v);
    for (int32_t k = 0, n = world.table_count(); k < n; ++k) {
        VehicleObject* t = world.table_vehicle(k);
        if (!t) continue;
        const Vec3 at = position(*t);
        const float dist = vec3_length(at - own);
        if (!eligible(s, v, *t, dist)) continue;
        // The alarm belongs to no single script: a target seen by this vehicle also satisfies the
        // scramble test of other scripts.
        mission_scramble_alarm() = true;
        set_status_named(s, "Engaging %s", t->name);
        // Aims ahead by 5 ms of target motion per metre of distance, capped at two seconds: 1 s at
        // 200 m, 2 s from 400 m on.
        const Vec3 lead = std::fmin(0.005f * dist, 2.0f) * t->velocity;
        // Headings are measured from the z axis towards the x axis, hence the argument order with
        // x first; a target straight along x gives a quarter turn.
        v.commanded_heading = std::atan2(at.x - own.x + lead.x, at.z - own.z + lead.z);
        // Keeps the commanded altitude at least 50 m above the surface under the target, so
        // chasing a low or landed target does not lead into the ground.
        const float floor = surface_height(world, at.x, at.z) + 50.0f;
        v.target_altitude = std::fmax(t->altitude + lead.y, floor);
        v.pursuit_bank = t->bank;
        v.pursuit_altitude = t->altitude;
        v.pursuit_distance = dist;
        v.pursuit_on = true;
        if (dist < s.fire_range) attack(s, v, world, *t, dist, at + lead);
    }
}

// A limit of zero is switched off, and any one limit that is met ends the order. Fuel works the
// other way round: it ends the order on falling below its limit. A true result means the step has
// already moved on, so the caller must not advance it again.
bool mission_script_check_until(MissionScript& s, VehicleObject& v) {
    const bool done = (s.until_altitude != 0 && v.altitude > s.until_altitude) ||
                      (s.until_distance != 0 && s.distance_travelled > s.until_distance) ||
                      (s.until_time != 0 && s.elapsed_time > s.until_time) ||
                      (s.until_kills != 0 && static_cast<float>(s.kill_count) >= s.until_kills) ||
                      (s.until_fuel != 0 && v.fuel_fraction < s.until_fuel) ||
                      (s.until_scramble && mission_scramble_alarm());
    if (done) next_step(s);
    return done;
}

// Leaves the field in the script's destination and its runway direction in the search slots. With
// no field listed for the side, the result is the script's origin and the vehicle's present
// heading, which are written before the search.
void ai_nearest_airfield(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    const Vec3 p = position(v);
    world.scene_to_geo(p.x, p.z, s.airfield_search[0], s.airfield_search[1]);
    s.destination_longitude = s.origin_longitude;
    s.destination_latitude = s.origin_latitude;
    s.airfield_search[kRunwayDirection] = v.heading;
    std::vector<VehicleAirfield> list;
    world.airfields(v.side, list);
    // Degrees of longitude shrink toward the poles; the nearest is the nearest on the ground.
    const float shrink = std::cos(s.airfield_search[1] * kPi / 180.0f);
    float best = 1e30f;
    for (const VehicleAirfield& a : list) {
        // The remainder takes the short way across the date line: from 179 to -179 degrees the raw
        // difference of -358 becomes 2.
        const float dlon = std::remainder(a.longitude - s.airfield_search[0], 360.0f) * shrink;
        const float dlat = a.latitude - s.airfield_search[1];
        // The squared distance is enough, since only the order of the fields matters.
        const float d = dlon * dlon + dlat * dlat;
        // Written as a negation so that a distance that is not a number is skipped too; of two
        // equally near fields the first stays.
        if (!(d < best)) continue;
        best = d;
        s.destination_longitude = a.longitude;
        s.destination_latitude = a.latitude;
        s.airfield_search[kRunwayDirection] = a.runway_direction;
    }
}

namespace {

// ---- Orders with a duration ----

// Take-off, fly, turn and the landing pattern start their engine and fly on it: one that a
// push to negative load stopped is started again once the load has come back (the slow
// half-second filter that cut it reads 0 or more), while fuel is left.
void keep_engine_running(VehicleObject& v) {
    if (v.engine_on || !v.has_engine || !(v.fuel_left > 0.0f) || !(v.filtered_loads[0] >= 0.0f)) return;
    v.engine_on = true;
}

// The first call only sets the vehicle up; later calls wait until it has climbed clear of the
// ground.
void take_off(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    if (!s.step_active) {
        s.distance_travelled = s.elapsed_time = 0;
        s.step_active = 1;
        // The climb target lies 1000 ft above the start, well over the height that ends the order,
        // so the vehicle is still climbing when the next order takes over.
        v.target_altitude = v.altitude + 304.8f;
        v.commanded_heading = v.heading;
        v.flaps_step = 1;
        v.spoilers_step = 0;
        v.parking_brakes = false;
        v.engine_on = v.gear_down = true;
        v.pilot_running = true;  // a foot-launched wing runs until its feet leave the ground
        set_status(s, "Take Off");
        vehicle_reset_autopilot_state(v);
        return;
    }
    keep_engine_running(v);
    grow(s, v, world);
    if (v.height_above_ground > kTakeoffHeight) {
        v.gear_down = false;
        v.flaps_step = v.spoilers_step = 0;
        next_step(s);
    }
}

// Parameters: 0 is the mode, 1 and 2 depend on the mode, 3 is the altitude in feet. Modes 0 and 1
// hold a heading; modes from 2 up only differ in how they find the destination, and then fly
// alike.
void start_fly(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    const float* p = s.params[s.current_step];
    s.step_active = 1;
    v.flaps_step = v.spoilers_step = 0;
    v.parking_brakes = false;
    v.engine_on = true;
    s.fly_mode = static_cast<int32_t>(p[0]);
    s.fly_altitude = p[3] / kFeet;
    s.elapsed_time = s.distance_travelled = 0;
    s.kill_count = s.weapons_fired = 0;
    // A huge previous distance keeps the first frame from looking as if the destination had been
    // passed.
    s.last_distance = 1e30f;
    // Zero altitude means none was given, and the target left by the order before stays in force.
    if (s.fly_altitude != 0) v.target_altitude = s.fly_altitude;
    switch (s.fly_mode) {
    case 0: s.fly_heading = v.commanded_heading = v.heading; break;
    case 1: s.fly_heading = v.commanded_heading = p[1] * kPi / 180.0f; break;
    case 2: {
        // Waypoints are numbered from 1. A number past the vehicle's own route is looked up under
        // the same number in the shared route: with 3 own points, number 5 reads shared index 4.
        // If neither has it, the origin set below remains.
        const int32_t i = static_cast<int32_t>(p[1]) - 1;
        const VehicleWaypoints& own = v.waypoints;
        const VehicleWaypoints& shared = world.shared_route;
        s.destination_longitude = s.origin_longitude, s.destination_latitude = s.origin_latitude;
        if (i >= 0 && i < std::min(own.count, kVehicleWaypoints))
            s.destination_longitude = own.longitude[i], s.destination_latitude = own.latitude[i];
        else if (i >= 0 && i < std::min(shared.count, kVehicleWaypoints))
            s.destination_longitude = shared.longitude[i], s.destination_latitude = shared.latitude[i];
        break;
    }
    case 3: s.destination_longitude = p[1], s.destination_latitude = p[2]; break;
    case 4: s.destination_longitude = s.origin_longitude, s.destination_latitude = s.origin_latitude; break;
    case 5: ai_nearest_airfield(s, v, world); break;
    case 6: {
        // The enemy's fields: the side is swapped for the search alone; no side counts as axis.
        const int32_t side = v.side;
        v.side = side == 2 ? 1 : 2;
        ai_nearest_airfield(s, v, world);
        v.side = side;
        break;
    }
    default: s.fly_mode = 0, s.fly_heading = v.commanded_heading = v.heading; break;
    }
    const int32_t next = s.current_step + 1;
    // A leg to a point with a bomb order right after it becomes a bomb run. This comes after the
    // switch because the destination must be worked out under the original mode first.
    if (s.fly_mode > 1 && next < s.step_count && s.opcodes[next] == kOpBomb) s.fly_mode = 7;
    vehicle_reset_autopilot_state(v);
}

// Unlike the attack search, this one passes over empty stations. When no bomb is left it returns
// null and leaves the station number as it was.
Weapon* first_bomb(VehicleObject& v, int32_t& station) {
    for (int32_t i = 0; i < v.station_count; ++i)
        if (v.station_weapons[i] && v.station_weapons[i]->bomb) {
            station = i + 1;
            return v.station_weapons[i];
        }
    return nullptr;
}

// Each frame the course to the destination is set first, then engagement may replace it, and the
// until test comes last because it can advance the step.
void fly(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    if (!s.step_active) {
        start_fly(s, v, world);
        return;
    }
    keep_engine_running(v);
    if (s.fly_mode >= 2) {
        float x = 0, z = 0;
        destination_scene(world, s, x, z);
        Vec3 from = position(v);
        set_status(s, "Navigation");
        if (s.fly_mode == 7) {
            set_status(s, "Bomb Run");
            int32_t station = 0;
            if (Weapon* bomb = first_bomb(v, station)) {
                v.selected_station = station;
                bomb->weapon_predict_impact();
                // On a bomb run the predicted impact point is steered over the destination instead
                // of the vehicle, so the step ends when the impact point passes it. Without a bomb
                // or a marker the vehicle's own position is used.
                if (bomb->impact_marker) from = bomb->impact_marker->scene_frame_pos();
            }
        }
        const float dx = x - from.x, dz = z - from.z;
        v.commanded_heading = std::atan2(dx, dz);
        const float dist = std::hypot(dx, dz);
        // Being close is not enough: the distance must also have begun to grow, which puts the end
        // at the nearest point of the pass. At 200 m/s the circle is 100 m; outside it a growing
        // distance just keeps the vehicle turning back.
        if (dist < std::fmax(0.5f * v.airspeed, kMinArrival) && dist > s.last_distance) {
            next_step(s);
            // Leaves before the until test, which could otherwise advance the script a second time
            // in the same frame and skip an order.
            return;
        }
        s.last_distance = dist;
    } else {
        // The ordered heading is kept apart and restored each frame, since engagement overwrites
        // the commanded one.
        v.commanded_heading = s.fly_heading;
    }
    grow(s, v, world);
    ai_engage(s, v, world);
    (void)mission_script_check_until(s, v);
}

// Drops in a single frame, one round per bomb station: a count of 2 with bombs on stations 1, 3
// and 4 fires 1 and 3. Too few bombs, or a count of zero or less, still completes the order.
void bomb(MissionScript& s, VehicleObject& v) {
    const int32_t n = static_cast<int32_t>(s.params[s.current_step][0]);
    for (int32_t i = 0, fired = 0; n != 0 && i < v.station_count && fired < n; ++i) {
        Weapon* w = v.station_weapons[i];
        if (!w || !w->bomb) continue;
        v.selected_station = i + 1;
        vehicle_fire_weapon(v);
        ++fired;
        ++s.weapons_fired;
    }
    set_status(s, "Bombing");
    v.selected_station = 0;
    next_step(s);
}

void set_leg(MissionScript& s, int leg, float height, float lon, float lat) {
    s.landing_table[kLegHeight][leg] = height;
    s.landing_table[kLegLongitude][leg] = lon;
    s.landing_table[kLegLatitude][leg] = lat;
}

}  // namespace

// Lays out a rectangular circuit beside the runway as geographic points, one per leg, by walking a
// point from corner to corner. Setting the leg here keeps the next frame from building the circuit
// again.
void ai_landing_pattern_setup(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    s.step_active = kLegLanding;
    set_status(s, "Landing");
    v.gear_down = false;
    v.engine_on = true;
    v.parking_brakes = false;
    v.flaps_step = v.spoilers_step = 0;
    ai_nearest_airfield(s, v, world);
    const float a = s.airfield_search[kRunwayDirection];
    const float vref = std::fmax(v.ref_speed, 1.0f);
    // Lead distance for the turns, growing with the square of the reference speed: 40 m/s gives
    // about 326 m. It equals the radius of a level turn at some 27 degrees of bank.
    const float R = 2.0f * vref * vref / 9.81f;
    // Scales the circuit with speed: 50 m/s gives 1, sides of 800 m and 800 ft of height; 100 m/s
    // doubles both. The limits keep the side between 400 and 4000 m.
    const float k = clamp_value(v.airspeed / 50.0f, 0.5f, 5.0f);
    const float D = 800.0f * k;
    float px = 0, pz = 0;
    destination_scene(world, s, px, pz);
    const float runway = surface_height(world, px, pz);
    const auto store = [&](int leg, float x, float z, float height) {
        float lon = 0, lat = 0;
        world.scene_to_geo(x, z, lon, lat);
        set_leg(s, leg, height, lon, lat);
    };
    // Stored before the walk begins, because walking moves px and pz away from the runway point.
    store(kLegFinal, px, pz, runway);
    const auto walk = [&](float length, float angle) {
        px += length * std::cos(angle);
        pz += length * std::sin(angle);
    };
    // One side ahead along the runway, then one to the side, reaches the first point to fly to.
    walk(D, a);
    walk(D, a + kPi / 2);
    store(kLegLanding, px, pz, surface_height(world, px, pz) + 800.0f * k / kFeet);
    walk(2 * D, a + kPi);
    // The stored point lies R short of the corner so that the turn starts early. The height is
    // still taken from the ground at the corner itself.
    store(kLegDownwind, px - R * std::cos(a + kPi), pz - R * std::sin(a + kPi),
          surface_height(world, px, pz) + 800.0f * k / kFeet);
    walk(D, a + 3 * kPi / 2);
    store(kLegBase, px - R * std::cos(a + 3 * kPi / 2), pz - R * std::sin(a + 3 * kPi / 2),
          surface_height(world, px, pz) + 500.0f * k / kFeet);
    // From one side before the runway point this goes to three sides beyond it, so that the flare
    // steers at a distant point straight along the runway.
    walk(4 * D, a);
    store(kLegFlare, px, pz, surface_height(world, px, pz));
    s.distance_travelled = s.turned_angle = s.elapsed_time = 0;
    vehicle_reset_autopilot_state(v);
}

namespace {

// Flaps and spoilers by the leg and the speed ratio; between a leg's two thresholds nothing changes.
void pattern_drag(VehicleObject& v, int leg, float r) {
    struct Setting {
        float fast, slow;
        int32_t fast_flaps, fast_spoilers, slow_flaps, slow_spoilers;
    };
    // On the second row, a ratio of 1.8 sets flaps 1 and spoilers 3, 1.6 keeps what was set, and
    // 1.4 retracts both. The gap keeps the settings from flickering around one speed.
    static constexpr Setting kByLeg[] = {
        {2.0f, 1.75f, 0, 2, 0, 0}, {1.75f, 1.5f, 1, 3, 0, 0}, {1.5f, 1.25f, 2, 4, 1, 0}, {1.25f, 1.0f, 3, 5, 2, 0}};
    // The table has rows for the four legs before the flare only; the caller must have dealt with
    // the flare already.
    const Setting& c = kByLeg[leg - kLegLanding];
    if (r > c.fast) v.flaps_step = c.fast_flaps, v.spoilers_step = c.fast_spoilers;
    else if (r < c.slow) v.flaps_step = c.slow_flaps, v.spoilers_step = c.slow_spoilers;
}

// The step-active field doubles as the leg number. A value outside the legs, such as the 0 of a
// fresh order, builds the circuit first and flying starts on the next frame.
void land(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    const int leg = s.step_active;
    if (leg < kLegLanding || leg > kLegFlare) {
        ai_landing_pattern_setup(s, v, world);
        return;
    }
    float x = 0, z = 0;
    world.geo_to_scene(s.landing_table[kLegLongitude][leg], s.landing_table[kLegLatitude][leg], x, z);
    const Vec3 own = position(v);
    const float dx = x - own.x, dz = z - own.z;
    const float dist = std::hypot(dx, dz);
    const float r = v.airspeed / std::fmax(v.ref_speed, 1.0f);
    const float height = s.landing_table[kLegHeight][leg];
    if (leg == kLegFlare) {
        v.commanded_heading = std::atan2(dx, dz);
        // The lower the vehicle and the faster it sinks, the higher the target. Over ground at 0
        // with 40 m/s and a sink of 2 m/s, it is 10 m at a height of 20 and 25 m at a height of 5,
        // so the descent is checked near the ground.
        v.target_altitude = surface_height(world, own.x, own.z) + 0.5f * v.airspeed - v.height_above_ground -
                            5.0f * v.vertical_speed;
        if (r > 1.0f) v.flaps_step = 4, v.spoilers_step = 6;
        if (v.on_ground || v.on_water) {
            v.engine_on = false;
            // Tested anew each frame, so the brakes let go while the pitch is at or below -0.05
            // rad and grip again afterwards.
            v.parking_brakes = v.pitch > -0.05f;
            set_status(s, "Touchdown");
            if (v.airspeed < 1.0f) {
                set_status(s, "Stopped");
                next_step(s);
                s.turned_angle = 0;
            }
        }
        grow(s, v, world);
        return;
    }
    // Must stay behind the flare's return, or it would start the engine again after touchdown had
    // switched it off.
    keep_engine_running(v);
    if (leg <= kLegDownwind) {
        v.autopilot_mode = kPatternModes;
        // While an avoidance is running, its heading and altitude are left alone on these two
        // legs.
        if (tick_difference(v.avoid_until_ms, world.frame.tick_ms) < 0) {
            v.commanded_heading = std::atan2(dx, dz);
            v.target_altitude = height;
            ai_engage(s, v, world);
        }
    } else {
        v.commanded_heading = std::atan2(dx, dz);
        v.target_altitude = height + 0.1f * dist;  // a glide of one in ten
    }
    pattern_drag(v, leg, r);
    const bool arrived = dist < std::fmax(0.5f * v.airspeed, kMinArrival);
    // A leg is also cut short after more than 10 rad of net turning, about one and a half circles,
    // or when the height in metres falls below half the airspeed: at 60 m/s the final passes to
    // the flare under 30 m. The first leg is exempt, so starting it low does not skip it.
    const bool given_up = leg >= kLegDownwind &&
                          (std::fabs(s.turned_angle) > 10.0f || v.height_above_ground < 0.5f * v.airspeed);
    if (arrived || given_up) {
        static const char* const kLegNames[] = {"Downwind", "Base", "Final", "Flare"};
        s.step_active = leg + 1;
        s.turned_angle = 0;
        // Names the leg being entered; the first leg needs no entry because set-up has already
        // shown its status.
        set_status(s, kLegNames[leg + 1 - kLegDownwind]);
        v.gear_down = true;
    }
    grow(s, v, world);
    // The sum is signed, so turns to the left and right cancel and only sustained circling reaches
    // the limit.
    s.turned_angle += world.frame.sim_step * v.turn_rate;
}

// First frame sets up, later frames hold or renew the heading. Turn and stay have no end of their
// own and run until an until limit is met; random also redraws its heading after each leg.
void turn_stay_random(MissionScript& s, VehicleObject& v, VehicleWorld& world, int32_t op) {
    const float* p = s.params[s.current_step];
    if (!s.step_active) {
        s.step_active = 1;
        s.distance_travelled = s.elapsed_time = 0;
        if (op == kOpRandom) {
            // Maps the random number to a factor from 1 to -1 and multiplies it by the spread in
            // degrees: with 30 the heading changes by up to 30 degrees either way.
            const float spread = (1.0f - 2.0f * static_cast<float>(msvc_rand()) / 32767.0f) * p[1] / 57.29578f;
            v.commanded_heading = wrap_angle(v.heading + spread);
        } else {
            v.flaps_step = v.spoilers_step = 0;
            v.parking_brakes = op == kOpStay;
            v.engine_on = op != kOpStay;
            if (op == kOpTurn) {
                v.target_altitude = v.altitude;
                s.fly_mode = static_cast<int32_t>(p[0]);
                s.kill_count = s.weapons_fired = 0;
            }
        }
        vehicle_reset_autopilot_state(v);
        return;
    }
    if (op == kOpTurn) keep_engine_running(v);
    if (op == kOpTurn && s.fly_mode == 1) {
        set_status(s, "Turning Left");
        // The target is set half a radian off the present heading every frame, so it is never
        // reached and the turn goes on.
        v.commanded_heading = wrap_angle(v.heading - 0.5f);
    } else if (op == kOpTurn && s.fly_mode == 2) {
        set_status(s, "Turning Right");
        v.commanded_heading = wrap_angle(v.heading + 0.5f);
    }
    grow(s, v, world);
    ai_engage(s, v, world);
    if (mission_script_check_until(s, v)) return;
    // A random leg flown out draws a new heading on the next frame.
    if (op == kOpRandom && s.distance_travelled > p[0] * kNauticalMile) s.step_active = 0;
}

// ---- Orders that finish at once, or wait for one thing ----

void restart(MissionScript& s) {
    const bool verbal = s.verbal;
    s.current_step = 0;
    s.step_active = 0;
    // A zero origin makes the next run of step 0 record the vehicle's position then as the new
    // origin.
    s.origin_longitude = s.origin_latitude = 0;
    s.engage_on = false;
    s.engage_who = s.engage_domain = 0;
    s.engage_range = s.fire_range = 0;
    s.until_distance = s.until_time = s.until_altitude = s.until_kills = s.until_fuel = 0;
    s.until_scramble = false;
    s.fly_mode = s.kill_count = s.weapons_fired = 0;
    s.fly_heading = s.fly_altitude = s.distance_travelled = s.elapsed_time = 0;
    s.destination_longitude = s.destination_latitude = 0;
    s.verbal = verbal;
}

const char* print_text(const MissionScript& s) {
    const float index = s.params[s.current_step][0];
    // The range is checked while the index is still a float, so a negative, oversized or undefined
    // number yields empty text and is never converted.
    return index >= 0 && index < static_cast<float>(s.print_count) ? s.print_texts[static_cast<int32_t>(index)] : "";
}

// Leaving the switch by break completes the order and advances the script; returning keeps the
// step, so the same order is tried again next frame.
void simple_order(MissionScript& s, VehicleObject& v, VehicleWorld& world, int32_t op) {
    const float p0 = s.params[s.current_step][0];
    switch (op) {
    case kOpRefuel: vehicle_refuel_and_reload(v); break;
    case kOpBreak:
        if (!s.step_active) {
            vehicle_on_crash(v, world, 3.0f);
            s.step_active = 1;
            return;
        }
        // Waits for the wreck to come to rest; without a body there is nothing to wait for.
        if (v.root_body && !v.root_body->frozen) return;
        break;
    case kOpRepair:
        if (v.broken && v.main_model) {
            // A wreck is not mended where it lies: after ten seconds it leaves the scene.
            grow(s, v, world);
            if (s.elapsed_time <= kWreckRemovalDelay) return;
            if (v.current_vehicle_flag) (void)world.leave_view(v);
            world.mark_for_removal(v);
            s.elapsed_time = 0;
            break;
        }
        vehicle_reset(v);
        if (v.mass_frame) {
            // The start position is absolute, so the origin's present offset is taken off to place
            // it in the scene.
            const Vec3 at = v.start_position - world.frame.origin_offset;
            v.mass_frame->scene_frame_set_position(at.x, at.y, at.z);
            v.mass_frame->scene_frame_update_transform();
            vehicle_place(v, world, v.start_heading, 0, 0, at.y - surface_height(world, at.x, at.z) > 10.0f);
        }
        vehicle_clear_track(v);
        s.elapsed_time = 0;
        break;
    case kOpEject:
        if (!s.step_active) {
            vehicle_eject_pilot(v, world);
            s.step_active = 1;
            return;
        }
        // Holds the script for as long as the ejected pilot exists.
        if (v.ejected_pilot) return;
        break;
    case kOpLights:
        v.lights_on = p0 == 1.0f;
        vehicle_update_cockpit_light(v);
        break;
    case kOpHorn: v.horn_end_time = world.frame.tick_ms + 1000; break;
    case kOpEngine: v.engine_on = p0 == 1.0f; break;
    // Returns at once, since the common ending below would push the script from step 0 to step 1.
    case kOpRestart: restart(s); return;
    case kOpPrint:
        world.message(print_text(s));
        world.speak(print_text(s));
        break;
    case kOpRemove:
        // Only a computer-flown wreck at rest leaves the scene; anything else passes on.
        if (v.current_vehicle_flag || v.network_player != 0 || !v.broken) break;
        if (v.root_body && !v.root_body->frozen) return;
        world.mark_for_removal(v);
        break;
    default: break;
    }
    s.step_active = 0;
    ++s.current_step;
}

// Called once at the end of a frame, so of several statuses set in that frame only the last is
// announced, and only when it differs from the one announced before.
void report_status(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    if (!s.verbal || std::strcmp(s.status_text, s.previous_status_text) == 0) return;
    char text[kScriptTextSize + kVehicleNameSize + 4];
    std::snprintf(text, sizeof text, "%s : %s", v.name, s.status_text);
    world.message(text);
    world.speak(text);
    std::snprintf(s.previous_status_text, sizeof s.previous_status_text, "%s", s.status_text);
}

}  // namespace

// Runs one frame of the current order; a script that is empty or finished leaves the vehicle
// untouched. The autopilot modes set here are defaults that the order called below may replace.
void mission_script_execute_step(MissionScript& s, VehicleObject& v, VehicleWorld& world) {
    if (s.current_step < 0 || s.current_step >= s.step_count) return;
    v.autopilot_on = true;
    v.waypoints.next = 0;
    v.autopilot_mode = kAltitudeHold | kHeadingHold;
    // Kills the scene counted for this vehicle since the last frame count for its orders.
    s.kill_count += v.kill_count - v.kills_seen;
    v.kills_seen = v.kill_count;
    if (s.current_step == 0 && s.origin_longitude == 0 && s.origin_latitude == 0) {
        const Vec3 p = position(v);
        world.scene_to_geo(p.x, p.z, s.origin_longitude, s.origin_latitude);
    }
    const int32_t op = s.opcodes[s.current_step];
    const bool flying_order = op == kOpTakeoff || op == kOpFly || op == kOpLand || op == kOpTurn ||
                              op == kOpStay || op == kOpRandom;
    if (flying_order && wrecked(v)) {
        // A wreck ends its flying order once it lies on the ground or the water.
        if (v.on_ground || v.on_water) {
            // Each frame drops one flying order, so a landed wreck works through them until it
            // meets another kind, such as repair.
            next_step(s);
            // Gives a following repair order its full waiting time, as that order does not zero
            // the clock when it starts.
            s.elapsed_time = 0;
        }
        report_status(s, v, world);
        return;
    }
    // During an avoidance the fly, turn, stay and random orders are not run at all, so their time,
    // distance and until tests stand still as well.
    const bool avoiding = tick_difference(v.avoid_until_ms, world.frame.tick_ms) >= 0;
    switch (op) {
    case kOpTakeoff: take_off(s, v, world); break;
    case kOpEngage:
    case kOpDisengage:
    case kOpUntil:
    case kOpDone:
    case kOpVerbal: {
        bool disengaged = false;
        (void)mission_script_run_rule_step(s, disengaged);
        // Drops the target course and the chosen weapon at once instead of leaving them for the
        // next flying order to clear.
        if (disengaged) v.selected_station = 0, v.pursuit_on = false;
        break;
    }
    case kOpFly:
        v.autopilot_mode = kPatternModes;
        if (!avoiding) fly(s, v, world);
        break;
    case kOpBomb: bomb(s, v); break;
    case kOpLand: land(s, v, world); break;
    case kOpTurn:
    case kOpStay:
    case kOpRandom:
        v.autopilot_mode = kPatternModes;
        if (!avoiding) turn_stay_random(s, v, world, op);
        break;
    default: simple_order(s, v, world, op); break;
    }
    report_status(s, v, world);
}

static_assert(kVehicleScriptNameSize == kScriptNameSize && kVehicleScriptTextSize == kScriptTextSize,
              "the script manager's view of a script keeps the script's own sizes");

bool VehicleObject::vehicle_script(VehicleScriptState& state) {
    state.step_count = script.step_count;
    state.current_step = script.current_step;
    std::snprintf(state.file_name, sizeof state.file_name, "%s", script.file_name);
    state.elapsed = script.elapsed_time;
    state.distance = script.distance_travelled;
    state.weapons_fired = script.weapons_fired;
    std::snprintf(state.status, sizeof state.status, "%s", script.status_text);
    return true;
}

bool VehicleObject::vehicle_script_step(ScriptStep& out) const {
    // Checks the array size as well as the step count before reading; on false the output is left
    // unwritten.
    if (script.current_step < 0 || script.current_step >= script.step_count || script.current_step >= kScriptSteps)
        return false;
    out.opcode = script.opcodes[script.current_step];
    out.phase = script.step_active;
    out.elapsed = script.elapsed_time;
    out.distance = script.distance_travelled;
    return true;
}

void VehicleObject::vehicle_script_set_step(int32_t step) {
    // Needed before the clamp, whose upper bound would be -1 for an empty script and so lie below
    // the lower one.
    if (script.step_count <= 0) return;
    script.current_step = std::clamp(step, 0, script.step_count - 1);
    // Makes the chosen order start from its set-up, even if it is the one already running.
    script.step_active = 0;
    vehicle_reset_autopilot_state(*this);
}

// Replaces the whole script with one order that announces its status; opcode 0 just leaves the
// script cleared.
void VehicleObject::vehicle_set_single_step_script(int32_t opcode) {
    mission_script_clear(script);
    if (opcode == 0) return;
    script.opcodes[0] = opcode;
    script.step_count = 1;
    script.verbal = true;
}

void VehicleObject::vehicle_script_load(const char* name) {
    // A null name is passed on as empty text, so the loader never receives a null pointer.
    mission_script_load(script, name ? name : "");
    vehicle_reset_autopilot_state(*this);
}

void VehicleObject::vehicle_script_clear() { mission_script_clear(script); }
