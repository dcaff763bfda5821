// The internals of the sky, weather, sea and thermals: the Sky object that computes day and
// night from date, time and place and publishes the light, fog and sky colours
// on the hub; its colour table, sky domes, star field, sun and moon discs and
// precipitation systems; the thermal columns that lift soaring vehicles; and
// the Sea, a tiled FFT wave patch with its far mesh, shading, caustics and
// light shafts, and the foam wakes that hulls leave on it.
//
// Scene axes: x east, y up, z north, metres. Sun and moon directions are an
// elevation above the horizontal and an azimuth from the south, positive
// towards the west, radians. Colours are 0..255 integers or 0..1 floats as
// each member says. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/scene_frame.h"
#include "app/sky_behind_land.h"
#include "environment/environment.h"
#include "platform/fft.h"
#include "platform/render_device.h"

class App;
class SceneProxy;
class LightNode;

/// The textures and world transform a pass drawn after the land finds on the
/// device, kept so that the passes after it find them again.
struct FoundBindings {
    TextureHandle textures[render_max_texture_stages];
    Matrix world;
    /// Takes the device's current textures and world transform.
    void keep(const RenderDevice& d);
    /// Sets them on the device again.
    void put_back(RenderDevice& d) const;
};

// ---- Capacities and constants ----

/// Rows of each section of the colour table.
inline constexpr int kColourRows = 7;
/// Stars read from the star map at most.
inline constexpr int kStarMapMax = 2048;
/// Stars drawn at most.
inline constexpr int kStarDrawLimit = 512;
/// Radius of the star sphere, metres.
inline constexpr float kStarRadius = 32000.0f;
/// Vertices the moon mesh has room for, and the vertices it uses.
inline constexpr int kMoonMeshCapacity = 640;
inline constexpr int kMoonMeshVertices = 384;
/// Vertices of a sky dome's buffer.
inline constexpr int kDomeCapacity = 1200;
inline constexpr int kPlainDomeVertices = 1188;
inline constexpr int kGradedDomeVertices = 1080;
/// Vertices of a precipitation system: line mode (two a streak) and textured mode (three a particle).
inline constexpr int kPrecipLineVertices = 8192;
inline constexpr int kPrecipTexturedVertices = 1024;
/// Vertices of a thermal cone's buffer.
inline constexpr int kThermalVertexCapacity = 48;
/// Scene sound of the rain.
inline constexpr int kRainSceneSound = 2;

// ---- Colour table ----

/// One row of a section of the colour table: colour and alpha 0..255, and the
/// colour key at which the row applies (0 sun at the nadir, 60 at the
/// horizon, 120 at the zenith; keys above 120 only end the last segment).
struct ColourKeyRow {
    int32_t r = 0, g = 0, b = 0, a = 0;
    int32_t key = 0;
};

/// Light, fog and sky colours by the sun's position, and the fog and sky
/// colours far above the cloud base (0..255 each).
struct SkyColourTable {
    ColourKeyRow light[kColourRows];  ///< sun light; alpha drives the star brightness
    ColourKeyRow fog[kColourRows];    ///< fog; alpha drives the sun and moon glare
    ColourKeyRow sky[kColourRows];    ///< sky dome; alpha drives the glow dome
    int32_t high_fog[3] = {};
    int32_t high_sky[3] = {};
};

/// Installs the built-in table (deep blue day, orange sunrise and sunset, dark night).
void sky_default_color_map(SkyColourTable& table);
/// Reads the 23-line colour table text; true when all of it was taken. On
/// false `table` may hold a part of the file: the caller installs the defaults.
/// A wrong or missing tag, a token that is not a whole number, a colour outside
/// 0..255, a key outside 0..480 and a section whose keys make a zero span reject the file.
[[nodiscard]] bool sky_parse_color_map(SkyColourTable& table, const char* text, size_t length);
/// Reads the colour table file (path resolved by the file layer); false when
/// it is missing, larger than 1 MB or malformed.
[[nodiscard]] bool sky_read_color_map(SkyColourTable& table, const char* path);
/// Looks a section up at colour key `key`: red, green, blue and alpha
/// interpolated between the first row keyed above it and the row before it
/// (cyclically), clamped to 0..255. False, and `rgba` unchanged, when no row
/// is keyed above `key`.
bool sky_colour_lookup(const ColourKeyRow (&section)[kColourRows], int32_t key, int32_t (&rgba)[4]);
/// The colour key of a sun elevation (radians): trunc((e / (pi / 2) + 1) x 60).
int32_t sky_colour_key(float sun_elevation);

// ---- Star map ----

/// One star of the star map: size (1 gives a 6.4 m quad on the sphere) and two angles, degrees.
struct StarRecord {
    float size = 0, first_angle = 0, second_angle = 0;
};
/// Reads the star map text: one count (skipped), then records of three
/// numbers while complete ones remain, at most `capacity`. Records with a
/// number that is not finite or out of range (size 0..100, angles within
/// +-360 degrees) are skipped with a log line. Returns the records kept.
int star_map_parse(const char* text, size_t length, StarRecord* out, int capacity);

// ---- Sky domes and star field ----

/// A dome of coloured vertices drawn additively around the camera: the plain
/// sky dome with its skirt, or the graded glow cone pointed at the sun.
class SkyHemisphere {
public:
    SkyHemisphere() = default;
    virtual ~SkyHemisphere();
    SkyHemisphere(const SkyHemisphere&) = delete;
    SkyHemisphere& operator=(const SkyHemisphere&) = delete;

    /// Builds the geometry at scale (sx, sy, sz); false (logged) when the
    /// buffer cannot be made or filled, which leaves the dome empty.
    [[nodiscard]] bool sky_hemisphere_create(float sx, float sy, float sz);
    /// Recolours the vertices (0..1 each); nothing when the packed colour is
    /// the one written last.
    void sky_hemisphere_set_colour(float r, float g, float b, float a);
    /// Draws with `world`; the plain dome with layered fog in fogged passes.
    void sky_hemisphere_render();
    /// Releases the buffer; harmless twice.
    void sky_hemisphere_release();

