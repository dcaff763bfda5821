// The vehicle and animal-flock tables of the scene and the current vehicle.
// Slots 0..count-1 are used; a removal moves the last entry into the freed
// slot, so every index kept elsewhere is remapped in the same step.
#include "app/vehicle_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/vehicle_index.h"
#include "platform/files.h"

namespace {

// A model taller than it is long (a canopy on long lines over its pilot, a
// balloon's envelope over its basket) is chased from this many times its
// radius: the camera looks level from the pilot, and the top must still fit
// under the upper edge of the normal field of view.
constexpr float kTallModelChaseFactor = 2.2f;

float chase_distance_for(Vehicle& v) {
    const float length = v.vehicle_length();
    const float distance = std::max(kMinChaseDistance, length);
    const SceneFrame* model = v.vehicle_model_frame();
    if (model && model->radius > length && std::isfinite(model->radius))
        return std::max(distance, kTallModelChaseFactor * model->radius);
    return distance;
}

// The shown panel, its feeds and the hub's waypoint copy follow the current
// vehicle: a new flight must not keep the previous vehicle's panel.
void current_changed(Scene& s) {
    if (s.panel_shown) (void)select_default_panel(s, nullptr);  // a panel that does not load is logged
    scene_bind_panel_feeds(s);
    scene_copy_player_waypoints(s);
}

// A stored "index + 1" value (0 none) after slot `removed` was emptied and
// slot `last` moved into it.
int32_t follow_plus_one(int32_t value, int removed, int last) {
    if (value == removed + 1) return 0;
    if (value == last + 1) return removed + 1;
    return value;
}

// A stored plain index (-1 none) after the same move.
int32_t follow_index(int32_t value, int removed, int last) {
    if (value == removed) return -1;
    if (value == last) return removed;
    return value;
}

// Detaches the cockpit camera from the eye frame and keeps it where it was.
void detach_camera(Scene& s) {
    const Vec3 p = s.scene_frame_pos();
    if (s.parent) s.parent->scene_frame_remove_child(&s);
    s.scene_frame_set_position(p.x, p.y, p.z);
    s.scene_frame_update_transform();
}

// True when the name before any '#' names a folder of the vehicle index.
bool indexed_vehicle(const char* text) {
    char name[kVehicleTypeNameSize + 1];
    const char* hash = std::strchr(text, '#');
    const size_t n = hash ? size_t(hash - text) : std::strlen(text);
    if (n == 0 || n >= sizeof name - 1) return false;
    std::memcpy(name, text, n);
    name[n] = 0;
    return is_safe_name(name, kVehicleTypeNameSize - 1) && find_vehicle_type(name) != nullptr;
}

}  // namespace

int scene_current_vehicle_index(const Scene& s) {
    for (int i = 0; i < s.vehicle_count && i < kVehicleSlots; ++i)
        if (s.current_vehicle && s.vehicles[i] == s.current_vehicle) return i;
    return -1;
}

bool scene_add_vehicle(Scene& s, const char* text) {
    if (s.vehicle_count >= kMaxVehicles || !text) return false;
    // The text may come from a peer, a situation or a replay: only folders
    // the index knows become paths.
    if (!indexed_vehicle(text)) {
        log_printf("Vehicle refused: %.60s", text);
        return false;
    }
    Vehicle* v = neighbour_factories().vehicle_construct();
    if (!v) return false;
    const int index = s.vehicle_count;
    s.vehicles[index] = v;
    App& a = app();
    a.keep_texture_format = a.use_full_color;
    const bool loaded = v->vehicle_load_entry(text, index);
    a.keep_texture_format = 0;
    if (!loaded) {
        delete v;
        s.vehicles[index] = nullptr;
        return false;
    }
    s.vehicle_count = index + 1;
    return true;
}

void scene_remove_vehicle(Scene& s, int i) {
    if (i < 0 || i >= s.vehicle_count || i >= kVehicleSlots) return;
    Vehicle* v = s.vehicles[i];
    if (v && v == s.current_vehicle) scene_leave_current_vehicle(s, false);
    if (v) v->vehicle_undock();
    delete v;
    const int last = s.vehicle_count - 1;
    s.vehicles[i] = s.vehicles[last];
    s.vehicles[last] = nullptr;
    s.vehicle_count = last;
    if (i == last) s.vehicles[i] = nullptr;
    for (int k = 0; k < s.vehicle_count; ++k)
        if (s.vehicles[k]) s.vehicles[k]->vehicle_set_slot(k);

    // Indices kept elsewhere follow the move of the last vehicle.
    SceneProxy& p = scene_proxy();
    s.pending_removal = follow_plus_one(s.pending_removal, i, last);
    p.deck_vehicle = follow_plus_one(p.deck_vehicle, i, last);
    p.firing_vehicle = follow_index(p.firing_vehicle, i, last);
    p.hit_vehicle = follow_index(p.hit_vehicle, i, last);
    // Every vehicle's enemy (table index + 1) follows too.
    for (int k = 0; k < s.vehicle_count; ++k)
        if (s.vehicles[k]) s.vehicles[k]->war_target = follow_plus_one(s.vehicles[k]->war_target, i, last);
}

