// The frame step of a tree: surface sampling under the root, fixed substeps,
// damping, the curvature turn, the divergence reset and the freezing of wrecks;
// and the substep itself with the weight law of the root.
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "physics/physics_local.h"

namespace {

// Bodies above this height over the terrain and the sea skip their contact laws.
constexpr float kNearHeight = 50.0f;
// Divergence limits: turn rate rad/s and speed m/s.
constexpr float kMaxTurnRate = 150.0f;
constexpr float kMaxSpeed = 15000.0f;

// local * parent for matrices whose fourth column is (0, 0, 0, 1).
Matrix affine_multiply(const Matrix& a, const Matrix& b) {
    // Column four is not written and keeps what a fresh Matrix holds. Only row four takes w = 1,
    // so the parent's translation moves the origin and leaves the axes alone.
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        float w = (i == 3) ? 1.0f : 0.0f;
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + w * b.m[3][j];
    }
    return r;
}

// The message line holds 127 characters; long element names are cut.
void post_message(PhysicsWorld& world, const char* prefix, const char* name) {
    char text[kPhysicsMessageLength];
    size_t n = 0;
    for (const char* p : {prefix, name})
        for (; *p && n + 1 < sizeof(text); ++p) text[n++] = *p;
    text[n] = 0;
    world.message(text);
}

// Zero, negative and NaN inputs give 0, so an axis without inertia or a body without mass gets no
// acceleration instead of an infinite one.
float safe_inverse(float v) { return v > 0.0f ? 1.0f / v : 0.0f; }

// Many small rotations multiply rounding errors into the axes; keeping them
// orthonormal keeps the transpose a valid inverse.
void orthonormalize(Matrix& m) {
    // The z axis keeps its direction, y loses its part along z, and x is rebuilt from both, so
    // errors in x are discarded.
    Vec3 z = vec3_normalize(matrix_row3(m));
    Vec3 y = matrix_row2(m);
    y = vec3_normalize(y - z * vec3_dot(y, z));
    Vec3 x = vec3_cross(y, z);
    // If an axis has collapsed to zero, the matrix is left as it was rather than filled with zero
    // rows.
    if (vec3_length_sq(z) == 0.0f || vec3_length_sq(y) == 0.0f) return;
    m._11 = x.x; m._12 = x.y; m._13 = x.z;
    m._21 = y.x; m._22 = y.y; m._23 = y.z;
    m._31 = z.x; m._32 = z.y; m._33 = z.z;
}

// Uses the force and torque gathered in the previous substep. Velocity is advanced before
// position, so the move already uses the new speed.
void integrate_root_motion(RigidBody& e, float h) {
    // Torque is summed in world axes; projecting it on the rows of world gives body axes, in which
    // the inertias and angular_velocity are held.
    Vec3 tb{vec3_dot(e.torque, matrix_row1(e.world)), vec3_dot(e.torque, matrix_row2(e.world)),
            vec3_dot(e.torque, matrix_row3(e.world))};
    e.angular_acceleration = {tb.x * safe_inverse(e.i_xx), tb.y * safe_inverse(e.i_yy), tb.z * safe_inverse(e.i_zz)};
    e.angular_velocity += h * e.angular_acceleration;
    e.acceleration = e.force * safe_inverse(e.mass);
    e.velocity += h * e.acceleration;
    e.local._41 += h * e.velocity.x;
    e.local._42 += h * e.velocity.y;
    e.local._43 += h * e.velocity.z;
    Matrix r = matrix_rotation_yaw_pitch_roll(h * e.angular_velocity.y, h * e.angular_velocity.x,
                                              h * e.angular_velocity.z);
    // With the small rotation on the left, the body turns about its own axes, and its translation
    // row passes through unchanged.
    e.local = affine_multiply(r, e.local);
    orthonormalize(e.local);
    e.world = e.local;
    e.position = matrix_row4(e.world);
}