    bool graded = false;           ///< the graded glow cone instead of the plain dome
    int32_t vertex_count = 0;      ///< vertices in the buffer
    int32_t drawn_vertices = 0;    ///< the leading vertices drawn: the graded cone's rings that get a colour
    Matrix world;                  ///< scale, then the placement the sky gives before each draw
    VertexBufferHandle buffer;     ///< position and colour, 16 bytes a vertex
    uint32_t last_colour = 0;      ///< packed ARGB written last
    uint32_t colour_locks = 0;     ///< buffer locks made by recolouring (a measure for tests)
};

/// Up to kStarMapMax textured star quads on a sphere around the camera.
class StarField {
public:
    StarField();
    virtual ~StarField();
    StarField(const StarField&) = delete;
    StarField& operator=(const StarField&) = delete;

    /// Makes the buffer and reads the star map at `path`; false only when the
    /// buffer cannot be made. A missing map gives an empty field.
    [[nodiscard]] bool star_field_load(const char* path);
    /// Draws the stars turned by `world` around the camera; near the ground
    /// only those above the camera's horizontal plane.
    void star_field_render();
    /// Star tint (0..1 each); visible while any of red, green, blue is non-zero.
    void star_field_set_colour(float r, float g, float b, float a);
    /// Releases the buffer and the texture; harmless twice.
    void star_field_release();

    bool visible = true;              ///< any of the tint's colours is non-zero
    int32_t star_count = 0;           ///< stars read
    int32_t vertices_to_draw = 0;     ///< 6 x min(star_count, draw_limit)
    int32_t draw_limit = kStarDrawLimit;
    float size_factor = 0.0002f;      ///< quad side = size x radius x size_factor
    float radius = kStarRadius;       ///< metres
    Matrix world;                     ///< orientation set by the sky; translation set at drawing
    Material material;                ///< diffuse = ambient = the tint
    VertexBufferHandle buffer;        ///< position and one texture pair, 20 bytes a vertex
    TextureHandle texture;            ///< "graphics\star.dds"
};

// ---- Precipitation ----

/// A cube of particles kept ahead of the camera: rain, hail, snow and
/// under-water particles as camera-facing triangles, or air-flow streaks as
/// coloured lines (red in rising air).
class Precipitation {
public:
    Precipitation() = default;
    virtual ~Precipitation();
    Precipitation(const Precipitation&) = delete;
    Precipitation& operator=(const Precipitation&) = delete;

    /// Makes the buffer and its first particles, the streak times or the
    /// texture (null: none). False when the buffer cannot be made; `count` is
    /// then 0 so that nothing draws.
    [[nodiscard]] bool precipitation_create(const char* texture);
    /// Releases the buffer, the texture and the streak times; harmless twice.
    void precipitation_release();
    /// Keeps the cube ahead of the camera and moves, wraps and respawns the particles.
    void precipitation_update();
    /// Draws the particles in use.
    void precipitation_render();
    /// Line mode: new start times, directions and colours, with `regenerate` also new positions.
    void precipitation_fill_streaks(bool regenerate);
    /// Moves the cube centre by (dx, dy, dz), metres.
    void precipitation_shift(float dx, float dy, float dz);
    /// Vertices in use over the capacity, 0..1.
    float precipitation_get_intensity() const;
    /// Vertices in use from an intensity (clamped to 0..1; NaN gives 0).
    void precipitation_set_intensity(float intensity);

    Matrix volume_matrix;               ///< translation: the cube centre, scene metres
    float previous_offset[3] = {};      ///< target_offset at the end of the last update
    float target_offset[3] = {};        ///< from the cube centre to 1.5 box sizes ahead of the camera
    int32_t* streak_times = nullptr;    ///< line mode: tick (ms) each streak was last set up
    uint32_t last_update_tick = 0;      ///< line mode: tick of the last streak update, ms
    bool line_mode = false;             ///< streaks instead of textured triangles
    int32_t count = 0;                  ///< vertices in use
    float fall_speed = 0;               ///< textured mode: m/s downwards
    float box_size = 1.0f;              ///< half the edge of the cube, metres
    float particle_size = 0.2f;         ///< textured mode: triangle height and base, metres
    VertexBufferHandle buffer;          ///< the particles, positions relative to the cube centre
    TextureHandle texture;              ///< textured mode: the particle picture

private:
    void recentre(float* vertices, int floats_per_vertex);
    void set_up_streak(float* vertex, int s);
};

// ---- Thermal column ----

/// A column of rising air from the ground up to the cloud base, leaning
/// downwind; shown as a turning translucent cone with "[see_thermals]".
class ThermalNode : public SceneFrame {
public:
    /// Type thermal, name "thermal", radii 100 and 200 m, strength 10 m/s.
    ThermalNode();
    ~ThermalNode() override;

    /// See: SceneFrame. Frees the buffer and the texture.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Draws the cone twice, far side first.
    void scene_frame_render() override;
    /// See: SceneFrame. Column height, spread and lean; the cone while shown.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. Triangles of the cone; the children after.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Makes the buffer and the texture and names the node "[Thermal]"; the
    /// caller sets position, radii and strength first. False when the buffer
    /// cannot be made (the lift still works).
    [[nodiscard]] bool thermal_node_load();
    /// Adds this column's vertical air speed at scene point (x, y, z) to lift, m/s.
    void thermal_node_lift_at(float x, float y, float z, float& lift) const;
    /// Box and radius from the cone's vertices.
    void thermal_node_update_bounds();

    float spread = 0;            ///< radius growth per metre of height
    float lean_x = 0, lean_z = 0;  ///< axis drift per metre of height
    float base_radius = 100.0f;  ///< core radius at the base, metres
    float top_radius = 200.0f;   ///< core radius at the column top, metres
    float column_height = 500.0f;  ///< top above the base, metres
    float strength = 10.0f;      ///< vertical air speed at the core, m/s
    float top_offset_x = 0, top_offset_z = 0;  ///< top ring offset from the base, metres
    float scroll_u = 0, scroll_v = 0;  ///< texture offsets
    int32_t vertex_count = 0;    ///< vertices in the cone's buffer
    TextureHandle texture;       ///< "graphics\thermal.dds"
    VertexBufferHandle buffer;   ///< 48 vertices of position and one texture pair
};

/// A new thermal without parent (owned). 0, or kFailure (out null) when memory runs out.
[[nodiscard]] int32_t thermal_node_create(ThermalNode*& out);
/// A new owned thermal added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t thermal_node_create_child(SceneFrame* parent, ThermalNode*& out);
/// Detaches, releases and deletes the thermal and nulls the pointer; nothing for null.
void thermal_node_destroy(ThermalNode*& node);

