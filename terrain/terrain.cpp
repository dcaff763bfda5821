// The terrain's patch grid: a near grid of 16 x 16 patches whose step follows
// the distance from the camera, an outer ring of 24 coarse patches, stitched
// edges, and a grid that follows the camera in whole patch lengths.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Largest step count of distance units; beyond it the coarsest step holds.
constexpr float kMaxDistanceUnits = 8.0f;
// Added to a grid position before it is truncated to a cell.
constexpr float kCellRounding = 0.1f;

// Whole patch lengths in d (fraction dropped toward zero), 0 for values that are none.
float whole_patches(float d, float length) {
    // Truncation gives slack both ways: with a length of 960, d = -1500 gives -1.56 and so -1, and
    // anything under 960 in size gives 0, so small movements about the origin do not shift the
    // grid.
    const float k = std::trunc(d / length);
    return std::isfinite(k) ? k : 0.0f;
}

int32_t truncate_cell(float f) {
    // The negated test also catches a NaN, and it keeps the cast below within int32_t, where an
    // out-of-range float would be undefined.
    if (!(f > -1.0e9f && f < 1.0e9f)) return 0;
    return int32_t(f);
}

}  // namespace

Terrain::Terrain() {
    material.diffuse = material.ambient = material.specular = ColorValue{1, 1, 1, 1};
    material.emissive = ColorValue{0, 0, 0, 0};
    material.power = 50;
    patch_length = float(cells_per_patch) * cell_size;
    // Half the span between the first and last patch: with the defaults, 15 * 0.5 * 960 = 7200 m.
    look_ahead = float(near_count - 1) * 0.5f * patch_length;
}

Terrain::~Terrain() { terrain_release(); }

TerrainPatch* Terrain::near_patch(int32_t i, int32_t j) {
    if (!near_patches || i < 0 || j < 0 || i >= near_count || j >= near_count) return nullptr;
    return &near_patches[size_t(i) * size_t(near_count) + size_t(j)];
}

// Photos come first because terrain_build_patches allocates photo_of_patch only when photo_count
// is above 0. The patches hold no heights yet; the pending rebuild makes the next frame move fill
// them even if the camera stands still.
void Terrain::terrain_load_all() {
    (void)terrain_read_photos();
    terrain_build_patches();
    terrain_create_shaders();
    terrain_reset_origin();
    rebuild = true;
}

void Terrain::terrain_build_patches() {
    RenderDevice* device = app().device.get();
    terrain_release_patches();
    const float length = float(cells_per_patch) * cell_size;
    // Centres the near grid on the terrain origin: with the defaults half is 7680, so patch
    // corners run from -7680 to 6720.
    const float half = length * float(near_count) / 2;
    near_patches.reset(new TerrainPatch[size_t(near_count) * size_t(near_count)]);
    for (int32_t i = 0; i < near_count; ++i)
        for (int32_t j = 0; j < near_count; ++j) {
            TerrainPatch& p = *near_patch(i, j);
            // The corner must be set before the create call, which lays the vertices out from it.
            p.x = float(j) * length - half;
            p.z = float(i) * length - half;
            (void)p.terrain_patch_create(device, cells_per_patch, cell_size, 1);
        }
    const float outer = length * float(near_count);
    const float outer_half = outer * float(outer_count) / 2;
    // The centre slot is left to the near grid, which fits it exactly: with the defaults outer is
    // 15360 and outer_half 38400, so slot 2 would start at 2 * 15360 - 38400 = -7680, the near
    // grid's own corner.
    const int32_t c = (outer_count - 1) / 2;
    outer_patches.reset(new TerrainPatch[size_t(outer_count) * size_t(outer_count)]);
    for (int32_t i = 0; i < outer_count; ++i)
        for (int32_t j = 0; j < outer_count; ++j) {
            if (i == c && j == c) continue;
            TerrainPatch& p = outer_patches[size_t(i) * size_t(outer_count) + size_t(j)];
            p.x = float(j) * outer - outer_half;
            p.z = float(i) * outer - outer_half;
            (void)p.terrain_patch_create(device, cells_per_patch * near_count, cell_size, cells_per_patch);
        }
    // The trailing parentheses zero the array, and 0 means that a patch shows no photo.
    if (photo_count > 0) photo_of_patch.reset(new int32_t[size_t(near_count) * size_t(near_count)]());
}

