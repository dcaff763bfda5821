// The plug-in instrument window over a host that records what reaches it:
// the pointer in picture units, nothing for a press beside the picture, one
// host for the window's life and a repaint deadline of each window's own.
#include <gtest/gtest.h>

#include <vector>

#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"

namespace {

struct HostLog {
    int made = 0, loads = 0, updates = 0, picks = 0, moves = 0, unpicks = 0, deleted = 0;
    float x = -1, y = -1;
};
HostLog g_log;

class RecordingHost final : public InstrumentPlugin {
public:
    ~RecordingHost() override { ++g_log.deleted; }
    bool instrument_plugin_load(const InstrumentPluginSource&) override { return ++g_log.loads, false; }
    void instrument_plugin_update() override { ++updates, ++g_log.updates; }
    void instrument_plugin_pick(float x, float y) override { ++g_log.picks, g_log.x = x, g_log.y = y; }
    void instrument_plugin_move(float x, float y) override { ++g_log.moves, g_log.x = x, g_log.y = y; }
    void instrument_plugin_unpick() override { ++g_log.unpicks; }
    int updates = 0;
};

class RecordingFactories final : public NeighbourFactories {
public:
    InstrumentPlugin* instrument_plugin_construct() const override { return ++g_log.made, new RecordingHost; }
};

class InstrumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = HostLog{};
        set_neighbour_factories(&factories);
        overlay().gui_scale_x = overlay().gui_scale_y = 1.0f;
        gui_view_matrix() = Matrix();
        scene_proxy().tick = 100000;
    }
    void TearDown() override {
        for (GuiWindow* w : windows) {
            w->gui_send(kGuiClose);
            delete w;
        }
        set_neighbour_factories(nullptr);
    }
    // A window as a panel opens it: built with the procedure as its root screen.
    GuiWindow& open() {
        windows.push_back(new GuiWindow);
        windows.back()->gui_set_root_screen(instrument_window_proc);
        return *windows.back();
    }
    static RecordingHost* host(GuiWindow& w) { return static_cast<RecordingHost*>(w.user[0].ptr); }
    RecordingFactories factories;
    std::vector<GuiWindow*> windows;
};

// The picture spans the window's -0.5..0.5: its corners pass 0 and 1, a drag
// past them stays clamped, and a press beside the picture passes nothing.
TEST_F(InstrumentWindowTest, PointerReachesThePlugInInPictureUnits) {
    GuiWindow& w = open();
    struct Step {
        float x, y;
        float want_x, want_y;
    };
    const Step presses[] = {{-0.4999f, -0.4999f, 0, 0}, {0.4999f, 0.4999f, 1, 1}, {0, 0.25f, 0.5f, 0.75f}};
    for (const Step& s : presses) {
        ASSERT_TRUE(w.gui_window_down(s.x, s.y));
        EXPECT_NEAR(g_log.x, s.want_x, 1e-3f);
        EXPECT_NEAR(g_log.y, s.want_y, 1e-3f);
        w.gui_window_drag_to(-3, 2);
        EXPECT_FLOAT_EQ(g_log.x, 0);
        EXPECT_FLOAT_EQ(g_log.y, 1);
        w.gui_window_release();
    }
    EXPECT_EQ(g_log.picks, 3);
    EXPECT_EQ(g_log.moves, 3);
    EXPECT_EQ(g_log.unpicks, 3);

    EXPECT_FALSE(w.gui_window_down(0.7f, 0.2f));
    w.gui_window_drag_to(0, 0);
    w.gui_window_release();
    EXPECT_EQ(g_log.picks, 3);
    EXPECT_EQ(g_log.moves, 3);
    EXPECT_EQ(g_log.unpicks, 3);
}

// One host from the first build to the close, whether or not it loaded.
TEST_F(InstrumentWindowTest, OneHostFromBuildToClose) {
    GuiWindow& w = open();
    w.gui_send(kGuiBuild);
    EXPECT_EQ(g_log.made, 1);
    EXPECT_EQ(g_log.loads, 1);
    w.gui_send(kGuiClose);
    EXPECT_EQ(g_log.deleted, 1);
    EXPECT_EQ(host(w), nullptr);
    w.gui_send(kGuiUpdate);  // closed: nothing left to repaint
    EXPECT_EQ(g_log.updates, 0);
}

// Two plug-in windows updated in turn are both repainted, each at most once per 30 ms.
TEST_F(InstrumentWindowTest, EachWindowKeepsItsOwnRepaintDeadline) {
    GuiWindow& first = open();
    GuiWindow& second = open();
    SceneProxy& hub = scene_proxy();
    for (uint32_t tick : {100000u, 100010u, 100030u, 100031u, 100045u, 100062u}) {
        hub.tick = tick;
        first.gui_send(kGuiUpdate);
        second.gui_send(kGuiUpdate);
    }
    EXPECT_EQ(host(first)->updates, 3);
    EXPECT_EQ(host(second)->updates, 3);
}

}  // namespace
