// SkinNode loading: the hierarchy's allocation callbacks, normals, materials
// and textures of each mesh, the blended mesh with its hardware and software
// groups, the bone pointers, release and factories.
#include "scene/skin_node.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "platform/xfile.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_local.h"

namespace {
constexpr float kDefaultGrey = 0.5f;

uint32_t device_blend_matrices() {
    // Without a device the limit falls back to kMaxBlendInfluences, the value that stands in for
    // the device's own limit when the groups are split.
    RenderDevice* device = node_device();
    return device ? device->caps().max_vertex_blend_matrices : kMaxBlendInfluences;
}
}  // namespace

MeshHierarchyAllocator::MeshHierarchyAllocator(SkinNode* owner, const char* path_folder) : node(owner) {
    // A null or empty folder becomes ".", so the texture paths built from it stay relative to the
    // current directory. A longer folder is cut to the buffer.
    std::snprintf(folder, sizeof folder, "%s", path_folder && path_folder[0] ? path_folder : ".");
}

HierarchyFrame* MeshHierarchyAllocator::create_frame(const char* frame_name) {
    SkinFrame* f = new (std::nothrow) SkinFrame();
    if (!check(f, "allocating a skinned frame")) return nullptr;
    if (frame_name) f->name = frame_name;
    return f;
}

HierarchyMeshContainer* MeshHierarchyAllocator::create_mesh_container(const char* mesh_name, MeshLoadResult& data) {
    // No container is made for a mesh that is absent or has FVF 0, since the steps below test and
    // extend those flags.
    if (!data.mesh || data.mesh->fvf() == 0) return nullptr;
    SkinMeshContainer* c = new (std::nothrow) SkinMeshContainer();
    if (!check(c, "allocating a skinned mesh container")) return nullptr;
    if (mesh_name) c->name = mesh_name;
    // Every container ends up with normals. A mesh that has them is taken over as it is; otherwise
    // a clone with the extra field is made and its normals are computed.
    if (data.mesh->fvf() & fvf_normal) {
        c->mesh = std::move(data.mesh);
    } else {
        auto clone = std::make_unique<Mesh>();
        if (!check(data.mesh->clone_fvf(data.mesh->options(), data.mesh->fvf() | fvf_normal, *clone),
                   "adding normals to a skinned mesh")) {
            destroy_mesh_container(c);
            return nullptr;
        }
        (void)mesh_compute_normals(*clone, nullptr);
        c->mesh = std::move(clone);
    }
    c->adjacency = std::move(data.adjacency);
    RenderDevice* device = node_device();
    if (!data.materials.empty()) {
        c->materials = std::move(data.materials);
        c->material_count = static_cast<uint32_t>(c->materials.size());
        // Handles run parallel to the materials, index for index, and start empty so that a
        // material without a texture needs no special case.
        c->material_textures.assign(c->material_count, TextureHandle{});
        for (uint32_t i = 0; i < c->material_count; ++i) {
            MeshMaterial& m = c->materials[i];
            // A material in a .x file carries no ambient colour, so the diffuse one serves for
            // both.
            m.material.ambient = m.material.diffuse;
            if (!m.texture_file.empty()) {
                char path[kModelPathSize * 2];
                // The folder and the file name are joined with a backslash: "models" and
                // "skin.dds" give "models\skin.dds". A texture that fails to load is logged and
                // leaves an empty handle, but the model still loads.
                std::snprintf(path, sizeof path, "%s\\%s", folder, m.texture_file.c_str());
                // Loaded for this model alone (not shared through the cache slots).
                if (!check(app().texture_cache.load_cached_texture(device, node_texture_flags(), path,
                                                                   c->material_textures[i], 0, false),
                           "loading a skinned mesh texture"))
                    c->material_textures[i] = TextureHandle{};
            }
            // From here the texture is known by its handle alone.
            m.texture_file.clear();
        }
    } else {
        // Mid grey with alpha 0 and a matching specular colour; no ambient.
        MeshMaterial m;
        m.material.diffuse = ColorValue{kDefaultGrey, kDefaultGrey, kDefaultGrey, 0};
        m.material.specular = m.material.diffuse;
        c->materials.assign(1, m);
        c->material_count = 1;
        c->material_textures.assign(1, TextureHandle{});
    }
    // An unskinned mesh is finished here: it is drawn from mesh, and source_mesh stays null.
    if (!data.skin) return c;
    c->skin = std::move(data.skin);
    // The loaded mesh must move to source_mesh before the generation below, which resets mesh and
    // rebuilds it from source_mesh.
    c->source_mesh = std::move(c->mesh);
    c->bone_offsets.resize(c->skin->bone_count());
    for (uint32_t i = 0; i < c->skin->bone_count(); ++i) c->bone_offsets[i] = c->skin->bone_offset(i);
    // An allocator without a node skips the blending and counts as success, which leaves mesh null
    // and only source_mesh filled.
    const int32_t hr = node ? node->skin_node_generate_skinned_mesh(*c) : 0;
    if (!check(hr == 0, "generating the skinned mesh")) {
        // By now the container may hold textures from the cache, so it goes through the full
        // destroy path instead of a plain delete.
        destroy_mesh_container(c);
        return nullptr;
    }
    return c;
}

