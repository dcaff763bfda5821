// AnimNode loading: the file's frames, transforms, meshes, animation sets,
// animations and keys, the model list, bounds, release and factories.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "platform/xfile.h"
#include "scene/anim_node.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

namespace {

// Box start values of a model, metres: any mesh corner replaces them.
constexpr float kBoxStart = 1.0e6f;
// Mid grey of a mesh without materials.
constexpr float kDefaultGrey = 0.5f;

// Walks the next_mesh chain of one frame. Texture handles go back to the cache before their
// container is deleted, because the container is the only place that keeps them; empty handles are
// skipped.
void free_containers(AnimMeshContainer* c) {
    RenderDevice* device = node_device();
    while (c) {
        AnimMeshContainer* next = c->next_mesh;
        for (TextureHandle& t : c->subset_textures)
            if (t) (void)app().texture_cache.release_cached_texture(device, t);
        delete c;
        c = next;
    }
}

// Frees a frame's children and siblings (not the frame itself).
void free_below(AnimFrame* frame) {
    // Works depth first: a child's own subtree goes, then its meshes, then the child. Its sibling
    // pointer is read beforehand because the delete destroys it.
    AnimFrame* child = frame->first_child;
    while (child) {
        AnimFrame* next = child->sibling;
        free_below(child);
        free_containers(child->mesh_list);
        delete child;
        child = next;
    }
    // With the pointer cleared, a second call on the same frame finds nothing to free.
    frame->first_child = nullptr;
}

// Links a new child: first child when there is none, else right after the first.
void add_child(AnimFrame* parent, AnimFrame* child) {
    // The first child keeps its place and later ones go in right behind it, so adding A, B, C
    // gives the order A, C, B. The child's own sibling link is overwritten, so it must not be in
    // another list.
    if (!parent->first_child) {
        parent->first_child = child;
    } else {
        child->sibling = parent->first_child->sibling;
        parent->first_child->sibling = child;
    }
}

// Searches the given frame, its later siblings and all their subtrees, a parent before its
// children; the first match wins when names repeat. Animation records can't match, but the search
// still goes below them, since read_animation can hang frames there.
AnimFrame* find_frame(AnimFrame* frame, const std::string& name) {
    for (; frame; frame = frame->sibling) {
        if (!frame->is_animation && frame->name == name) return frame;
        if (AnimFrame* f = find_frame(frame->first_child, name)) return f;
    }
    return nullptr;
}

// Calls f on a frame, then on its subtree, then on its next siblings. Animation and animation set
// records hang in the same tree, so f gets them too. Starting from a root's first_child leaves the
// root itself out.
template <class F>
void for_each_frame(AnimFrame* frame, F&& f) {
    for (; frame; frame = frame->sibling) {
        f(*frame);
        for_each_frame(frame->first_child, f);
    }
}

}  // namespace

// Frees the whole next_model chain, so a caller that wants to drop a single model must unlink it
// and clear its next_model first. The root frame is a member of the model, so only its children
// and meshes are freed by hand. Animations need no pass of their own because they also hang in the
// frame tree.
void anim_model_free(AnimModel* model) {
    while (model) {
        AnimModel* next = model->next_model;
        free_below(&model->root_frame);
        free_containers(model->root_frame.mesh_list);
        delete model;
        model = next;
    }
}

AnimNode::AnimNode() {
    type = kFrameAnim;
    std::snprintf(name, sizeof name, "%s", kAnimNodeName);
}

AnimNode::~AnimNode() {
    SceneFrame::scene_frame_release_objects();
    anim_model_free(models);
    // current_model points into the models list, so both pointers die together.
    models = current_model = nullptr;
}

void AnimNode::scene_frame_release_objects() { SceneFrame::scene_frame_release_objects(); }

