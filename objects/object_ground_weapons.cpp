// The program's ground weapon sites as the land's objects make them and the
// hub's impacts reach them.
#include "app/run.h"
#include "app/scene_frame_type.h"
#include "objects/ground_weapon_node.h"
#include "objects/objects.h"
#include "objects/weapons_local.h"

namespace {

// Adapts the sites to an interface that deals in plain scene frames: each call on an existing
// frame checks its type first, and a frame of another kind yields null, false or no action.
GroundWeaponNode* site_of(SceneFrame& frame) {
    return frame.type == kFrameGroundWeapon ? static_cast<GroundWeaponNode*>(&frame) : nullptr;
}

class ObjectGroundWeapons final : public GroundWeapons {
public:
    SceneFrame* ground_weapon_create(SceneFrame* parent, const char* entry) override {
        GroundWeaponNode* site = nullptr;
        // Null is returned when the node cannot be made. A weapon that fails to load still leaves
        // a valid site, so callers must expect the weapon's frame to be missing.
        if (ground_weapon_node_create_child(parent, site) != 0) return nullptr;
        (void)site->ground_weapon_node_load(entry);  // without its weapon it stands still
        return site;
    }
    SceneFrame* ground_weapon_weapon(SceneFrame& frame) override {
        GroundWeaponNode* site = site_of(frame);
        // The weapon pointer is null after a failed load, hence the second test.
        return site && site->weapon ? site->weapon->base_frame : nullptr;
    }
    bool ground_weapon_broken(SceneFrame& frame) override {
        GroundWeaponNode* site = site_of(frame);
        return site && site->broken;
    }
    void ground_weapon_show_broken(SceneFrame& frame) override {
        if (GroundWeaponNode* site = site_of(frame)) site->ground_weapon_node_show_broken();
    }
};

}  // namespace

// The object belongs to the current run, so the reference should be fetched again and not kept
// beyond it.
GroundWeapons& object_ground_weapons() { return current_run().part<ObjectGroundWeapons>(); }
