// Vertex-format layouts, pixel-format sizes and the defaults of a new device.
#include <cstring>

#include "platform/render_local.h"

// Turns packed vertex-format codes, pixel formats and primitive types into byte offsets, sizes and
// counts, and supplies the starting capabilities and state of a device. The lookups depend on
// their arguments alone: fvf_stride is built on fvf_layout, and format_pitch and format_rows ask
// format_is_compressed first, so block formats never reach the per-pixel sizes. Layout, pixel-size
// and vertex-count lookups answer an unsupported code with false or 0, which the caller has to
// test. RenderChanges::any closes the file; it decides whether a set of state differences is worth
// handing to a backend.
bool fvf_layout(uint32_t fvf, VertexLayout& out) {
    out = VertexLayout{};
    uint32_t off = 0;
    switch (fvf & fvf_position_mask) {
    case fvf_xyz: off = 12; break;
    case fvf_xyzrhw: off = 16; out.pretransformed = true; break;
    case fvf_xyzb1: case fvf_xyzb2: case fvf_xyzb3: case fvf_xyzb4: case fvf_xyzb5:
        // The position codes of the blended layouts step by two, so the count falls out of the
        // code itself: 6 gives (6 - 4) / 2 = 1 weight, 14 gives 5.
        out.blend_weights = ((fvf & fvf_position_mask) - 4) / 2;
        out.weights = 12;
        // Weights follow the three position floats directly, four bytes apiece; two weights put
        // the next element at 12 + 8 = 20. With the last-beta flag set the final one is still
        // counted here, so the stride does not depend on the flag.
        off = 12 + 4 * out.blend_weights;
        out.indexed_blend = (fvf & fvf_lastbeta_ubyte4) != 0;
        break;
    default: return false;
    }
    // From here each element present takes the running offset and then advances it, so the order
    // of these tests is the memory order of the vertex and must not change. Position, normal,
    // diffuse and one two-float coordinate set give normal 12, diffuse 24, coordinates 28 and a
    // stride of 36.
    if (fvf & fvf_normal) { out.normal = static_cast<int32_t>(off); off += 12; }
    if (fvf & fvf_psize) { out.psize = static_cast<int32_t>(off); off += 4; }
    if (fvf & fvf_diffuse) { out.diffuse = static_cast<int32_t>(off); off += 4; }
    if (fvf & fvf_specular) { out.specular = static_cast<int32_t>(off); off += 4; }
    out.tex_count = (fvf & fvf_texcount_mask) >> fvf_texcount_shift;
    // Eight sets use up bits 16 to 31 of the code, two bits each; a ninth would shift past the end
    // of the word. By now out is partly filled, so its contents mean nothing when the result is
    // false.
    if (out.tex_count > 8) return false;
    for (uint32_t i = 0; i < out.tex_count; ++i) {
        // The two-bit size codes do not count upwards: 0 means two floats, 1 three, 2 four and 3 a
        // single one. A code with no size bits set therefore gets ordinary two-float coordinates.
        static constexpr uint32_t kSize[4] = {2, 3, 4, 1};
        out.tex_size[i] = kSize[(fvf >> (i * 2 + 16)) & 3];
        out.tex[i] = static_cast<int32_t>(off);
        off += 4 * out.tex_size[i];
    }
    out.stride = off;
    return true;
}

// A result of 0 means the code was rejected; an accepted layout has at least the 12 bytes of a
// position.
uint32_t fvf_stride(uint32_t fvf) {
    VertexLayout l;
    return fvf_layout(fvf, l) ? l.stride : 0;
}

// Index formats are answered here too, so the same lookup gives the size of an index.
// Block-compressed formats have no whole number of bytes for each pixel in this scheme and fall to
// the 0 of the default case; use format_pitch for them.
uint32_t format_bytes_per_pixel(uint32_t format) {
    switch (format) {
    case fmt_a8r8g8b8: case fmt_x8r8g8b8: case fmt_d32: case fmt_d24s8: case fmt_d24x8: case fmt_d24x4s4:
    case fmt_index32:
        return 4;
    case fmt_r8g8b8: return 3;
    case fmt_r5g6b5: case fmt_x1r5g5b5: case fmt_a1r5g5b5: case fmt_a4r4g4b4: case fmt_a8l8: case fmt_v8u8:
    case fmt_d16: case fmt_d16_lockable: case fmt_d15s1: case fmt_index16:
        return 2;
    case fmt_a8: case fmt_l8: return 1;
    default: return 0;
    }
}

bool format_is_compressed(uint32_t format) {
    return format == fmt_dxt1 || format == fmt_dxt2 || format == fmt_dxt3 || format == fmt_dxt4 ||
           format == fmt_dxt5;
}

