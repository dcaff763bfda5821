// Crew figures: keyframe-animated models on the body frame described by
// vehicles\<name>\pilot<N>.cfg. Each plays parts of its one animation track as
// the vehicle's inputs move (wheel or tiller with the roll input, a lever with
// the throttle, sheets and reefing with the sails) and an idle loop between.
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

#include "app/app.h"
#include "app/file_helpers.h"
#include "platform/files.h"
#include "scene/scene.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Keys of a crew file and the range they set: 0 first, 1 second.
struct RangeKey {
    const char* key;
    CrewRange range;
    // Index into `ranges[range]`, so a key's number lands directly in the first or second end.
    int end;
};

const RangeKey kRangeKeys[] = {
    {"[loop0]", kCrewLoop, 0},           {"[loop1]", kCrewLoop, 1},           {"[steer0]", kCrewSteer, 0},
    {"[steer1]", kCrewSteer, 1},         {"[throt0]", kCrewThrottle, 0},      {"[throt1]", kCrewThrottle, 1},
    {"[sailb0]", kCrewMainSheet, 0},     {"[sailb1]", kCrewMainSheet, 1},     {"[sails0]", kCrewJibSheet, 0},
    {"[sails1]", kCrewJibSheet, 1},      {"[reefb0]", kCrewMainReef, 0},      {"[reefb1]", kCrewMainReef, 1},
    {"[reefs0]", kCrewJibReef, 0},       {"[reefs1]", kCrewJibReef, 1},
};

struct FloatKey {
    const char* key;
    // A pointer to member, so one loop in `apply_key` can write whichever float the matching row
    // selects.
    float CrewFigure::*field;
};

// Only values stored exactly as written belong here; keys that need converting are handled one by
// one in `apply_key`.
const FloatKey kFloatKeys[] = {
    {"[alfa]", &CrewFigure::alfa},          {"[fps]", &CrewFigure::fps},
    {"[fps_rpm]", &CrewFigure::fps_rpm},    {"[scale_steer]", &CrewFigure::scale_steer},
    {"[scale_sailb]", &CrewFigure::scale_sailb}, {"[scale_sails]", &CrewFigure::scale_sails},
};

// Keys match without regard to case, and an unknown key falls through every test and changes
// nothing.
void apply_key(CrewFigure& f, const char* key, float value) {
    for (const RangeKey& k : kRangeKeys)
        if (strcasecmp(key, k.key) == 0) {
            f.ranges[k.range][k.end] = value;
            return;
        }
    for (const FloatKey& k : kFloatKeys)
        if (strcasecmp(key, k.key) == 0) {
            f.*k.field = value;
            return;
        }
    // The position is stored unscaled here and scaled once at the end of `crew_figure_parse`.
    // Further down, the delay goes from seconds to the milliseconds of the tick clock (1.5 becomes
    // 1500), the two flags are on for values above 0, and the throttle scale is kept as a
    // hundredth, which `act` multiplies back.
    if (strcasecmp(key, "[x_pos]") == 0) f.position.x = value;
    else if (strcasecmp(key, "[y_pos]") == 0) f.position.y = value;
    else if (strcasecmp(key, "[z_pos]") == 0) f.position.z = value;
    else if (strcasecmp(key, "[delay]") == 0) f.delay = static_cast<int32_t>(value * 1000.0f);
    else if (strcasecmp(key, "[auto_loop]") == 0) f.auto_loop = value > 0;
    else if (strcasecmp(key, "[auto_hide]") == 0) f.auto_hide = value > 0;
    else if (strcasecmp(key, "[scale_throt]") == 0) f.scale_throt = value * 0.01f;
}

// An input that is not connected reads as 0.
float input(const CrewFigure& f, CrewInput i) { return f.inputs[i] ? *f.inputs[i] : 0.0f; }

// A value mapped into a range's time: -1 gives the first end, +1 the second.
float range_time(const CrewFigure& f, CrewRange r, float c) {
    // With a range of 2 to 6 the span is 4 and the sum 8, so -1 gives 2, 0 gives 4 and +1 gives 6.
    const float d = (c * f.spans[r] + f.sums[r]) * 0.5f;
    // Inputs beyond -1..1 stop at the ends. The clamp expects the first end not to lie above the
    // second.
    return std::fmax(std::fmin(d, f.ranges[r][1]), f.ranges[r][0]);
}

