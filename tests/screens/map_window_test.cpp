// The map window's rules: what a press selects, what a drag moves, what the
// update decides, the scale bar and the measure; and the window itself
// built, answered and closed over a small world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "app/faces/net_session.h"
#include "app/scene_frame.h"
#include "app/scene_proxy.h"
#include "app/faces/vehicle_face.h"
#include "platform/render_device.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/map_window_local.h"
#include "screens/screens.h"
#include "support/fresh_scene.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "window_fixture.h"

namespace {

// A flat land 100 m high where a kilometre is a thousandth of a degree.
struct FlatLand : Land {
    // A degree is 1000 scene units along both axes here, with no curvature, so expected positions
    // can be worked out by hand: longitude 0.2 is x 200, latitude -0.1 is z -100.
    void scene_to_geo(float& lon, float& lat, float x, float z) override { lon = x / 1000, lat = z / 1000; }
    void land_geo_to_scene(float lon, float lat, float& x, float& z) override { x = lon * 1000, z = lat * 1000; }
    void ground_height(float, float, float& h) override { h = 100; }
    int32_t land_scenery_count() const override { return 2; }
    // Bounds are stored west, south, east, north, the order the outputs are filled in. An index
    // outside 0 and 1 returns false and leaves the outputs untouched.
    bool land_scenery_entry(int32_t i, const char*& name, float& w, float& s, float& e, float& n) const override {
        static const char* names[2] = {"wide", "island"};
        static const float bounds[2][4] = {{-10, -10, 10, 10}, {-1, -0.25f, 1, 0.25f}};
        if (i < 0 || i >= 2) return false;
        name = names[i];
        w = bounds[i][0], s = bounds[i][1], e = bounds[i][2], n = bounds[i][3];
        return true;
    }
};

// A vehicle standing at a geographic point of the flat land.
struct Parked : NullVehicle {
    VehicleReadout readout;
    SceneFrame root;
    // The readout and the root frame get the same point, so code that reads either one agrees at
    // the start. A move writes the frame, which is where the tests look for the result.
    Parked(float lon, float lat, int32_t kind = 0, float height = 0) {
        readout.position = Vec3{lon * 1000, height, lat * 1000};
        type = kind;
        root.world._41 = lon * 1000, root.world._42 = height, root.world._43 = lat * 1000;
    }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_position_frame() override { return &root; }
    // What a move asks of it, in order; a repair mends it.
    std::vector<std::string> steps;
    bool wrecked = false;
    void vehicle_set_attitude(float, bool) override { steps.push_back("attitude"); }
    void vehicle_repair() override {
        steps.push_back("repair");
        wrecked = false;
    }
    void vehicle_clear_track() override { steps.push_back("clear_track"); }
    // Replaces the route from its first slot and sets the count to match. Altitudes are left as
    // they were, and the points given must fit the waypoint table.
    void route(std::initializer_list<std::pair<float, float>> points) {
        waypoints.count = 0;
        for (auto [lon, lat] : points) {
            waypoints.longitude[waypoints.count] = lon;
            waypoints.latitude[waypoints.count] = lat;
            ++waypoints.count;
        }
    }
};

// The same two boxes that FlatLand reports, one inside the other: 20 degrees wide against 2.
// Selections count from 1, so "wide" is scenery 1 and "island" is 2.
const MapScenery kSceneries[2] = {{"wide", -10, -10, 10, 10}, {"island", -1, -0.25f, 1, 0.25f}};

struct MapRules : testing::Test {
    FlatLand land;
    MapViewState m;
    MapSources s;
    // The slots start null. A test fills them from the front and sets s.vehicle_count to match,
    // since s only holds a pointer to this array.
    Vehicle* table[4] = {};
    void SetUp() override {
        s.land = &land;
        s.vehicles = table;
        s.sceneries = kSceneries;
        s.scenery_count = 2;
        // The rectangle is 1.25 units wide (-0.85 to 0.4) and 1.56 high (-0.78 to 0.78), the width
        // the scale bar tests pass as well.
        map_view_place(m.view, -0.85f, -0.78f, 0.4f, 0.78f);
        m.view.centre_lon = m.view.centre_lat = 0;
        m.view.zoom = 1000;
        // The zoom was written directly, so the scales have to be worked out again before point_at
        // or tol_lon uses them.
        map_view_rescale(m.view);
    }
    // Puts the pointer on a geographic point.
    void point_at(float lon, float lat) {
        // The centre of the view lands on (half_w, half_h), and other points are offset from it by
        // degrees times scale. The result holds only for the present centre and zoom, so set those
        // first.
        m.view.pointer_x = (lon - m.view.centre_lon) * m.view.scale_x + m.view.half_w;
        m.view.pointer_y = (lat - m.view.centre_lat) * m.view.scale_y + m.view.half_h;
    }
    // Turns the press's reach from window units into degrees at the current zoom, so a test can
    // place two things a chosen fraction of the reach apart.
    float tol_lon() const { return kMapHitX / m.view.scale_x; }
};

TEST_F(MapRules, PressesSelectVehiclesWaypointsAndLocationsInTheirOrder) {
    // b stands 0.3 of the reach east of a, so a press exactly on a finds both and the slot order
    // has to decide.
    Parked a(0.1f, 0.1f), b(0.1f + 0.3f * tol_lon(), 0.1f), c(0.5f, 0.5f);
    // The first two waypoints are 0.2 of the reach apart and compete for one press. The third is
    // well away from them.
    c.route({{0.3f, 0.3f}, {0.3f + 0.2f * tol_lon(), 0.3f}, {0.7f, 0.3f}});
    table[0] = &a, table[1] = &b, table[2] = &c;
    s.vehicle_count = 3;
    m.location_count = 2;
    m.locations[0] = {-0.4f, -0.4f, 0};
    m.locations[1] = {-0.4f + 0.1f * tol_lon(), -0.4f, 0};
    // With the overview on, a press picks a scenery instead, as the next test shows.
    m.world_view = false;
    struct Case {
        float lon, lat;
        bool edit, double_click;
        int32_t vehicle, waypoint, location;  // before the press: a selected vehicle
        // Selections are the slot plus one, and 0 means none. Vehicle 3 with waypoint 2 is
        // therefore table[2] and the second point of its route.
        int32_t want_vehicle, want_waypoint, want_location;
    };
    const Case cases[] = {
        {0.1f, 0.1f, false, false, 0, 0, 0, 1, 0, 0},      // two within reach: the lower slot
        {0.3f, 0.3f, false, false, 0, 0, 0, 3, 2, 0},      // two waypoints: the later one
        {0.3f, 0.3f, false, false, 1, 0, 0, 1, 0, 0},      // only the selected vehicle's waypoints count
        {-0.4f, -0.4f, false, false, 0, 0, 0, 0, 0, 1},    // locations in order
        {0.9f, -0.9f, false, false, 2, 3, 1, 2, 0, 0},     // nothing hit: the vehicle stays without edit
        {0.9f, -0.9f, true, false, 2, 3, 1, 0, 0, 0},      // and goes with it
        {0.1f, 0.1f, false, true, 2, 3, 1, 0, 0, 0},       // a double click clears all
    };
    for (const Case& k : cases) {
        // What was selected before affects the outcome, so each case sets all three instead of
        // inheriting them from the case before.
        m.selected_vehicle = k.vehicle, m.selected_waypoint = k.waypoint, m.selected_location = k.location;
        point_at(k.lon, k.lat);
        (void)map_press(m, s, false, k.edit, k.double_click);
        EXPECT_EQ(m.selected_vehicle, k.want_vehicle) << k.lon << " " << k.lat;
        EXPECT_EQ(m.selected_waypoint, k.want_waypoint) << k.lon << " " << k.lat;
        EXPECT_EQ(m.selected_location, k.want_location) << k.lon << " " << k.lat;
        EXPECT_TRUE(m.pressed);
        EXPECT_EQ(m.panning, !k.edit);
    }
    (void)map_press(m, s, true, false, false);
    // The first flag of map_press is measuring, followed by edit mode and double click. Edit is
    // off here, so only measuring can have kept the pan from starting.
    EXPECT_FALSE(m.panning) << "measuring does not pan";
}

TEST_F(MapRules, TheOverviewPicksTheNarrowestUnlessTheSelectedHoldsThePoint) {
    m.world_view = true;
    // This point lies inside both boxes: the island reaches from -1 to 1 in longitude and from
    // -0.25 to 0.25 in latitude.
    point_at(0.5f, 0.1f);
    EXPECT_TRUE(map_press(m, s, false, false, false).scenery_changed);
    EXPECT_EQ(m.selected_scenery, 2) << "the island is narrower";
    m.selected_scenery = 1;
    // A count that is not zero shows whether the press emptied the list. It must survive while the
    // scenery stays the same and drop to 0 when another is picked.
    m.location_count = 3;
    EXPECT_FALSE(map_press(m, s, false, false, false).scenery_changed);
    EXPECT_EQ(m.selected_scenery, 1) << "a single press keeps the picked one";
    EXPECT_EQ(m.location_count, 3);
    EXPECT_TRUE(map_press(m, s, false, false, true).scenery_changed);
    EXPECT_EQ(m.selected_scenery, 2) << "a double click picks the narrowest";
    EXPECT_EQ(m.location_count, 0);
    // Both sceneries end at 10 degrees, so this point is in neither, and the selection must fall
    // back to 0.
    point_at(50, 50);
    m.view.centre_lon = m.view.centre_lat = 0;
    m.location_count = 2;
    (void)map_press(m, s, false, false, false);
    EXPECT_EQ(m.selected_scenery, 0) << "outside every scenery";
    EXPECT_EQ(m.location_count, 0);
}

TEST_F(MapRules, DragsPanOrMoveTheSelection) {
    // Panning: the centre moves against the pointer.
    point_at(0, 0);
    (void)map_press(m, s, false, false, false);
    point_at(0.2f, -0.1f);
    map_drag(m, s, false);
    // The pointer went 0.2 east and 0.1 south, so the centre goes 0.2 west and 0.1 north, which
    // keeps the pressed point under the pointer.
    EXPECT_NEAR(m.view.centre_lon, -0.2f, 1e-4f);
    EXPECT_NEAR(m.view.centre_lat, 0.1f, 1e-4f);

    // A waypoint takes the ground (plus the origin's height) or the sea, whichever is higher.
    m.view.centre_lon = m.view.centre_lat = 0;
    // The last two numbers are type and height. Both aircraft are type 4: one starts well above
    // the 150 that ground plus 50 gives, the other at 20, below the ground itself.
    Parked car(0.5f, 0.5f, 9, 40), plane(-0.5f, -0.5f, 4, 400), low(-0.6f, 0.6f, 4, 20);
    car.route({{0.1f, 0.1f}});
    table[0] = &car, table[1] = &plane, table[2] = &low;
    s.vehicle_count = 3;
    struct WaypointCase {
        float origin_height, sea_level, want;
    };
    // With the ground at 100, the cases give 100 + 0 over a sea at 0, 100 + 30 = 130, and a sea at
    // 150 that wins over 100.
    for (const WaypointCase& k : {WaypointCase{0, 0, 100}, WaypointCase{30, 0, 130}, WaypointCase{0, 150, 150}}) {
        s.origin_height = k.origin_height, s.sea_level = k.sea_level;
        point_at(0.1f, 0.1f);
        (void)map_press(m, s, false, true, false);
        // The drag moves whatever is selected, so the checks below mean nothing unless the press
        // really took the first waypoint.
        ASSERT_EQ(m.selected_waypoint, 1);
        point_at(0.15f, 0.1f);
        // The last flag is edit mode: the drag above passed false and panned, while this one moves
        // the selection.
        map_drag(m, s, true);
        EXPECT_NEAR(car.waypoints.longitude[0], 0.15f, 1e-4f);
        EXPECT_FLOAT_EQ(car.waypoints.altitude[0], k.want);
        EXPECT_TRUE(m.waypoints_changed);
        // Puts the waypoint back at 0.1, where the next case presses. Its altitude keeps the old
        // value until the next drag writes it.
        car.route({{0.1f, 0.1f}});
    }

    // Vehicles by type: surface ones on the ground or the sea, others 50 m over the ground at least.
    s.origin_height = 0, s.sea_level = 0;
    struct VehicleCase {
        Parked* v;
        float lon, lat, want_height;
    };
    // The car drops to the ground at 100. The plane keeps its 400, already above 150, and the low
    // one is lifted from 20 to 100 + 50 = 150.
    for (const VehicleCase& k : {VehicleCase{&car, 0.5f, 0.5f, 100}, VehicleCase{&plane, -0.5f, -0.5f, 400},
                                 VehicleCase{&low, -0.6f, 0.6f, 150}}) {
        m.selected_waypoint = 0;  // a press on a vehicle keeps a waypoint picked before
        point_at(k.lon, k.lat);
        (void)map_press(m, s, false, true, false);
        point_at(k.lon + 0.05f, k.lat);
        k.v->wrecked = true;
        // The steps pile up over calls, so they are emptied just before the drag. The comparison
        // below then also catches a step done twice.
        k.v->steps.clear();
        map_drag(m, s, true);
        EXPECT_FLOAT_EQ(k.v->root.world._42, k.want_height) << "type " << k.v->type;
        EXPECT_EQ(k.v->steps, (std::vector<std::string>{"attitude", "repair", "clear_track"})) << "type " << k.v->type;
        EXPECT_FALSE(k.v->wrecked) << "a wreck dragged elsewhere arrives whole";
        // Half a scene unit is 0.0005 of a degree, room for the float rounding on the way from
        // degrees to the pointer and back.
        EXPECT_NEAR(k.v->root.world._41, (k.lon + 0.05f) * 1000, 0.5f);
    }
    // The arguments are type, present height, ground and sea. Type 10 takes the sea at 0 over a
    // bed at -20, type 11 the ground at 30, and type 12 gets 30 + 50 = 80 because its own 5 is
    // lower.
    EXPECT_FLOAT_EQ(map_vehicle_drop_height(10, 5, -20, 0), 0) << "a boat floats on the sea";
    EXPECT_FLOAT_EQ(map_vehicle_drop_height(11, 5, 30, 0), 30);
    EXPECT_FLOAT_EQ(map_vehicle_drop_height(12, 5, 30, 0), 80) << "a balloon flies";
}

// "Move to point" takes the player's wreck to the point and mends it there,
// on the ground or 50 m over it.
TEST_F(MapRules, MovingToAPointPlacesAndRepairsThePlayersVehicle) {
    for (const bool on_ground : {true, false}) {
        Parked wreck(0.5f, 0.5f, 4, 40);
        wreck.wrecked = true;
        // The move acts on the player's vehicle, not on a selection: nothing is selected and the
        // vehicle table is empty. The pointer is renewed on each pass because the wreck lives only
        // that long.
        s.player = &wreck;
        point_at(0.2f, -0.1f);
        map_move_to_point(m, s, on_ground);
        EXPECT_NEAR(wreck.root.world._41, 200, 0.5f);
        EXPECT_NEAR(wreck.root.world._43, -100, 0.5f);
        // The wreck starts at height 40, below both results, so neither 100 nor 150 can be a
        // height it merely kept.
        EXPECT_FLOAT_EQ(wreck.root.world._42, on_ground ? 100 : 150);
        EXPECT_EQ(wreck.steps, (std::vector<std::string>{"attitude", "repair", "clear_track"})) << on_ground;
        EXPECT_FALSE(wreck.wrecked) << on_ground;
    }
}

TEST_F(MapRules, TheFirstUpdateCentresAndFitsTheScenery) {
    s.scenery = "island";
    s.scenery_loaded = true;
    s.camera_lon = 0.3f, s.camera_lat = 0.2f;
    s.places.scenery = true;
    s.places.west = -1, s.places.east = 1, s.places.south = -0.25f, s.places.north = 0.25f;
    // The answer tells whether the scenery changed since the last update. The state starts without
    // one, so "island" counts as a change.
    EXPECT_TRUE(map_update_state(m, s));
    // The island spans half a degree from south to north. Taken as a full degree, that gives 360 /
    // 1 = 360 instead of 360 / 0.5 = 720, and the starting zoom below is four times the fit.
    EXPECT_FLOAT_EQ(m.fit_zoom, 360) << "narrower than a degree counts as one";
    EXPECT_FLOAT_EQ(m.view.zoom, 1440);
    EXPECT_FLOAT_EQ(m.view.centre_lon, 0.3f);
    EXPECT_TRUE(m.chart_rebuild);
    EXPECT_FALSE(map_update_state(m, s)) << "the same scenery";
    EXPECT_TRUE(m.scenery_map_visible);
    EXPECT_TRUE(m.world_view) << "the view reaches past the island's north";
    // Close in, the view no longer reaches past the island's edges, so the overview goes off. The
    // centre is still the camera's point from the first update.
    m.view.zoom = 100000;
    map_view_rescale(m.view);
    (void)map_update_state(m, s);
    EXPECT_FALSE(m.world_view);
    // 300 is under the fit zoom of 360 found above, which hides the scenery's own map.
    m.view.zoom = 300;
    map_view_rescale(m.view);
    (void)map_update_state(m, s);
    EXPECT_FALSE(m.scenery_map_visible) << "zoomed out below the fit";
    // The name in s.scenery stays "island"; with the loaded flag off and the places emptied, the
    // update still has to report a change.
    s.scenery_loaded = false;
    s.places = MapPlaces{};
    EXPECT_TRUE(map_update_state(m, s));
    EXPECT_TRUE(m.world_view);
    EXPECT_FALSE(m.scenery_map_visible);
    m.photo = true;
    // The photograph needs the scenery's map to be visible, which it no longer is. Asking whether
    // it is due is also what clears the flag.
    EXPECT_FALSE(map_photo_due(m));
    EXPECT_FALSE(m.photo) << "the photograph switches itself off";
}

TEST_F(MapRules, ChartAndPhotographAreRebuiltOnlyPastAHundredthOfAUnit) {
    m.topo = true;
    m.chart_rebuild = true;
    // The first call answers the rebuild request and takes the present view as its reference. The
    // second finds the view unmoved and has nothing to do.
    EXPECT_TRUE(map_chart_due(m));
    EXPECT_FALSE(map_chart_due(m));
    // The limit is 0.01 window units, and dividing by the scale turns it into degrees. The shifts
    // of 0.9 and 1.1 steps then fall just short of it and just past it.
    const float step = 0.01f / m.view.scale_x;
    m.view.centre_lon += 0.9f * step;
    EXPECT_FALSE(map_chart_due(m));
    m.view.centre_lat += 1.1f * step;
    EXPECT_TRUE(map_chart_due(m));

    m.photo = true;
    m.scenery_map_visible = true;
    m.photo_refresh = true;
    EXPECT_TRUE(map_photo_due(m));
    // Cleared by hand, so the next two answers depend only on how far the view has moved since the
    // photograph was taken.
    m.photo_refresh = false;
    EXPECT_FALSE(map_photo_due(m));
    m.view.centre_lon += 1.1f * step;
    EXPECT_TRUE(map_photo_due(m));
    // Half the view's height in degrees plus one step, turned into metres. The extra step covers
    // the drift that is allowed before the next rebuild.
    EXPECT_NEAR(m.photo_half_size, (m.view.half_h / m.view.scale_y + step) * kMapMetresPerDegree, 1e-2f);
}

TEST(MapScale, BarLengthsByZoomAndLatitude) {
    struct Case {
        float zoom, latitude, miles;
    };
    // The map area is 1.25 units wide.
    const Case cases[] = {
        {1, 0, 2000}, {1024, 0, 5}, {4000, 47, 1}, {20000, 0, 0.2f}, {1000000, 0, 0.1f}, {64, 89.9f, 1},
    };
    // The lengths suit the map's width. At zoom 1 on the equator a mile is 0.75 x 1.25 / 21600 =
    // 0.0000434 units, so 2000 miles draw 0.087. At zoom 1024 a mile is 0.0444, and 5 miles draw
    // 0.22.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(map_scale_bar_miles(1.25f, c.zoom, c.latitude), c.miles) << c.zoom << " at " << c.latitude;
    // The cosine of 89.9 degrees is about 0.0017 and is held at 0.01, which keeps the division
    // bounded at the pole. A mile is then 60 / 216 = 0.278 units.
    EXPECT_FLOAT_EQ(map_units_per_mile(1.25f, 64, 89.9f), 0.75f * 1.25f * 64 / (0.01f * 21600)) << "near the pole c = 0.01";

    // The bar lies along x: its miles span the map as far as the same miles of longitude do.
    MapView v;
    for (const float zoom : {1.0f, 45.0f, 1440.0f, 20000.0f})
        for (const float latitude : {0.0f, 45.0f, 60.0f}) {
            v.zoom = zoom;
            v.centre_lon = 7, v.centre_lat = latitude;
            // Called after zoom and centre are set, so the scales it leaves belong to this pass.
            // The view is reused across both loops.
            map_view_place(v, -0.85f, -0.78f, 0.4f, 0.78f);
            const float miles = map_scale_bar_miles(1.25f, zoom, latitude);
            float x1, y1, x2, y2;
            map_geo_to_window(v, 7, latitude, x1, y1);
            // A degree of longitude is 60 miles times the cosine of the latitude, so at 60 degrees
            // one mile is 1/30 of a degree. The division turns degrees into the radians std::cos
            // takes.
            map_geo_to_window(v, 7 + miles / (60 * std::cos(latitude / kDegreesPerRadian)), latitude, x2, y2);
            // The tolerance is a share of the span, because bar lengths differ widely between
            // these zooms.
            EXPECT_NEAR(map_units_per_mile(1.25f, zoom, latitude) * miles, x2 - x1, 1e-4f * (x2 - x1))
                << zoom << " at " << latitude;
        }
}

TEST(MapScale, MeasureBetweenKnownPoints) {
    MapView v;
    v.zoom = 2000;
    map_view_place(v, -0.85f, -0.78f, 0.4f, 0.78f);
    struct Case {
        float lon1, lat1, lon2, lat2, miles, bearing;
    };
    const Case cases[] = {
        {0, 0, 0, 0.5f, 30, 0},              // half a degree north: 30 NM
        {10, 47, 10.5f, 47, 20.46f, 90},     // east at 47 N: cos 47 x 30
        {0, 0, -0.2f, -0.2f, 16.97f, 225},   // south-west
        {0, 0, 0, 2, 120.0f, 0},            // past 60 NM: the great circle
    };
    for (const Case& c : cases) {
        // The view is centred on the first point, so the latitude that shortens a degree of
        // longitude is that point's: at 47 N half a degree east is 0.682 x 30 = 20.46 miles.
        v.centre_lon = c.lon1, v.centre_lat = c.lat1;
        float cx, cy, xp, yp, miles = 0, bearing = 0;
        map_geo_to_window(v, c.lon1, c.lat1, cx, cy);
        map_geo_to_window(v, c.lon2, c.lat2, xp, yp);
        // Both ends go in twice, as window points and as degrees, and the two forms must describe
        // the same places. That is why they are converted with this very view.
        map_measure(v, cx, cy, c.lon1, c.lat1, xp, yp, c.lon2, c.lat2, miles, bearing);
        EXPECT_NEAR(miles, c.miles, 0.1f) << c.lon2 << " " << c.lat2;
        EXPECT_NEAR(bearing, c.bearing, 0.01f) << c.lon2 << " " << c.lat2;
    }
}

// A scenery's own lists read by the overview pick, hostile: each bad line is
// logged and skipped or ends the list, the counts stay within the window's
// tables, and every kept entry is finite with its text ended in its slot.
TEST(MapLists, HostileLocationsAndTitlesAreSkippedWithALogLine) {
    app().log_path = nullptr;
    std::string many_points, many_titles;
    // Each line is valid and only their number is too large, so the lists must stop at
    // kMapListSize without logging anything.
    for (int i = 0; i < 10000; ++i) many_points += "7.1 45.1 0.5\n", many_titles += "7.1 45.1 Holm Isle\n";
    const std::string long_title = "7 45 " + std::string(200, 'x') + "\n";
    struct Case {
        const char* name;
        std::string locations, titles;
        int points, labels;
        bool logged;
    };
    // The two lists treat a bad line differently. A bad location ends its list, so the good "7 45
    // 1" after it is not read and 0 points remain. A bad title is only skipped, and the good one
    // after it is kept.
    const Case cases[] = {
        {"garbage", "\x01\xff abc 1 2\n7 45 1\n", "\x01\xff abc\n7 45 Brannock\n", 0, 1, true},
        {"ten thousand lines", many_points, many_titles, kMapListSize, kMapListSize, false},
        {"not a number", "nan 45 1\n7 45 1\n", "nan 45 Foo\n7 nan Bar\n7 45 Baz\n", 0, 1, true},
        {"infinite", "7 inf 1\n", "-inf 45 Foo\n", 0, 0, true},
        {"no final newline", "7 45 1.0", "7 45 Last", 1, 1, false},
        {"long titles are cut", "", long_title, 0, 1, false},
        {"empty", "", "", 0, 0, false},
    };
    // One state serves all cases, so each read has to start its counts afresh. "empty" comes last
    // and would otherwise still show the title of the case before it.
    auto m = std::make_unique<MapViewState>();
    for (const Case& c : cases) {
        TempFolder folder("quorlan_map_lists_");
        write_text("scenery/bad/locations.txt", c.locations);
        write_text("scenery/bad/titles.txt", c.titles);
        // The log goes on growing over the cases, so its length is taken before the read and only
        // growth counts as a logged line.
        const size_t log_before = app().log.length();
        map_read_scenery_lists(*m, "bad");
        EXPECT_EQ(m->location_count, c.points) << c.name;
        EXPECT_EQ(m->title_count, c.labels) << c.name;
        EXPECT_EQ(app().log.length() > log_before, c.logged) << c.name;
        for (int i = 0; i < m->location_count; ++i)
            EXPECT_TRUE(std::isfinite(m->locations[i].longitude) && std::isfinite(m->locations[i].latitude) &&
                        std::isfinite(m->locations[i].heading))
                << c.name;
        for (int i = 0; i < m->title_count; ++i) {
            // Searches only within the slot's own size. A string function would run past a text
            // that had lost its terminator, the very thing being checked.
            ASSERT_NE(std::memchr(m->titles[i].text, 0, sizeof m->titles[i].text), nullptr) << c.name;
            EXPECT_TRUE(std::isfinite(m->titles[i].longitude) && std::isfinite(m->titles[i].latitude)) << c.name;
        }
    }
}

// A session that counts the waypoint records it sends.
struct CountingNet : NetSession {
    int waypoints = 0;
    void net_send_waypoints() override { ++waypoints; }
};

class MapWindow : public testing::Test {
protected:
    void SetUp() override {
        neighbours().land = &land_;
        neighbours().net = &net_;
        app().log_path = nullptr;
        // The map's state is shared by the whole program and outlives a window, so each test
        // resets it before the window is built over it.
        map_view_state() = MapViewState{};
        // The kind of the root matters when the window is closed and opened again: the title test
        // changes it to the menu bar to have the hidden window shown instead.
        root_.kind = kGuiPlainPanel;
        root_.gui_open_window(map_window_proc);
        window_ = root_.gui_find_window(map_window_proc);
    }
    TempFolder folder_{"quorlan_map_window_"};
    FreshRun fresh_run_;  // no scenery's name left by an earlier test
    NeighboursScope scope_;
    FlatLand land_;
    CountingNet net_;
    // Members are destroyed in reverse order, so the window tree goes before the land and the
    // session that the neighbours point to, and the neighbours' scope ends after those.
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
};

TEST_F(MapWindow, BuildsItsControlsAndClosingSendsEditedRoutesOnce) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    for (const char* caption : {"in", "out", "pos", "mov", "photo", "msr", "edit", "goto", "add", "del", "set", "loc",
                                "ttl", "scn", "Marine", "Topo", "Path", "Objects"})
        EXPECT_NE(control_with_text(w, caption), nullptr) << caption;
    for (const char* toggle : {"mov", "photo", "msr", "edit"}) EXPECT_TRUE(control_with_text(w, toggle)->toggles) << toggle;
    EXPECT_FALSE(control_with_text(w, "goto")->toggles);
    const GuiControl* pad = w.gui_find_control(kGuiPad);
    ASSERT_NE(pad, nullptr);
    // The view takes its size from the pad as the window laid it out, not from fixed numbers, so a
    // point on the pad and a point on the map agree.
    EXPECT_FLOAT_EQ(map_view_state().view.half_w, (pad->x2 - pad->x1) / 2);

