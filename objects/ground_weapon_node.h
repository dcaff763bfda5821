// A ground weapon site: a gun or launcher standing in the scenery as one of
// the land's objects. Each frame it looks through the vehicle table for one of
// the other side within its weapon's reach and slewing limits, aims with lead
// and drop, turns and fires at the weapon's reload interval. Rounds that hit
// its models add to its damage until it breaks (the hub's impacts); a broken
// site shows its weapon folder's broken model, when it has one, and stays
// silent. Main thread only.
#pragma once

#include <cstdint>

#include "app/scene_frame.h"

class WeaponMount;

/// One ground weapon site. Its name is the object entry ("flak.wpn"), its
/// weapon's the entry without ".wpn".
class GroundWeaponNode : public SceneFrame {
public:
    /// Type kFrameGroundWeapon, name "ground_weapon", a new weapon (null when memory runs out).
    GroundWeaponNode();
    /// Deletes the weapon, then the base.
    ~GroundWeaponNode() override;

    /// Deletes the weapon and nulls it. The children stay: the node's own release frees them.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Also the editor's selection box.
    void scene_frame_render() override;
    /// See: SceneFrame. The children's step, then the engagement while the site has a live weapon.
    void scene_frame_frame_move() override;

    /// Loads the weapon named by the entry (the text before ".wpn") from the
    /// current scenery's "weapons" folder, else the shared one; false (the
    /// weapon deleted, the node left without behaviour) when it does not load.
    bool ground_weapon_node_load(const char* entry);
    /// The weapon stops (a round in flight recalled) and stays spent; the
    /// mount's models give way to "broken.x" from its folder when there is one.
    void ground_weapon_node_show_broken();

    int32_t next_search = 0;        ///< tick (ms) before which the site neither searches nor fires
    int32_t next_shot = 0;          ///< tick (ms) before which it does not fire again
    WeaponMount* weapon = nullptr;  ///< owned; null without one
    uint8_t broken = 0;             ///< shown broken: its weapon stays spent

private:
    /// One frame of search, aim, fire and slew (the site has a live weapon).
    void engage();
};

/// False only when both sides are set (1 axis, 2 allied) and equal: a side of
/// 0 is hostile to everyone and everyone to it.
[[nodiscard]] bool is_hostile_side(int32_t vehicle_side, int32_t weapon_side);

/// Factory triple: a new site, owned, attached under the parent when one is
/// given; kFailure with a null node when memory runs out.
[[nodiscard]] int32_t ground_weapon_node_create(GroundWeaponNode*& out);
[[nodiscard]] int32_t ground_weapon_node_create_child(SceneFrame* parent, GroundWeaponNode*& out);
/// Detaches, releases and deletes the node and nulls the pointer; null is ignored.
void ground_weapon_node_release(GroundWeaponNode*& node);
