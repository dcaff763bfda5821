// The land's vegetation: one billboard array a row of "scenery.txt", its
// copies standing on ground of the row's texture classes and off the
// footprint of the ground visuals and objects, kept about the camera.
#include <algorithm>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/faces/scenery_nodes.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// More copies than any array holds; the node cuts the count to its own limit.
constexpr float kMostCopies = 1.0e6f;

// The footprint surface's texels published to the land while locked, so that
// the class query refuses covered ground; nothing without a surface.
class FootprintLock {
public:
    FootprintLock(LandObject& land, bool wanted) : land_(land) {
        RenderDevice* d = app().device.get();
        surface_ = shared_resources().targets.footprint_surface;
        if (!wanted || !d || !surface_) return;
        LockedRect r;
        if (!d->lock_rect(surface_, 0, 0, nullptr, 0, r)) return;
        locked_ = true;
        if (r.bits && r.pitch == int32_t(kLockableTargetSize * 4))
            land_.footprint_texels = static_cast<const uint32_t*>(r.bits);
    }
    ~FootprintLock() {
        land_.footprint_texels = nullptr;
        if (locked_) (void)app().device->unlock_rect(surface_, 0, 0);
    }
    FootprintLock(const FootprintLock&) = delete;
    FootprintLock& operator=(const FootprintLock&) = delete;

private:
    LandObject& land_;
    TextureHandle surface_;
    bool locked_ = false;
};

}  // namespace

bool LandObject::land_make_vegetation_node(int i) {
    if (i < 0 || i >= textures.array_count || i >= kMaxVegetationArrays) return false;
    const VegetationArray& row = textures.arrays[i];
    if (vegetation[i]) (void)scene_frame_release(vegetation[i]);
    char path[kLandPathSize];
    if (!find_media_file(path, sizeof path, row.model)) {
        log_printf("Could not find %s", row.model);
        return false;
    }
    ArraySettings s;
    s.width = row.width, s.height = row.height, s.size = row.array_size;
    s.count = int32_t(std::clamp(row.elements, 0.0f, kMostCopies));
    s.class_placed = 1;
    s.class_mask = row.texture_bits;
    // A "fixed" row's copies stay where they were placed instead of following the camera.
    s.moving = sort_object_name(row.model).has(kWordFixed) ? 0 : 1;
    SceneFrame* node = neighbours().scenery_nodes->scenery_array_create(nullptr, s, path, Vec3());
    if (!node) return false;
    if (managed_frame) managed_frame->scene_frame_add_child(node);
    vegetation[i] = node;
    return true;
}

bool LandObject::land_create_vegetation_array(int i) {
    if (!land_make_vegetation_node(i)) return false;
    // An array added or changed in the editor shows at once, off the ground
    // visuals and objects of the last footprint render.
    const FootprintLock lock(*this, true);
    neighbours().scenery_nodes->scenery_array_place(*vegetation[i]);
    return true;
}

void LandObject::land_create_vegetation(bool with_footprint) {
    vegetation_range = 0;
    for (int i = 0; i < textures.array_count && i < kMaxVegetationArrays; ++i)
        if (land_make_vegetation_node(i)) vegetation_range = std::max(vegetation_range, textures.arrays[i].array_size);
    footprint_distance = vegetation_range;
    land_place_vegetation(with_footprint);
}

void LandObject::land_place_vegetation(bool with_footprint) {
    if (!app().use_plants) return;
    if (with_footprint) scene_proxy_land_pass_a();
    const FootprintLock lock(*this, with_footprint);
    SceneryNodes& nodes = *neighbours().scenery_nodes;
    for (SceneFrame* node : vegetation)
        if (node) nodes.scenery_array_place(*node);
}

void LandObject::land_move_vegetation() {
    const FootprintLock lock(*this, true);
    for (SceneFrame* node : vegetation)
        if (node) node->scene_frame_frame_move();
}

// The rows drawn as tall plants stand in a moving body's way; the first array hit answers.
bool LandObject::ray_hit_plant(const Vec3& direction, const Vec3& origin, float threshold, float& distance) {
    if (!vegetation_active) return false;
    for (int i = 0; i < textures.array_count && i < kMaxVegetationArrays; ++i) {
        SceneFrame* node = vegetation[i];
        if (!node || !(textures.arrays[i].height > threshold)) continue;
        SceneFrame* hit = nullptr;
        if (node->scene_frame_hit_ray(direction, origin, hit, distance)) return true;
    }
    return false;
}

void LandObject::land_free_vegetation() {
    for (SceneFrame*& node : vegetation)
        if (node) (void)scene_frame_release(node);
    textures.array_count = 0;
    vegetation_range = 0;
}
