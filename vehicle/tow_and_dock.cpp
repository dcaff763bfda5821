// The vehicle tied to the world or to another vehicle through its cables: the
// anchor, the tow cable and the hook it holds, and the dock lines. The force of
// each cable is the cable element's own law; these steps only fasten and loosen
// the cables and set their constants.
#include <cmath>

#include "app/app.h"
#include "app/effects.h"
#include "app/message_queue.h"
#include "app/scene_frame.h"
#include "scene/mesh_node.h"
#include "vehicle/controls_local.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr const char* kAnchorModel = "common\\anchor.x";
constexpr const char* kTowTruckModel = "common\\tow_truck.x";
// The anchor's rope is a quarter longer than the drop, so the boat can swing round it.
constexpr float kAnchorScope = 1.25f;
// Damping of the anchor rope and of the dock lines, per newton of weight.
constexpr float kCableDamping = 0.25f;

// Where each dock line runs: its anchor level with the bow (kz 1) or the stern (-1), one
// beam out on its side (kx in half beams), from a point three quarters of the half length
// fore or aft on the centre line (kc).
struct DockLine {
    float kz, kx, kc;
};
constexpr DockLine kDockLines[kMaxDockCables] = {{1, -2, 0.75f}, {1, 2, 0.75f}, {-1, -2, -0.75f}, {-1, 2, -0.75f}};

// Says what a tie did on the message line with the scene's check sound.
void tie_message(const char* text) {
    post_messagef("%s", text);
    command_sound(kCommandCheck);
}

// A new anchor model at the scene point, a child of the land's effects frame (standing
// alone while there is none); null when no node can be made. A missing model file still
// gives a node for the rope to hold.
SceneFrame* place_anchor(const Vec3& at) {
    MeshNode* node = nullptr;
    if (mesh_node_create(node) != 0 || !node) return nullptr;
    if (!node->mesh_node_load(kAnchorModel)) log_printf("Failed to load %s", kAnchorModel);
    node->scene_frame_set_position(at.x, at.y, at.z);
    node->scene_frame_update_transform();
    add_to_effects_frame(*node);
    return node;
}

// Takes an anchor out of the world: the scene deletes one in its effects frame at its next
// frame move; one standing alone is deleted here.
void remove_anchor(SceneFrame*& anchor) {
    if (!anchor) return;
    rigid_body_forget_frame(anchor);
    if (anchor->parent) anchor->remove = 1;
    else delete anchor;
    anchor = nullptr;
}

// Loosens the tow cable and clears the flags it set.
void loosen(VehicleObject& v) {
    if (v.tow_cable) {
        rigid_body_attach_frame(*v.tow_cable, nullptr);
        rigid_body_attach_element(*v.tow_cable, nullptr);
    }
    v.cable_out = v.hook_out = false;
}

// The vehicle of the table whose hook the element is; null when none.
VehicleObject* hook_owner(VehicleWorld& world, const RigidBody* hook) {
    for (int32_t i = 0, n = world.table_count(); i < n; ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (other && other->hook_cable == hook) return other;
    }
    return nullptr;
}

// Creates dock line i: its anchor and, on the root, the line fastened to it.
void make_dock_line(VehicleObject& v, VehicleWorld& world, int i) {
    const DockLine& d = kDockLines[i];
    const float b = 0.5f * (v.model_box_max.x - v.model_box_min.x);
    const float l = 0.5f * (v.model_box_max.z - v.model_box_min.z);
    const SceneFrame& m = *v.mass_frame;
    Vec3 at = m.scene_frame_pos() + (l * d.kz) * vec3_normalize(matrix_row(m.world, 2)) +
              (b * d.kx) * vec3_normalize(matrix_row(m.world, 0));
    at.y = std::fmax(world.ground_height(at.x, at.z), world.frame.sea_level - world.frame.origin_offset.y);
    RigidBody* line =
        rigid_body_add_child_at(v.root_body, 0, 0.5f * b + v.main_gear_y, l * d.kc, ElementKind::cable, "dock_cable");
    if (!line) return;
    SceneFrame* anchor = place_anchor(at);
    if (!anchor) {
        rigid_body_free_tree(&line);
        return;
    }
    line->cable_follow = false;
    line->cable_k = line->cable_max_force = v.weight;
    line->cable_c = kCableDamping * v.weight;
    line->transient = true;
    rigid_body_attach_frame(*line, anchor);
    rigid_body_refresh(*v.root_body, nullptr);
    line->cable_rest_length = vec3_length(at - line->position);
    v.dock_cables[i] = line;
    v.dock_anchors[i] = anchor;
}

