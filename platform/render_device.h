// The render device: the one interface the game draws through. It follows the
// conventions of classic fixed-function desktop 3D: depth 0..1, clockwise front
// faces, left-handed row-vector matrices, texel centres at half a pixel,
// flexible vertex formats, states set one by one. Numeric values of formats,
// states and flags keep that API's values so data tables carry over; the names
// are ours.
//
// A common front end (state block, redundant-state filter, resource pools,
// argument checks) sits over a thin backend (null or OpenGL 3.3 core). State
// changes cost nothing until the next draw; the device counts what it really
// issues (RenderStats).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math3d.h"

class Window;

// ---- Capacities ----
inline constexpr uint32_t render_max_textures = 8192;        ///< Textures and surfaces alive at once.
inline constexpr uint32_t render_max_vertex_buffers = 8192;  ///< Vertex buffers alive at once.
inline constexpr uint32_t render_max_index_buffers = 8192;   ///< Index buffers alive at once.
inline constexpr uint32_t render_max_texture_stages = 8;     ///< Texture stages and samplers.
inline constexpr uint32_t render_max_lights = 1024;          ///< Light indices 0..1023.
inline constexpr uint32_t render_max_active_lights = 8;      ///< Lights used in one draw (lowest indices win).
inline constexpr uint32_t render_max_clip_planes = 6;        ///< User clip planes.
inline constexpr uint32_t render_max_world_matrices = 256;   ///< transform_world_n(0..255).
inline constexpr uint32_t render_max_vs_constants = 256;     ///< Vertex program float4 registers.
inline constexpr uint32_t render_max_ps_constants = 32;      ///< Pixel program float4 registers.
inline constexpr uint32_t render_max_mip_levels = 16;
inline constexpr uint32_t render_state_count = 210;          ///< Render-state numbers 0..209.
inline constexpr uint32_t texture_stage_state_count = 33;    ///< Texture-stage-state numbers 0..32.
inline constexpr uint32_t sampler_state_count = 14;          ///< Sampler-state numbers 0..13.

// ---- Results ----
/// Result of test_cooperative_level and other status queries.
enum class RenderStatus : int32_t {
    ok = 0,
    device_lost = 1,       ///< Drawing is not possible now; try again later.
    device_not_reset = 2,  ///< The device can be reset now.
    failed = -1,           ///< No device or an internal error.
};

// ---- Flexible vertex format bits ----
inline constexpr uint32_t fvf_xyz = 0x002;       ///< float3 position.
inline constexpr uint32_t fvf_xyzrhw = 0x004;    ///< float4 pre-transformed position (pixels, z 0..1, 1/w).
inline constexpr uint32_t fvf_xyzb1 = 0x006;     ///< position + 1 blend weight.
inline constexpr uint32_t fvf_xyzb2 = 0x008;
inline constexpr uint32_t fvf_xyzb3 = 0x00A;
inline constexpr uint32_t fvf_xyzb4 = 0x00C;
inline constexpr uint32_t fvf_xyzb5 = 0x00E;
inline constexpr uint32_t fvf_position_mask = 0x400E;
inline constexpr uint32_t fvf_normal = 0x010;    ///< float3 normal.
inline constexpr uint32_t fvf_psize = 0x020;     ///< float point size.
inline constexpr uint32_t fvf_diffuse = 0x040;   ///< uint32 0xAARRGGBB.
inline constexpr uint32_t fvf_specular = 0x080;  ///< uint32 0xAARRGGBB.
inline constexpr uint32_t fvf_tex0 = 0x000;
inline constexpr uint32_t fvf_tex1 = 0x100;
inline constexpr uint32_t fvf_tex2 = 0x200;
inline constexpr uint32_t fvf_tex3 = 0x300;
inline constexpr uint32_t fvf_tex4 = 0x400;
inline constexpr uint32_t fvf_texcount_mask = 0xF00;
inline constexpr uint32_t fvf_texcount_shift = 8;
inline constexpr uint32_t fvf_lastbeta_ubyte4 = 0x1000;    ///< Last blend weight holds 4 byte matrix indices.
inline constexpr uint32_t fvf_lastbeta_color = 0x8000;
/// Texture coordinate set i has 1, 2 (default), 3 or 4 floats.
constexpr uint32_t fvf_texcoord_size1(uint32_t i) { return 3u << (i * 2 + 16); }
constexpr uint32_t fvf_texcoord_size2(uint32_t i) { return 0u * i; }
constexpr uint32_t fvf_texcoord_size3(uint32_t i) { return 1u << (i * 2 + 16); }
constexpr uint32_t fvf_texcoord_size4(uint32_t i) { return 2u << (i * 2 + 16); }

/// Byte layout of one vertex of a flexible vertex format.
struct VertexLayout {
    uint32_t stride = 0;           ///< Bytes per vertex.
    uint32_t blend_weights = 0;    ///< Float blend weights (0..5, including an index slot).
    bool pretransformed = false;   ///< fvf_xyzrhw.
    bool indexed_blend = false;    ///< Last weight slot holds 4 matrix indices.
    int32_t normal = -1;           ///< Byte offsets, -1 when absent.
    int32_t psize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t weights = -1;
    uint32_t tex_count = 0;
    int32_t tex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t tex_size[8] = {};     ///< Floats per texture coordinate set.
};
/// Computes the layout of a format; false for formats without a position or with bad bits.
[[nodiscard]] bool fvf_layout(uint32_t fvf, VertexLayout& out);
/// Bytes per vertex of a format (0 when invalid).
uint32_t fvf_stride(uint32_t fvf);

