// The sky, weather and thermals: the Sky object that computes day and night
// from date, time and place and publishes the light, fog and sky colours on
// the hub; its colour table, sky domes, star field, sun and moon discs and
// precipitation systems; and the thermal columns that lift soaring vehicles.
//
// Scene axes: x east, y up, z north, metres. Sun and moon directions are an
// elevation above the horizontal and an azimuth from the south, positive
// towards the west, radians. Colours are 0..255 integers or 0..1 floats as
// each member says. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/sky.h"
#include "app/scene_frame.h"
#include "platform/render_device.h"

class D3DApp;
class SceneProxy;
class LightNode;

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
/// Vertex program of the plain sky dome with layered fog.
inline constexpr uint32_t kSkyDomeVertexProgram = 182;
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

/// A new thermal without parent (owned). 0, or E_FAIL (out null) when memory runs out.
[[nodiscard]] int32_t thermal_node_create(ThermalNode*& out);
/// A new owned thermal added to parent's children when parent is not null. 0 or E_FAIL.
[[nodiscard]] int32_t thermal_node_create_child(SceneFrame* parent, ThermalNode*& out);
/// Detaches, releases and deletes the thermal and nulls the pointer; nothing for null.
void thermal_node_destroy(ThermalNode*& node);

// ---- The sky ----

/// The sky object: see the file comment.
class SkyObject : public Sky {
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
    float sky_thermal_lift(SceneFrame& thermal, float x, float y, float z) override;
    void shift_precipitation(const Vec3& move) override;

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

    // ---- Lightning (filled by the weather) ----
    bool thunder = false;
    bool flash_active = false;

    uint32_t last_lighting_tick = 0;    ///< tick of the last lighting computation, ms
    int lighting_runs = 0;              ///< lighting computations so far (a measure for tests)

private:
    void light_from_sun_and_moon(float yaw, float pitch);
    void astronomy(float hours);
    int8_t above_water_at_lighting_ = -1;  // camera above water at the last computation; -1 before it
    bool first_frame_ = true;
    bool initialised_ = false;
};

/// A sky for the scene's neighbour factories (the program's sky).
Sky* sky_object_construct();
