// Which of the flattened water the land hides. Seen from the runway, the sea
// beyond the island lies in a thin band under the horizon, behind the land
// drawn before it: its triangles cost vertex and raster work without a pixel
// to show for it.
//
// The land and the water drawn flat form one unbroken height field: a point
// under a water triangle is at least the water level, a point under land
// triangles alone at least their lowest corner. A sight line that starts
// above that field and is below it somewhere has crossed it before, so
// whatever lies farther along the line loses the depth test. The field is
// bounded from below over blocks of each patch by the block's lowest vertex
// (or the water level where it has water); for each direction round the eye
// the test keeps how high a sight line must rise not to pass below some block
// nearer than a given distance. A water quarter is hidden when its highest
// sight line stays under that at every direction of the view it spans. The
// water a sight line meets first is never one marked hidden: to be marked,
// the line would have had to pass below the field before reaching it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/run.h"
#include "terrain/terrain_local.h"

namespace {

// Directions are measured in turns of a diamond, 0..4 counter-clockwise from
// +x towards +z: the order of the angles without their cost.
constexpr float kDiamond = 4;
constexpr int32_t kBins = 2048;  // directions round the eye
constexpr float kBinsPerUnit = float(kBins) / kDiamond;
// Blocks are added in order of their farthest point, in bands of distance
// each 2^(1/32) times the last, from a metre out to 2^17 metres.
constexpr int32_t kBandsPerDoubling = 32;
constexpr int32_t kBands = 17 * kBandsPerDoubling + 1;
// How much nearer than the water an occluding block must end, as a share of
// the water's distance and at least a metre, so that depth rounding cannot
// bring the water in front of the land.
constexpr float kNearerShare = 1e-3f;
// How far a sight line's slope must stay under the land's: float rounding of
// the vertices, about a centimetre a hundred metres.
constexpr float kSlopeMargin = 1e-4f;
// An eye within this of a footprint takes no direction from it, metres.
constexpr float kFootprintMargin = 1.0f;

// The direction of (x, z) in diamond turns.
float direction(float x, float z) {
    const float s = std::fabs(x) + std::fabs(z);
    if (!(s > 0)) return 0;
    const float t = z / s;
    return x >= 0 ? (t >= 0 ? t : kDiamond + t) : 2 - t;
}

// `a` less `from`, within half a turn either way.
float turn_from(float a, float from) {
    float d = a - from;
    if (d > kDiamond / 2) d -= kDiamond;
    if (d < -kDiamond / 2) d += kDiamond;
    return d;
}

struct Span {
    float first = 0, last = 0;        // directions, first <= last < first + half a turn
    float nearest = 0, farthest = 0;  // horizontal distances, metres
};

// The horizontal distances from the eye to the footprint x0..x1, z0..z1, or
// false with the eye over it.
bool footprint_distances(float x0, float z0, float x1, float z1, float ex, float ez, Span& out) {
    if (!(x1 > x0) || !(z1 > z0)) return false;
    const float dx = std::max({x0 - ex, 0.0f, ex - x1}), dz = std::max({z0 - ez, 0.0f, ez - z1});
    out.nearest = std::sqrt(dx * dx + dz * dz);
    if (!(out.nearest > kFootprintMargin)) return false;
    const float fx = std::max(x1 - ex, ex - x0), fz = std::max(z1 - ez, ez - z0);
    out.farthest = std::sqrt(fx * fx + fz * fz);
    return true;
}

// The directions of the footprint from an eye outside it.
void footprint_directions(float x0, float z0, float x1, float z1, float ex, float ez, Span& out) {
    const float centre = direction(0.5f * (x0 + x1) - ex, 0.5f * (z0 + z1) - ez);
    float lo = 0, hi = 0;
    for (int k = 0; k < 4; ++k) {
        const float d = turn_from(direction((k & 1 ? x1 : x0) - ex, (k & 2 ? z1 : z0) - ez), centre);
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    out.first = centre + lo, out.last = centre + hi;
}

// The eye's view of the footprint, or false with the eye over it.
bool footprint_span(float x0, float z0, float x1, float z1, float ex, float ez, Span& out) {
    if (!footprint_distances(x0, z0, x1, z1, ex, ez, out)) return false;
    footprint_directions(x0, z0, x1, z1, ex, ez, out);
    return true;
}

// The eye's view of a quarter's footprint (-1: the whole patch's).
bool quarter_span(const TerrainPatch& t, int32_t q, const Vec3& eye, Span& out) {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    t.quarter_footprint(q, x0, z0, x1, z1);
    return footprint_span(x0, z0, x1, z1, eye.x, eye.z, out);
}

// Cuts the directions first..last to those of the view; false when none is left.
bool clip_to_view(const ViewSector& view, float& first, float& last) {
    if (view.whole) return true;
    // The sector's copy about the span's middle.
    const float turns = std::round((0.5f * (first + last) - 0.5f * (view.first + view.last)) / kDiamond);
    const float lo = view.first + turns * kDiamond, hi = view.last + turns * kDiamond;
    first = std::max(first, lo), last = std::min(last, hi);
    return first <= last;
}

struct Occluder {
    Span span;
    float slope = 0;  // every sight line under it crosses the field within the span's distances
    int32_t band = 0;  // band_of(span.farthest)
};

struct WaterQuarter {
    Span span;        // cut to the view
    float slope = 0;  // the steepest sight line to its water
    TerrainPatch* patch = nullptr;
    int32_t quarter = 0;
};

int32_t bin_floor(float a) { return int32_t(std::floor(a * kBinsPerUnit)); }
int32_t bin_ceil(float a) { return int32_t(std::ceil(a * kBinsPerUnit)); }
int32_t wrap(int32_t b) { return ((b % kBins) + kBins) % kBins; }

// The band holding distances up to its bound, and that bound.
int32_t band_of(float r) {
    const float b = std::ceil(std::log2(std::max(r, 1.0f)) * float(kBandsPerDoubling));
    return b < float(kBands - 1) ? int32_t(b) : kBands - 1;
}
float band_bound(int32_t b) { return b < kBands - 1 ? std::exp2(float(b) / float(kBandsPerDoubling)) : 1e30f; }

}  // namespace

ViewSector view_sector(const Matrix& view, const Matrix& projection) {
    ViewSector out;
    // A centred perspective only: its sight lines lie between its four corner rays.
    if (!(projection._11 > 0) || !(projection._22 > 0) || projection._31 != 0 || projection._32 != 0 ||
        projection._34 == 0)
        return out;
    const float sx = 1 / projection._11, sy = 1 / projection._22;
    const Matrix& v = view;
    float centre = 0, lo = 0, hi = 0;
    for (int k = 0; k < 5; ++k) {
        // The middle ray, then the corners: from view space into the world.
        const float x = k == 0 ? 0 : (k & 1 ? sx : -sx), y = k == 0 ? 0 : (k & 2 ? sy : -sy);
        const float wx = x * v._11 + y * v._12 + v._13, wy = x * v._21 + y * v._22 + v._23;
        const float wz = x * v._31 + y * v._32 + v._33;
        // A ray near the vertical turns every way about it.
        if (!(std::fabs(wx) + std::fabs(wz) > 0.05f * std::fabs(wy))) return out;
        const float a = direction(wx, wz);
        if (k == 0) {
            centre = a;
            continue;
        }
        const float d = turn_from(a, centre);
        lo = std::min(lo, d), hi = std::max(hi, d);
    }
    // Corner rays half a turn apart or more: the view may hold the vertical.
    if (!(hi - lo < kDiamond / 2)) return out;
    out.whole = false;
    out.first = centre + lo - 1 / kBinsPerUnit, out.last = centre + hi + 1 / kBinsPerUnit;
    return out;
}

void mark_hidden_water(TerrainPatch* const* patches, int32_t count, const Vec3& eye, float water_level,
                       const ViewSector& view) {
    for (int32_t k = 0; k < count; ++k) patches[k]->hidden_water = 0;
    if (!(eye.y > water_level) || !std::isfinite(eye.x) || !std::isfinite(eye.z)) return;
    // Scratch kept by the run, so that a frame allocates nothing.
    struct Scratch {
        std::vector<Occluder> occluders, by_band;
        std::vector<WaterQuarter> water;
        std::vector<int32_t> band_start, next;
        std::vector<float> least;
    };
    Scratch& scratch = current_run().part<Scratch>();
    std::vector<Occluder>& occluders = scratch.occluders;
    std::vector<Occluder>& by_band = scratch.by_band;
    std::vector<WaterQuarter>& water = scratch.water;
    std::vector<int32_t>& band_start = scratch.band_start;
    std::vector<int32_t>& next = scratch.next;
    std::vector<float>& least = scratch.least;
    occluders.clear(), water.clear();

    // The water in view first: the blocks that can hide it are nearer than the farthest.
    float reach = 0, steepest = 0;
    for (int32_t k = 0; k < count; ++k) {
        TerrainPatch& t = *patches[k];
        for (int32_t q = 0; q < 4; ++q) {
            Span s;
            if (t.water_by_quarters[q] <= 0 || !quarter_span(t, q, eye, s)) continue;
            // Water out of the view is not drawn: nothing to hide.
            if (!clip_to_view(view, s.first, s.last)) continue;
            water.push_back({s, (water_level - eye.y) / s.farthest, &t, q});
            reach = std::max(reach, s.nearest);
            steepest = std::min(steepest, water.back().slope);
        }
    }
    if (water.empty()) return;

    for (int32_t k = 0; k < count; ++k) {
        const TerrainPatch& t = *patches[k];
        const float end = float(t.quads) * t.quad_size, side = float(t.block_quads) * t.quad_size;
        Span whole;
        if (quarter_span(t, -1, eye, whole)) {
            float first = whole.first, last = whole.last;
            if (whole.nearest >= reach || !clip_to_view(view, first, last)) continue;
        }
        for (int32_t bi = 0; bi < t.blocks; ++bi)
            for (int32_t bj = 0; bj < t.blocks; ++bj) {
                Span s;
                const float x0 = t.x + float(bj) * side, z0 = t.z + float(bi) * side;
                const float x1 = bj + 1 == t.blocks ? t.x + end : x0 + side;
                const float z1 = bi + 1 == t.blocks ? t.z + end : z0 + side;
                if (!footprint_distances(x0, z0, x1, z1, eye.x, eye.z, s) || s.nearest >= reach) continue;
                // The field's lowest point over the block: the water drawn at the water
                // level where it has any, land-only triangles above the level split at.
                const float bottom = t.block_bottom[bi][bj];
                const float floor =
                    bottom <= t.split_level ? std::min(water_level, std::max(bottom, t.split_level)) : bottom;
                const float rise = floor - eye.y;
                const float slope = rise / (rise < 0 ? s.nearest : s.farthest);
                // A block no sight line to the water can pass below hides none of it.
                if (!(slope > steepest + kSlopeMargin)) continue;
                footprint_directions(x0, z0, x1, z1, eye.x, eye.z, s);
                float first = s.first, last = s.last;
                if (!clip_to_view(view, first, last)) continue;
                occluders.push_back({s, slope, band_of(s.farthest)});
            }
    }

    std::sort(water.begin(), water.end(),
              [](const WaterQuarter& a, const WaterQuarter& b) { return a.span.nearest < b.span.nearest; });
    band_start.assign(size_t(kBands) + 1, 0);
    for (const Occluder& o : occluders) ++band_start[size_t(o.band) + 1];
    for (int32_t b = 0; b < kBands; ++b) band_start[size_t(b) + 1] += band_start[size_t(b)];
    by_band.resize(occluders.size());
    next.assign(band_start.begin(), band_start.end() - 1);
    for (const Occluder& o : occluders) by_band[size_t(next[size_t(o.band)]++)] = o;

    // Per direction, the least slope a sight line needs not to pass below a
    // block among those added so far (all nearer than the water looked at).
    least.assign(size_t(kBins), -1e30f);
    int32_t band = 0;
    for (const WaterQuarter& w : water) {
        const float before = w.span.nearest - std::max(1.0f, kNearerShare * w.span.nearest);
        for (; band < kBands && band_bound(band) < before; ++band)
            for (int32_t k = band_start[size_t(band)]; k < band_start[size_t(band) + 1]; ++k) {
                const Occluder& o = by_band[size_t(k)];
                // Only the directions wholly within the block's.
                for (int32_t b = bin_ceil(o.span.first), last = bin_floor(o.span.last); b < last; ++b) {
                    float& v = least[size_t(wrap(b))];
                    v = std::max(v, o.slope);
                }
            }
        // Every direction of the view the water quarter touches.
        bool hidden = true;
        for (int32_t b = bin_floor(w.span.first), last = bin_floor(w.span.last); hidden && b <= last; ++b)
            hidden = least[size_t(wrap(b))] > w.slope + kSlopeMargin;
        if (hidden) w.patch->hidden_water = uint8_t(w.patch->hidden_water | 1u << w.quarter);
    }
}
