// The OpenGL 3.3 core backend of the render device. Every target (the back
// buffer included) is an offscreen framebuffer whose rows are stored top row
// first, so textures, render targets and read-back share the classic layout;
// present blits the back buffer to the window flipped.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gl_local.h"
#include "platform/platform_log.h"
#include "platform/render_local.h"
#include "platform/window.h"

namespace {

// How one device format is stored and transferred: internal is the GL storage format, while format
// and type describe the bytes in memory for uploads and read-back. Compressed formats leave format
// and type at 0 because the compressed upload calls take internal instead, so test compressed
// before using either.
struct GlFormat {
    GLenum internal = 0, format = 0, type = 0;
    bool compressed = false;
    // What sampling returns for red, green, blue and alpha. The core profile has no luminance or
    // alpha-only formats, so these are held in one or two channels and spread out here. It affects
    // sampling only, not uploads or pixel reads.
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
};

// Returns false for a format with no colour storage here, which includes the depth formats;
// ensure_texture deals with depth surfaces before it asks. The output is reset first, so a false
// return leaves the defaults rather than the caller's old values.
bool gl_format(uint32_t f, GlFormat& out) {
    out = GlFormat{};
    switch (f) {
    // A value 0xAARRGGBB lies in little-endian memory as the bytes B, G, R, A, which is GL_BGRA
    // with GL_UNSIGNED_BYTE. The _REV types of the 16-bit formats below likewise put blue in the
    // lowest bits.
    case fmt_a8r8g8b8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case fmt_x8r8g8b8: out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case fmt_r8g8b8: out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE}; return true;
    case fmt_r5g6b5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case fmt_x1r5g5b5: out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case fmt_a1r5g5b5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}; return true;
    case fmt_a4r4g4b4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    // Signed: du and dv read -1..1; the missing channels read 1, as the classic device gives them.
    case fmt_v8u8: out = {GL_RG8_SNORM, GL_RG, GL_BYTE, false, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}}; return true;
    case fmt_l8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_ONE}}; return true;
    case fmt_a8: out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}}; return true;
    case fmt_a8l8: out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}}; return true;
    case fmt_dxt1: out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    // DXT2 and DXT3 share one block layout and differ only in whether the colour is premultiplied
    // by alpha, which storage and sampling do not depend on. The same goes for DXT4 and DXT5 on
    // the next line.
    case fmt_dxt2: case fmt_dxt3: out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case fmt_dxt4: case fmt_dxt5: out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
    }
}

// Maps a comparison code by table index, for example 4 to GL_LEQUAL. Code 0 and codes above 8
// become GL_ALWAYS, so an unset or odd value lets every fragment pass instead of reading past the
// table.
GLenum gl_compare(uint32_t c) {
    static constexpr GLenum k[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
                                   GL_GEQUAL, GL_ALWAYS};
    return c <= 8 ? k[c] : GL_ALWAYS;
}

