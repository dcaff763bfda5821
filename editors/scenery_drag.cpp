// Drag editing: one pointer step of the left button moves, lifts, turns or
// scales every selected object, or changes the value the tool stands for on
// its kind (a light's or an array's colour, a road's length, an array's count,
// a sprite's size, a thermal's radii), and
// writes the live readout. The step is scaled by how far the objects are,
// so that a far object follows the pointer as a near one does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/effect_nodes.h"
#include "app/faces/scenery_nodes.h"
#include "app/faces/sky.h"
#include "editors/editors_local.h"
#include "platform/render_device.h"
#include "scene/anim_node.h"
#include "scene/hier_node.h"
#include "scene/light_node.h"
#include "scene/mesh_node.h"
#include "scene/visual_node.h"

namespace {

// Angles are kept in radians here; this factor serves the readouts only, so a stored angle is
// never multiplied by it.
constexpr float kDegrees = 57.29578f;
// Least drag scale, metres: near objects still move at a usable rate.
constexpr float kMinDragScale = 100;
// Least width, length, size or radius a drag leaves, metres.
constexpr float kMinExtent = 0.1f;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

void readout(const char* format, double value) { post_messagef(format, value); }

// The finite test comes first because std::max(v, kMinExtent) would hand a NaN straight back.
// Zero, negative and non-finite sizes all become 0.1.
float extent(float v) { return std::isfinite(v) ? std::max(v, kMinExtent) : kMinExtent; }

float sea_surface() {
    const SceneProxy& p = scene_proxy();
    return p.sea_level - p.origin_offset[1];
}

void position_readout(const SceneFrame& node) {
    char text[128];
    editor_format_position(node, text, sizeof text);
    post_message(text);
}

// "road" wins when a name holds both words: "railroad_track" is a road here, not a track. The
// match is case-sensitive and looks anywhere in the name.
bool is_track(const SceneFrame& n) { return contains(n.name, "track") && !contains(n.name, "road"); }
bool is_road(const SceneFrame& n) { return contains(n.name, "road"); }

// A material channel 0..1 dragged by dx in 0..255 steps, stored as the whole
// step the nodes keep; the readout shows that step.
int dragged_channel(float channel, float dx) {
    // Rounding before the step is added keeps the result whole: 0.5 is 127.5, rounds to 128, and a
    // drag of 10 pixels gives 138. A non-finite channel starts from 0.
    const float v = std::isfinite(channel) ? std::round(255 * channel) : 0;
    return int(std::clamp(v + dx, 0.0f, 255.0f));
}

// The other channels of a dragged colour stay on their whole steps, so that
// repeated drags do not wander; alpha becomes opaque.
void set_dragged_colour(float colour[4], int channel, int value) {
    // `value` is the 0..255 step from dragged_channel; the other two channels are snapped to the
    // same grid, so 0.5 is stored as 128/255.
    for (int i = 0; i < 3; ++i)
        colour[i] = i == channel ? float(value) / 255 : std::round(255 * std::clamp(colour[i], 0.0f, 1.0f)) / 255;
    colour[3] = 1;
}

void channel_readout(int channel, int value) {
    static const char* const kChannel[3] = {"Red = %d", "Green = %d", "Blue = %d"};
    // `channel` indexes the table unchecked, so it must be 0, 1 or 2, which is what channel_of
    // returns.
    post_messagef(kChannel[channel], value);
}

// Tools 17, 18 and 20 stand for red, green and blue. Callers deal with tool 23 before they come
// here, otherwise it would count as blue.
int channel_of(int tool) { return tool == 17 ? 0 : tool == 18 ? 1 : 2; }

// An array's values dragged and given back; its copies lie again on the
// ground, and `out` holds what the array kept (its count clamped).
void edit_array(SceneFrame& n, ArraySettings& s) {
    SceneryNodes& nodes = *neighbours().scenery_nodes;
    (void)nodes.scenery_array_edit(n, s);
    (void)nodes.scenery_array_read(n, s);
}

// An array's line of lights laid again along its heading, spacing and length.
void lay_line(SceneFrame& n, const ArraySettings& s) {
    // Only heading, spacing and length go to the line. Unlike edit_array, nothing is read back, so
    // the caller's readout shows the values it asked for.
    neighbours().land->land_lay_light_line(n, s.line_heading, s.line_spacing, s.line_length);
}

void scale_array(SceneFrame& n, int tool, float dx, float dy) {
    ArraySettings s;
    if (!neighbours().scenery_nodes->scenery_array_read(n, s)) return;
    // Line mode is tested before everything else, so tool 23 on a line changes its length just as
    // tool 17 does, and the size and colour branches below are for other arrays.
    if (s.line_mode) {
        if (tool == 18) {
            // Width and height are set to one value, so the line's copies become square even if
            // they were not before.
            s.width = s.height = std::max(1.0f, s.width + 0.1f * dx);
            edit_array(n, s);
            readout("Width = %3.1f", double(s.width));
        } else if (tool == 20) {
            s.line_spacing = std::max(0.1f, s.line_spacing + 0.01f * dx);
            lay_line(n, s);
            readout("Interval = %3.1f", double(s.line_spacing));
        } else {
            s.line_length = std::max(1.0f, s.line_length + dx);
            lay_line(n, s);
            readout("Length = %3.1f", double(s.line_length));
        }
        return;
    }
    // Size is handled ahead of the light branch, so tool 23 works on arrays of lights too and
    // never reaches channel_of.
    if (tool == 23) {
        s.size = extent(s.size + dx);
        edit_array(n, s);
        readout("Size = %f", double(s.size));
        return;
    }
    if (s.light_mode) {
        const int channel = channel_of(tool), value = dragged_channel(s.colour[channel], dx);
        set_dragged_colour(s.colour, channel, value);
        edit_array(n, s);
        channel_readout(channel, value);
        return;
    }
    if (tool == 17) {
        s.width = extent(s.width + 0.1f * dx);
        edit_array(n, s);
        readout("Width = %3.1f", double(s.width));
    } else if (tool == 18) {
        // Screen y grows downward, so dy is subtracted: dragging up makes the copies taller.
        s.height = extent(s.height - 0.1f * dy);
        edit_array(n, s);
        readout("Height = %3.1f", double(s.height));
    } else {
        // One pixel is one node. The sum may leave the permitted range here; edit_array reads the
        // kept count back into `s`, so the readout must come after it.
        s.count += int32_t(dx);
        edit_array(n, s);
        post_messagef("Nodes = %d", s.count);
    }
}

void scale_decal(SceneFrame& n, int tool, float dx, float dy) {
    SceneryNodes& nodes = *neighbours().scenery_nodes;
    DecalSettings s;
    if (!nodes.scenery_decal_read(n, s)) return;
    if (tool == 23) {
        // Both sides grow by the same amount rather than by a ratio: 2 by 4 dragged 10 pixels
        // becomes 3 by 5. The readout gives the width alone.
        s.width = extent(s.width + 0.1f * dx), s.height = extent(s.height + 0.1f * dx);
        (void)nodes.scenery_decal_edit(n, s);
        readout("Size = %f", double(s.width));
    } else if (s.light_mode) {
        const int channel = channel_of(tool), value = dragged_channel(s.colour[channel], dx);
        set_dragged_colour(s.colour, channel, value);
        (void)nodes.scenery_decal_edit(n, s);
        channel_readout(channel, value);
    } else if (tool == 18) {
        s.height = extent(s.height - 0.1f * dy);
        (void)nodes.scenery_decal_edit(n, s);
        readout("Height = %3.1f", double(s.height));
    } else {
        s.width = extent(s.width + 0.1f * dx);
        (void)nodes.scenery_decal_edit(n, s);
        readout("Width = %3.1f", double(s.width));
    }
}

// A scenery column's growth, rise speed and interval are 0.5, 5 and 0.1 of
// its particle size; a drag keeps them in that ratio.
void scale_smoke(SceneFrame& n, int tool, float dx, float k1) {
    EffectNodes& effects = *neighbours().effect_nodes;
    SmokeSettings s;
    if (!effects.effect_smoke_read(n, s)) return;
    if (tool != 23) {
        const int channel = channel_of(tool);
        // Smoke colours are already 0..255 steps, unlike the 0..1 channels of arrays and decals,
        // so dragged_channel is not used.
        s.colour[channel] = int(std::clamp(float(s.colour[channel]) + dx, 0.0f, 255.0f));
        (void)effects.effect_smoke_edit(n, s);
        channel_readout(channel, s.colour[channel]);
        return;
    }
    const float size = extent(s.particle_size * k1);
    if (s.particle_size > 0 && std::isfinite(s.particle_size)) {
        // The ratio is taken from the limited size, not from k1, so the other values stay in step
        // when the minimum applies. Size 2 with k1 = -0.5 gives -1, limited to 0.1, and a ratio of
        // 0.05.
        const float ratio = size / s.particle_size;
        s.growth *= ratio, s.rise_speed *= ratio, s.interval *= ratio;
    } else {
        // With no usable old size there is nothing to divide by, so the values are built from the
        // standard ratios: size 0 becomes 0.1, with growth 0.05, rise speed 0.5 and interval 0.01.
        s.growth = 0.5f * size, s.rise_speed = 5 * size, s.interval = 0.1f * size;
    }
    s.particle_size = size;
    (void)effects.effect_smoke_edit(n, s);
    readout("Size = %3.1f", double(size));
}

// What follows a move: arrays lie again, groups drop, strips drape or rebuild.
void after_move(SceneFrame& n) {
    // Called by the ground-plane moves and the move onto the ground, but not by the plain lift in
    // editor_drag, where dropping a group to the ground would undo the lift.
    Land& land = *neighbours().land;
    switch (n.type) {
    case kFrameHier: static_cast<HierNode&>(n).hier_node_drop_to_ground(); break;
    case kFrameVisual:
        if (is_track(n)) (void)land.land_rebuild_strip(n);
        else static_cast<VisualNode&>(n).visual_node_drape();
        break;
    case kFrameMesh:
        if (contains(n.name, "surface")) static_cast<MeshNode&>(n).mesh_node_drape();
        break;
    case kFrameArray: {
        ArraySettings s;
        // The settings go back unchanged; the edit itself is what lays the copies on the ground at
        // the new place.
        if (neighbours().scenery_nodes->scenery_array_read(n, s)) edit_array(n, s);
        break;
    }
    default: break;
    }
}

void turn(SceneFrame& n, float dx) {
    // Null for every type but kFrameVisual, and used only in that case below.
    VisualNode* strip = n.type == kFrameVisual ? static_cast<VisualNode*>(&n) : nullptr;
    Land& land = *neighbours().land;
    switch (n.type) {
    case kFrameMesh:
    case kFrameFloater:
    case kFrameBlink:
    case kFrameAnim:
    case kFrameHier:
        // One pixel is 0.01 radian, so 100 pixels turn the object by about 57.3 degrees. The
        // ground contact is renewed afterwards, because the turned shape covers other ground.
        n.scene_frame_rotate_parent(-0.01f * dx, 0, 0);
        if (n.type == kFrameHier) static_cast<HierNode&>(n).hier_node_drop_to_ground();
        if (n.type == kFrameMesh && contains(n.name, "surface")) static_cast<MeshNode&>(n).mesh_node_drape();
        readout("Angle = %3.1f", double(n.scene_frame_heading() * kDegrees));
        break;
    case kFrameVisual:
        if (is_track(n) || is_road(n)) {
            // A strip keeps its heading in its parameters and is rebuilt from them, so the frame
            // itself is not rotated. One pixel is 0.005 radian, about 0.29 degrees.
            strip->strip_params[1] -= 0.005f * dx;
            (void)land.land_rebuild_strip(n);
            readout("Angle = %3.1f", double(strip->strip_params[1] * kDegrees));
        } else {
            n.scene_frame_rotate_parent(0.005f * dx, 0, 0);
            strip->visual_node_drape();
            readout("Angle = %3.1f", double(n.scene_frame_heading() * kDegrees));
        }
        break;
    case kFrameArray: {
        ArraySettings s;
        if (!neighbours().scenery_nodes->scenery_array_read(n, s)) break;
        // A line of lights has a heading to turn; on other arrays the same tool changes the number
        // of copies.
        if (s.line_mode) {
            s.line_heading -= 0.01f * dx;
            lay_line(n, s);
            readout("Angle = %3.1f", double(s.line_heading * kDegrees));
        } else {
            s.count += int32_t(dx);
            edit_array(n, s);
            post_messagef("Nodes = %d", s.count);
        }
        break;
    }
    case kFrameThermal: {
        float r0 = 0, r1 = 0, vy = 0;
        Sky& sky = *neighbours().sky;
        // sky_set_thermal takes all three values, so the radii are read first and passed back
        // unchanged while the drag alters vy.
        if (!sky.sky_thermal_values(n, r0, r1, vy)) break;
        vy += 0.01f * dx;
        sky.sky_set_thermal(n, r0, r1, vy);
        readout("Vy = %3.1f (m/s)", double(vy));
        break;
    }
    default: break;
    }
}

// The factors multiply the scale the node already has, so steps compound: two steps of 1.1 give
// 1.21. The vertical tool uses k2, which comes from dy; the others use k1.
void scale_plain(SceneFrame& n, int tool, float k1, float k2) {
    switch (tool) {
    case 17: n.scene_frame_scale(k1, 1, 1); break;
    case 18: n.scene_frame_scale(1, k2, 1); break;
    case 20: n.scene_frame_scale(1, 1, k1); break;
    default: n.scene_frame_scale(k1, k1, k1); break;
    }
}

// Reads the node's matrix, so it has to follow scale_plain to show the new scale.
void scale_readout(const SceneFrame& n, int tool) {
    switch (tool) {
    case 17: readout("Sx = %f", double(n.local._11)); break;
    case 18: readout("Sy = %f", double(n.local._22)); break;
    case 20: readout("Sz = %f", double(n.local._33)); break;
    default: readout("Scale = %f", double(n.local._11)); break;
    }
}

void scale(SceneFrame& n, int tool, float dx, float dy) {
    // Ten pixels to the right give k1 = 1.1, and ten pixels upward (dy = -10) give k2 = 1.1.
    const float k1 = 1 + 0.01f * dx, k2 = 1 - 0.01f * dy;
    Land& land = *neighbours().land;
    switch (n.type) {
    case kFrameLight: {
        auto& light = static_cast<LightNode&>(n);
        if (tool == 23) {
            const float range = std::clamp(light.light_record.range + 10 * dx, 10.0f, 10000.0f);
            light.light_node_set_range(range);
            readout("Range = %3.1f", double(range));
            break;
        }
        const int channel = channel_of(tool);
        // The stored diffuse colour is divided by the light's factor to get the 0..1 channels that
        // are dragged. A factor of zero or less counts as 1, which avoids dividing by zero.
        const float factor = light.diffuse_factor > 0 ? light.diffuse_factor : 1;
        float c[3] = {light.light_record.diffuse.r / factor, light.light_record.diffuse.g / factor,
                      light.light_record.diffuse.b / factor};
        c[channel] = std::clamp(c[channel] + 0.01f * dx, 0.0f, 1.0f);
        light.light_node_set_colour(c[0], c[1], c[2]);
        // The value is cut, not rounded: a channel of 0.5 shows 127.
        channel_readout(channel, int(255 * c[channel]));
        break;
    }
    case kFrameArray: scale_array(n, tool, dx, dy); break;
    case kFrameDecal: scale_decal(n, tool, dx, dy); break;
    case kFrameSmoke: scale_smoke(n, tool, dx, k1); break;
    case kFrameVisual: {
        auto& strip = static_cast<VisualNode&>(n);
        float* s = strip.strip_params;  // width, heading, track height, turn, length
        if (is_track(n) || is_road(n)) {
            // Every branch only changes parameters; the strip takes its new shape from the single
            // rebuild after them. Length follows dy, so dragging up lengthens the strip.
            if (tool == 17) s[0] = extent(s[0] + 0.1f * dx), readout("Width = %3.1f", double(s[0]));
            else if (tool == 18) s[4] = extent(s[4] - dy), readout("Length = %3.1f", double(s[4]));
            else if (tool == 20) s[3] -= 0.005f * dx, readout("Curve Angle = %3.1f", double(s[3] * kDegrees));
            else {
                // Tool 23 drags two values at once: horizontal motion sets the width and vertical
                // motion the length. A track's height also follows dx.
                s[0] = extent(s[0] + 0.1f * dx), s[4] = extent(s[4] - dy);
                if (is_track(n)) s[2] += 0.01f * dx;
                readout("Size = %f", double(s[0]));
            }
            (void)land.land_rebuild_strip(n);
        } else if (tool != 18) {
            // Tool 18 leaves these nodes alone, so only k1 takes effect here.
            scale_plain(n, tool, k1, k2);
            (void)land.land_rebuild_strip(n);
            scale_readout(n, tool);
        }
        break;
    }
    case kFrameAnim: {
        auto& anim = static_cast<AnimNode&>(n);
        if (tool == 17) {
            // The inner max keeps the upper bound from falling below 0, since std::clamp requires
            // its bounds in order.
            anim.anim_node_set_time(std::clamp(anim.time + 0.1f * dx, 0.0f, std::max(anim.length, 0.0f)));
            readout("Frame = %f", double(anim.time));
        } else if (tool == 18) {
            anim.speed = std::max(0.0f, anim.speed - 0.1f * dy);
            readout("Animation FPS = %f", double(anim.speed));
        } else if (tool == 20) {
            anim.trigger_distance = std::max(0.0f, anim.trigger_distance + dx);
            readout("Activation Distance = %f", double(anim.trigger_distance));
        } else {
            scale_plain(n, tool, k1, k2);
            scale_readout(n, tool);
        }
        break;
    }
    case kFrameThermal: {
        float r0 = 0, r1 = 0, vy = 0;
        Sky& sky = *neighbours().sky;
        if (!sky.sky_thermal_values(n, r0, r1, vy)) break;
        // Tools 20 and 23 both fall to the outer radius. Each branch changes one value, and the
        // call after them sends all three back.
        if (tool == 17) r0 = extent(r0 + 0.1f * dx), readout("R min = %3.1f (m)", double(r0));
        else if (tool == 18) vy -= 0.01f * dy, readout("Vy = %3.1f (m/s)", double(vy));
        else r1 = extent(r1 + 0.1f * dx), readout("R max = %3.1f (m)", double(r1));
        sky.sky_set_thermal(n, r0, r1, vy);
        break;
    }
    case kFrameFloater:
        // The floater's first child is scaled instead of the floater itself, and the parent's
        // bounds and radius are then computed again to fit it. Without a child nothing changes and
        // no readout appears.
        if (n.child_count > 0 && n.children[0]) {
            SceneFrame& model = *n.children[0];
            scale_plain(model, tool, k1, k2);
            scale_readout(model, tool);
            n.scene_frame_compute_bounds();
            n.scene_frame_compute_radius();
        }
        break;
    default:
        scale_plain(n, tool, k1, k2);
        if (n.type == kFrameHier) static_cast<HierNode&>(n).hier_node_drop_to_ground();
        if (n.type == kFrameMesh && contains(n.name, "surface")) static_cast<MeshNode&>(n).mesh_node_drape();
        scale_readout(n, tool);
        break;
    }
}

}  // namespace