// ---- Formats ----
inline constexpr uint32_t fmt_unknown = 0;
inline constexpr uint32_t fmt_r8g8b8 = 20;
inline constexpr uint32_t fmt_a8r8g8b8 = 21;   ///< 32-bit 0xAARRGGBB (bytes B, G, R, A).
inline constexpr uint32_t fmt_x8r8g8b8 = 22;
inline constexpr uint32_t fmt_r5g6b5 = 23;
inline constexpr uint32_t fmt_x1r5g5b5 = 24;
inline constexpr uint32_t fmt_a1r5g5b5 = 25;
inline constexpr uint32_t fmt_a4r4g4b4 = 26;
inline constexpr uint32_t fmt_a8 = 28;
inline constexpr uint32_t fmt_l8 = 50;
inline constexpr uint32_t fmt_a8l8 = 51;
inline constexpr uint32_t fmt_v8u8 = 60;       ///< Signed bump map (du, dv).
inline constexpr uint32_t fmt_d16_lockable = 70;
inline constexpr uint32_t fmt_d32 = 71;
inline constexpr uint32_t fmt_d15s1 = 73;
inline constexpr uint32_t fmt_d24s8 = 75;
inline constexpr uint32_t fmt_d24x8 = 77;
inline constexpr uint32_t fmt_d24x4s4 = 79;
inline constexpr uint32_t fmt_d16 = 80;
inline constexpr uint32_t fmt_index16 = 101;
inline constexpr uint32_t fmt_index32 = 102;
inline constexpr uint32_t fmt_dxt1 = 0x31545844;  ///< 'DXT1'
inline constexpr uint32_t fmt_dxt2 = 0x32545844;
inline constexpr uint32_t fmt_dxt3 = 0x33545844;
inline constexpr uint32_t fmt_dxt4 = 0x34545844;
inline constexpr uint32_t fmt_dxt5 = 0x35545844;
/// Bytes per pixel (0 for block-compressed and unknown formats).
uint32_t format_bytes_per_pixel(uint32_t format);
/// True for the DXT formats (4x4 blocks).
bool format_is_compressed(uint32_t format);
/// True for depth/stencil formats.
bool format_is_depth(uint32_t format);
/// Bytes of one row of a level (block rows for DXT).
uint32_t format_pitch(uint32_t format, uint32_t width);
/// Rows of a level (block rows for DXT).
uint32_t format_rows(uint32_t format, uint32_t height);

// ---- Primitive types ----
inline constexpr uint32_t prim_point_list = 1;
inline constexpr uint32_t prim_line_list = 2;
inline constexpr uint32_t prim_line_strip = 3;
inline constexpr uint32_t prim_triangle_list = 4;
inline constexpr uint32_t prim_triangle_strip = 5;
inline constexpr uint32_t prim_triangle_fan = 6;
/// Vertices (or indices) used by count primitives of a type (0 for bad types).
uint32_t primitive_vertex_count(uint32_t type, uint32_t count);

// ---- Render states (set_render_state) ----
inline constexpr uint32_t rs_zenable = 7;             ///< zb_false / zb_true.
inline constexpr uint32_t rs_fillmode = 8;            ///< fill_*.
inline constexpr uint32_t rs_shademode = 9;           ///< shade_*.
inline constexpr uint32_t rs_zwriteenable = 14;
inline constexpr uint32_t rs_alphatestenable = 15;
inline constexpr uint32_t rs_lastpixel = 16;
inline constexpr uint32_t rs_srcblend = 19;           ///< blend_*.
inline constexpr uint32_t rs_destblend = 20;          ///< blend_*.
inline constexpr uint32_t rs_cullmode = 22;           ///< cull_*.
inline constexpr uint32_t rs_zfunc = 23;              ///< cmp_*.
inline constexpr uint32_t rs_alpharef = 24;           ///< 0..255.
inline constexpr uint32_t rs_alphafunc = 25;          ///< cmp_*.
inline constexpr uint32_t rs_ditherenable = 26;
inline constexpr uint32_t rs_alphablendenable = 27;
inline constexpr uint32_t rs_fogenable = 28;
inline constexpr uint32_t rs_specularenable = 29;
inline constexpr uint32_t rs_fogcolor = 34;           ///< 0xAARRGGBB.
inline constexpr uint32_t rs_fogtablemode = 35;       ///< fog_* (per pixel, from depth).
inline constexpr uint32_t rs_fogstart = 36;           ///< float bits.
inline constexpr uint32_t rs_fogend = 37;             ///< float bits.
inline constexpr uint32_t rs_fogdensity = 38;         ///< float bits.
inline constexpr uint32_t rs_rangefogenable = 48;
inline constexpr uint32_t rs_stencilenable = 52;
inline constexpr uint32_t rs_stencilfail = 53;        ///< stencilop_*.
inline constexpr uint32_t rs_stencilzfail = 54;
inline constexpr uint32_t rs_stencilpass = 55;
inline constexpr uint32_t rs_stencilfunc = 56;        ///< cmp_*.
inline constexpr uint32_t rs_stencilref = 57;
inline constexpr uint32_t rs_stencilmask = 58;
inline constexpr uint32_t rs_stencilwritemask = 59;
inline constexpr uint32_t rs_texturefactor = 60;      ///< 0xAARRGGBB.
inline constexpr uint32_t rs_wrap0 = 128;
inline constexpr uint32_t rs_clipping = 136;
inline constexpr uint32_t rs_lighting = 137;
inline constexpr uint32_t rs_ambient = 139;           ///< 0xAARRGGBB scene ambient.
inline constexpr uint32_t rs_fogvertexmode = 140;     ///< fog_* (per vertex).
inline constexpr uint32_t rs_colorvertex = 141;
inline constexpr uint32_t rs_localviewer = 142;
inline constexpr uint32_t rs_normalizenormals = 143;
inline constexpr uint32_t rs_diffusematerialsource = 145;   ///< mcs_*.
inline constexpr uint32_t rs_specularmaterialsource = 146;
inline constexpr uint32_t rs_ambientmaterialsource = 147;
inline constexpr uint32_t rs_emissivematerialsource = 148;
inline constexpr uint32_t rs_vertexblend = 151;       ///< vbf_*.
inline constexpr uint32_t rs_clipplaneenable = 152;   ///< Bit i enables clip plane i.
inline constexpr uint32_t rs_pointsize = 154;         ///< float bits.
inline constexpr uint32_t rs_pointsize_min = 155;     ///< float bits.
inline constexpr uint32_t rs_pointspriteenable = 156;
inline constexpr uint32_t rs_pointscaleenable = 157;
inline constexpr uint32_t rs_pointscale_a = 158;      ///< float bits.
inline constexpr uint32_t rs_pointscale_b = 159;
inline constexpr uint32_t rs_pointscale_c = 160;
inline constexpr uint32_t rs_multisampleantialias = 161;
inline constexpr uint32_t rs_multisamplemask = 162;
inline constexpr uint32_t rs_pointsize_max = 166;     ///< float bits.
inline constexpr uint32_t rs_indexedvertexblendenable = 167;
inline constexpr uint32_t rs_colorwriteenable = 168;  ///< cw_* bits.
inline constexpr uint32_t rs_blendop = 171;           ///< blendop_*.
inline constexpr uint32_t rs_scissortestenable = 174;
inline constexpr uint32_t rs_slopescaledepthbias = 175;
inline constexpr uint32_t rs_twosidedstencilmode = 185;
inline constexpr uint32_t rs_blendfactor = 193;
inline constexpr uint32_t rs_depthbias = 195;         ///< float bits.
inline constexpr uint32_t rs_separatealphablendenable = 206;
inline constexpr uint32_t rs_srcblendalpha = 207;
inline constexpr uint32_t rs_destblendalpha = 208;
inline constexpr uint32_t rs_blendopalpha = 209;

