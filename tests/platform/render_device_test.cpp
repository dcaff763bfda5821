// The render device front end on the null backend: redundant-state filter,
// draw counting, pools, locks and settable caps.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/render_device.h"

namespace {

// Each test builds one of these to get a device that can draw at once: position-only format set
// and a 16-vertex buffer bound to stream 0. The order of the members matters, since they are
// destroyed in reverse: the device goes away before the adapter that created it.
struct NullDevice {
    RenderAdapter adapter{RenderBackendKind::null};
    std::unique_ptr<RenderDevice> dev;
    VertexBufferHandle vb;

    // Custom caps have to reach the adapter before create_device, so that the device is made under
    // them; with null the adapter keeps its own. Failures are recorded with EXPECT because gtest's
    // ASSERT macros return from the function, which a constructor does not allow.
    explicit NullDevice(const DeviceCaps* caps = nullptr) {
        if (caps) adapter.set_caps(*caps);
        PresentParameters p;
        p.back_buffer_width = 64;
        p.back_buffer_height = 32;
        dev = adapter.create_device(nullptr, p);
        EXPECT_TRUE(dev);
        // 16 vertices of 12 bytes (three floats each) make 192 bytes. The draw and lock limits
        // checked in the tests below follow from this size.
        EXPECT_TRUE(dev->create_vertex_buffer(16 * 12, 0, fvf_xyz, pool_managed, vb));
        EXPECT_TRUE(dev->set_fvf(fvf_xyz));
        EXPECT_TRUE(dev->set_stream_source(0, vb, 0, 12));
    }
    bool draw() { return dev->draw_primitive(prim_triangle_list, 0, 1); }
    // A first draw sends the whole initial state; tests count from after it.
    void warm_up() {
        EXPECT_TRUE(draw());
        dev->reset_stats();
    }
};

TEST(RenderDeviceNull, StateChangesCostNothingUntilDrawAndRepeatsAreFiltered) {
    NullDevice d;
    d.warm_up();
    RenderDevice& dev = *d.dev;

    dev.set_render_state(rs_lighting, 0);
    dev.set_render_state(rs_lighting, 0);
    dev.set_texture_stage_state(0, tss_colorop, top_selectarg1);
    dev.set_transform(transform_world, matrix_translation(1, 2, 3));
    // Setters only record values. The counter goes up once for a draw that finds changes, not once
    // for each setter, so the draw below brings it to 1 although a render state, a stage state and
    // a transform all changed.
    EXPECT_EQ(dev.stats().state_applies, 0u);

    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().state_applies, 1u);
    // Set twice with the same value before the draw, yet counted once.
    EXPECT_EQ(dev.stats().per_render_state[rs_lighting], 1u);
    EXPECT_EQ(dev.stats().stage_state_changes, 1u);
    EXPECT_EQ(dev.stats().transform_changes, 1u);

    // The same values again, and a change that is undone before the draw: nothing reaches the backend.
    dev.set_render_state(rs_lighting, 0);
    // True is the value a new device starts with and the one the earlier draws used, so switching
    // off and on again leaves no net change.
    dev.set_render_state(rs_zenable, zb_false);
    dev.set_render_state(rs_zenable, zb_true);
    dev.set_transform(transform_world, matrix_translation(1, 2, 3));
    ASSERT_TRUE(d.draw());
    // Still the 1 from the previous draw, while the draw counter below reaches 2: a draw with
    // nothing new counts as a draw but applies no state.
    EXPECT_EQ(dev.stats().state_applies, 1u);
    EXPECT_EQ(dev.stats().render_state_changes, 1u);
    EXPECT_EQ(dev.stats().draws, 2u);

    // Getters report what was set, not what was applied.
    dev.set_render_state_float(rs_fogdensity, 0.25f);
    float f;
    // Render states are read back as 32-bit words, so a float state returns its bit pattern.
    // Copying the bytes with memcpy turns it back into a float without breaking the aliasing
    // rules.
    const uint32_t bits = dev.render_state(rs_fogdensity);
    std::memcpy(&f, &bits, 4);
    EXPECT_EQ(f, 0.25f);
    // The count itself is the first index past the end. Here and for the stage number below, it is
    // refused rather than written.
    EXPECT_FALSE(dev.set_render_state(render_state_count, 1));
    EXPECT_FALSE(dev.set_texture_stage_state(render_max_texture_stages, tss_colorop, 1));
}

