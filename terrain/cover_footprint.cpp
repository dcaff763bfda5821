// The ground an opaque decal lies on, and the patch quarters it touches.
// A long runway's circle round its middle takes in every patch within half
// its length; its box seen from above takes in the quarters along it alone.
#include <cmath>
#include <cstdint>

#include "terrain/terrain_local.h"

CoverFootprint cover_footprint(const Vec3& box_min, const Vec3& box_max, const Matrix& world) {
    const Vec3 mid = vec3_transform_coord((box_min + box_max) * 0.5f, world);
    const Vec3 half = (box_max - box_min) * 0.5f;
    CoverFootprint f;
    f.middle[0] = mid.x, f.middle[1] = mid.z;
    // The rows of the world matrix are the box's axes in the scene.
    const float rows[3][2] = {{world._11, world._13}, {world._21, world._23}, {world._31, world._33}};
    const float h[3] = {half.x, half.y, half.z};
    for (int a = 0; a < 3; ++a) {
        f.axes[a][0] = rows[a][0] * std::fabs(h[a]);
        f.axes[a][1] = rows[a][1] * std::fabs(h[a]);
    }
    return f;
}

namespace {

// Whether the rectangle (middle, half sides) and the footprint come within
// `margin` of one another. Both are convex and symmetric about their middles;
// they are apart exactly when the middles' distance along some edge's normal
// exceeds their half widths there, and their edges run along x, z and the
// footprint's three axes.
bool meets(const float (&middle)[2], float half_x, float half_z, const CoverFootprint& c, float margin) {
    const float gap[2] = {c.middle[0] - middle[0], c.middle[1] - middle[1]};
    const auto apart_along = [&](float nx, float nz) {
        const float length = std::hypot(nx, nz);
        if (length == 0) return false;
        float reach = half_x * std::fabs(nx) + half_z * std::fabs(nz) + margin * length;
        for (const auto& a : c.axes) reach += std::fabs(nx * a[0] + nz * a[1]);
        return std::fabs(nx * gap[0] + nz * gap[1]) > reach;
    };
    if (apart_along(1, 0) || apart_along(0, 1)) return false;
    for (const auto& a : c.axes)
        if (apart_along(-a[1], a[0])) return false;
    return true;
}

}  // namespace

uint32_t quarters_covered(const TerrainPatch& t, const Matrix& world, const CoverFootprint* covers, int32_t count,
                          float margin) {
    uint32_t quarters = 0;
    for (int32_t q = 0; q < 4; ++q) {
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        t.quarter_footprint(q, x0, z0, x1, z1);
        const float middle[2] = {world._41 + 0.5f * (x0 + x1), world._43 + 0.5f * (z0 + z1)};
        for (int32_t i = 0; i < count; ++i)
            if (meets(middle, 0.5f * (x1 - x0), 0.5f * (z1 - z0), covers[i], margin)) {
                quarters |= 1u << q;
                break;
            }
    }
    return quarters;
}
