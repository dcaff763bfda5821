// Default element trees of the flying types without an element file: the
// weight-shift wing (hang glider, trike), the para wing (para glider,
// paraplane), the fixed wing (ultralight, glider, airplane) and the
// rotorcraft (autogyro, helicopter). Creation order matters: the contact
// constants reach only the contact elements made before them.
#include <cmath>

#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Contact radius of the flying types' gear, m.
constexpr float kFlyingContactRadius = 0.1f;

// Inertia spans below a metre are taken as a metre, so no inertia becomes 0.
float inertia_length(float x) { return std::fmax(std::fabs(x), 1.0f); }

// Hangs the gear on v.root_body, so each builder makes the root first. Skids or floats give four
// contact points, a pair at the main gear and a pair at the nose gear's station, and leave the
// gear slots untouched; otherwise three wheels fill the slots that gear_codes reads.
void landing_gear(VehicleObject& v, TreeBuilder& b) {
    RigidBody* r = v.root_body;
    if (v.has_skids || v.has_floats) {
        b.add(r, -v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::point, "main_skid");
        b.add(r, v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::point, "main_skid");
        b.add(r, -v.main_gear_x, v.nose_gear_y, v.nose_gear_z, ElementKind::point, "main_skid");
        b.add(r, v.main_gear_x, v.nose_gear_y, v.nose_gear_z, ElementKind::point, "main_skid");
        return;
    }
    v.main_gear_left = b.add(r, -v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::wheel, "main_gear");
    v.main_gear_right = b.add(r, v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::wheel, "main_gear");
    v.nose_gear = b.add(r, 0.0f, v.nose_gear_y, v.nose_gear_z, ElementKind::wheel, "nose_gear");
}

// The builders call this last because it works on slots filled earlier; the null tests cover gear
// that has no wheels. A third wheel ahead of the origin gets nosew, while one behind it or exactly
// at z 0 gets tailw.
void gear_codes(VehicleObject& v) {
    if (v.nose_gear) v.nose_gear->control = v.nose_gear_z > 0.0f ? ControlCode::nosew : ControlCode::tailw;
    if (v.main_gear_left) v.main_gear_left->control = ControlCode::brake;
    if (v.main_gear_right) v.main_gear_right->control = ControlCode::brake;
}

// A point that needs the gear's contact constants must be added before this call. The builders
// place it after the gear and bumper points and before the wings, canopy or rotor.
void contacts(VehicleObject& v) {
    rigid_body_tune_contacts(*v.root_body, v.mass, kFlyingContactRadius, v.has_floats != 0);
}

void engine(VehicleObject& v, TreeBuilder& b) {
    if (!v.has_engine) return;
    v.first_motor = b.add(v.root_body, 0, 0, 0, ElementKind::motor, "prop_motor");
    b.motor_values(*v.first_motor);
    v.first_motor->control = ControlCode::engine;
}

void cables(VehicleObject& v, TreeBuilder& b, const Vec3& tow, const Vec3& hook) {
    v.tow_cable = b.add(v.root_body, tow.x, tow.y, tow.z, ElementKind::cable, "tow_cable");
    v.hook_cable = b.add(v.root_body, hook.x, hook.y, hook.z, ElementKind::hook, "hook_cable");
}

Vec3 cable_point(const VehicleObject& v) { return {v.cable_x, v.cable_y, v.cable_z}; }
Vec3 hook_point(const VehicleObject& v) { return {v.hook_x, v.hook_y, v.hook_z}; }

// A tail surface with the vehicle's wing values at incidence 0.
RigidBody* tail_surface(TreeBuilder& b, RigidBody* parent, float x, float y, float z, const char* name,
                        float area, bool fin) {
    RigidBody* e = b.add(parent, x, y, z, ElementKind::wing, name);
    if (fin) rigid_body_set_angles(*e, 0, 0, kHalfPi);
    // The incidence and area are assigned after wing_values so that they stand over whatever it
    // writes for the main wing.
    b.wing_values(*e);
    e->wing_al0 = 0.0f;
    e->wing_sur = area;
    return e;
}

// Makes one wing panel. Callers pass each panel's share of the area, which is why it is set after
// wing_values. Yaw gives the sweep and roll the dihedral.
RigidBody* main_wing(TreeBuilder& b, RigidBody* parent, float x, const char* name, float yaw, float roll,
                     float area, bool positive) {
    RigidBody* e = b.add(parent, x, 0, 0, ElementKind::wing, name);
    rigid_body_set_angles(*e, yaw, 0, roll);
    b.wing_values(*e);
    e->wing_sur = area;
    e->positive_cl = positive;
    return e;
}

