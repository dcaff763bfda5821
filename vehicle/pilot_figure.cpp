// The pilot figure: a skinned model whose animation sets hold poses. Each frame
// the controller's two tracks are put at chosen positions so that the figure
// runs, lies prone, stands, leans with the stick and works pedals and
// throttle; the para glider's canopy inflates and collapses the same way.
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "app/app.h"
#include "app/file_helpers.h"
#include "platform/files.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Turns stick inputs, height and ground speed into positions of named animation sets. Loading a
// model fills a table of set indices and periods by name; a Figure then pairs model and table, and
// the posing functions run small state machines whose state and phase live in the vehicle.
// vehicle_animate_pilot picks the machine by vehicle type. The same state number differs between
// machines: 6 is the glider pilot upright, but the throttle pose for other pilots. Binding must
// come before posing, because positions are fractions of the bound periods.
constexpr const char* kPilotSetNames[] = {"stop", "run", "prone", "pull", "left", "stand", "push", "right"};
// Runs parallel to kWingSetNames: entry k of one belongs to entry k of the other, so reorder both
// together.
constexpr PilotAnimation kWingSets[] = {kPilotPull, kPilotLeft, kPilotClose};
constexpr const char* kWingSetNames[] = {"pull", "left", "close"};

// Mode of the glider pilot by the ground below.
enum class GliderMode { ground, low, high };

// Holds a position between 1% and 99% of a period, so full stick never puts a track on the very
// start or end of its set.
float clamp_pose(float x) { return clamp_value(x, 0.01f, 0.99f); }

// One figure: its model and its table of bound sets (index and period per code).
struct Figure {
    SkinNode* model;
    // Two floats per code, the index at 2 * code and the period after it: code 3 uses entries 6
    // and 7. The table belongs to the vehicle and must outlive the figure.
    const float* sets;

    uint32_t set(int code) const {
        // A negative, NaN or too large entry fails this test and gives set 0; casting it unchecked
        // could be undefined.
        const float i = sets[2 * code];
        return i >= 0.0f && i < 65536.0f ? static_cast<uint32_t>(i) : 0u;
    }
    float period(int code) const { return sets[2 * code + 1]; }
    void play(int code) const { model->skin_node_play_set(set(code)); }
    void blend(int a, int b) const { model->skin_node_blend_sets(set(a), set(b), 0.5f, 0.5f); }
    void position(float t) const { model->skin_node_set_time(t); }
    // Track 0 at `x0` of its set's period with weight |w0| + 0.01, track 1 likewise.
    void pose(int a, float x0, float w0, int b, float x1, float w1) const {
        // The 0.01 keeps both weights above zero. With P = 0.5 and R = 0 the tracks weigh 0.51 and
        // 0.01, so the deflected axis dominates; with both at 0 they count equally.
        model->skin_node_set_track_weight(0, std::fabs(w0) + 0.01f);
        model->skin_node_set_track_weight(1, std::fabs(w1) + 0.01f);
        model->skin_node_set_track_times(clamp_pose(x0) * period(a), clamp_pose(x1) * period(b));
    }
};

// Matches names without regard to case; of two sets with the same name the later one wins. True
// means that the model has a controller, not that every name was found: entries without a match
// keep their old values.
bool bind(SkinNode* model, float* sets, const char* const* names, const PilotAnimation* codes, int count) {
    if (!model || !model->controller) return false;
    const int32_t n = model->skin_node_set_count();
    for (int32_t i = 0; i < n; ++i) {
        char name[64];
        if (!model->skin_node_set_name(static_cast<uint32_t>(i), name, sizeof(name))) continue;
        for (int k = 0; k < count; ++k) {
            if (strcasecmp(name, names[k]) != 0) continue;
            sets[2 * codes[k]] = static_cast<float>(i);
            sets[2 * codes[k] + 1] = model->skin_node_set_period(static_cast<uint32_t>(i));
        }
    }
    return true;
}

// While this is false the state machines stand still too, and go on from their old state once the
// figure shows again.
bool shown(const VehicleObject& v, const SkinNode* model) {
    return model && model->controller && v.mass_frame && v.mass_frame->visible;
}

// The glider pilot's first step into the air: "prone" plays forward from its start.
void start_prone(VehicleObject& v, const Figure& f) {
    f.play(kPilotProne);
    v.pilot_anim_state = 2;
    f.position(0);
    v.pilot_anim_phase = 0;
}

