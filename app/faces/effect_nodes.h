// The effect nodes as the vehicles and the hub's effects reach them: thrust
// flames (a glowing dome behind an engine, optionally trailing a ribbon),
// vapour trails (a fading ribbon behind a point of the vehicle), smoke
// streams, particle sprays and smoke columns. The nodes are owned children of
// the parent frame they are made under, so they go when that frame is released.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;

/// What a thrust flame is made with.
struct FlameSettings {
    float diameter = 1.0f;   ///< configured size, metres; the owner scales by it
    bool smoke_trail = false;  ///< a glowing ribbon follows the flame
    float heat = 0.4f;       ///< colour value: 0.5 x 2898 / temperature (K); 1 and above is dark
    float offset = 1.0f;     ///< the dome is moved this far back before scaling, metres
    Matrix local = matrix_identity();  ///< place in the parent
};

/// What a vehicle's smoke stream is made with.
struct EngineSmokeSettings {
    bool shimmer = false;      ///< drawn with the heat-shimmer shaders
    bool underwater = false;   ///< drawn only at or below the water surface
    int32_t colour[3] = {255, 255, 255};  ///< red, green, blue 0..255
    int32_t count = 25;        ///< particles, at most 256
    float size = 2.0f;         ///< particle size, metres
    float growth = 0;          ///< growth of a particle, metres per second
    float rise_speed = 0;      ///< the smoke rises this fast; a slower vehicle still emits as if moving at it, m/s
};

/// Rise speed of a hub's smoke column per unit of scale, m/s.
inline constexpr float kSmokeColumnRiseSpeed = 10.0f;
/// Particle size of a hub's smoke column per unit of scale, metres.
inline constexpr float kSmokeColumnParticleSize = 2.0f;
/// Particle growth of a hub's smoke column per unit of scale, metres per second.
inline constexpr float kSmokeColumnGrowth = 2.0f;
/// Burn-out of a hub's smoke column: growth of its start age per second.
inline constexpr float kSmokeColumnBurnOut = 0.02f;

/// Settings of a smoke column.
struct SmokeSettings {
    int32_t colour[3] = {191, 191, 191};  ///< red, green, blue, 0..255
    float rise_speed = kSmokeColumnRiseSpeed;         ///< m/s
    float particle_size = kSmokeColumnParticleSize;   ///< half-size of a new particle, metres
    float growth = kSmokeColumnGrowth;                ///< metres per second
    float burn_out = kSmokeColumnBurnOut;             ///< start-age growth per second; 0 never burns out
    float interval = 0;                   ///< seconds between particles before the first frame; 0 keeps 0.2
    bool fire = false;                    ///< a burning column ("[Fire]") rather than smoke ("[Smoke]")
};

/// The effect nodes. Frames given back are the nodes themselves (their SceneFrame part).
class EffectNodes {
public:
    virtual ~EffectNodes() = default;

