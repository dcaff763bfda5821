// One terrain patch: its buffers, the vertex grid for a step, the fill from
// the height grid, the land and water triangle lists, and edge stitching.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Takes the smallest level whose power of two reaches the step, so a step between two powers goes
// up: 1 gives 0, 2 gives 1, 3 and 4 both give 2. The bound in the loop holds larger steps at the
// last level, kLandTextureLevels - 1.
int32_t level_of_step(int32_t step) {
    int32_t level = 0;
    while (level < kLandTextureLevels - 1 && (1 << level) < step) ++level;
    return level;
}

// Vertices and indices the buffers are made for: the finest step.
uint32_t vertex_capacity(int32_t cells, int32_t base_step) {
    // One more vertex than quads on each side: 32 cells at base step 1 need 33 * 33 = 1089
    // vertices. Indices are 16 bits wide, so a side can have at most 256 vertices, or 255 quads.
    const uint32_t side = uint32_t(cells / base_step + 1);
    return side * side;
}
// Two triangles of three indices per quad. The land and the water buffer are each made this large,
// because either list may take every triangle, and one that crosses the water level goes into
// both.
uint32_t index_capacity(int32_t cells, int32_t base_step) {
    const uint32_t quads = uint32_t(cells / base_step);
    return quads * quads * 6;
}

// Land texture repeats over one patch length: the textures repeat that many
// times over a patch in near and outer patches alike.
float texture_repeats() {
    const SceneProxy& p = scene_proxy();
    // Without a tile width the whole terrain_grid length counts as one tile, which gives one
    // repeat. Otherwise the count is rounded up to a whole number: a length of 100 with tiles of
    // 30 gives 4.
    const float width = p.terrain_tile > 0 ? p.terrain_tile : p.terrain_grid;
    return std::ceil(p.terrain_grid / width);
}

// Callers must test the result for null and unlock the buffer themselves once done.
TerrainVertex* lock_vertices(RenderDevice* device, VertexBufferHandle b) {
    return static_cast<TerrainVertex*>(device->lock(b, 0, 0, 0));
}

// Each quarter's highest vertex and each block's lowest from the patch's
// vertices as they now lie, or unknown without them.
void measure_quarter_tops(TerrainPatch& t, const TerrainVertex* v) {
    const int32_t n = t.quads, half = n / 2, row = n + 1;
    for (int32_t q = 0; q < 4; ++q) {
        // The unknown top lies far above real heights, and the unknown bottom further down far
        // below them, so neither can be mistaken for a tight bound.
        float top = v ? -1e30f : 1e30f;
        // Bit 1 of q picks the half in i (z), bit 0 the half in j (x), the same numbering as in
        // terrain_patch_split_by_water. Both ends are inclusive, so vertices on the middle lines
        // count for the quarters on either side, as their triangles use them.
        const int32_t i0 = q & 2 ? half : 0, i1 = q & 2 ? n : half;
        const int32_t j0 = q & 1 ? half : 0, j1 = q & 1 ? n : half;
        for (int32_t i = i0; v && i <= i1; ++i)
            for (int32_t j = j0; j <= j1; ++j) top = std::max(top, v[i * row + j].y);
        t.quarter_top[q] = top;
    }
    // Quads per block side, rounded up so that no more than kMaxBlocks blocks are needed along a
    // side. If kMaxBlocks were 8, 20 quads would give blocks of 3 and 7 blocks, the last covering
    // only quads 18 and 19. The lower bound of 1 keeps the division below valid for a patch with
    // no quads yet.
    const int32_t kSide = std::max(1, (n + TerrainPatch::kMaxBlocks - 1) / TerrainPatch::kMaxBlocks);
    t.block_quads = kSide;
    t.blocks = (n + kSide - 1) / kSide;
    for (int32_t bi = 0; bi < t.blocks; ++bi)
        for (int32_t bj = 0; bj < t.blocks; ++bj) {
            const int32_t i0 = bi * kSide, i1 = bi + 1 == t.blocks ? n : i0 + kSide;
            const int32_t j0 = bj * kSide, j1 = bj + 1 == t.blocks ? n : j0 + kSide;
            float bottom = v ? 1e30f : -1e30f;
            for (int32_t i = i0; v && i <= i1; ++i)
                for (int32_t j = j0; j <= j1; ++j) bottom = std::min(bottom, v[i * row + j].y);
            t.block_bottom[bi][bj] = bottom;
        }
}

}  // namespace

