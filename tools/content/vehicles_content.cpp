// The demo vehicles. Body axes: x right, y up, z forward, metres, origin at
// the centre of gravity. The configuration values are chosen so that each
// kind flies, drives or floats under its built-in step without an element file.
#include "vehicles_content.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/image.h"
#include "platform/xfile.h"
#include "vehicle_figures.h"
#include "vehicle_shapes.h"

// Each folder and list name says the vehicle's kind, so the Free Flight list reads without its picture.
const char* const kDemoVehicles[13] = {"hang glider", "paraglider",         "ultralight", "glider",     "jet",
                                       "trike",       "powered paraglider", "autogyro",   "helicopter", "car",
                                       "boat",        "submarine",          "balloon"};

namespace {

using Profile = std::vector<float>;

constexpr ShapeColour kWhite{0.92f, 0.92f, 0.9f}, kGrey{0.55f, 0.57f, 0.6f}, kDark{0.15f, 0.15f, 0.17f};
constexpr ShapeColour kRed{0.8f, 0.12f, 0.1f}, kBlue{0.15f, 0.3f, 0.75f}, kYellow{0.95f, 0.78f, 0.1f};
constexpr ShapeColour kOrange{1.0f, 0.5f, 0.1f}, kGreen{0.2f, 0.55f, 0.25f}, kGlass{0.35f, 0.5f, 0.6f};
constexpr ShapeColour kTan{0.7f, 0.55f, 0.35f}, kTeal{0.1f, 0.55f, 0.6f};
constexpr ShapeColour kFlame{1.0f, 0.6f, 0.2f};
// The blur of blades turning too fast to see: a nearly clear disc, faintly darker in narrow
// sectors where the blades were last seen, so the pilot of a tractor propeller looks through it
// and a rotor over the pilot's head only tints the sky (at half opacity the sectors stood as dark
// wedges in the middle of the view and swept as slabs over its top), while from outside the
// turning of the sectors still shows.
constexpr ShapeColour kDisc{0.22f, 0.22f, 0.24f, 0.04f}, kDiscBlade{0.18f, 0.18f, 0.2f, 0.2f};

Matrix along_z(float x, float y, float z) { return matrix_translation(x, y, z); }
Matrix along_x(float x, float y, float z) { return matrix_rotation_y(1.5707964f) * matrix_translation(x, y, z); }
Matrix along_y(float x, float y, float z) { return matrix_rotation_x(-1.5707964f) * matrix_translation(x, y, z); }

// A wheel of radius r and width w turning about x, centred at the frame's origin.
void wheel(ShapeMesh& m, float r, float w, ShapeColour tyre = kDark) {
    m.lathe(along_x(0, 0, 0), {-0.5f * w, 0.8f * r, -0.45f * w, r, 0.45f * w, r, 0.5f * w, 0.8f * r}, 16, tyre);
    m.lathe(along_x(0, 0, 0), {-0.52f * w, 0.45f * r, 0.52f * w, 0.45f * r}, 12, kGrey);
}

// Two main wheels at +-x and a nose wheel, each a frame of its own at its axle.
void tricycle(ShapeFrame& root, float x, float y, float z_main, float z_nose, float r_main, float r_nose) {
    for (float side : {-x, x}) {
        ShapeFrame& w = root.child(side < 0 ? "tyre_left" : "tyre_right", {side, y, z_main});
        wheel(w.mesh, r_main, 0.5f * r_main);
    }
    ShapeFrame& nose = root.child("tyre_front", {0, y, z_nose});
    wheel(nose.mesh, r_nose, 0.5f * r_nose);
}

// A two-bladed propeller about z at the frame's origin, its blades level at rest: an engine
// stops with its propeller across, not standing up before the pilot's eye.
void propeller(ShapeMesh& m, float radius, ShapeColour colour = kDark) {
    m.box({0.5f * radius, 0, 0}, {radius, 0.12f, 0.03f}, colour);
    m.box({-0.5f * radius, 0, 0}, {radius, 0.12f, 0.03f}, colour);
    m.lathe(along_z(0, 0, -0.1f), {0.0f, 0.08f, 0.15f, 0.06f, 0.25f, 0.0f}, 10, kGrey);
}

// A blurred disc of radius r in the plane across the z axis of `place`: 48 sectors,
// every sixth one darker, seen from both sides.
void blur_disc(ShapeMesh& m, const Matrix& place, float r) {
    constexpr int kSectors = 48;
    const Vec3 axis = vec3_transform_normal({0, 0, 1}, place);
    for (int s = 0; s < kSectors; ++s) {
        const float a0 = 6.2831853f * float(s) / kSectors, a1 = 6.2831853f * float(s + 1) / kSectors;
        const int colour = m.material(s % 6 == 0 ? kDiscBlade : kDisc);
        for (float side : {1.0f, -1.0f}) {
            const Vec3 n = side * axis;
            const uint32_t c = m.vertex(vec3_transform_coord({0, 0, 0}, place), n);
            const uint32_t p0 = m.vertex(vec3_transform_coord({r * std::cos(a0), r * std::sin(a0), 0}, place), n);
            const uint32_t p1 = m.vertex(vec3_transform_coord({r * std::cos(a1), r * std::sin(a1), 0}, place), n);
            m.triangle(c, p0, p1, n, colour);
        }
    }
}

// A propeller at `at` in both its forms: the blades ("sprop" + side) and the disc
// shown while it turns fast ("fprop" + side).
void propeller_forms(ShapeFrame& root, const char* side, const Vec3& at, float radius, ShapeColour colour = kDark) {
    ShapeFrame& slow = root.child(std::string("sprop") + side, at);
    propeller(slow.mesh, radius, colour);
    ShapeFrame& fast = root.child(std::string("fprop") + side, at);
    blur_disc(fast.mesh, along_z(0, 0, 0), radius);
    fast.mesh.lathe(along_z(0, 0, -0.1f), {0.0f, 0.08f, 0.15f, 0.06f, 0.25f, 0.0f}, 10, kGrey);
}

// Rotor blades about y at the frame's origin, n blades of radius r and chord c. At rest no blade
// points ahead over the pilot's head: two lie across, of three one points aft.
void rotor(ShapeMesh& m, int blades, float r, float c, ShapeColour colour = kDark) {
    const float rest = blades % 2 == 0 ? 1.5707963f : 3.1415927f;
    for (int b = 0; b < blades; ++b) {
        const float a = rest + 6.2831853f * static_cast<float>(b) / static_cast<float>(blades);
        const Vec3 d{std::sin(a), 0, std::cos(a)}, s{std::cos(a), 0, -std::sin(a)};
        const Vec3 k[8] = {0.1f * d - 0.5f * c * s + Vec3{0, -0.02f, 0}, r * d - 0.5f * c * s + Vec3{0, -0.02f, 0},
                           r * d + 0.5f * c * s + Vec3{0, -0.02f, 0}, 0.1f * d + 0.5f * c * s + Vec3{0, -0.02f, 0},
                           0.1f * d - 0.5f * c * s + Vec3{0, 0.02f, 0}, r * d - 0.5f * c * s + Vec3{0, 0.02f, 0},
                           r * d + 0.5f * c * s + Vec3{0, 0.02f, 0}, 0.1f * d + 0.5f * c * s + Vec3{0, 0.02f, 0}};
        m.slab(k, colour);
    }
    m.lathe(along_y(0, 0, 0), {-0.1f, 0.15f, 0.1f, 0.15f}, 10, kGrey);
}

// A propeller's guard: a thin hoop of radius r about the z axis through c.
void hoop(ShapeMesh& m, const Vec3& c, float r, ShapeColour colour) {
    constexpr int kPieces = 20;
    const float t = 0.025f;
    for (int i = 0; i < kPieces; ++i) {
        const float a0 = 6.2831853f * float(i) / kPieces, a1 = 6.2831853f * float(i + 1) / kPieces;
        auto at = [&](float a, float radius, float dz) {
            return Vec3{c.x + radius * std::cos(a), c.y + radius * std::sin(a), c.z + dz};
        };
        const Vec3 k[8] = {at(a0, r - t, -t), at(a0, r + t, -t), at(a0, r + t, t), at(a0, r - t, t),
                           at(a1, r - t, -t), at(a1, r + t, -t), at(a1, r + t, t), at(a1, r - t, t)};
        m.slab(k, colour);
    }
}

// The fast form of a rotor of radius r about y: a faint disc round its hub.
void rotor_disc(ShapeMesh& m, float r) {
    blur_disc(m, along_y(0, 0, 0), r);
    m.lathe(along_y(0, 0, 0), {-0.1f, 0.15f, 0.1f, 0.15f}, 10, kGrey);
}

// A flexible delta wing of span s above the origin, nose at z0.
void delta_wing(ShapeMesh& m, float span, float z0, ShapeColour colour) {
    const float h = 0.5f * span;
    m.wing(0, -h, z0, z0 - 2.2f, z0 - 1.6f, z0 - 2.4f, 0, 0.08f, colour);
    m.wing(0, h, z0, z0 - 2.2f, z0 - 1.6f, z0 - 2.4f, 0, 0.08f, colour);
    m.box({0, -0.05f, z0 - 1.1f}, {0.08f, 0.08f, 2.4f}, kGrey);
}

// A para wing: a curved row of cells of span s at the origin.
void para_canopy(ShapeMesh& m, float span, ShapeColour a, ShapeColour b) {
    const int cells = 9;
    for (int i = 0; i < cells; ++i) {
        const float x0 = -0.5f * span + span * static_cast<float>(i) / cells;
        const float x1 = x0 + span / cells;
        const float y0 = -0.12f * span * std::pow(2.0f * x0 / span, 2.0f), y1 = -0.12f * span * std::pow(2.0f * x1 / span, 2.0f);
        const Vec3 k[8] = {{x0, y0 - 0.12f, -1.2f}, {x0, y0 - 0.12f, 1.2f}, {x0, y0 + 0.18f, 1.2f}, {x0, y0 + 0.18f, -1.2f},
                           {x1, y1 - 0.12f, -1.2f}, {x1, y1 - 0.12f, 1.2f}, {x1, y1 + 0.18f, 1.2f}, {x1, y1 + 0.18f, -1.2f}};
        m.slab(k, i % 2 ? a : b);
    }
}

// Lines from a canopy of span s at height h to the harness at the origin.
void lines(ShapeMesh& m, float span, float h) {
    for (float x : {-0.45f, -0.2f, 0.2f, 0.45f}) {
        const Vec3 top{x * span, h - 0.12f * span * 4 * x * x, 0.2f}, bottom{0, 0.9f, 0};
        const Vec3 d = top - bottom;
        const float l = vec3_length(d);
        const Vec3 u = d / l, side = vec3_normalize(vec3_cross(u, {0, 0, 1}));
        const Vec3 k[8] = {bottom - 0.01f * side, top - 0.01f * side, top - 0.01f * side + Vec3{0, 0, 0.02f},
                           bottom - 0.01f * side + Vec3{0, 0, 0.02f}, bottom + 0.01f * side, top + 0.01f * side,
                           top + 0.01f * side + Vec3{0, 0, 0.02f}, bottom + 0.01f * side + Vec3{0, 0, 0.02f}};
        m.slab(k, kGrey);
    }
}

struct Vehicle {
    const char* name;
    std::string cfg;
    ShapeFrame model;
    ShapeFrame simple;
    ShapeFrame broken;
};

// The simple model: the model's boxy outline; the broken one: its dark halves apart.
void derived_models(Vehicle& v, const Vec3& lo, const Vec3& hi, ShapeColour colour) {
    v.simple = ShapeFrame{"simple", {}, {}, {}};
    const Vec3 c = 0.5f * (lo + hi), s = hi - lo;
    v.simple.mesh.box({c.x, c.y, c.z}, {0.25f * s.x + 0.2f, 0.6f * s.y, s.z}, colour);
    v.simple.mesh.box({c.x, c.y, c.z}, {s.x, 0.1f * s.y + 0.05f, 0.3f * s.z}, colour);
    v.broken = ShapeFrame{"broken", {}, {}, {}};
    v.broken.mesh.box({c.x - 0.15f * s.x, lo.y + 0.25f * s.y, c.z + 0.2f * s.z}, {0.3f * s.x, 0.5f * s.y, 0.5f * s.z}, kDark);
    v.broken.mesh.box({c.x + 0.2f * s.x, lo.y + 0.15f * s.y, c.z - 0.25f * s.z}, {0.25f * s.x, 0.3f * s.y, 0.4f * s.z}, kDark);
    v.broken.mesh.box({c.x + 0.35f * s.x, lo.y + 0.05f * s.y, c.z + 0.1f * s.z}, {0.2f * s.x, 0.1f * s.y, 0.1f * s.z}, colour);
}

// ---- The thirteen kinds ----

// A foot-launched pilot's legs take a touch at 4 m/s into the ground, as a parachutist's do: a
// wing flared onto the feet, or flown level at its landing speed onto ground rising a tenth,
// is whole (at 3 m/s a touch at 23 kt onto a slope rising a sixth broke it).
Vehicle hang_glider() {
    Vehicle v{"hang glider", R"(// Kestrel: a flexible-wing hang glider flown by weight shift.
hang_glider [type]
hang [pilot_name]
110 [mass]
15 [wing_sur]
10 [wing_span]
1.4 [wing_height]
0.1 [wing_al0]
0.28 [wing_alm]
5.5 [wing_cla]
0.018 [wing_cd0]
0.03 [wing_cdi]
0.8 [main_gear_x]
-0.9 [main_gear_y]
-0.3 [main_gear_z]
-0.9 [nose_gear_y]
1.3 [nose_gear_z]
0.5 [gear_min_kf]
0 [pilot_y]
-0.9 [camera_y]
-0.15 [camera_z]
-4 [sink_max]
1.0 [max_tilt]
)", {}, {}, {}};
    // The model hangs from the keel's hang point (the body frame, wing_height up):
    // the wing turns about it with the weight shift; the pilot's feet are the gear.
    ShapeFrame& root = v.model = ShapeFrame{"kestrel", {}, {}, {}};
    ShapeFrame& wing = root.child("flexwing", {0, 0, 0.35f});
    delta_wing(wing.mesh, 10, 1.6f, kYellow);
    // The control bar hangs from the wing and swings with it; small wheels at its corners.
    wing.mesh.box({0, -1.1f, -0.05f}, {1.2f, 0.04f, 0.04f}, kGrey);
    wing.mesh.box({-0.6f, -0.55f, 0}, {0.04f, 1.1f, 0.04f}, kGrey);
    wing.mesh.box({0.6f, -0.55f, 0}, {0.04f, 1.1f, 0.04f}, kGrey);
    for (float x : {-0.62f, 0.62f}) wing.mesh.box({x, -1.1f, -0.05f}, {0.04f, 0.14f, 0.14f}, kDark);
    derived_models(v, {-5, -1.3f, -2}, {5, 0.2f, 2}, kYellow);
    return v;
}

// The canopy hangs a tenth of its height behind the pilot, so the wing pitches 5.7 degrees
// nose down in every steady state; an incidence just under that meets a fall from rest at
// less than 90 degrees, where the canopy pulls forward into flight instead of sinking in a
// parachutal stall. The lines and the seated pilot drag as a school wing's do: it glides
// some 7.5 to 1 at about 22 kt, and that drag damps the canopy's swing ahead and back after
// a turn within a minute's straight glide. (At 0.04 it glided 9 to 1 at 27 kt and swung
// 30 degrees either way for minutes after a turn, so a newcomer's feet met the ground in a dive.)
Vehicle para_glider() {
    Vehicle v{"paraglider", R"(// Skylark: a para glider; the pilot hangs below a ram-air canopy.
para_glider [type]
harness [pilot_name]
95 [mass]
14 [wing_sur]
9 [wing_span]
0.09 [wing_al0]
0.28 [wing_alm]
5.5 [wing_cla]
0.06 [wing_cd0]
0.03 [wing_cdi]
0.8 [main_gear_x]
-0.7 [main_gear_y]
-0.3 [main_gear_z]
-0.7 [nose_gear_y]
1.3 [nose_gear_z]
0.5 [gear_min_kf]
0 [wing_y]
0.3 [camera_y]
-4 [sink_max]
0.8 [max_tilt]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"skylark", {}, {}, {}};
    lines(root.mesh, 9, 9);
    ShapeFrame& wing = root.child("parawing", {0, 9, -0.9f});
    para_canopy(wing.mesh, 9, kTeal, kOrange);
    derived_models(v, {-4.5f, -1, -1.2f}, {4.5f, 9.3f, 1.2f}, kTeal);
    return v;
}

// A high-wing monoplane body with tail surfaces; used by the ultralight and the glider.
void monoplane(ShapeFrame& root, float span, float length, ShapeColour main, ShapeColour trim, bool engine) {
    ShapeMesh& m = root.mesh;
    const float nose = 0.35f * length, tail = -0.65f * length;
    m.lathe(along_z(0, 0, 0), {tail, 0.08f, tail * 0.5f, 0.25f, 0.0f, 0.45f, nose * 0.6f, 0.45f, nose, 0.15f}, 14, main);
    m.lathe(along_z(0, 0.3f, 0.2f * nose), {-0.2f * length * 0.3f, 0.0f, 0.0f, 0.35f, nose * 0.5f, 0.0f}, 12, kGlass, 0.9f, 0.8f);
    const float h = 0.5f * span, y = 0.55f;
    m.wing(0.3f, h - 1.2f, 0.6f, -0.7f, 0.5f, -0.5f, y, 0.12f, main);
    m.wing(-0.3f, -h + 1.2f, 0.6f, -0.7f, 0.5f, -0.5f, y, 0.12f, main);
    ShapeFrame& al = root.child("aileronl", {-h + 0.6f, y, -0.5f});
    al.mesh.wing(0.6f, -0.6f, 0.0f, -0.3f, 0.0f, -0.25f, 0, 0.06f, trim);
    al.mesh.wing(-0.6f, 0.6f, 1.1f, 0.0f, 1.0f, 0.0f, 0, 0.1f, main);
    ShapeFrame& ar = root.child("aileronr", {h - 0.6f, y, -0.5f});
    ar.mesh.wing(-0.6f, 0.6f, 0.0f, -0.3f, 0.0f, -0.25f, 0, 0.06f, trim);
    ar.mesh.wing(0.6f, -0.6f, 1.1f, 0.0f, 1.0f, 0.0f, 0, 0.1f, main);
    const float ht = 0.16f * span;
    m.wing(0, ht, tail + 0.8f, tail + 0.2f, tail + 0.6f, tail + 0.25f, 0.1f, 0.06f, main);
    m.wing(0, -ht, tail + 0.8f, tail + 0.2f, tail + 0.6f, tail + 0.25f, 0.1f, 0.06f, main);
    ShapeFrame& el = root.child("elevatorm", {0, 0.1f, tail + 0.2f});
    el.mesh.wing(-ht, ht, 0.0f, -0.35f, 0.0f, -0.3f, 0, 0.04f, trim);
    m.wing(0, 1.3f, tail + 1.0f, tail + 0.15f, tail + 0.4f, tail + 0.15f, 0.1f, 0.08f, main, true);
    ShapeFrame& ru = root.child("rudderm", {0, 0.1f, tail + 0.15f});
    ru.mesh.wing(0, 1.3f, 0.0f, -0.4f, 0.0f, -0.3f, 0, 0.05f, trim, true);
    if (engine) {
        propeller_forms(root, "l", {0, 0.1f, nose + 0.05f}, 0.8f);
    }
}

// The wing's incidence trims it to about 30 m/s with the fuselage level, where 70 %
// throttle holds it near level; the dihedral keeps it out of a spiral, and its
// ailerons are rigged against the propeller's torque. Its drag is a clean ultralight's,
// so that on three tenths of the throttle it comes down gently at its cruising speed;
// with half as much again it glided at 1 in 5.6 with the throttle closed and its nose
// dropped into a dive as it slowed. Its engine is sized to that drag.
Vehicle ultralight() {
    Vehicle v{"ultralight", R"(// Dragonfly: a two-seat ultralight with a tractor propeller.
ultra_light [type]
450 [mass]
15 [wing_sur]
10 [wing_span]
0.11 [wing_al0]
0.28 [wing_alm]
5 [wing_cla]
0.035 [wing_cd0]
0.04 [wing_cdi]
0.4 [wing_dihedral]
prop [engine_type]
42 [motor_hp]
1.6 [prop_diam]
6500 [rpm_max]
1500 [rpm_min]
0.9 [main_gear_x]
-1.0 [main_gear_y]
-0.3 [main_gear_z]
-1.0 [nose_gear_y]
1.6 [nose_gear_z]
0.5 [camera_y]
0.3 [camera_z]
0 [cable_x]
0.2 [cable_y]
-3.4 [cable_z]
)", {}, {}, {}};
    v.model = ShapeFrame{"dragonfly", {}, {}, {}};
    monoplane(v.model, 10, 6, kWhite, kRed, true);
    ShapeMesh& m = v.model.mesh;
    for (float x : {-0.9f, 0.9f}) m.box({x * 0.5f, -0.55f, -0.3f}, {std::fabs(x), 0.05f, 0.08f}, kGrey);
    tricycle(v.model, 0.9f, -0.8f, -0.3f, 1.6f, 0.3f, 0.25f);
    derived_models(v, {-5, -1.1f, -3.9f}, {5, 1.4f, 2.2f}, kWhite);
    return v;
}

// The wing's incidence trims it with the fuselage level to fly below the speed
// a tow pulls it at (1.25 times its reference speed), so that a ground tow lifts
// it off with the stick let go, as a sailplane leaves a winch; its low drag
// keeps a glide of about 38 to 1 at that trim. Its airbrakes (S) steepen that to
// some 10 to 1 fully out, as a sailplane's do for the approach; without them S did
// nothing and the readme's landing floated on over the field.
Vehicle glider() {
    Vehicle v{"glider", R"(// Albatross: a single-seat sailplane of fifteen metres span.
glider [type]
300 [mass]
12 [wing_sur]
15 [wing_span]
0.11 [wing_al0]
0.28 [wing_alm]
6.3 [wing_cla]
0.002 [wing_cd0]
0.006 [wing_cdi]
0.25 [wing_dihedral]
1 [has_brakes]
0.06 [cd_spoilers]
0.1 [gear_min_kf]
0.6 [main_gear_x]
-0.65 [main_gear_y]
-0.1 [main_gear_z]
-0.55 [nose_gear_y]
1.8 [nose_gear_z]
0.3 [camera_y]
0.8 [camera_z]
0 [hook_x]
-0.2 [hook_y]
2.3 [hook_z]
)", {}, {}, {}};
    v.model = ShapeFrame{"albatross", {}, {}, {}};
    monoplane(v.model, 15, 7, kWhite, kBlue, false);
    ShapeFrame& w = v.model.child("skid_wheel", {0, -0.45f, 0.1f});
    wheel(w.mesh, 0.2f, 0.1f);
    derived_models(v, {-7.5f, -0.7f, -4.6f}, {7.5f, 1.4f, 2.5f}, kWhite);
    return v;
}

// The wing's incidence trims it to about 85 m/s with the fuselage level, where 70 %
// throttle holds it near level; full throttle lights the afterburner and climbs.
// A colour darkened toward soot as a part's damage rises (level 0..4).
ShapeColour scorched(ShapeColour c, int level) {
    const float k = 1.0f - 0.2f * static_cast<float>(level);
    return {c.r * k + 0.08f * (1 - k), c.g * k + 0.07f * (1 - k), c.b * k + 0.06f * (1 - k), c.a};
}

// The jet's wings and control surfaces, each on its own frame so that damage can swap or break
// it: intact (level 0) or as the damage models show them, darker and, from level 3, bent.
void jet_parts(ShapeFrame& root, int level) {
    const float droop = level >= 3 ? -0.06f * static_cast<float>(level) : 0.0f;
    const ShapeColour grey = scorched(kGrey, level), red = scorched(kRed, level);
    ShapeFrame& wl = root.child("wingl", {0, 0, 0});
    wl.mesh.wing(-0.6f, -4.0f, 1.2f, -1.6f, -0.4f, -1.3f, -0.1f + droop, 0.16f, grey);
    ShapeFrame& wr = root.child("wingr", {0, 0, 0});
    wr.mesh.wing(0.6f, 4.0f, 1.2f, -1.6f, -0.4f, -1.3f, -0.1f + droop, 0.16f, grey);
    ShapeFrame& al = root.child("aileronl", {-3.0f, -0.1f + droop, -1.4f});
    al.mesh.wing(0.8f, -0.9f, 0.0f, -0.3f, 0.0f, -0.25f, 0, 0.06f, red);
    ShapeFrame& ar = root.child("aileronr", {3.0f, -0.1f + droop, -1.4f});
    ar.mesh.wing(-0.8f, 0.9f, 0.0f, -0.3f, 0.0f, -0.25f, 0, 0.06f, red);
    ShapeFrame& fl = root.child("flapl", {-1.3f, -0.1f, -1.55f});
    fl.mesh.wing(0.6f, -0.8f, 0.0f, -0.35f, 0.0f, -0.3f, 0, 0.06f, grey);
    ShapeFrame& fr = root.child("flapr", {1.3f, -0.1f, -1.55f});
    fr.mesh.wing(-0.6f, 0.8f, 0.0f, -0.35f, 0.0f, -0.3f, 0, 0.06f, grey);
    ShapeFrame& el = root.child("elevatorl", {-1.0f, 0.1f, -4.05f});
    el.mesh.wing(0.7f, -0.8f, 0.0f, -0.4f, 0.0f, -0.35f, 0, 0.05f, red);
    ShapeFrame& er = root.child("elevatorr", {1.0f, 0.1f, -4.05f});
    er.mesh.wing(-0.7f, 0.8f, 0.0f, -0.4f, 0.0f, -0.35f, 0, 0.05f, red);
    ShapeFrame& ru = root.child("rudderm", {0, 0.4f, -4.1f});
    ru.mesh.wing(0, 1.7f, 0.0f, -0.5f, 0.0f, -0.4f, 0, 0.05f, red, true);
}

// Damage model N of the jet: the parts at level N; model 0, which rounds are tested against,
// adds the fuselage, whose hits count but never change the picture.
ShapeFrame jet_damage_model(int level) {
    ShapeFrame root{"damage", {}, {}, {}};
    jet_parts(root, level);
    // Last, so that a round near a wing root is the wing's: rounds take the first part in reach.
    if (level == 0) {
        ShapeFrame& body = root.child("fuselage", {0, 0, 0});
        body.mesh.box({0, 0, 0.2f}, {1.4f, 1.3f, 9.4f}, kGrey);
    }
    return root;
}

// What each of the jet's parts does as it is hit, in every form a line may take.
const char* const kJetDamage = R"(// Hornet: the ailerons take two hits a level, the wings smoke and then burn and
// take their control surfaces with them, the fuselage stops the engine and at last explodes.
[burst] 12 0.15 30
[flak] 15 3 255
aileronl 2 shots
aileronr 2 shots
wingl 2 smoke
wingr 2 smoke
wingl 4 fire
wingr 4 fire
wingl contain aileronl
wingl contain flapl
wingr contain aileronr
wingr contain flapr
fuselage 3 smoke engine
fuselage 5 explode break
* 5 smoke
)";