// ---- Clouds ----

/// Cloud positions of the cumulus field.
inline constexpr int kCloudSprites = 512;
/// 3-D clouds, and puffs of one 3-D cloud, at most.
inline constexpr int kCumulusClouds = 64;
inline constexpr int kCumulusPuffs = 64;
/// Sprite textures ("graphics\cloud0.dds" .. 7) and puff tiles (4 x 4 of "graphics\clouds.dds").
inline constexpr int kCloudSpriteTextures = 8;
inline constexpr int kCloudPuffTextures = 16;
/// Vertices the cloud layer's buffer has room for, and the vertices of its grid.
inline constexpr int kCloudLayerCapacity = 2400;
inline constexpr int kCloudLayerVertices = 2166;

/// Position, normal and one texture pair (XYZ | NORMAL | TEX1), 32 bytes.
struct CloudVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// ---- What of a sprite its texture can colour ----

/// Mip levels a sprite cover keeps; a texture with more keeps the whole rectangle.
inline constexpr int kSpriteCoverLevels = 16;

/// What of a sprite's rectangle its texture can colour: for each mip level k, the
/// rectangle of texture coordinates (0..1, v down) that bilinear reads of the
/// texels with alpha in levels 0..k reach. Outside it every read is transparent,
/// so the alpha test drops the pixel: a quad cut to it draws the same pixels.
struct SpriteCover {
    int32_t levels = 0;              ///< levels measured; 0: unknown, the whole rectangle
    uint32_t width = 0, height = 0;  ///< texels of level 0
    float rect[kSpriteCoverLevels][4] = {};  ///< u0, v0, u1, v1 reached by levels 0..k; empty when u0 >= u1
};

/// Adds the next level (level == c.levels) from its alpha bytes: `texel_bytes`
/// apart in a row, rows `pitch` apart. A level out of order empties the cover.
void sprite_cover_add_level(SpriteCover& c, int level, uint32_t width, uint32_t height, const uint8_t* alpha,
                            size_t texel_bytes, size_t pitch);
/// Measures every level of a texture through read-only locks. False (cover empty)
/// for a format without alpha bytes or a texture that cannot be read.
[[nodiscard]] bool sprite_cover_measure(RenderDevice& d, TextureHandle t, SpriteCover& out);

/// The eye of a view and the size of its pixels, for bounding the mip level a
/// sprite is read at.
struct SpriteView {
    bool bounded = false;          ///< a perspective view: levels can be bounded
    Vec3 eye;                      ///< scene metres
    float pixels_per_tangent = 0;  ///< pixels a unit of view tangent spans, the smaller axis
    float lod_bias = 0;            ///< the sampler's level bias
};
/// The view of a view and projection matrix on a viewport with the sampler's level
/// bias (float bits) and most detailed level; unbounded unless the projection is a
/// perspective one and every level may be read.
SpriteView sprite_view(const Matrix& view, const Matrix& projection, const Viewport& viewport, uint32_t lod_bias_bits,
                       uint32_t max_mip_level);
/// The coarsest level whose reads can reach a sprite centred at `centre` whose
/// texture's u runs along `across` and v along `down` (scene vectors from one side
/// to the other) in the view, with a level to spare; the last level when nothing
/// bounds it.
int sprite_cover_level(const SpriteCover& c, const SpriteView& view, const Vec3& centre, const Vec3& across,
                       const Vec3& down);
/// The cover's rectangle of `level` (u0, v0, u1, v1); false and the whole 0..1
/// rectangle for an unknown level or an empty rectangle.
bool sprite_cover_rect(const SpriteCover& c, int level, float rect[4]);

/// One cloud position of the field, metres from the field centre.
struct CloudSprite {
    float x = 0, y = 0, z = 0;
    float id[3] = {};      ///< each the sprite's index + 0.1; the first, truncated, picks textures and 3-D clouds
    float distance = 0;    ///< to the camera, metres (refreshed each frame)
};

/// One camera-facing puff of a 3-D cloud.
struct CumulusPuff {
    float x = 0, y = 0, z = 0;     ///< offset from the cloud centre, metres
    float dx = 0, dy = 1, dz = 0;  ///< unit direction from the centre (the lighting normal)
    float depth = 0;               ///< view-space z, metres
    int32_t texture = 0;           ///< puff tile 0..15
};

/// A 3-D cumulus cloud: up to 64 puffs on an ellipsoid, drawn far to near.
class CumulusCloud {
public:
    /// Places the puffs (two generator draws each) and builds the puff quad.
    void cumulus_generate_puffs();
    /// Refreshes the puffs' view depths and sorts them far to near.
    void cumulus_sort_puffs();
    /// Draws the puffs with the field's puff textures.
    void cumulus_render(const TextureHandle* puff_textures);

    int32_t puff_count = 40;
    float ex = 1250, ey = 250, ez = 250;  ///< extents, metres
    Vec3 centre{0, 0, 0};                 ///< scene metres
    CloudVertex quad[6] = {};
    CumulusPuff puffs[kCumulusPuffs];
};

/// The fair-weather cumulus at the cloud base: 512 positions on a square
/// field drifting with the wind and wrapped ahead of the camera; the cover
/// says how many show, the nearest few are drawn as 3-D clouds, and those
/// pull gliders up (the cloud suck).
class CloudField {
public:
    CloudField();
    ~CloudField();
    CloudField(const CloudField&) = delete;
    CloudField& operator=(const CloudField&) = delete;

    /// Size, scatter (three generator draws a position) and textures.
    bool cloud_field_load();
    /// Puff size s (metres; non-finite or below 1 taken as 1): sprite quad and every cloud's puffs.
    void cloud_field_set_size(float size);
    /// Shown positions from the cover (0..1; above 1 shows all 512).
    void cloud_field_set_cover(float cover);
    /// Shown positions / 512.
    float cloud_field_get_cover() const;
    /// Sorts all positions by height, highest first.
    void cloud_field_sort_by_height();
    /// Drift, recentring, wrapping, distance order and the 3-D clouds.
    void cloud_field_update();
    /// Draws the field with its fog.
    void cloud_field_render();
    /// Adds the upward suction under the 3-D clouds at scene (x, y, z) to lift, m/s.
    void cloud_field_suck_at(float x, float y, float z, float& lift) const;
    /// Gives the textures back; harmless twice.
    void cloud_field_release();