// Builds the new model completely before touching the old one, then swaps them, poses the frames
// and measures the box. A failure on the way frees only the new, still unlinked model.
int32_t AnimNode::anim_node_load(const char* path) {
    if (!path) return kResultInvalidArg;
    // Must come before the objects are read: read_mesh looks for its textures in this folder.
    node_folder_of(path, folder, sizeof folder);
    std::snprintf(name, sizeof name, "%s", path);
    char buffer[kModelPathSize];
    std::snprintf(buffer, sizeof buffer, "%s", path);
    if (std::strlen(buffer) < 2) return kFailure;
    std::vector<uint8_t> data;
    if (!node_read_model(buffer, sizeof buffer, data)) return kFailure;
    XFile file;
    if (!file.open_memory(data.data(), data.size(), buffer)) return kFailure;
    AnimModel* model = new (std::nothrow) AnimModel();
    if (!model) return kResultOutOfMemory;
    for (uint32_t i = 0; i < file.top_level_count(); ++i) {
        // Top-level objects hang below the model's own root frame, so a file with bare meshes and
        // no frames loads too.
        const int32_t hr = read_object(*file.top_level(i), &model->root_frame, *model);
        if (hr != 0) {
            anim_model_free(model);
            return hr;
        }
    }
    model->file_name = buffer;
    // Takes the old model out of the list by finding the link that points at it. Its next_model is
    // then cleared, as anim_model_free would otherwise free the models behind it as well.
    if (current_model) {
        AnimModel** at = &models;
        while (*at && *at != current_model) at = &(*at)->next_model;
        if (*at) *at = current_model->next_model;
        current_model->next_model = nullptr;
        anim_model_free(current_model);
    }
    model->next_model = models;
    models = current_model = model;
    scene_frame_update_transform();
    // The frames' matrices are needed for the bounds even while the node is not visible.
    anim_node_update_frames();
    anim_node_compute_bounds();
    return 0;
}

// Dispatches on the object's type and calls itself for nested frames. Meshes and matrices apply to
// the parent frame passed in. Any result other than 0 climbs through every level and ends the
// load.
int32_t AnimNode::read_object(const XFileObject& o, AnimFrame* parent, AnimModel& model) {
    switch (o.type()) {
    case XTemplate::mesh:
        return read_mesh(o, parent);
    case XTemplate::frame_transform_matrix: {
        Matrix m;
        if (!xfile_read_matrix(o, m)) return kResultInvalidArg;
        // Both copies are set: animations rewrite transform, and anim_node_restore_file_pose
        // brings it back from file_transform.
        parent->transform = parent->file_transform = m;
        return 0;
    }
    // The result of an animation set or animation is dropped on purpose of the (void) cast: a
    // malformed one does not stop the model from loading, and the records linked before the error
    // stay in the tree.
    case XTemplate::animation_set:
        (void)read_animation_set(o, parent, model);
        return 0;
    case XTemplate::animation:
        (void)read_animation(o, parent, model);
        return 0;
    case XTemplate::frame: {
        AnimFrame* frame = new (std::nothrow) AnimFrame();
        if (!frame) return kResultOutOfMemory;
        frame->name = o.name();
        // Linked before its children are read, so that a failure further down still leaves the
        // frame where anim_model_free reaches it.
        add_child(parent, frame);
        for (uint32_t i = 0; i < o.child_count(); ++i) {
            bool reference = false;
            const XFileObject* c = o.child(i, &reference);
            // A reference names an object defined elsewhere in the file; reading it here would add
            // that object a second time.
            if (!c || reference) continue;
            const int32_t hr = read_object(*c, frame, model);
            if (hr != 0) return hr;
        }
        return 0;
    }
    // Object types the node has no use for are skipped without an error.
    default:
        return 0;
    }
}

