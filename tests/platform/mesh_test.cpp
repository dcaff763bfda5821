// Meshes from .x: loading, materials, bounds, clone, normals, adjacency,
// optimisation, drawing on the null device, the frame hierarchy and skinning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/x/models.h"
#include "platform/animation.h"
#include "platform/hierarchy.h"
#include "platform/mesh.h"
#include "platform/mesh_local.h"
#include "platform/skin.h"
#include "platform/xfile.h"

namespace {

constexpr float kEps = 1e-5f;

void expect_vec(const Vec3& a, const Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Vec3 normal_of(const Mesh& m, uint32_t v) {
    Vec3 n;
    std::memcpy(&n, m.vertex_data() + static_cast<size_t>(v) * m.vertex_size() + m.layout().normal, 12);
    return n;
}

// A mesh with the given positions, triangles and one attribute a face (fvf_xyz | fvf_normal).
std::unique_ptr<Mesh> make_mesh(const std::vector<Vec3>& pos, const std::vector<uint32_t>& idx,
                                const std::vector<uint32_t>& attrs, uint32_t fvf = fvf_xyz | fvf_normal) {
    auto m = std::make_unique<Mesh>();
    EXPECT_TRUE(m->create(static_cast<uint32_t>(attrs.size()), static_cast<uint32_t>(pos.size()), mesh_managed, fvf));
    auto* v = static_cast<uint8_t*>(m->lock_vertex_buffer(0));
    for (size_t i = 0; i < pos.size(); ++i) std::memcpy(v + i * m->vertex_size(), &pos[i], 12);
    for (size_t i = 0; i < idx.size(); ++i) m->set_index(static_cast<uint32_t>(i), idx[i]);
    uint32_t* a = m->lock_attribute_buffer(0);
    for (size_t i = 0; i < attrs.size(); ++i) a[i] = attrs[i];
    return m;
}

MeshLoadResult load_arm() {
    MeshLoadResult r;
    EXPECT_TRUE(mesh_load_from_x_memory(kArmModel, sizeof kArmModel - 1, mesh_systemmem, r));
    return r;
}

}  // namespace

TEST(Mesh, LoadsTwoMaterialMeshMovedByItsFrames) {
    MeshLoadResult r = load_arm();
    ASSERT_TRUE(r.mesh);
    const Mesh& m = *r.mesh;
    EXPECT_EQ(m.fvf(), fvf_xyz | fvf_normal | fvf_tex1);  // 0x112
    EXPECT_EQ(m.vertex_count(), 6u);
    EXPECT_EQ(m.face_count(), 4u);  // the quad became two triangles
    EXPECT_EQ(std::vector<uint32_t>(m.attribute_data(), m.attribute_data() + 4), (std::vector<uint32_t>{0, 0, 1, 1}));
    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[0].texture_file, "red.bmp");
    EXPECT_FLOAT_EQ(r.materials[0].material.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(r.materials[0].material.power, 5.0f);
    EXPECT_EQ(r.materials[1].texture_file, "");
    EXPECT_FLOAT_EQ(r.materials[1].material.diffuse.a, 0.5f);
    // Frames Root (y + 2) and Arm (x + 1) move the mesh.
    Vec3 lo, hi;
    ASSERT_TRUE(mesh_compute_bounding_box(m, lo, hi));
    expect_vec(lo, {1, 2, 0});
    expect_vec(hi, {3, 2, 1});
    Vec3 c;
    float radius = 0;
    ASSERT_TRUE(mesh_compute_bounding_sphere(m, c, radius));
    expect_vec(c, {2, 2, 0.5f});
    EXPECT_NEAR(radius, std::sqrt(1.25f), kEps);
    for (uint32_t v = 0; v < m.vertex_count(); ++v) expect_vec(normal_of(m, v), {0, 1, 0});
    // The quad's diagonal and the shared edges make neighbours.
    ASSERT_EQ(r.adjacency.size(), 12u);
    EXPECT_EQ(std::count(r.adjacency.begin(), r.adjacency.end(), kNoNeighbour), 6);
}

TEST(Mesh, SplitsVerticesWithDifferentNormalsPerFace) {
    // Two faces share an edge but have their own normals: the shared vertices split.
    const char* text = "xof 0302txt 0032\nMesh { 4; 0;0;0;, 1;0;0;, 0;0;1;, 1;1;1;; 2; 3;0,2,1;, 3;1,2,3;;\n"
                       " MeshNormals { 2; 0;1;0;, 1;0;0;; 2; 3;0,0,0;, 3;1,1,1;; } }";
    MeshLoadResult r;
    ASSERT_TRUE(mesh_load_from_x_memory(text, std::strlen(text), mesh_managed, r));
    EXPECT_EQ(r.mesh->vertex_count(), 6u);
    // No material list: the file's one mesh takes the opaque grey stand-in, every face in it.
    ASSERT_EQ(r.materials.size(), 1u);
    EXPECT_FLOAT_EQ(r.materials[0].material.diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(r.materials[0].material.diffuse.a, 1.0f);
    EXPECT_EQ(r.mesh->attribute_data()[0] + r.mesh->attribute_data()[1], 0u);
    for (uint32_t i = 3; i < 6; ++i) expect_vec(normal_of(*r.mesh, r.mesh->index(i)), {1, 0, 0});
    // Split vertices still weld for adjacency: the two faces are neighbours.
    EXPECT_EQ(std::count(r.adjacency.begin(), r.adjacency.end(), 1u), 1);
    EXPECT_EQ(std::count(r.adjacency.begin(), r.adjacency.end(), 0u), 1);
}

TEST(Mesh, LyingCountsAndIndicesAreRejected) {
    const char* head = "xof 0302txt 0032\n";
    const struct {
        const char* what;
        const char* body;
    } cases[] = {
        {"face index past vertices", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,3;; }"},
        {"vertex count past data", "Mesh { 9; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }"},
        {"face count past data", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 5; 3;0,1,2;; }"},
        {"two-corner face", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 2;0,1;; }"},
        {"corner count past data", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 300;0,1,2;; }"},
        {"no vertices", "Mesh { 0;; 0;; }"},
        {"normal index past normals",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 1; 3;0,0,4;; } }"},
        {"normal faces differ",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshNormals { 1; 0;1;0;; 1; 4;0,0,0,0;; } }"},
        {"texcoords short", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }"},
        {"material index past materials",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; "
         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"fewer materials than counted",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; "
         "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"short material", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; "
                           "Material { 1;1;1;1;; } } }"},
        {"skin vertex past vertices", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 7; 1.0; "
                                      "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"},
        {"skin matrix short", "Mesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; SkinWeights { \"b\"; 1; 0; 1.0; 1,0;; } }"},
        {"string where a number goes", "Mesh { \"x\"; }"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(head) + c.body;
        MeshLoadResult r;
        EXPECT_FALSE(mesh_load_from_x_memory(text.data(), text.size(), mesh_managed, r)) << c.what;
        EXPECT_FALSE(r.mesh) << c.what;
    }
    MeshLoadResult r;
    const char* none = "xof 0302txt 0032\nFrame A { }";
    EXPECT_FALSE(mesh_load_from_x_memory(none, std::strlen(none), mesh_managed, r));
}

TEST(Mesh, CloneKeepsSharedElementsAndComputeNormalsFillsNew) {
    MeshLoadResult r = load_arm();
    Mesh plain;
    ASSERT_TRUE(r.mesh->clone_fvf(mesh_managed, fvf_xyz | fvf_diffuse, plain));
    EXPECT_EQ(plain.vertex_size(), 16u);
    EXPECT_EQ(plain.face_count(), 4u);
    Mesh back;
    ASSERT_TRUE(plain.clone_fvf(mesh_managed, fvf_xyz | fvf_normal | fvf_tex1, back));
    EXPECT_EQ(back.vertex_size(), 32u);
    for (uint32_t v = 0; v < back.vertex_count(); ++v) {
        expect_vec(back.position(v), r.mesh->position(v));
        expect_vec(normal_of(back, v), {0, 0, 0});
    }
    for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(back.index(i), r.mesh->index(i));
    ASSERT_TRUE(mesh_compute_normals(back, nullptr));
    for (uint32_t v = 0; v < back.vertex_count(); ++v) expect_vec(normal_of(back, v), {0, 1, 0});
    EXPECT_FALSE(mesh_compute_normals(plain, nullptr));  // no normal to write
    EXPECT_FALSE(r.mesh->clone_fvf(0, 0x400E | 0x1, back));  // not a format
}

TEST(Mesh, NormalsWeightFacesByCornerAngleAndWeldWithAdjacency) {
    // A roof ridge: two faces at right angles meet at vertices 1 and 2; the second face's
    // copies of them (4 and 5) sit at the same places.
    auto m = make_mesh({{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {1, 1, 0}, {1, 1, 1}},
                       {0, 2, 1, 4, 5, 3}, {0, 0});
    ASSERT_TRUE(mesh_compute_normals(*m, nullptr));
    expect_vec(normal_of(*m, 1), vec3_normalize({-1, 1, 0}), 1e-4f);
    std::vector<uint32_t> adj;
    ASSERT_TRUE(m->generate_adjacency(0.0f, adj));
    ASSERT_TRUE(mesh_compute_normals(*m, adj.data()));
    expect_vec(normal_of(*m, 1), {0, 1, 0}, 1e-4f);
    expect_vec(normal_of(*m, 4), {0, 1, 0}, 1e-4f);
}

TEST(Mesh, OptimiseSortsAttributesReordersForTheCacheAndCarriesAdjacency) {
    // Two quads with interleaved attributes and a vertex no face uses.
    const std::vector<Vec3> pos = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}, {9, 9, 9}};
    const std::vector<uint32_t> idx = {0, 2, 1, 1, 2, 3, 1, 3, 5, 1, 5, 4};
    const std::vector<uint32_t> attrs = {1, 0, 1, 0};
    auto m = make_mesh(pos, idx, attrs);
    std::vector<uint32_t> adj;
    ASSERT_TRUE(m->generate_adjacency(0.0f, adj));
    std::vector<uint32_t> adj_out(adj.size()), face_remap, vertex_remap;
    ASSERT_TRUE(m->optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort | mesh_opt_vertex_cache, adj.data(),
                                    adj_out.data(), &face_remap, &vertex_remap));
    EXPECT_EQ(m->vertex_count(), 6u);  // the unused vertex is gone
    ASSERT_EQ(m->attribute_table().size(), 2u);
    for (uint32_t a = 0; a < 2; ++a) {
        const AttributeRange& r = m->attribute_table()[a];
        EXPECT_EQ(r.attrib_id, a);
        EXPECT_EQ(r.face_start, 2 * a);
        EXPECT_EQ(r.face_count, 2u);
        for (uint32_t f = r.face_start; f < r.face_start + r.face_count; ++f) {
            EXPECT_EQ(m->attribute_data()[f], a);
            for (uint32_t c = 0; c < 3; ++c) {
                const uint32_t v = m->index(f * 3 + c);
                EXPECT_GE(v, r.vertex_start);
                EXPECT_LT(v, r.vertex_start + r.vertex_count);
            }
        }
    }
    // Each new face is its old face, corner for corner.
    std::set<uint32_t> seen(face_remap.begin(), face_remap.end());
    EXPECT_EQ(seen.size(), 4u);
    for (uint32_t f = 0; f < 4; ++f)
        for (uint32_t c = 0; c < 3; ++c)
            expect_vec(m->position(m->index(f * 3 + c)), pos[idx[face_remap[f] * 3 + c]]);
    for (uint32_t v = 0; v < m->vertex_count(); ++v) expect_vec(m->position(v), pos[vertex_remap[v]]);
    // The carried adjacency is the adjacency of the new mesh.
    std::vector<uint32_t> fresh;
    ASSERT_TRUE(m->generate_adjacency(0.0f, fresh));
    EXPECT_EQ(adj_out, fresh);
}

