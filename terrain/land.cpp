// The land object: its lifecycle, the per-frame update, and the load and
// unload sequences of a scenery.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/pass_flag.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/texture_load.h"
#include "app/vehicle_index.h"
#include "platform/files.h"
#include "platform/stop_request.h"
#include "scene/gui/loading_screen.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Radius of the five object frames: a whole frame is never culled.
constexpr float kFrameRadius = 1000000.0f;
// Hours the sun may move before the land textures are relit.
constexpr float kBumpHours = 2.0f;
// Vegetation: the footprint is redrawn after this move of its centre, the
// arrays placed again after this one, metres.
constexpr float kFootprintMove = 50.0f;
constexpr float kVegetationMove = 100.0f;
// Height below which the local height texture follows the viewpoint, and the
// move of the viewpoint that redraws it, metres.
constexpr float kHeightTextureCeiling = 100.0f;
constexpr float kHeightTextureMove = 50.0f;

float distance(const Vec3& a, const Vec3& b) { return vec3_length(a - b); }

// Without a button state to read, this counts as no drag, so the updates held back by a drag go
// ahead.
bool mouse_dragging(const SceneProxy& p) {
    return p.view_buttons && *static_cast<const int32_t*>(p.view_buttons) != 0;
}

// Camera position in scenery metres.
Vec3 camera_in_scenery(const SceneProxy& p) {
    const Vec3 c = camera_position(p);
    return {c.x + p.origin_offset[0], c.y + p.origin_offset[1], c.z + p.origin_offset[2]};
}

// The effects frame is left out on purpose: land_update keeps moving it above the object ceiling,
// where these three are off.
void set_frames_enabled(LandObject& land, bool enabled) {
    for (SceneFrame* f : {land.objects_frame, land.transps_frame, land.visuals_frame})
        if (f) f->enabled = enabled ? 1 : 0;
}

}  // namespace

LandObject::LandObject() = default;

LandObject::~LandObject() { land_release(); }

// The caller owns the object. Its constructor creates no frames and loads no terrain, so land_init
// has to follow.
Land* land_construct() { return new LandObject(); }

void LandObject::land_init() {
    const char* names[5] = {"objects_frame", "transps_frame", "visuals_frame", "effects_frame", "managed_frame"};
    SceneFrame** frames[5] = {&objects_frame, &transps_frame, &visuals_frame, &effects_frame, &managed_frame};
    for (int i = 0; i < 5; ++i) {
        // A frame that already exists is kept, so a second call creates just the ones still
        // missing.
        if (*frames[i]) continue;
        if (scene_frame_create_child(nullptr, *frames[i], names[i])) (*frames[i])->radius = kFrameRadius;
    }
    // The terrain is given the grid before it loads, here as in land_load and land_unload; keep
    // that order when adding a path that changes the grid.
    land_pass_grid_to_terrain();
    terrain.terrain_load_all();
    SceneProxy& p = scene_proxy();
    p.scenery_loaded = 0;
    p.geographic_scenery = 0;
}

void LandObject::land_release() {
    land_clear(true);
    for (SceneFrame** f : {&objects_frame, &transps_frame, &visuals_frame, &effects_frame, &managed_frame})
        if (*f) (void)scene_frame_release(*f);
}

// Empties the land for another scenery or for none. With with_textures false, the land textures,
// the dense texture, the scenery's texture table and the vegetation stay for the next scenery to
// use, and textures_loaded keeps its value.
void LandObject::land_clear(bool with_textures) {
    land_clear_object_nodes();
    land_clear_object_table();
    heights.reset();
    class_map.reset();
    if (with_textures) {
        if (RenderDevice* device = app().device.get()) {
            for (TextureHandle& t : land_textures) device->release(t);
            device->release(dense_texture);
        }
        // The handles are emptied even without a device, so none is left pointing at a texture of
        // the old scenery.
        for (TextureHandle& t : land_textures) t = TextureHandle{};
        dense_texture = TextureHandle{};
        land_free_vegetation();
        textures = SceneryTextureTable{};
        textures_loaded = 0;
    }
    land_detach_grid_from_terrain();
    terrain.terrain_release();
    location_count = title_count = axis_count = allied_count = locations_from_file = 0;
    for (PlacePoint* list : {locations, axis, allied}) std::fill(list, list + kPlaceListSize, PlacePoint{});
    std::fill(titles, titles + kPlaceListSize, PlaceTitle{});
    locations_head.clear();
    locations_tail.clear();
    navaid_count() = 0;
    std::fill(navaids(), navaids() + kNavaidSlots, NavaidRecord{});
}

