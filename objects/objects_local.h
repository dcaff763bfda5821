// The scenery objects' internals: the scene nodes that the land's object lists, the
// waypoint markers and the scenery editor place in the world.
//
//   ArrayNode    many copies of one textured quad: plants, trees, lines of
//                runway and road lights, strobes, a visual approach slope
//                indicator, lights scattered over a village
//   DecalNode    one quad: an upright sprite swaying in the wind, or a light
//                sprite facing the camera that may blink
//   BlinkNode    a beacon, light or buoy read from a beacon file: a blink
//                pattern, bearing sectors of colour and an optional model
//                that may float
//   FloaterNode  an invisible body that makes what hangs under it float,
//                rock, rest on the ground or fall
//   SoundNode    a looping positional sound that plays near the camera
//   TrailNode    a fading ribbon left behind a vehicle: vapour trails
//   FlameNode    the glowing exhaust of an engine, with an optional trail
//
// Every node class has its factory triple (create, create as an owned child,
// detach and release). ObjectNodes is the land's way to them (the SceneryNodes
// neighbour, app/scenery_nodes.h); VehicleEffectNodes the vehicles' way to
// their flames and trails (the EffectNodes neighbour, app/effect_nodes.h).
//
// Positions are scene metres, angles radians, colours 0..255 where a function
// says so and 0..1 in materials. Main thread only, except that the land may
// make and fill nodes on its loading worker while the main thread waits.
//
// Besides, what the sprite nodes share: the quad, the camera's pose from the
// hub, the light-sprite render states and the sway shear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/scene_frame.h"
#include "app/effects.h"
#include "objects/objects.h"
#include "platform/math3d.h"
#include "platform/render_device.h"
#include "platform/sound.h"

// ---- Constants ----

/// Texture of every light sprite.
inline constexpr const char* kLightTexture = "graphics\\light.dds";
/// Most copies one array holds; larger counts are cut to it with a log line.
inline constexpr int32_t kMaxArrayCopies = 65536;
/// A copy offset below this height has no ground under it and is not drawn, metres.
inline constexpr float kNoGroundHeight = -10000.0f;
/// Default glide slope of a visual approach slope indicator, radians (3.5 degrees).
inline constexpr float kDefaultVasiAngle = 3.5f / kDegreesPerRadian;
/// Half-width of the on-slope band of the indicator, radians.
inline constexpr float kVasiTolerance = 0.0075f;
/// Copies a strobe line runs through per second.
inline constexpr float kStrobeRate = 20.0f;
/// Least time between two depth sorts of an array, ms (far arrays wait longer).
inline constexpr uint32_t kArraySortIntervalMs = 200;
/// A blinking light: on for this long, then off for twice as long, ms.
inline constexpr uint32_t kBlinkOnMs = 1000, kBlinkOffMs = 2000;
/// Entries of a beacon file's blink pattern and bearing sectors.
inline constexpr int kBeaconSteps = 32;
inline constexpr int kBeaconSectors = 32;
/// Most pattern steps and sectors a beacon file may give; surplus entries are read and dropped.
inline constexpr int kBeaconMaxSteps = 31;
inline constexpr int kBeaconMaxSectors = 30;
/// Names the map-colour cache of beacon files holds, and their length with the terminator.
inline constexpr int kBeaconColourCacheSize = 1024;
inline constexpr int kBeaconNameSize = 40;
/// Largest beacon file read, bytes.
inline constexpr size_t kMaxBeaconFileSize = 64 * 1024;
/// A sound node plays while the camera is nearer than this many of its radii.
inline constexpr float kSoundReachRadii = 15.0f;

/// The vertex of the sprite quads: position, ARGB colour, texture coordinates (24 bytes).
struct SpriteVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0, v = 0;
};
static_assert(sizeof(SpriteVertex) == 24, "sprite vertices are 24 bytes");
/// Vertex format of SpriteVertex.
inline constexpr uint32_t kSpriteVertexFvf = fvf_xyz | fvf_diffuse | fvf_tex1;

// ---- Billboard arrays ----

/// Many copies of one quad about the node. See the file comment.
class ArrayNode : public SceneFrame {
public:
    /// An empty array: type kFrameArray, name "array", the defaults below.
    ArrayNode();
    ~ArrayNode() override;

