// The demo's weapons. The flak gun and the guided launcher stand as ground
// weapon sites at the east end of Tessaly Ridge; the bomb, the torpedo and
// the rocket pod are stores a vehicle's stations may carry. Every folder
// holds its weapon.cfg, its models built from primitives (the mount's base,
// turret and barrel, the round, a crew figure, a broken model) and its
// generated sounds. The launcher lives in the demo scenery's own weapons
// folder, the rest in the shared one.
#include "weapons_content.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content_file.h"
#include "platform/files.h"
#include "platform/xfile.h"
#include "sounds_content.h"
#include "vehicle_shapes.h"

namespace {

constexpr float kPi = 3.14159265f;

constexpr ShapeColour kOlive{0.33f, 0.36f, 0.22f};
constexpr ShapeColour kSand{0.62f, 0.55f, 0.38f};
constexpr ShapeColour kGunMetal{0.22f, 0.23f, 0.24f};
constexpr ShapeColour kSoot{0.08f, 0.07f, 0.06f};
constexpr ShapeColour kField{0.30f, 0.32f, 0.27f};
constexpr ShapeColour kFlesh{0.80f, 0.62f, 0.50f};
constexpr ShapeColour kMissile{0.85f, 0.86f, 0.84f};
constexpr ShapeColour kWarhead{0.70f, 0.15f, 0.12f};

// A lathe about the vertical axis (the lathe turns about z).
Matrix upright(float y) { return matrix_rotation_x(-kPi / 2) * matrix_translation(0, y, 0); }

// Four fins about the z axis between z0 (trailing) and z1 (leading) at radius r, span s.
void fins(ShapeMesh& m, float z0, float z1, float r, float s, ShapeColour c) {
    const float tip = z0 + 0.5f * (z1 - z0);
    for (const bool upright : {false, true}) {
        m.wing(r, r + s, z1, z0, tip, z0, 0, 0.02f, c, upright);
        m.wing(-r, -r - s, z1, z0, tip, z0, 0, 0.02f, c, upright);
    }
}

// A seated crew figure beside the gun.
ShapeFrame crew(float x) {
    ShapeFrame f;
    f.name = "crew";
    f.mesh.box({x, 0.55f, -0.2f}, {0.4f, 0.6f, 0.3f}, kField);
    f.mesh.box({x, 1.0f, -0.2f}, {0.22f, 0.24f, 0.22f}, kFlesh);
    f.mesh.box({x, 1.14f, -0.2f}, {0.27f, 0.08f, 0.27f}, kOlive);
    f.mesh.box({x, 0.25f, 0.05f}, {0.35f, 0.2f, 0.5f}, kField);
    return f;
}

struct Writer {
    std::string world;
    bool ok = true;