TEST(Mesh, DrawSubsetUploadsOnceAndAgainAfterAWritingLock) {
    RenderAdapter adapter{RenderBackendKind::null};
    PresentParameters p;
    p.back_buffer_width = 64;
    p.back_buffer_height = 32;
    std::unique_ptr<RenderDevice> dev = adapter.create_device(nullptr, p);
    ASSERT_TRUE(dev);
    MeshLoadResult r = load_arm();
    Mesh& m = *r.mesh;
    ASSERT_TRUE(m.optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort, r.adjacency.data(), nullptr));
    dev->reset_stats();
    ASSERT_TRUE(m.draw_subset(*dev, 0));
    ASSERT_TRUE(m.draw_subset(*dev, 1));
    EXPECT_EQ(dev->stats().draws, 2u);
    EXPECT_EQ(dev->stats().primitives, 4u);
    const uint64_t uploads = dev->stats().buffer_uploads;
    EXPECT_GT(uploads, 0u);
    ASSERT_TRUE(m.draw_subset(*dev, 5));  // no such subset: nothing drawn
    EXPECT_EQ(dev->stats().draws, 2u);
    (void)m.lock_vertex_buffer(lock_readonly);
    m.unlock_vertex_buffer();
    ASSERT_TRUE(m.draw_subset(*dev, 0));
    EXPECT_EQ(dev->stats().buffer_uploads, uploads);
    (void)m.lock_vertex_buffer(0);
    m.unlock_vertex_buffer();
    ASSERT_TRUE(m.draw_subset(*dev, 0));
    EXPECT_GT(dev->stats().buffer_uploads, uploads);
    m.release_device_objects();
}

