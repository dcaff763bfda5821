// The panel proxies, the player-vehicle queries and vehicle separation.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/scene_services.h"
#include "app/vehicle_table.h"

namespace {

// The player vehicle's own panel, else the default panel while it is shown.
Panel* active_panel() {
    Scene* s = active_scene();
    if (!s) return nullptr;
    if (s->current_vehicle) {
        if (Panel* own = s->current_vehicle->vehicle_own_panel()) return own;
    }
    return s->panel_shown ? s->panel : nullptr;
}

// Both ends are included. The navaid calls test this before they reach the panel, so a radio
// number outside the range gives false.
bool valid_radio(int radio) { return radio >= kRadioAdf && radio <= kRadioIls; }

Vehicle* player() {
    Scene* s = active_scene();
    return s ? s->current_vehicle : nullptr;
}

// A vehicle without a model counts as a point of radius 0, which the separation allows for with
// its least step.
float radius_of(Vehicle& v) {
    SceneFrame* model = v.vehicle_model_frame();
    return model ? model->radius : 0.0f;
}

// The camera's forward axis laid flat and made unit length; straight ahead
// in scene z when the camera looks straight up or down.
Vec3 horizontal_forward(const SceneFrame& camera) {
    Vec3 d = camera.scene_frame_z_axis();
    d.y = 0;
    const float length = vec3_length(d);
    constexpr float kLeastLength = 1.0e-4f;
    // Written as a negated comparison so that a length that is not a number also takes the
    // fallback instead of being divided by.
    if (!(length > kLeastLength)) return {0, 0, 1};
    return d / length;
}

}  // namespace

void scene_proxy_toggle_default_panel() {
    if (Scene* s = active_scene()) scene_toggle_default_panel(*s);
}

void scene_proxy_reset_course_selectors() {
    if (Panel* p = active_panel()) p->panel_align_heading_bugs();
}

void scene_proxy_clear_navaid_tuning() {
    if (Panel* p = active_panel()) p->panel_clear_tuning();
}

// False can mean no active panel, a radio out of range or a refusal by the panel; the first two
// never reach the panel.
bool scene_proxy_tune_navaid(int navaid, int radio) {
    Panel* p = active_panel();
    return p && valid_radio(radio) && p->panel_tune_navaid(navaid, radio);
}

bool scene_proxy_tuned_navaid(int& navaid, int radio) {
    Panel* p = active_panel();
    return p && valid_radio(radio) && p->panel_tuned_navaid(navaid, radio);
}

bool scene_proxy_navaid_reading(float& course, int radio) {
    Panel* p = active_panel();
    return p && valid_radio(radio) && p->panel_tuned_course(course, radio);
}

bool has_player_vehicle() { return player() != nullptr; }

Vehicle* player_vehicle() { return player(); }

// Acts only while the camera hangs on a parent frame and this is the player's vehicle. The true
// argument leaves the cockpit for the vehicle's chase view; scene_proxy_leave_vehicle passes false
// instead.
void scene_proxy_reattach_view(Vehicle& vehicle) {
    Scene* s = active_scene();
    if (s && s->parent && s->current_vehicle == &vehicle) scene_leave_current_vehicle(*s, true);
}

bool scene_proxy_leave_vehicle(Vehicle& vehicle) {
    Scene* s = active_scene();
    if (!s || s->current_vehicle != &vehicle) return false;
    scene_leave_current_vehicle(*s, false);
    return true;
}

// Looks up the vehicle's slot, since the scene changes its current vehicle by index. A vehicle
// that is not in the table changes nothing.
void scene_proxy_enter_vehicle(Vehicle& vehicle) {
    Scene* s = active_scene();
    if (!s) return;
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i)
        if (s->vehicles[i] == &vehicle) return scene_set_current_vehicle(*s, i, 0);
}

