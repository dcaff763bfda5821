// The device loading screen: one whole frame per message with the loading
// picture, a message panel and a progress bar that fills in 10 seconds of
// real time and starts again.
#include "scene/gui/loading_screen.h"

#include <cstdio>

#include "app/app.h"
#include "platform/clock.h"

int32_t loading_progress_advance(int32_t progress_time, uint32_t last_tick, uint32_t current_tick) {
    // Unsigned sums wrap like the 32-bit tick itself; a step that comes out
    // negative (a tick from before the last one) starts the cycle again.
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(progress_time) + current_tick - last_tick);
    const int32_t t = sum < 0 ? 0 : sum;
    return t % kProgressCycleMs;
}

void Overlay2D::overlay_progress_step() {
    current_tick = tick_count();
    progress_time = loading_progress_advance(progress_time, last_tick, current_tick);
    last_tick = current_tick;
}

void Overlay2D::overlay_begin_loading_screen() {
    if (app().adapter)
        overlay_begin_progress();
    else
        overlay_canvas_init();
}

void Overlay2D::overlay_end_loading_screen() {
    if (panel_mode)
        overlay_canvas_release();
    else
        overlay_end_progress();
}

void Overlay2D::overlay_begin_progress() {
    if (progress_mode) return;
    progress_time = 0;
    last_tick = tick_count();
    progress_mode = 1;
    app().set_default_render_states(true);
}

void Overlay2D::overlay_end_progress() {
    progress_time = 0;
    last_tick = tick_count();
    progress_mode = 0;
    app().set_default_render_states(true);
}

namespace {

// The frame set-up shared by both screens: the virtual-screen view, identity
// world and projection, and flat untextured 2D states.
void begin_loading_frame(Overlay2D& o) {
    RenderDevice& d = *o.device;
    (void)d.begin_scene();
    const Viewport vp = d.viewport();
    d.set_transform(transform_view, overlay_view_transform(static_cast<float>(vp.width), static_cast<float>(vp.height)));
    d.set_transform(transform_world, matrix_identity());
    d.set_transform(transform_projection, matrix_identity());
    o.overlay_update_scale();
    d.set_render_state(rs_fillmode, fill_solid);
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_zenable, zb_false);
    d.set_render_state(rs_lighting, 0);
    d.set_render_state(rs_fogenable, 0);
    d.set_sampler_state(0, samp_mipfilter, texf_none);
    d.set_sampler_state(1, samp_mipfilter, texf_none);
    Material white;
    white.diffuse = {1, 1, 1, 1};
    white.ambient = {1, 1, 1, 1};
    d.set_material(white);
    d.set_texture(0, {});
}

void end_loading_frame(Overlay2D& o) {
    (void)o.device->end_scene();
    o.device->present();
    // The textures loaded so far get their storage while the loading goes on, not at the
    // first frame after it.
    o.device->prepare_textures();
}

// The bar: blue to cyan up to the progress time, in a frame whose lower and
// right edges are white.
void draw_progress_bar(Overlay2D& o) {
    const float end = static_cast<float>(o.progress_time) / static_cast<float>(kProgressCycleMs) - 0.5f;
    o.overlay_fill_rect_gradient(-0.5f, -0.05f, end, 0.05f, 0xFF00FFFF, 0xFF0000C0);
    o.overlay_draw_bevel(-0.5f, -0.05f, 0.5f, 0.05f, true, 0xFF000000, 0xFFFFFFFF);
}

}  // namespace

void Overlay2D::overlay_show_progress(const char* text) {
    if (!progress_mode || !device) return;
    begin_loading_frame(*this);
    device->clear(clear_target | clear_zbuffer, 0xFF000000, 1.0f, 0);

    device->set_sampler_state(0, samp_minfilter, texf_point);
    device->set_sampler_state(0, samp_magfilter, texf_point);
    if (overlay_picture)
        overlay_draw_textured_quad(-gui_scale_x, -gui_scale_y, gui_scale_x, gui_scale_y, 0.0f, 0.999f, 0.999f, 0.0f,
                                   0xFFFFFFFF, overlay_picture);
    device->set_sampler_state(0, samp_minfilter, texf_linear);
    device->set_sampler_state(0, samp_magfilter, texf_linear);

    overlay_fill_rect_gradient(-0.6f, -0.2f, 0.6f, 0.4f, 0x40FFFFFF, 0xC0FFFFFF);
    overlay_draw_bevel(-0.6f, -0.2f, 0.6f, 0.4f, false, 0xFF000000, 0xFFFFFFFF);
    overlay_draw_text(-0.6f, 0.0f, 0.6f, 0.4f, text ? text : "", 0, 0, 0, 1, true, kFontCentred);

    overlay_progress_step();
    draw_progress_bar(*this);
    char percent[16];
    snprintf(percent, sizeof percent, "%2d%%", progress_time / 100);
    overlay_draw_text(-0.6f, -0.05f, 0.6f, 0.05f, percent, 0, 0, 0, 1, true, kFontCentred);
    end_loading_frame(*this);
}

void Overlay2D::overlay_show_loading_progress() {
    if (!progress_mode || !device) return;
    begin_loading_frame(*this);
    overlay_progress_step();
    overlay_fill_rect(-0.5f, -0.05f, 0.5f, 0.05f, 0xFFFFFFFF);
    draw_progress_bar(*this);
    overlay_draw_rect(-0.5f, -0.05f, 0.5f, 0.05f, 0xFF000000);
    char line[48];
    snprintf(line, sizeof line, "Loading Visible Objects %2d%%", progress_time / 100);
    overlay_draw_text(-0.6f, -0.05f, 0.6f, 0.05f, line, 0, 0, 0, 1, true, kFontCentred);
    end_loading_frame(*this);
}
