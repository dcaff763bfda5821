// The land (terrain, scenery objects, vegetation) as the scene, the hub and
// the loading code reach it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include "app/map_places.h"
#include "platform/math3d.h"

class SceneFrame;

/// A scenery's height grid over its box: columns by rows, degrees east and north.
struct MapGrid {
    int32_t columns = 0, rows = 0;
    float west = 0, east = 0, south = 0, north = 0;
};

/// The column and row of the grid at a longitude and latitude, degrees: the
/// longitude foreshortened by cos(latitude) about the middle meridian, as the
/// land's own conversion does, the latitude linear; each truncated toward zero
/// and held to the int32 range. A point off the grid gives a column or row
/// outside 0..columns, 0..rows (callers test the range); a grid or box of no
/// extent, or a position that is not finite, gives -1, -1.
void geo_to_map_pixel(const MapGrid& grid, float longitude, float latitude, int32_t& column, int32_t& row);

/// Longest texture or vegetation file name of "scenery.txt", with its terminator.
inline constexpr size_t kLandMediaNameSize = 40;

/// One texture class of the current scenery as the editor reads and writes it.
struct LandTextureClass {
    float min_altitude = 0, max_altitude = 0;  ///< metres
    float min_slope = 0, max_slope = 0;        ///< (slope x cell size)^2
    float probability = 0;                     ///< 0..1
    char name[kLandMediaNameSize] = {};        ///< texture image file
};

/// One vegetation array of the current scenery as the editor reads and writes it.
struct LandVegetationArray {
    float width = 0, height = 0, size = 0, elements = 0;
    uint32_t class_mask = 0;             ///< bit i: grows on texture class i
    char name[kLandMediaNameSize] = {};  ///< model or texture file
};

/// The scenery: terrain, scenery objects and their five frames.
class Land {
public:
    virtual ~Land() = default;
    /// Lists the scenery folders under "scenery\" (start-up).
    virtual void land_scan_sceneries() {}
    /// Allocates the object record table and creates the five frames (start-up).
    virtual void land_init() {}
    /// Per-frame update near the ground: scenery choice, object loading, frames and thermals.
    virtual void land_update() {}
    /// Clears objects and textures, releases the five frames and the record table.
    virtual void land_release() {}
    /// After a device reset: redraws the land's render textures.
    virtual void land_restore_render_textures() {}
    /// The terrain pass.
    virtual void land_render_terrain() {}
    /// Visuals, scenery objects, animal flocks and vegetation.
    virtual void land_render() {}
    /// The terrain pass of the refraction picture.
    virtual void land_render_terrain_refraction() {}
    /// Visuals, scenery objects and transparent objects top-down with the z-buffer off.
    virtual void land_render_footprint() {}
    /// The objects within their shadow range and the near vegetation into the shadow map.
    virtual void land_render_shadow_casters() {}
    /// The terrain's patches; outer_ring false draws only the near patches.
    virtual void terrain_render(bool outer_ring) { (void)outer_ring; }
    /// The flattened patch grid with a water material (map and chart pictures).
    virtual void terrain_render_flat_water_map() {}
    /// The flattened water grid, with or without the sea shaders.
    virtual void terrain_render_flat_water(bool above_water) { (void)above_water; }
    virtual void terrain_render_flat_water_shaded(bool above_water) { (void)above_water; }
    /// Rebuilds the waypoint marker objects from the hub's waypoint copy.
    virtual void land_place_waypoint_markers() {}
    /// Keeps the hub's "[thermal_num]" random thermals about the camera.
    virtual void land_spawn_random_thermals() {}
    /// Places the vegetation again (after its option or the photos changed).
    virtual void land_place_vegetation() {}
    /// Gives the terrain's patches their photo textures again.
    virtual void terrain_assign_photos() {}
    /// Triangles the terrain draws at its present detail.
    virtual int32_t terrain_count_triangles() { return 0; }
    /// The scenery objects of the land and how many of them are made now.
    virtual void land_object_counts(int32_t& total, int32_t& created) { total = created = 0; }
    /// Scene coordinates (floating origin subtracted) of a geographic position, degrees.
    virtual void land_geo_to_scene(float longitude, float latitude, float& x, float& z) {
        (void)longitude, (void)latitude;
        x = z = 0;
    }
    /// Column and row of the loaded scenery's height grid at a longitude and
    /// latitude, degrees (geo_to_map_pixel); -1, -1 without a scenery.
    virtual void land_geo_to_map_pixel(float longitude, float latitude, int32_t& column, int32_t& row) const {
        (void)longitude, (void)latitude;
        column = row = -1;
    }


