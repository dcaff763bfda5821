// The ground weapons (guns and launchers standing in the scenery) as the
// land's objects make them and the hub's impacts reach them: the site's
// creation, the weapon a ground-weapon frame carries and its broken state.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

class SceneFrame;

/// The ground weapons.
class GroundWeapons {
public:
    virtual ~GroundWeapons() = default;
    /// A ground weapon site under parent for an object entry naming its weapon
    /// ("flak.wpn"), loaded; null while absent or when memory runs out. A site
    /// whose weapon does not load stands without behaviour.
    virtual SceneFrame* ground_weapon_create(SceneFrame* parent, const char* entry) {
        (void)parent, (void)entry;
        return nullptr;
    }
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
