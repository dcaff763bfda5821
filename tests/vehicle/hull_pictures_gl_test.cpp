// The two pictures of a hull on the GL backend (llvmpipe): a long, low box
// seen from the side and from below fills the whole square both ways, since
// each axis is stretched on its own; the deck picture's cut keeps only what
// lies under it. Pictures are kept as /tmp/quorlan_hull_gl_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "platform/files.h"
#include "scene/mesh_node.h"
#include "tests/support/app_device_gl_fixture.h"
#include "tests/support/box_model.h"
#include "tests/support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

struct HullPictures : GlAppDeviceTest {
    TempFolder folder{"quorlan_hull_gl"};
    SceneFrame* parent = nullptr;
    MeshNode* hull = nullptr;

    void SetUp() override {
        const std::string text = box_model(0.8f, 0.4f, 4, "0.6;0.6;0.7");  // 1.6 m wide, 0.8 m high, 8 m long
        ASSERT_TRUE(save_file_atomically("hull.x", text.data(), text.size()));
        ASSERT_NO_FATAL_FAILURE(open_app_device(320, 240, "hull", 1.0f, 1000));
        ASSERT_TRUE(scene_frame_create_child(nullptr, parent, "boat"));
        parent->scene_frame_set_position(300, 2, -50);
        parent->scene_frame_set_rotation(0.7f, 0, 0);
        ASSERT_EQ(mesh_node_create_child(parent, hull), 0);
        ASSERT_TRUE(hull->mesh_node_load("hull.x"));
        parent->scene_frame_update_transform();
        hull->scene_frame_compute_bounds();
    }
    void TearDown() override {
        scene_frame_release(parent);
        GlAppDeviceTest::TearDown();
    }

    // The columns and rows the drawn pixels span, the picture kept as a PNG.
    bool span(TextureHandle picture, const char* png, int& columns, int& rows) {
        RenderDevice& d = *app().device;
        std::vector<uint8_t> px;
        uint32_t pw = 0, ph = 0;
        if (!d.read_pixels(texture_surface(picture), px, pw, ph)) return false;
        (void)d.save_png(texture_surface(picture), png);
        int x0 = int(pw), x1 = -1, y0 = int(ph), y1 = -1;
        for (uint32_t y = 0; y < ph; ++y)
            for (uint32_t x = 0; x < pw; ++x)
                if (px[(size_t(y) * pw + x) * 4 + 3] > 0)
                    x0 = std::min(x0, int(x)), x1 = std::max(x1, int(x)), y0 = std::min(y0, int(y)), y1 = std::max(y1, int(y));
        columns = x1 >= x0 ? x1 - x0 + 1 : 0;
        rows = y1 >= y0 ? y1 - y0 + 1 : 0;
        return true;
    }
};

TEST_F(HullPictures, ProfileAndDeckFillTheSquareBothWays) {
    const Matrix local = hull->local, world = hull->world;
    int columns = 0, rows = 0;
    TextureHandle profile;
    render_profile_picture(hull, profile);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(span(profile, "/tmp/quorlan_hull_gl_profile.png", columns, rows));
    EXPECT_GE(columns, 240) << "along the hull";
    EXPECT_GE(rows, 240) << "its height stretched to the square";

    TextureHandle deck;
    render_deck_picture(hull, deck, 10);
    ASSERT_TRUE(deck);
    ASSERT_TRUE(span(deck, "/tmp/quorlan_hull_gl_deck.png", columns, rows));
    EXPECT_GE(columns, 240) << "across the hull";
    EXPECT_GE(rows, 240) << "along the hull";
    app().device->release(deck);

    TextureHandle none;
    render_deck_picture(hull, none, -0.6f);  // the cut under the hull's bottom
    ASSERT_TRUE(none);
    ASSERT_TRUE(span(none, "/tmp/quorlan_hull_gl_deck_cut.png", columns, rows));
    EXPECT_EQ(columns, 0) << "nothing lies under the cut";
    app().device->release(none);
    app().device->release(profile);

    EXPECT_EQ(hull->parent, parent);
    EXPECT_EQ(std::memcmp(&hull->local, &local, sizeof local), 0);
    EXPECT_EQ(std::memcmp(&hull->world, &world, sizeof world), 0);
}

}  // namespace
