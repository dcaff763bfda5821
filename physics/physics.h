// Rigid-body physics of vehicles and figures.
//
// A simulated body is a tree of RigidBody elements. The root (kind body)
// carries the mass, the inertia and the integrated state; every other element
// is fixed to its parent by a local matrix and adds a force by its kind:
// contact points, wheels, bumpers, wings, drag surfaces, motors, rotors,
// cables, hooks, balloons and point masses. rigid_body_step advances a tree by
// one frame in fixed substeps. Everything the physics needs to know about the
// world around it (ground, sea, decks, wind, other vehicles) it asks through
// PhysicsWorld, so tests can fill it with a flat ground, a sea and a wind.
//
// Units are SI (metres, kilograms, seconds, newtons, radians, kelvin), except
// `temp_gas` in degrees Celsius. Scene axes: x east, y up, z north. Body axes:
// x right, y up, z forward. Matrices are row-vector (p' = p * M); rows 1..3
// are the x, y, z axes and row 4 the translation; world = local * parent.
//
// Main thread only; nothing here locks.
#pragma once

#include <cstdint>

#include "app/run.h"
#include "platform/math3d.h"

class SceneFrame;  // a scene object a cable may be fastened to; opaque here

/// Length of an element's name buffer, terminator included.
inline constexpr int kElementNameLength = 128;
/// Entries of a propeller speed table.
inline constexpr int kPropTableSize = 20;
/// Contact kinds recorded per element: see ContactKind.
inline constexpr int kContactKinds = 3;
/// Events recorded on a root per frame: see BodyEvent.
inline constexpr int kBodyEvents = 7;
/// Text length of a message the physics hands to the world (message line).
inline constexpr int kPhysicsMessageLength = 128;

/// Force law of an element; the values are those of the element files.
enum class ElementKind : int32_t {
    body = 0,  ///< root: weight and centre-of-gravity moment
    point,     ///< ground and water contact point
    wheel,     ///< wheel
    bumper,    ///< ray-tested bumper
    wing,      ///< lifting surface (also keels, rudders, sails)
    drag,      ///< drag surface
    motor,     ///< engine by MotorType
    trotor,    ///< tail rotor
    frame,     ///< no force; a grouping node whose children follow it
    cable,     ///< rope or rod to a scene object or another tree
    hook,      ///< passive end of a tow
    mrotor,    ///< main rotor
    balloon,   ///< gas or hot-air envelope
    mass,      ///< point mass carried by its parent
    end,       ///< no force; closes a frame group in the element files
};

/// Which pilot input drives an element; the vehicle step reads it to set the element's inputs.
enum class ControlCode : int32_t {
    wingl = 0, wingr, aileronl, aileronr, elevonl, elevonr, vtaill, vtailr, elevator, canard,
    rudder, weight, parawing, nosew, tailw, steer, flap, spoiler, mrotor, trotor, engine,
    vector, flow, ballast, brake, main, jib, spin, hull, none,
};

/// Engine model of a motor element.
enum class MotorType : int32_t {
    prop = 0,  ///< fixed-pitch propeller with mixture
    propvp,    ///< variable-pitch propeller with mixture
    jet,       ///< jet
    jetab,     ///< jet with afterburner
    rocket,    ///< rocket
    car,       ///< driven wheels
    boat,      ///< water propeller
    amphib,    ///< driven wheels that also push in water
};

/// Index into `contact` and `prev_contact`.
enum ContactKind : int32_t {
    kContactPoint = 0,  ///< a point rests on the terrain, a deck or an object
    kContactWheel = 1,  ///< a wheel rests on the terrain, a deck or an object
    kContactWater = 2,  ///< an element is in the water
};

/// Index into a root's `events`, raised during a frame and cleared on its first substep.
enum BodyEvent : int32_t {
    kEventTouchdown = 0,       ///< a point touched down
    kEventWheelTouchdown = 1,  ///< a wheel touched down
    kEventWaterEntry = 2,      ///< an element entered the water
    kEventBump = 3,            ///< a bumper bumped
    kEventHardCollision = 4,   ///< a bumper hit hard
    kEventAfterburner = 5,     ///< an afterburner was lit
    kEventSkid = 6,            ///< a wheel skids
};