// Subsets whose faces follow one another in attribute order are one draw; a table that
// lays them out of that order, or unsorted faces, keep one draw a subset, so the faces
// still come in the order the single draws give them.
TEST(Mesh, DrawSubsetsJoinsRunsOfFacesAndOnlyThem) {
    RenderAdapter adapter{RenderBackendKind::null};
    std::unique_ptr<RenderDevice> dev = adapter.create_device(nullptr, PresentParameters{});
    ASSERT_TRUE(dev);
    MeshLoadResult r = load_arm();
    Mesh& m = *r.mesh;
    dev->reset_stats();
    ASSERT_TRUE(m.draw_subsets(*dev, 0, 2));  // unsorted: no table
    EXPECT_EQ(dev->stats().draws, 2u);
    ASSERT_TRUE(m.optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort, r.adjacency.data(), nullptr));
    ASSERT_EQ(m.attribute_table().size(), 2u);
    struct Case {
        uint32_t first, count;
        uint64_t draws;
    };
    for (const Case& c : {Case{0, 2, 1}, Case{0, 1, 1}, Case{1, 1, 1}, Case{0, 6, 1}, Case{4, 2, 0}}) {
        dev->reset_stats();
        ASSERT_TRUE(m.draw_subsets(*dev, c.first, c.count));
        EXPECT_EQ(dev->stats().draws, c.draws) << c.first << "+" << c.count;
        uint64_t primitives = 0;
        for (const AttributeRange& a : m.attribute_table())
            if (a.attrib_id >= c.first && a.attrib_id - c.first < c.count) primitives += a.face_count;
        EXPECT_EQ(dev->stats().primitives, primitives) << c.first << "+" << c.count;
    }
    // The same faces with attribute 1 first: two draws, attribute 0's faces first.
    std::vector<AttributeRange> swapped = m.attribute_table();
    std::swap(swapped[0].attrib_id, swapped[1].attrib_id);
    ASSERT_TRUE(m.set_attribute_table(swapped));
    dev->reset_stats();
    ASSERT_TRUE(m.draw_subsets(*dev, 0, 2));
    EXPECT_EQ(dev->stats().draws, 2u);
    m.release_device_objects();
}

