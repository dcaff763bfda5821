// Contact elements: spring-damper points and wheels with creeping friction
// that float in water, and bumpers that ray-test vehicles, objects and plants.
#include <cmath>

#include "physics/physics_local.h"

namespace {

// Turns an element's overlap with ground, deck, object, water or obstacle into a force on that
// element, and for deep hits also changes the root's velocity or position directly. The sampling
// functions write the surface height, normal and velocity that the contact and bumper functions
// read, so sampling has to come first. For a bumper, surface_height holds a penetration depth
// instead of a height. Points and wheels share the helpers that find the surface, limit the depth
// and carry a creep offset in cg_offset from step to step.
constexpr Vec3 kUp{0, 1, 0};
// How far a bumper looks behind its own position, m.
constexpr float kBumperReach = 5.0f;
// Time between two ray tests of a bumper, ms.
constexpr int32_t kBumperInterval = 200;
// The creep vector's largest length, m.
constexpr float kMaxCreep = 0.2f;

// Ticks wrap after 24 days of uptime; compare them by difference.
bool tick_after(int32_t tick, int32_t time) {
    // Unsigned subtraction wraps without overflow: tick -2147483646 against time 2147483647 gives
    // 3, so the tick counts as later. Equal values give false.
    return static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(time)) > 0;
}

// Water surface under the element, smoothed, but jumping after large steps.
void follow_water_level(RigidBody& e, float sea) {
    if (std::fabs(sea - e.water_level) > 5.0f) e.water_level = sea;
    else e.water_level += (sea - e.water_level) * 0.1f;
}

// Buoyancy spring force of an immersion, fading away in a sinking wreck.
float water_normal_force(RigidBody& e, float immersion, float vn, float h) {
    float spring = e.wkt * immersion;
    if (e.wreck) {
        // Grows only while the wreck is immersed: the spring is halved at 10 and gone from 20 on,
        // where the clamp keeps it from turning negative.
        e.sink_timer += h;
        float k = 1.0f - 0.05f * e.sink_timer;
        spring *= k > 0.0f ? k : 0.0f;
    }
    // The cap covers the spring alone; damping of a sinking element is added afterwards and may
    // exceed it.
    if (spring > e.max_float) spring = e.max_float;
    float n = spring - vn * e.wkd;
    return n > 0.0f ? n : 0.0f;
}

// Integrates the sliding velocity into a stored offset, so friction builds up even at very low
// speed. Scaling at the cap shortens the offset but keeps its direction.
void add_creep(RigidBody& e, const Vec3& s, float h) {
    e.cg_offset += s * h;
    float len = vec3_length(e.cg_offset);
    if (len > kMaxCreep) e.cg_offset *= kMaxCreep / len;
}

struct Ground {
    float top = 0.0f;       // surface height with the radius, m
    float sea = 0.0f;       // sea surface with the radius, m
};

// Adds the radius to both surfaces so that callers can compare them directly with the element's
// centre. A deck or object counts only where it is higher than the terrain.
Ground surfaces_under(RigidBody& e, const StepContext& c) {
    Ground g;
    g.top = c.world.ground_height(e.position.x, e.position.z);
    g.sea = c.world.sea_height(e.position.x, e.position.z);
    if ((c.deck || e.on_object) && e.surface_height > g.top) g.top = e.surface_height;
    g.top += e.radius;
    g.sea += e.radius;
    return g;
}

// Surface frame of a ground contact: relative velocity s, normal n, friction coefficient.
struct Touch {
    Vec3 s, n;
    float friction = 0.0f;
};

// The deck takes precedence over an object, and an object over terrain. Only the deck's motion is
// subtracted, and object_friction scales deck and object contacts but not terrain.
Touch touch_frame(RigidBody& e, const StepContext& c, float object_friction) {
    Touch t;
    if (c.deck) {
        t.s = e.velocity - e.surface_velocity;
        t.n = e.surface_normal;
        t.friction = object_friction * e.kf;
    } else if (e.on_object) {
        t.s = e.velocity;
        t.n = e.surface_normal;
        t.friction = object_friction * e.kf;
    } else {
        t.s = e.velocity;
        t.n = c.world.ground_normal(e.position.x, e.position.z);
        t.friction = e.kf;
    }
    return t;
}

