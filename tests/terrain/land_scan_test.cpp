// The scenery folders: the scan, the importer's offers and the choice of the
// scenery under the camera.
#include "app/neighbours.h"
#include "land_fixture.h"

namespace {

// Counts the importer's offers.
struct CountingImporter : SceneryEditor {
    // One entry for each offer, in the order the scan made them: the folder, then the value passed
    // as `old`.
    std::vector<std::pair<std::string, int>> asked;
    // Answers false every time, so no import takes place and the scan goes on with the folders as
    // the test wrote them.
    bool editor_ask_import_scenery(const char* folder, int old) override {
        asked.emplace_back(folder, old);
        return false;
    }
};

// Bounds in degrees. Rows and columns keep the default 8 x 8, so one grid of 64 heights fits
// whatever extent is asked for.
TestHeader bounds(float w, float s, float e, float n) {
    TestHeader h;
    h.west = w, h.south = s, h.east = e, h.north = n;
    return h;
}

}  // namespace

class LandScan : public LandTest {
protected:
    // The base goes first, since it creates the land and resets the hub.
    void SetUp() override {
        LandTest::SetUp();
        // Three nested sceneries, two of equal extent, and a shared class table.
        for (const auto& [name, h] : {std::pair{"world", bounds(0, 30, 40, 60)}, {"region", bounds(10, 40, 20, 50)},
                                      {"island", bounds(12, 42, 14, 44)}, {"twinb", bounds(30, 40, 32, 42)},
                                      {"twina", bounds(30, 40, 32, 42)}})
            write_scenery(name, h, flat_grid(h, 10));
        // The one row spans heights -1000 to 9000, so the 10 that fills each grid falls inside it.
        write_text("common/scenery.txt", scenery_txt({"-1000 9000 0 100 1 none.jpg"}));
        neighbours().editor = &importer;
    }
    // The importer is a member of the fixture and dies with it, so the global pointer to it has to
    // be put back before the test ends.
    void TearDown() override {
        neighbours().editor = absent_neighbours().editor;
        LandTest::TearDown();
    }
    CountingImporter importer;
};

TEST_F(LandScan, ListsFoldersWithAnElevationPairLargestFirst) {
    write_text("scenery/oldstyle/scenery.ini", "old");
    write_text("scenery/both/scenery.cfg", "old");
    write_scenery("both", bounds(1, 1, 2, 2), flat_grid(TestHeader{}, 0));
    // This folder holds neither an elevation pair nor an older scenery file, and must show up
    // neither in the list nor among the offers.
    write_text("scenery/" + std::string(40, 'x') + "/a.txt", "");
    land->land_scan_sceneries();
    std::vector<std::string> names;
    for (int i = 0; i < land->scenery_count; ++i) names.push_back(land->sceneries[i].name);
    // Sizes in square degrees: world 40 x 30 = 1200, region 100, island and both twins 4, "both"
    // 1. The three equal ones come in order of name, although twinb was written before twina.
    EXPECT_EQ(names, (std::vector<std::string>{"world", "region", "island", "twina", "twinb", "both"}));
    EXPECT_FLOAT_EQ(land->sceneries[1].west, 10);
    EXPECT_FLOAT_EQ(land->sceneries[1].north, 50);
    // "both" is offered even though its elevation pair already gets it listed; "oldstyle" is
    // offered and, the answer being false, left out.
    EXPECT_EQ(importer.asked, (std::vector<std::pair<std::string, int>>{{"both", 1}, {"oldstyle", 0}}));
    EXPECT_NE(log_text().find("Scenery folder skipped"), std::string::npos);
    EXPECT_NE(log_text().find("Scenery oldstyle left out: it has no elevation pair"), std::string::npos);
}