// Static meshes share one vertex and one index buffer of the device; the buffers go with
// the last mesh that holds room in them. A mesh with software processing keeps its own.
TEST(Mesh, StaticMeshesShareTheDeviceBuffersUntilTheLastIsFreed) {
    RenderAdapter adapter{RenderBackendKind::null};
    std::unique_ptr<RenderDevice> dev = adapter.create_device(nullptr, PresentParameters{});
    ASSERT_TRUE(dev);
    MeshLoadResult a = load_arm(), b = load_arm();
    ASSERT_TRUE(a.mesh->draw_subset(*dev, 0));
    ASSERT_TRUE(b.mesh->draw_subset(*dev, 1));
    EXPECT_EQ(mesh_buffers_count(*dev), 2u);
    Mesh soft;
    ASSERT_TRUE(a.mesh->clone_fvf(a.mesh->options() | mesh_software_processing, a.mesh->fvf(), soft));
    ASSERT_TRUE(soft.draw_subset(*dev, 0));
    EXPECT_EQ(mesh_buffers_count(*dev), 2u);
    // An optimisation gives the room back; the next draw takes one of the mesh's new size.
    ASSERT_TRUE(b.mesh->optimize_inplace(mesh_opt_compact | mesh_opt_attr_sort, nullptr, nullptr));
    ASSERT_TRUE(b.mesh->draw_subset(*dev, 1));
    EXPECT_EQ(mesh_buffers_count(*dev), 2u);
    a.mesh->release_device_objects();
    EXPECT_EQ(mesh_buffers_count(*dev), 2u);
    b.mesh.reset();
    EXPECT_EQ(mesh_buffers_count(*dev), 0u);
    soft.release_device_objects();
}

