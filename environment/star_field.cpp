// The star field: textured quads on a sphere around the camera, read from
// the star map, turned with the sky and clipped at the camera's horizontal
// plane near the ground.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "environment/sky_local.h"
#include "platform/checked_number.h"
#include "platform/fault_lines.h"
#include "platform/files.h"
#include "platform/math3d.h"

namespace {

// Largest star size taken from a star map (a 640 m quad on the sphere).
constexpr float kMaxStarSize = 100.0f;
// A star map of 2048 records is some 60 KB; larger files are not read.
constexpr size_t kStarMapMaxBytes = 4 << 20;

}  // namespace

// The text is a count followed by triples of size, first angle and second angle, separated as
// KeyFileCursor splits tokens. Returns how many records were stored in out, never more than
// capacity; empty text gives 0.
int star_map_parse(const char* text, size_t length, StarRecord* out, int capacity) {
    KeyFileCursor in(text, length);
    char count[kKeyFileTokenSize];
    if (!in.next_token(count)) return 0;  // the count is not used: the records are counted as read
    int n = 0;
    FaultLines faults("star_map.txt");
    // The capacity test comes before any read, so out[n] stays inside the caller's array. Refused
    // records do not use up capacity, because n grows only when one is stored.
    while (n < capacity) {
        // A record is three numbers; one that is refused drops the record, a token that is no number ends the map.
        char tokens[3][kKeyFileTokenSize];
        // A map that stops in the middle of a triple loses only that unfinished record; those
        // already stored are kept.
        if (!in.next_token(tokens[0]) || !in.next_token(tokens[1]) || !in.next_token(tokens[2])) break;
        double v[3];
        bool numbers = true;
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            v[i] = std::strtod(tokens[i], &end);
            // The number must use up its whole token: "1.5" passes, while "1.5x" leaves end on the
            // x and ends the map.
            numbers = numbers && end != tokens[i] && *end == 0;
        }
        if (!numbers) break;
        StarRecord r;
        constexpr OutOfRange refuse = OutOfRange::refuse;
        if (take_float_in_range(v[0], 0, kMaxStarSize, r.size, "star_map.txt size", refuse, &faults) &&
            take_float_in_range(v[1], -360, 360, r.first_angle, "star_map.txt angle", refuse, &faults) &&
            take_float_in_range(v[2], -360, 360, r.second_angle, "star_map.txt angle", refuse, &faults)) {
            out[n++] = r;
        }
    }
    return n;
}

StarField::StarField() {
    // White until star_field_set_colour is called, so a freshly made field shows its texture
    // untinted.
    material.diffuse = material.ambient = ColorValue{1, 1, 1, 1};
}

StarField::~StarField() { star_field_release(); }

