// FloaterNode: a small rigid-body step under whatever hangs below it. Four
// corner probes (six in the full model) sample the sea and the ground; the
// body heaves by buoyancy, rocks by the difference of immersion between its
// sides, rests on the ground where the water is shallow and falls when out
// of the water.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Moves a body by springs and damping, one step a frame. Each frame the probes are sampled first,
// their heights choose between floating, resting on the ground and falling, and the chosen step
// changes the velocities and the local matrix, from which the transform is then updated. The steps
// share the heave velocity, the turning rates and the probe depths, so motion carries over when
// the body passes from one to another. The spring constants come from a set-up made once, before
// the first sampling.
constexpr float kGravity = 9.81f;
constexpr float kWaterDensity = 1000.0f;  // kg per cubic metre
constexpr float kMaxLift = 50.0f;         // m/s^2

// Turns the rotation part of m by r (r x m), keeping m's translation.
void turn_keeping_place(Matrix& m, const Matrix& before, const Matrix& after) {
    // The rotation applied after m would also swing its position about the parent's origin: a body
    // at x 100 yawed by 90 degrees would end up 100 away on the z axis. So the position is saved
    // and put back.
    const float x = m._41, y = m._42, z = m._43;
    m = before * m * after;
    m._41 = x, m._42 = y, m._43 = z;
}

}  // namespace

FloaterNode::FloaterNode() {
    type = kFrameFloater;
    std::snprintf(name, sizeof name, "floater");
}

FloaterNode::~FloaterNode() = default;

void FloaterNode::floater_node_set_up() {
    // The floor of 1 keeps the divisions by area and inertia away from zero for a flat or empty
    // box.
    length = std::max(box_max.x - box_min.x, 1.0f);
    width = std::max(box_max.z - box_min.z, 1.0f);
    const float h0 = std::fabs(float_height);
    if (full_model) {
        // A full model keeps its mass and derives its depth. A mass of 60000 on 20 by 5 gives 0.6;
        // the cap is then 3. The cap is applied last, so a length of 2 allows just 0.3 in spite of
        // the 0.5 floor.
        rest_depth = std::min(std::max(std::max(h0, 0.5f), mass / (kWaterDensity * length * width)), 0.15f * length);
    } else {
        // Here the mass follows from the depth: a 2 by 2 box with float_height 0 gets depth 0.5
        // and mass 2000.
        rest_depth = std::max(h0, 0.5f);
        mass = kWaterDensity * rest_depth * length * width;
    }
    g_over_d = kGravity / rest_depth;
    stiffness = mass * g_over_d;
    inertia_x = width * width * mass / 4;
    inertia_z = length * length * mass / 4;
    set_up = 1;
}

void FloaterNode::sample_probes() {
    const int n = full_model ? 6 : 4;
    // Corners 0 and 1 lie on the low z side, 2 and 3 on the high one; 1, 2 and 5 are at high x and
    // 0, 3 and 4 at low x. The steps pair the probes by these indices.
    const float x[6] = {box_min.x, box_max.x, box_max.x, box_min.x, box_min.x, box_max.x};
    const float z[6] = {box_min.z, box_min.z, box_max.z, box_max.z, 0, 0};
    for (int i = 0; i < n; ++i) {
        probe[i] = scene_frame_world_point(x[i], 0, z[i]);
        float g = 0, s = 0;
        scene_proxy_ground_height(probe[i].x, probe[i].z, g);
        // The water starts at the ground's height, which stands wherever the sea call leaves it
        // unchanged.
        s = g;
        scene_proxy_sea_height(probe[i].x, probe[i].z, s);
        probe_ground[i] = g;
        probe_water[i] = s;
    }
    // Either z side (corners 0 and 1, or 2 and 3) below the ground, resp. the water.
    on_ground = (probe[0].y + probe[1].y < probe_ground[0] + probe_ground[1]) ||
                (probe[2].y + probe[3].y < probe_ground[2] + probe_ground[3]);
    in_water = (probe[0].y + probe[1].y < probe_water[0] + probe_water[1]) ||
               (probe[2].y + probe[3].y < probe_water[2] + probe_water[3]);
    // A quarter of the stiffness for each corner, fading as the body tips: in full for an unscaled
    // upright body, zero for one lying on its side.
    corner_stiffness = std::fabs(world._22) * stiffness / 4;
    depth_limit = 6 * rest_depth + std::fabs(float_height);
}

