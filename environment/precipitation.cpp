// Precipitation: particles kept in a cube ahead of the camera so that rain,
// hail, snow or suspended matter seem to fill the world, and the air-flow
// streaks that show rising air in red.
#include <cmath>
#include <new>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/world_air.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/random.h"

namespace {

// Streaks are moved at most 25 times a second.
constexpr uint32_t kStreakStepMs = 40;
// A streak's direction and colour are renewed after this long, ms.
constexpr int32_t kStreakLifeMs = 1000;
// Rising air faster than this shows red, m/s.
constexpr float kRisingAir = 0.1f;
// The top byte is alpha, so a streak runs from fully transparent at its start vertex to opaque at
// its end vertex while the hue stays the same.
constexpr uint32_t kRisingTail = 0x00FF0000u, kRisingHead = 0xFFFF0000u;
constexpr uint32_t kOtherTail = 0x000000FFu, kOtherHead = 0xFF0000FFu;
// Particles of a textured system: 341 triangles in 1024 vertices.
constexpr int kParticles = kPrecipTexturedVertices / 3;

// The result covers -1 to 1 with both ends included: a draw of 0 gives 1 and the largest draw
// gives -1.
float random_unit() { return 1.0f - 2.0f * float(msvc_rand()) / float(kMsvcRandMax); }

// Points are local to the cube, spread evenly over [-box, box] on each axis; volume_matrix adds
// the world position later.
Vec3 random_point(float box) { return {box * random_unit(), box * random_unit(), box * random_unit()}; }

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Moves a coordinate that left the cube [c - box, c + box] back in by one edge.
float wrapped(float x, float centre, float box) {
    // Here box is half an edge. With centre 5 and box 20 the cube spans -15 to 25, so 27 becomes
    // -13. Only one edge is added or removed, so a coordinate more than three boxes from the
    // centre is still outside afterwards.
    if (x < centre - box) return x + 2 * box;
    if (x > centre + box) return x - 2 * box;
    return x;
}

}  // namespace

Precipitation::~Precipitation() { precipitation_release(); }

// line_mode must be set before this call and kept until the next one, because it fixes the
// buffer's size and vertex layout, which the update and render methods assume when they cast the
// locked memory. Releasing first makes repeated calls possible without leaking the earlier
// resources.
bool Precipitation::precipitation_create(const char* texture_name) {
    precipitation_release();
    RenderDevice* d = sky_device();
    const SceneProxy& hub = scene_proxy();
    const uint32_t bytes = line_mode ? kPrecipLineVertices * sizeof(SkyColourVertex)
                                     : kPrecipTexturedVertices * sizeof(SkyTexVertex);
    const uint32_t fvf = line_mode ? fvf_xyz | fvf_diffuse : fvf_xyz | fvf_tex1;
    if (!d || !d->create_vertex_buffer(bytes, usage_writeonly, fvf, pool_managed, buffer)) {
        log_failure("creating the precipitation vertex buffer");
        count = 0;  // nothing is drawn from a buffer that does not exist
        return false;
    }
    if (line_mode) {
        if (auto* v = static_cast<SkyColourVertex*>(d->lock(buffer, 0, 0, 0))) {
            for (int i = 0; i < kPrecipLineVertices; i += 2) {
                const Vec3 p = random_point(box_size);
                // Colour 0 is fully transparent, and set_up_streak gives the streak its real
                // colours.
                v[i] = {p.x, p.y, p.z, 0};
                v[i + 1] = {p.x + hub.wind_x, p.y, p.z + hub.wind_z, 0};
            }
            d->unlock(buffer);
        } else {
            log_failure("locking the precipitation vertex buffer");
        }
        // The parentheses zero the array. It has an entry for each vertex, but set_up_streak is
        // given the index of a streak's first vertex, so only even entries are used.
        streak_times = new (std::nothrow) int32_t[kPrecipLineVertices]();
        if (!streak_times) {
            precipitation_release();
            count = 0;
            return false;
        }
        return true;
    }
    if (auto* v = static_cast<SkyTexVertex*>(d->lock(buffer, 0, 0, 0))) {
        static const float kUv[3][2] = {{0.5f, 0}, {1, 1}, {0, 1}};
        // 341 triangles fill 1023 vertices, leaving the last of the 1024 unwritten. The positions
        // are independent random points; an unpaused update keeps each triangle's first vertex and
        // rebuilds the other two around it.
        for (int e = 0; e < kParticles * 3; ++e) {
            const Vec3 p = random_point(box_size);
            v[e] = {p.x, p.y, p.z, kUv[e % 3][0], kUv[e % 3][1]};
        }
        d->unlock(buffer);
    } else {
        log_failure("locking the precipitation vertex buffer");
    }
    // A null name is a valid request for an untextured system, whereas a named texture that fails
    // to load makes the result false.
    if (!texture_name) return true;
    texture = sky_load_texture(texture_name, kTextureKindBrightness);
    return bool(texture);
}

