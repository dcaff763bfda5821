// MeshNode: construction, loading and preparation of the mesh, materials and
// textures, the flag setters, the effect operation, release and factories.
#include "scene/mesh_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/app.h"
#include "app/scene_node_factory.h"
#include "app/scene_proxy.h"
#include "app/texture_load.h"
#include "platform/xfile.h"
#include "scene/mesh_node_local.h"
#include "scene/vehicle_instances.h"

// The vertex format every loaded mesh is brought to: position, normal, one uv set.
static constexpr uint32_t kMeshFvf = fvf_xyz | fvf_normal | fvf_tex1;

// Alpha 0.5 is skipped by filter 1 and kept by filter 2; 0.75 is the other way round, since the
// bounds themselves are not translucent. An alpha raised to 0.01 at load also lies outside the
// band and goes with the opaque subsets.
bool subset_filtered(int32_t filter, float alpha) {
    if (filter == 1) return is_translucent_alpha(alpha);
    if (filter == 2) return !is_translucent_alpha(alpha);
    return false;
}

MeshNode::MeshNode() {
    // The recursion in mesh_node_set_self_lit casts children to MeshNode on the strength of this
    // tag.
    type = kFrameMesh;
    std::snprintf(name, sizeof name, "%s", kMeshNodeName);
}

// May run after an explicit release: mesh_node_release_mesh leaves its fields empty, so going
// through it again gives nothing back twice.
MeshNode::~MeshNode() { MeshNode::scene_frame_release_objects(); }

bool MeshNode::mesh_node_load(const char* path) {
    if (!path) return false;
    char buffer[kModelPathSize];
    node_copy_lower(buffer, sizeof buffer, path);
    // Copied before the night lookup, so `name` keeps the daytime path even when `buffer` turns
    // into the "_n" variant. The texture folder is then taken from `name`.
    std::snprintf(name, sizeof name, "%s", buffer);
    self_lit = node_night_name(buffer, sizeof buffer) ? 1 : 0;
    special_lit = glow || self_lit || draped;
    char folder[kModelPathSize];
    node_folder_of(name, folder, sizeof folder);

    std::vector<uint8_t> data;
    if (!node_read_model(buffer, sizeof buffer, data)) return false;
    MeshLoadResult result;
    if (!mesh_load_from_x_memory(data.data(), data.size(), mesh_systemmem, result)) {
        log_failure("loading the mesh from its model file");
        return false;
    }
    return mesh_node_take(result, folder);
}

bool MeshNode::mesh_node_load_from_data(const XFileObject& object, const char* folder) {
    MeshLoadResult result;
    if (!mesh_load_from_object(object, mesh_systemmem, result)) {
        log_failure("loading the mesh from its data object");
        return false;
    }
    return mesh_node_take(result, folder ? folder : ".");
}

bool MeshNode::mesh_node_take(MeshLoadResult& result, const char* folder) {
    // A second load into a filled node would leak its textures: empty it first.
    if (loaded_mesh || material_count) mesh_node_release_mesh();
    loaded_mesh = std::move(result.mesh);
    adjacency = std::move(result.adjacency);
    material_buffer = std::move(result.materials);
    material_count = static_cast<uint32_t>(material_buffer.size());
    // The mesh has already moved in at this point, so after this failure loaded_mesh stays set
    // until the next load or release.
    if (material_count == 0) return false;
    mesh_node_prepare(folder);
    return true;
}