bool format_is_depth(uint32_t format) {
    switch (format) {
    case fmt_d16_lockable: case fmt_d32: case fmt_d15s1: case fmt_d24s8: case fmt_d24x8: case fmt_d24x4s4:
    case fmt_d16:
        return true;
    default: return false;
    }
}

// For compressed formats this is the size of one row of 4x4 blocks, with a partial block counted
// as a whole: width 10 needs 3 blocks, 24 bytes in fmt_dxt1 and 48 in the others. Plain formats
// get tightly packed rows without alignment padding, so width 5 at two bytes gives 10. Multiply by
// format_rows, not by the height, to size an image.
uint32_t format_pitch(uint32_t format, uint32_t width) {
    if (format_is_compressed(format)) return ((width + 3) / 4) * (format == fmt_dxt1 ? 8 : 16);
    return width * format_bytes_per_pixel(format);
}

// Counts the rows that format_pitch measures: a compressed height of 10 has 3 block rows, and
// heights of 1 or 2 still take one.
uint32_t format_rows(uint32_t format, uint32_t height) {
    return format_is_compressed(format) ? (height + 3) / 4 : height;
}

uint32_t primitive_vertex_count(uint32_t type, uint32_t count) {
    // Without this test an empty strip or fan would still ask for one or two vertices, because
    // those cases add a constant.
    if (count == 0) return 0;
    switch (type) {
    case prim_point_list: return count;
    case prim_line_list: return count * 2;
    case prim_line_strip: return count + 1;
    case prim_triangle_list: return count * 3;
    // The first triangle takes three vertices and each later one reuses two, so 4 triangles need 6
    // here against 12 as a list.
    case prim_triangle_strip: case prim_triangle_fan: return count + 2;
    default: return 0;
    }
}

// The format is tested inside the pixel loop, so an unsupported one fails at the first pixel with
// nothing written, and a width of 0 returns true whatever the format. The caller provides 4 *
// width bytes at rgba.
bool render_row_to_rgba(uint32_t format, const uint8_t* src, uint32_t width, uint8_t* rgba) {
    // Scales a field so that both ends are exact: 0 stays 0 and the largest value becomes 255.
    // Between them the division rounds down; a five-bit 16 gives 4080 / 31 = 131.
    auto expand = [](uint32_t v, int bits) { return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1)); };
    for (uint32_t x = 0; x < width; ++x, rgba += 4) {
        switch (format) {
        case fmt_a8r8g8b8: case fmt_x8r8g8b8:
            // Pixels lie in memory as blue, green, red, alpha, so the first and third bytes change
            // places.
            rgba[0] = src[4 * x + 2];
            rgba[1] = src[4 * x + 1];
            rgba[2] = src[4 * x + 0];
            rgba[3] = format == fmt_a8r8g8b8 ? src[4 * x + 3] : 255;
            break;
        case fmt_r8g8b8:
            rgba[0] = src[3 * x + 2];
            rgba[1] = src[3 * x + 1];
            rgba[2] = src[3 * x + 0];
            rgba[3] = 255;
            break;
        case fmt_r5g6b5: case fmt_x1r5g5b5: case fmt_a1r5g5b5: case fmt_a4r4g4b4: {
            // Assembled from single bytes, low byte first, so the row needs no two-byte alignment
            // and the result does not depend on the host's byte order.
            const uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
            if (format == fmt_r5g6b5) {
                rgba[0] = expand(v >> 11, 5); rgba[1] = expand((v >> 5) & 63, 6); rgba[2] = expand(v & 31, 5);
                rgba[3] = 255;
            } else if (format == fmt_a4r4g4b4) {
                rgba[0] = expand((v >> 8) & 15, 4); rgba[1] = expand((v >> 4) & 15, 4); rgba[2] = expand(v & 15, 4);
                rgba[3] = expand(v >> 12, 4);
            } else {
                rgba[0] = expand((v >> 10) & 31, 5); rgba[1] = expand((v >> 5) & 31, 5); rgba[2] = expand(v & 31, 5);
                // A single alpha bit can only mean clear or opaque; the x1 format ignores that bit
                // and is always opaque.
                rgba[3] = format == fmt_a1r5g5b5 ? ((v >> 15) ? 255 : 0) : 255;
            }
            break;
        }
        case fmt_l8: rgba[0] = rgba[1] = rgba[2] = src[x]; rgba[3] = 255; break;
        case fmt_a8: rgba[0] = rgba[1] = rgba[2] = 0; rgba[3] = src[x]; break;
        default: return false;
        }
    }
    return true;
}