void Precipitation::precipitation_release() {
    sky_release_buffer(buffer);
    sky_release_texture(texture);
    delete[] streak_times;
    // Clearing the pointer lets release run again, as it does when the destructor follows an
    // earlier release.
    streak_times = nullptr;
}

// Only the translation row changes. Vertices are local to the cube, so all particles move with it
// and the buffer need not be locked.
void Precipitation::precipitation_shift(float dx, float dy, float dz) {
    volume_matrix._41 += dx;
    volume_matrix._42 += dy;
    volume_matrix._43 += dz;
}

// Because setting truncates to whole vertices, the value read back can be slightly below the one
// set: 0.3 of 1024 vertices is stored as 307 and read as about 0.2998.
float Precipitation::precipitation_get_intensity() const {
    return float(count) / float(line_mode ? kPrecipLineVertices : kPrecipTexturedVertices);
}

void Precipitation::precipitation_set_intensity(float intensity) {
    const int capacity = line_mode ? kPrecipLineVertices : kPrecipTexturedVertices;
    // Written as a negated comparison so that NaN also ends up here and never reaches the integer
    // conversion below.
    if (!(intensity > 0)) {
        count = 0;
    } else if (intensity >= 1) {
        count = capacity;
    } else {
        // The count need not be a whole number of primitives. With 307 vertices the loops stop
        // after 102 triangles and drawing divides by three, so the odd vertex is ignored.
        count = int32_t(float(capacity) * intensity);
    }
}

// Moves the cube's origin to the target once it is more than box_size away. Subtracting the same
// offset from the vertices cancels the shift: with an offset of 25, an origin at 100 becomes 125
// and a local 10 becomes -15, so the particle stays at 110 in the world. The vertices must come
// from a locked buffer.
void Precipitation::recentre(float* vertices, int floats_per_vertex) {
    const float distance = length3(target_offset);
    if (!(distance > box_size)) return;
    precipitation_shift(target_offset[0], target_offset[1], target_offset[2]);
    // After a small move the particles keep their places in the world; after a jump they move with the cube.
    if (distance < 2 * box_size && vertices) {
        for (int i = 0; i < count; ++i) {
            float* v = vertices + i * floats_per_vertex;
            v[0] -= target_offset[0], v[1] -= target_offset[1], v[2] -= target_offset[2];
        }
    }
    // The origin now sits on the target, so callers that wrap around target_offset afterwards use
    // a centre of zero.
    target_offset[0] = target_offset[1] = target_offset[2] = 0;
}

// v must point at a streak's first vertex, with its second directly behind it. The end is placed
// one second of air movement away from the start, so the streak's own shape stores its velocity,
// which precipitation_update reads back to move it.
void Precipitation::set_up_streak(float* v, int s) {
    const SceneProxy& hub = scene_proxy();
    if (streak_times) streak_times[s] = int32_t(hub.tick);
    float w = 0;
    // The air is sampled in world space, so volume_matrix must already be up to date; the update
    // therefore recentres before it sets up streaks.
    scene_proxy_vertical_air_speed(v[0] + volume_matrix._41, v[1] + volume_matrix._42, v[2] + volume_matrix._43, w);
    // A non-finite speed would be stored in end->y and then spread to both vertices the next time
    // the streak is moved.
    if (!std::isfinite(w)) w = 0;
    const bool rising = w > kRisingAir;
    auto* start = reinterpret_cast<SkyColourVertex*>(v);
    SkyColourVertex* end = start + 1;
    start->colour = rising ? kRisingTail : kOtherTail;
    end->colour = rising ? kRisingHead : kOtherHead;
    end->x = start->x + hub.wind_x;
    end->y = start->y + w;
    end->z = start->z + hub.wind_z;
}

