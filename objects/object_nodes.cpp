// The land's way to the scenery nodes: makes them from settings and reads
// their values back.
#include <algorithm>
#include <cmath>

#include "app/run.h"
#include "objects/objects.h"
#include "objects/objects_local.h"

namespace {

// Translates between plain settings and the scenery nodes, which callers hold as base frames.
// Creation attaches a node to the parent, copies the settings unchecked and then loads or builds
// its content; a failure in that last part still returns the node. Later calls compare the frame's
// type tag before casting, and a frame of the wrong kind gives false or is ignored. Edits, unlike
// creation, filter their numbers, so one bad value cannot spoil a node already in the scene.
ArrayNode* as_array(SceneFrame& f) { return f.type == kFrameArray ? static_cast<ArrayNode*>(&f) : nullptr; }
const ArrayNode* as_array(const SceneFrame& f) {
    return f.type == kFrameArray ? static_cast<const ArrayNode*>(&f) : nullptr;
}
const DecalNode* as_decal(const SceneFrame& f) {
    return f.type == kFrameDecal ? static_cast<const DecalNode*>(&f) : nullptr;
}

DecalNode* as_decal(SceneFrame& f) { return f.type == kFrameDecal ? static_cast<DecalNode*>(&f) : nullptr; }

// An edited length: at least 0.1 m; one that is not finite keeps the old.
float edited_length(float wanted, float old) { return std::isfinite(wanted) ? std::max(wanted, 0.1f) : old; }

// An edited colour: each channel within 0..1; one that is not finite keeps the old.
void edit_colour(Material& m, const float c[4]) {
    // The old values come from the diffuse colour alone; the result goes to diffuse and ambient
    // alike, so the two stay equal.
    float old[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
    float out[4];
    for (int i = 0; i < 4; ++i) out[i] = std::isfinite(c[i]) ? std::clamp(c[i], 0.0f, 1.0f) : old[i];
    m.diffuse = m.ambient = ColorValue{out[0], out[1], out[2], out[3]};
}

void colour_of(const Material& m, float out[4]) {
    out[0] = m.diffuse.r, out[1] = m.diffuse.g, out[2] = m.diffuse.b, out[3] = m.diffuse.a;
}

// Used at creation, where no earlier colour exists to fall back on: the channels are taken as
// given, without clamping.
void set_colour(Material& m, const float c[4]) {
    m.diffuse = m.ambient = ColorValue{c[0], c[1], c[2], c[3]};
}

}  // namespace

SceneFrame* ObjectNodes::scenery_array_create(SceneFrame* parent, const ArraySettings& s, const char* texture,
                                              const Vec3& at) {
    ArrayNode* a = nullptr;
    if (array_node_create_child(parent, a) != 0) return nullptr;
    // All settings and the position are in place before the build at the end, which has nothing
    // but the node and the texture to go by. The count is not limited here.
    a->count = s.count;
    a->width = s.width, a->height = s.height, a->size = s.size;
    a->sway = s.sway, a->light_mode = s.light_mode, a->dry_only = s.dry_only;
    a->class_placed = s.class_placed, a->class_mask = s.class_mask, a->moving = s.moving;
    a->line_mode = s.line_mode, a->strobe = s.strobe, a->vasi = s.vasi;
    a->line_heading = s.line_heading, a->line_spacing = s.line_spacing, a->line_length = s.line_length;
    set_colour(a->material, s.colour);
    a->scene_frame_set_position(at.x, at.y, at.z);
    (void)a->array_node_build(texture);
    return a;
}

bool ObjectNodes::scenery_array_read(const SceneFrame& node, ArraySettings& out) {
    const ArrayNode* a = as_array(node);
    // On a frame that is not an array, out is left as it was.
    if (!a) return false;
    out.count = a->count;
    out.width = a->width, out.height = a->height, out.size = a->size;
    out.sway = a->sway, out.light_mode = a->light_mode, out.dry_only = a->dry_only;
    out.class_placed = a->class_placed, out.class_mask = a->class_mask, out.moving = a->moving;
    out.line_mode = a->line_mode, out.strobe = a->strobe, out.vasi = a->vasi;
    out.line_heading = a->line_heading, out.line_spacing = a->line_spacing, out.line_length = a->line_length;
    colour_of(a->material, out.colour);
    return true;
}

bool ObjectNodes::scenery_array_edit(SceneFrame& node, const ArraySettings& s) {
    ArrayNode* a = as_array(node);
    if (!a) return false;
    // An edit changes colour, width, height, size and count; sway, light mode, line layout and the
    // other settings in s are ignored.
    edit_colour(a->material, s.colour);
    const float width = edited_length(s.width, a->width), height = edited_length(s.height, a->height);
    // The comparison uses the filtered lengths, so a rejected value counts as unchanged and does
    // not cause a rebuild of the quad.
    if (width != a->width || height != a->height) {
        a->width = width, a->height = height;
        a->array_node_build_quad();
    }
    // A line's copies are the land's to lay: it keeps the count laid, even none.
    const int32_t count = a->line_mode ? a->count : std::clamp(s.count, 1, kMaxArrayCopies);
    const float size = edited_length(s.size, a->size);
    // Both go in before the regeneration, and the cap comes after it, as it needs the capacity
    // left by then. Asking for 200 copies with room for 50 ends at 50; asking for 0 on a scattered
    // array gives 1.
    a->count = count, a->size = size;
    a->array_node_regenerate();
    // A hidden array scatters nothing: it keeps only the copies it has room for.
    a->count = std::min(a->count, a->capacity);
    return true;
}

void ObjectNodes::scenery_array_set_line(SceneFrame& node, const Vec3* offsets, int32_t count, float heading,
                                         float spacing, float length, bool recentre) {
    ArrayNode* a = as_array(node);
    if (!a) return;
    a->line_mode = 1;
    a->line_heading = heading, a->line_spacing = spacing, a->line_length = length;
    // A negative count becomes an empty line, and copies beyond the maximum are dropped from the
    // end.
    const int32_t n = std::clamp(count, 0, kMaxArrayCopies);
    a->capacity = 0;  // a fresh line replaces whatever was there
    // The room must be reserved before the copy, which writes n offsets from the start of the
    // array without checking its size.
    a->array_node_reserve(n);
    if (n > 0 && offsets) std::copy(offsets, offsets + n, a->offsets.begin());
    a->count = n;
    // Recentring comes before the bounds, so that these are taken from the final offsets.
    if (recentre) a->array_node_recentre();
    a->array_node_bounds();
}

void ObjectNodes::scenery_array_render(SceneFrame& node, bool shader) {
    ArrayNode* a = as_array(node);
    if (!a) return;
    if (shader)
        a->array_node_render_shader();
    else
        a->array_node_render_fixed();
}

void ObjectNodes::scenery_array_place(SceneFrame& node) {
    if (ArrayNode* a = as_array(node)) a->array_node_place_on_textures();
}

SceneFrame* ObjectNodes::scenery_decal_create(SceneFrame* parent, const DecalSettings& s, const char* texture) {
    DecalNode* d = nullptr;
    if (decal_node_create_child(parent, d) != 0) return nullptr;
    // No position is set here, unlike for an array: placing the decal is left to the caller.
    d->width = s.width, d->height = s.height;
    d->sway = s.sway, d->light_mode = s.light_mode, d->blink = s.blink;
    set_colour(d->material, s.colour);
    (void)d->decal_node_set_texture(texture);
    return d;
}

bool ObjectNodes::scenery_decal_read(const SceneFrame& node, DecalSettings& out) {
    const DecalNode* d = as_decal(node);
    if (!d) return false;
    out.width = d->width, out.height = d->height;
    out.sway = d->sway, out.light_mode = d->light_mode, out.blink = d->blink;
    colour_of(d->material, out.colour);
    return true;
}

bool ObjectNodes::scenery_decal_edit(SceneFrame& node, const DecalSettings& s) {
    DecalNode* d = as_decal(node);
    if (!d) return false;
    edit_colour(d->material, s.colour);
    // Each length falls back to its own old value, so a bad width does not block a good height.
    // The quad is rebuilt on every edit, changed or not.
    d->width = edited_length(s.width, d->width), d->height = edited_length(s.height, d->height);
    d->decal_node_build_quad();
    return true;
}

SceneFrame* ObjectNodes::scenery_beacon_create(SceneFrame* parent, const char* path, bool& floats) {
    // Cleared first so that the caller reads false when no node could be made; the real value is
    // known once the definition has been read.
    floats = false;
    BlinkNode* b = nullptr;
    if (blink_node_create_child(parent, b) != 0) return nullptr;
    (void)b->blink_node_read_def(path, 1, 1, 1);
    floats = b->floats != 0;
    return b;
}

bool ObjectNodes::scenery_beacon_colour(const char* name, uint32_t& argb) { return blink_def_colour(name, argb); }

bool ObjectNodes::scenery_beacon_model(const char* path, char* out, size_t size) {
    // At least one byte is needed for the terminator. The buffer is then emptied, so a failed
    // lookup does not leave the caller's old text in it.
    if (!out || size == 0) return false;
    out[0] = '\0';
    return blink_def_model(path, out, size);
}

SceneFrame* ObjectNodes::scenery_floater_create(SceneFrame* parent, float float_value) {
    FloaterNode* f = nullptr;
    if (floater_node_create_child(parent, f) != 0) return nullptr;
    // Setting this after creation is in time, because the floater derives its depth and stiffness
    // in its first frame step. The sign does not matter there, as the absolute value is used.
    f->float_height = float_value;
    // Selects six probes in place of four, keeps the body moving while hidden and makes it use its
    // own mass instead of one derived from the box.
    f->full_model = 1;
    return f;
}

SceneFrame* ObjectNodes::scenery_sound_create(SceneFrame* parent, const char* path) {
    SoundNode* s = nullptr;
    if (sound_node_create_child(parent, s) != 0) return nullptr;
    (void)s->sound_node_load_wav(path);
    return s;
}

void ObjectNodes::scenery_sound_set_volume(SceneFrame& node) {
    // The type test guards the cast; other frames are passed over silently.
    if (node.type == kFrameSound) static_cast<SoundNode&>(node).sound_node_set_volume();
}

SceneryNodes& object_nodes() { return current_run().part<ObjectNodes>(); }
