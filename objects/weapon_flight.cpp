// What a loaded weapon does while the game runs: turning toward its aim,
// aiming with lead and drop, choosing and testing targets, firing, flying a
// single round or a bomb (drag, thrust, gravity, wind or current, guidance),
// testing a gun's rounds, the impacts with their effects and sounds, and a
// bomb's impact marker. Fades and the turret's turn run on the frame time;
// rounds move with the simulation step.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/effects.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/sound_system.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"
#include "scene/anim_node.h"

namespace {

constexpr float kGravity = 9.81f;
// A guided round loses its target when it is more than 60 degrees off the axis
// (cosine below this) or less than this many seconds away; it then ends this
// much later.
constexpr float kGuidanceCone = 0.5f;
constexpr float kGuidanceEndTime = 0.1f;
// A guided weapon's search reaches a little past its limits, radians.
constexpr float kGuidedMargin = 0.5f;
// Every so many hits of a gun on scenery objects shows smoke and fire.
constexpr int32_t kObjectHitsShown = 10;
// An air burst and a ground hit: coloured burst speed, size and particles.
constexpr float kBurstSpeed = 15.0f, kBurstSize = 3.0f;
constexpr int kBurstCount = 255;

// Sea level in scene coordinates, so it compares directly with scene_frame_pos().y. Heights for
// the air density are absolute instead and need origin_offset[1] added.
float sea_level_y() { return sea_level_scene_y(); }

// A NaN or infinity stored in a velocity or a frame would carry into each later step, so the
// flight code tests vectors with this before keeping them.
bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Altitude is in metres: a power law up to 11000 m and an exponential above. The two meet without
// a step: at 11000 m both give about 0.364 kg/m³, against 1.225 at height 0.
float air_density(float altitude) {
    if (altitude <= 11000.0f) return 1.225f * std::pow(std::max(0.0f, 1.0f - 0.000022557f * altitude), 4.2561f);
    return 2.06211f / std::exp(0.000157688f * altitude);
}

// Under water the altitude is ignored. The change from about 1.2 to 1000 makes drag some 800 times
// stronger from one step to the next at equal speed.
float round_density(float altitude, bool in_water) { return in_water ? 1000.0f : air_density(altitude); }

// Closes a share k of the remaining error each frame, so the turn slows as it nears the aim. With
// a frame time of 0.02 s, k is 0.1 and an error of 0.5 rad gives a turn of 0.05 rad.
void WeaponMount::weapon_slew() {
    const float k = 5.0f * scene_proxy().frame_time;
    if (!fixed_rotation && turret_frame) {
        // The difference is wrapped before scaling so the turret takes the short way round: from
        // 3.0 to -3.0 rad it turns on by about 0.28 rad instead of back by 6.
        current_heading += wrap_angle(aim_heading - current_heading) * k;
        // The limits are offsets from the rest heading, so the clamp works on the difference and
        // the rest is added back. aim_heading itself is not limited and may stay out of reach.
        const float d = std::clamp(wrap_angle(current_heading - beta_base), beta_base_min, beta_base_max);
        current_heading = beta_base + d;
        // The frame's rotation runs opposite to the mount's heading, hence the minus sign; the
        // barrel's elevation below is negated in the same way.
        turret_frame->scene_frame_set_rotation(-current_heading, 0, 0);
    }
    if (!fixed_elevation && barrel_frame) {
        current_elevation += (aim_elevation - current_elevation) * k;
        current_elevation = std::clamp(current_elevation, gama_base + gama_base_min, gama_base + gama_base_max);
        barrel_frame->scene_frame_set_rotation(0, -current_elevation, 0);
    }
}

// Only sets aim_heading and aim_elevation, measured in the base frame; nothing turns until
// weapon_slew follows them. A weapon that runs under water stops at the direct line, the others
// get corrections added to it.
void WeaponMount::weapon_aim() {
    if (!target || !base_frame) return;
    Vec3 r;
    base_frame->scene_frame_local_position_of(target, r);
    const float distance = vec3_length(r);
    aim_heading = -std::atan2(r.x, r.z);
    aim_elevation = std::atan2(r.y, distance);
    if (!explodes_in_water) return;
    const Vec3 relative = target->scene_frame_velocity() - base_frame->scene_frame_velocity();
    const Vec3 direction = vec3_normalize(target->scene_frame_pos() - base_frame->scene_frame_pos());
    // Lead: the target's relative speed across the line of sight over the launch speed, as a small
    // angle. A target crossing to the right at 10 m/s with a launch speed of 500 gives -0.02 rad,
    // to the right because headings are positive to the left.
    aim_heading += vec3_cross(relative, direction).y / std::max(launch_vel, 1.0f);
    // Elevation for a drag-free shot over this distance, half of asin(g·d/v²). For 2000 m at 500
    // m/s the ratio is 0.078 and the added angle about 0.039 rad. The cap at 1 gives a target
    // beyond that range 45 degrees instead of a NaN.
    aim_elevation += 0.5f * std::asin(std::min(1.0f, kGravity * distance / std::max(launch_vel * launch_vel, 1.0f)));
    const float depth = std::max(0.0f, sea_level_y() - target->scene_frame_pos().y);
    aim_elevation += std::atan2(2 * depth, distance);
    // weapon_slew adds the aim into current_heading and current_elevation, where a NaN would stay
    // for good, so a broken angle becomes 0 here.
    if (!std::isfinite(aim_heading)) aim_heading = 0;
    if (!std::isfinite(aim_elevation)) aim_elevation = 0;
}

// One step of a search over several candidates that share the same bore. A candidate inside bore
// on both axes becomes the target and narrows bore to its larger angle, so a later one must lie
// nearer the barrel's axis to replace it. From 0.5, a candidate at 0.2 and 0.1 rad sets bore to
// 0.2, and one at 0.3 then changes nothing.
void WeaponMount::weapon_check_target(SceneFrame& candidate, float& bore) {
    if (!weapon_guided || round_in_flight || !barrel_frame) return;
    Vec3 r;
    barrel_frame->scene_frame_local_position_of(&candidate, r);
    const float azimuth = std::atan2(r.x, r.z);
    const float elevation = std::atan2(-r.y, std::sqrt(r.x * r.x + r.z * r.z));
    if (std::fabs(azimuth) < bore && std::fabs(elevation) < bore) {
        bore = std::max(std::fabs(azimuth), std::fabs(elevation));
        target = &candidate;
    } else if (bore > 0.49f) {
        // A bore still this wide means that no candidate has narrowed it noticeably, so a target
        // left from before is dropped. Once one has brought it to 0.49 or less, later misses leave
        // the choice alone.
        target = nullptr;
    }
}

// Tests the angles in the base frame, which does not turn with the turret, so the answer depends
// on the mount's limits and not on where the barrel points now. Distance is not considered.
bool WeaponMount::weapon_can_engage(SceneFrame& candidate) {
    if (weapon_guided && round_in_flight) return false;
    if (out_of_rounds) return false;
    if (app().limited_ammo && rounds_fired > max_rounds) return false;
    if (!base_frame) return false;
    Vec3 r;
    base_frame->scene_frame_local_position_of(&candidate, r);
    // Mirrored against the aim angles: positive to the right and downward.
    const float azimuth = std::atan2(r.x, r.z);
    const float elevation = std::atan2(-r.y, std::sqrt(r.x * r.x + r.z * r.z));
    // With heading limits of -0.2 and 0.2 about the rest, a guided weapon accepts offsets up to
    // 0.7 rad to either side.
    const float w = weapon_guided ? kGuidedMargin : 0.0f;
    const float da = wrap_angle(azimuth - beta_base), de = wrap_angle(elevation - gama_base);
    // The comparisons are strict: a candidate exactly on a limit is refused, and limits that are
    // both zero accept nothing unless the guided margin widens them.
    return beta_base_min - w < da && da < beta_base_max + w && gama_base_min - w < de && de < gama_base_max + w;
}

// Angles off the barrel's own axis, zero when it points at the target. Without a target or barrel
// both arguments keep their values, so the caller must set them beforehand.
void WeaponMount::weapon_target_angles(float& heading, float& elevation) {
    if (!target || !barrel_frame) return;
    Vec3 r;
    barrel_frame->scene_frame_local_position_of(target, r);
    heading = std::atan2(r.x, r.z);
    elevation = std::atan2(-r.y, r.z);
}

// Makes the same cone test against the same aim point as fly_projectile, but before launch: 45
// degrees off gives a cosine of 0.71 and passes, 70 degrees gives 0.34 and fails. A direction that
// is not finite also fails.
bool WeaponMount::weapon_launch_bears() const {
    if (!weapon_guided || !target || !barrel_frame) return true;
    const Vec3 axis = vec3_normalize(barrel_frame->scene_frame_z_axis());
    const Vec3 to_target = vec3_normalize(guidance_aim_point() - barrel_frame->scene_frame_pos());
    return finite3(axis) && finite3(to_target) && vec3_dot(axis, to_target) >= kGuidanceCone;
}

// Without a target this returns a point at the scene's origin moved off the sea surface, so both
// callers check target first.
Vec3 WeaponMount::guidance_aim_point() const {
    Vec3 aim = target ? target->scene_frame_pos() : Vec3{};
    // Surface rounds stay above the water, running ones below it.
    const float sea = sea_level_y();
    // With the sea at 0, a ship whose frame sits at height 1 is aimed at 3 by a surface round and
    // at -3 by a running one. Only the height changes.
    aim.y = explodes_in_water ? std::max(aim.y, sea + 3) : std::min(aim.y, sea - 3);
    return aim;
}

// A gun only switches its spray on and leaves the rounds to update_rounds. The other kinds launch
// the mount's one shell frame itself, which is why a second shot has to wait until recall_round
// has brought it back.
void WeaponMount::weapon_fire() {
    // A spent weapon fires nothing: its hidden shell would otherwise hang in the effects frame.
    if (round_in_flight || out_of_rounds || !base_frame) return;
    // For a gun this counts fire commands, not the rounds that leave the barrel.
    ++rounds_fired;
    SoundSystem& s = sound_system();
    const bool limited = app().limited_ammo != 0;
    if (gun) {
        if (!spray) return;
        spray->round_speed = base_frame->scene_frame_speed() + launch_vel;
        spray->emitting = 1;
        burst_active = 1;
        // Each command restarts the burst clock, so repeated commands keep a gun firing past
        // burn_time.
        time = 0;
        // The command beyond the limit is undone at once: with max_rounds at 3, commands 1 to 3
        // fire and the fourth stops the spray and marks the weapon spent.
        if (limited && rounds_fired > max_rounds) {
            spray->emitting = 0;
            burst_active = 0;
            out_of_rounds = 1;
        }
        return;
    }
    if (!shell_frame || !barrel_frame) return;
    s.play_sound_looped(sounds[kSoundFlight]);
    // A round with a motor that stays above water gets a flame at its tail. The rest, including
    // rounds that run under water, may get a smoke trail and choose their sound by launch speed.
    if (burn_time != 0 && explodes_in_water) {
        if (flame_node_create_child(shell_frame, flame) == 0) {
            flame->with_trail = 1;
            flame->heat = 0.5f;
            (void)flame->flame_node_init();
            flame->flame_node_set_throttle_colours();
            // shell_length is the reach of the model behind its origin, so this offset puts the
            // flame at the tail; the smoke trail uses the same one.
            flame->scene_frame_set_position(0, 0, -shell_length);
        }
        s.restart_sound(sounds[kSoundFire]);
    } else {
        if (app().see_weapon_smoke && smoke_node_create_child(shell_frame, smoke_trail) == 0) {
            smoke_trail->count = kMaxSmokeParticles;
            smoke_trail->particle_size = 0.25f;
            smoke_trail->growth = 1.0f;
            smoke_trail->rise_speed = 0;
            smoke_trail->smoke_node_set_colour(255, 255, 255);
            smoke_trail->scene_frame_set_position(0, 0, -shell_length);
            (void)smoke_trail->smoke_node_setup(kSmokeTexture);
        }
        // A round leaving faster than 25 m/s gets a jet of smoke and the firing sound. A slower
        // one, such as a bomb dropped with no launch speed, only makes the check sound.
        if (launch_vel > 25) {
            spawn_smoke_jet(*shell_frame, launch_vel, 0.5f);
            s.restart_sound(sounds[kSoundFire]);
        } else {
            s.restart_sound(sounds[kSoundCheck]);
        }
    }
    shell_frame->scene_frame_set_position(launch_offset.x, launch_offset.y, launch_offset.z);
    // The world matrix must be current here, because it is copied just below and gives the round
    // its starting place.
    shell_frame->scene_frame_update_transform();
    // The round inherits the mount's motion: a mount moving at 200 m/s that launches straight
    // ahead at 50 starts the round at 250.
    round_velocity = base_frame->scene_frame_velocity() + vec3_normalize(barrel_frame->scene_frame_z_axis()) * launch_vel;
    if (!finite3(round_velocity)) round_velocity = Vec3{0, 0, 0};
    round_speed = vec3_length(round_velocity);
    // The shell is about to leave the barrel, after which its local matrix no longer counts from
    // there. Taking over the world matrix first keeps it in place; otherwise it would jump to its
    // small barrel offset near the new parent's origin.
    shell_frame->local = shell_frame->world;
    add_to_effects_frame(*shell_frame);
    // Without a land the round flies on its own, still in scene coordinates.
    if (shell_frame->parent == barrel_frame) shell_frame->scene_frame_detach();
    shell_frame->scene_frame_update_transform();
    round_in_flight = 1;
    // From here time is the round's age, which decides when the motor stops, how hard guidance
    // steers and when the round expires.
    time = 0;
}

// Runs one state a frame: a burst, a flying round or a waiting bomb. The barrel animation and the
// sounds come afterwards because they read what that step left, such as a round that has just
// ended. A spent weapon skips all of it.
void WeaponMount::weapon_update() {
    if (out_of_rounds) return;
    if (burst_active)
        update_rounds();
    else if (round_in_flight)
        fly_projectile();
    else if (bomb)
        update_impact_marker();
    update_barrel_animation();
    weapon_update_sounds();
}

// A firing gun loops the animation, a single round plays it once and holds the end until its
// flight is over, and an idle weapon stays near the start.
void WeaponMount::update_barrel_animation() {
    if (!barrel_animation) return;
    const float length = barrel_animation->length;
    const float t = scene_proxy().frame_time;
    // The length must be above zero, or the loop that takes whole lengths off barrel_time would
    // never end.
    if (spray && spray->emitting && length > 0) {
        // One animation cycle per round: a length of 10 at 20 rounds a second runs at 200 units a
        // second, so a cycle takes 0.05 s.
        barrel_fps = length * salvo_rate;
        barrel_time += t * barrel_fps;
        while (barrel_time > length) barrel_time -= length;
    } else if (round_in_flight) {
        if (barrel_time < length) barrel_time += t * barrel_fps;
    } else {
        barrel_time = 0.1f;
    }
    barrel_animation->anim_node_set_time(barrel_time);
}

bool WeaponMount::weapon_below_ground(const Vec3& point, float& ground) const {
    // Set beforehand so that a lookup that writes nothing leaves a test against height 0.
    ground = 0;
    scene_proxy_ground_height(point.x, point.z, ground);
    return point.y < ground;
}

// The firing mount and the margin go to the hub as shared state around the call and must be
// cleared afterwards, or a later test would run with them. A length of 0.5 gives a margin of 2,
// one of 12 gives 12.
bool WeaponMount::weapon_hit_vehicles(const Vec3& point, const Vec3& direction, float length) {
    SceneProxy& p = scene_proxy();
    p.weapon_target = base_frame;
    hit_margin() = std::max(2.0f, length);
    const bool hit = scene_proxy_area_damage(point, direction);
    hit_margin() = 0;
    p.weapon_target = nullptr;
    return hit;
}

bool WeaponMount::weapon_hit_objects(const Vec3& point, const Vec3& direction, float length) {
    SceneProxy& p = scene_proxy();
    p.weapon_target = base_frame;
    hit_margin() = std::max(2.0f, length);
    // Converting a float beyond the range of int is undefined, so damage that is not positive, is
    // NaN or reaches 1e9 is passed as 0. A value of 37.9 becomes 37.
    const int whole = damage > 0 && damage < 1.0e9f ? static_cast<int>(damage) : 0;
    const bool hit = scene_proxy_object_hit(point, direction, whole);
    hit_margin() = 0;
    p.weapon_target = nullptr;
    return hit;
}

// Gives each flying round at most one outcome, looked for in the order vehicle, object, water,
// ground. Its state then leaves kRoundFlying, so it is not tested again.
void WeaponMount::update_rounds() {
    if (!spray) return;
    SceneProxy& p = scene_proxy();
    SoundSystem& s = sound_system();
    if (spray->round_flagged) {
        s.restart_sound(sounds[kSoundFire]);
        spray->round_flagged = 0;
    }
    // The burst ends in two stages. With a burn_time of 0.5 and a time_max of 5, new rounds stop
    // after half a second and those in the air have until 5 s, when the spray is emptied and
    // testing stops.
    if (time > burn_time) spray->emitting = 0;
    if (time > time_max) {
        burst_active = 0;
        spray->count = 0;
    }
    time += p.sim_step;
    // The distance covered in one step at launch speed, used as the hit margin so that a round
    // does not step over its target: 800 m/s at 0.02 s gives 16 m.
    const float length = p.sim_step * launch_vel;
    const float sea = sea_level_y();
    for (int32_t i = 0; i < std::min(spray->count, kMaxGunRounds); ++i) {
        if (spray->states[i] != kRoundFlying) continue;
        Vec3& at = spray->positions[i];
        Vec3& v = spray->velocities[i];
        const bool in_water = at.y < sea;
        float ground = 0;
        const bool below = weapon_below_ground(at, ground);
        const bool vehicle = weapon_hit_vehicles(at, v, length);
        // Objects are tested only when no vehicle was hit, so one round does not count against
        // both.
        const bool object = !vehicle && weapon_hit_objects(at, v, length);
        if (vehicle || object) {
            if (vehicle) {
                s.play_sound(sounds[kSoundExplode]);
            } else if (object_hits++ >= kObjectHitsShown) {
                // Hits 11, 22, 33 ... show smoke and fire; the others only sound.
                object_hits = 0;
                spawn_smoke_burst(at.x, at.y, at.z, nullptr, 1.0f);
                spawn_fire_smoke(at.x, at.y, at.z, nullptr, 1.0f);
                s.set_sound_position(sounds[kSoundExplode], at);
                s.restart_sound(sounds[kSoundExplode]);
            } else {
                s.play_sound(sounds[kSoundExplode]);
            }
            spray->states[i] = kRoundHit;
            // Moves the mark back half a step, before the surface that was hit: 8 m at 800 m/s and
            // 0.02 s. This needs the full velocity, so v.y is cleared only afterwards.
            at -= v * (p.sim_step * 0.5f);
            v.y = 0;
        } else if (in_water) {
            // Water is checked before ground because a round under the sea bed is below both; it
            // should splash at the surface.
            spray->states[i] = kRoundSplashed;
            v.y = 0;
            at.y = sea;
        } else if (below) {
            spray->states[i] = kRoundGround;
            v.y = 0;
            at.y = ground;
        }
    }
}

// One simulation step: drag and thrust, guidance, gravity, then attitude and position, and last
// the impact tests at the new place. The velocity is changed before the move, so the round travels
// with the new one.
void WeaponMount::fly_projectile() {
    if (!shell_frame) return;
    SceneProxy& p = scene_proxy();
    const float step = p.sim_step;
    const float frame_time = p.frame_time;
    const float sea = sea_level_y();
    Vec3 at = shell_frame->scene_frame_pos();
    altitude = at.y + p.origin_offset[1];
    const float speed = vec3_length(round_velocity);
    const bool above_water = at.y >= sea;
    density = round_density(altitude, !above_water);
    dynamic_pressure = 0.5f * density * speed * speed;
    const bool burning = time <= burn_time;
    // In newtons. At 200 m/s in air of 1.225 kg/m³ the pressure is 24500 Pa; with 0.1 m² and a
    // coefficient of 1 the drag is 2450 N, which takes 0.49 m/s from a 100 kg round in 0.02 s.
    drag = dynamic_pressure * cross_section * cd0;
    const Vec3 z = vec3_normalize(shell_frame->scene_frame_z_axis());
    // Thrust and drag act along the shell's axis, which the previous step turned into the airflow.
    // The division below relies on weapon_load keeping mass at 1 or more.
    if (finite3(z)) {
        if (burning)
            round_velocity += z * (step * (thrust - drag) / mass);
        else
            round_velocity -= z * (step * drag / mass);
    }

    if (weapon_guided && target) {
        Vec3 d = guidance_aim_point() - at;
        const float dist = vec3_length(d);
        d = vec3_normalize(d);
        const Vec3 u = z;
        const float dh = wrap_angle(std::atan2(d.x, d.z) - std::atan2(u.x, u.z));
        const float de = wrap_angle(std::atan2(-d.y, d.z) - std::atan2(-u.y, u.z));
        // At 300 m/s the distance test acts within 30 m of the aim point. Moving the clock ends
        // the round about 0.1 s later by the normal expiry, unless it hits something first, and
        // clearing the target stops the steering from the next step on.
        if (vec3_dot(u, d) < kGuidanceCone || kGuidanceEndTime * speed > dist) {
            time = time_max - kGuidanceEndTime;
            target = nullptr;
        }
        // Steering grows over the first second, so the round leaves the mount gently. At 0.2 s the
        // gain is 1; from 1 s on it is 5, which corrects a tenth of the error in a 0.02 s frame.
        const float f = std::min(5 * time, 5.0f) * frame_time;
        Matrix turn = matrix_rotation_yaw_pitch_roll(f * dh, f * de, 0);
        // Surface rounds are also pitched up to offset the bend gravity gives the path, about
        // g·t/v, times a factor that falls with age and speed to 1. At 100 m/s and 0.5 s the
        // factor is 1.5 and a 0.02 s frame gives about 0.003 rad. Dividing by no less than
        // kGravity bounds the angle at low speed.
        if (above_water && explodes_in_water) {
            // At rest log10(0) would be minus infinity: the speed counts from 1 m/s.
            const float climb = std::max(1.0f, 4 - std::log10(std::max(speed, 1.0f)) - time) * frame_time * kGravity /
                                std::max(speed, kGravity);
            const Vec3 x_axis = vec3_normalize(Vec3{shell_frame->world._11, shell_frame->world._12, shell_frame->world._13});
            turn = matrix_rotation_axis(x_axis, -climb) * turn;
        }
        // Guidance rotates the velocity itself, so it changes the direction of flight and not the
        // speed.
        const Vec3 turned = vec3_transform_normal(round_velocity, turn);
        if (finite3(turned)) round_velocity = turned;
    }

    Vec3 airspeed;
    // Under water no gravity is applied, and the current takes the place of the wind. The motion
    // relative to either only sets the attitude; drag above uses the round's own speed.
    if (above_water) {
        round_velocity.y -= kGravity * step;
        airspeed = round_velocity - Vec3{p.wind_x, 0, p.wind_z};
    } else {
        airspeed = round_velocity - Vec3{p.current_x, 0, p.current_z};
    }
    // A fall faster than the speed measured at the start of the step would leave asin's range.
    round_pitch = std::asin(std::clamp(airspeed.y / std::max(speed, 1.0f), -1.0f, 1.0f));
    round_heading = std::atan2(airspeed.x, airspeed.z);
    if (!finite3(round_velocity)) round_velocity = Vec3{0, 0, 0};
    // The shell is turned along its motion through the air or water. The next step takes its
    // thrust, drag and guidance axis from this.
    shell_frame->scene_frame_set_rotation(round_heading, -round_pitch, 0);
    shell_frame->scene_frame_translate(round_velocity.x * step, round_velocity.y * step, round_velocity.z * step);
    round_speed = vec3_length(round_velocity);

    if (flame) {
        // When the motor stops the flame shrinks to nothing but stays attached until recall_round
        // frees it.
        const float size = burning ? 0.5f : 0.0f;
        flame->scale_x = flame->scale_y = size;
        flame->scale_z = 4 * size;
        flame->flame_node_update();
    }
    time += step;
    const bool expired = time > time_max;

    at = shell_frame->scene_frame_pos();
    // Two steps of travel plus 2 m: 14 m at 300 m/s and 0.02 s.
    const float length = 2 * speed * step + 2;
    float ground = 0;
    const bool below = weapon_below_ground(at, ground);
    // A round that runs under water does not end at the surface; for it only ground, hits and age
    // count.
    const bool in_water = at.y < sea && explodes_in_water;
    const bool vehicle = weapon_hit_vehicles(at, round_velocity, length);
    const bool object = !vehicle && weapon_hit_objects(at, round_velocity, length);
    if (!below && !in_water && !vehicle && !object && !expired) return;
    end_flight(at, in_water, below, object, vehicle);
}

// Several flags can be true together, and the first in the order water, ground, object, vehicle
// picks the effect. None of them means the round expired in the air.
void WeaponMount::end_flight(const Vec3& at, bool in_water, bool below, bool object, bool vehicle) {
    SoundSystem& s = sound_system();
    s.stop_sound(sounds[kSoundFlight]);
    if (sounds[kSoundExplode]) {
        Vec3 position, velocity;
        // Taken while the shell is still at the impact; recall_round below moves it back to the
        // barrel.
        scene_proxy_sound_position(*shell_frame, position, velocity);
        s.set_sound_position(sounds[kSoundExplode], position);
        s.set_sound_velocity(sounds[kSoundExplode], velocity);
    }
    s.restart_sound(sounds[kSoundExplode]);
    if (in_water) {
        spawn_smoke_burst(at.x, at.y, at.z, nullptr, 1.0f);
        spawn_smoke_plume(at.x, at.y, at.z, nullptr, 1.0f);
    } else if (below) {
        spawn_coloured_burst(at.x, at.y, at.z, nullptr, kBurstSpeed, kBurstSize, kBurstCount);
        spawn_smoke_column(at.x, at.y, at.z, nullptr, 1.0f);
    } else if (object) {
        spawn_smoke_burst(at.x, at.y, at.z, nullptr, 1.0f);
        spawn_fire_smoke(at.x, at.y, at.z, nullptr, 1.0f);
    } else if (vehicle) {
        vehicle_hit_effects(at);
    } else {
        spawn_coloured_burst(at.x, at.y, at.z, nullptr, kBurstSpeed, kBurstSize, kBurstCount);
    }
    recall_round();
    // With max_rounds at 4 the shell is hidden when the fourth flight ends; weapon_reload shows it
    // again.
    if (app().limited_ammo && rounds_fired >= max_rounds) {
        shell_frame->enabled = 0;
        out_of_rounds = 1;
    }
}

// Ends a flight without effects for both end_flight and weapon_disable. The smoke and flame hang
// on the shell and go first, and the target is dropped, so a guided weapon has to find one again.
void WeaponMount::recall_round() {
    smoke_node_release(smoke_trail);
    flame_node_release(flame);
    if (shell_frame && barrel_frame && shell_frame->parent != barrel_frame) {
        shell_frame->scene_frame_detach();
        barrel_frame->scene_frame_add_child(shell_frame);
    }
    if (shell_frame) {
        // Only the offset is set afterwards, so the rotation left from the flight must be cleared
        // first.
        shell_frame->scene_frame_reset();
        shell_frame->scene_frame_set_position(launch_offset.x, launch_offset.y, launch_offset.z);
    }
    target = nullptr;
    round_in_flight = 0;
}

// Solves a fall without drag from the shell's height with the mount's velocity, down to the ground
// height directly below. Level flight at 100 m/s and 500 m up gives about 10.1 s and a marker 1010
// m ahead.
void WeaponMount::update_impact_marker() {
    if (!shell_frame || !base_frame || !impact_marker) return;
    const Vec3 at = shell_frame->scene_frame_pos();
    float ground = 0;
    scene_proxy_ground_height(at.x, at.z, ground);
    altitude = ground;
    const float h = std::max(0.0f, at.y - ground);
    const Vec3 v = base_frame->scene_frame_velocity();
    const float t = (v.y + std::sqrt(std::max(0.0f, v.y * v.y + 2 * kGravity * h))) / kGravity;
    if (!std::isfinite(t)) return;
    // While the bomb waits, time holds the predicted fall; weapon_fire sets it back to 0.
    time = t;
    impact_marker->scene_frame_set_position(at.x + v.x * t, ground, at.z + v.z * t);
    // The bomb's life outlasts the predicted fall by 3 s, so it normally reaches the ground before
    // it expires.
    time_max = t + 3;
    target = impact_marker;
}

// Unlike update_impact_marker this includes drag and follows the terrain along the path, in steps
// of one second from the mount's position. The marker goes to the first point found below the
// ground.
void WeaponMount::weapon_predict_impact() {
    if (!base_frame || !impact_marker) return;
    const SceneProxy& p = scene_proxy();
    Vec3 at = base_frame->scene_frame_pos();
    Vec3 v = base_frame->scene_frame_velocity();
    float t = 0;
    // A fall from the highest sky ends well within this many seconds.
    for (int i = 0; i < 1000; ++i) {
        float ground = 0;
        scene_proxy_ground_height(at.x, at.z, ground);
        if (at.y < ground) break;
        const float q = 0.5f * air_density(at.y + p.origin_offset[1]) * vec3_length_sq(v);
        const float d = q * cross_section * cd0;
        // No time factor appears here or in the lines below because each step lasts exactly one
        // second.
        v -= vec3_normalize(v) * (d / mass);
        if (!finite3(v)) v = Vec3{0, 0, 0};
        v.y -= kGravity;
        at += v;
        t += 1;
    }
    impact_marker->scene_frame_set_position(at.x, at.y, at.z);
    time_max = t + 3;
    target = impact_marker;
}

// The firing sound follows the mount and the flight sound the shell. The explosion is not moved
// here; the code that handles an impact places it.
void WeaponMount::weapon_update_sounds() {
    SoundSystem& s = sound_system();
    if (!s.sound_ready || !s.sound_on) return;
    Vec3 position, velocity;
    if (sounds[kSoundFire] && base_frame) {
        scene_proxy_sound_position(*base_frame, position, velocity);
        s.set_sound_position(sounds[kSoundFire], position);
        s.set_sound_velocity(sounds[kSoundFire], velocity);
    }
    if (sounds[kSoundFlight] && shell_frame) {
        scene_proxy_sound_position(*shell_frame, position, velocity);
        s.set_sound_position(sounds[kSoundFlight], position);
        s.set_sound_velocity(sounds[kSoundFlight], velocity);
        if (bomb) {
            // The whistle grows with speed.
            const float q = std::clamp(dynamic_pressure - 5000.0f, -10000.0f, 0.0f);
            // The value is -5000 at rest and reaches 0 at 5000 Pa, about 90 m/s near sea level.
            // The minimum keeps the whistle from exceeding the volume setting.
            s.set_sound_volume(sounds[kSoundFlight], std::min(s.volume_sounds, static_cast<int32_t>(q)));
        }
    }
}

// For a gun, clearing burst_active also ends the testing of rounds already in the air.
void WeaponMount::weapon_disable() {
    if (round_in_flight) {
        recall_round();
    } else if (spray) {
        spray->emitting = 0;
        burst_active = 0;
    }
    burst_active = 0;
    out_of_rounds = 1;
}

// Relies on the hub's record of the last vehicle hit, so it has to run after the vehicle test of
// the same step. The burst takes its speed, size and count from that vehicle.
void WeaponMount::vehicle_hit_effects(const Vec3& at) {
    // The vehicle hit is known only when the index names one of the table.
    const int32_t index = scene_proxy().hit_vehicle;
    const SceneView view = scene_view();
    if (index < 0 || index >= view.vehicle_count || !view.vehicles) return;
    Vehicle* v = view.vehicles[index];
    if (!v) return;
    v->vehicle_hit_fuel();
    spawn_coloured_burst(at.x, at.y, at.z, nullptr, v->flak_burst_speed, v->flak_burst_size, v->flak_burst_count);
}
