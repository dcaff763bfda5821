// The land's internals: scenery folders, the height grid with its sea floor, the ground
// queries and geographic conversions, the texture classes with their land
// textures, the topographic map and place lists, and the terrain's patches
// with their level of detail.
//
// A LandObject is the scene's Land (app/land.h). It lists the folders under
// "scenery\" at start-up, chooses the scenery under the camera, loads its
// files on a loading worker and keeps one scenery in memory at a time:
//
//   scenery\<name>\<any>.hdr, <any>.bin   elevation header and int16 grid
//   scenery\<name>\scenery.txt            texture classes and vegetation arrays
//   scenery\<name>\txt.bmp                texture-class map, one byte a cell
//   scenery\<name>\map.jpg, topo.jpg      topographic map and its preview
//   scenery\<name>\locations.txt, titles.txt, axis.txt, allied.txt
//
// The current folder's name is the hub's `scenery_name`; `scenery_loaded`
// and `geographic_scenery` say whether one is in use. The hub also receives
// the outside height (`terrain_floor`, -3 cells), the cell size
// (`terrain_cell`), the patch length (`terrain_grid`), the metres one land
// texture covers (`terrain_tile`) and the terrain's grid centre
// (`terrain_origin`).
//
// Coordinates: scene x east, y up, z north, metres. Scenery metres are scene
// coordinates plus the hub's `origin_offset`; grid row 0 is the southern edge,
// column 0 the western edge, cell (column c, row r) at index r * columns + c.
// Longitudes and latitudes are degrees; land_geo_to_scene, land_scene_to_geo
// and their scenery-metre twins convert over the grid while a scenery is in
// use and over a flat earth about the origin's position otherwise.
//
// For the scenery objects: the record lists read after the place lists
// (land_read_lists) append runway locations with land_append_location, which
// refuses a point within kSameSpotDegrees of one already listed; the load
// rewrites "locations.txt" at its end only when locations were added.
//
// For the terrain renderer: `terrain.near_patches` (near_count^2, each
// `ready()` or never to be drawn) and `terrain.outer_patches` (the centre slot
// empty) hold TerrainVertex buffers whose corner is at `x`, `z` relative to
// the hub's `terrain_origin` (their vertices too are relative to it, so that
// one world transform places every patch), with a land and a water index list each; `level` picks
// `land_textures[level]`, the vertex's w coordinate the class slice, and
// `dense_texture` is the detail texture: arrays of a layer a class where the
// class programs run, volumes otherwise.
//
// Threads: the load runs on a loading worker while the main thread only
// redraws the loading screen; everything else runs on the main thread.
//
// Besides: the helpers shared by the land's files (lenient reading of the
// text formats, the camera's pose from the hub, paths inside the scenery
// folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/map_places.h"
#include "platform/image.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "terrain/terrain.h"

class RenderDevice;
class SceneProxy;

class VisualNode;

// ---- Capacities and constants ----

inline constexpr int kMaxSceneries = 1024;         ///< scenery folders listed
inline constexpr int kSceneryNameSize = 40;        ///< folder name buffer (39 characters)
inline constexpr int kMaxTextureClasses = 16;      ///< texture classes of one scenery
inline constexpr int kTextureSlices = 16;          ///< slices of each land volume texture
inline constexpr int kLandTextureLevels = 5;       ///< land volume textures, one per mip level
inline constexpr int kMaxVegetationArrays = 64;    ///< vegetation arrays of one scenery
inline constexpr int kMediaNameSize = 40;          ///< image and model names (39 characters)
inline constexpr int kMaxLandTextureSize = 1024;   ///< largest side of a land texture slice, texels
inline constexpr int kPlaceListSize = 1024;        ///< entries of each place list
inline constexpr int kMaxGridSide = 8192;          ///< largest row or column count of a height grid
inline constexpr int kCellsPerPatch = 32;          ///< grid cells along a near patch's side
inline constexpr int kNearPatches = 16;            ///< near patches along each side of the near grid
inline constexpr int kOuterPatches = 5;            ///< outer slots along each side of the outer ring
inline constexpr float kMetresPerDegree = 111120.0f;   ///< metres per degree of latitude
inline constexpr float kGeoEarthRadius = 6366707.0f;   ///< earth radius of the flat-earth conversions, metres
inline constexpr float kNoSceneryCellSize = 200.0f;    ///< cell size while no scenery is loaded, metres
inline constexpr float kFarAway = 1000000.0f;          ///< start of the tracking positions, metres
inline constexpr float kOffClasses = -1000000.0f;      ///< answer of land_height_on_classes off its classes
inline constexpr float kSameSpotDegrees = 0.0001f;     ///< place-list appends this close are refused
inline constexpr uint32_t kTopoWaterColour = 0xFF7DA7D9;  ///< water on the topographic map (125, 167, 217)
inline constexpr uint32_t kTopoPreviewSize = 512;      ///< side of "topo.jpg", pixels
inline constexpr int kTextureMapHeaderSize = 1078;     ///< bytes before the first row of "txt.bmp"
inline constexpr int kMaxPhotos = 64;                  ///< photos of one scenery ("photos.txt")
inline constexpr int kPhotoNameSize = 40;              ///< photo file name buffer (39 characters)

/// Pixel register of the per-patch mapping from texture coordinates to quads.
inline constexpr uint32_t kLandQuadRegister = 8;

/// What of the ground a draw of the layered programs needs: the detail and the
/// class (or photo) texture by the detail weight, the detail alone (the weight
/// 1 over the whole draw) or the class texture alone (the weight below a
/// thousandth over the whole draw).
enum class LandCoverage : uint8_t { blend, detail, ground };
/// Triangles of the land lists by how many classes their three corners have
/// (1, 2 or 3): the programs that read the class textures read that many layers.
inline constexpr int kCornerClassKinds = 3;
/// How a layered draw takes the object shadow: not at all, read from the
/// object-shadow map, or as lit throughout (a patch wholly outside the map,
/// where every read would find its border "lit"): the same pixels as the
/// read, without it.
enum class LandShadow : uint8_t { none, read, outside_map };
/// The kinds of LandShadow.
inline constexpr int kLandShadowKinds = 3;
/// Layered pixel programs by object shadow, classes of a triangle's corners
/// (1..3) and coverage; kLayeredPixelProgram and kLayeredShadowPixelProgram
/// are those for three classes and the blend, without and with the read.
[[nodiscard]] uint32_t layered_pixel_program_number(LandShadow shadow, int classes, LandCoverage coverage);
/// The class pixel programs by classes of a triangle's corners (1..3);
/// kLandClassPixelProgram for three.
[[nodiscard]] uint32_t land_class_pixel_program_number(int classes);
/// A pixel program that reads nothing: for draws whose depth or stencil alone counts.
inline constexpr uint32_t kLandDepthPixelProgram = 1230;
/// The layered vertex program's placing of the vertices alone (the same arithmetic).
inline constexpr uint32_t kLandDepthVertexProgram = 1231;

// ---- Elevation files ----

/// The 13 values of an elevation header ("*.hdr"), read by word position.
struct ElevationHeader {
    char title[64] = {};        ///< file_title (a word containing "has_depth" sets has_depth)
    float west = 0, south = 0, east = 0, north = 0;  ///< bounds, degrees
    int32_t rows = 0;           ///< number_of_rows, 1..kMaxGridSide
    int32_t columns = 0;        ///< number_of_columns, 1..kMaxGridSide
    float elev_min = 0;         ///< elev_m_minimum, metres (above 2 sets has_depth)
    float elev_max = 0;         ///< elev_m_maximum, metres
    int32_t missing_value = 0;  ///< elev_m_missing_flag: grid values equal to it read as 0
    uint8_t has_depth = 0;      ///< the grid holds sea depths already: no water-depth fill
};

/// Reads an elevation header: 39 whitespace-separated words, the third of each
/// line its value. False for too few words, a data format other than "int16",
/// rows or columns outside 1..kMaxGridSide, north not above south, east not
/// above west, a value that is not finite, or spans too wide for a float;
/// `why` (when given) then says which, in words that follow the file's name.
[[nodiscard]] bool parse_elevation_header(const char* text, size_t size, ElevationHeader& out,
                                          const char** why = nullptr);

/// Reads the four bounds a folder scan needs from header text: lines 4 to 7,
/// the number after each line's first '=' (0 without one, or when not finite).
void read_header_bounds(const char* text, size_t size, float& west, float& south, float& east, float& north);

/// Cell size of a header's grid: (north - south) x kMetresPerDegree / rows, metres.
float elevation_cell_size(const ElevationHeader& header);

/// One stored row resampled so that a cell is as wide in metres as it is high:
/// output column b takes input position d = (b - columns / 2) / cos_latitude +
/// columns / 2, interpolated when 0 < d < columns - 1, else `outside`.
void stretch_elevation_row(const int16_t* in, int columns, float cos_latitude, int16_t outside, int16_t* out);