void rotor_values(const VehicleObject& v, RigidBody& e) {
    e.wing_cla = v.rotor_cla;
    e.wing_cd0 = v.rotor_cd0;
    e.wing_cdi = v.rotor_cdi;
    e.wing_al0 = v.rotor_al0;
    e.num_blades = v.num_blades;
}

}  // namespace

void build_weight_shift_tree(VehicleObject& v, TreeBuilder& b) {
    const float span = v.wing_span, s = v.wing_sur, h = v.wing_height;
    // The same inertia serves all three axes: mass 200 and span 10 give 200 * 100 / 16 = 1250,
    // while a span of 0.5 counts as 1 and gives 12.5.
    const float i = v.mass * inertia_length(span) * inertia_length(span) / 16.0f;
    b.root(i, i, i);
    landing_gear(v, b);
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    contacts(v);
    // The bar is the parent of the wings, tail surfaces and outline points, so the weight code
    // acts on one frame that carries them all.
    RigidBody* bar = b.add(v.root_body, 0, h, 0.25f * h, ElementKind::frame, "control_bar");
    v.control_frame = bar;
    bar->control = ControlCode::weight;
    b.add(bar, -0.5f * span, 0, -0.1f * span, ElementKind::point, "body_point");
    b.add(bar, 0.5f * span, 0, -0.1f * span, ElementKind::point, "body_point");
    b.add(bar, 0, 0, -0.2f * span, ElementKind::point, "body_point");
    b.add(bar, 0, 0, 0.15f * span, ElementKind::point, "body_point");
    b.add(bar, 0, h, 0, ElementKind::point, "body_point");
    // Each half holds half the area a quarter span out, with mirrored sweep. The control codes are
    // crossed, left wing wingr and right wing wingl, the reverse of the fixed wing tree.
    v.left_wing = main_wing(b, bar, -0.25f * span, "left_wing", -0.25f, 0, 0.5f * s, true);
    v.left_wing->control = ControlCode::wingr;
    v.right_wing = main_wing(b, bar, 0.25f * span, "right_wing", 0.25f, 0, 0.5f * s, true);
    v.right_wing->control = ControlCode::wingl;
    v.horiz_stab = tail_surface(b, bar, 0, 0, -span, "horiz_stab", 0.1f * s, false);
    v.horiz_stab->control = ControlCode::canard;
    v.vert_stab = tail_surface(b, bar, 0, 0, -0.5f * span, "vert_stab", 0.1f * s, true);
    engine(v, b);
    cables(v, b, cable_point(v), hook_point(v));
    gear_codes(v);
}

void build_para_wing_tree(VehicleObject& v, TreeBuilder& b) {
    const float span = v.wing_span, s = v.wing_sur;
    const float i = v.mass * inertia_length(span) * inertia_length(span) / 16.0f;
    b.root(i, i, i);
    landing_gear(v, b);
    // The harness point mirrors the nose gear's height about the origin: a gear at y -0.8 puts it
    // at 0.8. Made before contacts, it is tuned with the gear.
    b.add(v.root_body, 0, -v.nose_gear_y, 0, ElementKind::point, "harness");
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    contacts(v);
    RigidBody* canopy = b.add(v.root_body, 0, span, -0.1f * span, ElementKind::frame, "canopy");
    v.control_frame = canopy;
    canopy->control = ControlCode::parawing;
    // The outer panels roll in the opposite sense to a positive dihedral in the fixed wing tree,
    // so the canopy arches down towards its tips.
    v.left_wing = main_wing(b, canopy, -0.25f * span, "left_wing", 0, 0.5f, 0.5f * s, true);
    v.left_wing->control = ControlCode::wingr;
    v.right_wing = main_wing(b, canopy, 0.25f * span, "right_wing", 0, -0.5f, 0.5f * s, true);
    v.right_wing->control = ControlCode::wingl;
    // The middle panel takes the horiz_stab slot and gets no control code. Three panels of half
    // the area add up to 1.5 times wing_sur.
    v.horiz_stab = main_wing(b, canopy, 0, "middle_wing", 0, 0, 0.5f * s, true);
    v.vert_stab = tail_surface(b, v.root_body, 0, 0, -0.25f * span, "vert_stab", 0.1f * s, true);
    engine(v, b);
    cables(v, b, cable_point(v), hook_point(v));
    gear_codes(v);
}

