// DecalNode: one quad at its own position, an upright sprite swaying in the
// wind or a light sprite facing the camera, growing with distance and
// blinking one second in three.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "scene/marker_lines.h"

// Keeps one textured quad and draws it in one of two ways: as a sprite standing upright and turned
// to the camera, or as a light sprite scaled by camera distance. Size comes first, since setting
// the texture builds the quad, radius and box from width and height. The frame move advances sway
// and blinking while the node is visible, and rendering reads that state. Picking tests the same
// quad at the node's position, turned by the camera's yaw.
DecalNode::DecalNode() {
    type = kFrameDecal;
    std::snprintf(name, sizeof name, "decal");
    material.diffuse = material.ambient = ColorValue{1, 1, 1, 1};
    sway_rate = sprite_sway_rate(height);
    const float phase = random_unit() * 2 * kPi;
    sway_a = 0.5f * std::sin(phase);
    sway_b = 0.5f * std::cos(phase);
}

DecalNode::~DecalNode() { DecalNode::scene_frame_release_objects(); }

void DecalNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    release_sprite_texture(texture);
}

void DecalNode::decal_node_build_quad() {
    // The constructor derived this rate from the default height, so it is worked out again for the
    // height now set.
    sway_rate = sprite_sway_rate(height);
    build_sprite_quad(quad, width, height);
    model_radius = radius = std::max(height, width / 2);
    model_box_min = box_min = {-width / 2, 0, -width / 2};
    // Width serves for depth as well, because the quad turns with the camera. A 2 by 2 sprite gets
    // a box from -1 to 1 in x and z and 0 to 2 in y, standing on its position.
    model_box_max = box_max = {width / 2, height, width / 2};
}

bool DecalNode::decal_node_set_texture(const char* file) {
    decal_node_build_quad();
    char path[kSceneFrameNameSize] = {};
    std::snprintf(path, sizeof path, "%s", file ? file : "");
    night_lit = night_texture_name(path, sizeof path) ? 1 : 0;
    // Copied after night_texture_name has had its chance to change path, so the node's name and
    // the loaded texture agree.
    std::snprintf(name, sizeof name, "%s", path);
    load_sprite_texture(path, texture);
    return true;
}

void DecalNode::decal_node_set_colour(int r, int g, int b, int a) { set_material_colour(material, r, g, b, a); }

void DecalNode::scene_frame_frame_move() {
    const SceneProxy& p = scene_proxy();
    if (visible) {
        if (sway) {
            const float c = p.frame_time * sway_rate;
            // sway_b is updated first and sway_a then uses the new value. That order keeps the
            // swing bounded; using old values for both would make it grow a little each frame.
            // With c = 0.1, a = 0.5 and b = 0, the result is b = -0.05 and a = 0.495.
            sway_b -= c * sway_a;
            sway_a += c * sway_b;
        }
        if (blink && next_blink < p.tick) {
            blink_on = blink_on ? 0 : 1;
            // Counted from the current tick, not from the time that was due, so a long frame
            // causes one change and no burst of catching up.
            next_blink = p.tick + (blink_on ? kBlinkOnMs : kBlinkOffMs);
        }
    }
    SceneFrame::scene_frame_frame_move();
}

void DecalNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    if (!visible || !scene_frame_in_frustum(this) || !app().device) return;
    RenderDevice& d = *app().device;
    const Vec3 at = scene_frame_pos();
    if (light_mode) {
        // A blinking light between flashes still shows its selection.
        if (!blink || blink_on) {
            begin_light_sprites(d);
            d.set_material(material);
            d.set_texture(0, texture);
            d.set_fvf(kSpriteVertexFvf);
            d.set_transform(transform_world, light_sprite_matrix(light_sprite_scale(camera_distance), at));
            (void)d.draw_primitive_up(prim_triangle_list, 2, quad, sizeof(SpriteVertex));
            end_light_sprites(d);
        }
        node_draw_selection(d, selected, world, box_min, box_max);
        return;
    }
    d.set_render_state(rs_ambient, night_lit ? kWhiteAmbient : scene_ambient_colour());
    d.set_render_state(rs_cullmode, cull_none);
    d.set_material(material);
    d.set_texture(0, texture);
    // Two triangles in list form are drawn from this format, so quad has to hold six vertices.
    d.set_fvf(kSpriteVertexFvf);
    float sx = 0, sz = 0;
    if (sway) sway_shear(below_sea_zero(at.y), sway_rate, sx, sz);
    d.set_transform(transform_world, sway_matrix(camera_yaw_matrix(), sway_a, sx, sz, at));
    (void)d.draw_primitive_up(prim_triangle_list, 2, quad, sizeof(SpriteVertex));
    // Culling and ambient are device-wide states, so they are put back before the selection and
    // the next node are drawn.
    d.set_render_state(rs_cullmode, static_cast<uint32_t>(app().cull_mode));
    d.set_render_state(rs_ambient, 0);
    node_draw_selection(d, selected, world, box_min, box_max);
}

bool DecalNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable) return false;
    const Vec3 at = scene_frame_pos();
    // For a dir of unit length the cross product's length is the distance from the node to the
    // ray's line: an offset of (3, 0, 4) and dir (0, 0, 1) give 3. A miss here ends the search
    // before the base class is asked.
    if (vec3_length(vec3_cross(at - origin, dir)) > radius) return false;
    Matrix m = camera_yaw_matrix();
    m._41 = at.x, m._42 = at.y, m._43 = at.z;
    float value = 0;
    Vec3 normal;
    if (hit_sprite_quad(quad, m, dir, origin, value, normal)) {
        SceneProxy& p = scene_proxy();
        if (p.ray_nearest_mode) {
            // value is the distance negated. With 50 stored, a value of -30 wins and stores 30,
            // and a later -40 is passed over. This mode then goes on to the base class, while the
            // other returns at its first hit.
            if (-value < p.ray_nearest_distance) {
                p.ray_nearest_distance = -value;
                hit_normal() = normal;
                hit = this;
            }
        } else {
            hit_normal() = normal;
            hit = this;
            distance = value;
            return true;
        }
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

int32_t decal_node_create(DecalNode*& out) { return scene_node_create_child<DecalNode>(nullptr, out); }
int32_t decal_node_create_child(SceneFrame* parent, DecalNode*& out) { return scene_node_create_child(parent, out); }
void decal_node_release(DecalNode*& node) { scene_node_release(node); }
