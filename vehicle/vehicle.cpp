// Construction, release and naming of the vehicle object, and the default
// answers of the vehicle's world.
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_frame.h"
#include "platform/files.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

// Supplies the neutral answers a vehicle gets from a world that overrides nothing, and the life
// cycle of the vehicle object itself. The constructor sets up the script and a few resting values.
// The destructor first runs vehicle_release_all, which takes the loaded vehicle apart in
// dependency order, and then destroys the script. vehicle_set_name splits a full name into vehicle
// and skin, and changes the object only after both parts have passed their checks.
void VehicleWorld::cull_view(SceneFrame& frame) { frame.scene_frame_cull_view(); }

bool VehicleWorld::collision_threat(const VehicleObject&) { return false; }

// Only one command is held, so a later request replaces an earlier one that has not been read yet.
void VehicleWorld::request_screen_command(int32_t command) { pending_screen_command = command; }

void VehicleWorld::reattach_view(VehicleObject&) {}

bool VehicleWorld::leave_view(VehicleObject&) { return false; }

void VehicleWorld::enter_view(VehicleObject&) {}

void VehicleWorld::mark_for_removal(VehicleObject&) {}

// Both outputs are written, so a caller can pass uninitialised variables; every place on the globe
// maps to 0, 0.
void VehicleWorld::geo_to_scene(float, float, float& x, float& z) { x = z = 0.0f; }

const SceneFrame* VehicleWorld::road_frame() { return nullptr; }

void VehicleWorld::play_scene_sound(int) {}

// Clearing the list, rather than leaving it alone, keeps entries of an earlier query from passing
// as this one's answer.
void VehicleWorld::airfields(int32_t, std::vector<VehicleAirfield>& out) { out.clear(); }

void VehicleWorld::speak(const char*) {}

void VehicleWorld::chase_frame(VehicleObject&, SceneFrame&, float) {}

void VehicleWorld::forget_frame(SceneFrame&) {}

// Zero goes with the null of table_vehicle: a loop over the table ends before it asks for an
// entry.
int32_t VehicleWorld::table_count() { return 0; }

VehicleObject* VehicleWorld::table_vehicle(int32_t) { return nullptr; }

VehicleObject* VehicleWorld::deck_vehicle() { return nullptr; }

VehicleObject::VehicleObject() {
    mission_script_construct(script);
    type = kVehicleTypeNone;
    // Propeller pitch and mixture start fully forward at 1, unlike the other controls, which get
    // no value in this body.
    controls[kInputPropellerPitch] = 1.0f;
    controls[kInputMixture] = 1.0f;
    for (Matrix& m : work_matrices) m = matrix_identity();
}

VehicleObject::~VehicleObject() {
    // The parts go while the script still exists; mission_script_destruct pairs with the construct
    // call in the constructor.
    vehicle_release_all(*this);
    mission_script_destruct(script);
}

// The leading :: is needed: inside the class the plain name finds this member, which hides the
// free function of the same name.
void VehicleObject::vehicle_update(bool player) {
    ::vehicle_update(*this, player, hub_vehicle_world());
}

