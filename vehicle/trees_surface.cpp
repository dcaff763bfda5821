// Default element trees of the auto, boat, sub and balloon, shaped by the
// main model's box, and the alignment of the surface vehicles' body frame
// with their model. The sub's ballast rule takes the first twelve children of
// its root, so the creation order below matters.
#include <cmath>

#include "app/scene_frame.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

// Ballast points of a sub: the first this many children of its root.
constexpr int kSubBallastPoints = 12;

// A hull surface (fin) with the hydro flag, upright, at the place.
RigidBody* hydro_fin(TreeBuilder& b, RigidBody* parent, float x, float y, float z, const char* name, float area,
                     float cd0, bool upright) {
    // Only area, drag and the hydro flag are set here, so callers adjust the rest on the returned
    // element: the foils set their own roll and the balloon clears the flag.
    RigidBody* e = b.add(parent, x, y, z, ElementKind::wing, name);
    if (upright) rigid_body_set_angles(*e, 0, 0, kHalfPi);
    e->wing_sur = area;
    e->wing_cd0 = cd0;
    e->is_hydro = true;
    return e;
}

RigidBody* drag_surface(TreeBuilder& b, RigidBody* parent, float x, float y, float z, const char* name, float area,
                        float cd) {
    RigidBody* e = b.add(parent, x, y, z, ElementKind::drag, name);
    e->wing_sur = area;
    e->wing_cd0 = cd;
    return e;
}

// The surface vehicles' motor: the vehicle's values with the weight as thrust limit.
RigidBody* surface_motor(VehicleObject& v, TreeBuilder& b, float x, float y, float z, float hp) {
    // Power is a parameter so that a pair of motors can be given a share each. The thrust limit is
    // not shared: each motor of a pair gets the full weight.
    RigidBody* m = b.add(v.root_body, x, y, z, ElementKind::motor, "prop_motor");
    m->fuel_left = v.fuel_left;
    m->fuel_time = v.fuel_time;
    m->rpm_max = v.rpm_max;
    m->rpm_min = v.rpm_min;
    m->motor_hp = hp;
    m->prop_diam = v.prop_diam;
    m->motor_type = motor_type_of(v.engine_type);
    m->max_thrust = v.weight;
    return m;
}

// Tells a given cable point from an unset one. One nonzero coordinate is enough, and a point
// exactly at the origin counts as unset.
bool any(float x, float y, float z) { return x != 0 || y != 0 || z != 0; }

// Tow and hook points of boats and subs: the file's points moved with the hull, or the
// bow and stern above the waterline.
void hull_cables(VehicleObject& v, TreeBuilder& b, float beam, float i) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    // The z centre i is taken off because the hull is centred on the root. With beam 4 and
    // main_gear_y -0.5 the default height is 0.5; a box from z -4 to 6 has i = 1, so the tow point
    // lies at 4.5 - 1 = 3.5 and the hook at -3 - 1 = -4.
    const float yf = 0.25f * beam + v.main_gear_y;
    const Vec3 tow = any(v.cable_x, v.cable_y, v.cable_z) ? Vec3{v.cable_x, v.cable_y - v.boat_cgy, v.cable_z - i}
                                                          : Vec3{0, yf, 0.75f * hi.z - i};
    const Vec3 hook = any(v.hook_x, v.hook_y, v.hook_z) ? Vec3{v.hook_x, v.hook_y - v.boat_cgy, v.hook_z - i}
                                                        : Vec3{0, yf, 0.75f * lo.z - i};
    v.tow_cable = b.add(v.root_body, tow.x, tow.y, tow.z, ElementKind::cable, "tow_cable");
    v.hook_cable = b.add(v.root_body, hook.x, hook.y, hook.z, ElementKind::hook, "hook_cable");
}

}  // namespace

