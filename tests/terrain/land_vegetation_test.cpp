// The land's vegetation on the null device: its arrays made from the rows of
// "scenery.txt", copies only on ground of their classes and never under the
// footprint of objects, nothing with "[use_plants]" off, and the plant
// threshold choosing the draw path.
#include <filesystem>
#include <vector>

#include "app/scene_proxy_resources.h"
#include "app/faces/scenery_nodes.h"
#include "land_fixture.h"
#include "objects/objects_local.h"

namespace {

constexpr int kSide = 64;          // grid cells a side
constexpr float kCell = 30;        // metres
constexpr uint8_t kMeadow = 7, kRock = 2;
constexpr float kCamera[2] = {960, 700};  // the camera looks north from here

// The program's scenery nodes, with the land's vegetation draws recorded.
class RecordingNodes : public SceneryNodes {
public:
    SceneFrame* scenery_array_create(SceneFrame* parent, const ArraySettings& s, const char* texture,
                                     const Vec3& at) override {
        return object_nodes().scenery_array_create(parent, s, texture, at);
    }
    void scenery_array_place(SceneFrame& node) override { object_nodes().scenery_array_place(node); }
    void scenery_array_render(SceneFrame& node, bool shader) override { draws.push_back({&node, shader}); }

    struct Draw {
        const SceneFrame* node;
        bool shader;
    };
    std::vector<Draw> draws;
};

class LandVegetation : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        // A device that can make the footprint surface.
        DeviceCaps caps = adapter->caps();
        caps.max_texture_width = caps.max_texture_height = kLockableTargetSize;
        adapter->set_caps(caps);
        app().device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(app().device);
        neighbours().scenery_nodes = &nodes;
        give_grid(kSide, kSide, kCell, std::vector<int16_t>(size_t(kSide) * kSide, 20));
        // Meadow west of the middle column, rock east of it.
        land->class_map.reset(new uint8_t[size_t(kSide) * kSide]);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) land->class_map[size_t(r) * kSide + size_t(c)] = c < kSide / 2 ? kMeadow : kRock;
        land->land_init();
        place_camera(kCamera[0], 30, kCamera[1]);
        // The update neither looks for a scenery nor loads objects here.
        land->last_selection = land->last_object_load = {kCamera[0], 30, kCamera[1]};
        write_text("common/tuft.dds", "");
        write_text("common/tree.dds", "");
        SceneProxy& p = scene_proxy();
        p.camera_height_above_surface = 10;
        p.objects_complexity = 1;
        ASSERT_TRUE(app().device->create_render_target(kLockableTargetSize, kLockableTargetSize, fmt_a8r8g8b8, true,
                                                       shared_resources().targets.footprint_surface));
    }
    void TearDown() override {
        land->land_free_vegetation();
        TextureHandle& footprint = shared_resources().targets.footprint_surface;
        app().device->release(footprint);
        footprint = TextureHandle{};
        app().use_plants = 1;
        app().object_shadow_pass = 0;
        neighbours().scenery_nodes = absent_neighbours().scenery_nodes;
        LandTest::TearDown();
    }

    // Rows: tufts 4.9 m high and trees 5 m high, both on the meadow.
    void add_rows() {
        SceneryTextureTable& t = land->textures;
        t.array_count = 2;
        const char* models[2] = {"tuft.dds", "tree.dds"};
        const float heights[2] = {4.9f, 5.0f};
        for (int i = 0; i < 2; ++i) {
            VegetationArray& a = t.arrays[i];
            a.width = 2, a.height = heights[i], a.array_size = 150, a.elements = 400;
            a.texture_bits = 1u << kMeadow;
            std::snprintf(a.model, sizeof a.model, "%s", models[i]);
        }
    }

    // Marks the footprint texels over the absolute square [x0, x1] x [z0, z1] (metres) about
    // the footprint centre, as objects drawn top-down would.
    void cover(float x0, float x1, float z0, float z1) {
        RenderDevice& d = *app().device;
        LockedRect r;
        ASSERT_TRUE(d.lock_rect(shared_resources().targets.footprint_surface, 0, 0, nullptr, 0, r));
        const float half = kLockableTargetSize;  // metres: two a texel
        for (uint32_t row = 0; row < kLockableTargetSize; ++row)
            for (uint32_t col = 0; col < kLockableTargetSize; ++col) {
                const float x = land->footprint_centre[0] - half + 2 * float(col) + 1;
                const float z = land->footprint_centre[1] + half - 2 * float(row) - 1;
                uint32_t* texel = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.bits) + row * size_t(r.pitch)) + col;
                *texel = x > x0 && x < x1 && z > z0 && z < z1 ? 0xFFFFFFFFu : 0;
            }
        d.unlock_rect(shared_resources().targets.footprint_surface, 0, 0);
    }

    static const ArrayNode& array(const SceneFrame* node) { return *static_cast<const ArrayNode*>(node); }

    RecordingNodes nodes;
};