inline constexpr uint32_t zb_false = 0, zb_true = 1, zb_usew = 2;
inline constexpr uint32_t fill_point = 1, fill_wireframe = 2, fill_solid = 3;
inline constexpr uint32_t shade_flat = 1, shade_gouraud = 2;
inline constexpr uint32_t cull_none = 1;
inline constexpr uint32_t cull_cw = 2;   ///< Culls faces that wind clockwise on screen.
inline constexpr uint32_t cull_ccw = 3;  ///< Culls faces that wind counter-clockwise (the default).
inline constexpr uint32_t blend_zero = 1, blend_one = 2, blend_srccolor = 3, blend_invsrccolor = 4;
inline constexpr uint32_t blend_srcalpha = 5, blend_invsrcalpha = 6, blend_destalpha = 7, blend_invdestalpha = 8;
inline constexpr uint32_t blend_destcolor = 9, blend_invdestcolor = 10, blend_srcalphasat = 11;
inline constexpr uint32_t blend_bothsrcalpha = 12, blend_bothinvsrcalpha = 13;
inline constexpr uint32_t blend_blendfactor = 14, blend_invblendfactor = 15;
inline constexpr uint32_t blendop_add = 1, blendop_subtract = 2, blendop_revsubtract = 3;
inline constexpr uint32_t blendop_min = 4, blendop_max = 5;
inline constexpr uint32_t cmp_never = 1, cmp_less = 2, cmp_equal = 3, cmp_lessequal = 4;
inline constexpr uint32_t cmp_greater = 5, cmp_notequal = 6, cmp_greaterequal = 7, cmp_always = 8;
inline constexpr uint32_t fog_none = 0, fog_exp = 1, fog_exp2 = 2, fog_linear = 3;
inline constexpr uint32_t stencilop_keep = 1, stencilop_zero = 2, stencilop_replace = 3;
inline constexpr uint32_t stencilop_incrsat = 4, stencilop_decrsat = 5, stencilop_invert = 6;
inline constexpr uint32_t stencilop_incr = 7, stencilop_decr = 8;
inline constexpr uint32_t mcs_material = 0, mcs_color1 = 1, mcs_color2 = 2;  ///< Material colour sources.
inline constexpr uint32_t vbf_disable = 0, vbf_1weights = 1, vbf_2weights = 2, vbf_3weights = 3;
inline constexpr uint32_t vbf_tweening = 255, vbf_0weights = 256;
inline constexpr uint32_t cw_red = 1, cw_green = 2, cw_blue = 4, cw_alpha = 8;

// ---- Texture-stage states (set_texture_stage_state) ----
inline constexpr uint32_t tss_colorop = 1;       ///< top_*.
inline constexpr uint32_t tss_colorarg1 = 2;     ///< ta_*.
inline constexpr uint32_t tss_colorarg2 = 3;
inline constexpr uint32_t tss_alphaop = 4;
inline constexpr uint32_t tss_alphaarg1 = 5;
inline constexpr uint32_t tss_alphaarg2 = 6;
inline constexpr uint32_t tss_bumpenvmat00 = 7;  ///< float bits.
inline constexpr uint32_t tss_bumpenvmat01 = 8;
inline constexpr uint32_t tss_bumpenvmat10 = 9;
inline constexpr uint32_t tss_bumpenvmat11 = 10;
inline constexpr uint32_t tss_texcoordindex = 11;  ///< Coordinate set index | tci_* generation.
inline constexpr uint32_t tss_bumpenvlscale = 22;
inline constexpr uint32_t tss_bumpenvloffset = 23;
inline constexpr uint32_t tss_texturetransformflags = 24;  ///< ttff_*.
inline constexpr uint32_t tss_colorarg0 = 26;
inline constexpr uint32_t tss_alphaarg0 = 27;
inline constexpr uint32_t tss_resultarg = 28;
inline constexpr uint32_t tss_constant = 32;