    w.gui_send(kGuiUpdate);
    EXPECT_STREQ(map_view_state().known_scenery, "") << "the first update takes the scenery (none)";

    tick(w, "Objects");
    EXPECT_TRUE(map_view_state().objects);
    tick(w, "Marine");
    EXPECT_TRUE(map_view_state().marine);
    EXPECT_TRUE(map_view_state().topo) << "the marine chart turns Topo on";
    EXPECT_TRUE(control_with_text(w, "photo")->on);

    // "in" from 900000 stops at the limit.
    map_view_state().view.zoom = 900000;
    press(w, control_with_text(w, "in"));
    EXPECT_FLOAT_EQ(map_view_state().view.zoom, kMapZoomMax);

    map_view_state().waypoints_changed = true;
    // Closing twice shows that the first close uses up the pending change. The second finds
    // nothing left to send, so the count stays at 1.
    w.gui_send(kGuiClose);
    w.gui_send(kGuiClose);
    EXPECT_EQ(net_.waypoints, 1);
}

// The title names the scenery the world holds now, both while the map is up
// and when a hidden map is shown again, not the one it was built over.
TEST_F(MapWindow, TheTitleFollowsTheSceneryWhileOpenAndWhenShownAgain) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    const GuiControl* bar = w.gui_find_control(kGuiTitleBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->text, "Map of empty scenery area");

    SceneProxy& hub = scene_proxy();
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "oldvale");
    // The name and the loaded flag are set together, and the title is expected to follow only
    // after the update message below.
    hub.scenery_loaded = 1;
    w.gui_send(kGuiUpdate);
    EXPECT_STREQ(bar->text, "Map of the oldvale scenery");

    w.gui_close();
    // The scenery changes while the window is hidden and no update is sent, so showing it again
    // must refresh the title by itself.
    std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "newvale");
    root_.kind = kGuiMenuBar;  // in flight a hidden window is shown again
    root_.gui_open_window(map_window_proc);
    // The same address proves the window was kept, which is also what makes w and bar still valid
    // for the check after it.
    ASSERT_EQ(root_.gui_find_window(map_window_proc), &w) << "shown again, not rebuilt";
    EXPECT_STREQ(bar->text, "Map of the newvale scenery");
}