// Leaves the track positions alone; the pose call of state 6 sets them on the next frame.
void enter_upright(VehicleObject& v, const Figure& f) {
    f.blend(kPilotPush, kPilotRight);
    v.pilot_anim_state = 6;
}

// Begins at the end of the set, so that state 2 counts the phase down and the pilot gets up. If
// the glider is high again by the next frame, the phase passes the period at once and flight
// resumes.
void replay_prone(VehicleObject& v, const Figure& f) {
    f.play(kPilotProne);
    v.pilot_anim_phase = f.period(kPilotProne);
    v.pilot_anim_state = 2;
}

}  // namespace

bool vehicle_bind_pilot_animations(VehicleObject& v) {
    // The order must follow kPilotSetNames, since bind pairs the two by position.
    const PilotAnimation codes[] = {kPilotStop, kPilotRun, kPilotProne, kPilotPull,
                                    kPilotLeft, kPilotStand, kPilotPush, kPilotRight};
    return bind(v.pilot_model, v.pilot_anim_sets, kPilotSetNames, codes, 8);
}

bool vehicle_bind_wing_animations(VehicleObject& v) {
    return bind(v.wing_model, v.wing_anim_values, kWingSetNames, kWingSets, 3);
}

void vehicle_pose_glider_pilot(VehicleObject& v, VehicleWorld& world) {
    if (!shown(v, v.pilot_model)) return;
    const Figure f{v.pilot_model, v.pilot_anim_sets};
    const float ft = world.frame_time;
    const int32_t now = world.frame.tick_ms;
    // The limit is half a wing span while climbing and a whole one otherwise: with a span of 10
    // the pilot lies down above 5 on the way up and rises below 10 on the way down.
    const bool near = v.height_above_ground < (v.vertical_speed > 0.0f ? 0.5f : 1.0f) * v.wing_span;
    v.gear_down = near;
    if (v.on_ground) v.last_ground_contact = now;
    // Ground mode outlasts the last contact by a second, so a short hop does not interrupt the
    // run.
    const GliderMode mode = near && tick_difference(now, v.last_ground_contact) < 1000 ? GliderMode::ground
                            : near                                                    ? GliderMode::low
                                                                                      : GliderMode::high;
    const float P = v.smoothed_inputs[1], R = v.smoothed_inputs[0], S = v.ground_speed;
    const float prone_period = f.period(kPilotProne);
    switch (v.pilot_anim_state) {
    case 0:
        if (mode == GliderMode::high) start_prone(v, f);
        else enter_upright(v, f);
        break;
    case 1:
        if (mode == GliderMode::high) {
            start_prone(v, f);
        } else if (mode == GliderMode::low) {
            enter_upright(v, f);
        } else {
            // Here the phase is the step of this frame, not a position, and grows with ground
            // speed: at speed 5, frame time 0.02 and period 1 it is 0.02. The lower bound avoids
            // dividing by a zero period.
            v.pilot_anim_phase = 0.2f * S * ft / std::fmax(f.period(kPilotRun), 0.01f);
            v.pilot_model->skin_node_advance(v.pilot_anim_phase);
            if (std::fabs(S) < 0.25f) enter_upright(v, f);
        }
        break;
    case 2:
        if (mode == GliderMode::high) {
            // Scaling by the period makes the movement last one second whatever the set's length:
            // with period 2 and frame time 0.02 each frame adds 0.04, 50 frames in all.
            v.pilot_anim_phase += ft * prone_period;
            f.position(v.pilot_anim_phase);
            if (v.pilot_anim_phase > prone_period) {
                f.blend(kPilotPull, kPilotLeft);
                v.pilot_anim_state = 3;
                f.position(0);
            }
            break;
        }
        // Near the ground the same set runs backwards from wherever it had got to, so a change of
        // mode midway causes no jump.
        v.pilot_anim_phase -= ft * prone_period;
        f.position(v.pilot_anim_phase);
        if (v.pilot_anim_phase < 0.0f) {
            if (mode == GliderMode::ground) {
                f.play(kPilotRun);
                f.position(0);
                v.pilot_anim_state = 1;
            } else {
                enter_upright(v, f);
                v.pilot_model->skin_node_set_track_times(0, 0);
            }
        }
        break;
    case 3:
        // Maps -1..1 to 0..1 of the set, with roll mirrored: P = 0.5 gives 0.75 of "pull", R = 0.5
        // gives 0.25 of "left".
        if (mode == GliderMode::high) f.pose(kPilotPull, 0.5f * (1 + P), P, kPilotLeft, 0.5f * (1 - R), R);
        else replay_prone(v, f);
        break;
    case 4:
        if (mode != GliderMode::high) replay_prone(v, f);
        break;
    case 5:
        if (mode == GliderMode::ground) replay_prone(v, f);
        else if (mode == GliderMode::low) enter_upright(v, f);
        else start_prone(v, f);
        break;
    case 6:
        if (mode == GliderMode::high) {
            start_prone(v, f);
            break;
        }
        f.pose(kPilotPush, 0.5f * (1 - P), P, kPilotRight, 0.5f * (1 - R), R);
        // The same 0.25 threshold as in state 1, where a slower run ends upright; at exactly 0.25
        // neither state changes.
        if (mode == GliderMode::ground && std::fabs(S) > 0.25f) {
            f.play(kPilotRun);
            v.pilot_anim_state = 1;
        }
        break;
    default:
        break;
    }
}

