// The marine radar's insides: its state kept for the run, the keys and knob, the
// per-frame update, the screen mapping, the closest point of approach and the
// vehicles it reads, each callable without the window so that tests can drive them.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

class Vehicle;

/// Range steps of the radar.
inline constexpr int kRadarRanges = 10;
/// Display modes.
enum RadarMode : int32_t { kRadarNorthUp = 0, kRadarHeadUp, kRadarCourseUp, kRadarTrueMotion };
/// What the knob sets.
enum RadarKnob : int32_t { kKnobZoom = 0, kKnobEbl, kKnobVrm, kKnobTrack };

/// The radar's settings, marks and picture, kept for the run between its window's openings.
struct MarineRadarState {
    float ranges[kRadarRanges] = {0.1f, 0.2f, 0.5f, 0.8f, 1, 2, 5, 8, 10, 20};  ///< nautical miles
    float rings[kRadarRanges] = {0.02f, 0.05f, 0.1f, 0.2f, 0.2f, 0.5f, 1, 2, 2, 5};  ///< nautical miles
    int32_t range_index = 4;
    float range = 1.0f;            ///< nm, half the screen's height
    float ring_spacing = 0.2f;     ///< nm
    float x1 = -0.7875f, x2 = 0.3f, y1 = -0.8f, y2 = 0.65f;  ///< the screen, window units
    float cx = -0.24375f, cy = -0.075f;                      ///< its centre
    uint32_t text_colour = 0xFFFFFFFF, panel_colour = 0x3F3F7FFF, ring_colour = 0x7FFFFFFF;
    uint32_t mark_colour = 0xFFFFFF7F, symbol_colour = 0xFFFFFFFF;
    int32_t mode = kRadarNorthUp;
    float rotation = 0;            ///< radians
    float offset_x = 0, offset_z = 0;  ///< display centre minus own position, metres
    Vec3 own;                      ///< scene metres
    float own_heading = 0;         ///< radians
    float own_speed = 0;           ///< m/s
    float course_bearing = 0;      ///< radians to the next waypoint
    float previous_x = 0, previous_z = 0;
    bool ebl = false, vrm = false, mob = false;
    float ebl_bearing = 0;         ///< radians
    float vrm_distance = 1.5f;     ///< nm
    float mob_x = 0, mob_z = 0;    ///< absolute metres
    int32_t target = 0;            ///< 1-based vehicle slot; 0 none
    int32_t track_seconds = 300;
    int32_t knob = kKnobZoom;
    float chart_x = 0, chart_z = 0;  ///< absolute metres
    float chart_range = 0;         ///< nm
    bool chart_check = false;
};
/// The program's radar state, kept for the run.
MarineRadarState& marine_radar();

/// What the radar reads of the world each frame.
struct RadarSources {
    const Vehicle* current = nullptr;   ///< the own vessel, null in free camera
    Vec3 camera;                        ///< scene metres
    float camera_yaw = 0;               ///< radians
    int32_t vehicle_count = 0;
    Vehicle* const* vehicles = nullptr; ///< the scene's table
    Vec3 origin;                        ///< floating-origin offset, metres
};
/// The sources of the running scene.
RadarSources radar_sources_from_scene();

/// A key by its text; `on` is a toggle key's new state. Returns the knob's new text, or null when unchanged.
const char* marine_radar_key(MarineRadarState& r, const char* key, bool on, const RadarSources& s);
/// The knob at value 0..1, by the knob mode.
void marine_radar_knob(MarineRadarState& r, float k);
/// The first vehicle that is not the own (1-based), count + 1 without one; knob to the tracks.
void marine_radar_acquire(MarineRadarState& r, const RadarSources& s);
/// One frame: own values, and with a draw since the last, rotation, true motion
/// and whether the chart is rendered again (true when it is due).
bool marine_radar_update(MarineRadarState& r, const RadarSources& s);

/// Window units a metre across and up.
void radar_scales(const MarineRadarState& r, float& gx, float& gz);
/// The screen point of a world offset (dx, dz) from the own vessel, metres.
void radar_screen_point(const MarineRadarState& r, float dx, float dz, float& x, float& y);

/// Closest point of approach of vehicle slot i to the own vessel: false when
/// there is none (no own vessel, an empty slot, the own slot, not approaching).
bool radar_compute_cpa(const RadarSources& s, int i, float& cpa, float& tcpa);
/// The radii (window units) of the range rings; returns how many (none with the VRM on).
int radar_ring_radii(const MarineRadarState& r, float* out, int capacity);

/// Draws the radar's screen: chart, rings, lines, marks, tracks, vehicles and the data panels.
void marine_radar_draw(MarineRadarState& r, const RadarSources& s);
/// The data panel's texts of the target at slot i ("RNG", "BRG", "CPA" ...): eight lines of 32 bytes.
void radar_target_texts(const MarineRadarState& r, const RadarSources& s, int i, char lines[8][32]);