/// The water-depth fill of a grid without stored depths: border cells at or
/// below 0 m become deep water (the outside height), inner ones shore (a tenth
/// of it) next to land or deep water otherwise, then three smoothing passes.
void apply_water_depth(int16_t* heights, int columns, int rows, float outside_height);

// ---- Texture classes and vegetation ("scenery.txt") ----

/// Where one texture class paints the ground.
struct TextureClass {
    float min_alt = 0, max_alt = 0;      ///< altitude band, metres
    float min_slope = 0, max_slope = 0;  ///< held as (slope x cell size)^2; the file has rise per metre
    float probability = 0;               ///< chance the class is taken where it fits, 0..1
    char image[kMediaNameSize] = {};     ///< image file, found through the media lookup
};

/// One kind of vegetation and the classes it grows on.
struct VegetationArray {
    float width = 0, height = 0;   ///< size of one billboard, metres
    float array_size = 0;          ///< half-size of the square its copies fill about the camera, metres
    float elements = 0;            ///< number of copies
    uint32_t texture_bits = 0;     ///< bit k: grows on texture class k
    char model[kMediaNameSize] = {};  ///< sprite or model file ("fixed" in the name keeps copies still)
};

/// The tables of "scenery.txt".
struct SceneryTextureTable {
    int32_t class_count = 0;             ///< 0..kMaxTextureClasses
    float max_texture_width = 0;         ///< metres one texture image covers, above 0
    TextureClass classes[kMaxTextureClasses];
    int32_t array_count = 0;             ///< 0..kMaxVegetationArrays
    VegetationArray arrays[kMaxVegetationArrays];
};

/// Reads "scenery.txt" text; slopes are converted with the cell size (metres).
/// Counts above the capacities are cut to them; names over 39 characters are
/// cut and unsafe names emptied, with a log line each. False for a missing
/// value, a negative count, a texture width of 0 or less, or a value that is
/// not finite.
[[nodiscard]] bool parse_scenery_txt(const char* text, size_t size, float cell_size, SceneryTextureTable& out);

/// The text of "scenery.txt" for a table, with its closing notes.
std::string format_scenery_txt(const SceneryTextureTable& table, float cell_size);

/// The texture-class map of a grid: one byte a cell, the first class whose
/// altitude, slope and chance tests pass (chances drawn from msvc_rand), 0
/// where none does; the last row and column stay 0.
void assign_texture_classes(const int16_t* heights, int columns, int rows, const SceneryTextureTable& table,
                            uint8_t* map);

/// The bytes of "txt.bmp" for a class map: an 8-bit bitmap whose row i starts
/// one byte after its stored row (see kTextureMapHeaderSize).
std::vector<uint8_t> encode_texture_map(const uint8_t* map, int columns, int rows);

/// Reads "txt.bmp" bytes into a class map of the grid's size. False, with the
/// map untouched, when the file is not an 8-bit bitmap of exactly that size.
[[nodiscard]] bool decode_texture_map(const uint8_t* data, size_t size, int columns, int rows, uint8_t* map);

// ---- Topographic map ----

/// The 256-entry palette of the topographic map, 0xAARRGGBB: shades of the
/// sixteen altitude bands, entry 255 the water colour.
void topo_palette(uint32_t palette[256]);

/// The topographic picture of a grid as stored in its file (row 0 south), one
/// palette index a cell: water at or below 0 m, else shade x 16 + band.
void topo_indices(const int16_t* raw, int columns, int rows, float cell_size, float elev_max, uint8_t* out);

/// Writes the topographic map of a grid as stored to map_path (its side the
/// larger of columns and rows, at least 1024, a power of two, at most
/// max_side when that is above 0) and its kTopoPreviewSize preview to
/// topo_path, both JPEG. False when either cannot be made.
[[nodiscard]] bool write_topo_pictures(const int16_t* raw, int columns, int rows, float cell, float elev_max,
                                       uint32_t max_side, const char* map_path, const char* topo_path);

// ---- Place lists ----

/// Reads "locations.txt": three numbers a line, up to `capacity`; a line with
/// longitude and latitude both 0, or one that is not three finite numbers,
/// ends the list. Returns the count; `stop` receives the byte offset of the
/// first line not taken (the size when all were read).
int parse_locations(const char* text, size_t size, PlacePoint* out, int capacity, size_t& stop);
/// Reads "titles.txt": longitude, latitude and the rest of the line as text
/// (leading codes up to 32 skipped, 39 characters kept). Returns the count.
int parse_titles(const char* text, size_t size, PlaceTitle* out, int capacity);
/// Reads "axis.txt" or "allied.txt": three numbers a line, the rest ignored.
int parse_points(const char* text, size_t size, PlacePoint* out, int capacity);

// ---- Terrain patches ----

/// The vertex of the terrain patches (36 bytes).
struct TerrainVertex {
    float x = 0, y = 0, z = 0;     ///< x, z relative to the hub's `terrain_origin`; y the absolute height, metres
    float nx = 0, ny = 1, nz = 0;  ///< normal
    float u = 0, v = 0;            ///< land texture coordinates
    float w = 0;                   ///< texture-class coordinate (class + 0.25) / slices
};
static_assert(sizeof(TerrainVertex) == 36);
/// Vertex format of TerrainVertex: position, normal, one set of three coordinates.
inline constexpr uint32_t kTerrainVertexFvf = fvf_xyz | fvf_normal | fvf_tex1 | fvf_texcoord_size3(0);

/// One square patch of the terrain: a vertex grid over `cells` grid cells and
/// two triangle lists. Vertex (i, j), i along +z and j along +x, 0..quads, is
/// at index i * (quads + 1) + j, at (x + j x quad_size, z + i x quad_size); the quad (i, j) is the triangles (a, c, d) and
/// (d, b, a) with a = (i, j), b = (i, j + 1), c = (i + 1, j), d = (i + 1, j + 1).
struct TerrainPatch {
    VertexBufferHandle vertex_buffer;   ///< (cells / base_step + 1)^2 vertices
    IndexBufferHandle land_indices;     ///< triangles reaching above the water level
    IndexBufferHandle water_indices;    ///< triangles reaching down to it
    int32_t vertex_count = 0;           ///< vertices in use
    int32_t land_index_count = 0;       ///< indices in land_indices
    int32_t water_index_count = 0;      ///< indices in water_indices
    int32_t cells = kCellsPerPatch;     ///< grid cells along a side: 32 near, 512 outer
    int32_t base_step = 0;              ///< step at creation: 1 near, 32 outer
    float cell_size = 1.0f;             ///< metres
    int32_t quads = kCellsPerPatch;     ///< quads along a side: cells / step
    int32_t step = 1;                   ///< grid cells along a quad's side: 1, 2, 4, 8, 16 or 32
    int32_t level = 0;                  ///< land texture level 0..4 (smallest l with 2^l >= step)
    float quad_size = 30.0f;            ///< step x cell size, metres
    float x = 0, z = 0;                 ///< minimum corner relative to the hub's `terrain_origin`, metres
    float max_height = 0;               ///< highest filled vertex height, never below 0, metres
    float min_height = 0;               ///< lowest filled vertex height, never above 0, metres
    /// Highest vertex of each quarter (as land_by_quarters; the vertices of their shared
    /// edges in both), metres; far above any land while unknown.
    float quarter_top[4] = {1e30f, 1e30f, 1e30f, 1e30f};
    /// Blocks along a side at most.
    static constexpr int32_t kMaxBlocks = 8;
    /// Lowest vertex of each block of block_quads x block_quads quads (row i along +z,
    /// column j along +x; the last row and column hold the rest), measured with
    /// quarter_top, metres; far below any land while unknown.
    float block_bottom[kMaxBlocks][kMaxBlocks] = {};
    int32_t block_quads = 1;  ///< quads along a block's side: quads / kMaxBlocks rounded up
    int32_t blocks = 0;       ///< blocks along a side in use
    /// The water level the two lists were last split at, metres.
    float split_level = 0;
    /// Quarters whose water the land hides from the camera of the pass being drawn
    /// (bit q), as mark_hidden_water last found; 0 where it did not look.
    uint8_t hidden_water = 0;
    /// Indices of land_indices whose triangles have 1, 2 and 3 classes at their
    /// corners, in that order in the list.
    int32_t land_by_classes[kCornerClassKinds] = {};
    /// Indices of each of those ranges in the patch's quarters, in that order
    /// in the range: quarter q holds the quads i >= quads / 2 when q & 2, and
    /// j >= quads / 2 when q & 1 (a patch of one quad has it in quarter 3).
    int32_t land_by_quarters[kCornerClassKinds][4] = {};
    /// Indices of water_indices in the patch's quarters, in that order.
    int32_t water_by_quarters[4] = {};
    float texture_origin[2] = {0, 0};   ///< u, v of vertex (0, 0)
    float texture_quad[2] = {1, 1};     ///< change of u, v from one quad to the next
    Matrix world;                       ///< world transform of its last draw (renderer)
    Matrix scratch;                     ///< shader constant scratch (renderer)