    /// See: SceneFrame. Also gives the texture back.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Light sprites, or upright billboards with sway and layered fog.
    void scene_frame_render() override;
    /// See: SceneFrame. Class placement about the camera, sway, strobe, depth sort.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. The copies' quads as they face the camera; distance = minus metres.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Makes the quad and scatters `count` copies over the square of half-side
    /// `size` about the node (dropping those under water while `dry_only`);
    /// takes the texture (its night variant at night) as its name. Always true.
    bool array_node_build(const char* texture);
    /// For a class-placed array: puts every copy on ground of its classes.
    void array_node_place_on_textures();
    /// Material diffuse and ambient from 0..255 components.
    void array_node_set_colour(int r, int g, int b, int a);
    /// The quad, the sway rate and the bounds again after a size change.
    void array_node_build_quad();
    /// After an edit of count or size: keeps and scales the old copies, scatters new ones.
    void array_node_regenerate();
    /// Moves the node to the centroid of its copies, keeping their world positions.
    void array_node_recentre();
    /// Room for n copies (0..kMaxArrayCopies); the old copies are lost when it grows.
    void array_node_reserve(int32_t n);
    /// The land's fixed-function vegetation draw: a share of the copies, fading with distance.
    void array_node_render_fixed();
    /// The land's shader vegetation draw (programs 188 and 187) with wind sway.
    void array_node_render_shader();
    /// Box over the copies (its top raised by the height); radius = its diagonal.
    void array_node_bounds();

    // ---- Draw order and timing ----
    std::vector<int32_t> order;           ///< copy indices, back to front after a sort
    std::vector<float> order_depth;       ///< their view depths
    uint32_t next_sort = 0;               ///< simulation tick of the next sort, ms
    // ---- Options ----
    uint8_t night_lit = 0;                ///< the texture is a night variant: full ambient light
    uint8_t sway = 1;                     ///< copies lean with the wind or current
    uint8_t light_mode = 0;               ///< copies are light sprites
    uint8_t dry_only = 1;                 ///< copies under water are dropped at build
    uint8_t class_placed = 0;             ///< copies stand on the classes of class_mask and follow the camera
    uint8_t moving = 1;                   ///< the frame move carries a class-placed array's copies with the camera
    uint32_t class_mask = 0xFFFFFFFFu;    ///< bit k: texture class k
    Vec3 last_query;                      ///< absolute camera position at the last class query
    uint8_t class_near = 1;               ///< a class of the mask lay within size of the camera
    uint8_t all_copies = 0;               ///< draw every copy whatever "[objects_complexity]" says
    uint8_t strobe = 0;                   ///< light mode runs one copy at a time along the array
    uint8_t vasi = 0;                     ///< light mode draws a visual approach slope indicator
    float strobe_position = 0;            ///< running copy index
    float vasi_angle = kDefaultVasiAngle; ///< radians
    // ---- Lines laid by the land ----
    uint8_t line_mode = 0;                ///< the copies form a line
    float line_heading = 0;               ///< radians from east towards north
    float line_spacing = 0;               ///< metres
    float line_length = 0;                ///< metres
    // ---- Copies ----
    int32_t capacity = 0;                 ///< copies the per-copy arrays hold
    int32_t count = 0;                    ///< copies in use
    int32_t visible_count = 0;            ///< copies drawn this frame
    int32_t order_count = 0;              ///< the count the draw order was last reset for
    float size = 100;                     ///< half-side of the scatter square, metres
    float width = 10, height = 10;        ///< quad, metres
    float sway_rate = 1;                  ///< rad/s: clamp(sqrt(10 / height), 1, 5)
    float built_size = 100;               ///< size at the last scatter, metres
    std::vector<float> sway_a, sway_b;    ///< each copy's sway oscillator (0.5 sin, 0.5 cos of a phase)
    std::vector<Vec3> offsets;            ///< each copy relative to the node
    Material material;                    ///< diffuse and ambient white
    TextureHandle texture;                ///< from the texture cache
    SpriteVertex quad[6];                 ///< two triangles standing on the node's origin

private:
    void scatter_copy(int32_t i);
    void replace_about_camera();
    void depth_sort();
    void render_lights();
    void render_billboards();
};

[[nodiscard]] int32_t array_node_create(ArrayNode*& out);
[[nodiscard]] int32_t array_node_create_child(SceneFrame* parent, ArrayNode*& out);
void array_node_release(ArrayNode*& node);

// ---- Single sprites and lights ----

/// One quad: a swaying sprite or a light sprite. See the file comment.
class DecalNode : public SceneFrame {
public:
    /// An empty sprite: type kFrameDecal, name "decal", a random sway phase.
    DecalNode();
    ~DecalNode() override;

    /// See: SceneFrame. Also gives the texture back.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. Light sprite (while the blink shows it) or upright sprite.
    void scene_frame_render() override;
    /// See: SceneFrame. Sway and the blink cycle while visible.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. The quad as it faces the camera; distance = minus metres.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// The quad and bounds, the texture (its night variant at night) as the name. Always true.
    bool decal_node_set_texture(const char* texture);
    /// Material diffuse and ambient from 0..255 components.
    void decal_node_set_colour(int r, int g, int b, int a);
    /// The quad and bounds again after a size change.
    void decal_node_build_quad();