// A scenery the scan cannot use is left out with one line saying why,
// instead of being listed with bounds no camera is ever inside.
TEST_F(LandScan, SceneriesWithoutAnElevationPairOrBoundsAreLeftOutWithTheirReason) {
    struct Case {
        const char* name;
        const char* header;  // null: no header
        bool bin;
        const char* line;
    };
    // The last header does name its four bounds, but west equals east and south equals north, so
    // they enclose nothing.
    const Case cases[] = {
        {"nobin", "file_title = x\n", false, "Scenery nobin left out: it has no elevation pair"},
        {"nohdr", nullptr, true, "Scenery nohdr left out: it has no elevation pair"},
        {"junkhdr", "\x01\x02 junk", true, "Scenery junkhdr left out: its header gives no bounds"},
        {"flathdr", "a\nb\nc\nleft_map_x = 5\nlower_map_y = 5\nright_map_x = 5\nupper_map_y = 5\n", true,
         "Scenery flathdr left out: its header gives no bounds"},
    };
    for (const Case& c : cases) {
        if (c.header) write_text(std::string("scenery/") + c.name + "/" + c.name + ".hdr", c.header);
        if (c.bin) write_text(std::string("scenery/") + c.name + "/" + c.name + ".bin", "\0\0");
    }
    // Cleared so that the lines found below can only come from this scan.
    app().log.clear();
    land->land_scan_sceneries();
    for (int i = 0; i < land->scenery_count; ++i)
        for (const Case& c : cases) EXPECT_STRNE(land->sceneries[i].name, c.name);
    for (const Case& c : cases) EXPECT_NE(log_text().find(c.line), std::string::npos) << c.name << "\n" << log_text();
    // The five sceneries written by SetUp.
    EXPECT_EQ(land->scenery_count, 5) << "the good ones stay listed";
}

TEST_F(LandScan, CameraPositionsChooseTheSmallestSceneryAround) {
    app().use_scn_scan = 1;
    land->land_scan_sceneries();
    struct Case {
        float lon, lat;
        const char* chosen;  // "" none
    };
    // A bound itself counts as outside: longitude 12 is the island's western edge, so the region
    // is chosen, and longitude 0 is the world's, so nothing is. At 31, 41 the twins tie and the
    // one listed first wins. The second visit to the island follows a leg with no scenery, so it
    // is chosen afresh from the unloaded state.
    const Case cases[] = {
        {30, 50, "world"},  {15, 45, "region"}, {13, 43, "island"}, {12, 43, "region"},
        {31, 41, "twina"},  {50, 50, ""},       {13, 43, "island"}, {0, 45, ""},
    };
    // Away from the scene's origin on both axes, so the conversion back to degrees below also
    // tests the offset and not just the origin.
    place_camera(120, 300, -80);
    for (const Case& c : cases) {
        SceneProxy& p = scene_proxy();
        p.camera_longitude = c.lon, p.camera_latitude = c.lat;
        land->land_select_scenery_at_camera();
        EXPECT_STREQ(p.scenery_name, c.chosen) << c.lon << "," << c.lat;
        EXPECT_EQ(p.scenery_loaded != 0, c.chosen[0] != 0);
        // With no scenery chosen there is no geographic frame to convert through.
        if (!c.chosen[0]) continue;
        float lon = 0, lat = 0;
        land->land_scene_to_geo(lon, lat, 120, -80);
        EXPECT_NEAR(lon, c.lon, 1e-3f) << "the camera keeps its place";
        EXPECT_NEAR(lat, c.lat, 1e-3f);
    }
}

TEST_F(LandScan, WithoutTheScanTheCurrentSceneryHolds) {
    app().use_scn_scan = 0;
    // The list still has to be filled here, as the choice is made from it even with the setting
    // off.
    land->land_scan_sceneries();
    SceneProxy& p = scene_proxy();
    p.camera_longitude = 15, p.camera_latitude = 45;
    land->land_select_scenery_at_camera();
    ASSERT_STREQ(p.scenery_name, "region");
    // This point lies in both the region and the island. The region still holds the camera, so it
    // stays.
    p.camera_longitude = 13, p.camera_latitude = 43;
    land->land_select_scenery_at_camera();
    EXPECT_STREQ(p.scenery_name, "region") << "no switch into the nested island";
    // Once the camera is out of the region a new choice is made, and of the listed sceneries only
    // the world contains 20, 45.
    p.camera_longitude = 20, p.camera_latitude = 45;  // on the region's eastern bound: outside it
    land->land_select_scenery_at_camera();
    EXPECT_STREQ(p.scenery_name, "world");
}