TEST_F(LandVegetation, CopiesStandOnlyOnTheirClassesAndNeverUnderTheFootprint) {
    add_rows();
    land->land_create_vegetation(false);
    ASSERT_NE(land->vegetation[0], nullptr);
    ASSERT_NE(land->vegetation[1], nullptr);
    EXPECT_EQ(land->vegetation[0]->parent, land->managed_frame);
    EXPECT_FLOAT_EQ(land->footprint_distance, 150);
    // A square of objects on the meadow just ahead of the camera.
    land->footprint_centre[0] = kCamera[0], land->footprint_centre[1] = kCamera[1] + 150;
    const float covered[4] = {860, 940, 800, 900};
    cover(covered[0], covered[1], covered[2], covered[3]);
    // The arrays go ahead of the camera and place their copies with the footprint locked.
    land->land_move_vegetation();
    EXPECT_EQ(land->footprint_texels, nullptr) << "published only while locked";
    int placed = 0, refused = 0;
    for (const SceneFrame* node : {land->vegetation[0], land->vegetation[1]}) {
        const ArrayNode& a = array(node);
        for (int i = 0; i < a.count; ++i) {
            const Vec3 at = a.scene_frame_pos() + a.offsets[size_t(i)];
            if (a.offsets[size_t(i)].y < kNoGroundHeight) {
                ++refused;
                continue;
            }
            ++placed;
            EXPECT_LT(at.x, kSide / 2 * kCell) << "a copy on rock";
            // The footprint is read a 2 m texel at a time: within a texel of
            // the square's edge a copy may stand either side of it.
            constexpr float texel = 2;
            EXPECT_FALSE(at.x > covered[0] + texel && at.x < covered[1] - texel && at.z > covered[2] + texel &&
                         at.z < covered[3] - texel)
                << "a copy under the footprint at " << at.x << ", " << at.z;
            EXPECT_NEAR(at.y, 20, 0.01f);
        }
    }
    EXPECT_GT(placed, 100);
    EXPECT_GT(refused, 100);
}

// A row whose model name holds "fixed" keeps its copies where they were
// placed as the camera flies on; they still sway. The other row follows.
TEST_F(LandVegetation, AFixedRowStaysWhereItWasPlaced) {
    add_rows();
    write_text("common/tree_fixed.dds", "");
    std::snprintf(land->textures.arrays[1].model, sizeof land->textures.arrays[1].model, "%s", "tree_fixed.dds");
    land->land_create_vegetation(false);
    land->land_move_vegetation();
    auto world_copies = [](const SceneFrame* node) {
        const ArrayNode& a = array(node);
        std::vector<Vec3> out;
        for (int i = 0; i < a.count; ++i) out.push_back(a.scene_frame_pos() + a.offsets[size_t(i)]);
        return out;
    };
    const std::vector<Vec3> tufts = world_copies(land->vegetation[0]), trees = world_copies(land->vegetation[1]);
    ASSERT_FALSE(trees.empty());
    place_camera(kCamera[0] - 200, 30, kCamera[1] + 600);
    land->land_move_vegetation();
    EXPECT_NE(world_copies(land->vegetation[0]), tufts) << "the moving row stayed behind";
    const std::vector<Vec3> after = world_copies(land->vegetation[1]);
    ASSERT_EQ(after.size(), trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, trees[i].x) << i;
        EXPECT_FLOAT_EQ(after[i].z, trees[i].z) << i;
    }
    EXPECT_TRUE(array(land->vegetation[1]).sway);
}