void follow_parent(RigidBody& e, const StepContext& c) {
    e.world = affine_multiply(e.local, e.parent->world);
    Vec3 p = matrix_row4(e.world);
    Vec3 d = p - e.position;
    e.position = p;
    // When the scene origin jumps, the displacement is not motion, so speed and acceleration are
    // kept; position was still updated, giving the next substep a valid start.
    if (c.world.frame.origin_continuous) {
        // Averages the measured speed with the old one. A move of 0.1 m in 0.01 s is 10 m/s; with
        // an old speed of 6 the result is 8.
        Vec3 u = 0.5f * (d / c.h + e.velocity);
        // Has to precede the assignment of velocity, since it needs the old one. In the same
        // example the change of 2 m/s over 0.01 s adds 0.2 * 200 = 40 m/s2.
        e.acceleration = 0.8f * e.acceleration + 0.2f * (u - e.velocity) / c.h;
        e.velocity = u;
    }
}

void apply_law(RigidBody& e, const StepContext& c) {
    switch (e.kind) {
        case ElementKind::body: rigid_body_weight(e, c); break;
        case ElementKind::point:
            if (c.near) {
                // The surface is sampled once a frame and reused by the later substeps; bumpers
                // below sample in every substep and at any height.
                if (c.first) rigid_body_sample_surface(e, c);
                rigid_body_point_contact(e, c);
            }
            break;
        case ElementKind::wheel:
            if (c.near) {
                if (c.first) rigid_body_sample_surface(e, c);
                rigid_body_wheel_contact(e, c);
            }
            break;
        case ElementKind::bumper:
            rigid_body_sample_bumper(e, c);
            rigid_body_bumper(e, c);
            break;
        case ElementKind::wing: rigid_body_wing(e, c); break;
        case ElementKind::drag: rigid_body_drag(e, c); break;
        case ElementKind::motor: rigid_body_motor(e, c); break;
        case ElementKind::trotor: rigid_body_tail_rotor(e, c); break;
        case ElementKind::cable: rigid_body_cable(e, c); break;
        case ElementKind::hook: rigid_body_hook(e, c); break;
        case ElementKind::mrotor: rigid_body_main_rotor(e, c); break;
        case ElementKind::balloon: rigid_body_balloon(e, c); break;
        case ElementKind::mass: rigid_body_point_mass(e, c); break;
        case ElementKind::frame:
        case ElementKind::end:
        default: break;
    }
}

// The forces of an element act on its parent at the element's position.
void push_to_parent(RigidBody& e, const StepContext& c) {
    RigidBody& p = *e.parent;
    // The lever arm turns the force into a moment about the parent's position: 10 N upward at 2 m
    // along x adds 20 Nm about z.
    Vec3 r = e.position - p.position;
    p.force += e.force;
    p.torque += e.torque + vec3_cross(r, e.force);
    for (int i = 0; i < kContactKinds; ++i) {
        if (!e.contact[i]) continue;
        // Contacts are reported straight to the root, not to the parents in between. An event
        // marks a touch that was absent in the previous substep and stays set for the rest of the
        // frame.
        c.root.contact[i] = true;
        if (!e.prev_contact[i]) c.root.events[i] = true;
    }
}

float surface_under(PhysicsWorld& world, float x, float z) {
    float height = world.ground_height(x, z);
    Vec3 normal;
    (void)world.local_height(x, z, height, normal);
    return height;
}

void scrub(float& v, float fallback) {
    if (!std::isfinite(v)) v = fallback;
}
void scrub(Vec3& v) {
    if (!vec3_finite(v)) v = {0, 0, 0};
}

// After a non-finite state no value of the tree can be trusted to be finite;
// the running state that feeds the next step is put back to rest values.
void scrub_tree(RigidBody* e) {
    for (; e; e = e->next_sibling) {
        scrub(e->acceleration);
        scrub(e->velocity);
        scrub(e->angular_acceleration);
        scrub(e->angular_velocity);
        scrub(e->air_velocity);
        scrub(e->force);
        scrub(e->torque);
        scrub(e->cg_offset);
        scrub(e->reaction);
        scrub(e->surface_velocity);
        scrub(e->water_level, 0.0f);
        scrub(e->alpha, 0.0f);
        scrub(e->rpm, 0.0f);
        scrub(e->thrust, 0.0f);
        scrub(e->fuel_left, 0.0f);
        scrub(e->rotor_speed, 0.0f);
        scrub(e->rotor_azimuth, 0.0f);
        scrub(e->shaft_torque, 0.0f);
        scrub(e->rotor_thrust, 0.0f);
        scrub(e->volume, 0.0f);
        scrub(e->temp_gas, 15.0f);
        scrub(e->rho_gas, 1.225f);
        scrub(e->cable_rest_length, 0.0f);
        scrub(e->cable_length, 0.0f);
        scrub(e->sink_timer, 0.0f);
        // The fallback lies above the 0.25 limit in rigid_body_step, so a wreck does not freeze
        // merely because this value was lost.
        scrub(e->motion, 1.0f);
        if (e->first_child) scrub_tree(e->first_child);
    }
}