// Moves the body frame so that the box centre, raised by boat_cgy, falls on the origin, and shifts
// the gear by the same step to keep it in place on the model. The first component's box, if there
// is one, is used instead of the whole model's. A box from y 0 to 1.4 with boat_cgy 0.1 moves a
// frame from y 0 to -0.8, and the gear drops by 0.8.
void vehicle_align_auto(VehicleObject& v) {
    Vec3 lo = v.model_box_min, hi = v.model_box_max;
    if (v.component_count > 0 && v.component_frames[0]) {
        lo = v.component_frames[0]->box_min;
        hi = v.component_frames[0]->box_max;
    }
    if (v.body_frame) {
        // The old position must be read before the frame is moved, as the gear shift is new minus
        // old. A second call with the same box therefore shifts the gear by zero.
        const float yo = v.body_frame->scene_frame_local_y(), zo = v.body_frame->scene_frame_local_z();
        const float a = 0.5f * (lo.y + hi.y) + v.boat_cgy, b = 0.5f * (lo.z + hi.z);
        v.body_frame->scene_frame_set_position(0, -a, -b);
        v.main_gear_y += -a - yo;
        v.nose_gear_y += -a - yo;
        v.main_gear_z += -b - zo;
        v.nose_gear_z += -b - zo;
    }
    // When the tree already exists its wheels are bound again after the move; otherwise
    // build_auto_tree does the binding at its end.
    if (v.root_body) vehicle_bind_wheel_parts(v, v.elements, v.element_count);
}

// The hull radius comes out as the larger of boat_alt and a share of the beam. With beam 4 and
// boat_alt 0.6 a single hull gets o = 0.4 and radius 1.0; a catamaran's share is only 0.4, so o is
// 0 and the radius 0.6. The boat and sub builders read hull_radius, so this has to run before
// them.
void vehicle_measure_hull(VehicleObject& v) {
    const float beam = v.model_box_max.x - v.model_box_min.x;
    const float k = (v.type == kBoat && v.has_catamaran) ? 0.1f : 0.25f;
    const float o = std::fmax(k * beam - v.boat_alt, 0.0f);
    v.hull_radius = v.boat_alt + o;
    // A model with components keeps its frame position and main_gear_y; only hull_radius is
    // updated.
    if (v.component_count > 0) return;
    const float i = 0.5f * (v.model_box_min.z + v.model_box_max.z);
    if (v.body_frame) v.body_frame->scene_frame_set_position(0, o - v.boat_cgy, -i);
    v.main_gear_y = v.boat_alt - v.boat_cgy;
}

void build_auto_tree(VehicleObject& v, TreeBuilder& b) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    RigidBody* r = b.box_root();
    v.main_gear_left = b.add(r, -v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::wheel, "main_gear");
    v.main_gear_right = b.add(r, v.main_gear_x, v.main_gear_y, v.main_gear_z, ElementKind::wheel, "main_gear");
    v.nose_gear = b.add(r, -v.main_gear_x, v.nose_gear_y, v.nose_gear_z, ElementKind::wheel, "nose_gear");
    v.nose_gear_right = b.add(r, v.main_gear_x, v.nose_gear_y, v.nose_gear_z, ElementKind::wheel, "nose_gear");
    v.main_gear_left->control = v.main_gear_right->control = ControlCode::brake;
    v.nose_gear->control = v.nose_gear_right->control = ControlCode::steer;
    // The upper body points sit over the axles at half the box height, drawn in to three quarters
    // of the wheels' x.
    const float hh = 0.5f * (hi.y - lo.y), x = 0.75f * v.main_gear_x;
    b.add(r, -x, hh, v.main_gear_z, ElementKind::point, "body_point");
    b.add(r, x, hh, v.main_gear_z, ElementKind::point, "body_point");
    b.add(r, -x, hh, v.nose_gear_z, ElementKind::point, "body_point");
    b.add(r, x, hh, v.nose_gear_z, ElementKind::point, "body_point");
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    rigid_body_tune_contacts(*r, v.mass, 0.2f * v.boat_alt, v.has_floats != 0);
    RigidBody* rudder;
    // An amphibian is tuned a second time with boat_alt and a scale, then gets two water fins, the
    // rear one as rudder with a tenth of the body area. Other autos get a single air drag surface
    // at the rear, and that one takes the rudder code.
    if (v.engine_type == static_cast<int32_t>(MotorType::amphib)) {
        rigid_body_tune_contacts_scaled(*r, v.mass, 0.2f * v.boat_alt, v.boat_alt, 4.0f);
        hydro_fin(b, r, 0, 0, 0, "vert_body", v.body_area, v.body_cd, true);
        rudder = hydro_fin(b, r, 0, 0, lo.z, "vert_stab", 0.1f * v.body_area, RigidBodySettings{}.wing_cd0, true);
    } else {
        rudder = drag_surface(b, r, 0, 0, lo.z, "body_drag", v.body_area, v.body_cd);
    }
    v.vert_body = rudder;
    rudder->control = ControlCode::rudder;
    if (v.has_engine) {
        v.first_motor = surface_motor(v, b, 0, v.main_gear_y, v.main_gear_z, v.motor_hp);
        v.first_motor->control = ControlCode::engine;
    }
    const Vec3 tow = any(v.cable_x, v.cable_y, v.cable_z) ? Vec3{v.cable_x, v.cable_y, v.cable_z}
                                                          : Vec3{0, 0, 0.75f * hi.z};
    const Vec3 hook = any(v.hook_x, v.hook_y, v.hook_z) ? Vec3{v.hook_x, v.hook_y, v.hook_z}
                                                        : Vec3{0, 0, 0.75f * lo.z};
    v.tow_cable = b.add(r, tow.x, tow.y, tow.z, ElementKind::cable, "tow_cable");
    v.hook_cable = b.add(r, hook.x, hook.y, hook.z, ElementKind::hook, "hook_cable");
    // A failed build stops here, before the wheel parts are touched. On success the root and then
    // the mass frame are refreshed first, so that the binding works from current places.
    if (!b.ok) return;
    rigid_body_refresh(*r);
    if (v.mass_frame) v.mass_frame->scene_frame_update_transform();
    RigidBody* wheels[4] = {v.nose_gear, v.nose_gear_right, v.main_gear_left, v.main_gear_right};
    vehicle_bind_wheel_parts(v, wheels, 4);
}

