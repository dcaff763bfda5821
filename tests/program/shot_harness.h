// The shot harness: the demo world started through the program's own start-up
// and wiring on llvmpipe (SDL's offscreen driver), a free camera (or a demo
// vehicle seen from its chase camera) put at a pose (place, height, heading,
// pitch, date and time, settings) and the program's own frame saved as a PNG. Tests and benchmarks list their poses in a table
// and take each one; see /work/notes/shot-harness.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math3d.h"

class Vehicle;

/// Width and height of every shot, pixels.
inline constexpr uint32_t kShotWidth = 1280, kShotHeight = 720;

/// One camera pose of a shot.
struct ShotPose {
    const char* name;          ///< file name of the picture, without ".png"
    float east, north;         ///< position on the demo scenery's grid, metres from its south-west corner
    float height;              ///< metres above the ground or the water below (negative: under water)
    float heading;             ///< degrees from north towards east
    float pitch;               ///< degrees, positive up
    float time_of_day = 10.0f; ///< hours, local solar time
    float day_counter = 132.0f;  ///< date: 24 a year from 1 January 2005 (132: late June 2010)
    const char* settings = nullptr;  ///< "value\t[key]" lines of lumo.ini applied for this shot only
    /// A demo vehicle folder: the flight starts in it, `height` over the surface (0: at rest)
    /// heading `heading`, and the picture is its chase view; null: the free camera.
    const char* vehicle = nullptr;
    /// With a vehicle: the picture is its first-person view from its first eye point instead.
    bool cockpit = false;
    /// Frames run before the picture when the pose needs time (smoke and fire columns rise); 0: the usual.
    int settle_frames = 0;
    /// With a vehicle: run once it is placed and the camera set, before the frames (keys, ties, an ejection).
    void (*prepare)(Vehicle& vehicle) = nullptr;
};

/// One of the land's passes drawn again alone over a shot's frame.
struct ShotPass {
    double ms = 0;            ///< milliseconds, the best of $QUORLAN_SHOT_TAKES takes (default 1)
    double cpu_ms = 0;        ///< the process's CPU milliseconds (the driver's threads too), best take
    uint64_t draws = 0;       ///< draw calls of the pass
    uint64_t primitives = 0;  ///< primitives of the pass
};

/// What one shot measured.
struct ShotResult {
    std::string picture;      ///< path of the PNG written
    double frame_ms = 0;      ///< the program's frame (scene_render) and the read-back, milliseconds
    uint64_t draws = 0;       ///< draw calls of that frame
    uint64_t primitives = 0;  ///< primitives of that frame
    ShotPass terrain;         ///< the land's terrain pass (near the ground only)
    ShotPass vegetation;      ///< the land's vegetation arrays (near the ground only)
    ShotPass sea;             ///< the sea's own draw over the terrain, with its maps as the frame made them (near the ground only)
    ShotPass sea_maps;        ///< the sea's reflection and refraction pictures as its update makes them (near the sea only)
    bool low_altitude = true; ///< the frame was drawn near the ground (false: the globe view)
    uint32_t distinct_colours = 0;  ///< colours of the picture, cut to 5 bits a channel
};

/// Bytes that differ between two pictures read alike; every byte of the longer when their sizes differ.
size_t differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

/// The demo world in a program of its own making. start() once, then take()
/// poses in any order, then stop(). Each call after a failed start() fails.
class ShotHarness {
public:
    /// Writes the demo world into a fresh temporary folder (made current),
    /// opens the 1280 x 720 window on the offscreen driver, wires the program,
    /// runs its start-up and a free flight over the airfield. False (with the
    /// reason added to the running test) when any step fails.
    [[nodiscard]] static bool start();
    /// Puts the free camera at the pose, runs `settle_frames` frames of the
    /// program (frame move and render) and saves the last one as
    /// <folder>/<name>.png, folder being $QUORLAN_SHOTS or /tmp/quorlan_shots.
    [[nodiscard]] static bool take(const ShotPose& pose, ShotResult& out, int settle_frames = 1);
    /// After a pose with a vehicle: lets the camera go from the vehicle it follows and holds it
    /// still at `eye`, looking at `target` (both scene positions, metres); the vehicles fly on.
    /// False before a start.
    [[nodiscard]] static bool hold_camera(const Vec3& eye, const Vec3& target);
    /// Runs `frames` frames of the program (frame move and render) and saves the last as
    /// <folder>/<name>.png; false when it could not be saved.
    [[nodiscard]] static bool save(const char* name, int frames = 1);
    /// Draws the program's frame again as it stands (nothing moves between two
    /// draws) and reads its pixels; `draws` gets the frame's draw calls when given.
    /// False before a start or when nothing could be read.
    [[nodiscard]] static bool draw_again(std::vector<uint8_t>& rgba, uint64_t* draws = nullptr);
    /// Runs the program's shutdown and removes the world folder.
    static void stop();
    /// Geographic position (degrees) of a point on the demo grid (metres).
    static void demo_to_geo(float east, float north, float& longitude, float& latitude);
};