// Turns one mesh object into a container with its materials, textures and box, and puts it at the
// head of the frame's mesh list.
int32_t AnimNode::read_mesh(const XFileObject& o, AnimFrame* frame) {
    MeshLoadResult result;
    if (!mesh_load_from_object(o, mesh_systemmem, result)) return kFailure;
    AnimMeshContainer* c = new (std::nothrow) AnimMeshContainer();
    if (!c) return kResultOutOfMemory;
    c->name = o.name();
    c->loaded_mesh = std::move(result.mesh);
    Mesh& mesh = *c->loaded_mesh;
    // Adjacency has three entries a face, so 12 faces need 36. The loader's table is passed on
    // only when its size matches; otherwise the optimiser gets null.
    std::vector<uint32_t> fresh(static_cast<size_t>(mesh.face_count()) * 3);
    const uint32_t* in = result.adjacency.size() == fresh.size() ? result.adjacency.data() : nullptr;
    // The first pass writes the adjacency of the reordered mesh into fresh, which the second pass
    // needs as its input, so the second runs only after the first succeeds. A failed optimisation
    // does not fail the load.
    if (mesh.optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort, in, fresh.data()))
        (void)mesh.optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort | mesh_opt_vertex_cache, fresh.data(),
                                    nullptr);
    RenderDevice* device = node_device();
    const TextureLoadFlags flags = node_texture_flags();
    if (!result.materials.empty()) {
        c->material_count = static_cast<uint32_t>(result.materials.size());
        c->subset_materials.resize(c->material_count);
        c->subset_textures.assign(c->material_count, TextureHandle{});
        for (uint32_t i = 0; i < c->material_count; ++i) {
            Material m = result.materials[i].material;
            // Ambient is copied before the alpha is raised, so it keeps the file's alpha while
            // diffuse gets at least kMinMaterialAlpha.
            m.ambient = m.diffuse;
            m.diffuse.a = std::max(m.diffuse.a, kMinMaterialAlpha);
            c->subset_materials[i] = m;
            // A material without a texture name, or whose texture fails to load, does not fail the
            // mesh.
            const std::string& file = result.materials[i].texture_file;
            if (!file.empty())
                (void)app().texture_cache.load_texture_by_marker(device, flags, folder, file.c_str(),
                                                                 c->subset_textures[i], true);
        }
    } else {
        // Mid grey with alpha 0: untextured and below the solid alpha, so the
        // mesh shows as glass above water and is left out of the translucent pass.
        Material m;
        m.diffuse = ColorValue{kDefaultGrey, kDefaultGrey, kDefaultGrey, 0};
        m.ambient = m.specular = m.diffuse;
        c->material_count = 1;
        c->subset_materials.assign(1, m);
        c->subset_textures.assign(1, TextureHandle{});
    }
    Vec3 lo, hi;
    if (check(mesh_compute_bounding_box(mesh, lo, hi), "computing the animated mesh bounding box")) {
        c->mesh_box_min = lo;
        c->mesh_box_max = hi;
    }
    // Nothing returns between the allocation of c and this link. An early return added in between
    // would have to delete c and give its textures back.
    c->next_mesh = frame->mesh_list;
    frame->mesh_list = c;
    return 0;
}

// The set itself is only a tree record that owns its animations; it does not join
// model.animations. The first animation that fails ends the set, so those after it are not read.
int32_t AnimNode::read_animation_set(const XFileObject& o, AnimFrame* parent, AnimModel& model) {
    AnimFrame* set = new (std::nothrow) AnimFrame();
    if (!set) return kResultOutOfMemory;
    set->is_animation = 1;
    set->name = o.name();
    add_child(parent, set);
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        bool reference = false;
        const XFileObject* c = o.child(i, &reference);
        if (!c || reference || c->type() != XTemplate::animation) continue;
        const int32_t hr = read_animation(*c, set, model);
        if (hr != 0) return hr;
    }
    return 0;
}