/// What the element and component files set, with the values an element is created with.
/// Some of these evolve at run time where noted (the balloon's gas, a following rope's
/// rest length, the wreck exchange and the contact tuning rewrite them).
struct RigidBodySettings {
    ControlCode control = ControlCode::none;  ///< pilot input driving the element; [control]
    ElementKind kind = ElementKind::end;      ///< force law

    /// Body: centre-of-gravity offset from the reference point, body axes, m; [dx] [dy] [dz].
    /// Points and wheels use the same vector as their friction creep state (m).
    Vec3 cg_offset{0, 0, 0};

    float mass = 100.0f;  ///< kg; root mass, or the weight of a mass element; [mass]
    float i_xx = 1000.0f;  ///< kg m2, about body x (pitch); [i_xx]
    float i_yy = 1000.0f;  ///< kg m2, about body y (yaw); a main rotor's inertia about its shaft; [i_yy]
    float i_zz = 1000.0f;  ///< kg m2, about body z (roll); [i_zz]

    // Contacts
    float kt = 20000.0f;  ///< ground spring, N/m; [kt]
    float kd = 2000.0f;   ///< ground damper, N s/m; [kd]
    float kf = 1.0f;      ///< ground friction coefficient; [kf]
    float kw = 0.01f;     ///< wheel rolling coefficient; [kw]
    float wkt = 1000.0f;  ///< water spring, N/m; [wkt]
    float wkd = 1000.0f;  ///< water damper, N s/m; [wkd]
    float wkf = 1.0f;     ///< water friction (side drag) coefficient; [wkf]
    float wkw = 0.1f;     ///< water forward drag coefficient of a wheel; [wkw]
    float max_land = 1.0f;  ///< largest penetration the ground spring takes, m; [max_land]
    float radius = 0.0f;    ///< contact radius added to the surface heights, m; [radius]
    /// Bumper: [full_bumper] (also tests plants). Points and wheels: running state, true
    /// while the supporting surface is a scenery object's rather than the terrain's.
    bool on_object = false;

    // Wing and drag
    bool positive_cl = false;  ///< lift coefficient never negative; [positive_cl]
    bool is_hydro = false;     ///< works in water when immersed; [is_hydro]
    float wing_sur = 10.0f;    ///< area, m2; [wing_sur]
    float wing_cla = 5.5f;     ///< lift slope, per rad; [wing_cla]
    float wing_cd0 = 0.05f;    ///< zero-lift drag coefficient; [wing_cd0]
    float wing_cdi = 0.05f;    ///< induced drag factor; [wing_cdi]
    float wing_al0 = 0.0f;     ///< incidence, rad; [wing_al0]
    float wing_alm = 0.25f;    ///< stall angle, rad; [wing_alm]

    // Motor
    MotorType motor_type = MotorType::prop;  ///< [motor_type]
    int32_t num_props = 1;          ///< thrust multiplier; [num_props]
    float fuel_time = 3600.0f;      ///< tank capacity, s of full-load running; [fuel_time]
    float rpm_max = 6500.0f;        ///< engine speed at full throttle, rpm; [rpm_max]
    float rpm_min = 500.0f;         ///< idle engine speed, rpm; [rpm_min]
    float motor_hp = 10.0f;         ///< power, hp; [motor_hp]
    float prop_diam = 0.6f;         ///< propeller diameter, m; [prop_diam]
    float max_thrust = 5000.0f;     ///< jet and rocket thrust, N; also caps ground and bumper forces; [max_thrust]
    float max_float = 5000.0f;      ///< cap of the water normal force, N; [max_float]
    float max_altitude = 20000.0f;  ///< the engine stops above this absolute altitude, m; [max_altitude]

    // Cable (set by the anchor, tow, hook and dock operations)
    bool cable_follow = true;   ///< slack-free rope: the rest length follows the stretch
    bool cable_rod = false;     ///< also pushes (two-sided)
    float cable_max_force = 1000.0f;   ///< force limit, N
    float cable_rest_length = 100.0f;  ///< rest length, m; a following rope lengthens it
    float cable_k = 100.0f;            ///< spring constant, N/m
    float cable_c = 100.0f;            ///< damping, N s/m

