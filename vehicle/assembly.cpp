// Per-type assembly: the derived values every type shares, the named scene
// frames and models on the first call, the root element, bumper points, wheel
// binding, and the choice of the default tree by type. The trees themselves
// are in trees_flying.cpp and trees_surface.cpp.
#include <cmath>
#include <cstdio>
#include <new>

#include "app/app.h"
#include "app/effects.h"
#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Lengths and positions beyond this many metres are taken as this; masses, areas,
// powers and forces beyond kMaxAmount likewise. Keeps products such as
// mass x span^2 finite for any file.
constexpr float kMaxLength = 10000.0f;
constexpr float kMaxAmount = 1.0e9f;

// NaN and both infinities become 0, because a clamp cannot repair a NaN. Finite values keep their
// sign: -25000 with a limit of 10000 gives -10000.
float bounded(float x, float limit) {
    if (!std::isfinite(x)) return 0.0f;
    return clamp_value(x, -limit, limit);
}

using V = VehicleObject;
// Pointers to members let one loop bound every listed field. A configuration value that a set-up
// starts to read has to be added here or to kAmounts, or it reaches the trees unbounded.
// Coefficients, angles and rates share the length limit.
float V::* const kLengths[] = {
    &V::wing_span, &V::wing_height, &V::wing_dihedral, &V::wing_al0, &V::wing_alm, &V::wing_cla, &V::wing_cd0,
    &V::wing_cdi, &V::main_gear_x, &V::main_gear_y, &V::main_gear_z, &V::nose_gear_y, &V::nose_gear_z,
    &V::cable_x, &V::cable_y, &V::cable_z, &V::hook_x, &V::hook_y, &V::hook_z, &V::rotor_radius,
    &V::rotor_chord, &V::rotor_height, &V::rotor_cla, &V::rotor_cd0, &V::rotor_cdi, &V::rotor_al0,
    &V::rotor_alm, &V::rotor_tilt, &V::boat_length, &V::boat_alt, &V::boat_cgy, &V::hydro_cruise,
    &V::hydro_angle, &V::hydro_alt, &V::clmax_sailb, &V::clmax_sails, &V::pilot_x, &V::pilot_y, &V::pilot_z,
    &V::camera_x, &V::camera_y, &V::camera_z, &V::wing_x, &V::wing_y, &V::wing_z, &V::body_cd,
    &V::steer_angle, &V::thrust_angle, &V::gear_min_kf, &V::gear_max_kf, &V::sink_max, &V::max_tilt,
    &V::gas_temperature, &V::input_rate, &V::output_rate,
};
float V::* const kAmounts[] = {
    &V::mass, &V::wing_sur, &V::body_area, &V::sur_sailb, &V::sur_sails, &V::sur_spin, &V::crew_mass,
    &V::rotor_mass, &V::volume, &V::fuel_time, &V::rpm_max, &V::rpm_min, &V::motor_hp, &V::prop_diam,
    &V::max_thrust, &V::max_altitude, &V::spool_rpm,
};

// The configuration values the set-ups read, made finite and bounded.
void bound_tree_inputs(VehicleObject& v) {
    for (float V::*m : kLengths) v.*m = bounded(v.*m, kMaxLength);
    for (float V::*m : kAmounts) v.*m = bounded(v.*m, kMaxAmount);
    // These floors come after the bounding, so a mass or area that was not finite and became 0 is
    // caught too. The weight, the box inertia and the reference speed all build on them.
    if (v.mass < 1.0f) v.mass = 1.0f;
    if (v.wing_sur < 1.0f) v.wing_sur = 1.0f;
    v.model_box_min = {bounded(v.model_box_min.x, kMaxLength), bounded(v.model_box_min.y, kMaxLength),
                       bounded(v.model_box_min.z, kMaxLength)};
    v.model_box_max = {bounded(v.model_box_max.x, kMaxLength), bounded(v.model_box_max.y, kMaxLength),
                       bounded(v.model_box_max.z, kMaxLength)};
}

bool is_flying_wing_type(int32_t t) {
    return t == kHangGlider || t == kTrike || t == kParaGlider || t == kParaplane || t == kUltraLight ||
           t == kGlider || t == kAirplane;
}

// Solves weight = 0.5 * 1.2 * area * speed^2 for the speed. A weight of 9810 N on 10 m2 gives
// sqrt(9810 / 6), about 40.4 m/s. The area floor prevents a division by zero.
float wing_reference_speed(float weight, float area) {
    return std::sqrt(weight / (0.5f * 1.2f * std::fmax(area, 0.01f)));
}

