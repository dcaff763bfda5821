// SoundNode: a looping positional sound of the scenery (surf, a waterfall, a
// factory) that plays while the camera is within fifteen of its radii; its
// radius is the sound's minimum distance, so its scale sets how far it carries.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "objects/objects.h"
#include "objects/objects_local.h"
#include "scene/marker_lines.h"

namespace {

// The cross an unselected sound source shows in the editor: opaque yellow.
constexpr uint32_t kSoundMarkerColour = 0xFFFFFF00u;

}  // namespace

// A unit box and radius, in model and world terms alike, give the source a size for picking,
// drawing and reach before any scale is applied.
SoundNode::SoundNode() {
    type = kFrameSound;
    std::snprintf(name, sizeof name, "sound");
    model_box_min = box_min = Vec3{-1, -1, -1};
    model_box_max = box_max = Vec3{1, 1, 1};
    model_radius = radius = 1;
}

SoundNode::~SoundNode() { SoundNode::scene_frame_release_objects(); }

void SoundNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    if (buffer) sound_system().release_wave(buffer);
    playing = 0;
}

// A missing path or a sound system that is not ready leaves the node as it was. Past that point
// the name is replaced and the old wave released before loading, so a failed load does not bring
// the earlier sound back.
bool SoundNode::sound_node_load_wav(const char* path) {
    SoundSystem& s = sound_system();
    if (!s.sound_ready || !path) return false;
    std::snprintf(name, sizeof name, "%s", path);
    if (buffer) s.release_wave(buffer);
    if (!s.load_wave(path, buffer)) return false;
    s.set_sound_volume(buffer, s.volume_sounds);
    // The radius may have been computed before there was a buffer to receive it, so the distances
    // are set here as well as in scene_frame_compute_radius.
    s.set_sound_distances(buffer, radius, kSoundDefaultMaxDistance);
    return true;
}

void SoundNode::sound_node_set_volume() {
    SoundSystem& s = sound_system();
    if (buffer) s.set_sound_volume(buffer, s.volume_sounds);
}

// The base class must run first, because the sound's minimum distance is taken from the radius it
// has just worked out.
void SoundNode::scene_frame_compute_radius() {
    SceneFrame::scene_frame_compute_radius();
    if (buffer) sound_system().set_sound_distances(buffer, radius, kSoundDefaultMaxDistance);
}

void SoundNode::scene_frame_frame_move() {
    SoundSystem& s = sound_system();
    camera_distance = vec3_length(scene_frame_pos() - camera_world_position());
    // The reach scales with the radius: at fifteen radii, a source of radius 10 plays while the
    // camera is nearer than 150. Position and velocity are refreshed on each frame in reach, so a
    // moving source is followed.
    if (buffer && kSoundReachRadii * radius > camera_distance) {
        s.play_sound_looped(buffer);
        playing = 1;
        Vec3 position, velocity;
        scene_proxy_sound_position(*this, position, velocity);
        s.set_sound_position(buffer, position);
        s.set_sound_velocity(buffer, velocity);
    } else if (buffer) {
        s.stop_sound(buffer);
        playing = 0;
    }
}

void SoundNode::scene_frame_render() {
    SceneFrame::scene_frame_render();
    // A sound has no picture: only the editor shows where it stands.
    RenderDevice* device = app().device.get();
    if (scene_proxy().editor_mode == 0 || !device) return;
    device->set_transform(transform_world, world);
    device->set_render_state(rs_lighting, 0);
    if (selected)
        node_draw_bounds_box(*device, model_box_min, model_box_max, scene_proxy().origin_offset[1] + world._42);
    else
        node_draw_axis_cross(*device, model_radius, kSoundMarkerColour);
    device->set_render_state(rs_lighting, 1);
}

bool SoundNode::scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) {
    if (!enabled || !collidable) return false;
    const Vec3 at = scene_frame_pos();
    const float d = vec3_length(at - origin);
    // The length of the cross product is the distance from the centre to the ray's line, provided
    // dir has length 1. A centre 30 ahead and 2 to the side gives 2, a hit for radius 3. A miss
    // returns without asking the base class.
    if (vec3_length(vec3_cross(at - origin, dir)) > radius) return false;
    SceneProxy& p = scene_proxy();
    if (!p.ray_nearest_mode) {
        hit = this;
        distance = d;
        return true;
    }
    // In nearest mode the source is recorded when it beats the best distance so far, then the
    // search goes on in the base class.
    if (d > 0 && d < p.ray_nearest_distance) {
        p.ray_nearest_distance = d;
        hit = this;
    }
    return SceneFrame::scene_frame_hit_ray(dir, origin, hit, distance);
}

int32_t sound_node_create(SoundNode*& out) { return scene_node_create_child<SoundNode>(nullptr, out); }
int32_t sound_node_create_child(SceneFrame* parent, SoundNode*& out) { return scene_node_create_child(parent, out); }
void sound_node_release(SoundNode*& node) { scene_node_release(node); }
