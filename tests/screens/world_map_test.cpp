// The world map of the Free Flight window: degrees to window units and back,
// zooming about the pointer within its limits, which scenery a click picks,
// and where the names and the pointer's read-outs go so that each reads.
#include "screens/world_map_local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

MapView placed(float lon, float lat, float zoom) {
    MapView v;
    v.centre_lon = lon;
    v.centre_lat = lat;
    v.zoom = zoom;
    map_view_place(v, -0.1f, -0.75f, 1.16f, 0.45f);  // the window's map control
    return v;
}

TEST(WorldMap, PointToWindowAndBack) {
    struct Case {
        float centre_lon, centre_lat, zoom, lon, lat;
    };
    const Case cases[] = {
        {0.0001f, 0.0001f, 2.0f, 10.0f, 20.0f},
        {-3.2f, 55.9f, 540.0f, -3.21f, 55.93f},
        {170.0f, -40.0f, 1.0f, -170.0f, 60.0f},
        {12.0f, 47.0f, 1000000.0f, 12.00001f, 46.99999f},
    };
    for (const Case& c : cases) {
        MapView v = placed(c.centre_lon, c.centre_lat, c.zoom);
        float x = 0, y = 0;
        map_geo_to_window(v, c.lon, c.lat, x, y);
        // The pointer is kept from the control's lower-left corner.
        v.pointer_x = x - (v.mid_x - v.half_w);
        v.pointer_y = y - (v.mid_y - v.half_h);
        float lon = 0, lat = 0;
        map_pointer_geo(v, lon, lat);
        const float tolerance = 2e-5f * (1 + std::fabs(c.lon));
        EXPECT_NEAR(lon, c.lon, tolerance) << "zoom " << c.zoom;
        EXPECT_NEAR(lat, c.lat, tolerance) << "zoom " << c.zoom;
    }
}

TEST(WorldMap, ScalesAndCentre) {
    const MapView v = placed(5.0f, 6.0f, 2.0f);
    EXPECT_FLOAT_EQ(v.scale_x, 2.0f * 0.75f * 1.26f / 360.0f);
    EXPECT_FLOAT_EQ(v.scale_y, 2.0f * 1.2f / 360.0f);
    float x = 0, y = 0;
    map_geo_to_window(v, 5.0f, 6.0f, x, y);
    EXPECT_FLOAT_EQ(x, 0.53f);
    EXPECT_FLOAT_EQ(y, -0.15f);
}

TEST(WorldMap, ZoomStaysWithinItsLimitsAndRecentresOnThePointer) {
    struct Case {
        float zoom;
        bool in;
        float expected;
    };
    const Case cases[] = {
        {2.0f, true, 2.5f}, {1000000.0f, true, 1000000.0f}, {900000.0f, true, 1000000.0f},
        {2.0f, false, 1.5f}, {1.0f, false, 1.0f},           {1.2f, false, 1.0f},
    };
    for (const Case& c : cases) {
        MapView v = placed(0.0f, 0.0f, c.zoom);
        v.pointer_x = v.half_w * 1.5f;  // right of the centre, above it
        v.pointer_y = v.half_h * 0.5f;
        float lon = 0, lat = 0;
        map_pointer_geo(v, lon, lat);
        map_zoom(v, c.in);
        EXPECT_FLOAT_EQ(v.zoom, c.expected);
        EXPECT_FLOAT_EQ(v.centre_lon, lon);
        EXPECT_FLOAT_EQ(v.centre_lat, lat);
        EXPECT_FLOAT_EQ(v.pointer_x, v.half_w);
        EXPECT_FLOAT_EQ(v.pointer_y, v.half_h);
        EXPECT_FLOAT_EQ(v.scale_y, v.zoom * 2 * v.half_h / 360.0f);
    }
}

TEST(WorldMap, CentringOnASceneryZoomsToItsHeight) {
    MapView v = placed(0, 0, 2);
    map_centre_on(v, MapScenery{"demo", -4.0f, 55.0f, -2.0f, 56.0f});
    EXPECT_FLOAT_EQ(v.centre_lon, -3.0f);
    EXPECT_FLOAT_EQ(v.centre_lat, 55.5f);
    EXPECT_FLOAT_EQ(v.zoom, 540.0f);
    map_centre_on(v, MapScenery{"tiny", 1.0f, 1.0f, 1.1f, 1.05f});
    EXPECT_FLOAT_EQ(v.zoom, 540.0f);  // heights under a degree count as one
}

