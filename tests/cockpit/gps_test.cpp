// The hand-held GPS: its keys as a state machine, the receiver's update over
// a flat world, the ENTER actions, the texts its pages print and the map
// page's scale, pan, background and scale bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/map_places.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "cockpit/cockpit.h"
#include "cockpit/gps_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/null_neighbours.h"

namespace {

constexpr float kRad = 1 / 57.29578f;

// A flat world of 1000 m a degree both ways from (0, 0).
struct GridLand : Land {
    void land_geo_to_scene(float lon, float lat, float& x, float& z) override { x = 1000 * lon, z = 1000 * lat; }
    void scene_to_geo(float& lon, float& lat, float x, float z) override { lon = x / 1000, lat = z / 1000; }
};

struct GpsTest : ::testing::Test {
    NeighboursScope scope;
    GridLand land;
    GpsInstrument* g = new GpsInstrument;
    GpsSources s;  // free camera, 50 ms frames

    void SetUp() override {
        neighbours().land = &land;
        gps_init(*g);
        scene_proxy().waypoint_count = 0;
        s.step = 0.05f;
    }
    void TearDown() override {
        scene_proxy().waypoint_count = 0;
        delete g;
    }
    void add_waypoint(float lon, float lat) {
        SceneProxy& hub = scene_proxy();
        hub.waypoint_x[hub.waypoint_count] = lon;
        hub.waypoint_z[hub.waypoint_count] = lat;
        ++hub.waypoint_count;
    }
    // Moves the receiver at a speed north for a number of frames.
    void run_north(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            s.position.z += speed * s.step;
            gps_update(*g, s);
        }
    }
};

TEST_F(GpsTest, KeysMovePagesCursorPanAndZoom) {
    struct Case {
        int page, return_page, cursor;
        const char* key;
        int want_page, want_return, want_cursor;
    } cases[] = {
        {kGpsPosition, kGpsPosition, 0, "NAV", kGpsCompass, kGpsCompass, 0},
        {kGpsTime, kGpsTime, 0, "NAV", kGpsPosition, kGpsPosition, 0},
        {kGpsGoto, kGpsMap, 3, "NAV", kGpsCompass, kGpsCompass, 3},
        {kGpsMark, kGpsPosition, 0, "NAV", kGpsMap, kGpsMap, 0},  // Mark goes to Map, not back
        {kGpsMenu, kGpsCompass, 0, "NAV", kGpsTime, kGpsTime, 0},
        {kGpsCompass, kGpsCompass, 2, "GOTO", kGpsGoto, kGpsCompass, 0},
        {kGpsGoto, kGpsMap, 2, "MENU", kGpsMenu, kGpsGoto, 0},
        {kGpsMap, kGpsMap, 0, "mark", kGpsMark, kGpsMap, 0},
        {kGpsMenu, kGpsTime, 4, "QUIT", kGpsTime, kGpsTime, 0},
        {kGpsGoto, kGpsTime, 2, "v", kGpsGoto, kGpsTime, 3},
        {kGpsMenu, kGpsTime, 2, "^", kGpsMenu, kGpsTime, 1},
        {kGpsMenu, kGpsTime, 0, "^", kGpsMenu, kGpsTime, 0},
        {kGpsPosition, kGpsPosition, 0, "v", kGpsPosition, kGpsPosition, 0},
        {kGpsTime, kGpsTime, 0, "ENTER", kGpsTime, kGpsTime, 0},
        {kGpsMenu, kGpsCompass, 3, "ENTER", kGpsCompass, kGpsCompass, 0},  // ELAPSE RESET
        {kGpsPosition, kGpsPosition, 0, "HELP", kGpsPosition, kGpsPosition, 0},
    };
    for (const Case& c : cases) {
        gps_init(*g);
        g->page = c.page, g->return_page = c.return_page, g->cursor = c.cursor;
        g->pan_longitude = 0.5f;
        gps_key(*g, c.key);
        EXPECT_EQ(g->page, c.want_page) << c.page << " " << c.key;
        EXPECT_EQ(g->return_page, c.want_return) << c.page << " " << c.key;
        EXPECT_EQ(g->cursor, c.want_cursor) << c.page << " " << c.key;
        const bool clears = !std::strcmp(c.key, "NAV") || !std::strcmp(c.key, "QUIT");
        EXPECT_EQ(g->pan_longitude, clears ? 0.0f : 0.5f) << c.page << " " << c.key;
    }
}

