/*
 * Turns picture files and images in memory into device textures. Most loads decode a file, change
 * its pixels where the kind needs it, and end in create_texture_from_image, which fits the picture
 * to the device's limits, reserves its bytes in the shared budget, uploads each face and level,
 * and then records the texture. Bump maps, filled textures and render targets are created on the
 * device directly, outside that budget. The budget's state belongs to the current run and has its
 * own mutex.
 */
#include "app/texture_load.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

#include "app/app.h"
#include "app/run.h"

namespace {

// 300 gives 512, 256 stays 256 and 0 gives 1. The stop at 2^31 keeps the shift from overflowing to
// 0, after which the loop would never end.
uint32_t round_up_pow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < (1u << 31)) p <<= 1;
    return p;
}

// Copying the bytes avoids an unaligned or wrongly typed read.
uint32_t argb_at(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void set_argb(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Fits an image to what the device can hold: the largest texture size and,
// where asked for, powers of two. Blocks that must be resampled come back as
// A8R8G8B8.
bool fit_to_device(const DeviceCaps& caps, const Image& in, Image& out, bool& changed) {
    // While this stays false, out holds nothing useful and the caller goes on with the source
    // picture, which saves a copy.
    changed = false;
    uint32_t w = in.width, h = in.height;
    if (caps.texture_caps & ptexcaps_pow2) {
        w = round_up_pow2(w);
        h = round_up_pow2(h);
    }
    // A limit of 0 means the device states none. The picture's own size then stands in, so that
    // side never forces a reduction.
    uint32_t max_w = caps.max_texture_width ? caps.max_texture_width : w;
    uint32_t max_h = caps.max_texture_height ? caps.max_texture_height : h;
    // Both sides are halved together to keep the proportions: 4096 x 1024 under a limit of 2048
    // becomes 2048 x 512. A side that reaches 1 stays there.
    while (w > max_w || h > max_h) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    if (w == in.width && h == in.height) return true;
    Image argb, sized;
    if (!convert_image(in, kImageFormatA8R8G8B8, argb) || !resize_image(argb, w, h, sized)) return false;
    // A picture that had several levels gets a chain built anew from the resized picture; one with
    // a single level keeps a single level.
    uint32_t levels = in.levels > 1 ? 0 : 1;
    if (levels != 1 && !generate_mips(sized, levels)) return false;
    // The resizing worked in A8R8G8B8, so an R5G6B5 picture, for example, is converted back here.
    if (image_bytes_per_texel(in.format) && in.format != kImageFormatA8R8G8B8) {
        if (!convert_image(sized, in.format, out)) return false;
    } else {
        out = std::move(sized);
    }
    changed = true;
    return true;
}

// Makes the managed texture of an image that fits the device and fills it.
bool upload_image(RenderDevice* device, const Image& image, TextureHandle& out) {
    out = {};
    // The texture stays in a local handle until each level is filled, so a failure leaves out
    // empty and nothing half filled reaches the caller.
    TextureHandle t;
    bool made = image.faces == kCubeFaces
                    ? device->create_cube_texture(image.width, image.levels, 0, image.format, pool_managed, t)
                    : device->create_texture(image.width, image.height, image.levels, 0, image.format,
                                             pool_managed, t);
    if (!made) return false;
    bool block = image_format_is_block(image.format);
    for (uint32_t face = 0; face < image.faces; ++face)
        for (uint32_t level = 0; level < image.levels; ++level) {
            uint32_t w = image_level_width(image, level), h = image_level_height(image, level);
            // Block formats store 4 x 4 texels together, so one copied row is a row of blocks: the
            // size of a strip w wide and 4 high. The row count rounds up, so a height of 10 takes
            // 3 rows and a height of 1 still takes one.
            size_t row_bytes = block ? image_level_size(image.format, w, 4) : size_t(w) * image_bytes_per_texel(image.format);
            uint32_t rows = block ? (h + 3) / 4 : h;
            LockedRect locked;
            // A pitch shorter than the row is refused, since each copy would run over into the
            // next row.
            if (!device->lock_rect(t, level, face, nullptr, 0, locked) || !locked.bits ||
                size_t(locked.pitch) < row_bytes) {
                device->release(t);
                return false;
            }
            const uint8_t* src = image.bytes.data() + image_level_offset(image, face, level);
            auto* dst = static_cast<uint8_t*>(locked.bits);
            // The two sides step differently: device rows may be padded to the pitch, while the
            // picture's rows are packed.
            for (uint32_t y = 0; y < rows; ++y) std::memcpy(dst + size_t(y) * locked.pitch, src + y * row_bytes, row_bytes);
            device->unlock_rect(t, level, face);
        }
    out = t;
    return true;
}

// The pictures the program holds as textures, all loads and threads
// together: each texture made from a picture with its bytes, forgotten once
// the device no longer has it. Textures of one device at a time are counted:
// a new device's first picture forgets the old device's.
class PictureHold {
public:
    // Takes `bytes` for a picture about to become a texture of `device`; false,
    // with one line naming it, when the pictures held would pass the budget.
    bool admit(RenderDevice& device, const char* name, uint64_t bytes) {
        std::lock_guard<std::mutex> hold(lock_);
        if (&device != device_) {
            device_ = &device;
            held_.clear();
            pending_ = 0;
        }
        // Nothing reports a release to this class. Asking the device which textures are still
        // alive is how their bytes come back to the budget, and it happens only when room is next
        // asked for.
        std::erase_if(held_, [&](const Held& h) { return !device.alive(h.texture); });
        if (!fits(bytes, name)) return false;
        // The bytes count from now on, so another thread that asks during the upload sees them as
        // taken. Each successful admit must be followed by keep, also when the upload fails, or
        // the reservation stays.
        pending_ += bytes;
        return true;
    }
    // Whether a picture of `bytes` still fits beside those held, before it is
    // decoded; false, with one line naming it, when it does not.
    bool room(uint64_t bytes, const char* name) {
        // Nothing is reserved here, so a true answer can be out of date by the time of the upload;
        // create_texture_from_image still has to go through admit.
        std::lock_guard<std::mutex> hold(lock_);
        // Only the program's own device is surely alive here; pictures of any
        // other are gone with it.
        RenderDevice* device = app().device.get();
        if (device_ != device) {
            device_ = device;
            held_.clear();
            pending_ = 0;
        }
        if (device_) std::erase_if(held_, [&](const Held& h) { return !device_->alive(h.texture); });
        return fits(bytes, name);
    }
    // Clears the bookkeeping only; the textures themselves are not released.
    void forget() {
        std::lock_guard<std::mutex> hold(lock_);
        device_ = nullptr;
        held_.clear();
        pending_ = 0;
    }
    // A smaller budget releases nothing already held; it only makes later requests fail until
    // enough textures are gone.
    void set_budget(uint64_t bytes) {
        std::lock_guard<std::mutex> hold(lock_);
        budget_ = bytes;
    }
    // The admitted picture became `texture` (empty when its upload failed).
    void keep(RenderDevice& device, TextureHandle texture, uint64_t bytes) {
        std::lock_guard<std::mutex> hold(lock_);
        // Changing the device already set pending_ to 0, so a picture admitted for the earlier one
        // has no reservation left to give back.
        if (&device != device_) return;
        // forget can zero pending_ between admit and keep, so the subtraction stops at 0 instead
        // of wrapping round to a huge unsigned number.
        pending_ = pending_ > bytes ? pending_ - bytes : 0;
        if (texture) held_.push_back({texture, bytes});
    }

private:
    // The caller must hold lock_. Pictures still being uploaded count as well as those held, and a
    // total exactly equal to the budget is accepted.
    bool fits(uint64_t bytes, const char* name) const {
        uint64_t total = pending_;
        for (const Held& h : held_) total += h.bytes;
        if (total + bytes <= budget_) return true;
        // The request is rounded up to whole MB, so a single byte shows as 1 MB, while the budget
        // and the held total are rounded down.
        log_printf("Picture %s refused: %llu MB more would pass the %llu MB all pictures share (%llu MB held)",
                   name && *name ? name : "(unnamed)", static_cast<unsigned long long>((bytes + (1u << 20) - 1) >> 20),
                   static_cast<unsigned long long>(budget_ >> 20), static_cast<unsigned long long>(total >> 20));
        return false;
    }
    struct Held {
        TextureHandle texture;
        uint64_t bytes = 0;
    };
    std::mutex lock_;
    RenderDevice* device_ = nullptr;
    std::vector<Held> held_;
    uint64_t pending_ = 0;  // admitted, not yet uploaded
    uint64_t budget_ = kPictureBudget;
};

PictureHold& pictures() { return current_run().part<PictureHold>(); }

}  // namespace

void set_picture_budget(uint64_t bytes) { pictures().set_budget(bytes); }

bool picture_room(uint64_t bytes, const char* name) { return pictures().room(bytes, name); }

void forget_held_pictures() { pictures().forget(); }

bool create_texture_from_image(RenderDevice* device, const Image& source, TextureHandle& out, const char* name) {
    out = {};
    // upload_image copies from offsets computed out of the size, format and level fields without
    // checking them against the buffer, so the byte count must match exactly here.
    if (!device || source.bytes.empty() || source.bytes.size() != image_total_size(source)) return false;
    Image fitted;
    bool changed = false;
    if (!fit_to_device(device->caps(), source, fitted, changed)) return false;
    const Image& image = changed ? fitted : source;
    // Measured after fitting, because the fitted picture is what the device will hold.
    const uint64_t bytes = image_total_size(image);
    if (!pictures().admit(*device, name, bytes)) return false;
    const bool made = upload_image(device, image, out);
    // Called on failure too: out is then empty, so the reservation is dropped and nothing is
    // recorded.
    pictures().keep(*device, out, bytes);
    return made;
}

namespace {
// The largest side of a texture the device can hold; 0 when it does not say.
uint32_t device_texture_limit(const RenderDevice* device) {
    if (!device) return 0;
    const DeviceCaps& caps = device->caps();
    // The smaller side limit is used because a single number has to hold for both width and
    // height. If either is 0, the result is 0.
    return caps.max_texture_width < caps.max_texture_height ? caps.max_texture_width : caps.max_texture_height;
}
}  // namespace

bool load_device_image(const RenderDevice* device, const char* path, ImageLoadOptions options, Image& out) {
    // Replaces whatever limit the caller set. The options were passed by value, so the caller's
    // own copy does not change.
    options.max_dimension = device_texture_limit(device);
    return load_image(path, options, out);
}

bool load_texture_file(RenderDevice* device, const char* path, const ImageLoadOptions& options, TextureHandle& out) {
    out = {};
    Image image;
    if (!device || !load_device_image(device, path, options, image)) return false;
    return create_texture_from_image(device, image, out, path);
}

bool load_texture(RenderDevice* device, const char* path, TextureHandle& out) {
    ImageLoadOptions options;
    options.levels = 1;
    // A DDS file keeps its own pixel format; other files, and a null path, ask for R5G6B5.
    options.format = path && strcasestr(path, ".dds") ? kImageFormatUnknown : kImageFormatR5G6B5;
    return load_texture_file(device, path, options, out);
}

bool load_cube_texture(RenderDevice* device, const char* path, TextureHandle& out) {
    out = {};
    Image image;
    if (!device || !load_image_file(path, image, device_texture_limit(device))) return false;
    // A flat picture is refused here, since upload_image would otherwise make an ordinary texture
    // of it.
    if (image.faces != kCubeFaces) return false;
    return create_texture_from_image(device, image, out, path);
}

void make_brightness_alpha(Image& argb) {
    if (argb.format != kImageFormatA8R8G8B8) return;
    // Counts the texels of the first level only; further levels would keep their old colours and
    // alpha.
    size_t n = image_level_size(argb.format, argb.width, argb.height) / 4;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = argb_at(&argb.bytes[i * 4]);
        uint32_t sum = (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
        // A texel of 90, 120, 30 sums to 240 and becomes white with alpha 80.
        set_argb(&argb.bytes[i * 4], (sum / 3) << 24 | 0xFFFFFF);
    }
}

void make_half_brightness_alpha(Image& argb) {
    if (argb.format != kImageFormatA8R8G8B8) return;
    size_t n = image_level_size(argb.format, argb.width, argb.height) / 4;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = argb_at(&argb.bytes[i * 4]);
        uint32_t a = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 2;
        // 90, 120, 30 gives alpha 120, but 200, 200, 200 gives 300. Without the limit the shift
        // would drop the top bit and leave alpha 44, so bright texels would turn nearly
        // transparent.
        if (a > 255) a = 255;
        set_argb(&argb.bytes[i * 4], a << 24 | (c & 0xFFFFFF));
    }
}

