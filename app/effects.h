// Short-lived effects and weapon impacts of the hub: smoke jets, bursts,
// plumes, debris and smoke columns created in the land's effects frame; the
// hand-over of new objects to the effects or managed frame; and what a
// weapon's round does where it lands: damage to the vehicles near it (with
// the war declaration of armed neutral surface vehicles and the kill count)
// and to the scenery object or ground weapon it strikes.
//
// Particle sprays, smoke columns, ground weapons, the pilot record and the
// network session belong to subsystems that build on this one; they are
// reached through EffectLinks, whose null entries make the caller skip that
// step. Main thread only. Positions are scene metres.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class Scene;
class SceneFrame;

/// Particles of a smoke jet.
inline constexpr int kSmokeJetCount = 128;
/// Particles of a smoke burst and a smoke plume.
inline constexpr int kSmokeBurstCount = 255;
/// Base speed of a smoke burst and plume per unit of scale, m/s.
inline constexpr float kSmokeBurstSpeed = 25.0f;
/// Particle size of a smoke burst and plume per unit of scale, metres.
inline constexpr float kSmokeBurstSize = 1.5f;
/// Lifetime of a smoke column per unit of scale, seconds.
inline constexpr float kSmokeColumnLifetime = 10.0f;
/// Both size values of a smoke column per unit of scale, metres.
inline constexpr float kSmokeColumnSize = 2.0f;
/// Emission rate value of a smoke column.
inline constexpr float kSmokeColumnRate = 0.02f;
/// Texture of the smoke sprays and columns.
inline constexpr const char* kSmokeTexture = "graphics\\smoke.dds";
/// Texture of the debris sprays.
inline constexpr const char* kFragmentTexture = "graphics\\fragment.dds";

/// Particle kinds of a spray as the spray node understands them.
enum SprinkleKind : int32_t {
    kSprinkleSmoke = 0,      ///< grey smoke puffs (jets and bursts)
    kSprinklePlume = 1,      ///< rising smoke
    kSprinkleFragments = 4,  ///< debris
    kSprinkleColoured = 5,   ///< coloured puffs
};

/// A vehicle is close enough to a round to take notice when it lies nearer
/// than this many times its root radius.
inline constexpr float kWarNoticeRadii = 5.0f;
/// Delay between a war declaration and the first shot, ms.
inline constexpr uint32_t kWarStartDelayMs = 1000;
/// Scenery objects with a bounding radius at or above this take no damage, metres.
inline constexpr float kMaxDamageableRadius = 50.0f;

/// Settings of a smoke column.
struct SmokeSettings {
    int32_t colour[3] = {191, 191, 191};  ///< red, green, blue, 0..255
    float lifetime = kSmokeColumnLifetime;  ///< seconds
    float size_start = kSmokeColumnSize;    ///< first size value, metres
    float size_end = kSmokeColumnSize;      ///< second size value, metres
    float rate = kSmokeColumnRate;          ///< emission rate value
    bool fire = false;                      ///< a burning column ("[Fire]") rather than smoke ("[Smoke]")
};

/// Services of the effect nodes, ground weapons, pilot record and network
/// session. Each is null until its subsystem is wired in; the caller then
/// skips that step (a spray or column that cannot be created leaves no effect).
struct EffectLinks {
    // ---- Particle sprays ----
    /// Creates a spray as an owned child of parent; false (node null) when it cannot.
    bool (*create_sprinkle)(SceneFrame* parent, SceneFrame*& node) = nullptr;
    /// Particle count (at most 512), base speed (m/s) and particle size (metres), before init.
    void (*set_sprinkle)(SceneFrame& node, int32_t count, float speed, float size) = nullptr;
    /// Loads the texture and prepares the particles of the kind; false on failure.
    bool (*init_sprinkle)(SceneFrame& node, const char* texture, int32_t kind) = nullptr;
    /// Starts along a direction (world axes, unit length).
    void (*start_sprinkle_directed)(SceneFrame& node, const Vec3& direction) = nullptr;
    /// Starts in random directions over the whole sphere.
    void (*start_sprinkle_burst)(SceneFrame& node) = nullptr;
    /// Starts upward in a narrow cone.
    void (*start_sprinkle_plume)(SceneFrame& node) = nullptr;

    // ---- Smoke columns ----
    /// Creates a smoke column as an owned child of parent; false (node null) when it cannot.
    bool (*create_smoke)(SceneFrame* parent, SceneFrame*& node) = nullptr;
    /// Applies the settings and builds the column with the texture.
    void (*setup_smoke)(SceneFrame& node, const SmokeSettings& settings, const char* texture) = nullptr;