    uint8_t night_lit = 0;            ///< the texture is a night variant
    uint8_t sway = 1;
    uint8_t light_mode = 0;
    uint8_t blink = 0;                ///< light sprite: on 1 s, off 2 s
    uint8_t pick_parent = 0;          ///< the editor's picking selects the parent (beacon lights)
    uint8_t blink_on = 0;             ///< the blinking light shows now
    uint32_t next_blink = 0;          ///< simulation tick of the next blink change, ms
    float width = 10, height = 10;    ///< metres
    float sway_rate = 1;              ///< rad/s
    float sway_a = 0, sway_b = 0;     ///< sway oscillator
    Material material;
    TextureHandle texture;            ///< from the texture cache
    SpriteVertex quad[6];
};

[[nodiscard]] int32_t decal_node_create(DecalNode*& out);
[[nodiscard]] int32_t decal_node_create_child(SceneFrame* parent, DecalNode*& out);
void decal_node_release(DecalNode*& node);

// ---- Floating bodies ----

/// An invisible floating body. See the file comment. Lengths metres, masses kg.
class FloaterNode : public SceneFrame {
public:
    /// Type kFrameFloater, name "floater", the defaults below.
    FloaterNode();
    ~FloaterNode() override;

    /// See: SceneFrame. The body's step (floating, on the ground or falling), then the base.
    void scene_frame_frame_move() override;

    /// Rest depth, mass, stiffness and inertia from the box; run by the first update.
    void floater_node_set_up();

    float float_height = 1.0f;    ///< h0: at rest the origin lies this far under the surface
    float rest_depth = 1.0f;      ///< d
    float depth_limit = 6.0f;     ///< deepest a probe counts
    float damping_x = 5.0f, heave_damping = 5.0f, damping_z = 5.0f;
    uint8_t set_up = 0;           ///< floater_node_set_up has run
    uint8_t full_model = 0;       ///< six probes, rest depth from the mass, moves while out of sight
    uint8_t moving = 1;           ///< 0: only ground contact acts
    uint8_t drifts = 0;           ///< moves with the water current while it floats
    uint8_t pick_parent = 0;      ///< the editor's picking selects the parent
    uint8_t on_ground = 0, in_water = 0;  ///< from this frame's probes
    Vec3 probe[6];                ///< probe world positions: four corners, then the two end middles
    float probe_water[6] = {}, probe_ground[6] = {};  ///< heights under each probe
    float depth[6] = {};          ///< smoothed depth of each probe
    float mean_depth = 0;         ///< smoothed
    float corner_stiffness = 0;
    float length = 1, width = 1;  ///< box extents in x and z, at least 1
    float heave_velocity = 0, heave_acceleration = 0;
    float rate_x = 0, rate_y = 0, rate_z = 0;  ///< rad/s
    float moment_x = 0, moment_z = 0;          ///< external moments, N m
    float mass = 1000, stiffness = 1000, g_over_d = 1, inertia_x = 1000, inertia_z = 1000;

private:
    void sample_probes();
    void float_step(float t);
    void ground_step(float t);
    void fall_step(float t);
};

[[nodiscard]] int32_t floater_node_create_child(SceneFrame* parent, FloaterNode*& out);
void floater_node_release(FloaterNode*& node);

// ---- Beacons ----

/// A beacon file as read: pattern, sectors and the optional model.
struct BeaconFile {
    int32_t step_count = 0;                 ///< steps read, 0..kBeaconMaxSteps
    float step_ends[kBeaconSteps] = {};     ///< end of each step in the cycle, seconds
    int32_t step_states[kBeaconSteps] = {}; ///< > 0: light on
    int32_t sector_count = 0;               ///< sectors read, 0..kBeaconMaxSectors
    float sector_starts[kBeaconSectors] = {};   ///< bearing from north towards east, radians 0..2 pi
    int32_t sector_rgb[kBeaconSectors][3] = {}; ///< colour of each sector, 0..255
    uint8_t has_model = 0;
    char model[kBeaconNameSize] = {};       ///< model name, lower case, without ".x"
    Vec3 model_position, model_scale{1, 1, 1}, light_position;
    Vec3 light_size{2, 2, 0};               ///< width, height and an unused third value
    uint8_t complete = 0;                   ///< every item up to the model flag was read
};

/// Reads beacon file text. A step count below 1 reads as a steady light (one
/// step, on); counts above their limits keep the limit and read the surplus
/// entries out of the way; numbers that are not finite or out of range end
/// the reading there. False when not even the pattern could be read.
[[nodiscard]] bool parse_beacon_file(const char* text, size_t size, BeaconFile& out);
/// The map colour of a beacon file: its first sector that is not black, as
/// 0x7F000000 + RGB; the missing colour when it has none.
uint32_t beacon_map_colour(const BeaconFile& file);

/// A beacon with its light, model and floating body. See the file comment.
class BlinkNode : public SceneFrame {
public:
    /// Type kFrameBlink, name "blink", the default pattern, a random start in the cycle.
    BlinkNode();
    ~BlinkNode() override;