TEST_F(GpsTest, ArrowsPanAndZoomKeysScaleOnlyTheMap) {
    g->page = kGpsMap;
    for (int i = 0; i < 5; ++i) gps_key(*g, ">");
    EXPECT_NEAR(g->pan_longitude, 5 * 60.0f / 1024, 1e-6f);
    gps_key(*g, "v");
    EXPECT_NEAR(g->pan_latitude, -60.0f / 1024, 1e-6f);
    for (int i = 0; i < 200; ++i) gps_key(*g, "Z IN");
    EXPECT_EQ(g->zoom, kGpsZoomMax);
    for (int i = 0; i < 200; ++i) gps_key(*g, "Z OUT");
    EXPECT_EQ(g->zoom, kGpsZoomMin);
    g->page = kGpsCompass;
    gps_key(*g, "Z IN");
    gps_key(*g, "<");
    EXPECT_EQ(g->zoom, kGpsZoomMin);
    EXPECT_NEAR(g->pan_longitude, 5 * 60.0f / 1024, 1e-6f);
}

// The drawers bound the cursor each frame: "v" far past the list ends on its last row.
TEST_F(GpsTest, TheCursorIsBoundByTheListEachFrame) {
    for (int i = 0; i < 3; ++i) add_waypoint(0.1f * i, 0);
    g->page = kGpsGoto;
    for (int i = 0; i < 100; ++i) gps_key(*g, "v");
    gps_bound_cursor(*g);
    EXPECT_EQ(g->cursor, 3);
    g->page = kGpsMenu;
    g->cursor = 100;
    gps_bound_cursor(*g);
    EXPECT_EQ(g->cursor, 6);
}

TEST_F(GpsTest, StandingStillKeepsTheSourceHeadingAndMakesNoPoint) {
    s.heading_source = 0.7f;
    gps_update(*g, s);
    for (int i = 0; i < 100; ++i) {
        s.position.x += 0.05f;  // under 0.1 m a frame
        gps_update(*g, s);
    }
    EXPECT_FLOAT_EQ(g->heading, 0.7f);
    EXPECT_NEAR(g->speed, 1.0f, 1e-3f);
    EXPECT_EQ(g->track_count, 0);
}

// Track spacing 0.1 x v^1.5, at least 25 m: 25 m at 10 m/s, 100 m at 100 m/s.
TEST_F(GpsTest, TrackSpacingFollowsTheSpeed) {
    const struct {
        float speed, spacing;
    } cases[] = {{10, 25}, {100, 100}};
    for (const auto& c : cases) {
        SetUp();
        gps_update(*g, s);
        run_north(c.speed, static_cast<int>(std::lround(10 * c.spacing / (c.speed * s.step))));
        EXPECT_NEAR(g->speed, c.speed, 0.01f);
        EXPECT_NEAR(g->heading, 0, 1e-6f);
        EXPECT_NEAR(static_cast<float>(g->track_count), 10, 1) << c.speed;
        // The newest point follows the receiver.
        EXPECT_FLOAT_EQ(g->track[g->track_count].y, g->latitude);
    }
}

TEST_F(GpsTest, AnOriginShiftChangesNothing) {
    gps_update(*g, s);
    run_north(10, 20);
    const float trip = g->trip, speed = g->speed, heading = g->heading, since = g->since_point;
    s.position.x -= 1000;  // the floating origin moved by 1000 m
    gps_update(*g, s);
    EXPECT_EQ(g->trip, trip);
    EXPECT_EQ(g->speed, speed);
    EXPECT_EQ(g->heading, heading);
    EXPECT_EQ(g->since_point, since);
}

TEST_F(GpsTest, APausedFrameKeepsTheSpeed) {
    gps_update(*g, s);
    run_north(10, 5);
    s.step = 0;
    s.position.z += 0.5f;
    gps_update(*g, s);
    EXPECT_NEAR(g->speed, 10, 1e-3f);
}

TEST_F(GpsTest, The926thPointDropsTheOldest100) {
    gps_update(*g, s);
    g->track_count = 924;
    for (int i = 0; i <= 924; ++i) g->track[i].x = static_cast<float>(i);
    g->since_point = 30;  // past the spacing
    gps_update(*g, s);
    EXPECT_EQ(g->track_count, 825);
    EXPECT_EQ(g->track[0].x, 100.0f);
    EXPECT_EQ(g->track[823].x, 923.0f);
    EXPECT_FLOAT_EQ(g->track[825].y, g->latitude);
}