void build_fixed_wing_tree(VehicleObject& v, TreeBuilder& b) {
    const float span = v.wing_span, s = v.wing_sur;
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    RigidBody* r = b.box_root();
    b.add(r, lo.x, 0, 0, ElementKind::point, "body_point");
    b.add(r, hi.x, 0, 0, ElementKind::point, "body_point");
    b.add(r, 0, 0, lo.z, ElementKind::point, "body_point");
    b.add(r, 0, 0, hi.z, ElementKind::point, "body_point");
    b.add(r, 0, hi.y, lo.z, ElementKind::point, "body_point");
    landing_gear(v, b);
    // With floats landing_gear makes no wheels, which leaves the nose_gear slot free. These
    // upright water fins set their own drag and area instead of using wing_values: a wing area of
    // 16 gives 0.16 and 0.016.
    if (v.has_floats) {
        RigidBody* fin = b.add(r, 0, v.main_gear_y, v.main_gear_z, ElementKind::wing, "vert_body");
        rigid_body_set_angles(*fin, 0, 0, kHalfPi);
        fin->wing_cd0 = 0.01f;
        fin->is_hydro = true;
        fin->wing_sur = 0.01f * s;
        v.vert_body = fin;
        RigidBody* nose = b.add(r, 0, v.nose_gear_y, v.nose_gear_z, ElementKind::wing, "vert_stab");
        rigid_body_set_angles(*nose, 0, 0, kHalfPi);
        nose->wing_cd0 = 0.01f;
        nose->is_hydro = true;
        nose->wing_sur = 0.001f * s;
        v.nose_gear = nose;  // the float plane steers this fin through the nose-wheel slot
    }
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    contacts(v);
    v.left_wing = main_wing(b, r, -0.25f * span, "left_wing", 0, -v.wing_dihedral, 0.5f * s, false);
    v.right_wing = main_wing(b, r, 0.25f * span, "right_wing", 0, v.wing_dihedral, 0.5f * s, false);
    // The tail goes to whichever is farther back, half a span or the model's rear end: with span
    // 10, lo.z -4 gives -5 and lo.z -7 gives -7.
    const float zt = std::fmin(-0.5f * span, lo.z);
    v.horiz_stab = tail_surface(b, r, 0, 0, zt, "horiz_stab", 0.2f * s, false);
    v.vert_stab = tail_surface(b, r, 0, 0, zt, "vert_stab", 0.2f * s, true);
    RigidBody* area = b.add(r, 0, 0, 0, ElementKind::wing, "vert_area");
    rigid_body_set_angles(*area, 0, 0, kHalfPi);
    area->wing_al0 = 0.0f;
    area->wing_alm = 1.0f;
    area->wing_cd0 = 0.0f;
    area->wing_cdi = 1.0f;
    area->wing_cla = 2.5f;
    area->wing_sur = 0.5f * s;
    v.vert_body = area;
    if (v.has_engine && v.twin_engines) {
        const float x = 0.25f * (hi.x - lo.x);
        RigidBody** slots[2] = {&v.twin_motor_1, &v.twin_motor_2};
        for (int k = 0; k < 2; ++k) {
            RigidBody* m = b.add(r, k == 0 ? x : -x, 0, 0, ElementKind::motor, "prop_motor");
            b.motor_values(*m);
            // Each motor stands for half of the propellers as if it had one. With motor_hp 100,
            // two propellers give 100 for each motor and four give 200. These lines must follow
            // motor_values to override it.
            m->num_props = 1;
            m->motor_hp = 0.5f * v.motor_hp * static_cast<float>(v.num_props);
            m->max_thrust = 0.5f * v.max_thrust * static_cast<float>(v.num_props);
            *slots[k] = m;
        }
    } else if (v.has_engine) {
        v.first_motor = b.add(r, 0, 0, 0, ElementKind::motor, "prop_motor");
        b.motor_values(*v.first_motor);
    }
    // Three zero coordinates mean the point is unset, so a point meant for the exact origin is
    // replaced too. The defaults lie at half the main gear's height, three quarters of the way to
    // the nose or tail: hi.z 4 puts the tow cable at z 3.
    const bool tow_set = v.cable_x != 0 || v.cable_y != 0 || v.cable_z != 0;
    const bool hook_set = v.hook_x != 0 || v.hook_y != 0 || v.hook_z != 0;
    cables(v, b, tow_set ? cable_point(v) : Vec3{0, 0.5f * v.main_gear_y, 0.75f * hi.z},
           hook_set ? hook_point(v) : Vec3{0, 0.5f * v.main_gear_y, 0.75f * lo.z});
    v.vert_stab->control = ControlCode::rudder;
    v.horiz_stab->control = ControlCode::elevator;
    v.left_wing->control = ControlCode::wingl;
    v.right_wing->control = ControlCode::wingr;
    if (v.first_motor) v.first_motor->control = v.has_vector ? ControlCode::vector : ControlCode::engine;
    // This also reaches the float plane's nose fin, which sits in the nose_gear slot and gets
    // nosew or tailw by its z.
    gear_codes(v);
}