// Goes through the rules of the light slots first, then reads states that neither the fixture nor
// this test has set, so those values are the device's own defaults.
TEST(RenderDeviceNull, LightsMaterialsAndDefaults) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    Light l;
    EXPECT_FALSE(dev.get_light(3, l));  // never set
    l.type = light_point;
    l.range = 100;
    l.attenuation1 = 0.1f;
    // Slots may be used sparsely: 999 is accepted with no lower slot set. The limit is
    // render_max_lights, itself already out of range.
    ASSERT_TRUE(dev.set_light(999, l));
    Light back;
    ASSERT_TRUE(dev.get_light(999, back));
    EXPECT_EQ(back.range, 100.0f);
    EXPECT_FALSE(dev.set_light(render_max_lights, l));
    l.type = 7;
    EXPECT_FALSE(dev.set_light(0, l));
    EXPECT_TRUE(dev.light_enable(5, true));  // enabling an unset light gives the default light
    EXPECT_TRUE(dev.get_light(5, back));
    EXPECT_EQ(back.type, light_directional);

    // A new device starts from the classic defaults.
    EXPECT_EQ(dev.render_state(rs_cullmode), cull_ccw);
    EXPECT_EQ(dev.render_state(rs_zenable), zb_true);
    EXPECT_EQ(dev.render_state(rs_lighting), 1u);
    // By default only stage 0 combines anything. Stage 1 is disabled, and a stage takes the
    // texture coordinate set of its own number, as stage 2 shows.
    EXPECT_EQ(dev.texture_stage_state(0, tss_colorop), top_modulate);
    EXPECT_EQ(dev.texture_stage_state(1, tss_colorop), top_disable);
    EXPECT_EQ(dev.texture_stage_state(2, tss_texcoordindex), 2u);
    EXPECT_EQ(dev.sampler_state(0, samp_addressu), taddress_wrap);
    // The viewport starts out covering the whole back buffer, 64x32 from the fixture.
    EXPECT_EQ(dev.viewport().width, 64u);
    EXPECT_EQ(dev.viewport().height, 32u);
}

TEST(RenderDeviceNull, DrawsAreCountedAndBadDrawsRejected) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    // One draw call per row, with the answer expected. A triangle list needs 3 vertices per
    // primitive, a strip or fan count + 2, a line list 2 per line, a line strip count + 1 and a
    // point list 1. So 14 strip triangles take exactly the 16 vertices there are, while 15 fan
    // triangles would take 17.
    struct Case {
        uint32_t type, start, count;
        bool ok;
    } cases[] = {
        {prim_triangle_list, 0, 5, true},    // 15 of 16 vertices
        {prim_triangle_list, 1, 5, true},    // exactly 16
        {prim_triangle_list, 2, 5, false},   // one past the end
        {prim_triangle_strip, 0, 14, true},
        {prim_triangle_fan, 0, 15, false},
        {prim_line_list, 0, 8, true},
        {prim_line_strip, 0, 15, true},
        {prim_point_list, 0, 16, true},
        {prim_point_list, 0, 0, false},      // nothing to draw
        {7, 0, 1, false},                    // no such primitive type
    };
    // Only the accepted rows are added up here, so equal totals at the end prove that a rejected
    // draw leaves the device's counters alone.
    uint64_t draws = 0, prims = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(dev.draw_primitive(c.type, c.start, c.count), c.ok) << c.type << " " << c.start << " " << c.count;
        if (c.ok) {
            ++draws;
            prims += c.count;
        }
    }
    EXPECT_EQ(dev.stats().draws, draws);
    EXPECT_EQ(dev.stats().primitives, prims);

    // Memory draws unbind the stream afterwards, as the classic device did.
    const float tri[9] = {};
    // Three vertices of 12 bytes use up the nine floats exactly.
    EXPECT_TRUE(dev.draw_primitive_up(prim_triangle_list, 1, tri, 12));
    EXPECT_FALSE(dev.draw_primitive(prim_triangle_list, 0, 1));
    EXPECT_FALSE(dev.draw_primitive_up(prim_triangle_list, 1, tri, 8));  // stride below the format's

    // Indexed draws check the index range.
    IndexBufferHandle ib;
    // Room for six indices, two triangles. The test does not write them: the checks below depend
    // on counts and offsets, not on the index values.
    ASSERT_TRUE(dev.create_index_buffer(6 * 2, 0, fmt_index16, pool_managed, ib));
    // The memory draw above left stream 0 unbound, so it has to be bound again before an indexed
    // draw can pass.
    ASSERT_TRUE(dev.set_stream_source(0, d.vb, 0, 12));
    ASSERT_TRUE(dev.set_indices(ib));
    // Two triangles from index 0 read indices 0 to 5 and just fit. From index 1 they would need
    // index 6, which the buffer lacks. In the third call base vertex 10 plus 16 vertices reaches
    // 26, past the 16 in the stream.
    EXPECT_TRUE(dev.draw_indexed_primitive(prim_triangle_list, 0, 0, 16, 0, 2));
    EXPECT_FALSE(dev.draw_indexed_primitive(prim_triangle_list, 0, 0, 16, 1, 2));
    EXPECT_FALSE(dev.draw_indexed_primitive(prim_triangle_list, 10, 0, 16, 0, 1));  // vertices past the end
    const uint16_t idx[3] = {0, 1, 2};
    EXPECT_TRUE(dev.draw_indexed_primitive_up(prim_triangle_list, 0, 3, 1, idx, fmt_index16, tri, 12));
    // Same call with a colour format where an index format belongs.
    EXPECT_FALSE(dev.draw_indexed_primitive_up(prim_triangle_list, 0, 3, 1, idx, fmt_a8r8g8b8, tri, 12));
}