void FloaterNode::float_step(float t) {
    const float h0 = std::fabs(float_height);
    const int n = full_model ? 6 : 4;
    float water[6];
    // Shallow water counts as float_height above the ground. With ground 0, water 0.3 and height 1
    // the corners see 1, so a four-probe body balances with its probes at 0, on the ground.
    for (int i = 0; i < 4; ++i) water[i] = std::max(probe_water[i], probe_ground[i] + h0);
    for (int i = 4; i < n; ++i) water[i] = std::max(probe_water[i], probe_ground[i]);
    float sum = 0;
    for (int i = 0; i < n; ++i) sum += water[i] - probe[i].y;
    // Averaging with the last frame's value softens jumps in the waves. Zero is the balance,
    // reached with the probes float_height below the water on average, which is why no separate
    // gravity term follows.
    mean_depth = (sum / float(n) - h0 + mean_depth) / 2;
    for (int i = 0; i < n; ++i)
        depth[i] = (std::min(std::max(water[i] - probe[i].y, 0.0f), depth_limit) + depth[i]) / 2;
    const float plus_x = full_model ? (depth[1] + depth[2] + depth[5]) / 3 : (depth[1] + depth[2]) / 2;
    const float minus_x = full_model ? (depth[0] + depth[3] + depth[4]) / 3 : (depth[0] + depth[3]) / 2;
    const float plus_z = (depth[2] + depth[3]) / 2, minus_z = (depth[0] + depth[1]) / 2;

    // At rest depth 0.5 the factor is 19.62, so 0.1 too deep gives 1.962 upwards, and the limit is
    // reached at about 2.55.
    const float lift = std::clamp(g_over_d * mean_depth, -kMaxLift, kMaxLift);
    heave_acceleration = lift - heave_damping * heave_velocity;
    // The velocity is updated before the height, so the new velocity already moves the body in
    // this step.
    heave_velocity += t * heave_acceleration;
    local._42 += t * heave_velocity;

    // Damping by the square of the rate almost vanishes for slow rocking; the constant part lets a
    // full model come to rest.
    const float offset = full_model ? 0.2f : 0.0f;
    const float dx = (damping_x * std::fabs(rate_x) + offset) * rate_x;
    const float dz = (damping_z * std::fabs(rate_z) + offset) * rate_z;
    // The deeper side is pushed up: more depth at low z raises that side, and equal depths cancel
    // out.
    rate_x += t * ((0.5f * corner_stiffness * (minus_z - plus_z) * width + moment_x) / inertia_x - dx);
    rate_z += t * ((0.5f * corner_stiffness * (plus_x - minus_x) * length + moment_z) / inertia_z - dz);
    // Both rates turn the body in its own axes; the yaw turns it about the vertical.
    const float step = scene_proxy().sim_step;
    turn_keeping_place(local, matrix_rotation_z(t * rate_z) * matrix_rotation_x(t * rate_x),
                       matrix_rotation_y(step * rate_y));
}

void FloaterNode::ground_step(float t) {
    float sum = 0;
    for (int i = 0; i < 4; ++i) {
        sum += probe_ground[i] - probe[i].y;
        depth[i] = std::min(std::max(probe_ground[i] - probe[i].y, 0.0f), depth_limit);
    }
    const float mean = sum / 4;
    const float plus_x = (depth[1] + depth[2]) / 2, minus_x = (depth[0] + depth[3]) / 2;
    const float plus_z = (depth[2] + depth[3]) / 2, minus_z = (depth[0] + depth[1]) / 2;
    // The ground can push but not pull, so the lower limit is 0 where floating allows a negative
    // lift.
    const float push = std::clamp(g_over_d * mean, 0.0f, kMaxLift);
    heave_acceleration = push - heave_damping * heave_velocity;
    heave_velocity += t * heave_acceleration;
    local._42 += t * heave_velocity;
    rate_x += t * ((corner_stiffness * (minus_z - plus_z) * width + moment_x) / inertia_x -
                   damping_x * std::fabs(rate_x) * rate_x);
    rate_z += t * ((corner_stiffness * (plus_x - minus_x) * length + moment_z) / inertia_z -
                   damping_z * std::fabs(rate_z) * rate_z);
    turn_keeping_place(local, matrix_rotation_yaw_pitch_roll(t * rate_y, t * rate_x, t * rate_z), matrix_identity());
}

void FloaterNode::fall_step(float t) {
    heave_velocity -= kGravity * t;
    local._42 += t * heave_velocity;
    // Each rate loses twice its value per second: a step of 0.02 keeps 96 percent.
    rate_x -= 2 * rate_x * t;
    rate_y -= 2 * rate_y * t;
    rate_z -= 2 * rate_z * t;
    turn_keeping_place(local, matrix_rotation_yaw_pitch_roll(t * rate_y, t * rate_x, t * rate_z), matrix_identity());
}

void FloaterNode::scene_frame_frame_move() {
    // A hidden small floater stands still, while a full model goes on moving out of sight.
    if (visible || full_model) {
        if (!set_up) floater_node_set_up();
        sample_probes();
        const SceneProxy& p = scene_proxy();
        const float t = p.frame_time;
        if (moving) {
            if (in_water)
                float_step(t);
            else if (on_ground)
                ground_step(t);
            else
                fall_step(t);
        } else if (on_ground) {
            // A body that is not set to move is still pushed up out of the ground.
            ground_step(t);
        }
        if (drifts && in_water && !on_ground) {
            local._41 += p.current_x * p.sim_step;
            local._43 += p.current_z * p.sim_step;
        }
        scene_frame_update_transform();
    }
    SceneFrame::scene_frame_frame_move();
    if (child_count > 0 && children[0]) children[0]->selected = selected;
}

int32_t floater_node_create_child(SceneFrame* parent, FloaterNode*& out) {
    return scene_node_create_child(parent, out);
}
void floater_node_release(FloaterNode*& node) { scene_node_release(node); }
