// The top-down map pictures of the map window and the marine radar: water,
// land and scenery objects drawn in flat fog colours (or, for the plain map,
// in their own colours).
#include "app/app.h"
#include "app/scene.h"
#include "app/scene_passes.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"

namespace {

// Fog this dense covers every pixel: the colour shows, not the texture.
constexpr float kFlatColourDistance = 0.1f;
// Fog density of the scenery objects in the chart (per metre).
constexpr float kChartObjectsDistance = 1.0f;
constexpr float kChartObjectsFogDensity = 2.3f;
// Far enough that the plain map shows no fog.
constexpr float kNoFogDistance = 1000000.0f;

// Colours are 0xAARRGGBB and go to the device as fog colours, so kChartWater is red 0, green 0x20,
// blue 0x40.
constexpr uint32_t kChartWater = 0xFF002040, kChartLand = 0xFF808040, kChartObjects = 0xFFFFFF80;
constexpr uint32_t kMapWater = 0xFF7FA5E1, kMapLand = 0xFFDCD494, kMapObjects = 0xFFDC7F00;

// What begin_map_pass replaced and end_map_pass puts back: the device's target and light 0. It
// holds usable values only after begin_map_pass returned true.
struct MapPass {
    PassTarget target;
    Light saved_light;
    bool had_light = false;
};

// Binds the target, sets the map pass state and light, clears and sets the view.
bool begin_map_pass(App& a, MapPass& pass, TextureHandle texture, const Matrix& view, const Matrix& projection) {
    RenderDevice* device = a.device.get();
    const RenderTargets& t = shared_resources().targets;
    // On false nothing stays bound, since a failed pass_target_begin puts the old target back
    // itself; the caller then returns without calling end_map_pass.
    if (!device || !texture || !t.map_pass_surface) return false;
    if (!pass_target_begin(device, pass.target, texture_surface(texture), texture_surface(t.map_pass_surface)))
        return false;
    // These App fields are not saved in MapPass and keep their values after end_map_pass, so a
    // later pass has to set its own.
    a.fog_colour = 0xFFFFFFFF;
    a.fog_colour_dim = 0xFF808080;
    a.clear_colour = 0xFF000000;
    a.above_water_pass = 1;
    a.layered_fog_pass = a.dense_pass = a.caustics_pass = 0;

    // Light 0 has to be read before set_light below overwrites it. If the device gives none,
    // had_light stays false and end_map_pass leaves the map light set.
    pass.had_light = device->get_light(0, pass.saved_light);
    Light light;
    light.type = light_directional;
    light.diffuse = ColorValue{2, 2, 2, 1};
    light.ambient = ColorValue{0.5f, 0.5f, 0.5f, 1};
    light.specular = ColorValue{0, 0, 0, 0};
    // The vector has length 1.5, so the light falls at about 19 degrees below the horizontal (sine
    // 0.5 / 1.5), towards negative x and z.
    light.direction = Vec3{-1, -0.5f, -1};
    light.range = 100000;
    device->set_light(0, light);

    device->clear(clear_target | clear_zbuffer, 0x00000000, 1.0f, 0);
    device->set_transform(transform_view, view);
    device->set_transform(transform_projection, projection);
    return true;
}

void end_map_pass(App& a, MapPass& pass) {
    RenderDevice* device = a.device.get();
    if (pass.had_light) device->set_light(0, pass.saved_light);
    pass_target_end(device, pass.target);
}

}  // namespace

void scene_render_chart_texture(Scene& s, float x, float z, float half_width, float heading) {
    App& a = s.application();
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // top_down_projection divides by this value.
    if (!(half_width > 0)) {
        log_printf("Chart half width %g is not positive", double(half_width));
        return;
    }
    // Turns the absolute view height into a local one: with an origin offset of 200 the view point
    // is at local y 4800, still 5000 m absolute.
    const float y = kTopDownViewHeight - scene_proxy().origin_offset[1];
    MapPass pass;
    if (!begin_map_pass(a, pass, shared_resources().targets.chart_texture, top_down_view(x, y, z, heading),
                        top_down_projection(half_width, kTopDownDepthScale)))
        return;
    RenderDevice* device = a.device.get();
    a.draw_distance = kFlatColourDistance;
    a.set_default_render_states(true);
    // The fog colour is device state that holds for the draws after it, so each colour is set just
    // before its layer.
    device->set_render_state(rs_fogcolor, kChartWater);
    s.land->terrain_render_flat_water_map();
    device->set_render_state(rs_fogcolor, kChartLand);
    s.land->terrain_render(true);
    a.draw_distance = kChartObjectsDistance;
    // The default states are not applied again after draw_distance changes, so the density is
    // written to the device directly.
    device->set_render_state_float(rs_fogdensity, kChartObjectsFogDensity);
    device->set_render_state(rs_fogcolor, kChartObjects);
    s.land->land_render_footprint();
    end_map_pass(a, pass);
}

// Unlike the chart, the caller gives the view height, already local, and the heading is fixed at
// 0.
void scene_render_map_texture(Scene& s, float x, float y, float z, float half_width, bool coloured) {
    App& a = s.application();
    if (!(half_width > 0)) {
        log_printf("Map half width %g is not positive", double(half_width));
        return;
    }
    MapPass pass;
    if (!begin_map_pass(a, pass, shared_resources().targets.map_texture, top_down_view(x, y, z, 0),
                        top_down_projection(half_width, kTopDownDepthScale)))
        return;
    RenderDevice* device = a.device.get();
    // Uncoloured, the three fog colour changes below are skipped too, and the distant fog leaves
    // the objects their own colours.
    a.draw_distance = coloured ? kFlatColourDistance : kNoFogDistance;
    a.set_default_render_states(true);
    if (coloured) device->set_render_state(rs_fogcolor, kMapWater);
    s.land->terrain_render_flat_water_map();
    if (coloured) device->set_render_state(rs_fogcolor, kMapLand);
    s.land->terrain_render(true);
    if (coloured) device->set_render_state(rs_fogcolor, kMapObjects);
    s.land->land_render_footprint();
    end_map_pass(a, pass);
}