    /// The ground a quarter 0..3 (as land_by_quarters) covers, or the whole patch's
    /// for -1: x0..x1 and z0..z1, metres relative to the terrain origin.
    void quarter_footprint(int32_t quarter, float& x0, float& z0, float& x1, float& z1) const {
        x0 = x, z0 = z, x1 = x + float(quads) * quad_size, z1 = z + float(quads) * quad_size;
        if (quarter < 0) return;
        const float half = float(quads / 2) * quad_size;
        (quarter & 1 ? x0 : x1) = x + half;
        (quarter & 2 ? z0 : z1) = z + half;
    }
    /// All three buffers exist; a patch without them is never locked or drawn.
    bool ready() const { return vertex_buffer && land_indices && water_indices; }
    /// Creates the buffers (sized for the finest step) and lays out base_step
    /// at the patch's `x`, `z`, which are set before.
    /// A failed creation is logged and returns false at once.
    [[nodiscard]] bool terrain_patch_create(RenderDevice* device, int32_t cells, float cell_size, int32_t base_step);
    /// Lays the vertex grid out flat for a new step, with texture coordinates.
    void terrain_patch_set_step(RenderDevice* device, int32_t step);
    /// Heights, normals and class coordinates from the grid, first column c0
    /// and row r0; vertices off the grid take the hub's `terrain_floor`. Then
    /// rebuilds the triangle lists.
    void terrain_patch_fill_vertices(RenderDevice* device, const int16_t* heights, const uint8_t* class_map,
                                     int32_t class_slices, int32_t cols, int32_t rows, int32_t c0, int32_t r0);
    /// Rebuilds both triangle lists against the hub's `sea_level`.
    void terrain_patch_split_by_water(RenderDevice* device);
    /// Moves edge heights to match a coarser neighbour: codes 0..3 (left, right,
    /// top, bottom) a neighbour of twice the step, 4..7 (top, bottom, left,
    /// right) one straight segment along a border with the outer ring.
    void terrain_patch_stitch_edge(RenderDevice* device, int32_t code);
    /// Rewrites u and v as ou + j x su x increment and ov + i x sv x increment
    /// (increment: the land textures' per-quad step); (1, 1, 0, 0) is the plain mapping.
    void terrain_patch_set_texture_transform(RenderDevice* device, float su, float sv, float ou, float ov);
    /// Releases the three buffers; harmless when repeated.
    void terrain_patch_release(RenderDevice* device);
};

/// The ground an opaque decal lies on: its box seen from above, the sum of
/// three segments (the box's half axes, x and z in metres) about its middle.
struct CoverFootprint {
    float middle[2] = {};   ///< scene x, z
    float axes[3][2] = {};  ///< x, z of each half axis
};
/// The footprint of the box box_min..box_max (its own coordinates) placed by `world`.
[[nodiscard]] CoverFootprint cover_footprint(const Vec3& box_min, const Vec3& box_max, const Matrix& world);
/// The quarters of `t` (bit q, as TerrainPatch::quarter_footprint), placed by
/// `world`, whose ground comes within `margin` metres of one of the footprints.
[[nodiscard]] uint32_t quarters_covered(const TerrainPatch& t, const Matrix& world, const CoverFootprint* covers,
                                        int32_t count, float margin);

/// The directions round the eye a view's sight lines take, seen from above.
struct ViewSector {
    bool whole = true;          ///< every direction (a view down or up, or one not known)
    /// Otherwise these, in diamond turns: 0..4 counter-clockwise from +x towards +z,
    /// each a quarter turn where the axes lie, monotonic in the angle; first <= last < first + 2.
    float first = 0, last = 0;
    bool operator==(const ViewSector&) const = default;
};
/// The sector of the view `view` (world to view) and perspective `projection`.
[[nodiscard]] ViewSector view_sector(const Matrix& view, const Matrix& projection);

/// Marks in each patch's hidden_water the quarters whose water, drawn flat at
/// `water_level`, the patches' land hides from `eye` (x and z about the terrain
/// origin, height absolute, metres), and clears the others' bits. Sure hiding
/// only: a quarter is marked when every sight line of the view sector to its
/// water passes below the land (or water left drawn) nearer along its way.
/// Nothing is marked with the eye at or below the water.
void mark_hidden_water(TerrainPatch* const* patches, int32_t count, const Vec3& eye, float water_level,
                       const ViewSector& view);

/// Pixels a land texel may span at a patch's nearest point. The class
/// pictures have no mip levels of their own: a patch reads one level whole,
/// and beyond its nearest point that level's texels shrink below a pixel and
/// are skipped over. Two pixels there keep every texel of the level read at
/// about a pixel across the patch: the picture stays within a level or two of
/// the sharper choice (less of its shimmer), while the texels read take a
/// quarter of the memory.
inline constexpr float kLandTexelPixels = 2;

/// The land texture level the main pass draws a patch with, its nearest point
/// `distance` metres from the camera where a pixel's side is `metres_per_pixel`
/// a metre of distance: the patch's own level, or a coarser one whose texels
/// span no more than kLandTexelPixels pixels there. The level read is then
/// about as sharp as the screen, while the finer level's texels would be
/// skipped over, read scattered across far more memory for much the same
/// picture. Its own level when a figure is unknown (0, negative or not a number).
[[nodiscard]] int32_t land_view_level(const TerrainPatch& t, float distance, float metres_per_pixel,
                                      int32_t texture_size);

// ---- Photo textures ("photos.txt") ----

/// One photo as "photos.txt" lists it.
struct PhotoEntry {
    char name[kPhotoNameSize] = {};  ///< file inside the scenery folder
    float west = 0, east = 0, north = 0, south = 0;  ///< bounds, degrees
    uint8_t bounds_read = 0;         ///< bits 0..3: west, east, north, south were given
};

/// Reads "photos.txt" text: "[clip_photos]" into clip, and up to kMaxPhotos
/// entries (a "[name]" line, its first word the file name, and the four bound
/// lines "<degrees> [west]" ...; bound lines before the first "[name]" belong
/// to the first photo). Lines holding "//" are skipped; keys are compared
/// exactly. Returns the number of entries written; later entries are ignored.
int parse_photos_txt(const char* text, size_t size, PhotoEntry* out, int32_t& clip);

/// Grid column and row of a geographic point over a grid of cols x rows
/// between the bounds (degrees): row = rows (lat - south) / (north - south),
/// column = cols ((lon - mid) cos(lat) / (east - west) + 0.5), truncated and
/// held within +-kMaxGridSide * 4.
void geo_to_grid_cell(float lon, float lat, float west, float south, float east, float north, int32_t cols,
                      int32_t rows, int32_t& column, int32_t& row);

/// The near grid of patches around the camera and its outer ring.
class Terrain {
public:
    /// terrain_construct: the defaults below.
    Terrain();
    /// terrain_destruct: terrain_release.
    ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    /// terrain_read_photos (renderer), the patches, the origin, and a rebuild at the next move.
    void terrain_load_all();
    /// Creates the near and outer patches around the origin.
    void terrain_build_patches();
    /// Per frame: moves the grid by whole patch lengths after the camera (or
    /// `look_ahead` ahead of it with "[use_offset]") and runs the LOD update
    /// when it moved or a rebuild is pending.
    void terrain_frame_move();
    /// Steps by distance, refill of every patch, stitching, outer ring.
    void terrain_update_lod();
    /// Adds (dx, dy, dz) to the hub's `terrain_origin`.
    void terrain_shift_origin(float dx, float dy, float dz);
    /// Aligns `terrain_origin` so that it plus `origin_offset` is whole patch lengths.
    void terrain_reset_origin();
    /// Triangles in every land and water list.
    int32_t terrain_count_triangles() const;
    /// Releases the photos and every patch and forgets the programs; harmless when repeated.
    void terrain_release();
    /// Releases every patch; harmless when repeated.
    void terrain_release_patches();

    /// Near patch (i along +z, j along +x); null outside the grid or before the build.
    TerrainPatch* near_patch(int32_t i, int32_t j);

