// The weapons' internals: one weapon mount (a vehicle's store station or a
// ground weapon site's gun or launcher) with what its folder's weapon.cfg
// sets, and the reading of that file.
//
// A mount owns a chain of plain frames under its parent (base, turret,
// barrel, shell), the models of the mount and its round, the effects of a
// round and four sounds. It is one of three kinds by the flags its file
// leaves: a gun (a stream of rounds, drawn and tested as one spray's
// particles), a bomb (a free-falling round with an impact marker) or a single
// round (shell, rocket, guided missile, torpedo).
//
// Lengths are metres, angles radians (heading positive to the left), masses
// kg, times seconds unless a name says ms. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/faces/weapon.h"
#include "platform/sound.h"
#include "platform/math3d.h"

/// Longest word of a weapon file kept, characters (a longer one is cut with a log line).
inline constexpr int kWeaponWordLength = 119;
/// Size of the bump texture's name, terminating zero included.
inline constexpr int kBumpNameSize = 40;
/// Largest weapon file read, bytes.
inline constexpr size_t kMaxWeaponFileSize = 64 * 1024;
/// Size of the folder a weapon loads from, terminating zero included.
inline constexpr int kWeaponFolderSize = 256;
/// Keys a weapon file knows.
inline constexpr int kWeaponFileKeys = 39;

class AnimNode;
class MeshNode;
class SmokeNode;
class FlameNode;
class SprinkleNode;

/// Sounds of a weapon, in their order.
enum WeaponSound : int32_t { kSoundFire = 0, kSoundFlight = 1, kSoundExplode = 2, kSoundCheck = 3, kWeaponSounds = 4 };

/// One weapon mount. See the file comment.
class WeaponMount : public Weapon {
public:
    WeaponMount() = default;
    /// Releases what the weapon made (weapon_release).
    ~WeaponMount() override;

    // See: Weapon.
    bool weapon_load(SceneFrame* parent) override;
    void weapon_set_volume() override;
    void weapon_reload() override;
    void weapon_update() override;
    void weapon_slew() override;
    void weapon_aim() override;
    void weapon_fire() override;
    void weapon_target_angles(float& heading, float& elevation) override;
    bool weapon_can_engage(SceneFrame& candidate) override;
    void weapon_check_target(SceneFrame& candidate, float& bore) override;
    void weapon_predict_impact() override;

    /// Stops everything (a flying round is recalled without effects) and marks the weapon spent.
    void weapon_disable();
    /// True when the point lies strictly below the ground, whose height it gives.
    bool weapon_below_ground(const Vec3& point, float& ground) const;
    /// The hub's impact tests with this weapon as the firing one and a hit margin of max(2, length).
    bool weapon_hit_vehicles(const Vec3& point, const Vec3& direction, float length);
    bool weapon_hit_objects(const Vec3& point, const Vec3& direction, float length);
    /// True unless a guided weapon's barrel points farther off its target
    /// than its guidance keeps a target (the round would burst at launch).
    [[nodiscard]] bool weapon_launch_bears() const;
    /// Tests a gun's rounds: impacts on vehicles, objects, water and ground.
    void update_rounds();
    /// One frame of a single round's or bomb's flight, ending it on an impact or expiry.
    void fly_projectile();
    /// Where a bomb released now would land: its marker, its fall time and time_max.
    void update_impact_marker();

    /// Frees the effects, the frame chain, the marker and the sounds.
    void weapon_release();
    /// A model of the weapon's folder under parent at the weapon's scale; null
    /// when the folder has no such file.
    MeshNode* weapon_load_model(SceneFrame* parent, const char* file, bool with_effect);
    /// One sound from the weapon folder or else "sounds"; false (logged) when neither loads.
    bool weapon_load_sound(const char* file, int32_t index, float min_distance);

