// The echo sounder: the echogram's new column over a known bottom and known
// echoes, when it scrolls, the depth scale, and the window's range keys.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "app/faces/animal.h"
#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "cockpit/cockpit.h"
#include "cockpit/echo_sounder_local.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "support/null_neighbours.h"

namespace {

// Sea bottom at one depth everywhere.
struct SeaBottom : Land {
    float floor = -20;
    void ground_height(float, float, float& h) override { h = floor; }
};

// A hull or wreck whose top lies at a height: a ray straight down from above
// hits it at minus the drop, as the model frames give it.
struct Hull : SceneFrame {
    float top = 0;
    bool scene_frame_hit_ray(const Vec3& dir, const Vec3& origin, SceneFrame*& hit, float& distance) override {
        if (dir.y >= 0 || origin.y < top) return false;
        hit = this;
        distance = -(origin.y - top);
        return true;
    }
};
struct Submarine : NullVehicle {
    Hull hull;
    SceneFrame* vehicle_model_frame() override { return &hull; }
};
struct Flock : Animal {
    SceneFrame place;
    Flock(float x, float y, float z) {
        frame = &place;
        place.world._41 = x, place.world._42 = y, place.world._43 = z;
    }
};

struct EchoSounderTest : ::testing::Test {
    NeighboursScope scope;
    SeaBottom bottom;
    Window window;
    std::unique_ptr<RenderAdapter> adapter;
    std::unique_ptr<RenderDevice> device;
    EchoSources sources;  // the own vessel at the origin
    uint32_t tick = 1000;
    EchoSounderState own;             // the state the tests drive without a window
    EchoSounderState* echo = &own;    // the state a frame updates: own, or an open window's

    void SetUp() override {
        app().log_path = nullptr;
        neighbours().land = &bottom;
        ASSERT_TRUE(window.create(WindowBackend::null, "echo", 0, 0, 640, 480));
        adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
        device = adapter->create_device(&window, PresentParameters{});
        ASSERT_TRUE(device);
        own.floor_height = bottom.floor;
        echo_sounder_auto_range(own, 0);
    }
    void TearDown() override {
        if (own.echogram) device->release(own.echogram);
    }
    // One frame: a draw with LOCK off, then the update.
    void frame(uint32_t ms) {
        tick += ms;
        echo->pending = true;
        echo_sounder_update(*echo, device.get(), tick, sources);
    }
    // The newest column, top row first.
    std::vector<uint32_t> column() {
        std::vector<uint32_t> out;
        LockedRect r;
        EXPECT_TRUE(device->lock_rect(echo->echogram, 0, 0, nullptr, 0, r));
        for (int h = 0; h < kEchogramSize; ++h)
            out.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(r.bits) + h * r.pitch)[kEchogramSize - 1]);
        (void)device->unlock_rect(echo->echogram, 0, 0);
        return out;
    }
};

TEST_F(EchoSounderTest, TwentyMetresOfWaterPutTheBottomEightyPercentDown) {
    EXPECT_FLOAT_EQ(1 / echo->scale, 25);
    frame(30);
    const std::vector<uint32_t> c = column();
    EXPECT_EQ(c[101], 0xFFFFFFFFu) << "water above row 101.6";
    EXPECT_EQ(c[102], kEchoMarkColour) << "the bottom line";
    // Below it sediment, yellow darkening to brown (no blue), or a speckle as dark as the line.
    for (int h = 103; h < kEchogramSize; ++h)
        EXPECT_TRUE(c[h] == kEchoMarkColour || ((c[h] & 0xFF) == 0 && (c[h] >> 16 & 0xFF) >= 131)) << h;
}

