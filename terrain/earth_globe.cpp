// The planet seen from high above: the part of the globe in view from the
// camera (a cap of latitude and longitude steps), drawn at a reduced scale so
// that its horizon stays inside the far plane, with a ring of atmosphere
// around the horizon.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/texture_load.h"
#include "platform/render_programs.h"
#include "scene/gui/loading_screen.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

constexpr float kHalfPi = 0.5f * kPi;
// The horizon lies this far inside the far plane, metres.
constexpr float kHorizonMargin = 10000.0f;
// The mesh follows the camera at most this often, ms.
constexpr uint32_t kRebuildInterval = 1000;
// Two bands of 72 segments at 6 vertices each make 864 vertices, which kHaloVertexCapacity must be
// able to hold.
constexpr int32_t kHaloSegments = 72;

// The halo's three rings: radius factor, height and colour.
struct HaloRing {
    // Both are factors, not metres: halo_world multiplies the radius by that of the horizon circle
    // and the height by 0.02 of the scaled globe radius.
    float radius, height;
    uint32_t colour;
};
// Ordered from the inside out, because globe_build_halo joins each ring to the one after it.
// Alpha, the high byte, falls from FF through A0 to 00 at the outer edge.
constexpr HaloRing kHaloRings[3] = {
    {0.99f, -0.01f, 0xFFACD3EAu},
    {1.01f, 0.5f, 0xA02A5499u},
    {1.05f, 1.0f, 0x00000080u},
};

// The earth images in loading order: the loading text, the file, and whether
// it becomes the bump texture.
struct EarthImage {
    const char* text;
    const char* file;
    // A pointer to member, so that one constant table can drive the loading loop for whichever
    // object runs it.
    TextureHandle EarthGlobeObject::*slot;
    bool bump;
};
constexpr EarthImage kEarthImages[] = {
    {"Loading Earth Texture", "graphics\\earth_text.jpg", &EarthGlobeObject::earth_text, false},
    {"Loading Earth Mask", "graphics\\earth_mask.jpg", &EarthGlobeObject::earth_mask, false},
    {"Loading Earth Night", "graphics\\earth_night.jpg", &EarthGlobeObject::earth_night, false},
    {"Loading Earth Clouds", "graphics\\earth_clouds.jpg", &EarthGlobeObject::earth_clouds, false},
    {"Loading Earth DTM", "graphics\\earth_dtm.jpg", &EarthGlobeObject::earth_dtm, true},
    {"Loading Earth Ripples", "graphics\\earth_ripples.jpg", &EarthGlobeObject::earth_ripples, false},
    {"Loading Earth Clouds", "graphics\\earth_smoke.jpg", &EarthGlobeObject::earth_smoke, false},
};

// The sun's direction; straight down without a sky.
Vec3 sun_direction() {
    // The proxy holds the light without its type; when set, it must point at a Light.
    const SceneProxy& p = scene_proxy();
    return p.sun_light ? static_cast<const Light*>(p.sun_light)->direction : Vec3{0, -1, 0};
}

// Empties the handle after releasing it, so a second call does nothing. Without a device the
// handle is simply forgotten.
template <class V>
void release(RenderDevice* d, V& handle) {
    if (d && handle) d->release(handle);
    handle = V{};
}

// A point of the sphere of radius s at latitude phi, longitude lambda (radians).
void sphere_point(float s, float phi, float lambda, GlobeVertex& o) {
    // The poles lie on the z axis and longitude 0 points along +y. The normal is the position
    // itself, of length s rather than 1, which is why earth_globe_render switches on the
    // normalising of normals.
    o.x = o.nx = s * std::cos(phi) * std::sin(lambda);
    o.y = o.ny = s * std::cos(phi) * std::cos(lambda);
    o.z = o.nz = s * std::sin(phi);
}

}  // namespace