    /// See: SceneFrame. Colours the light by the viewer's sector, shows it in its steps.
    void scene_frame_render() override;
    /// See: SceneFrame. Advances the pattern while visible.
    void scene_frame_frame_move() override;

    /// Reads the beacon file (a content path) and builds the light, model and
    /// floating body; positions and sizes of the model part are multiplied by
    /// the scale factors. False when the file cannot be read (no light, no model).
    bool blink_node_read_def(const char* path, float sx, float sy, float sz);

    uint8_t floats = 0;                   ///< the model and light hang under a floating body
    int32_t step_count = 2;
    int32_t step = 0;
    float cycle_time = 0;                 ///< seconds since the cycle started
    float step_ends[kBeaconSteps] = {1.0f, 4.0f};
    int32_t step_states[kBeaconSteps] = {1, 0};
    int32_t sector_count = 0;             ///< with the two closing entries; 0 without sectors
    float sector_starts[kBeaconSectors + 2] = {};
    float sector_rgb[kBeaconSectors + 2][3] = {};
    float bearing = 0;                    ///< from the light to the viewer, radians 0..2 pi
    DecalNode* light = nullptr;           ///< owned child; null until a file is read
    FloaterNode* body = nullptr;          ///< owned child of a floating beacon
};

[[nodiscard]] int32_t blink_node_create_child(SceneFrame* parent, BlinkNode*& out);
void blink_node_release(BlinkNode*& node);

/// Reads a beacon file up to its model name: true with the resolved "<model>.x"
/// path in `out` when it names a model.
bool blink_def_model(const char* path, char* out, size_t size);
/// The colour the map shows for a beacon file name (resolved through the media
/// lookup), cached by name with whether the file existed. True when it was read
/// from the file or the cache says the file exists.
bool blink_def_colour(const char* name, uint32_t& argb);
/// Empties the map-colour cache (tests; a new world folder).
void blink_def_colour_clear();

// ---- Positional sounds ----

/// A looping 3D sound. See the file comment.
class SoundNode : public SceneFrame {
public:
    /// Type kFrameSound, name "sound", a box of +-1 m and radius 1.
    SoundNode();
    ~SoundNode() override;

    /// See: SceneFrame. Also frees the buffer.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. The base radius, then the sound's minimum distance follows it.
    void scene_frame_compute_radius() override;
    /// See: SceneFrame. In the scenery editor also its marker: the model box when
    /// selected, else a yellow cross of the model radius.
    void scene_frame_render() override;
    /// See: SceneFrame. Plays looped within kSoundReachRadii radii of the camera, else stops.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. A sphere of the radius; distance = metres to the centre.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Loads the ".wav" file (a content path) into a 3D buffer at the sounds
    /// volume, its minimum distance the radius. False without a sound device
    /// or when the file does not load.
    bool sound_node_load_wav(const char* path);
    /// The buffer's volume from "[volume_sounds]".
    void sound_node_set_volume();

    SoundBuffer buffer;  ///< none until loaded
    uint8_t playing = 0; ///< looping now
};

[[nodiscard]] int32_t sound_node_create(SoundNode*& out);
[[nodiscard]] int32_t sound_node_create_child(SceneFrame* parent, SoundNode*& out);
void sound_node_release(SoundNode*& node);

// ---- Trails and thrust flames ----

/// Segments of a trail ribbon and its vertices (two a segment).
inline constexpr int kTrailSegments = 25;
inline constexpr int kTrailVertices = 2 * kTrailSegments;
/// A trail shifts back one segment after this long; after a pause this long it restarts, ms.
inline constexpr int32_t kTrailShiftMs = 250, kTrailRestartMs = 1000;
/// Vertices of a thrust flame: eight dome rings and the skirt, twelve quads of six each.
inline constexpr int kFlameVertices = 9 * 12 * 6;

/// A fading ribbon left behind its frame (vapour trails, a flame's glowing wake),
/// in world coordinates: each update puts its head behind the frame across the
/// view, a few times a second the ribbon shifts back one segment, and every
/// segment spreads sideways, fades in, holds and fades out.
class TrailNode : public SceneFrame {
public:
    /// Type kFrameTrail, name "trail".
    TrailNode();
    ~TrailNode() override;

    /// See: SceneFrame. Drops the texture reference.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. The ribbon, not in the vehicles' model-only passes.
    void scene_frame_render() override;
    /// See: SceneFrame. Every vertex moves with the world.
    void scene_frame_shift_origin() override;

    /// Collapses the ribbon at the origin (opaque white) and loads "graphics\trail.dds".
    bool trail_node_init();
    /// Material colour, red, green and blue 0..1.
    void trail_node_set_colour(float r, float g, float b);
    /// One step after the owner placed the node: a width of 0 or less feeds invisible segments.
    void trail_node_update(float width);