// Each receiver measures its own track spacing: a panel's receiver moving
// does not start a new point in the window's one.
TEST_F(GpsTest, TwoReceiversKeepTheirOwnTrackSpacing) {
    auto* other = new GpsInstrument;
    gps_init(*other);
    s.step = 1;  // 15 m/s: a new point past 25 m
    for (const float z : {0.0f, 15.0f}) {
        s.position = Vec3{0, 0, z};
        gps_update(*g, s);
        gps_update(*other, s);
    }
    EXPECT_EQ(g->track_count, 0);
    EXPECT_EQ(other->track_count, 0);
    EXPECT_FLOAT_EQ(other->since_point, 15);
    delete other;
}

// Free camera passing a waypoint at 30 m: one advance past the closest point,
// and after the last waypoint no goto at all.
TEST_F(GpsTest, FreeCameraPassesAWaypointOnce) {
    add_waypoint(0.03f, 0.5f);  // 30 m east of the line north, at 500 m
    g->goto_index = 1;
    s.position = Vec3{0, 0, 0};
    int advances = 0, last = 1;
    for (int i = 0; i < 100; ++i) {
        s.position.z += 10;
        gps_update(*g, s);
        advances += g->goto_index != last;
        last = g->goto_index;
        if (i == 48) {
            EXPECT_EQ(g->goto_index, 1) << "advanced before the closest point";
        }
    }
    EXPECT_EQ(advances, 1);
    EXPECT_EQ(g->goto_index, 0);
    char dst[32];
    gps_dst_text(*g, dst, sizeof dst);
    EXPECT_STREQ(dst, "DST --- nm");
}

TEST_F(GpsTest, ManOverboardHeadingNorthMarksThePointBehind) {
    s.position = Vec3{200, 0, 300};
    gps_update(*g, s);
    run_north(10, 5);
    ASSERT_NEAR(g->heading, 0, 1e-6f);
    add_waypoint(1, 1);
    g->page = kGpsGoto, g->cursor = 0;
    gps_key(*g, "ENTER");
    ASSERT_EQ(scene_proxy().waypoint_count, 2) << "the earlier waypoint is kept";
    EXPECT_NEAR(scene_proxy().waypoint_x[1], 0.2f, 1e-5f);
    EXPECT_NEAR(scene_proxy().waypoint_z[1], (g->position.z - 100) / 1000, 1e-5f);
    EXPECT_EQ(g->goto_index, 2);
    gps_update(*g, s);
    EXPECT_NEAR(g->distance, 100, 0.01f);
    EXPECT_NEAR(std::fabs(g->bearing), 3.14159f, 1e-4f);
}

