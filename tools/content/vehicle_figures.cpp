// The demo vehicles' people: the pilot, a skinned figure of boxes that each
// follow one bone, with the eight pose sets the pilot animation plays
// ("stop", "run", "prone", "pull", "left", "stand", "push", "right"), written
// once for every way a demo vehicle carries its pilot; and the launch's
// helmsman, a keyframed figure whose one track holds an idle sway and a turn
// of the helm from hard left to hard right.
#include "vehicle_figures.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/xfile.h"
#include "vehicle_shapes.h"

namespace {

constexpr ShapeColour kSuit{0.2f, 0.3f, 0.7f}, kHelmet{0.95f, 0.85f, 0.15f}, kSkinTone{0.85f, 0.65f, 0.5f};
constexpr ShapeColour kBoots{0.15f, 0.12f, 0.1f}, kShirt{0.9f, 0.9f, 0.88f}, kTrousers{0.2f, 0.22f, 0.3f};

// The bones of a figure, their parents and their places in the rest pose (hips at the origin).
struct Bone {
    const char* name;
    int parent;
    Vec3 at;  // relative to the parent
};
const Bone kBones[] = {{"hips", -1, {0, 0, 0}},          {"chest", 0, {0, 0.05f, 0}},
                       {"head", 1, {0, 0.55f, 0}},        {"arm_l", 1, {-0.22f, 0.5f, 0}},
                       {"arm_r", 1, {0.22f, 0.5f, 0}},    {"leg_l", 0, {-0.1f, 0, 0}},
                       {"leg_r", 0, {0.1f, 0, 0}}};
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);
enum { kHips, kChest, kHead, kArmL, kArmR, kLegL, kLegR };

Vec3 bone_world(int b) {
    Vec3 p{0, 0, 0};
    for (int i = b; i >= 0; i = kBones[i].parent) p += kBones[i].at;
    return p;
}

// A box of the mesh that follows bone b wholly.
void bone_box(ShapeMesh& m, int b, const Vec3& centre, const Vec3& size, ShapeColour colour) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    m.box(centre, size, colour);
    for (uint32_t i = first; i < m.positions.size(); ++i) m.bones[b].vertices.push_back(i);
}

// The figure's mesh in the rest pose, standing, hips at the origin, facing +z.
ShapeMesh figure_mesh() {
    ShapeMesh m;
    for (const Bone& b : kBones) m.bones.push_back(ShapeBone{b.name, {}, {}});
    for (int b = 0; b < kBoneCount; ++b) m.bones[b].at = bone_world(b);
    bone_box(m, kHips, {0, -0.02f, 0}, {0.34f, 0.16f, 0.22f}, kSuit);
    bone_box(m, kChest, {0, 0.32f, 0}, {0.38f, 0.5f, 0.24f}, kSuit);
    bone_box(m, kHead, {0, 0.72f, 0.01f}, {0.22f, 0.26f, 0.25f}, kHelmet);
    bone_box(m, kHead, {0, 0.68f, 0.1f}, {0.16f, 0.12f, 0.08f}, kSkinTone);
    for (int side : {-1, 1}) {
        const int arm = side < 0 ? kArmL : kArmR, leg = side < 0 ? kLegL : kLegR;
        const float x = 0.27f * float(side);
        bone_box(m, arm, {x, 0.3f, 0}, {0.1f, 0.46f, 0.1f}, kSuit);
        bone_box(m, arm, {x, 0.04f, 0}, {0.08f, 0.08f, 0.08f}, kSkinTone);
        bone_box(m, leg, {0.1f * float(side), -0.45f, 0}, {0.14f, 0.8f, 0.15f}, kSuit);
        bone_box(m, leg, {0.1f * float(side), -0.88f, 0.05f}, {0.13f, 0.08f, 0.26f}, kBoots);
    }
    return m;
}