// The patch's x and z must be set before this call, since the vertices are laid out from them at
// the end. If a later buffer fails, those already made stay in their handles until
// terrain_patch_release.
bool TerrainPatch::terrain_patch_create(RenderDevice* device, int32_t patch_cells, float size, int32_t base) {
    cells = patch_cells;
    cell_size = size;
    base_step = base;
    if (!device || base < 1 || patch_cells < base) return false;
    if (!device->create_vertex_buffer(vertex_capacity(cells, base) * sizeof(TerrainVertex), 0, kTerrainVertexFvf,
                                      pool_managed, vertex_buffer))
        return check(false, "creating the terrain vertex buffer");
    const uint32_t index_bytes = index_capacity(cells, base) * sizeof(uint16_t);
    if (!device->create_index_buffer(index_bytes, 0, fmt_index16, pool_managed, land_indices))
        return check(false, "creating the land index buffer");
    if (!device->create_index_buffer(index_bytes, 0, fmt_index16, pool_managed, water_indices))
        return check(false, "creating the water index buffer");
    terrain_patch_set_step(device, base_step);
    return true;
}

// Lays out a fresh flat grid for the step and empties both triangle lists. Nothing is left to draw
// until terrain_patch_fill_vertices has put in heights and classes and rebuilt the lists.
void TerrainPatch::terrain_patch_set_step(RenderDevice* device, int32_t new_step) {
    // A step below base_step would need more vertices than the buffers were made for, and one
    // above cells would leave no quads.
    if (!ready() || new_step < base_step || new_step > cells) return;
    step = new_step;
    quads = cells / step;
    quad_size = float(step) * cell_size;
    level = level_of_step(step);
    TerrainVertex* v = lock_vertices(device, vertex_buffer);
    vertex_count = land_index_count = water_index_count = 0;
    for (int32_t& n : land_by_classes) n = 0;
    for (auto& by_quarter : land_by_quarters)
        for (int32_t& n : by_quarter) n = 0;
    for (int32_t& n : water_by_quarters) n = 0;
    // Done before the lock is tested, so that a failed lock leaves unknown bounds and not those of
    // the former step.
    measure_quarter_tops(*this, nullptr);
    if (!v) return;
    const float t = texture_repeats();
    // With base_step 1 the repeats are spread over the patch: 4 repeats over 32 quads advance
    // 0.125 per quad. With a larger base_step each single quad advances by the full repeat count.
    const float increment = base_step > 1 ? t : t / float(quads);
    texture_origin[0] = texture_origin[1] = 0;
    texture_quad[0] = texture_quad[1] = increment;
    for (int32_t i = 0; i <= quads; ++i)
        for (int32_t j = 0; j <= quads; ++j) {
            TerrainVertex& o = v[vertex_count++];
            o = TerrainVertex{};
            o.x = x + float(j) * quad_size;
            o.z = z + float(i) * quad_size;
            o.u = float(j) * increment;
            o.v = float(i) * increment;
        }
    measure_quarter_tops(*this, v);
    device->unlock(vertex_buffer);
}

// The heights h and the classes are stored row by row, cols entries to a row; c0 and r0 are the
// grid column and row of the patch's first vertex. Patches may hang over the grid's edge, and h
// may be null, which makes the whole patch flat at the floor height.
void TerrainPatch::terrain_patch_fill_vertices(RenderDevice* device, const int16_t* h, const uint8_t* classes,
                                               int32_t class_slices, int32_t cols, int32_t grid_rows, int32_t c0,
                                               int32_t r0) {
    if (!ready()) return;
    // Both start at 0, so the range they span contains 0 even where all the ground lies higher or
    // lower.
    max_height = min_height = 0;
    if (TerrainVertex* v = lock_vertices(device, vertex_buffer)) {
        const float outside = scene_proxy().terrain_floor;
        const float k = 1.0f / float(std::max(1, class_slices));
        for (int32_t i = 0; i <= quads; ++i) {
            const int32_t row = i * step + r0;
            for (int32_t j = 0; j <= quads; ++j) {
                const int32_t col = j * step + c0;
                TerrainVertex& o = v[i * (quads + 1) + j];
                // The normal reads one step ahead in both directions, so that neighbour must be in
                // the grid too. With 257 rows and step 4, row 252 reads row 256 and passes, while
                // row 256 itself takes the floor height.
                if (!h || row < 0 || row + step >= grid_rows || col < 0 || col + step >= cols) {
                    o.y = outside;
                    min_height = std::min(min_height, outside);
                    o.nx = 0, o.ny = 1, o.nz = 0;
                    o.w = 0;
                    continue;
                }
                const size_t at = size_t(row) * size_t(cols) + size_t(col);
                const float here = h[at];
                const float hx = h[at + size_t(step)];
                const float hz = h[at + size_t(step) * size_t(cols)];
                // The normal comes from the slopes to the next vertex in x and in z, with
                // quad_size as its upward part. Heights 10 here, 7 in x and 10 in z with quad_size
                // 4 give (3, 4, 0), scaled to (0.6, 0.8, 0). A positive quad_size keeps the root
                // above zero.
                const float nx = here - hx, nz = here - hz;
                const float inv = 1.0f / std::sqrt(nx * nx + quad_size * quad_size + nz * nz);
                o.y = here;
                o.nx = nx * inv, o.ny = quad_size * inv, o.nz = nz * inv;
                // The low seven bits are the class, placed a quarter of the way into its slice:
                // class 3 of 8 gives 3.25 / 8 = 0.40625. Equal classes give exactly equal values,
                // which the split relies on when it compares w. The 0 of vertices outside differs
                // from class 0, so they count as a class of their own.
                o.w = classes ? (float(classes[at] & 0x7F) + 0.25f) * k : 0.25f * k;
                max_height = std::max(max_height, here);
                min_height = std::min(min_height, here);
            }
        }
        device->unlock(vertex_buffer);
    }
    // Must follow the unlock, since the split locks the same buffer again. It also measures the
    // new quarter tops and block bottoms.
    terrain_patch_split_by_water(device);
}