// Rooms are taken first fit, given back rooms join their neighbours, and a room larger
// than a shared buffer gets a buffer of its own.
TEST(Mesh, SharedBufferRoomsAreReusedAndJoined) {
    RenderAdapter adapter{RenderBackendKind::null};
    std::unique_ptr<RenderDevice> dev = adapter.create_device(nullptr, PresentParameters{});
    ASSERT_TRUE(dev);
    constexpr uint32_t kFvf = fvf_xyz, kStride = 12;
    VertexBufferHandle vb[4];
    uint32_t first[4] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mesh_buffers_take_vertices(*dev, kFvf, kStride, pool_managed, 100, vb[i], first[i]));
    EXPECT_EQ(vb[1].id, vb[0].id);
    EXPECT_EQ(first[1], 100u);
    EXPECT_EQ(first[2], 200u);
    // The first two rooms given back join: 150 vertices fit where they were.
    mesh_buffers_give_vertices(*dev, vb[0], first[0], 100);
    mesh_buffers_give_vertices(*dev, vb[1], first[1], 100);
    ASSERT_TRUE(mesh_buffers_take_vertices(*dev, kFvf, kStride, pool_managed, 150, vb[3], first[3]));
    EXPECT_EQ(vb[3].id, vb[0].id);
    EXPECT_EQ(first[3], 0u);
    // Another format, and more than a shared buffer holds: buffers of their own.
    VertexBufferHandle other, big;
    uint32_t at = 0;
    ASSERT_TRUE(mesh_buffers_take_vertices(*dev, fvf_xyz | fvf_normal, 24, pool_managed, 10, other, at));
    ASSERT_TRUE(mesh_buffers_take_vertices(*dev, kFvf, kStride, pool_managed, 1u << 20, big, at));
    EXPECT_NE(other.id, vb[0].id);
    EXPECT_NE(big.id, vb[0].id);
    EXPECT_EQ(dev->buffer_length(big), (1u << 20) * kStride);
    EXPECT_EQ(mesh_buffers_count(*dev), 3u);
    mesh_buffers_give_vertices(*dev, big, at, 1u << 20);
    mesh_buffers_give_vertices(*dev, other, 0, 10);
    mesh_buffers_give_vertices(*dev, vb[2], first[2], 100);
    EXPECT_EQ(mesh_buffers_count(*dev), 1u);
    EXPECT_TRUE(dev->alive(vb[0]));
    mesh_buffers_give_vertices(*dev, vb[3], first[3], 150);
    EXPECT_EQ(mesh_buffers_count(*dev), 0u);
    EXPECT_FALSE(dev->alive(vb[0]));
}