// The jet's stations: rocket pods under each wing, fired together, a bomb on the centre line
// and its own cannon beside the nose.
const char* const kJetStores = R"(4 [stations]
rockets [weapon] -2.4 [x] -0.4 [y] -0.4 [z]
bomb [weapon] 0 [x] -0.75 [y] 0.2 [z]
rockets [weapon] 2.4 [x] -0.4 [y] -0.4 [z]
cannon [weapon] 0.45 [x] -0.2 [y] 2.2 [z]
)";

// The launch's deck gun on the foredeck, turning as a turret: low enough that its shield and
// crew stay under the helmsman's eye, the way ahead clear over them.
const char* const kBoatStores = R"(1 [stations]
deckgun [weapon] 0 [x] 0.6 [y] 1.8 [z]
)";

// The wings' dihedral stands for the sweep's and the low wing's roll away from a slip as well:
// at 0.1 a bank the pilot let go of stayed, and the jet turned 35 degrees in the 45 s after a
// tap of Left in its climb; at 0.35 it comes back towards level by itself (more, and a pilot
// holding the wings level with the stick sets it rocking).
// The autopilot's gain of 2 lets the pitch follow the flare's target within the last
// 20 m (at 1 the nose stayed near level and the jet met the runway at 5 m/s down), and
// light spoilers slow it in the flare without dropping it: fully out, at the default
// drag, they took 11 m/s from the reference speed in five seconds.
Vehicle airplane() {
    Vehicle v{"jet", R"(// Hornet: a small single-engine jet with an afterburner and retracting gear.
airplane [type]
2600 [mass]
16 [wing_sur]
9 [wing_span]
0.08 [wing_al0]
0.28 [wing_alm]
4.5 [wing_cla]
0.03 [wing_cd0]
0.06 [wing_cdi]
0.35 [wing_dihedral]
jetab [engine_type]
6000 [max_thrust]
9000 [rpm_max]
3000 [rpm_min]
1 [has_gear]
1.3 [main_gear_x]
-1.35 [main_gear_y]
-0.6 [main_gear_z]
-1.35 [nose_gear_y]
3.0 [nose_gear_z]
0.65 [camera_y]
2.2 [camera_z]
plane_cockpit [panel_name]
0.3 [panel_y]
2.95 [panel_z]
9 [max_g]
-4 [min_g]
-4 [sink_max]
2 [auto_pilot_gain]
0.06 [cd_spoilers]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"hornet", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.texture = "livery.dds";
    m.lathe(along_z(0, 0, 0), {-4.6f, 0.45f, -3.5f, 0.6f, -1.0f, 0.75f, 1.5f, 0.7f, 3.5f, 0.45f, 5.0f, 0.0f}, 16, kWhite, 0.9f, 1.0f);
    m.lathe(along_z(0, 0.55f, 2.0f), {-1.2f, 0.0f, -0.6f, 0.35f, 0.6f, 0.35f, 1.4f, 0.0f}, 12, kGlass, 0.9f, 0.8f);
    m.wing(0.3f, 1.8f, -3.0f, -4.0f, -3.8f, -4.3f, 0.1f, 0.08f, kGrey);
    m.wing(-0.3f, -1.8f, -3.0f, -4.0f, -3.8f, -4.3f, 0.1f, 0.08f, kGrey);
    m.wing(0.4f, 2.2f, -2.6f, -4.1f, -3.9f, -4.5f, 0, 0.08f, kGrey, true);
    jet_parts(root, 0);
    ShapeFrame& flame = root.child("flamem", {0, 0, -4.6f});
    flame.mesh.lathe(along_z(0, 0, 0), {-1.6f, 0.0f, -0.3f, 0.3f, 0.0f, 0.38f}, 12, kFlame);
    derived_models(v, {-4, -1.6f, -4.6f}, {4, 2.3f, 5}, kWhite);
    return v;
}

// The jet's retracting gear: three legs hinged at the wing's level that fold over
// one second, the main legs inwards and the nose leg backwards, so that the wheels
// end up inside the fuselage.
std::string jet_gear() {
    ShapeFrame root{"gear", {}, {}, {}};
    struct Leg {
        const char* name;
        Vec3 at;
        const char* folded;  // the key's quaternion (w, x, y, z) a quarter turn up
    };
    const Leg legs[3] = {{"gear_leg_left", {-1.3f, -0.1f, -0.6f}, "0.7071,0,0,-0.7071"},
                         {"gear_leg_right", {1.3f, -0.1f, -0.6f}, "0.7071,0,0,0.7071"},
                         {"gear_leg_nose", {0, -0.1f, 3.0f}, "0.7071,-0.7071,0,0"}};
    for (const Leg& l : legs) {
        ShapeFrame& leg = root.child(l.name, l.at);
        leg.mesh.box({0, -0.6f, 0}, {0.1f, 1.2f, 0.1f}, kGrey);
        ShapeFrame& w = leg.child(std::string(l.name) + "_tyre", {0, -1.25f, 0});
        wheel(w.mesh, 0.28f, 0.18f);
    }
    std::string x = shape_to_x(root);
    x += "AnimTicksPerSecond { 10; }\nAnimationSet retract {\n";
    for (const Leg& l : legs) {
        x += std::string(" Animation {\n  { ") + l.name + " }\n  AnimationKey { 0; 2; 0; 4; 1,0,0,0;;, 10; 4; " +
             l.folded + ";;; }\n";
        char pos[160];
        std::snprintf(pos, sizeof(pos), "  AnimationKey { 2; 1; 0; 3; %.2f,%.2f,%.2f;;; }\n }\n", l.at.x, l.at.y, l.at.z);
        x += pos;
    }
    x += "}\n";
    return x;
}

// The wing hangs low over the seat at a small incidence, so the centred bar trims it
// slow enough that full throttle lifts it off the runway with a tap or two of the bar,
// and not so slow that 70 % throttle rears it into a stall; a wing that stalls late
// keeps a bar pushed well out mushing rather than falling; its span damps the roll
// that the propeller's torque starts. Its sprung main gear takes a touch at 4 m/s into the
// ground: a touch at 48 kt and 2 m/s down onto a field sloping a twentieth comes to 3 m/s
// into it, which broke it at the old limit of 3, as did an idle glide onto the runway
// flared a tap too few.
// Its wing's drag is a flexible wing's, a glide near 8 to 1: with half of it the speed
// swung between 17 and 31 m/s for a minute after each change of throttle, so the trike
// zoomed 28 degrees nose up after the lift-off and dived 12 degrees nose down when the
// throttle closed for the landing.
Vehicle trike() {
    Vehicle v{"trike", R"(// Pelican: a motor trike under a flexible wing.
trike [type]
trike [pilot_name]
330 [mass]
16 [wing_sur]
11 [wing_span]
1.4 [wing_height]
0.07 [wing_al0]
0.3 [wing_alm]
4.5 [wing_cla]
0.06 [wing_cd0]
0.06 [wing_cdi]
prop [engine_type]
40 [motor_hp]
1.6 [prop_diam]
6000 [rpm_max]
1500 [rpm_min]
0.8 [main_gear_x]
-0.8 [main_gear_y]
-0.4 [main_gear_z]
-0.8 [nose_gear_y]
1.2 [nose_gear_z]
0.4 [camera_y]
0.4 [camera_z]
-4 [sink_max]
0.7 [max_tilt]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"pelican", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.lathe(along_z(0, -0.2f, 0), {-1.0f, 0.2f, -0.5f, 0.45f, 0.6f, 0.4f, 1.3f, 0.0f}, 14, kOrange, 0.9f, 1.0f);
    // One mast behind the seat carries the wing: no front strut stands before the pilot's face.
    m.box({0, 0.6f, -0.3f}, {0.08f, 1.5f, 0.08f}, kGrey);
    m.box({0, -0.6f, -0.4f}, {1.6f, 0.06f, 0.06f}, kGrey);
    tricycle(root, 0.8f, -0.6f, -0.4f, 1.2f, 0.28f, 0.25f);
    propeller_forms(root, "l", {0, 0, -1.1f}, 0.8f);
    ShapeFrame& wing = root.child("flexwing", {0, 1.4f, 0.35f});
    delta_wing(wing.mesh, 11, 1.6f, kGreen);
    derived_models(v, {-5.5f, -0.9f, -1.9f}, {5.5f, 1.5f, 2.0f}, kOrange);
    return v;
}

// The thrust pushes the pilot ahead of the canopy, so under power it flies nose up and climbs.
// The engine frame, its hoop and the raised hang points drag more than a free-flying harness,
// and that drag damps the swing ahead and back that a change of throttle starts: half throttle
// climbs about 1 m/s at some 20 kt, within a few degrees of its climb a minute after the
// launch, and three tenths holds it about level. (With a school wing's drag it still swung
// between 4 and 43 degrees nose up at full throttle two minutes after the launch; now between
// 16 and 27.)
Vehicle paraplane() {
    Vehicle v{"powered paraglider", R"(// Condor: a powered para glider with the engine on the pilot's back.
paraplane [type]
harness [pilot_name]
120 [mass]
16 [wing_sur]
9 [wing_span]
0.12 [wing_al0]
0.28 [wing_alm]
5.5 [wing_cla]
0.08 [wing_cd0]
0.03 [wing_cdi]
prop [engine_type]
15 [motor_hp]
1.3 [prop_diam]
7000 [rpm_max]
1800 [rpm_min]
0.8 [main_gear_x]
-0.7 [main_gear_y]
-0.3 [main_gear_z]
-0.7 [nose_gear_y]
1.3 [nose_gear_z]
0.5 [gear_min_kf]
0.3 [camera_y]
-4 [sink_max]
0.8 [max_tilt]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"condor", {}, {}, {}};
    // The engine on the pilot's back, the propeller behind it and the guard hoop round it.
    root.mesh.box({0, -0.3f, -0.3f}, {0.3f, 0.35f, 0.2f}, kDark);
    hoop(root.mesh, {0, -0.3f, -0.5f}, 0.7f, kGrey);
    for (float x : {-0.35f, 0.35f}) root.mesh.box({x, -0.3f, -0.42f}, {0.03f, 0.03f, 0.2f}, kGrey);
    lines(root.mesh, 9, 9);
    propeller_forms(root, "l", {0, -0.3f, -0.45f}, 0.62f);
    ShapeFrame& wing = root.child("parawing", {0, 9, -0.9f});
    para_canopy(wing.mesh, 9, kRed, kWhite);
    derived_models(v, {-4.5f, -1, -1.2f}, {4.5f, 9.3f, 1.2f}, kRed);
    return v;
}

// The rotor sits low on its mast, which leans it back, and the stick tilts it no more
// than the tail can hold at the low speed of a steep climb: a few taps of back stick
// lift the gyro off, and the stick left half back climbs it slowly instead of over
// the tail.
// The tail's lift slope is steep (a large stabiliser for its span) so the nose
// keeps its trim; the trim step matches the rotor's tilt per stick a little over,
// making up for the elevator the trim does not hold. The blades' weight sets how
// far they cone, and so how far the disc leans to the advancing side at speed; the
// step's roll trim takes that lean and the propeller's torque out.
// The blades' section drag is a real rotor blade's, a hundredth: at the law's default of two
// hundredths the rotor's drag alone sank the gyro 8-10 m/s with the engine at idle, and it
// dived steeply into that glide; with these it glides at about 20 m/s sinking some 6 m/s, from
// which six taps of back stick some 30 m up flare it onto its wheels.
Vehicle autogyro() {
    Vehicle v{"autogyro", R"(// Gyrfalcon: an open autogyro with a pusher propeller.
autogyro [type]
420 [mass]
4.2 [rotor_radius]
0.2 [rotor_chord]
1.6 [rotor_height]
2 [num_blades]
28 [rotor_mass]
0.06 [rotor_al0]
0.18 [rotor_tilt]
16 [wing_cla]
0.2 [wing_alm]
prop [engine_type]
100 [motor_hp]
1.7 [prop_diam]
5800 [rpm_max]
1500 [rpm_min]
250 [spool_rpm]
0.01 [rotor_cd0]
0.01 [rotor_cdi]
1.5 [body_area]
0.6 [body_cd]
0.9 [main_gear_x]
-1.0 [main_gear_y]
-0.2 [main_gear_z]
-1.0 [nose_gear_y]
1.4 [nose_gear_z]
0.5 [camera_y]
0.5 [camera_z]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"gyrfalcon", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.lathe(along_z(0, -0.2f, 0), {-1.2f, 0.25f, -0.6f, 0.5f, 0.7f, 0.45f, 1.6f, 0.0f}, 14, kYellow, 0.85f, 1.0f);
    m.box({0, 0.7f, -0.4f}, {0.1f, 1.8f, 0.12f}, kGrey);
    m.box({0, -0.2f, -2.7f}, {0.08f, 0.08f, 3.0f}, kGrey);
    m.wing(0, 1.1f, -3.4f, -4.2f, -3.9f, -4.3f, -0.2f, 0.06f, kYellow, true);
    ShapeFrame& ru = root.child("rudderm", {0, -0.1f, -4.2f});
    ru.mesh.wing(0, 0.9f, 0.0f, -0.35f, 0.0f, -0.3f, 0, 0.04f, kRed, true);
    tricycle(root, 0.9f, -0.8f, -0.2f, 1.4f, 0.28f, 0.22f);
    propeller_forms(root, "l", {0, 0.2f, -1.3f}, 0.85f);
    // The rotor on the top of the mast, where the mast's lean puts the hub behind the seat.
    ShapeFrame& r = root.child("srotor", {0, 1.6f, -0.44f});
    rotor(r.mesh, 2, 4.2f, 0.2f);
    rotor_disc(root.child("frotor", {0, 1.6f, -0.44f}).mesh, 4.2f);
    derived_models(v, {-1, -1.1f, -4.3f}, {1, 1.7f, 1.6f}, kYellow);
    return v;
}

// The blades have no incidence of their own: collective is all throttle, so half
// throttle hovers, and the tail rotor pushes nothing with the pedals centred.
Vehicle helicopter() {
    Vehicle v{"helicopter", R"(// Heron: a light turbine helicopter on skids.
helicopter [type]
1100 [mass]
5.2 [rotor_radius]
0.28 [rotor_chord]
1.7 [rotor_height]
3 [num_blades]
60 [rotor_mass]
0 [rotor_al0]
0.12 [rotor_alm]
0.2 [rotor_tilt]
450 [motor_hp]
6000 [rpm_max]
1 [has_skids]
2.5 [body_area]
0.5 [body_cd]
0.9 [main_gear_x]
-1.25 [main_gear_y]
-0.6 [main_gear_z]
-1.25 [nose_gear_y]
0.9 [nose_gear_z]
0.3 [camera_y]
1.2 [camera_z]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"heron", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.lathe(along_z(0, 0, 0.3f), {-1.6f, 0.3f, -1.0f, 0.8f, 0.8f, 0.85f, 1.8f, 0.5f, 2.2f, 0.0f}, 16, kRed, 0.85f, 0.95f);
    m.lathe(along_z(0, 0.2f, 1.4f), {-0.4f, 0.0f, 0.2f, 0.6f, 0.9f, 0.0f}, 12, kGlass, 1.0f, 0.8f);
    m.lathe(along_z(0, 0.3f, -3.2f), {-2.6f, 0.12f, 2.6f, 0.25f}, 10, kRed);
    m.wing(0, 1.0f, -5.3f, -6.0f, -5.8f, -6.1f, 0.3f, 0.06f, kRed, true);
    m.wing(0.1f, 0.9f, -5.2f, -5.8f, -5.4f, -5.8f, 0.3f, 0.04f, kRed);
    m.wing(-0.1f, -0.9f, -5.2f, -5.8f, -5.4f, -5.8f, 0.3f, 0.04f, kRed);
    for (float x : {-0.9f, 0.9f}) {
        m.lathe(along_z(x, -1.25f, 0.2f), {-1.6f, 0.05f, 1.4f, 0.05f, 1.6f, 0.0f}, 8, kGrey);
        m.box({x * 0.85f, -0.9f, -0.6f}, {0.05f, 0.7f, 0.05f}, kGrey);
        m.box({x * 0.85f, -0.9f, 0.9f}, {0.05f, 0.7f, 0.05f}, kGrey);
    }
    m.box({0, 1.15f, 0}, {0.5f, 0.35f, 1.2f}, kGrey);
    ShapeFrame& r = root.child("srotor", {0, 1.7f, 0});
    rotor(r.mesh, 3, 5.2f, 0.28f);
    rotor_disc(root.child("frotor", {0, 1.7f, 0}).mesh, 5.2f);
    ShapeFrame& t = root.child("strotor", {-0.15f, 0.8f, -5.7f});
    t.mesh.lathe(along_x(0, 0, 0), {-0.05f, 0.1f, 0.05f, 0.1f}, 8, kGrey);
    t.mesh.box({0, 0, 0}, {0.04f, 2.0f, 0.12f}, kDark);
    ShapeFrame& tf = root.child("ftrotor", {-0.15f, 0.8f, -5.7f});
    tf.mesh.lathe(along_x(0, 0, 0), {-0.05f, 0.1f, 0.05f, 0.1f}, 8, kGrey);
    blur_disc(tf.mesh, along_x(0, 0, 0), 1.0f);
    derived_models(v, {-1, -1.3f, -6.1f}, {1, 1.9f, 2.5f}, kRed);
    return v;
}

// The engine and gearbox sit low between the wheels: the mass centre is low enough
// that full grip in a hard turn slides the tyres before it lifts the inner wheels.
Vehicle automobile() {
    Vehicle v{"car", R"(// Rover: a small four-wheeled car; its wheels come from parts.cfg.
auto [type]
1150 [mass]
car [engine_type]
110 [motor_hp]
6500 [rpm_max]
900 [rpm_min]
0.5 [steer_angle]
2.2 [body_area]
0.35 [body_cd]
0.6 [boat_alt]
-0.65 [body_cgy]
0.05 [gear_min_kf]
0.9 [gear_max_kf]
-0.2 [pilot_x]
0.2 [pilot_y]
1.2 [camera_y]
-0.35 [camera_x]
-0.2 [camera_z]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"rover", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.box({0, 0.55f, 0}, {1.7f, 0.55f, 4.0f}, kBlue);
    const Vec3 cabin[8] = {{-0.78f, 0.82f, -1.4f}, {0.78f, 0.82f, -1.4f}, {0.78f, 0.82f, 0.9f}, {-0.78f, 0.82f, 0.9f},
                           {-0.68f, 1.35f, -1.1f}, {0.68f, 1.35f, -1.1f}, {0.68f, 1.35f, 0.2f}, {-0.68f, 1.35f, 0.2f}};
    m.slab(cabin, kGlass);
    m.box({0, 1.37f, -0.45f}, {1.3f, 0.04f, 1.25f}, kBlue);
    for (float x : {-0.6f, 0.6f}) m.box({x, 0.6f, 2.0f}, {0.3f, 0.12f, 0.04f}, kYellow);
    for (float x : {-0.65f, 0.65f}) m.box({x, 0.65f, -2.0f}, {0.3f, 0.1f, 0.04f}, kRed);
    m.box({0, 0.32f, 0}, {1.5f, 0.1f, 3.6f}, kDark);
    derived_models(v, {-0.85f, 0.0f, -2.0f}, {0.85f, 1.4f, 2.0f}, kBlue);
    return v;
}

// The launch's wheelhouse on a frame of its own, so that damage can swap it: intact
// (level 0) or darkened, and from level 3 with its roof torn off.
void boat_cabin(ShapeFrame& root, int level) {
    ShapeMesh& m = root.child("cabin", {0, 0, 0}).mesh;
    m.box({0, 1.1f, -0.4f}, {1.8f, 0.95f, 2.2f}, scorched(kWhite, level));
    m.box({0, 1.2f, 0.72f}, {1.6f, 0.5f, 0.05f}, scorched(kGlass, level));
    if (level < 3) m.box({0, 1.62f, -0.4f}, {2.0f, 0.08f, 2.5f}, scorched(kTeal, level));
}

// Damage model N of the launch: the wheelhouse at level N; model 0 adds the hull,
// whose hits count but never change the picture.
ShapeFrame boat_damage_model(int level) {
    ShapeFrame root{"damage", {}, {}, {}};
    boat_cabin(root, level);
    if (level == 0) root.child("hull", {0, 0, 0}).mesh.box({0, 0.1f, 0}, {2.5f, 1.1f, 7.8f}, kWhite);
    return root;
}

// What the launch's parts do as they are hit: the wheelhouse takes two hits a level, smokes
// and burns; the hull stops the engine and at last explodes.
const char* const kBoatDamage = R"(// Tern: the wheelhouse takes two hits a level, smokes, then burns; the hull stops the engine, then explodes.
[burst] 10 0.2 30
[flak] 15 3 255
cabin 2 shots
cabin 2 smoke
cabin 4 fire
hull 3 smoke engine
hull 5 explode
* 5 smoke
)";

Vehicle boat() {
    Vehicle v{"boat", R"(// Tern: a motor launch; helm, rudder and propeller come from parts.cfg.
boat [type]
2200 [mass]
8 [boat_length]
0.5 [body_alt]
0.2 [body_cgy]
2 [body_area]
0.05 [body_cd]
boat [engine_type]
160 [motor_hp]
0.5 [prop_diam]
4200 [rpm_max]
700 [rpm_min]
1.1 [camera_x]
2.2 [camera_y]
-2.45 [camera_z]
boat_cockpit [panel_name]
1.8 [panel_y]
-1.8 [panel_z]
1 [hide_water]
0.12 [deck_alt]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"tern", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    // The hull: flat-bottomed, with a raked bow.
    const Vec3 hull[8] = {{-1.1f, -0.5f, -3.8f}, {1.1f, -0.5f, -3.8f}, {1.3f, 0.6f, -4.0f}, {-1.3f, 0.6f, -4.0f},
                          {-0.5f, -0.4f, 2.6f},  {0.5f, -0.4f, 2.6f},  {1.2f, 0.6f, 2.6f},  {-1.2f, 0.6f, 2.6f}};
    m.slab(hull, kWhite);
    const Vec3 bow[8] = {{-0.5f, -0.4f, 2.6f}, {0.5f, -0.4f, 2.6f}, {1.2f, 0.6f, 2.6f}, {-1.2f, 0.6f, 2.6f},
                         {-0.02f, 0.2f, 4.0f}, {0.02f, 0.2f, 4.0f}, {0.02f, 0.75f, 4.0f}, {-0.02f, 0.75f, 4.0f}};
    m.slab(bow, kWhite);
    m.box({0, 0.62f, -0.5f}, {2.3f, 0.04f, 6.8f}, kTan);
    m.box({0, 0.1f, -0.5f}, {2.62f, 0.12f, 7.0f}, kBlue);
    boat_cabin(root, 0);
    derived_models(v, {-1.3f, -0.5f, -4.0f}, {1.3f, 1.7f, 4.0f}, kWhite);
    return v;
}

// A sail as a fan of three triangles about a point pushed `belly` metres across the
// plane x = 0 of its luff and foot, seen from both sides.
void sail_cloth(ShapeMesh& m, const Vec3& tack, const Vec3& head, const Vec3& clew, float belly, ShapeColour colour) {
    const Vec3 middle = (tack + head + clew) * (1.0f / 3.0f) + Vec3{belly, 0, 0};
    const int c = m.material(colour);
    const Vec3 corners[3] = {tack, head, clew};
    for (int k = 0; k < 3; ++k)
        for (float side : {1.0f, -1.0f}) {
            const Vec3 n{side, 0, 0};
            const uint32_t a = m.vertex(corners[k], n), b = m.vertex(corners[(k + 1) % 3], n), d = m.vertex(middle, n);
            m.triangle(a, b, d, n, c);
        }
}

// Gull: a sloop of seven metres with a main sail, a jib and a spinnaker, and a
// small outboard for the harbour. Each sail hangs on its own frame at the foot of
// its luff, so that the sheet swings it about there: the boom ("sailb") and the
// forestay ("sails") show while the sail is set, the cloth bellied to either
// side ("l", "r") on the tack the wind gives, and the furled sail alone when it
// is taken in. The keel's weight sits low (body_cgy) so the sails' heel stays small.
// The helmsman's eye is at the rail by the tiller, on the windward side, which the game
// keeps as the boat tacks: from the centre line the main sail filled a third of the view.
Vehicle sailing_boat() {
    Vehicle v{"sailing boat", R"(// Gull: a seven-metre sloop; the sails drive it, the outboard is for the harbour.
boat [type]
1600 [mass]
7 [boat_length]
0.4 [body_alt]
-0.8 [body_cgy]
1.6 [body_area]
0.04 [body_cd]
1 [has_sails]
16 [sur_sailb]
9 [sur_sails]
24 [sur_spin]
1.2 [clmax_sailb]
1.2 [clmax_sails]
boat [engine_type]
8 [motor_hp]
0.3 [prop_diam]
3000 [rpm_max]
800 [rpm_min]
1.0 [camera_x]
2.0 [camera_y]
-3.2 [camera_z]
0.1 [deck_alt]
)", {}, {}, {}};
    constexpr ShapeColour kSail{0.96f, 0.95f, 0.9f}, kNavy{0.1f, 0.15f, 0.35f};
    ShapeFrame& root = v.model = ShapeFrame{"gull", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    const Vec3 hull[8] = {{-0.9f, -0.4f, -3.4f}, {0.9f, -0.4f, -3.4f}, {1.2f, 0.5f, -3.5f}, {-1.2f, 0.5f, -3.5f},
                          {-0.4f, -0.45f, 2.0f}, {0.4f, -0.45f, 2.0f}, {1.1f, 0.5f, 2.0f},  {-1.1f, 0.5f, 2.0f}};
    m.slab(hull, kNavy);
    const Vec3 bow[8] = {{-0.4f, -0.45f, 2.0f}, {0.4f, -0.45f, 2.0f}, {1.1f, 0.5f, 2.0f}, {-1.1f, 0.5f, 2.0f},
                         {-0.02f, 0.1f, 3.5f},  {0.02f, 0.1f, 3.5f},  {0.02f, 0.6f, 3.5f}, {-0.02f, 0.6f, 3.5f}};
    m.slab(bow, kNavy);
    m.box({0, 0.52f, -0.7f}, {2.1f, 0.04f, 5.4f}, kTan);
    m.box({0, 0.8f, 0.2f}, {1.2f, 0.5f, 1.6f}, kWhite);
    m.box({0, -1.0f, 0.0f}, {0.12f, 1.1f, 1.2f}, kDark);  // the keel
    m.box({0, 5.3f, 0.6f}, {0.1f, 9.6f, 0.1f}, kGrey);    // the mast, 10 m over the deck
    // The main sail from the mast's foot at the boom, the jib from the stemhead, the
    // spinnaker ahead of the mast; the set parts first, as their names are the
    // shortest (a part is found by the text of its frame name).
    const Vec3 main_foot{0, 1.1f, 0.6f}, jib_foot{0, 0.6f, 3.4f};
    ShapeFrame& boom = root.child("sailb", main_foot);
    boom.mesh.box({0, 0, -1.6f}, {0.08f, 0.1f, 3.2f}, kGrey);
    ShapeFrame& stay = root.child("sails", jib_foot);
    stay.mesh.box({0, 0.2f, 0}, {0.06f, 0.06f, 0.4f}, kGrey);
    const char* sides[2] = {"l", "r"};
    for (int k = 0; k < 2; ++k) {
        const float belly = k == 0 ? 0.45f : -0.45f;
        sail_cloth(root.child(std::string("sailb") + sides[k], main_foot).mesh, {0, 0.05f, 0}, {0, 9.0f, 0},
                   {0, 0.05f, -3.1f}, belly, kSail);
        sail_cloth(root.child(std::string("sails") + sides[k], jib_foot).mesh, {0, 0.1f, 0}, {0, 8.4f, -2.6f},
                   {0, 0.3f, -3.2f}, belly, kSail);
    }
    root.child("sailbf", main_foot).mesh.box({0, 0.12f, -1.55f}, {0.22f, 0.2f, 3.0f}, kSail);
    ShapeFrame& rolled = root.child("sailsf", jib_foot);
    rolled.mesh.lathe(matrix_rotation_x(-0.3f) * along_y(0, 0, 0), {0.0f, 0.1f, 8.6f, 0.03f}, 8, kSail);
    ShapeFrame& spinnaker = root.child("spin", {0, 1.0f, 1.2f});
    spinnaker.mesh.lathe(along_z(0, 4.5f, 2.4f), {-0.2f, 0.0f, 0.4f, 2.6f, 1.6f, 2.9f, 2.4f, 0.0f}, 16, kRed, 0.9f, 1.6f);
    derived_models(v, {-1.2f, -1.5f, -3.5f}, {1.2f, 10.1f, 3.5f}, kNavy);
    return v;
}

// A streamlined hull of 2.2 m beam (4 m2 across, drag coefficient 0.1) and 400 hp
// give it some 9 m/s at full throttle, a fast small submarine's 17 knots.
Vehicle submarine() {
    Vehicle v{"submarine", R"(// Narwhal: a small research submarine with diving planes.
sub [type]
8000 [mass]
12 [boat_length]
1.0 [body_alt]
0.3 [body_cgy]
4 [body_area]
0.1 [body_cd]
boat [engine_type]
400 [motor_hp]
0.8 [prop_diam]
3000 [rpm_max]
500 [rpm_min]
2.3 [camera_y]
1.0 [camera_z]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"narwhal", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.lathe(along_z(0, 0, 0), {-6.0f, 0.0f, -5.2f, 0.6f, -3.5f, 1.1f, 3.5f, 1.1f, 5.3f, 0.8f, 6.0f, 0.0f}, 18, kYellow);
    m.lathe(along_y(0, 1.0f, 0.8f), {0.0f, 0.55f, 0.9f, 0.5f, 1.0f, 0.0f}, 12, kYellow, 1.0f, 1.8f);
    m.lathe(along_z(0, 0.2f, 5.2f), {0.0f, 0.5f, 0.55f, 0.0f}, 12, kGlass);
    m.wing(0, 1.3f, -4.6f, -5.6f, -5.2f, -5.7f, 0.3f, 0.08f, kYellow, true);
    ShapeFrame& ru = root.child("rudderm", {0, 0.4f, -5.65f});
    ru.mesh.wing(0, 1.1f, 0.0f, -0.35f, 0.0f, -0.3f, 0, 0.05f, kOrange, true);
    ShapeFrame& el = root.child("elevatorl", {-0.8f, 0, -5.4f});
    el.mesh.wing(0.1f, -1.2f, 0.3f, -0.3f, 0.2f, -0.2f, 0, 0.06f, kOrange);
    ShapeFrame& er = root.child("elevatorr", {0.8f, 0, -5.4f});
    er.mesh.wing(-0.1f, 1.2f, 0.3f, -0.3f, 0.2f, -0.2f, 0, 0.06f, kOrange);
    propeller_forms(root, "l", {0, 0, -6.25f}, 0.6f, kGrey);
    derived_models(v, {-1.2f, -1.1f, -6.0f}, {1.2f, 2.0f, 6.0f}, kYellow);
    return v;
}

// The burner at half (five taps of D) makes up exactly what the envelope loses, so it
// keeps the envelope as warm as it is and the balloon goes on climbing, floating or
// sinking as it does; a tap either way warms or cools it by 0.13 C a second.
// The envelope floats at about 70 C; the burner wide open heats it as fast as it cools
// with the burner closed, so a held burner climbs well before the envelope nears 120 C,
// and the cooling takes a full-burner climb away a minute or so after the burner's stop.
// The autopilot's burner holds it where the burner's share of full flow balances the
// cooling, 100 m x output_rate / input_rate under its target: some 50 m short here.
Vehicle balloon() {
    Vehicle v{"balloon", R"(// Zephyr: a hot-air balloon with a wicker basket and a burner.
balloon [type]
590 [mass]
1 [is_hot_air]
3000 [volume]
1.3 [input_rate]
0.65 [output_rate]
240 [body_area]
0.5 [body_cd]
0 [has_engine]
1800 [fuel_time]
-4 [sink_max]
0.6 [max_tilt]
0.6 [camera_y]
)", {}, {}, {}};
    ShapeFrame& root = v.model = ShapeFrame{"zephyr", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.box({0, -0.6f, 0}, {1.4f, 1.1f, 1.4f}, kTan);
    m.box({0, -0.02f, 0}, {1.5f, 0.06f, 1.5f}, kDark);
    m.box({0, 2.4f, 0}, {0.5f, 0.3f, 0.5f}, kGrey);
    for (float x : {-0.65f, 0.65f})
        for (float z : {-0.65f, 0.65f}) m.box({x, 1.2f, z}, {0.03f, 2.4f, 0.03f}, kGrey);
    m.lathe(along_y(0, 3.0f, 0), {0.0f, 0.8f, 2.0f, 3.6f, 6.0f, 8.2f, 11.0f, 9.0f, 15.0f, 7.0f, 17.5f, 0.0f}, 24, kRed);
    // The burner's flame and the two handles: the burner valve and the vent line.
    ShapeFrame& flame = root.child("flamem", {0, 2.6f, 0});
    flame.mesh.lathe(along_y(0, 0, 0), {0.0f, 0.22f, 0.5f, 0.3f, 1.4f, 0.18f, 2.2f, 0.0f}, 12, kFlame);
    ShapeFrame& burner = root.child("burnerh", {0.3f, 2.1f, 0});
    burner.mesh.box({0, 0, 0}, {0.05f, 0.25f, 0.05f}, kDark);
    burner.mesh.box({0, -0.13f, 0}, {0.12f, 0.04f, 0.04f}, kRed);
    ShapeFrame& vent = root.child("canopyh", {-0.3f, 1.9f, 0});
    vent.mesh.box({0, 0.5f, 0}, {0.02f, 1.0f, 0.02f}, kWhite);
    vent.mesh.box({0, 0, 0}, {0.08f, 0.08f, 0.08f}, kRed);
    ShapeFrame& band = root.child("envelope_band", {0, 0, 0});
    band.mesh.lathe(along_y(0, 11.8f, 0), {-0.5f, 8.25f, 0.5f, 8.3f}, 24, kYellow);
    derived_models(v, {-9, -1.2f, -9}, {9, 20.5f, 9}, kRed);
    return v;
}

// ---- Files ----

bool write_text(const std::string& path, const std::string& text) {
    FILE* f = open_file(path.c_str(), "wb");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) std::fclose(f);
    if (!ok) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return ok;
}

bool write_texture(const std::string& path, uint32_t size, uint32_t (*colour)(uint32_t x, uint32_t y)) {
    Image image;
    if (!make_image(image, size, size, kImageFormatA8R8G8B8, 1)) return false;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = image.bytes.data() + (size_t(y) * size + x) * 4;
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = uint8_t(c >> 24);
        }
    if (!save_dds(path.c_str(), image)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The jet's livery: white with a band along the fuselage (u runs round it, v along it).
uint32_t livery(uint32_t x, uint32_t y) {
    (void)y;
    return (x > 10 && x < 22) ? 0xFF2050C0u : 0xFFF0F0F0u;
}
uint32_t livery_red(uint32_t x, uint32_t y) {
    (void)y;
    return (x > 8 && x < 24) ? 0xFFC02020u : 0xFFF0E8D8u;
}
// A twisted rope: light and dark strands across.
uint32_t rope(uint32_t x, uint32_t y) { return ((x + y) / 4) % 2 ? 0xFFB09060u : 0xFF705030u; }
// Chain links along the picture (32 wide, 256 high, so it runs along the rope): an oval
// ring every 32 rows, the next one seen edge-on between them; dark steel on black.
uint32_t chain(uint32_t x, uint32_t y) {
    const float cx = (float(x) - 15.5f) / 10.0f, cy = (float(y % 32) - 15.5f) / 15.0f;
    const float r = std::sqrt(cx * cx + cy * cy);
    const bool ring = r > 0.6f && r < 1.0f;
    const bool edge = std::fabs(float(x) - 15.5f) < 2.5f && (y % 32 < 5 || y % 32 > 26);
    return ring || edge ? 0xFF6A6E74u : 0xFF202020u;
}

// A picture as a 24-bit bottom-up BMP file.
bool write_bmp(const std::string& path, uint32_t width, uint32_t height, uint32_t (*colour)(uint32_t x, uint32_t y)) {
    const uint32_t row = (width * 3 + 3) & ~3u, size = 54 + row * height;
    std::string f(size, '\0');
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) f[at + i] = char(value >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4), put(26, 1, 2);
    put(28, 24, 2), put(34, row * height, 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) put(54 + size_t(height - 1 - y) * row + x * 3, colour(x, y) & 0xFFFFFFu, 3);
    return write_text(path, f);
}

// The anchor: a shank with a ring at its top and a stock across it, and two flukes
// bent up from the crown. 1.2 m tall, standing on its crown.
ShapeFrame anchor_model() {
    ShapeFrame root{"anchor", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.box({0, 0.65f, 0}, {0.08f, 1.1f, 0.08f}, kGrey);
    m.box({0, 1.05f, 0}, {0.7f, 0.06f, 0.06f}, kGrey);
    m.lathe(along_z(0, 1.23f, 0), {-0.03f, 0.1f, 0.03f, 0.1f}, 12, kGrey);
    m.box({0, 0.1f, 0}, {0.9f, 0.08f, 0.08f}, kGrey);
    for (float side : {-1.0f, 1.0f}) {
        m.box({side * 0.45f, 0.25f, 0}, {0.08f, 0.35f, 0.08f}, kGrey);
        m.box({side * 0.45f, 0.42f, 0}, {0.18f, 0.08f, 0.14f}, kGrey);
    }
    return root;
}

// The ground tow's truck: a red cab and flat bed on six wheels with a winch
// post at the back, facing +z, its origin on the ground under its middle.
ShapeFrame tow_truck_model() {
    constexpr ShapeColour kRed{0.7f, 0.12f, 0.1f};
    ShapeFrame root{"tow_truck", {}, {}, {}};
    ShapeMesh& m = root.mesh;
    m.box({0, 0.85f, 0}, {2.2f, 0.4f, 6.4f}, kDark);
    m.box({0, 1.75f, 2.2f}, {2.2f, 1.5f, 1.8f}, kRed);
    m.box({0, 1.6f, 3.25f}, {2.1f, 0.8f, 0.4f}, kRed);
    m.box({0, 2.1f, 2.75f}, {2.0f, 0.6f, 0.7f}, kGrey);
    m.box({0, 1.2f, -1.2f}, {2.2f, 0.3f, 4.0f}, kRed);
    m.box({0, 1.85f, -2.9f}, {0.3f, 1.0f, 0.3f}, kGrey);
    for (float z : {2.3f, -1.2f, -2.5f})
        for (float side : {-1.0f, 1.0f}) wheel(root.child("wheel", {side * 0.95f, 0.5f, z}).mesh, 0.5f, 0.4f);
    return root;
}

// A soft round light spot, white in the middle.
uint32_t light(uint32_t x, uint32_t y) {
    const float dx = (float(x) - 15.5f) / 16.0f, dy = (float(y) - 15.5f) / 16.0f;
    const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
    const uint32_t alpha = uint32_t(std::lround(255.0f * a * a));
    return alpha << 24 | 0x00FFFFFFu;
}

// The jet's afterburner flame and its navigation lights: red and green wing tips
// (the wing-tip trails grow from them), a white tail light and a strobe on the fin.
const char* const kJetFlames = "1\t[flames_num]\n0\t[x]\n0\t[y]\n-4.7\t[z]\n0.75\t[diameter]\n1700\t[temperature]\n0\t[smoke]\n";
const char* const kJetLights = R"(4	[lights_num]
RedTip	[light_name]	0.25 [size]	-4.0 [x]	-0.1 [y]	-1.0 [z]
GreenTip	[light_name]	0.25 [size]	4.0 [x]	-0.1 [y]	-1.0 [z]
WhiteTail	[light_name]	0.2 [size]	0 [x]	0.3 [y]	-4.6 [z]
WhiteStrobe	[light_name]	0.3 [size]	0 [x]	2.3 [y]	-4.3 [z]
)";

// A vapour trail across: white, fading towards both edges (u runs across).
uint32_t trail(uint32_t x, uint32_t y) {
    (void)y;
    const float u = (float(x) + 0.5f) / 32.0f;
    const float a = std::sin(3.1415927f * u);
    return uint32_t(std::lround(255.0f * a * a)) << 24 | 0x00FFFFFFu;
}
// A thrust flame: bright streaks along the flame (v runs along it), varied across.
uint32_t thrust(uint32_t x, uint32_t y) {
    const uint32_t streak = (x * 7 + (x * x) % 5) % 11;
    const float f = 0.55f + 0.045f * float(streak) - 0.1f * float((y / 4) % 2);
    const uint32_t c = uint32_t(std::lround(255.0f * std::fmin(1.0f, f)));
    return 0xFF000000u | c << 16 | c << 8 | c;
}

// The launch's helmsman on the after deck, on the starboard side where he sees past the deck
// gun on the foredeck: an idle sway, and the helm turned with the roll input. The player's eye
// is his: he hides while the camera is that close, as a pilot does in a cockpit.
const char* const kHelmsman = R"(sailor
1.1	[x_pos]
0.6	[y_pos]
-2.6	[z_pos]
0	[loop0]
20	[loop1]
20	[steer0]
60	[steer1]
25	[fps]
1.5	[delay]
0	[auto_loop]
1	[auto_hide]
)";

const char* const kCarParts = R"(-0.35	[x_st]
0.8	[y_st]
0.45	[z_st]
0	[dx_st]
0.5	[dy_st]
-1	[dz_st]
4	[n_wheels]
-0.8 [x] 0.32 [y] 1.3 [z] 1 [steered]
0.8 [x] 0.32 [y] 1.3 [z] 1 [steered]
-0.8 [x] 0.32 [y] -1.3 [z] 0 [steered]
0.8 [x] 0.32 [y] -1.3 [z] 0 [steered]
)";

const char* const kBoatParts = R"(0.00	[helm_x]
1.00	[helm_y]
0.40	[helm_z]
0.00	[helm_dx]
0.30	[helm_dy]
-1.00	[helm_dz]
0.00	[rudder_x]
-0.45	[rudder_y]
-3.85	[rudder_z]
0.00	[prop_x]
-0.55	[prop_y]
-3.55	[prop_z]
)";

}  // namespace

bool write_vehicles_content(const char* world) {
    const std::string base = std::string(world) + "/vehicles";
    Vehicle all[13] = {hang_glider(), para_glider(), ultralight(), glider(),   airplane(), trike(),  paraplane(),
                       autogyro(),    helicopter(),  automobile(), boat(),     submarine(), balloon()};
    std::string allied, axis;
    const auto write_vehicle = [&base](const Vehicle& v) {
        const std::string folder = base + "/" + v.name;
        return make_folders(folder.c_str()) && write_text(folder + "/vehicle.cfg", v.cfg) &&
               write_shape(folder + "/vehicle.x", v.model) && write_shape(folder + "/simple.x", v.simple) &&
               write_shape(folder + "/broken.x", v.broken);
    };
    for (int i = 0; i < 13; ++i) {
        if (!write_vehicle(all[i])) return false;
        (i % 2 ? axis : allied) += std::string(all[i].name) + "\n";
    }
    // The sailing boat sides with the boat, so that Free Flight offers it too.
    allied += std::string(sailing_boat().name) + "\n";
    if (!write_text(base + "/allied.txt", allied) || !write_text(base + "/axis.txt", axis)) return false;
    if (!write_vehicle(sailing_boat())) return false;

    // The jet: its gear, its livery and a red skin.
    const std::string jet = base + "/jet";
    std::vector<uint8_t> gear;
    if (!xfile_text_to_binary(jet_gear(), gear) || !write_text(jet + "/gear.x", std::string(gear.begin(), gear.end())))
        return false;
    if (!write_text(jet + "/flames.cfg", kJetFlames) || !write_text(jet + "/lights.cfg", kJetLights)) return false;
    for (int level = 0; level <= 4; ++level)
        if (!write_shape(jet + "/damage" + std::to_string(level) + ".x", jet_damage_model(level))) return false;
    if (!write_text(jet + "/damage.cfg", kJetDamage) || !write_text(jet + "/stores.cfg", kJetStores)) return false;
    if (!write_texture(jet + "/livery.dds", 32, livery) || !make_folders((jet + "/skins/red").c_str()) ||
        !write_texture(jet + "/skins/red/livery.dds", 32, livery_red))
        return false;

    // The car's steering wheel and road wheels; the boat's helm, rudder and propeller.
    const std::string car = base + "/car";
    ShapeFrame steering{"stwheel", {}, {}, {}};
    steering.mesh.lathe(matrix_identity(), {-0.03f, 0.19f, 0.03f, 0.19f}, 16, kDark);
    steering.mesh.box({0, 0, 0}, {0.34f, 0.04f, 0.04f}, kDark);
    if (!write_shape(car + "/stwheel.x", steering) || !write_text(car + "/parts.cfg", kCarParts)) return false;
    for (int w = 1; w <= 4; ++w) {
        ShapeFrame tyre{"tyre", {}, {}, {}};
        wheel(tyre.mesh, 0.32f, 0.22f);
        if (!write_shape(car + "/wheel" + std::to_string(w) + ".x", tyre)) return false;
    }
    const std::string launch = base + "/boat";
    ShapeFrame helm{"helm", {}, {}, {}};
    helm.mesh.lathe(matrix_identity(), {-0.03f, 0.3f, 0.03f, 0.3f}, 16, kTan);
    for (int k = 0; k < 4; ++k) {
        const float a = 0.785398f * static_cast<float>(k);
        helm.mesh.box({0, 0, 0}, {0.8f * std::fabs(std::cos(a)) + 0.04f, 0.8f * std::fabs(std::sin(a)) + 0.04f, 0.04f}, kTan);
    }
    ShapeFrame rudder{"rudder_blade", {}, {}, {}};
    rudder.mesh.box({0, -0.25f, -0.15f}, {0.05f, 0.5f, 0.35f}, kGrey);
    ShapeFrame prop{"propeller", {}, {}, {}};
    propeller(prop.mesh, 0.25f, kYellow);
    if (!write_shape(launch + "/wheel.x", helm) || !write_shape(launch + "/rudder.x", rudder) ||
        !write_shape(launch + "/prop.x", prop) || !write_text(launch + "/parts.cfg", kBoatParts) ||
        !write_text(launch + "/pilot0.cfg", kHelmsman) || !write_text(launch + "/stores.cfg", kBoatStores))
        return false;
    for (int level = 0; level <= 4; ++level)
        if (!write_shape(launch + "/damage" + std::to_string(level) + ".x", boat_damage_model(level))) return false;
    if (!write_text(launch + "/damage.cfg", kBoatDamage)) return false;
    // The boat's anchor chain and mooring rope (the cables' own textures) and the common anchor.
    const std::string common = std::string(world) + "/common";
    if (!write_bmp(launch + "/chain_a.bmp", 32, 256, chain) || !write_bmp(launch + "/rope.bmp", 32, 32, rope) ||
        !make_folders(common.c_str()) || !write_shape(common + "/anchor.x", anchor_model()) ||
        !write_shape(common + "/tow_truck.x", tow_truck_model()))
        return false;
    if (!write_vehicle_figures(world)) return false;

    const std::string graphics = std::string(world) + "/graphics";
    return make_folders(graphics.c_str()) && write_texture(graphics + "/rope.dds", 32, rope) &&
           write_texture(graphics + "/light.dds", 32, light) && write_texture(graphics + "/trail.dds", 32, trail) &&
           write_texture(graphics + "/thrust.dds", 32, thrust);
}
