// ArrayNode: the copies of one quad about the node, scattered at build or laid
// as a line by the land, kept on their ground classes about the camera,
// swaying, strobing and sorted back to front.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Keeps a cloud of quad copies in parallel arrays (offsets, sway_a, sway_b, order, order_depth)
// that are indexed by copy number and sized together by array_node_reserve. The build fills them,
// loads the texture and ends with the bounds. A frame move then checks the ground class and
// follows the camera if the array is class-placed, advances the sway or the strobe, and re-sorts.
// Offsets are relative to the node, so a height query adds the world translation and takes
// world._42 off the answer. Drawing sets visible_count, which the next frame move uses to limit
// the sway and the sort.
float ground_at(float x, float z) {
    float h = 0;
    scene_proxy_ground_height(x, z, h);
    return h;
}

float height_on_classes(float x, float z, uint32_t mask) {
    // This start value survives if the query writes nothing, and drawing then drops the copy
    // because its offset lies below kNoGroundHeight.
    float h = -1000000.0f;
    scene_proxy_height_on_textures(x, z, mask, h);
    return h;
}

Vec3 camera_absolute() {
    // Adding origin_offset makes positions from different frames comparable even if the scene
    // origin has shifted between them.
    const SceneProxy& p = scene_proxy();
    const Vec3 c = camera_world_position();
    return {c.x + p.origin_offset[0], c.y + p.origin_offset[1], c.z + p.origin_offset[2]};
}

}  // namespace

ArrayNode::ArrayNode() {
    type = kFrameArray;
    std::snprintf(name, sizeof name, "array");
    material.diffuse = material.ambient = ColorValue{1, 1, 1, 1};
    // A far-off start makes the first frame move see a large camera movement and run the class
    // query.
    last_query = Vec3{1.0e6f, 1.0e6f, 1.0e6f};
    sway_rate = sprite_sway_rate(height);
}

ArrayNode::~ArrayNode() { ArrayNode::scene_frame_release_objects(); }

void ArrayNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    release_sprite_texture(texture);
}

// To be called after width or height changes: the sway rate and the top of the bounds both depend
// on height.
void ArrayNode::array_node_build_quad() {
    build_sprite_quad(quad, width, height);
    sway_rate = sprite_sway_rate(height);
    array_node_bounds();
}

void ArrayNode::array_node_set_colour(int r, int g, int b, int a) { set_material_colour(material, r, g, b, a); }

// Growing discards what the arrays held and also sets count to n, so a caller that wants its old
// offsets must save them first. With enough capacity nothing changes, count included: a request
// for 60 against a capacity of 100 returns at once.
void ArrayNode::array_node_reserve(int32_t n) {
    n = std::clamp(n, 0, kMaxArrayCopies);
    if (capacity >= n && capacity > 0) return;
    count = capacity = n;
    sway_a.assign(size_t(n), 0.0f);
    sway_b.assign(size_t(n), 0.0f);
    offsets.assign(size_t(n), Vec3());
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0);
    order_depth.assign(size_t(n), 0.0f);
}

// A random place in the square and a random sway phase for copy i.
void ArrayNode::scatter_copy(int32_t i) {
    // Spans -size to +size: a random_unit() of 0.25 with a size of 200 gives 100.
    const float x = (1 - 2 * random_unit()) * size;
    const float z = (1 - 2 * random_unit()) * size;
    offsets[size_t(i)] = {x, ground_at(world._41 + x, world._43 + z) - world._42, z};
}