TEST(WorldMap, PickPrefersTheNarrowerAndKeepsTheSelected) {
    const MapScenery list[] = {
        {"wide", -10, -10, 10, 10},
        {"narrow", -1, -1, 1, 1},
        {"same width", -2, -1, 0, 1},
    };
    struct Case {
        const char* name;
        int selected;
        float lon, lat;
        int expected;
    };
    const Case cases[] = {
        {"inside both picks the narrower", 0, 0.5f, 0.5f, 2},
        {"inside only the wide one", 0, 5, 5, 1},
        {"the selected one wins however wide", 1, 0.5f, 0.5f, 1},
        {"outside every scenery", 2, 50, 50, 0},
        {"on an edge is outside", 0, 1.0f, 0.5f, 1},
        {"an equal extent later does not win", 0, -0.5f, 0.5f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_pick_scenery(list, 3, c.selected, c.lon, c.lat), c.expected) << c.name;
}

TEST(WorldMap, DegreesMinutesSeconds) {
    struct Case {
        float v;
        const char* expected;
    };
    const Case cases[] = {{55.5f, "55:30:00N"}, {-3.2525f, "03:15:09S"}, {0.0f, "00:00:00N"}, {179.99f, "179:59:24N"}};
    for (const Case& c : cases) {
        char text[32];
        map_format_dms(c.v, 'N', 'S', text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.v;
    }
}

bool overlap(const MapBox& a, const MapBox& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

// Names 0.3 by 0.05 put one after another: each goes to the first free place
// about its point, none over a mark taken first or another name, and a name
// with every place about it covered is left out.
TEST(WorldMap, NamesGoWhereNothingElseIs) {
    MapLabelLayout layout;
    const MapBox marker{-0.02f, -0.025f, 0.02f, 0.025f};  // a vehicle's mark at the origin
    ASSERT_TRUE(layout.take(marker));
    struct Case {
        const char* what;
        float x, y;
        bool placed;
        float pen_x, pen_y;
    } cases[] = {
        {"a name on the mark goes above it, clear of it", 0, 0, true, 0, 0.06f},
        {"a name clear of everything stays at its point", 1, 1, true, 1, 1},
        {"a second name there goes below the first", 1, 1, true, 1, 0.94f},
        {"a third, to the left", 1, 1, true, 0.7f, 1},
        {"a fourth, left below", 1, 1, true, 0.7f, 0.94f},
        {"a fifth, above", 1, 1, true, 1, 1.06f},
        {"a sixth, left above", 1, 1, true, 0.7f, 1.06f},
        {"a seventh, further below", 1, 1, true, 1, 0.88f},
        {"an eighth, further above", 1, 1, true, 1, 1.12f},
        {"a ninth finds no place", 1, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        ASSERT_EQ(layout.place(c.x, c.y, 0.3f, 0.05f, x, y), c.placed) << c.what;
        if (!c.placed) continue;
        EXPECT_NEAR(x, c.pen_x, 1e-5f) << c.what;
        EXPECT_NEAR(y, c.pen_y, 1e-5f) << c.what;
    }
    EXPECT_EQ(layout.count, 10) << "the mark and nine names";
    for (int i = 0; i < layout.count; ++i)
        for (int k = i + 1; k < layout.count; ++k)
            EXPECT_FALSE(overlap(layout.boxes[i], layout.boxes[k])) << i << " and " << k;
}

// The pointer's latitude reads at the left edge and its longitude at the
// bottom edge, both inside the map and never over each other, wherever the
// pointer is (the lower-left corner is where both would start).
TEST(WorldMap, PointerReadOutsStayApartInsideTheMap) {
    const MapView v = placed(7, 45, 100);
    const float x1 = -0.1f, y1 = -0.75f, x2 = 1.16f, y2 = 0.45f;
    const struct {
        const char* where;
        float px, py;
    } cases[] = {{"the lower-left corner", 0, 0}, {"the middle", 0.63f, 0.6f},   {"the right edge", 1.26f, 0.3f},
                 {"the top edge", 0.3f, 1.2f},    {"just above the bottom", 0.05f, 0.04f}};
    for (const auto& c : cases) {
        MapView at = v;
        at.pointer_x = c.px, at.pointer_y = c.py;
        MapBox lat{0, 0, 0.27f, 0.067f}, lon{0, 0, 0.27f, 0.067f};
        map_place_pointer_readouts(at, x1, y1, x2, y2, lat, lon);
        EXPECT_FALSE(overlap(lat, lon)) << c.where;
        for (const MapBox& b : {lat, lon}) {
            EXPECT_GE(b.x1, x1) << c.where;
            EXPECT_LE(b.x2, x2) << c.where;
            EXPECT_GE(b.y1, y1) << c.where;
            EXPECT_LE(b.y2, y2) << c.where;
        }
        EXPECT_NEAR(lat.x1, x1 + 0.01f, 1e-5f) << c.where << ": at the left edge";
        EXPECT_NEAR(lon.y1, y1 + 0.01f, 1e-5f) << c.where << ": at the bottom edge";
    }
}

}  // namespace
