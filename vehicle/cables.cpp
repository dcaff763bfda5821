// The vehicle's cables as the player sees them: the tow cable to an anchor or
// to another vehicle's hook and the four dock lines, each as ten straight
// pieces along a curve that hangs by the cable's slack. A piece is two crossed
// ribbons facing the camera, so the rope looks solid from any side.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "platform/files.h"
#include "vehicle/vehicle_local.h"

namespace {

// Pieces of one rope: t grows by a tenth while below 1.01, so float steps still reach 1.
constexpr float kPieceStep = 0.1f, kPieceEnd = 1.01f;
// Ribbon half width per square root of the vehicle's length, m.
constexpr float kRopeWidth = 0.01f;
// The texture repeats once every this many half widths.
constexpr float kRepeatWidths = 10.0f;
// Ambient light of the ropes without a sun (no sky in the scene).
constexpr uint32_t kWhiteAmbient = 0xFFFFFFFFu;

// The scene's ambient colour, the sun light's ambient part: the ropes darken
// with the rest of the scenery at dusk instead of glowing at night.
uint32_t scene_ambient() {
    const Light* sun = static_cast<const Light*>(scene_proxy().sun_light);
    return sun ? color_from_floats(sun->ambient.r, sun->ambient.g, sun->ambient.b, 1) : kWhiteAmbient;
}

// One piece of four triangles from a stack array, one draw call.
void draw_piece(RenderDevice& d, const Vec3& a, const Vec3& b, const Vec3& s1, const Vec3& s2, float repeat,
                bool along) {
    CableVertex q[kCablePieceVertices];
    cable_piece_vertices(a, b, s1, s2, repeat, along, q);
    d.set_fvf(fvf_xyz | fvf_tex1);
    (void)d.draw_primitive_up(prim_triangle_list, 4, q, sizeof(CableVertex));
}

// One rope from the cable to b, sagging by its slack.
void draw_rope(RenderDevice& d, const RigidBody& cable, const Vec3& b, const Vec3& s1, const Vec3& s2, float repeat,
               bool along) {
    Vec3 points[kCablePieces + 1];
    if (!cable_rope_points(cable, b, points)) return;
    for (int i = 0; i < kCablePieces; ++i) draw_piece(d, points[i], points[i + 1], s1, s2, repeat, along);
}

// The texture's long axis runs along the rope: a texture taller than wide lies along it.
bool runs_along(const RenderDevice& d, TextureHandle texture) {
    SurfaceDesc desc;
    return texture && d.get_level_desc(texture, 0, desc) && desc.height > desc.width;
}

// Device state of the ropes with the texture given: plain, unculled, lit by the scene's ambient colour.
void begin_ropes(RenderDevice& d, TextureHandle texture) {
    d.set_transform(transform_world, matrix_identity());
    d.set_material(scene_proxy().materials[0]);
    d.set_texture(0, texture);
    d.set_render_state(rs_cullmode, cull_none);
    d.set_render_state(rs_ambient, scene_ambient());
}

void end_ropes(RenderDevice& d) {
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_ambient, 0);
}

// Loads the folder's own texture, else the common rope, into the slot (once).
void load_rope_texture(const VehicleObject& v, const char* file, TextureHandle& out) {
    RenderDevice* device = app().device.get();
    if (out || !device) return;
    char path[kVehicleFullNameSize + 32];
    std::snprintf(path, sizeof(path), "vehicles\\%s\\%s", v.name, file);
    TextureLoadFlags flags;
    flags.use_mipmaps = app().use_mipmaps != 0;
    if (path_exists(path) && app().texture_cache.load_cached_texture(device, flags, path, out, 0, true)) return;
    if (!app().texture_cache.load_cached_texture(device, flags, "graphics\\rope.dds", out, 0, true))
        log_printf("Failed to load graphics\\rope.dds");
}

}  // namespace

void cable_piece_vertices(const Vec3& a, const Vec3& b, const Vec3& s1, const Vec3& s2, float repeat, bool along,
                          CableVertex out[kCablePieceVertices]) {
    const float n = std::floor(vec3_length(b - a) / repeat);
    const Vec3 sides[2] = {s1, s2};
    for (int k = 0; k < 2; ++k) {
        const Vec3 s = sides[k];
        const Vec3 p[6] = {a - s, a + s, b + s, b + s, b - s, a - s};
        const float across[6] = {0, 1, 1, 1, 0, 0};
        const float length[6] = {0, 0, n, n, n, 0};
        for (int i = 0; i < 6; ++i) {
            CableVertex& c = out[6 * k + i];
            c.x = p[i].x, c.y = p[i].y, c.z = p[i].z;
            c.u = along ? across[i] : length[i];
            c.v = along ? length[i] : across[i];
        }
    }
}

bool cable_rope_points(const RigidBody& cable, const Vec3& b, Vec3 out[kCablePieces + 1]) {
    const float rest = cable.cable_rest_length, length = cable.cable_length;
    const float sag = std::sqrt(std::fmax(0.0f, rest * rest - length * length));
    const Vec3 a = cable.position;
    if (!std::isfinite(sag) || !std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) return false;
    out[0] = a;
    int i = 1;
    for (float t = kPieceStep; t < kPieceEnd && i <= kCablePieces; t += kPieceStep, ++i) {
        out[i] = (1 - t) * a + t * b;
        out[i].y -= sag * std::sin(kPi * t);
    }
    return i == kCablePieces + 1;
}

void vehicle_load_rope_textures(VehicleObject& v) {
    load_rope_texture(v, "chain_a.bmp", v.chain_texture);
    load_rope_texture(v, "rope.bmp", v.rope_texture);
}

void vehicle_release_rope_textures(VehicleObject& v) {
    if (RenderDevice* device = app().device.get()) {
        app().texture_cache.release_cached_texture(device, v.chain_texture);
        app().texture_cache.release_cached_texture(device, v.rope_texture);
    }
    v.chain_texture = v.rope_texture = TextureHandle{};
}

void vehicle_draw_cables(VehicleObject& v) {
    RenderDevice* device = app().device.get();
    const Matrix* camera = scene_proxy().camera_world;
    const RigidBody* tow = v.tow_cable;
    const bool towing = tow && (tow->attached_frame || tow->attached_element);
    if (!device || !camera || (!towing && !v.dock_cable_mask)) return;
    RenderDevice& d = *device;
    const float w = std::sqrt(std::fmax(0.0f, v.length)) * kRopeWidth;
    const Vec3 s1 = w * matrix_row(*camera, 0), s2 = w * matrix_row(*camera, 1);
    const float repeat = std::fmax(kRepeatWidths * w, 1e-3f);
    if (towing) {
        begin_ropes(d, v.chain_texture);
        const Vec3 b = tow->attached_frame ? tow->attached_frame->scene_frame_pos() : tow->attached_element->position;
        draw_rope(d, *tow, b, s1, s2, repeat, runs_along(d, v.chain_texture));
        end_ropes(d);
    }
    if (v.dock_cable_mask) {
        begin_ropes(d, v.rope_texture);
        const bool along = runs_along(d, v.rope_texture);
        for (int i = 0; i < kMaxDockCables; ++i) {
            const RigidBody* line = v.dock_cables[i];
            if (!line || !line->attached_frame) continue;
            draw_rope(d, *line, line->attached_frame->scene_frame_pos(), s1, s2, repeat, along);
        }
        end_ropes(d);
    }
}