void vehicle_pose_pilot(VehicleObject& v, VehicleWorld& world) {
    if (!shown(v, v.pilot_model)) return;
    const Figure f{v.pilot_model, v.pilot_anim_sets};
    const float inputs[4] = {v.controls[kInputRoll], v.controls[kInputPitch], v.controls[kInputRudder],
                             v.controls[kInputThrottle]};
    float moved[4];
    for (int i = 0; i < 4; ++i) {
        // Measured before the stored copy follows, so this is how far the input has run ahead of
        // its delayed copy. A jump from 0 to 0.5 reads 0.5, while at frame time 0.02 the copy
        // moves only to 0.02.
        moved[i] = std::fabs(inputs[i] - v.pilot_controls[i]);
        v.pilot_controls[i] += (inputs[i] - v.pilot_controls[i]) * 2.0f * world.frame_time;
    }
    const float P = v.smoothed_inputs[1], R = v.smoothed_inputs[0];
    const float rudder = inputs[2], throttle = inputs[3];
    // Roll drives track 1 in all three states, so a roll movement needs no state change; only the
    // set on track 0 is swapped.
    const float lean = 0.5f * (1 - R);
    const auto enter_stick = [&] { f.blend(kPilotPull, kPilotLeft), v.pilot_anim_state = 3; };
    const auto enter_pedal = [&] { f.blend(kPilotRight, kPilotLeft), v.pilot_anim_state = 7; };
    const auto enter_throttle = [&] { f.blend(kPilotPush, kPilotLeft), v.pilot_anim_state = 6; };
    switch (v.pilot_anim_state) {
    case 0:
        enter_stick();
        f.position(0);
        break;
    case 3:
        f.pose(kPilotPull, 0.5f * (1 + P), P, kPilotLeft, lean, R);
        if (moved[2] > 0.2f) enter_pedal();
        else if (moved[3] > 0.1f) enter_throttle();
        break;
    case 7:
        f.pose(kPilotRight, 0.5f * (1 - rudder), rudder, kPilotLeft, lean, R);
        // Both tests run, so if stick and throttle moved together the throttle, entered last,
        // wins. In state 6 the pedals win in the same way.
        if (moved[1] > 0.2f) enter_stick();
        if (moved[3] > 0.1f) enter_throttle();
        break;
    case 6:
        f.pose(kPilotPush, throttle, throttle, kPilotLeft, lean, R);
        if (moved[1] > 0.2f) enter_stick();
        if (moved[2] > 0.2f) enter_pedal();
        break;
    default:
        break;
    }
}

void vehicle_pose_canopy(VehicleObject& v, VehicleWorld& world) {
    if (!shown(v, v.wing_model)) return;
    const Figure f{v.wing_model, v.wing_anim_values};
    const float close = f.period(kPilotClose);
    // Below this fold the canopy counts as collapsed; state 3 is the flying pose and state 8 the
    // "close" set, played either way.
    const bool collapsing = v.canopy_fold < -1.25f;
    float& w = v.wing_anim_phase;
    if (v.wing_anim_state == 3) {
        if (collapsing) {
            f.play(kPilotClose);
            v.wing_anim_state = 8;
            f.position(0);
            w = 0;
        } else {
            const float P = v.smoothed_inputs[1], R = v.smoothed_inputs[0];
            f.pose(kPilotPull, P, P, kPilotLeft, 0.5f * R + 0.5f, R);
        }
    } else if (v.wing_anim_state == 8) {
        if (collapsing) {
            // Stops 0.01 short of the end and holds there while the canopy stays collapsed.
            w = std::fmin(w + world.frame_time * close, close - 0.01f);
            f.position(w);
        } else {
            // Inflating is the same set run backwards, at one full period per second; passing zero
            // hands over to the flying pose.
            w -= world.frame_time * close;
            f.position(w);
            if (w < 0.0f) {
                f.blend(kPilotPull, kPilotLeft);
                v.wing_anim_state = 3;
                f.position(0);
            }
        }
    }
}