void Precipitation::precipitation_update() {
    const SceneProxy& hub = scene_proxy();
    const App& a = app();
    const Matrix& camera = sky_camera_world(hub);
    // The cube's half edge is one box_size, so looking along an axis with a box of 20 it spans 10
    // to 50 ahead of the camera.
    const float ahead = 1.5f * box_size;
    target_offset[0] = camera._41 - volume_matrix._41 + ahead * camera._31;
    target_offset[1] = camera._42 - volume_matrix._42 + ahead * camera._32;
    target_offset[2] = camera._43 - volume_matrix._43 + ahead * camera._33;
    RenderDevice* d = sky_device();

    if (count == 0 || !buffer || !d) {
        // With nothing to draw, the cube still follows the camera, and the untouched vertices
        // simply travel with it.
        if (length3(target_offset) > box_size) {
            precipitation_shift(target_offset[0], target_offset[1], target_offset[2]);
        }
    } else if (!line_mode) {
        auto* v = static_cast<SkyTexVertex*>(d->lock(buffer, 0, 0, 0));
        if (!v) {
            log_failure("locking the precipitation vertex buffer");
        } else {
            float* f = &v[0].x;
            const int floats = sizeof(SkyTexVertex) / sizeof(float);
            if (a.paused) {
                recentre(f, floats);
                for (int e = 0; e + 2 < count; e += 3) {
                    float* p = &v[e].x;
                    for (int axis = 0; axis < 3; ++axis) {
                        // The shift is zero or one whole edge, taken from the first vertex and
                        // applied to all three, so a triangle crosses the cube without being torn
                        // apart.
                        const float moved = wrapped(p[axis], target_offset[axis], box_size) - p[axis];
                        if (moved != 0) {
                            for (int k = 0; k < 3; ++k) (&v[e + k].x)[axis] += moved;
                        }
                    }
                }
            } else {
                const float dt = hub.frame_time;
                const Vec3 step = hub.camera_above_water ? Vec3(hub.wind_x, -fall_speed, hub.wind_z) * dt
                                                         : Vec3(hub.surface_drift_x, -fall_speed, hub.surface_drift_z) * dt;
                // This is how far the target moved since the last frame. It has to be taken before
                // recentre, which may zero target_offset.
                const Vec3 moved(target_offset[0] - previous_offset[0], target_offset[1] - previous_offset[1],
                                 target_offset[2] - previous_offset[2]);
                const Vec3 side = Vec3(camera._11, camera._12, camera._13) * (0.5f * particle_size);
                const Vec3 up = Vec3(camera._21, camera._22, camera._23) * particle_size;
                // The lower corners are offset by the particle's step and against the camera's
                // movement, which slants and stretches the triangle along its apparent motion.
                // Side and up come from the camera's axes, so it faces the viewer.
                const Vec3 corner1 = step - moved - side - up;
                const Vec3 corner2 = step - moved + side - up;
                recentre(f, floats);
                for (int e = 0; e + 2 < count; e += 3) {
                    SkyTexVertex& p = v[e];
                    // Wrapping comes before the step, so a particle may lie outside by one step
                    // until the next frame. The other corners are derived from this vertex and
                    // need no test of their own.
                    p.x = wrapped(p.x, target_offset[0], box_size) + step.x;
                    p.y = wrapped(p.y, target_offset[1], box_size) + step.y;
                    p.z = wrapped(p.z, target_offset[2], box_size) + step.z;
                    v[e + 1].x = p.x + corner1.x, v[e + 1].y = p.y + corner1.y, v[e + 1].z = p.z + corner1.z;
                    v[e + 2].x = p.x + corner2.x, v[e + 2].y = p.y + corner2.y, v[e + 2].z = p.z + corner2.z;
                }
            }
            d->unlock(buffer);
        }
    } else if (hub.tick - last_update_tick >= kStreakStepMs) {
        float dt = float(hub.tick - last_update_tick) / 1000.0f;
        // After a long gap, say 3 seconds, streaks advance by only 0.1 second instead of jumping.
        if (dt > 0.1f) dt = 0.1f;
        last_update_tick = hub.tick;
        auto* v = static_cast<SkyColourVertex*>(d->lock(buffer, 0, 0, 0));
        if (!v) {
            log_failure("locking the precipitation vertex buffer");
        } else {
            recentre(&v[0].x, sizeof(SkyColourVertex) / sizeof(float));
            const float m = a.paused ? 0.0f : dt * hub.sim_rate;
            for (int s = 0; s + 1 < count; s += 2) {
                SkyColourVertex& start = v[s];
                SkyColourVertex& end = v[s + 1];
                // The difference is read as signed because precipitation_fill_streaks stamps times
                // in the future. A stamp 600 ms ahead gives -600, which is not yet due, where an
                // unsigned value would look very old.
                if (streak_times && int32_t(hub.tick - uint32_t(streak_times[s])) > kStreakLifeMs) {
                    set_up_streak(&start.x, s);
                }
                const Vec3 dv((end.x - start.x) * m, (end.y - start.y) * m, (end.z - start.z) * m);
                start.x += dv.x, start.y += dv.y, start.z += dv.z;
                end.x += dv.x, end.y += dv.y, end.z += dv.z;
                // Two tests per axis, low face then high face. The coordinate is read afresh each
                // time, so a replacement point is itself checked by the remaining tests.
                for (int test = 0; test < 6; ++test) {
                    const int axis = test / 2;
                    const float x = (&start.x)[axis], c = target_offset[axis];
                    const bool out = test % 2 == 0 ? x < c - box_size : x > c + box_size;
                    if (!out) continue;
                    const Vec3 p = random_point(box_size);
                    start.x = p.x, start.y = p.y, start.z = p.z;
                    set_up_streak(&start.x, s);
                }
            }
            d->unlock(buffer);
        }
    }
    // Saved after any recentring, so the next frame's difference is measured from the cube's
    // current origin.
    previous_offset[0] = target_offset[0];
    previous_offset[1] = target_offset[1];
    previous_offset[2] = target_offset[2];
}