// The "both" factors have no case here and would fall to the default GL_ONE, so apply replaces
// them with a plain source and destination pair before it calls this.
GLenum gl_blend(uint32_t b) {
    switch (b) {
    case blend_zero: return GL_ZERO;
    case blend_one: return GL_ONE;
    case blend_srccolor: return GL_SRC_COLOR;
    case blend_invsrccolor: return GL_ONE_MINUS_SRC_COLOR;
    case blend_srcalpha: return GL_SRC_ALPHA;
    case blend_invsrcalpha: return GL_ONE_MINUS_SRC_ALPHA;
    case blend_destalpha: return GL_DST_ALPHA;
    case blend_invdestalpha: return GL_ONE_MINUS_DST_ALPHA;
    case blend_destcolor: return GL_DST_COLOR;
    case blend_invdestcolor: return GL_ONE_MINUS_DST_COLOR;
    case blend_srcalphasat: return GL_SRC_ALPHA_SATURATE;
    case blend_blendfactor: return GL_CONSTANT_COLOR;
    case blend_invblendfactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum gl_blend_op(uint32_t o) {
    switch (o) {
    case blendop_subtract: return GL_FUNC_SUBTRACT;
    case blendop_revsubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case blendop_min: return GL_MIN;
    case blendop_max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Maps a stencil operation code by table index. Codes 4 and 5 stop at the ends of the range, 7 and
// 8 wrap round; 0 and anything above 8 keep the stored value.
GLenum gl_stencil_op(uint32_t o) {
    static constexpr GLenum k[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                   GL_DECR_WRAP};
    return o <= 8 ? k[o] : GL_KEEP;
}

GLenum gl_address(uint32_t a) {
    switch (a) {
    case taddress_mirror: return GL_MIRRORED_REPEAT;
    case taddress_clamp: return GL_CLAMP_TO_EDGE;
    case taddress_border: return GL_CLAMP_TO_BORDER;
    case taddress_mirroronce: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

GLenum gl_primitive(uint32_t t) {
    switch (t) {
    case prim_point_list: return GL_POINTS;
    case prim_line_list: return GL_LINES;
    case prim_line_strip: return GL_LINE_STRIP;
    case prim_triangle_strip: return GL_TRIANGLE_STRIP;
    case prim_triangle_fan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Splits a packed 0xAARRGGBB colour into red, green, blue, alpha order in 0..1. For example
// 0x80FF4000 gives 1.0, 0.251, 0.0, 0.502.
void argb_to_floats(uint32_t c, float out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

// Some states carry a float's bit pattern in their 32-bit value, so the bits are copied, not
// converted: 0x3F800000 gives 1.0. The memcpy avoids the undefined behaviour of reading through a
// cast pointer.
float as_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The GL object behind one texture slot. A name of 0 means nothing has been created yet, or that
// the slot's format has no GL equivalent; target stays 0 for renderbuffers, so check renderbuffer
// before binding.
struct GlTexture {
    GLuint name = 0;       // texture, or renderbuffer for depth surfaces
    GLenum target = 0;
    bool renderbuffer = false;
};

// A growing buffer that user-memory draws append to; orphaned when full.
struct StreamBuffer {
    GLuint name = 0;
    GLenum target = GL_ARRAY_BUFFER;
    // size is the storage GL holds and pos the first byte not yet handed out, both in bytes. Both
    // start at 0, so the first append always allocates.
    size_t size = 0, pos = 0;
    size_t min_size = 1u << 20;

    // Appends at a multiple of align (a vertex stride, so draws can address the data by vertex number).
    size_t append(const void* data, size_t bytes, size_t align) {
        glBindBuffer(target, name);
        // Rounds pos up to the next multiple of align, which must not be 0. With pos 100 and a
        // stride of 24 this gives 123 / 24 * 24 = 120, so the data starts exactly at vertex number
        // 5. A plain power-of-two mask would not do, as strides need not be powers of two.
        pos = (pos + align - 1) / align * align;
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        // The new size is at least twice the request and at least min_size, and it does not
        // shrink: a 3 MiB append to a 1 MiB buffer makes it 6 MiB. When the data merely no longer
        // fits behind pos, storage of the same size is usually enough.
        if (bytes > size || pos + bytes > size) {
            // Orphan: the driver keeps the old storage for draws in flight.
            size = std::max(size, std::max<size_t>(bytes * 2, min_size));
            // The buffer keeps its name when its storage is replaced, so vertex attributes already
            // pointing at this buffer stay valid and set_attributes need not run again.
            glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
            pos = 0;
        }
        const size_t at = pos;
        // Unsynchronised writes to a range no draw uses yet: no wait for the GPU.
        void* p = glMapBufferRange(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), access);
        if (p) {
            std::memcpy(p, data, bytes);
            glUnmapBuffer(target);
        } else {
            // Mapping can fail, so the same range is then written through GL, which may wait or
            // copy but leaves the same contents.
            glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
        }
        pos += bytes;
        return at;
    }
};

// Each draw comes in two steps. apply sends changed fixed state straight to GL and only marks
// changed textures, uniform blocks and constants; draw then picks the shader stages, fills and
// sends the blocks those stages read, links or finds their program, binds the textures they read
// and issues the call. Most binds go through cached copies of GL's state, so any new direct bind
// must use the scratch unit or update the matching cache. GL calls belong to the thread that owns
// the context; the *_destroyed methods only queue names for it.
class GlRenderBackend final : public RenderBackend {
public:
    ~GlRenderBackend() override {
        // Without a context there is nothing to free. If init failed after creating one, names
        // that were not generated are still 0, and GL's delete calls ignore 0.
        if (!context_) return;
        // A window destroyed first takes the context's drawable with it: leave the GL objects to the
        // process exit rather than touch a dead window.
        if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetWindowFromID(window_id_) != window_) return;
        SDL_GL_MakeCurrent(window_, context_);
        // Names queued by the *_destroyed methods are no longer in the slot arrays, so the loops
        // below would miss them.
        collect_garbage();
        for (uint32_t i = 0; i < render_max_textures; ++i) drop_texture(textures_[i]);
        for (uint32_t i = 0; i < render_max_vertex_buffers; ++i) {
            if (vbos_[i]) glDeleteBuffers(1, &vbos_[i]);
        }
        for (uint32_t i = 0; i < render_max_index_buffers; ++i) {
            if (ibos_[i]) glDeleteBuffers(1, &ibos_[i]);
        }
        glDeleteBuffers(1, &stream_vb_.name);
        glDeleteBuffers(1, &stream_ib_.name);
        glDeleteBuffers(4, uniform_buffers_);
        for (uint32_t i = 0; i < render_max_programs; ++i) {
            if (program_shaders_[i]) glDeleteShader(program_shaders_[i]);
        }
        for (const auto& p : linked_) {
            if (p.second) glDeleteProgram(p.second);
        }
        // Only shaders that compiled as variants are in this list. Cache entries that fell back to
        // a general shader are left out, since those shaders are deleted through their own fields.
        for (GLuint shader : variant_shaders_) glDeleteShader(shader);
        glDeleteShader(ff_vertex_shader_);
        glDeleteShader(ff_fragment_shader_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteSamplers(render_max_texture_stages, samplers_);
        glDeleteFramebuffers(1, &back_fbo_);
        glDeleteFramebuffers(1, &target_fbo_);
        glDeleteFramebuffers(1, &read_fbo_);
        glDeleteRenderbuffers(1, &back_color_);
        glDeleteRenderbuffers(1, &back_depth_);
        SDL_GL_DeleteContext(context_);
    }

    bool init(Window* window, const PresentParameters& params, DeviceCaps& caps, RenderPools* pools) override {
        // A software driver allocates fresh memory for every state change of a frame and frees it
        // at the present; with the allocator's default trim the heap is handed back to the kernel
        // each frame and every page faults in again on the next one, which cost ten times the draws
        // themselves. Freed memory up to this size stays with the process.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        // Blocks below 32 MiB then come from the heap instead of a mapping of their own, which
        // would go back to the kernel at each free whatever the trim threshold says.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        pools_ = pools;
        window_ = static_cast<SDL_Window*>(window->native_handle());
        window_id_ = SDL_GetWindowID(window_);
        // SDL reads these attributes when the context is created, so they have to be set before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            platform_log("render: no OpenGL 3.3 core context: %s", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // epoxy reports the version as ten times the major plus the minor number, so 33 is 3.3.
        // The check needs a current context, hence its place after SDL_GL_MakeCurrent.
        if (epoxy_gl_version() < 33) {
            platform_log("render: OpenGL %d.%d is below 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
            return false;
        }
        // Depth 0..1 as the game's projections produce it; without clip control the shader remaps.
        clip_control_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
        // The lower-left origin is kept and only the depth range changes. send_blocks passes
        // clip_control_ on to the vertex block, so that the shader remaps depth only where GL does
        // not already take 0..1.
        if (clip_control_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
        const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");

        // The general program must exist before anything draws, as it is the last resort for
        // variants and program pairs that fail. A failure here therefore ends init.
        if (!build_fixed_function()) return false;
        glGenVertexArrays(1, &vao_);
        // The core profile cannot draw without a vertex array object. This one stays bound for
        // good, so it also holds the index buffer binding that element_buffer_ mirrors.
        glBindVertexArray(vao_);
        // One buffer per block, bound once and rewritten in place where it changed.
        glGenBuffers(4, uniform_buffers_);
        // The order fixes the buffer numbers that send_blocks uses: 0 vertex state, 1 fragment
        // state, 2 vertex constants, 3 pixel constants. A constant register is four floats, hence
        // 16 bytes each.
        const size_t sizes[4] = {sizeof(GlVertexState), sizeof(GlFragmentState), render_max_vs_constants * 16,
                                 render_max_ps_constants * 16};
        const GLuint bindings[4] = {gl_binding_vertex_state, gl_binding_fragment_state, gl_binding_vertex_constants,
                                    gl_binding_pixel_constants};
        for (int i = 0; i < 4; ++i) {
            glBindBuffer(GL_UNIFORM_BUFFER, uniform_buffers_[i]);
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(sizes[i]), nullptr, GL_DYNAMIC_DRAW);
            glBindBufferBase(GL_UNIFORM_BUFFER, bindings[i], uniform_buffers_[i]);
        }
        glGenBuffers(1, &stream_vb_.name);
        glGenBuffers(1, &stream_ib_.name);
        // Index data needs its own target; the default in StreamBuffer is for vertices.
        stream_ib_.target = GL_ELEMENT_ARRAY_BUFFER;
        glGenSamplers(render_max_texture_stages, samplers_);
        // Each stage owns four texture units, one per texture kind, and all four share the stage's
        // sampler object. Sampler state thus stays right when a stage changes from, say, a 2D
        // texture to a cube map.
        for (int i = 0; i < gl_stages; ++i) {
            glBindSampler(gl_unit_2d + i, samplers_[i]);
            glBindSampler(gl_unit_cube + i, samplers_[i]);
            glBindSampler(gl_unit_volume + i, samplers_[i]);
            glBindSampler(gl_unit_array + i, samplers_[i]);
        }
        glGenFramebuffers(1, &back_fbo_);
        glGenFramebuffers(1, &target_fbo_);
        glGenFramebuffers(1, &read_fbo_);
        glGenRenderbuffers(1, &back_color_);
        glGenRenderbuffers(1, &back_depth_);
        // The point size then comes from the vertex shader's output instead of glPointSize.
        glEnable(GL_PROGRAM_POINT_SIZE);
        // Rows are stored top first, so the sprite's top-left texel is at GL's lower left.
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
        // Rows are transferred without padding. With GL's default alignment of 4, a row of five
        // r8g8b8 texels would be taken as 16 bytes instead of 15 and each following row would
        // shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The back buffer's storage and attachments are made by the same path that later resizes
        // use; it relies on the framebuffer and renderbuffer names generated above.
        if (!reset(params)) return false;

        GLint v = 0;
        std::snprintf(caps.description, sizeof caps.description, "%s",
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
        caps.max_texture_width = caps.max_texture_height = static_cast<uint32_t>(v);
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &v);
        caps.max_volume_extent = static_cast<uint32_t>(v);
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &v);
        caps.max_array_layers = static_cast<uint32_t>(v);
        glGetIntegerv(GL_MAX_CLIP_DISTANCES, &v);
        // Limited to what the render state can express even where the driver offers more, since
        // apply loops over render_max_clip_planes and enables one clip distance for each.
        caps.max_user_clip_planes = std::min<uint32_t>(static_cast<uint32_t>(v), render_max_clip_planes);
        caps.max_simultaneous_textures = caps.max_texture_blend_stages = gl_ff_stages;
        caps.max_active_lights = gl_ff_lights;
        caps.max_vertex_blend_matrices = 4;
        caps.max_vertex_blend_matrix_index = 0;
        caps.max_vertex_index = 0xFFFFFF;
        GLfloat range[2] = {1, 1};
        glGetFloatv(GL_POINT_SIZE_RANGE, range);
        caps.max_point_size = range[1];
        if (!s3tc) {
            // Without S3TC the compressed formats are not offered.
            uint32_t n = 0;
            // Compacts the list in place: n trails i, so an entry is only written over one already
            // looked at, and the order of the remaining formats is kept.
            for (uint32_t i = 0; i < caps.format_count; ++i) {
                if (!format_is_compressed(caps.formats[i].format)) caps.formats[n++] = caps.formats[i];
            }
            caps.format_count = n;
        }
        // glGetError returns one error flag per call, so it takes a loop to empty them.
        // read_back_buffer judges its success by glGetError and must not see leftovers from
        // set-up.
        while (glGetError() != GL_NO_ERROR) {
        }
        return true;
    }

    // Sets up the back buffer for new parameters, both at init and at later changes. Storage is
    // replaced under the same renderbuffer names, so target_fbo_ sees the new size too where these
    // are attached to it. Returns false if the framebuffer is incomplete.
    bool reset(const PresentParameters& params) override {
        width_ = params.back_buffer_width;
        height_ = params.back_buffer_height;
        // Every interval other than immediate becomes 1, a swap on each vertical blank.
        interval_ = params.presentation_interval == present_interval_immediate ? 0 : 1;
        SDL_GL_SetSwapInterval(interval_);
        glBindRenderbuffer(GL_RENDERBUFFER, back_color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
        glBindRenderbuffer(GL_RENDERBUFFER, back_depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width_),
                              static_cast<GLsizei>(height_));
        glBindFramebuffer(GL_FRAMEBUFFER, back_fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back_color_);
        // Attaching 0 removes the depth buffer, which matters when an earlier reset had attached
        // one. auto_depth_ remembers the choice for bind_targets.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  params.enable_auto_depth_stencil ? back_depth_ : 0);
        auto_depth_ = params.enable_auto_depth_stencil;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            platform_log("render: back buffer %ux%u incomplete", width_, height_);
            return false;
        }
        current_fbo_ = back_fbo_;
        return true;
    }

    // See: RenderBackend
    void submit() override { glFlush(); }

    void present() override {
        int dw = 0, dh = 0;
        // The drawable size is asked for each time because it can differ from the back buffer,
        // after a window resize or on a scaled display.
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test also cuts blits, so it must be off for the whole window to be written.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The destination runs from dh down to 0, which flips the image from top-first rows to the
        // window's bottom-first ones. Equal sizes copy texel for texel with nearest; anything else
        // is scaled with linear filtering.
        glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), 0, dh, dw, 0,
                          GL_COLOR_BUFFER_BIT, (static_cast<uint32_t>(dw) == width_ && static_cast<uint32_t>(dh) == height_) ? GL_NEAREST : GL_LINEAR);
        SDL_GL_SwapWindow(window_);
        // Draws after the present continue on the target that was bound before, without a new
        // target change from the caller.
        glBindFramebuffer(GL_FRAMEBUFFER, current_fbo_);
        glColorMask(color_mask_[0], color_mask_[1], color_mask_[2], color_mask_[3]);
        collect_garbage();
    }

    // Sends GL only the state that c marks as changed, with values from s. Textures, uniform
    // blocks and shader constants are just noted here and go out in draw, so a run of changes
    // between two draws costs one update. Since unmarked state is skipped, code that alters GL
    // state elsewhere must put it back, as clear and present do.
    void apply(const RenderStateBlock& s, const RenderChanges& c) override {
        if (garbage_.load(std::memory_order_relaxed)) collect_garbage();
        const auto rs = [&](uint32_t i) { return c.rs.test(i); };
        // Targets come first because ensure_texture may have to create storage, and the viewport
        // below is then set again for the newly bound framebuffer.
        if (c.targets) bind_targets(s);
        if (c.viewport || c.targets) {
            const Viewport& vp = s.viewport;
            glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
                       static_cast<GLsizei>(vp.height));
            glDepthRange(vp.min_z, vp.max_z);
        }
        if (rs(rs_zenable)) (s.rs[rs_zenable] ? glEnable : glDisable)(GL_DEPTH_TEST);
        if (rs(rs_zwriteenable)) glDepthMask(s.rs[rs_zwriteenable] ? GL_TRUE : GL_FALSE);
        if (rs(rs_zfunc)) glDepthFunc(gl_compare(s.rs[rs_zfunc]));
        if (rs(rs_alphablendenable)) (s.rs[rs_alphablendenable] ? glEnable : glDisable)(GL_BLEND);
        // GL takes all four factors in one call, so a change to any of them, or to the
        // separate-alpha switch, sends the full set again.
        if (rs(rs_srcblend) || rs(rs_destblend) || rs(rs_separatealphablendenable) || rs(rs_srcblendalpha) ||
            rs(rs_destblendalpha)) {
            uint32_t src = s.rs[rs_srcblend], dst = s.rs[rs_destblend];
            // "Both" factors set the source and its inverse for the destination.
            if (src == blend_bothsrcalpha) { src = blend_srcalpha; dst = blend_invsrcalpha; }
            // Either "both" value replaces dst as well, whatever rs_destblend holds. The alpha
            // factors below follow the replaced pair unless separate alpha is on. For example
            // blend_bothsrcalpha ends as GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA.
            if (src == blend_bothinvsrcalpha) { src = blend_invsrcalpha; dst = blend_srcalpha; }
            const bool sep = s.rs[rs_separatealphablendenable] != 0;
            glBlendFuncSeparate(gl_blend(src), gl_blend(dst), gl_blend(sep ? s.rs[rs_srcblendalpha] : src),
                                gl_blend(sep ? s.rs[rs_destblendalpha] : dst));
        }
        if (rs(rs_blendop) || rs(rs_blendopalpha) || rs(rs_separatealphablendenable)) {
            const bool sep = s.rs[rs_separatealphablendenable] != 0;
            glBlendEquationSeparate(gl_blend_op(s.rs[rs_blendop]),
                                    gl_blend_op(sep ? s.rs[rs_blendopalpha] : s.rs[rs_blendop]));
        }
        if (rs(rs_blendfactor)) {
            float f[4];
            argb_to_floats(s.rs[rs_blendfactor], f);
            glBlendColor(f[0], f[1], f[2], f[3]);
        }
        if (rs(rs_cullmode) || c.targets) {
            // Rows are stored top first, which mirrors the winding: a clockwise triangle on screen is
            // counter-clockwise in GL's window coordinates.
            const uint32_t m = s.rs[rs_cullmode];
            if (m == cull_cw || m == cull_ccw) {
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CCW);
                // The cull mode names the winding to remove. What is counter-clockwise on screen
                // is clockwise to GL and so a back face, which is why cull_ccw maps to GL_BACK.
                // Any mode other than these two turns culling off.
                glCullFace(m == cull_ccw ? GL_BACK : GL_FRONT);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        if (rs(rs_fillmode)) {
            const uint32_t f = s.rs[rs_fillmode];
            glPolygonMode(GL_FRONT_AND_BACK, f == fill_point ? GL_POINT : f == fill_wireframe ? GL_LINE : GL_FILL);
        }
        if (rs(rs_stencilenable)) (s.rs[rs_stencilenable] ? glEnable : glDisable)(GL_STENCIL_TEST);
        if (rs(rs_stencilfunc) || rs(rs_stencilref) || rs(rs_stencilmask) || rs(rs_stencilfail) ||
            rs(rs_stencilzfail) || rs(rs_stencilpass) || rs(rs_twosidedstencilmode) || c.rs.test(186) ||
            c.rs.test(187) || c.rs.test(188) || c.rs.test(189)) {
            // With two-sided stencil off, the back faces get the same function and operations as
            // the front ones; with it on they read states 186 to 189 instead. The reference and
            // the read mask are shared by both sides in either case.
            const bool two = s.rs[rs_twosidedstencilmode] != 0;
            // Front faces of the classic device are clockwise, GL's counter-clockwise here.
            glStencilFuncSeparate(GL_FRONT, gl_compare(s.rs[rs_stencilfunc]), static_cast<GLint>(s.rs[rs_stencilref]),
                                  s.rs[rs_stencilmask]);
            glStencilOpSeparate(GL_FRONT, gl_stencil_op(s.rs[rs_stencilfail]), gl_stencil_op(s.rs[rs_stencilzfail]),
                                gl_stencil_op(s.rs[rs_stencilpass]));
            glStencilFuncSeparate(GL_BACK, gl_compare(s.rs[two ? 189 : rs_stencilfunc]),
                                  static_cast<GLint>(s.rs[rs_stencilref]), s.rs[rs_stencilmask]);
            glStencilOpSeparate(GL_BACK, gl_stencil_op(s.rs[two ? 186 : rs_stencilfail]),
                                gl_stencil_op(s.rs[two ? 187 : rs_stencilzfail]),
                                gl_stencil_op(s.rs[two ? 188 : rs_stencilpass]));
        }
        if (rs(rs_stencilwritemask)) glStencilMask(s.rs[rs_stencilwritemask]);
        if (rs(rs_colorwriteenable)) {
            const uint32_t m = s.rs[rs_colorwriteenable];
            // The mask is kept because clear and present open all channels for a moment and have
            // to restore what the state asked for.
            color_mask_[0] = (m & cw_red) != 0;
            color_mask_[1] = (m & cw_green) != 0;
            color_mask_[2] = (m & cw_blue) != 0;
            color_mask_[3] = (m & cw_alpha) != 0;
            glColorMask(color_mask_[0], color_mask_[1], color_mask_[2], color_mask_[3]);
            const bool written = (m & (cw_red | cw_green | cw_blue | cw_alpha)) != 0;
            // Whether any colour is written at all is part of the fixed-function fragment key, so
            // only a change between some and none calls for another variant; switching single
            // channels does not.
            if (written != colour_written_) {
                colour_written_ = written;
                fragment_key_stale_ = true;
            }
        }
        if (rs(rs_depthbias) || rs(rs_slopescaledepthbias)) {
            const float bias = as_float(s.rs[rs_depthbias]), slope = as_float(s.rs[rs_slopescaledepthbias]);
            // GL has a separate offset switch per polygon mode; setting fill and line together
            // keeps the bias when the fill mode changes to wireframe.
            const bool on = bias != 0 || slope != 0;
            (on ? glEnable : glDisable)(GL_POLYGON_OFFSET_FILL);
            (on ? glEnable : glDisable)(GL_POLYGON_OFFSET_LINE);
            // The state gives the bias in depth units of 0..1, GL takes it in steps of the depth
            // buffer. 16777215 is 2^24 - 1, the largest 24-bit depth value, so a bias of 0.001
            // becomes about 16777 steps.
            glPolygonOffset(slope, bias * 16777215.0f);
        }
        if (rs(rs_clipplaneenable)) {
            for (uint32_t i = 0; i < render_max_clip_planes; ++i)
                ((s.rs[rs_clipplaneenable] >> i) & 1 ? glEnable : glDisable)(GL_CLIP_DISTANCE0 + i);
        }
        for (uint32_t i = 0; i < render_max_texture_stages; ++i) {
            if (c.samp[i]) apply_sampler(i, s.samp[i]);
        }
        if (c.textures) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(gl_stages); ++i) {
                // Only the stages the shaders can address are looked at, although the state may
                // hold samplers for more.
                if ((c.textures >> i) & 1) set_stage_texture(i, s.textures[i]);
            }
        }
        // The blocks are filled at the draw, for the stages it runs.
        pending_ |= gl_pending_parts(c);
        // Constants are collected as one range per stage until a draw uses them. Several apply
        // calls may come before that draw, so the ranges are merged and not replaced.
        add_range(vc_begin_, vc_end_, c.vs_constants_begin, c.vs_constants_end);
        add_range(pc_begin_, pc_end_, c.ps_constants_begin, c.ps_constants_end);
    }

    // Clears the parts named in flags, inside the viewport only. glClear ignores the viewport but
    // obeys the scissor and the write masks, so the scissor is set to the viewport, the needed
    // masks are opened, and all are restored from color_mask_ and s afterwards.
    void clear(const RenderStateBlock& s, uint32_t flags, uint32_t color, float z, uint32_t stencil) override {
        const Viewport& vp = s.viewport;
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
                  static_cast<GLsizei>(vp.height));
        GLbitfield mask = 0;
        if (flags & clear_target) {
            float f[4];
            argb_to_floats(color, f);
            glClearColor(f[0], f[1], f[2], f[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & clear_zbuffer) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & clear_stencil) {
            glClearStencil(static_cast<GLint>(stencil));
            glStencilMask(0xFF);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(mask);
        // No other code here turns the scissor test on, so it goes back to off for the draws that
        // follow.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(color_mask_[0], color_mask_[1], color_mask_[2], color_mask_[3]);
        glDepthMask(s.rs[rs_zwriteenable] ? GL_TRUE : GL_FALSE);
        glStencilMask(s.rs[rs_stencilwritemask]);
    }

    void draw(const RenderStateBlock& s, const DrawCall& d) override {
        // The order of these steps matters: the stages decide which blocks are filled, the filled
        // blocks give the switches from which use_program derives the shader keys, and
        // bind_read_stages needs the resulting fragment key to know which textures are read.
        choose_stages(s.vertex_program, s.pixel_program);
        send_blocks(s);
        if (!use_program()) {
            // The pair does not link: the fixed function draws, and will for this pair from now on.
            choose_stages(s.vertex_program, s.pixel_program);
            // The first pass skipped the fixed-function parts because a program was in use.
            // choose_stages now finds the pair among the broken ones and picks the fixed function,
            // so those parts are filled here.
            send_blocks(s);
            (void)use_program();
        }
        bind_read_stages();
        GLuint vb = 0;
        size_t base = d.vertex_offset;
        uint32_t first = d.first_vertex;
        int32_t base_vertex = d.base_vertex;
        if (d.user_vertices) {
            // Attributes stay at offset 0 of the stream buffer; the draw addresses the data by vertex number,
            // so consecutive memory draws do not respecify the vertex layout.
            const size_t at = stream_vb_.append(d.user_vertices, d.user_vertex_bytes, d.stride);
            first = static_cast<uint32_t>(at / d.stride);
            // An indexed draw adds this to each index, so indices that count from the start of the
            // caller's vertices land on the appended copy. With data at byte 120 and a stride of
            // 24, index 0 reads vertex 5.
            base_vertex = static_cast<int32_t>(first);
            base = 0;
            vb = stream_vb_.name;
        } else if (d.vertex_buffer >= 0) {
            vb = vbos_[d.vertex_buffer];
        }
        // No buffer was given, or the slot has no GL buffer because nothing was uploaded to it:
        // the draw is dropped.
        if (!vb) return;
        // For buffer draws the byte offset goes into the attribute pointers and first_vertex or
        // base_vertex into the call; memory draws use base 0 and a vertex number alone.
        set_attributes(vb, base, d);
        const GLenum mode = gl_primitive(d.type);
        if (!d.indexed) {
            glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(d.vertex_count));
            return;
        }
        const GLenum type = d.index_size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // GL wants a byte offset into the index buffer, passed as a pointer: first_index 300 with
        // 2-byte indices gives 600.
        size_t ioff = static_cast<size_t>(d.first_index) * d.index_size;
        if (d.user_indices) {
            // For an indexed draw vertex_count is the number of indices. An alignment of 4 suits
            // both index sizes. The copy holds just this draw's indices, so the returned offset
            // replaces the one computed from first_index.
            ioff = stream_ib_.append(d.user_indices, static_cast<size_t>(d.vertex_count) * d.index_size, 4);
            // append has bound the stream buffer as the index buffer without going through
            // bind_element_buffer, so the cached name is brought up to date here.
            element_buffer_ = stream_ib_.name;
        } else {
            if (d.index_buffer < 0 || !ibos_[d.index_buffer]) return;
            bind_element_buffer(ibos_[d.index_buffer]);
        }
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(d.vertex_count), type,
                                 reinterpret_cast<const void*>(ioff), base_vertex);
    }

    // Compiles a registered program's general build, the one without a variant key, into its slot.
    // Vertex programs draw with this shader directly; pixel programs use it when a variant does
    // not compile. On failure the slot stays as it was and message tells why.
    bool program_build(uint32_t slot, const RenderProgramEntry& p, std::string& message) override {
        const GLenum type = p.kind == ProgramKind::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
        const GLuint shader = gl_compile_shader(type, gl_program_source(p.kind, p.source), message);
        // Counts attempts, failed ones included. The variant compiles and the links add to the
        // same counter.
        ++shader_builds_;
        if (!shader) return false;
        program_shaders_[slot] = shader;
        return true;
    }

    uint64_t shader_builds() const override { return shader_builds_; }
    bool sorts_draws() const override { return true; }

    // May run on a thread without the GL context, so it only moves the name to a list and empties
    // the slot. collect_garbage deletes it later on the owning thread, and the slot can be given
    // new storage in the meantime.
    void texture_destroyed(uint32_t slot) override {
        std::lock_guard<std::mutex> lock(garbage_mutex_);
        GlTexture& t = textures_[slot];
        if (t.name) (t.renderbuffer ? dead_renderbuffers_ : dead_textures_).push_back(t.name);
        t = GlTexture{};
        // The flag merely spares apply the lock when nothing is waiting. The lists themselves are
        // guarded by the mutex, so relaxed order is enough.
        garbage_.store(true, std::memory_order_relaxed);
    }
    void vertex_buffer_destroyed(uint32_t slot) override {
        std::lock_guard<std::mutex> lock(garbage_mutex_);
        if (vbos_[slot]) dead_buffers_.push_back(vbos_[slot]);
        vbos_[slot] = 0;
        // Forgets the cached attribute set-up, since GL may hand the freed name to a new buffer
        // and the comparison in set_attributes would then wrongly match.
        last_attrib_buffer_ = ~0u;
        garbage_.store(true, std::memory_order_relaxed);
    }
    void index_buffer_destroyed(uint32_t slot) override {
        std::lock_guard<std::mutex> lock(garbage_mutex_);
        if (ibos_[slot]) dead_buffers_.push_back(ibos_[slot]);
        ibos_[slot] = 0;
        garbage_.store(true, std::memory_order_relaxed);
    }

    void texture_prepare(uint32_t slot, const TextureSlot& shape, uint32_t generation) override {
        // Held across the storage's creation: a release on another thread (bumping the
        // generation first) then waits, and deletes what was made here.
        std::lock_guard<std::mutex> lock(garbage_mutex_);
        // A differing generation means the slot was released or reused after this request was
        // made; creating storage from the old shape would leave a wrong texture in it.
        if (pools_->textures[slot].generation.load() != generation) return;
        (void)ensure_texture(slot, shape);
    }

    void texture_upload(uint32_t slot, TextureSlot& t, uint32_t face, uint32_t level) override {
        GlTexture& g = ensure_texture(slot, t);
        // Nothing to send for a format without GL storage, for a depth renderbuffer, or for a
        // texture that keeps no copy of its data in memory.
        if (!g.name || g.renderbuffer || t.data.empty()) return;
        GlFormat f;
        if (!gl_format(t.format, f)) return;
        // Binding on the scratch unit leaves the units used by draws alone, so unit_names_ stays
        // true without an update.
        select_unit(gl_unit_scratch);
        glBindTexture(g.target, g.name);
        const GLsizei w = static_cast<GLsizei>(t.level_width(level)), h = static_cast<GLsizei>(t.level_height(level));
        const uint8_t* data = t.level_data(face, level);
        // GL numbers the six cube face targets consecutively from positive X, so the face index is
        // simply added.
        const GLenum target = g.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : g.target;
        if (g.target == GL_TEXTURE_3D || g.target == GL_TEXTURE_2D_ARRAY) {
            const GLsizei dd = static_cast<GLsizei>(t.level_depth(level));
            if (f.compressed) {
                // GL demands the exact byte count for compressed data. A 16x16 DXT1 slice is 4x4
                // blocks of 8 bytes, 128 bytes, and this is multiplied by the number of slices or
                // layers.
                const GLsizei bytes = static_cast<GLsizei>(format_pitch(t.format, w) * format_rows(t.format, h) * dd);
                glCompressedTexSubImage3D(target, level, 0, 0, 0, w, h, dd, f.internal, bytes, data);
            } else {
                glTexSubImage3D(target, level, 0, 0, 0, w, h, dd, f.format, f.type, data);
            }
        } else if (f.compressed) {
            const GLsizei bytes = static_cast<GLsizei>(format_pitch(t.format, w) * format_rows(t.format, h));
            glCompressedTexSubImage2D(target, level, 0, 0, w, h, f.internal, bytes, data);
        } else {
            glTexSubImage2D(target, level, 0, 0, w, h, f.format, f.type, data);
        }
    }

    void vertex_buffer_upload(uint32_t slot, BufferSlot& b, uint32_t begin, uint32_t end) override {
        upload_buffer(vbos_[slot], GL_ARRAY_BUFFER, b, begin, end);
    }
    void index_buffer_upload(uint32_t slot, BufferSlot& b, uint32_t begin, uint32_t end) override {
        upload_buffer(ibos_[slot], GL_ELEMENT_ARRAY_BUFFER, b, begin, end);
        // The upload bound this buffer to the index target, which is part of the vertex array
        // object, so the cache has to follow or a later bind could be skipped wrongly.
        element_buffer_ = ibos_[slot];
    }

    // Copies one level from GL back into the slot's memory by attaching it to read_fbo_ and
    // reading pixels. Returns false, leaving the memory untouched, for slots without a texture,
    // without a memory copy, or with a compressed or unknown format, and when GL cannot read from
    // the attachment.
    bool texture_read(uint32_t slot, TextureSlot& t, uint32_t face, uint32_t level) override {
        GlTexture& g = textures_[slot];
        GlFormat f;
        if (!g.name || g.renderbuffer || t.data.empty() || !gl_format(t.format, f) || f.compressed) return false;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
        const GLenum target = g.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : g.target;
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, g.name, static_cast<GLint>(level));
        const bool ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok) {
            // Uses the same format and type as the upload and writes to the same place, so the
            // bytes come back in the layout texture_upload sends.
            glReadPixels(0, 0, static_cast<GLsizei>(t.level_width(level)), static_cast<GLsizei>(t.level_height(level)),
                         f.format, f.type, t.level_data(face, level));
        }
        // Detaches the texture so that read_fbo_ keeps no hold on it once it is deleted.
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, current_fbo_);
        return ok;
    }

    // Returns tightly packed RGBA rows, top row first, because that is how the back buffer is
    // stored. This is the framebuffer's content, so it does not depend on the window's size or on
    // whether it was presented.
    bool read_back_buffer(std::vector<uint8_t>& rgba, uint32_t& width, uint32_t& height) override {
        width = width_;
        height = height_;
        rgba.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back_fbo_);
        glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, current_fbo_);
        return glGetError() == GL_NO_ERROR;
    }