    // Rotor
    int32_t num_blades = 2;      ///< [num_blades]
    bool rotor_powered = false;  ///< the engine drives the main rotor; [rotor_powered]
    float r_blade = 3.0f;        ///< blade radius, m; [r_blade]
    float c_blade = 0.2f;        ///< blade chord, m; [c_blade]

    // Balloon (volume, temp_gas and rho_gas evolve while it flies)
    bool is_hot_air = false;   ///< heated air rather than a lifting gas; [is_hot_air]
    float input_rate = 1.0f;   ///< m3/s (gas) or deg C/s (hot air) at full burner; [input_rate]
    float output_rate = 0.1f;  ///< m3/s (gas) or deg C/s (hot air) lost continuously; [output_rate]
    float volume = 100.0f;     ///< envelope volume, m3; [volume]
    float rho_gas = 0.1786f;   ///< gas density, kg/m3; [rho_gas]
    float temp_gas = 60.0f;    ///< gas temperature, deg C; [temp_gas]

    // Wreck exchange store: swapped with kw, wing_cla, wing_cd0 and volume on entering
    // and leaving wreck mode.
    float wreck_kw = 0.5f;       ///< rolling coefficient of a wrecked wheel
    float wreck_cla = 0.0f;      ///< lift slope of a wrecked wing, random 0..3 at construction
    float wreck_cd0 = 0.25f;     ///< zero-lift drag of a wrecked wing
    float wreck_volume = 100.0f; ///< volume of a wrecked balloon, m3
};

/// One element of a body's physics tree: its settings and its running state.
/// An element owns its children chain and its later-siblings chain.
struct RigidBody : RigidBodySettings {
    // ---- Identity and tree ----
    char name[kElementNameLength] = {};  ///< from the element file, or given when added
    int32_t component = 0;               ///< 1-based number of the component that added it, 0 none
    RigidBody* next_sibling = nullptr;   ///< next element with the same parent (owned)
    RigidBody* first_child = nullptr;    ///< head of the children chain (owned)
    RigidBody* parent = nullptr;         ///< null for the root
    Matrix local;                        ///< placement in the parent's frame (root: in the scene)
    Matrix world;                        ///< local * parent world (root: local)
    float alfa = 0.0f;  ///< pitch last given to rigid_body_set_angles, rad
    float beta = 0.0f;  ///< yaw last given to rigid_body_set_angles, rad
    float gama = 0.0f;  ///< roll last given to rigid_body_set_angles, rad
    bool transient = false;  ///< made at run time (dock cables, stores); not written back to files
    float extended_height = 0.0f;  ///< wheel: local y as read, gear down, m; the gear retraction scales it

    // ---- Inputs the vehicle step writes before each step ----
    bool active = true;         ///< the element's own force law runs only while set
    bool lock = false;          ///< root: yaw rate and horizontal velocity zeroed after each step
    float brake = 0.0f;         ///< wheel brake, added to kw
    float control_angle = 0.0f; ///< wing, rotor: deflection added to the incidence, rad
    float stall_shift = 0.0f;   ///< wing: added to the stall angle, rad
    float extra_drag = 0.0f;    ///< wing: added drag coefficient
    float lift_scale = 1.0f;    ///< wing: factor on the force (sails)
    float throttle = 0.0f;      ///< motor, balloon: -1..1, the sign gives the thrust direction
    float mixture = 1.0f;       ///< propeller engines: air density ratio the engine is set for
    float prop_pitch = 0.0f;    ///< variable-pitch propeller: 0..1
    bool running = false;       ///< motor, main rotor: the engine runs (the models also stop it)

    // ---- Kinematic state and accumulators ----
    Vec3 acceleration{0, 0, 0};          ///< root: force/mass of the last substep; child: smoothed estimate, m/s2
    Vec3 velocity{0, 0, 0};              ///< world velocity, m/s
    Vec3 angular_acceleration{0, 0, 0};  ///< root only, body axes, rad/s2
    Vec3 angular_velocity{0, 0, 0};      ///< root only, body axes (x pitch, y yaw, z roll rate), rad/s
    Vec3 air_velocity{0, 0, 0};          ///< velocity through the surrounding air or water, m/s
    Vec3 force{0, 0, 0};                 ///< world force gathered in the current substep, N
    Vec3 torque{0, 0, 0};                ///< world torque gathered in the current substep, N m
    Vec3 position{0, 0, 0};              ///< world position (world row 4), scene metres
    bool frozen = false;  ///< a frozen root is not stepped
    bool wreck = false;   ///< wreck mode (rigid_body_set_wreck)
    float motion = 1.0f;  ///< smoothed speed plus turn rate of a wreck; freezes it below 0.25