inline constexpr uint32_t top_disable = 1, top_selectarg1 = 2, top_selectarg2 = 3;
inline constexpr uint32_t top_modulate = 4, top_modulate2x = 5, top_modulate4x = 6;
inline constexpr uint32_t top_add = 7, top_addsigned = 8, top_addsigned2x = 9, top_subtract = 10;
inline constexpr uint32_t top_addsmooth = 11, top_blenddiffusealpha = 12, top_blendtexturealpha = 13;
inline constexpr uint32_t top_blendfactoralpha = 14, top_blendtexturealphapm = 15, top_blendcurrentalpha = 16;
inline constexpr uint32_t top_premodulate = 17, top_modulatealpha_addcolor = 18;
inline constexpr uint32_t top_modulatecolor_addalpha = 19, top_modulateinvalpha_addcolor = 20;
inline constexpr uint32_t top_modulateinvcolor_addalpha = 21, top_bumpenvmap = 22;
inline constexpr uint32_t top_bumpenvmapluminance = 23, top_dotproduct3 = 24;
inline constexpr uint32_t top_multiplyadd = 25, top_lerp = 26;
inline constexpr uint32_t ta_diffuse = 0, ta_current = 1, ta_texture = 2, ta_tfactor = 3;
inline constexpr uint32_t ta_specular = 4, ta_temp = 5, ta_constant = 6;
inline constexpr uint32_t ta_selectmask = 0x0F, ta_complement = 0x10, ta_alphareplicate = 0x20;
inline constexpr uint32_t tci_passthru = 0x00000;
inline constexpr uint32_t tci_cameraspacenormal = 0x10000;
inline constexpr uint32_t tci_cameraspaceposition = 0x20000;
inline constexpr uint32_t tci_cameraspacereflectionvector = 0x30000;
inline constexpr uint32_t tci_spheremap = 0x40000;
inline constexpr uint32_t ttff_disable = 0, ttff_count1 = 1, ttff_count2 = 2, ttff_count3 = 3;
inline constexpr uint32_t ttff_count4 = 4, ttff_projected = 256;

// ---- Sampler states (set_sampler_state) ----
inline constexpr uint32_t samp_addressu = 1;      ///< taddress_*.
inline constexpr uint32_t samp_addressv = 2;
inline constexpr uint32_t samp_addressw = 3;
inline constexpr uint32_t samp_bordercolor = 4;   ///< 0xAARRGGBB.
inline constexpr uint32_t samp_magfilter = 5;     ///< texf_*.
inline constexpr uint32_t samp_minfilter = 6;
inline constexpr uint32_t samp_mipfilter = 7;
inline constexpr uint32_t samp_mipmaplodbias = 8; ///< float bits.
inline constexpr uint32_t samp_maxmiplevel = 9;
inline constexpr uint32_t samp_maxanisotropy = 10;
inline constexpr uint32_t taddress_wrap = 1, taddress_mirror = 2, taddress_clamp = 3;
inline constexpr uint32_t taddress_border = 4, taddress_mirroronce = 5;
inline constexpr uint32_t texf_none = 0, texf_point = 1, texf_linear = 2, texf_anisotropic = 3;

// ---- Transforms ----
inline constexpr uint32_t transform_view = 2;
inline constexpr uint32_t transform_projection = 3;
inline constexpr uint32_t transform_texture0 = 16;  ///< Texture matrices 16..23 (stage 0..7).
inline constexpr uint32_t transform_world = 256;    ///< World matrix 0; blend matrices follow.
/// World (blend) matrix n, 0..render_max_world_matrices-1.
constexpr uint32_t transform_world_n(uint32_t n) { return 256 + n; }

// ---- Lights and materials ----
inline constexpr uint32_t light_point = 1, light_spot = 2, light_directional = 3;

/// A light of the fixed-function lighting model; colours 0..1 (may exceed 1), distances in metres.
struct Light {
    uint32_t type = light_directional;  ///< light_*.
    ColorValue diffuse{1, 1, 1, 0};
    ColorValue specular{};
    ColorValue ambient{};
    Vec3 position{0, 0, 0};            ///< World position (point, spot).
    Vec3 direction{0, 0, 1};           ///< World direction the light shines along (directional, spot).
    float range = 0;                   ///< Beyond this distance a point/spot light contributes nothing.
    float falloff = 0;                 ///< Spot falloff exponent.
    float attenuation0 = 0;            ///< Attenuation = 1 / (a0 + a1 d + a2 d^2).
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;                   ///< Spot inner cone angle, radians.
    float phi = 0;                     ///< Spot outer cone angle, radians.
};

/// Surface reflectance of the fixed-function lighting model (0..1 per channel).
struct Material {
    ColorValue diffuse{};
    ColorValue ambient{};
    ColorValue specular{};
    ColorValue emissive{};
    float power = 0;  ///< Specular exponent.
};