    Matrix field;                  ///< translation: the field centre, scene metres
    int32_t volumetric_count = 0;  ///< "[volumetric]": nearest positions drawn in 3-D, used up to 64
    CumulusCloud clouds[kCumulusClouds];
    int32_t sprite_count = 0;      ///< shown positions 0..512
    int32_t total = 0;             ///< min(sprite count + volumetric count, 512)
    float half_size = 10000;       ///< half the field's side, metres
    float suck_strength = 0;       ///< "[cloud_suck]"; active above 0.5
    float puff_size = 1000;        ///< "[cloud_size]", metres
    CloudSprite sprites[kCloudSprites];
    CloudVertex sprite_quad[6] = {};
    Material material;
    TextureHandle sprite_textures[kCloudSpriteTextures];
    SpriteCover sprite_covers[kCloudSpriteTextures];  ///< what of each sprite texture can show
    TextureHandle puff_textures[kCloudPuffTextures];
};

/// The high overcast: one textured sheet at "[cloud_high]" drifting with the
/// wind, its picture chosen by the cover in eighths.
class CloudLayer {
public:
    CloudLayer();
    ~CloudLayer();
    CloudLayer(const CloudLayer&) = delete;
    CloudLayer& operator=(const CloudLayer&) = delete;

    /// The 19 x 19 quad grid; false when the buffer cannot be made or filled.
    [[nodiscard]] bool cloud_layer_build();
    /// Eighths from the cover and the picture of that many eighths (none at 0).
    void cloud_layer_set_cover(float cover);
    /// Eighths / 8.
    float cloud_layer_get_cover() const;
    /// Drift with the wind, height, recentring by one quad.
    void cloud_layer_update();
    /// Moves the layer by (dx, dz) metres and its texture the other way, so the picture stays put.
    void cloud_layer_recentre(float dx, float dz);
    /// Draws the sheet.
    void cloud_layer_render();
    /// Releases the buffer and the texture; harmless twice.
    void cloud_layer_release();

    Matrix layer;               ///< translation: the layer position, scene metres
    int32_t texture_index = 0;  ///< eighths; 0: no layer
    int32_t vertex_count = 0;
    float tile = 20000;         ///< side of one quad and the recentring distance, metres
    float texture_step = 0.5f;  ///< texture change per quad
    Material material;
    VertexBufferHandle buffer;
    TextureHandle texture;
};

// ---- The sea ----

/// Grid points on each side of the wave patch.
inline constexpr int kSeaGrid = 64;
/// Doubles in one row of the in-place transform buffers.
inline constexpr int kSeaRow = kSeaGrid + 2;
/// Wave vectors on each side of the spectrum (both bounds inclusive).
inline constexpr int kSeaSpectrum = kSeaGrid + 1;
/// Light shafts under water.
inline constexpr int kSeaShafts = 12;
/// Vertices and indices of the far mesh at most.
inline constexpr int kSeaMeshVertices = 24000;
inline constexpr int kSeaMeshIndices = 64000;
/// Texels of each Fresnel and specular lookup texture.
inline constexpr int kSeaLookupTexels = 1024;
/// Largest "[sea_res]"; the smallest is 1.
inline constexpr float kSeaResMax = 4200.0f;
/// Bytes of a sea mesh vertex (position, normal, colour, two texture pairs).
inline constexpr uint32_t kSeaVertexStride = 44;
/// Vertex format of the sea mesh.
inline constexpr uint32_t kSeaFvf = fvf_xyz | fvf_normal | fvf_diffuse | fvf_tex2;
/// Constant registers the sea sets for its vertex and pixel programs.
inline constexpr int kSeaVertexConstants = 25;
inline constexpr int kSeaPixelConstants = 21;
/// Largest sea state taken, metres.
inline constexpr float kSeaWaveHeightMax = 50.0f;

/// One complex wave amplitude.
struct SeaComplex {
    double re = 0, im = 0;
};

/// A vertex of the far mesh as the sea programs read it.
struct SeaVertex {
    float x, y, z;     ///< metres from the patch origin at the water level
    float nx, ny, nz;  ///< normal, world axes
    uint32_t colour;   ///< opaque white
    float u0, v0;      ///< water texture coordinates
    float foam, unused;  ///< foam factor 0..1
};

/// Ripple texels a pixel spans where the flattened water takes their mean:
/// the coarsest read is at the texture's 32 x 32 level or smaller, the finer
/// ones smaller still, and the water within a level or so of the mean's colour.
inline constexpr float kRippleTexelsPerPixel = 8;

/// The program numbers of one shading mode: FFT mesh or flattened water,
/// with or without reflection and refraction. The flattened water's far pixel
/// program takes the ripples' mean normal where their reads would find it.
struct SeaProgramPair {
    bool fft, reflection, refraction;
    uint32_t vertex, pixel;
    uint32_t far_pixel = 0;  ///< 0 for the FFT mesh
    uint32_t far_dull = 0;   ///< far_pixel without the sun's glint, for frames it cannot show in; 0 for the FFT mesh
    uint32_t calm = 0;       ///< the FFT mesh's pixel program without the foam reads; 0 for the flattened water
    /// The FFT mesh's pixel program with the vertices' foam alone, for frames whose
    /// wakes' picture holds none; 0 for the flattened water.
    uint32_t unwaked = 0;
};
/// The eight modes and their programs.
extern const SeaProgramPair kSeaProgramPairs[8];
/// Orders the far mesh's triangles `in` (`indices` of them) for drawing into
/// `out`: first those that can show foam, then those that cannot, and returns
/// the first group's index count. A triangle cannot show foam when none of its
/// corners has any (`foamy`) and it lies wholly off the wakes' square `area`
/// (centre x, z and half side, metres in the mesh, as the vertex program
/// places the wakes' picture; its border reads no foam), or `area` is null:
/// the wakes' picture holds no foam anywhere. `x`, `z`: the corners' places
/// in the mesh this frame.
[[nodiscard]] int sea_foam_first(const uint16_t* in, int indices, const float* x, const float* z,
                                 const bool* foamy, const float* area, uint16_t* out);
