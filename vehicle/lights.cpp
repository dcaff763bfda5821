// A vehicle's lamps: "lights.cfg" names each lamp, whose words give its colour,
// beam and sector; the lamps draw as additive sprites, each only from inside
// its sector and a strobe only in its short flash.
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kFlatSpread = 1.5f;
// The sprite quad's half-side before the distance and size scales, metres.
constexpr float kSpriteHalfSide = 2.5f;
// A strobe shows this long before its flash time, then waits this long, ms.
constexpr int32_t kStrobeShow = 50, kStrobePeriod = 2000;
// Longest light name kept.
constexpr size_t kLightNameSize = 64;

struct SpriteVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

bool has(const char* name, const char* word) { return std::strstr(name, word) != nullptr; }

}  // namespace

void vehicle_light_kind(const char* name, bool forward, uint32_t& colour, float& direction, float& spread,
                        bool& strobe) {
    const float ahead = forward ? 0.0f : kPi;
    colour = 0xFFFFFFFFu;
    direction = ahead;
    spread = 0.5f;
    strobe = false;
    if (has(name, "Red")) {
        colour = 0xFFFF0000u, direction = 0.95f, spread = 1.05f;
    } else if (has(name, "Green")) {
        colour = 0xFF00FF00u, direction = -0.95f, spread = 1.05f;
    } else if (has(name, "White")) {
        spread = forward ? 1.9635f : 1.178f;
    } else if (has(name, "Yellow")) {
        colour = 0xFFFFC33Fu;
    } else if (has(name, "Blue")) {
        colour = 0xFF003FFFu;
    }
    if (has(name, "Strobe")) direction = ahead, spread = 3.25f, strobe = true;
    if (has(name, "Omni")) direction = ahead, spread = 3.25f;
    if (has(name, "Flat")) direction = ahead, spread = kFlatSpread;
    if (has(name, "Fore")) direction = 0.0f, spread = 1.0f;
    if (has(name, "Back")) direction = kPi, spread = 1.0f;
}

void vehicle_parse_lights(VehicleObject& v, const char* text, size_t length) {
    WordStream in(text, length);
    v.light_count = in.count(0, kMaxLights);
    for (int32_t i = 0; i < v.light_count; ++i) {
        char name[kLightNameSize], label[kLightNameSize];
        (void)in.word(name, sizeof(name));
        (void)in.word(label, sizeof(label));
        // An older layout gives three name fields; the last one names the light.
        if (std::strcmp(label, "[light_name]") != 0) {
            char skipped[kLightNameSize];
            (void)in.word(skipped, sizeof(skipped));
            (void)in.word(skipped, sizeof(skipped));
            (void)in.word(name, sizeof(name));
            (void)in.word(skipped, sizeof(skipped));
        }
        const float size = in.number();
        Vec3 p;
        p.x = in.number(), p.y = in.number(), p.z = in.number();
        if (v.scale_factor != 0.0f) p = p * v.scale_factor;
        v.light_positions[i] = p;
        v.light_sizes[i] = std::fmax(size, 0.1f);
        v.light_flash_times[i] = 0;
        // Not at the very tail, or sitting high.
        const bool forward = p.z > 0.2f * v.model_box_min.z || p.y > 0.5f * v.model_box_max.y;
        vehicle_light_kind(name, forward, v.light_colours[i], v.light_directions[i], v.light_spreads[i],
                           v.strobe[i]);
    }
}

bool read_lights_cfg(VehicleObject& v) {
    std::vector<uint8_t> data;
    if (!read_vehicle_file(v, "lights.cfg", data)) return false;
    vehicle_parse_lights(v, reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

bool vehicle_light_shows(VehicleObject& v, int i, float d, int32_t now) {
    if (i < 0 || i >= kMaxLights || !(d < v.light_spreads[i])) return false;
    if (!v.strobe[i]) return true;
    int32_t& flash = v.light_flash_times[i];
    if (tick_difference(flash, now) > kStrobeShow) return false;
    if (tick_difference(now, flash) > 0) flash = now + kStrobePeriod;
    return true;
}

void vehicle_draw_light_sprites(VehicleObject& v) {
    App& a = app();
    const SceneProxy& p = scene_proxy();
    RenderDevice* device = a.device.get();
    if (v.light_count <= 0 || !device || !v.mass_frame || !v.body_frame || !p.camera_world) return;
    RenderDevice& d = *device;
    const Matrix& camera = *p.camera_world;
    const Vec3 eye{camera._41, camera._42, camera._43};
    const float distance = v.mass_frame->camera_distance;
    const bool near = distance < v.length;
    float view = 0;
    if (near) {
        view = wrap_angle(v.heading + kPi - (p.camera_heading ? *p.camera_heading : 0.0f));
    } else {
        const Vec3 at = v.mass_frame->scene_frame_pos();
        view = wrap_angle(v.heading + kPi - std::atan2(at.x - eye.x, at.z - eye.z));
    }
    const float fov = p.camera_fov ? *p.camera_fov : 0.785398f;
    const float k = std::sqrt(std::fmax(0.1f, 0.02f * fov * distance));

    Material white;
    white.diffuse = white.ambient = ColorValue{1, 1, 1, 1};
    d.set_material(white);
    d.set_texture(0, v.light_texture);
    d.set_render_state(rs_destblend, blend_one);
    d.set_render_state(rs_lighting, 0);
    d.set_render_state(rs_zwriteenable, 0);
    d.set_fvf(fvf_xyz | fvf_diffuse | fvf_tex1);
    const int32_t now = static_cast<int32_t>(p.tick);
    const Matrix& body = v.body_frame->world;
    Matrix facing = camera;
    for (int32_t i = 0; i < v.light_count && i < kMaxLights; ++i) {
        const Vec3 at = vec3_transform_coord(v.light_positions[i], body);
        if (near) view = wrap_angle(v.heading + kPi - std::atan2(at.x - eye.x, at.z - eye.z));
        if (!vehicle_light_shows(v, i, std::fabs(wrap_angle(view - v.light_directions[i])), now)) continue;
        const float h = kSpriteHalfSide * k * v.light_sizes[i];
        const uint32_t c = v.light_colours[i];
        const SpriteVertex quad[4] = {{-h, -h, 0, c, 0, 1}, {-h, h, 0, c, 0, 0}, {h, -h, 0, c, 1, 1}, {h, h, 0, c, 1, 0}};
        const bool flat = v.light_spreads[i] == kFlatSpread;
        Matrix world = flat ? body : facing;
        world._41 = at.x, world._42 = at.y, world._43 = at.z;
        d.set_transform(transform_world, world);
        const bool turned = flat && v.light_directions[i] <= 0.0f;
        if (turned) d.set_render_state(rs_cullmode, static_cast<uint32_t>(a.reverse_cull_mode));
        (void)d.draw_primitive_up(prim_triangle_strip, 2, quad, sizeof(SpriteVertex));
        if (turned) d.set_render_state(rs_cullmode, static_cast<uint32_t>(a.cull_mode));
    }
    d.set_render_state(rs_destblend, blend_invsrcalpha);
    d.set_render_state(rs_lighting, 1);
    d.set_render_state(rs_zwriteenable, 1);
    d.set_texture(0, TextureHandle{});
}
