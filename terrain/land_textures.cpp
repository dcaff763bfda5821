// The land class textures: one slice a texture class, one texture per mip
// level, and the dense detail texture; the sun's relighting baked into them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/texture_load.h"
#include "platform/stop_request.h"
#include "platform/threads.h"
#include "terrain/land_picture_cache.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Height of the flat normal in the relighting: land levels and the dense volume.
constexpr float kLandBumpUp = 192.0f;
constexpr float kDenseBumpUp = 128.0f;
constexpr uint32_t kWhiteTexel = 0xFFFFFFFFu;
// The shared detail image for classes without one of their own.
constexpr const char* kDefaultDenseImage = "dense.jpg";
// Threads beside the loading worker that decode class images.
constexpr int kDecodeThreads = 3;

// The class pictures of one set of textures (the class levels, or the detail
// texture), put into their slices side by side: their paths (empty for a
// class without one), whether they loaded, and where each level's slices are.
// A picture comes from its kept copy at the textures' size when there is one;
// otherwise it is decoded, enlarged and reduced for its levels, and kept.
struct ClassPictures {
    char paths[kTextureSlices][kLandPathSize] = {};
    bool loaded[kTextureSlices] = {};
    int size = 0;         // texels a side of level 0
    uint32_t levels = 1;  // levels filled, one texture each (or one texture)
    LockedBox boxes[kLandTextureLevels] = {};
    std::atomic<int> next{0};
    std::atomic<bool> keep_failed_said{false};

    // Puts the pictures in their slices; then the next slice not yet taken. A stop
    // request (Ctrl+C) leaves the slices not yet taken as they are.
    static void fill(void* arg) {
        auto& c = *static_cast<ClassPictures*>(arg);
        for (int a = c.next++; a < kTextureSlices && !load_stopped(); a = c.next++) c.loaded[a] = c.fill_slice_of(a);
    }

    // Fills every slice on up to kDecodeThreads threads (and this one).
    void fill_all() {
        Thread helpers[kDecodeThreads];
        for (Thread& t : helpers) (void)t.start(fill, this);
        fill(this);
        for (Thread& t : helpers) t.join();
    }

private:
    // Slice `a` of every level: its picture, or white without one.
    bool fill_slice_of(int a) {
        const Image* none = nullptr;
        if (!paths[a][0]) {
            for (uint32_t j = 0; j < levels; ++j) put(a, j, none);
            return false;
        }
        LandPictureKey key;
        char kept[kLandPictureCachePathSize] = {};
        const bool keyed = land_picture_key(paths[a], uint32_t(size), levels, kTextureColorKey, key);
        if (keyed) {
            land_picture_cache_path(paths[a], key, kept, sizeof kept);
            LandPictureLevel to[kLandTextureLevels];
            for (uint32_t j = 0; j < levels; ++j) {
                const LockedBox& b = boxes[j];
                if (!b.bits) continue;
                to[j].bits = static_cast<uint8_t*>(b.bits) + size_t(a) * size_t(b.slice_pitch);
                to[j].row_pitch = size_t(b.row_pitch);
            }
            if (read_land_picture(kept, key, to)) return true;
        }
        // Black transparent, at size x size with its levels.
        ImageLoadOptions o;
        o.format = kImageFormatA8R8G8B8;
        o.levels = levels;
        o.color_key = kTextureColorKey;
        o.width = o.height = uint32_t(size);
        Image image;
        const bool loaded = load_image(paths[a], o, image);
        for (uint32_t j = 0; j < levels; ++j) put(a, j, loaded ? &image : none);
        if (loaded && keyed && !write_land_picture(kept, key, image) && !keep_failed_said.exchange(true))
            log_printf("Could not keep %s at the land's texture size", paths[a]);
        return loaded;
    }

    // Copies level j of the image into slice a of level j's texture, or white without an image.
    void put(int a, uint32_t j, const Image* image) {
        const LockedBox& box = boxes[j];
        if (!box.bits) return;
        const int w = size >> j;
        uint8_t* base = static_cast<uint8_t*>(box.bits) + size_t(a) * size_t(box.slice_pitch);
        const uint8_t* src = image ? image->bytes.data() + image_level_offset(*image, 0, j) : nullptr;
        for (int r = 0; r < w; ++r) {
            uint8_t* row = base + size_t(r) * size_t(box.row_pitch);
            if (src) {
                std::memcpy(row, src + size_t(r) * size_t(w) * 4, size_t(w) * 4);
            } else {
                uint32_t* t = reinterpret_cast<uint32_t*>(row);
                std::fill(t, t + w, kWhiteTexel);
            }
        }
    }
};