// ---- Clear flags, pools, usages, lock flags ----
inline constexpr uint32_t clear_target = 1, clear_zbuffer = 2, clear_stencil = 4;
inline constexpr uint32_t pool_default = 0, pool_managed = 1, pool_systemmem = 2, pool_scratch = 3;
inline constexpr uint32_t usage_rendertarget = 0x1;
inline constexpr uint32_t usage_depthstencil = 0x2;
inline constexpr uint32_t usage_writeonly = 0x8;
inline constexpr uint32_t usage_softwareprocessing = 0x10;
inline constexpr uint32_t usage_points = 0x40;
inline constexpr uint32_t usage_dynamic = 0x200;
inline constexpr uint32_t usage_autogenmipmap = 0x400;
inline constexpr uint32_t lock_readonly = 0x10;
inline constexpr uint32_t lock_nosyslock = 0x800;
inline constexpr uint32_t lock_nooverwrite = 0x1000;
inline constexpr uint32_t lock_discard = 0x2000;

// ---- Present parameters ----
inline constexpr uint32_t swap_discard = 1, swap_flip = 2, swap_copy = 3;
inline constexpr uint32_t present_interval_default = 0;
inline constexpr uint32_t present_interval_one = 1;
inline constexpr uint32_t present_interval_immediate = 0x80000000u;
inline constexpr uint32_t present_flag_lockable_backbuffer = 1;
inline constexpr uint32_t present_flag_discard_depthstencil = 2;

/// How the device presents: the back buffer and its depth buffer.
struct PresentParameters {
    uint32_t back_buffer_width = 0;    ///< Pixels; 0 = the window's client width.
    uint32_t back_buffer_height = 0;   ///< Pixels; 0 = the window's client height.
    uint32_t back_buffer_format = fmt_x8r8g8b8;
    uint32_t back_buffer_count = 0;    ///< 0 and 1 both mean one back buffer.
    uint32_t swap_effect = swap_discard;
    bool windowed = true;
    bool enable_auto_depth_stencil = true;
    uint32_t auto_depth_stencil_format = fmt_d24s8;
    uint32_t flags = 0;                ///< present_flag_*.
    uint32_t refresh_rate = 0;         ///< Hz, full screen only.
    uint32_t presentation_interval = present_interval_default;
};

/// A display mode of the adapter.
struct DisplayMode {
    uint32_t width = 0, height = 0;  ///< Pixels.
    uint32_t refresh_rate = 0;       ///< Hz (0 = unknown).
    uint32_t format = fmt_x8r8g8b8;
};

// ---- Capabilities ----
inline constexpr uint32_t ptexcaps_pow2 = 0x2;          ///< Textures must have power-of-two sizes.
inline constexpr uint32_t ptexcaps_alpha = 0x4;
inline constexpr uint32_t ptexcaps_nonpow2conditional = 0x100;
inline constexpr uint32_t ptexcaps_projected = 0x400;
inline constexpr uint32_t ptexcaps_cubemap = 0x800;
inline constexpr uint32_t ptexcaps_volumemap = 0x2000;
inline constexpr uint32_t ptexcaps_mipmap = 0x4000;
inline constexpr uint32_t ptexcaps_mipvolumemap = 0x8000;
inline constexpr uint32_t ptexcaps_mipcubemap = 0x10000;
inline constexpr uint32_t prastercaps_fogvertex = 0x80;
inline constexpr uint32_t prastercaps_fogtable = 0x100;
inline constexpr uint32_t prastercaps_wfog = 0x100000;
inline constexpr uint32_t prastercaps_zfog = 0x200000;
/// Bit of a texture op (top_*) in DeviceCaps::texture_op_caps.
constexpr uint32_t texture_op_cap(uint32_t top) { return 1u << (top - 1); }

/// Uses a format can be put to (check_format).
inline constexpr uint32_t format_use_texture = 1;
inline constexpr uint32_t format_use_render_target = 2;
inline constexpr uint32_t format_use_depth_stencil = 4;
inline constexpr uint32_t format_use_cube = 8;
inline constexpr uint32_t format_use_volume = 16;
inline constexpr uint32_t format_use_display = 32;
/// Capacity of the format table in DeviceCaps.
inline constexpr uint32_t render_max_caps_formats = 32;

/// What the device can do. Reported from the driver by the GL backend; settable on the null backend.
struct DeviceCaps {
    char description[128] = {};           ///< Adapter description text.
    uint32_t texture_memory_mb = 0;       ///< Available texture memory, MB.
    uint32_t max_texture_width = 0, max_texture_height = 0;  ///< Pixels.
    uint32_t max_volume_extent = 0;       ///< Pixels per side of a volume texture.
    uint32_t max_array_layers = 0;        ///< Layers of a texture array; 0 = no texture arrays.
    uint32_t max_simultaneous_textures = 0;
    uint32_t max_texture_blend_stages = 0;
    uint32_t max_active_lights = 0;
    uint32_t max_user_clip_planes = 0;
    uint32_t max_vertex_blend_matrices = 0;       ///< Weights + 1 usable in non-indexed blending.
    uint32_t max_vertex_blend_matrix_index = 0;   ///< 0 = no indexed blending.
    uint32_t max_vertex_index = 0;                ///< Above 0xFFFF means 32-bit indices work.
    uint32_t max_primitive_count = 0;
    float max_point_size = 0;                     ///< Pixels.
    uint32_t vertex_shader_version = 0;           ///< major * 10 + minor (2.0 gives 20).
    uint32_t pixel_shader_version = 0;            ///< major * 10 + minor.
    uint32_t texture_caps = 0;                    ///< ptexcaps_*.
    uint32_t raster_caps = 0;                     ///< prastercaps_*.
    uint32_t texture_op_caps = 0;                 ///< texture_op_cap(top_*) bits.
    uint32_t format_count = 0;                    ///< Entries used in formats.
    struct FormatSupport {
        uint32_t format = fmt_unknown;
        uint32_t uses = 0;                        ///< format_use_* bits.
    } formats[render_max_caps_formats];
};