// Called twice for a mesh: with a null `out` for the measurements alone, then with the locked
// buffer. `out` must hold 24 * n * n vertices, from (2n) * (2n) quads of 6. A camera position that
// is not finite returns the default cap and writes nothing.
GlobeCap globe_build_cap(float altitude, float longitude, float latitude, float far_distance, GlobeVertex* out) {
    const float r = kGlobeEarthRadius;
    GlobeCap cap;
    if (!std::isfinite(altitude) || !std::isfinite(longitude) || !std::isfinite(latitude)) return cap;
    // A camera below sea level counts as equally far above it, so d is never less than r.
    const float d = std::fabs(altitude) + r;
    cap.centre_distance = d;
    // The sight line touches the globe at a right angle to the radius there, so Pythagoras gives
    // its length. With d = 2r it is 1.732r, and the cap reaches 60 degrees from the point below
    // the camera.
    cap.horizon_length = std::sqrt(std::max(0.0f, d * d - r * r));
    cap.cap_angle = std::atan2(cap.horizon_length, r);
    // The nearer the camera, the finer the mesh: 24 steps each way at sea level, 15 at d = 4r, and
    // not below 6 far out, all subject to kGlobeMaxHalf.
    const int32_t n = std::min(kGlobeMaxHalf, int32_t(std::sqrt(r / std::max(d, r)) * 18 + 6));
    cap.n = n;
    // Shrinks the horizon's distance to the far plane less the margin: a far plane at 100000 and a
    // horizon at 1000000 give 0.09. At altitude 0 the horizon length is 0, so the divisor is held
    // at 1.
    cap.scale = (far_distance - kHorizonMargin) / std::max(1.0f, cap.horizon_length);
    if (!out) return cap;

    const float step_phi = cap.cap_angle / float(n);
    const float phi0 = latitude / kDegreesPerRadian, lambda0 = longitude / kDegreesPerRadian;
    const float phi_min = phi0 - float(n) * step_phi, phi_max = phi0 + float(n) * step_phi;
    float step_lambda;
    if (phi_min < -kHalfPi || phi_max > kHalfPi) {
        // The 2n steps of pi / n make up the full 360 degrees, since each meridian meets at the
        // pole.
        step_lambda = kPi / float(n);  // a pole in view: the whole circle
    } else {
        // Meridians draw together towards the poles, so the row nearest a pole needs the widest
        // step. With latitude steps of 1 degree and an edge at 60 degrees the step is 2 degrees.
        // The second limit keeps the whole span within half a circle, or 3.75 degrees a step for n
        // = 24.
        const float c = std::max(0.01f, std::min(std::cos(phi_min), std::cos(phi_max)));
        step_lambda = std::min(step_phi / c, kHalfPi / float(n));
    }
    const float lambda_min = lambda0 - float(n) * step_lambda;
    const float s = cap.scale * r;

    constexpr int32_t kSide = 2 * kGlobeMaxHalf + 1;
    // Sized for the largest n and kept on the stack; the limit on n above is what keeps the
    // indices inside.
    GlobeVertex grid[kSide][kSide];
    bool valid[kSide];
    float phi = phi_min;
    for (int32_t i = 0; i <= 2 * n; ++i, phi += step_phi) {
        // Rows past a pole are pulled back onto it and marked invalid, so that a strip crossing
        // the pole still closes there.
        const float phi_c = std::clamp(phi, -kHalfPi, kHalfPi);
        valid[i] = phi_c == phi;
        const float v = 0.5f - phi_c / kPi;
        for (int32_t j = 0; j <= 2 * n; ++j) {
            const float lambda = lambda_min + float(j) * step_lambda;
            GlobeVertex& g = grid[i][j];
            sphere_point(s, phi_c, lambda, g);
            // The longitude is not wrapped: 190 degrees gives u = 1.028. Wrapping it would make u
            // jump back inside a quad and squeeze the whole image into it.
            g.u = lambda / (2 * kPi) + 0.5f;
            g.v = v;
        }
    }
    int32_t written = 0;
    for (int32_t i = 0; i < 2 * n; ++i) {
        // A strip with both rows beyond the pole has collapsed to a point; one valid row is enough
        // to keep it.
        if (!valid[i] && !valid[i + 1]) continue;
        for (int32_t j = 0; j < 2 * n; ++j) {
            // The two triangles share a diagonal and turn the same way, so culling treats them
            // alike. Vertices are repeated because the draw uses no index buffer.
            const GlobeVertex quad[6] = {grid[i][j],         grid[i + 1][j], grid[i][j + 1],
                                         grid[i + 1][j + 1], grid[i][j + 1], grid[i + 1][j]};
            std::copy(quad, quad + 6, out + written);
            written += 6;
            cap.triangles += 2;
        }
    }
    return cap;
}