TEST(RenderDeviceNull, PoolsFillToCapacityAndDoubleReleaseIsHarmless) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    std::vector<TextureHandle> all;
    TextureHandle t;
    while (dev.create_texture(1, 1, 1, 0, fmt_a8r8g8b8, pool_managed, t)) all.push_back(t);
    // The loop stops at the first refusal, so the number of successes is the pool's capacity.
    EXPECT_EQ(all.size(), render_max_textures);
    // A failed create leaves the handle empty; it does not keep naming the texture from the round
    // before.
    EXPECT_FALSE(t);

    // Releasing twice does not free the slot a newer texture took.
    TextureHandle old = all[10];
    // The pool is full, so this release opens the only free slot and the next texture has to take
    // it. The two handles must still compare unequal, or the second release of the old one would
    // destroy the new texture.
    EXPECT_EQ(dev.release(old), 0u);
    ASSERT_TRUE(dev.create_texture(2, 2, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    EXPECT_FALSE(t == old);
    EXPECT_EQ(dev.release(old), 0u);
    EXPECT_TRUE(dev.alive(t));
    EXPECT_FALSE(dev.set_texture(0, old));
    EXPECT_TRUE(dev.set_texture(0, t));

    // References keep a texture alive until the last release.
    EXPECT_TRUE(dev.add_ref(t));
    EXPECT_EQ(dev.release(t), 1u);
    EXPECT_TRUE(dev.alive(t));
    EXPECT_EQ(dev.release(t), 0u);
    EXPECT_FALSE(dev.alive(t));
    EXPECT_FALSE(dev.add_ref(t));

    std::vector<VertexBufferHandle> vbs;
    VertexBufferHandle vb;
    while (dev.create_vertex_buffer(4, 0, 0, pool_managed, vb)) vbs.push_back(vb);
    EXPECT_EQ(vbs.size() + 1, render_max_vertex_buffers);  // the fixture holds one
    EXPECT_EQ(dev.release(vbs[0]), 0u);
    // Were the second release to free another slot, both creates below would succeed. Only the
    // first may, as one slot is free.
    EXPECT_EQ(dev.release(vbs[0]), 0u);
    EXPECT_EQ(dev.lock(vbs[0], 0, 4, 0), nullptr);
    EXPECT_TRUE(dev.create_vertex_buffer(4, 0, 0, pool_managed, vb));
    EXPECT_FALSE(dev.create_vertex_buffer(4, 0, 0, pool_managed, vb));
}

TEST(RenderDeviceNull, AHandleOfAnotherDeviceNamesNothingHere) {
    // A handle kept past its device: a fresh device's unused slot carries the
    // same first generation, and has no storage to lock.
    TextureHandle stale;
    {
        NullDevice first;
        // After the loop the handle names the tenth texture. It outlives the device, which is
        // destroyed at the end of this scope.
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(first.dev->create_texture(8, 8, 1, 0, fmt_a8r8g8b8, pool_managed, stale));
    }
    NullDevice second;
    LockedRect rect;
    EXPECT_FALSE(second.dev->alive(stale));
    EXPECT_FALSE(second.dev->lock_rect(stale, 0, 0, nullptr, 0, rect));
    EXPECT_FALSE(second.dev->set_texture(0, stale));
    // An unknown handle gives 0, the same answer as a last release, so the return value alone does
    // not tell whether something was freed.
    EXPECT_EQ(second.dev->release(stale), 0u);
}

// Follows data through lock and unlock and back, then counts when it is sent to the backend, and
// ends with the same lock rules for a vertex buffer.
TEST(RenderDeviceNull, LocksRoundTripAndUploadOnceAtFirstUse) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    TextureHandle t;
    // Asking for 0 levels gives the full chain, halving down to 1x1.
    ASSERT_TRUE(dev.create_texture(8, 4, 0, 0, fmt_a8r8g8b8, pool_managed, t));
    EXPECT_EQ(dev.level_count(t), 4u);  // 8x4, 4x2, 2x1, 1x1
    SurfaceDesc desc;
    ASSERT_TRUE(dev.get_level_desc(t, 2, desc));
    EXPECT_EQ(desc.width, 2u);
    EXPECT_EQ(desc.height, 1u);
    EXPECT_FALSE(dev.get_level_desc(t, 4, desc));

    LockedRect lr;
    const PixelRect r{2, 1, 4, 3};
    ASSERT_TRUE(dev.lock_rect(t, 0, 0, &r, 0, lr));
    // The pitch is that of the whole level, 8 pixels of 4 bytes, even though a part of it is
    // locked. The bits pointer, in contrast, starts at the rectangle's corner.
    EXPECT_EQ(lr.pitch, 32);
    static_cast<uint32_t*>(lr.bits)[0] = 0xDEADBEEF;  // pixel (2, 1)
    LockedRect again;
    EXPECT_FALSE(dev.lock_rect(t, 0, 0, nullptr, 0, again));  // already locked
    ASSERT_TRUE(dev.unlock_rect(t, 0, 0));
    // An unlock needs a lock still open, so the second one fails.
    EXPECT_FALSE(dev.unlock_rect(t, 0, 0));
    ASSERT_TRUE(dev.lock_rect(t, 0, 0, nullptr, lock_readonly, lr));
    // The same pixel seen from the level's origin: row 1 times 8 plus column 2 is index 10.
    EXPECT_EQ(static_cast<const uint32_t*>(lr.bits)[1 * 8 + 2], 0xDEADBEEFu);
    ASSERT_TRUE(dev.unlock_rect(t, 0, 0));
    // Nine columns wide on a level of eight.
    const PixelRect outside{0, 0, 9, 1};
    EXPECT_FALSE(dev.lock_rect(t, 0, 0, &outside, 0, lr));

    TextureHandle dxt;
    ASSERT_TRUE(dev.create_texture(16, 8, 1, 0, fmt_dxt1, pool_managed, dxt));
    ASSERT_TRUE(dev.lock_rect(dxt, 0, 0, nullptr, 0, lr));
    EXPECT_EQ(lr.pitch, 4 * 8);  // four blocks of 8 bytes per block row
    ASSERT_TRUE(dev.unlock_rect(dxt, 0, 0));

    // The texture goes to the backend once, at the draw that uses it, and again only after a write.
    dev.reset_stats();
    ASSERT_TRUE(dev.set_texture(0, t));
    EXPECT_EQ(dev.stats().texture_uploads, 0u);
    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().texture_uploads, 4u);  // every level, once
    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().texture_uploads, 4u);
    // A lock without lock_readonly counts as a write even when nothing is stored through it. Only
    // level 1 is sent again, which takes the count from 4 to 5.
    ASSERT_TRUE(dev.lock_rect(t, 1, 0, nullptr, 0, lr));
    ASSERT_TRUE(dev.unlock_rect(t, 1, 0));
    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().texture_uploads, 5u);

    // Buffers: ranges are checked, data persists.
    auto* p = static_cast<float*>(dev.lock(d.vb, 12, 12, 0));
    ASSERT_NE(p, nullptr);
    p[0] = 7.5f;
    EXPECT_EQ(dev.lock(d.vb, 0, 0, 0), nullptr);  // already locked
    ASSERT_TRUE(dev.unlock(d.vb));
    // 180 + 13 is 193, one byte more than the buffer holds.
    EXPECT_EQ(dev.lock(d.vb, 180, 13, 0), nullptr);
    auto* q = static_cast<const float*>(dev.lock(d.vb, 0, 0, lock_readonly));
    ASSERT_NE(q, nullptr);
    // Float 3 is byte 12, where the first lock began, so the value survived the unlock.
    EXPECT_EQ(q[3], 7.5f);
    ASSERT_TRUE(dev.unlock(d.vb));
}

