// The adapter: display modes, format checks and device creation; also PNG
// screenshots of device surfaces.
#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/platform_log.h"
#include "platform/render_device_local.h"
#include "platform/window.h"

struct RenderAdapterImpl {
    DisplayMode desktop{1024, 768, 60, fmt_x8r8g8b8};
    std::vector<DisplayMode> modes{{640, 480, 60, fmt_x8r8g8b8}, {800, 600, 60, fmt_x8r8g8b8},
                                   {1024, 768, 60, fmt_x8r8g8b8}, {640, 480, 60, fmt_r5g6b5},
                                   {800, 600, 60, fmt_r5g6b5},    {1024, 768, 60, fmt_r5g6b5}};
};

RenderAdapter::RenderAdapter(RenderBackendKind kind)
    : kind_(kind), caps_(default_device_caps()), impl_(std::make_unique<RenderAdapterImpl>()) {}
RenderAdapter::~RenderAdapter() = default;

// Display modes of the window system, when its video part is running.
static bool sdl_modes(DisplayMode& desktop, std::vector<DisplayMode>& modes) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
    desktop = {static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
               fmt_x8r8g8b8};
    modes.clear();
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        // A mode without a size (the offscreen driver's) is no mode to switch to.
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        // Two bytes a pixel stand for R5G6B5, four for X8R8G8B8; the game offers no other depth.
        const int bytes = SDL_BYTESPERPIXEL(m.format);
        if (bytes != 2 && bytes != 4) continue;
        modes.push_back({static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
                         bytes == 2 ? fmt_r5g6b5 : fmt_x8r8g8b8});
    }
    return true;
}

DisplayMode RenderAdapter::display_mode() const {
    if (kind_ == RenderBackendKind::gl) sdl_modes(impl_->desktop, impl_->modes);
    return impl_->desktop;
}

uint32_t RenderAdapter::mode_count(uint32_t format) const {
    if (kind_ == RenderBackendKind::gl) sdl_modes(impl_->desktop, impl_->modes);
    uint32_t n = 0;
    for (const DisplayMode& m : impl_->modes) n += m.format == format;
    return n;
}

bool RenderAdapter::mode(uint32_t format, uint32_t index, DisplayMode& out) const {
    for (const DisplayMode& m : impl_->modes) {
        if (m.format != format) continue;
        if (index-- == 0) {
            out = m;
            return true;
        }
    }
    return false;
}

bool RenderAdapter::check_format(uint32_t format, uint32_t uses) const {
    for (uint32_t i = 0; i < caps_.format_count && i < render_max_caps_formats; ++i) {
        if (caps_.formats[i].format == format) return (caps_.formats[i].uses & uses) == uses;
    }
    return false;
}

bool RenderAdapter::check_depth_stencil_match(uint32_t render_target_format, uint32_t depth_format) const {
    return check_format(depth_format, format_use_depth_stencil) &&
           (check_format(render_target_format, format_use_render_target) ||
            check_format(render_target_format, format_use_display));
}

void RenderAdapter::null_set_modes(const DisplayMode& desktop, const DisplayMode* modes, uint32_t count) {
    impl_->desktop = desktop;
    impl_->modes.assign(modes, modes + count);
}

std::unique_ptr<RenderDevice> RenderAdapter::create_device(Window* window, const PresentParameters& params) {
    if (kind_ == RenderBackendKind::gl && (!window || !window->native_handle())) {
        platform_log("render: the GL device needs a window");
        return nullptr;
    }
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    RenderDeviceState& s = *device->s_;
    s.kind = kind_;
    s.backend = kind_ == RenderBackendKind::gl ? make_gl_render_backend() : make_null_render_backend();
    s.window = window;
    s.caps = caps_;
    s.params = s.resolve(params);
    if (params.enable_auto_depth_stencil && !format_is_depth(params.auto_depth_stencil_format)) {
        platform_log("render: bad depth format %u", params.auto_depth_stencil_format);
        return nullptr;
    }
    if (!s.backend || !s.backend->init(window, s.params, s.caps, &s.pools)) {
        platform_log("render: cannot create the device");
        return nullptr;
    }
    caps_ = s.caps;
    s.sorts_draws = s.backend->sorts_draws();
    s.draw_thread = std::this_thread::get_id();
    s.reset_state();
    s.build_all_programs();
    return device;
}

bool RenderDevice::save_png(const Surface& sf, const char* path) {
    if (!path || !*path) return false;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    if (!read_pixels(sf, rgba, w, h) || w == 0 || h == 0) return false;
    // The screen shows the back buffer's colours alone; the alpha that blending
    // left there is no part of the picture, so a picture of it is opaque.
    if (sf.kind == Surface::Kind::back_buffer)
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // Encoded in memory and saved as every file is, through a private temporary
    // file renamed over the target: a reader never sees half a file.
    std::vector<uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, static_cast<int>(w), static_cast<int>(h), 4, rgba.data(),
                                static_cast<int>(w * 4)) ||
        !save_file_atomically(path, png.data(), png.size())) {
        platform_log("render: cannot write %s", path);
        return false;
    }
    return true;
}
