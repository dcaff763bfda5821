// Skinned model node: loading bones and sets, the hardware and software split
// by the device's blend-matrix cap, posing a bone at a hand-worked time,
// animation control, drawing by pass and broken models.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/x/models.h"
#include "app/scene_proxy.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/skin_node.h"
#include "scene_node_fixture.h"

namespace {

class SkinNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        write_file("arm.x", kArmModel);
        write_bmp("red.bmp", 255, 0, 0);
    }
    void TearDown() override {
        skin_node_release(node);
        NodeTest::TearDown();
    }
    // A new null device reporting `cap` blend matrices.
    void use_blend_cap(uint32_t cap) {
        skin_node_release(node);
        app().texture_cache.release_all(app().device.get());
        app().device.reset();
        DeviceCaps caps = adapter->caps();
        caps.max_vertex_blend_matrices = cap;
        adapter->set_caps(caps);
        app().device = adapter->create_device(&window, PresentParameters{});
    }
    SkinMeshContainer* arm_mesh() {
        auto* arm = static_cast<SkinFrame*>(frame_find(node->root_frame, "Arm"));
        return arm ? static_cast<SkinMeshContainer*>(arm->mesh_container) : nullptr;
    }
    SkinNode* node = nullptr;
};

TEST_F(SkinNodeTest, SplitsGroupsByTheBlendMatrixCap) {
    struct Case {
        uint32_t cap;
        bool software;
    };
    for (const Case c : {Case{4, false}, Case{1, true}}) {
        SCOPED_TRACE(c.cap);
        use_blend_cap(c.cap);
        ASSERT_EQ(skin_node_create(node), 0);
        ASSERT_EQ(node->skin_node_load("arm.x"), 0);
        SkinMeshContainer* m = arm_mesh();
        ASSERT_TRUE(m);
        ASSERT_TRUE(m->skin);
        ASSERT_GT(m->attribute_group_count, 0u);
        EXPECT_EQ(m->software_group_start < m->attribute_group_count, c.software);
        EXPECT_EQ((m->mesh->options() & mesh_software_processing) != 0, c.software);
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(draws(), m->attribute_group_count);  // every group once, none dropped
        EXPECT_EQ(device().render_state(rs_vertexblend), vbf_disable);
        skin_node_release(node);
    }
}

// In the coverage pass a skinned mesh whose groups the device blends, all untextured, goes
// into the coverage batch's one draw; a textured one, or one blended in software, draws
// each group itself.
TEST_F(SkinNodeTest, CoveragePassGathersAnUntexturedSkinIntoTheBatch) {
    struct Case {
        uint32_t cap;
        bool untextured, gathered;
    };
    SceneProxy& p = scene_proxy();
    for (const Case c : {Case{4, true, true}, Case{4, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.cap << (c.untextured ? " untextured" : " textured"));
        use_blend_cap(c.cap);
        set_node_programs(true);
        ASSERT_EQ(skin_node_create(node), 0);
        ASSERT_EQ(node->skin_node_load("arm.x"), 0);
        SkinMeshContainer* m = arm_mesh();
        ASSERT_TRUE(m);
        if (c.untextured) {
            for (TextureHandle& t : m->material_textures)
                if (t) (void)app().texture_cache.release_cached_texture(app().device.get(), t);
            m->material_textures.assign(m->material_textures.size(), TextureHandle{});
        }
        uint64_t faces = 0;
        for (const AttributeRange& r : m->mesh->attribute_table()) faces += r.face_count;
        p.render_pass_kind = kCoveragePass;
        coverage_batch().begin(kDepthVertexProgram, kDepthPixelProgram);
        device().reset_stats();
        node->scene_frame_render();
        EXPECT_EQ(draws(), c.gathered ? 0u : m->attribute_group_count);
        device().reset_stats();
        coverage_batch().end(device());
        EXPECT_EQ(draws(), c.gathered ? 1u : 0u);
        if (c.gathered) {
            EXPECT_EQ(device().stats().primitives, faces);
        }
        EXPECT_EQ(device().render_state(rs_vertexblend), vbf_disable);
        p.render_pass_kind = 0;
        skin_node_release(node);
    }
}

TEST_F(SkinNodeTest, BoneFollowsTheAnimationAtAHandWorkedTime) {
    ASSERT_EQ(skin_node_create(node), 0);
    ASSERT_EQ(node->skin_node_load("Arm.X"), 0);
    SkinMeshContainer* m = arm_mesh();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skin->bone_name(1), "Arm");
    // At rest the arm's tip vertex (2, 0, 0) stays where the file puts it.
    Vec3 tip = vec3_transform_coord({2, 0, 0}, m->bone_offsets[1] * *m->bone_matrix_pointers[1]);
    EXPECT_NEAR(tip.x, 2.0f, 1e-5f);
    EXPECT_NEAR(tip.y, 0.0f, 1e-5f);
    // Half a second into "Walk": the arm turned 45 degrees about y and slid to x 2.
    node->skin_node_set_time(0.5f);
    tip = vec3_transform_coord({2, 0, 0}, m->bone_offsets[1] * *m->bone_matrix_pointers[1]);
    const float c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    EXPECT_NEAR(tip.x, 2.0f + c, 1e-4f);
    EXPECT_NEAR(tip.y, 0.0f, 1e-4f);
    EXPECT_NEAR(tip.z, -s, 1e-4f);
    // The node's placement carries the bones.
    node->scene_frame_set_position(0, 0, 5);
    tip = vec3_transform_coord({2, 0, 0}, m->bone_offsets[1] * *m->bone_matrix_pointers[1]);
    EXPECT_NEAR(tip.z, 5.0f - s, 1e-4f);
}