// Checks the shape of an array's level chain, the memory layout inside a level, the upload count,
// and finally the requests that must be refused.
TEST(RenderDeviceNull, TextureArraysKeepTheirLayersAtEveryLevel) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    TextureHandle t;
    ASSERT_TRUE(dev.create_array_texture(8, 4, 3, 0, 0, fmt_a8r8g8b8, pool_managed, t));
    EXPECT_EQ(dev.level_count(t), 4u);  // the chain of 8x4: the layer count does not lengthen it
    SurfaceDesc desc;
    ASSERT_TRUE(dev.get_level_desc(t, 2, desc));
    EXPECT_EQ(desc.kind, TextureKind::texture_array);
    EXPECT_EQ(desc.width, 2u);
    EXPECT_EQ(desc.height, 1u);
    // Width and height shrink with the level, but the depth field carries the layer count and
    // stays at 3.
    EXPECT_EQ(desc.depth, 3u);

    // Level 1 (4x2) holds three layers one after the other, each kept apart from the next.
    LockedBox box;
    ASSERT_TRUE(dev.lock_box(t, 1, 0, box));
    // Four texels of 4 bytes make a row of 16 bytes, and two rows make a layer of 32. With no
    // padding in between, the loop below can address texel i of a layer as layer * 8 + i.
    EXPECT_EQ(box.row_pitch, 16);
    EXPECT_EQ(box.slice_pitch, 32);
    for (int layer = 0; layer < 3; ++layer)
        for (int i = 0; i < 8; ++i)
            static_cast<uint32_t*>(box.bits)[layer * 8 + i] = 0xFF000000u | uint32_t(layer);
    ASSERT_TRUE(dev.unlock_box(t, 1));
    ASSERT_TRUE(dev.lock_box(t, 1, lock_readonly, box));
    // Two layers of 32 bytes plus 28 is byte 92, the last texel of the last layer, which must hold
    // layer number 2.
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.bits) + 2 * box.slice_pitch + 28),
              0xFF000002u);
    ASSERT_TRUE(dev.unlock_box(t, 1));
    LockedRect lr;
    EXPECT_FALSE(dev.lock_rect(t, 0, 0, nullptr, 0, lr));  // layers are reached through lock_box

    dev.reset_stats();
    ASSERT_TRUE(dev.set_texture(0, t));
    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().texture_uploads, 4u);  // each level once, all its layers together
    ASSERT_TRUE(dev.set_texture(0, {}));
    dev.release(t);

    // What an array cannot be.
    struct Refused {
        uint32_t width, height, layers, levels, usage;
        const char* what;
    } refused[] = {{8, 8, 0, 1, 0, "no layers"},
                   {8, 8, dev.caps().max_array_layers + 1, 1, 0, "more layers than the device has"},
                   {dev.caps().max_texture_width * 2, 8, 2, 1, 0, "wider than a texture may be"},
                   {8, 8, 2, 5, 0, "more levels than the chain"},
                   {8, 8, 2, 1, usage_rendertarget, "a render target"}};
    // Each row breaks one rule. The chain of 8x8 has four levels (8, 4, 2, 1), so five is one too
    // many. The limits on layers and width are read from the device, so the rows stay valid if the
    // default caps change. The handle must be empty after each refusal.
    for (const Refused& r : refused) {
        TextureHandle none;
        EXPECT_FALSE(dev.create_array_texture(r.width, r.height, r.layers, r.levels, r.usage, fmt_a8r8g8b8,
                                              pool_managed, none))
            << r.what;
        EXPECT_FALSE(none) << r.what;
    }
    DeviceCaps caps = default_device_caps();
    // A limit of 0 layers switches arrays off altogether: even a single layer is refused.
    caps.max_array_layers = 0;
    NullDevice without(&caps);
    EXPECT_FALSE(without.dev->create_array_texture(8, 8, 1, 1, 0, fmt_a8r8g8b8, pool_managed, t));
}