DeviceCaps default_device_caps() {
    DeviceCaps c;
    std::strncpy(c.description, "Null render device", sizeof c.description - 1);
    c.texture_memory_mb = 1024;
    c.max_texture_width = c.max_texture_height = 4096;
    c.max_volume_extent = 256;
    c.max_array_layers = 256;
    c.max_simultaneous_textures = 4;
    c.max_texture_blend_stages = 4;
    c.max_active_lights = render_max_active_lights;
    c.max_user_clip_planes = render_max_clip_planes;
    c.max_vertex_blend_matrices = 4;
    c.max_vertex_blend_matrix_index = 0;
    c.max_vertex_index = 0xFFFFFF;
    c.max_primitive_count = 0xFFFFFF;
    c.max_point_size = 64;
    c.vertex_shader_version = 20;
    c.pixel_shader_version = 20;
    c.texture_caps = ptexcaps_alpha | ptexcaps_projected | ptexcaps_cubemap | ptexcaps_volumemap | ptexcaps_mipmap |
                     ptexcaps_mipvolumemap | ptexcaps_mipcubemap;
    c.raster_caps = prastercaps_fogvertex | prastercaps_fogtable | prastercaps_zfog | prastercaps_wfog;
    for (uint32_t op : {top_disable, top_selectarg1, top_selectarg2, top_modulate, top_modulate2x, top_modulate4x,
                        top_add, top_addsigned, top_addsigned2x, top_subtract, top_addsmooth, top_blenddiffusealpha,
                        top_blendtexturealpha, top_blendfactoralpha, top_blendcurrentalpha,
                        top_modulatealpha_addcolor, top_dotproduct3, top_multiplyadd, top_lerp, top_bumpenvmap}) {
        // Operations are gathered with |=, so this adds to whatever DeviceCaps starts with; an
        // operation missing from the list above is not advertised.
        c.texture_op_caps |= texture_op_cap(op);
    }
    const uint32_t all = format_use_texture | format_use_cube | format_use_volume;
    const DeviceCaps::FormatSupport table[] = {
        {fmt_a8r8g8b8, all | format_use_render_target},
        {fmt_x8r8g8b8, all | format_use_render_target | format_use_display},
        {fmt_r5g6b5, all | format_use_render_target | format_use_display},
        {fmt_x1r5g5b5, all},
        {fmt_a1r5g5b5, all},
        {fmt_a4r4g4b4, all},
        {fmt_r8g8b8, all},
        {fmt_a8, all},
        {fmt_l8, all},
        {fmt_a8l8, all},
        {fmt_v8u8, all},
        // Block-compressed volumes are not offered: GL has no 3D S3TC textures.
        {fmt_dxt1, format_use_texture | format_use_cube},
        {fmt_dxt2, format_use_texture | format_use_cube},
        {fmt_dxt3, format_use_texture | format_use_cube},
        {fmt_dxt4, format_use_texture | format_use_cube},
        {fmt_dxt5, format_use_texture | format_use_cube},
        {fmt_d16, format_use_depth_stencil},
        {fmt_d24s8, format_use_depth_stencil},
        {fmt_d24x8, format_use_depth_stencil},
        {fmt_d24x4s4, format_use_depth_stencil},
        {fmt_d32, format_use_depth_stencil},
    };
    // Rows are appended at format_count with no bound check, so a format added to the table needs
    // room in DeviceCaps::formats.
    for (const auto& f : table) c.formats[c.format_count++] = f;
    return c;
}

