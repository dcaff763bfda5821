// The render paths' resources follow the hub's shared textures and targets:
// taken once made, followed when swapped (the night's reflection cube),
// dropped when released; a resource set by the paths' own user stays while
// the hub has none of its own.
#include <gtest/gtest.h>

#include "app/scene_proxy_resources.h"
#include "scene/mesh_node_pass.h"

namespace {

TEST(NodePassResources, FollowTheHubsSharedTextures) {
    SharedDeviceResources& hub = shared_resources();
    const SharedDeviceResources saved = hub;
    node_pass_resources() = NodePassResources{};

    // Nothing from the hub: what was set here stays.
    node_pass_resources().reflection_cube = TextureHandle{7};
    EXPECT_EQ(node_pass_resources().reflection_cube, TextureHandle{7});
    EXPECT_FALSE(node_pass_resources().white_texture);

    // The hub makes its resources: all are taken.
    hub.white_texture = TextureHandle{11};
    hub.reflection_cube = TextureHandle{12};
    hub.bump_texture = TextureHandle{13};
    hub.dense_texture = TextureHandle{14};
    hub.targets.shadow_texture = TextureHandle{15};
    hub.targets.vehicle_shadow_texture = TextureHandle{16};
    for (int i = 0; i < kWaveTextureCount; ++i) hub.wave_textures[i] = TextureHandle{uint32_t(100 + i)};
    NodePassResources r = node_pass_resources();
    EXPECT_EQ(r.white_texture, TextureHandle{11});
    EXPECT_EQ(r.reflection_cube, TextureHandle{12});
    EXPECT_EQ(r.bump_texture, TextureHandle{13});
    EXPECT_EQ(r.dense_texture, TextureHandle{14});
    EXPECT_EQ(r.shadow_texture, TextureHandle{15});
    EXPECT_EQ(r.vehicle_shadow_texture, TextureHandle{16});
    // The caustic overlay binds the frame the sea chose.
    for (int i = 0; i < kWaveTextureCount; ++i) EXPECT_EQ(r.wave_textures[i], TextureHandle{uint32_t(100 + i)});

    // The night's cube replaces the day's; a released target is dropped.
    hub.reflection_cube = TextureHandle{21};
    hub.targets.vehicle_shadow_texture = TextureHandle{};
    r = node_pass_resources();
    EXPECT_EQ(r.reflection_cube, TextureHandle{21});
    EXPECT_FALSE(r.vehicle_shadow_texture);
    EXPECT_EQ(r.white_texture, TextureHandle{11});

    // Everything released: nothing the hub gave is kept.
    hub = SharedDeviceResources{};
    r = node_pass_resources();
    EXPECT_FALSE(r.white_texture);
    EXPECT_FALSE(r.reflection_cube);
    EXPECT_FALSE(r.shadow_texture);
    EXPECT_FALSE(r.wave_textures[kWaveTextureCount - 1]);

    hub = saved;
    node_pass_resources() = NodePassResources{};
}

}  // namespace