    // ---- Surface queries (absent: the caller's fallback stays in the out values) ----
    /// Terrain height at scene point (x, z), metres.
    virtual void ground_height(float x, float z, float& height) { (void)x, (void)z, (void)height; }
    /// Terrain height and smoothed normal at (x, z).
    virtual void ground_height_normal(float x, float z, float& height, Vec3& normal) {
        (void)x, (void)z, (void)height, (void)normal;
    }
    /// Normal of the terrain triangle at (x, z).
    virtual void ground_normal(float x, float z, Vec3& normal) { (void)x, (void)z, (void)normal; }
    /// Terrain height on the texture classes of `mask` (bit per class), -1000000 elsewhere.
    virtual void height_on_textures(float x, float z, uint32_t mask, float& height) {
        (void)x, (void)z, (void)mask, (void)height;
    }
    /// A texture class of `mask` lies within radius metres of the camera.
    virtual bool texture_class_near(uint32_t mask, float radius) { (void)mask, (void)radius; return false; }
    /// Water lies within radius metres of the camera.
    virtual bool water_near(float radius) { (void)radius; return false; }
    /// Longitude and latitude, degrees, of scene point (x, z).
    virtual void scene_to_geo(float& longitude, float& latitude, float x, float z) {
        (void)longitude, (void)latitude, (void)x, (void)z;
    }
    /// The loaded scenery's bounds and map lists (app/map_places.h); false, the
    /// record left empty, without a scenery.
    virtual bool land_map_places(MapPlaces& out) const { (void)out; return false; }
    /// Height, metres as the grid holds them, at a fractional grid column and row
    /// (the triangle of the cell that holds it); the outside height off the grid.
    virtual float land_grid_height(float column, float row) const { (void)column, (void)row; return 0; }
    /// Scenery object records the map may mark (deleted ones among them).
    virtual int32_t land_map_object_count() const { return 0; }
    /// Geographic point (degrees) and kind of object record i; false for a
    /// deleted record or an i out of range.
    virtual bool land_map_object(int32_t i, float& longitude, float& latitude, MapObjectKind& kind) const {
        (void)i, (void)longitude, (void)latitude, (void)kind;
        return false;
    }
    /// Appends a start point (degrees, heading radians) to the loaded scenery's
    /// list and its "locations.txt"; false outside a scenery, with a full list
    /// or on top of one already there.
    virtual bool land_append_location(float longitude, float latitude, float heading) {
        (void)longitude, (void)latitude, (void)heading;
        return false;
    }
    /// Appends a place name to the list and "titles.txt"; as land_append_location.
    virtual bool land_append_title(float longitude, float latitude, const char* text) {
        (void)longitude, (void)latitude, (void)text;
        return false;
    }
    /// Ray test of the vegetation groups whose size value is above threshold;
    /// true on the first hit, with its distance.
    virtual bool ray_hit_plant(const Vec3& direction, const Vec3& origin, float threshold, float& distance) {
        (void)direction, (void)origin, (void)threshold, (void)distance;
        return false;
    }

