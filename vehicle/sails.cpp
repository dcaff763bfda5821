// Sails: their sheeting, by hand or trimmed to the apparent wind, the spinnaker's
// swing, the drive readings of the panel, the luffing, the set sails handed to
// the sail elements, and the sail parts of the model shown on the tack the
// wind gives, or furled.
#include <cmath>

#include "app/scene_frame.h"
#include "vehicle/vehicle_local.h"

namespace {

// The sheets go no farther out than this, rad.
constexpr float kSheetLimit = 1.5f;
// Sails are let out to the apparent wind angle less this, rad.
constexpr float kTrimMargin = 0.2f;
// Luffing: head to wind within this angle (rad) above this apparent wind speed (m/s).
constexpr float kLuffAngle = 0.25f, kLuffSpeed = 5.0f;

// Eases a manual sheet back towards 0 when it is let out beyond the wind angle, and once
// more when it lies on the windward side; the wind is forward of the beam.
void ease(float& sheet, float w, float k) {
    if (std::fabs(w) < std::fabs(sheet)) sheet -= sheet * k;
    if (w * sheet > 0.0f) sheet -= sheet * k;
}

// The sail's force along the hull's heading, as a share of the force.
float drive(const VehicleObject& v, const RigidBody* sail) {
    if (!sail || !v.body_frame) return 0.0f;
    const Vec3 z = matrix_row(v.body_frame->world, 2);
    return vec3_dot(sail->force, z) / std::fmax(1.0f, vec3_length(sail->force));
}

// The sail is shown on the left-tack form: the wrapped angle of the wind to the sheet.
bool left_tack(const VehicleObject& v, float sheet) { return wrap_angle(v.drift + kPi + sheet) > 0.0f; }

// The set parts of one sail on the tack side, or the furled ones.
struct SailParts {
    int set[3], left[3], right[3], furled[3];
};
constexpr SailParts kMainParts = {{kSlotSailB, kSlotSailB2, kSlotSailB3},
                                  {kSlotSailBL, kSlotSailB2L, kSlotSailB3L},
                                  {kSlotSailBR, kSlotSailB2R, kSlotSailB3R},
                                  {kSlotSailBF, kSlotSailB2F, kSlotSailB3F}};
constexpr SailParts kJibParts = {{kSlotSailS, kSlotSailS2, kSlotSailS3},
                                 {kSlotSailSL, kSlotSailSL2, kSlotSailSL3},
                                 {kSlotSailSR, kSlotSailSR2, kSlotSailSR3},
                                 {kSlotSailSF, kSlotSailSF2, kSlotSailSF3}};

void show_tack(VehicleObject& v, const SailParts& p, bool left) {
    for (int i = 0; i < 3; ++i) {
        vehicle_part_set_visible(v, p.left[i], left);
        vehicle_part_set_visible(v, p.right[i], !left);
    }
}

void show_sail(VehicleObject& v, const SailParts& p, float set, float sheet) {
    const bool furled = set == 0.0f;
    for (int i = 0; i < 3; ++i) {
        vehicle_part_set_visible(v, p.furled[i], furled);
        vehicle_part_set_visible(v, p.set[i], !furled);
    }
    if (furled) {
        for (int i = 0; i < 3; ++i) vehicle_part_set_visible(v, p.left[i], false), vehicle_part_set_visible(v, p.right[i], false);
    } else {
        show_tack(v, p, left_tack(v, sheet));
    }
}

// One set sail's pose: it slams over on a jibe and swings about the mast; the main sail
// is lowered along the mast by its set, the jib rolled along its own z.
void pose_sail(VehicleObject& v, const SailParts& p, float set, float sheet, bool& side, bool main) {
    if (set == 0.0f) return;
    const bool left = left_tack(v, sheet);
    if (left != side) vehicle_play_sound(v, kSoundChuter, 0);
    side = left;
    show_tack(v, p, left);
    for (int i = 0; i < 3; ++i)
        for (int slot : {p.set[i], p.left[i], p.right[i]})
            vehicle_part_turn_y_stretch(v, slot, sheet, main ? set : 1.0f, main ? 1.0f : set);
}

}  // namespace