// Returns to the world without a scenery, also after a load that failed or was stopped halfway.
// The grid size is zeroed before the terrain is loaded again, and with geographic_scenery at 0 the
// geographic conversions fall back to the flat earth. The vertical origin offset is left as it is.
void LandObject::land_unload() {
    SceneProxy& p = scene_proxy();
    land_clear(true);
    p.scenery_name[0] = '\0';
    columns = rows = 0;
    west = east = north = south = 0;
    cell_size = kNoSceneryCellSize;
    land_pass_grid_to_terrain();
    terrain.terrain_load_all();
    p.scenery_loaded = 0;
    p.geographic_scenery = 0;
    p.origin_offset[0] = 0;
    p.origin_offset[2] = 0;
}

// Chooses whether the textures must be loaded again. They are kept only when a scenery and its
// textures are loaded and neither that scenery nor the next has a scenery.txt of its own; one such
// file on either side forces a reload. The current path is asked for here, before the other
// overload replaces scenery_name.
void LandObject::land_load(const char* name) {
    if (!name) return;
    bool reload = true;
    if (scene_proxy().scenery_loaded && textures_loaded) {
        char own[kLandPathSize], next[kLandPathSize];
        reload = (current_scenery_path(own, sizeof own, "scenery.txt") && is_file(own)) ||
                 (scenery_path(next, sizeof next, name, "scenery.txt") && is_file(next));
    }
    land_load(name, reload);
}

