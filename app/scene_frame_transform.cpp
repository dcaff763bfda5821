// SceneFrame transforms: world-matrix propagation, moves and rotations, and
// the read-only accessors.
#include <cmath>

#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/vector_helpers.h"

namespace {
// Matrices here act on row vectors: rows 0 to 2 hold a frame's right, up and forward axes and row
// 3 its position. Only three columns are read, so the fourth is left out.
Vec3 row(const Matrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }
// Writes the first three columns only; the fourth keeps its value, so an axis or position can be
// replaced without disturbing the rest of the matrix.
void set_row(Matrix& m, int r, const Vec3& v) {
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
}
// Squared length below which a cross product counts as parallel vectors.
constexpr float kParallelEpsilon = 1.0e-12f;
}  // namespace

// Rebuilds world from local, then recurses, so a parent's matrix is finished before its children
// read it. A disabled frame returns at once: its world and those of its whole subtree stay as they
// were, even if local has changed.
void SceneFrame::scene_frame_update_transform() {
    if (!enabled) return;
    if (!parent) {
        world = local;
    } else if (position_only) {
        // Rotation and scale come from local alone; the parent only carries the position. With a
        // parent turned 90 degrees the frame is moved around it but keeps its own heading.
        world = local;
        Vec3 p = parent->scene_frame_world_point(local._41, local._42, local._43);
        world._41 = p.x;
        world._42 = p.y;
        world._43 = p.z;
    } else {
        // With row vectors the left factor applies first: a point goes through local into the
        // parent's space, then through the parent's matrix into the world.
        world = local * parent->world;
    }
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_update_transform();
    // The inverse is not computed here, only marked out of date; scene_frame_inverse_world() pays
    // for it when somebody asks.
    inverse_stale = 1;
}

void SceneFrame::scene_frame_set_position(float x, float y, float z) {
    local._41 = x;
    local._42 = y;
    local._43 = z;
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_translate(float dx, float dy, float dz) {
    matrix_translate(local, dx, dy, dz);
    scene_frame_update_transform();
}

// Shifts the direct children within this frame and leaves its own matrices alone. Deeper
// descendants follow through each child's own update.
void SceneFrame::scene_frame_translate_children(float dx, float dy, float dz) {
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i]) children[i]->scene_frame_translate(dx, dy, dz);
}

