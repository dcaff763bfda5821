// The chart overlay: the land's heights sampled over the map's window, five
// contour levels by the range on screen, CONREC contours and a staggered
// grid of sounding numbers.
#include "scene/gui/chart_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/map_places.h"
#include "app/neighbours.h"
#include "app/run.h"

namespace {

// The state belongs to the current run and is looked up on each call, so a reference should not be
// kept from one run to the next.
ChartOverlay& chart() { return current_run().part<ChartOverlay>(); }

constexpr uint32_t kMarineColour = 0xFFC0FFFF, kLandColour = 0xFFFFFFC0;
// With 64 samples a side this is 64 / 6 = 10 samples between numbers.
constexpr int kNumberStep = std::max(kChartGrid / 6, 2);

// CONREC's cases by the signs of a triangle's vertices (below, on, above the level).
constexpr int kCase[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

// Without a land the places keep their defaults, so callers test the land, the scenery and the
// spans before dividing by them.
MapPlaces map_places() {
    MapPlaces p;
    if (Land* land = neighbours().land) (void)land->land_map_places(p);
    return p;
}

// A float column or row held to where an int can take it.
int to_index(float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : -1; }

float cos_degrees(float degrees) { return std::cos(degrees / kDegreesPerRadian); }

void add_segment(float ax, float ay, float bx, float by) {
    ChartOverlay& c = chart();
    // Vertices are added in pairs. At 16376 one more segment fits and brings the count to 16378;
    // after that segments are dropped silently, within the array's 16384.
    if (c.line_count > kChartLastSegmentStart) return;
    c.lines[c.line_count++] = OverlayVertex{ax, ay, 0, c.line_colour};
    c.lines[c.line_count++] = OverlayVertex{bx, by, 0, c.line_colour};
}

// Column first: column 2, row 3 is at 2 * 80 + 3 = 163. The stride is wider than the 64 samples
// used.
float sample(int u, int q) { return chart().samples[u * kChartStride + q]; }

// Corners 1 to 4 run round the cell and 0 is its centre. The cell is cut into four triangles, each
// of the centre and one side, and each level adds at most one segment per triangle.
void contour_cell(int i, int j) {
    const ChartOverlay& c = chart();
    const float value[5] = {0, sample(i, j), sample(i + 1, j), sample(i + 1, j + 1), sample(i, j + 1)};
    const float lo = std::min({value[1], value[2], value[3], value[4]});
    const float hi = std::max({value[1], value[2], value[3], value[4]});
    // Relies on the levels ascending: a cell wholly below the first, or at or above the last,
    // meets none of them.
    if (hi < c.levels[0] || lo >= c.levels[kChartLevels - 1]) return;
    float x[5] = {0, c.screen_x[i], c.screen_x[i + 1], c.screen_x[i + 1], c.screen_x[i]};
    float y[5] = {0, c.screen_y[j], c.screen_y[j], c.screen_y[j + 1], c.screen_y[j + 1]};
    x[0] = 0.5f * (x[1] + x[2]);
    y[0] = 0.5f * (y[1] + y[4]);
    for (const float z : c.levels) {
        // The upper end is excluded, so a flat cell lying exactly on a level draws nothing instead
        // of outlining all its triangles.
        if (!(z >= lo && z < hi)) continue;
        float h[5];
        int s[5];
        for (int m = 1; m <= 4; ++m) h[m] = value[m] - z;
        // The centre has no sample; its height above the level is the mean of the corners'.
        h[0] = 0.25f * (h[1] + h[2] + h[3] + h[4]);
        for (int m = 0; m <= 4; ++m) s[m] = h[m] > 0 ? 1 : h[m] < 0 ? -1 : 0;
        for (int m = 1; m <= 4; ++m) {
            // Corner a, the centre b and the next corner d; after corner 4 the walk returns to
            // corner 1.
            const int a = m, b = 0, d = m == 4 ? 1 : m + 1;
            // Signs -1, 0, 1 become indices 0, 1, 2. With a and b below and d above,
            // kCase[0][0][2] is 8: the line crosses sides b-d and d-a.
            const int kind = kCase[s[a] + 1][s[b] + 1][s[d] + 1];
            // The level misses the triangle or only touches one vertex, which makes no segment.
            if (kind == 0) continue;
            const auto cross = [&](int p, int q, float& cx, float& cy) {
                // Linear interpolation to height zero: with -10 at x 0 and 30 at x 8 it gives (30
                // * 0 + 10 * 8) / 40 = 2. The table asks for a crossing only where the two ends
                // have opposite signs, so the divisor is not zero.
                cx = (h[q] * x[p] - h[p] * x[q]) / (h[q] - h[p]);
                cy = (h[q] * y[p] - h[p] * y[q]) / (h[q] - h[p]);
            };
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            switch (kind) {
                case 1: x1 = x[a], y1 = y[a], x2 = x[b], y2 = y[b]; break;
                case 2: x1 = x[b], y1 = y[b], x2 = x[d], y2 = y[d]; break;
                case 3: x1 = x[d], y1 = y[d], x2 = x[a], y2 = y[a]; break;
                case 4: x1 = x[a], y1 = y[a], cross(b, d, x2, y2); break;
                case 5: x1 = x[b], y1 = y[b], cross(d, a, x2, y2); break;
                case 6: x1 = x[d], y1 = y[d], cross(a, b, x2, y2); break;
                case 7: cross(a, b, x1, y1), cross(b, d, x2, y2); break;
                case 8: cross(b, d, x1, y1), cross(d, a, x2, y2); break;
                default: cross(d, a, x1, y1), cross(a, b, x2, y2); break;
            }
            add_segment(x1, y1, x2, y2);
        }
    }
}

}  // namespace

ChartOverlay& chart_overlay() { return chart(); }

// Marine charts choose a row by m alone, land charts by top alone. A lowest value of -700 gives
// -500, -200, -100, -50, 0; a highest of 1500 gives 0, 100, 200, 500, 1000. Every row must ascend,
// because contour_cell tests only its ends for the early exit.
void chart_levels(bool marine, float m, float top, float out[kChartLevels]) {
    static constexpr float kMarine[4][kChartLevels] = {
        {-1000, -500, -200, -100, 0}, {-500, -200, -100, -50, 0}, {-200, -100, -50, -20, 0}, {-100, -50, -20, -10, 0}};
    static constexpr float kLand[6][kChartLevels] = {{0, 500, 1000, 2000, 5000}, {0, 200, 500, 1000, 2000},
                                                     {0, 100, 200, 500, 1000},  {0, 50, 100, 200, 500},
                                                     {0, 20, 50, 100, 200},     {0, 10, 20, 50, 100}};
    const float* row;
    if (marine) row = kMarine[m < -1000 ? 0 : m < -500 ? 1 : m < -200 ? 2 : 3];
    else row = kLand[top > 5000 ? 0 : top > 2000 ? 1 : top > 1000 ? 2 : top > 500 ? 3 : top > 200 ? 4 : 5];
    std::copy(row, row + kChartLevels, out);
}

float chart_sample_height(float latitude, float longitude) {
    const MapPlaces p = map_places();
    Land* land = neighbours().land;
    if (!land || !p.scenery || p.north == p.south || p.east == p.west) return p.outside_height;
    const float fr = static_cast<float>(p.rows) * (latitude - p.south) / (p.north - p.south);
    // Columns shrink towards the middle one: of 200 columns, column 180 at 60 degrees becomes 0.5
    // * (180 - 100) + 100 = 140.
    const int half = p.columns / 2;
    // The grid's columns narrow with the latitude as the terrain's do; the cosine takes radians.
    const float fc = cos_degrees(latitude) * (static_cast<float>(p.columns) * (longitude - p.west) / (p.east - p.west) - static_cast<float>(half)) +
                     static_cast<float>(half);
    const int r = to_index(fr), c = to_index(fc);
    // The index is cut towards zero, so -0.5 also gives 0; asking for more than 0 keeps such
    // points off the grid.
    if (!(r > 0 && r < p.rows - 1 && c > 0 && c < p.columns - 1)) return p.outside_height;
    return land->land_grid_height(fc, fr);
}

void chart_height_range(float west, float south, float east, float north, float& lowest, float& highest) {
    // Reversed limits, so the first height read replaces both. If nothing is read they stay, and
    // chart_levels then picks its shallowest or lowest row.
    lowest = 1000000, highest = -1000000;
    const MapPlaces p = map_places();
    Land* land = neighbours().land;
    if (!land || !p.scenery || p.north == p.south || p.east == p.west) return;
    const int half = p.columns / 2;
    const auto column = [&](float lon, float lat) {
        const int k = to_index(static_cast<float>(p.columns) * (lon - p.west) / (p.east - p.west));
        return to_index(cos_degrees(lat) * static_cast<float>(k - half) + static_cast<float>(half));
    };
    const auto row = [&](float lat) { return to_index(static_cast<float>(p.rows) * (lat - p.south) / (p.north - p.south)); };
    const int c0 = column(west, south), c1 = column(east, north), r0 = row(south), r1 = row(north);
    // A window under 64 cells wide would give a step of 0 and an endless loop, hence the 1. 640
    // columns step by 10, while 127 still step by 1. The clamp in to_index keeps the difference
    // within an int.
    const int cstep = std::max(1, (c1 - c0) / kChartGrid), rstep = std::max(1, (r1 - r0) / kChartGrid);
    for (int r = r0; r < r1; r += rstep)
        for (int c = c0; c < c1; c += cstep) {
            // The window may reach past the terrain; cells outside it are skipped and do not count
            // as a height.
            if (!(r > 0 && r < p.rows && c > 0 && c < p.columns)) continue;
            const float h = land->land_grid_height(static_cast<float>(c), static_cast<float>(r));
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
}

void chart_contour_lines() {
    // Covers the 63 by 63 cells between the samples, last row first, so if the vertices run out
    // the rows near y1 lose their lines. It appends without resetting the count, which
    // chart_build_grid does.
    for (int j = kChartGrid - 2; j >= 0; --j)
        for (int i = 0; i < kChartGrid - 1; ++i) contour_cell(i, j);
}

// The order matters: the range chooses the levels, and the contours need levels, samples, screen
// positions and colour all in place.
void chart_build_grid(float x1, float y1, float x2, float y2, float west, float south, float east, float north, bool marine) {
    ChartOverlay& c = chart();
    c.marine = marine;
    // Set before contouring, since add_segment stores the colour in every vertex.
    c.line_colour = marine ? kMarineColour : kLandColour;
    c.line_count = 0;
    std::fill(std::begin(c.screen_x), std::end(c.screen_x), 0.0f);
    std::fill(std::begin(c.screen_y), std::end(c.screen_y), 0.0f);
    std::fill(std::begin(c.samples), std::end(c.samples), 0.0f);
    float lowest, highest;
    chart_height_range(west, south, east, north, lowest, highest);
    for (int l = 0; l < kChartGrid; ++l) {
        // 64 samples have 63 gaps, so dividing by 63 puts the first on x1 and the last on x2. The
        // samples below divide the window in degrees the same way, which keeps each height under
        // its screen position.
        c.screen_x[l] = x1 + (x2 - x1) * static_cast<float>(l) / (kChartGrid - 1);
        c.screen_y[l] = y1 + (y2 - y1) * static_cast<float>(l) / (kChartGrid - 1);
    }
    chart_levels(marine, lowest, highest, c.levels);
    for (int q = 0; q < kChartGrid; ++q)
        for (int u = 0; u < kChartGrid; ++u)
            c.samples[u * kChartStride + q] = chart_sample_height(south + static_cast<float>(q) * (north - south) / (kChartGrid - 1),
                                                                  west + static_cast<float>(u) * (east - west) / (kChartGrid - 1));
    chart_contour_lines();
}

int chart_numbers(ChartNumber* out, int capacity) {
    const ChartOverlay& c = chart();
    int n = 0, offset = 0;
    for (int q = 0; q < kChartGrid; q += kNumberStep) {
        // Rows start at column 0 and 5 in turn, giving 7 and 6 places: over rows 0 to 60 that is 4
        // * 7 + 3 * 6 = 46.
        for (int u = offset; u < kChartGrid && n < capacity; u += kNumberStep) {
            const float v = sample(u, q);
            // Written as a negated test so that a NaN is skipped as well as heights of the wrong
            // sign.
            if (c.marine ? !(v < 0) : !(v > 0)) continue;
            ChartNumber& k = out[n++];
            k.x = c.screen_x[u], k.y = c.screen_y[q];
            // The cap keeps the value within an int and at ten digits, which fit the 12 characters
            // with the terminator. The fraction is dropped, so -0.6 shows as 0.
            const float shown = std::min(std::fabs(v), 1e9f);
            std::snprintf(k.text, sizeof k.text, "%d", static_cast<int>(shown));
        }
        offset = (kNumberStep / 2 + offset) % kNumberStep;
    }
    return n;
}

// Draws what the last chart_build_grid left and samples nothing itself, so a moved window needs a
// new build first.
void chart_draw_overlay() {
    Overlay2D& o = overlay();
    ChartNumber numbers[64];
    const int n = chart_numbers(numbers, 64);
    o.overlay_begin_font(5);
    for (int i = 0; i < n; ++i) o.overlay_draw_text_at(numbers[i].x, numbers[i].y, numbers[i].text, chart().line_colour, 1, 1, 5);
    // A line list takes two vertices a line, hence the halved count; an empty chart skips the
    // call.
    if (o.device && chart().line_count >= 2) {
        o.device->set_fvf(kOverlayVertexFormat);
        (void)o.device->draw_primitive_up(prim_line_list, static_cast<uint32_t>(chart().line_count / 2), chart().lines,
                                          sizeof(OverlayVertex));
    }
    o.overlay_end_font(5);
}
