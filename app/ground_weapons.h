// The ground weapons (guns and launchers standing in the scenery) as the
// hub's impacts reach them: the weapon a ground-weapon frame carries and its
// broken state.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

class SceneFrame;

/// The ground weapons.
class GroundWeapons {
public:
    virtual ~GroundWeapons() = default;
    /// The weapon of a ground-weapon frame, as the weapon stores itself in the
    /// hub's `weapon_target` before its impact queries; null when unknown.
    virtual SceneFrame* ground_weapon_weapon(SceneFrame& ground_weapon) {
        (void)ground_weapon;
        return nullptr;
    }
    /// The ground weapon's weapon is broken (never, while absent).
    virtual bool ground_weapon_broken(SceneFrame& ground_weapon) {
        (void)ground_weapon;
        return false;
    }
    /// Shows the ground weapon's broken model (when it has one) and breaks its weapon.
    virtual void ground_weapon_show_broken(SceneFrame& ground_weapon) { (void)ground_weapon; }
};