// Does nothing for a null buffer or size 0; longer text is cut to `size`. The letters E and N are
// fixed, so only the sign of a number tells the side.
void editor_format_position(const SceneFrame& node, char* text, size_t size) {
    if (!text || size == 0) return;
    const Vec3 at = node.scene_frame_pos();
    float longitude = 0, latitude = 0;
    neighbours().land->scene_to_geo(longitude, latitude, at.x, at.z);
    std::snprintf(text, size, "%8.6fE   %8.6fN   %4.2fM", double(longitude), double(latitude),
                  double(at.y - scene_proxy().origin_offset[1]));
}

void editor_drag(int x, int y, int previous_x, int previous_y) {
    SceneProxy& p = scene_proxy();
    // The count is held to the array's size before it is used as a loop bound and a divisor.
    const int32_t n = std::clamp(p.editor_selection_count, 0, kEditorSelectionSize);
    if (n == 0 || !p.camera_world || !p.camera_projection) return;
    const float dx = float(x - previous_x), dy = float(y - previous_y);
    float distance = 0;
    for (int32_t i = 0; i < n; ++i)
        if (p.editor_selection[i]) distance += p.editor_selection[i]->camera_distance;
    // One scale serves the whole selection, so objects moved together keep their spacing. Camera
    // distances of 200 and 400 give 300; an average below 100 counts as 100.
    const float s = std::max(distance / float(n), kMinDragScale);
    const Matrix& cam = *p.camera_world;
    const float fy = cam._32;
    // A ground move runs along the camera's up axis, whose ground part is only |fy| long, while
    // the view foreshortens the ground by |fy| again; hence the square. At fy = -0.5, k is -0.25
    // and the ground step is twice the screen step. The sign makes an upward drag lead away from
    // the camera whether it looks down or up, and the 0.01 limits the step for a nearly level
    // view.
    const float k = (fy >= 0 ? 1.0f : -1.0f) * std::max(fy * fy, 0.01f);
    float w = 1, h = 1;
    if (RenderDevice* d = app().device.get()) {
        const PresentParameters& pp = d->present_parameters();
        const Viewport vp = d->viewport();
        // A back buffer size of 0 falls back to the viewport's, and the max below keeps the
        // divisions valid when that is 0 as well.
        w = float(pp.back_buffer_width ? pp.back_buffer_width : vp.width);
        h = float(pp.back_buffer_height ? pp.back_buffer_height : vp.height);
    }
    w = std::max(w, 1.0f), h = std::max(h, 1.0f);
    const Matrix& proj = *p.camera_projection;
    const float p11 = proj._11 != 0 ? proj._11 : 1, p22 = proj._22 != 0 ? proj._22 : 1;
    // At distance s the view is 2 * s / p11 metres wide, and dx takes its share of the w pixels: s
    // = 100, p11 = 1, w = 1000 and dx = 10 give 2 metres.
    const float mx = 2 * s * dx / (w * p11), my = 2 * s * dy / (h * p22 * k), vy = 2 * s * dy / h;
    // Turns the step from the camera's right and up axes to scene x and z. Their y parts are left
    // out, so the move stays horizontal.
    const float wx = mx * cam._11 + my * cam._21, wz = mx * cam._13 + my * cam._23;
    // The low three bits choose x, y and z, 8 means turn and 16 means scale: 5 moves along x and
    // z, 10 (8 + 2) turns about y, and 23 (16 + 7) scales on all axes.
    const int tool = p.editor_mode & 0xFF;
    for (int32_t i = 0; i < n; ++i) {
        SceneFrame* node = p.editor_selection[i];
        if (!node) continue;
        SceneFrame& o = *node;
        switch (tool) {
        case 1: case 4: case 5:
            o.scene_frame_translate(tool == 4 ? 0 : wx, 0, tool == 1 ? 0 : wz);
            after_move(o);
            position_readout(o);
            break;
        case 2:
            if (o.type == kFrameVisual && is_track(o)) {
                auto& strip = static_cast<VisualNode&>(o);
                // A track is raised through its height parameter and rebuilt, while other objects
                // are translated.
                strip.strip_params[2] -= 0.005f * dy;
                (void)neighbours().land->land_rebuild_strip(o);
                readout("Height = %3.1f", double(strip.strip_params[2]));
            } else {
                o.scene_frame_translate(0, -vy, 0);
                position_readout(o);
            }
            break;
        case 7: {
            // The position is taken before the move: the ground is looked up at the destination,
            // and ground - at.y then brings the object exactly to that height. A floater keeps its
            // own height.
            const Vec3 at = o.scene_frame_pos();
            if (o.type == kFrameFloater) {
                o.scene_frame_translate(wx, 0, wz);
            } else {
                float ground = 0;
                neighbours().land->ground_height(at.x + wx, at.z + wz, ground);
                if (editor_objects_above_water()) ground = std::max(ground, sea_surface());
                o.scene_frame_translate(wx, ground - at.y, wz);
            }
            after_move(o);
            position_readout(o);
            break;
        }
        case 10: turn(o, dx); break;
        case 17: case 18: case 20: case 23: scale(o, tool, dx, dy); break;
        default: break;  // other tick combinations change nothing
        }
    }
}