// Render states are stored as 32-bit integers, so float states go in as their bit pattern: 1.0f is
// stored as 0x3F800000, not as 1. memcpy does this without breaking the aliasing rules.
static uint32_t fbits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Zeroes each state table and then writes the entries whose default is spelled out, so a state not
// named here starts at 0. The block may have been in use before; everything in it is overwritten
// except s.viewport, which keeps its value.
void render_default_states(RenderStateBlock& s, bool auto_depth) {
    uint32_t* rs = s.rs;
    // The size has to come from s.rs: the local rs is a pointer, and its sizeof would clear only
    // the first few entries.
    std::memset(rs, 0, sizeof s.rs);
    rs[rs_zenable] = auto_depth ? zb_true : zb_false;
    rs[rs_fillmode] = fill_solid;
    rs[rs_shademode] = shade_gouraud;
    rs[rs_zwriteenable] = 1;
    rs[rs_lastpixel] = 1;
    rs[rs_srcblend] = blend_one;
    rs[rs_destblend] = blend_zero;
    rs[rs_cullmode] = cull_ccw;
    rs[rs_zfunc] = cmp_lessequal;
    rs[rs_alphafunc] = cmp_always;
    rs[rs_fogend] = fbits(1.0f);
    rs[rs_fogdensity] = fbits(1.0f);
    rs[rs_stencilfail] = rs[rs_stencilzfail] = rs[rs_stencilpass] = stencilop_keep;
    rs[rs_stencilfunc] = cmp_always;
    rs[rs_stencilmask] = rs[rs_stencilwritemask] = 0xFFFFFFFF;
    rs[rs_texturefactor] = 0xFFFFFFFF;
    rs[rs_clipping] = 1;
    rs[rs_lighting] = 1;
    rs[rs_colorvertex] = 1;
    rs[rs_localviewer] = 1;
    rs[rs_diffusematerialsource] = mcs_color1;
    rs[rs_specularmaterialsource] = mcs_color2;
    rs[rs_pointsize] = fbits(1.0f);
    rs[rs_pointsize_min] = fbits(1.0f);
    rs[rs_pointscale_a] = fbits(1.0f);
    rs[rs_multisampleantialias] = 1;
    rs[rs_multisamplemask] = 0xFFFFFFFF;
    // Kept equal to the max_point_size of 64 in default_device_caps.
    rs[rs_pointsize_max] = fbits(64.0f);
    rs[rs_colorwriteenable] = 0xF;
    rs[rs_blendop] = blendop_add;
    rs[172] = 3;  // position degree: cubic
    rs[173] = 1;  // normal degree: linear
    for (uint32_t i = 186; i <= 188; ++i) rs[i] = stencilop_keep;  // counter-clockwise stencil ops
    rs[189] = cmp_always;
    rs[190] = rs[191] = rs[192] = 0xF;  // colour write masks of targets 1..3
    rs[rs_blendfactor] = 0xFFFFFFFF;
    rs[rs_srcblendalpha] = blend_one;
    rs[rs_destblendalpha] = blend_zero;
    rs[rs_blendopalpha] = blendop_add;

    for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
        uint32_t* t = s.tss[i];
        std::memset(t, 0, sizeof s.tss[i]);
        // Only stage 0 starts enabled, multiplying the texture colour with the current one while
        // its alpha comes from the texture alone. Later stages are off but have their arguments
        // filled in, so setting their operation is enough to use them.
        t[tss_colorop] = i == 0 ? top_modulate : top_disable;
        t[tss_colorarg1] = ta_texture;
        t[tss_colorarg2] = ta_current;
        t[tss_alphaop] = i == 0 ? top_selectarg1 : top_disable;
        t[tss_alphaarg1] = ta_texture;
        t[tss_alphaarg2] = ta_current;
        t[tss_texcoordindex] = i;
        t[tss_colorarg0] = t[tss_alphaarg0] = t[tss_resultarg] = ta_current;
        uint32_t* p = s.samp[i];
        std::memset(p, 0, sizeof s.samp[i]);
        p[samp_addressu] = p[samp_addressv] = p[samp_addressw] = taddress_wrap;
        p[samp_magfilter] = p[samp_minfilter] = texf_point;
        p[samp_mipfilter] = texf_none;
        p[samp_maxanisotropy] = 1;
        s.textures[i] = {};
        s.texture_matrix[i] = Matrix();
    }
    s.view = Matrix();
    s.projection = Matrix();
    for (Matrix& m : s.world) m = Matrix();
    for (uint32_t i = 0; i < render_max_lights; ++i) {
        s.lights[i] = Light{};
        s.light_set[i] = false;
        s.light_on[i] = false;
    }
    s.material = Material{};
    for (Plane& p : s.clip) p = Plane{};
    s.fvf = 0;
    s.stream = {};
    s.stream_offset = s.stream_stride = 0;
    s.indices = {};
    s.vertex_shader = s.pixel_shader = 0;
    s.vertex_program = s.pixel_program = -1;
    std::memset(s.vs_constants, 0, sizeof s.vs_constants);
    std::memset(s.ps_constants, 0, sizeof s.ps_constants);
    s.render_target = back_buffer_surface();
    s.depth_stencil = auto_depth ? auto_depth_surface() : Surface{};
}

// Constant ranges are half-open, so equal begin and end means no register changed. The per-stage
// masks are looked at last, after the cheaper single tests.
bool RenderChanges::any() const {
    if (rs.any() || view || projection || texture_matrices || world.any() || lights || material || clip_planes ||
        fvf || viewport || textures || stream || indices || shaders || vs_constants_end > vs_constants_begin ||
        ps_constants_end > ps_constants_begin || targets)
        return true;
    for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
        if (tss[i] || samp[i]) return true;
    }
    return false;
}
