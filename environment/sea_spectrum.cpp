// The wave simulation of the sea: a Phillips spectrum over the patch's wave
// vectors, advanced in time and turned into heights, choppy displacements and
// normals by the inverse FFT, and the height queries that tile the patch over
// the world.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sea_local.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kHalf = kSeaGrid / 2;

// Index within 0..kSeaGrid-1 of any whole number, negative ones too.
int wrap_grid(int i) {
    const int r = i % kSeaGrid;
    return r < 0 ? r + kSeaGrid : r;
}

// The patch cell holding a query point and where in it the point lies: the
// query samples one cell further along +x and +z than the mesh draws.
struct CellSpot {
    int i, j, i1, j1;
    float fu, fv;
};

CellSpot locate(const SeaObject& sea, float x, float z) {
    const float c = sea.cell > 0 ? sea.cell : 1.0f;
    const float u = (x - sea.origin_x) / c + 1.0f;
    const float v = (z - sea.origin_z) / c + 1.0f;
    const float fu_floor = std::floor(u), fv_floor = std::floor(v);
    CellSpot s{};
    // Far points lose the fraction to float precision; the tiling stays sound.
    s.i = std::isfinite(fu_floor) ? wrap_grid(int(std::fmod(double(fu_floor), double(kSeaGrid)))) : 0;
    s.j = std::isfinite(fv_floor) ? wrap_grid(int(std::fmod(double(fv_floor), double(kSeaGrid)))) : 0;
    s.i1 = (s.i + 1) % kSeaGrid;
    s.j1 = (s.j + 1) % kSeaGrid;
    s.fu = std::isfinite(u) ? u - fu_floor : 0.0f;
    s.fv = std::isfinite(v) ? v - fv_floor : 0.0f;
    return s;
}

// One grid interpolated over the two triangles of the cell, with the edge
// cases at the cell's lower and upper rows.
float interpolate(const float (&g)[kSeaGrid][kSeaGrid], const CellSpot& s) {
    auto P = [&g](int a, int b) { return g[b][a]; };  // x index a, z index b
    const float fu = s.fu, fv = s.fv;
    if (fv < 0.01f) return P(s.i, s.j) + fu * (P(s.i1, s.j) - P(s.i, s.j));
    if (fv > 0.99f) return P(s.i, s.j1) + fu * (P(s.i1, s.j1) - P(s.i, s.j1));
    if (fu + fv < 1.0f) {
        const float m = P(s.i, s.j) + fv * (P(s.i, s.j1) - P(s.i, s.j));
        const float n = P(s.i1, s.j) + fv * (P(s.i, s.j1) - P(s.i1, s.j));
        return m + fu * (n - m) / (1.0f - fv);
    }
    const float m = P(s.i1, s.j) + fv * (P(s.i, s.j1) - P(s.i1, s.j));
    const float n = P(s.i1, s.j) + fv * (P(s.i1, s.j1) - P(s.i1, s.j));
    return m + (n - m) * (fu + fv - 1.0f) / fv;
}

// The unit direction k/|k| of each transformed coefficient (row r, column c)
// on the integer grid of wave numbers: the choppy displacement's spectrum
// is -i k/|k| times the height's. kx is never 0 there, so |k| never is.
struct ChopDirections {
    double x[kSeaGrid][kHalf], z[kSeaGrid][kHalf];
};

const ChopDirections& chop_directions() {
    static const ChopDirections table = [] {
        ChopDirections d{};
        for (int r = 0; r < kSeaGrid; ++r) {
            for (int c = 0; c < kHalf; ++c) {
                const double kx = c - kHalf, kz = r - kHalf;
                const double len = std::sqrt(kx * kx + kz * kz);
                d.x[r][c] = kx / len;
                d.z[r][c] = kz / len;
            }
        }
        return d;
    }();
    return table;
}

}  // namespace