void shade_relief(Image& argb) {
    // The loops below leave the first and last columns and the bottom two rows unshaded, so a
    // picture under 3 texels on either side has nothing to shade.
    if (argb.format != kImageFormatA8R8G8B8 || argb.width < 3 || argb.height < 3) return;
    const uint32_t w = argb.width, h = argb.height;
    uint8_t* px = argb.bytes.data();
    auto at = [&](uint32_t x, uint32_t y) { return px + (size_t(y) * w + x) * 4; };
    auto sum = [](const uint8_t* p) { return int(p[0]) + int(p[1]) + int(p[2]); };
    // In place, left to right and top to bottom: each texel reads only its right
    // and lower neighbours, which are still unchanged.
    for (uint32_t y = 0; y + 2 < h; ++y)
        for (uint32_t x = 1; x + 1 < w; ++x) {
            uint8_t* c = at(x, y);
            const uint8_t* right = at(x + 1, y);
            const uint8_t* down = at(x, y + 1);
            // A texel beside a transparent one keeps its colour; the colour of the cut-out area
            // would otherwise count as a slope and draw a false edge.
            if (!c[3] || !right[3] || !down[3]) continue;
            // The brightness steps to the right and downward act as a slope, with 200 as the fixed
            // upright part, so the length is never 0. Flat areas get a shade of 1 and keep their
            // colour. A step of +200 to the right alone gives 400 / 282.8, about 1.41; a step of
            // -300 gives a negative value, cut to 0, which is black.
            float vx = float(sum(right) - sum(c)), vy = 200.0f, vz = float(sum(down) - sum(c));
            float len = std::sqrt(vx * vx + vy * vy + vz * vz);
            float shade = (vx + vy + vz) / len;
            if (shade < 0) shade = 0;
            for (int k = 0; k < 3; ++k) {
                float v = float(c[k]) * shade;
                // The shade can reach about 1.73, the square root of 3, so a bright channel has to
                // be limited before it is narrowed to a byte.
                c[k] = uint8_t(v > 255.0f ? 255.0f : v);
            }
        }
}