bool StarField::star_field_load(const char* path) {
    // Releasing first lets the field be loaded again without leaking the old buffer and texture,
    // and leaves the counts at zero if a later step fails.
    star_field_release();
    RenderDevice* d = sky_device();
    if (!d) return false;
    if (!d->create_vertex_buffer(kStarMapMax * 6 * sizeof(SkyTexVertex), usage_writeonly, fvf_xyz | fvf_tex1,
                                 pool_managed, buffer)) {
        log_failure("creating the star vertex buffer");
        return false;
    }
    auto* v = static_cast<SkyTexVertex*>(d->lock(buffer, 0, 0, 0));
    if (!v) return true;
    std::vector<uint8_t> bytes;
    star_count = 0;
    // An unreadable map leaves star_count at 0; the load still succeeds and star_field_render then
    // has nothing to draw.
    if (read_file(path, bytes, kStarMapMaxBytes)) {
        // The parser's capacity is the same kStarMapMax that sized the vertex buffer, which keeps
        // the writes at v + 6 * i within the lock.
        std::vector<StarRecord> records(kStarMapMax);
        star_count = star_map_parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), records.data(),
                                    kStarMapMax);
        for (int i = 0; i < star_count; ++i) {
            const StarRecord& r = records[size_t(i)];
            const Matrix rot = matrix_rotation_yaw_pitch_roll(-r.first_angle * kRadiansPerDegree,
                                                              -r.second_angle * kRadiansPerDegree, 0);
            const Vec3 x(rot._11, rot._12, rot._13), y(rot._21, rot._22, rot._23), z(rot._31, rot._32, rot._33);
            const float s = r.size * radius * size_factor;
            // The star sits where the turned z axis meets the sphere, with the turned x and y axes
            // as its sides, so the quad is square to the line from the centre. Its side grows with
            // radius, which keeps the apparent size the same for any radius.
            const Vec3 c = z * radius, u = x * s, w = y * s;
            const Vec3 p0 = c - (u + w) / 2;
            const Vec3 p1 = p0 + u, p2 = p0 + u + w, p3 = p0 + w;
            SkyTexVertex* q = v + 6 * i;
            q[0] = {p0.x, p0.y, p0.z, 0, 0};
            q[1] = {p1.x, p1.y, p1.z, 1, 0};
            q[2] = {p2.x, p2.y, p2.z, 1, 1};
            q[3] = {p3.x, p3.y, p3.z, 0, 1};
            q[4] = {p2.x, p2.y, p2.z, 1, 1};
            q[5] = {p0.x, p0.y, p0.z, 0, 0};
        }
    }
    d->unlock(buffer);
    // With 2000 stars read and a draw_limit of 500 this gives 3000 vertices. sky_set_visible_stars
    // repeats the sum when the limit changes, so the two must agree.
    vertices_to_draw = 6 * (star_count < draw_limit ? star_count : draw_limit);
    texture = sky_load_texture("graphics\\star.dds", kTextureKindPlain);
    return true;
}

void StarField::star_field_render() {
    RenderDevice* d = sky_device();
    if (!visible || !d || !buffer || vertices_to_draw <= 0) return;
    const SceneProxy& hub = scene_proxy();
    const Matrix& camera = sky_camera_world(hub);
    Matrix m = world;
    // Only the translation is replaced: the sky's rotation stays, and the stars keep their
    // distance however far the camera travels.
    m._41 = camera._41, m._42 = camera._42, m._43 = camera._43;
    d->set_transform(transform_world, m);
    // The two triangles of a quad wind opposite ways (corners 0, 1, 2 and then 3, 2, 0), so
    // culling either side would lose half of each star.
    d->set_render_state(rs_cullmode, cull_none);
    d->set_render_state(rs_ambient, 0xFFFFFFFFu);
    d->set_render_state(rs_destblend, blend_one);
    d->set_render_state(rs_fogenable, 0);
    sky_depth_begin(*d);
    d->set_material(material);
    d->set_texture(0, texture);
    d->set_stream_source(0, buffer, 0, sizeof(SkyTexVertex));
    d->set_fvf(fvf_xyz | fvf_tex1);
    if (hub.low_altitude) {
        // Keeps points with y - camera height >= 0: with the camera at 300, a star corner at 250
        // gives -50 and is cut away.
        d->set_clip_plane(0, Plane{0, 1, 0, -camera._42});
        d->set_render_state(rs_clipplaneenable, 1);
    }
    (void)d->draw_primitive(prim_triangle_list, 0, uint32_t(vertices_to_draw / 3));
    // Puts back the states that later drawings count on. Clipping is switched off below whether or
    // not it was switched on here.
    d->set_render_state(rs_cullmode, uint32_t(app().cull_mode));
    d->set_render_state(rs_ambient, 0);
    d->set_render_state(rs_destblend, blend_invsrcalpha);
    d->set_render_state(rs_fogenable, 1);
    sky_depth_end(*d);
    d->set_render_state(rs_clipplaneenable, 0);
}

void StarField::star_field_set_colour(float r, float g, float b, float a) {
    material.diffuse = material.ambient = ColorValue{r, g, b, a};
    // Stars are added to the picture, so black would change nothing and the draw is skipped; alpha
    // plays no part in this test.
    visible = r != 0 || g != 0 || b != 0;
}

void StarField::star_field_release() {
    sky_release_buffer(buffer);
    sky_release_texture(texture);
    star_count = vertices_to_draw = 0;
}