TEST(RenderDeviceNull, CapsAndFormatsAreSettable) {
    DeviceCaps caps = default_device_caps();
    caps.max_texture_width = caps.max_texture_height = 256;
    // Without this bit the cube texture below is refused, although its size and format would be
    // allowed.
    caps.texture_caps &= ~ptexcaps_cubemap;
    // The highest vertex index now fits in 16 bits, and 32-bit index buffers are refused while
    // 16-bit ones still work.
    caps.max_vertex_index = 0xFFFF;
    caps.max_vertex_blend_matrices = 1;
    // Only the first two entries count from here on. A format outside the list fails both the
    // adapter's queries and the creation of a texture.
    caps.format_count = 2;
    caps.formats[0] = {fmt_a8r8g8b8, format_use_texture | format_use_render_target};
    caps.formats[1] = {fmt_d16, format_use_depth_stencil};
    NullDevice d(&caps);
    RenderDevice& dev = *d.dev;
    EXPECT_EQ(dev.caps().max_vertex_blend_matrices, 1u);
    EXPECT_TRUE(d.adapter.check_format(fmt_a8r8g8b8, format_use_texture));
    EXPECT_FALSE(d.adapter.check_format(fmt_v8u8, format_use_texture));
    // Both formats have to be in the list, each with its use: D16 is listed as depth-stencil,
    // D24S8 is not.
    EXPECT_TRUE(d.adapter.check_depth_stencil_match(fmt_a8r8g8b8, fmt_d16));
    EXPECT_FALSE(d.adapter.check_depth_stencil_match(fmt_a8r8g8b8, fmt_d24s8));

    TextureHandle t;
    // The limit is inclusive: 256 passes, 512 does not.
    EXPECT_TRUE(dev.create_texture(256, 256, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    EXPECT_FALSE(dev.create_texture(512, 256, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    EXPECT_FALSE(dev.create_texture(16, 16, 1, 0, fmt_v8u8, pool_managed, t));
    EXPECT_FALSE(dev.create_cube_texture(16, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    IndexBufferHandle ib;
    EXPECT_FALSE(dev.create_index_buffer(64, 0, fmt_index32, pool_managed, ib));
    EXPECT_TRUE(dev.create_index_buffer(64, 0, fmt_index16, pool_managed, ib));
}

TEST(RenderDeviceNull, ResetResizesAndRestoresDefaultsButKeepsResources) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    TextureHandle t;
    ASSERT_TRUE(dev.create_texture(8, 8, 1, 0, fmt_a8r8g8b8, pool_managed, t));
    dev.set_render_state(rs_lighting, 0);
    ASSERT_TRUE(dev.set_texture(0, t));
    // Starts from the current parameters so that only the size changes.
    PresentParameters p = dev.present_parameters();
    p.back_buffer_width = 100;
    p.back_buffer_height = 50;
    ASSERT_TRUE(dev.reset(p));
    EXPECT_EQ(dev.test_cooperative_level(), RenderStatus::ok);
    EXPECT_EQ(dev.viewport().width, 100u);
    EXPECT_EQ(dev.render_state(rs_lighting), 1u);
    // The reset drops the binding but not the texture itself, whose handle stays valid.
    EXPECT_FALSE(dev.texture(0));
    EXPECT_TRUE(dev.alive(t));
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(dev.read_pixels(back_buffer_surface(), px, w, h));
    EXPECT_EQ(w, 100u);
    EXPECT_EQ(h, 50u);
    // The first draw after a reset sends the whole state once.
    dev.reset_stats();
    ASSERT_TRUE(dev.set_fvf(fvf_xyz));
    ASSERT_TRUE(dev.set_stream_source(0, d.vb, 0, 12));
    ASSERT_TRUE(d.draw());
    ASSERT_TRUE(d.draw());
    EXPECT_EQ(dev.stats().state_applies, 1u);
}

// Three threads create, fill and release textures while this one keeps drawing, so resource calls
// and draws overlap on one device. The counters and the texture bound here must come through
// unharmed.
TEST(RenderDeviceNull, WorkersCreateAndFillWhileTheMainThreadDraws) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    // Counts the textures that were created. The draw loop below runs until it reaches 600, 3
    // workers times 200 rounds, so a round whose create fails is not counted.
    std::atomic<int> made{0};
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                TextureHandle t;
                if (!dev.create_texture(16, 16, 0, 0, fmt_a8r8g8b8, pool_managed, t)) continue;
                LockedRect lr;
                if (dev.lock_rect(t, 0, 0, nullptr, 0, lr)) {
                    // 16 texels of 4 bytes: the first row of level 0.
                    std::memset(lr.bits, i, 16 * 4);
                    (void)dev.unlock_rect(t, 0, 0);
                }
                ++made;
                // Odd rounds give their texture back and even rounds keep it, which leaves 100 per
                // worker. The pool must therefore hold somewhat more than 300 textures for all
                // creates to succeed.
                if (i % 2) dev.release(t);
            }
        });
    }
    TextureHandle mine;
    ASSERT_TRUE(dev.create_texture(4, 4, 1, 0, fmt_a8r8g8b8, pool_managed, mine));
    ASSERT_TRUE(dev.set_texture(0, mine));
    while (made < 600) ASSERT_TRUE(d.draw());
    // The workers use this function's locals by reference, so they must be finished before it
    // returns; destroying a thread that is still joinable would also terminate the program.
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(made.load(), 600);
    EXPECT_TRUE(dev.alive(mine));
    ASSERT_TRUE(d.draw());
}

