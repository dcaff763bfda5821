// The land's parts of the scene's passes: the terrain above and under water,
// the refraction picture's terrain, the ground visuals, scenery objects and
// animal flocks of the main pass, the shadow casters and the top-down
// footprint of the vegetation.
#include "app/app.h"
#include "app/neighbours.h"
#include "app/pass_flag.h"
#include "app/scene_forwarding.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/scenery_nodes.h"
#include "scene/visual_node.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"

namespace {

// Draws the land's share of each pass by walking its frame lists and vegetation arrays under flags
// that tell the drawn nodes which pass is running. With object shadows on, the terrain draw may
// leave stencil marks where opaque decals will go, and land_render's shaded draws of those decals
// clear them, so the terrain must come before land_render. Without object shadows the frames are
// drawn whole. The shadow-caster and footprint passes use the same helpers on a narrower choice of
// nodes.
void render(SceneFrame* f) {
    if (f) f->scene_frame_render();
}

// Every child of a frame, in drawing order.
template <class F>
void for_children(SceneFrame* parent, F&& f) {
    if (!parent) return;
    for (int32_t i = 0; i < parent->child_count; ++i)
        if (SceneFrame* c = parent->children[i]) f(*c);
}

// The type tag is tested before the cast; other frames give null, and callers choose between a
// fallback draw and skipping.
VisualNode* as_visual(SceneFrame& f) { return f.type == kFrameVisual ? static_cast<VisualNode*>(&f) : nullptr; }

// The vegetation arrays through the scenery nodes: `tall` those at least the
// hub's plant threshold high, the others only when `low` (by the vegetation
// programs when `low_by_program`).
void draw_vegetation(LandObject& land, bool tall, bool low, bool low_by_program) {
    if (!land.vegetation_active) return;
    SceneryNodes& nodes = *neighbours().scenery_nodes;
    const float threshold = scene_proxy().plant_threshold;
    for (int i = 0; i < land.textures.array_count && i < kMaxVegetationArrays; ++i) {
        SceneFrame* node = land.vegetation[i];
        if (!node) continue;
        // A height equal to the threshold counts as tall: with threshold 2, an array of height 2
        // is tall and one of 1.5 is low.
        const bool high = land.textures.arrays[i].height >= threshold;
        if (high ? tall : low) nodes.scenery_array_render(*node, !high && low_by_program);
    }
}

}  // namespace

void LandObject::land_render_terrain() {
    if (scene_proxy().camera_above_water) {
        // The covered draw returns false before drawing anything, so the full draw must follow; on
        // true the terrain is complete.
        if (!land_render_terrain_covered(*this)) terrain.terrain_render(true);
    } else {
        terrain.terrain_render_under_water(false);
    }
}

void LandObject::land_render_terrain_refraction() {
    if (scene_proxy().camera_above_water)
        terrain.terrain_render_refraction(true);
    else
        terrain.terrain_render(false);
}

void LandObject::terrain_render(bool all) { terrain.terrain_render(all); }
void LandObject::terrain_render_flat_water_map() { terrain.terrain_render_flat_water_map(); }
void LandObject::terrain_render_flat_water(bool all) { terrain.terrain_render_flat_water(all); }
void LandObject::terrain_render_flat_water_shaded(bool all) { terrain.terrain_render_flat_water_shaded(all); }

void LandObject::land_render() {
    App& a = app();
    SceneProxy& p = scene_proxy();
    RenderDevice* d = a.device.get();
    if (!d) return;
    if (a.object_shadow_pass) {
        // Stage 1 holds the shadow map: nothing is shadowed outside it.
        d->set_sampler_state(1, samp_addressu, taddress_border);
        d->set_sampler_state(1, samp_addressv, taddress_border);
        d->set_sampler_state(1, samp_bordercolor, 0);
        {
            // Lives for this block only: its destructor restores the stencil states before the
            // objects are drawn, which would otherwise also zero the marks' bit.
            const LandCoverMarksClearing clearing(d, terrain);
            for_children(visuals_frame, [&](SceneFrame& c) {
                VisualNode* v = as_visual(c);
                // Measures to the near edge of the node's sphere: distance 120 and radius 30 give
                // 90, inside a range of 100. opaque_decals applies the same limit, and the two
                // must agree, since a decal that marked pixels has to be drawn shaded here to fill
                // the ground left out under it.
                if (v && c.camera_distance - c.radius < p.shader_range)
                    v->visual_node_render_shaded();
                else
                    c.scene_frame_render();
            });
        }
        {
            // The kind 2 covers the objects alone; animals and vegetation come after the block.
            const ScopedPassFlag receiving(p.render_pass_kind, 2);
            render(objects_frame);
        }
        scene_proxy_render_animals();
        draw_vegetation(*this, true, true, true);
        // Stage 1 is set to fixed values, not to those found on entry, so later draws can count on
        // wrapping.
        d->set_sampler_state(1, samp_addressu, taddress_wrap);
        d->set_sampler_state(1, samp_addressv, taddress_wrap);
        d->set_sampler_state(1, samp_bordercolor, 0);
    } else {
        // No marks can be waiting from this frame's terrain, as the covered draw refuses to run
        // without the object shadow pass.
        render(visuals_frame);
        render(objects_frame);
        scene_proxy_render_animals();
        draw_vegetation(*this, true, true, false);
    }
}

void LandObject::land_render_shadow_casters() {
    App& a = app();
    SceneProxy& p = scene_proxy();
    // The three flags last to the end of the function, so they hold for the vegetation as well as
    // the objects.
    const ScopedPassFlag casters(a.shadow_caster_pass, 1);
    const ScopedPassFlag all(a.render_all, 1);
    const ScopedPassFlag kind(p.render_pass_kind, 1);
    for_children(objects_frame, [&](SceneFrame& c) {
        if (c.camera_distance - c.radius < p.shader_range) c.scene_frame_render();
    });
    // Only tall arrays cast shadows; low plants are left out.
    draw_vegetation(*this, true, false, false);
}

void LandObject::land_render_footprint() {
    App& a = app();
    RenderDevice* d = a.device.get();
    if (!d) return;
    {
        const ScopedPassFlag footprint(a.footprint_pass, 1);
        const ScopedPassFlag all(a.render_all, 1);
        // Without depth testing, later draws paint over earlier ones, so the order visuals,
        // objects, transps decides what ends on top.
        d->set_render_state(rs_zenable, zb_false);
        for_children(visuals_frame, [&](SceneFrame& c) {
            // Children that are not visuals are skipped here, while land_render draws them through
            // their frame.
            if (VisualNode* v = as_visual(c)) v->visual_node_render_plain();
        });
        render(objects_frame);
        render(transps_frame);
    }
    d->set_render_state(rs_zenable, zb_true);
}