/// Caps the null backend starts with: a capable card of the period (4096 textures, 8 lights, 6 clip
/// planes, 4 blend matrices, shader 2.0/2.0, all formats of this header).
DeviceCaps default_device_caps();

// ---- Resources ----
/// A texture, cube texture, volume texture, texture array, render target or depth-stencil surface. 0 = none.
struct TextureHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TextureHandle a, TextureHandle b) { return a.id == b.id; }
};
/// A vertex buffer. 0 = none.
struct VertexBufferHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(VertexBufferHandle a, VertexBufferHandle b) { return a.id == b.id; }
};
/// An index buffer. 0 = none.
struct IndexBufferHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(IndexBufferHandle a, IndexBufferHandle b) { return a.id == b.id; }
};

/// The kind of a texture resource.
enum class TextureKind : uint8_t { texture_2d, cube, volume, render_surface, depth_surface, texture_array };

/// Cube faces in level order.
inline constexpr uint32_t cube_face_positive_x = 0, cube_face_negative_x = 1, cube_face_positive_y = 2;
inline constexpr uint32_t cube_face_negative_y = 3, cube_face_positive_z = 4, cube_face_negative_z = 5;

/// One image of a texture: a level (and cube face) of a texture, or the device's own buffers.
struct Surface {
    enum class Kind : uint8_t { none, back_buffer, auto_depth, texture };
    Kind kind = Kind::none;
    TextureHandle texture;  ///< For Kind::texture.
    uint32_t level = 0;     ///< Mip level.
    uint32_t face = 0;      ///< Cube face (cube_face_*), 0 otherwise.
    friend bool operator==(const Surface& a, const Surface& b) {
        return a.kind == b.kind && a.texture == b.texture && a.level == b.level && a.face == b.face;
    }
};
/// The surface of a texture level (and cube face).
inline Surface texture_surface(TextureHandle t, uint32_t level = 0, uint32_t face = 0) {
    return {Surface::Kind::texture, t, level, face};
}
inline Surface back_buffer_surface() { return {Surface::Kind::back_buffer, {}, 0, 0}; }
inline Surface auto_depth_surface() { return {Surface::Kind::auto_depth, {}, 0, 0}; }

/// Size and kind of a texture level.
struct SurfaceDesc {
    uint32_t format = fmt_unknown;
    TextureKind kind = TextureKind::texture_2d;
    uint32_t usage = 0;
    uint32_t pool = pool_managed;
    uint32_t width = 0, height = 0, depth = 1;  ///< Pixels of this level (depth: layers of an array).
    uint32_t levels = 1;                        ///< Levels of the whole texture.
};

/// A rectangle in pixels; right and bottom exclusive.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// Result of a texture lock: the first byte and the byte distance between rows
/// (block rows for DXT).
struct LockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};
/// Result of a volume lock.
struct LockedBox {
    int32_t row_pitch = 0;
    int32_t slice_pitch = 0;
    void* bits = nullptr;
};

/// What the device really issued to its backend since creation (or reset_stats).
struct RenderStats {
    uint64_t draws = 0;               ///< Draw calls issued.
    uint64_t primitives = 0;          ///< Primitives drawn.
    uint64_t state_applies = 0;       ///< Backend state applications (at most one per draw).
    uint64_t render_state_changes = 0;    ///< Render states that really changed at an apply.
    uint64_t stage_state_changes = 0;     ///< Texture-stage states changed.
    uint64_t sampler_state_changes = 0;   ///< Sampler states changed.
    uint64_t transform_changes = 0;       ///< Transforms changed.
    uint64_t light_changes = 0;           ///< Light or light-enable changes.
    uint64_t material_changes = 0;
    uint64_t texture_binds = 0;           ///< Stage textures changed.
    uint64_t texture_uploads = 0;         ///< Texture levels sent to the backend.
    uint64_t buffer_uploads = 0;          ///< Buffer ranges sent to the backend.
    uint64_t clears = 0;
    uint64_t presents = 0;
    uint64_t program_changes = 0;         ///< Changes of the programs the backend runs.
    uint64_t constant_changes = 0;        ///< Ranges of vertex or pixel constant registers sent.
    uint64_t shader_builds = 0;           ///< Shaders the backend compiled or linked (0 once warm).
    uint32_t per_render_state[render_state_count] = {};  ///< Changes issued per render state.
};

/// Which backend a device uses.
enum class RenderBackendKind : uint8_t {
    null,  ///< Keeps state and memory, draws nothing; caps and formats settable.
    gl,    ///< OpenGL 3.3 core on the window's SDL GL context.
};

class RenderDevice;
struct RenderAdapterImpl;

/// The adapter ("the 3D system"): display modes, format checks, caps, device creation.
class RenderAdapter {
public:
    explicit RenderAdapter(RenderBackendKind kind);
    ~RenderAdapter();
    RenderAdapter(const RenderAdapter&) = delete;
    RenderAdapter& operator=(const RenderAdapter&) = delete;