    // ---- Ground weapons ----
    /// The weapon of a ground-weapon frame, as the weapon stores itself in the
    /// hub's `weapon_target` before its impact queries; null when unknown.
    SceneFrame* (*ground_weapon_weapon)(SceneFrame& ground_weapon) = nullptr;
    /// The ground weapon's weapon is broken. Without it: never broken.
    bool (*ground_weapon_broken)(SceneFrame& ground_weapon) = nullptr;
    /// Shows the ground weapon's broken model (when it has one) and breaks its weapon.
    void (*ground_weapon_show_broken)(SceneFrame& ground_weapon) = nullptr;

    // ---- Scenery ----
    /// Releases a mesh's model and loads the model file `path` in its place;
    /// false when it does not load. Without it a destroyed mesh is disabled.
    /// The scene folder fills it (install_mesh_swap_link).
    bool (*load_mesh_model)(SceneFrame& mesh, const char* path) = nullptr;
    /// Redraws the local height texture so that a disabled object leaves it.
    void (*rerun_height_pass)(Scene& scene) = nullptr;

    // ---- Pilot record and network ----
    /// Adds to the pilot record's kill count (may be negative).
    void (*add_pilot_kills)(int32_t delta) = nullptr;
    /// Adds to the pilot record's score.
    void (*add_pilot_score)(int32_t delta) = nullptr;
    /// Sends a kill report to the network player (the one who destroyed the player's vehicle).
    void (*send_kill_report)(uint32_t player) = nullptr;
};

/// The effect links of the running program (empty until wired).
EffectLinks& effect_links();
/// Wires the links that the application core can answer itself (the height
/// pass); the other subsystems fill theirs when they start. Safe to call more
/// than once; other links are left as they are.
void install_effect_links();

// ---- Effects (x, y, z scene metres; parent null = the land's effects frame; s = size scale > 0) ----

/// A jet of 128 smoke particles from the frame's world position along its Z
/// axis, in the effects frame; speed m/s, size metres.
void spawn_smoke_jet(SceneFrame& frame, float speed, float size);
/// 255 smoke particles bursting in every direction at 25 s m/s, 1.5 s metres.
void spawn_smoke_burst(float x, float y, float z, SceneFrame* parent, float s);
/// A burst of count coloured puffs at speed m/s and size metres.
void spawn_coloured_burst(float x, float y, float z, SceneFrame* parent, float speed, float size, int count);
/// A burst of count fragments at speed m/s and size metres.
void spawn_fragments(float x, float y, float z, SceneFrame* parent, float speed, float size, int count);
/// 255 smoke particles rising at 25 s m/s, 1.5 s metres. Without a parent it
/// stands on the higher of the ground and the sea at (x, z), whatever y is.
void spawn_smoke_plume(float x, float y, float z, SceneFrame* parent, float s);
/// A burning smoke column (reddish, lifetime 10 s seconds, sizes 2 s metres);
/// without a parent it stands on the surface as spawn_smoke_plume.
void spawn_fire_smoke(float x, float y, float z, SceneFrame* parent, float s);
/// A grey smoke column, otherwise as spawn_fire_smoke.
void spawn_smoke_column(float x, float y, float z, SceneFrame* parent, float s);

// ---- Frame hand-over ----

/// Makes object a child of the land's effects frame at its present world
/// position. Nothing without a land or effects frame.
void add_to_effects_frame(SceneFrame& object);
/// Makes object a child of the land's managed frame (vehicle models, animals,
/// weapons, scenery extras); its local position is kept.
void add_to_managed_frame(SceneFrame& object);

// ---- Impacts (called by a weapon for each round, after it set `weapon_target` and `hit_margin`) ----

/// Damage of a round at position (scene metres) moving at velocity (m/s) to
/// the vehicles driven on this computer, the firing vehicle skipped; near
/// armed neutral surface vehicles declare war on the shooter. Sets the hub's
/// `hit_vehicle` (-1 when none); true when a vehicle took the hit.
bool scene_proxy_area_damage(const Vec3& position, const Vec3& velocity);
/// Damage (>= 0) of a round at position to the scenery object or ground
/// weapon there. True when one was struck (damaged or not); false when
/// nothing is there or it is the ground weapon that fired the round.
bool scene_proxy_object_hit(const Vec3& position, const Vec3& velocity, int damage);