void Terrain::terrain_frame_move() {
    const SceneProxy& proxy = scene_proxy();
    const Vec3 p = camera_position(proxy);
    const float length = patch_length;
    if (!(length > 0)) return;
    const Vec3 d{p.x - proxy.terrain_origin[0], p.y - proxy.terrain_origin[1], p.z - proxy.terrain_origin[2]};
    // The height counts too: terrain_update_lod never reads the origin's y, but a climb or descent
    // of a whole patch length triggers an update, so the steps follow the camera's altitude.
    float kx = whole_patches(d.x, length), ky = whole_patches(d.y, length), kz = whole_patches(d.z, length);
    // The look-ahead settles instead of drifting: facing +x from the origin, 7200 / 960 gives 7
    // patches and the origin moves 6720 m; next frame the camera's offset gives -7, which cancels
    // the 7.
    if (app().use_offset) {
        const Vec3 a = camera_forward(proxy);
        kx += whole_patches(look_ahead * a.x, length);
        kz += whole_patches(look_ahead * a.z, length);
    }
    if (kx == 0 && ky == 0 && kz == 0 && !rebuild) return;
    // The shift must precede the update, which derives its grid offsets and distances from the new
    // origin.
    terrain_shift_origin(kx * length, ky * length, kz * length);
    terrain_update_lod();
}

void Terrain::terrain_update_lod() {
    RenderDevice* device = app().device.get();
    const SceneProxy& proxy = scene_proxy();
    ++lod_updates;
    const float* f = proxy.origin_offset;
    const float* o = proxy.terrain_origin;
    const int32_t half = near_count * cells_per_patch / 2;
    // Patch j starts at grid column j * cells_per_patch - col_offset. With the origin at 9600
    // scenery metres and 30 m cells, that is cell 320, col_offset is 256 - 320 = -64 and patch 0
    // starts at column 64. The rounding term keeps a quotient such as 319.99 from losing a cell.
    col_offset = half - truncate_cell((f[0] + o[0]) / cell_size + kCellRounding);
    row_offset = half - truncate_cell((f[2] + o[2]) / cell_size + kCellRounding);

    if (near_patches) {
        const Vec3 p = camera_position(proxy);
        const float unit = patch_length * lod_factor;
        // Taking off half a patch here makes the corner differences below equal to distances from
        // the patch centres.
        const float cx = p.x - o[0] - patch_length / 2;
        const float cz = p.z - o[2] - patch_length / 2;
        // Adding the floating origin's height makes this absolute, like max_height.
        const float cy = p.y + f[1];
        for (int32_t i = 0; i < near_count; ++i)
            for (int32_t j = 0; j < near_count; ++j) {
                TerrainPatch& t = *near_patch(i, j);
                // max_height is still the value from before this pass's refill.
                const float dx = t.x - cx, dy = t.max_height - cy, dz = t.z - cz;
                const float units = std::sqrt(dx * dx + dy * dy + dz * dz) / unit;
                // With the defaults a unit is 960 * 2.8 = 2688 m: nearer patches get step 1, the
                // next unit step 2, then 4, 8, 16 and 32. Comparing before the cast sends a NaN or
                // huge distance to the coarsest step.
                const int32_t k = units < kMaxDistanceUnits ? int32_t(units) : int32_t(kMaxDistanceUnits);
                const int32_t step = (1 << k) <= cells_per_patch ? 1 << k : cells_per_patch;
                if (step != t.step) t.terrain_patch_set_step(device, step);
                // Refilled even when the step is unchanged, since a moved origin puts the patch
                // over other grid cells.
                t.terrain_patch_fill_vertices(device, heights, class_map, class_slices, cols, rows,
                                              j * cells_per_patch - col_offset, i * cells_per_patch - row_offset);
            }

        // Edges toward a neighbour of twice the step; outside the grid counts as the coarsest.
        const auto step_of = [&](int32_t i, int32_t j) {
            const TerrainPatch* n = near_patch(i, j);
            return n ? n->step : cells_per_patch;
        };
        // Stitching needs its own pass: a neighbour's step is final only after the loop above, and
        // a later refill would overwrite the moved edge heights.
        for (int32_t i = 0; i < near_count; ++i)
            for (int32_t j = 0; j < near_count; ++j) {
                TerrainPatch& t = *near_patch(i, j);
                // The order must match the stitch codes 0 to 3: left, right, top, bottom, where
                // top is the next row along +z.
                const int32_t neighbours[4] = {step_of(i, j - 1), step_of(i, j + 1), step_of(i + 1, j),
                                               step_of(i - 1, j)};
                for (int32_t code = 0; code < 4; ++code)
                    if (neighbours[code] == 2 * t.step) t.terrain_patch_stitch_edge(device, code);
            }
        // Border edges meet the single quads of the outer ring.
        for (int32_t k = 0; k < near_count; ++k) {
            const auto stitch = [&](int32_t i, int32_t j, int32_t code) {
                TerrainPatch& t = *near_patch(i, j);
                // A patch at the coarsest step already has one quad along its side, the same
                // length as an outer quad, so it needs no straightening.
                if (t.step != cells_per_patch) t.terrain_patch_stitch_edge(device, code);
            };
            stitch(0, k, 5);
            stitch(near_count - 1, k, 4);
            stitch(k, 0, 6);
            stitch(k, near_count - 1, 7);
        }
    }

    if (outer_patches) {
        const int32_t c = (outer_count - 1) / 2;
        const int32_t span = cells_per_patch * near_count;
        for (int32_t i = 0; i < outer_count; ++i)
            for (int32_t j = 0; j < outer_count; ++j) {
                if (i == c && j == c) continue;
                // Slot c would start where the near grid starts, so these offsets continue the
                // same grid columns and rows outward without a gap.
                outer_patches[size_t(i) * size_t(outer_count) + size_t(j)].terrain_patch_fill_vertices(
                    device, heights, class_map, class_slices, cols, rows, (j - c) * span - col_offset,
                    (i - c) * span - row_offset);
            }
    }
    if (photo_count > 0 && app().use_photos) terrain_load_photo_textures();
    rebuild = false;
}