void remove_dock_line(VehicleObject& v, int i) {
    remove_anchor(v.dock_anchors[i]);
    rigid_body_free_tree(&v.dock_cables[i]);
}

}  // namespace

bool vehicle_drop_anchor(VehicleObject& v, VehicleWorld& world) {
    (void)vehicle_release_cable(v, world, true);
    if (!v.tow_cable || !v.mass_frame) return false;
    const Vec3 from = v.mass_frame->scene_frame_pos();
    Vec3 at = from;
    at.y = world.ground_height(at.x, at.z);
    SceneFrame* anchor = place_anchor(at);
    if (!anchor) return false;
    RigidBody& t = *v.tow_cable;
    rigid_body_attach_frame(t, anchor);
    t.cable_follow = true;
    t.cable_max_force = t.cable_k = v.weight;
    t.cable_c = kCableDamping * v.weight;
    t.cable_rest_length = kAnchorScope * vec3_length(from - at);
    v.parking_brakes = false;
    v.cable_out = true;
    v.autopilot_on = false;
    vehicle_reset_autopilot_state(v);
    tie_message("Anchor attached, press C to release");
    return true;
}

bool vehicle_release_cable(VehicleObject& v, VehicleWorld& world, bool also_release_tow) {
    RigidBody* t = v.tow_cable;
    if (t && t->attached_frame) {
        // Only an anchor model is taken away; any other frame stays where it is.
        SceneFrame* held = t->attached_frame;
        if (held->type == kFrameMesh) remove_anchor(held);
    } else if (t && t->attached_element) {
        // The towed vehicle's hook is free again as well.
        if (VehicleObject* towed = hook_owner(world, t->attached_element)) towed->hook_out = false;
    } else {
        return also_release_tow && vehicle_release_towed(v, world);
    }
    tie_message("Cable released");
    loosen(v);
    return true;
}

bool vehicle_release_towed(VehicleObject& v, VehicleWorld& world) {
    if (!v.hook_cable) return false;
    const int32_t n = world.table_count();
    for (int32_t i = 0; i < n; ++i) {
        VehicleObject* other = world.table_vehicle(i);
        if (!other || other == &v || !other->tow_cable || other->tow_cable->attached_element != v.hook_cable) continue;
        loosen(*other);
        tie_message("Cable released");
        loosen(v);
        return true;
    }
    return false;
}

bool vehicle_tie_cable(VehicleObject& v, VehicleObject* tug, SceneFrame* anchor, const VehicleCable& cable) {
    if (!v.tow_cable || (tug && !tug->hook_cable) || (!tug && !anchor)) return false;
    RigidBody& t = *v.tow_cable;
    if (tug) rigid_body_attach_element(t, tug->hook_cable);
    else rigid_body_attach_frame(t, anchor);
    t.cable_follow = cable.constant_tension;
    t.cable_rod = cable.constant_length;
    t.cable_max_force = cable.max_force;
    t.cable_rest_length = cable.rest_length;
    t.cable_k = v.weight;
    t.cable_c = kCableDamping * v.weight;
    v.cable_out = true;
    if (tug) tug->hook_out = true;
    return true;
}

void vehicle_begin_tow(VehicleObject& v) {
    v.parking_brakes = false;
    v.cable_out = true;
    v.autopilot_on = false;
    vehicle_reset_autopilot_state(v);
    tie_message("Cable attached, press C to release");
}

bool vehicle_ground_tow(VehicleObject& v, VehicleWorld& world, const VehicleCable& cable, float speed) {
    if (!v.tow_cable || !v.mass_frame) return false;
    // The truck is made first: one that cannot be loaded leaves the cable as it was.
    MeshNode* truck = nullptr;
    if (mesh_node_create(truck) != 0 || !truck) return false;
    if (!truck->mesh_node_load(kTowTruckModel)) {
        log_printf("Failed to load %s", kTowTruckModel);
        delete truck;
        return false;
    }
    (void)vehicle_release_cable(v, world, false);
    const SceneFrame& m = *v.mass_frame;
    Vec3 at = m.scene_frame_pos() + cable.rest_length * vec3_normalize(matrix_row(m.world, 2));
    at.y = world.ground_height(at.x, at.z);
    truck->scene_frame_set_rotation(v.heading, 0, 0);
    truck->scene_frame_set_position(at.x, at.y, at.z);
    truck->opaque = 0;
    truck->scene_frame_set_velocity(0, 0, speed);
    truck->terrain_align = 1;
    truck->scene_frame_update_transform();
    add_to_effects_frame(*truck);
    (void)vehicle_tie_cable(v, nullptr, truck, cable);
    vehicle_begin_tow(v);
    return true;
}