void build_boat_tree(VehicleObject& v, TreeBuilder& b) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    const bool cat = v.has_catamaran != 0;
    const float beam = hi.x - lo.x;
    const float n = 0.5f * (lo.x + hi.x), i = 0.5f * (lo.z + hi.z);
    const float keel = 0.5f * v.hull_radius - v.boat_cgy;
    // With foils the fins and motors must reach deeper, by the difference between foil-borne and
    // normal height: hydro_alt 1.5 and boat_alt 0.5 lower yk by 1. Without a cruise speed m is 0.
    const float m = v.hydro_cruise != 0 ? v.hydro_alt - v.boat_alt : 0.0f;
    const float yk = -v.boat_cgy - m, yd = hi.y - v.boat_cgy;
    const float zb = lo.z - i, zf = hi.z - i;  // stern and bow
    RigidBody* r = b.box_root();
    // Box x values are taken relative to the centre n: a box from -1 to 3 has n = 1, half width 2,
    // and side lines at -1.5 and 1.5.
    const float xl = 0.75f * (lo.x - n), xr = 0.75f * (hi.x - n);
    // A catamaran gets five points along each hull line. A single hull gets eight around its
    // outline, narrowing to the centreline at bow and stern, and three lower ones along the
    // middle.
    if (cat) {
        const Vec3 points[10] = {{xl, keel, 0},        {xr, keel, 0},        {xl, keel, zb},
                                 {xl, keel, zf},       {xr, keel, zb},       {xr, keel, zf},
                                 {xl, keel, 0.5f * zb}, {xr, keel, 0.5f * zb}, {xl, keel, 0.5f * zf},
                                 {xr, keel, 0.5f * zf}};
        for (const Vec3& p : points) b.add(r, p.x, p.y, p.z, ElementKind::point, "body_point");
    } else {
        const float c = -v.boat_cgy;
        const Vec3 points[11] = {{lo.x - n, keel, 0},   {hi.x - n, keel, 0},   {0, keel, zb},
                                 {0, keel, zf},         {xl, keel, 0.5f * zb}, {xr, keel, 0.5f * zb},
                                 {xl, keel, 0.5f * zf}, {xr, keel, 0.5f * zf}, {0, c, 0},
                                 {0, c, 0.5f * zb},     {0, c, 0.5f * zf}};
        for (const Vec3& p : points) b.add(r, p.x, p.y, p.z, ElementKind::point, "body_point");
    }
    const Vec3 deck[4] = {{lo.x - n, yd, zb}, {hi.x - n, yd, zb}, {lo.x - n, yd, zf}, {hi.x - n, yd, zf}};
    for (const Vec3& p : deck) b.add(r, p.x, p.y, p.z, ElementKind::point, "body_point");
    vehicle_add_bumper_points(v, b, -n, v.main_gear_y, -i);
    // This follows the hull, deck and bumper points so that they are all tuned; the fins, motors
    // and sails come later.
    rigid_body_tune_contacts_scaled(*r, v.mass, 0.2f * v.hull_radius, v.hull_radius, 7.0f);

    // Two hulls split the body area for the keel fin and the air drag, but each rudder keeps a
    // tenth of the full area. A body area of 10 gives a catamaran 5 and 5 for the keels and 1 for
    // each rudder.
    const float hull_area = cat ? 0.5f * v.body_area : v.body_area;
    const float hulls[2] = {cat ? xl : 0.0f, xr};
    for (int h = 0; h < (cat ? 2 : 1); ++h) {
        const float xh = hulls[h];
        RigidBody* rudder = hydro_fin(b, r, xh, yk, zb, "vert_stab", 0.1f * v.body_area, v.body_cd, true);
        rudder->wing_alm = 0.5f;
        rudder->control = ControlCode::rudder;
        RigidBody* keel_fin = hydro_fin(b, r, xh, yk, 0, "vert_body", hull_area, v.body_cd, true);
        keel_fin->wing_alm = 0.5f;
        keel_fin->control = ControlCode::hull;
        RigidBody* air = drag_surface(b, r, xh, keel + 2.0f * v.hull_radius, 0, "body_drag", hull_area, 1.0f);
        // The plain slots hold the single hull or the left one, and the slots ending in _right are
        // filled only for a catamaran.
        if (h == 0) {
            v.vert_stab = rudder;
            v.vert_body = keel_fin;
            v.horiz_body = air;
        } else {
            v.vert_stab_right = rudder;
            v.vert_body_right = keel_fin;
            v.body_drag_right = air;
        }
    }
    if (v.has_engine) {
        const ControlCode code = v.attach_props ? ControlCode::vector : ControlCode::engine;
        if (v.twin_engines) {
            // Each motor takes half of the power of all propellers: motor_hp 100 with two
            // propellers gives 100 each. The single motor below uses motor_hp without counting
            // propellers.
            const float hp = 0.5f * v.motor_hp * static_cast<float>(v.num_props);
            v.twin_motor_1 = surface_motor(v, b, 0.25f * beam, yk, zb, hp);
            v.twin_motor_2 = surface_motor(v, b, -0.25f * beam, yk, zb, hp);
            v.twin_motor_1->control = v.twin_motor_2->control = code;
        } else {
            v.first_motor = surface_motor(v, b, 0, yk, zb, v.motor_hp);
            v.first_motor->control = code;
        }
    }
    if (v.has_sails) {
        RigidBody* sails[2];
        const float z[2] = {0.25f * zb, 0.5f * zf};
        const char* names[2] = {"main_sail", "jib_sail"};
        const float area[2] = {v.sur_sailb, v.sur_sails};
        const float clmax[2] = {v.clmax_sailb, v.clmax_sails};
        for (int k = 0; k < 2; ++k) {
            sails[k] = b.add(r, 0, 0.5f * hi.y, z[k], ElementKind::wing, names[k]);
            rigid_body_set_angles(*sails[k], 0, 0, kHalfPi);
            sails[k]->wing_al0 = v.wing_al0;
            sails[k]->wing_alm = v.wing_alm;
            sails[k]->wing_cd0 = v.wing_cd0;
            sails[k]->wing_cdi = v.wing_cdi;
            sails[k]->wing_sur = area[k];
            // The lift slope is the sail's maximum coefficient over wing_alm, so 1.5 over 0.25
            // gives 6. A wing_alm of zero makes the quotient infinite or not a number, and the
            // slope then becomes 0.
            const float cla = clmax[k] / v.wing_alm;
            sails[k]->wing_cla = std::isfinite(cla) ? cla : 0.0f;
        }
        v.main_sail = sails[0];
        v.main_sail->control = ControlCode::main;
        v.jib_sail = sails[1];
        v.jib_sail->control = ControlCode::jib;
        v.spin_sail = drag_surface(b, r, 0, 0.5f * hi.y, 0.25f * zf, "spin_sail", v.sur_spin, 1.0f);
        v.spin_sail->active = v.spinnaker_set;
        v.spin_sail->control = ControlCode::spin;
    } else {
        v.horiz_stab = drag_surface(b, r, 0, 0, 0, "body_drag", v.body_area, 1.0f);
    }
    if (v.hydro_cruise != 0) {
        // The cruise speed is converted from knots after a floor of 5, which keeps the division by
        // the squared speed below from blowing up at very low values.
        const float speed = std::fmax(v.hydro_cruise, 5.0f) / kKnotsPerMetrePerSecond;
        // Area of one foil, falling with the square of the speed: weight 20000 at 10 metres per
        // second gives 0.2, and twice the speed a quarter of that.
        const float area = v.weight / (1000.0f * speed * speed);
        // Stern foils are raised by s and bow foils lowered by s, so they come about level when
        // the hull rides bow-up by hydro_angle. An angle of 0.05 and length 10 give s = 0.25, a
        // difference of 0.5 over the length.
        const float s = 0.5f * v.hydro_angle * v.length;
        struct Foil {
            float x, y, z, roll, al0;
        };
        const Foil foils[4] = {{lo.x, keel - m + s, zb, -0.2f, 0.05f},
                               {hi.x, keel - m + s, zb, 0.2f, 0.05f},
                               {lo.x, keel - m - s, zf, -0.2f, 0.1f},
                               {hi.x, keel - m - s, zf, 0.2f, 0.1f}};
        for (const Foil& f : foils) {
            RigidBody* e = hydro_fin(b, r, f.x, f.y, f.z, "hydro_wing", area, 0.01f, false);
            rigid_body_set_angles(*e, 0, 0, f.roll);
            e->wing_alm = 0.5f;
            e->wing_al0 = f.al0;
        }
    }
    hull_cables(v, b, beam, i);
    RigidBody* crew = b.add(r, 0, 0, 0, ElementKind::mass, "crew_mass");
    crew->mass = v.crew_mass;
    crew->transient = true;
    v.crew_mass_element = crew;
}