// Deep penetrations: between one and five times max_land the approach speed is
// taken out of the root, beyond that the root is lifted; the spring then sees max_land.
float limit_penetration(RigidBody& e, const StepContext& c, float depth, const Touch& t) {
    if (depth <= e.max_land) return depth;
    if (depth <= 5.0f * e.max_land) {
        // Takes a quarter of the approach speed, at most 5: an approach at 8 gives 2, a separating
        // element gives 0.
        float dv = -0.25f * vec3_dot(t.s, t.n);
        dv = clampf(dv, 0.0f, 5.0f);
        c.root.velocity += dv * t.n;
    } else {
        // With max_land 0.5 a depth of 3 lifts the root by 2.5, leaving just the allowed 0.5.
        c.root.local._42 += depth - e.max_land;
        rigid_body_refresh(c.root);
    }
    return e.max_land;
}

// Approach makes the dot product negative, so damping adds to the spring. The limit applies to the
// sum, and the floor of zero keeps the ground from pulling.
float ground_normal_force(const RigidBody& e, float depth, const Touch& t) {
    float n = e.kt * depth - e.kd * vec3_dot(t.s, t.n);
    if (n > e.max_thrust) n = e.max_thrust;
    return n > 0.0f ? n : 0.0f;
}

Vec3 water_relative_velocity(const RigidBody& e, const StepContext& c) {
    return e.velocity - Vec3{c.world.frame.current_x, 0.0f, c.world.frame.current_z};
}

}  // namespace

void rigid_body_sample_surface(RigidBody& e, const StepContext& c) {
    if (c.deck) {
        e.surface_height = c.deck_height;
        e.surface_velocity = c.world.deck_velocity(e.position.x, e.position.z);
        e.surface_normal = kUp;
        return;
    }
    float height = c.world.ground_height(e.position.x, e.position.z);
    Vec3 normal = kUp;
    e.on_object = c.world.local_height(e.position.x, e.position.z, height, normal);
    e.surface_height = height;
    e.surface_normal = (e.on_object && normal.y > 0.01f) ? vec3_normalize(normal) : kUp;
    // A surface 5 m or more above the element is overhead; dropping it keeps the contact from
    // lifting the element onto it.
    if (e.surface_height - e.position.y >= 5.0f) e.on_object = false;
}

void rigid_body_point_contact(RigidBody& e, const StepContext& c) {
    Ground g = surfaces_under(e, c);
    follow_water_level(e, g.sea);
    // Read once, so the water part still uses the height from before any lift of the root.
    const float y = e.position.y;

    if (g.top > y) {
        Touch t = touch_frame(e, c, 0.1f);
        float depth = limit_penetration(e, c, g.top - y, t);
        Vec3 q = vec3_normalize(vec3_cross(t.n, t.s));
        // The two cross products strip the normal part from the sliding velocity, leaving its
        // direction within the surface.
        Vec3 dir = vec3_normalize(vec3_cross(q, t.n));
        float n = ground_normal_force(e, depth, t);
        add_creep(e, t.s, c.h);
        // A sum of 0.1 gives half the friction and 0.2 gives all of it, so creep at its cap can
        // reach full friction by itself.
        float slip = clampf(5.0f * vec3_dot(t.s + e.cg_offset, dir), -1.0f, 1.0f);
        e.force += n * t.n - (n * t.friction * slip) * dir;
        e.contact[kContactPoint] = true;
    } else {
        // Leaving the ground clears the creep, so the next touch starts without stored friction.
        e.cg_offset = {0, 0, 0};
    }

    if (e.water_level > y) {
        float immersion = e.water_level - y;
        Vec3 q = vec3_normalize(vec3_cross(kUp, e.velocity));
        Vec3 dir = vec3_normalize(vec3_cross(q, kUp));
        float n = water_normal_force(e, immersion, e.velocity.y, c.h);
        Vec3 s = water_relative_velocity(e, c);
        float drag = n * e.wkf * vec3_dot(s, dir);
        e.force += n * kUp - drag * dir;
        e.contact[kContactWater] = true;
    }
}

