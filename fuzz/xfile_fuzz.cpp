// The .x reader on hostile bytes, then everything built from what it parsed:
// meshes, their optimisation and skinning, the frame hierarchy and animation sets.
#include <cstddef>
#include <cstdint>

#include "platform/animation.h"
#include "platform/hierarchy.h"
#include "platform/mesh.h"
#include "platform/platform_log.h"
#include "platform/skin.h"
#include "platform/xfile.h"

namespace {

// Parses the input once and uses that one XFile twice: each top-level mesh object is loaded by
// itself and put through exercise_mesh, then the whole file is loaded as a frame tree with its
// animation controller. No result is compared with an expected value, so an input fails only by a
// crash or a check built into the program.
void quiet(const char*) {}

// Frames and containers come from new and go back through delete, so a tree loaded with this
// allocator must be destroyed with it.
struct Allocator : HierarchyAllocator {
    HierarchyFrame* create_frame(const char*) override { return new HierarchyFrame; }
    HierarchyMeshContainer* create_mesh_container(const char*, MeshLoadResult&) override {
        return new HierarchyMeshContainer;
    }
    void destroy_frame(HierarchyFrame* f) override { delete f; }
    void destroy_mesh_container(HierarchyMeshContainer* c) override { delete c; }
};

void exercise_mesh(MeshLoadResult& r) {
    Mesh& m = *r.mesh;
    // Keep the work per input small.
    if (m.face_count() > 4096) return;
    Vec3 lo, hi;
    (void)mesh_compute_bounding_box(m, lo, hi);
    Mesh clone;
    if (m.clone_fvf(m.options(), fvf_xyz | fvf_normal | fvf_tex1, clone)) (void)mesh_compute_normals(clone, nullptr);
    if (r.skin && r.skin->vertex_count() == m.vertex_count()) {
        BlendedMesh b;
        if (r.skin->convert_to_blended_mesh(m, mesh_managed, b)) (void)skin_software_group_start(b.combinations, 2);
    }
    // Three entries a face, so 12288 at the limit of 4096 faces. Optimising comes last because it
    // reorders the mesh in place, while the skin above is applied to the mesh as loaded.
    std::vector<uint32_t> adj(static_cast<size_t>(m.face_count()) * 3);
    (void)m.optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort | mesh_opt_vertex_cache, r.adjacency.data(),
                             adj.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_platform_log_sink(quiet);
    XFile file;
    if (!file.open_memory(data, size, "fuzz")) return 0;
    for (uint32_t i = 0; i < file.top_level_count(); ++i) {
        const XFileObject& o = *file.top_level(i);
        if (o.type() == XTemplate::mesh) {
            MeshLoadResult r;
            if (mesh_load_from_object(o, mesh_managed, r)) exercise_mesh(r);
        }
    }
    Allocator alloc;
    HierarchyFrame* root = nullptr;
    std::unique_ptr<AnimationController> ctl;
    if (load_mesh_hierarchy(file, mesh_managed, alloc, &root, &ctl)) {
        if (ctl) {
            (void)ctl->set_track_animation_set(1, 0);
            (void)ctl->set_track_enable(1, true);
            ctl->advance_time(0.37);
        }
        frame_destroy(root, alloc);
    }
    return 0;
}