void scene_proxy_mark_vehicle_for_removal(Vehicle& vehicle) {
    Scene* s = active_scene();
    if (!s) return;
    for (int i = 0; i < s->vehicle_count && i < kVehicleSlots; ++i)
        if (s->vehicles[i] == &vehicle) {
            // Stored as index + 1 because 0 means nothing is pending: the vehicle in slot 0 is
            // kept as 1. The table itself is not touched here, so a caller walking it keeps its
            // indexes.
            s->pending_removal = i + 1;
            return;
        }
}

bool player_is_surface_vehicle() {
    constexpr int32_t kCar = 9, kBoat = kVehicleTypeBoat, kSubmarine = 11;
    const Vehicle* v = player();
    return v && (v->type == kCar || v->type == kBoat || v->type == kSubmarine);
}

bool player_vehicle_elements_flag() {
    const Vehicle* v = player();
    return v && v->elements_editor;
}

bool player_vehicle_components_flag() {
    const Vehicle* v = player();
    return v && v->components_editor;
}

void scene_proxy_viewpoint_position(Vec3& position) {
    position = Vec3();
    Scene* s = active_scene();
    if (!s) return;
    SceneFrame* root = s->current_vehicle ? s->current_vehicle->vehicle_position_frame() : nullptr;
    // The camera's own position also serves when the player's vehicle has no position frame.
    position = root ? root->scene_frame_pos() : s->scene_frame_pos();
}

// Steps a trial position along the camera's level heading until it is clear of the other vehicles
// or the rounds run out, then moves the frame once by the total change. An index outside the
// table, an empty slot or a vehicle without a position frame leaves everything as it is.
void scene_proxy_separate_vehicle(int index) {
    Scene* s = active_scene();
    if (!s) return;
    const int count = std::clamp(s->vehicle_count, 0, kVehicleSlots);
    if (index < 0 || index >= count || !s->vehicles[index]) return;
    Vehicle& v = *s->vehicles[index];
    SceneFrame* root = v.vehicle_position_frame();
    if (!root) return;

    // Moving along the level heading keeps the vehicle out of the ground; the
    // least step and the round limit let a vehicle of radius 0, or one placed
    // exactly on another, get clear in bounded time.
    const float radius = radius_of(v);
    const Vec3 direction = horizontal_forward(*s);
    const float step = std::max(radius, kSeparationMinStep);
    const Vec3 start = root->scene_frame_pos();
    Vec3 position = start;
    for (int round = 0; round < kSeparationMaxRounds; ++round) {
        // A step away from one vehicle can land near another already tested in this round, so only
        // a full round without a step ends the search early.
        bool moved = false;
        for (int j = 0; j < count; ++j) {
            if (j == index || !s->vehicles[j]) continue;
            SceneFrame* other = s->vehicles[j]->vehicle_position_frame();
            if (!other) continue;
            // Half the sum of the radii: with radii 6 and 4 the vehicles must be 5 apart, and each
            // step is 6 long unless the least step is greater.
            const float clearance = (radius + radius_of(*s->vehicles[j])) / 2;
            if (vec3_length(position - other->scene_frame_pos()) < clearance) {
                position += direction * step;
                moved = true;
            }
        }
        if (!moved) break;
    }
    // The exact comparison works because position began as a copy of start and changes only by a
    // step.
    if (position == start) return;
    // The root may hang below a parent: move it by the change in its parent's axes.
    Vec3 change = position - start;
    if (root->parent) root->parent->scene_frame_world_to_local_dir(change);
    root->scene_frame_translate(change.x, change.y, change.z);
}

// Leaves the current vehicle before the new one is loaded, so a name that fails to load returns
// false with the camera already free.
bool scene_proxy_add_vehicle_at_camera(const char* name) {
    Scene* s = active_scene();
    if (!s || !name) return false;
    scene_leave_current_vehicle(*s, false);
    Vehicle* v = scene_proxy_add_vehicle(name);
    if (!v) return false;
    scene_proxy_place_vehicle(*v, s->scene_frame_pos(), s->heading);
    v->vehicle_set_computer_pilot(false);
    // The vehicle just added is taken to be the last in the table, so its index is the count less
    // one.
    scene_set_current_vehicle(*s, s->vehicle_count - 1, 0);
    return true;
}

