// fuzz-links: vehicle physics scene app platform
// The vehicle's effect, light and crew files on hostile bytes: smokes.cfg,
// flames.cfg, trails.cfg, effects.cfg, lights.cfg and pilot<N>.cfg. The first
// byte picks the reader; counts stay within their tables and nothing
// non-finite reaches a node, a light or a figure.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/neighbours.h"
#include "vehicle/vehicle_local.h"

namespace {

void check_finite(float f) {
    if (!std::isfinite(f)) std::abort();
}

void check_matrix(const Matrix& m) {
    for (float f : {m._11, m._12, m._13, m._21, m._22, m._23, m._31, m._32, m._33, m._41, m._42, m._43})
        check_finite(f);
}

// Checks what the readers hand on and makes no nodes.
class ProbeEffects final : public EffectNodes {
public:
    SceneFrame* effect_flame_create(SceneFrame*, const FlameSettings& s) override {
        for (float f : {s.diameter, s.heat, s.offset}) check_finite(f);
        check_matrix(s.local);
        return nullptr;
    }
    SceneFrame* effect_trail_create(SceneFrame*, float diameter) override {
        check_finite(diameter);
        return nullptr;
    }
    SceneFrame* effect_smoke_create(SceneFrame*, const EngineSmokeSettings& s, const char*, const Vec3& at) override {
        for (float f : {s.size, s.growth, s.rise_speed, at.x, at.y, at.z}) check_finite(f);
        for (int32_t c : s.colour)
            if (c < 0 || c > 255) std::abort();
        return nullptr;
    }
};

void check_crew(const CrewFigure& f) {
    if (!std::memchr(f.model_name, 0, sizeof f.model_name)) std::abort();
    for (float x : {f.scale, f.position.x, f.position.y, f.position.z, f.alfa, f.fps, f.fps_rpm, f.scale_steer,
                    f.scale_throt, f.scale_sailb, f.scale_sails})
        check_finite(x);
    for (int r = 0; r < kCrewRanges; ++r)
        for (float x : {f.ranges[r][0], f.ranges[r][1], f.spans[r], f.sums[r]}) check_finite(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ProbeEffects probe;
    neighbours().effect_nodes = &probe;
    // One vehicle's storage, rebuilt in place for every input: the object is large.
    static VehicleObject* v = new VehicleObject;
    v->~VehicleObject();
    new (v) VehicleObject;
    v->scale_factor = 1.5f;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 6) {
        case 0:
            vehicle_parse_smokes(*v, text, length);
            if (v->smoke_count < 0 || v->smoke_count > kMaxSmokes) std::abort();
            break;
        case 1:
            vehicle_parse_flames(*v, text, length);
            if (v->flame_count < 0 || v->flame_count > kMaxFlames) std::abort();
            break;
        case 2:
            vehicle_parse_trails(*v, text, length);
            if (v->trail_count < 0 || v->trail_count > kMaxTrails) std::abort();
            break;
        case 3: vehicle_parse_effects(*v, text, length); break;
        case 4:
            vehicle_parse_lights(*v, text, length);
            if (v->light_count < 0 || v->light_count > kMaxLights) std::abort();
            for (int32_t i = 0; i < v->light_count; ++i) {
                const Vec3& p = v->light_positions[i];
                for (float f : {p.x, p.y, p.z, v->light_directions[i], v->light_spreads[i]}) check_finite(f);
                if (!(v->light_sizes[i] >= 0.1f) || !std::isfinite(v->light_sizes[i])) std::abort();
            }
            break;
        default: {
            CrewFigure f;
            crew_figure_parse(f, text, length);
            check_crew(f);
            break;
        }
    }
    return 0;
}