TEST_F(EchoSounderTest, HullsBelowMarkTheirDepthAndFlocksOnlyWithinFiveMetres) {
    Submarine own, sub;
    sub.hull.top = -10;  // ten metres under the vessel
    Vehicle* table[] = {&own, &sub};
    Flock aside(6, -5, 0), near(0, -15, 4);
    Animal* flocks[] = {&aside, &near};
    own.hull.top = 0;
    sources.current = &own;
    sources.vehicle_count = 2, sources.vehicles = table;
    sources.animal_count = 2, sources.animals = flocks;
    float heights[kMaxEchoes];
    ASSERT_EQ(echo_sounder_collect_echoes(sources, heights), 2) << "the own hull and the flock 6 m aside echo too";
    EXPECT_EQ(heights[0], -15);
    EXPECT_EQ(heights[1], -10);
    frame(30);
    const std::vector<uint32_t> c = column();
    EXPECT_EQ(c[50], kEchoMarkColour) << "row 50.8: the submarine";
    EXPECT_EQ(c[76], kEchoMarkColour) << "row 76.2: the flock";
    EXPECT_EQ(c[63], 0xFFFFFFFFu);
    // The fifty-first echo is dropped, not written past the array.
    std::vector<std::unique_ptr<Flock>> school;
    std::vector<Animal*> all;
    for (int i = 0; i < 60; ++i) all.push_back(school.emplace_back(std::make_unique<Flock>(0, -3, 0)).get());
    sources.animal_count = static_cast<int32_t>(all.size()), sources.animals = all.data();
    EXPECT_EQ(echo_sounder_collect_echoes(sources, heights), kMaxEchoes);
}

// NaN or infinite places of the own vessel, of a flock and of the sea bottom: no echo
// is taken from them, the range stays finite and every column stays inside the picture.
TEST_F(EchoSounderTest, NonFinitePlacesGiveNoEchoAndAFiniteRange) {
    Flock lost(NAN, -5, 0), deep(0, -INFINITY, 0);
    Animal* flocks[] = {&lost, &deep};
    sources.animal_count = 2, sources.animals = flocks;
    float heights[kMaxEchoes];
    EXPECT_EQ(echo_sounder_collect_echoes(sources, heights), 0);
    for (const float floor : {NAN, -INFINITY, 1.0e30f}) {
        bottom.floor = floor;
        echo->floor_height = 0;
        echo_sounder_auto_range(*echo, 0);
        for (const Vec3& own : {Vec3{0, 0, 0}, Vec3{NAN, 0, 0}, Vec3{0, INFINITY, 0}}) {
            sources.own = own;
            frame(30);
            EXPECT_TRUE(std::isfinite(echo->scale) && echo->scale > 0) << floor;
            EXPECT_EQ(column().size(), static_cast<size_t>(kEchogramSize));
        }
    }
}

TEST_F(EchoSounderTest, AColumnNeedsMoreThanTwentyMillisecondsAndADraw) {
    const struct {
        uint32_t frame_ms;
        std::string scrolled;  // one letter a frame
    } cases[] = {
        {10, "..x..x..x"},
        {25, "xxxxxxxxx"},
    };
    for (const auto& c : cases) {
        echo->last_scroll = tick;
        std::string seen;
        for (size_t i = 0; i < c.scrolled.size(); ++i) {
            const uint32_t before = echo->last_scroll;
            frame(c.frame_ms);
            seen += echo->last_scroll != before ? 'x' : '.';
        }
        EXPECT_EQ(seen, c.scrolled) << c.frame_ms << " ms frames";
    }
    // Without a draw since (LOCK held) nothing scrolls.
    tick += 100;
    const uint32_t before = echo->last_scroll;
    echo_sounder_update(*echo, device.get(), tick, sources);
    EXPECT_EQ(echo->last_scroll, before);
}