// Creates a managed w x w x 16 class texture of one level when it does not exist
// yet: where the class programs run, an array (they read a class's layer, a
// bilinear read where a volume's slice costs a trilinear one), otherwise a
// volume for the fixed-function stages. Both are filled one slice a class.
bool ensure_class_texture(RenderDevice* device, TextureHandle& t, int w) {
    if (t) return true;
    const uint32_t side = uint32_t(w);
    if (device->program_available(kLandClassPixelProgram) &&
        device->create_array_texture(side, side, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, t))
        return true;
    if (device->create_volume_texture(side, side, kTextureSlices, 1, 0, fmt_a8r8g8b8, pool_managed, t)) return true;
    log_failure("creating the land texture array");
    return false;
}

int channel_sum(uint32_t t) { return int(t & 0xFF) + int(t >> 8 & 0xFF) + int(t >> 16 & 0xFF); }

uint32_t scale_texel(uint32_t t, float f) {
    const auto channel = [f](uint32_t c) { return uint32_t(std::min(255.0f, float(c) * f)); };
    return 0xFF000000u | channel(t >> 16 & 0xFF) << 16 | channel(t >> 8 & 0xFF) << 8 | channel(t & 0xFF);
}

// Relights one slice of a locked size x size volume by the light vector L
// (not normalised) with flat normals of height `up`; `f` is scratch.
void relight_slice(const LockedBox& box, int size, int s, float up, const Vec3& light, std::vector<float>& f) {
    f.assign(size_t(size), 0.0f);
    uint8_t* slice = static_cast<uint8_t*>(box.bits) + size_t(s) * size_t(box.slice_pitch);
    const auto texel = [&](int r, int c) -> uint32_t& {
        return reinterpret_cast<uint32_t*>(slice + size_t(r) * size_t(box.row_pitch))[c];
    };
    for (int k = 0; k < size; ++k)
        for (int c = 0; c < size; ++c) {
            uint32_t& b = texel(k, c);
            if (k < size - 1) {
                // The right and lower neighbours are still unlit here.
                const uint32_t right = c < size - 1 ? texel(k, c + 1) : texel(k + 1, 0);
                const uint32_t below = texel(k + 1, c);
                const float ex = float(channel_sum(right) - channel_sum(b));
                const float ez = float(channel_sum(below) - channel_sum(b));
                const float length = std::sqrt(ex * ex + up * up + ez * ez);
                f[size_t(c)] = std::max(0.0f, (ex * light.x + up * light.y + ez * light.z) / length);
            }
            b = scale_texel(b, f[size_t(c)]);
        }
}

// The relighting of every locked land texture, one slice a task, on up to
// kDecodeThreads threads beside this one: the slices share no texel.
struct Relighting {
    static constexpr int kTextures = kLandTextureLevels + 1;
    LockedBox boxes[kTextures] = {};
    int sizes[kTextures] = {};
    float ups[kTextures] = {};
    int slices = 0;
    Vec3 light;
    std::atomic<int> next{0};

    static void run(void* arg) {
        auto& r = *static_cast<Relighting*>(arg);
        std::vector<float> f;
        for (int task = r.next++; task < kTextures * r.slices && !load_stopped(); task = r.next++) {
            const int t = task / r.slices;
            if (r.boxes[t].bits) relight_slice(r.boxes[t], r.sizes[t], task % r.slices, r.ups[t], r.light, f);
        }
    }

    void run_all() {
        Thread helpers[kDecodeThreads];
        for (Thread& t : helpers) (void)t.start(run, this);
        run(this);
        for (Thread& t : helpers) t.join();
    }
};

}  // namespace