bool load_relief_texture(RenderDevice* device, const char* path, TextureHandle& out) {
    out = {};
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    options.color_key = kTextureColorKey;
    Image image;
    if (!device || !load_device_image(device, path, options, image)) return false;
    // Must come before the upload, and it relies on the options above: shade_relief does nothing
    // in another format and uses alpha 0 to recognise the keyed texels.
    shade_relief(image);
    return create_texture_from_image(device, image, out, path);
}

bool load_texture_tiles(RenderDevice* device, const char* path, TextureHandle* out, int columns, int rows) {
    if (!device || !out || columns <= 0 || rows <= 0) return false;
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    Image image;
    // A failed load returns before out is touched, so its entries keep what they held.
    if (!load_device_image(device, path, options, image)) return false;
    // The division drops the remainder: a picture 130 wide in 4 columns gives tiles 32 wide, and
    // the last 2 texels of each row are not used.
    uint32_t tw = image.width / uint32_t(columns), th = image.height / uint32_t(rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            // Tiles are stored column by column, so with 3 rows the tile at column 2, row 1 is
            // out[7]. The array must have columns * rows entries.
            TextureHandle& slot = out[c * rows + r];
            slot = {};
            Image tile;
            if (!make_image(tile, tw, th, kImageFormatA8R8G8B8)) continue;
            for (uint32_t y = 0; y < th; ++y)
                std::memcpy(&tile.bytes[size_t(y) * tw * 4],
                            &image.bytes[((size_t(r) * th + y) * image.width + size_t(c) * tw) * 4], size_t(tw) * 4);
            (void)create_texture_from_image(device, tile, slot, path);
        }
    // True means that the picture was decoded. A tile that could not be made leaves its entry
    // empty while the others go on, so callers have to check each handle.
    return true;
}