// Needs v.weight to be set already. Rotor types have their wing_sur replaced by the rotor disc
// area, so later readers see the disc and not the configured wing. Hulls use sqrt(g * length / 2
// pi): 10 m gives about 3.95 m/s. Types without a branch keep the speed they came with. The
// closing test is negated so that a NaN also ends at the minimum.
void reference_speed(VehicleObject& v) {
    const int32_t t = v.type;
    if (is_flying_wing_type(t)) {
        v.ref_speed = wing_reference_speed(v.weight, v.wing_sur);
    } else if (t == kAutogyro || t == kHelicopter) {
        const float r = std::fmax(std::fabs(v.rotor_radius), kMinRotorRadius);
        v.wing_sur = kPi * r * r;
        v.ref_speed = wing_reference_speed(v.weight, v.wing_sur);
    } else if (t == kBoat || t == kSub) {
        v.ref_speed = std::sqrt(9.81f * std::fmax(v.boat_length, 0.0f) / (2.0f * kPi));
    }
    // A reference speed of 0 would divide the hull drag and the placement speed by 0.
    if (!(v.ref_speed >= kMinReferenceSpeed)) v.ref_speed = kMinReferenceSpeed;
}

bool make_frame(SceneFrame* parent, SceneFrame*& frame, const char* name, float x, float y, float z) {
    if (!scene_frame_create_child(parent, frame, name)) return false;
    frame->scene_frame_set_position(x, y, z);
    return true;
}

// The six named frames of the frame table; false (the made ones released) when one
// cannot be made.
bool create_frames(VehicleObject& v) {
    // The parent decides what moves together. Normally the pilot hangs from the body frame; a hang
    // glider's pilot hangs from the mass frame instead, beside a body frame raised by wing_height,
    // which is why the same height is added to the pilot's y.
    const bool hang = v.type == kHangGlider, para = v.type == kParaGlider;
    bool ok = make_frame(nullptr, v.mass_frame, "mass_frame", 0, 0, 0) &&
              make_frame(v.mass_frame, v.body_frame, "body_frame", 0, hang ? v.wing_height : 0.0f, 0);
    if (ok && para) ok = make_frame(v.body_frame, v.wing_frame, "wing_frame", v.wing_x, v.wing_y, v.wing_z);
    if (ok) {
        if (hang)
            ok = make_frame(v.mass_frame, v.pilot_frame, "pilot_frame", v.pilot_x, v.pilot_y + v.wing_height,
                            v.pilot_z);
        else
            ok = make_frame(v.body_frame, v.pilot_frame, "pilot_frame", v.pilot_x, v.pilot_y, v.pilot_z);
    }
    // For hang gliders and paragliders the view follows the pilot frame, so it must be made after
    // that frame; for the other types it is fixed to the body.
    if (ok)
        ok = make_frame(hang || para ? v.pilot_frame : v.body_frame, v.view_frame, "view_frame", v.camera_x,
                        v.camera_y, v.camera_z);
    if (ok) ok = make_frame(v.body_frame, v.smoke_frame, "smoke_frame", 0, 0, 0);
    if (!ok) {
        log_printf("Failed to load %s: no memory for its frames", v.name);
        // The other frames all descend from mass_frame, so releasing it takes them along and their
        // pointers must not be kept.
        scene_frame_release(v.mass_frame);
        v.body_frame = v.wing_frame = v.pilot_frame = v.view_frame = v.smoke_frame = nullptr;
        return false;
    }
    add_to_managed_frame(*v.mass_frame);
    v.mass_frame->scene_frame_update_transform();
    return true;
}

// Autopilot gain of a fixed-wing tree read from a file: its inertia against the box rule's.
void derive_autopilot_gain(VehicleObject& v) {
    // A gain other than exactly 1 is taken as already chosen and stays, so repeated set-ups do not
    // derive it again.
    if (v.auto_pilot_gain != 1.0f || !v.root_body) return;
    float a, b, c;
    model_extents(v, a, b, c);
    const RigidBody& r = *v.root_body;
    const float m = std::fmax(r.mass, 1e-6f);
    // The divisor is the inertia vehicle_set_box_inertia would give this mass, so a root built by
    // that rule scores 1 and one with half the inertia scores 0.5. Change both formulas together.
    const float g1 = r.i_xx / (m * (b + c) * (b + c) / 12.0f);
    const float g2 = r.i_yy / (m * (c + a) * (c + a) / 12.0f);
    // The smaller ratio wins, so the axis that is easiest to turn sets the gain. The result is
    // kept at 0.1 or more, and a ratio that is not finite falls back to 1.
    const float g = std::fmin(g1, g2);
    v.auto_pilot_gain = std::isfinite(g) ? std::fmax(g, 0.1f) : 1.0f;
}

}  // namespace