void build_sub_tree(VehicleObject& v, TreeBuilder& b) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    const float beam = hi.x - lo.x;
    const float n = 0.5f * (lo.x + hi.x), i = 0.5f * (lo.z + hi.z);
    const float yk = v.boat_alt - v.boat_cgy, yt = hi.y - v.boat_cgy, yc = 0.5f * (lo.y + hi.y) - v.boat_cgy;
    const float zb = lo.z - i, zf = hi.z - i;
    const float xl = 0.75f * (lo.x - n), xr = 0.75f * (hi.x - n);
    RigidBody* r = b.box_root();
    // These must be the first elements added to the root, since the loop at the end counts
    // children from the front. Eight lie low around the hull and four at the top corners.
    const Vec3 points[kSubBallastPoints] = {
        {lo.x - n, yk, 0}, {hi.x - n, yk, 0},    {0, yk, zb},        {0, yk, zf},
        {xl, yk, 0.5f * zb}, {xr, yk, 0.5f * zb}, {xl, yk, 0.5f * zf}, {xr, yk, 0.5f * zf},
        {lo.x - n, yt, zb}, {hi.x - n, yt, zb},   {lo.x - n, yt, zf}, {hi.x - n, yt, zf}};
    for (const Vec3& p : points) b.add(r, p.x, p.y, p.z, ElementKind::point, "body_point");
    vehicle_add_bumper_points(v, b, -n, v.main_gear_y, -i);
    rigid_body_tune_contacts_scaled(*r, v.mass, 0.2f * v.hull_radius, v.hull_radius, 8.0f);
    v.vert_stab = hydro_fin(b, r, 0, 0, zb, "vert_stab", 0.1f * v.body_area, v.body_cd, true);
    v.vert_stab->wing_alm = 0.5f;
    v.vert_stab->control = ControlCode::rudder;
    v.vert_body = hydro_fin(b, r, 0, 0, 0, "vert_body", v.body_area, v.body_cd, true);
    v.vert_body->wing_alm = 0.5f;
    // The horizontal surfaces use the default drag value of RigidBodySettings, while the upright
    // ones above use the vehicle's body_cd.
    const float cd0 = RigidBodySettings{}.wing_cd0;
    v.horiz_stab = hydro_fin(b, r, 0, yc, zb, "horiz_stab", 0.1f * v.body_area, cd0, false);
    v.horiz_stab->control = ControlCode::elevator;
    v.horiz_body = hydro_fin(b, r, 0, yc, 0, "horiz_body", v.body_area, cd0, false);
    if (v.has_engine) {
        v.first_motor = surface_motor(v, b, 0, -v.boat_cgy, zb, v.motor_hp);
        v.first_motor->control = v.attach_props ? ControlCode::vector : ControlCode::engine;
    }
    hull_cables(v, b, beam, i);
    int k = 0;
    // Walks the root's children in list order and stops at the count or at the end of the list. It
    // runs after the contact tuning, so boat_alt is the radius that stands. An element added ahead
    // of the points would become ballast and push the last point out.
    for (RigidBody* e = r->first_child; e && k < kSubBallastPoints; e = e->next_sibling, ++k) {
        e->radius = v.boat_alt;
        e->control = ControlCode::ballast;
    }
}

