// Mesh node: loading with materials and cached textures, the render path a
// pass takes, the triangle queries, draping and bad model files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/scrambled_model.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene_node_fixture.h"

namespace {

// A 10 m floor square at y 0 (wood, solid; glass_a, alpha 0.5) and an
// untextured roof triangle at y 5 over the corner x, z in 0..5 (alpha 0).
// Every face looks up (clockwise seen from above).
constexpr char kHouse[] = R"(xof 0302txt 0032
Mesh House {
 7;
 0;0;0;, 10;0;0;, 10;0;10;, 0;0;10;, 0;5;0;, 0;5;5;, 5;5;5;;
 3;
 3;0,3,2;, 3;0,2,1;, 3;4,5,6;;
 MeshTextureCoords { 7; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 0;1;, 1;1;; }
 MeshMaterialList {
  3; 3; 0, 1, 2;;
  Material { 1.0; 1.0; 1.0; 1.0;; 5.0; 2.0; 0.5; 3.0;; 0.0; 0.0; 0.0;; TextureFilename { "wood.bmp"; } }
  Material { 0.0; 0.0; 1.0; 0.5;; 1.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; TextureFilename { "glass_a.bmp"; } }
  Material { 0.5; 0.5; 0.5; 0.0;; 1.0; 0.0; 0.0; 0.0;; 0.0; 0.0; 0.0;; }
 }
}
)";

class MeshNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        write_file("house.x", kHouse);
        write_bmp("wood.bmp", 200, 150, 100);
        write_bmp("glass_a.bmp", 0, 0, 255);
    }
    void TearDown() override {
        (void)mesh_node_release(node);
        NodeTest::TearDown();
    }
    MeshNode* load(const char* path = "House.X") {
        EXPECT_EQ(mesh_node_create(node), 0);
        EXPECT_TRUE(node->mesh_node_load(path));
        node->scene_frame_update_transform();
        return node;
    }
    MeshNode* node = nullptr;
};

TEST_F(MeshNodeTest, LoadsMaterialsAndSharesCachedTextures) {
    load();
    EXPECT_STREQ(node->name, "house.x");
    ASSERT_EQ(node->material_count, 3u);
    EXPECT_EQ(node->loaded_mesh->fvf(), fvf_xyz | fvf_normal | fvf_tex1);
    const Material& wood = node->subset_materials[0];
    EXPECT_FLOAT_EQ(wood.specular.r, 1.0f);  // 2 cut to max_specular
    EXPECT_FLOAT_EQ(wood.specular.g, 0.5f);
    EXPECT_FLOAT_EQ(wood.specular.b, 1.0f);
    EXPECT_FLOAT_EQ(wood.ambient.r, wood.diffuse.r);
    EXPECT_FLOAT_EQ(node->subset_materials[2].diffuse.a, 0.01f);
    EXPECT_TRUE(node->subset_textures[0]);
    EXPECT_TRUE(node->subset_textures[1]);
    EXPECT_FALSE(node->subset_textures[2]);
    EXPECT_EQ(node->unkeyed_textures, 0);  // "glass_a" carries the '_' marker
    EXPECT_FLOAT_EQ(node->model_box_max.x, 10);
    EXPECT_FLOAT_EQ(node->model_box_max.y, 5);
    EXPECT_NEAR(node->radius, 15.0f, 1e-4f);  // to the far corner (10, 5, 10)

    MeshNode* second = nullptr;
    ASSERT_EQ(mesh_node_create(second), 0);
    ASSERT_TRUE(second->mesh_node_load("house.x"));
    TextureCache& cache = app().texture_cache;
    EXPECT_EQ(second->subset_textures[0], node->subset_textures[0]);
    EXPECT_EQ(cache.reference_count(node->subset_textures[0]), 2);
    (void)mesh_node_release(second);
    EXPECT_EQ(cache.reference_count(node->subset_textures[0]), 1);
    node->scene_frame_release_objects();
    EXPECT_EQ(node->material_count, 0u);
    EXPECT_EQ(cache.used_slots(), 0);
    EXPECT_TRUE(node->mesh_node_load("house.x"));  // a released node loads again
}

TEST_F(MeshNodeTest, ScrambledFileIsReadInMemory) {
    std::vector<uint8_t> bytes(kHouse, kHouse + sizeof kHouse - 1);
    scramble_bytes(bytes);
    write_bytes("barn.xx", bytes);
    load("Barn.x");
    EXPECT_STREQ(node->name, "barn.x");
    EXPECT_EQ(node->material_count, 3u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "tztemp.tmp"));
}