    // ---- Photo textures ----
    /// Reads "photos.txt" of the current scenery (false when it cannot be
    /// read: no photos), turns the bounds into grid rectangles and marks
    /// their cells. Photos with a missing bound, no area, bounds that are not
    /// finite or an unsafe name are skipped with a log line.
    bool terrain_read_photos();
    /// Sets bit 7 of the class map over every photo's rectangle (clamped to
    /// the grid; with "[clip_photos]" shrunk to whole patches) while
    /// "[use_photos]" and "[clip_photos]" are on, clears it otherwise.
    void terrain_mark_photo_cells();
    /// Recomputes which near patch shows which photo and their texture
    /// transforms ("[use_photos]" off: every near patch the plain mapping),
    /// then the marks.
    void terrain_assign_photos();
    /// After a LOD update: the coverage, the plain mapping back on patches
    /// that lost their photo, then loads the photos now shown and releases
    /// those no longer shown.
    void terrain_load_photo_textures();
    /// Releases every photo and forgets the list; harmless when repeated.
    void terrain_release_photos();

    Material material;                                ///< white, power 50 (flat-water passes)
    TextureHandle land_textures[kLandTextureLevels];  ///< the land's class textures (not owned)
    TextureHandle dense_texture;                      ///< the land's detail class texture (not owned)
    /// Bumped by the land whenever it fills or relights dense_texture: its copies are made again.
    uint32_t dense_generation = 0;

    // ---- The detail texture halved (renderer) ----
    static constexpr int kDenseCopies = 3;  ///< copies of dense_texture halved 1, 2 and 3 times
    static constexpr int kDenseLayersPerFrame = 4;  ///< layers of a copy made a frame
    TextureHandle dense_copies[kDenseCopies];        ///< arrays (owned); one is drawn only once complete
    TextureHandle dense_copies_of;                   ///< the detail texture the copies are of
    uint32_t dense_copies_generation = 0;            ///< its dense_generation then
    int32_t dense_copies_made = 0;                   ///< complete copies, 0..kDenseCopies
    int32_t dense_copy_layers = 0;                   ///< layers of the next copy made so far
    /// Makes the next few layers of the detail texture's halved copies (starting
    /// over when the texture or its generation changed); nothing where it is
    /// no array or cannot be read.
    void terrain_make_dense_copies();
    /// Releases the halved copies; harmless when repeated.
    void terrain_release_dense_copies();
    std::unique_ptr<TerrainPatch[]> near_patches;     ///< near_count^2, row-major (i * near_count + j)
    std::unique_ptr<TerrainPatch[]> outer_patches;    ///< outer_count^2; the centre slot is never built
    int32_t cells_per_patch = kCellsPerPatch;
    int32_t near_count = kNearPatches;
    int32_t outer_count = kOuterPatches;
    int32_t col_offset = 0, row_offset = 0;  ///< near-grid cell to grid column and row (each LOD update)
    float cell_size = 30.0f;                 ///< metres
    float lod_factor = 2.8f;                 ///< "[land_res]": step distances scale with it
    float patch_length = 960.0f;             ///< cells_per_patch x cell_size, metres
    float look_ahead = 7200.0f;              ///< "[use_offset]" look-ahead distance, metres
    int32_t cols = 0, rows = 0;              ///< size of the land's grid
    const int16_t* heights = nullptr;        ///< the land's grid (not owned)
    uint8_t* class_map = nullptr;            ///< the land's class map (not owned); bit 7 a photo cell
    int32_t class_slices = kTextureSlices;   ///< depth of the class volume textures
    int32_t land_texture_size = 0;           ///< side of land_textures[0]'s slices, texels (0: unknown)
    float west = 0, south = 0, east = 0, north = 0;  ///< bounds of the land's grid, degrees (0 without one)
    bool rebuild = false;                    ///< the next frame move runs the LOD update
    int32_t lod_updates = 0;                 ///< LOD updates run so far

    // ---- Renderer: the passes that draw the patches (main thread) ----
    /// Main pass. all: the outer ring, then every near patch with the layered
    /// programs, detail, object shadow and photos as the pass flags say; not
    /// all: the step-1 near patches' land lists alone, fixed function.
    void terrain_render(bool all);
    /// The main pass's near patch quarters that touch cover_footprints, placed as terrain_render(true)
    /// places them, with the depth programs: their depth under the device's current colour
    /// and stencil states, without their textures.
    void terrain_render_depth();
    /// Main pass under water: all: every patch's water list; otherwise the
    /// step-1 near patches (with the dense detail when "[use_dense_txt]"),
    /// then the caustics when the pass has them.
    void terrain_render_under_water(bool all);
    /// The sea's refraction picture: the water lists fogged towards the lit sea colour.
    void terrain_render_refraction(bool all);
    /// The caustic pattern added over the step-1 near patches' water lists.
    void terrain_render_caustics();
    /// The water lists flattened to the water level in the sea's colour.
    void terrain_render_flat_water(bool all);
    /// The water lists at the water level, drawn with the sea's own programs and constants.
    void terrain_render_flat_water_shaded(bool all);
    /// The water lists flattened in the map's water colour (map and chart pictures).
    void terrain_render_flat_water_map();
    /// Sun, fog and detail constants and the layered vertex program with vertex fog.
    void terrain_begin_shader_pass();
    /// Table fog again, no vertex program.
    void terrain_end_shader_pass();
    /// Takes the six program numbers the device can run (0 for the others).
    void terrain_create_shaders();

    int32_t photo_count = 0;                    ///< photos listed, 0..kMaxPhotos
    int32_t clip_photos = 0;                    ///< "[clip_photos]": photos only on patches wholly inside them
    TextureHandle photo_textures[kMaxPhotos];   ///< empty until a near patch shows the photo
    char photo_names[kMaxPhotos][kPhotoNameSize] = {};  ///< files inside the scenery folder
    int32_t photo_rect[kMaxPhotos][4] = {};     ///< west column, south row, east column, north row
    std::unique_ptr<int32_t[]> photo_of_patch;  ///< near_count^2: 0 or photo index + 1 (only with photos)

    uint32_t refraction_vertex_program = 0;     ///< 0 or kRefractionVertexProgram
    uint32_t layered_vertex_program = 0;        ///< 0 or kLayeredVertexProgram
    uint32_t refraction_pixel_program = 0;      ///< 0 or kRefractionPixelProgram
    uint32_t refraction_fogged_program = 0;     ///< 0 or kRefractionFoggedPixelProgram
    uint32_t layered_pixel_program = 0;         ///< 0 or kLayeredPixelProgram
    uint32_t layered_shadow_pixel_program = 0;  ///< 0 or kLayeredShadowPixelProgram
    uint32_t land_class_pixel_program = 0;      ///< 0 or kLandClassPixelProgram
    uint32_t depth_pixel_program = 0;           ///< 0 or kLandDepthPixelProgram
    uint32_t depth_vertex_program = 0;          ///< 0 or kLandDepthVertexProgram
    uint32_t issue_vertex_program = 0;          ///< set with issue_program: the vertex program they use
    uint32_t issue_program = 0;                 ///< set: the main pass's draws all use it, untextured
    static constexpr int kMaxCovers = 64;       ///< entries of cover_footprints
    /// The ground of the opaque decals of the main pass: the near patches' quarters
    /// within a metre of it are those terrain_render_depth draws, and the main pass
    /// draws them with the device's stencil test (others without).
    CoverFootprint cover_footprints[kMaxCovers];
    int32_t cover_count = 0;                    ///< footprints in use; 0: no cover
    /// The main pass left its cover marks in the stencil: the decals' own shaded draws,
    /// which paint exactly the marked pixels, clear them (see land_cover_marks_clearing).
    bool cover_marks_left = false;
    /// What the patches' hidden_water marks were last found for: the eye, the
    /// view's directions, the water level and the LOD update they followed.
    struct HiddenWaterKey {
        Vec3 eye;
        ViewSector view;
        float water_level = 0;
        int32_t lod_updates = -1;
        bool operator==(const HiddenWaterKey&) const = default;
    };
    HiddenWaterKey hidden_water_key;
    /// 0 or land_class_pixel_program_number(classes), by classes - 1.
    uint32_t land_class_programs[kCornerClassKinds] = {};
    /// 0 or layered_pixel_program_number(shadow, classes, coverage), by shadow, classes - 1 and coverage.
    uint32_t layered_programs[kLandShadowKinds][kCornerClassKinds][3] = {};
};

// ---- Scenery objects ----

inline constexpr int32_t kMaxObjectRecords = 1048576;  ///< records the object table may hold
inline constexpr int kObjectNameSize = 40;             ///< record name buffer (39 characters)
inline constexpr int kObjectValues = 7;                ///< numbers of an object-list entry
inline constexpr int kMaxObjectListDepth = 6;          ///< deepest relative include read
inline constexpr int kMaxObjectListChain = 32;         ///< object lists open at once along an include chain
inline constexpr int kObjectCommentLength = 255;       ///< comment characters looked at
inline constexpr size_t kMaxObjectListFile = size_t{96} << 20;  ///< largest object list read, bytes
inline constexpr size_t kObjectFolderSize = 256;          ///< folder path of the lists being read
inline constexpr float kObjectValueLimit = 1.0e7f;     ///< largest magnitude of a number in an object list
/// List files one top-level read opens (a list with its includes and the
/// sub-sceneries' lists of its name), an include read again counted again.
inline constexpr int32_t kMaxObjectListFiles = 65536;
/// Lines one top-level read reads: four per table entry, so thinned automatic
/// lists with their comments still fill the table.
inline constexpr int64_t kMaxObjectListLines = 4 * int64_t{kMaxObjectRecords};
/// Bytes of lists one top-level read reads: four of the largest list.
inline constexpr int64_t kMaxObjectListBytes = 4 * int64_t{kMaxObjectListFile};

