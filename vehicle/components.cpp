// A vehicle assembled from components: each a model "components\<name>.x"
// (or .xx) hung under the main model at its offset, with the elements, flames,
// panel and pilot its "components\<name>.cfg" brings, all tagged with the
// component's number so that they move and go with it. Part slots are put back
// at rest before a change and bound again after it.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/faces/panel.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "scene/hier_node.h"
#include "scene/skin_node.h"
#include "vehicle/vehicle_local.h"

namespace {

// Takes the element out of its parent's chain, keeping its later siblings there.
void unlink(RigidBody* e) {
    RigidBody* parent = e->parent;
    if (!parent) return;
    if (parent->first_child == e) {
        parent->first_child = e->next_sibling;
    } else {
        for (RigidBody* c = parent->first_child; c; c = c->next_sibling) {
            if (c->next_sibling == e) {
                c->next_sibling = e->next_sibling;
                break;
            }
        }
    }
    e->next_sibling = nullptr;
    e->parent = nullptr;
}

void release_frame(SceneFrame*& f) {
    if (!f) return;
    rigid_body_forget_frame(f);
    scene_frame_release(f);
    f = nullptr;
}

}  // namespace

void vehicle_forget_element(VehicleObject& v, const RigidBody* e) {
    RigidBody** slots[] = {&v.root_body,       &v.main_gear_left,  &v.main_gear_right, &v.nose_gear,
                           &v.nose_gear_right, &v.control_frame,   &v.left_wing,       &v.right_wing,
                           &v.horiz_stab,      &v.vert_stab,       &v.horiz_body,      &v.vert_body,
                           &v.vert_stab_right, &v.body_drag_right, &v.vert_body_right, &v.first_motor,
                           &v.twin_motor_1,    &v.twin_motor_2,    &v.main_rotor,      &v.tail_rotor,
                           &v.tow_cable,       &v.hook_cable,      &v.main_sail,       &v.jib_sail,
                           &v.spin_sail,       &v.crew_mass_element};
    for (RigidBody** s : slots)
        if (*s == e) *s = nullptr;
    for (RigidBody*& s : v.wheel_parts)
        if (s == e) s = nullptr;
    for (RigidBody*& s : v.store_masses)
        if (s == e) s = nullptr;
    for (RigidBody*& s : v.dock_cables)
        if (s == e) s = nullptr;
    std::erase_if(v.motor_memories, [e](const MotorMemory& m) { return m.element == e; });
    vehicle_forget_kept_lines(v, e);
}

void vehicle_delete_element(VehicleObject& v, RigidBody* e, bool with_children) {
    if (!e) return;
    unlink(e);
    while (!with_children && e->first_child) {
        // Children of another component stay in the tree, under the root.
        RigidBody* child = e->first_child;
        unlink(child);
        if (v.root_body && v.root_body != e) rigid_body_link_child(v.root_body, child);
        else rigid_body_delete(child, 1);
    }
    vehicle_forget_element(v, e);
    rigid_body_delete(e, 1);
}

bool vehicle_add_component(VehicleObject& v, const char* name, float x, float y, float z) {
    if (!name || !is_safe_name(name, kVehicleNameSize - 1)) {
        log_printf("Component name refused: %.60s", name ? name : "");
        return false;
    }
    char model[kVehicleNameSize + 24];
    std::snprintf(model, sizeof model, "components\\%s.x", name);
    if (!file_exists(model, ".xx")) {
        log_printf("Failed to load components\\%s.x", name);
        return false;
    }
    if (v.component_count >= kMaxComponents) return false;
    const bool listed = vehicle_add_component_elements(v, name, x, y, z);
    const int32_t number = v.component_count;  // the elements' read counted it
    if (v.body_frame) {
        if (number == 1) {
            // The vehicle's own model gives way to an empty frame the components hang under.
            if (v.main_model) {
                rigid_body_forget_frame(v.main_model);
                hier_node_release(v.main_model);
                // The part slots pointed into it: they wait for the rebind.
                for (SceneFrame*& p : v.part_models) p = nullptr;
            }
            if (hier_node_create_child(v.body_frame, v.main_model) == 0) v.main_model->drop_to_ground = 0;
        }
        HierNode* frame = nullptr;
        if (v.main_model && hier_node_create_child(v.main_model, frame) == 0) {
            if (!frame->hier_node_load(model)) log_printf("Failed to load %s", model);
            std::snprintf(frame->name, sizeof frame->name, "%s", name);
            frame->drop_to_ground = 0;
            frame->scene_frame_set_position(x, y, z);
            v.component_frames[number - 1] = frame;
        }
    }
    // A pilot or panel the component's file named is made now, at its place on the component.
    vehicle_load_pilot_model(v, x, y, z);
    vehicle_create_panel(v, x, y, z);
    if (v.view_frame) v.view_frame->scene_frame_set_position(v.camera_x, v.camera_y, v.camera_z);
    return listed;
}