// Each buffer must hold 16 characters; longer labels are cut to 15. `tool` here is 1 move, 2
// rotate, 3 scale, not the bit pattern editor_drag uses, and with other values the boxes keep
// their text.
void editor_label_axis_boxes(int tool, char* x, char* y, char* z) {
    if (!x || !y || !z) return;
    auto set = [&](const char* a, const char* b, const char* c) {
        std::snprintf(x, 16, "%s", a), std::snprintf(y, 16, "%s", b), std::snprintf(z, 16, "%s", c);
    };
    // The labels follow the picked object alone, even when several are selected.
    const SceneFrame* cur = scene_proxy().editor_picked;
    if (tool == 1) set("Move X", "Move Y", "Move Z");
    if (tool == 2) {
        set("NA", "Rotate Y", "NA");
        if (cur && cur->type == kFrameArray) std::snprintf(y, 16, "Nodes");
        if (cur && cur->type == kFrameThermal) std::snprintf(y, 16, "Vy");
    }
    if (tool != 3) return;
    set("Scale X", "Scale Y", "Scale Z");
    if (!cur) return;
    switch (cur->type) {
    case kFrameSmoke: case kFrameLight: set("Red", "Green", "Blue"); break;
    case kFrameArray: {
        ArraySettings s;
        // If the settings cannot be read, the plain "Scale" labels set above remain.
        if (!neighbours().scenery_nodes->scenery_array_read(*cur, s)) break;
        if (s.line_mode) set("Length", "Width", "Interval");
        else if (s.light_mode) set("Red", "Green", "Blue");
        else set("Width", "Height", "Width");
        break;
    }
    case kFrameDecal: {
        DecalSettings s;
        if (!neighbours().scenery_nodes->scenery_decal_read(*cur, s)) break;
        if (s.light_mode) set("Red", "Green", "Blue");
        else set("Width", "Width", "Width");
        break;
    }
    case kFrameVisual:
        if (is_road(*cur) || is_track(*cur)) set("Width", "Length", "Curve");
        break;
    case kFrameAnim: set("Frame", "FPS", "Activetion"); break;
    case kFrameThermal: set("R Min", "Vy", "R Max"); break;
    default: break;
    }
}