/// Where the object reader takes its list files from: the disk, unless a
/// test or a fuzz target hands a folder of lists over in memory.
class ObjectListSource {
public:
    virtual ~ObjectListSource() = default;
    /// The whole file at the content path `path` in `out`; false when there is none.
    virtual bool read(const char* path, std::vector<uint8_t>& out) = 0;
};

/// What one top-level read of an object list (the automatic list or the
/// user's, with their includes and the sub-sceneries' lists of that name) may
/// still read. Includes may fan out (a file naming another many times, each
/// naming the next), so the reads are bounded as a whole; once spent, the read
/// keeps what it has. Each top-level read starts with the whole budget.
struct ObjectListBudget {
    int32_t files = kMaxObjectListFiles;  ///< list files left to open
    int64_t lines = kMaxObjectListLines;  ///< lines left to read
    int64_t bytes = kMaxObjectListBytes;  ///< bytes of list files left to read
    bool spent = false;                   ///< a limit was reached (logged once)
};
inline constexpr int kMaxRunways = 1024;               ///< rows of the runway table
inline constexpr int kMaxMapLights = 1023;             ///< rows of the map-light table
inline constexpr int kMaxTileEntries = 2048;           ///< entries of a tile object list used
inline constexpr int32_t kMaxRandomThermals = 1024;    ///< random thermals kept about the camera
inline constexpr int32_t kMaxStripRows = 4096;         ///< rows of a road, track or surface strip
inline constexpr int32_t kMaxStripColumns = 1024;      ///< columns of a surface strip
inline constexpr int32_t kMaxLineLights = 16384;       ///< lights of one laid line or runway
inline constexpr const char* kObjectLightTexture = "graphics\\light.dds";

/// What an object-list name makes: the first of these, in this order, whose
/// text the name holds (a plain, case-sensitive substring search). The
/// tags in brackets come first, then weapon sites and beacons, then the kind
/// words of media files; from `beacon` on, the node is made from the media
/// file the name finds.
enum class ObjectKind : uint8_t {
    model,        ///< none of the others, nor ".wav": a mesh
    fire,         ///< "[Fire]": a burning smoke column
    smoke,        ///< "[Smoke]": a chimney's smoke column
    light,        ///< "[Light]": a point light, at night or in design mode
    path,         ///< "[Path": a line of lights, at night or in design mode
    light_array,  ///< "[LightArray]": lights scattered over an area, at night or in design mode
    blink,        ///< "[Blink]": a blinking light sprite
    light_decal,  ///< "[Decal": a light sprite
    beam,         ///< "[Beam]": a turning light beam
    thermal,      ///< "[Thermal]": a thermal, by day or in design mode
    weapon,       ///< ".wpn": a ground weapon site
    beacon,       ///< ".def": a beacon read from its file
    array,        ///< "array": copies of a sprite, scattered or in a line
    decal,        ///< "decal": a textured sprite
    patch,        ///< "patch": a ground surface
    runway,       ///< "runway": a ground surface with runway lights
    road,         ///< "road": a road strip with road lights
    track,        ///< "track": a track strip
    group,        ///< "group": a frame hierarchy
    anim,         ///< "anim": an animated model
    floater,      ///< "float": a model floating on the water
    sound,        ///< ".wav": a sound
};

/// Words of an object name that change how its kind is made or where its
/// record is counted, each found anywhere in the name.
enum ObjectWord : uint32_t {
    kWordFixed = 1u << 0,      ///< "fixed": arrays and decals do not sway, groups keep their own heights
    kWordWater = 1u << 1,      ///< "water": an array's copies may stand under water
    kWordLine = 1u << 2,       ///< "line": an array laid along a line
    kWordWindsock = 1u << 3,   ///< "windsock": a model turned by the wind
    kWordWindvane = 1u << 4,   ///< "windvane": a model turned by the wind
    kWordSurface = 1u << 5,    ///< "surface": a model draped on the ground
    kWordSpin = 1u << 6,       ///< "spin": a model spinning about its own axis
    kWordNight = 1u << 7,      ///< "night": a self-lit model
    kWordDark = 1u << 8,       ///< "dark": a runway or road without lights
    kWordStrobe = 1u << 9,     ///< "Strobe]": a path of strobe lights
    kWordVasi = 1u << 10,      ///< "VASI]": a path of approach-slope lights
    kWordPlainDecal = 1u << 11,  ///< "[Decal]": the light sprite whose red or green reaches the map
    kWordRunway = 1u << 12,    ///< "runway": a row of the runway table, whatever the kind
    kWordPatch = 1u << 13,     ///< "patch": clears automatic objects from its square
    kWordList = 1u << 14,      ///< ".txt": an included object list
    kWordAbsolute = 1u << 15,  ///< "abs_": an include placed by its own positions
};

/// An object name's kind, words and colour tag, decided once when the name
/// is read or given (sort_object_name) and kept with the entry.
struct ObjectSort {
    ObjectKind kind = ObjectKind::model;
    uint32_t words = 0;  ///< ObjectWord bits
    /// The last of the colour tags "Red]", "Green]", "Blue]", "White]" (in
    /// that order) the name holds, 1..4; 0: none.
    uint8_t colour_tag = 0;
    bool decided = false;  ///< set by sort_object_name; a record added without it is sorted then
    bool has(ObjectWord w) const { return (words & w) != 0; }
};

/// The kind, words and colour tag of an object name (see ObjectKind).
ObjectSort sort_object_name(const char* name);
/// The colour (0..1, alpha 1) of a sort's colour tag; false when it has none.
bool object_tag_colour(const ObjectSort& sort, float out[4]);

/// One placed object of the scenery (see the object-list comment below).
struct SceneryObjectRecord {
    char name[kObjectNameSize] = {};  ///< kind tag and/or media name; empty: deleted
    ObjectSort sort;                  ///< of the name, set when the record is added or renamed
    float v[kObjectValues] = {};      ///< x, z (scenery metres), height, then by kind
    float geo_lon = 0, geo_lat = 0;   ///< as read, degrees (top-level files only)
    SceneFrame* node = nullptr;       ///< the node made from it (owned by a land frame)
    SceneFrame* lights = nullptr;     ///< its runway or road light array (owned by transps_frame)
    int32_t list_line = -1;           ///< entry index in the main "auto_objects.txt"; -1 otherwise
    int32_t user_line = -1;           ///< line index in the scenery's own "objects.txt" that placed it; -1 otherwise
    int32_t made = -1;                ///< index of its node's line as made in LandObject::made_lines; -1: none
    uint8_t automatic = 0;            ///< from a file whose name holds "auto"
    uint8_t sub_scenery = 0;          ///< from a sub-scenery's list (never saved in "objects.txt")
};

/// One entry of an object list: name and seven numbers.
struct ObjectEntry {
    char name[kObjectNameSize] = {};
    float v[kObjectValues] = {};
    double at[2] = {};  ///< v[0] and v[1] as written: a top-level list's degrees to the millimetre
};

/// What one line of an object list is.
enum class ObjectLine : uint8_t {
    comment,    ///< first character below 'A' (blank lines too)
    entry,      ///< a name and seven numbers in `out`
    refused,    ///< an entry that is skipped (logged): unsafe name, number out of range
    malformed,  ///< a number missing or unreadable, or a NUL: the line is skipped (logged)
};

class FaultLines;

/// Reads one line of an object list (without its line end). Names without
/// brackets are lower-cased, names over 39 characters cut (logged); numbers
/// must be finite and within kObjectValueLimit. `imported` is set by a comment
/// holding "Imported Scenery". With `faults`, a fault is logged only while
/// `faults` shows it; without, always.
ObjectLine parse_object_line(const char* line, size_t length, ObjectEntry& out, bool& imported,
                             FaultLines* faults = nullptr);

/// The nested transform of an entry read through an include placed at p
/// (position, height, rotation from east towards north, three scales).
void transform_nested_entry(ObjectEntry& entry, const float p[kObjectValues]);
/// As transform_nested_entry, for the numbers of an entry of that kind.
void transform_nested_values(ObjectKind kind, float v[kObjectValues], const float p[kObjectValues]);

