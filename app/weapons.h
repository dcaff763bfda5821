// The weapons a vehicle's stations carry (guns, bombs, rockets, guided
// missiles) as the vehicle reaches them, and the weapons subsystem that makes
// them. Every operation does nothing by default: these classes as they stand
// are the absent subsystem, and the subsystem's own folder derives from them.
#pragma once

class SceneFrame;
class Vehicle;

/// One weapon on a vehicle's station; its owner deletes it.
class Weapon {
public:
    virtual ~Weapon() = default;
    /// Reads the weapon's folder and builds its frames under `parent` of the
    /// owning vehicle; false when it cannot (the absent weapon never can).
    virtual bool weapon_load(Vehicle& owner, SceneFrame& parent) {
        (void)owner, (void)parent;
        return false;
    }
    /// Fires one round and counts it.
    virtual void weapon_fire() {}
    /// The group whose stations fire together; 0 none.
    virtual int weapon_group() const { return 0; }
    /// A round it launched is still flying.
    virtual bool weapon_in_flight() const { return false; }
};

/// The weapons subsystem.
class Weapons {
public:
    virtual ~Weapons() = default;
    /// A new weapon for a station, owned by the caller; the absent subsystem
    /// makes the do-nothing weapon, which never loads.
    virtual Weapon* weapon_construct() { return new Weapon; }
};