// Builds the rings flat about the y axis at unit size and returns the number of vertices written.
// The shape does not depend on the camera, so it is filled once and only halo_world changes.
int32_t globe_build_halo(HaloVertex* out) {
    int32_t count = 0;
    const float d = 2 * kPi / float(kHaloSegments);
    const auto put = [&](const HaloRing& ring, float angle) {
        out[count++] = HaloVertex{std::cos(angle) * ring.radius, ring.height, std::sin(angle) * ring.radius,
                                  ring.colour};
    };
    for (int b = 0; b < 2; ++b)
        for (int32_t a = 0; a < kHaloSegments; ++a) {
            const float angle = float(a) * d;
            const HaloRing &in = kHaloRings[b], &outer = kHaloRings[b + 1];
            put(in, angle);
            put(outer, angle);
            put(in, angle + d);
            put(outer, angle + d);
            put(in, angle + d);
            put(outer, angle);
        }
    return count;
}

// ---- EarthGlobeObject ----

EarthGlobeObject::~EarthGlobeObject() { earth_globe_release(); }

// Releasing first lets this be called again for a new device. It also clears the built and loaded
// flags, so the next earth_globe_update loads the images and builds the mesh.
void EarthGlobeObject::earth_globe_create_device_objects() {
    RenderDevice* d = app().device.get();
    earth_globe_release();
    if (!d) return;
    if (!d->create_vertex_buffer(kGlobeVertexCapacity * sizeof(GlobeVertex), 0, kGlobeVertexFvf, pool_managed,
                                 globe_vertices) ||
        !d->create_vertex_buffer(kHaloVertexCapacity * sizeof(HaloVertex), 0, kHaloVertexFvf, pool_managed,
                                 halo_vertices)) {
        log_failure("creating the globe vertex buffers");
        return;
    }
    // If the lock fails the count stays 0, and earth_globe_render_halo then draws nothing.
    if (auto* v = static_cast<HaloVertex*>(d->lock(halo_vertices, 0, 0, 0))) {
        halo_vertex_count = globe_build_halo(v);
        d->unlock(halo_vertices);
    }
    globe_vertex_program = runnable_program(d, kGlobeVertexProgram);
    halo_vertex_program = runnable_program(d, kHaloVertexProgram);
    globe_pixel_program = runnable_program(d, kGlobePixelProgram);
}

void EarthGlobeObject::earth_globe_load_textures() {
    RenderDevice* d = app().device.get();
    SceneProxy& p = scene_proxy();
    LoadingScreen& screen = *neighbours().loading_screen;
    screen.loading_begin();
    ImageLoadOptions full_chain;
    full_chain.levels = 0;
    for (const EarthImage& image : kEarthImages) {
        print_message_literal(p, image.text);
        print_message_literal(p, image.file);
        TextureHandle& slot = this->*image.slot;
        // A reload must give up the old texture before its handle is overwritten.
        release(d, slot);
        const bool ok = image.bump ? load_bump_map(d, image.file, slot, false, false)
                                   : load_texture_file(d, image.file, full_chain, slot);
        if (!ok) log_printf("Failed to load %s", image.file);
    }
    // Set even when an image failed, so a missing file is logged once rather than tried at each
    // update. earth_globe_release clears it.
    textures_loaded = true;
    screen.loading_end();
}

void EarthGlobeObject::earth_globe_update() {
    if (!textures_loaded) earth_globe_load_textures();
    const uint32_t now = scene_proxy().tick;
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFF00 to 0x00000200 is
    // 768 ms, still within the interval.
    if (!built || now - last_build_tick > kRebuildInterval) earth_globe_build_mesh();
}

// The measurements are stored before the buffer is touched, because the halo needs them too. If
// the buffer cannot be locked, the previous mesh and its triangle count remain, and the next
// attempt waits for the interval.
void EarthGlobeObject::earth_globe_build_mesh() {
    RenderDevice* d = app().device.get();
    const SceneProxy& p = scene_proxy();
    const GlobeCap cap = globe_build_cap(p.camera_altitude, p.camera_longitude, p.camera_latitude, p.far_limit, nullptr);
    centre_distance = cap.centre_distance;
    horizon_length = cap.horizon_length;
    cap_angle = cap.cap_angle;
    globe_scale = cap.scale;
    scaled_radius = globe_scale * earth_radius;
    last_build_tick = p.tick;
    built = true;
    if (!d || !globe_vertices) return;
    auto* v = static_cast<GlobeVertex*>(d->lock(globe_vertices, 0, 0, 0));
    if (!v) return;
    triangle_count = globe_build_cap(p.camera_altitude, p.camera_longitude, p.camera_latitude, p.far_limit, v).triangles;
    d->unlock(globe_vertices);
}