// The bone frames nested as their parents, each at its rest place; the mesh hangs
// under the root frame (whose origin is the figure's hang or seat point).
std::string bone_frames(int parent, int depth) {
    std::string s;
    for (int b = 0; b < kBoneCount; ++b) {
        if (kBones[b].parent != parent) continue;
        const std::string pad(size_t(depth), ' ');
        char m[200];
        std::snprintf(m, sizeof m, "%sFrame %s {\n%s FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %.4f,%.4f,%.4f,1;; }\n",
                      pad.c_str(), kBones[b].name, pad.c_str(), kBones[b].at.x, kBones[b].at.y, kBones[b].at.z);
        s += m + bone_frames(b, depth + 1) + pad + "}\n";
    }
    return s;
}

// A pose: a turn about x and one about z for each bone, radians.
struct Pose {
    float x[kBoneCount] = {};
    float z[kBoneCount] = {};
};

// One animation set: the poses as keys at equal steps over ten ticks (one second).
std::string animation_set(const char* name, const std::vector<Pose>& poses) {
    std::string s = std::string("AnimationSet ") + name + " {\n";
    const size_t n = poses.size();
    for (int b = 0; b < kBoneCount; ++b) {
        s += std::string(" Animation {\n  { ") + kBones[b].name + " }\n  AnimationKey { 0; " + std::to_string(n) + ";\n";
        for (size_t k = 0; k < n; ++k) {
            // The turn about x, then about z, as one quaternion (w, x, y, z); the file
            // holds the conjugate of a bone's rotation, hence the halves of the negated angles.
            const float hx = -0.5f * poses[k].x[b], hz = -0.5f * poses[k].z[b];
            const float w = std::cos(hx) * std::cos(hz), qx = std::sin(hx) * std::cos(hz);
            const float qy = -std::sin(hx) * std::sin(hz), qz = std::cos(hx) * std::sin(hz);
            char key[160];
            std::snprintf(key, sizeof key, "   %d; 4; %.5f,%.5f,%.5f,%.5f;;%s\n", int(10 * k / (n > 1 ? n - 1 : 1)), w, qx,
                          qy, qz, k + 1 < n ? "," : ";");
            s += key;
        }
        char pos[160];
        std::snprintf(pos, sizeof pos, "  }\n  AnimationKey { 2; 1; 0; 3; %.4f,%.4f,%.4f;;; }\n }\n", kBones[b].at.x,
                      kBones[b].at.y, kBones[b].at.z);
        s += pos;
    }
    return s + "}\n";
}

// Seated: thighs forward, both hands on the controls.
Pose seated() {
    Pose p;
    p.x[kLegL] = p.x[kLegR] = -1.4f;
    p.x[kArmL] = p.x[kArmR] = -0.7f;
    return p;
}

// How a pilot is carried: it picks the poses behind the set names.
enum class Carriage { hang, harness, seat };

// Hanging prone under a hang glider's wing: the body level from the hips, head up,
// both hands forward and up on the control bar.
Pose prone_on_bar(float arms) {
    Pose p;
    p.x[kHips] = 1.45f, p.x[kHead] = -0.9f;
    p.x[kArmL] = p.x[kArmR] = arms;
    return p;
}

// Standing upright with both hands up on the control frame's uprights.
Pose holding_frame(float arms) {
    Pose p;
    p.x[kArmL] = p.x[kArmR] = arms;
    p.z[kArmL] = 0.35f, p.z[kArmR] = -0.35f;
    return p;
}