    /// A thrust flame under parent, built and coloured for its heat; null when absent.
    virtual SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& settings) {
        (void)parent, (void)settings;
        return nullptr;
    }
    /// New heat of a flame (see FlameSettings::heat); its rings are coloured again.
    virtual void effect_flame_set_heat(SceneFrame& flame, float heat) { (void)flame, (void)heat; }
    /// Width, height and length of a flame, metres.
    virtual void effect_flame_set_size(SceneFrame& flame, float x, float y, float z) {
        (void)flame, (void)x, (void)y, (void)z;
    }
    /// The diameter a flame was made with, metres (0 for a frame that is no flame).
    virtual float effect_flame_diameter(const SceneFrame& flame) const {
        (void)flame;
        return 0;
    }
    /// One frame of a flame after its owner placed it: its trail and its scrolling texture.
    virtual void effect_flame_update(SceneFrame& flame) { (void)flame; }

    /// A vapour trail under parent of the diameter (metres), built with its head
    /// collapsed; null when absent.
    virtual SceneFrame* effect_trail_create(SceneFrame* parent, float diameter) {
        (void)parent, (void)diameter;
        return nullptr;
    }
    /// One frame of a trail after its owner placed it; a width of 0 or less feeds invisible segments.
    virtual void effect_trail_update(SceneFrame& trail, float width) { (void)trail, (void)width; }
    /// Colour of a trail, red, green and blue 0..1.
    virtual void effect_trail_set_colour(SceneFrame& trail, float r, float g, float b) {
        (void)trail, (void)r, (void)g, (void)b;
    }
    /// The diameter a trail was made with, metres (0 for a frame that is no trail).
    virtual float effect_trail_diameter(const SceneFrame& trail) const {
        (void)trail;
        return 0;
    }

    /// A smoke stream under parent at `at` (the parent's axes) with the texture; null when absent.
    virtual SceneFrame* effect_smoke_create(SceneFrame* parent, const EngineSmokeSettings& settings,
                                            const char* texture, const Vec3& at) {
        (void)parent, (void)settings, (void)texture, (void)at;
        return nullptr;
    }
    /// Particles a smoke stream keeps (0..256) and the value (metres) each new one starts with.
    virtual void effect_smoke_set_output(SceneFrame& smoke, int32_t count, float start) {
        (void)smoke, (void)count, (void)start;
    }
    /// The particle size a smoke stream was made with, metres.
    virtual float effect_smoke_particle_size(const SceneFrame& smoke) const {
        (void)smoke;
        return 0;
    }
    /// Start-age growth per second of a smoke node: above 0 for a column that burns
    /// out by itself (a crash's); 0 for one that lasts as long as its vehicle (an
    /// exhaust stream) and for a frame that is no smoke.
    virtual float effect_smoke_burn_out(const SceneFrame& smoke) const {
        (void)smoke;
        return 0;
    }
    /// What a smoke column holds: colour, particle size, growth, rise speed,
    /// emission interval, burn-out and fire flag; false for no smoke.
    virtual bool effect_smoke_read(const SceneFrame& smoke, SmokeSettings& out) const {
        (void)smoke, (void)out;
        return false;
    }
    /// Gives a standing column the colour (clamped to 0..255), particle size,
    /// growth, rise speed and interval of `settings` without building it again:
    /// the particles already out keep theirs. Sizes stay at least 0, a value
    /// that is not finite keeps the old one. False for no smoke.
    virtual bool effect_smoke_edit(SceneFrame& smoke, const SmokeSettings& settings) {
        (void)smoke, (void)settings;
        return false;
    }
    /// A hull's water spray under parent: particle size and the distance across
    /// the hull between its two emission points, metres; null when absent.
    virtual SceneFrame* effect_splash_create(SceneFrame* parent, float size, float width) {
        (void)parent, (void)size, (void)width;
        return nullptr;
    }
    /// Each frame: the spray's strength (life of new particles, 0..2) and its width, metres.
    virtual void effect_splash_set(SceneFrame& splash, float strength, float width) {
        (void)splash, (void)strength, (void)width;
    }
    /// A spray emits new particles while set (its frame's enabled flag shows or hides it).
    virtual void effect_spray_set_emitting(SceneFrame& spray, bool emitting) { (void)spray, (void)emitting; }

    // ---- Particle sprays of the hub's effects (smoke jets, bursts, plumes, debris) ----
    /// Creates a spray as an owned child of parent; false (node null) when it cannot.
    virtual bool create_sprinkle(SceneFrame* parent, SceneFrame*& node) {
        (void)parent;
        node = nullptr;
        return false;
    }
    /// Particle count (at most 512), base speed (m/s) and particle size (metres), before init.
    virtual void set_sprinkle(SceneFrame& node, int32_t count, float speed, float size) {
        (void)node, (void)count, (void)speed, (void)size;
    }
    /// Loads the texture and prepares the particles of the kind (SprinkleKind); false on failure.
    virtual bool init_sprinkle(SceneFrame& node, const char* texture, int32_t kind) {
        (void)node, (void)texture, (void)kind;
        return false;
    }
    /// Starts along a direction (world axes, unit length).
    virtual void start_sprinkle_directed(SceneFrame& node, const Vec3& direction) { (void)node, (void)direction; }
    /// Starts in random directions over the whole sphere.
    virtual void start_sprinkle_burst(SceneFrame& node) { (void)node; }
    /// Starts upward in a narrow cone.
    virtual void start_sprinkle_plume(SceneFrame& node) { (void)node; }

    // ---- Smoke columns of the hub's effects ----
    /// Creates a smoke column as an owned child of parent; false (node null) when it cannot.
    virtual bool create_smoke(SceneFrame* parent, SceneFrame*& node) {
        (void)parent;
        node = nullptr;
        return false;
    }
    /// Applies the settings and builds the column with the texture.
    virtual void setup_smoke(SceneFrame& node, const SmokeSettings& settings, const char* texture) {
        (void)node, (void)settings, (void)texture;
    }
};