/// The numbers of one line the writers put out: "%s\t%f\t...".
std::string format_object_line(const char* name, const float v[kObjectValues]);
/// As format_object_line with the first two numbers given in double and
/// written with `decimals` decimals (a geographic line's 8 keep a millimetre).
std::string format_geo_object_line(const char* name, double first, double second, const float v[kObjectValues],
                                   int decimals);
/// Decimals of a saved list's longitude and latitude.
inline constexpr int kGeoLineDecimals = 8;

/// Multiplies the lengths and counts of a tile-list entry by s, by its kind.
void rescale_tile_entry(ObjectEntry& entry, float s);

/// A node turned back into an object line (LandObject::land_encode_object).
struct EncodedObject {
    char name[kObjectNameSize] = {};       ///< the line's name
    float v[kObjectValues] = {};           ///< v[2]..v[6] of the line (v[0], v[1] unused)
    float x = 0, z = 0;                    ///< scene position
    double longitude = 0, latitude = 0;    ///< degrees
    float relative_x = 0, relative_z = 0;  ///< metres from the camera
    float tile_u = 0, tile_v = 0;          ///< fraction of the texture tile, east and north
};

// ---- The land ----

/// One scenery folder found by the scan.
struct SceneryListing {
    char name[kSceneryNameSize] = {};
    float west = 0, south = 0, east = 0, north = 0;  ///< bounds, degrees
};

/// The scene's land. See the file comment.
class LandObject;
/// The main pass's terrain above water when opaque ground decals are in view: the
/// pixels they will paint are left unshaded, with the same picture and depth. False,
/// with nothing drawn, when no decal qualifies or the device has no stencil.
[[nodiscard]] bool land_render_terrain_covered(LandObject& land);

/// While it lives, the draws made clear the cover marks that land_render_terrain_covered
/// left wherever they rasterise, depth test passed or not, and change nothing else; the
/// stencil states it set are put back at its end. Nothing at all when no marks were left.
class LandCoverMarksClearing {
public:
    LandCoverMarksClearing(RenderDevice* device, Terrain& terrain);
    ~LandCoverMarksClearing();
    LandCoverMarksClearing(const LandCoverMarksClearing&) = delete;
    LandCoverMarksClearing& operator=(const LandCoverMarksClearing&) = delete;

private:
    static constexpr int kStates = 8;
    RenderDevice* device_ = nullptr;
    uint32_t saved_[kStates] = {};
};

class LandObject final : public Land {
public:
    /// land_construct.
    LandObject();
    /// land_destruct: land_release, then the terrain.
    ~LandObject() override;
    LandObject(const LandObject&) = delete;
    LandObject& operator=(const LandObject&) = delete;

    // ---- Lifecycle, folders, update, queries and loading jobs (See: Land) ----
    void land_scan_sceneries() override;
    void land_init() override;
    void land_update() override;
    void land_release() override;
    void land_restore_render_textures() override;
    void land_geo_to_scene(float longitude, float latitude, float& x, float& z) override;
    void land_geo_to_map_pixel(float longitude, float latitude, int32_t& column, int32_t& row) const override;
    void ground_height(float x, float z, float& height) override;
    void ground_height_normal(float x, float z, float& height, Vec3& normal) override;
    void ground_normal(float x, float z, Vec3& normal) override;
    void height_on_textures(float x, float z, uint32_t mask, float& height) override;
    bool texture_class_near(uint32_t mask, float radius) override;
    bool water_near(float radius) override;
    bool ray_hit_plant(const Vec3& direction, const Vec3& origin, float threshold, float& distance) override;
    void scene_to_geo(float& longitude, float& latitude, float x, float z) override;
    bool land_map_places(MapPlaces& out) const override;
    int32_t land_map_object_count() const override { return record_count; }
    bool land_map_object(int32_t i, float& longitude, float& latitude, MapObjectKind& kind) const override;
    float land_grid_height(float column, float row) const override;
    void shift_terrain_origin(const Vec3& shift) override;
    void land_load_scenery(const char* name) override;
    void land_read_place_lists() override;
    void land_update_terrain_detail() override;
    float* land_detail_factor() override;
    int32_t land_scenery_count() const override;
    bool land_scenery_entry(int32_t i, const char*& name, float& west, float& south, float& east,
                            float& north) const override;

    // ---- Render passes (See: Land) ----
    void land_render_terrain() override;
    void land_render_terrain_refraction() override;
    void land_render() override;
    void land_render_shadow_casters() override;
    void land_render_footprint() override;
    void terrain_render(bool all) override;
    void terrain_render_flat_water_map() override;
    void terrain_render_flat_water(bool all) override;
    void terrain_render_flat_water_shaded(bool all) override;

    // ---- Vegetation ----
    /// One array node a vegetation row, hung in `managed_frame`, then placed
    /// (without the footprint when `with_footprint` is false: off the main thread).
    void land_create_vegetation(bool with_footprint);
    /// The node of row i hung in `managed_frame`, not yet placed (nothing for
    /// i outside the rows); true when made.
    bool land_make_vegetation_node(int i);
    /// The node of row i made and placed on its classes off the last
    /// footprint render (main thread: it locks the footprint); true when made.
    bool land_create_vegetation_array(int i);
    /// Every array again on ground of its classes and off the footprint; nothing with "[use_plants]" off.
    void land_place_vegetation(bool with_footprint);
    // See: Land
    void land_place_vegetation() override { land_place_vegetation(true); }
    void terrain_assign_photos() override { terrain.terrain_assign_photos(); }
    int32_t terrain_count_triangles() override { return terrain.terrain_count_triangles(); }
    void land_object_counts(int32_t& total, int32_t& created) override;
    /// The arrays' frame moves (copies left behind go ahead of the camera), off the footprint.
    void land_move_vegetation();
    /// Releases every array node; no rows remain.
    void land_free_vegetation();

    // ---- The tables of "scenery.txt" edited live (See: Land) ----
    float land_cell_size() const override { return cell_size; }
    int32_t land_texture_class_count() const override { return textures.class_count; }
    bool land_texture_class(int32_t i, LandTextureClass& out) const override;
    bool land_set_texture_class(int32_t i, const LandTextureClass& c) override;
    bool land_remove_texture_class(int32_t i) override;
    void land_apply_texture_classes() override;
    int32_t land_vegetation_array_count() const override { return textures.array_count; }
    bool land_vegetation_array(int32_t i, LandVegetationArray& out) const override;
    bool land_set_vegetation_array(int32_t i, const LandVegetationArray& a) override;
    bool land_remove_vegetation_array(int32_t i) override;
    bool land_reload_scenery_txt() override;
    bool land_save_scenery_txt(bool with_texture_map) override;

    /// Chooses the smallest listed scenery strictly around the camera and
    /// switches to it keeping the camera's place; unloads when none holds it.
    void land_select_scenery_at_camera() override;
    /// The load sequence of a scenery folder (loading worker); texture classes
    /// and textures are reloaded when either scenery has its own "scenery.txt"
    /// or none is loaded.
    void land_load(const char* name);
    /// The load sequence with the texture reload decided by the caller.
    void land_load(const char* name, bool reload_textures);
    /// Forgets the scenery: no grid, flat-earth conversions, origin x and z 0.
    void land_unload() override;
    /// Empties what the land holds for the current scenery; with_textures also
    /// the texture tables and volume textures.
    void land_clear(bool with_textures);

    // ---- Elevation ----
    /// Reads the header and grid of the current scenery, rows stretched; false on any fault.
    [[nodiscard]] bool land_load_dem(std::string* why = nullptr);
    /// The water-depth fill, unless the grid holds depths.
    void land_apply_water_depth();
    /// Hands the grid, class map, cell size and textures to the terrain and the hub.
    void land_pass_grid_to_terrain();
    /// Clears the terrain's grid and texture members.
    void land_detach_grid_from_terrain();

    // ---- Ground queries (scene coordinates; heights are scene y) ----
    /// Ground height at (x, z); the outside height off the grid.
    float land_height_at(float x, float z) const;
    /// Ground height and smoothed unit normal at (x, z).
    float land_height_normal_at(float x, float z, Vec3& normal) const;
    /// Unit normal of the grid triangle at (x, z); straight up off the grid.
    Vec3 land_normal_at(float x, float z) const;
    /// Ground height where the cell's class is in mask (bit k class k) and the
    /// footprint is clear; kOffClasses elsewhere.
    float land_height_on_classes(float x, float z, uint32_t mask) const;
    /// A cell of a class in mask within the square of half-size radius about the camera.
    bool land_class_near_camera(uint32_t mask, float radius) const;
    /// A cell below the sea level within that square, or the square leaves the grid.
    bool land_water_near_camera(float radius) const;