// Uses globe_world, so earth_globe_render must set that first. The register numbers are a contract
// with the globe's vertex and pixel programs.
void EarthGlobeObject::earth_globe_begin_shader_pass() {
    RenderDevice& d = *app().device;
    const SceneProxy& p = scene_proxy();
    const Matrix view = p.camera_view ? *p.camera_view : Matrix();
    const Matrix projection = p.camera_projection ? *p.camera_projection : Matrix();
    const Matrix wv = globe_world * view;
    const float s = globe_scale, alt = p.camera_altitude;
    set_vertex_matrix_constants(d, 0, wv * projection);
    // The altitude is floored so that the haze term stays finite on the ground.
    const float haze_span = std::max(1.0f, s * horizon_length - s * alt);
    set_vertex_vector_constant(d, 7, s * alt, 1 / haze_span, 5 / std::max(1.0f, scaled_radius), 0);
    set_vertex_matrix_constants(d, 8, wv);
    const Vec3 l = sun_direction();
    // Transformed as a direction, so the camera's position has no part in it.
    const Vec3 lv = vec3_normalize(vec3_transform_normal(l, view));
    // Falls evenly from 0.35 at sea level to 0 at a tenth of the earth's radius.
    const float k = 3.5f * std::max(0.0f, 0.1f - alt / earth_radius);
    // The light's y is negative while the sun is up. With k = 0.35, a y of -1 gives the full 0.35,
    // 0.2 gives 0.15, and from 0.35 upwards the term is 0.
    set_pixel_vector_constant(d, 4, lv.x, lv.y, lv.z, std::max(0.0f, std::min(k, k - l.y)));
    set_pixel_vector_constant(d, 5, 0.001f * std::clamp(-l.x, -1.0f, 1.0f), 0.001f * std::clamp(l.y, -1.0f, 1.0f), 0, 0);
    d.set_vertex_shader(globe_vertex_program);
    d.set_pixel_shader(globe_pixel_program);
}

void EarthGlobeObject::earth_globe_end_shader_pass() {
    RenderDevice& d = *app().device;
    d.set_vertex_shader(0);
    d.set_pixel_shader(0);
}

void EarthGlobeObject::earth_globe_render() {
    RenderDevice* d = app().device.get();
    const SceneProxy& p = scene_proxy();
    if (!d || !globe_vertices || triangle_count == 0) return;
    const float lambda0 = p.camera_longitude / kDegreesPerRadian, phi0 = p.camera_latitude / kDegreesPerRadian;
    // Taken afresh for each draw, since the mesh and its scale may be up to a second old while the
    // camera climbs or sinks.
    centre_distance = std::fabs(p.camera_altitude) + earth_radius;
    const Vec3 c = camera_position(p);
    // The two rotations bring the camera's own latitude and longitude to the top of the globe, at
    // +y. The centre then goes below the camera by the scaled distance, so at scale 0.09 and
    // altitude 10000 the surface lies 900 beneath. Shrinking everything about the eye leaves the
    // picture unchanged.
    globe_world = matrix_rotation_z(lambda0) * matrix_rotation_x(-phi0) *
                  matrix_translation(c.x, c.y - globe_scale * centre_distance, c.z);
    d->set_transform(transform_world, globe_world);
    d->set_render_state(rs_normalizenormals, 1);
    d->set_render_state(rs_fogenable, 0);
    earth_globe_begin_shader_pass();
    d->set_material(p.materials[0]);
    // The order must match the samplers of the pixel program, with the day image first for the
    // fixed-function case.
    const TextureHandle stages[7] = {earth_text, earth_dtm, earth_night, earth_clouds,
                                     earth_smoke, earth_ripples, earth_mask};
    // Without the pixel program the fixed-function stages show the day colour alone.
    const int32_t bound = globe_pixel_program ? 7 : 1;
    for (int32_t i = 0; i < bound; ++i) d->set_texture(uint32_t(i), stages[i]);
    d->set_stream_source(0, globe_vertices, 0, sizeof(GlobeVertex));
    d->set_fvf(kGlobeVertexFvf);
    (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(triangle_count));
    earth_globe_end_shader_pass();
    // Later draws must not inherit the extra stages; stage 0 stays bound.
    for (int32_t i = 1; i < bound; ++i) d->set_texture(uint32_t(i), TextureHandle{});
    d->set_render_state(rs_normalizenormals, 0);
    d->set_render_state(rs_fogenable, 1);
}