void vehicle_animate_pilot(VehicleObject& v, VehicleWorld& world) {
    if (v.type == kHangGlider) {
        vehicle_pose_glider_pilot(v, world);
        if (v.body_frame) v.body_frame->scene_frame_set_rotation(0, 0.5f * v.smoothed_inputs[1], 0.5f * v.smoothed_inputs[0]);
        if (v.pilot_frame && v.body_frame) {
            // The pilot hangs below the wing and swings with the weight shift.
            const float f = v.body_frame->local._32;
            v.pilot_frame->scene_frame_set_position(v.pilot_x, v.pilot_y + v.wing_height + f * v.pilot_z, v.pilot_z);
        }
    } else if (v.type == kParaGlider) {
        vehicle_pose_canopy(v, world);
        vehicle_pose_glider_pilot(v, world);
        if (v.wing_frame) v.wing_frame->scene_frame_set_rotation(0, v.canopy_fold, 0);
    } else {
        vehicle_pose_pilot(v, world);
    }
    for (int32_t i = 0; i < v.crew_count && i < kMaxCrew; ++i)
        if (v.crew[i]) crew_figure_update(*v.crew[i], world.frame.tick_ms, world.frame_time);
}

// Acts once per requested name: the name is cleared at the end, so a further call returns at once
// until a new one is set. The frame is scaled and placed even when no model could be loaded.
void vehicle_load_pilot_model(VehicleObject& v, float x, float y, float z) {
    if (!v.pilot_name[0] || !v.pilot_frame) return;
    skin_node_release(v.pilot_model);
    // The name becomes a folder in the path, so it is checked before the path is built.
    if (is_safe_name(v.pilot_name, kVehicleNameSize - 1)) {
        char path[kModelPathSize];
        std::snprintf(path, sizeof(path), "pilots\\%s\\pilot.x", v.pilot_name);
        vehicle_folder_first(v, path, sizeof(path));
        if (file_exists(path, ".xx") && skin_node_create_child(v.pilot_frame, v.pilot_model) == 0) {
            if (v.pilot_model->skin_node_load(path) != 0) log_printf("Failed to load %s", path);
            // The poses are set each frame; the controller never runs by itself.
            v.pilot_model->animate = 0;
            if (vehicle_bind_pilot_animations(v)) {
                Figure{v.pilot_model, v.pilot_anim_sets}.play(kPilotStop);
                v.pilot_anim_state = 0;
            }
        }
    } else {
        log_printf("Pilot name of %s refused: %.40s", v.name, v.pilot_name);
    }
    // A scale of 0 means that none was given; applying it would flatten the figure to a point.
    if (v.scale_factor != 0.0f) v.pilot_frame->scene_frame_scale(v.scale_factor, v.scale_factor, v.scale_factor);
    v.pilot_frame->scene_frame_set_position(x + v.pilot_x, y + v.pilot_y, z + v.pilot_z);
    v.pilot_frame->component = v.component_count;
    v.pilot_name[0] = 0;
}

void vehicle_load_wing_model(VehicleObject& v) {
    if (!v.wing_frame) return;
    char path[kModelPathSize];
    std::snprintf(path, sizeof(path), "vehicles\\%s\\wing.x", v.name);
    if (!file_exists(path, ".xx") || skin_node_create_child(v.wing_frame, v.wing_model) != 0) return;
    if (v.wing_model->skin_node_load(path) != 0) log_printf("Failed to load %s", path);
    v.wing_model->animate = 0;
    if (v.scale_factor != 0.0f) v.wing_model->scene_frame_scale(v.scale_factor, v.scale_factor, v.scale_factor);
    if (vehicle_bind_wing_animations(v)) {
        Figure{v.wing_model, v.wing_anim_values}.play(kPilotClose);
        // Starting in state 8 lets vehicle_pose_canopy open the wing by running "close" backwards,
        // unless the fold says that it is collapsed.
        v.wing_anim_state = 8;
    }
}