std::string pilot_sets(Carriage carriage) {
    Pose stand, run_a, run_b, seat = seated();
    run_a.x[kLegL] = -0.6f, run_a.x[kLegR] = 0.5f, run_a.x[kArmL] = 0.5f, run_a.x[kArmR] = -0.5f, run_a.x[kChest] = 0.15f;
    run_b.x[kLegL] = 0.5f, run_b.x[kLegR] = -0.6f, run_b.x[kArmL] = -0.5f, run_b.x[kArmR] = 0.5f, run_b.x[kChest] = 0.15f;
    Pose prone = prone_on_bar(-2.6f);
    Pose push = seat, pull = seat;
    push.x[kArmL] = push.x[kArmR] = -1.2f, push.x[kChest] = 0.15f;
    pull.x[kArmL] = pull.x[kArmR] = -0.3f, pull.x[kChest] = -0.1f;
    Pose lean_l = seat, lean_r = seat;
    lean_l.z[kChest] = 0.3f, lean_l.z[kHead] = 0.15f;
    lean_r.z[kChest] = -0.3f, lean_r.z[kHead] = -0.15f;
    Pose throttle_low = seat, throttle_high = seat;
    throttle_low.x[kArmR] = -0.4f, throttle_high.x[kArmR] = -1.2f;
    Pose pedal_l = seat, pedal_r = seat;
    pedal_l.x[kLegL] = -1.2f, pedal_l.x[kLegR] = -1.6f;
    pedal_r.x[kLegL] = -1.6f, pedal_r.x[kLegR] = -1.2f;
    if (carriage == Carriage::hang) {
        // In the air the pilot lies prone and shifts weight; on the ground it stands
        // or runs holding the control frame up.
        prone = prone_on_bar(2.8f);
        push = prone_on_bar(2.6f), pull = prone_on_bar(3.0f);
        lean_l = lean_r = prone;
        lean_l.z[kHips] = 0.3f, lean_r.z[kHips] = -0.3f;
        for (Pose* p : {&run_a, &run_b}) p->x[kArmL] = p->x[kArmR] = -1.9f, p->z[kArmL] = 0.35f, p->z[kArmR] = -0.35f;
        stand = holding_frame(-1.9f);
        throttle_low = holding_frame(-1.7f), throttle_high = holding_frame(-2.1f);
        pedal_l = pedal_r = holding_frame(-1.9f);
        pedal_l.z[kChest] = 0.15f, pedal_r.z[kChest] = -0.15f;
    } else if (carriage == Carriage::harness) {
        // A para glider's pilot sits back into the harness once airborne.
        prone = seat;
    }
    return "AnimTicksPerSecond { 10; }\n" + animation_set("stop", {stand, stand}) +
           animation_set("run", {run_a, run_b, run_a}) + animation_set("prone", {stand, prone}) +
           animation_set("pull", {push, pull}) + animation_set("left", {lean_l, lean_r}) +
           animation_set("stand", {stand, stand}) + animation_set("push", {throttle_low, throttle_high}) +
           animation_set("right", {pedal_l, pedal_r});
}

// The whole pilot file with the figure's hips at `hips` from the model's origin.
std::string pilot_x(const Vec3& hips, Carriage carriage) {
    ShapeFrame root{"figure", hips, figure_mesh(), {}};
    std::string x = shape_to_x(root);
    // The bones go inside the root frame, after its mesh: cut the root's closing brace.
    const size_t close = x.rfind('}');
    return x.substr(0, close) + bone_frames(-1, 1) + "}\n" + pilot_sets(carriage);
}