    float diameter = 1.0f;                 ///< the width its owner made it with, m
    Vec3 spread[kTrailSegments];           ///< sideways drift of each segment, m/s
    float intensity[kTrailSegments] = {};  ///< 0..765: fading in above 510, fading out below 255
    int32_t vertex_count = 0;              ///< kTrailVertices once initialised
    uint32_t last_shift = 0;               ///< tick of the last shift or restart, ms
    Material material;
    TextureHandle texture;
    SpriteVertex vertices[kTrailVertices];
};

[[nodiscard]] int32_t trail_node_create(TrailNode*& out);
[[nodiscard]] int32_t trail_node_create_child(SceneFrame* parent, TrailNode*& out);
void trail_node_release(TrailNode*& node);

/// The glowing exhaust of an engine: a dome pointing back along the frame's -z,
/// coloured ring by ring from its heat, flickering, its texture scrolling, and
/// optionally followed by a glowing trail.
class FlameNode : public SceneFrame {
public:
    /// Type kFrameFlame, name "flame".
    FlameNode();
    ~FlameNode() override;

    /// See: SceneFrame. Deletes the trail, drops the texture reference.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. The dome drawn additively from both sides, the trail between.
    void scene_frame_render() override;
    /// See: SceneFrame. Passed on to the trail only.
    void scene_frame_shift_origin() override;

    /// Builds the dome (and the trail with `with_trail`) and loads "graphics\thrust.dds".
    bool flame_node_init();
    /// Colours the rings from `heat`.
    void flame_node_set_throttle_colours();
    /// One frame after the owner placed the node: the trail follows, the texture scrolls.
    void flame_node_update();

    TrailNode* trail = nullptr;   ///< owned, outside the frame tree
    bool with_trail = false;
    int32_t vertex_count = 0;     ///< kFlameVertices once initialised
    float heat = 0.4f;            ///< 0.5 x 2898 / temperature (K); 1 and above is dark
    float offset = 1.0f;          ///< the dome is moved this far back before scaling, m
    float flicker = 0.05f;        ///< relative random size change each frame
    float texture_scale = 0.25f;  ///< v per metre along the flame
    float scroll_rate = 3.0f;     ///< v added per second
    float scale_x = 1, scale_y = 1, scale_z = 5;  ///< width, height, length
    float diameter = 1.0f;        ///< the size the owner made it with, m
    TextureHandle texture;
    SpriteVertex vertices[kFlameVertices];
    uint32_t ring_colours[10] = {};  ///< ARGB of each ring edge; the tenth fully transparent
};

[[nodiscard]] int32_t flame_node_create(FlameNode*& out);
[[nodiscard]] int32_t flame_node_create_child(SceneFrame* parent, FlameNode*& out);
void flame_node_release(FlameNode*& node);

// ---- Smoke and fire columns ----
/// Particles a smoke column holds at most.
inline constexpr int32_t kMaxSmokeParticles = 256;
/// One particle of a smoke column.
struct SmokeParticle {
    int32_t index = 0;    ///< place in the column when it was set up
    float size = 0;       ///< half-size of its quad, metres
    float age = 0;        ///< seconds
    float interval = 0;   ///< the emission interval at its birth, seconds
    Vec3 offset;          ///< from the node's world position, metres
};
/// A column of camera-facing quads that an emitter leaves behind: chimney
/// smoke, fires, impact columns, exhaust and damage smoke, a round's trail.
class SmokeNode : public SceneFrame {
public:
    /// Type kFrameSmoke, name "smoke", colour 127 grey.
    SmokeNode();
    ~SmokeNode() override;
    /// See: SceneFrame. Also gives the texture back.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. One draw of every particle's quad: smoke, fire colours or heat shimmer.
    void scene_frame_render() override;
    /// See: SceneFrame. smoke_node_update, then the base.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. The particles' quads; distance = minus metres.
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override;

    /// Smoke colour from 0..255 values (truncated; out of range is clamped).
    void smoke_node_set_colour(float r, float g, float b);
    /// After the creator set the fields: hides every particle, names the node
    /// "[Fire]" or "[Smoke]" and loads the texture. Always true.
    bool smoke_node_setup(const char* texture);
    /// One frame of emission, burn-out, ageing, growth and drift (frame time).
    void smoke_node_update();
    /// Opacity 0..1 of a particle from its age.
    float smoke_particle_fade(const SmokeParticle& q) const;
    /// ARGB of a particle of opacity f: fire, shimmer or smoke colours.
    uint32_t smoke_particle_colour(float f, bool shimmer) const;