    // ---- Geographic conversions ----
    /// Scenery metres of a geographic point (no floating origin).
    void land_geo_to_scenery_metres(float longitude, float latitude, float& x, float& z) const;
    /// Geographic position of a scene point.
    void land_scene_to_geo(float& longitude, float& latitude, float x, float z) const;
    /// Geographic position of a point in scenery metres; false (outputs
    /// untouched) while no scenery is active.
    bool land_scenery_metres_to_geo(float& longitude, float& latitude, float x, float z) const;
    /// The two conversions an object list's position goes through, in double
    /// precision: a float degree steps 0.42 m at 45 degrees north, while what a
    /// user placed must come back within a few centimetres.
    void land_precise_geo_to_scenery_metres(double longitude, double latitude, float& x, float& z) const;
    void land_scene_to_precise_geo(double& longitude, double& latitude, float x, float z) const;

    // ---- Texture classes and land textures ----
    /// Reads the first "scenery.txt" the media lookup finds into `textures`.
    [[nodiscard]] bool land_read_scenery_txt();
    /// Writes "scenery\<current>\scenery.txt" from `textures`.
    void land_write_scenery_txt();
    /// Builds the class map from the grid and the texture classes.
    void land_assign_texture_classes();
    /// Writes "txt.bmp" of the current scenery.
    void land_write_texture_map();
    /// Reads "txt.bmp" of the current scenery into the class map.
    [[nodiscard]] bool land_read_texture_map();
    /// Packs the class images into the five land volume textures.
    bool land_load_textures() override;
    /// Packs the "dense_" detail images into the dense volume texture.
    bool land_load_dense_textures() override;
    /// Bakes the sun's relighting into the six volume textures.
    void land_apply_bump() override;

    // ---- Topographic map and place lists ----
    /// Makes "map.jpg" and "topo.jpg" unless both exist; false when it could not.
    bool land_make_topo_map();
    /// Reads the four place lists of the current scenery.
    void land_read_lists();
    /// Rewrites "locations.txt" when the load added locations, keeping the lines it did not read.
    void land_write_locations();
    /// Appends a location (degrees, heading radians) to the list and the file;
    /// false outside a scenery, with a full list or within kSameSpotDegrees of one.
    bool land_append_location(float longitude, float latitude, float heading) override;
    /// Appends a title to the list and the file; as land_append_location.
    bool land_append_title(float longitude, float latitude, const char* text) override;

    // ---- Scenery objects (reached through the loading jobs) ----
    bool land_read_auto_objects() override;
    void land_read_objects() override;
    void land_generate_auto_objects() override;
    void land_release_objects() override { land_clear_object_nodes(); }
    void land_create_visible_objects() override { land_instantiate_objects(); }
    void land_place_waypoint_markers() override;
    bool land_save_objects_txt() override;
    bool land_save_abs_file(const char* file) override;
    bool land_save_rel_file(const char* file) override;
    bool land_write_temp_objects() override;
    bool land_save_tile_file() override;
    SceneFrame* land_make_object(const char* name, const float values[7], float x, float z) override;
    bool land_object_line(const SceneFrame& node, char* name, size_t size, float values[7]) const override;
    bool land_rebuild_strip(SceneFrame& visual) override;
    void land_lay_light_line(SceneFrame& array, float heading, float spacing, float length) override;
    void land_clear_objects() override;
    bool land_read_object_file(const char* file) override;
    bool land_tile_list_name(char* out, size_t size) const override { return land_tile_file_name(out, size); }

    // ---- Object lists ----
    /// Appends the entries of one object list of the current scenery (or of
    /// `object_folder`) and of its includes; depth 0 reads geographic
    /// positions. False above kMaxObjectListDepth, for a file already open
    /// along the include chain, or a file that cannot be read.
    bool land_read_object_list(const char* file, int depth, float accumulator);
    /// The load sequence's object lists: the automatic list (made first when
    /// it cannot be read) with "[use_auto_obj]", then "objects.txt"; each with
    /// the sub-sceneries' lists of the same name. Each of the two reads has
    /// its own ObjectListBudget.
    void land_read_object_lists();
    /// Reads the named list of every sub-scenery (a folder with '_' in the
    /// scenery folder); file names of its records get the folder in front.
    void land_read_sub_sceneries(const char* file);
    /// Blanks automatic records that lie on a runway or patch.
    void land_clear_auto_objects_on_runways();
    /// Appends a record (the table grows on demand); false when full.
    bool land_add_object_record(const SceneryObjectRecord& record);
    /// Empties the record, runway, location, title and map-light tables.
    void land_clear_object_table();
    /// Releases every object node (the three object frames' children).
    void land_clear_object_nodes();
    /// Blanks every record whose node is `node` (the editor deleted it).
    void land_forget_object(SceneFrame* node) override;
    /// Adds a location unless one lies within kSameSpotDegrees or the list is full.
    bool land_add_location(float longitude, float latitude, float heading);

    // ---- Object nodes ----
    /// Nodes for the records within "[objects_max]" of the camera, releases
    /// those out of range, then random thermals and waypoint markers.
    void land_instantiate_objects();
    /// Keeps the line of a user record's new node as made (once per record).
    void note_made_line(SceneryObjectRecord& rec);
    /// The user list as a save writes it: each line as read unless the user
    /// edited or deleted what it placed, then the objects added since.
    std::string land_user_list() const;
    /// Keeps the random thermals about the camera (needs the sky's thermals).
    void land_spawn_random_thermals() override;
    /// The node of one record at scene (x, z); null when its kind makes none now.
    SceneFrame* land_make_object_node(SceneryObjectRecord& record, float x, float z);
    /// The light array of a runway or road record, or null.
    SceneFrame* land_make_strip_lights(const SceneryObjectRecord& record, float x, float z);

    // ---- Saving objects ----
    /// A node's line: name, position and values as its kind reads them back;
    /// false for a node with a non-finite value or no name.
    bool land_encode_object(const SceneFrame& node, EncodedObject& out) const;
    /// The user's nodes of the three object frames (not automatic, not made
    /// by the land, not of a sub-scenery), in frame and child order.
    std::vector<const SceneFrame*> land_user_nodes() const;
    /// The user nodes the editor holds selected, or all of them when none is.
    std::vector<const SceneFrame*> land_selected_nodes() const;
    /// The texture class of the cell under the camera; -1 off the grid.
    int32_t land_class_under_camera() const;
    /// "<base>.txt" for the image of the class under the camera; false off the grid.
    bool land_tile_file_name(char* out, size_t size) const;

    // ---- Roads, tracks and light lines (scene metres about the node) ----
    /// A road (texture path holding "road"), or a patch or runway surface on
    /// a scaled node; heading a (radians from east towards north), width b,
    /// length c, turn d. False (logged) for a width or length of 0 or less.
    bool land_build_road(VisualNode& node, const char* texture, float a, float b, float c, float d);
    /// A track whose running surface lies e above the centre line's ground.
    bool land_build_track(VisualNode& node, const char* texture, float a, float b, float c, float d, float e);
    /// Lights along a line: heading a, spacing b, height c, length d, turn e.
    void land_lay_lights_along_line(SceneFrame& array, float a, float b, float c, float d, float e);
    /// Edge (and centre) lights of a runway: heading a, width b, height c, length d, turn e.
    void land_lay_runway_lights(SceneFrame& array, float a, float b, float c, float d, float e);

    // ---- Automatic objects ----
    /// Cells along a texture tile: max_texture_width / cell size, at least 1.
    int32_t land_tile_cells() const;
    /// Writes the automatic list (the scenery's tile lists repeated over the
    /// grid by class); false when it cannot be written.
    bool land_generate_auto_objects(const char* file);

    // ---- Scenery list ----
    int32_t scenery_count = 0;                    ///< 0..kMaxSceneries, sorted by extent, largest first
    SceneryListing sceneries[kMaxSceneries];
    /// The scenery whose load at the camera failed last (said once): the camera does not
    /// load it again. Empty when none.
    char failed_scenery[kSceneryNameSize] = {};

    // ---- Texture classes and land textures ----
    SceneryTextureTable textures;                 ///< tables of the current "scenery.txt"
    int32_t texture_size = 0;                     ///< side of a class slice, texels
    int32_t slice_count = kTextureSlices;
    TextureHandle land_textures[kLandTextureLevels];  ///< level j: (texture_size >> j)^2 x 16 (owned)
    TextureHandle dense_texture;                  ///< texture_size^2 x 16 (owned)
    float bump_time = 0;                          ///< time of day of the last relighting, hours
    uint8_t textures_loaded = 0;                  ///< the tables and textures belong to a load

    // ---- Vegetation and render passes ----
    uint8_t vegetation_active = 0;                ///< vegetation shows this frame
    SceneFrame* vegetation[kMaxVegetationArrays] = {};  ///< the rows' array nodes (children of managed_frame)
    float vegetation_range = 0;                   ///< largest array_size of the rows, metres
    const uint32_t* footprint_texels = nullptr;   ///< 512 x 512 footprint (centre `footprint_centre`) while locked

