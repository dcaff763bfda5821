// The "MFD RADAR" display's state and what it reads of the world, apart from
// the toolkit: the buttons' rules and the two pages' drawing from a value the
// window procedure fills each frame, so that a test can hand it its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/math3d.h"
#include "platform/render_device.h"
#include "screens/screens.h"

class GuiWindow;
class Vehicle;

/// Outer ring distances the zoom walks through, nautical miles.
inline constexpr float kMfdRanges[9] = {0.25f, 0.5f, 1, 2, 5, 10, 20, 50, 100};
/// Vertices of the heading-line batch.
inline constexpr int kMfdLineBatch = 256;

/// The program's one display state (MfdRadarState, screens/screens.h), kept
/// between openings with the run's window choices.
MfdRadarState& mfd_radar_state();

/// What the display reads of the world at one moment.
struct MfdSources {
    int32_t vehicle_count = 0;
    Vehicle* const* vehicles = nullptr;  ///< the vehicle table, slots 0..count-1
    Vehicle* player = nullptr;           ///< the current vehicle, null with a free camera
    Vec3 camera;                         ///< scene metres
    float camera_yaw = 0;                ///< the free camera's heading, radians
};
/// The running scene's vehicles and camera.
MfdSources mfd_sources();

/// The first vehicle in table order that is not the current one; the vehicle
/// count when every vehicle is current.
int32_t mfd_first_target(const MfdSources& s);
/// Where the radar page puts vehicle i.
struct MfdContact {
    float x = 0, y = 0;        ///< display point, window units
    float distance = 0;        ///< from the camera, nautical miles
    float bearing = 0;         ///< atan2 of its north and east offsets, radians
    float line_angle = 0;      ///< direction of its heading line on the display, radians
    bool in_range = false;     ///< inside the outer ring: drawn
};
/// Vehicle i about the display centre (cx, cy) at k window units per nautical
/// mile, turned heading-up by the current vehicle's heading (by the free
/// camera's yaw without one); false for the current vehicle, one without a
/// root frame or at a point that is not a number, and an i outside the table.
bool mfd_contact(const MfdRadarState& m, const MfdSources& s, int32_t i, float cx, float cy, float k,
                 MfdContact& out);
/// The texts of the target's data: name, "%d kts", "%3.1f kft", "%3.1f nm %d ~"
/// and, while the current vehicle's selected guided weapon aims at it, "%s - LOCK ON" (else "").
struct MfdTargetTexts {
    char name[64], speed[32], altitude[32], distance[48], lock[96];
};
/// The texts of vehicle i (a contact of the table) as the target.
void mfd_target_texts(const MfdSources& s, int32_t i, const MfdContact& c, MfdTargetTexts& out);
/// The list line of station 0..count-1: "%d - [Empty]", "%d. %s (%d)" with
/// the rounds left, or "%d. %s - Locked" for the selected guided weapon with a target.
void mfd_station_text(const Vehicle& v, int32_t station, char* out, size_t size);
/// A released button (by its caption) acts on the state or the current vehicle.
void mfd_radar_button(MfdRadarState& m, const MfdSources& s, const char* caption);
/// The page of the state drawn over the screen rectangle (x1, y1, x2, y2,
/// window units); the WEAPN page lays its stations over the silhouette picture.
void mfd_radar_draw(const MfdRadarState& m, const MfdSources& s, float x1, float y1, float x2, float y2,
                    TextureHandle silhouette = {});