// The helmsman: rigid parts under their own frames, keyed on one track of 100 ticks:
// 0..20 an idle sway, 20..60 the arms and body from hard left to hard right.
std::string sailor_x() {
    ShapeFrame root{"sailor", {}, {}, {}};
    // About 1.7 m tall.
    ShapeFrame& body = root.child("sailor_body", {0, 0.82f, 0});
    body.mesh.box({0, -0.41f, 0}, {0.28f, 0.82f, 0.18f}, kTrousers);
    body.mesh.box({0, 0.26f, 0}, {0.36f, 0.52f, 0.22f}, kShirt);
    body.mesh.box({0, 0.64f, 0}, {0.18f, 0.22f, 0.2f}, kSkinTone);
    ShapeFrame& arms = body.child("sailor_arms", {0, 0.44f, 0});
    arms.mesh.box({-0.22f, -0.05f, 0.18f}, {0.08f, 0.08f, 0.4f}, kShirt);
    arms.mesh.box({0.22f, -0.05f, 0.18f}, {0.08f, 0.08f, 0.4f}, kShirt);
    std::string x = shape_to_x(root);
    auto quat_y = [](float a) {
        char q[64];
        std::snprintf(q, sizeof q, "%.5f,0,%.5f,0", std::cos(0.5f * a), std::sin(0.5f * a));
        return std::string(q);
    };
    auto quat_z = [](float a) {
        char q[64];
        std::snprintf(q, sizeof q, "%.5f,0,0,%.5f", std::cos(0.5f * a), std::sin(0.5f * a));
        return std::string(q);
    };
    x += "AnimTicksPerSecond { 25; }\nAnimationSet helm {\n";
    x += " Animation {\n  { sailor_body }\n  AnimationKey { 0; 5;\n   0; 4; " + quat_z(0.0f) + ";;,\n   10; 4; " +
         quat_z(0.06f) + ";;,\n   20; 4; " + quat_z(0.0f) + ";;,\n   40; 4; " + quat_z(0.0f) + ";;,\n   60; 4; " +
         quat_z(0.0f) + ";;;\n  }\n  AnimationKey { 2; 1; 0; 3; 0,0.82,0;;; }\n }\n";
    x += " Animation {\n  { sailor_arms }\n  AnimationKey { 0; 4;\n   0; 4; " + quat_y(0.0f) + ";;,\n   20; 4; " +
         quat_y(0.6f) + ";;,\n   40; 4; " + quat_y(0.0f) + ";;,\n   60; 4; " + quat_y(-0.6f) +
         ";;;\n  }\n  AnimationKey { 2; 1; 0; 3; 0,0.44,0;;; }\n }\n}\n";
    return x;
}

// The ejected pilot: the figure with a canopy on a bone of its own 6 m above the hips (a
// flattened dome of 3.3 m radius, 35 m2 across, and four risers down to the shoulders).
// "stand" opens the canopy from a bundle to its full span while the arms reach up to the
// risers; "stop" lands: the knees bend and the canopy sinks into a heap beside the pilot.
constexpr ShapeColour kCanopy{0.95f, 0.35f, 0.1f}, kRiser{0.85f, 0.85f, 0.8f};
constexpr float kCanopyHeight = 6.0f;

std::string canopy_animation(const std::vector<float>& scales, const std::vector<float>& drops) {
    const size_t n = scales.size();
    std::string s = " Animation {\n  { canopy }\n  AnimationKey { 0; 1; 0; 4; 1,0,0,0;;; }\n  AnimationKey { 1; " +
                    std::to_string(n) + ";\n";
    for (size_t k = 0; k < n; ++k) {
        char key[120];
        std::snprintf(key, sizeof key, "   %d; 3; %.3f,%.3f,%.3f;;%s\n", int(10 * k / (n > 1 ? n - 1 : 1)), scales[k],
                      std::fmax(0.2f, scales[k]), scales[k], k + 1 < n ? "," : ";");
        s += key;
    }
    s += "  }\n  AnimationKey { 2; " + std::to_string(n) + ";\n";
    for (size_t k = 0; k < n; ++k) {
        char key[120];
        std::snprintf(key, sizeof key, "   %d; 3; 0,%.3f,%.3f;;%s\n", int(10 * k / (n > 1 ? n - 1 : 1)),
                      kCanopyHeight - drops[k], 0.5f * drops[k], k + 1 < n ? "," : ";");
        s += key;
    }
    return s + "  }\n }\n";
}

// A set of the figure's bones with the canopy's keys added before its closing brace.
std::string with_canopy(const std::string& set, const std::string& canopy) {
    const size_t close = set.rfind('}');
    return set.substr(0, close) + canopy + "}\n";
}