    // ---- Floating origin and scenery choice ----
    /// Moves the terrain's grid origin by minus shift.
    virtual void shift_terrain_origin(const Vec3& shift) { (void)shift; }
    /// Unloads the scenery (the horizontal offsets return to 0).
    virtual void land_unload() {}
    /// Selects the scenery at the camera and updates the land.
    virtual void land_select_scenery_at_camera() {}

    // ---- Loading jobs (the scenery load runs on a worker thread) ----
    /// Loads the named scenery folder.
    virtual void land_load_scenery(const char* name) { (void)name; }
    /// Releases the scene nodes of the land's objects.
    virtual void land_release_objects() {}
    /// Creates the visible scenery objects near the camera.
    virtual void land_create_visible_objects() {}
    /// Empties the object table and reads the place lists.
    virtual void land_read_place_lists() {}
    /// Reads "auto_objects.txt"; false when it cannot be read.
    virtual bool land_read_auto_objects() { return true; }
    /// Generates "auto_objects.txt" from the texture classes.
    virtual void land_generate_auto_objects() {}
    /// Reads "objects.txt" and removes automatic objects on runways.
    virtual void land_read_objects() {}

    // ---- The scenery editor's saves (false when nothing was written) ----
    /// Writes the user's objects to "objects.txt" in geographic coordinates.
    virtual bool land_save_objects_txt() { return false; }
    /// Writes the selected (or all) user objects to "abs_<file>" in geographic
    /// coordinates, or to the file as named when it holds a folder.
    virtual bool land_save_abs_file(const char* file) { (void)file; return false; }
    /// As land_save_abs_file, "rel_<file>" in metres about the camera.
    virtual bool land_save_rel_file(const char* file) { (void)file; return false; }
    /// Rewrites "auto_objects.txt" without the objects deleted in the editor.
    virtual bool land_write_temp_objects() { return false; }
    /// Writes the tile list of the texture class under the camera.
    virtual bool land_save_tile_file() { return false; }

    // ---- The scenery editor's objects ----
    /// The node an object line makes (a kind tag or media name and the seven
    /// values of a line, values[0] and values[1] unused) standing at scene point
    /// (x, z), values[2] metres above the ground, made as the land's lists make
    /// it but with no record: it is the user's and is saved with the others.
    /// Null when the name makes no node.
    virtual SceneFrame* land_make_object(const char* name, const float values[7], float x, float z) {
        (void)name, (void)values, (void)x, (void)z;
        return nullptr;
    }
    /// The name (at most size - 1 characters) and values[2]..values[6] that node
    /// is saved with; false for a node that saves no line.
    virtual bool land_object_line(const SceneFrame& node, char* name, size_t size, float values[7]) const {
        (void)node, (void)name, (void)size, (void)values;
        return false;
    }
    /// The record whose node this is forgets it (the editor deletes the node),
    /// so it is neither saved nor made again.
    virtual void land_forget_object(SceneFrame* node) { (void)node; }
    /// Builds a road, track, patch or runway strip again from its own strip
    /// values and its name's texture, on the ground where it now stands; false
    /// when refused (logged).
    virtual bool land_rebuild_strip(SceneFrame& visual) { (void)visual; return false; }
    /// Empties the object table (every record and its node goes).
    virtual void land_clear_objects() {}
    /// Reads the object list `file` of the current scenery ("objects.txt",
    /// "auto_objects.txt", "abs_<name>.txt"; one safe file name) into the table
    /// with the lists it names; false when it cannot be read.
    virtual bool land_read_object_file(const char* file) { (void)file; return false; }
    /// The tile list's file name ("<image>.txt") of the texture class under
    /// the camera; false off the grid.
    virtual bool land_tile_list_name(char* out, size_t size) const { (void)out, (void)size; return false; }
    /// Lays an array's line of lights again on the ground from where it stands:
    /// heading radians from east towards north, spacing and length metres.
    virtual void land_lay_light_line(SceneFrame& array, float heading, float spacing, float length) {
        (void)array, (void)heading, (void)spacing, (void)length;
    }
    /// The land's, dense and bump texture steps of the land-texture reload;
    /// the first two are false when their volume textures cannot be made.
    virtual bool land_load_textures() { return false; }
    virtual bool land_load_dense_textures() { return false; }
    virtual void land_apply_bump() {}
    /// The terrain updates its detail levels (start of a flight).
    virtual void land_update_terrain_detail() {}
    /// The terrain's level-of-detail factor ("[land_res]"), null without a terrain.
    virtual float* land_detail_factor() { return nullptr; }

