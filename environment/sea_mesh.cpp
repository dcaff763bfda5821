// The sea's far mesh: a triangle mesh refined by distance from the camera out
// to the horizon, laid every frame onto the tiled FFT heights, displacements
// and normals; and the Fresnel and specular lookup textures of its shading.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/run.h"
#include "app/texture_load.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sea_local.h"

namespace {

// Far-mesh corners, cells from its centre.
constexpr int kMeshReach = 65536;

// The remainder of a negative number is negative in C++, so -1 must be moved to kSeaGrid - 1 for
// the heights to tile on both sides of the origin.
int wrap_grid(int i) {
    const int r = i % kSeaGrid;
    return r < 0 ? r + kSeaGrid : r;
}

// The far mesh as it is being built: the locked buffers, or none (the
// counts, grid positions and levels are kept all the same).
struct MeshBuild {
    SeaVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
};
// The pointers are valid only between the lock and unlock in sea_build_far_mesh, which clears them
// before returning.
MeshBuild& mesh_build() { return current_run().part<MeshBuild>(); }

// The mean of the ripple texture's normals (x, z as the programs read them)
// and its side in texels, from its first level; a flat mean where it cannot be read.
void measure_ripples(RenderDevice& d, SeaObject& sea) {
    // Cleared first, so that each early return leaves a flat mean and a side of 0.
    sea.ripple_mean[0] = sea.ripple_mean[1] = 0;
    sea.ripple_side = 0;
    SurfaceDesc desc;
    if (!sea.bump_texture || !d.get_level_desc(sea.bump_texture, 0, desc) || desc.format != fmt_v8u8) return;
    LockedRect locked;
    if (!d.lock_rect(sea.bump_texture, 0, 0, nullptr, lock_readonly, locked) || !locked.bits) return;
    double sum[2] = {};
    for (uint32_t y = 0; y < desc.height; ++y) {
        const auto* row = static_cast<const int8_t*>(locked.bits) + size_t(y) * locked.pitch;
        // Two signed bytes per texel. -128 / 127 falls just below -1, hence the limit.
        for (uint32_t x = 0; x < desc.width; ++x)
            for (int c = 0; c < 2; ++c) sum[c] += std::max(-1.0, row[x * 2 + c] / 127.0);
    }
    d.unlock_rect(sea.bump_texture, 0, 0);
    const double texels = double(desc.width) * double(desc.height);
    if (texels <= 0) return;
    sea.ripple_mean[0] = float(sum[0] / texels);
    sea.ripple_mean[1] = float(sum[1] / texels);
    sea.ripple_side = desc.width;
}

}  // namespace

void sea_load_textures(SeaObject& sea) {
    RenderDevice* d = sea_device();
    if (!d) return;
    App& a = app();
    if (!a.texture_cache.load_cached_texture(d, TextureLoadFlags{a.use_mipmaps != 0, false}, "graphics\\spray.jpg",
                                             sea.spray_texture, 0, false)) {
        sea.spray_texture = {};
    }
    if (!load_bump_map(d, "graphics\\water.jpg", sea.bump_texture, true, true)) sea.bump_texture = {};
    measure_ripples(*d, sea);
    // The lookups are created only if absent, and sea_release_textures leaves them alone, so they
    // outlive a reload of the other textures.
    for (TextureHandle& t : sea.lookup) {
        if (!t && !create_filled_texture(d, t, kSeaLookupTexels, 1, true, 0xFFFFFFFF)) t = {};
    }
    sea.sea_build_lookup_textures();
}

void sea_release_textures(SeaObject& sea) {
    RenderDevice* d = sea_device();
    if (sea.spray_texture) app().texture_cache.release_cached_texture(d, sea.spray_texture);
    if (sea.bump_texture && d) d->release(sea.bump_texture);
    sea.spray_texture = {};
    sea.bump_texture = {};
    sea.ripple_side = 0;
}

// The result lies between -2 and -800; a value that is not finite is treated as the lowest
// strength.
float sea_fresnel_exponent(float k_fresn) {
    return -8.0f * (std::isfinite(k_fresn) ? std::clamp(k_fresn, 0.25f, 100.0f) : 0.25f);
}

