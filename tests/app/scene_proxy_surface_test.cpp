// Surface queries of the hub: the object-height cache, the height texture's
// texel arithmetic, and the deck search and vehicle ray test over the table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/vehicle_table.h"
#include "scene_fixture.h"

namespace {

// An objects frame whose height query is one flat top and counts its calls.
struct TopFrame : SceneFrame {
    void scene_frame_height_at(float, float, float& height, SceneFrame*& hit) override {
        ++calls;
        if (top > height) {
            height = top;
            hit = this;
        }
    }
    int calls = 0;
    float top = 30;
};

// A ship: a model frame with a 20 x 60 m box and a deck 4 m up.
struct Ship : FakeVehicle {
    explicit Ship(const char* label, float x, float z) : FakeVehicle(label) {
        deck = 1;
        model.box_min = Vec3{-10, -2, -30};
        model.box_max = Vec3{10, 6, 30};
        model.radius = 40;
        model.scene_frame_set_position(x, 0, z);
        model.scene_frame_update_transform();
    }
    SceneFrame* vehicle_model_frame() override { return &model; }
    SceneFrame* vehicle_position_frame() override { return &model; }
    float vehicle_deck_level() override { return deck_level; }
    void vehicle_body_motion(Vec3& linear, Vec3& angular) override {
        linear = velocity;
        angular = Vec3{0, 0, 0};
    }
    bool vehicle_replay_state(bool& running, Vec3& recorded) override {
        running = replay_running;
        recorded = Vec3{9, 0, 9};
        return replay;
    }
    SceneFrame model;
    float deck_level = 4;
    bool replay = false, replay_running = false;
    Vec3 velocity{3, 0, 0};
};

class SurfaceTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        SceneProxy& p = scene_proxy();
        for (HeightCacheEntry& e : p.height_cache) e = HeightCacheEntry{};
        p.tick = 5000;
        p.height_cache_cleared = 5000;
        p.updating_vehicle = -1;
        scene->land->objects_frame = &tops;
    }
    void TearDown() override {
        scene->land->objects_frame = nullptr;
        for (int i = 0; i < scene->vehicle_count; ++i) {
            delete scene->vehicles[i];
            scene->vehicles[i] = nullptr;
        }
        scene->vehicle_count = 0;
        scene_proxy().updating_vehicle = 0;
        scene_proxy().deck_vehicle = 0;
        SceneTest::TearDown();
    }
    Ship* add_ship(float x, float z) {
        Ship* s = new Ship("ship", x, z);
        scene->vehicles[scene->vehicle_count++] = s;
        return s;
    }
    TopFrame tops;
};

TEST_F(SurfaceTest, CacheSharesEntriesWithin5MetresAndClearsAfter1024Ms) {
    SceneProxy& p = scene_proxy();
    float h = 0;
    EXPECT_TRUE(scene_proxy_cached_height(200, 0, h));
    EXPECT_FLOAT_EQ(h, 30);
    EXPECT_EQ(p.found_object, &tops);
    tops.top = 50;  // the cache still answers with the old top
    h = 0;
    p.tick += 500;
    EXPECT_TRUE(scene_proxy_cached_height(204.9f, 0, h));
    EXPECT_FLOAT_EQ(h, 30);
    EXPECT_EQ(tops.calls, 1);
    h = 0;
    EXPECT_TRUE(scene_proxy_cached_height(205.0f, 0, h));  // 5.0 m apart: a new query
    EXPECT_EQ(tops.calls, 2);
    EXPECT_FLOAT_EQ(h, 50);
    p.tick += 1100;  // the whole cache clears
    h = 0;
    EXPECT_TRUE(scene_proxy_cached_height(200, 0, h));
    EXPECT_EQ(tops.calls, 3);
    EXPECT_FLOAT_EQ(h, 50);
    // A higher height in is kept; absolute points survive an origin shift.
    h = 100;
    p.origin_offset[0] = 100;
    EXPECT_TRUE(scene_proxy_cached_height(100, 0, h));
    EXPECT_EQ(tops.calls, 3);
    EXPECT_FLOAT_EQ(h, 100);
    p.origin_offset[0] = 0;
}

TEST_F(SurfaceTest, CheckInterfaceOffAnswersFalseAndKeepsHeight) {
    const uint8_t saved = app().check_interface;
    app().check_interface = 0;
    float h = 7;
    EXPECT_FALSE(scene_proxy_cached_height(0, 0, h));
    EXPECT_FALSE(scene_proxy_local_height(0, 0, h));
    EXPECT_FLOAT_EQ(h, 7);
    EXPECT_EQ(tops.calls, 0);
    app().check_interface = saved;
}

