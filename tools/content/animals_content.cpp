// The demo animals, each a folder "animals\<kind>" with its animal.cfg, a
// picture card, a model built from boxes and a synthesised call: gulls that
// soar through the behaviour plug-in (a keyframed model flapping on key times
// 0 to 40 with the glide pose at 50), crows (a skinned model: "walk" flaps,
// "pause" hovers, "loiter" glides), a fish shoal (a swimmer whose two poses
// sweep the tail) and sheep (a skinned walker that goes home at night).
#include "animals_content.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content_file.h"
#include "platform/files.h"
#include "platform/image.h"
#include "platform/xfile.h"
#include "vehicle_shapes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool write_text(const std::string& path, const std::string& text) {
    return write_content_bytes(path, text.data(), text.size());
}

bool write_model(const std::string& path, const std::string& text) {
    std::vector<uint8_t> binary;
    if (!xfile_text_to_binary(text, binary)) {
        std::fprintf(stderr, "make_content: the model %s does not parse\n", path.c_str());
        return false;
    }
    return write_content_bytes(path, binary.data(), binary.size());
}

// A quaternion (w, x, y, z) of a turn about z then about x, as the file keeps
// a bone's rotation (the conjugate, hence the negated half angles).
std::string key_quat(float about_x, float about_z) {
    const float hx = -0.5f * about_x, hz = -0.5f * about_z;
    const float w = std::cos(hx) * std::cos(hz), qx = std::sin(hx) * std::cos(hz);
    const float qy = -std::sin(hx) * std::sin(hz), qz = std::cos(hx) * std::sin(hz);
    char q[96];
    std::snprintf(q, sizeof q, "%.5f,%.5f,%.5f,%.5f", w, qx, qy, qz);
    return q;
}

// One bone of a skinned animal: its parent and its place in the parent.
struct Bone {
    const char* name;
    int parent;
    Vec3 at;
};

Vec3 bone_world(const std::vector<Bone>& bones, int b) {
    Vec3 p{0, 0, 0};
    for (int i = b; i >= 0; i = bones[size_t(i)].parent) p += bones[size_t(i)].at;
    return p;
}

std::string bone_frames(const std::vector<Bone>& bones, int parent, int depth) {
    std::string s;
    for (size_t b = 0; b < bones.size(); ++b) {
        if (bones[b].parent != parent) continue;
        const std::string pad(size_t(depth), ' ');
        char m[200];
        std::snprintf(m, sizeof m, "%sFrame %s {\n%s FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %.4f,%.4f,%.4f,1;; }\n",
                      pad.c_str(), bones[b].name, pad.c_str(), bones[b].at.x, bones[b].at.y, bones[b].at.z);
        s += m + bone_frames(bones, int(b), depth + 1) + pad + "}\n";
    }
    return s;
}

// A pose: a turn about x and one about z for each bone, radians.
struct Pose {
    std::vector<float> x, z;
    explicit Pose(size_t bones) : x(bones, 0.0f), z(bones, 0.0f) {}
};

// One animation set: the poses as keys at equal steps over `ticks`.
std::string animation_set(const std::vector<Bone>& bones, const char* name, const std::vector<Pose>& poses, int ticks) {
    std::string s = std::string("AnimationSet ") + name + " {\n";
    const size_t n = poses.size();
    for (size_t b = 0; b < bones.size(); ++b) {
        s += std::string(" Animation {\n  { ") + bones[b].name + " }\n  AnimationKey { 0; " + std::to_string(n) + ";\n";
        for (size_t k = 0; k < n; ++k)
            s += "   " + std::to_string(int(ticks * k / (n > 1 ? n - 1 : 1))) + "; 4; " + key_quat(poses[k].x[b], poses[k].z[b]) +
                 ";;" + (k + 1 < n ? ",\n" : ";\n");
        char pos[160];
        std::snprintf(pos, sizeof pos, "  }\n  AnimationKey { 2; 1; 0; 3; %.4f,%.4f,%.4f;;; }\n }\n", bones[b].at.x,
                      bones[b].at.y, bones[b].at.z);
        s += pos;
    }
    return s + "}\n";
}