// Runs the load in order: heights, water depth, textures, class map, terrain, object lists,
// navaids, vegetation, map picture. Each early return after land_clear goes through land_unload,
// so a load cut short leaves no half-filled scenery behind.
void LandObject::land_load(const char* name, bool reload_textures) {
    SceneProxy& p = scene_proxy();
    App& a = app();
    if (!name) return;
    land_clear(reload_textures);
    std::snprintf(p.scenery_name, sizeof p.scenery_name, "%s", name);

    // A failing step logs its line and leaves the world without a scenery.
    const auto fail = [this](const char* line) {
        // The line can hold a file name, so it is passed as an argument: a percent sign in it must
        // not be read as a format.
        log_printf("%s", line);
        land_unload();
    };
    // A stop request (Ctrl+C) ends the load between its steps in the same way,
    // without a line of its own: the request said that loads end.
    const auto stopped = [this] {
        if (!load_stopped()) return false;
        land_unload();
        return true;
    };
    print_message(p, "Loading Land Elevations");
    // The line names the file and what is wrong with it.
    std::string dem_fault;
    if (!land_load_dem(&dem_fault)) return fail(("Failed to load DEM file " + dem_fault).c_str());
    if (stopped()) return;
    print_message(p, "Applying Water Depth");
    land_apply_water_depth();

    if (reload_textures) {
        if (!land_read_scenery_txt()) return fail("Failed to load scenery file");
        print_message(p, "Loading Land Textures");
        if (!land_load_textures()) return fail("Failed to create volume textures");
        if (stopped()) return;
        print_message(p, "Loading Dense Textures");
        if (!land_load_dense_textures()) return fail("Failed to create dense textures");
        if (stopped()) return;
        if (a.use_bump) {
            print_message(p, "Applying Bump");
            land_apply_bump();
        }
        // Set only once every texture step has succeeded, since the next load by name relies on it
        // to keep the textures.
        textures_loaded = 1;
    }
    if (stopped()) return;

    // A saved class map spares the assignment; when it can't be read, the classes are worked out
    // from the land and written out.
    if (!land_read_texture_map()) {
        print_message(p, "Creating Texture Mapping");
        land_assign_texture_classes();
        land_write_texture_map();
    }
    (void)land_make_topo_map();
    if (stopped()) return;

    land_pass_grid_to_terrain();
    terrain.terrain_load_all();
    // From here the geographic conversions use the loaded grid instead of the flat earth. A stop
    // after this point clears both flags again through land_unload.
    p.scenery_loaded = 1;
    p.geographic_scenery = 1;

    print_message(p, "Loading Object List");
    land_read_lists();
    land_read_object_lists();
    if (stopped()) return;

    // When the navaids can't be read, the editor imports those within the scenery's bounds and
    // they are read once more. A second failure is ignored: the scenery loads without them.
    if (!read_navaids()) {
        neighbours().editor->editor_import_navaids(west, east, north, south);
        (void)read_navaids();
    }
    // Placed without the footprint here (it is drawn on the main thread): the
    // first update places them again with it.
    if (reload_textures) land_create_vegetation(false);
    // Done with kept textures too: the vegetation then survives from the last scenery and has to
    // be placed on the new ground.
    last_vegetation = {kFarAway, kFarAway, kFarAway};
    land_write_locations();
    if (stopped()) return;

    // The visible objects follow at the next update.
    last_object_load = {kFarAway, kFarAway, kFarAway};

    print_message(p, "Loading Map Texture");
    TextureHandle& map = shared_resources().scenery_map_texture;
    if (RenderDevice* device = a.device.get()) {
        device->release(map);
        // Emptied before loading, so a scenery whose map.jpg is absent or unreadable does not show
        // the previous scenery's map.
        map = TextureHandle{};
        char path[kLandPathSize];
        if (current_scenery_path(path, sizeof path, "map.jpg")) (void)load_texture(device, path, map);
    }
}

void LandObject::land_update() {
    SceneProxy& p = scene_proxy();
    App& a = app();
    // Moves are measured in scenery metres, so a change of the origin offset alone does not look
    // like travel and trigger a reload.
    const Vec3 here = camera_in_scenery(p);
    const float height = p.camera_height_above_surface;

    terrain.terrain_frame_move();

    if (distance(here, last_selection) > p.objects_step) {
        land_select_scenery_at_camera();
        last_selection = here;
    }

    // Textures lit at 9.0 hours are relit once the time is past 11.0 or before 7.0. During a mouse
    // drag the relighting waits.
    if (a.use_bump && p.scenery_loaded && std::fabs(p.time_of_day - bump_time) > kBumpHours && !mouse_dragging(p))
        scene_proxy_load_land_textures();

    if (height >= p.objects_max) {
        set_frames_enabled(*this, false);
        if (!a.paused && effects_frame) effects_frame->scene_frame_frame_move();
    } else {
        set_frames_enabled(*this, true);
        // The change of night is remembered only after the reload, so one that comes during a drag
        // or in the editor is handled later. Setting last_object_load here makes the distance
        // below zero, which avoids a second load in the same frame.
        if (p.night != night_at_object_load && p.scenery_loaded && p.editor_mode == 0 && !mouse_dragging(p)) {
            run_loading_thread(true, "Loading Visible Objects");
            night_at_object_load = p.night;
            last_object_load = here;
        }
        const float moved = distance(here, last_object_load);
        if (moved > p.objects_step) {
            // The flag separates steady travel from a jump: with a step of 500 metres, a move of
            // 700 passes true and one of 1000 or more passes false. The far-away mark left by
            // land_load counts as a jump.
            load_visible_objects_threaded(moved < 2 * p.objects_step);
            last_object_load = here;
            for (SceneFrame* f : {objects_frame, transps_frame, visuals_frame})
                if (f) f->scene_frame_cull();
        }
        if (!a.paused)
            for (SceneFrame* f : {objects_frame, transps_frame, visuals_frame, effects_frame})
                if (f) f->scene_frame_frame_move();
    }

    float range = 0;
    for (int i = 0; i < textures.array_count; ++i) range = std::max(range, textures.arrays[i].array_size);
    // With no arrays the range stays 0; the separate count test keeps the vegetation off even if
    // the height is negative.
    vegetation_active = a.use_plants && textures.array_count != 0 && height < range;
    if (vegetation_active) {
        // The centre lies a whole range ahead of the camera, so turning moves it as well: with a
        // unit forward vector and a range of 600 metres, a turn of 10 degrees shifts it about 105
        // metres, enough to place the arrays again.
        const Vec3 ahead = here + range * camera_forward(p);
        const float moved = distance(ahead, last_vegetation);
        if (moved > kVegetationMove) {
            land_place_vegetation();
            last_vegetation = ahead;
        } else if (moved > kFootprintMove) {
            scene_proxy_land_pass_a();
            last_vegetation = ahead;
        }
        land_move_vegetation();
    }

    if (a.object_shadow_pass) scene_proxy_land_pass_c();

    if (a.check_interface && height < kHeightTextureCeiling) {
        Vec3 view;
        scene_proxy_viewpoint_position(view);
        // Each axis is tested alone: a move of 40 metres east and 40 north, 57 in all, does not
        // redraw the texture.
        if (std::fabs(view.x + p.origin_offset[0] - height_centre[0]) > kHeightTextureMove ||
            std::fabs(view.z + p.origin_offset[2] - height_centre[1]) > kHeightTextureMove)
            scene_proxy_land_pass_b();
    }
}