void MeshHierarchyAllocator::destroy_frame(HierarchyFrame* frame) { delete static_cast<SkinFrame*>(frame); }

void MeshHierarchyAllocator::destroy_mesh_container(HierarchyMeshContainer* container) {
    auto* c = static_cast<SkinMeshContainer*>(container);
    if (!c) return;
    RenderDevice* device = node_device();
    // The textures came from the texture cache and must go back through it, as deleting the
    // container doesn't release them. The meshes and skin data are owned by unique_ptr and go with
    // the delete.
    for (TextureHandle& t : c->material_textures)
        if (t) (void)app().texture_cache.release_cached_texture(device, t);
    delete c;
}

SkinNode::SkinNode() {
    type = kFrameSkin;
    std::snprintf(name, sizeof name, "%s", kSkinNodeName);
}

// The qualified call names this class's version outright, because virtual dispatch no longer
// reaches further-derived classes during destruction.
SkinNode::~SkinNode() { SkinNode::scene_frame_release_objects(); }

void SkinNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    // The controller writes into the frames: it goes first.
    controller.reset();
    if (root_frame) {
        // Destroying frames and containers uses neither the node nor the folder, so a temporary
        // allocator with neither is enough.
        MeshHierarchyAllocator allocator(nullptr, ".");
        frame_destroy(root_frame, allocator);
        root_frame = nullptr;
    }
}

int32_t SkinNode::skin_node_load(const char* path) {
    if (!path) return kFailure;
    char buffer[kModelPathSize];
    node_copy_lower(buffer, sizeof buffer, path);
    std::snprintf(name, sizeof name, "%s", buffer);
    char folder[kSkinFolderSize];
    node_folder_of(buffer, folder, sizeof folder);
    std::vector<uint8_t> data;
    // The file is read before the old hierarchy is released, so a file that can't be read leaves
    // the loaded model in place.
    if (!node_read_model(buffer, sizeof buffer, data)) return kFailure;
    // A second load replaces the first.
    if (root_frame || controller) SkinNode::scene_frame_release_objects();
    XFile file;
    MeshHierarchyAllocator allocator(this, folder);
    HierarchyFrame* root = nullptr;
    // The allocator's callbacks run inside this call: containers are built, textured and blended
    // while the hierarchy loads. Bones can't be linked yet, as the frames they name may not exist
    // at that point.
    const bool loaded = file.open_memory(data.data(), data.size(), buffer) &&
                        load_mesh_hierarchy(file, mesh_managed, allocator, &root, &controller);
    if (!check(loaded, "loading the skinned model")) return kFailure;
    // The root must be stored before the bone set-up, which searches for bones from root_frame. It
    // also hands the hierarchy to the node, so if the set-up fails, the next load or the
    // destructor frees it.
    root_frame = static_cast<SkinFrame*>(root);
    const int32_t hr = skin_node_setup_bone_pointers(root_frame);
    if (!check(hr == 0, "setting up the bone pointers")) return hr;
    if (controller) skin_node_update();
    return 0;
}