TEST_F(MapWindow, AddingAPlaceWithoutASceneryIsRefused) {
    ASSERT_NE(window_, nullptr);
    GuiWindow& w = *window_;
    press(w, control_with_text(w, "loc"));
    EXPECT_STREQ(overlay().message_box_text, "No scenery loaded, cannot add location");
    press(w, control_with_text(w, "ttl"));
    EXPECT_STREQ(overlay().message_box_text, "No scenery loaded, cannot add title");
    // Moving needs no scenery, so this button asks for confirmation where the two before it
    // refuse. Each press overwrites the shared message text.
    press(w, control_with_text(w, "goto"));
    EXPECT_STREQ(overlay().message_box_text, "OK to move to this point");
    EXPECT_EQ(overlay().message_box_check, 1);
}

}  // namespace

// The flat land with placed objects, all marked as crosses of four vertices.
struct BusyLand : FlatLand {
    int32_t objects = 0;
    int32_t land_map_object_count() const override { return objects; }
    bool land_map_object(int32_t i, float& lon, float& lat, MapObjectKind& kind) const override {
        // A grid 40 wide with 0.0002 degrees between marks, close around the view's centre. Object
        // 599 is column 39, row 14, at longitude 0.0038 and latitude 0.0008.
        lon = 0.0002f * float(i % 40) - 0.004f, lat = 0.0002f * float(i / 40) - 0.002f;
        kind = MapObjectKind::other;
        return true;
    }
};