    // ---- Set by the weapon file (defaults as a new weapon has them) ----
    uint8_t explodes_in_water = 1;  ///< the round explodes on the water (else it runs under it)
    uint8_t fixed_rotation = 1;     ///< the turret does not turn
    uint8_t fixed_elevation = 1;    ///< the barrel does not elevate
    uint8_t legacy_orientation = 1; ///< rest orientation in the older convention
    Vec3 launch_offset;             ///< rest position of the shell in the barrel frame
    Vec3 turret_offset;             ///< turret in the base frame
    Vec3 barrel_offset;             ///< barrel in the turret frame
    float cross_section = 0.1f;     ///< m²
    float cd0 = 1.0f;               ///< drag coefficient
    float thrust = 0;               ///< N while the motor burns
    float burn_time = 0;            ///< s; a gun: how long it keeps firing after a command
    float time_max = 100.0f;        ///< life of a round or burst, s
    float launch_vel = 0;           ///< launch speed, m/s
    float beta_base = 0;            ///< rest heading
    float gama_base = 0;            ///< rest elevation
    float beta_base_min = -2.0f, beta_base_max = 2.0f;    ///< heading limits about the rest
    float gama_base_min = -0.25f, gama_base_max = 1.25f;  ///< elevation limits about the rest
    float barrel_fps = 120.0f;      ///< barrel animation speed, time units a second
    float salvo_rate = 0;           ///< gun rounds a second
    float salvo_size = 0.5f;        ///< size of a gun's round and impact sprites, metres
    float damage = 0;               ///< damage of a round
    float reflect = 0, bump = 0;    ///< the models' surface effect values
    char bump_name[kBumpNameSize] = {};  ///< bump texture in the weapon folder

    // ---- Made by weapon_load ----
    char folder[kWeaponFolderSize] = {};  ///< the folder it loaded from
    SceneFrame* turret_frame = nullptr;   ///< under base_frame
    SceneFrame* barrel_frame = nullptr;   ///< under turret_frame
    SceneFrame* shell_frame = nullptr;    ///< under barrel_frame while ready, in the effects frame while flying
    MeshNode* crew = nullptr;             ///< "pilot.x" under the turret
    AnimNode* barrel_animation = nullptr; ///< "barrel_a.x" under the barrel
    SprinkleNode* spray = nullptr;        ///< a gun's rounds, under the barrel
    SmokeNode* smoke_trail = nullptr;     ///< a flying round's smoke (owned child of the shell)
    FlameNode* flame = nullptr;           ///< a flying round's flame (owned child of the shell)
    SoundBuffer sounds[kWeaponSounds];    ///< none until loaded
    float shell_length = 1.0f;            ///< how far the shell model reaches behind its origin, metres

    // ---- Running state ----
    uint8_t burst_active = 0;       ///< a gun's rounds are tested each frame
    int32_t object_hits = 0;        ///< a gun's hits on scenery objects
    Vec3 round_velocity;            ///< the single round's, m/s
    float round_speed = 0;          ///< m/s
    float altitude = 0;             ///< the round's absolute height; a bomb at rest: the ground under it
    float density = 1.225f;         ///< kg/m³ of the last flight step
    float dynamic_pressure = 0;     ///< Pa
    float drag = 0;                 ///< N
    float round_heading = 0, round_pitch = 0;
    float barrel_time = 0;          ///< barrel animation time

private:
    /// Where a guided round steers: the target, kept 3 m above the sea for
    /// surface rounds and 3 m below it for running ones.
    Vec3 guidance_aim_point() const;
    void update_barrel_animation();
    void weapon_update_sounds();
    void end_flight(const Vec3& at, bool in_water, bool below, bool object, bool vehicle);
    void recall_round();
    void vehicle_hit_effects(const Vec3& at);
};

/// Air density at an absolute height, kg/m³ (the standard atmosphere, two layers).
float air_density(float altitude);
/// Density about a round: water's 1000 kg/m³ under the sea, else the air's.
float round_density(float altitude, bool in_water);


/// Reads a weapon file's text into the weapon: word pairs "<value> [key]",
/// the last of a repeated key winning, then the kind flags and the defaults
/// that depend on them. Bad values leave the field as it was and are counted as
/// faults of `file`, the first few logged.
void weapon_file_parse(WeaponMount& w, const char* text, size_t length, const char* file = "weapon.cfg");
/// Reads "<folder>\weapon.cfg"; false ("Failed to load %s" in the log, the
/// weapon unchanged) when it cannot be read.
[[nodiscard]] bool read_weapon_cfg(WeaponMount& w, const char* folder);
/// The gun's ms between rounds from its salvo rate, within 1 ms .. 1 hour.
int32_t weapon_round_interval_ms(float salvo_rate);
