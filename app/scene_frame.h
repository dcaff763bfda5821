// SceneFrame: the base class of every 3D object of the scene graph (meshes,
// lights, the camera, effects, scenery markers). A frame has a parent, an
// ordered child array, a local matrix relative to the parent and a world
// matrix (local * parent's world). The virtual operations below draw, cull,
// move, pick and answer height queries; the base class implements them as
// bounding tests plus recursion, and derived classes override a few.
//
// Matrices are row-vector, left-handed, y up: rows 1..3 are the X (right),
// Y (up) and Z (forward) axes, row 4 the translation. Positions are metres in
// the floating-origin scene coordinates; angles are radians.
#pragma once

#include <cstdint>

#include "app/scene_frame_type.h"
#include "platform/math3d.h"

/// Entries a new frame's child array holds, and the step by which it grows.
inline constexpr int32_t kSceneFrameChildBlock = 256;
/// Size of a frame's name buffer, terminating zero included.
inline constexpr int kSceneFrameNameSize = 128;

/// Widens the point and frame hit tests, metres; 0 at start. A caller sets it,
/// runs its query and resets it; main thread only.
float& hit_margin();
/// Outward unit normal of the face found by the last ray hit of a box or a
/// triangle; read right after the query that set it.
Vec3& hit_normal();

/// Base of the scene-graph objects. Frames are created by their class's
/// factories (owned by their parent) or held as members of other objects
/// (not owned; their holder detaches them before the parent is released).
class SceneFrame {
public:
    /// Sets the defaults of the fields below, allocates the child array and
    /// draws the three jitter values.
    SceneFrame();
    /// Releases the children (owned ones are deleted), frees the child array
    /// and leaves the parent's child array, so no pointer to it survives.
    /// This is the deleting slot every derived class overrides.
    virtual ~SceneFrame();
    SceneFrame(const SceneFrame&) = delete;
    SceneFrame& operator=(const SceneFrame&) = delete;

    // ---- Virtual operations ----