void MeshNode::mesh_node_prepare(const char* folder) {
    App& a = app();
    RenderDevice* device = node_device();
    const TextureLoadFlags flags = node_texture_flags();
    // Starts at 1 and is cleared by the first texture that reports a marker kind other than 0, for
    // the whole node.
    unkeyed_textures = 1;
    subset_materials.assign(material_count, Material{});
    subset_textures.assign(material_count, TextureHandle{});
    for (uint32_t i = 0; i < material_count; ++i) {
        Material m = material_buffer[i].material;
        // Taken before the alpha is raised, so a file alpha of 0 stays 0 in ambient while diffuse
        // gets 0.01.
        m.ambient = m.diffuse;
        m.diffuse.a = std::max(m.diffuse.a, kMinMaterialAlpha);
        m.specular.r = std::min(m.specular.r, a.max_specular);
        m.specular.g = std::min(m.specular.g, a.max_specular);
        m.specular.b = std::min(m.specular.b, a.max_specular);
        subset_materials[i] = m;
        const std::string& file = material_buffer[i].texture_file;
        if (file.empty()) continue;
        int kind = 0;
        bool skin_ran = false;
        if (a.skin_textures_first) {
            skin_ran = true;
            kind = a.texture_cache.load_texture_by_marker(device, flags, scene_proxy().skin_path, file.c_str(),
                                                          subset_textures[i], true);
        }
        // The model's folder is tried when the skin folder was not searched, or when it gave kind
        // 0 and no texture. A kind other than 0 from the skin folder ends the search.
        if ((!skin_ran || kind == 0) && !subset_textures[i])
            kind = a.texture_cache.load_texture_by_marker(device, flags, folder, file.c_str(), subset_textures[i],
                                                          true);
        if (kind != 0) unkeyed_textures = 0;
    }

    // Vertex format.
    const uint32_t old_fvf = loaded_mesh->fvf();
    // If the clone fails, the mesh stays in its old format and the steps below go on with it.
    if (old_fvf != kMeshFvf) {
        auto clone = std::make_unique<Mesh>();
        if (check(loaded_mesh->clone_fvf(loaded_mesh->options(), kMeshFvf, *clone),
                  "cloning the mesh to the node vertex format"))
            loaded_mesh = std::move(clone);
        // Normals are computed only when the file had none; those that came with the file are
        // kept.
        if (!(old_fvf & fvf_normal) && (loaded_mesh->fvf() & fvf_normal))
            (void)mesh_compute_normals(*loaded_mesh, nullptr);
    }

    // Optimisation: compact and sort by attribute (so subset i is attribute i),
    // then order for the vertex cache.
    std::vector<uint32_t> fresh(static_cast<size_t>(loaded_mesh->face_count()) * 3);
    // The loader's adjacency is used only when it has three entries a face (100 faces need 300);
    // with another size the optimiser gets null.
    const uint32_t* in = adjacency.size() == fresh.size() ? adjacency.data() : nullptr;
    // The first pass writes the adjacency of the sorted faces to `fresh`, which the second needs
    // because the face order has changed. If the first fails, the second is left out.
    if (loaded_mesh->optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort, in, fresh.data()))
        (void)loaded_mesh->optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort | mesh_opt_vertex_cache,
                                          fresh.data(), nullptr);

    // Bounds of the mesh's own vertices.
    Vec3 lo, hi;
    if (check(mesh_compute_bounding_box(*loaded_mesh, lo, hi), "computing the mesh bounding box")) {
        model_box_min = box_min = lo;
        model_box_max = box_max = hi;
        // Measured from the node's origin, not from the box centre: lo (-1, 0, -1) and hi (3, 2,
        // 1) give max(1.41, 3.74) = 3.74.
        model_radius = std::max(0.0f, std::max(vec3_length(lo), vec3_length(hi)));
    }
    radius = model_radius;
}

// The recursion passes through mesh children only, so a mesh below a child of another type is not
// reached. `opaque` is only cleared here: a later call with glows false does not set it back to 1.
void MeshNode::mesh_node_set_self_lit(bool lit, bool glows) {
    self_lit = lit;
    glow = glows;
    special_lit = glow || self_lit || draped;
    if (glow || draped) opaque = 0;
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i]->type == kFrameMesh)
            static_cast<MeshNode*>(children[i])->mesh_node_set_self_lit(lit, glows);
}

// Call it after a load; with no materials it changes nothing. Textured subsets are passed over
// whatever their alpha, and an untextured one at exactly kSolidAlpha counts as see-through.
void MeshNode::mesh_node_check_opaque() {
    for (uint32_t i = 0; i < material_count && i < subset_materials.size(); ++i)
        if (!subset_textures[i] && !(subset_materials[i].diffuse.a > kSolidAlpha)) opaque = 0;
}

void MeshNode::scene_frame_set_effect(float a, float b, const char* texture) {
    bump_strength = a;
    reflection = b;
    // With strength 0 or no file name the present bump map stays held; only the two weights
    // change.
    if (a > 0 && texture) {
        RenderDevice* device = node_device();
        if (device) {
            // The node owns this texture outright, so the old one must go back to the device
            // before its handle is overwritten. Each mesh child loads a map of its own from the
            // same file.
            if (bump_map) device->release(bump_map);
            bump_map = TextureHandle{};
            (void)load_bump_map(device, texture, bump_map, true, false);
        }
    }
    for (int32_t i = 0; i < child_count; ++i)
        if (children[i] && children[i]->type == kFrameMesh) children[i]->scene_frame_set_effect(a, b, texture);
}

void MeshNode::scene_frame_release_objects() {
    SceneFrame::scene_frame_release_objects();
    mesh_node_release_mesh();
}

// Subset textures go back through the texture cache, while the bump map goes straight to the
// device because it did not come from the cache. Setting material_count to 0 along with the arrays
// keeps loops over the subsets from indexing emptied vectors.
void MeshNode::mesh_node_release_mesh() {
    RenderDevice* device = node_device();
    for (TextureHandle& t : subset_textures)
        if (t) (void)app().texture_cache.release_cached_texture(device, t);
    subset_textures.clear();
    subset_materials.clear();
    material_count = 0;
    adjacency.clear();
    material_buffer.clear();
    if (bump_map && device) device->release(bump_map);
    bump_map = TextureHandle{};
    instance_copies.reset();
    loaded_mesh.reset();
}

int32_t mesh_node_create(MeshNode*& out) { return mesh_node_create_child(nullptr, out); }

int32_t mesh_node_create_child(SceneFrame* parent, MeshNode*& out) {
    return scene_node_create_child(parent, out);
}

int32_t mesh_node_release(MeshNode*& node) {
    scene_node_release(node);
    return 0;
}