void rigid_body_wheel_contact(RigidBody& e, const StepContext& c) {
    Ground g = surfaces_under(e, c);
    follow_water_level(e, g.sea);
    const float y = e.position.y;
    const Vec3 axis = matrix_row3(e.world);

    if (g.top > y) {
        Touch t = touch_frame(e, c, 1.0f);
        float depth = limit_penetration(e, c, g.top - y, t);
        e.height = depth;
        Vec3 side = vec3_normalize(vec3_cross(t.n, axis));
        // This is the wheel's axis projected onto the surface, the direction in which it rolls;
        // side lies across it.
        Vec3 roll = vec3_normalize(vec3_cross(side, t.n));
        float n = ground_normal_force(e, depth, t);
        add_creep(e, t.s, c.h);
        Vec3 p = t.s + e.cg_offset;
        float along = vec3_dot(p, roll);
        float across = vec3_dot(p, side);
        // The floor of 1 prevents division by zero at standstill. Moving 2 across and 20 along
        // gives 0.1, which is half the lateral grip.
        float slip_ratio = across / std::fmax(std::fabs(along), 1.0f);
        float rolling = (e.kw + e.brake) * n * clampf(5.0f * along, -1.0f, 1.0f);
        float lateral = n * e.kf * clampf(5.0f * slip_ratio, -1.0f, 1.0f);
        // Both limits must be passed: 8 across at 20 along gives 0.4 and skids, 6 across gives 0.3
        // and does not.
        if (std::fabs(slip_ratio) > 0.35f && std::fabs(across) > 5.0f) c.root.events[kEventSkid] = true;
        e.force += n * t.n - rolling * roll - lateral * side;
        e.contact[kContactWheel] = true;
    } else {
        e.height = 0.0f;
        e.cg_offset = {0, 0, 0};
    }

    if (e.water_level > y) {
        float immersion = e.water_level - y;
        Vec3 side = vec3_normalize(vec3_cross(kUp, axis));
        Vec3 roll = vec3_normalize(vec3_cross(side, kUp));
        float n = water_normal_force(e, immersion, e.velocity.y, c.h);
        Vec3 s = water_relative_velocity(e, c);
        // Both drags scale with the buoyancy force, with separate coefficients along and across
        // the rolling direction.
        e.force += n * kUp - (n * e.wkw * vec3_dot(s, roll)) * roll - (n * e.wkf * vec3_dot(s, side)) * side;
        e.contact[kContactWater] = true;
    }
}

void rigid_body_sample_bumper(RigidBody& e, const StepContext& c) {
    PhysicsWorld& w = c.world;
    const Vec3 u = matrix_row3(e.world);
    if (!tick_after(w.frame.tick_ms, e.timer_ms)) {
        // Between ray tests the depth follows the closing speed.
        e.surface_height += c.h * vec3_dot(e.velocity - e.surface_velocity, u);
        return;
    }
    const Vec3 start = e.position - kBumperReach * u;
    const bool closing = vec3_dot(e.velocity, u) > 0.0f;
    // Objects are tested only when the bumper moves forward along its axis; vehicles are tested
    // regardless. The first kind that reports a hit ends the search.
    const bool objects = w.settings.check_collision && c.near && closing;
    const bool plants = objects && e.on_object;
    RayHit hit;
    bool found = false;
    if (w.ray_hit_vehicle(c.root, u, start, hit)) {
        found = true;
        e.hit_solid = true;
    } else if (objects && w.ray_hit_object(u, start, hit)) {
        found = true;
        e.hit_solid = hit.solid;
    } else if (plants && w.ray_hit_plant(u, start, hit)) {
        found = true;
        e.hit_solid = false;
    }
    if (found) {
        e.height = -hit.distance;
        // The ray starts 5 m behind the bumper, so a hit at distance 3 means a depth of 2, or 3
        // with check_interface set.
        e.surface_height = kBumperReach + e.height + (w.settings.check_interface ? 1.0f : 0.0f);
        e.surface_normal = hit.normal;
        e.surface_velocity = hit.velocity;
    } else {
        // Far enough below zero that adding closing speed between tests cannot make it look like a
        // contact.
        e.surface_height = -1000000.0f;
    }
    e.timer_ms = static_cast<int32_t>(static_cast<uint32_t>(w.frame.tick_ms) + kBumperInterval);
}

void rigid_body_bumper(RigidBody& e, const StepContext& c) {
    const float depth = e.surface_height;
    // Written as a negated range so that a depth that is not a number is rejected too.
    if (!(depth > 0.0f && depth < kBumperReach)) return;
    Vec3 w = e.velocity - e.surface_velocity;
    Vec3 n = e.surface_normal;
    float vn = vec3_dot(w, n);
    float push = e.kt * depth - e.kd * vn;
    if (push > e.max_thrust) push = e.max_thrust;
    if (push < 0.0f) push = 0.0f;
    e.force += push * n;
    // Shallow hits and soft obstacles such as plants get only the spring force, and report a bump
    // when approached faster than 1.
    if (depth <= e.max_land || !e.hit_solid) {
        if (vn < -1.0f) {
            c.root.events[kEventBump] = true;
            c.root.impact_point = e.position;
        }
    } else {
        // Deep into a vehicle or a solid object: the body is thrown back out.
        c.root.velocity = n - 0.25f * w;
        // vn still holds the speed from before the throw; with w = -10 n the root now moves at 3.5
        // n.
        if (vn < -5.0f) c.root.events[kEventHardCollision] = true;
        c.root.events[kEventBump] = true;
        c.root.impact_point = e.position;
    }
}