    // ---- Contact state ----
    bool prev_contact[kContactKinds] = {};  ///< `contact` of the previous substep
    bool contact[kContactKinds] = {};       ///< this substep's contacts (root: union over the tree)
    bool events[kBodyEvents] = {};          ///< root: this frame's events (BodyEvent)
    float water_level = 0.0f;  ///< contacts: smoothed water surface, m; hydro surfaces: wave vertical speed, m/s
    bool hit_solid = false;    ///< bumper: the last hit was a vehicle or a solid object
    float surface_height = 0.0f;         ///< point, wheel: supporting surface height, m; bumper: depth, m
    Vec3 surface_normal{0, 0, 0};        ///< normal of the supporting or hit surface
    Vec3 surface_velocity{0, 0, 0};      ///< velocity of a deck or of the hit object, m/s
    Vec3 impact_point{0, 0, 0};          ///< root: world position of the last bumper impact
    float sink_timer = 0.0f;             ///< wreck flotation timer, s (-20..20 on entering wreck mode)
    int32_t timer_ms = 0;                ///< bumper: tick of the next ray test; hook: tick the reaction lasts to

    // ---- Wing, air data ----
    bool stall = false;             ///< the wing is stalled
    float alpha = 0.0f;             ///< angle of attack, rad
    float airspeed = 0.0f;          ///< airspeed of the last evaluation, m/s
    /// Scratch height by kind: root: surface under the body; air-data users and the car,
    /// boat and amphib motors: absolute altitude; wheel: penetration; bumper: minus the
    /// distance of its last ray hit. Metres.
    float height = 0.0f;
    float air_density = 1.225f;     ///< kg/m3 (1000 for an immersed hydro surface)
    float air_temperature = 288.0f; ///< K

    // ---- Motor state ----
    bool table_ready = false;  ///< prop_table has been built
    bool afterburner = false;  ///< afterburner lit (jetab)
    float fuel_left = 3600.0f; ///< remaining running time at full load, s
    float rpm = 0.0f;          ///< engine speed, rpm
    float thrust = 0.0f;       ///< thrust of the last evaluation, N
    float prop_table[kPropTableSize] = {};  ///< propeller flow speed per efficiency step, m/s
    float pitch_factor = 0.5f; ///< variable-pitch propeller: pitch speed factor

    // ---- Cable and hook state ----
    float cable_length = 100.0f;            ///< current length, m
    SceneFrame* attached_frame = nullptr;   ///< scene object the cable is fastened to (not owned)
    RigidBody* attached_element = nullptr;  ///< element of another tree it is fastened to (not owned)
    Vec3 reaction{0, 0, 0};                 ///< hook: force received from a cable, N
    RigidBody* attach_prev = nullptr;       ///< internal list of fastened cables
    RigidBody* attach_next = nullptr;       ///< internal list of fastened cables

    // ---- Rotor state ----
    float rotor_speed = 0.0f;     ///< rad/s
    float rotor_azimuth = 0.0f;   ///< 0..2 pi, rad
    float shaft_torque = 0.0f;    ///< propeller reaction torque, rotor drive torque, N m
    float rotor_thrust = 0.0f;    ///< thrust along the shaft of the last step, N
    Vec3 shaft_axis{0, 1, 0};     ///< world up axis of the element at the last evaluation
};

/// A scene hit found by a ray test of a bumper.
struct RayHit {
    float distance = 0.0f;   ///< from the ray's start along its unit direction, m (>= 0)
    Vec3 normal{0, 1, 0};    ///< unit normal of the hit surface
    Vec3 velocity{0, 0, 0};  ///< velocity of the hit vehicle or object, m/s
    bool solid = false;      ///< objects: the object is solid (kind 1)
};