void vehicle_attach_hook(VehicleObject& v, VehicleWorld& world) {
    VehicleObject* below = world.deck_vehicle();
    if (!v.hook_cable || !below || below == &v || !below->tow_cable) return;
    // Measured before anything lets go: the rope starts as long as the gap.
    const float gap = vec3_length(v.hook_cable->position - below->tow_cable->position);
    (void)vehicle_release_cable(v, world, true);
    (void)vehicle_release_cable(*below, world, true);
    RigidBody& t = *below->tow_cable;
    rigid_body_attach_element(t, v.hook_cable);
    t.cable_follow = true;
    t.cable_max_force = v.weight;
    t.cable_rest_length = gap;
    below->cable_out = true;
    vehicle_play_sound(v, kSoundChuter, 0);
    post_messagef("Hook Attached");
    v.hook_out = true;
}

void vehicle_toggle_hook(VehicleObject& v, VehicleWorld& world) {
    if (v.docked) {
        v.docked = false;
        vehicle_update_dock_cables(v, world);
        tie_message("Boat is undocked");
        return;
    }
    if (vehicle_release_cable(v, world, true)) return;
    v.cable_out = !v.cable_out;
    tie_message(v.cable_out ? "Hook Down" : "Hook Up");
}

void vehicle_update_dock_cables(VehicleObject& v, VehicleWorld& world) {
    vehicle_set_dock_cables(v, world, v.docked ? 15 : 0);
}

void vehicle_set_dock_cables(VehicleObject& v, VehicleWorld& world, int32_t mask) {
    // Bits above the four lines are dropped: they name no line.
    mask &= 15;
    v.docked = mask == 15;
    v.dock_cable_mask = mask;
    for (int i = 0; i < kMaxDockCables; ++i) {
        const bool wanted = (mask >> i) & 1;
        if (wanted == (v.dock_cables[i] != nullptr)) continue;
        if (wanted) {
            // Without a root there is nothing to fasten a line to, and no anchor is laid.
            if (!v.root_body || !v.mass_frame) continue;
            make_dock_line(v, world, i);
        } else {
            remove_dock_line(v, i);
        }
        command_sound(kCommandCheck);
    }
}

void vehicle_drop_ties(VehicleObject& v) {
    if (v.tow_cable && v.tow_cable->attached_frame && v.tow_cable->attached_frame->type == kFrameMesh) {
        SceneFrame* anchor = v.tow_cable->attached_frame;
        remove_anchor(anchor);
    }
    if (v.tow_cable) loosen(v);
    for (int i = 0; i < kMaxDockCables; ++i) remove_dock_line(v, i);
    v.dock_cable_mask = 0;
    v.docked = false;
}

void VehicleObject::vehicle_undock() {
    VehicleWorld& world = hub_vehicle_world();
    docked = false;
    vehicle_update_dock_cables(*this, world);
    (void)::vehicle_release_cable(*this, world, true);
}

bool VehicleObject::vehicle_release_cable(bool also_release_tow) {
    return ::vehicle_release_cable(*this, hub_vehicle_world(), also_release_tow);
}

bool VehicleObject::vehicle_release_towed() { return ::vehicle_release_towed(*this, hub_vehicle_world()); }

bool VehicleObject::vehicle_tie_cable(Vehicle* tug, SceneFrame* anchor, const VehicleCable& cable) {
    // Every vehicle of the table is the library's own object (its factory's).
    return ::vehicle_tie_cable(*this, static_cast<VehicleObject*>(tug), anchor, cable);
}

void VehicleObject::vehicle_begin_tow() { ::vehicle_begin_tow(*this); }

bool VehicleObject::vehicle_ground_tow(const VehicleCable& cable, float speed) {
    hub_world_begin_frame();  // the ground under the truck as the hub sees it now
    return ::vehicle_ground_tow(*this, hub_vehicle_world(), cable, speed);
}

void VehicleObject::vehicle_start_tug(float target) {
    autopilot_on = true;
    engine_on = true;
    parking_brakes = false;
    target_altitude = target;
    vehicle_reset_autopilot_state(*this);
}
