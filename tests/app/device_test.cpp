/*
 * Checks how an App turns adapter caps and its own options into a device, present parameters,
 * render states and log text. Every test starts from a fresh make_test_app, so no state carries
 * over between tests or table rows. Caps and the device factory must be in place before
 * create_device or fill_present_parameters runs, because those calls work from them. The results
 * are then read back from the App, its log or the null device.
 */
#include "app/app.h"
#include "app/app_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The static buffer is overwritten by the next call, but the returned string is a copy and stays
// valid.
std::string log_text(const App& a) {
    static char text[kLogBufferSize];
    a.log.copy_text(text, sizeof text);
    return text;
}

// The caps with some formats removed from the table.
DeviceCaps caps_without(std::initializer_list<uint32_t> removed) {
    DeviceCaps caps = default_device_caps();
    // Compacts the table in place: kept never runs ahead of i, so an entry is read before its slot
    // can be overwritten. Dropping the second of three formats moves the third to index 1 and
    // leaves a count of 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < caps.format_count; ++i) {
        bool drop = false;
        for (uint32_t f : removed) drop |= caps.formats[i].format == f;
        if (!drop) caps.formats[kept++] = caps.formats[i];
    }
    caps.format_count = kept;
    return caps;
}

TEST(Device, CreationLogsTheCapsBlockAndLimitsVolumesOnSmallCards) {
    auto a = make_test_app();
    ASSERT_TRUE(a);
    DeviceCaps caps = default_device_caps();
    std::snprintf(caps.description, sizeof caps.description, "%s", "Test adapter");
    caps.texture_memory_mb = 256;
    caps.max_volume_extent = 2048;
    // Width and height differ on purpose: the single size expected in the log and in
    // max_texture_size is the smaller one, 2048.
    caps.max_texture_width = 4096;
    caps.max_texture_height = 2048;
    caps.vertex_shader_version = 11;
    caps.pixel_shader_version = 10;  // pixel programs 1.0 are too old for the shaders
    caps.raster_caps = prastercaps_fogtable | prastercaps_fogvertex;  // table fog needs z or w fog too
    caps.texture_caps = ptexcaps_mipmap;
    caps.texture_op_caps = texture_op_cap(top_bumpenvmap);
    // 0x10000 is 65536, one more than the largest 16-bit index, so the block reports 32-bit index
    // buffers.
    caps.max_vertex_index = 0x10000;
    a->adapter->set_caps(caps);

    ASSERT_TRUE(a->create_device());
    ASSERT_TRUE(a->device);
    char expected[2048];
    // The four %u values come from the caps because this test leaves them at their defaults. The
    // log is compared as a whole, so line order and blank lines count too.
    std::snprintf(expected, sizeof expected,
                  "\r\n------------------------------------------------\r\n"
                  "Adapter is Test adapter\r\nTexture memory = 256 MB\r\n\r\n"
                  "Max texture size = 2048\r\nMax volume size = 2048\r\nMax textures = %u\r\nMax stages = %u\r\n"
                  "Max clip planes = %u\r\nMax active lights = %u\r\n\r\n"
                  "Vertex Shader Version = 11\r\nPixel Shader Version = 10\r\n\r\n"
                  "Adapter Can do A8R8G8B8\r\nAdapter Can do V8U8\r\n\r\n"
                  "Adapter Can do VertexFog\r\nAdapter Cant do TableFog\r\nAdapter Can do BumpMaps\r\n"
                  "Adapter Cant do Shaders\r\nAdapter Cant do VolumeTex\r\nAdapter Can do ShadowVolume\r\n"
                  "Adapter Can do 32BitIndexBuffers\r\n------------------------------------------------\r\n\r\n",
                  caps.max_simultaneous_textures, caps.max_texture_blend_stages, caps.max_user_clip_planes,
                  caps.max_active_lights);
    EXPECT_EQ(log_text(*a), expected);
    EXPECT_EQ(a->max_volume_size, 512);  // limited after the block was written
    EXPECT_EQ(a->max_texture_size, 2048);

    // The adapter goes together with the device, so this App could not create another device
    // without a new adapter.
    a->release_device();
    a->release_device();  // harmless twice
    EXPECT_FALSE(a->device);
    EXPECT_FALSE(a->adapter);
}