// Rebuilds both index lists from the heights and classes now in the vertex buffer, so it has to
// run again when the sea level changes. The level used is kept in split_level.
void TerrainPatch::terrain_patch_split_by_water(RenderDevice* device) {
    if (!ready()) return;
    land_index_count = water_index_count = 0;
    for (int32_t& n : land_by_classes) n = 0;
    for (auto& by_quarter : land_by_quarters)
        for (int32_t& n : by_quarter) n = 0;
    for (int32_t& n : water_by_quarters) n = 0;
    const TerrainVertex* v = lock_vertices(device, vertex_buffer);
    measure_quarter_tops(*this, v);
    uint16_t* land = v ? static_cast<uint16_t*>(device->lock(land_indices, 0, 0, 0)) : nullptr;
    // Each lock is tried only if the one before it succeeded, so a water pointer means all three
    // are held. If one fails, the counts stay at zero.
    uint16_t* water = land ? static_cast<uint16_t*>(device->lock(water_indices, 0, 0, 0)) : nullptr;
    split_level = scene_proxy().sea_level;
    if (water) {
        const float level = split_level;
        const int32_t row = quads + 1;
        // The land list holds the triangles with one class at their corners,
        // then those with two, then three: the programs that read the class
        // textures read as many layers. Within each, the quarters of the
        // patch follow one another, so that a draw can leave out a quarter off
        // the screen. The water list is made on the first round.
        const auto add = [&](int32_t x, int32_t y, int32_t z, int32_t round) {
            const float a = v[x].y, b = v[y].y, c = v[z].y;
            const int32_t classes = v[x].w == v[y].w ? (v[x].w == v[z].w ? 1 : 2)
                                                       : (v[x].w == v[z].w || v[y].w == v[z].w ? 2 : 3);
            // A triangle crossing the level goes into both lists: at level 0, heights -1, 2 and 3
            // make it water and land. One lying exactly at the level is water only.
            if (round == 1 && (a <= level || b <= level || c <= level)) {
                water[water_index_count++] = uint16_t(x), water[water_index_count++] = uint16_t(y);
                water[water_index_count++] = uint16_t(z);
            }
            if (classes == round && (a > level || b > level || c > level)) {
                land[land_index_count++] = uint16_t(x), land[land_index_count++] = uint16_t(y);
                land[land_index_count++] = uint16_t(z);
            }
        };
        for (int32_t round = 1; round <= kCornerClassKinds; ++round) {
            // The counts are of indices, not triangles, and are taken as differences. A quarter's
            // first index is the sum of land_by_classes for the earlier rounds plus
            // land_by_quarters for the earlier quarters of its own round.
            const int32_t before = land_index_count;
            for (int32_t q = 0; q < 4; ++q) {
                const int32_t in_quarter = land_index_count, water_in_quarter = water_index_count;
                // Ends are exclusive here, as these are quads, so each quad falls in one quarter.
                // With an odd count the upper halves are larger: 5 quads split into 2 and 3.
                const int32_t i0 = q & 2 ? quads / 2 : 0, i1 = q & 2 ? quads : quads / 2;
                const int32_t j0 = q & 1 ? quads / 2 : 0, j1 = q & 1 ? quads : quads / 2;
                for (int32_t i = i0; i < i1; ++i)
                    for (int32_t j = j0; j < j1; ++j) {
                        const int32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
                        // Both triangles share the diagonal from a to d and are wound the same
                        // way.
                        add(a, c, d, round);
                        add(d, b, a, round);
                    }
                land_by_quarters[round - 1][q] = land_index_count - in_quarter;
                if (round == 1) water_by_quarters[q] = water_index_count - water_in_quarter;
            }
            land_by_classes[round - 1] = land_index_count - before;
        }
    }
    if (water) device->unlock(water_indices);
    if (land) device->unlock(land_indices);
    if (v) device->unlock(vertex_buffer);
}

