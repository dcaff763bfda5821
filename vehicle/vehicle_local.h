// Helpers shared inside the vehicle library.
#pragma once

#include "vehicle/vehicle.h"

/// Scene position of the mass frame, or of the root body while there is no frame, m.
Vec3 vehicle_position(const VehicleObject& v);
/// World side (x), up (y) and forward (z) axes of the body frame (else the mass frame,
/// else the root body).
void vehicle_body_axes(const VehicleObject& v, Vec3& side, Vec3& up, Vec3& forward);
/// Row r (0..3) of a matrix: the x, y, z axes and the translation.
inline Vec3 matrix_row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
/// v limited to lo..hi.
inline float clamp_value(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline constexpr float kHalfPi = 1.5707964f;
/// Rotor radii below this are taken as this, so the disc area and the inertia never vanish, m.
inline constexpr float kMinRotorRadius = 0.1f;
/// Reference speeds below this are taken as this, m/s.
inline constexpr float kMinReferenceSpeed = 0.1f;

/// Builds one default element tree. An element that cannot be allocated turns the
/// builder's `ok` off and hands out a scratch element outside the tree, so the tree
/// code needs no null checks; finish() then frees the partial tree.
struct TreeBuilder {
    explicit TreeBuilder(VehicleObject& vehicle);
    /// The root (kind body) with the vehicle's name and mass and the given inertias; stored in root_body.
    RigidBody* root(float ixx, float iyy, float izz);
    /// The root with the box inertia of the model.
    RigidBody* box_root();
    /// A child at (x, y, z) in the parent's axes.
    RigidBody* add(RigidBody* parent, float x, float y, float z, ElementKind kind, const char* name);
    /// The vehicle's wing values (al0, alm, cd0, cdi, cla).
    void wing_values(RigidBody& e) const;
    /// The vehicle's motor values.
    void motor_values(RigidBody& e) const;
    /// Refreshes the tree; on an allocation failure frees it (one log line) and returns false.
    bool finish();

    VehicleObject& v;
    bool ok = true;
    RigidBody scratch;
};

/// The model's x, y and z extents, each at least 1 m.
void model_extents(const VehicleObject& v, float& a, float& b, float& c);
/// The motor type of an [engine_type] value (prop for values out of range).
MotorType motor_type_of(int32_t engine_type);
/// The bumper points under the root with the offset (dx, dy, dz), m.
void vehicle_add_bumper_points(VehicleObject& v, TreeBuilder& b, float dx, float dy, float dz);
/// Centres the auto's body frame on its model and moves the gear with it; binds the wheel parts of a file tree.
void vehicle_align_auto(VehicleObject& v);
/// Hull radius and body frame of a boat or sub.
void vehicle_measure_hull(VehicleObject& v);

void build_weight_shift_tree(VehicleObject& v, TreeBuilder& b);
void build_para_wing_tree(VehicleObject& v, TreeBuilder& b);
void build_fixed_wing_tree(VehicleObject& v, TreeBuilder& b);
void build_rotorcraft_tree(VehicleObject& v, TreeBuilder& b);
void build_auto_tree(VehicleObject& v, TreeBuilder& b);
void build_boat_tree(VehicleObject& v, TreeBuilder& b);
void build_sub_tree(VehicleObject& v, TreeBuilder& b);
void build_balloon_tree(VehicleObject& v, TreeBuilder& b);

/// Part slots named in the code.
inline constexpr int kSlotSpropL = 20, kSlotSpropR = 21, kSlotSproptL = 22, kSlotSproptR = 23;
inline constexpr int kSlotRudderL = 4;
inline constexpr int kSlotStWheel = 18;
inline constexpr int kSlotFlameL = 70, kSlotFlameR = 71, kSlotFlameD = 74;
inline constexpr int kSlotSteer1 = 86, kSlotSteer3 = 88;

// ---- Pieces of the vehicle steps shared by the element-driven and the built-in steps ----

/// A main wing's control from the roll input and sideslip: incidence a0 +- 0.1 roll (rad),
/// stall shift a0 -+ 0.1 sideslip, extra drag cd; left for the left wing's signs.
void vehicle_drive_wing(RigidBody& e, bool left, float a0, float cd, float roll, float sideslip);
/// The hull's wave drag over the speed ratio to the reference speed.
void vehicle_hull_drag(const VehicleObject& v, RigidBody& e);
/// Bow and stern thrusters turn and push the root.
void vehicle_thrusters(VehicleObject& v, RigidBody& root, const Vec3& side, float ft);
/// Reaction control: the stick turns the root directly.
void vehicle_reaction_control(VehicleObject& v, RigidBody& root, float ft);
/// Scales roll, pitch and rudder down above four times the reference dynamic pressure.
void vehicle_limit_inputs_by_speed(VehicleObject& v);
/// Immersion, splash, bow wave and waterline of boats and subs after the step; with
/// bwave_needs_flow the bow wave sounds only with a flow level above 0.5.
void vehicle_surface_values(VehicleObject& v, const Vec3& forward, bool bwave_needs_flow);
/// Logs once that the vehicle's tree lacks the elements its step needs.
void missing_elements(VehicleObject& v);