    uint8_t heat_plume = 0;         ///< drawn with the heat-shimmer programs
    uint8_t fire = 0;               ///< fire colours instead of the smoke colour
    uint8_t emitting = 1;           ///< new particles are made and the column grows
    uint8_t under_water_only = 0;   ///< drawn only while below the sea level
    int32_t red = 127, green = 127, blue = 127;  ///< 0..255
    int32_t alpha = 127;            ///< smoke opacity 0..255
    int32_t count = 25;             ///< particles, 0..kMaxSmokeParticles
    float interval = 0.2f;          ///< seconds between new particles
    float start_age = 0;            ///< age of new particles, seconds; grows while burning out
    float timer = 0;                ///< seconds since the last new particle
    float burn_out = 0;             ///< growth of start_age per second; 0 never burns out
    float particle_size = 2.0f;     ///< half-size of a new particle, metres
    float growth = 0.5f;            ///< metres per second
    float rise_speed = 10.0f;       ///< m/s
    SmokeParticle particles[kMaxSmokeParticles];

private:
    void limit_count_and_bounds();
    int32_t smoke_build_quads(const Matrix& turn, bool shimmer);
    TextureHandle texture;
    SpriteVertex vertices[6 * kMaxSmokeParticles];
};
[[nodiscard]] int32_t smoke_node_create(SmokeNode*& out);
[[nodiscard]] int32_t smoke_node_create_child(SceneFrame* parent, SmokeNode*& out);
void smoke_node_release(SmokeNode*& node);
/// The sea level's height in scene coordinates, metres.
float sea_level_scene_y();

// ---- Particle sprays ----
/// Particles of a smoke, fire-ball or debris spray at most.
inline constexpr int32_t kMaxSprinkleParticles = 512;
/// Rounds a gun's spray keeps in flight or showing their impact at most.
inline constexpr int32_t kMaxGunRounds = 63;
/// Particles of a hull's water spray at most.
inline constexpr int32_t kMaxHullSpray = 128;
/// Life of a one-shot spray at its start; it goes below 1.
inline constexpr float kSprinkleStartLife = 768.0f;
/// What a gun's round is doing (SprinkleNode::states).
enum RoundState : int32_t {
    kRoundFlying = 0,    ///< in flight
    kRoundSplashed = 1,  ///< in the water
    kRoundGround = 2,    ///< on the ground
    kRoundHit = 3,       ///< in a vehicle or object
};
/// A point of a spray: position and ARGB colour (16 bytes).
struct PointVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0;
};
/// Vertex format of PointVertex.
inline constexpr uint32_t kPointVertexFvf = fvf_xyz | fvf_diffuse;
/// Particles a spray of the kind holds at most.
int32_t sprinkle_capacity(int32_t kind);
/// The decay factor of a frame of t seconds: 1 - 2 t, never below 0.
float sprinkle_decay(float frame_time);
/// ARGB of the i-th (0..3) colour of a smoke spray of the kind at the life and light (0..1).
uint32_t sprinkle_smoke_colour(int32_t kind, float life, float light, int i);
/// The light value 0..1 of the sky's lighting.
float scene_light_value();

/// A spray of particles: fire balls, smoke, debris, a hull's water spray or a
/// gun's rounds (SprinkleKind). Keeps the plain frame type and an empty name.
class SprinkleNode : public SceneFrame {
public:
    /// Uninitialised (kind 6): nothing drawn or moved.
    SprinkleNode();
    ~SprinkleNode() override;
    /// See: SceneFrame. Also gives the textures back.
    void scene_frame_release_objects() override;
    /// See: SceneFrame. One draw of the particles (a gun: tracers, splashes, blasts).
    void scene_frame_render() override;
    /// See: SceneFrame. sprinkle_node_update, then the base.
    void scene_frame_frame_move() override;
    /// See: SceneFrame. World positions move with the floating origin.
    void scene_frame_shift_origin() override;

    /// Prepares the particles of the kind with the texture (not used for
    /// rounds); false for an unknown kind. Count, speed and size come first.
    bool sprinkle_node_init(const char* texture, int32_t kind);
    enum class Pattern { directed, burst, plume };
    /// Starts every particle from the origin in the pattern (direction for directed); life 768.
    void start(Pattern pattern, const Vec3& direction = Vec3{0, 0, 1});
    /// One frame by kind.
    void sprinkle_node_update();