void scene_remove_all_vehicles(Scene& s) {
    scene_leave_current_vehicle(s, false);
    for (int k = 0; k < s.vehicle_count && k < kVehicleSlots; ++k)
        if (s.vehicles[k]) s.vehicles[k]->vehicle_undock();
    for (Vehicle*& v : s.vehicles) {
        delete v;
        v = nullptr;
    }
    s.vehicle_count = 0;
    s.pending_removal = 0;
    scene_proxy().deck_vehicle = 0;
}

void scene_add_animal_flock(Scene& s, const char* name) {
    if (s.animal_count >= kMaxAnimalFlocks) return;
    if (!name || !is_safe_name(name)) {
        log_printf("Animal flock refused: %.60s", name ? name : "");
        return;
    }
    Animal* a = neighbours().fauna->fauna_create_flock(name);
    if (!a) return;
    s.animals[s.animal_count++] = a;
}

void scene_remove_animal_flock(Scene& s, int i) {
    if (i < 0 || i >= s.animal_count || i >= kAnimalSlots) return;
    delete s.animals[i];
    const int last = s.animal_count - 1;
    s.animals[i] = s.animals[last];
    s.animals[last] = nullptr;
    if (i == last) s.animals[i] = nullptr;
    s.animal_count = last;
}

void scene_remove_all_animal_flocks(Scene& s) {
    for (Animal*& a : s.animals) {
        delete a;
        a = nullptr;
    }
    s.animal_count = 0;
}

void scene_set_current_vehicle(Scene& s, int i, int view) {
    if (i < 0) {
        float best = kNearestVehicleLimit;
        for (int k = 0; k < s.vehicle_count && k < kVehicleSlots; ++k) {
            SceneFrame* f = (s.vehicles[k]) ? s.vehicles[k]->vehicle_position_frame() : nullptr;
            if (f && f->camera_distance < best) {
                best = f->camera_distance;
                i = k;
            }
        }
    }
    if (s.parent || i < 0 || i >= s.vehicle_count || !s.vehicles[i]) return;
    s.offset[0] = s.offset[1] = s.offset[2] = 0;
    s.look_pitch = s.look_yaw = 0;
    s.view_control.look_pitch = s.view_control.look_yaw = 0;

    Vehicle& v = *s.vehicles[i];
    SceneFrame* pilot = v.vehicle_ejected_pilot();
    if (pilot) {
        s.target = pilot;
        s.chase_distance = kEjectedPilotDistance;
        s.padlock = 0;
    } else if (view >= 1) {
        s.target = v.vehicle_eye_frame();
        s.chase_distance = chase_distance_for(v);
        s.padlock = view >= 2;
    } else {
        if (SceneFrame* eye = v.vehicle_eye_frame()) eye->scene_frame_add_child(&s);
        s.scene_frame_reset();
        s.target = nullptr;
        s.padlock = 0;
    }
    Vehicle* previous = s.current_vehicle;
    // Only one vehicle is current at a time.
    if (previous && previous != &v) previous->vehicle_set_current(false);
    s.current_vehicle = &v;
    v.vehicle_set_current(true);
    s.padlock_zoom = 0;
    s.fov = s.normal_fov;
    s.level_horizon = v.type == kBoatTypeForHorizon && app().camera_upright;
    if (previous != &v) current_changed(s);
}

void scene_leave_current_vehicle(Scene& s, bool stay) {
    if (!s.current_vehicle) return;
    Vehicle& v = *s.current_vehicle;
    const bool in_cockpit = s.parent != nullptr;
    const float pitch = s.scene_frame_pitch(), heading = s.scene_frame_heading();
    if (in_cockpit) {
        detach_camera(s);
        s.fov = s.normal_fov;
        if (stay) {
            s.target = v.vehicle_eye_frame();
            s.chase_distance = chase_distance_for(v);
            return;
        }
        s.scene_frame_set_rotation(heading, pitch, 0);
        s.scene_frame_update_transform();
    } else if (stay) {
        s.padlock = 0;
        s.target = v.vehicle_eye_frame();
        s.chase_distance = chase_distance_for(v);
        return;
    }
    s.view_control.look_pitch = pitch;
    s.look_pitch = pitch;
    s.view_control.look_yaw = -heading;
    s.look_yaw = -heading;
    s.target = nullptr;
    s.padlock = 0;
    s.level_horizon = 0;
    s.fov = s.normal_fov;
    v.vehicle_set_current(false);
    s.current_vehicle = nullptr;
    current_changed(s);
}

void scene_toggle_chase_view(Scene& s) {
    if (!s.current_vehicle) return;
    Vehicle& v = *s.current_vehicle;
    if (s.parent) {
        detach_camera(s);
        s.target = v.vehicle_eye_frame();
        s.chase_distance = chase_distance_for(v);
        s.padlock = 1;
    } else {
        s.padlock = !s.padlock;
    }
    s.fov = s.normal_fov;
}

void scene_next_vehicle(Scene& s, int view) {
    if (s.vehicle_count <= 0) return;
    const int b = scene_current_vehicle_index(s);
    scene_leave_current_vehicle(s, false);
    scene_set_current_vehicle(s, (b + 1) % s.vehicle_count, view);
}
