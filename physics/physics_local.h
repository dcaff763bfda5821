// Internals of the physics folder: the substep context and the force laws by kind.
#pragma once

#include "physics/physics.h"

/// What every force law of one substep needs besides its element.
struct StepContext {
    PhysicsWorld& world;
    RigidBody& root;
    float h = 0.0f;           ///< substep, s
    float g = 9.81f;          ///< gravity, m/s2
    float deck_height = 0.0f; ///< surface under the root this frame (deck where on one), m
    bool first = false;       ///< first substep of the frame
    bool near = false;        ///< the root is within 50 m of the terrain or the sea
    bool deck = false;        ///< the root is over another vehicle's deck
};

/// One substep for the element, its children chain and its later-siblings chain.
void rigid_body_integrate(RigidBody& element, const StepContext& c);
/// Body law: weight and the moments of weight and inertia about the reference point.
void rigid_body_weight(RigidBody& element, const StepContext& c);
/// Fills height, contact[2], air density and temperature, water level (hydro) and air velocity.
void rigid_body_air_data(RigidBody& element, const StepContext& c);

// Contacts
void rigid_body_sample_surface(RigidBody& element, const StepContext& c);
void rigid_body_point_contact(RigidBody& element, const StepContext& c);
void rigid_body_wheel_contact(RigidBody& element, const StepContext& c);
void rigid_body_sample_bumper(RigidBody& element, const StepContext& c);
void rigid_body_bumper(RigidBody& element, const StepContext& c);

// Aerodynamics
void rigid_body_wing(RigidBody& element, const StepContext& c);
void rigid_body_drag(RigidBody& element, const StepContext& c);

// Motors
void rigid_body_motor(RigidBody& element, const StepContext& c);
/// Builds the propeller speed table for a fluid of density rho0 (kg/m3).
void rigid_body_build_prop_table(RigidBody& element, float rho0);
/// Propeller efficiency 0.10..1.00 at axial speed u (m/s) from the element's table.
float rigid_body_prop_efficiency(const RigidBody& element, float u);
/// Power factor 0..1 of a mixture setting at the element's air density.
float rigid_body_mixture_factor(const RigidBody& element);

// Rotors
void rigid_body_main_rotor(RigidBody& element, const StepContext& c);
void rigid_body_tail_rotor(RigidBody& element, const StepContext& c);
/// The main rotor's force leaned with its flapping disc (shaft axis a, in-plane flow from air_velocity).
[[nodiscard]] Vec3 rigid_body_flapped_force(const RigidBody& rotor, const Vec3& axis, const Vec3& force);

// Cable, hook, balloon, mass
void rigid_body_cable(RigidBody& element, const StepContext& c);
void rigid_body_hook(RigidBody& element, const StepContext& c);
void rigid_body_balloon(RigidBody& element, const StepContext& c);
void rigid_body_point_mass(RigidBody& element, const StepContext& c);

/// Draws an integer 0..32767 from the game's generator (msvc_rand).
int physics_random();
/// Loosens cables fastened to the element and takes the element itself off the list of
/// fastened cables; called for every element before it is freed.
void rigid_body_release_attachments(RigidBody& element);

/// Small vector helpers of the laws.
inline Vec3 matrix_row1(const Matrix& m) { return {m._11, m._12, m._13}; }
inline Vec3 matrix_row2(const Matrix& m) { return {m._21, m._22, m._23}; }
inline Vec3 matrix_row3(const Matrix& m) { return {m._31, m._32, m._33}; }
inline Vec3 matrix_row4(const Matrix& m) { return {m._41, m._42, m._43}; }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline bool vec3_finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