    RenderBackendKind kind() const { return kind_; }
    /// The current desktop display mode.
    DisplayMode display_mode() const;
    /// Number of display modes of a format (fmt_r5g6b5 or fmt_x8r8g8b8).
    uint32_t mode_count(uint32_t format) const;
    /// Display mode index of a format; false when out of range.
    [[nodiscard]] bool mode(uint32_t format, uint32_t index, DisplayMode& out) const;
    /// True when format can be used as format_use_* (bits all required).
    bool check_format(uint32_t format, uint32_t uses) const;
    /// True when a depth format works with a render-target format.
    bool check_depth_stencil_match(uint32_t render_target_format, uint32_t depth_format) const;
    /// Capabilities (those of the created device once it exists).
    const DeviceCaps& caps() const { return caps_; }
    /// Replaces the caps (null backend; the GL backend overwrites them at device creation).
    void set_caps(const DeviceCaps& caps) { caps_ = caps; }
    /// Sets the display modes the null backend reports.
    void null_set_modes(const DisplayMode& desktop, const DisplayMode* modes, uint32_t count);

    /// Creates the device on a window (the GL backend makes the GL context on this thread, which then is
    /// the drawing thread). Null on failure (logged). Destroy the device before its window.
    std::unique_ptr<RenderDevice> create_device(Window* window, const PresentParameters& params);

private:
    RenderBackendKind kind_;
    DeviceCaps caps_;
    std::unique_ptr<RenderAdapterImpl> impl_;
};

class RenderBackend;
struct RenderDeviceState;
struct RenderPools;

/// The device. State setting and drawing happen on the main thread; resources may be created,
/// locked and released on any thread.
class RenderDevice {
public:
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    RenderBackendKind kind() const;
    const DeviceCaps& caps() const;
    const PresentParameters& present_parameters() const;