bool ArrayNode::array_node_build(const char* file) {
    build_sprite_quad(quad, width, height);
    sway_rate = sprite_sway_rate(height);
    if (count > kMaxArrayCopies) {
        log_printf("Array %s: %d copies cut to %d", file ? file : "", count, kMaxArrayCopies);
        count = kMaxArrayCopies;
    }
    if (count > 0) {
        // Zero capacity defeats the early return in array_node_reserve, so a rebuild starts from
        // freshly cleared arrays.
        capacity = 0;
        const int32_t wanted = count;
        array_node_reserve(wanted);
        const SceneProxy& p = scene_proxy();
        const float sea = p.sea_level - p.origin_offset[1];
        // Each pass either accepts a copy or lowers count, so the loop ends after exactly the
        // wanted number of draws. With 100 wanted and 30 draws under the sea, 70 copies remain
        // while capacity stays 100.
        for (int32_t i = 0; i < count;) {
            scatter_copy(i);
            const Vec3& o = offsets[size_t(i)];
            if (dry_only && !class_placed && o.y + world._42 < sea) {
                --count;  // no copy here; the slot is drawn again
                continue;
            }
            const float phase = random_unit() * 2 * kPi;
            // The pair is a point on a circle of radius 0.5, which the frame move turns to make
            // the sway.
            sway_a[size_t(i)] = 0.5f * std::sin(phase);
            sway_b[size_t(i)] = 0.5f * std::cos(phase);
            order[size_t(i)] = i;
            order_depth[size_t(i)] = 0;
            ++i;
        }
    }
    built_size = size;
    next_sort = scene_proxy().tick;
    char path[kSceneFrameNameSize] = {};
    std::snprintf(path, sizeof path, "%s", file ? file : "");
    // The path is passed as a writable buffer, and both the node's name and the texture load use
    // what it holds after this call.
    night_lit = night_texture_name(path, sizeof path) ? 1 : 0;
    std::snprintf(name, sizeof name, "%s", path);
    load_sprite_texture(path, texture);
    array_node_bounds();
    return true;
}

void ArrayNode::array_node_bounds() {
    if (count <= 0) {
        box_min = Vec3();
        box_max = Vec3{0, height, 0};
    } else {
        // The box is taken over the feet of the copies; the quad's height is added once to the top
        // afterwards.
        box_min = box_max = offsets[0];
        for (int32_t i = 1; i < count; ++i) {
            const Vec3& o = offsets[size_t(i)];
            box_min = {std::min(box_min.x, o.x), std::min(box_min.y, o.y), std::min(box_min.z, o.z)};
            box_max = {std::max(box_max.x, o.x), std::max(box_max.y, o.y), std::max(box_max.z, o.z)};
        }
        box_max.y += height;
    }
    model_box_min = box_min;
    model_box_max = box_max;
    // The radius is the box's full diagonal, not half of it: a box of 6 by 2 by 3 gives 7.
    model_radius = radius = vec3_length(box_max - box_min);
}

// Changes heights alone and leaves x and z as they were. It also records the camera position, so
// the frame move does not repeat the class query until the camera has moved more than a terrain
// cell.
void ArrayNode::array_node_place_on_textures() {
    if (!class_placed) return;
    class_near = scene_proxy_texture_class_near(class_mask, size) ? 1 : 0;
    last_query = camera_absolute();
    for (int32_t i = 0; i < count; ++i) {
        Vec3& o = offsets[size_t(i)];
        o.y = height_on_classes(world._41 + o.x, world._43 + o.z, class_mask) - world._42;
    }
}

// Moves the node to the mean of its copies and takes the same vector off each offset, so the
// copies stay where they are in the scene. Offsets of 0, 10 and 20 along x move the node by 10 and
// become -10, 0 and 10.
void ArrayNode::array_node_recentre() {
    if (count <= 0) return;
    Vec3 c;
    for (int32_t i = 0; i < count; ++i) c += offsets[size_t(i)];
    c = c / float(count);
    scene_frame_translate(c.x, c.y, c.z);
    for (int32_t i = 0; i < count; ++i) offsets[size_t(i)] -= c;
    array_node_bounds();
}