    int32_t kind = kSprinkleUninitialised;  ///< SprinkleKind
    int32_t count = 0;          ///< particles in use, 0..sprinkle_capacity(kind)
    float speed = 1.0f;         ///< base speed of the start patterns, m/s
    float size = 0.2f;          ///< point size or quad half-size, metres
    float life = 0;             ///< decaying brightness and alpha
    float round_speed = 300.0f; ///< rounds: launch speed, m/s; hull spray: the hull's speed through the water
    float spray_life = 2.0f;    ///< hull spray: life of new particles, units of 128
    float spray_width = 0;      ///< hull spray: distance between the two emission points, metres
    float spray_offset = 0;     ///< hull spray: emission point along the node's z, metres
    int32_t round_interval = 100;  ///< rounds: ms between rounds
    uint32_t next_round_time = 0;  ///< rounds: tick of the next round, ms
    uint8_t emitting = 0;       ///< rounds and hull spray emit while set
    uint8_t round_flagged = 0;  ///< rounds: set when a round leaves, cleared by the weapon
    int32_t states[kMaxSprinkleParticles] = {};  ///< rounds: RoundState
    Vec3 velocities[kMaxSprinkleParticles];      ///< m/s; a round's impact counts frames in y
    Vec3 positions[kMaxSprinkleParticles];       ///< rounds and hull spray, scene metres
    float lives[kMaxSprinkleParticles] = {};     ///< hull spray
    PointVertex points[kMaxSprinkleParticles];   ///< smoke and debris, node axes

private:
    void release_textures();
    void limit_count();
    void build_round_geometry();
    void shift_rounds_up();
    void update_smoke();
    void update_fragments();
    void update_rounds();
    void update_hull_spray();
    void render_points(RenderDevice& d);
    void render_hull_spray(RenderDevice& d);
    void render_rounds(RenderDevice& d);
    TextureHandle textures[4];
    SpriteVertex tracer[18];           ///< the flash cross and two streaks about the origin
    SpriteVertex impacts[2][16][6];    ///< the atlas frames at 5 and 10 sizes
    SpriteVertex tracer_vertices[18 * kMaxGunRounds];
    SpriteVertex splash_vertices[6 * kMaxGunRounds];
    SpriteVertex blast_vertices[6 * kMaxGunRounds];
    SpriteVertex quad_vertices[6 * kMaxHullSpray];
};
[[nodiscard]] int32_t sprinkle_node_create(SprinkleNode*& out);
[[nodiscard]] int32_t sprinkle_node_create_child(SceneFrame* parent, SprinkleNode*& out);
void sprinkle_node_release(SprinkleNode*& node);

/// The effect nodes of the vehicles, the hub's effects and the weapons (the
/// EffectNodes neighbour).
class VehicleEffectNodes final : public EffectNodes {
public:
    SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& settings) override;
    void effect_flame_set_heat(SceneFrame& flame, float heat) override;
    void effect_flame_set_size(SceneFrame& flame, float x, float y, float z) override;
    float effect_flame_diameter(const SceneFrame& flame) const override;
    void effect_flame_update(SceneFrame& flame) override;
    SceneFrame* effect_trail_create(SceneFrame* parent, float diameter) override;
    void effect_trail_update(SceneFrame& trail, float width) override;
    void effect_trail_set_colour(SceneFrame& trail, float r, float g, float b) override;
    float effect_trail_diameter(const SceneFrame& trail) const override;
    SceneFrame* effect_smoke_create(SceneFrame* parent, const EngineSmokeSettings& settings, const char* texture,
                                    const Vec3& at) override;
    void effect_smoke_set_output(SceneFrame& smoke, int32_t count, float start) override;
    float effect_smoke_particle_size(const SceneFrame& smoke) const override;
    float effect_smoke_burn_out(const SceneFrame& smoke) const override;
    bool effect_smoke_read(const SceneFrame& smoke, SmokeSettings& out) const override;
    bool effect_smoke_edit(SceneFrame& smoke, const SmokeSettings& settings) override;
    SceneFrame* effect_splash_create(SceneFrame* parent, float size, float width) override;
    void effect_splash_set(SceneFrame& splash, float strength, float width) override;
    void effect_spray_set_emitting(SceneFrame& spray, bool emitting) override;
    bool create_sprinkle(SceneFrame* parent, SceneFrame*& node) override;
    void set_sprinkle(SceneFrame& node, int32_t count, float speed, float size) override;
    bool init_sprinkle(SceneFrame& node, const char* texture, int32_t kind) override;
    void start_sprinkle_directed(SceneFrame& node, const Vec3& direction) override;
    void start_sprinkle_burst(SceneFrame& node) override;
    void start_sprinkle_plume(SceneFrame& node) override;
    bool create_smoke(SceneFrame* parent, SceneFrame*& node) override;
    void setup_smoke(SceneFrame& node, const SmokeSettings& settings, const char* texture) override;
};

// ---- The land's way to the nodes ----

