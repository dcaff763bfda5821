// The hub's shared device resources on the null device: what start-up
// creates without content files, the render targets' sizes and their
// re-creation, the release, and the turbulence vectors.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "platform/render_programs.h"
#include "app_fixture.h"
#include "platform/random.h"

namespace {

// Each test gets its own App and null device, but shared_resources() is common to the whole
// program. Handles left in it would refer to a device that is gone, so TearDown empties it every
// time.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = make_test_app();
        // A failed ASSERT here skips the test body but still runs TearDown, which then passes a
        // null device on; the release accepts that.
        ASSERT_TRUE(application);
        application->window->null_set_display(1920, 1080, 800, 600);
        ASSERT_TRUE(application->create_device());
        device = application->device.get();
    }
    void TearDown() override {
        // The release needs a live device, so it comes before the App that owns the device is
        // destroyed.
        scene_proxy_release_device_objects(device);
        application.reset();
    }
    std::unique_ptr<App> application;
    RenderDevice* device = nullptr;
};

uint32_t width_of(RenderDevice* d, TextureHandle t) {
    // A failed query gives 0, which matches none of the sizes expected below, so a missing target
    // shows up as a wrong width.
    SurfaceDesc desc;
    return d->get_level_desc(t, 0, desc) ? desc.width : 0;
}

TEST_F(ResourcesTest, StartupCreatesTexturesAndTargetsWithoutContentFiles) {
    // Of the hub's programs, only those registered with the device are taken.
    ASSERT_TRUE(render_register_program({189, ProgramKind::vertex, "void vertex_main() { o_position = vc[0]; }"}));
    ASSERT_TRUE(render_register_program({190, ProgramKind::pixel, "vec4 pixel_main() { return pc[0]; }"}));
    scene_proxy_create_device_textures(device);
    SharedDeviceResources& r = shared_resources();
    EXPECT_TRUE(r.white_texture && r.yellow_texture && r.hud_texture);
    EXPECT_FALSE(r.dense_texture);  // no graphics folder here
    EXPECT_FALSE(r.wave_textures[0]);
    // The back buffer width may be 0, in which case the viewport's width stands in. The reflection
    // target is half of that, so 800 would give 400, while the map targets have fixed sizes.
    uint32_t w = device->present_parameters().back_buffer_width;
    if (!w) w = device->viewport().width;
    EXPECT_EQ(width_of(device, r.targets.reflection_texture), w / 2);
    EXPECT_EQ(width_of(device, r.targets.shadow_texture), kMapTargetSize);
    EXPECT_EQ(width_of(device, r.targets.height_surface), kLockableTargetSize);
    EXPECT_TRUE(r.targets.screen_pass_surface && r.targets.map_pass_surface);
    for (int i = 0; i < kSharedShaderCount; ++i) {
        const int n = kSharedShaderResources[i];
        // A slot holds the program's own number once that program is registered, and 0 otherwise.
        EXPECT_EQ(r.shaders[i], n == 189 || n == 190 ? uint32_t(n) : 0u) << n;
    }
}

TEST_F(ResourcesTest, RestoringTwiceCreatesNothingAndInvalidateEmptiesAll) {
    scene_proxy_restore_targets(device);
    // A copy, not a reference: it must still hold the old handles after the shared set has been
    // emptied, so that the device can be asked whether the texture is really gone.
    const RenderTargets first = shared_resources().targets;
    scene_proxy_restore_targets(device);
    EXPECT_EQ(shared_resources().targets.chart_texture, first.chart_texture);
    scene_proxy_invalidate_targets(device);
    EXPECT_FALSE(device->alive(first.chart_texture));
    EXPECT_FALSE(shared_resources().targets.chart_texture);
    scene_proxy_restore_targets(device);
    EXPECT_TRUE(shared_resources().targets.chart_texture);
}

TEST_F(ResourcesTest, ReleaseEmptiesEverythingAndIsHarmlessTwice) {
    scene_proxy_create_device_textures(device);
    const TextureHandle white = shared_resources().white_texture;
    scene_proxy_release_device_objects(device);
    // The second call finds only emptied handles, and the third has no device at all. Both must
    // pass without touching anything.
    scene_proxy_release_device_objects(device);
    scene_proxy_release_device_objects(nullptr);
    EXPECT_FALSE(device->alive(white));
    EXPECT_FALSE(shared_resources().white_texture);
    EXPECT_FALSE(shared_resources().targets.reflection_texture);
}

TEST(BuffetVectors, ThreeDrawsPerCellInReverseOrder) {
    // Seeding with 1 twice replays the same sequence, so these three draws are the ones the first
    // cell consumes.
    msvc_srand(1);
    const float r1 = float(msvc_rand()), r2 = float(msvc_rand()), r3 = float(msvc_rand());
    msvc_srand(1);
    SceneProxy& p = scene_proxy();
    fill_buffet_vectors(p);
    // The first draw lands in z and the last in x. Each maps 0..32767 onto 1..-1: a draw of 0
    // gives 1, and 32767 gives -1.
    EXPECT_FLOAT_EQ(p.buffet_vectors[0][0].x, 1 - 2 * r3 / 32767);
    EXPECT_FLOAT_EQ(p.buffet_vectors[0][0].y, 1 - 2 * r2 / 32767);
    EXPECT_FLOAT_EQ(p.buffet_vectors[0][0].z, 1 - 2 * r1 / 32767);
    for (auto& row : p.buffet_vectors)
        for (const Vec3& v : row) {
            EXPECT_LE(std::abs(v.x), 1.0f);
            EXPECT_LE(std::abs(v.z), 1.0f);
        }
    msvc_srand(1);
}

}  // namespace