void SeaObject::sea_lookup_texels(float k_fresn, bool below, uint32_t* texels) {
    // e2 is 250 times the limited k_fresn: a strength of 1 gives exponents of -8 and 250.
    const float e1 = sea_fresnel_exponent(k_fresn), e2 = 250.0f * (e1 / -8.0f);
    for (int i = 0; i < kSeaLookupTexels; ++i) {
        const float c = float(i) / float(kSeaLookupTexels - 1);
        // c is the cosine the texture is read with. From above, the term falls from 1 as soon as c
        // leaves 0; from below, it stays at 1 until c passes 0.5. fresnel_texel in the far water's
        // vertex program repeats this formula, so the two must change together.
        const float fresnel = below ? std::pow(std::max(1.0f, 2.0f * c), e1) : std::pow(1.0f + c, e1);
        const uint32_t green = uint32_t(255.0f * fresnel);
        const uint32_t blue = uint32_t(255.0f * std::pow(c, e2));
        texels[i] = color_argb(0, uint32_t(i) & 0xFF, green, blue);
    }
}

void SeaObject::sea_build_lookup_textures() {
    RenderDevice* d = sea_device();
    if (!d) return;
    uint32_t texels[kSeaLookupTexels];
    for (int n = 0; n < 2; ++n) {
        if (!lookup[n]) continue;
        LockedRect r;
        if (!d->lock_rect(lookup[n], 0, 0, nullptr, 0, r)) continue;  // keeps the previous texels
        // Texture 0 is for a camera above the water, texture 1 for one below.
        sea_lookup_texels(k_fresn, n == 1, texels);
        std::memcpy(r.bits, texels, sizeof texels);
        d->unlock_rect(lookup[n], 0, 0);
    }
}

// Positions are in cells about the mesh centre, and split reads them back from grid_x and grid_z.
// The buffer's values are placeholders that sea_update_mesh overwrites. A full mesh ignores the
// call, so callers needing the new index must check for room first.
void SeaObject::sea_far_mesh_add_vertex(float x, float y, float z) {
    if (vertex_count >= kSeaMeshVertices) return;
    const int n = vertex_count;
    if (mesh_build().vertices) {
        mesh_build().vertices[n] = SeaVertex{x, y, z, 0, 1, 0, 0xFFFFFFFF, z / kSeaGrid, x / kSeaGrid, 0, 0};
    }
    grid_x[n] = int32_t(x);
    grid_z[n] = int32_t(z);
    level[n] = 0;
    ++vertex_count;
}

// Side a-c is the triangle's long side and b the corner opposite. Halving a-c at m gives two
// triangles whose long sides are b-a and c-b, with the winding kept, so the recursion can repeat
// the same step.
void SeaObject::sea_far_mesh_split(int a, int b, int c) {
    const float xa = float(grid_x[a]), za = float(grid_z[a]);
    const float xc = float(grid_x[c]), zc = float(grid_z[c]);
    // The sums are twice the midpoint, so d grows with the distance from the centre and with the
    // camera's height. The permitted side length grows with d: if split_slope were 1 and sea_res
    // 100, a d of 100 would allow sides up to 50. Only the ends of a-c enter the test, so two
    // triangles sharing it as their long side decide alike while there is room for vertices.
    const float sx = xa + xc, sz = za + zc;
    const float d = std::sqrt(sx * sx + height_in_cells * height_in_cells + sz * sz);
    const float e = std::sqrt((xc - xa) * (xc - xa) + (zc - za) * (zc - za));
    const float threshold = d * d / (split_slope * d + sea_res);
    // The room check guarantees that m is a real vertex; without it the children would index past
    // the end. When the vertices run out, the triangle is emitted at its present size.
    if (threshold < e && e > 2.0f && vertex_count < kSeaMeshVertices) {
        const int m = vertex_count;
        sea_far_mesh_add_vertex((xa + xc) / 2, 0, (za + zc) / 2);
        sea_far_mesh_split(b, m, a);
        sea_far_mesh_split(c, m, b);
        return;
    }
    if (index_count + 3 > kSeaMeshIndices) return;
    mesh_indices[index_count] = uint16_t(a);
    mesh_indices[index_count + 1] = uint16_t(b);
    mesh_indices[index_count + 2] = uint16_t(c);
    if (mesh_build().indices) std::memcpy(mesh_build().indices + index_count, mesh_indices + index_count, 3 * sizeof(uint16_t));
    index_count = uint16_t(index_count + 3);
    // Sides up to 4 cells count as level 0, and a side of 8 gives 1. A shared vertex keeps the
    // level of the last triangle written.
    const float l = std::max(0.0f, 0.25f * e - 1.0f);
    level[a] = level[b] = level[c] = l;
}