float SeaObject::sea_phillips(float kx, float kz) const {
    const float L = 10.0f * cell;
    const float k2 = kx * kx + kz * kz;
    const float beta = sea_hub().wind_direction;
    const float d = kx * std::sin(beta - kPi) + kz * std::cos(beta - kPi);
    if (d < 0 || !(k2 > 0)) return 0.0f;
    const float p = amplitude * d * d * std::exp(-1.0f / (k2 * L * L)) / (k2 * k2) *
                    std::exp(-k2 * (L / 5.0f) * (L / 5.0f));
    return std::isfinite(p) ? p : 0.0f;
}

void SeaObject::sea_init_spectrum() {
    std::memset(omega, 0, sizeof omega);
    for (auto& row : h0) for (SeaComplex& c : row) c = {};
    for (auto& row : ht) for (SeaComplex& c : row) c = {};
    for (double* b : {heights, displace_x, displace_z}) {
        if (b) std::memset(b, 0, sizeof(double) * kSeaGrid * kSeaRow);
    }
    for (auto& row : normals) for (Vec3& n : row) n = Vec3{0, 0, 0};

    cell = size_min + wave_height;
    if (!(cell >= 0.2f)) cell = 0.2f;
    amplitude = std::sqrt(wave_height) * 0.0005f;
    wind_per_cell = sea_hub().wind_speed / cell;
    patch = kSeaGrid * cell;
    for (int i = 0; i <= kSeaGrid; ++i) {
        for (int j = 0; j <= kSeaGrid; ++j) {
            const float kx = float(i - kHalf) * kTwoPi / patch;
            const float kz = float(j - kHalf) * kTwoPi / patch;
            omega[i][j] = std::sqrt(std::sqrt(kx * kx + kz * kz) * 9.81f);
            const float s = (i == kHalf && j == kHalf) ? 0.0f : std::sqrt(sea_phillips(kx, kz));
            // The partners at index 64 take the tables' entries wrapped mod 64.
            const int ti = i % kSeaGrid, tj = j % kSeaGrid;
            const double a = double(s) * random_amplitude[ti][tj];
            h0[i][j].re = a * std::sin(random_phase[ti][tj]);
            h0[i][j].im = a * std::cos(random_phase[ti][tj]);
        }
    }
    sea_index_phases();
    if (heights && !fft.fft_plan(kSeaGrid, heights)) log_printf("Sea: the wave transform could not be planned");
}

void SeaObject::sea_index_phases() {
    float* last = phase_omega;
    for (int i = 0; i < kHalf; ++i) last = std::copy(omega[i], omega[i] + kSeaGrid, last);
    std::sort(phase_omega, last);
    last = std::unique(phase_omega, last);
    phase_count = int(last - phase_omega);
    for (int i = 0; i < kHalf; ++i) {
        for (int j = 0; j < kSeaGrid; ++j) {
            phase_slot[i][j] = uint16_t(std::lower_bound(phase_omega, last, omega[i][j]) - phase_omega);
        }
    }
}