bool create_filled_texture(RenderDevice* device, TextureHandle& out, uint32_t width, uint32_t height, bool fill,
                           uint32_t colour) {
    out = {};
    if (!device || !device->create_texture(width, height, 1, 0, fmt_a8r8g8b8, pool_managed, out)) return false;
    LockedRect locked;
    // Without fill the contents stay as the device created them. The result reports that the
    // texture exists, not that it was filled.
    if (fill && device->lock_rect(out, 0, 0, nullptr, 0, locked) && locked.bits) {
        for (uint32_t y = 0; y < height; ++y) {
            auto* row = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
            for (uint32_t x = 0; x < width; ++x) set_argb(row + x * 4, colour);
        }
        device->unlock_rect(out, 0, 0);
    }
    return true;
}

bool create_render_texture(RenderDevice* device, TextureHandle& texture, uint32_t width, uint32_t height,
                           uint32_t format) {
    // An existing texture is kept without comparing its size or format, so a caller that wants
    // another size must release it and empty the handle first.
    if (texture) return true;
    if (!device) return false;
    if (!device->create_texture(width, height, 1, usage_rendertarget, format, pool_default, texture)) texture = {};
    return bool(texture);
}

bool create_render_target(RenderDevice* device, TextureHandle& surface, uint32_t width, uint32_t height,
                          uint32_t format) {
    // As in create_render_texture, a surface that already exists is accepted whatever its size and
    // format.
    if (surface) return true;
    if (!device) return false;
    if (!device->create_render_target(width, height, format, true, surface)) surface = {};
    return bool(surface);
}