// A sheet action: the track runs through its range, one loop per change of the sheet.
void haul(CrewFigure& f, CrewRange r, CrewInput i, float direction, bool wrap, float dt) {
    const float lo = f.ranges[r][0], hi = f.ranges[r][1];
    // A positive direction runs the track backwards, a negative one forwards.
    f.time -= sign_of(direction) * f.fps * dt;
    if (wrap) {
        // The input is recorded only when an end is passed. Until then `act` still sees the
        // difference and calls again on each update, which is what carries the motion through to
        // the end.
        if (f.time < lo) f.time = hi, f.last[i] = input(f, i);
        else if (f.time > hi) f.time = lo, f.last[i] = input(f, i);
    } else if (f.time < lo || f.time > hi) {
        f.time = clamp_value(f.time, lo, hi);
        f.last[i] = input(f, i);
    }
}

// A reefing action: one loop of the range per 0.2 of change of the sail's set.
void reef(CrewFigure& f, CrewRange r, CrewInput i, float dt) {
    // All actions share `time`, so it may still stand in another range; a value below this one is
    // lifted to its start.
    f.time = std::fmax(f.ranges[r][0], f.time + dt * f.fps);
    if (f.time > f.ranges[r][1]) {
        f.time = f.ranges[r][0];
        const float target = input(f, i);
        // Stepping towards the target gives one loop per step: from 0 to 0.5 the recorded value
        // goes 0.2, 0.4, 0.5, so three loops play. The track runs forwards whether the sail's set
        // grows or shrinks.
        f.last[i] += clamp_value(target - f.last[i], -0.2f, 0.2f);
    }
}

// The first action whose input moved acts; true when one did.
bool act(CrewFigure& f, float dt) {
    // The order of the tests is the priority, since only one action can drive the shared `time` in
    // an update.
    const float roll = input(f, kCrewRoll), throttle = input(f, kCrewThrottleInput);
    // A zero span switches an action off. The recorded value changes only when the action fires,
    // so slow movement adds up until it passes the threshold.
    if (f.spans[kCrewSteer] != 0 && std::fabs(roll - f.last[kCrewRoll]) > 0.02f) {
        float c = roll * f.scale_steer;
        // Keeps the signed fraction, so a scaled roll of 2.25 acts as 0.25 and a large scale
        // sweeps the range repeatedly.
        if (f.auto_loop) c = std::fmod(c, 1.0f);
        f.time = range_time(f, kCrewSteer, c);
        f.last[kCrewRoll] = roll;
        return true;
    }
    if (f.spans[kCrewThrottle] != 0 && std::fabs(throttle - f.last[kCrewThrottleInput]) > 0.02f) {
        float c = throttle * f.scale_throt * 100.0f;
        if (f.auto_loop) c = std::fmod(c, 1.0f);
        f.time = range_time(f, kCrewThrottle, c);
        f.last[kCrewThrottleInput] = throttle;
        return true;
    }
    const float main = input(f, kCrewMainSheetAngle), jib = input(f, kCrewJibSheetAngle);
    if (f.spans[kCrewMainSheet] != 0 && std::fabs(main - f.last[kCrewMainSheetAngle]) > 0.1f) {
        // With auto loop the direction follows the change of the sheet; without it, the sign of
        // the angle itself.
        haul(f, kCrewMainSheet, kCrewMainSheetAngle, f.auto_loop ? main - f.last[kCrewMainSheetAngle] : main,
             f.auto_loop, dt);
        return true;
    }
    if (f.spans[kCrewJibSheet] != 0 && std::fabs(jib - f.last[kCrewJibSheetAngle]) > 0.1f) {
        haul(f, kCrewJibSheet, kCrewJibSheetAngle, jib - f.last[kCrewJibSheetAngle], true, dt);
        return true;
    }
    if (f.spans[kCrewMainReef] != 0 && std::fabs(input(f, kCrewMainSet) - f.last[kCrewMainSet]) > 0.01f) {
        reef(f, kCrewMainReef, kCrewMainSet, dt);
        return true;
    }
    if (f.spans[kCrewJibReef] != 0 && std::fabs(input(f, kCrewJibSet) - f.last[kCrewJibSet]) > 0.01f) {
        reef(f, kCrewJibReef, kCrewJibSet, dt);
        return true;
    }
    return false;
}

// The model file of a figure, in the vehicle folder first; false when there is none.
bool crew_model_path(const VehicleObject& v, const CrewFigure& f, char* path, size_t size) {
    // The name comes from the crew file, so it is checked before it becomes part of a path.
    if (!is_safe_name(f.model_name, kVehicleNameSize - 1)) return false;
    std::snprintf(path, size, "pilots\\%s.x", f.model_name);
    vehicle_folder_first(v, path, size);
    return file_exists(path, size, ".xx");
}