void build_rotorcraft_tree(VehicleObject& v, TreeBuilder& b) {
    const bool heli = v.type == kHelicopter;
    const float radius = std::fmax(std::fabs(v.rotor_radius), kMinRotorRadius), c = v.rotor_chord;
    // The radius is half the disc's width, so dividing by 4 matches the wing rule of span squared
    // over 16: mass 400 and radius 5 give 2500, as span 10 does there.
    const float i = v.mass * inertia_length(radius) * inertia_length(radius) / 4.0f;
    RigidBody* r = b.root(i, i, i);
    if (v.has_skids || v.has_floats) {
        b.add(r, 0, 0, -radius, ElementKind::point, "tail_skid");
        landing_gear(v, b);
    } else {
        landing_gear(v, b);
        b.add(r, 0, 0, -radius, ElementKind::wheel, "tail_wheel");
    }
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    contacts(v);
    // The autogyro's hub moves back along the leaning mast by height times the tangent of both
    // angles; the helicopter's hub stays straight above the origin.
    const float hub_back = heli ? 0.0f : v.rotor_height * std::tan(kAutogyroMastTilt + kAutogyroHubLean);
    RigidBody* rotor = b.add(r, 0, v.rotor_height, -hub_back, ElementKind::mrotor, "main_rotor");
    rotor->r_blade = radius;
    rotor->c_blade = c;
    rotor_values(v, *rotor);
    // This is the inertia of a rod turning about its end: mass 30 and radius 5 give 250. The floor
    // of 0.01 keeps it above zero when the rotor mass is zero or negative.
    rotor->i_yy = std::fmax(v.rotor_mass, 0.01f) * radius * radius / 3.0f;
    // The helicopter's power and fuel belong to the rotor itself, so no propeller motor is made
    // for it; the autogyro gets its motor from engine further down.
    if (heli) {
        rotor->rotor_powered = true;
        rotor->fuel_left = v.fuel_left;
        rotor->fuel_time = v.fuel_time;
        rotor->motor_hp = v.motor_hp;
        rotor->max_altitude = v.max_altitude;
    }
    v.main_rotor = rotor;
    rotor->control = ControlCode::mrotor;
    b.add(rotor, -radius, 0, 0, ElementKind::point, "rotor_point");
    b.add(rotor, radius, 0, 0, ElementKind::point, "rotor_point");
    b.add(rotor, 0, 0, -radius, ElementKind::point, "rotor_point");
    b.add(rotor, 0, 0, radius, ElementKind::point, "rotor_point");
    const float tail_alm = heli ? 0.5f : 1.0f;
    v.horiz_stab = tail_surface(b, r, 0, 0, -radius, "horiz_stab", radius * c, false);
    v.horiz_stab->wing_alm = tail_alm;
    v.vert_stab = tail_surface(b, r, 0, 0, -radius, "vert_stab", radius * c, true);
    v.vert_stab->wing_alm = tail_alm;
    RigidBody* drag = b.add(r, 0, 0, 0, ElementKind::drag, "body_drag");
    drag->wing_sur = v.body_area;
    drag->wing_cd0 = v.body_cd;
    v.vert_body = drag;
    if (heli) {
        // The tail rotor has a fifth of the main radius and half the chord, so radius 5 gives 1.
        // It carries the trotor code, and only the autogyro's vert_stab gets the rudder code.
        RigidBody* tail = b.add(r, 0, 0, -radius, ElementKind::trotor, "tail_rotor");
        rigid_body_set_angles(*tail, -kHalfPi, 0, 0);
        tail->r_blade = 0.2f * radius;
        tail->c_blade = 0.5f * c;
        rotor_values(v, *tail);
        tail->control = ControlCode::trotor;
        v.tail_rotor = tail;
    } else {
        engine(v, b);
        v.vert_stab->control = ControlCode::rudder;
    }
    cables(v, b, cable_point(v), hook_point(v));
    gear_codes(v);
}