namespace {

// Counts what the loader makes and frees; can refuse mesh containers.
struct CountingAllocator : HierarchyAllocator {
    struct Container : HierarchyMeshContainer {
        MeshLoadResult data;
    };
    int frames = 0, containers = 0;
    bool refuse_meshes = false;
    HierarchyFrame* create_frame(const char*) override {
        ++frames;
        return new HierarchyFrame;
    }
    HierarchyMeshContainer* create_mesh_container(const char*, MeshLoadResult& data) override {
        if (refuse_meshes) return nullptr;
        ++containers;
        auto* c = new Container;
        c->data = std::move(data);
        return c;
    }
    void destroy_frame(HierarchyFrame* f) override {
        --frames;
        delete f;
    }
    void destroy_mesh_container(HierarchyMeshContainer* c) override {
        --containers;
        delete c;
    }
};

}  // namespace

TEST(MeshHierarchy, LoadsFramesMeshesSkinAndController) {
    XFile file;
    ASSERT_TRUE(file.open_memory(kArmModel, sizeof kArmModel - 1));
    CountingAllocator alloc;
    HierarchyFrame* root = nullptr;
    std::unique_ptr<AnimationController> ctl;
    ASSERT_TRUE(load_mesh_hierarchy(file, mesh_managed, alloc, &root, &ctl));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(alloc.frames, 2);
    EXPECT_EQ(alloc.containers, 1);
    EXPECT_EQ(root->name, "Root");
    EXPECT_FLOAT_EQ(root->transformation._42, 2.0f);
    HierarchyFrame* arm = frame_find(root, "Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm, root->first_child);
    EXPECT_EQ(frame_find(root, "arm"), nullptr);  // names count case
    ASSERT_NE(arm->mesh_container, nullptr);
    EXPECT_EQ(arm->mesh_container->name, "ArmMesh");
    auto* c = static_cast<CountingAllocator::Container*>(arm->mesh_container);
    ASSERT_TRUE(c->data.skin);
    const SkinInfo& skin = *c->data.skin;
    ASSERT_EQ(skin.bone_count(), 2u);
    EXPECT_EQ(skin.bone_name(0), "Root");
    EXPECT_EQ(skin.bone_name(1), "Arm");
    EXPECT_FLOAT_EQ(skin.bone_offset(1)._41, -1.0f);
    EXPECT_EQ(skin.max_vertex_influences(), 2u);
    ASSERT_TRUE(ctl);
    EXPECT_EQ(ctl->animation_set_count(), 2u);
    EXPECT_EQ(ctl->animation_set(0)->name(), "Walk");
    EXPECT_EQ(ctl->output_count(), 2u);
    frame_destroy(root, alloc);
    EXPECT_EQ(alloc.frames, 0);
    EXPECT_EQ(alloc.containers, 0);

    // A refused mesh fails the load and frees everything made so far.
    alloc.refuse_meshes = true;
    EXPECT_FALSE(load_mesh_hierarchy(file, mesh_managed, alloc, &root, &ctl));
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(alloc.frames, 0);
    // A file without animation sets has no controller.
    const char* still = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }";
    XFile f2;
    ASSERT_TRUE(f2.open_memory(still, std::strlen(still)));
    alloc.refuse_meshes = false;
    ASSERT_TRUE(load_mesh_hierarchy(f2, mesh_managed, alloc, &root, &ctl));
    EXPECT_FALSE(ctl);
    EXPECT_TRUE(root->name.empty());
    frame_destroy(root, alloc);
    EXPECT_EQ(alloc.frames + alloc.containers, 0);
}