std::string eject_pilot_x() {
    ShapeMesh m = figure_mesh();
    m.bones.push_back(ShapeBone{"canopy", {0, kCanopyHeight, 0}, {}});
    const int canopy = static_cast<int>(m.bones.size()) - 1;
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    // The dome about the bone's y axis: profile along z turned upright.
    m.lathe(matrix_rotation_x(-1.5707964f) * matrix_translation(0, kCanopyHeight - 0.6f, 0),
            {0.0f, 3.3f, 0.5f, 3.0f, 1.0f, 2.1f, 1.25f, 0.0f}, 24, kCanopy, 1.0f, 1.0f);
    for (int side : {-1, 1})
        for (int end : {-1, 1}) {
            const Vec3 top{2.6f * float(side), kCanopyHeight - 0.6f, 1.6f * float(end)};
            const Vec3 foot{0.2f * float(side), 0.55f, 0};
            const Vec3 mid = 0.5f * (top + foot);
            m.box(mid, {0.03f, vec3_length(top - foot), 0.03f}, kRiser);
        }
    for (uint32_t i = first; i < m.positions.size(); ++i) m.bones[size_t(canopy)].vertices.push_back(i);
    ShapeFrame root{"figure", {0, 0, 0}, m, {}};
    std::string x = shape_to_x(root);
    const size_t close = x.rfind('}');
    char frame[200];
    std::snprintf(frame, sizeof frame, " Frame canopy {\n  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,%.4f,0,1;; }\n }\n",
                  kCanopyHeight);
    x = x.substr(0, close) + bone_frames(-1, 1) + frame + "}\n";
    Pose hanging, reaching, knees, standing;
    reaching.x[kArmL] = reaching.x[kArmR] = -2.7f;
    reaching.z[kArmL] = 0.25f, reaching.z[kArmR] = -0.25f;
    knees = reaching;
    knees.x[kLegL] = knees.x[kLegR] = -0.9f, knees.x[kChest] = 0.4f;
    hanging.x[kLegL] = 0.15f, hanging.x[kLegR] = -0.1f;
    return x + "AnimTicksPerSecond { 10; }\n" +
           with_canopy(animation_set("stand", {hanging, reaching, reaching}),
                       canopy_animation({0.05f, 0.6f, 1.0f}, {0, 0, 0})) +
           with_canopy(animation_set("stop", {reaching, knees, standing}),
                       canopy_animation({1.0f, 0.8f, 0.5f}, {0, 3.0f, 5.5f}));
}

bool write_binary(const std::string& path, const std::string& text) {
    std::vector<uint8_t> binary;
    if (!xfile_text_to_binary(text, binary)) {
        std::fprintf(stderr, "make_content: the model %s does not parse\n", path.c_str());
        return false;
    }
    FILE* f = open_file(path.c_str(), "wb");
    const bool ok = f && std::fwrite(binary.data(), 1, binary.size(), f) == binary.size();
    if (f) std::fclose(f);
    if (!ok) std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool write_vehicle_figures(const char* world) {
    struct Pilot {
        const char* name;
        Vec3 hips;
        Carriage carriage;
    };
    // Where each demo pilot's hips sit from its pilot frame: below a hang glider's
    // hang point (standing on its feet, or prone just behind the control bar), in a
    // harness, on a trike's seat, in a cockpit seat.
    const Pilot pilots[] = {{"hang", {0, -1.32f, -0.5f}, Carriage::hang},
                            {"harness", {0, -0.7f, 0}, Carriage::harness},
                            {"trike", {0, -0.4f, 0.2f}, Carriage::seat},
                            {"seated", {0, 0, 0}, Carriage::seat}};
    const std::string base = std::string(world) + "/pilots";
    for (const Pilot& p : pilots) {
        const std::string folder = base + "/" + p.name;
        if (!make_folders(folder.c_str()) || !write_binary(folder + "/pilot.x", pilot_x(p.hips, p.carriage))) return false;
    }
    return write_binary(base + "/sailor.x", sailor_x()) && make_folders((base + "/eject_pilot").c_str()) &&
           write_binary(base + "/eject_pilot/pilot.x", eject_pilot_x());
}