void Terrain::terrain_shift_origin(float dx, float dy, float dz) {
    float* o = scene_proxy().terrain_origin;
    o[0] += dx;
    o[1] += dy;
    o[2] += dz;
}

void Terrain::terrain_reset_origin() {
    SceneProxy& proxy = scene_proxy();
    const float length = proxy.terrain_grid;
    // Example: an offset of 1000 with a length of 960 leaves 40, so the origin becomes -40 and the
    // sum is 960, one whole patch. Without a positive length the origin is 0.
    for (int i = 0; i < 3; ++i) proxy.terrain_origin[i] = length > 0 ? -std::fmod(proxy.origin_offset[i], length) : 0;
}

int32_t Terrain::terrain_count_triangles() const {
    int64_t indices = 0;
    // The unbuilt centre slot adds nothing, as its counts keep their default of 0.
    if (outer_patches)
        for (int32_t i = 0; i < outer_count * outer_count; ++i)
            indices += outer_patches[size_t(i)].land_index_count + outer_patches[size_t(i)].water_index_count;
    if (near_patches)
        for (int32_t i = 0; i < near_count * near_count; ++i)
            indices += near_patches[size_t(i)].land_index_count + near_patches[size_t(i)].water_index_count;
    return int32_t(indices / 3);
}

void Terrain::terrain_release() {
    terrain_release_photos();
    terrain_release_patches();
    terrain_release_dense_copies();
    // Zero means no program, so terrain_create_shaders must run again before the programs can be
    // used.
    refraction_vertex_program = refraction_pixel_program = refraction_fogged_program = 0;
    layered_vertex_program = layered_pixel_program = layered_shadow_pixel_program = 0;
    land_class_pixel_program = depth_pixel_program = depth_vertex_program = 0;
    for (uint32_t& n : land_class_programs) n = 0;
    for (auto& by_class : layered_programs)
        for (auto& by_coverage : by_class)
            for (uint32_t& n : by_coverage) n = 0;
}

void Terrain::terrain_release_patches() {
    // Returning here keeps a repeated call, such as the destructor's after an explicit release,
    // from reaching for the device.
    if (!near_patches && !outer_patches) return;
    RenderDevice* device = app().device.get();
    if (near_patches)
        for (int32_t i = 0; i < near_count * near_count; ++i) near_patches[size_t(i)].terrain_patch_release(device);
    if (outer_patches)
        for (int32_t i = 0; i < outer_count * outer_count; ++i) outer_patches[size_t(i)].terrain_patch_release(device);
    near_patches.reset();
    outer_patches.reset();
}
