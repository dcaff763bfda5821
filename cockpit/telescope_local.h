// The telescope's insides: the zoom knob's mapping to the camera's field of
// view and the bearing and elevation scales it draws, laid out as values so
// that the marks can be checked without a device.
#pragma once

#include <cstdint>

#include "cockpit/marine_local.h"
#include "scene/gui/overlay.h"

/// Magnification of the knob turned fully (the knob runs 0..1 from 1x).
inline constexpr float kTelescopeMaxZoom = 10.0f;

/// Field of view for a knob position 0..1, radians: (1 - 0.9 knob) x normal.
float telescope_fov_from_knob(float knob, float normal_fov);
/// Knob position 0..1 for a field of view (0 when the normal one is 0).
float telescope_knob_from_fov(float fov, float normal_fov);
/// Normal over current field of view; 1 when the current one is 0.
float telescope_magnification(float fov, float normal_fov);

/// One text of the scales and its box, window units.
struct TelescopeLabel {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    char text[16] = {};
    bool outlined = false;  ///< the box is drawn around the text (the two read-outs)
};
/// Labels of the scales at most (majors of both scales and the two read-outs).
inline constexpr int kTelescopeLabels = 16;
/// Line ends of the scales at most.
inline constexpr int kTelescopeLineVertices = 64;

/// The bearing and elevation scales and the cross-hair for one view.
struct TelescopeScales {
    int line_vertices = 0;  ///< pairs of ends, a line list
    Vec2 lines[kTelescopeLineVertices];
    int label_count = 0;
    TelescopeLabel labels[kTelescopeLabels];
};
/// Lays out the scales for the camera's heading and pitch (radians, pitch up positive).
TelescopeScales telescope_scales(float heading, float pitch);
/// Draws laid-out scales in the line and text grey of the sun light's green (0..1).
void telescope_draw_scales(Overlay2D& o, const TelescopeScales& s, float light_green);
