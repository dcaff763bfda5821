/*
 * Makes, resets and drops the render device, and gives it its starting state. Creation and reset
 * both go through fill_present_parameters, which turns the window, the display mode and the
 * adapter's answers into present_parameters; creation then has log_device_caps read what the new
 * device can do. The default render states are a separate step that needs a living device and does
 * nothing without one.
 */
#include "app/app.h"

#include "app/texture_load.h"

bool App::create_device() {
    // A device made where an old one was must not inherit its pictures' count.
    forget_held_pictures();
    // An adapter kept from an earlier call is reused. It has to exist before the parameters are
    // filled, because the windowed display mode and the stencil formats are asked of it.
    if (!adapter) adapter = std::make_unique<RenderAdapter>(render_backend);
    fill_present_parameters();
    device = device_factory(*adapter, window, present_parameters);
    if (!device) {
        // This application's own log: a test may run one beside the program's.
        log.printf("creating the render device failed");
        return false;
    }
    // Runs after the device is made, because the device's own caps are preferred to the adapter's.
    log_device_caps();
    return true;
}

void App::fill_present_parameters() {
    // Starting from defaults keeps values of an earlier call out, such as the refresh rate, which
    // the windowed branch does not set.
    present_parameters = PresentParameters{};
    present_parameters.windowed = windowed != 0;
    present_parameters.swap_effect = swap_discard;
    present_parameters.enable_auto_depth_stencil = true;
    present_parameters.auto_depth_stencil_format = use_24bit_depth ? fmt_d24x8 : fmt_d16;
    present_parameters.flags = 0;

    if (windowed) {
        // Overwrites the whole display_mode, size included, so a chosen full-screen size must be
        // stored after the last windowed call.
        if (adapter) display_mode = adapter->display_mode();
        int w = 0, h = 0;
        if (window) window->client_size(w, h);
        present_parameters.back_buffer_width = uint32_t(w > 0 ? w : 0);
        present_parameters.back_buffer_height = uint32_t(h > 0 ? h : 0);
        present_parameters.back_buffer_format = display_mode.format;
        present_parameters.presentation_interval = present_interval_immediate;
    } else {
        // display_mode holds the chosen screen size; its format and refresh
        // rate are those of the last windowed query.
        present_parameters.back_buffer_width = display_mode.width;
        present_parameters.back_buffer_height = display_mode.height;
        present_parameters.back_buffer_format = display_mode.format;
        present_parameters.refresh_rate = display_mode.refresh_rate;
        present_parameters.presentation_interval = present_interval_default;
    }

    // Cleared on each call and set again only if a stencil format is accepted, so a reset can also
    // take shadow volumes away.
    can_shadow_volume = 0;
    if (use_24bit_depth && adapter) {
        for (uint32_t format : {fmt_d24s8, fmt_d24x4s4}) {
            // The format must be usable as depth-stencil and also pair with the back buffer's
            // format. If d24s8 fails and d24x4s4 passes, the latter is taken; if both fail, d24x8
            // from above stays.
            if (adapter->check_format(format, format_use_depth_stencil) &&
                adapter->check_depth_stencil_match(display_mode.format, format)) {
                present_parameters.auto_depth_stencil_format = format;
                present_parameters.flags = present_flag_discard_depthstencil;
                can_shadow_volume = 1;
                break;
            }
        }
    }
}

bool App::reset_device() {
    // Having no device counts as success, as there is nothing to reset.
    if (!device) return true;
    fill_present_parameters();
    return ::reset_device(*this);
}

void App::release_device() {
    // Cached handles mean nothing without their device.
    texture_cache.release_all(device.get());
    forget_held_pictures();
    // The device goes after the texture cache, which was handed its pointer, and before the
    // adapter it was made from.
    device.reset();
    adapter.reset();
}

void App::set_default_render_states(bool normal_cull) {
    RenderDevice* d = device.get();
    if (!d) return;
    for (uint32_t s = 0; s < 8; ++s) {
        d->set_sampler_state(s, samp_minfilter, texf_linear);
        d->set_sampler_state(s, samp_magfilter, texf_linear);
        if (use_mipmaps) {
            d->set_sampler_state(s, samp_mipfilter, texf_linear);
            d->set_sampler_state(s, samp_mipmaplodbias, mip_lod_bias);
        } else {
            d->set_sampler_state(s, samp_mipfilter, texf_none);
        }
    }
    d->set_render_state(rs_shademode, shade_gouraud);
    d->set_render_state(rs_zenable, zb_true);
    d->set_render_state(rs_alphablendenable, 1);
    d->set_render_state(rs_srcblend, blend_srcalpha);
    d->set_render_state(rs_destblend, blend_invsrcalpha);

    // In stage 0 the current colour is the lit vertex colour, so the texture is multiplied by the
    // lighting.
    d->set_texture_stage_state(0, tss_colorop, top_modulate);
    d->set_texture_stage_state(0, tss_colorarg1, ta_texture);
    d->set_texture_stage_state(0, tss_colorarg2, ta_current);
    d->set_texture_stage_state(0, tss_alphaop, top_modulate);
    d->set_texture_stage_state(0, tss_alphaarg1, ta_texture);
    d->set_texture_stage_state(0, tss_alphaarg2, ta_current);
    for (uint32_t stage = 1; stage <= 3; ++stage) {
        d->set_texture_stage_state(stage, tss_colorop, top_disable);
        d->set_texture_stage_state(stage, tss_alphaop, top_disable);
    }

    // With greater-or-equal, a reference of 1 drops just the pixels whose alpha is 0.
    d->set_render_state(rs_alpharef, 1);
    d->set_render_state(rs_alphatestenable, 1);
    d->set_render_state(rs_alphafunc, cmp_greaterequal);
    d->set_render_state(rs_lighting, 1);
    d->set_render_state(rs_specularenable, 0);
    d->set_render_state(rs_ditherenable, 1);
    d->set_render_state(rs_fogtablemode, fog_exp);
    d->set_render_state(rs_fogvertexmode, fog_none);
    // Exponential fog leaves exp(-density * distance) of a pixel's colour. At draw_distance that
    // is exp(-2.3), about 0.1, so objects there are nine tenths fog; a distance of 23000 gives a
    // density of 0.0001.
    d->set_render_state_float(rs_fogdensity, 2.3f / draw_distance);
    d->set_render_state(rs_fogcolor, fog_colour);
    d->set_render_state(rs_fogenable, 1);
    d->set_render_state(rs_fillmode, wireframe ? fill_wireframe : fill_solid);

    // The two modes are kept opposite to each other. A mirrored view, as in pass 1 of the camera,
    // turns the winding of triangles round and needs the other one.
    cull_mode = normal_cull ? cull_ccw : cull_cw;
    reverse_cull_mode = normal_cull ? cull_cw : cull_ccw;
    d->set_render_state(rs_cullmode, uint32_t(cull_mode));
}