// Fits the copies to a changed size or count without a full build: slots within the old capacity
// keep their relative places, later ones are drawn at random. Heights and sway phases are renewed
// for both.
void ArrayNode::array_node_regenerate() {
    if (count <= 0 || !visible) return;
    count = std::min(count, kMaxArrayCopies);
    const int32_t old_capacity = capacity;
    if (capacity < count) {
        // Saved here because array_node_reserve zeroes the offsets when it grows.
        const std::vector<Vec3> saved(offsets.begin(), offsets.begin() + std::min(old_capacity, int32_t(offsets.size())));
        const int32_t wanted = count;
        array_node_reserve(wanted);
        std::copy(saved.begin(), saved.end(), offsets.begin());
    }
    // Growing from a built size of 200 to 300 gives 1.5, so an offset of 40 becomes 60. The floor
    // of 1 prevents a division by zero.
    const float scale = size / std::max(built_size, 1.0f);
    for (int32_t i = 0; i < count; ++i) {
        Vec3& o = offsets[size_t(i)];
        if (i < old_capacity) {
            o.x *= scale;
            o.z *= scale;
        } else {
            o.x = (1 - 2 * random_unit()) * size;
            o.z = (1 - 2 * random_unit()) * size;
        }
        o.y = ground_at(world._41 + o.x, world._43 + o.z) - world._42;
        const float phase = random_unit() * 2 * kPi;
        sway_a[size_t(i)] = 0.5f * std::sin(phase);
        sway_b[size_t(i)] = 0.5f * std::cos(phase);
        order[size_t(i)] = i;
        order_depth[size_t(i)] = 0;
    }
    built_size = size;
    array_node_bounds();
}

// Keeps a square of copies ahead of the viewer: the node follows the target,
// copies that fall out of the square move to its far side.
void ArrayNode::replace_about_camera() {
    const Vec3 cam = camera_world_position();
    const Matrix c = camera_world_matrix();
    // The third row of the camera matrix is its forward axis, so the square is centred one size
    // ahead of the viewer.
    const Vec3 target = cam + Vec3{c._31, c._32, c._33} * size;
    Vec3 s{target.x - world._41, 0, target.z - world._43};
    const float d = std::hypot(s.x, s.z);
    // Too far to reuse the old places: the node jumps and the offsets stay, so each copy lands on
    // new ground and needs a new height.
    if (d > 2 * size) {
        scene_frame_translate(s.x, 0, s.z);
        for (int32_t i = 0; i < count; ++i) {
            Vec3& o = offsets[size_t(i)];
            o.y = height_on_classes(world._41 + o.x, world._43 + o.z, class_mask) - world._42;
        }
        s = Vec3();
    } else if (d > size) {
        // Taking the node's step off the offsets holds the copies still in the scene, so just
        // those wrapped below need a height query.
        for (int32_t i = 0; i < count; ++i) offsets[size_t(i)] -= s;
        scene_frame_translate(s.x, 0, s.z);
        s = Vec3();
    }
    for (int32_t i = 0; i < count; ++i) {
        Vec3& o = offsets[size_t(i)];
        bool moved = false;
        // The window is centred on s. With a size of 100 and s.x of 30 it runs from -70 to 130, so
        // a copy at -80 moves to 120.
        if (o.x < s.x - size) o.x += 2 * size, moved = true;
        else if (o.x > s.x + size) o.x -= 2 * size, moved = true;
        if (o.z < s.z - size) o.z += 2 * size, moved = true;
        else if (o.z > s.z + size) o.z -= 2 * size, moved = true;
        if (moved) o.y = height_on_classes(world._41 + o.x, world._43 + o.z, class_mask) - world._42;
    }
}