TEST_F(GpsTest, MenuRowsRunTheirActions) {
    for (int i = 0; i < 3; ++i) add_waypoint(0.1f * static_cast<float>(i), 0);
    const auto fresh = [&] {
        g->goto_index = 3, g->trip = 500, g->leg_time = 20, g->track_count = 10;
    };
    struct Case {
        int row;
        int goto_index, waypoints, track_count;
        float trip, leg_time;
    } cases[] = {
        {0, 0, 3, 10, 500, 20}, {1, 3, 3, 10, 500, 20}, {2, 2, 2, 10, 500, 20}, {3, 3, 2, 10, 500, 0},
        {4, 3, 2, 10, 0, 20},   {5, 3, 2, 0, 500, 20},  {6, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        fresh();
        g->cursor = c.row;
        gps_menu_action(*g);
        EXPECT_EQ(g->goto_index, c.goto_index) << c.row;
        EXPECT_EQ(scene_proxy().waypoint_count, c.waypoints) << c.row;
        EXPECT_EQ(g->track_count, c.track_count) << c.row;
        EXPECT_EQ(g->trip, c.trip) << c.row;
        EXPECT_EQ(g->leg_time, c.leg_time) << c.row;
    }
}

TEST_F(GpsTest, MarkAppendsThePannedCentre) {
    s.position = Vec3{500, 0, 1000};
    gps_update(*g, s);
    g->pan_longitude = 0.25f;
    g->page = kGpsMark;
    gps_key(*g, "ENTER");
    ASSERT_EQ(scene_proxy().waypoint_count, 1);
    EXPECT_FLOAT_EQ(scene_proxy().waypoint_x[0], 0.75f);
    EXPECT_FLOAT_EQ(scene_proxy().waypoint_z[0], 1.0f);
    EXPECT_EQ(g->goto_index, 0);
}

// Hostile input to the receiver and the map page: NaN and infinite positions, a full
// navaid table with unknown kinds and non-finite places, more waypoints and track
// points than the lists hold, no earth picture and the extreme zooms and pans. The
// receiver keeps its last sane fix and the page draws what is finite, or nothing.
TEST_F(GpsTest, HostileInputKeepsTheLastFixAndTheMapDrawsOnlyWhatIsFinite) {
    s.position = Vec3{500, 0, 1000};
    gps_update(*g, s);
    for (const Vec3& bad : {Vec3{NAN, 0, 0}, Vec3{0, INFINITY, 0}, Vec3{0, 0, -INFINITY}}) {
        s.position = bad;
        gps_update(*g, s);
        EXPECT_FLOAT_EQ(g->longitude, 0.5f);
        EXPECT_FLOAT_EQ(g->latitude, 1.0f);
        EXPECT_TRUE(std::isfinite(g->speed) && std::isfinite(g->heading));
    }

    const int kept_navaids = navaid_count();
    navaid_count() = kMaxNavaids;
    for (int i = 0; i < kMaxNavaids; ++i) {
        NavaidRecord& n = navaids()[i];
        n.type = i % 6 - 1;  // -1 and 4 are no kind the map knows
        std::snprintf(n.name, sizeof n.name, "N%03d", i);
        n.east = i % 7 == 0 ? NAN : 0.5f + 0.001f * static_cast<float>(i % 16);
        n.north = i % 11 == 0 ? INFINITY : 1.0f + 0.001f * static_cast<float>(i / 16);
        n.heading = i % 13 == 0 ? NAN : 90;
    }
    for (int i = 0; i < kMaxWaypoints; ++i) add_waypoint(i % 5 == 0 ? NAN : 0.5f + 0.01f * float(i), 1);
    scene_proxy().waypoint_count = kMaxWaypoints + 40;  // a count past the list reads only the list
    g->goto_index = kMaxWaypoints + 3;
    g->track_count = 100000;
    g->page = kGpsMap;
    const float pans[] = {0, 1.0e6f, -1.0e30f};
    for (float zoom : {kGpsZoomMin, kGpsZoomMax}) {
        for (float pan : pans) {
            g->zoom = zoom;
            g->pan_longitude = g->pan_latitude = pan;
            gps_draw_map_page(*g);
            const GpsScaleBar bar = gps_scale_bar(gps_map_view(*g));
            // Past the window at the closest zooms, where the map's clip keeps it in.
            EXPECT_TRUE(std::isfinite(bar.length) && bar.length > 0) << zoom << " " << pan << ": " << bar.length;
            EXPECT_LT(std::strlen(bar.label), sizeof bar.label);
        }
    }
    navaid_count() = kept_navaids;
}

TEST(GpsTexts, PrintAnglesTimesAndLetters) {
    char t[32];
    gps_latitude_text(47.5125f, t, sizeof t);
    EXPECT_STREQ(t, "47:30:45N");
    gps_latitude_text(-0.5f, t, sizeof t);
    EXPECT_STREQ(t, "00:30:00S");
    gps_longitude_text(-122.25f, t, sizeof t);
    EXPECT_STREQ(t, "122:15:00W");
    gps_longitude_text(8.0f, t, sizeof t);
    EXPECT_STREQ(t, "08:00:00E");
    EXPECT_EQ(gps_degrees(-0.4f * kRad), 0);
    EXPECT_EQ(gps_degrees(-1.2f * kRad), 359);
    EXPECT_EQ(gps_degrees(90.5f * kRad), 90);
    GpsInstrument* g = new GpsInstrument;
    gps_ttg_text(*g, t, sizeof t);
    EXPECT_STREQ(t, "TTG   --:--:--");
    gps_brg_text(*g, t, sizeof t);
    EXPECT_STREQ(t, "BRG --- ~");
    // At a standstill the 1 m an hour floor: 1852 m take 1852 hours.
    g->goto_index = 1, g->distance = 1852, g->speed = 0, g->bearing = -1.2f * kRad;
    gps_ttg_text(*g, t, sizeof t);
    EXPECT_STREQ(t, "TTG   1852:00:00");
    gps_brg_text(*g, t, sizeof t);
    EXPECT_STREQ(t, "BRG 359~");
    gps_dst_text(*g, t, sizeof t);
    EXPECT_STREQ(t, "DST  1.00 nm");
    delete g;
    EXPECT_EQ(gps_waypoint_letter(1), 'A');
    EXPECT_EQ(gps_waypoint_letter(27), 'A');
    EXPECT_EQ(gps_waypoint_letter(30), 'D');
}

TEST(GpsMap, ZoomAndPanPlaceTheCentreAndTheOwnSymbol) {
    GpsInstrument* g = new GpsInstrument;
    g->longitude = 10, g->latitude = 50;
    GpsMapView v = gps_map_view(*g);
    EXPECT_NEAR(2 * v.half_lon, 0.47f, 0.005f) << "degrees of longitude across at zoom 1024";
    EXPECT_FLOAT_EQ(v.bound, v.half_lon);
    g->page = kGpsMap;
    for (int i = 0; i < 5; ++i) gps_key(*g, ">");
    v = gps_map_view(*g);
    EXPECT_NEAR(v.centre_lon, 10.293f, 0.001f);
    EXPECT_NEAR(v.own_x, g->column_x - 0.293f * v.sx, 1e-4f);
    float x, y;
    gps_map_point(v, 10, 50, x, y);
    EXPECT_NEAR(x, v.own_x, 1e-4f);
    EXPECT_NEAR(y, v.own_y, 1e-4f);
    // At zoom 1 the world picture spans 0.74 units.
    g->zoom = 1;
    v = gps_map_view(*g);
    EXPECT_NEAR(360 * v.sx, 0.7425f, 1e-3f);
    delete g;
}

TEST(GpsMap, BackgroundFollowsTheScenery) {
    GpsInstrument* g = new GpsInstrument;
    g->longitude = 10, g->latitude = 50;
    const GpsMapView v = gps_map_view(*g);  // about 0.47 x 0.43 degrees
    MapPlaces none;
    MapPlaces around;
    around.scenery = true, around.west = 9, around.east = 11, around.south = 49, around.north = 51;
    MapPlaces edge = around;
    edge.east = 10.1f;
    MapPlaces far = around;
    far.west = 20, far.east = 21;
    const struct {
        const MapPlaces* places;
        bool world, scenery;
    } cases[] = {{&none, true, false}, {&around, false, true}, {&edge, true, true}, {&far, true, false}};
    for (const auto& c : cases) {
        const GpsMapBackground b = gps_map_background(v, *c.places);
        EXPECT_EQ(b.world, c.world);
        EXPECT_EQ(b.scenery, c.scenery);
    }
    delete g;
}

TEST(GpsMap, ScaleBarPicksTheLargestLengthUnderFourTenths) {
    GpsInstrument* g = new GpsInstrument;
    const struct {
        float zoom, latitude, miles;
        const char* label;
    } cases[] = {
        {1024, 0, 10, "10 NM"}, {1024, 60, 5, "5 NM"}, {1, 0, 2000, "2000 NM"}, {1000000, 0, 0.1f, "0.1 NM"},
        {50000, 0, 0.2f, "0.2 NM"},
        // Near the pole the cosine's floor of 0.01 holds the bar (0.2 NM without it).
        {64, 89.9f, 1, "1 NM"},
    };
    for (const auto& c : cases) {
        g->zoom = c.zoom, g->latitude = c.latitude;
        const GpsScaleBar bar = gps_scale_bar(gps_map_view(*g));
        EXPECT_FLOAT_EQ(bar.miles, c.miles) << c.zoom;
        EXPECT_STREQ(bar.label, c.label) << c.zoom;
        EXPECT_LE(bar.length, c.miles == 0.1f ? 10.0f : 0.4f) << c.zoom;
    }
    delete g;
}

// A panel's GPS owns a private receiver; one in the window tree the program's.
TEST_F(GpsTest, WindowsAttachTheirReceiver) {
    GuiWindow parent;
    GuiWindow* tree = new GuiWindow;
    tree->parent = &parent;
    GuiWindow* panel = new GuiWindow;
    for (GuiWindow* w : {tree, panel}) {
        w->procedure = gps_window_proc;
        w->gui_send(kGuiBuild);
    }
    EXPECT_EQ(gps_window_receiver(*tree), &gps_global());
    ASSERT_NE(gps_window_receiver(*panel), nullptr);
    EXPECT_NE(gps_window_receiver(*panel), &gps_global());
    for (GuiWindow* w : {tree, panel}) {
        w->gui_send(kGuiClose);
        EXPECT_EQ(gps_window_receiver(*w), nullptr);
    }
    tree->parent = nullptr;
    delete tree;
    delete panel;
}

}  // namespace