void vehicle_update_sails(VehicleObject& v, VehicleWorld& world, bool automatic) {
    if (!v.has_sails) return;
    const float dt = world.frame_time, k = 5.0f * dt;
    const float w = v.drift;
    const bool main_dragged = v.drag_control == kControlMainSail, jib_dragged = v.drag_control == kControlJibSail;
    if (automatic && !main_dragged && !jib_dragged) {
        const float target = -sign_of(w) * std::fmin(kHalfPi, std::fmax(0.0f, std::fabs(w) - kTrimMargin));
        v.main_sheet_angle += (target - v.main_sheet_angle) * k;
        v.jib_sheet_angle += (target - v.jib_sheet_angle) * k;
    } else {
        const float step = -sign_of(wrap_angle(w + kPi + v.main_sheet_angle)) * v.controls[kInputPitch] * dt;
        v.main_sheet_angle = clamp_value(v.main_sheet_angle + step, -kSheetLimit, kSheetLimit);
        v.jib_sheet_angle = clamp_value(v.jib_sheet_angle + step, -kSheetLimit, kSheetLimit);
        if (std::fabs(w) < kHalfPi) {
            if (!main_dragged) ease(v.main_sheet_angle, w, k);
            if (!jib_dragged) ease(v.jib_sheet_angle, w, k);
        }
    }
    float& spinnaker = v.part_anim_e[2];
    spinnaker += (wrap_angle(kPi - w) - spinnaker) * k;
    if (v.main_sail) v.main_sail_drive = drive(v, v.main_sail);
    if (v.jib_sail) v.jib_drive = drive(v, v.jib_sail);
    if (v.true_airspeed > kLuffSpeed && std::fabs(w) < kLuffAngle && std::fmax(v.main_sail_set, v.jib_sail_set) > 0.0f)
        vehicle_play_sound(v, kSoundFlutter, 0);
}

void vehicle_set_sails(VehicleObject& v) {
    if (!v.has_sails) return;
    const auto give = [&v](RigidBody& e) {
        if (e.control == ControlCode::main) e.lift_scale = v.main_sail_set;
        if (e.control == ControlCode::jib) e.lift_scale = v.jib_sail_set;
        if (e.control == ControlCode::spin) e.active = v.spinnaker_set;
    };
    if (v.element_count > 0) {
        for (int32_t i = 0; i < v.element_count && i < kMaxElements; ++i)
            if (v.elements[i]) give(*v.elements[i]);
    } else {
        if (v.main_sail) v.main_sail->lift_scale = v.main_sail_set;
        if (v.jib_sail) v.jib_sail->lift_scale = v.jib_sail_set;
        if (v.spin_sail) v.spin_sail->active = v.spinnaker_set;
    }
    show_sail(v, kMainParts, v.main_sail_set, v.main_sheet_angle);
    show_sail(v, kJibParts, v.jib_sail_set, v.jib_sheet_angle);
}

void vehicle_animate_sail_parts(VehicleObject& v) {
    if (v.part_models[kSlotSpin]) {
        vehicle_part_set_visible(v, kSlotSpin, v.spinnaker_set);
        vehicle_part_turn_y(v, kSlotSpin, v.part_anim_e[2]);
    }
    pose_sail(v, kMainParts, v.main_sail_set, v.main_sheet_angle, v.main_sail_side, true);
    pose_sail(v, kJibParts, v.jib_sail_set, v.jib_sheet_angle, v.jib_sail_side, false);
    // The helmsman sits to windward, where he sees ahead past the luff: an eye point off the
    // centre line crosses over with the boom, which on the left tack swings out to the left.
    if (v.view_frame && v.main_sail_set > 0.0f) {
        const Matrix& eye = v.view_frame->local;
        const float x = std::fabs(eye._41);
        if (x > 0.0f) v.view_frame->scene_frame_set_position(v.main_sail_side ? x : -x, eye._42, eye._43);
    }
}