// Locks both buffers or neither, so one test at the end covers both unlocks. A failed lock leaves
// the counts at zero, an empty mesh. Without a device or vertex buffer the refinement still runs
// and fills the member arrays.
void SeaObject::sea_build_far_mesh() {
    vertex_count = index_count = 0;
    sea_res = sea_clamped_res(sea_res);
    lead_distance = std::sqrt(1.5f * sea_res);
    RenderDevice* d = sea_device();
    mesh_build() = {};
    if (d && vertex_buffer) {
        mesh_build().vertices = static_cast<SeaVertex*>(d->lock(vertex_buffer, 0, 0, 0));
        if (!mesh_build().vertices) return;
        if (index_buffer) mesh_build().indices = static_cast<uint16_t*>(d->lock(index_buffer, 0, 0, 0));
        if (!mesh_build().indices) {
            d->unlock(vertex_buffer);
            mesh_build() = {};
            return;
        }
    }
    const float r = float(kMeshReach);
    sea_far_mesh_add_vertex(-r, 0, -r);
    sea_far_mesh_add_vertex(r, 0, -r);
    sea_far_mesh_add_vertex(r, 0, r);
    sea_far_mesh_add_vertex(-r, 0, r);
    sea_far_mesh_add_vertex(0, 0, 0);
    // Each of the four starting triangles has an outer side of the square as its long side and the
    // centre, vertex 4, opposite, as the split expects.
    sea_far_mesh_split(0, 4, 1);
    sea_far_mesh_split(1, 4, 2);
    sea_far_mesh_split(2, 4, 3);
    sea_far_mesh_split(3, 4, 0);
    if (mesh_build().vertices) {
        d->unlock(vertex_buffer);
        d->unlock(index_buffer);
    }
    mesh_build() = {};
}

void SeaObject::sea_mesh_offset(int& ox, int& oz) const {
    static const Matrix identity;
    const SceneProxy& hub = sea_hub();
    const Matrix& cam = hub.camera_world ? *hub.camera_world : identity;
    const float c = cell > 0 ? cell : 1.0f;
    // In cells: the camera's place on the patch grid, pushed ahead along the view so that the
    // finest triangles lie where it looks.
    const float fx = (cam._41 - origin_x) / c + lead_distance * cam._31;
    const float fz = (cam._43 - origin_z) / c + lead_distance * cam._33;
    // The limits keep the cast defined and leave room for adding a vertex's own grid position.
    ox = std::isfinite(fx) ? int(std::clamp(fx, -1.0e9f, 1.0e9f)) : 0;
    oz = std::isfinite(fz) ? int(std::clamp(fz, -1.0e9f, 1.0e9f)) : 0;
    // Moving in steps of 16 cells keeps the vertices on the same grid points while the camera
    // moves a little, so the surface does not shimmer. It rounds towards zero: 37 becomes 32 and
    // -37 becomes -32.
    ox -= ox % 16;
    oz -= oz % 16;
}

