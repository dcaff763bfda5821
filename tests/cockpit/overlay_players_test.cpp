// The players list beside the message log: the session's table as the
// overlay reads it, only while the log shows and a session runs.
#include <gtest/gtest.h>

#include <string>

#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "cockpit/cockpit.h"
#include "support/null_neighbours.h"

namespace {

struct Players : NetSession {
    int net_player_count() const override { return 3; }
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

}  // namespace