void load_model(CrewFigure& f, const char* path, SceneFrame* parent) {
    if (anim_node_create_child(parent, f.model) != 0) return;
    // A failed load is only logged; the node stays and is still placed.
    if (f.model->anim_node_load(path) != 0) log_printf("Failed to load %s", path);
    f.model->scene_frame_set_position(f.position.x, f.position.y, f.position.z);
    f.model->scene_frame_set_rotation(f.alfa, 0, 0);
    f.model->scene_frame_scale(f.scale, f.scale, f.scale);
    if (f.auto_hide) {
        // Both distances follow the model's size, so they are set after the load: a radius of 2
        // gives 300 and 3.
        f.model->max_distance = 150.0f * f.model->radius;
        f.model->hide_distance = 1.5f * f.model->radius;
    }
}

}  // namespace

void crew_figure_parse(CrewFigure& f, const char* text, size_t length) {
    WordStream in(text, length);
    (void)in.word(f.model_name, sizeof(f.model_name));
    while (true) {
        // After the model name the file holds pairs with the value before its key; the first
        // incomplete pair ends the reading.
        const float value = in.bare_number();
        char key[kVehicleNameSize];
        if (in.failed() || !in.word(key, sizeof(key)) || !key[0]) break;
        apply_key(f, key, value);
    }
    // Worked out after the last key because the two ends may come in any order.
    for (int r = 0; r < kCrewRanges; ++r) {
        f.spans[r] = f.ranges[r][1] - f.ranges[r][0];
        f.sums[r] = f.ranges[r][1] + f.ranges[r][0];
    }
    // The caller must have set `scale` before parsing.
    f.position = f.position * f.scale;
}

void crew_figure_update(CrewFigure& f, int32_t now, float dt) {
    if (!f.model || !f.model->visible) return;
    if (act(f, dt)) {
        // Restarts the idle delay, so the loop waits until the inputs have been still for longer
        // than `delay`.
        f.last_tick = now;
        f.model->anim_node_set_time(f.time);
        return;
    }
    if (f.spans[kCrewLoop] == 0 || tick_difference(now, f.last_tick) <= f.delay) return;
    // A nonzero `fps_rpm` replaces `fps` and ties the idle speed to the throttle: none at zero,
    // backwards when negative.
    f.time += f.fps_rpm != 0 ? dt * f.fps_rpm * input(f, kCrewThrottleInput) : dt * f.fps;
    if (f.time > f.ranges[kCrewLoop][1]) {
        f.time = f.ranges[kCrewLoop][0];
        // Stamped only at the wrap, so a pass runs unbroken and the delay falls between passes.
        f.last_tick = now;
    } else if (f.time < f.ranges[kCrewLoop][0]) {
        f.time = f.ranges[kCrewLoop][1];
        f.last_tick = now;
    }
    f.model->anim_node_set_time(f.time);
}

void crew_figure_release(CrewFigure*& figure) {
    if (!figure) return;
    if (figure->model) {
        SceneFrame* model = figure->model;
        (void)scene_frame_release(model);
    }
    delete figure;
    figure = nullptr;
}

void vehicle_load_crew(VehicleObject& v) {
    // Old figures go first, so a repeated call replaces the crew, and the early return below
    // leaves it empty.
    for (CrewFigure*& c : v.crew) crew_figure_release(c);
    v.crew_count = 0;
    if (!is_safe_name(v.name, kVehicleNameSize - 1) || !v.body_frame) return;
    for (int n = 0; n < kMaxCrew; ++n) {
        char file[24];
        std::snprintf(file, sizeof(file), "pilot%d.cfg", n);
        std::vector<uint8_t> data;
        // The figures are numbered without gaps.
        if (!read_vehicle_file(v, file, data)) break;
        auto* f = new CrewFigure;
        // Without a scale factor the positions stand as written.
        f->scale = v.scale_factor != 0.0f ? v.scale_factor : 1.0f;
        crew_figure_parse(*f, reinterpret_cast<const char*>(data.data()), data.size());
        char path[kModelPathSize];
        if (!crew_model_path(v, *f, path, sizeof(path))) {
            delete f;
            // A figure without a model is skipped but the numbering goes on, so `pilot1.cfg` can
            // end up in slot 0.
            continue;
        }
        load_model(*f, path, v.body_frame);
        // The order must match `CrewInput`. The figures keep pointers into the vehicle, so it must
        // stay in place while they live.
        const float* inputs[kCrewInputs] = {&v.controls[kInputRoll], &v.controls[kInputThrottle],
                                            &v.main_sheet_angle,     &v.jib_sheet_angle,
                                            &v.main_sail_set,        &v.jib_sail_set};
        for (int i = 0; i < kCrewInputs; ++i) f->inputs[i] = inputs[i];
        v.crew[v.crew_count++] = f;
    }
}