TEST_F(EchoSounderTest, TheRangeFollowsANewBottomOnlyWhenNoneWasMeasured) {
    const struct {
        float stored_floor;
        float range_after;
    } cases[] = {
        {0, 25},    // never measured: the range follows the 20 m found
        {-3, 10},   // measured before: the range chosen stays
    };
    for (const auto& c : cases) {
        echo->floor_height = c.stored_floor;
        echo->scale = 0.1f;
        frame(30);
        EXPECT_FLOAT_EQ(1 / echo->scale, c.range_after) << c.stored_floor;
        EXPECT_EQ(echo->floor_height, -20);
    }
}

TEST(EchoDepthScale, StepsAndTicksForTheRange) {
    static EchoDepthScale s;
    // 25 m: 5 m steps would give exactly 0.2, so 2 m, labelled 2 to 24.
    echo_depth_scale(0.04f, 0.45f, -0.65f, 0.65f, s);
    EXPECT_EQ(s.step, 2);
    std::vector<std::string> labels;
    for (int i = 0; i < s.label_count; ++i) labels.emplace_back(s.labels[i].text);
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24"}));
    EXPECT_NEAR(s.labels[0].y, 0.65f - 0.04f * 2 * 1.3f - 0.03f, 1e-5f);
    const struct {
        float range, step;
    } steps[] = {{3, 1}, {5, 1}, {6, 1}, {12, 2}, {100, 10}, {101, 20}, {600, 100}, {100000, 5000}};
    for (const auto& c : steps) {
        echo_depth_scale(1 / c.range, 0.45f, -0.65f, 0.65f, s);
        EXPECT_EQ(s.step, c.step) << c.range;
    }
    // Hundreds of kilometres of range stop at the line array's end.
    echo_depth_scale(1 / 900000.0f, 0.45f, -0.65f, 0.65f, s);
    EXPECT_LE(s.line_vertices, 256);
    EXPECT_EQ(s.label_count, (s.line_vertices - 2) / 2);
}

TEST_F(EchoSounderTest, SliderZoomAndLockSetTheRange) {
    scene_proxy().camera_fov = nullptr;
    GuiWindow w;
    w.procedure = echo_sounder_window_proc;
    bottom.floor = -20;
    w.gui_send(kGuiBuild);
    EXPECT_TRUE(w.update && w.draw_hook);
    echo = gui_window_state<EchoSounderState>(w);
    ASSERT_NE(echo, nullptr);
    GuiWindow* slider = w.gui_find_window_of_kind(kGuiVSlider);
    ASSERT_NE(slider, nullptr);
    GuiControl* lock = nullptr;
    GuiControl* zoom = nullptr;
    for (int32_t i = 1; i <= w.control_count; ++i) {
        GuiControl* c = w.gui_control_at(i);
        if (c->text && std::string(c->text) == "LOCK") lock = c;
        if (c->text && std::string(c->text) == "ZOOM") zoom = c;
    }
    ASSERT_TRUE(lock && zoom);
    EXPECT_TRUE(lock->toggles);
    EXPECT_NEAR(slider->gui_slider_value(), 12.5f, 0.5f) << "the slider shows half the range";

    // LOCK held: a draw leaves nothing to scroll.
    lock->on = 1;
    echo->pending = false;
    w.gui_send(kGuiDrawHook);
    EXPECT_FALSE(echo->pending);

    // The slider at its lowest: the 5 m least range, LOCK released; 20 m of water is then all white.
    slider->gui_set_slider_value(0);
    w.gui_make_active_child(slider);
    w.gui_send(kGuiChildSliderMoved);
    EXPECT_FLOAT_EQ(1 / echo->scale, 5);
    EXPECT_FALSE(lock->on);
    frame(30);
    for (uint32_t t : column()) ASSERT_EQ(t, 0xFFFFFFFFu);

    lock->on = 1;
    w.pressed_control = w.gui_control_index(zoom);
    w.gui_send(kGuiActivate);
    EXPECT_FLOAT_EQ(1 / echo->scale, 25);
    EXPECT_FALSE(lock->on);
    w.gui_send(kGuiClose);
    echo = &own;
}

}  // namespace