    // ---- The terrain ----
    Terrain terrain;

    // ---- Elevation grid ----
    float cell_size = kNoSceneryCellSize;         ///< metres
    float elev_max = 0, elev_min = 0;             ///< from the header, metres
    int32_t columns = 0, rows = 0;
    std::unique_ptr<int16_t[]> heights;           ///< columns x rows, metres above sea level
    std::unique_ptr<uint8_t[]> class_map;         ///< columns x rows texture classes
    uint8_t has_depth = 0;                        ///< the grid holds depths already
    int32_t missing_value = 0;
    float west = 0, east = 0, north = 0, south = 0;  ///< bounds of the loaded scenery, degrees

    // ---- Place lists ----
    int32_t location_count = 0;
    PlacePoint locations[kPlaceListSize];
    int32_t title_count = 0;
    PlaceTitle titles[kPlaceListSize];
    int32_t axis_count = 0;
    PlacePoint axis[kPlaceListSize];
    int32_t allied_count = 0;
    PlacePoint allied[kPlaceListSize];
    int32_t locations_from_file = 0;              ///< locations "locations.txt" gave at the load
    std::string locations_head;                   ///< the lines of "locations.txt" read, as they stand
    std::string locations_tail;                   ///< the lines of "locations.txt" not read

    // ---- Scenery objects ----
    std::vector<SceneryObjectRecord> records;     ///< grows on demand up to kMaxObjectRecords
    int32_t record_count = 0;                     ///< records in use (deleted ones have empty names)
    int32_t in_range_count = 0;                   ///< records in range at the last instantiation
    uint8_t reading_automatic = 0;                ///< the list being read is automatic
    ObjectListBudget list_budget;                 ///< what the current top-level read may still read
    ObjectListSource* list_source = nullptr;      ///< where list files come from; null: the disk
    std::string user_list_text;                   ///< the scenery's own "objects.txt" as last read
    /// Each user record's node as made, encoded before anything moved it: a
    /// save tells the user's edits from what the list gave.
    std::vector<EncodedObject> made_lines;
    uint8_t imported_scenery = 0;                 ///< heights of the list count from altitude 0 over low ground
    char object_folder[kObjectFolderSize] = {};       ///< folder of the lists being read when not the scenery's own
    int32_t runway_count = 0;
    RunwayEntry runways[kMaxRunways];
    int32_t map_light_count = 0;
    MapLight map_lights[kMaxMapLights];

    // ---- Tracking ----
    uint8_t night_at_object_load = 0;             ///< the hub's `night` at the last object load
    Vec3 last_selection{kFarAway, kFarAway, kFarAway};    ///< scenery metres
    Vec3 last_object_load{kFarAway, kFarAway, kFarAway};  ///< scenery metres
    Vec3 last_vegetation{kFarAway, kFarAway, kFarAway};   ///< scenery metres
};

// ---- The earth globe (high-altitude view) ----

inline constexpr float kGlobeEarthRadius = 6366707.0f;  ///< metres
inline constexpr int32_t kGlobeMaxHalf = 24;            ///< largest n: the cap grid is (2n + 1)^2 points
inline constexpr int32_t kGlobeVertexCapacity = 14406;  ///< vertices the globe's buffer holds
inline constexpr int32_t kHaloVertexCapacity = 888;     ///< vertices the halo's buffer holds

/// One globe vertex: the normal is the position itself (not normalised).
struct GlobeVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
inline constexpr uint32_t kGlobeVertexFvf = fvf_xyz | fvf_normal | fvf_tex1;

/// One halo vertex.
struct HaloVertex {
    float x, y, z;
    uint32_t colour;  ///< 0xAARRGGBB
};
inline constexpr uint32_t kHaloVertexFvf = fvf_xyz | fvf_diffuse;

/// The visible cap for one camera place.
struct GlobeCap {
    int32_t n = 0;                ///< half the grid's side in steps
    float centre_distance = 0;    ///< radius + |altitude|, metres
    float horizon_length = 0;     ///< camera to horizon, metres
    float cap_angle = 0;          ///< radians at the centre from below the camera to the horizon
    float scale = 0;              ///< drawing scale: the horizon lies 10 km inside the far plane
    int32_t triangles = 0;        ///< triangles written
};

/// Builds the cap seen from `altitude` metres over (longitude, latitude)
/// degrees, drawn at the scale that puts the horizon 10 km inside `far_distance`:
/// rows of a (2n + 1)-square grid of latitude and longitude steps, rows
/// past a pole left out, longitudes round the whole circle when a pole is in
/// view. Writes at most kGlobeVertexCapacity vertices to `out` (may be null
/// to compute the cap alone).
GlobeCap globe_build_cap(float altitude, float longitude, float latitude, float far_distance, GlobeVertex* out);

/// Writes the halo's two bands of 72 segments between its three rings
/// (864 vertices) and returns the count.
int32_t globe_build_halo(HaloVertex* out);

/// The planet seen from above the low-altitude limit: the textured cap, its
/// halo, and their programs.
class EarthGlobeObject : public EarthGlobe {
public:
    ~EarthGlobeObject() override;
    void earth_globe_create_device_objects() override;
    void earth_globe_update() override;
    void earth_globe_render_halo() override;
    void earth_globe_render() override;
    void earth_globe_release() override;
    void earth_globe_rebuild_mesh() override { earth_globe_build_mesh(); }

    /// Loads the seven images, each after its loading text.
    void earth_globe_load_textures();
    /// Rebuilds the cap around the camera into the vertex buffer.
    void earth_globe_build_mesh();
    /// The programs' constants and the programs.
    void earth_globe_begin_shader_pass();
    /// No programs.
    void earth_globe_end_shader_pass();

    Matrix globe_world, halo_world, scratch;
    TextureHandle earth_mask, earth_night, earth_clouds, earth_text, earth_ripples, earth_smoke;
    TextureHandle earth_dtm;  ///< du/dv bump texture from the relief image
    VertexBufferHandle globe_vertices, halo_vertices;
    uint32_t globe_vertex_program = 0, halo_vertex_program = 0, globe_pixel_program = 0;
    bool textures_loaded = false;
    int32_t triangle_count = 0;
    uint32_t last_build_tick = 0;  ///< `tick` of the last mesh build, ms
    bool built = false;            ///< a mesh has been built since start-up
    int32_t halo_vertex_count = 0;
    float centre_distance = 0, cap_angle = 0, horizon_length = 0;
    float earth_radius = kGlobeEarthRadius;
    float scaled_radius = 0, globe_scale = 0;
};

// ---- Helpers shared by the land's files ----

/// Longest word the text readers keep; longer words are cut.
inline constexpr size_t kTextWordSize = 128;
/// Bytes of a path inside the scenery folder, with the terminator.
inline constexpr size_t kLandPathSize = 256;

/// A read position in a text held in memory.
struct TextCursor {
    const char* p = nullptr;
    const char* end = nullptr;

    TextCursor(const char* text, size_t size) : p(text), end(text + size) {}
    bool at_end() const { return p >= end; }
    /// The next whitespace-separated word, cut to size - 1 characters; false at the end.
    bool next_word(char* word, size_t size);
    /// The next line without its line end (CR LF or LF); false at the end.
    bool next_line(const char*& line, size_t& length);
    /// Skips to just after the next line end.
    void skip_line();
};

/// An integer as atoi reads it, cut to the int32 range.
int32_t leading_int(const char* text);

/// A float truncated toward zero into the int16 range.
int16_t truncate_to_int16(float value);

/// The translation and the forward axis of the hub's camera (zero when none).
Vec3 camera_position(const SceneProxy& proxy);
Vec3 camera_forward(const SceneProxy& proxy);

/// "scenery\<current scenery>\<file>" into out; false when it does not fit.
bool current_scenery_path(char* out, size_t size, const char* file);
/// "scenery\<folder>\<file>" into out; false when it does not fit.
bool scenery_path(char* out, size_t size, const char* folder, const char* file);
/// The geographic position of a record's point in scenery metres; its
/// position as read while no scenery is active.
void object_record_geo(const LandObject& land, const SceneryObjectRecord& rec, float& longitude, float& latitude);
/// The whole file as text; false when missing or unreadable.
bool read_text_file(const char* path, std::string& out);

/// Draws the water lists of the near patches of step 1 with the device's
/// current textures and states (terrain renderer), leaving out the patches and
/// quarters off the device's view and the patches wholly more than `reach`
/// metres of view depth away.
void draw_fine_water_lists(Terrain& terrain, float reach);
/// View depth, metres, beyond which the caustic pattern's fog leaves less than half a
/// level of it (its fog colour is black: nothing is added there).
float caustics_reach();

/// The program number when the device can run it, else 0 (fixed function).
uint32_t runnable_program(RenderDevice* device, uint32_t number);