void SeaObject::sea_compute_fft() {
    if (!heights || !displace_x || !displace_z || !fft.fft_planned()) return;
    const double t = sea_time;
    for (int k = 0; k < phase_count; ++k) {
        const double wt = double(phase_omega[k]) * t;
        phase_cos[k] = std::cos(wt);
        phase_sin[k] = std::sin(wt);
    }
    // The spectrum goes in shifted by half the grid: column c carries kx
    // index c, row r kz index r; the last complex column stays empty. The two
    // choppy spectra, -i k/|k| h, are laid in the same pass.
    const bool choppy = choppiness > 0;
    const ChopDirections& dir = chop_directions();
    for (int i = 0; i < kHalf; ++i) {
        for (int j = 0; j < kSeaGrid; ++j) {
            const double c = phase_cos[phase_slot[i][j]], s = phase_sin[phase_slot[i][j]];
            const SeaComplex& a = h0[i][j];
            const SeaComplex& b = h0[kSeaGrid - i][kSeaGrid - j];
            const SeaComplex h{c * (a.re + b.re) - s * (a.im + b.im), s * (a.re - b.re) + c * (a.im - b.im)};
            ht[i][j] = h;
            const int at = j * kSeaRow + 2 * i;
            heights[at] = h.re;
            heights[at + 1] = h.im;
            if (choppy) {
                displace_x[at] = dir.x[j][i] * h.im;
                displace_x[at + 1] = -dir.x[j][i] * h.re;
                displace_z[at] = dir.z[j][i] * h.im;
                displace_z[at + 1] = -dir.z[j][i] * h.re;
            }
        }
    }
    for (double* buffer : {heights, displace_x, displace_z}) {
        for (int r = 0; r < kSeaGrid; ++r) buffer[r * kSeaRow + 2 * kHalf] = buffer[r * kSeaRow + 2 * kHalf + 1] = 0;
    }
    fft.fft_execute(heights);
    if (choppy) {
        fft.fft_execute(displace_x);
        fft.fft_execute(displace_z);
    } else {
        std::memset(displace_x, 0, sizeof(double) * kSeaGrid * kSeaRow);
        std::memset(displace_z, 0, sizeof(double) * kSeaGrid * kSeaRow);
    }
    // The transforms' samples alternate in sign: the heights come out negated
    // where r + c is odd, the displacements where it is even; one sweep puts
    // both right and scales the displacements.
    const double scale = double(choppiness) * 5.0 / std::max(1.0, std::sqrt(double(wave_height)));
    for (int r = 0; r < kSeaGrid; ++r) {
        double* h = heights + r * kSeaRow;
        double* x = displace_x + r * kSeaRow;
        double* z = displace_z + r * kSeaRow;
        for (int c = 0; c < kSeaGrid; ++c) {
            const bool odd = (r + c) & 1;
            if (odd) h[c] = -h[c];
            if (choppy) {
                const double sign = odd ? scale : -scale;
                x[c] *= sign;
                z[c] *= sign;
            }
        }
    }
    sea_compute_normals();
}

void SeaObject::sea_compute_normals() {
    if (!heights) return;
    const double c2 = double(cell) * cell;
    for (int q = 0; q < kSeaGrid; ++q) {
        const int q1 = q + 1 < kSeaGrid ? q + 1 : 0;
        for (int p = 0; p < kSeaGrid; ++p) {
            const int p1 = p + 1 < kSeaGrid ? p + 1 : 0;
            const double h = heights[q * kSeaRow + p];
            const double dx = h - heights[q * kSeaRow + p1];
            const double dz = h - heights[q1 * kSeaRow + p];
            const double inv = 1.0 / std::sqrt(dx * dx + dz * dz + c2);
            const Vec3 v{float(dx * inv), float(dz * inv), float(cell * inv)};
            normals[q][p] = v;
            height_grid[q][p] = float(h);
            nx_grid[q][p] = v.x;
            ny_grid[q][p] = v.z;
            nz_grid[q][p] = v.y;
        }
    }
}

void SeaObject::sea_height_at(float x, float z, float& height) const {
    const SceneProxy& hub = sea_hub();
    const float rest = hub.sea_level - hub.origin_offset[1];
    if (!sea_waves_live()) {
        height = rest;
        return;
    }
    height = rest + interpolate(height_grid, locate(*this, x, z));
}

void SeaObject::sea_height_normal_at(float x, float z, float& height, float& nx, float& ny, float& nz) const {
    const SceneProxy& hub = sea_hub();
    const float rest = hub.sea_level - hub.origin_offset[1];
    if (!fft_on) {
        height = rest;
        nx = 0, ny = 1, nz = 0;
        return;
    }
    const CellSpot s = locate(*this, x, z);
    height = rest + interpolate(height_grid, s);
    nx = interpolate(nx_grid, s);
    ny = interpolate(ny_grid, s);
    nz = interpolate(nz_grid, s);
}