    // ---- Device status and frames ----
    /// ok, or device_not_reset after a failed reset. Never device_lost on GL.
    RenderStatus test_cooperative_level() const;
    /// Resizes the back buffer and depth buffer to new parameters (0 sizes = window client size).
    /// Render targets and textures survive. Resets state to defaults as a new device has them.
    [[nodiscard]] bool reset(const PresentParameters& params);
    /// Shows the back buffer.
    void present();
    [[nodiscard]] bool begin_scene();
    [[nodiscard]] bool end_scene();
    /// Hands everything drawn so far (held draws included) to the driver without waiting for it, so
    /// that a driver which rasterises on its own threads starts on it while later draws are made.
    /// The picture is unchanged; call it where a pass ends, not per draw (each hand-over has a cost).
    void submit();
    /// Clears the viewport rectangle of the current target (clear_* flags); colour 0xAARRGGBB, z 0..1.
    void clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);

    // ---- State ----
    void set_viewport(const Viewport& vp);
    Viewport viewport() const;
    /// transform_* numbers; false for an unknown number.
    bool set_transform(uint32_t which, const Matrix& m);
    Matrix transform(uint32_t which) const;
    bool set_render_state(uint32_t state, uint32_t value);
    uint32_t render_state(uint32_t state) const;
    /// Float-valued render states (fog density, point sizes).
    bool set_render_state_float(uint32_t state, float value);
    bool set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value);
    uint32_t texture_stage_state(uint32_t stage, uint32_t state) const;
    bool set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value);
    uint32_t sampler_state(uint32_t sampler, uint32_t state) const;
    bool set_light(uint32_t index, const Light& light);
    /// False when the light was never set.
    [[nodiscard]] bool get_light(uint32_t index, Light& out) const;
    bool light_enable(uint32_t index, bool enable);
    bool light_enabled(uint32_t index) const;
    void set_material(const Material& m);
    Material material() const;
    /// Clip plane i in world space (a, b, c, d); points with a x + b y + c z + d < 0 are cut away.
    bool set_clip_plane(uint32_t index, const Plane& plane);
    Plane clip_plane(uint32_t index) const;
    /// Vertex format of the next draws (fvf_* bits).
    bool set_fvf(uint32_t fvf);
    uint32_t fvf() const;
    /// Vertex program by number (0 = fixed function); the programs are registered by number
    /// (platform/render_programs.h). A number without a runnable program draws with the fixed
    /// function, named once in the log.
    void set_vertex_shader(uint32_t program);
    /// Pixel program by number (0 = fixed function), as set_vertex_shader.
    void set_pixel_shader(uint32_t program);
    uint32_t vertex_shader() const;
    uint32_t pixel_shader() const;
    /// Whether a program is registered under the number and builds on this device (built at the
    /// first ask when it was registered after the device was made).
    bool program_available(uint32_t program);
    /// Float4 constant registers from `start` (vertex registers 0..render_max_vs_constants-1,
    /// pixel registers 0..render_max_ps_constants-1). Registers past the end are ignored, with
    /// one log line a device, and the result is false; those in range are set.
    bool set_vertex_shader_constants(uint32_t start, const float* data, uint32_t vec4_count);
    bool set_pixel_shader_constants(uint32_t start, const float* data, uint32_t vec4_count);

    // ---- Resources ----
    /// Creates a 2D texture; levels 0 = full chain. False past the pool capacity or for bad sizes.
    [[nodiscard]] bool create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      uint32_t format, uint32_t pool, TextureHandle& out);
    [[nodiscard]] bool create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format,
                                           uint32_t pool, TextureHandle& out);
    [[nodiscard]] bool create_volume_texture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                             uint32_t usage, uint32_t format, uint32_t pool, TextureHandle& out);
    /// A texture array: `layers` 2D images of one size, each with its own mip chain (levels 0 = the
    /// full chain of width x height). A program reads a layer by number (s_arr0..), never a blend of
    /// two layers; a fixed-function stage reads it as a volume whose slices are the layers, taking the
    /// nearest one. Filled through lock_box (one slice a layer). False without the device's
    /// max_array_layers, past it or the texture limits, or for render targets.
    [[nodiscard]] bool create_array_texture(uint32_t width, uint32_t height, uint32_t layers, uint32_t levels,
                                            uint32_t usage, uint32_t format, uint32_t pool, TextureHandle& out);
    /// A render-target surface (not a texture); lockable ones can be read back with lock_rect.
    [[nodiscard]] bool create_render_target(uint32_t width, uint32_t height, uint32_t format, bool lockable,
                                            TextureHandle& out);
    [[nodiscard]] bool create_depth_stencil_surface(uint32_t width, uint32_t height, uint32_t format,
                                                    TextureHandle& out);
    /// Adds a reference; false for a stale handle.
    bool add_ref(TextureHandle t);
    /// Drops a reference; the last one frees the slot. Harmless on stale or null handles. Returns the
    /// remaining count.
    uint32_t release(TextureHandle t);
    bool alive(TextureHandle t) const;
    [[nodiscard]] bool get_level_desc(TextureHandle t, uint32_t level, SurfaceDesc& out) const;
    uint32_t level_count(TextureHandle t) const;
    /// Maps a level (and cube face) for the CPU; rect null = whole level. Unlock sends it to the GPU at
    /// next use. Render targets read back their pixels here, which only the drawing thread may do.
    [[nodiscard]] bool lock_rect(TextureHandle t, uint32_t level, uint32_t face, const PixelRect* rect,
                                 uint32_t flags, LockedRect& out);
    bool unlock_rect(TextureHandle t, uint32_t level, uint32_t face);
    /// Maps a level of a volume or of a texture array (every layer, one after the other) for the CPU.
    [[nodiscard]] bool lock_box(TextureHandle t, uint32_t level, uint32_t flags, LockedBox& out);
    bool unlock_box(TextureHandle t, uint32_t level);
    /// Drawing thread: makes the GPU storage of every managed texture that has none yet, without
    /// its texels (those follow at the texture's first draw). Costly for large textures; a loading
    /// screen calls it between its frames, while other threads are still creating textures, so
    /// that the first frame after the load does not pay for it.
    void prepare_textures();
    /// Binds a texture to a stage (null handle = none).
    bool set_texture(uint32_t stage, TextureHandle t);
    TextureHandle texture(uint32_t stage) const;

    /// Creates a vertex buffer of length bytes.
    [[nodiscard]] bool create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                            VertexBufferHandle& out);
    bool add_ref(VertexBufferHandle b);
    uint32_t release(VertexBufferHandle b);
    bool alive(VertexBufferHandle b) const;
    /// Maps bytes [offset, offset + size) (size 0 = to the end); null on a bad range or handle.
    [[nodiscard]] void* lock(VertexBufferHandle b, uint32_t offset, uint32_t size, uint32_t flags);
    bool unlock(VertexBufferHandle b);
    uint32_t buffer_length(VertexBufferHandle b) const;
    uint32_t buffer_fvf(VertexBufferHandle b) const;

    /// Creates an index buffer of length bytes of fmt_index16 or fmt_index32.
    [[nodiscard]] bool create_index_buffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                           IndexBufferHandle& out);
    bool add_ref(IndexBufferHandle b);
    uint32_t release(IndexBufferHandle b);
    bool alive(IndexBufferHandle b) const;
    [[nodiscard]] void* lock(IndexBufferHandle b, uint32_t offset, uint32_t size, uint32_t flags);
    bool unlock(IndexBufferHandle b);
    uint32_t buffer_length(IndexBufferHandle b) const;

    /// Vertex source of the next draws (stream 0 only); offset and stride in bytes.
    bool set_stream_source(uint32_t stream, VertexBufferHandle b, uint32_t offset, uint32_t stride);
    bool set_indices(IndexBufferHandle b);

    // ---- Targets ----
    /// Sets colour target index 0 (the only one); resets the viewport to the whole target.
    bool set_render_target(uint32_t index, const Surface& s);
    Surface render_target(uint32_t index) const;
    /// Sets the depth-stencil surface (Kind::none = no depth buffer).
    bool set_depth_stencil(const Surface& s);
    Surface depth_stencil() const;
    /// Pixels of a colour surface (back buffer or render target) as RGBA rows, top row first.
    [[nodiscard]] bool read_pixels(const Surface& s, std::vector<uint8_t>& rgba, uint32_t& width,
                                   uint32_t& height);
    /// Writes a colour surface to a PNG file.
    [[nodiscard]] bool save_png(const Surface& s, const char* path);

    // ---- Drawing ----
    [[nodiscard]] bool draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count);
    [[nodiscard]] bool draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index,
                                              uint32_t num_vertices, uint32_t start_index,
                                              uint32_t primitive_count);
    /// Draws from caller memory (stride bytes per vertex, in the current fvf). Clears stream 0.
    [[nodiscard]] bool draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices,
                                         uint32_t stride);
    /// index_format fmt_index16 or fmt_index32. Clears stream 0 and the index buffer.
    [[nodiscard]] bool draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                                 uint32_t primitive_count, const void* indices,
                                                 uint32_t index_format, const void* vertices, uint32_t stride);

    // ---- Measurement ----
    const RenderStats& stats() const;
    void reset_stats();

private:
    friend class RenderAdapter;
    RenderDevice();
    std::unique_ptr<RenderDeviceState> s_;
};
