// Worlds and element trees shared by the physics tests and benchmarks: a flat
// ground with an optional sea and wind, and the trees of typical vehicles.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "physics/physics.h"

/// A flat world: level ground at `ground` m, the sea at the frame's sea level, a
/// uniform wind, optional scenery-object top, deck and vehicle hit, fixed latitude.
class TestWorld : public PhysicsWorld {
public:
    float ground = 0.0f;        ///< terrain height, scene m
    Vec3 ground_up{0, 1, 0};    ///< terrain normal
    Vec3 wind{0, 0, 0};         ///< m/s
    float latitude = 0.0f;      ///< degrees, for the curvature turn
    float wave_speed = 0.0f;    ///< vertical water speed under the surface, m/s
    float sea_offset = 0.0f;    ///< waves: added to the sea surface, m

    bool has_object = false;    ///< a scenery-object top at object_top everywhere
    float object_top = 0.0f;
    Vec3 object_normal{0, 1, 0};

    bool has_deck = false;      ///< another vehicle's deck at deck_top everywhere
    float deck_top = 0.0f;
    Vec3 deck_speed{0, 0, 0};

    bool vehicle_ahead = false; ///< a vehicle hit at vehicle_distance along any bumper ray
    bool plant_ahead = false;   ///< a plant hit at plant_distance
    float vehicle_distance = 0.0f;
    float plant_distance = 0.0f;
    Vec3 hit_normal{0, 0, -1};

    Vec3 anchor{0, 0, 0};       ///< position of every scene frame
    Vec3 anchor_velocity{0, 0, 0};

    std::vector<std::string> messages;

    float ground_height(float, float) override { return ground; }
    Vec3 ground_normal(float, float) override { return ground_up; }
    bool local_height(float, float, float& height, Vec3& normal) override {
        if (!has_object || object_top <= height) return false;
        height = object_top;
        normal = object_normal;
        return true;
    }
    bool deck_height(const RigidBody&, float, float, float& height) override {
        if (!has_deck) return false;
        if (deck_top > height) height = deck_top;
        return true;
    }
    Vec3 deck_velocity(float, float) override { return has_deck ? deck_speed : Vec3{0, 0, 0}; }
    float sea_height(float, float) override { return frame.sea_level - frame.origin_offset.y + sea_offset; }
    float wave_lift(const Vec3&) override { return wave_speed; }
    Vec3 wind_at(const Vec3&) override { return wind; }
    bool ray_hit_vehicle(const RigidBody&, const Vec3& dir, const Vec3&, RayHit& hit) override {
        if (!vehicle_ahead) return false;
        hit.distance = vehicle_distance;
        hit.normal = hit_normal;
        hit.velocity = {0, 0, 0};
        (void)dir;
        return true;
    }
    bool ray_hit_plant(const Vec3&, const Vec3&, RayHit& hit) override {
        if (!plant_ahead) return false;
        hit.distance = plant_distance;
        hit.normal = hit_normal;
        hit.velocity = {0, 0, 0};
        return true;
    }
    void scene_to_geo(float, float, float& lon, float& lat) override {
        lon = 0.0f;
        lat = latitude;
    }
    Vec3 frame_position(const SceneFrame&) override { return anchor; }
    Vec3 frame_velocity(const SceneFrame&) override { return anchor_velocity; }
    void message(const char* text) override { messages.emplace_back(text); }
};

/// A new root body of the given mass (kg) at (x, y, z), inertia of a solid box of the
/// given size (m).
inline RigidBody* make_root(const char* name, float mass, float x, float y, float z, float sx = 4.0f,
                            float sy = 2.0f, float sz = 6.0f) {
    RigidBody* root = new RigidBody;
    rigid_body_construct(*root);
    root->kind = ElementKind::body;
    std::snprintf(root->name, sizeof(root->name), "%s", name);
    root->mass = mass;
    root->i_xx = mass * (sy * sy + sz * sz) / 12.0f;
    root->i_yy = mass * (sx * sx + sz * sz) / 12.0f;
    root->i_zz = mass * (sx * sx + sy * sy) / 12.0f;
    rigid_body_set_position(*root, x, y, z);
    return root;
}

/// A 1000 kg box on four contact points 1 m below its centre, tuned for its mass.
inline RigidBody* build_lander(float height_above_ground, float ground = 0.0f) {
    RigidBody* root = make_root("lander", 1000.0f, 0, ground + 1.0f + height_above_ground, 0);
    const float corners[4][2] = {{-1.5f, -2.0f}, {1.5f, -2.0f}, {-1.5f, 2.0f}, {1.5f, 2.0f}};
    for (const auto& c : corners) (void)rigid_body_add_child_at(root, c[0], -1.0f, c[1], ElementKind::point, "foot");
    rigid_body_tune_contacts(*root, 1000.0f, 0.5f, false);
    rigid_body_refresh(*root);
    return root;
}