// Each side is at least 1 m, so an empty or inverted model box still gives usable inertias and
// divisors.
void model_extents(const VehicleObject& v, float& a, float& b, float& c) {
    a = std::fmax(v.model_box_max.x - v.model_box_min.x, 1.0f);
    b = std::fmax(v.model_box_max.y - v.model_box_min.y, 1.0f);
    c = std::fmax(v.model_box_max.z - v.model_box_min.z, 1.0f);
}

// Uses the square of the summed sides over 12. Mass 12 with sides 1, 2 and 3 gives i_xx = 25, i_yy
// = 16 and i_zz = 9.
void vehicle_set_box_inertia(VehicleObject& v, RigidBody& root) {
    float a, b, c;
    model_extents(v, a, b, c);
    root.mass = v.mass;
    root.i_xx = v.mass * (b + c) * (b + c) / 12.0f;
    root.i_yy = v.mass * (c + a) * (c + a) / 12.0f;
    root.i_zz = v.mass * (b + a) * (b + a) / 12.0f;
}

bool vehicle_is_surface_type(const VehicleObject& v) {
    return v.type == kAuto || v.type == kBoat || v.type == kSub;
}

TreeBuilder::TreeBuilder(VehicleObject& vehicle) : v(vehicle) {}

// Never returns null: when memory runs out the caller gets the scratch element, so tree code can
// go on writing without checks, and the cleared ok flag makes finish report the failure. On
// success the vehicle's root_body points to the new element.
RigidBody* TreeBuilder::root(float ixx, float iyy, float izz) {
    RigidBody* r = new (std::nothrow) RigidBody;
    if (!r) {
        ok = false;
        rigid_body_construct(scratch);
        return &scratch;
    }
    rigid_body_construct(*r);
    r->kind = ElementKind::body;
    std::snprintf(r->name, sizeof(r->name), "%s", v.name);
    r->mass = v.mass;
    r->i_xx = ixx;
    r->i_yy = iyy;
    r->i_zz = izz;
    v.root_body = r;
    return r;
}

// The ones are placeholders that the box rule overwrites at once. If root failed, the values land
// in the scratch element and do no harm.
RigidBody* TreeBuilder::box_root() {
    RigidBody* r = root(1, 1, 1);
    vehicle_set_box_inertia(v, *r);
    return r;
}

// A null or scratch parent counts as a failure, so once a branch fails everything below it fails
// as well and nothing is attached to scratch. Scratch is constructed anew on each failure, so
// values from an earlier one do not linger.
RigidBody* TreeBuilder::add(RigidBody* parent, float x, float y, float z, ElementKind kind, const char* name) {
    RigidBody* e = parent && parent != &scratch ? rigid_body_add_child_at(parent, x, y, z, kind, name) : nullptr;
    if (e) return e;
    ok = false;
    rigid_body_construct(scratch);
    return &scratch;
}

void TreeBuilder::wing_values(RigidBody& e) const {
    e.wing_al0 = v.wing_al0;
    e.wing_alm = v.wing_alm;
    e.wing_cd0 = v.wing_cd0;
    e.wing_cdi = v.wing_cdi;
    e.wing_cla = v.wing_cla;
}

// Copies the current fuel as well as the capacity, so v.fuel_left must be set before the tree is
// built; vehicle_type_setup does that.
void TreeBuilder::motor_values(RigidBody& e) const {
    e.fuel_left = v.fuel_left;
    e.fuel_time = v.fuel_time;
    e.rpm_max = v.rpm_max;
    e.rpm_min = v.rpm_min;
    e.motor_hp = v.motor_hp;
    e.prop_diam = v.prop_diam;
    e.max_thrust = v.max_thrust;
    e.max_altitude = v.max_altitude;
    e.motor_type = motor_type_of(v.engine_type);
    e.num_props = v.num_props;
}

// The single place where a failed allocation surfaces. A partial tree is deleted whole, so the
// vehicle is never left with some of its elements; a complete one is refreshed before anyone reads
// it.
bool TreeBuilder::finish() {
    if (ok) {
        if (v.root_body) rigid_body_refresh(*v.root_body);
        return true;
    }
    log_printf("Failed to load %s: no memory for its element tree", v.name);
    vehicle_delete_elements(v);
    return false;
}

// Numbers outside the enumeration become a propeller engine, so a bad file value cannot produce an
// enumerator the engine code does not know.
MotorType motor_type_of(int32_t engine_type) {
    if (engine_type < 0 || engine_type > static_cast<int32_t>(MotorType::amphib)) return MotorType::prop;
    return static_cast<MotorType>(engine_type);
}