namespace {

MeshLoadResult load_arm_mesh_object() {
    XFile file;
    EXPECT_TRUE(file.open_memory(kArmModel, sizeof kArmModel - 1));
    MeshLoadResult r;
    const XFileObject* o = file.find("ArmMesh");
    EXPECT_NE(o, nullptr);
    if (o) {
        EXPECT_TRUE(mesh_load_from_object(*o, mesh_managed, r));
    }
    return r;
}

}  // namespace

TEST(Skin, BlendedMeshGroupsAndTheHardwareSplit) {
    MeshLoadResult r = load_arm_mesh_object();
    ASSERT_TRUE(r.skin);
    BlendedMesh b;
    ASSERT_TRUE(r.skin->convert_to_blended_mesh(*r.mesh, mesh_managed, b));
    EXPECT_EQ(b.influence_count, 2u);
    EXPECT_EQ(b.mesh->fvf(), fvf_xyzb1 | fvf_normal | fvf_tex1);
    ASSERT_EQ(b.combinations.size(), 2u);  // one a material
    for (uint32_t g = 0; g < 2; ++g) {
        EXPECT_EQ(b.combinations[g].attrib_id, g);
        std::set<uint32_t> bones(b.combinations[g].bone_ids.begin(), b.combinations[g].bone_ids.end());
        EXPECT_EQ(bones, (std::set<uint32_t>{0, 1}));
        EXPECT_EQ(b.mesh->attribute_table()[g].attrib_id, g);
    }
    // The weight of palette slot 0 is that bone's weight for the vertex.
    const VertexLayout& l = b.mesh->layout();
    for (uint32_t v = 0; v < b.mesh->vertex_count(); ++v) {
        const Vec3 p = b.mesh->position(v);
        float w0;
        std::memcpy(&w0, b.mesh->vertex_data() + v * l.stride + l.weights, 4);
        const uint32_t g = v < b.combinations[0].vertex_count ? 0 : 1;
        const bool root_first = b.combinations[g].bone_ids[0] == 0;
        const float root = p.x < 0.5f ? 1.0f : (p.x < 1.5f ? 0.5f : 0.0f);
        EXPECT_NEAR(w0, root_first ? root : 1 - root, kEps) << v;
    }
    EXPECT_EQ(skin_software_group_start(b.combinations, 1), 0u);
    EXPECT_EQ(skin_software_group_start(b.combinations, 2), 2u);
    EXPECT_EQ(skin_software_group_start(b.combinations, 4), 2u);
}