void reset_diverged(RigidBody& root, PhysicsWorld& world, const Vec3& last_good) {
    post_message(world, "Refresh in body calculation - ", root.name);
    scrub_tree(&root);
    Vec3 p = matrix_row4(root.local);
    // scrub_tree does not touch local, so the place is checked separately: first the current one,
    // then the one from the start of the frame, then the origin.
    if (!vec3_finite(p)) p = vec3_finite(last_good) ? last_good : Vec3{0, 0, 0};
    float ground = surface_under(world, p.x, p.z);
    float sea = world.sea_height(p.x, p.z);
    // Puts the body at least 5 m above the higher of ground and sea: over ground at 120 m and sea
    // at 0, a height of 30 becomes 125, while 300 stays.
    float floor = (ground > sea ? ground : sea) + 5.0f;
    if (!std::isfinite(floor)) floor = 5.0f;
    Matrix m;
    m._41 = p.x;
    m._42 = p.y > floor ? p.y : floor;
    m._43 = p.z;
    root.local = m;
    // At rest means the whole tree: children keep no speed from before the reset.
    Vec3 rest{0, 0, 0};
    root.angular_velocity = rest;
    root.angular_acceleration = rest;
    root.acceleration = rest;
    rigid_body_refresh(root, &rest);
}

}  // namespace

int rigid_body_substeps(float dt, int32_t fps, int32_t step_time_ms) {
    // Written as a negation so that NaN also gives 0 substeps.
    if (!(dt > 0.0f)) return 0;
    int32_t step_ms = step_time_ms < 1 ? 1 : step_time_ms;
    // The frame time comes from float arithmetic; a count of 4.0000001 is 4.
    double exact = static_cast<double>(dt) * 1000.0 / step_ms;
    // The small margin absorbs float error: 0.1f s at 5 ms comes to 20.0000003, which would round
    // up to 21 without it.
    double n = std::ceil(exact * (1.0 - 1e-5));
    // Bounds the work of a slow frame. The 20 substeps of that 0.1 s frame become 11 at fps 10,
    // each about 9.1 ms, so a substep can be longer than step_time_ms.
    double cap = static_cast<double>(fps) + 1.0;
    if (n > cap) n = cap;
    if (n < 1.0) n = 1.0;
    return static_cast<int>(n);
}

float rigid_body_gravity(const RigidBody& root, const PhysicsWorld& world) {
    float altitude = world.frame.origin_offset.y + root.world._42;
    float d = kEarthRadius + altitude;
    if (!(d > 1.0f)) d = 1.0f;
    float c = kEarthRadius / d;
    float horizontal_sq = root.velocity.x * root.velocity.x + root.velocity.z * root.velocity.z;
    return 9.81f * c * c - horizontal_sq / d;
}

void rigid_body_weight(RigidBody& e, const StepContext& c) {
    e.force.y -= c.g * e.mass;
    if (vec3_length(e.cg_offset) > 0.1f) {
        Vec3 r = vec3_transform_normal(e.cg_offset, e.world);
        // Weight and inertial reaction act together at the centre of gravity. In free fall the
        // acceleration is -g, the two cancel, and an offset mass causes no moment.
        Vec3 p = -e.mass * e.acceleration - Vec3{0, c.g * e.mass, 0};
        e.torque += vec3_cross(r, p);
    }
}