    void text(const std::string& folder, const char* file, const std::string& body) {
        const std::string path = folder + "/" + file;
        ok = save_file_atomically(path.c_str(), body.data(), body.size()) && ok;
    }
    void model(const std::string& folder, const char* file, const ShapeFrame& root) {
        ok = write_shape(folder + "/" + file, root) && ok;
    }
    void sound(const std::string& content, const SoundRecipe& r, ContentNoise& noise) {
        ok = write_wave_content(world.c_str(), content.c_str(), synthesise_sound(r, noise)) && ok;
    }
    bool folder(const std::string& f) {
        if (make_folders(f.c_str())) return true;
        std::fprintf(stderr, "make_content: cannot create %s\n", f.c_str());
        return ok = false;
    }
};

// Sounds of every weapon folder: firing, a round in flight (looped), the burst, the trigger.
struct WeaponSounds {
    SoundRecipe fire, flight, explode, check;
};

constexpr WeaponSounds kGunSounds{{0.18, 0, 0, 1.0, 0.7, 22, 0},
                                  {1.0, 0, 0, 1.0, 0.4, 0, 0},
                                  {0.9, 0, 0, 1.0, 0.06, 4, 0},
                                  {0.05, 900, 0, 0.2, 1.0, 60, 0}};
constexpr WeaponSounds kMissileSounds{{0.9, 0, 0, 1.0, 0.3, 2.5, 0},
                                      {1.0, 0, 0, 1.0, 0.5, 0, 0},
                                      {1.0, 0, 0, 1.0, 0.05, 3.5, 0},
                                      {0.05, 700, 0, 0.2, 1.0, 60, 0}};
constexpr WeaponSounds kDropSounds{{0.12, 180, 0, 0.6, 0.2, 20, 0},
                                   {1.0, 0, 0, 1.0, 0.15, 0, 0.5},
                                   {1.0, 0, 0, 1.0, 0.03, 3.0, 0},
                                   {0.05, 600, 0, 0.2, 1.0, 60, 0}};

void sounds(Writer& w, const std::string& content_folder, const WeaponSounds& s, ContentNoise& noise) {
    w.sound(content_folder + "\\fire.wav", s.fire, noise);
    w.sound(content_folder + "\\flight.wav", s.flight, noise);
    w.sound(content_folder + "\\explode.wav", s.explode, noise);
    w.sound(content_folder + "\\check.wav", s.check, noise);
}

// The flak gun: a sandbagged platform, a pedestal turning the gun, a cradle
// whose tube recoils at each shot, a crew figure; wrecked, a scorched heap.
// The elevation limits of a turning mount are the same both ways about a level
// rest: the barrel's turn counts elevation upward and the engagement test counts
// it downward, so a one-sided range would either never take a target above or
// never raise the barrel to it.
// At a scale below 1 the same mount, every model and offset smaller (the launch's deck gun).
void flak(Writer& w, const std::string& folder, float scale = 1.0f) {
    char size[160];
    std::snprintf(size, sizeof size, "%g [scale]\n%g [turret_y]\n%g [barrel_y]\n%g [launch_z]\n", double(scale),
                  double(0.4f * scale), double(1.3f * scale), double(3.6f * scale));
    w.text(folder, "weapon.cfg",
           std::string("0 [fixed_rotation]\n0 [fixed_elevation]\n") + size +
           "-3.1 [beta_base_min]\n3.1 [beta_base_max]\n-1.45 [gama_base_min]\n1.45 [gama_base_max]\n"
           "1 [axis_allied]\n2500 [max_engage]\n3 [reload_time]\n"
           "10 [salvo_rate]\n1.5 [burn_time]\n800 [launch_vel]\n4 [time_max]\n0.8 [salvo_size]\n"
           "4 [damage]\n400 [max_rounds]\n1 [mass]\n");
    ShapeFrame base;
    base.name = "flak_base";
    base.mesh.lathe(upright(0), {0, 2.3f, 0.4f, 2.3f}, 16, kField);
    base.mesh.lathe(upright(0), {0, 2.8f, 0.9f, 2.6f}, 16, kSand, 1, 1);
    w.model(folder, "base.x", base);

    ShapeFrame turret;
    turret.name = "flak_turret";
    turret.mesh.lathe(upright(0), {0, 0.45f, 1.0f, 0.35f}, 12, kOlive);
    turret.mesh.box({0, 1.35f, 0.9f}, {1.8f, 1.1f, 0.06f}, kOlive);
    turret.mesh.box({0.7f, 0.5f, -0.4f}, {0.45f, 0.1f, 0.45f}, kGunMetal);
    w.model(folder, "turret.x", turret);
    w.model(folder, "pilot.x", crew(0.75f));

    ShapeFrame cradle;
    cradle.name = "flak_cradle";
    cradle.mesh.box({0, 0, 0.2f}, {0.45f, 0.45f, 1.4f}, kGunMetal);
    cradle.mesh.box({0, -0.3f, -0.5f}, {0.3f, 0.3f, 0.5f}, kOlive);
    w.model(folder, "barrel.x", cradle);

    // The tube slides back on firing and runs out again: a frame of its own
    // that the animation moves along z.
    ShapeFrame recoil;
    recoil.name = "flak_recoil";
    ShapeFrame& tube = recoil.child("tube", {0, 0, 0});
    tube.mesh.lathe(matrix_identity(), {-0.6f, 0.09f, 3.4f, 0.06f, 3.6f, 0.08f}, 10, kGunMetal);
    std::string x = shape_to_x(recoil) +
                    "AnimTicksPerSecond { 120; }\nAnimationSet fire {\n Animation {\n  { tube }\n"
                    "  AnimationKey { 2; 3;\n   0; 3; 0,0,0;;,\n   6; 3; 0,0,-0.45;;,\n   36; 3; 0,0,0;;;\n  }\n"
                    " }\n}\n";
    std::vector<uint8_t> bytes;
    w.ok = xfile_text_to_binary(x, bytes) &&
           save_file_atomically((folder + "/barrel_a.x").c_str(), bytes.data(), bytes.size()) && w.ok;

    ShapeFrame broken;
    broken.name = "flak_broken";
    broken.mesh.lathe(upright(0), {0, 2.3f, 0.35f, 2.2f}, 16, kSoot);
    broken.mesh.lathe(upright(0), {0, 2.8f, 0.6f, 2.5f}, 16, kSoot);
    broken.mesh.lathe(matrix_rotation_x(0.35f) * matrix_rotation_y(0.6f) * matrix_translation(0.2f, 0.6f, 0),
                      {-0.6f, 0.09f, 3.0f, 0.06f}, 8, kSoot);
    broken.mesh.box({-0.6f, 0.5f, 0.4f}, {1.5f, 0.5f, 0.8f}, kSoot);
    w.model(folder, "broken.x", broken);
}

// The missile every launcher and pod round is shaped like: nose at +z.
ShapeFrame missile(const char* name, float length, float radius, ShapeColour body) {
    ShapeFrame m;
    m.name = name;
    m.mesh.lathe(matrix_identity(),
                 {-length, radius, -0.1f * length, radius, 0.0f, 0.55f * radius, 0.12f * length, 0.01f}, 10, body);
    m.mesh.lathe(matrix_identity(), {0.0f, 0.56f * radius, 0.12f * length, 0.01f}, 10, kWarhead);
    fins(m.mesh, -length, -0.82f * length, radius, 2.2f * radius, body);
    return m;
}

// The guided launcher: a turntable on a trailer and a launch rail carrying one missile.
void sam(Writer& w, const std::string& folder) {
    w.text(folder, "weapon.cfg",
           "1 [weapon_guided]\n0 [fixed_rotation]\n0 [fixed_elevation]\n"
           "1.1 [turret_y]\n0.6 [barrel_y]\n0.35 [launch_y]\n0.5 [launch_z]\n"
           "-3.1 [beta_base_min]\n3.1 [beta_base_max]\n-1.0 [gama_base_min]\n1.0 [gama_base_max]\n"
           "1 [axis_allied]\n5000 [max_engage]\n15 [reload_time]\n"
           "40 [launch_vel]\n9000 [thrust]\n5 [burn_time]\n70 [mass]\n0.03 [cross_section]\n0.3 [cd0]\n"
           "25 [time_max]\n80 [damage]\n4 [max_rounds]\n");
    ShapeFrame base;
    base.name = "sam_base";
    base.mesh.box({0, 0.75f, 0}, {2.2f, 0.5f, 4.2f}, kOlive);
    for (float x : {-1.1f, 1.1f})
        for (float z : {-1.2f, 1.2f})
            base.mesh.lathe(matrix_rotation_y(kPi / 2) * matrix_translation(x, 0.45f, z), {-0.15f, 0.45f, 0.15f, 0.45f},
                            12, kGunMetal);
    base.mesh.box({0, 0.5f, 2.6f}, {0.15f, 0.15f, 1.4f}, kGunMetal);
    w.model(folder, "base.x", base);

    ShapeFrame turret;
    turret.name = "sam_turret";
    turret.mesh.lathe(upright(0), {0, 0.9f, 0.3f, 0.8f}, 14, kOlive);
    turret.mesh.box({0, 0.5f, 0}, {0.5f, 0.6f, 0.5f}, kOlive);
    w.model(folder, "turret.x", turret);

    ShapeFrame rail;
    rail.name = "sam_rail";
    rail.mesh.box({0, 0.15f, -0.6f}, {0.18f, 0.12f, 3.6f}, kGunMetal);
    rail.mesh.box({0, -0.05f, 0}, {0.4f, 0.3f, 0.4f}, kOlive);
    w.model(folder, "barrel.x", rail);
    w.model(folder, "shell.x", missile("sam_missile", 3.0f, 0.11f, kMissile));

    ShapeFrame broken;
    broken.name = "sam_broken";
    broken.mesh.box({0.2f, 0.5f, 0}, {2.2f, 0.45f, 4.0f}, kSoot);
    broken.mesh.box({-0.4f, 1.1f, 0.3f}, {0.9f, 0.5f, 0.9f}, kSoot);
    w.model(folder, "broken.x", broken);
}

// Stores: a free-falling bomb, a running torpedo and a pod of unguided rockets.
void stores(Writer& w, const std::string& weapons) {
    const std::string bomb = weapons + "/bomb", torpedo = weapons + "/torpedo", rockets = weapons + "/rockets";
    if (!w.folder(bomb) || !w.folder(torpedo) || !w.folder(rockets)) return;
    // A weapon file is read as value and key word pairs with no comment form:
    // a note in it would shift every pair after it.
    // A 250 kg bomb: it falls free and shows where it would land.
    w.text(bomb, "weapon.cfg",
           "250 [mass]\n0.12 [cross_section]\n0.2 [cd0]\n200 [damage]\n30 [time_max]\n");
    ShapeFrame b = missile("bomb", 1.8f, 0.17f, kOlive);
    w.model(bomb, "shell.x", b);

    // A torpedo: dropped into the sea, it runs under the surface to what it hits.
    w.text(torpedo, "weapon.cfg",
           "0 [explodes_in_water]\n800 [mass]\n0.2 [cross_section]\n0.1 [cd0]\n12 [launch_vel]\n"
           "1600 [thrust]\n90 [burn_time]\n95 [time_max]\n300 [damage]\n");
    w.model(torpedo, "shell.x", missile("torpedo", 5.0f, 0.27f, kGunMetal));

    // A pod of eight unguided rockets fired one by one; the pods of a vehicle fire together.
    w.text(rockets, "weapon.cfg",
           "2 [weapon_group]\n"
           "10 [mass]\n0.008 [cross_section]\n0.4 [cd0]\n60 [launch_vel]\n2500 [thrust]\n1.2 [burn_time]\n"
           "8 [time_max]\n40 [damage]\n8 [max_rounds]\n0.3 [reload_time]\n0.4 [launch_z]\n");
    ShapeFrame pod;
    pod.name = "rocket_pod";
    pod.mesh.lathe(matrix_identity(), {-1.0f, 0.2f, 0.5f, 0.2f, 0.6f, 0.12f}, 12, kOlive);
    w.model(rockets, "barrel.x", pod);
    w.model(rockets, "shell.x", missile("rocket", 1.2f, 0.035f, kMissile));
}

// The jet's own cannon: fixed along the nose, firing 20 rounds a second while the
// trigger is held and a tenth of a second after, 300 rounds a load.
void cannon(Writer& w, const std::string& folder) {
    if (!w.folder(folder)) return;
    w.text(folder, "weapon.cfg",
           "20 [salvo_rate]\n0.1 [burn_time]\n900 [launch_vel]\n3 [time_max]\n0.4 [salvo_size]\n"
           "6 [damage]\n300 [max_rounds]\n1.5 [launch_z]\n40 [mass]\n");
    ShapeFrame muzzle;
    muzzle.name = "cannon_muzzle";
    muzzle.mesh.lathe(matrix_identity(), {-0.3f, 0.05f, 1.5f, 0.04f}, 8, kGunMetal);
    w.model(folder, "barrel.x", muzzle);
}

}  // namespace

bool write_weapons_content(const char* world) {
    Writer w{world};
    const std::string shared = w.world + "/weapons", own = w.world + "/scenery/demo/weapons";
    if (!w.folder(shared + "/flak") || !w.folder(shared + "/deckgun") || !w.folder(own + "/sam")) return false;
    ContentNoise noise;
    flak(w, shared + "/flak");
    sounds(w, "weapons\\flak", kGunSounds, noise);
    // The launch's gun: the flak mount at six tenths of its size stands below the helmsman's
    // eye on the foredeck; at full size its shield and crew filled his view ahead.
    flak(w, shared + "/deckgun", 0.6f);
    sounds(w, "weapons\\deckgun", kGunSounds, noise);
    sam(w, own + "/sam");
    sounds(w, "scenery\\demo\\weapons\\sam", kMissileSounds, noise);
    stores(w, shared);
    sounds(w, "weapons\\bomb", kDropSounds, noise);
    sounds(w, "weapons\\torpedo", kDropSounds, noise);
    sounds(w, "weapons\\rockets", kMissileSounds, noise);
    cannon(w, shared + "/cannon");
    sounds(w, "weapons\\cannon", kGunSounds, noise);
    return w.ok;
}
