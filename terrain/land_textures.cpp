// The land class textures: one slice a texture class, one texture per mip
// level, and the dense detail texture; the sun's relighting baked into them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/d3d_app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/texture_load.h"
#include "platform/threads.h"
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

// The class images of one volume, decoded side by side: their paths (empty
// for a class without one), what they decode to and whether they did.
struct ClassImages {
    char paths[kMaxTextureClasses][kLandPathSize] = {};
    Image images[kMaxTextureClasses];
    bool loaded[kMaxTextureClasses] = {};
    int size = 0;         // texels a side
    uint32_t levels = 0;  // 0: a full chain
    std::atomic<int> next{0};

    // Decodes at size x size, black transparent; then the next class not yet taken.
    static void decode(void* arg) {
        auto& c = *static_cast<ClassImages*>(arg);
        for (int a = c.next++; a < kMaxTextureClasses; a = c.next++) {
            if (!c.paths[a][0]) continue;
            ImageLoadOptions o;
            o.format = kImageFormatA8R8G8B8;
            o.levels = c.levels;
            o.color_key = kTextureColorKey;
            o.width = o.height = uint32_t(c.size);
            c.loaded[a] = load_image(c.paths[a], o, c.images[a]);
        }
    }

    // Decodes every class on up to kDecodeThreads threads (and this one).
    void decode_all() {
        Thread helpers[kDecodeThreads];
        for (Thread& t : helpers) (void)t.start(decode, this);
        decode(this);
        for (Thread& t : helpers) t.join();
    }

    const Image* image(int a, int class_count) const { return a < class_count && loaded[a] ? &images[a] : nullptr; }
};

// Copies one w x w level into a slice, or white without an image.
void fill_slice(const LockedBox& box, int slice, int w, const Image* image, uint32_t level) {
    uint8_t* base = static_cast<uint8_t*>(box.bits) + size_t(slice) * size_t(box.slice_pitch);
    const uint8_t* src = image ? image->bytes.data() + image_level_offset(*image, 0, level) : nullptr;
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
    (void)check_hresult(E_FAIL, "terrain", __LINE__);
    return false;
}

int channel_sum(uint32_t t) { return int(t & 0xFF) + int(t >> 8 & 0xFF) + int(t >> 16 & 0xFF); }

uint32_t scale_texel(uint32_t t, float f) {
    const auto channel = [f](uint32_t c) { return uint32_t(std::min(255.0f, float(c) * f)); };
    return 0xFF000000u | channel(t >> 16 & 0xFF) << 16 | channel(t >> 8 & 0xFF) << 8 | channel(t & 0xFF);
}

// Relights the first `slices` slices of a locked size x size volume by the
// light vector L (not normalised) with flat normals of height `up`.
void relight(const LockedBox& box, int size, int slices, float up, const Vec3& light, std::vector<float>& f) {
    f.assign(size_t(size), 0.0f);
    for (int s = 0; s < slices; ++s) {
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
}

}  // namespace

bool LandObject::land_load_textures() {
    RenderDevice* device = app().device.get();
    if (!device || texture_size < 1) return false;
    auto classes = std::make_unique<ClassImages>();
    classes->size = texture_size;
    for (int a = 0; a < textures.class_count; ++a) {
        const char* name = textures.classes[a].image;
        if (name[0] && !find_media_file(classes->paths[a], kLandPathSize, name)) {
            log_printf("Could not find %s", name);
            classes->paths[a][0] = '\0';
        }
    }
    classes->decode_all();
    for (int a = 0; a < textures.class_count; ++a)
        if (classes->paths[a][0] && !classes->loaded[a]) log_printf("Could not load %s", textures.classes[a].image);
    for (int j = 0; j < kLandTextureLevels; ++j) {
        const int w = texture_size >> j;
        LockedBox box;
        if (!ensure_class_texture(device, land_textures[j], w)) return false;
        if (!device->lock_box(land_textures[j], 0, 0, box)) continue;
        for (int a = 0; a < kTextureSlices; ++a) fill_slice(box, a, w, classes->image(a, textures.class_count), uint32_t(j));
        device->unlock_box(land_textures[j], 0);
    }
    return true;
}

bool LandObject::land_load_dense_textures() {
    RenderDevice* device = app().device.get();
    if (!device || texture_size < 1) return false;
    auto classes = std::make_unique<ClassImages>();
    classes->size = texture_size;
    classes->levels = 1;
    for (int a = 0; a < textures.class_count; ++a) {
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
    classes->decode_all();
    for (int a = 0; a < textures.class_count; ++a)
        if (classes->paths[a][0] && !classes->loaded[a]) log_printf("Could not load %s", classes->paths[a]);
    if (!ensure_class_texture(device, dense_texture, texture_size)) return false;
    LockedBox box;
    if (device->lock_box(dense_texture, 0, 0, box)) {
        for (int a = 0; a < kTextureSlices; ++a)
            fill_slice(box, a, texture_size, classes->image(a, textures.class_count), 0);
        device->unlock_box(dense_texture, 0);
    }
    return true;
}

void LandObject::land_apply_bump() {
    RenderDevice* device = app().device.get();
    const SceneProxy& proxy = scene_proxy();
    if (!device) return;
    const Light* sun = static_cast<const Light*>(proxy.sun_light);
    const Vec3 d = sun ? sun->direction : Vec3{0, -1, 0};
    const Vec3 light{-d.x, 1.0f, -d.z};
    const int slices = std::min(textures.class_count, int(kTextureSlices));
    std::vector<float> factors;
    for (int level = 0; level <= kLandTextureLevels; ++level) {
        const bool dense = level == kLandTextureLevels;
        TextureHandle t = dense ? dense_texture : land_textures[level];
        const int size = dense ? texture_size : texture_size >> level;
        LockedBox box;
        if (!t || size < 1 || !device->lock_box(t, 0, 0, box)) continue;
        relight(box, size, slices, dense ? kDenseBumpUp : kLandBumpUp, light, factors);
        device->unlock_box(t, 0);
    }
    bump_time = proxy.time_of_day;
}
