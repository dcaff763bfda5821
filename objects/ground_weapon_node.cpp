// Ground weapon sites: loading from the scenery's or the shared weapons
// folder, the engagement each frame and the broken site.
#include "objects/ground_weapon_node.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_frame_type.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "app/faces/vehicle_face.h"
#include "app/vehicle_readout.h"
#include "objects/weapons_local.h"
#include "scene/marker_lines.h"
#include "scene/mesh_node.h"

namespace {

// A guided site searches at most this often, ms.
constexpr int32_t kGuidedSearchIntervalMs = 1000;

// The vehicle is out of the fight: wrecked, or broken up.
bool out_of_fight(Vehicle& v) {
    const VehicleReadout* r = v.vehicle_readout();
    return v.destroyed != 0 || (r && r->broken);
}

int32_t side_of(Vehicle& v) {
    const VehicleReadout* r = v.vehicle_readout();
    return r ? r->side : 0;
}

// Ticks are compared as signed differences: the timer's wrap after 49 days
// does not stop a site.
bool past(uint32_t tick, int32_t moment) { return static_cast<int32_t>(tick - static_cast<uint32_t>(moment)) > 0; }

// The target is a vehicle's frame, and the vehicle may have left the table
// since the last frame: only a frame some vehicle still owns is aimed at.
bool still_in_table(const SceneView& view, const SceneFrame* target) {
    for (int32_t i = 0; view.vehicles && i < view.vehicle_count; ++i)
        if (view.vehicles[i] && view.vehicles[i]->vehicle_position_frame() == target) return true;
    return false;
}

}  // namespace

bool is_hostile_side(int32_t vehicle_side, int32_t weapon_side) {
    return !(vehicle_side != 0 && weapon_side != 0 && vehicle_side == weapon_side);
}

GroundWeaponNode::GroundWeaponNode() {
    type = kFrameGroundWeapon;
    std::snprintf(name, sizeof name, "ground_weapon");
    weapon = new (std::nothrow) WeaponMount();
}

GroundWeaponNode::~GroundWeaponNode() {
    delete weapon;
    weapon = nullptr;
}

void GroundWeaponNode::scene_frame_release_objects() {
    delete weapon;
    weapon = nullptr;
}

void GroundWeaponNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    if (RenderDevice* device = app().device.get()) node_draw_selection(*device, selected, world, box_min, box_max);
}

bool GroundWeaponNode::ground_weapon_node_load(const char* entry) {
    if (!entry || !weapon) return false;
    SceneProxy& p = scene_proxy();
    // The weapon's folder is looked for under the scenery's own folder first.
    std::snprintf(p.vehicle_folder, sizeof p.vehicle_folder, "scenery\\%.118s", p.scenery_name);
    std::snprintf(name, sizeof name, "%s", entry);
    std::snprintf(weapon->name, sizeof weapon->name, "%s", entry);
    if (char* wpn = std::strstr(weapon->name, ".wpn")) *wpn = 0;
    const bool loaded = weapon->weapon_load(this);
    std::memset(p.vehicle_folder, 0, sizeof p.vehicle_folder);
    if (!loaded) {
        delete weapon;
        weapon = nullptr;
        return false;
    }
    scene_frame_compute_radius();
    scene_frame_compute_bounds();
    return true;
}

void GroundWeaponNode::scene_frame_frame_move() {
    // The children (the mount's frames, a gun's spray) step once a frame: a
    // second step would fly the rounds past hit tests sized for one.
    SceneFrame::scene_frame_frame_move();
    if (enabled && weapon && !weapon->out_of_rounds) engage();
}

void GroundWeaponNode::engage() {
    WeaponMount& w = *weapon;
    const uint32_t tick = scene_proxy().tick;
    const SceneView view = scene_view();
    if (w.target && !still_in_table(view, w.target)) w.target = nullptr;
    if (past(tick, next_search) && !w.round_in_flight) {
        // A guided round launched more than the guidance cone off its target
        // drops it at once and bursts a tenth of a second later; the turret
        // turns on the frame time, which a slow machine caps below the clock
        // the site fires by, so the site holds its fire until the barrel bears.
        if (w.target && past(tick, next_shot) && w.weapon_launch_bears()) {
            w.weapon_fire();
            next_shot = static_cast<int32_t>(tick + static_cast<uint32_t>(w.reload_time * 1000.0f));
        } else {
            // A target still reloading for is dropped: the search may take it again.
            w.target = nullptr;
            if (w.weapon_guided) next_search = static_cast<int32_t>(tick) + kGuidedSearchIntervalMs;
            const Vec3 at = w.base_frame ? w.base_frame->scene_frame_pos() : scene_frame_pos();
            // The first suitable vehicle in table order, not the nearest.
            for (int32_t i = 0; view.vehicles && i < view.vehicle_count; ++i) {
                Vehicle* v = view.vehicles[i];
                if (!v || out_of_fight(*v) || !is_hostile_side(side_of(*v), w.axis_allied)) continue;
                SceneFrame* mass = v->vehicle_position_frame();
                if (!mass || !(vec3_length(mass->scene_frame_pos() - at) < w.max_engage)) continue;
                if (!w.weapon_can_engage(*mass)) continue;
                w.target = mass;
                w.weapon_aim();
                break;
            }
        }
    }
    if (w.target) {
        w.weapon_aim();
        w.weapon_slew();
    }
    w.weapon_update();
}

void GroundWeaponNode::ground_weapon_node_show_broken() {
    broken = 1;
    if (!weapon) return;
    weapon->weapon_disable();
    SceneFrame* mount = weapon->base_frame;
    if (!mount || mount->parent != this) return;
    // Without a broken model the site keeps its own and stays silent.
    char path[kWeaponFolderSize + 64];
    std::snprintf(path, sizeof path, "%s\\broken.x", weapon->folder);
    if (!file_exists(path, ".xx")) return;
    mount->enabled = 0;
    (void)weapon->weapon_load_model(this, "broken.x", false);
}

int32_t ground_weapon_node_create(GroundWeaponNode*& out) { return ground_weapon_node_create_child(nullptr, out); }

int32_t ground_weapon_node_create_child(SceneFrame* parent, GroundWeaponNode*& out) {
    return scene_node_create_child(parent, out);
}

void ground_weapon_node_release(GroundWeaponNode*& node) { scene_node_release(node); }