/// The SceneryNodes neighbour the program wires in.
class ObjectNodes final : public SceneryNodes {
public:
    // See: SceneryNodes
    SceneFrame* scenery_array_create(SceneFrame* parent, const ArraySettings& settings, const char* texture,
                                     const Vec3& at) override;
    bool scenery_array_read(const SceneFrame& node, ArraySettings& out) override;
    bool scenery_array_edit(SceneFrame& node, const ArraySettings& settings) override;
    void scenery_array_set_line(SceneFrame& node, const Vec3* offsets, int32_t count, float heading, float spacing,
                                float length, bool recentre) override;
    void scenery_array_render(SceneFrame& node, bool shader) override;
    void scenery_array_place(SceneFrame& node) override;
    SceneFrame* scenery_decal_create(SceneFrame* parent, const DecalSettings& settings, const char* texture) override;
    bool scenery_decal_read(const SceneFrame& node, DecalSettings& out) override;
    bool scenery_decal_edit(SceneFrame& node, const DecalSettings& settings) override;
    SceneFrame* scenery_beacon_create(SceneFrame* parent, const char* path, bool& floats) override;
    bool scenery_beacon_colour(const char* name, uint32_t& argb) override;
    bool scenery_beacon_model(const char* path, char* out, size_t size) override;
    SceneFrame* scenery_floater_create(SceneFrame* parent, float float_value) override;
    SceneFrame* scenery_sound_create(SceneFrame* parent, const char* path) override;
    void scenery_sound_set_volume(SceneFrame& node) override;
};

// ---- What the sprite nodes share ----

class RenderDevice;
struct TextureLoadFlags;

/// Six vertices of a w x h quad standing on the origin, opaque white.
void build_sprite_quad(SpriteVertex quad[6], float w, float h);
/// Sway rate of a sprite of height h, rad/s: clamp(sqrt(10 / h), 1, 5).
float sprite_sway_rate(float h);
/// A fresh random value 0..1 from the game's generator.
float random_unit();
/// Loads a sprite texture through the cache (black keyed, shared), releasing
/// what `texture` held; nothing without a device or a name.
void load_sprite_texture(const char* path, TextureHandle& texture);
/// Gives a sprite texture back to the cache.
void release_sprite_texture(TextureHandle& texture);
/// Material diffuse and ambient from 0..255 components.
void set_material_colour(Material& m, int r, int g, int b, int a);

/// The hub's camera position and world matrix (identity without a camera).
Vec3 camera_world_position();
Matrix camera_world_matrix();
/// The camera's rotation about the vertical axis (identity without one).
Matrix camera_yaw_matrix();
/// The cheap tests a sprite cloud's ray test starts with: the node enabled,
/// collidable and not empty, the ray passing within its radius of the node's
/// centre. When they pass, the hub's nearest distance starts afresh outside
/// the nearest-hit mode.
[[nodiscard]] bool sprite_cloud_ray_near(const SceneFrame& node, int32_t count, const Vec3& dir, const Vec3& origin);
/// Growth of a light sprite with distance: sqrt(max(0.01 x field of view x distance, 1)).
float light_sprite_scale(float camera_distance);
/// World matrix of a light sprite: scale(s) x the camera's rotation, translated to `at`.
Matrix light_sprite_matrix(float scale, const Vec3& at);

/// Additive light-sprite states on (cull none, ambient white, destination
/// blend one, fog black, specular off) and back to the scene's.
void begin_light_sprites(RenderDevice& d);
void end_light_sprites(RenderDevice& d);

/// Sway shear (x, z) of a sprite: 0.25 x the water current in the water, else
/// 0.05 x sway rate x the wind.
void sway_shear(bool in_water, float rate, float& sx, float& sz);
/// Whether the absolute height 0 lies above a scene height (a sprite's base under the sea).
bool below_sea_zero(float scene_y);
/// The upright matrix of a swaying sprite: the camera's yaw, its up row sheared
/// by (a + 1) x the shear, translated to `at`.
Matrix sway_matrix(const Matrix& yaw, float a, float sx, float sz, const Vec3& at);

/// Ray test of a quad through a matrix: the nearest hit in front of the ray
/// (value = minus the distance), with the triangle's unit normal. False when
/// neither triangle is hit in front of the origin.
bool hit_sprite_quad(const SpriteVertex quad[6], const Matrix& m, const Vec3& dir, const Vec3& origin, float& value,
                     Vec3& normal);
/// One quad of a node's camera-facing quads against the ray: a hit nearer than
/// the hub's nearest so far becomes the nearest (distance, `hit_normal`, hit
/// frame `self`). True when it did.
bool keep_nearer_quad_hit(const SpriteVertex quad[6], const Matrix& m, const Vec3& dir, const Vec3& origin,
                          SceneFrame* self, SceneFrame*& hit);


/// Bytes of a resolved media path, with the terminator.
inline constexpr size_t kMediaPathSize = 256;

/// Reads and parses a beacon file (a content path); false when it cannot be read.
bool read_beacon_file(const char* path, BeaconFile& out);

/// Ambient colour of the sprites of night textures and of the light sprites.
inline constexpr uint32_t kWhiteAmbient = 0xFFFFFFFFu;
/// The scene's ambient colour, as lit sprites and trails take it: the sun light's
/// ambient colour (ARGB, alpha full), white without a sun.
uint32_t scene_ambient_colour();
