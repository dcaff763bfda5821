// The telescope: its knob against the camera's field of view, the window's
// life as the toolkit drives it, and the scales it lays out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "cockpit/cockpit.h"
#include "cockpit/telescope_local.h"
#include "scene/gui/gui.h"

namespace {

// 45 degrees in radians.
constexpr float kNormal = 0.785398f;
constexpr float kRad = 1 / 57.29578f;

// The field of view falls linearly, fov = normal * (1 - 0.9 * knob), so half a turn gives 0.55 of
// the normal view. Magnification is normal / fov, here 1 / 0.55 = 1.82, and so does not grow
// evenly with the knob.
TEST(TelescopeKnob, MapsOneToTenTimesAndBack) {
    const struct {
        float knob, fov, magnification;
    } cases[] = {
        {0, kNormal, 1},
        {1, 0.1f * kNormal, 10},
        {0.5f, 0.55f * kNormal, 1 / 0.55f},
    };
    for (const auto& c : cases) {
        const float fov = telescope_fov_from_knob(c.knob, kNormal);
        EXPECT_NEAR(fov, c.fov, 1e-6f) << c.knob;
        EXPECT_NEAR(telescope_knob_from_fov(fov, kNormal), c.knob, 1e-5f) << c.knob;
        EXPECT_NEAR(telescope_magnification(fov, kNormal), c.magnification, 1e-4f) << c.knob;
    }
    // A zero field of view never divides.
    EXPECT_EQ(telescope_magnification(0, kNormal), 1.0f);
    // A normal view of zero puts the knob at 0 for the same reason.
    EXPECT_EQ(telescope_knob_from_fov(0.3f, 0), 0.0f);
}

// A window driven as the toolkit drives it, over a camera of the test's own.
struct TelescopeWindowTest : ::testing::Test {
    // The scene proxy points at these two fields while a test runs, so the window zooms this
    // camera directly. TearDown must clear the pointers, because the fixture dies before the proxy
    // does.
    float fov = kNormal, normal = kNormal;
    GuiWindow window;
    void SetUp() override {
        scene_proxy().camera_fov = &fov;
        scene_proxy().camera_normal_fov = &normal;
        window.procedure = telescope_window_proc;
    }
    void TearDown() override {
        scene_proxy().camera_fov = nullptr;
        scene_proxy().camera_normal_fov = nullptr;
    }
    GuiControl& knob() { return *window.gui_find_control(kGuiKnob); }
    // Repeats what a mouse drag leaves behind: the new offset and the pressed control are both in
    // place before the drag message is sent.
    void turn_knob_to(float value) {
        knob().offset_x = value;
        window.pressed_control = window.gui_control_index(&knob());
        window.gui_send(kGuiDrag);
    }
};

TEST_F(TelescopeWindowTest, KnobZoomsAndClosingRestoresTheNormalView) {
    window.gui_send(kGuiBuild);
    ASSERT_NE(window.gui_find_control(kGuiKnob), nullptr);
    // The window follows the camera through its draw hook and leaves the update flag off.
    EXPECT_TRUE(window.open && window.draw_hook && !window.update);
    EXPECT_STREQ(knob().text, "X 1.0");
    EXPECT_EQ(knob().offset_x, 0.0f);

    turn_knob_to(1);
    EXPECT_NEAR(fov, 0.1f * kNormal, 1e-6f);
    EXPECT_STREQ(knob().text, "X 10.0");

    window.gui_send(kGuiClose);
    // Compared exactly: closing gives back the normal view itself, not one computed from the knob.
    EXPECT_EQ(fov, kNormal);
}

// The knob is worked out backwards from the camera, (1 - fov / normal) / 0.9, so half the normal
// view gives X 2.0 at 0.556 and a quarter gives X 4.0 at 0.833.
TEST_F(TelescopeWindowTest, OpensOnAZoomedCameraAndFollowsTheZoomKeys) {
    fov = 0.5f * kNormal;
    window.gui_send(kGuiBuild);
    EXPECT_STREQ(knob().text, "X 2.0");
    EXPECT_NEAR(knob().offset_x, 0.5f / 0.9f, 1e-5f);

    fov = 0.25f * kNormal;  // the camera's own zoom keys
    // No control was touched here; the draw hook alone has to read the camera again and move the
    // knob.
    window.gui_send(kGuiDrawHook);
    EXPECT_STREQ(knob().text, "X 4.0");
    EXPECT_NEAR(knob().offset_x, 0.75f / 0.9f, 1e-5f);
}

// Keeps the order of the layout, which the tests rely on when they slice out one scale.
std::vector<std::string> label_texts(const TelescopeScales& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.label_count; ++i) out.emplace_back(s.labels[i].text);
    return out;
}

