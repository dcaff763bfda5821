// Helpers shared inside the vehicle library.
#pragma once

#include <vector>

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

// ---- Positional files (smokes, flames, trails, lights, effects) ----

/// Largest positional file read, bytes.
inline constexpr size_t kMaxPositionalFile = 64 * 1024;
/// Numbers of the positional files beyond this magnitude are refused as not numbers.
inline constexpr double kPositionalNumberLimit = 1.0e6;

/// The white-space separated words of a positional file. Once a number cannot be read
/// (the end, or a word that is no finite number) the stream has failed, as a read of a
/// failed stream: every later number reads 0 and every later word is empty.
class WordStream {
public:
    WordStream(const char* text, size_t length) : text_(text ? text : ""), end_(text ? length : 0) {}
    /// The next word, cut to fit `size` bytes with its terminator; false (empty) at the end.
    bool word(char* out, size_t size);
    /// The next word as a number (an integer word too), then one label word skipped.
    float number();
    /// As number(), truncated toward zero and kept within lo..hi.
    int32_t count(int32_t lo, int32_t hi);
    /// A number without a label after it.
    float bare_number();
    bool failed() const { return failed_; }

private:
    bool next(const char*& start, size_t& length);
    const char* text_;
    size_t end_;
    size_t pos_ = 0;
    bool failed_ = false;
};

/// Reads vehicles\<name>\<file> into `out`; false when missing or unsafe.
bool read_vehicle_file(const VehicleObject& v, const char* file, std::vector<uint8_t>& out);
/// "vehicles\<name>\<path>" in place of `path` when the folder part of it exists inside
/// the vehicle's folder (the vehicle's own pilots and crews come first). Cut to size.
void vehicle_folder_first(const VehicleObject& v, char* path, size_t size);

// ---- Pictures of the hull ----

/// Side of the profile and deck pictures, pixels.
inline constexpr uint32_t kPictureSize = 256;
/// The node seen from the side into a lockable 256 x 256 A8R8G8B8 render-target surface,
/// made while `surface` is empty: cleared to 0, the node's box filling the picture,
/// columns along its z (minimum at column 0), rows down its height (top at row 0).
void render_profile_picture(SceneFrame* node, TextureHandle& surface);
/// The node seen from below into a new 256 x 256 A8R8G8B8 render-target texture with a
/// depth buffer: cleared to 0, columns along its x, rows from its minimum z at the top;
/// only what lies at most `cut` box heights above the box centre.
void render_deck_picture(SceneFrame* node, TextureHandle& texture, float cut);