TEST(Skin, GroupsSplitWhenBonesOverflowThePalette) {
    // Four separate triangles: one on bone 2 (material 0), then bones 0, 1 and 0 + 1 (material 1),
    // and a fourth bone on none.
    std::vector<Vec3> pos;
    std::vector<uint32_t> idx;
    for (uint32_t t = 0; t < 4; ++t)
        for (uint32_t c = 0; c < 3; ++c) {
            pos.push_back({float(t * 3 + (c == 1)), 0, float(c == 2)});
            idx.push_back(t * 3 + c);
        }
    auto m = make_mesh(pos, idx, {0, 1, 1, 1});
    SkinInfo skin(12);
    ASSERT_TRUE(skin.add_bone("a", Matrix(), {3, 4, 5, 9, 10, 11}, {1, 1, 1, 0.5f, 0.5f, 0.5f}));
    ASSERT_TRUE(skin.add_bone("b", Matrix(), {6, 7, 8, 9, 10, 11}, {1, 1, 1, 0.5f, 0.5f, 0.5f}));
    ASSERT_TRUE(skin.add_bone("c", Matrix(), {0, 1, 2}, {1, 1, 1}));
    ASSERT_TRUE(skin.add_bone("unused", Matrix(), {}, {}));
    EXPECT_FALSE(skin.add_bone("bad", Matrix(), {12}, {1}));
    EXPECT_FALSE(skin.add_bone("bad", Matrix(), {1, 2}, {1}));
    BlendedMesh b;
    ASSERT_TRUE(skin.convert_to_blended_mesh(*m, mesh_managed, b));
    ASSERT_EQ(b.combinations.size(), 2u);
    EXPECT_EQ(b.combinations[0].bone_ids, (std::vector<uint32_t>{2, kNoBone}));
    EXPECT_EQ(bone_combination_blend_count(b.combinations[0]), 1u);
    EXPECT_EQ(b.combinations[1].face_count, 3u);
    EXPECT_EQ(bone_combination_blend_count(b.combinations[1]), 2u);
    EXPECT_EQ(skin_software_group_start(b.combinations, 1), 1u);
    // A palette with a gap still needs the matrices up to its last bone.
    BoneCombination gap;
    gap.bone_ids = {kNoBone, 3, kNoBone};
    EXPECT_EQ(bone_combination_blend_count(gap), 2u);
    EXPECT_EQ(skin_software_group_start({gap}, 1), 0u);
    // A skin of another vertex count does not convert.
    SkinInfo other(5);
    EXPECT_FALSE(other.convert_to_blended_mesh(*m, mesh_managed, b));
}

TEST(Skin, LimbBentNinetyDegreesMovesItsVertices) {
    MeshLoadResult r = load_arm_mesh_object();
    ASSERT_TRUE(r.skin);
    const SkinInfo& skin = *r.skin;
    Mesh posed;
    ASSERT_TRUE(r.mesh->clone_fvf(mesh_managed, r.mesh->fvf(), posed));
    // Bind pose: bone worlds equal the inverse offsets, every vertex stays.
    Matrix bones[2] = {skin.bone_offset(0) * matrix_translation(0, 2, 0), skin.bone_offset(1) * matrix_translation(1, 2, 0)};
    ASSERT_TRUE(skin.update_skinned_mesh(bones, 2, *r.mesh, posed));
    for (uint32_t v = 0; v < posed.vertex_count(); ++v) expect_vec(posed.position(v), r.mesh->position(v));
    // The arm turns 90 degrees about y at its joint (x 1).
    bones[1] = skin.bone_offset(1) * matrix_rotation_y(kPi / 2) * matrix_translation(1, 2, 0);
    ASSERT_TRUE(skin.update_skinned_mesh(bones, 2, *r.mesh, posed));
    for (uint32_t v = 0; v < posed.vertex_count(); ++v) {
        const Vec3 p = r.mesh->position(v);
        // Root-only vertices stay; the joint vertex on the axis (1, 0, 0) stays; the joint
        // vertex at z 1 goes halfway to where the arm alone takes it, (2, 0, 0).
        Vec3 want = p;
        if (p.x == 1 && p.z == 1) want = {1.5f, 0, 0.5f};
        if (p.x == 2 && p.z == 0) want = {1, 0, -1};
        if (p.x == 2 && p.z == 1) want = {2, 0, -1};
        expect_vec(posed.position(v), want, 1e-5f);
        expect_vec(normal_of(posed, v), {0, 1, 0}, 1e-5f);
    }
    EXPECT_FALSE(skin.update_skinned_mesh(bones, 1, *r.mesh, posed));  // too few matrices
}