// Reads centre_distance and globe_world as earth_globe_render leaves them, so it belongs after
// that call.
void EarthGlobeObject::earth_globe_render_halo() {
    RenderDevice* d = app().device.get();
    const App& a = app();
    const SceneProxy& p = scene_proxy();
    if (!d || !halo_vertices || halo_vertex_count == 0 || !built) return;
    const float s = globe_scale;
    // The horizon is a circle of radius sin(cap_angle), lying y0 below the camera. With the centre
    // 2 radii away the angle is 60 degrees, giving 0.866 and 1.5 scaled radii.
    const float r = std::sin(cap_angle) * scaled_radius;
    const float y0 = (centre_distance - std::cos(cap_angle) * earth_radius) * s;
    const Vec3 c = camera_position(p);
    halo_world = matrix_scaling(r, 0.02f * scaled_radius, r) * matrix_translation(c.x, c.y - y0, c.z);
    d->set_transform(transform_world, halo_world);
    const Matrix view = p.camera_view ? *p.camera_view : Matrix();
    const Matrix projection = p.camera_projection ? *p.camera_projection : Matrix();
    set_vertex_matrix_constants(*d, 0, halo_world * view * projection);
    set_vertex_vector_constant(*d, 4, globe_world._41, globe_world._42, globe_world._43, 0);
    const Vec3 l = sun_direction();
    // The same fade as for the globe but steeper: 1 at sea level, 0.5 at a twentieth of the
    // earth's radius, 0 from a tenth.
    const float k2 = 10 * std::max(0.0f, 0.1f - p.camera_altitude / earth_radius);
    set_vertex_vector_constant(*d, 5, l.x, l.y, l.z, std::max(0.0f, std::min(k2, k2 - l.y)));
    set_vertex_matrix_constants(*d, 8, halo_world);
    d->set_vertex_shader(halo_vertex_program);
    // With depth off the halo is neither hidden by what is there nor recorded, so anything drawn
    // later covers it.
    d->set_render_state(rs_zenable, zb_false);
    d->set_render_state(rs_lighting, 0);
    d->set_render_state(rs_fogenable, 0);
    d->set_render_state(rs_cullmode, cull_none);
    d->set_material(p.materials[0]);
    d->set_texture(0, TextureHandle{});
    d->set_stream_source(0, halo_vertices, 0, sizeof(HaloVertex));
    d->set_fvf(kHaloVertexFvf);
    (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(halo_vertex_count / 3));
    d->set_render_state(rs_zenable, zb_true);
    d->set_render_state(rs_lighting, 1);
    d->set_render_state(rs_fogenable, 1);
    // Culling returns to the application's setting, the other states to fixed values.
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_vertex_shader(0);
}

// Serves the destructor and the re-creation alike. Clearing the counts and flags stops both draws
// until the buffers and the mesh exist again.
void EarthGlobeObject::earth_globe_release() {
    RenderDevice* d = app().device.get();
    release(d, globe_vertices);
    release(d, halo_vertices);
    release(d, earth_dtm);
    release(d, earth_mask);
    release(d, earth_night);
    release(d, earth_clouds);
    release(d, earth_text);
    release(d, earth_ripples);
    release(d, earth_smoke);
    globe_vertex_program = halo_vertex_program = globe_pixel_program = 0;
    textures_loaded = false;
    built = false;
    triangle_count = halo_vertex_count = 0;
}

// The caller owns the object, which holds no buffers until earth_globe_create_device_objects runs.
EarthGlobe* earth_globe_construct() { return new EarthGlobeObject; }