// The order matters: an element moves before its children, which need its new world matrix, and
// its sums are cleared before they push into them. Its own law runs after theirs, and the total
// then goes to the parent. What reaches the root moves it in the next substep.
void rigid_body_integrate(RigidBody& e, const StepContext& c) {
    if (e.parent) follow_parent(e, c);
    else integrate_root_motion(e, c.h);
    e.force = {0, 0, 0};
    e.torque = {0, 0, 0};
    if (c.first)
        for (bool& ev : e.events) ev = false;
    for (int i = 0; i < kContactKinds; ++i) {
        e.prev_contact[i] = e.contact[i];
        e.contact[i] = false;
    }
    if (e.first_child) rigid_body_integrate(*e.first_child, c);
    if (e.next_sibling) rigid_body_integrate(*e.next_sibling, c);
    // An inactive element applies no law, but it still follows its parent and passes on the loads
    // of its children.
    if (e.active) apply_law(e, c);
    if (e.parent) push_to_parent(e, c);
}

void rigid_body_step(RigidBody& root, PhysicsWorld& world) {
    if (root.frozen) return;
    const PhysicsFrame& f = world.frame;
    const float dt = f.sim_step;
    const Vec3 start = matrix_row4(root.local);

    StepContext c{world, root};
    c.g = rigid_body_gravity(root, world);
    float x = root.world._41, z = root.world._43;
    root.height = surface_under(world, x, z);
    float sea = f.sea_level - f.origin_offset.y;
    float s = root.height > sea ? root.height : sea;
    // Measured against terrain, local surfaces and sea; the deck is asked for only afterwards, and
    // only when near.
    c.near = (root.world._42 - s) < kNearHeight;
    c.deck = c.near && world.deck_height(root, x, z, root.height);

    int n = rigid_body_substeps(dt, f.fps, world.settings.step_time_ms);
    // A frame without time runs no substeps, which keeps h = 0 out of the divisions by it.
    if (n > 0) {
        c.h = dt / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            c.first = (i == 0);
            c.deck_height = root.height;
            rigid_body_integrate(root, c);
        }
    }

    float k = 0.1f * dt;
    if (root.lock) {
        // A locked root may still move vertically, pitch and roll; only its yaw rate and
        // horizontal speed are held at zero.
        root.angular_velocity.y = 0.0f;
        root.velocity.x = 0.0f;
        root.velocity.z = 0.0f;
    } else if (world.settings.use_dampening) {
        root.angular_velocity -= k * root.angular_velocity;
    }

    if (!f.low_altitude && dt > 0.0f) {
        float lon = 0.0f, lat = 0.0f;
        world.scene_to_geo(root.local._41, root.local._43, lon, lat);
        // East and west lines curve on the globe, so a straight path slowly changes heading
        // against them. The angle is the distance covered along x over the Earth's radius, times
        // the tangent of the latitude.
        float t = std::tan(lat * (kPi / 180.0f)) * (dt * root.velocity.x) / kEarthRadius;
        // Both old components are saved because each new one needs the other's value from before
        // the turn.
        float vx = root.velocity.x, vz = root.velocity.z;
        root.velocity.x = vx + t * vz;
        root.velocity.z = vz - t * vx;
    }

    float v = vec3_length(root.velocity);
    float w = vec3_length(root.angular_velocity);
    bool finite = std::isfinite(v) && std::isfinite(w) && vec3_finite(matrix_row4(root.local)) &&
                  vec3_finite(matrix_row1(root.local)) && vec3_finite(matrix_row2(root.local)) &&
                  vec3_finite(matrix_row3(root.local));
    // Comparisons with NaN are false, so the two limits alone would let a non-finite state
    // through.
    if (!finite || w > kMaxTurnRate || v > kMaxSpeed) reset_diverged(root, world, start);

    if (root.wreck && (root.contact[kContactPoint] || root.contact[kContactWheel])) {
        // A running mean of speed plus turn rate that closes on its input by a tenth of the gap
        // per second. From 1.0, a motionless wreck falls below 0.25 after about 14 s. v and w
        // still hold the values from before a reset, hence the finite test.
        if (std::isfinite(v) && std::isfinite(w)) root.motion += (v + w - root.motion) * 0.1f * dt;
        root.frozen = root.motion < 0.25f;
        if (root.frozen) {
            // A frozen root returns at the top of this function, so events left set here would not
            // be cleared by a later substep.
            for (bool& ev : root.events) ev = false;
            post_message(world, "Body is frozen - ", root.name);
        }
    }
}