void vehicle_remove_component(VehicleObject& v) {
    const int32_t s = v.selected_component;
    if (s < 1 || s > v.component_count) return;
    SceneFrame* frame = v.component_frames[s - 1];
    release_frame(frame);
    // Part slots may point into the model that went: they wait for the rebind.
    for (SceneFrame*& p : v.part_models) p = nullptr;
    for (int32_t i = s; i < v.component_count; ++i) v.component_frames[i - 1] = v.component_frames[i];
    v.component_frames[--v.component_count] = nullptr;

    // Children before their parents: the list holds a parent before its children.
    for (int32_t i = v.element_count - 1; i >= 0; --i) {
        RigidBody* e = v.elements[i];
        if (e->component != s) continue;
        vehicle_delete_element(v, e, false);
        for (int32_t k = i + 1; k < v.element_count; ++k) v.elements[k - 1] = v.elements[k];
        v.elements[--v.element_count] = nullptr;
    }
    for (int32_t i = 0; i < v.element_count; ++i)
        if (v.elements[i]->component > s) --v.elements[i]->component;
    if (v.selected_element >= v.element_count) v.selected_element = 0;

    int32_t kept = 0;
    for (int32_t i = 0; i < v.flame_count; ++i) {
        SceneFrame* f = v.flames[i];
        if (f && f->component == s) {
            release_frame(f);
            continue;
        }
        if (f && f->component > s) --f->component;
        v.flames[kept++] = f;
    }
    for (int32_t i = kept; i < v.flame_count; ++i) v.flames[i] = nullptr;
    v.flame_count = kept;

    if (v.panel && v.panel->frame && v.panel->frame->component == s) {
        v.panel->panel_unload();
        delete v.panel;
        v.panel = nullptr;
    } else if (v.panel && v.panel->frame && v.panel->frame->component > s) {
        --v.panel->frame->component;
    }
    if (v.pilot_frame && v.pilot_frame->component == s) {
        skin_node_release(v.pilot_model);
        v.pilot_frame->component = 0;
    } else if (v.pilot_frame && v.pilot_frame->component > s) {
        --v.pilot_frame->component;
    }
    v.selected_component = 0;
    vehicle_summarise_elements(v);
}

void vehicle_remove_all_components(VehicleObject& v) {
    for (SceneFrame*& p : v.part_models) p = nullptr;
    for (int32_t i = 0; i < kMaxComponents; ++i) release_frame(v.component_frames[i]);
    v.component_count = 0;
    v.selected_component = 0;
    for (int32_t i = 0; i < v.element_count; ++i) v.elements[i]->component = 0;
    for (RigidBody*& e : v.elements) e = nullptr;
    v.element_count = 0;
    v.selected_element = 0;
    for (SceneFrame*& f : v.smokes) release_frame(f);
    for (SceneFrame*& f : v.flames) release_frame(f);
    v.smoke_count = v.flame_count = 0;
}

void vehicle_restore_part_poses(VehicleObject& v) {
    for (int s = 0; s < kPartSlots; ++s) {
        if (!v.part_models[s]) continue;
        v.part_models[s]->local = vehicle_part_rest(v, s);
        v.part_models[s]->scene_frame_update_transform();
    }
}

void vehicle_rebind_parts(VehicleObject& v) {
    for (SceneFrame*& p : v.part_models) p = nullptr;
    std::memset(v.part_slots, 0, sizeof(v.part_slots));
    if (v.body_frame) {
        v.body_frame->scene_frame_compute_radius();
        v.body_frame->scene_frame_compute_bounds();
    }
    vehicle_bind_model_parts(v);
    vehicle_init_parts(v);
    vehicle_summarise_elements(v);
    if (v.broken) vehicle_reset(v);
}