/// The far flattened water's vertex program, one for every mode: it gives the
/// far pixel programs their Fresnel term, read per vertex.
inline constexpr uint32_t kSeaFarVertexProgram = 1334;
/// The exponent of the Fresnel lookup for "[k_fresn]" (taken as 0.25..100, nonsense as 0.25).
[[nodiscard]] float sea_fresnel_exponent(float k_fresn);
/// Whether the far flattened water's glint (its specular lookup, nonzero only
/// where the half vector is within a few degrees of `normal`) can be above 0
/// at any pixel under the horizon of this view and projection, with `sun`
/// (unit, towards the sun), the pixel programs' eye vector lowered by
/// `eye_drop` a metre of view depth, and "[k_fresn]". Conservative: true when
/// it cannot be ruled out.
[[nodiscard]] bool sea_glint_in_view(const Matrix& view, const Matrix& projection, const Vec3& sun,
                                     const Vec3& normal, float eye_drop, float k_fresn);
/// The pair of a mode.
const SeaProgramPair& sea_program_pair(bool fft, bool reflection, bool refraction);

/// The moving sea: a patch of kSeaGrid x kSeaGrid points with a wind-driven
/// wave spectrum, turned into heights, choppy displacements and normals by an
/// inverse FFT every frame while the camera is near the water, tiled over the
/// world for the height queries and drawn as a far mesh that reaches the horizon.
class SeaObject : public Sea {
public:
    /// Defaults, the random tables (msvc_rand seeded with 1) and the shaft offsets.
    SeaObject();
    ~SeaObject() override;
    SeaObject(const SeaObject&) = delete;
    SeaObject& operator=(const SeaObject&) = delete;

    // See: Sea
    void sea_init() override;
    void sea_release() override;
    void sea_update() override;
    void sea_render(int mode) override;
    void sea_render_near() override;
    void sea_height(float x, float z, float& height) override;
    void move_sea_patch(float dx, float dz) override;
    void sea_rebuild() override;
    float sea_wave_height() override { return wave_height; }
    void sea_set_wave_height(float height) override;
    SceneFrame* sea_wake_create(SceneFrame* parent, bool stern, float segment_length, float half_width) override;
    void sea_wake_set_active(SceneFrame& wake, bool active) override;
    void sea_wake_set_head_offset(SceneFrame& wake, float offset) override;

    /// Device objects, shaders, far mesh and spectrum; false when the vertex or
    /// index buffer cannot be made (the rest is then skipped).
    [[nodiscard]] bool sea_create_device_objects();
    /// Cell, patch, amplitude, omega, h0 and the transform plan from the parameters.
    void sea_init_spectrum() override;
    // See: Sea
    SeaSettings sea_settings() override { return {k_bump, k_fresn, choppiness, size_min, sea_res}; }
    void sea_set_settings(const SeaSettings& settings) override;
    int32_t sea_far_mesh_indices() override { return index_count; }
    float sea_patch_length() override { return patch; }
    /// Phillips spectrum at wave vector (kx, kz), rad/m.
    float sea_phillips(float kx, float kz) const;
    /// The spectrum at the sea time, the transforms and the normals.
    void sea_compute_fft();
    /// The distinct frequencies of the transformed half and each one's slot.
    void sea_index_phases();
    /// Normal buffer, height grid and normal grids from the height buffer.
    void sea_compute_normals();
    /// Surface height at scene (x, z), metres.
    void sea_height_at(float x, float z, float& height) const;
    /// Surface height and normal (world axes, not renormalised) at scene (x, z).
    void sea_height_normal_at(float x, float z, float& height, float& nx, float& ny, float& nz) const;
    /// Moves the patch origin by (dx, dz) and wraps it within one patch length of 0.
    void sea_shift_origin(float dx, float dz);
    /// Fills both Fresnel and specular lookup textures from k_fresn.
    void sea_build_lookup_textures() override;
    /// The lookup texels (ARGB) of k_fresn: `below` the surface or above.
    static void sea_lookup_texels(float k_fresn, bool below, uint32_t* texels);
    /// Takes the program pair of the current mode.
    void sea_select_shaders();
    /// Rebuilds the far mesh's vertices and indices.
    void sea_build_far_mesh() override;
    /// Appends one far-mesh vertex (cells).
    void sea_far_mesh_add_vertex(float x, float y, float z);
    /// Refines triangle (a, apex b, c) of the far mesh.
    void sea_far_mesh_split(int a, int b, int c);
    /// Lays every far-mesh vertex onto the FFT results about the camera.
    void sea_update_mesh();
    /// The far mesh's offset on the patch grid, cells, multiples of 16.
    void sea_mesh_offset(int& ox, int& oz) const;
    /// World transform, culling, specular, material of one sea draw.
    void sea_begin_render();
    /// The constant registers of one sea draw (world, camera, fog, light and
    /// colours from the hub); also refreshes the sun direction.
    void sea_fill_constants(float (&vc)[kSeaVertexConstants * 4], float (&pc)[kSeaPixelConstants * 4]);
    /// Vertex and pixel constants, textures and samplers of the current mode.
    void sea_set_shader_constants();
    /// One indexed draw of the far mesh.
    void sea_draw_mesh();
    /// The flattened water: with the mode's far program beyond sea_ripple_range() where it has one.
    void sea_draw_flattened_water();
    /// The far flattened water's unit normal: the ripples' mean bumped by k_bump.
    [[nodiscard]] Vec3 sea_far_normal() const;
    /// The view depth beyond which the ripple texture's reads find little but
    /// its mean: its coarsest read spans kRippleTexelsPerPixel texels a pixel
    /// there. 0 where it is unknown (no camera, no texture).
    [[nodiscard]] float sea_ripple_range() const;
    /// Puts back the states sea_begin_render and the constants changed.
    void sea_end_render();
    /// Caustics frame and texture matrix for the under-water passes.
    void sea_update_caustics();

