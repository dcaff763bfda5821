// The scenery-object nodes (billboard arrays, single sprites and lights,
// beacons, floating bodies, positional sounds) as the land reaches them: it
// makes them from its object records, lays lines of lights into them and
// reads their values back to save them.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math3d.h"

class SceneFrame;

/// Map colour of a beacon file that cannot be read: half-transparent yellow, ARGB.
inline constexpr uint32_t kBeaconMissingColour = 0x7FFFFF00u;

/// What a billboard array is made with, and what it holds when read back.
struct ArraySettings {
    int32_t count = 0;              ///< copies scattered at build (0 for lines of lights)
    float width = 10, height = 10;  ///< one quad, metres
    float size = 100;               ///< half-side of the square the copies are scattered over, metres
    uint8_t sway = 1;               ///< copies lean with the wind or current
    uint8_t light_mode = 0;         ///< copies are light sprites: additive, facing the camera
    uint8_t dry_only = 1;           ///< copies that would stand under water are dropped at build
    uint8_t class_placed = 0;       ///< copies stand on ground of the class mask and follow the camera
    uint8_t moving = 1;             ///< a class-placed array moves its copies with the camera each frame
    uint32_t class_mask = 0xFFFFFFFFu;  ///< bit k: texture class k
    uint8_t line_mode = 0;          ///< the copies are a line laid by the land
    uint8_t strobe = 0;             ///< light mode draws one copy at a time, running along the line
    uint8_t vasi = 0;               ///< light mode draws a visual approach slope indicator
    float line_heading = 0;         ///< radians from east towards north
    float line_spacing = 0;         ///< metres
    float line_length = 0;          ///< metres
    float colour[4] = {1, 1, 1, 1}; ///< material red, green, blue, alpha, 0..1
};

/// What a single sprite or light is made with, and what it holds when read back.
struct DecalSettings {
    float width = 10, height = 10;  ///< metres
    uint8_t sway = 1;               ///< leans with the wind or current (sprites)
    uint8_t light_mode = 0;         ///< a light sprite: additive, facing the camera
    uint8_t blink = 0;              ///< light sprite shows 1 s every 3 s
    float colour[4] = {1, 1, 1, 1}; ///< material red, green, blue, alpha, 0..1
};

/// The scenery-object nodes. Nodes are owned children of the parent given.
class SceneryNodes {
public:
    virtual ~SceneryNodes() = default;

    /// A billboard array with the settings placed at `at` (the parent's axes),
    /// its quad and texture made and its `count` copies scattered about it on
    /// the ground (no copies for count 0). Null when absent or out of memory.
    virtual SceneFrame* scenery_array_create(SceneFrame* parent, const ArraySettings& settings, const char* texture,
                                             const Vec3& at) {
        (void)parent, (void)settings, (void)texture, (void)at;
        return nullptr;
    }
    /// The values of an array node; false for a frame that is no array.
    virtual bool scenery_array_read(const SceneFrame& node, ArraySettings& out) {
        (void)node, (void)out;
        return false;
    }
    /// Gives an array the colour, quad width and height, count and spread size
    /// of `settings` (its other values stay), builds its quad again after a
    /// width or height change and lays its copies again on the ground where it
    /// stands (old copies kept and moved with the size, new ones scattered).
    /// The count stays within 1 and the copies the array can hold (a line of
    /// lights keeps the count laid), lengths at least 0.1 m, colours within
    /// 0..1; a value that is not finite keeps the old one. False for a frame
    /// that is no array.
    virtual bool scenery_array_edit(SceneFrame& node, const ArraySettings& settings) {
        (void)node, (void)settings;
        return false;
    }
    /// Replaces an array's copies with a line of lights (offsets relative to the
    /// node, metres) and stores the line's heading (radians), spacing and length
    /// (metres); with recentre the node moves to the copies' centroid.
    virtual void scenery_array_set_line(SceneFrame& node, const Vec3* offsets, int32_t count, float heading,
                                        float spacing, float length, bool recentre) {
        (void)node, (void)offsets, (void)count, (void)heading, (void)spacing, (void)length, (void)recentre;
    }
    /// Draws an array for the land's vegetation: the fixed-function share of its
    /// copies fading with distance, or (shader) the vegetation programs with sway.
    virtual void scenery_array_render(SceneFrame& node, bool shader) { (void)node, (void)shader; }
    /// Puts every copy of a class-placed array on ground of its classes.
    virtual void scenery_array_place(SceneFrame& node) { (void)node; }
    /// A single sprite or light with its quad and texture. Null when absent.
    virtual SceneFrame* scenery_decal_create(SceneFrame* parent, const DecalSettings& settings,
                                             const char* texture) {
        (void)parent, (void)settings, (void)texture;
        return nullptr;
    }
    /// The values of a sprite node; false for a frame that is no sprite.
    virtual bool scenery_decal_read(const SceneFrame& node, DecalSettings& out) {
        (void)node, (void)out;
        return false;
    }
    /// Gives a sprite the width, height and colour of `settings` and builds its
    /// quad and bounds again; lengths at least 0.1 m, colours within 0..1, a
    /// value that is not finite keeps the old one. False for no sprite.
    virtual bool scenery_decal_edit(SceneFrame& node, const DecalSettings& settings) {
        (void)node, (void)settings;
        return false;
    }
    /// A beacon read from its beacon file (a content path); floats tells that
    /// its model floats on the water. Null when absent.
    virtual SceneFrame* scenery_beacon_create(SceneFrame* parent, const char* path, bool& floats) {
        (void)parent, (void)path;
        floats = false;
        return nullptr;
    }
    /// The content path of the model a beacon file (a content path) names, for
    /// its preview; false when the file cannot be read, names no model or the
    /// model is not found.
    virtual bool scenery_beacon_model(const char* path, char* out, size_t size) {
        (void)path, (void)out, (void)size;
        return false;
    }
    /// The colour the map shows for a beacon file name, ARGB with alpha 0x7F;
    /// true when it came from the file (or from a cache of files that exist).
    virtual bool scenery_beacon_colour(const char* name, uint32_t& argb) {
        (void)name;
        argb = kBeaconMissingColour;
        return false;
    }
    /// A floating body that keeps moving while out of sight; its float value
    /// (metres) sets its rest depth. The caller hangs the floating model under
    /// it and computes its bounds. Null when absent.
    virtual SceneFrame* scenery_floater_create(SceneFrame* parent, float float_value) {
        (void)parent, (void)float_value;
        return nullptr;
    }
    /// A looping positional sound playing the ".wav" file (a content path).
    /// Null when absent.
    virtual SceneFrame* scenery_sound_create(SceneFrame* parent, const char* path) {
        (void)parent, (void)path;
        return nullptr;
    }
    /// A positional sound takes the sounds volume of the sound settings
    /// ("[volume_sounds]"); nothing for a frame that is no positional sound.
    virtual void scenery_sound_set_volume(SceneFrame& node) { (void)node; }
};
