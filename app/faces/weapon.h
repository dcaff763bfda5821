// One weapon mount as its owner reaches it: a vehicle's store station or the
// weapon of a ground weapon site. The fields are what the owner writes before
// loading and reads afterwards; the operations do nothing by default, so this
// class as it stands is the absent weapon, and the weapons' own folder derives
// from it. The program's factory (`NeighbourFactories::weapon_construct`) makes
// the real one; without it there is no weapon and the owner drops the station.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;

/// Size of a weapon's folder name, terminating zero included.
inline constexpr int kWeaponNameSize = 64;

/// One weapon mount; its owner deletes it.
class Weapon {
public:
    virtual ~Weapon() = default;

    // ---- Written by the owner before weapon_load ----
    /// Folder name under weapons\ (and the name shown); "NULL" until set.
    char name[kWeaponNameSize] = "NULL";
    /// Position of the mount in the parent frame, metres (a station's position; zero for a site).
    Vec3 base_offset{};
    /// Scale of every model; the owner may multiply it before loading and the weapon file may set it.
    float scale = 1.0f;

    // ---- Read by the owner ----
    bool gun = false;              ///< kind flag: a stream of rounds
    bool bomb = false;             ///< kind flag: a free-falling round
    bool weapon_guided = false;    ///< the round steers to its target
    bool round_in_flight = false;  ///< a single round or bomb is flying
    bool out_of_rounds = false;    ///< spent or disabled: it no longer updates or fires
    int32_t rounds_fired = 0;      ///< fire commands accepted since the last reload
    int32_t max_rounds = 0;        ///< rounds a load carries
    int32_t weapon_group = 0;      ///< stations of one group fire together; 0 none, -1 the fixed guns
    int32_t axis_allied = 0;       ///< side of the weapon (VehicleSide: 0 none, 1 axis, 2 allied)
    float mass = 10.0f;            ///< mass of one round, kg
    float max_engage = 2000.0f;    ///< engagement range, metres
    float reload_time = 0;         ///< seconds between a site's shots
    float time = 0;                ///< seconds since the last fire command (a bomb at rest: its fall time)
    SceneFrame* target = nullptr;  ///< frame aimed at or steered to (not owned); a bomb's impact marker
    SceneFrame* impact_marker = nullptr;  ///< a bomb's "ccip" frame (owned); null for other kinds
    SceneFrame* base_frame = nullptr;     ///< the mount's outer frame (owned child of the parent)

    // ---- Aim, written by the owner or by weapon_aim ----
    float aim_heading = 0;        ///< where the turret is to point, radians, positive to the left
    float aim_elevation = 0;      ///< where the barrel is to point, radians, positive up
    float current_heading = 0;    ///< where the turret points, radians
    float current_elevation = 0;  ///< where the barrel points, radians

    // ---- Operations ----
    /// Reads weapons\<name>\weapon.cfg and builds the mount's frames, models,
    /// effects and sounds under `parent`; false (nothing made) when the parent
    /// is null or the file cannot be read. The absent weapon never loads.
    [[nodiscard]] virtual bool weapon_load(SceneFrame* parent) {
        (void)parent;
        return false;
    }
    /// One frame: flight of the rounds, a bomb's impact prediction, the barrel
    /// animation. It does not turn the mount (see weapon_slew).
    virtual void weapon_update() {}
    /// Turns the turret and barrel toward the aim angles within their limits.
    virtual void weapon_slew() {}
    /// Sets the aim angles toward the target with lead and drop.
    virtual void weapon_aim() {}
    /// Fires one round and counts it; nothing while spent.
    virtual void weapon_fire() {}
    /// The target's heading and elevation in the mount's frame, radians.
    virtual void weapon_target_angles(float& heading, float& elevation) {
        heading = elevation = 0;
    }
    /// Rounds remain and the frame lies strictly inside the mount's limits.
    virtual bool weapon_can_engage(SceneFrame& candidate) {
        (void)candidate;
        return false;
    }
    /// Makes the candidate the target when it lies within `bore` (radians) in
    /// heading and elevation, narrowing `bore` to its offset.
    virtual void weapon_check_target(SceneFrame& candidate, float& bore) { (void)candidate, (void)bore; }
    /// Places a bomb's impact marker where a free fall from here would end.
    virtual void weapon_predict_impact() {}
    /// Applies the sound system's sounds volume to the weapon's own sounds.
    virtual void weapon_set_volume() {}
    /// Fresh stores: no round fired, none in flight, not spent, the round shown again.
    virtual void weapon_reload() {
        rounds_fired = 0;
        round_in_flight = out_of_rounds = false;
    }
};