private:
    void drop_texture(GlTexture& t) {
        if (t.name) {
            if (t.renderbuffer) glDeleteRenderbuffers(1, &t.name);
            else glDeleteTextures(1, &t.name);
        }
        t = GlTexture{};
    }

    // Deletes GL objects released on any thread, here on the thread that owns the context.
    void collect_garbage() {
        std::lock_guard<std::mutex> lock(garbage_mutex_);
        // Cleared while holding the lock: a release that comes later waits for the mutex and sets
        // the flag again, so its name is picked up next time.
        garbage_.store(false, std::memory_order_relaxed);
        // A deleted texture leaves its units; the next one under that name must bind again.
        for (GLuint name : dead_textures_) {
            for (GLuint& bound : unit_names_) {
                if (bound == name) bound = 0;
            }
            for (GLuint& wanted : stage_names_) {
                if (wanted == name) wanted = 0;
            }
        }
        for (GLuint name : dead_buffers_) {
            // Deleting a bound buffer unbinds it from the current vertex array. Without this a new
            // index buffer given the same name would be taken as already bound.
            if (element_buffer_ == name) element_buffer_ = 0;
        }
        if (!dead_textures_.empty()) glDeleteTextures(static_cast<GLsizei>(dead_textures_.size()), dead_textures_.data());
        if (!dead_renderbuffers_.empty())
            glDeleteRenderbuffers(static_cast<GLsizei>(dead_renderbuffers_.size()), dead_renderbuffers_.data());
        if (!dead_buffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(dead_buffers_.size()), dead_buffers_.data());
        dead_textures_.clear();
        dead_renderbuffers_.clear();
        dead_buffers_.clear();
    }

    GlTexture& ensure_texture(uint32_t slot, const TextureSlot& t) {
        GlTexture& g = textures_[slot];
        // Storage is made once per slot and reused until texture_destroyed empties the record.
        // Later calls may therefore pass the slot's description without any cost beyond this test.
        if (g.name) return g;
        const GLsizei w = static_cast<GLsizei>(t.width), h = static_cast<GLsizei>(t.height);
        if (t.kind == TextureKind::depth_surface) {
            // Depth surfaces become renderbuffers: they can be attached to a framebuffer but not
            // sampled, so set_stage_texture treats them as no texture.
            glGenRenderbuffers(1, &g.name);
            glBindRenderbuffer(GL_RENDERBUFFER, g.name);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  (t.format == fmt_d16 || t.format == fmt_d16_lockable) ? GL_DEPTH_COMPONENT16
                                                                                       : GL_DEPTH24_STENCIL8,
                                  w, h);
            g.renderbuffer = true;
            return g;
        }
        GlFormat f;
        // The name stays 0 for an unknown format, and callers must check it. The test is repeated
        // at the next call because nothing is remembered.
        if (!gl_format(t.format, f)) return g;
        g.target = t.kind == TextureKind::cube ? GL_TEXTURE_CUBE_MAP
                   : t.kind == TextureKind::volume        ? GL_TEXTURE_3D
                   : t.kind == TextureKind::texture_array ? GL_TEXTURE_2D_ARRAY
                                                          : GL_TEXTURE_2D;
        glGenTextures(1, &g.name);
        select_unit(gl_unit_scratch);
        glBindTexture(g.target, g.name);
        // GL's default maximum level is 1000. A texture with fewer levels than its full chain
        // would then count as incomplete and sample as black under a mipmap filter, so the last
        // level present is named: 3 levels give 2.
        glTexParameteri(g.target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levels - 1));
        glTexParameteriv(g.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
        for (uint32_t face = 0; face < t.faces; ++face) {
            const GLenum target = g.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : g.target;
            // Allocates every level of every face with no data; the contents are undefined until
            // texture_upload or a draw writes them. Allocating all of them now lets uploads
            // replace single levels in any order.
            for (uint32_t l = 0; l < t.levels; ++l) {
                const GLsizei lw = static_cast<GLsizei>(t.level_width(l)), lh = static_cast<GLsizei>(t.level_height(l));
                const GLsizei ld = static_cast<GLsizei>(t.level_depth(l));
                const GLsizei bytes = static_cast<GLsizei>(format_pitch(t.format, lw) * format_rows(t.format, lh) * ld);
                if (g.target == GL_TEXTURE_3D || g.target == GL_TEXTURE_2D_ARRAY) {
                    if (f.compressed) glCompressedTexImage3D(target, l, f.internal, lw, lh, ld, 0, bytes, nullptr);
                    else glTexImage3D(target, l, f.internal, lw, lh, ld, 0, f.format, f.type, nullptr);
                } else if (f.compressed) {
                    glCompressedTexImage2D(target, l, f.internal, lw, lh, 0, bytes, nullptr);
                } else {
                    glTexImage2D(target, l, f.internal, lw, lh, 0, f.format, f.type, nullptr);
                }
            }
        }
        return g;
    }

    // Makes the buffer at its full length on first use, then sends only the bytes from begin up to
    // but not including end. name is a reference into the slot array, so the new name is stored
    // for the draws. The buffer is left bound to target.
    void upload_buffer(GLuint& name, GLenum target, const BufferSlot& b, uint32_t begin, uint32_t end) {
        if (!name) {
            glGenBuffers(1, &name);
            glBindBuffer(target, name);
            glBufferData(target, b.length, nullptr, (b.usage & usage_dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        } else {
            glBindBuffer(target, name);
        }
        glBufferSubData(target, begin, end - begin, b.data.data() + begin);
        // Makes the next draw specify its attributes again instead of trusting the cached set-up.
        if (target == GL_ARRAY_BUFFER) last_attrib_buffer_ = ~0u;
    }

    // Sets all parameters of the stage's sampler object from its state array. Because sampling
    // state lives in the sampler and not in the texture, one texture can be used by two stages
    // with different filters.
    void apply_sampler(uint32_t i, const uint32_t* p) {
        const GLuint sm = samplers_[i];
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, static_cast<GLint>(gl_address(p[samp_addressu])));
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, static_cast<GLint>(gl_address(p[samp_addressv])));
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_R, static_cast<GLint>(gl_address(p[samp_addressw])));
        float border[4];
        argb_to_floats(p[samp_bordercolor], border);
        glSamplerParameterfv(sm, GL_TEXTURE_BORDER_COLOR, border);
        // Filter values above texf_linear count as linear too, for the magnification, minification
        // and mipmap filters alike.
        const bool mag_linear = p[samp_magfilter] >= texf_linear;
        const bool min_linear = p[samp_minfilter] >= texf_linear;
        glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
        // GL has one minification value for both the filter within a level and the one between
        // levels. Without a mipmap filter only the base level is read; linear within and point
        // between levels gives GL_LINEAR_MIPMAP_NEAREST.
        GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
        if (p[samp_mipfilter] == texf_point) min = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        if (p[samp_mipfilter] >= texf_linear) min = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
        glSamplerParameterf(sm, GL_TEXTURE_LOD_BIAS, as_float(p[samp_mipmaplodbias]));
        // The state names the finest level that may be used, which is GL's minimum level of
        // detail: 2 keeps levels 0 and 1 from being sampled.
        glSamplerParameterf(sm, GL_TEXTURE_MIN_LOD, static_cast<float>(p[samp_maxmiplevel]));
    }

    // The stage's texture as the state gives it. It is bound at the first draw whose pixel stage
    // reads the stage: a draw that samples nothing (a depth or stencil pass) binds nothing, and
    // the driver revalidates nothing for it.
    void set_stage_texture(uint32_t i, TextureHandle h) {
        // The kind tells the shaders which of the stage's four units to read: 0 none, 1 2D, 2
        // cube, 3 volume, 4 array. The same numbers are compared in bind_read_stages and passed to
        // the fragment block, so they must change together.
        int kind = 0;
        TextureSlot* t = pools_->texture(h);
        GLuint name = 0;
        // Depth and render surfaces cannot be sampled, so a stage holding one, or a handle that
        // resolves to nothing, counts as empty.
        if (t && t->kind != TextureKind::depth_surface && t->kind != TextureKind::render_surface) {
            GlTexture& g = ensure_texture(render_handle_slot(h.id), *t);
            name = g.name;
            kind = !name                                    ? 0
                   : t->kind == TextureKind::cube          ? 2
                   : t->kind == TextureKind::volume        ? 3
                   : t->kind == TextureKind::texture_array ? 4
                                                           : 1;
        }
        stage_names_[i] = name;
        unbound_stages_ |= 1u << i;
        // A different texture of the same kind needs only a new bind. A different kind changes the
        // fragment block, and through it possibly the shader variant.
        if (stage_kind_[i] != kind) {
            stage_kind_[i] = kind;
            pending_ |= gl_part_fragment_common;
        }
    }

    // Binds the textures of the stages the draw's pixel stage reads that changed since.
    void bind_read_stages() {
        // A fixed-function pixel stage reads the first stages counted in its key, while a pixel
        // program may read any of them. Stages beyond the count keep their bit: with 2 stages read
        // and bits 1 and 3 set, stage 1 is bound now and stage 3 waits for a draw that reads it.
        const int reads = pixel_fixed_ ? fragment_key_.stages : gl_stages;
        for (int i = 0; i < reads && unbound_stages_; ++i) {
            if (!((unbound_stages_ >> i) & 1)) continue;
            unbound_stages_ &= ~(1u << i);
            const int kind = stage_kind_[i];
            const GLuint name = stage_names_[i];
            // The three units of the other kinds are set to 0, so a stage that changes kind does
            // not keep its former texture bound there.
            bind_unit(gl_unit_2d + i, GL_TEXTURE_2D, kind == 1 ? name : 0);
            bind_unit(gl_unit_cube + i, GL_TEXTURE_CUBE_MAP, kind == 2 ? name : 0);
            bind_unit(gl_unit_volume + i, GL_TEXTURE_3D, kind == 3 ? name : 0);
            bind_unit(gl_unit_array + i, GL_TEXTURE_2D_ARRAY, kind == 4 ? name : 0);
        }
    }

    void select_unit(int unit) {
        if (active_unit_ == unit) return;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        active_unit_ = unit;
    }

    // Each unit serves one target, so the name alone tells what is bound.
    void bind_unit(int unit, GLenum target, GLuint name) {
        if (unit_names_[unit] == name) return;
        select_unit(unit);
        glBindTexture(target, name);
        unit_names_[unit] = name;
    }

    void bind_element_buffer(GLuint name) {
        if (element_buffer_ == name) return;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        element_buffer_ = name;
    }

    // Widens the half-open range begin..end to include b..e; an empty addition changes nothing,
    // and an empty range takes on the new one. The result has no gaps: 4..8 joined with 20..24
    // becomes 4..24. The registers between are sent along, which is harmless because they are read
    // from the current state.
    static void add_range(uint32_t& begin, uint32_t& end, uint32_t b, uint32_t e) {
        if (e <= b) return;
        begin = end > begin ? std::min(begin, b) : b;
        end = std::max(end, e);
    }

    // The general fixed-function stages (every switch read from the blocks): what a variant
    // that does not compile falls back to, and what a broken pair of programs draws with.
    bool build_fixed_function() {
        std::string error;
        // A null key asks for the general source, in which no switch is settled at compile time.
        ff_vertex_shader_ = gl_compile_shader(GL_VERTEX_SHADER, gl_fixed_vertex_source(gl_fixed_vertex_defines(nullptr)), error);
        if (ff_vertex_shader_)
            ff_fragment_shader_ =
                gl_compile_shader(GL_FRAGMENT_SHADER, gl_fixed_fragment_source(gl_fixed_fragment_defines(nullptr)), error);
        const GLuint prog = ff_fragment_shader_ ? gl_link_program(ff_vertex_shader_, ff_fragment_shader_, error) : 0;
        if (!prog) {
            platform_log("render: the fixed-function program does not build: %s", one_line(error).c_str());
            return false;
        }
        // Stored like any other pair, so use_program can find it when a link of variants fails,
        // and the destructor deletes it with the rest.
        linked_[pair_key(ff_vertex_shader_, ff_fragment_shader_)] = prog;
        current_program_ = prog;
        return true;
    }

    static std::string one_line(std::string text) {
        for (char& ch : text) {
            if (ch == '\n') ch = ' ';
        }
        return text;
    }

    // Packs two 32-bit numbers into one map key, the vertex part in the high half. It serves both
    // GL shader names and slot numbers; these go into separate containers, so the two uses do not
    // mix.
    static uint64_t pair_key(GLuint vertex, GLuint fragment) { return (static_cast<uint64_t>(vertex) << 32) | fragment; }

    // Which stages the draw runs as programs (registry slots, -1 = fixed function). A pair of
    // slots that did not link runs as the fixed function.
    void choose_stages(int32_t vertex, int32_t pixel) {
        // Adding 1 turns the fixed function's -1 into 0, so vertex slot 3 with a fixed pixel stage
        // gives 4 in the high half and 0 in the low one.
        const uint64_t slots = pair_key(static_cast<GLuint>(vertex + 1), static_cast<GLuint>(pixel + 1));
        if (broken_pairs_.count(slots)) vertex = pixel = -1;
        if (vertex == vertex_slot_ && pixel == pixel_slot_) return;
        vertex_slot_ = vertex;
        pixel_slot_ = pixel;
        // Keeps the pair as asked for, so that use_program can record it as broken if it does not
        // link.
        slots_ = slots;
        vertex_fixed_ = vertex < 0;
        pixel_fixed_ = pixel < 0;
        // The coordinates the vertex variant passes on depend on what the pixel stage reads.
        vertex_key_stale_ = fragment_key_stale_ = true;
    }

    // A compiled variant of a fixed-function stage by key, compiling it at the key's first use;
    // one that does not compile is named once and the general stage serves its key.
    template <class Key>
    GLuint fixed_variant(std::unordered_map<std::string, GLuint>& cache, const Key& key, GLenum type) {
        // The key's raw bytes are the map key, and callers compare keys with memcmp. Equal
        // switches must therefore produce equal bytes, any padding included, or the same variant
        // would be compiled again.
        std::string bytes(reinterpret_cast<const char*>(&key), sizeof key);
        const auto found = cache.find(bytes);
        if (found != cache.end()) return found->second;
        std::string error;
        const bool vertex = type == GL_VERTEX_SHADER;
        GLuint shader = gl_compile_shader(
            type, vertex ? gl_fixed_vertex_source(gl_fixed_vertex_defines(reinterpret_cast<const GlFixedVertexKey*>(&key)))
                         : gl_fixed_fragment_source(
                               gl_fixed_fragment_defines(reinterpret_cast<const GlFixedFragmentKey*>(&key))),
            error);
        ++shader_builds_;
        if (!shader) {
            platform_log("render: a fixed-function %s variant does not compile: %s; the general stage draws instead",
                         vertex ? "vertex" : "pixel", one_line(error).c_str());
            shader = vertex ? ff_vertex_shader_ : ff_fragment_shader_;
        } else {
            variant_shaders_.push_back(shader);
        }
        // The general shader is stored as well when the variant fails, so the failed compile and
        // its message are not repeated for this key.
        cache.emplace(std::move(bytes), shader);
        return shader;
    }

    // The shaders of the draw's two stages: the program's, or the fixed-function variant of the
    // current switches (looked up only when a switch may have changed).
    GLuint fragment_shader() {
        if (!pixel_fixed_) return program_variant();
        if (fragment_key_stale_) {
            fragment_key_stale_ = false;
            // The key is worked out from the filled fragment block, so send_blocks must have run
            // for this draw. A stale mark only means the key may differ; if it turns out equal,
            // the current shader stays.
            const GlFixedFragmentKey key = gl_fixed_fragment_key(fragment_state_.data, colour_written_);
            if (!fragment_shader_ || std::memcmp(&key, &fragment_key_, sizeof key) != 0) {
                // The vertex variant passes on only what the pixel stage reads, so a change in the
                // number of stages or in whether colour is written makes its key out of date too.
                if (key.stages != fragment_key_.stages || key.colour != fragment_key_.colour) vertex_key_stale_ = true;
                fragment_key_ = key;
                fragment_shader_ = fixed_variant(fragment_variants_, key, GL_FRAGMENT_SHADER);
            }
        }
        return fragment_shader_;
    }

    // The pixel program's variant for the switches in the blocks, compiled at the first use of
    // its key; one that does not compile is named once and the general build serves its key.
    GLuint program_variant() {
        // Skips building the key when no switch has changed and the same program is still in use.
        // choose_stages sets the stale mark on every change of stages, so a shader kept from
        // before a switch is checked again.
        if (!fragment_key_stale_ && program_fragment_shader_ && program_variant_slot_ == pixel_slot_)
            return program_fragment_shader_;
        fragment_key_stale_ = false;
        const GlProgramFragmentKey key = gl_program_fragment_key(fragment_state_.data);
        if (program_fragment_shader_ && program_variant_slot_ == pixel_slot_ &&
            std::memcmp(&key, &program_key_, sizeof key) == 0)
            return program_fragment_shader_;
        program_key_ = key;
        program_variant_slot_ = pixel_slot_;
        // The slot number goes in front of the key because one map holds the variants of all pixel
        // programs, and two programs can have equal switches.
        std::string bytes(reinterpret_cast<const char*>(&pixel_slot_), sizeof pixel_slot_);
        bytes.append(reinterpret_cast<const char*>(&key), sizeof key);
        const auto found = program_variants_.find(bytes);
        if (found != program_variants_.end()) return program_fragment_shader_ = found->second;
        const RenderProgramEntry& p = render_program_entry(static_cast<uint32_t>(pixel_slot_));
        std::string error;
        GLuint shader = gl_compile_shader(GL_FRAGMENT_SHADER, gl_program_source(p.kind, p.source, &key), error);
        ++shader_builds_;
        if (!shader) {
            platform_log("render: a variant of pixel program %u does not compile: %s; its general build draws instead",
                         p.number, one_line(error).c_str());
            // The general build from program_build stands in and is cached under this key. It is
            // not added to variant_shaders_, as it is already owned by its slot.
            shader = program_shaders_[pixel_slot_];
        } else {
            variant_shaders_.push_back(shader);
        }
        program_variants_.emplace(std::move(bytes), shader);
        return program_fragment_shader_ = shader;
    }

    GLuint vertex_shader() {
        if (!vertex_fixed_) return program_shaders_[vertex_slot_];
        if (vertex_key_stale_) {
            vertex_key_stale_ = false;
            // With a pixel program the variant passes on all gl_ff_stages coordinate sets and the
            // colours, because what the program reads is not part of the key. With the fixed
            // function it passes on just what the fragment key asks for.
            const GlFixedVertexKey key = gl_fixed_vertex_key(
                vertex_state_.data, pixel_fixed_ ? fragment_key_.stages : gl_ff_stages, !pixel_fixed_ || fragment_key_.colour != 0);
            if (!vertex_shader_ || std::memcmp(&key, &vertex_key_, sizeof key) != 0) {
                vertex_key_ = key;
                vertex_shader_ = fixed_variant(vertex_variants_, key, GL_VERTEX_SHADER);
            }
        }
        return vertex_shader_;
    }

    // Makes the program of the draw's stages current, linking the pair at its first use. False
    // when a pair of programs does not link (named once; the fixed function draws it from then on).
    bool use_program() {
        // The fragment shader must come first: finding it updates fragment_key_ and may mark the
        // vertex key stale, both of which vertex_shader then uses.
        const GLuint fs = fragment_shader();
        const GLuint vs = vertex_shader();
        const uint64_t key = pair_key(vs, fs);
        // Covers the common case of draws in a row with the same shaders, without a map lookup.
        if (key == current_pair_) return true;
        auto found = linked_.find(key);
        GLuint prog = 0;
        if (found != linked_.end()) {
            prog = found->second;
        } else {
            std::string error;
            prog = gl_link_program(vs, fs, error);
            ++shader_builds_;
            current_program_ = 0;  // linking made its program current
            if (!prog && !(vertex_fixed_ && pixel_fixed_)) {
                platform_log("render: programs %u and %u do not link: %s; the fixed-function pipeline draws instead",
                             vertex_fixed_ ? 0 : render_program_entry(static_cast<uint32_t>(vertex_slot_)).number,
                             pixel_fixed_ ? 0 : render_program_entry(static_cast<uint32_t>(pixel_slot_)).number,
                             one_line(error).c_str());
                broken_pairs_.insert(slots_);
                // current_pair_ is left as it was, and draw responds to false by choosing the
                // stages again.
                return false;
            }
            if (!prog) {
                platform_log("render: fixed-function variants do not link: %s; the general stages draw instead",
                             one_line(error).c_str());
                // When both stages are fixed-function there is no program to fall back from, so
                // the general program takes over. It is stored under the variants' key below, so
                // the failed link is tried only once.
                prog = linked_[pair_key(ff_vertex_shader_, ff_fragment_shader_)];
            }
            linked_[key] = prog;
        }
        current_pair_ = key;
        if (prog != current_program_) {
            glUseProgram(prog);
            current_program_ = prog;
        }
        return true;
    }

    // Fills the parts of the blocks the draw's stages read and sends the bytes that changed;
    // what only a stage not in use reads waits until one uses it.
    void send_blocks(const RenderStateBlock& s) {
        if (pending_ & gl_part_vertex_common) gl_fill_vertex_common(vertex_state_, s, clip_control_);
        pending_ &= ~gl_part_vertex_common;
        if (vertex_fixed_ && (pending_ & gl_parts_vertex_fixed)) {
            // These two parts hold switches that select the vertex variant. The other
            // fixed-function vertex parts change values in the block but not the key.
            if (pending_ & (gl_part_vertex_render | gl_part_vertex_lights)) vertex_key_stale_ = true;
            gl_fill_vertex_fixed(vertex_state_, s, pending_ & gl_parts_vertex_fixed, ff_cache_);
            pending_ &= ~gl_parts_vertex_fixed;
        }
        if (pending_ & gl_part_fragment_common) {
            // The kinds of texture per stage are recorded in the block, so set_stage_texture marks
            // this part when a kind changes.
            gl_fill_fragment_common(fragment_state_, s, stage_kind_);
            fragment_key_stale_ = true;
        }
        pending_ &= ~gl_part_fragment_common;
        if (pixel_fixed_ && (pending_ & gl_part_fragment_fixed)) {
            gl_fill_fragment_fixed(fragment_state_, s);
            pending_ &= ~gl_part_fragment_fixed;
            fragment_key_stale_ = true;
        }
        send_image(0, vertex_state_);
        send_image(1, fragment_state_);
        if (!vertex_fixed_ && vc_end_ > vc_begin_) {
            // Registers are 16 bytes each, so a range of 8..12 is sent as 64 bytes at offset 128.
            // The range is emptied only once sent; while the fixed function is in use it keeps
            // growing and goes out at the next draw with a program.
            send_bytes(2, vc_begin_ * 16, (vc_end_ - vc_begin_) * 16, s.vs_constants[vc_begin_]);
            vc_begin_ = vc_end_ = 0;
        }
        if (!pixel_fixed_ && pc_end_ > pc_begin_) {
            send_bytes(3, pc_begin_ * 16, (pc_end_ - pc_begin_) * 16, s.ps_constants[pc_begin_]);
            pc_begin_ = pc_end_ = 0;
        }
    }

    template <class Block>
    void send_image(int buffer, GlBlockImage<Block>& img) {
        // lo and hi bound the bytes changed since the last send. Only that span goes to GL, and
        // clean then marks the image as matching the buffer.
        if (!img.dirty()) return;
        send_bytes(buffer, img.lo, img.hi - img.lo, reinterpret_cast<const uint8_t*>(&img.data) + img.lo);
        img.clean();
    }

    void send_bytes(int buffer, size_t at, size_t bytes, const void* data) {
        glBindBuffer(GL_UNIFORM_BUFFER, uniform_buffers_[buffer]);
        glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    }

    // Binds the framebuffer for the state's colour and depth surfaces. The back buffer with its
    // usual depth uses back_fbo_ as it stands; every other combination is put together on
    // target_fbo_. current_fbo_ is kept so that present and the read-back methods can return to
    // it.
    void bind_targets(const RenderStateBlock& s) {
        const Surface& rt = s.render_target;
        const Surface& ds = s.depth_stencil;
        // back_fbo_ fits only if its depth attachment matches the request. The back buffer with no
        // depth, while back_fbo_ has one attached, therefore goes through target_fbo_.
        if (rt.kind == Surface::Kind::back_buffer && (ds.kind == Surface::Kind::auto_depth ||
                                                      (ds.kind == Surface::Kind::none && !auto_depth_))) {
            current_fbo_ = back_fbo_;
            glBindFramebuffer(GL_FRAMEBUFFER, back_fbo_);
            return;
        }
        current_fbo_ = target_fbo_;
        glBindFramebuffer(GL_FRAMEBUFFER, target_fbo_);
        if (rt.kind == Surface::Kind::back_buffer) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back_color_);
        } else if (TextureSlot* t = pools_->texture(rt.texture)) {
            GlTexture& g = ensure_texture(render_handle_slot(rt.texture.id), *t);
            const GLenum target = g.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + rt.face : g.target;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, g.name, static_cast<GLint>(rt.level));
        }
        GLuint depth = 0;
        GLenum attachment = GL_DEPTH_STENCIL_ATTACHMENT;
        if (ds.kind == Surface::Kind::auto_depth && auto_depth_) {
            depth = back_depth_;
        } else if (TextureSlot* t = ds.kind == Surface::Kind::texture ? pools_->texture(ds.texture) : nullptr) {
            GlTexture& g = ensure_texture(render_handle_slot(ds.texture.id), *t);
            depth = g.name;
            // A 16-bit depth surface has no stencil part, and attaching it as depth and stencil
            // would make the framebuffer incomplete.
            if (t->format == fmt_d16 || t->format == fmt_d16_lockable) attachment = GL_DEPTH_ATTACHMENT;
        }
        // Clears both depth and stencil first. Otherwise a 16-bit surface attached after a
        // combined one would leave the old stencil attachment in place. With depth still 0 the
        // next call simply leaves both empty.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, depth);
        // Logged once only, as an unsupported combination would otherwise be reported at every
        // change of target.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && !warned_fbo_) {
            platform_log("render: render target incomplete");
            warned_fbo_ = true;
        }
    }

    void set_attributes(GLuint vb, size_t base, const DrawCall& d) {
        const VertexLayout& l = d.layout;
        // The vertex array object keeps the pointers, so an identical buffer, offset, stride and
        // layout needs no calls at all. Memory draws profit most: they all use the stream buffer
        // at offset 0.
        if (vb == last_attrib_buffer_ && base == last_attrib_base_ && d.stride == last_attrib_stride_ &&
            std::memcmp(&l, &last_layout_, sizeof l) == 0)
            return;
        last_attrib_buffer_ = vb;
        last_attrib_base_ = base;
        last_attrib_stride_ = d.stride;
        last_layout_ = l;
        glBindBuffer(GL_ARRAY_BUFFER, vb);
        const GLsizei stride = static_cast<GLsizei>(d.stride);
        // Points one attribute at its offset within the vertex. A negative offset means the layout
        // lacks it: the array is switched off and false returned, and the caller then sets the
        // constant value that each vertex reads instead.
        auto ptr = [&](GLuint loc, GLint size, GLenum type, GLboolean norm, int32_t off) {
            if (off < 0) {
                glDisableVertexAttribArray(loc);
                return false;
            }
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, type, norm, stride, reinterpret_cast<const void*>(base + off));
            return true;
        };
        // The position is at offset 0 of the vertex. Pretransformed vertices carry a fourth
        // component.
        ptr(0, l.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, 0);
        // With indexed blending one of the counted entries is not a weight, so 4 gives 3 weights.
        // If none remain, the attribute is switched off; the size is still held within 1..4, which
        // is what GL accepts.
        const uint32_t weights = l.indexed_blend ? l.blend_weights - 1 : l.blend_weights;
        if (!ptr(1, static_cast<GLint>(std::min<uint32_t>(std::max<uint32_t>(weights, 1), 4)), GL_FLOAT, GL_FALSE,
                 weights ? l.weights : -1))
            glVertexAttrib4f(1, 0, 0, 0, 0);
        if (!ptr(3, 3, GL_FLOAT, GL_FALSE, l.normal)) glVertexAttrib4f(3, 0, 0, 0, 0);
        if (!ptr(4, 1, GL_FLOAT, GL_FALSE, l.psize)) glVertexAttrib4f(4, 1, 0, 0, 0);
        // GL_BGRA as the size tells GL that the bytes are in blue, green, red, alpha order, as a
        // packed ARGB colour is stored; GL allows it only with normalised data. A missing diffuse
        // colour reads as opaque white and a missing specular one as 0, so neither alters the
        // lighting or texture result.
        if (!ptr(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, l.diffuse)) glVertexAttrib4f(5, 1, 1, 1, 1);
        if (!ptr(6, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, l.specular)) glVertexAttrib4f(6, 0, 0, 0, 0);
        for (uint32_t i = 0; i < static_cast<uint32_t>(gl_stages); ++i) {
            // A size of 0 stands for the usual two coordinates. Sets the vertex does not have read
            // as 0, 0, 0, 1, and the 1 keeps a divide by the last coordinate harmless.
            if (!ptr(7 + i, static_cast<GLint>(l.tex_size[i] ? l.tex_size[i] : 2), GL_FLOAT, GL_FALSE,
                     i < l.tex_count ? l.tex[i] : -1))
                glVertexAttrib4f(7 + i, 0, 0, 0, 1);
        }
    }

    SDL_Window* window_ = nullptr;
    uint32_t window_id_ = 0;
    SDL_GLContext context_ = nullptr;
    RenderPools* pools_ = nullptr;
    bool clip_control_ = false;
    bool auto_depth_ = true;
    bool warned_fbo_ = false;
    int interval_ = 1;
    uint32_t width_ = 0, height_ = 0;
    GLuint vao_ = 0;
    GLuint back_fbo_ = 0, target_fbo_ = 0, read_fbo_ = 0, back_color_ = 0, back_depth_ = 0, current_fbo_ = 0;
    GLuint samplers_[render_max_texture_stages] = {};
    GLboolean color_mask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    int stage_kind_[gl_stages] = {};
    // The texture each stage has (not yet bound where its bit in unbound_stages_ is set).
    GLuint stage_names_[gl_stages] = {};
    // One bit per stage, set by set_stage_texture and cleared by bind_read_stages once the stage's
    // units are up to date.
    uint32_t unbound_stages_ = 0;
    StreamBuffer stream_vb_, stream_ib_;
    // Programs: the general fixed-function stages, their variants by key, each registered
    // program's shader by slot, and the linked pairs by their two shaders.
    GLuint ff_vertex_shader_ = 0, ff_fragment_shader_ = 0;
    std::unordered_map<std::string, GLuint> vertex_variants_, fragment_variants_, program_variants_;
    std::vector<GLuint> variant_shaders_;
    // General builds by registry slot, 0 where none has compiled. The trailing parentheses zero
    // the array, which the destructor relies on.
    std::unique_ptr<GLuint[]> program_shaders_{new GLuint[render_max_programs]()};
    std::unordered_map<uint64_t, GLuint> linked_;
    std::unordered_set<uint64_t> broken_pairs_;  // pairs of slots (+ 1) that do not link
    // The initial pair matches no real one, so the first draw always looks up its program.
    uint64_t current_pair_ = ~0ull, slots_ = 0;
    GLuint current_program_ = 0;
    // -1 means fixed function, so the start value is -2: even a first draw with both stages fixed
    // then counts as a change in choose_stages.
    int32_t vertex_slot_ = -2, pixel_slot_ = -2;
    bool vertex_fixed_ = true, pixel_fixed_ = true;
    // The variants in use, their keys, and whether a switch may have changed since.
    GlFixedVertexKey vertex_key_{};
    GlFixedFragmentKey fragment_key_{};
    GLuint vertex_shader_ = 0, fragment_shader_ = 0;
    GlProgramFragmentKey program_key_{};
    GLuint program_fragment_shader_ = 0;
    int32_t program_variant_slot_ = -1;
    bool vertex_key_stale_ = true, fragment_key_stale_ = true;
    // Whether the colour write mask lets any channel through.
    bool colour_written_ = true;
    uint64_t shader_builds_ = 0;
    // The blocks, their buffers (vertex state, fragment state, vertex and pixel constants) and
    // what changed since the last draw.
    GLuint uniform_buffers_[4] = {};
    GlBlockImage<GlVertexState> vertex_state_;
    GlBlockImage<GlFragmentState> fragment_state_;
    GlFixedVertexCache ff_cache_;
    // All bits start set, so each block part is filled before the first draw that reads it,
    // whether or not apply marked it.
    uint32_t pending_ = ~0u;
    uint32_t vc_begin_ = 0, vc_end_ = 0, pc_begin_ = 0, pc_end_ = 0;
    // What GL has bound, so that a bind that changes nothing is not issued.
    GLuint unit_names_[gl_unit_scratch + 1] = {};
    // No unit has been selected through select_unit yet, so its first call always reaches GL.
    int active_unit_ = -1;
    GLuint element_buffer_ = 0;
    // No buffer name in use equals this value, so it marks the cached attribute set-up as invalid
    // and forces set_attributes to run in full.
    GLuint last_attrib_buffer_ = ~0u;
    size_t last_attrib_base_ = 0;
    uint32_t last_attrib_stride_ = 0;
    VertexLayout last_layout_;

    std::unique_ptr<GlTexture[]> textures_{new GlTexture[render_max_textures]};
    std::unique_ptr<GLuint[]> vbos_{new GLuint[render_max_vertex_buffers]()};
    std::unique_ptr<GLuint[]> ibos_{new GLuint[render_max_index_buffers]()};
    std::mutex garbage_mutex_;
    std::atomic<bool> garbage_{false};
    // Names waiting for collect_garbage, guarded by garbage_mutex_. Textures, renderbuffers and
    // buffers have separate name spaces in GL and separate delete calls, hence three lists.
    std::vector<GLuint> dead_textures_, dead_renderbuffers_, dead_buffers_;
};

}  // namespace

// The backend comes back without a context or any GL objects; init has to succeed before the
// methods that use GL are called.
std::unique_ptr<RenderBackend> make_gl_render_backend() { return std::make_unique<GlRenderBackend>(); }