// Reads one animation: a reference to a frame names its target, and key blocks fill its key lists.
int32_t AnimNode::read_animation(const XFileObject& o, AnimFrame* parent, AnimModel& model) {
    AnimFrame* a = new (std::nothrow) AnimFrame();
    if (!a) return kResultOutOfMemory;
    a->is_animation = 1;
    a->name = o.name();
    // Linked into the tree, which owns it, and into the model's animation list before anything is
    // checked. An animation that fails later therefore stays in both, with the keys and target
    // read so far.
    add_child(parent, a);
    a->next_animation = model.animations;
    model.animations = a;
    for (uint32_t i = 0; i < o.child_count(); ++i) {
        bool reference = false;
        const XFileObject* c = o.child(i, &reference);
        if (reference) {
            if (!c || c->type() != XTemplate::frame) continue;
            // An animation drives one frame only, so a second frame reference fails it, as does a
            // reference without a name.
            if (a->target_frame || c->name().empty()) return kResultInvalidArg;
            // Only frames read so far can be found: a frame defined later fails the animation.
            a->target_frame = find_frame(model.root_frame.first_child, c->name());
            if (!a->target_frame) return kResultInvalidArg;
            continue;
        }
        if (!c) continue;
        // A frame defined inside the animation becomes a child of the record and is loaded like
        // any other, but it does not become the target.
        if (c->type() == XTemplate::frame) {
            const int32_t hr = read_object(*c, a, model);
            if (hr != 0) return hr;
            continue;
        }
        if (c->type() != XTemplate::animation_key) continue;
        XAnimationKey key;
        if (!xfile_read_animation_key(*c, key)) return kResultInvalidArg;
        const size_t n = key.times.size();
        const float* v = key.values.data();
        const uint32_t each = key.values_per_key;
        // Times are compared as signed, so 0xFFFFFFFF counts as -1 and can't raise the length.
        // With length at 30, times 0, 10 and 40 make it 40; a shorter animation leaves it alone.
        for (uint32_t t : key.times) length = std::max(length, static_cast<float>(static_cast<int32_t>(t)));
        switch (key.key_type) {
        case kKeyRotation:
            // The flag, not the size of the list, marks a block as read, so a second rotation
            // block fails even when the first had no keys.
            if (a->has_rotation || each < 4) return kResultInvalidArg;
            a->has_rotation = true;
            a->rotation_keys.resize(n);
            // The file puts w first and Quat takes it last. With four values a key, key 2 starts
            // at v[8]: w is v[8] and x, y, z are v[9] to v[11].
            for (size_t k = 0; k < n; ++k)
                a->rotation_keys[k] = {static_cast<int32_t>(key.times[k]),
                                       Quat{v[k * each + 1], v[k * each + 2], v[k * each + 3], v[k * each]}};
            break;
        case kKeyScale:
        // Both types hold three floats a key, so they share the checks and the reading; positions
        // are then copied over into their own key type.
        case kKeyPosition: {
            bool& has = key.key_type == kKeyScale ? a->has_scale : a->has_position;
            if (has || each < 3) return kResultInvalidArg;
            has = true;
            std::vector<ScaleKey> keys(n);
            for (size_t k = 0; k < n; ++k)
                keys[k] = {static_cast<int32_t>(key.times[k]), Vec3{v[k * each], v[k * each + 1], v[k * each + 2]}};
            if (key.key_type == kKeyScale) {
                a->scale_keys = std::move(keys);
            } else {
                a->position_keys.resize(n);
                for (size_t k = 0; k < n; ++k) a->position_keys[k] = {keys[k].time, keys[k].value};
            }
            break;
        }
        case kKeyMatrix:
            if (a->has_matrix || each < 16) return kResultInvalidArg;
            a->has_matrix = true;
            a->matrix_keys.resize(n);
            for (size_t k = 0; k < n; ++k) {
                a->matrix_keys[k].time = static_cast<int32_t>(key.times[k]);
                // Copies 16 floats in file order, starting at the matrix's first element. The
                // source steps by each, so any extra values of a key are passed over.
                std::memcpy(&a->matrix_keys[k].value._11, v + k * each, 16 * sizeof(float));
            }
            break;
        default:
            return kResultInvalidArg;
        }
    }
    return 0;
}

void AnimNode::anim_node_compute_bounds() {
    Vec3 lo{kBoxStart, kBoxStart, kBoxStart}, hi{-kBoxStart, -kBoxStart, -kBoxStart};
    bool any = false;
    for (AnimModel* m = models; m; m = m->next_model) {
        auto visit = [&](AnimFrame& f) {
            for (const AnimMeshContainer* c = f.mesh_list; c; c = c->next_mesh) {
                const Vec3 a = vec3_transform_coord(c->mesh_box_min, f.combined);
                const Vec3 b = vec3_transform_coord(c->mesh_box_max, f.combined);
                lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
                hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
                any = true;
            }
        };
        // The root is visited separately because for_each_frame starts at its children, and
        // top-level meshes hang on the root itself.
        visit(m->root_frame);
        for_each_frame(m->root_frame.first_child, visit);
    }
    // A model without meshes has an empty box at the node, not a huge one.
    if (!any) lo = hi = scene_frame_pos();
    // The combined matrices place the corners in the world, so the node's position is taken off to
    // store the box relative to the node.
    box_min = lo - scene_frame_pos();
    box_max = hi - scene_frame_pos();
    model_box_min = box_min;
    model_box_max = box_max;
    model_radius = radius = std::max(vec3_length(box_min), vec3_length(box_max));
}

// The root frame is left out: read_animation looks for targets only below it, so no animation can
// drive it.
void AnimNode::anim_node_restore_file_pose() {
    for (AnimModel* m = models; m; m = m->next_model)
        for_each_frame(m->root_frame.first_child, [](AnimFrame& f) { f.transform = f.file_transform; });
}

// A null parent gives a node that hangs under nothing; both factories share one path.
int32_t anim_node_create(AnimNode*& out) { return anim_node_create_child(nullptr, out); }

int32_t anim_node_create_child(SceneFrame* parent, AnimNode*& out) {
    return scene_node_create_child(parent, out);
}

void anim_node_release(AnimNode*& node) { scene_node_release(node); }