    // ---- Simulation (metres, seconds, radians) ----
    float size_min = 0;            ///< "[size_min]": added to the wave height for the cell size
    float wave_height = 0.5f;      ///< "[wave_height]": sea state, metres
    float cell = 5.0f;             ///< grid spacing, metres
    float patch = kSeaGrid * 5.0f; ///< patch length = kSeaGrid x cell
    float amplitude = 1.0f;        ///< Phillips amplitude
    float wind_per_cell = 1.0f;    ///< wind speed / cell, 1/s
    float choppiness = 0.5f;       ///< horizontal displacement strength; 0 or less: none
    float k_bump = 1.0f;           ///< "[k_bump]": bump and foam strength
    float k_fresn = 0.5f;          ///< "[k_fresn]": exponent factor of the lookups
    float texture_repeat = 5.0f;   ///< water texture repeats per patch
    bool fft_on = false;           ///< the FFT surface is live
    bool use_refmap = false;       ///< the reflection map is drawn
    bool use_refrac = false;       ///< the refraction map is drawn
    float sea_time = 0;            ///< seconds of wave animation
    float origin_x = 0, origin_z = 0;  ///< patch origin, scene metres
    float altitude_at_cell = 0;    ///< camera altitude at the last cell change with the FFT off
    float sea_res = 2000.0f;       ///< "[sea_res]", 1..kSeaResMax

    float random_amplitude[kSeaGrid][kSeaGrid] = {};  ///< 0..2
    float random_phase[kSeaGrid][kSeaGrid] = {};      ///< 0..2 pi
    float omega[kSeaSpectrum][kSeaSpectrum] = {};     ///< angular frequency, rad/s
    SeaComplex h0[kSeaSpectrum][kSeaSpectrum];        ///< initial spectrum
    SeaComplex ht[kSeaSpectrum][kSeaSpectrum];        ///< spectrum at the sea time (rows 0..31)
    // Mirrored wave vectors share their angular frequency, so each frame turns
    // only the distinct ones into phases: the frequencies of the transformed
    // half (rows 0..31 of omega) once each, and each coefficient's slot among them.
    float phase_omega[kSeaGrid / 2 * kSeaGrid] = {};
    uint16_t phase_slot[kSeaGrid / 2][kSeaGrid] = {};
    int phase_count = 0;
    double phase_cos[kSeaGrid / 2 * kSeaGrid] = {};  ///< cos(omega t) of each slot, this frame
    double phase_sin[kSeaGrid / 2 * kSeaGrid] = {};
    double* heights = nullptr;     ///< kSeaGrid rows of kSeaRow doubles: spectrum in, heights out
    double* displace_x = nullptr;  ///< the same layout: x displacement
    double* displace_z = nullptr;  ///< z displacement
    Vec3 normals[kSeaGrid][kSeaRow];  ///< (-dh/dx part, -dh/dz part, up part), unit
    float height_grid[kSeaGrid][kSeaGrid] = {};  ///< row = z index, column = x index
    float nx_grid[kSeaGrid][kSeaGrid] = {};
    float ny_grid[kSeaGrid][kSeaGrid] = {};
    float nz_grid[kSeaGrid][kSeaGrid] = {};

    // ---- Far mesh and shading ----
    float split_slope = 5.0f;      ///< distance slope of the refinement
    float lead_distance = 40.0f;   ///< cells the mesh centre leads the camera's view
    float mesh_altitude = 0;       ///< camera height above the water at the last build
    float height_in_cells = 0;     ///< mesh_altitude / cell
    uint16_t vertex_count = 0;     ///< far-mesh vertices
    uint16_t index_count = 0;      ///< far-mesh indices
    int32_t grid_x[kSeaMeshVertices] = {};  ///< vertex position in cells
    int32_t grid_z[kSeaMeshVertices] = {};
    float level[kSeaMeshVertices] = {};     ///< coarseness of the last leaf using the vertex
    uint16_t mesh_indices[kSeaMeshIndices] = {};  ///< the far mesh's triangles as built
    float mesh_x[kSeaMeshVertices] = {};    ///< a vertex's place in the mesh this frame, metres
    float mesh_z[kSeaMeshVertices] = {};
    bool foamy[kSeaMeshVertices] = {};      ///< whether a vertex carries foam this frame
    VertexBufferHandle vertex_buffer;
    IndexBufferHandle index_buffer;
    TextureHandle spray_texture;   ///< "graphics\spray.jpg"
    TextureHandle bump_texture;    ///< du/dv of "graphics\water.jpg"
    TextureHandle lookup[2];       ///< Fresnel and specular lookups above and below water
    uint32_t vertex_program = 0, pixel_program = 0;  ///< the pair of the current mode
    uint32_t far_pixel_program = 0;                  ///< the mode's far flattened water, or 0
    uint32_t far_dull_program = 0;                   ///< the same without the glint, or 0
    uint32_t calm_pixel_program = 0;                 ///< the FFT mesh's without foam, or 0
    uint32_t unwaked_pixel_program = 0;              ///< the FFT mesh's without the wakes' picture, or 0
    float ripple_mean[2] = {};                       ///< mean normal x, z of the ripple texture
    uint32_t ripple_side = 0;                        ///< its side in texels; 0 while it is not loaded
    Matrix world;                  ///< patch origin at the water level
    Vec3 sun_direction{0, 1, 0};   ///< towards the sun
    Material material;             ///< white, power 50

    // ---- Caustics and light shafts ----
    float shaft_x[kSeaShafts] = {}, shaft_z[kSeaShafts] = {};  ///< scene metres
    float shaft_u = 0;             ///< texture slide along the shafts, 0..1
    float caustic_drift_x = 0, caustic_drift_z = 0;
    float last_shaft_centre_x = 0, last_shaft_centre_z = 0;
    int32_t caustics_frame = 0;    ///< 0..31
    Matrix caustics_matrix;        ///< texture matrix of the caustics pass

    RealInverseFft2d fft;          ///< one plan per spectrum rebuild, run on the three buffers
};

// ---- Boat wakes ----

/// Cross-sections of a wake strip at most.
inline constexpr int kWakeSections = 25;
/// Vertices of the bow wave's strip (four a cross-section), the larger kind.
inline constexpr int kWakeMaxVertices = 4 * kWakeSections;
/// Indices of the bow wave's 24 quads of two ridges.
inline constexpr int kWakeMaxIndices = 12 * (kWakeSections - 1);

/// Position, colour and one texture pair (XYZ | DIFFUSE | TEX1), 24 bytes.
struct WakeVertex {
    float x, y, z;
    uint32_t colour;  ///< 0xAARRGGBB
    float u, v;
};