void ArrayNode::depth_sort() {
    const SceneProxy& p = scene_proxy();
    // The wait grows with distance: an array 500 units away sorts 500 ms later than next_sort
    // alone would allow. Doubles let the difference go negative while next_sort is still ahead.
    if (double(p.tick) - double(next_sort) <= double(camera_distance)) return;
    visible_count = std::min(visible_count, count);
    // The sort permutes just the first visible_count entries. When that number changes, order is
    // reset so that the prefix again names copies 0 to visible_count - 1, the same ones the sway
    // loop advances.
    if (order_count != visible_count) {
        for (int32_t i = 0; i < count; ++i) order[size_t(i)] = i;
        order_count = visible_count;
    }
    const Matrix view = p.camera_view ? *p.camera_view : matrix_identity();
    for (int32_t k = 0; k < visible_count; ++k) {
        const Vec3& o = offsets[size_t(order[size_t(k)])];
        const Vec3 w{o.x + world._41, o.y + world._42, o.z + world._43};
        // This is the depth along the view axis, from the third column of the view matrix; sorting
        // it in descending order puts the farthest copy first for blending.
        order_depth[size_t(order[size_t(k)])] = w.x * view._13 + w.y * view._23 + w.z * view._33 + view._43;
    }
    std::sort(order.begin(), order.begin() + visible_count,
              [&](int32_t a, int32_t b) { return order_depth[size_t(a)] > order_depth[size_t(b)]; });
    next_sort = p.tick + kArraySortIntervalMs;
}

void ArrayNode::scene_frame_frame_move() {
    const SceneProxy& p = scene_proxy();
    if (class_placed) {
        const Vec3 now = camera_absolute();
        if (vec3_length(now - last_query) > p.terrain_cell) {
            class_near = scene_proxy_texture_class_near(class_mask, size) ? 1 : 0;
            last_query = now;
        }
        enabled = class_near;
        // Leaving here also skips the base class's frame move.
        if (!enabled) return;
        // An array with a size of 500 is switched off once the camera is 1000 or more above the
        // surface.
        enabled = 2 * size > p.camera_height_above_surface ? 1 : 0;
        if (!enabled) return;
        if (moving) replace_about_camera();
    }
    if (count > 0 && visible && !app().paused) {
        if (sway) {
            const float a = p.frame_time * sway_rate;
            const int32_t n = std::min(visible_count, count);
            for (int32_t i = 0; i < n; ++i) {
                // The second line must use the sway_b just updated. Computing both from the old
                // values would make the swing grow a little each frame.
                sway_b[size_t(i)] -= a * sway_a[size_t(i)];
                sway_a[size_t(i)] += a * sway_b[size_t(i)];
            }
        } else if (strobe) {
            // The remainder keeps the position below count, and count is known to be above zero
            // here.
            strobe_position = std::fmod(strobe_position + kStrobeRate * p.frame_time, float(count));
        }
    }
    if (count > 0 && visible) depth_sort();
    SceneFrame::scene_frame_frame_move();
}

// Tests the copies upright and turned by the camera's yaw, without their sway. The loop does not
// stop at the first hit, because a later copy may be nearer. In nearest mode a hit here does not
// end the search: the base class goes on with it.
bool ArrayNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!sprite_cloud_ray_near(*this, count, dir, origin)) return false;
    const Vec3 centre = scene_frame_pos();
    SceneProxy& p = scene_proxy();
    const Matrix yaw = camera_yaw_matrix();
    bool mine = false;
    for (int32_t i = 0; i < count; ++i) {
        Matrix m = yaw;
        const Vec3& o = offsets[size_t(i)];
        m._41 = centre.x + o.x, m._42 = centre.y + o.y, m._43 = centre.z + o.z;
        if (keep_nearer_quad_hit(quad, m, dir, origin, this, hit)) mine = true;
    }
    if (!p.ray_nearest_mode && mine) {
        distance = -p.ray_nearest_distance;
        return true;
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

int32_t array_node_create(ArrayNode*& out) { return scene_node_create_child<ArrayNode>(nullptr, out); }
int32_t array_node_create_child(SceneFrame* parent, ArrayNode*& out) { return scene_node_create_child(parent, out); }
void array_node_release(ArrayNode*& node) { scene_node_release(node); }
