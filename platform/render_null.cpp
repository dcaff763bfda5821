// The null render backend: draws nothing. Clears fill the back buffer and
// 32-bit render targets in memory, so read-back of a cleared frame works in tests.
#include <algorithm>

#include "platform/render_local.h"

namespace {

// Keeps the back buffer as a byte vector and writes clears straight into memory, so frames have
// contents without a graphics driver. init stores the pool pointer and goes through reset, which
// sizes the vector. clear then fills either that vector or the CPU copy of a pooled texture, and
// both paths share fill, which clips to the viewport. Programs are checked as text, while draws,
// uploads and destroy calls do nothing because no second copy of a resource is kept. init must
// come before a texture is cleared, since that path locks the mutex of the pools.
class NullRenderBackend final : public RenderBackend {
public:
    bool init(Window*, const PresentParameters& params, DeviceCaps&, RenderPools* pools) override {
        pools_ = pools;
        return reset(params);
    }

    bool reset(const PresentParameters& params) override {
        width_ = params.back_buffer_width;
        height_ = params.back_buffer_height;
        // The widening to size_t comes before the multiplications, so a large size is not computed
        // in 32 bits. A reset also discards the old contents: all bytes start again at 0.
        back_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        return true;
    }

    void present() override {}
    // See: RenderBackend (nothing is queued here)
    void submit() override {}
    void apply(const RenderStateBlock&, const RenderChanges&) override {}

    void clear(const RenderStateBlock& s, uint32_t flags, uint32_t color, float, uint32_t) override {
        if (!(flags & clear_target)) return;
        const Viewport& vp = s.viewport;
        if (s.render_target.kind == Surface::Kind::back_buffer) {
            // Here the bytes go in the order R, G, B, A, which read_back_buffer hands out
            // unchanged. Color 0xFF336699 is stored as 33 66 99 FF.
            const uint8_t rgba[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                                     static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
            fill(back_.data(), width_ * 4, width_, height_, vp, rgba, 4);
            return;
        }
        std::lock_guard<std::mutex> lock(pools_->mutex);
        TextureSlot* t = pools_->texture(s.render_target.texture);
        // An empty data vector means the surface has no CPU copy, as with depth surfaces. The fill
        // below writes four bytes per pixel, so formats of another layout are passed over.
        if (!t || t->data.empty() || (t->format != fmt_a8r8g8b8 && t->format != fmt_x8r8g8b8)) return;
        // Texture memory holds the 32-bit value low byte first, so 0xFF336699 becomes 99 66 33 FF,
        // the reverse colour order of the back buffer.
        const uint8_t bgra[4] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                                 static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
        const uint32_t w = t->level_width(s.render_target.level), h = t->level_height(s.render_target.level);
        fill(t->level_data(s.render_target.face, s.render_target.level), w * 4, w, h, vp, bgra, 4);
    }

    void draw(const RenderStateBlock&, const DrawCall&) override {}

    bool program_build(uint32_t, const RenderProgramEntry& p, std::string& message) override {
        char why[256];
        if (render_program_check(p.kind, p.source.c_str(), why, sizeof why)) return true;
        message = why;
        return false;
    }
    void texture_destroyed(uint32_t) override {}
    void vertex_buffer_destroyed(uint32_t) override {}
    void index_buffer_destroyed(uint32_t) override {}
    void texture_upload(uint32_t, TextureSlot&, uint32_t, uint32_t) override {}
    void vertex_buffer_upload(uint32_t, BufferSlot&, uint32_t, uint32_t) override {}
    void index_buffer_upload(uint32_t, BufferSlot&, uint32_t, uint32_t) override {}
    // Returning false leaves the slot's CPU copy as it is, and that copy already holds what clear
    // wrote.
    bool texture_read(uint32_t, TextureSlot&, uint32_t, uint32_t) override { return false; }

    bool read_back_buffer(std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) override {
        rgba = back_;
        width = width_;
        height = height_;
        return true;
    }

private:
    static void fill(uint8_t* base, uint32_t pitch, uint32_t w, uint32_t h, const Viewport& vp, const uint8_t* px,
                     uint32_t bpp) {
        // Both corners are clamped to the surface, so a viewport partly outside is cut and one
        // fully outside gives an empty loop. With w = 640, x = 600 and width = 100, the columns
        // 600..639 are written.
        const uint32_t x0 = std::min(vp.x, w), y0 = std::min(vp.y, h);
        const uint32_t x1 = std::min(vp.x + vp.width, w), y1 = std::min(vp.y + vp.height, h);
        for (uint32_t y = y0; y < y1; ++y) {
            uint8_t* row = base + static_cast<size_t>(y) * pitch;
            for (uint32_t x = x0; x < x1; ++x) std::copy(px, px + bpp, row + x * bpp);
        }
    }

    RenderPools* pools_ = nullptr;
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint8_t> back_;
};

}  // namespace

std::unique_ptr<RenderBackend> make_null_render_backend() { return std::make_unique<NullRenderBackend>(); }