/// How one cross-section spreads and fades.
struct WakeSection {
    float vx = 0, vz = 0;  ///< sideways spread velocity, m/s
    float strength = 0;    ///< opacity before the light (1 and above: opaque)
};

/// The foam trail of a hull: a ribbon of up to 25 cross-sections laid behind
/// the hull as it moves, spreading sideways, fading with time and drifting
/// with the water current. The stern wake is one strip; the bow wave is two
/// strips forming a raised ridge on each side. A plain-type child of a
/// vehicle's frame; its vertices are kept in scene coordinates.
class WakeNode : public SceneFrame {
public:
    /// Named "wake"; an empty strip until wake_node_init.
    WakeNode();
    ~WakeNode() override;

    /// See: SceneFrame. Frees the buffers and the texture.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. The strip in scene coordinates: away from the camera as
    /// geometry, near it into the sea-detail picture; never in texture passes.
    void scene_frame_render() override;
    /// See: SceneFrame. wake_node_update, then the base frame move.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. Moves the live vertices by minus the origin shift.
    void scene_frame_shift_origin() override;

    /// The kind's strip at the origin, its buffers and texture ("graphics\wakes.jpg"
    /// or "graphics\wakeb.jpg"). False (the strip stays without geometry) when a
    /// buffer cannot be made.
    [[nodiscard]] bool wake_node_init(bool stern_wake);
    /// One frame: spread, fade and drift the cross-sections, lay the head at the
    /// hull while emitting and a new cross-section every segment length travelled.
    void wake_node_update();
    /// Whether the strip draws in the pass under way.
    bool wake_node_in_this_pass() const;
    /// Copies the first `count` vertices into the vertex buffer.
    void wake_node_upload(int count);

    bool stern = false;          ///< one strip (true) or the bow wave's two
    bool emitting = true;        ///< the head follows the hull and new cross-sections are laid
    Vec3 head_point;             ///< frame position + forward axis x head offset, scene metres
    Vec3 tail_point;             ///< the last live vertex, scene metres
    float speed = 0;             ///< the frame's speed, m/s
    float heading = 0;           ///< the frame's heading, radians
    float lift = 0;              ///< height of the raised vertices above the water, metres
    int32_t vertex_count = 0;    ///< 50 (stern) or 100 (bow) after init
    int32_t segment_count = 1;   ///< live cross-sections, 1..25 while emitting
    float inner_spread = 0.5f;   ///< bow wave: spread of the ridges relative to the outer edges
    float half_width = 0;        ///< half the width of the newest cross-section, metres
    float width_factor = 1.0f;   ///< stern wake: spreading of new cross-sections per m/s
    float segment_length = 0;    ///< metres travelled between cross-sections (> 0)
    float head_offset = 0;       ///< head ahead of the frame's origin along its forward axis, metres
    float texture_offset = 0;    ///< v of the newest cross-section, below 25
    float countdown = 1.0f;      ///< metres left before the next cross-section
    WakeSection sections[kWakeSections];
    WakeVertex vertices[kWakeMaxVertices] = {};  ///< what the vertex buffer holds
    uint16_t indices[kWakeMaxIndices] = {};
    int32_t index_count = 0;
    TextureHandle texture;
    VertexBufferHandle vertex_buffer;
    IndexBufferHandle index_buffer;
};

/// A new wake without parent (owned). 0, or kFailure (out null) when memory runs out.
[[nodiscard]] int32_t wake_node_create(WakeNode*& out);
/// A new owned wake added to parent's children when parent is not null. 0 or kFailure.
[[nodiscard]] int32_t wake_node_create_child(SceneFrame* parent, WakeNode*& out);
/// Detaches, releases and deletes the wake and nulls the pointer; nothing for null.
void wake_node_destroy(WakeNode*& node);

// ---- Weather drift ----

/// One weather: what the drift moves from the present weather to the target.
struct WeatherValues {
    float wind_direction = 0;  ///< radians, where the air moves to
    float wind_speed = 0;      ///< m/s
    float wave_height = 0;     ///< the sea state, metres
    float fog_air = 0;         ///< metres
    float cumulus_cover = 0;   ///< 1 = full (targets are drawn 0..8)
    float layer_cover = 0;     ///< 1 = full (targets are drawn 0..8)
    float cloud_base = 0;      ///< metres
    float cloud_high = 0;      ///< metres
    float cloud_size = 0;      ///< the cumulus puff size, metres
    float fog_alt = 0;         ///< metres
    float fog_max = 0;         ///< metres
    float sea_level = 0;       ///< metres
    float weather_index = 0;   ///< 0..10: precipitation and thunder
};

/// The drift from a start weather towards a target six hours ahead.
struct WeatherDrift {
    WeatherValues start, target;
    float start_time = 0, target_time = 0;  ///< hours of day
    float last_step = 0;                    ///< time of day of the last step, hours
};

/// What a weather index brings: precipitation intensities 0 or 1 and thunder.
struct WeatherPrecipitation {
    float drops = 0, hail = 0, snow = 0;
    bool thunder = false;
};
/// The precipitation and thunder of a weather index.
WeatherPrecipitation weather_precipitation(float index);

/// Pending thunder claps at most.
inline constexpr int kThunderSlots = 4;

// ---- The sky ----

/// The sky object: see the file comment.
class SkyObject : public Sky, public SkyBehindLand {
public:
    SkyObject();
    ~SkyObject() override;