// A box of the mesh that follows bone b wholly.
void bone_box(ShapeMesh& m, int b, const Vec3& centre, const Vec3& size, ShapeColour colour) {
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    m.box(centre, size, colour);
    for (uint32_t i = first; i < m.positions.size(); ++i) m.bones[size_t(b)].vertices.push_back(i);
}

ShapeMesh skinned_mesh(const std::vector<Bone>& bones) {
    ShapeMesh m;
    for (size_t b = 0; b < bones.size(); ++b) m.bones.push_back(ShapeBone{bones[b].name, bone_world(bones, int(b)), {}});
    return m;
}

// The skinned file: the mesh under the root frame, the bones inside it, then the sets.
std::string skinned_x(const char* root_name, ShapeMesh mesh, const std::vector<Bone>& bones, const std::string& sets) {
    ShapeFrame root{root_name, {0, 0, 0}, std::move(mesh), {}};
    const std::string x = shape_to_x(root);
    const size_t close = x.rfind('}');
    return x.substr(0, close) + bone_frames(bones, -1, 1) + "}\nAnimTicksPerSecond { 10; }\n" + sets;
}

// ---- The crow: body, head and two wings, about a metre across ----

std::string crow_x() {
    const std::vector<Bone> bones = {{"crow_body", -1, {0, 0, 0}}, {"crow_wing_l", 0, {-0.08f, 0.03f, 0}},
                                     {"crow_wing_r", 0, {0.08f, 0.03f, 0}}};
    constexpr ShapeColour kBlack{0.08f, 0.08f, 0.1f}, kBeak{0.25f, 0.22f, 0.2f};
    ShapeMesh m = skinned_mesh(bones);
    bone_box(m, 0, {0, 0, 0}, {0.14f, 0.12f, 0.42f}, kBlack);
    bone_box(m, 0, {0, 0.05f, 0.24f}, {0.1f, 0.1f, 0.1f}, kBlack);
    bone_box(m, 0, {0, 0.04f, 0.31f}, {0.03f, 0.03f, 0.07f}, kBeak);
    bone_box(m, 0, {0, 0, -0.27f}, {0.16f, 0.02f, 0.14f}, kBlack);
    bone_box(m, 1, {-0.34f, 0.03f, 0}, {0.52f, 0.02f, 0.2f}, kBlack);
    bone_box(m, 2, {0.34f, 0.03f, 0}, {0.52f, 0.02f, 0.2f}, kBlack);
    auto wings = [&](float angle) {
        Pose p(bones.size());
        p.z[1] = -angle, p.z[2] = angle;
        return p;
    };
    // Flapping a full beat, hovering in short quick beats, gliding with the wings still.
    const std::string sets = animation_set(bones, "walk", {wings(0.6f), wings(-0.5f), wings(0.6f)}, 10) +
                             animation_set(bones, "pause", {wings(0.3f), wings(-0.2f), wings(0.3f), wings(-0.2f), wings(0.3f)}, 10) +
                             animation_set(bones, "loiter", {wings(0.05f), wings(0.1f), wings(0.05f)}, 20);
    return skinned_x("crow", m, bones, sets);
}

// ---- The sheep: a woolly body on four legs with a dark head ----