TEST_F(LandVegetation, ThePlantThresholdPicksTheDrawPathAndPlantsOffDrawNothing) {
    add_rows();
    land->land_create_vegetation(false);
    const SceneFrame* tufts = land->vegetation[0];
    const SceneFrame* trees = land->vegetation[1];
    using Draws = std::vector<std::pair<const SceneFrame*, bool>>;
    struct Case {
        const char* what;
        uint8_t plants, object_shadow;
        bool shadow_casters;
        Draws expected;  // node and whether by the vegetation programs
    };
    const Case cases[] = {
        {"plain main pass: every array fixed", 1, 0, false, {{tufts, false}, {trees, false}}},
        {"with object shadow: below the threshold by program", 1, 1, false, {{tufts, true}, {trees, false}}},
        {"shadow casters: only arrays at the threshold or above", 1, 1, true, {{trees, false}}},
        {"[use_plants] off: nothing", 0, 1, false, {}},
    };
    for (const Case& c : cases) {
        app().use_plants = c.plants;
        app().object_shadow_pass = c.object_shadow;
        land->land_update();
        nodes.draws.clear();
        if (c.shadow_casters)
            land->land_render_shadow_casters();
        else
            land->land_render();
        Draws got;
        for (const RecordingNodes::Draw& d : nodes.draws) got.push_back({d.node, d.shader});
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// A moving body's segment meets the plants of the rows taller than the threshold, and
// none while the land shows no vegetation; the answer is minus the distance to the quad.
TEST_F(LandVegetation, ASegmentHitsThePlantsOfRowsAboveTheThresholdWhileTheyShow) {
    add_rows();
    land->textures.arrays[1].height = 8;  // trees; the tufts stay 4.9 m
    // Few copies, so that no other stands in a short segment's way.
    land->textures.arrays[0].elements = land->textures.arrays[1].elements = 20;
    land->land_create_vegetation(false);
    land->footprint_centre[0] = kCamera[0], land->footprint_centre[1] = kCamera[1];
    cover(0, 0, 0, 0);  // no objects anywhere
    land->land_move_vegetation();
    land->land_update();
    ASSERT_TRUE(land->vegetation_active);
    // A tree, shot at from 3 m south, level, 2 m above its foot.
    const ArrayNode& trees = array(land->vegetation[1]);
    int copy = 0;
    while (copy < trees.count && trees.offsets[size_t(copy)].y < kNoGroundHeight) ++copy;
    ASSERT_LT(copy, trees.count);
    const Vec3 at = trees.scene_frame_pos() + trees.offsets[size_t(copy)];
    const Vec3 start{at.x, at.y + 2, at.z - 3}, north{0, 0, 1};
    float value = 0;
    ASSERT_TRUE(land->ray_hit_plant(north, start, 5, value));
    EXPECT_NEAR(value, -3, 0.5f) << "the quad stands at its copy";
    EXPECT_FALSE(land->ray_hit_plant(north, start, 8, value)) << "no row above a threshold of 8 m";
    app().use_plants = 0;
    land->land_update();
    EXPECT_FALSE(land->ray_hit_plant(north, start, 5, value)) << "no plants shown";
}

TEST_F(LandVegetation, ARowWhoseSpriteIsMissingIsSkippedWithItsLine) {
    add_rows();
    std::snprintf(land->textures.arrays[0].model, sizeof land->textures.arrays[0].model, "%s", "nowhere.dds");
    land->land_create_vegetation(false);
    EXPECT_EQ(land->vegetation[0], nullptr);
    EXPECT_NE(land->vegetation[1], nullptr);
    EXPECT_NE(log_text().find("Could not find nowhere.dds"), std::string::npos) << log_text();
}

// An array the editor adds stands on its classes and off the footprint at
// once, not only after the next re-placement of all arrays.
TEST_F(LandVegetation, AnAddedArrayStandsOnItsClassesAtOnce) {
    // Made about the scene origin: the grid's south-west corner, all meadow.
    land->footprint_centre[0] = land->footprint_centre[1] = 0;
    const float covered[4] = {40, 100, 40, 100};
    cover(covered[0], covered[1], covered[2], covered[3]);
    LandVegetationArray fresh;
    fresh.width = 2, fresh.height = 5, fresh.size = 150, fresh.elements = 400, fresh.class_mask = 1u << kMeadow;
    std::snprintf(fresh.name, sizeof fresh.name, "%s", "tree.dds");
    ASSERT_TRUE(land->land_set_vegetation_array(0, fresh));
    ASSERT_NE(land->vegetation[0], nullptr);
    EXPECT_EQ(land->footprint_texels, nullptr) << "published only while locked";
    const ArrayNode& a = array(land->vegetation[0]);
    int placed = 0;
    for (int i = 0; i < a.count; ++i) {
        const Vec3 at = a.scene_frame_pos() + a.offsets[size_t(i)];
        if (a.offsets[size_t(i)].y < kNoGroundHeight) continue;
        ++placed;
        EXPECT_NEAR(at.y, 20, 0.01f) << "a copy not on the ground at " << at.x << ", " << at.z;
        EXPECT_TRUE(at.x >= 0 && at.z >= 0) << "a copy off the grid at " << at.x << ", " << at.z;
        constexpr float texel = 2;
        EXPECT_FALSE(at.x > covered[0] + texel && at.x < covered[1] - texel && at.z > covered[2] + texel &&
                     at.z < covered[3] - texel)
            << "a copy under the footprint at " << at.x << ", " << at.z;
    }
    EXPECT_GT(placed, 40);
}

// The editor's table operations: one class or array written, added or
// removed, the plants kept on their classes, the file written and read again.
TEST_F(LandVegetation, TheEditorsTableOperationsKeepPlantsOnTheirClasses) {
    add_rows();
    land->land_create_vegetation(false);
    SceneryTextureTable& t = land->textures;
    t.class_count = 0;
    t.max_texture_width = 960;
    for (const char* name : {"sand.jpg", "grass.jpg", "rock.jpg"}) {
        LandTextureClass c;
        c.max_altitude = 100;
        std::snprintf(c.name, sizeof c.name, "%s", name);
        ASSERT_TRUE(land->land_set_texture_class(land->land_texture_class_count(), c));
    }
    LandTextureClass bad;
    std::snprintf(bad.name, sizeof bad.name, "%s", "..\\x.jpg");
    EXPECT_FALSE(land->land_set_texture_class(0, bad)) << "a name outside the media folders";
    EXPECT_FALSE(land->land_set_texture_class(4, bad)) << "past the end";

    // Masks over the three classes: each class's bit moves with it.
    const uint32_t masks[2] = {0b111, 0b100};
    for (int i = 0; i < 2; ++i) t.arrays[i].texture_bits = masks[i];
    ASSERT_TRUE(land->land_remove_texture_class(1));
    ASSERT_EQ(land->land_texture_class_count(), 2);
    LandTextureClass c;
    ASSERT_TRUE(land->land_texture_class(1, c));
    EXPECT_STREQ(c.name, "rock.jpg");
    EXPECT_EQ(t.arrays[0].texture_bits, 0b11u);
    EXPECT_EQ(t.arrays[1].texture_bits, 0b10u) << "rock's plants stay on rock";
    EXPECT_FALSE(land->land_remove_texture_class(2));

    // An array added makes its node; one removed from the middle takes its node along.
    SceneFrame* trees = land->vegetation[1];
    LandVegetationArray fresh;
    fresh.width = 5, fresh.height = 10, fresh.size = 200, fresh.elements = 1000, fresh.class_mask = 255;
    std::snprintf(fresh.name, sizeof fresh.name, "%s", "tuft.dds");
    ASSERT_TRUE(land->land_set_vegetation_array(2, fresh));
    ASSERT_EQ(land->land_vegetation_array_count(), 3);
    ASSERT_NE(land->vegetation[2], nullptr);
    SceneFrame* added = land->vegetation[2];
    ASSERT_TRUE(land->land_remove_vegetation_array(0));
    EXPECT_EQ(land->land_vegetation_array_count(), 2);
    EXPECT_EQ(land->vegetation[0], trees);
    EXPECT_EQ(land->vegetation[1], added);
    EXPECT_EQ(land->vegetation[2], nullptr) << "the former last slot is cleared";
    // Written back with new values: the node is made again with them.
    fresh.elements = 10;
    ASSERT_TRUE(land->land_set_vegetation_array(1, fresh));
    EXPECT_EQ(array(land->vegetation[1]).count, 10);
    EXPECT_FALSE(land->land_set_vegetation_array(3, fresh)) << "only at the end";
    t.array_count = kMaxVegetationArrays;
    EXPECT_FALSE(land->land_set_vegetation_array(kMaxVegetationArrays, fresh)) << "the land's capacity";
    t.array_count = 2;

    // Saved, changed, read again: the saved tables come back; a missing file keeps them.
    std::snprintf(scene_proxy().scenery_name, sizeof scene_proxy().scenery_name, "%s", "demo");
    ASSERT_TRUE(make_folders("scenery/demo"));
    ASSERT_TRUE(land->land_save_scenery_txt(true));
    ASSERT_TRUE(land->land_remove_texture_class(0));
    ASSERT_TRUE(land->land_remove_vegetation_array(0));
    ASSERT_TRUE(land->land_reload_scenery_txt());
    EXPECT_EQ(land->land_texture_class_count(), 2);
    ASSERT_EQ(land->land_vegetation_array_count(), 2);
    LandVegetationArray a;
    ASSERT_TRUE(land->land_vegetation_array(1, a));
    EXPECT_STREQ(a.name, "tuft.dds");
    EXPECT_EQ(a.class_mask, 255u);
    EXPECT_FLOAT_EQ(a.elements, 10);
    EXPECT_NE(land->vegetation[1], nullptr) << "the rows read make their nodes";
    EXPECT_TRUE(std::filesystem::exists("scenery/demo/txt.bmp"));
    std::filesystem::remove("scenery/demo/scenery.txt");
    EXPECT_FALSE(land->land_reload_scenery_txt());
    EXPECT_EQ(land->land_texture_class_count(), 2) << "kept when the file cannot be read";
    scene_proxy().scenery_name[0] = '\0';
}

}  // namespace