// With regenerate false the streaks keep their places and only take new directions and colours
// from the present wind.
void Precipitation::precipitation_fill_streaks(bool regenerate) {
    RenderDevice* d = sky_device();
    if (!line_mode || !d || !buffer) return;
    auto* v = static_cast<SkyColourVertex*>(d->lock(buffer, 0, 0, 0));
    if (!v) return;
    const SceneProxy& hub = scene_proxy();
    for (int s = 0; s + 1 < count; s += 2) {
        if (regenerate) {
            const Vec3 p = random_point(box_size);
            v[s].x = p.x, v[s].y = p.y, v[s].z = p.z;
        }
        // This stamps the current tick, so it must run before the spread-out time is written over
        // it.
        set_up_streak(&v[s].x, s);
        // Spread the first refreshes over one to two seconds.
        if (streak_times) streak_times[s] = int32_t(uint32_t(msvc_rand() % 1000) + hub.tick);
    }
    d->unlock(buffer);
}

void Precipitation::precipitation_render() {
    RenderDevice* d = sky_device();
    if (count <= 0 || !d || !buffer) return;
    const SceneProxy& hub = scene_proxy();
    const App& a = app();
    d->set_transform(transform_world, volume_matrix);
    if (line_mode) {
        // Depth writes are off so that the partly transparent streaks do not hide what is drawn
        // after them.
        d->set_render_state(rs_zwriteenable, 0);
        d->set_render_state(rs_lighting, 0);
        d->set_texture(0, TextureHandle{});
        d->set_material(hub.materials[0]);
        d->set_stream_source(0, buffer, 0, sizeof(SkyColourVertex));
        d->set_fvf(fvf_xyz | fvf_diffuse);
        (void)d->draw_primitive(prim_line_list, 0, uint32_t(count / 2));
        d->set_render_state(rs_zwriteenable, 1);
        d->set_render_state(rs_lighting, 1);
        return;
    }
    if (hub.camera_near_projection) d->set_transform(transform_projection, *hub.camera_near_projection);
    // Without a depth test the particles cover whatever has already been drawn.
    d->set_render_state(rs_zenable, zb_false);
    d->set_render_state(rs_cullmode, cull_none);
    const Light* sun = static_cast<const Light*>(hub.sun_light);
    // These vertices carry neither normal nor colour, so brightness comes from the ambient term,
    // which is full white when there is no sun.
    d->set_render_state(rs_ambient, sun ? color_from_floats(sun->ambient.r, sun->ambient.g, sun->ambient.b, 1)
                                        : 0xFFFFFFFFu);
    d->set_texture(0, texture);
    d->set_material(hub.materials[0]);
    d->set_stream_source(0, buffer, 0, sizeof(SkyTexVertex));
    d->set_fvf(fvf_xyz | fvf_tex1);
    (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(count / 3));
    // States return to fixed values, not to those found on entry, and the world transform stays
    // set to the cube's.
    d->set_render_state(rs_zenable, zb_true);
    d->set_render_state(rs_cullmode, uint32_t(a.cull_mode));
    d->set_render_state(rs_ambient, 0);
    if (hub.camera_projection) d->set_transform(transform_projection, *hub.camera_projection);
}
