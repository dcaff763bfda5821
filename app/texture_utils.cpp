/*
 * Edits 16-bit textures in place through a lock on level 0. Each function wraps its textures in
 * Locked16, checks the lock and format before touching a texel, unpacks colours to floats where it
 * blends, and packs the result back. The locks end when the wrappers go out of scope, so an early
 * return also releases those already taken.
 */
#include "app/texture_utils.h"

#include <cstring>
#include <vector>

namespace {

// Level 0 of a texture, locked, read and written as 16-bit words.
class Locked16 {
public:
    // The description is stored before the lock is tried, so format and size can be filled in
    // although the lock failed; only ok() tells whether get and put may be called.
    Locked16(RenderDevice* device, TextureHandle t) : device_(device), texture_(t) {
        SurfaceDesc d;
        if (!device || !t || !device->get_level_desc(t, 0, d)) return;
        format = d.format, width = d.width, height = d.height;
        LockedRect r;
        if (!device->lock_rect(t, 0, 0, nullptr, 0, r) || !r.bits) return;
        bits_ = static_cast<uint8_t*>(r.bits);
        pitch_ = size_t(r.pitch);
    }
    ~Locked16() {
        if (bits_) device_->unlock_rect(texture_, 0, 0);
    }
    Locked16(const Locked16&) = delete;
    Locked16& operator=(const Locked16&) = delete;
    bool ok() const { return bits_ != nullptr; }
    // Rows are pitch_ bytes apart, which may be more than width * 2. Coordinates are not checked,
    // so callers must stay below width and height.
    uint16_t get(uint32_t x, uint32_t y) const {
        uint16_t v;
        std::memcpy(&v, bits_ + y * pitch_ + x * 2, 2);
        return v;
    }
    void put(uint32_t x, uint32_t y, uint16_t v) { std::memcpy(bits_ + y * pitch_ + x * 2, &v, 2); }

    uint32_t format = fmt_unknown, width = 0, height = 0;

private:
    RenderDevice* device_;
    TextureHandle texture_;
    uint8_t* bits_ = nullptr;
    size_t pitch_ = 0;
};

struct Rgb {
    float r, g, b;
};

Rgb from555(uint16_t v) { return {float(v >> 10 & 31), float(v >> 5 & 31), float(v & 31)}; }
Rgb from565(uint16_t v) { return {float(v >> 11 & 31), float(v >> 5 & 63), float(v & 31)}; }
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {(1 - t) * a.r + t * b.r, (1 - t) * a.g + t * b.g, (1 - t) * a.b + t * b.b};
}

}  // namespace

bool lighten_texture_16(RenderDevice* device, TextureHandle texture) {
    Locked16 t(device, texture);
    if (!t.ok() || t.format != fmt_r5g6b5) return false;
    for (uint32_t y = 0; y < t.height; ++y)
        for (uint32_t x = 0; x < t.width; ++x) {
            uint16_t v = t.get(x, y);
            // Adding the field's maximum and halving rounds down and cannot overflow the field:
            // red 10 becomes 20, 0 becomes 15 and 31 stays 31, so no masking is needed when
            // packing.
            uint32_t r = ((v >> 11 & 31) + 31) / 2, g = ((v >> 5 & 63) + 63) / 2, b = ((v & 31) + 31) / 2;
            t.put(x, y, uint16_t(r << 11 | g << 5 | b));
        }
    return true;
}

bool make_texture_seamless(RenderDevice* device, TextureHandle texture) {
    Locked16 t(device, texture);
    if (!t.ok()) return false;
    if (t.format != fmt_r5g6b5 && t.format != fmt_x1r5g5b5 && t.format != fmt_a1r5g5b5 && t.format != fmt_a4r4g4b4)
        return false;
    const uint32_t w = t.width, h = t.height;
    // The result goes to a scratch copy so every blend reads the original texels.
    std::vector<uint16_t> out(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint16_t source = t.get(x, y);
            if (y >= uint32_t(kSeamlessBand) && x >= uint32_t(kSeamlessBand)) {
                out[size_t(y) * w + x] = source;
                continue;
            }
            Rgb c = from555(source);
            // The mirrored row's weight falls by 1/20 per row: row 0 is wholly the last row, row 5
            // takes 0.75 of its mirror and row 19 takes 0.05. The step 0.05 must change together
            // with kSeamlessBand.
            if (y < uint32_t(kSeamlessBand)) c = mix(c, from555(t.get(x, h - 1 - y)), 1.0f - 0.05f * float(y));
            if (x < uint32_t(kSeamlessBand)) c = mix(c, from555(t.get(w - 1 - x, y)), 1.0f - 0.05f * float(x));
            out[size_t(y) * w + x] = uint16_t(0x8000 | uint32_t(c.r) << 10 | uint32_t(c.g) << 5 | uint32_t(c.b));
        }
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) t.put(x, y, out[size_t(y) * w + x]);
    return true;
}

bool blend_edge_textures_16(RenderDevice* device, TextureHandle left, TextureHandle right, TextureHandle top,
                            TextureHandle bottom, TextureHandle centre, TextureHandle output) {
    Locked16 l(device, left), r(device, right), t(device, top), b(device, bottom), c(device, centre),
        o(device, output);
    const Locked16* all[] = {&l, &r, &t, &b, &c, &o};
    // The centre is itself in the list, so a failed centre lock is caught here too, before any
    // texel is read or written.
    for (const Locked16* p : all)
        if (!p->ok() || p->format != fmt_r5g6b5 || p->width != c.width || p->height != c.height) return false;
    const uint32_t w = c.width, h = c.height;
    const float rows = float(h / 4), cols = float(w / 4);
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t col = 0; col < w; ++col) {
            float fr = float(row), fc = float(col);
            // With h = 256 the band is 64 rows: row 0 gives the top neighbour 0.5, row 32 gives
            // 0.25 and row 64 nothing. Below a height of 4 the band is 0 and neither condition
            // holds, so the division by zero is not reached.
            float wt = fr < rows ? (rows - fr) / (2 * rows) : 0;
            float wb = fr > float(h) - rows ? (fr - (float(h) - rows)) / (2 * rows) : 0;
            // Mirroring puts the touching edges together: row 0 reads the top neighbour's last
            // row, and row h - 1 reads the bottom neighbour's row 0.
            Rgb tt = from565(t.get(col, h - 1 - row)), bb = from565(b.get(col, h - 1 - row));
            Rgb cc = from565(c.get(col, row));
            Rgb x{wt * tt.r + wb * bb.r + (1 - wt - wb) * cc.r, wt * tt.g + wb * bb.g + (1 - wt - wb) * cc.g,
                  wt * tt.b + wb * bb.b + (1 - wt - wb) * cc.b};
            // The sideways blend starts from x, the result of the vertical one, so texel (0, 0)
            // ends as half left, a quarter top and a quarter centre.
            float wl = fc < cols ? (cols - fc) / (2 * cols) : 0;
            float wr = fc > float(w) - cols ? (fc - (float(w) - cols)) / (2 * cols) : 0;
            Rgb ll = from565(l.get(w - 1 - col, row)), rr = from565(r.get(w - 1 - col, row));
            Rgb v{wl * ll.r + wr * rr.r + (1 - wl - wr) * x.r, wl * ll.g + wr * rr.g + (1 - wl - wr) * x.g,
                  wl * ll.b + wr * rr.b + (1 - wl - wr) * x.b};
            o.put(col, row, uint16_t(uint32_t(v.r) << 11 | uint32_t(v.g) << 5 | uint32_t(v.b)));
        }
    return true;
}