// Places bumpers on the outline of the model box, shifted by dx, dy, dz. The side points sit at
// three quarters of the end's z: with dz = 0 and hi.z = 4 the nose is at 4 and the front sides at
// 3. Each point's yaw faces outward.
void vehicle_add_bumper_points(VehicleObject& v, TreeBuilder& b, float dx, float dy, float dz) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    struct Point {
        float x, y, z, yaw;
    };
    const Point points[6] = {
        {0.0f, dy, dz + hi.z, 0.0f},
        {dx + lo.x, dy, 0.75f * (dz + hi.z), -0.7f},
        {dx + hi.x, dy, 0.75f * (dz + hi.z), 0.7f},
        {dx + lo.x, dy, 0.75f * (dz + lo.z), kPi + 0.7f},
        {dx + hi.x, dy, 0.75f * (dz + lo.z), kPi - 0.7f},
        {0.0f, dy, dz + lo.z, kPi},
    };
    // Only the first three entries, the nose and the front sides, are used by types other than
    // boats and submarines, so the order of the table matters.
    const int count = (v.type == kBoat || v.type == kSub) ? 6 : 3;
    for (int i = 0; i < count; ++i) {
        RigidBody* e = b.add(v.root_body, points[i].x, points[i].y, points[i].z, ElementKind::bumper, "bumper_point");
        rigid_body_set_angles(*e, points[i].yaw, 0.0f, 0.0f);
        e->on_object = i == 0;  // the nose bumper also tests plants (full bumper)
    }
}

// Matches wheel elements to the wheel part models by horizontal distance; height is ignored.
// Without a root element it does nothing and leaves the old bindings.
void vehicle_bind_wheel_parts(VehicleObject& v, RigidBody* const* list, int32_t count) {
    if (!v.root_body) return;
    // The root takes the mass frame's transform and is refreshed before any wheel position is read
    // below; keep this order.
    if (v.mass_frame) v.root_body->local = v.mass_frame->local;
    rigid_body_refresh(*v.root_body);
    // All slots are emptied first, so no binding to an element of an earlier tree survives.
    for (int s = kSlotWheel1; s <= kSlotWheel8; ++s) v.wheel_parts[s - kSlotWheel1] = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        RigidBody* e = list[i];
        if (!e || e->kind != ElementKind::wheel) continue;
        const Vec3 p = e->position;
        // A part has to lie less than 1 m from the wheel to be bound at all.
        float best = 1.0f;
        for (int s = kSlotWheel1; s <= kSlotWheel8; ++s) {
            const SceneFrame* part = v.part_models[s];
            if (!part) continue;
            const float dx = part->scene_frame_pos_x() - p.x, dz = part->scene_frame_pos_z() - p.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d < best) {
                v.wheel_parts[s - kSlotWheel1] = e;
                best = d;
            }
        }
    }
}

// Runs the assembly in order: bound the inputs, derive the shared values, make frames and models,
// measure, then build the tree. It may be called again: existing frames and models are kept, and
// an existing root element means no new tree. Types outside the known range succeed with nothing
// done. False means memory ran out.
bool vehicle_type_setup(VehicleObject& v) {
    if (v.type < kHangGlider || v.type > kBalloon) return true;
    bound_tree_inputs(v);
    v.weight = v.mass * 9.81f;
    // Runs on every call, so a repeated set-up also refills the tank.
    v.fuel_left = v.fuel_time;
    if (v.type == kHangGlider || v.type == kTrike) v.weight_shift = 1;
    // Must follow the weight, which it divides by the area.
    reference_speed(v);

    const bool had_frames = v.mass_frame != nullptr;
    if (!had_frames) {
        if (!create_frames(v)) return false;
        vehicle_load_models(v);
        bound_tree_inputs(v);  // the part models may have moved the gear
    }

    // Done on every call and before the tree check, so a tree that already exists gets the same
    // alignment or hull measurement as one about to be built.
    switch (v.type) {
        case kAuto: vehicle_align_auto(v); break;
        case kBoat:
        case kSub: vehicle_measure_hull(v); break;
        default: break;
    }
    if (v.root_body) {
        if (v.type == kUltraLight || v.type == kGlider || v.type == kAirplane) derive_autopilot_gain(v);
        return true;
    }

    // The builders return nothing; their failures collect in b and come out through finish.
    TreeBuilder b(v);
    switch (v.type) {
        case kHangGlider:
        case kTrike: build_weight_shift_tree(v, b); break;
        case kParaGlider:
        case kParaplane: build_para_wing_tree(v, b); break;
        case kUltraLight:
        case kGlider:
        case kAirplane: build_fixed_wing_tree(v, b); break;
        case kAutogyro:
        case kHelicopter: build_rotorcraft_tree(v, b); break;
        case kAuto: build_auto_tree(v, b); break;
        case kBoat: build_boat_tree(v, b); break;
        case kSub: build_sub_tree(v, b); break;
        case kBalloon: build_balloon_tree(v, b); break;
        default: break;
    }
    return b.finish();
}