// A device that cannot be made stops the start with one line naming the step, and no caps.
TEST(Device, AFailedCreationIsLoggedOnce) {
    auto a = make_test_app();
    ASSERT_TRUE(a);
    // Returning null stands in for a device that could not be created.
    a->device_factory = [](RenderAdapter&, Window*, const PresentParameters&) -> std::unique_ptr<RenderDevice> {
        return nullptr;
    };
    EXPECT_FALSE(a->create_device());
    EXPECT_FALSE(a->device);
    const std::string text = log_text(*a);
    EXPECT_NE(text.find("creating the render device failed\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Adapter is"), std::string::npos) << "caps only for a device";
}

TEST(Device, DepthFormatPrefersStencil) {
    struct Case {
        const char* what;
        DeviceCaps caps;
        int use_24bit_depth;
        uint32_t format, flags;
        uint8_t shadow_volume;
    } cases[] = {
        {"24 bits with 8 stencil bits", default_device_caps(), 1, fmt_d24s8, present_flag_discard_depthstencil, 1},
        {"24 bits with 4 stencil bits", caps_without({fmt_d24s8}), 1, fmt_d24x4s4, present_flag_discard_depthstencil,
         1},
        {"no stencil format", caps_without({fmt_d24s8, fmt_d24x4s4}), 1, fmt_d24x8, 0, 0},
        {"16 bits looks for no stencil", default_device_caps(), 0, fmt_d16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = make_test_app();
        ASSERT_TRUE(a);
        a->adapter->set_caps(c.caps);
        a->use_24bit_depth = c.use_24bit_depth;
        // No device is needed here: the format is picked from the adapter's caps and
        // use_24bit_depth alone. With both stencil formats removed, D24X8 is left, and the discard
        // flag and shadow volumes go with the stencil.
        a->fill_present_parameters();
        const PresentParameters& p = a->present_parameters;
        EXPECT_EQ(p.auto_depth_stencil_format, c.format);
        EXPECT_EQ(p.flags, c.flags);
        EXPECT_EQ(a->can_shadow_volume, c.shadow_volume);
        EXPECT_TRUE(p.windowed);
        EXPECT_EQ(p.presentation_interval, present_interval_immediate);
        int client_w = 0, client_h = 0;
        a->window->client_size(client_w, client_h);
        EXPECT_EQ(p.back_buffer_width, uint32_t(client_w));  // the window's client area
        EXPECT_EQ(p.back_buffer_height, uint32_t(client_h));
    }
}

TEST(Device, DefaultRenderStatesFollowTheOptions) {
    auto a = make_test_app();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->create_device());
    // The options are plain fields that take effect at the next set_default_render_states call, so
    // they are set before it.
    a->draw_distance = 5000;
    a->use_mipmaps = 0;
    a->wireframe = 1;
    a->set_default_render_states(false);  // a mirrored pass
    RenderDevice& d = *a->device;
    EXPECT_EQ(d.sampler_state(7, samp_mipfilter), texf_none);
    EXPECT_EQ(d.render_state(rs_fillmode), fill_wireframe);
    // Render states hold 32-bit integers, so the float density 2.3 / 5000 = 0.00046 is compared by
    // its bit pattern.
    EXPECT_EQ(d.render_state(rs_fogdensity), float_bits(2.3f / 5000));
    EXPECT_EQ(d.render_state(rs_cullmode), cull_cw);
    EXPECT_EQ(a->reverse_cull_mode, int32_t(cull_ccw));
    EXPECT_EQ(d.texture_stage_state(3, tss_colorop), top_disable);

    a->use_mipmaps = 1;
    a->set_default_render_states(true);
    EXPECT_EQ(d.sampler_state(0, samp_mipfilter), texf_linear);
    EXPECT_EQ(d.sampler_state(0, samp_mipmaplodbias), float_bits(-2.0f));
    EXPECT_EQ(d.render_state(rs_cullmode), cull_ccw);
}

}  // namespace