// Codes 0 to 3 halve the detail of the edges at low x, high x, high z and low z; codes 4 to 7
// straighten those at high z, low z, low x and high x, a different order. Call it after the fill,
// which overwrites heights. Only heights and their measured bounds change, not normals or index
// lists.
void TerrainPatch::terrain_patch_stitch_edge(RenderDevice* device, int32_t code) {
    if (!ready() || code < 0 || code > 7) return;
    TerrainVertex* v = lock_vertices(device, vertex_buffer);
    if (!v) return;
    const int32_t n = quads;
    const auto y = [&](int32_t i, int32_t j) -> float& { return v[i * (n + 1) + j].y; };
    if (code < 4) {
        // Every odd vertex of the edge halfway between its even neighbours.
        for (int32_t k = 1; k < n; k += 2) {
            switch (code) {
                case 0: y(k, 0) = (y(k - 1, 0) + y(k + 1, 0)) / 2; break;
                case 1: y(k, n) = (y(k - 1, n) + y(k + 1, n)) / 2; break;
                case 2: y(n, k) = (y(n, k - 1) + y(n, k + 1)) / 2; break;
                default: y(0, k) = (y(0, k - 1) + y(0, k + 1)) / 2; break;
            }
        }
    } else {
        // The whole edge one straight segment between its corners.
        for (int32_t k = 1; k < n; ++k) {
            // The corners are never written, so each vertex reads their original heights: with n =
            // 4 and corners at 0 and 8, the edge becomes 0, 2, 4, 6, 8.
            const float t = float(k) / float(n);
            switch (code) {
                case 4: y(n, k) = (1 - t) * y(n, 0) + t * y(n, n); break;
                case 5: y(0, k) = (1 - t) * y(0, 0) + t * y(0, n); break;
                case 6: y(k, 0) = (1 - t) * y(0, 0) + t * y(n, 0); break;
                default: y(k, n) = (1 - t) * y(0, n) + t * y(n, n); break;
            }
        }
    }
    measure_quarter_tops(*this, v);
    device->unlock(vertex_buffer);
}

// Rewrites only the texture coordinates. terrain_patch_set_step puts back the plain ones, so the
// transform has to be set again after a change of step.
void TerrainPatch::terrain_patch_set_texture_transform(RenderDevice* device, float su, float sv, float ou,
                                                       float ov) {
    if (!ready()) return;
    TerrainVertex* v = lock_vertices(device, vertex_buffer);
    if (!v) return;
    const float t = texture_repeats();
    const float increment = base_step > 1 ? t : t / float(quads);
    texture_origin[0] = ou, texture_origin[1] = ov;
    // Kept so that a vertex's u and v are the origin plus its column or row times this advance.
    // With su 2, ou 0.5 and an increment of 0.125, column 4 gets 0.5 + 4 * 0.25 = 1.5.
    texture_quad[0] = su * increment, texture_quad[1] = sv * increment;
    for (int32_t i = 0; i <= quads; ++i)
        for (int32_t j = 0; j <= quads; ++j) {
            TerrainVertex& o = v[i * (quads + 1) + j];
            o.u = ou + float(j) * su * increment;
            o.v = ov + float(i) * sv * increment;
        }
    device->unlock(vertex_buffer);
}

// Without a device the handles are only forgotten, not released. The counts and bounds are reset
// along with them, so nothing still describes the old buffers' contents.
void TerrainPatch::terrain_patch_release(RenderDevice* device) {
    if (device) {
        device->release(vertex_buffer);
        device->release(land_indices);
        device->release(water_indices);
    }
    vertex_buffer = VertexBufferHandle{};
    land_indices = water_indices = IndexBufferHandle{};
    vertex_count = land_index_count = water_index_count = 0;
    for (int32_t& n : land_by_classes) n = 0;
    for (auto& by_quarter : land_by_quarters)
        for (int32_t& n : by_quarter) n = 0;
    for (int32_t& n : water_by_quarters) n = 0;
    measure_quarter_tops(*this, nullptr);
}