// Sorts the triangles into two runs: those that may show foam from the front of out, the rest from
// its back in reverse order. Returns the length of the first run in indices. out needs room for as
// many whole triangles as in holds and must not overlap it. area is centre x, centre z and half
// side, or null for no wake.
int sea_foam_first(const uint16_t* in, int indices, const float* x, const float* z, const bool* foamy,
                   const float* area, uint16_t* out) {
    // The wakes' picture is read with a linear filter: a texel's worth and a
    // little more round its square still reads its edge.
    const float reach = area ? area[2] * 1.02f + 1.0f : 0.0f;
    const float west = area ? area[0] - reach : 0, east = area ? area[0] + reach : 0;
    const float south = area ? area[1] - reach : 0, north = area ? area[1] + reach : 0;
    int head = 0, tail = indices - indices % 3;
    for (int t = 0; t + 2 < indices; t += 3) {
        // Off means all three corners lie beyond the same side; a triangle merely passing a corner
        // of the square still counts as within.
        const uint16_t a = in[t], b = in[t + 1], c = in[t + 2];
        // A place that is not a number compares false: within the square.
        const bool off = !area || (x[a] < west && x[b] < west && x[c] < west) ||
                         (x[a] > east && x[b] > east && x[c] > east) ||
                         (z[a] < south && z[b] < south && z[c] < south) ||
                         (z[a] > north && z[b] > north && z[c] > north);
        // For foamy, plain, foamy, the triangles land at 0, 6 and 3, and 6 is returned.
        uint16_t* to = (off && !foamy[a] && !foamy[b] && !foamy[c]) ? out + (tail -= 3) : out + (head += 3) - 3;
        to[0] = a, to[1] = b, to[2] = c;
    }
    return head;
}

void SeaObject::sea_update_mesh() {
    const SceneProxy& hub = sea_hub();
    const float rel = hub.camera_altitude - hub.sea_level;
    // Refinement depends on the camera's height, so the costly rebuild waits until that has
    // changed by more than a patch since the last one.
    if (std::fabs(mesh_altitude - rel) > patch) {
        mesh_altitude = rel;
        height_in_cells = cell > 0 ? rel / cell : 0.0f;
        sea_build_far_mesh();
    }
    if (!heights || !displace_x || !displace_z) return;
    int ox = 0, oz = 0;
    sea_mesh_offset(ox, oz);
    const float foam_scale = 0.5f * wind_per_cell * k_bump;
    const float step = texture_repeat / kSeaGrid;

    RenderDevice* d = sea_device();
    if (!d || !vertex_buffer) return;
    auto* v = static_cast<SeaVertex*>(d->lock(vertex_buffer, 0, 0, 0));
    if (!v) return;
    for (int n = 0; n < vertex_count; ++n) {
        const int gx = grid_x[n] + ox, gz = grid_z[n] + oz;
        const int row = wrap_grid(gz), col = wrap_grid(gx);
        // Heights and displacements are flat arrays with a stride of kSeaRow, while the wrap is by
        // kSeaGrid; the two are not interchangeable.
        const int at = row * kSeaRow + col;
        const float h = float(heights[at]);
        const Vec3& f = normals[row][col];
        const float l = level[n];
        // Coarse triangles cannot carry the waves' detail, so their shading is calmed: level 0
        // keeps all of it, level 1 keeps 0.49, and from about 9.5 nothing is left.
        const float b = l == 0 ? 1.0f : std::max(0.0f, 1.0f / (l + 1.0f) - 0.01f * l);
        SeaVertex& out = v[n];
        out.x = float(displace_x[at]) + float(gx) * cell;
        out.y = h;
        out.z = float(displace_z[at]) + float(gz) * cell;
        out.nx = b * f.x;
        // The stored normal has its upward part in z, so y and z change places; the remainder of
        // the weight goes to straight up.
        out.ny = b * f.z + (1.0f - b);
        out.nz = b * f.y;
        out.colour = 0xFFFFFFFF;
        // Taken from the unwrapped position, so the texture runs on across patch borders.
        out.u0 = float(gz) * step;
        out.v0 = float(gx) * step;
        out.foam = std::clamp(h * foam_scale * b, 0.0f, 1.0f);
        out.unused = 0;
        mesh_x[n] = out.x;
        mesh_z[n] = out.z;
        // Written as a negation so that a foam value that is not a number counts as foamy, and its
        // triangle keeps the full foam program.
        foamy[n] = !(out.foam == 0.0f);
    }
    d->unlock(vertex_buffer);
}