TEST(HeightTexels, BilinearTrianglesAndReach) {
    std::vector<uint32_t> texels(512 * 512);
    // Height rises 1 m per texel column (0.5 m east), encoded x 256, plus the offset.
    const float offset = scene_proxy().height_texture_offset;
    for (int r = 0; r < 512; ++r)
        for (int c = 0; c < 512; ++c) texels[size_t(r) * 512 + size_t(c)] = uint32_t((float(c) + offset) * 256.0f);
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(texels.data());
    float h = 0;
    Vec3 n;
    ASSERT_TRUE(height_from_texels(bits, 512 * 4, 0.25f, 0, 0, 0, h, n));
    EXPECT_NEAR(h, 256.5f, 1e-3f);
    EXPECT_LT(n.x, 0);  // the normal leans away from the rise
    ASSERT_TRUE(height_from_texels(bits, 512 * 4, -100, 50, 0, 0, h, n));
    EXPECT_NEAR(h, 56.0f, 1e-3f);
    EXPECT_FALSE(height_from_texels(bits, 512 * 4, 126, 0, 0, 0, h, n));
    EXPECT_FALSE(height_from_texels(bits, 512 * 4, 0, -126, 0, 0, h, n));
}

// The scene is the camera: over a ship it stands on the deck's level and moves with the ship.
TEST_F(SurfaceTest, CameraRidesOnADeckBelowIt) {
    add_ship(0, 0);
    tops.top = -1000;  // no scenery object above the deck
    scene->scene_frame_set_position(0, 20, 0);
    scene->scene_frame_update_transform();
    scene->camera_update(0, 0);
    SceneProxy& p = scene_proxy();
    EXPECT_TRUE(p.camera_on_deck);
    EXPECT_NEAR(p.camera_height_above_local, 16, 1e-4f);
    EXPECT_NEAR(scene->scene_frame_pos_x(), 3 * p.sim_step, 1e-5f);
    p.deck_velocity[0] = 0;
    p.camera_on_deck = 0;
}

TEST_F(SurfaceTest, DeckSearchFirstShipStrictBoxAndUpdatingSkipped) {
    SceneProxy& p = scene_proxy();
    Ship* a = add_ship(0, 0);
    Ship* b = add_ship(5, 0);  // overlaps the first
    b->deck_level = 8;
    float h = 0;
    ASSERT_TRUE(scene_proxy_deck_height(1, 1, h));
    EXPECT_FLOAT_EQ(h, 4);
    EXPECT_EQ(p.deck_vehicle, 1);
    EXPECT_FLOAT_EQ(p.deck_velocity[0], 3);
    Vec3 v;
    scene_proxy_deck_velocity(v, 1, 1);
    EXPECT_FLOAT_EQ(v.x, 3);

    h = 0;
    EXPECT_FALSE(scene_proxy_deck_height(-10, 0, h));  // on the first ship's edge, outside the second
    EXPECT_EQ(p.deck_vehicle, 0);
    EXPECT_FLOAT_EQ(h, 0);

    p.updating_vehicle = 0;  // the first ship never finds its own deck
    h = 0;
    ASSERT_TRUE(scene_proxy_deck_height(1, 1, h));
    EXPECT_EQ(p.deck_vehicle, 2);
    EXPECT_FLOAT_EQ(h, 8);

    b->replay = true;  // a paused replay gives a still deck
    h = 0;
    ASSERT_TRUE(scene_proxy_deck_height(1, 1, h));
    EXPECT_FLOAT_EQ(p.deck_velocity[0], 0);
    scene_proxy_deck_velocity(v, 1, 1);
    EXPECT_FLOAT_EQ(v.x, 0);
    b->replay_running = true;
    scene_proxy_deck_velocity(v, 1, 1);
    EXPECT_FLOAT_EQ(v.x, 9);
    (void)a;
}

}  // namespace

namespace {

TEST_F(SurfaceTest, VehicleRayHitsOtherBoxesNeverTheUpdatingOne) {
    SceneProxy& p = scene_proxy();
    Ship* a = add_ship(0, 0);
    a->deck = 0;
    const Vec3 dir{1, 0, 0}, origin{-30, 1, 0};
    float d = 0;
    ASSERT_TRUE(scene_proxy_ray_hit_vehicle(dir, origin, d));
    EXPECT_FLOAT_EQ(p.deck_velocity[0], 3);
    p.updating_vehicle = 0;
    EXPECT_FALSE(scene_proxy_ray_hit_vehicle(dir, origin, d));
    p.updating_vehicle = -1;
    EXPECT_FALSE(scene_proxy_ray_hit_vehicle(Vec3{0, 0, 1}, Vec3{-30, 1, 0}, d));  // passes beside it
}

}  // namespace