// Works from the outside in: first what hangs in frames outside the vehicle's tree, then what
// depends on the tree, then the tree, and last the counters that need no frame. Moving a step up
// or down can leave a pointer into a frame that is already gone.
void vehicle_release_all(VehicleObject& v) {
    // The ejected figure hangs in the land's effects frame, not in the vehicle's tree.
    vehicle_remove_ejected_pilot(v, hub_vehicle_world());
    vehicle_drop_weapon_targets(v, hub_vehicle_world());
    // The weapons' frames hang under the effects frame: they go before it.
    vehicle_release_stations(v);
    // The mass frame is the root of the tree and stands for a loaded model. Without it this block
    // is skipped, and only the resets below it run.
    if (v.mass_frame) {
        // The figures' models hang in the frame tree: they go before it.
        for (CrewFigure*& c : v.crew) crew_figure_release(c);
        v.crew_count = 0;
        // These pointers are only cleared; no model is deleted through them here.
        v.gear_model = v.anim_model = v.engine_model = v.wheels_model = nullptr;
        v.wing_model = v.pilot_model = nullptr;
        // The vehicle owns its panel: it is unloaded, deleted and nulled, so a second release
        // finds nothing to delete.
        if (v.panel) {
            v.panel->panel_unload();
            delete v.panel;
            v.panel = nullptr;
        }
        vehicle_delete_elements(v);
        v.flame_count = v.smoke_count = v.trail_count = 0;
        for (int i = 0; i < kMaxSmokes; ++i) v.smokes[i] = nullptr;
        for (int i = 0; i < kMaxFlames; ++i) v.flames[i] = nullptr;
        for (int i = 0; i < kMaxTrails; ++i) v.trails[i] = nullptr;
        vehicle_release_rope_textures(v);
        // With no render device left, nothing can be handed back; the handles are still reset
        // below.
        if (RenderDevice* device = app().device.get()) {
            app().texture_cache.release_cached_texture(device, v.light_texture);
            device->release(v.deck_texture);
        }
        v.light_texture = v.deck_texture = TextureHandle{};
        v.light_count = 0;
        v.cockpit_light = v.burner_light = nullptr;
        v.splash = nullptr;
        v.wakes[0] = v.wakes[1] = nullptr;
        v.engine_flame = nullptr;
        // Cables fastened to any frame of this vehicle must let go before the frames go.
        SceneFrame* frames[] = {v.mass_frame, v.body_frame, v.wing_frame, v.pilot_frame, v.view_frame,
                                v.smoke_frame};
        // Frames that were not created are null and skipped. This must stay ahead of the release
        // of the mass frame, as the pointers are still valid here.
        for (SceneFrame* f : frames)
            if (f) rigid_body_forget_frame(f);
        scene_frame_release(v.mass_frame);
        v.body_frame = v.wing_frame = v.pilot_frame = v.view_frame = v.smoke_frame = nullptr;
        v.main_model = v.simple_model = v.broken_model = nullptr;
        for (HierNode*& d : v.damage_models) d = nullptr;
        v.damage_parts.clear();
        for (SceneFrame*& c : v.component_frames) c = nullptr;
        v.component_count = 0;
        vehicle_release_sounds(v);
    }
    for (SceneFrame*& p : v.part_models) p = nullptr;
    std::memset(v.part_slots, 0, sizeof(v.part_slots));
    // Runs a second time for a vehicle without a mass frame, whose elements the block above did
    // not reach.
    vehicle_delete_elements(v);
    v.crash_time = 0;
    v.crashed_before = false;
    for (int32_t& d : v.damage_counters) d = 0;
    v.broken = false;
    v.destroyed = 0;
}

// Takes "name" or "name#skin": "cub#red" gives name "cub", skin "red" and keeps "cub#red" as the
// full name. On null, an overlong text or a refused part it returns false and leaves the vehicle's
// present names as they were.
bool vehicle_set_name(VehicleObject& v, const char* full_name) {
    if (!full_name) return false;
    char name[kVehicleFullNameSize];
    const size_t n = std::strlen(full_name);
    // A length equal to the buffer size is refused too, since the closing NUL needs a byte.
    if (n >= sizeof(name)) {
        log_printf("Vehicle name too long: %.60s", full_name);
        return false;
    }
    std::memcpy(name, full_name, n + 1);
    char* skin = std::strchr(name, '#');
    // Overwrites the '#' with a NUL, which ends the name there, and steps to the skin's first
    // character.
    if (skin) *skin++ = 0;
    // An empty skin, as in "cub#", is not checked and counts as no skin; a skin with text must
    // meet the same rule as the name.
    if (!is_safe_name(name, kVehicleNameSize - 1) || (skin && *skin && !is_safe_name(skin, kVehicleNameSize - 1))) {
        log_printf("Vehicle name rejected: %.60s", full_name);
        return false;
    }
    // Both parts were checked to fit above; the precision keeps the copies bounded.
    std::snprintf(v.full_name, sizeof(v.full_name), "%.*s", int(sizeof(v.full_name) - 1), full_name);
    std::snprintf(v.name, sizeof(v.name), "%.*s", int(sizeof(v.name) - 1), name);
    std::snprintf(v.skin, sizeof(v.skin), "%.*s", int(sizeof(v.skin) - 1), skin ? skin : "");
    return true;
}

// Returned through the base type and owned by the caller.
Vehicle* vehicle_construct_object() { return new (std::nothrow) VehicleObject; }