TEST_F(MeshNodeTest, NightVariantAndSkinFolder) {
    write_file("house_n.x", kHouse);
    scene_proxy().night = 1;
    load("House.x");
    EXPECT_STREQ(node->name, "house.x");  // the name stays the one asked for
    EXPECT_EQ(node->self_lit, 1);
    EXPECT_EQ(node->special_lit, 1);
    scene_proxy().night = 0;

    // A vehicle with a skin looks in the skin folder first.
    std::filesystem::create_directories("skin");
    write_bmp("skin/wood.bmp", 10, 200, 10);
    std::snprintf(scene_proxy().skin_path, kProxyNameSize, "skin");
    app().skin_textures_first = 1;
    MeshNode* skinned = nullptr;
    ASSERT_EQ(mesh_node_create(skinned), 0);
    ASSERT_TRUE(skinned->mesh_node_load("house.x"));
    app().skin_textures_first = 0;
    EXPECT_TRUE(skinned->subset_textures[0]);
    EXPECT_NE(skinned->subset_textures[0], node->subset_textures[0]);  // another file
    EXPECT_EQ(skinned->subset_textures[1], node->subset_textures[1]);  // not in the skin: the model's own
    (void)mesh_node_release(skinned);
    scene_proxy().skin_path[0] = 0;
}

