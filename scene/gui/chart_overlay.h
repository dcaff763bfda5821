// The chart overlay of the map window's marine and land charts: sounding
// numbers on a staggered grid and contour lines at five levels, sampled from
// the land's height grid over the visible window and kept until the next build.
#pragma once

#include <cstdint>

#include "scene/gui/overlay.h"

/// Samples a side of the chart grid.
inline constexpr int kChartGrid = 64;
/// Stride of the sample array (samples at column x 80 + row).
inline constexpr int kChartStride = 80;
/// Contour levels.
inline constexpr int kChartLevels = 5;
/// Line vertices the contours hold at most (two a segment).
inline constexpr int kChartLineVertices = 16384;
/// Vertex count up to which one more segment is still appended.
inline constexpr int kChartLastSegmentStart = 16377;

/// The one chart of the program.
struct ChartOverlay {
    bool marine = true;                        ///< depths; false heights
    uint32_t line_colour = 0xFFC0FFFF;         ///< ARGB of the lines and numbers
    float screen_x[kChartStride] = {};         ///< x of sample column l, overlay units
    float screen_y[kChartStride] = {};         ///< y of sample row t
    float samples[kChartStride * kChartStride] = {};  ///< metres, column x 80 + row
    float levels[kChartLevels] = {};           ///< metres, ascending
    OverlayVertex lines[kChartLineVertices];
    int line_count = 0;                        ///< vertices in use
};
/// The program's chart.
ChartOverlay& chart_overlay();

/// Samples the land over the window (degrees), chooses the levels and builds
/// the contours for a chart over (x1, y1)-(x2, y2), overlay units.
void chart_build_grid(float x1, float y1, float x2, float y2, float west, float south, float east, float north, bool marine);
/// Draws the numbers and the contour lines.
void chart_draw_overlay();

/// The five levels of a chart by the lowest (marine) or highest (land) value.
void chart_levels(bool marine, float lowest, float highest, float out[kChartLevels]);
/// Lowest and highest grid value in a window, about 64 x 64 cells read.
void chart_height_range(float west, float south, float east, float north, float& lowest, float& highest);
/// Height at a point, metres (the outside height off the grid).
float chart_sample_height(float latitude, float longitude);
/// CONREC over the samples into the line vertices.
void chart_contour_lines();

/// A sounding number of the chart and where it stands.
struct ChartNumber {
    float x = 0, y = 0;
    char text[12] = {};
};
/// The numbers the chart draws (at most 46); returns how many.
int chart_numbers(ChartNumber* out, int capacity);