int32_t SkinNode::skin_node_setup_bone_pointers(SkinFrame* frame) {
    if (!frame) return 0;
    for (HierarchyMeshContainer* h = frame->mesh_container; h; h = h->next) {
        auto* c = static_cast<SkinMeshContainer*>(h);
        if (!c->skin) continue;
        // The list is sized and nulled first, so it has one entry per bone of the skin in the same
        // order as bone_offsets.
        c->bone_matrix_pointers.assign(c->skin->bone_count(), nullptr);
        for (uint32_t i = 0; i < c->skin->bone_count(); ++i) {
            // The search starts at the root, not at this frame, because a mesh may be moved by
            // bones anywhere in the hierarchy. A single missing bone fails the whole set-up.
            auto* bone = static_cast<SkinFrame*>(frame_find(root_frame, c->skin->bone_name(i)));
            if (!check(bone, "finding a bone frame")) return kFailure;
            // The pointer goes straight into the frame, so later changes to its combined matrix
            // are seen without linking again. It is valid only as long as the hierarchy lives.
            c->bone_matrix_pointers[i] = &bone->combined_matrix;
        }
    }
    // Siblings come first, then children, so a call on the root reaches the whole tree. A null
    // frame ends each branch with 0, and the first error stops the walk.
    int32_t hr = skin_node_setup_bone_pointers(static_cast<SkinFrame*>(frame->sibling));
    if (!check(hr == 0, "setting up the sibling bone pointers")) return hr;
    hr = skin_node_setup_bone_pointers(static_cast<SkinFrame*>(frame->first_child));
    if (!check(hr == 0, "setting up the child bone pointers")) return hr;
    return 0;
}

int32_t SkinNode::skin_node_generate_skinned_mesh(SkinMeshContainer& c) {
    if (!c.skin) return 0;
    // The old result is dropped and everything is built again from source_mesh, which is kept
    // unchanged for that purpose.
    c.mesh.reset();
    c.bone_combinations.clear();
    if (!c.source_mesh) return kFailure;
    BlendedMesh blended;
    if (!check(c.skin->convert_to_blended_mesh(*c.source_mesh, mesh_managed, blended), "converting to a blended mesh"))
        return kFailure;
    c.influence_count = blended.influence_count;
    c.bone_combinations = std::move(blended.combinations);
    c.attribute_group_count = static_cast<uint32_t>(c.bone_combinations.size());
    c.mesh = std::move(blended.mesh);
    // Groups from this index on need more matrices than the device blends. With 5 groups and a
    // start of 3, groups 0 to 2 go to the hardware and 3 and 4 to software; a start of 5 means no
    // software groups.
    c.software_group_start = skin_software_group_start(c.bone_combinations, device_blend_matrices());
    if (c.software_group_start < c.attribute_group_count) {
        auto clone = std::make_unique<Mesh>();
        // Software vertex processing needs a mesh created with that option, so one group beyond
        // the limit is enough to replace the whole mesh by such a clone. Format and other options
        // stay the same.
        if (!check(c.mesh->clone_fvf(c.mesh->options() | mesh_software_processing, c.mesh->fvf(), *clone),
                   "cloning the mesh for software skinning"))
            return kFailure;
        c.mesh = std::move(clone);
    }
    return 0;
}

// A null parent gives a free-standing node, which the caller releases with skin_node_release.
int32_t skin_node_create(SkinNode*& out) { return skin_node_create_child(nullptr, out); }

int32_t skin_node_create_child(SceneFrame* parent, SkinNode*& out) {
    return scene_node_create_child(parent, out);
}

void skin_node_release(SkinNode*& node) { scene_node_release(node); }