// Returns the first match, or null. The pointer leads into s, so a scale built in the same
// expression may only be tested against null there, not kept.
const TelescopeLabel* label_at(const TelescopeScales& s, const char* text) {
    for (int i = 0; i < s.label_count; ++i)
        if (std::strcmp(s.labels[i].text, text) == 0) return &s.labels[i];
    return nullptr;
}

TEST(TelescopeScales, BearingWrapsThroughNorth) {
    // At 359.5 degrees the majors run on from 350 to 000. North lies 0.5 degrees to the right, and
    // at 0.016 units a degree its label is centred on x = 0.008.
    const TelescopeScales s = telescope_scales(359.5f * kRad, 0);
    const std::vector<std::string> t = label_texts(s);
    // Bearing majors first, then the heading read-out, then the elevation scale.
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 6),
              (std::vector<std::string>{"340", "350", "000", "010", "020", "359.5"}));
    const TelescopeLabel* north = label_at(s, "000");
    ASSERT_NE(north, nullptr);
    EXPECT_NEAR((north->x1 + north->x2) / 2, 0.5f * 0.016f, 1e-4f);  // half a degree right of the centre
    EXPECT_TRUE(label_at(s, "359.5")->outlined);
    // A heading given negative reads in 0..360.
    EXPECT_NE(label_at(telescope_scales(-10 * kRad, 0), "350.0"), nullptr);
}

TEST(TelescopeScales, LookingDownShowsPositiveLabelsAndAMinusReadout) {
    const TelescopeScales s = telescope_scales(0, -30 * kRad);
    const std::vector<std::string> t = label_texts(s);
    // The elevation labels come last, five majors and then the read-out, so the final six entries
    // are the whole scale.
    const std::vector<std::string> elevation(t.end() - 6, t.end());
    EXPECT_EQ(elevation, (std::vector<std::string>{"50", "40", "30", "20", "10", "- 030.0"}));
    const TelescopeLabel* centre = label_at(s, "30");
    ASSERT_NE(centre, nullptr);
    // The view is 30 degrees down, so the 30 label sits at the centre. Only the read-out carries
    // the sign.
    EXPECT_NEAR((centre->y1 + centre->y2) / 2, 0, 1e-4f);
    EXPECT_NE(label_at(telescope_scales(0, 12.5f * kRad), "+ 012.5"), nullptr);
}

TEST(TelescopeScales, EveryLineStaysInsideTheScalesAndANaNViewIsSane) {
    for (float h : {0.0f, 1.0f, 3.1f, -2.0f, NAN}) {
        for (float p : {0.0f, 1.2f, -1.5f, NAN}) {
            const TelescopeScales s = telescope_scales(h, p);
            // Two vertices make a line, so an odd count would leave one without its partner.
            EXPECT_EQ(s.line_vertices % 2, 0);
            EXPECT_GT(s.line_vertices, 20);
            for (int i = 0; i < s.line_vertices; ++i) {
                // A NaN coordinate would fail these comparisons too, so they also prove that a NaN
                // view gives finite lines.
                EXPECT_LE(std::fabs(s.lines[i].x), 0.6f);
                EXPECT_LE(std::fabs(s.lines[i].y), 0.8f);
            }
        }
    }
}

}  // namespace