TEST_F(MeshNodeTest, BadFilesFailCleanly) {
    struct Case {
        const char* what;
        std::string text;
        bool logged;
    };
    const std::string house(kHouse);
    const Case cases[] = {
        {"missing", "", false},
        {"truncated", house.substr(0, house.size() / 2), true},
        {"not a model", "hello world", true},
        {"face past the vertices", "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,7;; }\n", true},
        {"lying vertex count", "xof 0302txt 0032\nMesh M { 900; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("bad.x");
        if (!c.text.empty()) write_file("bad.x", c.text);
        app().log.clear();
        MeshNode* bad = nullptr;
        ASSERT_EQ(mesh_node_create(bad), 0);
        EXPECT_FALSE(bad->mesh_node_load("bad.x"));
        EXPECT_EQ(!log_text().empty(), c.logged);
        (void)mesh_node_release(bad);
    }
    // A model without a material list is valid: it loads with the stand-in, to be drawn.
    write_file("bare.x", "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,1,2;; }\n");
    MeshNode* bare = nullptr;
    ASSERT_EQ(mesh_node_create(bare), 0);
    EXPECT_TRUE(bare->mesh_node_load("bare.x"));
    EXPECT_EQ(bare->material_count, 1u);
    (void)mesh_node_release(bare);
}

TEST_F(MeshNodeTest, PassStateChoosesThePath) {
    struct Case {
        const char* what;
        std::function<void(MeshNode&)> set;
        bool programs;
        uint64_t draws;
    };
    App& a = app();
    SceneProxy& p = scene_proxy();
    const Case cases[] = {
        {"normal: every subset, the glass one reflecting", [](MeshNode&) {}, false, 3},
        {"filter 1 skips the 0.5 subset", [&](MeshNode&) { p.subset_filter = 1; }, false, 2},
        {"filter 2 draws only it", [&](MeshNode&) { p.subset_filter = 2; }, false, 1},
        {"shadow map without programs draws nothing", [&](MeshNode&) { p.render_pass_kind = 1; }, false, 0},
        {"object depth: every subset, in one draw", [&](MeshNode&) { p.render_pass_kind = 1; }, true, 1},
        {"vehicle depth: solid subsets",
         [&](MeshNode&) { p.render_pass_kind = 1, a.vehicle_model_pass = 1; }, true, 1},
        {"vehicle shader path", [&](MeshNode&) { a.vehicle_model_pass = 1; }, true, 3},
        {"vehicle shader falls back", [&](MeshNode&) { a.vehicle_model_pass = 1; }, false, 3},
        {"shadow receiving object", [&](MeshNode&) { p.render_pass_kind = 2; }, true, 3},
        {"shadow receiving vehicle: solid subsets",
         [&](MeshNode&) { p.render_pass_kind = 2, a.vehicle_model_pass = 1; }, true, 1},
        {"not opaque: no shadow receiving", [&](MeshNode& n) { p.render_pass_kind = 2, n.opaque = 0; }, true, 3},
        {"keyed texture keeps caustics off", [&](MeshNode&) { a.caustics_pass = 1; }, false, 3},
        {"caustics draw twice", [&](MeshNode& n) { a.caustics_pass = 1, n.unkeyed_textures = 1; }, false, 6},
        {"glow", [](MeshNode& n) { n.mesh_node_set_self_lit(false, true); }, false, 3},
        {"glow in the first model pass",
         [&](MeshNode& n) { n.mesh_node_set_self_lit(false, true), p.subset_filter = 1; }, false, 0},
        {"glow casts no shadow",
         [&](MeshNode& n) { n.mesh_node_set_self_lit(false, true), p.render_pass_kind = 1; }, true, 0},
        {"coverage of a textured model keeps the fixed path",
         [&](MeshNode&) { p.render_pass_kind = kCoveragePass, p.subset_filter = 1; }, true, 2},
        {"coverage without programs keeps the fixed path",
         [&](MeshNode&) { p.render_pass_kind = kCoveragePass, p.subset_filter = 1; }, false, 2},
        {"draped in the shadow casters", [&](MeshNode& n) { n.draped = n.special_lit = 1, a.shadow_caster_pass = 1; },
         false, 0},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_pass_state();
        node->opaque = 1;
        node->unkeyed_textures = 0;
        node->mesh_node_set_self_lit(false, false);
        node->draped = node->special_lit = 0;
        set_node_programs(c.programs);
        c.set(*node);
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(draws(), c.draws);
        EXPECT_EQ(device().vertex_shader(), 0u);  // every path unsets its programs
        EXPECT_EQ(device().texture_stage_state(0, tss_colorop), top_modulate);
        EXPECT_EQ(device().render_state(rs_zwriteenable), 1u);
    }
}

// The coverage batch takes a mesh only under a world whose homogeneous coordinate is the
// same positive number at every vertex (the device's division then equals its own); under
// a projective world it takes nothing and the node draws itself.
TEST_F(MeshNodeTest, CoverageBatchTakesOnlyWorldsItCanDivideAlike) {
    load();
    const Mesh& mesh = *node->loaded_mesh;
    const std::vector<AttributeRange>& runs = mesh.attribute_table();
    ASSERT_FALSE(runs.empty());
    uint64_t faces = 0;
    for (const AttributeRange& r : runs) faces += r.face_count;
    Matrix scaled = matrix_identity();
    scaled._44 = 2.0f;
    Matrix projective = matrix_identity();
    projective._34 = 1.0f;
    Matrix behind = matrix_identity();
    behind._44 = -1.0f;
    CoverageBatch& batch = coverage_batch();
    batch.begin(kDepthVertexProgram, kDepthPixelProgram);
    EXPECT_TRUE(batch.add(mesh, runs.data(), runs.size(), scaled));
    EXPECT_FALSE(batch.add(mesh, runs.data(), runs.size(), projective));
    EXPECT_FALSE(batch.add(mesh, runs.data(), runs.size(), behind));
    EXPECT_TRUE(batch.add(mesh, runs.data(), runs.size(), matrix_identity()));
    device().reset_stats();
    batch.end(device());
    EXPECT_FALSE(batch.active());
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(device().stats().primitives, 2 * faces);
    EXPECT_EQ(device().vertex_shader(), 0u);
}

// A node's cover is laid again from what it added last while the mesh, the runs and the
// world stay bit for bit the same, and made afresh when any of them changed: each time the
// batch holds what an add without a keeper makes.
TEST_F(MeshNodeTest, CoverageBatchLaysAKeptAddOnlyWhileItsSourcesStay) {
    load();
    Mesh& mesh = *node->loaded_mesh;
    const std::vector<AttributeRange> all = mesh.attribute_table();
    ASSERT_GE(all.size(), 2u);
    const Matrix placed = matrix_translation(1, 2, 3);
    CoverageBatch& batch = coverage_batch();
    struct Case {
        const char* what;
        std::function<void(Matrix&, std::vector<AttributeRange>&)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](Matrix&, std::vector<AttributeRange>&) {}},
        {"the world moved by a hair", [](Matrix& w, std::vector<AttributeRange>&) { w._41 = std::nextafter(w._41, 2.0f); }},
        {"a run left out", [](Matrix&, std::vector<AttributeRange>& runs) { runs.pop_back(); }},
        {"the vertices written", [&](Matrix&, std::vector<AttributeRange>&) {
             auto* v = static_cast<float*>(mesh.lock_vertex_buffer(0));
             v[1] += 1.0f;
             mesh.unlock_vertex_buffer();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix world = placed;
        std::vector<AttributeRange> runs = all;
        batch.begin(kDepthVertexProgram, kDepthPixelProgram);
        ASSERT_TRUE(batch.add(mesh, runs.data(), runs.size(), world, node));
        batch.end(device());
        c.change(world, runs);
        batch.begin(kDepthVertexProgram, kDepthPixelProgram);
        ASSERT_TRUE(batch.add(mesh, runs.data(), runs.size(), world));
        const std::vector<Vec3> positions = batch.positions();
        const std::vector<uint16_t> indices = batch.indices();
        ASSERT_FALSE(indices.empty());
        // Kept or made afresh, after something else gathered first.
        ASSERT_TRUE(batch.add(mesh, runs.data(), runs.size(), world, node));
        ASSERT_EQ(batch.positions().size(), 2 * positions.size());
        ASSERT_EQ(batch.indices().size(), 2 * indices.size());
        EXPECT_EQ(std::memcmp(batch.positions().data() + positions.size(), positions.data(),
                              positions.size() * sizeof(Vec3)),
                  0);
        for (size_t i = 0; i < indices.size(); ++i)
            ASSERT_EQ(batch.indices()[indices.size() + i], indices[i] + positions.size()) << i;
        batch.end(device());
    }
}

TEST_F(MeshNodeTest, GlowClearsOpaqueForGood) {
    load();
    node->mesh_node_set_self_lit(false, true);
    EXPECT_EQ(node->opaque, 0);
    EXPECT_EQ(node->special_lit, 1);
    node->mesh_node_set_self_lit(false, false);
    EXPECT_EQ(node->opaque, 0);
    EXPECT_EQ(node->special_lit, 0);
}

TEST_F(MeshNodeTest, RayFindsTheNearestTriangleInFront) {
    load();
    // Straight down through the roof corner: the roof at 5 m is nearer than the floor.
    SceneFrame* hit = nullptr;
    float distance = 0;
    ASSERT_TRUE(node->scene_frame_hit_ray({0, -1, 0}, {1, 20, 3}, hit, distance));
    EXPECT_EQ(hit, node);
    EXPECT_NEAR(distance, -15.0f, 1e-4f);
    EXPECT_NEAR(hit_normal().y, 1.0f, 1e-5f);
    // Starting between roof and floor, the roof behind is ignored.
    ASSERT_TRUE(node->scene_frame_hit_ray({0, -1, 0}, {1, 2, 3}, hit, distance));
    EXPECT_NEAR(distance, -2.0f, 1e-4f);
    // Passing farther than the radius from the node misses.
    hit = nullptr;
    EXPECT_FALSE(node->scene_frame_hit_ray({0, -1, 0}, {100, 20, 100}, hit, distance));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(MeshNodeTest, ARayPassesANodeWithoutAMeshOnToItsParts) {
    load();
    // A group node with no mesh of its own, as a vehicle's hierarchy node holds its hull.
    MeshNode* group = nullptr;
    ASSERT_EQ(mesh_node_create(group), 0);
    group->radius = 20;
    group->scene_frame_add_child(node);
    SceneFrame* hit = nullptr;
    float distance = 0;
    EXPECT_TRUE(group->scene_frame_hit_ray({0, -1, 0}, {1, 20, 3}, hit, distance));
    EXPECT_EQ(hit, node);
    EXPECT_NEAR(distance, -15.0f, 1e-4f);
    group->scene_frame_remove_child(node);
    (void)mesh_node_release(group);
}

TEST_F(MeshNodeTest, HeightAndPointQueries) {
    load();
    node->scene_frame_set_position(0, 1, 0);
    struct Case {
        float x, z, height;
    };
    const Case cases[] = {{1, 3, 6}, {8, 8, 1}, {3, 1, 1}};  // roof over (1, 3), floor elsewhere
    for (const Case& c : cases) {
        float h = -100;
        SceneFrame* hit = nullptr;
        node->scene_frame_height_at(c.x, c.z, h, hit);
        EXPECT_NEAR(h, c.height, 1e-4f) << c.x << ", " << c.z;
        EXPECT_EQ(hit, node);
    }
    hit_margin() = 0.1f;
    EXPECT_TRUE(node->mesh_node_point_hit(6, 1.01f, 6));
    EXPECT_NEAR(hit_normal().y, -1.0f, 1e-5f);  // wound opposite to the ray test's normal
    EXPECT_FALSE(node->mesh_node_point_hit(6, 1.5f, 6));   // above the widened face box
    EXPECT_FALSE(node->mesh_node_point_hit(12, 1.0f, 6));  // in the plane, outside the faces
    hit_margin() = 0;
}

TEST_F(MeshNodeTest, DrapeLaysVerticesOnTheGround) {
    probe_land.ground = [](float, float, float& h) { h = 1; };
    load();
    node->local._22 = 2;
    node->scene_frame_set_position(0, 3, 0);
    node->mesh_node_drape();
    EXPECT_EQ(node->draped, 1);
    EXPECT_EQ(node->special_lit, 1);
    for (uint32_t v = 0; v < node->loaded_mesh->vertex_count(); ++v)
        EXPECT_FLOAT_EQ(node->loaded_mesh->position(v).y, -1.0f);
}

}  // namespace