/// Settings of the application that the physics reads.
struct PhysicsSettings {
    int32_t step_time_ms = 10;     ///< [step_time]: physics substep, ms (values below 1 count as 1)
    bool use_dampening = false;    ///< [use_dampening]: angular damping of 10 % per second
    bool check_collision = false;  ///< [check_collision]: bumpers also test objects and plants
    bool check_interface = false;  ///< [check_interface]: adds 1 m to a bumper's contact depth
    bool real_effects = false;     ///< [real_effects]: rotor downwash and drive reaction torque
};

/// The values of the current frame that the physics reads.
struct PhysicsFrame {
    float sim_step = 0.0f;     ///< simulation time of this frame, s (frame time x simulation rate)
    int32_t fps = 60;          ///< integer frames-per-second estimate; caps the substeps at fps + 1
    Vec3 origin_offset{0, 0, 0};  ///< floating origin: scene position + offset = absolute, m
    float sea_level = 0.0f;    ///< absolute sea level, m
    float current_x = 0.0f;    ///< water current east, m/s
    float current_z = 0.0f;    ///< water current north, m/s
    int32_t tick_ms = 0;       ///< the tick, ms
    bool low_altitude = true;  ///< the scene runs near the ground (false: the globe view)
    bool origin_continuous = true;  ///< false on a frame whose origin moved or whose vehicles were put back
};

/// The world around the bodies, as the physics sees it. The defaults describe calm,
/// flat, empty land at height 0 with the sea surface at the sea level and no waves;
/// the scene overrides what it has. Positions are scene coordinates.
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    PhysicsSettings settings;  ///< application settings
    PhysicsFrame frame;        ///< this frame's values; the caller fills them before stepping

    /// Terrain height at (x, z) (the sea floor under water), m.
    virtual float ground_height(float x, float z);
    /// Unit terrain normal at (x, z).
    virtual Vec3 ground_normal(float x, float z);
    /// Scenery-object surface at (x, z): when it is above `height`, writes it and its unit
    /// normal and returns true; else false with both unchanged.
    virtual bool local_height(float x, float z, float& height, Vec3& normal);
    /// Deck of another vehicle than `asker`'s under (x, z): when one is found, raises
    /// `height` to the deck where higher, remembers the deck for deck_velocity and returns true.
    virtual bool deck_height(const RigidBody& asker, float x, float z, float& height);
    /// Velocity of the point (x, z) of the deck found by the last successful deck_height, m/s.
    virtual Vec3 deck_velocity(float x, float z);
    /// Sea surface height at (x, z), waves included, m.
    virtual float sea_height(float x, float z);
    /// Vertical water speed for a point just below the surface (waves), m/s.
    virtual float wave_lift(const Vec3& point);
    /// Wind at a point, vertical air motion included, m/s.
    virtual Vec3 wind_at(const Vec3& point);
    /// First vehicle other than `asker`'s hit along the unit direction from start.
    virtual bool ray_hit_vehicle(const RigidBody& asker, const Vec3& direction, const Vec3& start, RayHit& hit);
    /// First scenery object within draw range hit along the direction.
    virtual bool ray_hit_object(const Vec3& direction, const Vec3& start, RayHit& hit);
    /// First plant hit along the direction.
    virtual bool ray_hit_plant(const Vec3& direction, const Vec3& start, RayHit& hit);
    /// Scene (x, z) to geographic longitude and latitude in degrees.
    virtual void scene_to_geo(float x, float z, float& longitude, float& latitude);
    /// World position of a scene frame a cable is fastened to.
    virtual Vec3 frame_position(const SceneFrame& frame);
    /// Velocity of a scene frame: its displacement of the last frame over the simulation step.
    virtual Vec3 frame_velocity(const SceneFrame& frame);
    /// Shows a short text on the message line.
    virtual void message(const char* text);
};

// ---- Element tree ----

/// Sets every field of the element to its creation value (wreck lift slope drawn at random).
void rigid_body_construct(RigidBody& element);
/// Destroys the element's children chain and later-siblings chain and nulls both links.
void rigid_body_destroy(RigidBody& element);
/// rigid_body_destroy, then frees the element when bit 0 of flags is set. Returns the element
/// (dangling when freed).
RigidBody* rigid_body_delete(RigidBody* element, uint32_t flags);
/// A new element of the kind and name linked last under the parent; null when out of memory
/// (or the parent is null).
[[nodiscard]] RigidBody* rigid_body_add_child(RigidBody* parent, ElementKind kind, const char* name);
/// As rigid_body_add_child, placed at (x, y, z) metres in the parent's axes.
[[nodiscard]] RigidBody* rigid_body_add_child_at(RigidBody* parent, float x, float y, float z,
                                                 ElementKind kind, const char* name);