bool scene_proxy_show_default_panel(const char* file) {
    Scene* s = active_scene();
    if (!s) return false;
    const bool loaded = select_default_panel(*s, file);
    // The panel counts as shown even when its file did not load; the result reports only the
    // loading. panel_shown and the frame's enabled flag are set together so that they agree.
    s->panel_shown = 1;
    if (s->panel->frame) s->panel->frame->enabled = 1;
    return loaded;
}

void scene_proxy_hide_default_panel() {
    Scene* s = active_scene();
    if (!s) return;
    s->panel_shown = 0;
    if (s->panel->frame) s->panel->frame->enabled = 0;
}

void scene_proxy_leave_current_vehicle() {
    if (Scene* s = active_scene()) scene_leave_current_vehicle(*s, false);
}

// Carries the player's vehicle, or the free camera, to the same place on the earth in the new
// scenery. The place is taken as longitude, latitude and height before loading, because scene
// coordinates are relative to an origin that the load may move.
void scene_proxy_change_scenery(const char* name) {
    Scene* s = active_scene();
    if (!s || !name || !name[0]) return;
    Land& land = *s->land;
    Vehicle* v = s->current_vehicle;
    SceneFrame* root = v ? v->vehicle_position_frame() : nullptr;
    float longitude = 0, latitude = 0, height = 0;
    const SceneProxy& hub = scene_proxy();
    if (root) {
        const Vec3 at = root->scene_frame_pos();
        land.scene_to_geo(longitude, latitude, at.x, at.z);
        // Adding the origin's offset makes the height independent of the origin: y 300 with offset
        // 200 is 500, and if the new offset is 50 the vehicle is set at y 450 below.
        height = at.y + hub.origin_offset[1];
    } else {
        longitude = hub.camera_longitude, latitude = hub.camera_latitude, height = hub.camera_altitude;
    }
    // The camera's place chose the scenery so far; it would choose the old one again.
    app().use_scn_scan = 0;
    // Must come after the old position is read and before it is turned back into scene
    // coordinates, since both conversions use the land as it is at that moment.
    load_scenery_threaded(name);
    if (!root) {
        scene_proxy_set_world_position(longitude, latitude, height);
        return;
    }
    float x = 0, z = 0;
    land.land_geo_to_scene(longitude, latitude, x, z);
    root->scene_frame_set_position(x, height - scene_proxy().origin_offset[1], z);
    // The transform is brought up to date before the bodies are synchronised, so that they follow
    // the frame's new place and not the old one.
    root->scene_frame_update_transform();
    v->vehicle_sync_bodies();
    // A wreck carried into the new scenery arrives whole.
    v->vehicle_repair();
    v->vehicle_clear_track();
}

void scene_proxy_toggle_flood_light() {
    if (Scene* s = active_scene()) scene_toggle_flood_light(*s);
}

void scene_proxy_add_animal_flock(const char* kind) {
    // A null kind is passed on as an empty name, so the scene's function never receives null.
    if (Scene* s = active_scene()) scene_add_animal_flock(*s, kind ? kind : "");
}

void scene_proxy_remove_animal_flock(int index) {
    Scene* s = active_scene();
    if (s && index >= 0 && index < s->animal_count) scene_remove_animal_flock(*s, index);
}

void scene_proxy_place_camera(float x, float y, float z, float heading) {
    Scene* s = active_scene();
    // One value that is infinite or not a number rejects the whole call, so the camera is never
    // left partly moved.
    if (!s || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(heading)) return;
    s->scene_frame_set_position(x, y, z);
    s->heading = heading;
    // The chase heading is set along with the heading, so both start from the same direction.
    s->chase_heading = heading;
}