// Draws the same textures as land_update but without its distance tests, for when their contents
// must be renewed although nothing has moved. vegetation_active is the value left by the last
// update.
void LandObject::land_restore_render_textures() {
    App& a = app();
    const SceneProxy& p = scene_proxy();
    const ScopedPassFlag dynamic(a.dynamic_shadows, 1);
    if (vegetation_active) scene_proxy_land_pass_a();
    if (a.object_shadow_pass) scene_proxy_land_pass_c();
    if (a.check_interface && p.camera_height_above_surface < kHeightTextureCeiling) scene_proxy_land_pass_b();
}

void LandObject::land_load_scenery(const char* name) { land_load(name); }

void LandObject::land_read_place_lists() {
    land_clear_object_table();
    land_read_lists();
}

void LandObject::land_update_terrain_detail() { terrain.terrain_update_lod(); }

// Points at the terrain's own factor, so a write through it takes effect there directly; it is
// valid only while this object lives.
float* LandObject::land_detail_factor() { return &terrain.lod_factor; }

// Records with an empty name are skipped as unused; created counts the named ones that have a node
// at present. The loop is held to both record_count and the vector's size.
void LandObject::land_object_counts(int32_t& total, int32_t& created) {
    total = created = 0;
    for (int32_t i = 0; i < record_count && i < static_cast<int32_t>(records.size()); ++i) {
        if (!records[i].name[0]) continue;
        ++total;
        if (records[i].node) ++created;
    }
}

int32_t LandObject::land_scenery_count() const { return scenery_count; }

// On a bad index the outputs are left untouched. The name points into the listing and is not a
// copy.
bool LandObject::land_scenery_entry(int32_t i, const char*& name, float& west, float& south, float& east,
                                    float& north) const {
    if (i < 0 || i >= scenery_count) return false;
    const SceneryListing& s = sceneries[i];
    name = s.name;
    west = s.west, south = s.south, east = s.east, north = s.north;
    return true;
}

// The terrain is moved opposite to the shift: a shift of 1000 in x moves it by -1000.
void LandObject::shift_terrain_origin(const Vec3& shift) { terrain.terrain_shift_origin(-shift.x, -shift.y, -shift.z); }