void SceneFrame::scene_frame_translate_local(float dx, float dy, float dz) {
    // Multiplying on the left moves along the frame's own axes, lengths included: if row 0 has
    // length 2, a dx of 1 shifts the position by 2 along that axis.
    local = matrix_translation(dx, dy, dz) * local;
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_rotate_parent(float yaw, float pitch, float roll) {
    // Multiplying on the right turns about the parent's axes and would also swing the position
    // around the parent's origin, so row 3 is saved and put back to make the frame turn in place.
    Vec3 position = row(local, 3);
    local = local * matrix_rotation_yaw_pitch_roll(yaw, pitch, roll);
    set_row(local, 3, position);
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_rotate_local(float yaw, float pitch, float roll) {
    // On the left the rotation acts about the frame's own axes and leaves row 3 alone, so no
    // position needs saving here.
    local = matrix_rotation_yaw_pitch_roll(yaw, pitch, roll) * local;
    scene_frame_update_transform();
}

// Multiplies the present scale, so two calls with 2 give 4. The matrix has to change first,
// because the bounds and the radius are worked out from local.
void SceneFrame::scene_frame_scale(float sx, float sy, float sz) {
    local = matrix_scaling(sx, sy, sz) * local;
    scaled = 1;
    scene_frame_update_transform();
    scene_frame_compute_bounds();
    scene_frame_compute_radius();
}

void SceneFrame::scene_frame_set_scale(float sx, float sy, float sz) {
    const float s[3] = {sx, sy, sz};
    // Normalising each axis first makes the scale absolute: a row of length 2 set to 3 ends at 3,
    // not 6. The direction of the axis is kept.
    for (int r = 0; r < 3; ++r) set_row(local, r, vec3_normalize(row(local, r)) * s[r]);
    scaled = 1;
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_set_rotation(float yaw, float pitch, float roll) {
    Matrix rotation = matrix_rotation_yaw_pitch_roll(yaw, pitch, roll);
    for (int r = 0; r < 3; ++r) {
        // The new axes have unit length, so a scaled frame gets its old row lengths back. Unscaled
        // frames use exactly 1, which also stops rounding errors from building up over many calls.
        float length = scaled ? vec3_length(row(local, r)) : 1.0f;
        set_row(local, r, row(rotation, r) * length);
    }
    scene_frame_update_transform();
}

// Builds a right-up-forward basis from two directions that need be neither unit length nor
// perpendicular. Forward is kept exactly and up gives way, so up only settles the roll.
void SceneFrame::scene_frame_set_axes(const Vec3& forward_in, const Vec3& up_in) {
    Vec3 forward = vec3_normalize(forward_in);
    Vec3 up = vec3_normalize(up_in);
    if (vec3_length_sq(up) == 0) up = {0, 1, 0};
    if (vec3_length_sq(forward) == 0) forward = {0, 0, 1};
    if (forward == up) up = {0, 1, 0};
    // Up parallel or opposite to forward leaves no right axis. Take world up,
    // or for a forward straight up or down the backward or forward direction,
    // as a nose-up or nose-down pitch of 90 degrees would give.
    Vec3 right = vec3_cross(up, forward);
    // Both vectors have unit length, so this is the squared sine of the angle between them; the
    // limit corresponds to about a millionth of a radian.
    if (vec3_length_sq(right) < kParallelEpsilon) {
        up = {0, 1, 0};
        right = vec3_cross(up, forward);
        if (vec3_length_sq(right) < kParallelEpsilon) {
            // For forward (0, 1, 0) this picks up (0, 0, -1), and the cross product gives right
            // (1, 0, 0).
            up = {0, 0, forward.y > 0 ? -1.0f : 1.0f};
            right = vec3_cross(up, forward);
        }
    }
    right = vec3_normalize(right);
    // Up is derived again to be perpendicular to the other two: forward (0, 0, 1) with up (0, 0.6,
    // 0.8) yields right (1, 0, 0) and up (0, 1, 0).
    up = vec3_normalize(vec3_cross(forward, right));
    const Vec3 axes[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r) {
        float length = scaled ? vec3_length(row(local, r)) : 1.0f;
        set_row(local, r, axes[r] * length);
    }
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_look_at(SceneFrame* target) {
    if (!target) return;
    // Without a parent the position is taken from local, which is current even when a disabled
    // frame has not refreshed its world.
    Vec3 from = parent ? scene_frame_pos() : row(local, 3);
    Vec3 forward = target->scene_frame_pos() - from;
    // A target at the same place gives no direction, so the orientation stays unchanged.
    if (vec3_length_sq(forward) == 0) return;
    Vec3 up{0, 1, 0};
    // The product with world up is (z, 0, -x) of the offset, so its length is the horizontal
    // distance to the target.
    Vec3 right = vec3_cross(up, forward);
    // Straight above or below: keep the current right axis instead of a NaN.
    if (vec3_length_sq(right) < kParallelEpsilon) right = parent ? get_frame_x_axis() : row(local, 0);
    up = vec3_cross(forward, right);
    forward = vec3_normalize(forward);
    right = vec3_normalize(right);
    up = vec3_normalize(up);
    if (parent) {
        // Only the axes of world are replaced. Row 3 keeps the world position, which the
        // conversion below carries into local.
        set_row(world, 0, right);
        set_row(world, 1, up);
        set_row(world, 2, forward);
        Matrix parent_inverse;
        // Undoes the product local * parent->world to find the local matrix. If the parent cannot
        // be inverted, local keeps its old value.
        if (matrix_inverse(parent_inverse, parent->world)) local = world * parent_inverse;
    } else {
        set_row(local, 0, right);
        set_row(local, 1, up);
        set_row(local, 2, forward);
    }
    scene_frame_update_transform();
}

void SceneFrame::scene_frame_reset() {
    local = Matrix();
    // Must be set before the update at the end, which does nothing on a disabled frame.
    enabled = 1;
    moving = 0;
    spinning = 0;
    scaled = 0;
    velocity = Vec3();
    spin_rate = 0;
    scene_frame_update_transform();
}

// ---- Accessors ----

float SceneFrame::scene_frame_scale_x() const { return vec3_length(row(local, 0)); }
float SceneFrame::scene_frame_scale_y() const { return vec3_length(row(local, 1)); }
float SceneFrame::scene_frame_scale_z() const { return vec3_length(row(local, 2)); }

float SceneFrame::scene_frame_heading() const { return matrix_heading(world); }
float SceneFrame::scene_frame_pitch() const { return matrix_pitch(world); }
float SceneFrame::scene_frame_bank() const { return matrix_bank(world); }

float SceneFrame::scene_frame_local_dir_x(float a, float b, float c) const { return matrix_dir_x(a, b, c, local); }
float SceneFrame::scene_frame_local_dir_y(float a, float b, float c) const { return matrix_dir_y(a, b, c, local); }
float SceneFrame::scene_frame_local_dir_z(float a, float b, float c) const { return matrix_dir_z(a, b, c, local); }

float SceneFrame::scene_frame_world_dir_x(float a, float b, float c) const { return matrix_dir_x(a, b, c, world); }
float SceneFrame::scene_frame_world_dir_y(float a, float b, float c) const { return matrix_dir_y(a, b, c, world); }
float SceneFrame::scene_frame_world_dir_z(float a, float b, float c) const { return matrix_dir_z(a, b, c, world); }
Vec3 SceneFrame::scene_frame_world_dir_vec(float a, float b, float c) const {
    Vec3 out;
    return matrix_transform_dir(out, a, b, c, world);
}

float SceneFrame::scene_frame_world_x(float x, float y, float z) const { return matrix_point_x(x, y, z, world); }
float SceneFrame::scene_frame_world_y(float x, float y, float z) const { return matrix_point_y(x, y, z, world); }
float SceneFrame::scene_frame_world_z(float x, float y, float z) const { return matrix_point_z(x, y, z, world); }
Vec3 SceneFrame::scene_frame_world_point(float x, float y, float z) const {
    Vec3 out;
    return matrix_transform_point(out, x, y, z, world);
}

void SceneFrame::scene_frame_offset_to(const SceneFrame* other, Vec3& out) const {
    out = other->scene_frame_pos() - scene_frame_pos();
}

const Matrix& SceneFrame::scene_frame_inverse_world() {
    if (inverse_stale) {
        // A singular world matrix (a zero scale) keeps the last good inverse.
        Matrix inverse;
        if (matrix_inverse(inverse, world)) inverse_world = inverse;
        // Cleared even when the inversion fails, so a singular matrix is not tried again on every
        // call, only after the next transform update.
        inverse_stale = 0;
    }
    return inverse_world;
}

void SceneFrame::scene_frame_local_position_of(const SceneFrame* other, Vec3& out) {
    const Matrix& inv = scene_frame_inverse_world();
    matrix_transform_point(out, other->world._41, other->world._42, other->world._43, inv);
}

void SceneFrame::scene_frame_world_to_local_point(Vec3& v) {
    const Matrix& inv = scene_frame_inverse_world();
    // The vector is both input and result; the copy keeps the components being read apart from
    // those being written.
    Vec3 in = v;
    matrix_transform_point(v, in.x, in.y, in.z, inv);
}

void SceneFrame::scene_frame_world_to_local_dir(Vec3& v) {
    const Matrix& inv = scene_frame_inverse_world();
    Vec3 in = v;
    matrix_transform_dir(v, in.x, in.y, in.z, inv);
}

namespace {
// Displacement over the last frame move turned into m/s; 0 while the
// simulation stands (a zero step).
Vec3 per_second(const Vec3& displacement) {
    // A displacement of 0.5 m over a step of 0.02 s gives 25 m/s.
    float step = scene_proxy().sim_step;
    return step != 0 ? displacement / step : Vec3();
}
}  // namespace

// These accessors derive speed from the recorded displacement, not from the velocity member that
// scene_frame_reset() clears.
float SceneFrame::scene_frame_velocity_x() const { return per_second(displacement).x; }
float SceneFrame::scene_frame_velocity_y() const { return per_second(displacement).y; }
float SceneFrame::scene_frame_velocity_z() const { return per_second(displacement).z; }
Vec3 SceneFrame::scene_frame_velocity() const { return per_second(displacement); }
float SceneFrame::scene_frame_speed() const { return vec3_length(per_second(displacement)); }

void SceneFrame::scene_frame_local_velocity_of(const SceneFrame* other, Vec3& out) {
    // The difference is taken in world axes and only then turned into this frame's axes; the
    // frame's own spin adds nothing to it.
    Vec3 relative = other->scene_frame_velocity() - scene_frame_velocity();
    const Matrix& inv = scene_frame_inverse_world();
    matrix_transform_dir(out, relative.x, relative.y, relative.z, inv);
}