/// A light airplane: body, three wheels and a tail skid, two wings, a tailplane, a fin,
/// a fuselage drag surface and a propeller engine (12 elements with the root).
inline RigidBody* build_airplane(float x, float y, float z) {
    RigidBody* root = make_root("airplane", 700.0f, x, y, z, 10.0f, 2.0f, 7.0f);
    const float wheels[4][3] = {{-1.2f, -1.2f, 0.5f}, {1.2f, -1.2f, 0.5f}, {0.0f, -1.1f, 2.0f}, {0.0f, -0.5f, -4.0f}};
    for (const auto& w : wheels) (void)rigid_body_add_child_at(root, w[0], w[1], w[2], ElementKind::wheel, "wheel");
    rigid_body_tune_contacts(*root, 700.0f, 0.3f, false);
    for (float side : {-1.0f, 1.0f}) {
        RigidBody* wing = rigid_body_add_child_at(root, 2.5f * side, 0.5f, 0.0f, ElementKind::wing, "wing");
        if (wing) {
            wing->wing_sur = 7.0f;
            wing->wing_al0 = 0.03f;
        }
    }
    if (RigidBody* tail = rigid_body_add_child_at(root, 0, 0.3f, -4.5f, ElementKind::wing, "tailplane"))
        tail->wing_sur = 2.5f;
    if (RigidBody* fin = rigid_body_add_child_at(root, 0, 0.8f, -4.5f, ElementKind::wing, "fin")) {
        fin->wing_sur = 1.2f;
        rigid_body_set_angles(*fin, 0.0f, 0.0f, kPi / 2);
    }
    if (RigidBody* hull = rigid_body_add_child_at(root, 0, 0, 0, ElementKind::drag, "fuselage")) {
        hull->wing_sur = 2.0f;
        hull->wing_cd0 = 0.1f;
    }
    if (RigidBody* motor = rigid_body_add_child_at(root, 0, 0, 2.5f, ElementKind::motor, "engine")) {
        motor->motor_type = MotorType::prop;
        motor->motor_hp = 150.0f;
        motor->prop_diam = 1.9f;
        motor->rpm_max = 2700.0f;
        motor->rpm_min = 600.0f;
        motor->running = true;
        motor->throttle = 0.8f;
    }
    rigid_body_refresh(*root);
    return root;
}

/// A light helicopter: body, four skid points, a powered main rotor, a tail rotor, a
/// fuselage drag surface and a fin.
inline RigidBody* build_helicopter(float x, float y, float z) {
    RigidBody* root = make_root("helicopter", 900.0f, x, y, z, 2.0f, 2.5f, 9.0f);
    const float skids[4][2] = {{-1.0f, -1.2f}, {1.0f, -1.2f}, {-1.0f, 1.2f}, {1.0f, 1.2f}};
    for (const auto& s : skids) (void)rigid_body_add_child_at(root, s[0], -1.3f, s[1], ElementKind::point, "skid");
    rigid_body_tune_contacts(*root, 900.0f, 0.3f, false);
    if (RigidBody* rotor = rigid_body_add_child_at(root, 0, 1.5f, 0, ElementKind::mrotor, "main rotor")) {
        rotor->num_blades = 2;
        rotor->r_blade = 4.5f;
        rotor->c_blade = 0.25f;
        rotor->i_yy = 300.0f;
        rotor->rotor_powered = true;
        rotor->running = true;
        rotor->motor_hp = 300.0f;
        rotor->control_angle = 0.1f;
        rotor->rotor_speed = 40.0f;
    }
    if (RigidBody* tail = rigid_body_add_child_at(root, 0, 0.5f, -5.5f, ElementKind::trotor, "tail rotor")) {
        tail->num_blades = 2;
        tail->r_blade = 0.7f;
        tail->c_blade = 0.1f;
        tail->rotor_speed = 250.0f;
        rigid_body_set_angles(*tail, kPi / 2, 0.0f, 0.0f);
    }
    if (RigidBody* hull = rigid_body_add_child_at(root, 0, 0, 0, ElementKind::drag, "fuselage")) {
        hull->wing_sur = 3.0f;
        hull->wing_cd0 = 0.3f;
    }
    if (RigidBody* fin = rigid_body_add_child_at(root, 0, 0.5f, -5.0f, ElementKind::wing, "fin")) {
        fin->wing_sur = 0.6f;
        rigid_body_set_angles(*fin, 0.0f, 0.0f, kPi / 2);
    }
    rigid_body_refresh(*root);
    return root;
}

/// Advances the roots by `seconds` of frames of `frame_dt` s, with an fps estimate to match.
inline void simulate_roots(PhysicsWorld& world, const std::vector<RigidBody*>& roots, float seconds,
                           float frame_dt = 1.0f / 60.0f) {
    int frames = static_cast<int>(std::lround(seconds / frame_dt));
    world.frame.sim_step = frame_dt;
    world.frame.fps = static_cast<int32_t>(std::lround(1.0f / frame_dt));
    for (int i = 0; i < frames; ++i) {
        world.frame.tick_ms += static_cast<int32_t>(std::lround(frame_dt * 1000.0f));
        for (RigidBody* r : roots) rigid_body_step(*r, world);
    }
}
