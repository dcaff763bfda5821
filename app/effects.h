// Short-lived effects and weapon impacts of the hub: smoke jets, bursts,
// plumes, debris and smoke columns created in the land's effects frame; the
// hand-over of new objects to the effects or managed frame; and what a
// weapon's round does where it lands: damage to the vehicles near it (with
// the war declaration of armed neutral surface vehicles and the kill count)
// and to the scenery object or ground weapon it strikes.
//
// Particle sprays and smoke columns (EffectNodes), ground weapons, the model
// swap of a destroyed mesh (SceneNodes), the pilot record and the network
// session belong to subsystems that build on this one; they are reached as
// neighbours (app/neighbours.h), whose absent objects leave no effect.
// Main thread only. Positions are scene metres.
#pragma once

#include <cstdint>

#include "app/faces/effect_nodes.h"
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
/// Texture of the smoke sprays and columns.
inline constexpr const char* kSmokeTexture = "graphics\\smoke.dds";
/// Texture of the debris sprays.
inline constexpr const char* kFragmentTexture = "graphics\\fragment.dds";

/// Particle kinds of a spray as the spray node understands them.
enum SprinkleKind : int32_t {
    kSprinkleSmoke = 0,      ///< fire balls fading to smoke (jets and bursts)
    kSprinklePlume = 1,      ///< light-grey smoke, falling
    kSprinkleRounds = 2,     ///< a gun's rounds
    kSprinkleHullSpray = 3,  ///< the water spray of a moving hull
    kSprinkleFragments = 4,  ///< debris
    kSprinkleColoured = 5,   ///< grey puffs
    kSprinkleUninitialised = 6,  ///< made but not initialised: nothing drawn or moved
};

/// A vehicle is close enough to a round to take notice when it lies nearer
/// than this many times its root radius.
inline constexpr float kWarNoticeRadii = 5.0f;
/// Delay between a war declaration and the first shot, ms.
inline constexpr uint32_t kWarStartDelayMs = 1000;
/// Scenery objects with a bounding radius at or above this take no damage, metres.
inline constexpr float kMaxDamageableRadius = 50.0f;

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
/// A burning smoke column (reddish; rising 10 s m/s, particles 2 s metres
/// growing 2 s m/s, burning out);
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