// Builds a signed two-channel map, either by copying the directions stored in a normal map or by
// taking slopes from the blue channel as height. Each level is worked out from its own pixels.
bool load_bump_map(RenderDevice* device, const char* path, TextureHandle& out, bool mip_chain, bool normal_map) {
    out = {};
    if (!device) return false;
    ImageLoadOptions options;
    options.format = kImageFormatA8R8G8B8;
    options.levels = mip_chain ? 0 : 1;
    options.color_key = kTextureColorKey;
    Image image;
    if (!load_device_image(device, path, options, image)) return false;
    TextureHandle t;
    if (!device->create_texture(image.width, image.height, image.levels, 0, fmt_v8u8, pool_managed, t)) return false;
    for (uint32_t level = 0; level < image.levels; ++level) {
        const uint32_t w = image_level_width(image, level), h = image_level_height(image, level);
        const uint8_t* src = image.bytes.data() + image_level_offset(image, 0, level);
        LockedRect locked;
        if (!device->lock_rect(t, level, 0, nullptr, 0, locked) || !locked.bits) {
            device->release(t);
            return false;
        }
        // Bytes B, G, R, A in the source; U then V in the output.
        auto blue = [&](uint32_t x, uint32_t y) { return int(src[(size_t(y) * w + x) * 4]); };
        for (uint32_t y = 0; y < h; ++y) {
            auto* row = static_cast<int8_t*>(locked.bits) + size_t(y) * locked.pitch;
            for (uint32_t x = 0; x < w; ++x) {
                int u, v;
                if (normal_map) {
                    // Moves the stored byte to a signed value: 0 becomes -128, 128 becomes 0 and
                    // 255 becomes 127, which exactly fills the range of int8_t.
                    u = blue(x, y) - 128;
                    v = int(src[(size_t(y) * w + x) * 4 + 2]) - 128;
                } else {
                    // Neighbours wrap round at the borders, so a map laid side by side shows no
                    // seam: in a row of 256, texel 0 reads texels 255 and 1.
                    uint32_t left = x ? x - 1 : w - 1, right = x + 1 < w ? x + 1 : 0;
                    uint32_t above = y ? y - 1 : h - 1, below = y + 1 < h ? y + 1 : 0;
                    // Heights of 100 on the left and 200 on the right give 50. Halving keeps the
                    // widest difference, 255, at 127, so the cast to int8_t below cannot overflow.
                    u = (blue(right, y) - blue(left, y)) / 2;
                    v = (blue(x, below) - blue(x, above)) / 2;
                }
                row[x * 2] = int8_t(u);
                row[x * 2 + 1] = int8_t(v);
            }
        }
        device->unlock_rect(t, level, 0);
    }
    out = t;
    return true;
}