// Draws by layer on the null device: the object marks go in 1024-vertex
// batches flushed above 1016, so 600 crosses (2400 vertices) take three
// draws; 23 routes of 64 waypoints and the vehicles take a few batches, not one
// draw a mark.
TEST(MapDraw, MarksAreBatchedPerLayer) {
    NeighboursScope scope;
    app().log_path = nullptr;
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "map", 0, 0, 640, 480));
    RenderAdapter adapter(RenderBackendKind::null);
    std::unique_ptr<RenderDevice> device = adapter.create_device(&window, PresentParameters{});
    ASSERT_TRUE(device);
    Overlay2D& o = overlay();
    // The overlay is shared and the device dies with this test, so the former pointer is kept here
    // and put back at the end.
    RenderDevice* saved = o.device;
    o.device = device.get();
    BusyLand land;
    neighbours().land = &land;
    map_view_state() = MapViewState{};
    GuiWindow root;
    root.kind = kGuiPlainPanel;
    root.gui_open_window(map_window_proc);
    GuiWindow* w = root.gui_find_window(map_window_proc);
    ASSERT_NE(w, nullptr);
    MapSources s = map_sources(land, nullptr, 0);
    s.scenery_loaded = true;
    MapViewState& m = map_view_state();
    m.view.centre_lon = m.view.centre_lat = 0;
    m.view.zoom = 20000;
    map_view_rescale(m.view);
    m.world_view = false;
    // Counters are reset for each call, so the answer belongs to one drawing of the map. The
    // sources are captured by reference, so the later call sees the vehicles assigned to s in
    // between.
    auto draws = [&](bool objects) {
        m.objects = objects;
        device->reset_stats();
        map_window_draw(*w, s);
        return device->stats().draws;
    };
    land.objects = 600;
    // A batch passes 1016 at its 255th cross, with 1020 vertices. Two such batches hold 510
    // crosses, and the last 90 go out in a third draw.
    EXPECT_EQ(draws(true) - draws(false), 3u) << "2400 vertices in batches flushed above 1016";
    std::vector<std::unique_ptr<Parked>> parked;
    // The table keeps plain pointers, so each vehicle is allocated on its own and stays in place
    // while the parked list grows.
    std::vector<Vehicle*> table;
    for (int i = 0; i < 23; ++i) {
        parked.push_back(std::make_unique<Parked>(0.0001f * float(i), 0));
        Parked& v = *parked.back();
        v.waypoints.count = kVehicleWaypoints;
        for (int k = 0; k < kVehicleWaypoints; ++k) {
            v.waypoints.longitude[k] = 0.0001f * float(k);
            v.waypoints.latitude[k] = 0.0001f * float(i);
        }
        table.push_back(&v);
    }
    // Measured before s is replaced, so it counts the map without vehicles. The 600 objects still
    // exist but are switched off.
    const uint64_t empty = draws(false);
    s = map_sources(land, table.data(), 23);
    // The sources were built anew for the vehicles, so the loaded flag set on the earlier ones has
    // to be set again.
    s.scenery_loaded = true;
    EXPECT_LT(draws(false) - empty, 20u) << "1472 waypoint marks and 23 vehicles";
    o.device = saved;
}
