// The demo's vegetation: four kinds of plant painted as alpha-cut sprites
// with mip chains (grass tufts, bushes, broad-leaved trees, conifers) and the
// rows of "scenery.txt" that grow them on the meadow, farmland, forest and
// rough-grass classes.
#include "vegetation_content.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content_file.h"
#include "terrain_content.h"

namespace {

// Texture classes of the demo's table (terrain_content.cpp).
constexpr uint32_t kFarmland = 1u << 6, kMeadow = 1u << 7, kForest = 1u << 8, kGrass = 1u << 9;

// Noise 0..1 at texel (x, y) with the lattice `cells` texels apart.
float speckle(uint32_t x, uint32_t y, double cells, unsigned seed) {
    return float(0.5 + 0.5 * terrain_noise(x / cells + 0.5, y / cells + 0.5, seed));
}

// A clump of thin blades rising from the foot, each leaning its own way.
uint32_t grass_tuft(float u, float v, uint32_t x, uint32_t y) {
    const float h = 1 - v;
    for (int k = 0; k < 11; ++k) {
        const float base = 0.18f + 0.64f * float(k) / 10.0f;
        const float lean = 0.35f * float(terrain_noise(k * 1.7 + 0.3, 0.5, 71));
        const float top = 0.55f + 0.4f * float(0.5 + 0.5 * terrain_noise(k * 2.3 + 0.1, 1.5, 72));
        if (h > top) continue;
        const float centre = base + lean * h * h;
        const float half = 0.022f * (1 - h / top) + 0.004f;
        if (std::fabs(u - centre) < half) {
            const float tone = 0.7f + 0.3f * h / top + 0.1f * speckle(x, y, 3, 73);
            return content_argb(1, 0.36f * tone, 0.55f * tone, 0.16f * tone);
        }
    }
    return content_argb(0, 0.3f, 0.45f, 0.15f);
}

// A rounded shrub of leafy lumps, widest near the ground.
uint32_t bush(float u, float v, uint32_t x, uint32_t y) {
    const float h = 1 - v;
    const float dx = (u - 0.5f) / 0.46f, dy = (h - 0.42f) / 0.42f;
    const float edge = 1 - (dx * dx + dy * dy) + 0.3f * (speckle(x, y, 9, 81) - 0.5f);
    if (edge <= 0 || h < 0.02f) return content_argb(0, 0.2f, 0.3f, 0.12f);
    const float light = 0.6f + 0.35f * (0.5f - 0.4f * dx + 0.5f * dy) + 0.2f * speckle(x, y, 4, 82);
    return content_argb(1, 0.2f * light, 0.38f * light, 0.13f * light);
}

// A broad-leaved tree: a trunk under a crown of three overlapping lumps.
uint32_t broadleaf(float u, float v, uint32_t x, uint32_t y) {
    const float h = 1 - v;
    const float lumps[3][3] = {{0.5f, 0.66f, 0.34f}, {0.32f, 0.52f, 0.22f}, {0.68f, 0.54f, 0.22f}};
    float best = 0, shade_x = 0, shade_y = 0;
    for (const auto& l : lumps) {
        const float dx = (u - l[0]) / l[2], dy = (h - l[1]) / l[2];
        const float e = 1 - (dx * dx + dy * dy) + 0.35f * (speckle(x, y, 7, 91) - 0.5f);
        if (e > best) best = e, shade_x = dx, shade_y = dy;
    }
    if (best > 0) {
        const float light = 0.55f + 0.3f * (0.5f - 0.35f * shade_x + 0.45f * shade_y) + 0.25f * speckle(x, y, 3, 92);
        return content_argb(1, 0.2f * light, 0.4f * light, 0.12f * light);
    }
    if (std::fabs(u - 0.5f) < 0.035f + 0.02f * (0.4f - h) && h < 0.45f) return content_argb(1, 0.32f, 0.24f, 0.15f);
    return content_argb(0, 0.2f, 0.35f, 0.12f);
}

// A conifer: stacked tiers narrowing to the top, on a short trunk.
uint32_t conifer(float u, float v, uint32_t x, uint32_t y) {
    const float h = 1 - v;
    if (h > 0.1f && h < 0.98f) {
        const float t = (h - 0.1f) / 0.88f;            // 0 at the lowest tier, 1 at the tip
        const float tier = std::fmod(t * 5, 1.0f);     // each tier flares at its foot
        const float half = 0.42f * (1 - t) * (0.7f + 0.3f * (1 - tier)) + 0.01f;
        const float ragged = 0.04f * (speckle(x, y, 4, 101) - 0.5f);
        if (std::fabs(u - 0.5f) < half + ragged) {
            const float light = 0.55f + 0.3f * (0.5f - (u - 0.5f)) + 0.2f * speckle(x, y, 3, 102) - 0.15f * tier;
            return content_argb(1, 0.1f * light, 0.3f * light, 0.18f * light);
        }
    }
    if (std::fabs(u - 0.5f) < 0.03f && h < 0.14f) return content_argb(1, 0.3f, 0.2f, 0.12f);
    return content_argb(0, 0.1f, 0.25f, 0.15f);
}

}  // namespace

bool write_vegetation_content(const char* world) {
    const std::string folder = std::string(world) + "/common";
    const bool tufts = write_painted_dds(folder + "/grass_tuft.dds", 64, grass_tuft);
    const bool bushes = write_painted_dds(folder + "/bush.dds", 128, bush);
    const bool broad = write_painted_dds(folder + "/broadleaf_tree.dds", 128, broadleaf);
    const bool conifers = write_painted_dds(folder + "/conifer.dds", 128, conifer);
    return tufts && bushes && broad && conifers;
}

void add_vegetation_rows(SceneryTextureTable& t) {
    struct Row {
        float width, height, range, copies;
        uint32_t classes;
        const char* model;
    };
    // Low plants fill a small square densely; trees a wide one.
    const Row rows[] = {
        {1.2f, 0.8f, 120, 2500, kMeadow | kGrass, "grass_tuft.dds"},
        {3.0f, 2.2f, 250, 900, kMeadow | kGrass | kFarmland, "bush.dds"},
        {9.0f, 11.0f, 600, 2600, kForest, "broadleaf_tree.dds"},
        {6.0f, 14.0f, 600, 2000, kForest, "conifer.dds"},
    };
    t.array_count = 0;
    for (const Row& r : rows) {
        VegetationArray& a = t.arrays[t.array_count++];
        a.width = r.width, a.height = r.height, a.array_size = r.range, a.elements = r.copies;
        a.texture_bits = r.classes;
        std::snprintf(a.model, sizeof a.model, "%s", r.model);
    }
}
