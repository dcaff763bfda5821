// The players list beside the message log: the session's table as the
// overlay reads it, only while the log shows and a session runs.
#include <gtest/gtest.h>

#include <string>

#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "cockpit/cockpit.h"
#include "cockpit_fixture.h"
#include "platform/image.h"
#include "scene/gui/flight_hud.h"
#include "support/null_neighbours.h"

namespace {

struct Players : NetSession {
    int local = -1;
    int net_player_count() const override { return 3; }
    bool net_player_is_local(int index) const override { return index == local; }
    const char* net_player_name_at(int index) const override {
        static const std::string names[] = {"host", std::string(60, 'n'), "third"};
        return index >= 0 && index < 3 ? names[index].c_str() : "";
    }
};

TEST(OverlayPlayers, ShownWithTheLogWhileASessionRuns) {
    (void)scene();  // built first: it publishes its own neighbours
    NeighboursScope scope;
    Players net;
    neighbours().net = &net;
    SceneProxy& hub = scene_proxy();
    const struct {
        bool log, active, shown;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        hub.message_area_on = c.log;
        net.active = c.active;
        const OverlayInput in = overlay_input_from_scene();
        EXPECT_EQ(in.players_shown, c.shown) << "log " << c.log << " session " << c.active;
        if (!c.shown) continue;
        ASSERT_EQ(in.player_count, 3);
        EXPECT_STREQ(in.player_names[0], "host");
        EXPECT_EQ(std::string(in.player_names[1]), std::string(kPlayerNameSize - 1, 'n')) << "cut to its slot";
        EXPECT_STREQ(in.player_names[2], "third");
    }
    hub.message_area_on = 0;
}

// The pictures stand clear of the main menu bar's toolbar (taken across the
// whole width, as wide as it may grow), inside the screen and one under
// another, whatever the screen and however many players.
TEST(OverlayPlayers, PicturesStayClearOfTheToolbarAndOnTheScreen) {
    const struct {
        float sx, sy;  // half the screen, units: pixels / 320 across, / 240 up
    } screens[] = {{2.0f, 800.0f / 480}, {3.0f, 2.25f}, {1.0f, 1.0f}, {1366.0f / 640, 1.6f}};
    for (const auto& s : screens) {
        const float bar_y1 = s.sy - kMenuToolbarBottom, bar_y2 = s.sy - kMenuToolbarTop;
        for (const int n : {1, 2, 16, 17, kOverlayPlayers}) {
            float last_y1 = s.sy;
            for (int k = 0; k < n; ++k) {
                float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                overlay_player_picture_rect(k, n, s.sx, s.sy, x1, y1, x2, y2);
                const bool meets_bar = y1 < bar_y2 && y2 > bar_y1 && x1 < s.sx && x2 > -s.sx;
                EXPECT_FALSE(meets_bar) << s.sy << " players " << n << " picture " << k << " " << y1 << ".." << y2;
                EXPECT_GE(y1, -s.sy) << s.sy << " players " << n << " picture " << k;
                EXPECT_LE(x2, s.sx);
                EXPECT_LT(x1, x2);
                EXPECT_LE(y2, last_y1) << "pictures overlap";
                last_y1 = y1;
            }
        }
    }
}

// Each player shows a picture: this side network\\me.jpg, the others network\\user.jpg.
struct OverlayPlayerPictures : PanelTest {};

TEST_F(OverlayPlayerPictures, ThisSideShowsItsOwnAndTheOthersTheCommonOne) {
    Image grey;
    grey.width = grey.height = 8;
    grey.format = kImageFormatA8R8G8B8;
    grey.levels = grey.faces = 1;
    grey.bytes.assign(8 * 8 * 4, 0x80);
    write_text("network/keep", "");
    ASSERT_TRUE(save_jpeg("network/me.jpg", grey));
    ASSERT_TRUE(save_jpeg("network/user.jpg", grey));

    (void)scene();
    NeighboursScope scope;
    Players net;
    net.active = true;
    net.local = 1;
    neighbours().net = &net;
    scene_proxy().message_area_on = 1;
    const OverlayInput in = overlay_input_from_scene();
    scene_proxy().message_area_on = 0;
    ASSERT_EQ(in.player_count, 3);
    EXPECT_TRUE(in.player_pictures[1]) << "this side";
    EXPECT_TRUE(in.player_pictures[0]) << "another player";
    EXPECT_FALSE(in.player_pictures[1] == in.player_pictures[0]);
    EXPECT_TRUE(in.player_pictures[2] == in.player_pictures[0]);
}

}  // namespace