std::string sheep_x() {
    const std::vector<Bone> bones = {{"sheep_body", -1, {0, 0.75f, 0}},  {"sheep_head", 0, {0, 0.1f, 0.55f}},
                                     {"sheep_leg_fl", 0, {-0.2f, -0.25f, 0.4f}}, {"sheep_leg_fr", 0, {0.2f, -0.25f, 0.4f}},
                                     {"sheep_leg_bl", 0, {-0.2f, -0.25f, -0.4f}}, {"sheep_leg_br", 0, {0.2f, -0.25f, -0.4f}}};
    constexpr ShapeColour kWool{0.9f, 0.88f, 0.8f}, kFace{0.15f, 0.13f, 0.12f};
    ShapeMesh m = skinned_mesh(bones);
    bone_box(m, 0, {0, 0.8f, 0}, {0.6f, 0.55f, 1.1f}, kWool);
    bone_box(m, 1, {0, 0.9f, 0.72f}, {0.24f, 0.26f, 0.34f}, kFace);
    const Vec3 legs[4] = {{-0.2f, 0.25f, 0.4f}, {0.2f, 0.25f, 0.4f}, {-0.2f, 0.25f, -0.4f}, {0.2f, 0.25f, -0.4f}};
    for (int i = 0; i < 4; ++i) bone_box(m, 2 + i, legs[i], {0.1f, 0.5f, 0.1f}, kFace);
    auto stride = [&](float swing, float head) {
        Pose p(bones.size());
        p.x[2] = p.x[5] = swing, p.x[3] = p.x[4] = -swing;
        p.x[1] = head;
        return p;
    };
    // Walking, grazing head down and calling, standing and looking about.
    const std::string sets = animation_set(bones, "walk", {stride(0.35f, 0), stride(-0.35f, 0), stride(0.35f, 0)}, 10) +
                             animation_set(bones, "pause", {stride(0, 0), stride(0, 0.8f), stride(0, 0.8f), stride(0, 0)}, 30) +
                             animation_set(bones, "loiter", {stride(0, 0), stride(0, -0.3f), stride(0, 0)}, 20);
    return skinned_x("sheep", m, bones, sets);
}

// ---- The gull: rigid wings on frames of their own, keyed by ticks ----

std::string gull_x() {
    constexpr ShapeColour kWhite{0.95f, 0.95f, 0.95f}, kGrey{0.6f, 0.62f, 0.66f}, kBill{0.95f, 0.8f, 0.2f};
    ShapeFrame root{"gull", {0, 0, 0}, {}, {}};
    root.mesh.box({0, 0, 0}, {0.16f, 0.14f, 0.5f}, kWhite);
    root.mesh.box({0, 0.05f, 0.3f}, {0.1f, 0.1f, 0.1f}, kWhite);
    root.mesh.box({0, 0.04f, 0.38f}, {0.03f, 0.03f, 0.08f}, kBill);
    root.mesh.box({0, 0, -0.3f}, {0.18f, 0.02f, 0.12f}, kWhite);
    ShapeFrame& left = root.child("gull_wing_l", {-0.08f, 0.04f, 0});
    left.mesh.box({-0.4f, 0, 0}, {0.8f, 0.02f, 0.22f}, kGrey);
    ShapeFrame& right = root.child("gull_wing_r", {0.08f, 0.04f, 0});
    right.mesh.box({0.4f, 0, 0}, {0.8f, 0.02f, 0.22f}, kGrey);
    std::string x = shape_to_x(root);
    // Beats on 0 to 40 (up, down, up, down, up); the glide pose, wings level, at 50.
    const int times[] = {0, 10, 20, 30, 40, 50};
    const float angles[] = {0.55f, -0.45f, 0.55f, -0.45f, 0.55f, 0.05f};
    x += "AnimTicksPerSecond { 30; }\nAnimationSet soar {\n";
    for (int side : {-1, 1}) {
        x += std::string(" Animation {\n  { ") + (side < 0 ? "gull_wing_l" : "gull_wing_r") + " }\n  AnimationKey { 0; 6;\n";
        for (int k = 0; k < 6; ++k)
            x += "   " + std::to_string(times[k]) + "; 4; " + key_quat(0, float(side) * angles[k]) + ";;" + (k < 5 ? ",\n" : ";\n");
        char pos[128];
        std::snprintf(pos, sizeof pos, "  }\n  AnimationKey { 2; 1; 0; 3; %.4f,0.04,0;;; }\n }\n", 0.08f * float(side));
        x += pos;
    }
    return x + "}\n";
}