    // See: Sky
    void sky_init() override;
    void sky_release() override;
    void sky_frame_move() override;
    void sky_render() override;
    void sky_render_space() override;
    void sky_render_clouds_and_precipitation() override;
    void sky_render_sun_glow(int pass) override;
    void sky_set_sun_light() override;
    void sky_set_sun_light_dimmed() override;
    void sky_compute_lighting() override;
    void sky_set_thermal(SceneFrame& thermal, float base_radius, float top_radius, float strength) override;
    // See: SkyBehindLand
    void sky_set_light() override;
    void sky_render_behind() override;
    float sky_thermal_lift(SceneFrame& thermal, float x, float y, float z) override;
    float sky_cloud_suction(float x, float y, float z) override;
    void shift_clouds(const Vec3& move) override;
    SceneFrame* sky_create_thermal(SceneFrame* parent, const Vec3& position, float base_radius, float top_radius,
                                   float strength) override;
    bool sky_thermal_values(const SceneFrame& thermal, float& base_radius, float& top_radius,
                            float& strength) override;
    void shift_precipitation(const Vec3& move) override;
    float cloud_field_get_cover() override { return cloud_field.cloud_field_get_cover(); }  // See: Sky
    void cloud_field_set_cover(float cover) override { cloud_field.cloud_field_set_cover(cover); }  // See: Sky
    // See: Sky
    float cloud_layer_get_cover() override { return cloud_layer.cloud_layer_get_cover(); }
    void cloud_layer_set_cover(float cover) override { cloud_layer.cloud_layer_set_cover(cover); }
    float cloud_field_get_size() override { return cloud_field.puff_size; }
    void cloud_field_set_size(float size) override { cloud_field.cloud_field_set_size(size); }
    int32_t sky_volumetric_clouds() override { return cloud_field.volumetric_count; }
    void sky_set_volumetric_clouds(int32_t count) override;
    float sky_cloud_suck() override { return cloud_field.suck_strength; }
    void sky_set_cloud_suck(float suck) override;
    float sky_precipitation(SkyPrecipitation kind) override;
    void sky_set_precipitation(SkyPrecipitation kind, float intensity) override;
    bool sky_thunder() override { return thunder; }
    void sky_set_thunder(bool on) override { thunder = on; }
    int32_t sky_stars_loaded() override { return stars.star_count; }
    int32_t sky_visible_stars() override { return stars.draw_limit; }
    void sky_set_visible_stars(int32_t count) override;
    void sky_fill_streaks(bool regenerate) override { streaks.precipitation_fill_streaks(regenerate); }
    float sky_streak_volume() override { return streaks.box_size; }
    void sky_set_streak_volume(float size) override;
    float sky_streak_intensity() override { return streaks.precipitation_get_intensity(); }
    void sky_set_streak_intensity(float intensity) override { streaks.precipitation_set_intensity(intensity); }

    /// One drift step every 5 simulated minutes towards the target weather.
    void sky_drift_weather();
    /// Draws a new target weather six hours ahead and restarts from the present one.
    void sky_pick_weather_targets();
    /// Makes the present weather the drift's start and gives it an index.
    void sky_snapshot_weather() override;
    /// One lightning step: waiting, flash start, flash, thunder claps.
    void sky_update_lightning();
    /// Picks the bolt's cloud in front of the camera, books its clap, starts the flash.
    void sky_start_flash();
    /// The bolt from the ground to the cloud base.
    void sky_render_bolt();

    /// The near-ground update: lighting every 100 ms or on crossing the water,
    /// clouds, precipitation, streaks, turbulence drift.
    void sky_update();
    /// The high-altitude update: astronomy in universal time, white light.
    void sky_update_high_altitude();
    /// Places and draws the sky dome.
    void sky_render_dome();
    /// Places the glow dome towards the sun and draws it.
    void sky_render_glow_dome();
    /// The sun disc and three glare squares.
    void sky_render_sun();
    /// The moon lit from the sun, and its halo.
    void sky_render_moon();
    /// One square of half-size s metres in the current world transform, ARGB colour.
    void sky_draw_glare_square(float s, uint32_t colour);
    /// Builds the moon's 8 x 8 cell half-sphere mesh.
    void sky_build_moon_mesh();

    // ---- Sun and moon (radians, unit vectors) ----
    float sun_disc_size = 0.0092914f;
    float moon_elevation = -2.5f;
    float moon_azimuth = -1.5f;
    float moon_disc_size = 0.0092914f;
    float colatitude = -2.5f;
    float star_angle = -1.5f;
    float glare = 0.5f;         ///< 0..1 and more high up
    float brightness = 1.0f;    ///< haze and depth factor of the table colours
    Vec3 sun_direction{0, 0, 1};
    Vec3 moon_direction{0, 0, 1};
    TextureHandle sun_texture, moon_texture;
    TextureHandle bolt_textures[4];

    /// Moon mesh vertex: position, normal, texture coordinates (32 bytes).
    struct MoonVertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    int32_t moon_vertex_count = 0;
    MoonVertex moon_mesh[kMoonMeshCapacity] = {};

    // ---- Members ----
    SkyColourTable colour_table;
    LightNode* light = nullptr;  ///< the sun light node
    SkyHemisphere dome;          ///< the plain sky dome
    SkyHemisphere glow_dome;     ///< the graded glow cone
    StarField stars;
    Precipitation drops, hail, snow, streaks, underwater_particles;

    // ---- Results of the last lighting computation ----
    int32_t light_rgba[4] = {}, sky_rgba[4] = {}, fog_rgba[4] = {};  ///< table colours, 0..255
    float sky_colour[3] = {};      ///< the dome's colour, 0..1
    float ambient_colour[3] = {};  ///< the sun light's ambient, 0..1
    float glow_colour[4] = {};     ///< the glow dome's colour, 0..1
    float star_grey = 0;           ///< the star tint, 0..1

    // ---- Clouds and weather ----
    CloudField cloud_field;
    CloudLayer cloud_layer;
    WeatherDrift drift;

    // ---- Lightning ----
    bool thunder = false;
    bool flash_active = false;
    float lightning_timer = 5.0f;            ///< seconds to the next flash; below 0 while it flashes
    int32_t bolt_cloud = 0;                  ///< the cloud position the bolt hit
    float bolt_x = 0, bolt_z = 0;            ///< scene metres
    uint32_t bolt_colour = 0xFFFFFFFF;       ///< ARGB
    uint32_t thunder_due[kThunderSlots] = {};   ///< tick of each pending clap, ms; 0 free
    int32_t thunder_volume[kThunderSlots] = {}; ///< hundredths of a dB, -10000..0
    float flash_base[3] = {};                ///< the fog colour (0..255) when the flash began

    uint32_t last_lighting_tick = 0;    ///< tick of the last lighting computation, ms
    int lighting_runs = 0;              ///< lighting computations so far (a measure for tests)

private:
    void light_from_sun_and_moon(float yaw, float pitch);
    void astronomy(float hours);
    void render_parts();
    int8_t above_water_at_lighting_ = -1;  // camera above water at the last computation; -1 before it
    bool first_frame_ = true;
    bool initialised_ = false;
};