/// Appends the child (and its siblings chain) at the end of the parent's children; null does nothing.
void rigid_body_link_child(RigidBody* parent, RigidBody* child);
/// Clears the link in the element's children and siblings chains that points at target.
void rigid_body_unlink(RigidBody* element, const RigidBody* target);
/// Takes one element out of its tree; its children and later siblings move to its parent.
void rigid_body_detach(RigidBody* element);
/// Detaches and frees *slot (a root with its whole tree), then nulls it; null does nothing.
void rigid_body_free_tree(RigidBody** slot);
/// The topmost ancestor of the element.
RigidBody* rigid_body_root(RigidBody* element);
/// Puts the element at (x, y, z) in its parent's axes and refreshes it.
void rigid_body_set_position(RigidBody& element, float x, float y, float z);
/// Sets the element's rotation (roll about z, then pitch about x, then yaw about y; rad),
/// keeping its position, and refreshes it.
void rigid_body_set_angles(RigidBody& element, float yaw, float pitch, float roll);
/// Moves the element by (dx, dy, dz) in its parent's axes and refreshes it.
void rigid_body_translate(RigidBody& element, float dx, float dy, float dz);
/// Recomputes world matrices, positions and shaft axes of the element, its children and its
/// later siblings; sets their velocity too when one is given.
void rigid_body_refresh(RigidBody& element, const Vec3* velocity = nullptr);
/// Tunes the points, wheels and bumpers of the subtree for a body of mass m (kg) on contact
/// radius r (m); hard contacts grip less and float stiffer.
void rigid_body_tune_contacts(RigidBody& element, float mass, float radius, bool hard);
/// Tunes the contacts of the subtree from the mass, the ground and water radii (m) and a
/// stiffness divisor (at least 1); clears the water friction.
void rigid_body_tune_contacts_scaled(RigidBody& element, float mass, float ground_radius, float water_radius,
                                     float stiffness_divisor);
/// Enters (true) or leaves (false) wreck mode for the subtree; a repeated call changes nothing.
void rigid_body_set_wreck(RigidBody& element, bool wreck);
/// Fastens a cable to an element of another tree (null loosens it). Freeing either end
/// later loosens the cable, so it never points into a freed tree.
void rigid_body_attach_element(RigidBody& cable, RigidBody* end);
/// Fastens a cable to a scene frame (null loosens it).
void rigid_body_attach_frame(RigidBody& cable, SceneFrame* frame);
/// Loosens every cable fastened to the frame; the scene calls it before freeing a frame.
void rigid_body_forget_frame(const SceneFrame* frame);

// ---- Step ----

/// Advances the tree of `root` by the world's simulation step of this frame in fixed
/// substeps, then damps, turns for the Earth's curvature, resets a diverged body and
/// freezes a wreck at rest.
void rigid_body_step(RigidBody& root, PhysicsWorld& world);
/// Gravity at the root's altitude and horizontal speed, m/s2.
float rigid_body_gravity(const RigidBody& root, const PhysicsWorld& world);
/// Substeps of one frame of dt seconds at the fps estimate and step time (ms, below 1 counts as 1).
int rigid_body_substeps(float dt, int32_t fps, int32_t step_time_ms);

// ---- Shared helpers ----

/// Standard atmosphere at an absolute altitude (m): density kg/m3 and temperature K.
void standard_atmosphere(float altitude, float& density, float& temperature);
/// -1 for negative values, else +1 (so 0 gives +1).
float sign_of(float x);

/// Radius of the Earth used by gravity and the curvature turn, m.
inline constexpr float kEarthRadius = 6366707.0f;

// ---- Mission scripts ----

#include <cstddef>