TEST_F(SkinNodeTest, AnimationControl) {
    ASSERT_EQ(skin_node_create(node), 0);
    ASSERT_EQ(node->skin_node_load("arm.x"), 0);
    EXPECT_EQ(node->skin_node_set_count(), 2);
    uint32_t index = 9;
    EXPECT_TRUE(node->skin_node_find_set("RAISE", index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(node->skin_node_find_set("run", index));
    char text[16];
    ASSERT_TRUE(node->skin_node_set_name(0, text, sizeof text));
    EXPECT_STREQ(text, "Walk");
    EXPECT_FALSE(node->skin_node_set_name(2, text, sizeof text));
    EXPECT_NEAR(node->skin_node_set_period(0), 1.0f, 1e-5f);

    node->skin_node_blend_sets(0, 1, 0.5f, 0.5f);
    node->skin_node_play_set(7);  // no such set: track 0 keeps its set, track 1 falls silent
    TrackDesc d0, d1;
    ASSERT_TRUE(node->controller->track_desc(0, d0));
    ASSERT_TRUE(node->controller->track_desc(1, d1));
    EXPECT_EQ(d0.set, 0u);
    EXPECT_TRUE(d0.enable);
    EXPECT_FALSE(d1.enable);
    EXPECT_FLOAT_EQ(d1.weight, 0.0f);

    node->skin_node_advance(0.25f);
    EXPECT_NEAR(node->skin_node_controller_time(), 0.25f, 1e-6f);
    EXPECT_NEAR(node->skin_node_track_position(0), 0.25f, 1e-6f);
    scene_proxy().frame_time = 0.5f;
    node->scene_frame_frame_move();  // 0.5 s of frame time at rate 0.01
    EXPECT_NEAR(node->skin_node_controller_time(), 0.255f, 1e-6f);

    device().reset_stats();
    scene_proxy().subset_filter = 2;  // the vehicles' translucent pass
    node->scene_frame_render();
    EXPECT_EQ(draws(), 0u);
}

TEST_F(SkinNodeTest, BrokenAndStillModels) {
    ASSERT_EQ(skin_node_create(node), 0);
    EXPECT_EQ(node->skin_node_load("none.x"), kFailure);
    EXPECT_TRUE(log_text().empty());  // a missing model is not logged

    std::string broken(kArmModel);
    const size_t at = broken.find("SkinWeights { \"Arm\"");
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, 19, "SkinWeights { \"Leg\"");
    write_file("broken.x", broken);
    EXPECT_EQ(node->skin_node_load("broken.x"), kFailure);
    EXPECT_NE(log_text().find("finding a bone frame failed"), std::string::npos);

    write_file("cut.x", std::string(kArmModel).substr(0, 600));
    EXPECT_EQ(node->skin_node_load("cut.x"), kFailure);

    // Without animation sets the model loads with no controller and is never
    // updated or drawn; its material-less mesh takes grey with alpha 0.
    write_file("still.x", "xof 0302txt 0032\nMesh M { 3; 0;0;0;, 0;0;1;, 1;0;0;; 1; 3;0,1,2;; }\n");
    ASSERT_EQ(node->skin_node_load("still.x"), 0);
    EXPECT_FALSE(node->controller);
    ASSERT_TRUE(node->root_frame);
    auto* still = static_cast<SkinMeshContainer*>(node->root_frame->mesh_container);
    ASSERT_TRUE(still);
    ASSERT_EQ(still->material_count, 1u);
    const Material& grey = still->materials[0].material;
    EXPECT_FLOAT_EQ(grey.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(grey.specular.g, 0.5f);
    EXPECT_FLOAT_EQ(grey.ambient.r, 0.0f);
    node->scene_frame_set_position(0, 5, 0);
    node->skin_node_advance(1);  // harmless
    EXPECT_FLOAT_EQ(node->root_frame->combined_matrix._42, 0.0f);
    device().reset_stats();
    node->scene_frame_render();
    EXPECT_EQ(draws(), 0u);
}

}  // namespace