bool LandObject::land_load_textures() {
    RenderDevice* device = app().device.get();
    if (!device || texture_size < 1) return false;
    auto classes = std::make_unique<ClassPictures>();
    classes->size = texture_size;
    classes->levels = kLandTextureLevels;
    for (int a = 0; a < textures.class_count && a < kTextureSlices; ++a) {
        const char* name = textures.classes[a].image;
        if (name[0] && !find_media_file(classes->paths[a], kLandPathSize, name)) {
            log_printf("Could not find %s", name);
            classes->paths[a][0] = '\0';
        }
    }
    // The textures first: the device makes their storage while the pictures load.
    for (int j = 0; j < kLandTextureLevels; ++j)
        if (!ensure_class_texture(device, land_textures[j], texture_size >> j)) return false;
    for (int j = 0; j < kLandTextureLevels; ++j)
        if (!device->lock_box(land_textures[j], 0, 0, classes->boxes[j])) classes->boxes[j] = LockedBox{};
    classes->fill_all();
    for (int j = 0; j < kLandTextureLevels; ++j)
        if (classes->boxes[j].bits) device->unlock_box(land_textures[j], 0);
    // After a stop request the slices left empty are no fault of their pictures.
    if (stop_requested()) return true;
    for (int a = 0; a < textures.class_count && a < kTextureSlices; ++a)
        if (classes->paths[a][0] && !classes->loaded[a]) log_printf("Could not load %s", textures.classes[a].image);
    return true;
}

bool LandObject::land_load_dense_textures() {
    RenderDevice* device = app().device.get();
    if (!device || texture_size < 1) return false;
    auto classes = std::make_unique<ClassPictures>();
    classes->size = texture_size;
    classes->levels = 1;
    for (int a = 0; a < textures.class_count && a < kTextureSlices; ++a) {
        char name[kLandPathSize];
        char* path = classes->paths[a];
        std::snprintf(name, sizeof name, "dense_%s", textures.classes[a].image);
        bool found = textures.classes[a].image[0] && find_media_file(path, kLandPathSize, name);
        if (!found) {
            std::snprintf(name, sizeof name, "%s", kDefaultDenseImage);
            found = find_media_file(path, kLandPathSize, name);
        }
        if (!found) {
            log_printf("Could not find %s", name);
            path[0] = '\0';
        }
    }
    if (!ensure_class_texture(device, dense_texture, texture_size)) return false;
    if (device->lock_box(dense_texture, 0, 0, classes->boxes[0])) {
        classes->fill_all();
        device->unlock_box(dense_texture, 0);
    }
    if (stop_requested()) return true;
    for (int a = 0; a < textures.class_count && a < kTextureSlices; ++a)
        if (classes->paths[a][0] && !classes->loaded[a]) log_printf("Could not load %s", classes->paths[a]);
    ++terrain.dense_generation;
    return true;
}

void LandObject::land_apply_bump() {
    RenderDevice* device = app().device.get();
    const SceneProxy& proxy = scene_proxy();
    if (!device) return;
    const Light* sun = static_cast<const Light*>(proxy.sun_light);
    const Vec3 d = sun ? sun->direction : Vec3{0, -1, 0};
    const Vec3 light{-d.x, 1.0f, -d.z};
    auto relighting = std::make_unique<Relighting>();
    Relighting& r = *relighting;
    r.slices = std::min(textures.class_count, int(kTextureSlices));
    r.light = light;
    // Level 0 and the detail texture, the largest, are taken first.
    static_assert(kLandTextureLevels == 5, "one entry a texture below");
    const int order[Relighting::kTextures] = {0, kLandTextureLevels, 1, 2, 3, 4};
    TextureHandle locked[Relighting::kTextures];
    for (int i = 0; i < Relighting::kTextures; ++i) {
        const int level = order[i];
        const bool dense = level == kLandTextureLevels;
        const TextureHandle t = dense ? dense_texture : land_textures[level];
        r.sizes[i] = dense ? texture_size : texture_size >> level;
        r.ups[i] = dense ? kDenseBumpUp : kLandBumpUp;
        if (t && r.sizes[i] >= 1 && device->lock_box(t, 0, 0, r.boxes[i])) locked[i] = t;
        else r.boxes[i] = LockedBox{};
    }
    if (r.slices > 0) r.run_all();
    for (int i = 0; i < Relighting::kTextures; ++i)
        if (locked[i]) device->unlock_box(locked[i], 0);
    ++terrain.dense_generation;
    bump_time = proxy.time_of_day;
}