/// Steps a mission script holds.
inline constexpr int kScriptSteps = 1024;
/// Parameters stored per step (the language uses the first four).
inline constexpr int kScriptParams = 6;
/// Print texts a script holds.
inline constexpr int kScriptPrints = 64;
/// Length of a print text and of the status texts, terminator included.
inline constexpr int kScriptTextSize = 128;
/// Length of the script's file name, terminator included.
inline constexpr int kScriptNameSize = 40;
/// Length of a script word, terminator included; longer words are cut.
inline constexpr int kScriptWordSize = 256;

/// The order of a script step; 0 is no step.
enum MissionOpcode : int32_t {
    kOpNone = 0, kOpTakeoff, kOpEngage, kOpDisengage, kOpUntil, kOpDone, kOpFly, kOpBomb, kOpLand,
    kOpTurn, kOpStay, kOpRefuel, kOpBreak, kOpRepair, kOpEject, kOpLights, kOpHorn, kOpEngine,
    kOpRestart, kOpPrint, kOpVerbal, kOpRandom, kOpRemove,
};

/// A vehicle's orders (loaded from "scripts\") and the computer pilot's state while it
/// runs them. Parameters keep the file's units (nautical miles, minutes, feet, degrees);
/// the state fields are SI.
struct MissionScript {
    int32_t opcodes[kScriptSteps];                ///< MissionOpcode of each step
    char print_texts[kScriptPrints][kScriptTextSize];  ///< texts of the print steps, in file order
    float params[kScriptSteps][kScriptParams];   ///< p0..p5 of each step
    int32_t step_count;                          ///< steps loaded, 0..kScriptSteps
    int32_t print_count;                         ///< print texts stored, 0..kScriptPrints
    int32_t current_step;                        ///< index of the step being executed
    char file_name[kScriptNameSize];             ///< the name given to the loader
    char status_text[kScriptTextSize];           ///< what the computer pilot is doing
    char previous_status_text[kScriptTextSize];  ///< the status text last reported
    int32_t step_active;                         ///< the current step has started (land: its leg)
    float origin_longitude, origin_latitude;     ///< degrees: where the script started
    bool engage_on;                              ///< an engage order is in force
    uint32_t engage_who, engage_domain;          ///< p0 and p1 of the engage step
    float engage_range, fire_range;              ///< m
    float until_distance, until_time, until_altitude;  ///< m, s, m (0 = not set)
    float until_kills, until_fuel;               ///< count, fuel fraction (0 = not set)
    bool until_scramble;                         ///< a scramble alarm ends the step
    int32_t fly_mode;                            ///< p0 of the fly step 0..6, 7 for a bomb run
    int32_t kill_count;                          ///< kills counted for the until condition
    int32_t weapons_fired;                       ///< rounds fired in the current step
    float fly_heading;                           ///< rad
    float fly_altitude;                          ///< m (0 = keep the target altitude)
    float distance_travelled;                    ///< m since the step started
    float turned_angle;                          ///< rad turned in the current landing leg
    float elapsed_time;                          ///< s since the step started
    float destination_longitude, destination_latitude;  ///< degrees
    float landing_table[3][8];                   ///< per landing leg: height m, longitude, latitude
    bool verbal;                                 ///< speak status changes
    float last_distance;                         ///< m to the destination in the previous frame
    int32_t last_shot_tick;                      ///< ms before which a surface vehicle does not fire
    float airfield_search[6];                    ///< own lon, lat, runway direction, three scratch
};

/// Raised by a scramble order; shared by every script of the run. Cleared with any script.
bool& mission_scramble_alarm();

/// Clears the script.
void mission_script_construct(MissionScript& script);
/// Clears the script.
void mission_script_destruct(MissionScript& script);
/// Zeroes every field and the shared scramble alarm.
void mission_script_clear(MissionScript& script);
/// Clears the script, then parses "scripts\<name>" into it. A missing file or an unsafe
/// name (see is_safe_name) leaves an empty script.
void mission_script_load(MissionScript& script, const char* name);
/// Clears the script, then parses the script text (the loader's language) into it;
/// `name` (may be null) becomes the file name.
void mission_script_parse(MissionScript& script, const char* text, size_t length, const char* name);
/// Runs the current step when it is engage, disengage, until, done or verbal (each
/// advances the current step) and returns true; false for any other step (nothing done).
/// `disengaged` is set when a disengage ran (the vehicle then drops its target station).
bool mission_script_run_rule_step(MissionScript& script, bool& disengaged);