    /// Releases the children: each child releases its own children first; owned
    /// children are then deleted, the others are detached (parent becomes null).
    /// The frame stays usable. Derived classes free their device objects and call the base.
    virtual void scene_frame_release_objects();
    /// Distance visibility of the subtree, then the fog density for this frame;
    /// derived classes draw themselves when `visible` is set.
    virtual void scene_frame_render();
    /// Recomputes `world` for this frame and its subtree; nothing for a disabled frame.
    virtual void scene_frame_update_transform();
    /// Distance visibility of the subtree without drawing (no minimum distance).
    virtual void scene_frame_cull();
    /// Distance and view-cone visibility of this frame alone.
    virtual void scene_frame_cull_view();
    /// Draws into the local height texture; the base only recurses.
    virtual void scene_frame_render_height();
    /// Recomputes `box_min` and `box_max` of the subtree.
    virtual void scene_frame_compute_bounds();
    /// Recomputes `radius` of the subtree.
    virtual void scene_frame_compute_radius();
    /// Built-in motions (spin, ballistic fall, motion along the own axes,
    /// windsock, windvane), velocity tracking, then the children; children
    /// marked `remove` are taken out and released.
    virtual void scene_frame_frame_move();
    /// Moves points kept in world coordinates by minus the floating-origin
    /// shift; the base only recurses.
    virtual void scene_frame_shift_origin();
    /// Whether the scene point (x, y, z) hits geometry of the subtree; a hit
    /// leaf stores itself in `hit`. The base never hits by itself.
    virtual bool scene_frame_hit_point(float x, float y, float z, SceneFrame*& hit);
    /// As scene_frame_hit_point with the other frame's world position.
    virtual bool scene_frame_hit_frame(SceneFrame* other, SceneFrame*& hit);
    /// Whether the ray from origin along dir (unit vector) hits geometry of the
    /// subtree; children are searched in order and the first hit ends the search.
    virtual bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance);
    /// Raises `height` (metres) to the highest surface of the subtree at (x, z).
    virtual void scene_frame_height_at(float x, float z, float& height, SceneFrame*& hit);
    /// Rubber-band selection: hands every enabled, collidable leaf to the
    /// scenery editor's leaf test.
    virtual void scene_frame_window_pick();
    /// Clears `selected` in the whole subtree, disabled frames included.
    virtual void scene_frame_clear_selected();
    /// Surface effect with two values and a texture file; the base only recurses.
    virtual void scene_frame_set_effect(float a, float b, const char* texture);

    // ---- Hierarchy ----

    /// Makes child the last child of this frame (taking it from its old parent),
    /// grows the child array when full, then updates this frame's transforms.
    /// Null is ignored; a child that is this frame or one of its ancestors is refused.
    void scene_frame_add_child(SceneFrame* child);
    /// Removes every entry of child; the child's parent becomes null and its
    /// world matrix its local one. The others keep their order. Null is ignored.
    void scene_frame_remove_child(SceneFrame* child);
    /// Removes this frame from its parent, if any.
    void scene_frame_detach();
    /// Puts child first in drawing order (adding it when it had no parent); no
    /// transform update. A child of another frame is refused.
    void scene_frame_move_child_first(SceneFrame* child);
    /// Puts child last in drawing order, as scene_frame_move_child_first.
    void scene_frame_move_child_last(SceneFrame* child);
    /// The topmost ancestor (this frame when it has no parent).
    SceneFrame* scene_frame_root();
    /// First frame of the subtree, depth first with this frame first, whose name
    /// after its last backslash contains `text` and not `exclude` (null: nothing
    /// excluded); null when none.
    SceneFrame* scene_frame_find(const char* text, const char* exclude);

    // ---- Transforms (each updates the world matrices unless said otherwise) ----

    /// Sets the translation of `local`, metres in the parent's axes.
    void scene_frame_set_position(float x, float y, float z);
    /// Adds to the translation of `local` (the parent's axes).
    void scene_frame_translate(float dx, float dy, float dz);
    /// scene_frame_translate on every child.
    void scene_frame_translate_children(float dx, float dy, float dz);
    /// Moves along the frame's own axes.
    void scene_frame_translate_local(float dx, float dy, float dz);
    /// Rotates in the parent's axes about the frame's own position.
    void scene_frame_rotate_parent(float yaw, float pitch, float roll);
    /// Rotates in the frame's own axes.
    void scene_frame_rotate_local(float yaw, float pitch, float roll);
    /// Scales along the own axes, sets `scaled` and recomputes bounds and radius.
    void scene_frame_scale(float sx, float sy, float sz);
    /// Sets the lengths of the three axis rows of `local`; sets `scaled`.
    void scene_frame_set_scale(float sx, float sy, float sz);
    /// Sets the rotation (roll about Z, then pitch about X, then yaw about Y),
    /// keeping the translation and, when `scaled`, the axis lengths.
    void scene_frame_set_rotation(float yaw, float pitch, float roll);
    /// Orientation from a forward and an up vector (any length). A zero vector
    /// takes the default axis; an up parallel to forward is replaced, never NaN.
    void scene_frame_set_axes(const Vec3& forward, const Vec3& up);
    /// Turns the Z axis towards the target's world position, keeping Y up.
    /// Nothing happens when the target is at the frame's own position.
    void scene_frame_look_at(SceneFrame* target);
    /// `local` becomes identity, `enabled` set, motions and scale cleared.
    void scene_frame_reset();

    // ---- Accessors (no side effects unless said) ----

    /// World position, metres (translation of `world`).
    float scene_frame_pos_x() const { return world._41; }
    float scene_frame_pos_y() const { return world._42; }
    float scene_frame_pos_z() const { return world._43; }
    Vec3 scene_frame_pos() const { return {world._41, world._42, world._43}; }
    /// Translation of `local`, metres.
    float scene_frame_local_x() const { return local._41; }
    float scene_frame_local_y() const { return local._42; }
    float scene_frame_local_z() const { return local._43; }
    /// Diagonal elements _11, _22, _33 of `local`.
    float scene_frame_diag_x() const { return local._11; }
    float scene_frame_diag_y() const { return local._22; }
    float scene_frame_diag_z() const { return local._33; }
    /// Lengths of the X, Y and Z rows of `local`.
    float scene_frame_scale_x() const;
    float scene_frame_scale_y() const;
    float scene_frame_scale_z() const;
    /// Components of the Z (forward) row of `world`.
    float scene_frame_forward_x() const { return world._31; }
    float scene_frame_forward_y() const { return world._32; }
    float scene_frame_forward_z() const { return world._33; }
    /// X (right), Y (up) and Z (forward) rows of `world`.
    Vec3 get_frame_x_axis() const { return {world._11, world._12, world._13}; }
    Vec3 scene_frame_up_axis() const { return {world._21, world._22, world._23}; }
    Vec3 scene_frame_z_axis() const { return {world._31, world._32, world._33}; }
    /// Heading of the world Z axis, radians: atan2(Z.x, Z.z).
    float scene_frame_heading() const;
    /// Pitch of the world Z axis, radians: atan2(Z.y, horizontal length of Z).
    float scene_frame_pitch() const;
    /// Bank, radians: atan2(X.y, Y.y) of the world axes.
    float scene_frame_bank() const;
    /// Direction (a, b, c) of the own axes rotated into the parent's axes.
    float scene_frame_local_dir_x(float a, float b, float c) const;
    float scene_frame_local_dir_y(float a, float b, float c) const;
    float scene_frame_local_dir_z(float a, float b, float c) const;
    /// Direction (a, b, c) of the own axes rotated into world axes.
    float scene_frame_world_dir_x(float a, float b, float c) const;
    float scene_frame_world_dir_y(float a, float b, float c) const;
    float scene_frame_world_dir_z(float a, float b, float c) const;
    Vec3 scene_frame_world_dir_vec(float a, float b, float c) const;
    /// Point (x, y, z) of the own coordinates transformed to world coordinates.
    float scene_frame_world_x(float x, float y, float z) const;
    float scene_frame_world_y(float x, float y, float z) const;
    float scene_frame_world_z(float x, float y, float z) const;
    Vec3 scene_frame_world_point(float x, float y, float z) const;
    /// The other frame's world position minus this frame's, metres.
    void scene_frame_offset_to(const SceneFrame* other, Vec3& out) const;
    /// The other frame's world position in this frame's own coordinates.
    void scene_frame_local_position_of(const SceneFrame* other, Vec3& out);
    /// A world point, in place, to this frame's own coordinates.
    void scene_frame_world_to_local_point(Vec3& v);
    /// A world direction, in place, to this frame's own axes.
    void scene_frame_world_to_local_dir(Vec3& v);
    /// World velocity from the last frame move's displacement, m/s (0 while the
    /// simulation step is 0).
    float scene_frame_velocity_x() const;
    float scene_frame_velocity_y() const;
    float scene_frame_velocity_z() const;
    Vec3 scene_frame_velocity() const;
    /// Length of the world velocity, m/s.
    float scene_frame_speed() const;
    /// The other frame's velocity minus this frame's, in this frame's axes, m/s.
    void scene_frame_local_velocity_of(const SceneFrame* other, Vec3& out);

    // ---- Visibility and picking helpers ----

    /// View-cone test of a frame against the camera; `camera_distance` must be fresh.
    bool scene_frame_in_frustum(const SceneFrame* frame) const;
    /// This frame's box as 12 outward-facing triangles against the ray from
    /// origin along dir; on a hit stores this frame, sets `hit_normal` and
    /// writes the triangle test's value (minus the distance along dir).
    bool scene_frame_hit_ray_box(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& value);

    // ---- Built-in motions ----

    /// Velocity along the own axes, m/s; `moving` becomes (any component non-zero).
    void scene_frame_set_velocity(float vx, float vy, float vz);
    /// Spin about a unit axis of the own axes at rate rad/s; `spinning` = (rate != 0).
    void scene_frame_set_spin(float ax, float ay, float az, float rate);
    /// Updates `displacement` (skipped in a frame with an origin shift) and `last_position`.
    void scene_frame_track_velocity();
    /// scene_frame_set_effect on this frame when its name contains `text`, then
    /// the same on every child.
    void scene_frame_set_effect_by_name(float a, float b, const char* texture, const char* text);

    /// The inverse of `world`, recomputed when stale.
    const Matrix& scene_frame_inverse_world();

    // ---- Fields ----

    int32_t type = kFramePlain;           ///< class code
    SceneFrame* parent = nullptr;         ///< the frame whose child this is
    SceneFrame* pick_target = nullptr;    ///< frame a window pick selects instead of this mesh
    int32_t child_capacity = 0;           ///< entries of `children`
    int32_t child_count = 0;              ///< used entries; the rest are null
    SceneFrame** children = nullptr;      ///< children in drawing order
    Matrix local;                         ///< transform relative to the parent
    Matrix world;                         ///< local * parent's world
    Matrix inverse_world;                 ///< cached inverse of `world`
    char name[kSceneFrameNameSize] = {};  ///< object name, often a file path
    uint8_t editor_ignore = 0;            ///< not a scenery object of its own (editor skips it)
    uint8_t automatic = 0;                ///< made from an automatic object list
    Vec3 box_min, box_max;                ///< box in the own axes, scaled, metres
    Vec3 model_box_min, model_box_max;    ///< box of the own geometry, unscaled
    float model_radius = 0;               ///< radius of the own geometry, unscaled, metres
    float radius = 0;                     ///< radius of the frame with its children, metres
    int32_t damage = 0;                   ///< damage taken from weapon rounds; destroyed once above `radius`
    int32_t component = 0;                ///< vehicle component (1-based) whose frames move together; 0 none
    float camera_distance = 0;            ///< distance to the camera at the last test, metres
    float max_distance = 1.0e6f;          ///< farthest visible distance, metres
    float min_distance = -1.0f;           ///< nearest visible distance (strict), metres
    uint8_t collidable = 1;               ///< takes part in hit tests, heights and picks
    uint8_t extents_from_scale = 1;       ///< bounds start from the model box times the scale
    uint8_t enabled = 1;                  ///< a disabled subtree is not moved, drawn or hit
    uint8_t owned = 0;                    ///< the parent deletes this frame on release
    uint8_t inverse_stale = 1;            ///< `inverse_world` must be recomputed
    uint8_t remove = 0;                   ///< the parent's frame move removes this frame
    int32_t remove_time = 0;              ///< tick (ms) at which a landed ballistic frame goes
    uint8_t visible = 1;                  ///< result of the last visibility test
    uint8_t scaled = 0;                   ///< the axis rows carry a scale rotations keep
    uint8_t selected = 0;                 ///< selected by a window pick
    uint8_t tracked = 0;                  ///< `last_position` is valid
    Vec3 last_position;                   ///< world position at the previous frame move
    Vec3 displacement;                    ///< world position change over the last frame move
    Vec3 velocity;                        ///< m/s: own axes when `moving`, parent's when `ballistic`
    float spin_rate = 0;                  ///< rad/s
    float jitter[3] = {};                 ///< smoothed random offsets of windsock and windvane, -0.5..0.5
    Vec3 spin_axis;                       ///< unit spin axis in the own axes
    float jitter_gain = 0.05f;            ///< weight of a new random sample in `jitter`, 0..1
    uint8_t position_only = 0;            ///< takes only the parent's position, not its rotation
    uint8_t moving = 0;                   ///< motion along the own axes is on
    uint8_t spinning = 0;                 ///< spin is on
    uint8_t windsock = 0;                 ///< windsock motion is on
    uint8_t windvane = 0;                 ///< windvane motion is on
    uint8_t terrain_align = 0;            ///< the moving frame follows the ground
    uint8_t ballistic = 0;                ///< ballistic fall is on

private:
    bool grow_children();
    void take_out(SceneFrame* child);
    bool is_ancestor_or_self(const SceneFrame* frame) const;
    void distance_visibility(bool use_min_distance);
    void move_child_to(SceneFrame* child, bool first);
};

/// Creates a plain frame named `name` (may be null) as an owned child of
/// parent (may be null). False with a null result when allocation fails.
[[nodiscard]] bool scene_frame_create_child(SceneFrame* parent, SceneFrame*& frame, const char* name);
/// Detaches, releases and deletes the frame (owned or not) and nulls the
/// pointer; false when it already held null.
bool scene_frame_release(SceneFrame*& frame);

/// One-sided ray-triangle test: true when the ray from o along d crosses the
/// triangle a, b, c from its front (clockwise) side; value = minus the distance
/// along d to the triangle's plane (negative in front of the origin).
bool ray_triangle_hit(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c, float& value);