void build_balloon_tree(VehicleObject& v, TreeBuilder& b) {
    const Vec3& lo = v.model_box_min;
    const Vec3& hi = v.model_box_max;
    const float l = std::fmax(v.length, 1.0f);
    const float inertia = v.mass * l * l / 16.0f;
    RigidBody* r = b.root(inertia, inertia, inertia);
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the box corner, 1 for x, 2 for z and 4 for y: k = 5 gives hi.x, hi.y
        // and lo.z.
        const float x = (k & 1) ? hi.x : lo.x, y = (k & 4) ? hi.y : lo.y, z = (k & 2) ? hi.z : lo.z;
        b.add(r, x, y, z, ElementKind::point, "body_point");
    }
    vehicle_add_bumper_points(v, b, 0, 0, 0);
    const float cd0 = RigidBodySettings{}.wing_cd0;
    if (v.is_hot_air) {
        rigid_body_tune_contacts(*r, v.mass, 0.2f, v.has_floats != 0);
        v.vert_stab = hydro_fin(b, r, 0, 0, v.wing_span, "vert_stab", 0.1f * v.body_area, cd0, true);
        v.vert_stab->is_hydro = false;
    } else {
        rigid_body_tune_contacts(*r, 0.1f * v.mass, 0.2f, v.has_floats > 0);
        RigidBody* surfaces[4];
        surfaces[0] = hydro_fin(b, r, 0, 0, lo.z, "vert_stab", 0.1f * v.body_area, cd0, true);
        surfaces[1] = hydro_fin(b, r, 0, 0, 0, "vert_body", v.body_area, cd0, true);
        surfaces[2] = hydro_fin(b, r, 0, 0, lo.z, "horiz_stab", 0.1f * v.body_area, cd0, false);
        surfaces[3] = hydro_fin(b, r, 0, 0, 0, "horiz_body", v.body_area, cd0, false);
        // hydro_fin marks its surfaces for water, so the balloon's have to be cleared afterwards
        // to work in air.
        for (RigidBody* s : surfaces) s->is_hydro = false;
        v.vert_stab = surfaces[0];
        v.vert_body = surfaces[1];
        v.horiz_stab = surfaces[2];
        v.horiz_stab->control = ControlCode::elevator;
    }
    // Both branches above fill vert_stab, so no test is needed here.
    v.vert_stab->control = ControlCode::rudder;
    RigidBody* envelope = b.add(r, 0, 0.5f * (hi.y - lo.y), 0, ElementKind::balloon, "horiz_body");
    envelope->wing_sur = v.body_area;
    envelope->wing_cd0 = v.body_cd;
    envelope->temp_gas = v.gas_temperature;
    envelope->volume = v.volume;
    envelope->input_rate = v.input_rate;
    envelope->output_rate = v.output_rate;
    envelope->fuel_left = v.fuel_left;
    envelope->is_hot_air = v.is_hot_air != 0;
    envelope->control = ControlCode::flow;
    // The horiz_body slot holds the envelope; the airship's flat surface of the same name is
    // reached only through the tree.
    v.horiz_body = envelope;
    if (v.has_engine) {
        v.first_motor = b.add(r, 0, 0, lo.z, ElementKind::motor, "prop_motor");
        b.motor_values(*v.first_motor);
        // These assignments must follow motor_values: they put propeller diameter and altitude
        // limit back to the defaults, count one propeller and limit the thrust to the weight.
        v.first_motor->prop_diam = RigidBodySettings{}.prop_diam;
        v.first_motor->num_props = 1;
        v.first_motor->max_altitude = RigidBodySettings{}.max_altitude;
        v.first_motor->max_thrust = v.weight;
        v.first_motor->control = ControlCode::engine;
    }
    // Cable points are used as given, so an unset one stays at the origin, unlike the boat's and
    // the auto's.
    v.tow_cable = b.add(r, v.cable_x, v.cable_y, v.cable_z, ElementKind::cable, "tow_cable");
    v.hook_cable = b.add(r, v.hook_x, v.hook_y, v.hook_z, ElementKind::hook, "hook_cable");
}
