// Geographic conversions over a scenery's grid and over the flat earth.
#include "land_fixture.h"

// Checks conversions between longitude and latitude, scenery metres and scene coordinates in both
// modes the land code has. With a geographic scenery active, the grid's bounds and cell size set
// on the land object place a point; without one, the proxy's reference longitude and latitude do.
// Each test picks the mode through the proxy's flag before converting.
class GeoConversions : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        land->columns = 200, land->rows = 100;
        land->cell_size = 50;
        land->west = 10, land->east = 10.1414f, land->south = 45, land->north = 45.045f;
        SceneProxy& p = scene_proxy();
        p.origin_offset[0] = 4000, p.origin_offset[1] = 500, p.origin_offset[2] = -1000;
        p.origin_longitude = 10.05f, p.origin_latitude = 45.02f;
    }
};

TEST_F(GeoConversions, RoundTripsWithAndWithoutAScenery) {
    // The last point lies west and south of the grid, so positions outside it must convert back
    // unclamped.
    const float points[][2] = {{10.01f, 45.001f}, {10.07f, 45.02f}, {10.14f, 45.044f}, {9.9f, 44.9f}};
    for (uint8_t active : {1, 0}) {
        scene_proxy().geographic_scenery = active;
        for (const auto& q : points) {
            float x = 0, z = 0, lon = 0, lat = 0;
            land->land_geo_to_scene(q[0], q[1], x, z);
            land->land_scene_to_geo(lon, lat, x, z);
            // Floats near 45 are about 4e-6 degrees apart, so the tolerance allows only a few
            // steps of rounding.
            EXPECT_NEAR(lon, q[0], 2e-5f) << int(active);
            EXPECT_NEAR(lat, q[1], 2e-5f) << int(active);
        }
    }
}

TEST_F(GeoConversions, GridAndFlatEarthPlaceTheSamePointApart) {
    scene_proxy().geographic_scenery = 1;
    float x = 0, z = 0;
    // The central meridian lies at half the columns at every latitude.
    for (float lat : {45.0f, 45.02f, 45.04f}) {
        // 10.0707 is midway between the west and east edges, hence column 100 of 200.
        land->land_geo_to_scenery_metres(10.0707f, lat, x, z);
        EXPECT_NEAR(x, 100 * 50, 1e-2f);
    }
    land->land_geo_to_scene(10.0707f, 45.0225f, x, z);
    EXPECT_NEAR(x, 5000 - 4000, 1e-2f) << "the floating origin is subtracted";
    // Latitude 45.0225 is row 50 of 100, and subtracting the origin's -1000 adds 1000. One float
    // step of latitude is already about 0.4 m here, hence the wide tolerance.
    EXPECT_NEAR(z, 50 * 50 + 1000, 0.5f);

    scene_proxy().geographic_scenery = 0;
    land->land_geo_to_scene(10.05f, 45.02f, x, z);
    EXPECT_EQ(x, 0) << "the reference point is the scene origin";
    EXPECT_EQ(z, 0);
    // The -1 values are sentinels that show whether a refused conversion wrote to its outputs.
    float lon = -1, lat = -1;
    EXPECT_FALSE(land->land_scenery_metres_to_geo(lon, lat, 100, 100));
    EXPECT_EQ(lon, -1) << "outputs untouched";
    land->land_geo_to_scenery_metres(1.0f, 0, x, z);
    EXPECT_NEAR(x, kGeoEarthRadius / kDegreesPerRadian, 1) << "about longitude 0";
}

TEST_F(GeoConversions, ThePoleGivesFiniteLongitudes) {
    scene_proxy().geographic_scenery = 0;
    // The cosine of the latitude all but vanishes at 90 degrees, so an unguarded division by it
    // could blow up the longitude.
    scene_proxy().origin_latitude = 90;
    float lon = 0, lat = 0;
    land->land_scene_to_geo(lon, lat, 100, 0);
    EXPECT_TRUE(std::isfinite(lon));
}