// ---- The fish: one mesh in two poses, the tail swept to either side ----

std::string fish_x(float sweep) {
    constexpr ShapeColour kScales{0.55f, 0.6f, 0.65f}, kBack{0.25f, 0.32f, 0.38f};
    ShapeFrame root{"fish", {0, 0, 0}, {}, {}};
    Matrix place = matrix_identity();
    root.mesh.lathe(place, {0.22f, 0.0f, 0.15f, 0.05f, 0.0f, 0.07f, -0.15f, 0.04f, -0.22f, 0.0f}, 8, kScales, 0.6f, 1.0f);
    root.mesh.box({0, 0.07f, 0}, {0.01f, 0.05f, 0.12f}, kBack);
    const Vec3 fin[8] = {{-0.005f, -0.08f, -0.2f}, {0.005f, -0.08f, -0.2f}, {0.005f, 0.08f, -0.2f}, {-0.005f, 0.08f, -0.2f},
                         {-0.005f, -0.12f, -0.34f}, {0.005f, -0.12f, -0.34f}, {0.005f, 0.12f, -0.34f}, {-0.005f, 0.12f, -0.34f}};
    root.mesh.slab(fin, kBack);
    // The rear of the body bends sideways, more the farther back.
    for (Vec3& p : root.mesh.positions)
        if (p.z < 0) p.x += sweep * p.z * p.z * 4;
    return shape_to_x(root);
}

// ---- Pictures and calls ----

// A card of the animal's colours: sky above, its ground or water below, a band of its own colour.
bool write_card(const std::string& path, uint32_t body, uint32_t below) {
    Image image{128, 96, kImageFormatX8R8G8B8, 1, 1, {}};
    image.bytes.resize(size_t(image.width) * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const float dx = (float(x) - 64) / 40, dy = (float(y) - 48) / 16;
            const uint32_t c = dx * dx + dy * dy < 1 ? body : y > 60 ? below : 0xFF9CC4E8u;
            uint8_t* t = &image.bytes[(size_t(y) * image.width + x) * 4];
            t[0] = uint8_t(c), t[1] = uint8_t(c >> 8), t[2] = uint8_t(c >> 16), t[3] = 0xFF;
        }
    if (!save_jpeg(path.c_str(), image, 85)) {
        std::fprintf(stderr, "make_content: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A call: a tone sliding from f0 to f1 with a vibrato and some breath, repeated `calls` times.
std::vector<int16_t> call(double seconds, double f0, double f1, double vibrato, double breath, int calls) {
    ContentNoise noise;
    const size_t n = size_t(seconds * kContentSoundRate);
    std::vector<int16_t> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kContentSoundRate;
        const double part = std::fmod(t * calls / seconds, 1.0);
        const double f = f0 + (f1 - f0) * part + 15 * std::sin(kTwoPi * vibrato * t);
        phase += kTwoPi * f / kContentSoundRate;
        double s = 0.6 * std::sin(phase) + 0.25 * std::sin(2 * phase) + breath * noise.next();
        s *= std::sin(kPi * part) * (part < 0.85 ? 1.0 : 0.0);
        out[i] = int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, s)) * 0.6 * 32767));
    }
    return out;
}

struct Kind {
    const char* name;
    const char* cfg;
};