TEST(RenderDeviceNull, TargetsAndClearOfTheViewport) {
    NullDevice d;
    RenderDevice& dev = *d.dev;
    TextureHandle rt, plain, depth;
    ASSERT_TRUE(dev.create_texture(16, 16, 1, usage_rendertarget, fmt_a8r8g8b8, pool_default, rt));
    ASSERT_TRUE(dev.create_texture(16, 16, 1, 0, fmt_a8r8g8b8, pool_managed, plain));
    ASSERT_TRUE(dev.create_depth_stencil_surface(16, 16, fmt_d16, depth));
    // A colour target needs a texture created with usage_rendertarget, and a colour texture is no
    // depth-stencil surface.
    EXPECT_FALSE(dev.set_render_target(0, texture_surface(plain)));
    EXPECT_FALSE(dev.set_depth_stencil(texture_surface(rt)));

    // Clear touches the viewport only.
    dev.set_viewport({8, 0, 8, 32, 0, 1});
    dev.clear(clear_target | clear_zbuffer, 0xFF102030, 1.0f, 0);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(dev.read_pixels(back_buffer_surface(), px, w, h));
    ASSERT_EQ(w, 64u);
    // Column 0 lies left of the viewport and column 16 is the first one to its right, so both stay
    // 0. Column 8 is inside. The clear colour is written as ARGB but read back as RGBA bytes, so
    // red 0x10 comes first and blue 0x30 third.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[8 * 4 + 0], 0x10);
    EXPECT_EQ(px[8 * 4 + 2], 0x30);
    EXPECT_EQ(px[16 * 4 + 0], 0);

    // Setting a target resets the viewport to it; the target reads back what was cleared.
    ASSERT_TRUE(dev.set_render_target(0, texture_surface(rt)));
    ASSERT_TRUE(dev.set_depth_stencil(texture_surface(depth)));
    EXPECT_EQ(dev.viewport().width, 16u);
    dev.clear(clear_target, 0x80FF0000, 1.0f, 0);
    ASSERT_TRUE(dev.read_pixels(texture_surface(rt), px, w, h));
    // From ARGB 0x80FF0000, red 0xFF lands in byte 0 and alpha 0x80 in byte 3.
    EXPECT_EQ(px[0], 0xFF);
    EXPECT_EQ(px[3], 0x80);
    EXPECT_EQ(dev.render_target(0), texture_surface(rt));
}

}  // namespace