    // ---- Scenery index (filled by land_scan_sceneries) ----
    /// Sceneries indexed, sorted by longitude extent, largest first.
    virtual int32_t land_scenery_count() const { return 0; }
    /// Folder name and bounds (degrees) of indexed scenery i; false when i is out of range.
    virtual bool land_scenery_entry(int32_t i, const char*& name, float& west, float& south, float& east,
                                    float& north) const {
        (void)i, (void)name, (void)west, (void)south, (void)east, (void)north;
        return false;
    }

    // ---- Texture classes and vegetation arrays of "scenery.txt", edited live ----
    /// The height grid's cell size, metres.
    virtual float land_cell_size() const { return 0; }
    /// Texture classes of the current scenery.
    virtual int32_t land_texture_class_count() const { return 0; }
    /// Class i; false when i is out of range.
    virtual bool land_texture_class(int32_t i, LandTextureClass& out) const { (void)i, (void)out; return false; }
    /// Writes class i, or appends one at i == count while the table has room;
    /// false (nothing changed) otherwise or for an unsafe name.
    virtual bool land_set_texture_class(int32_t i, const LandTextureClass& c) { (void)i, (void)c; return false; }
    /// Removes class i: later classes move down, and each vegetation mask's
    /// bits above i move down one so that plants stay on their classes.
    virtual bool land_remove_texture_class(int32_t i) { (void)i; return false; }
    /// The class map built again from the classes; the terrain's detail updated.
    virtual void land_apply_texture_classes() {}
    /// Vegetation arrays of the current scenery.
    virtual int32_t land_vegetation_array_count() const { return 0; }
    /// Array i; false when i is out of range.
    virtual bool land_vegetation_array(int32_t i, LandVegetationArray& out) const { (void)i, (void)out; return false; }
    /// Writes array i and makes its scene object again, or appends one at
    /// i == count while the land has room for it; false otherwise.
    virtual bool land_set_vegetation_array(int32_t i, const LandVegetationArray& a) { (void)i, (void)a; return false; }
    /// Releases array i's scene object; later arrays and objects move down.
    virtual bool land_remove_vegetation_array(int32_t i) { (void)i; return false; }
    /// Reads "scenery.txt" again: vegetation made anew, the class map rebuilt.
    /// False (the tables kept) when it cannot be read.
    virtual bool land_reload_scenery_txt() { return false; }
    /// Writes the current scenery's "scenery.txt", and its texture map when
    /// asked, each through a temporary file; false when one is not written.
    virtual bool land_save_scenery_txt(bool with_texture_map) { (void)with_texture_map; return false; }

    SceneFrame* objects_frame = nullptr;  ///< scenery objects
    SceneFrame* transps_frame = nullptr;  ///< transparent objects and thermals
    SceneFrame* visuals_frame = nullptr;  ///< caller-built geometry (roads, tracks)
    SceneFrame* effects_frame = nullptr;  ///< effects (smoke, flames, sprays)
    SceneFrame* managed_frame = nullptr;  ///< vehicle and animal models
    float footprint_distance = 0;         ///< look-ahead of the vegetation footprint, metres
    float footprint_centre[2] = {};       ///< absolute east, north of the footprint picture, metres
    float height_centre[2] = {};          ///< absolute east, north of the height picture, metres
};