// Each file's pairs, then an '@' line and the description the window that
// adds flocks shows (the text after the '@' and its line end).
const Kind kKinds[] = {
    {"gull",
     "8.0 [min_vel]\r\n14.0 [max_vel]\r\n20.0 [min_alt]\r\n120.0 [max_alt]\r\n60.0 [rmin]\r\n600.0 [rmax]\r\n"
     "1 [night]\r\n@\r\nHerring gulls soaring over the harbour: they climb in circles, call and glide down again.\r\n"},
    {"crow",
     "2.0 [fps]\r\n6.0 [min_vel]\r\n12.0 [max_vel]\r\n15.0 [min_alt]\r\n60.0 [max_alt]\r\n0.5 [homing_constant]\r\n"
     "0.01 [min_angle_flap]\r\n30.0 [rmin]\r\n300.0 [rmax]\r\n8.0 [change_time]\r\n0.3 [loiter_prob]\r\n1 [night]\r\n"
     "@\r\nCarrion crows flapping over the fields, gliding now and then and calling when you come close.\r\n"},
    {"fish",
     "3.0 [fps]\r\n0.5 [min_vel]\r\n2.0 [max_vel]\r\n-3.0 [min_alt]\r\n-12.0 [max_alt]\r\n0.2 [homing_constant]\r\n"
     "10.0 [rmin]\r\n60.0 [rmax]\r\n6.0 [change_time]\r\n0.0 [loiter_prob]\r\n1 [night]\r\n"
     "@\r\nA shoal of mullet under the pier, a few metres below the surface.\r\n"},
    {"sheep",
     "1.0 [fps]\r\n0.3 [min_vel]\r\n1.2 [max_vel]\r\n0.0 [min_alt]\r\n0.0 [max_alt]\r\n0.1 [homing_constant]\r\n"
     "0.02 [min_angle_flap]\r\n20.0 [rmin]\r\n150.0 [rmax]\r\n12.0 [change_time]\r\n0.5 [loiter_prob]\r\n0 [night]\r\n"
     "@\r\nSheep grazing on the meadow: they wander, stop to bleat when you come close and go home at dusk.\r\n"},
};

}  // namespace

bool write_animals_content(const char* world) {
    bool ok = true;
    for (const Kind& k : kKinds) {
        const std::string folder = std::string(world) + "/animals/" + k.name;
        ok = make_folders(folder.c_str()) && write_text(folder + "/animal.cfg", k.cfg) && ok;
    }
    const std::string animals = std::string(world) + "/animals/";
    ok = write_model(animals + "gull/animal_a.x", gull_x()) && ok;
    ok = write_model(animals + "crow/animal_s.x", crow_x()) && ok;
    ok = write_model(animals + "sheep/animal_s.x", sheep_x()) && ok;
    ok = write_model(animals + "fish/animal1.x", fish_x(0.6f)) && ok;
    ok = write_model(animals + "fish/animal2.x", fish_x(-0.6f)) && ok;
    ok = write_card(animals + "gull/animal.jpg", 0xFFF0F0F0u, 0xFF3A6A8Au) && ok;
    ok = write_card(animals + "crow/animal.jpg", 0xFF151518u, 0xFF6A7A3Au) && ok;
    ok = write_card(animals + "fish/animal.jpg", 0xFF8C99A6u, 0xFF1E4A66u) && ok;
    ok = write_card(animals + "sheep/animal.jpg", 0xFFE6E0CCu, 0xFF4E8A3Au) && ok;
    ok = write_wave_content(world, "animals\\gull\\animal.wav", call(1.2, 1400, 900, 6, 0.05, 3)) && ok;
    ok = write_wave_content(world, "animals\\crow\\animal.wav", call(1.0, 700, 550, 0, 0.35, 2)) && ok;
    ok = write_wave_content(world, "animals\\sheep\\animal.wav", call(1.0, 320, 300, 7, 0.1, 1)) && ok;
#ifdef QUORLAN_ANIMAL_PLUGIN
    // The gulls' behaviour is the plug-in the build made.
    std::error_code ec;
    std::filesystem::copy_file(QUORLAN_ANIMAL_PLUGIN, animals + "gull/animal.so",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "make_content: cannot copy the animal plug-in: %s\n", ec.message().c_str());
        ok = false;
    }
#endif
    return ok;
}
