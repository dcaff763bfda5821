// Object lists: one line at a time, the nested placement by name, and whole
// folders of lists with includes, thinning, runways and map lights.
#include <chrono>
#include <cmath>

#include "land_fixture.h"

#include "app/scene_frame.h"
#include "platform/stop_request.h"

namespace {

// Checks how lines of text become records in the land's table. The first two tests call the line
// parser and the nested transform directly on one entry. The others, but for the last, write small
// lists under scenery/isle or feed them through a list source, have the land read them, and look
// at the records, runways, locations, map lights and log lines that result. Included lists are
// placed through their include line, so a record's place depends on the lines above it in the
// chain. Tests that repeat a load clear the table before the next one.
constexpr float kQuarter = 1.5707964f;

struct LineCase {
    const char* line;
    ObjectLine kind;
    const char* name;  // for entries
    bool imported;
};

TEST(ObjectListLine, KindsNamesAndNumbers) {
    // In these cases a line that is empty or starts with a slash, digit or tab is a comment. Plain
    // names are put in lower case while tagged ones keep theirs. A missing or unreadable number
    // makes a line malformed; nan, a huge number, a double dot or a drive colon makes it refused.
    const LineCase cases[] = {
        {"", ObjectLine::comment, "", false},
        {"// Imported Scenery - objects are placed above water", ObjectLine::comment, "", true},
        {"12 house.x 1 2 3 4 5 6 7", ObjectLine::comment, "", false},
        {"\thouse.x 1 2 3 4 5 6 7", ObjectLine::comment, "", false},
        {"House.X\t8.5\t47.2\t0\t1.57\t1\t1\t1", ObjectLine::entry, "house.x", false},
        {"[DecalRed] 1 2 3 4 255 0 0 trailing words", ObjectLine::entry, "[DecalRed]", false},
        {"[Fire]Tower.x 1 2 3 4 5 6 7", ObjectLine::entry, "[Fire]Tower.x", false},
        {"house.x 1 2 3 4 5 6", ObjectLine::malformed, "", false},
        {"house.x 1 2 3 4 5 6 x7", ObjectLine::malformed, "", false},
        {"house.x 1 2 nan 4 5 6 7", ObjectLine::refused, "", false},
        {"house.x 1 2 1e30 4 5 6 7", ObjectLine::refused, "", false},
        {"a..b.x 1 2 3 4 5 6 7", ObjectLine::refused, "", false},
        {"C:evil.txt 1 2 3 4 5 6 7", ObjectLine::refused, "", false},
    };
    for (const LineCase& c : cases) {
        ObjectEntry e;
        bool imported = false;
        EXPECT_EQ(parse_object_line(c.line, std::strlen(c.line), e, imported), c.kind) << c.line;
        EXPECT_EQ(imported, c.imported) << c.line;
        if (c.kind == ObjectLine::entry) {
            EXPECT_STREQ(e.name, c.name) << c.line;
        }
    }
    // The length is given because the literal holds a zero byte, at which the plain constructor
    // would stop. Only two numbers stand before that byte, and those after it do not make up the
    // seven.
    const std::string nul("house.x 1 2\0 3 4 5 6 7", 23);
    ObjectEntry e;
    bool imported = false;
    EXPECT_EQ(parse_object_line(nul.data(), nul.size(), e, imported), ObjectLine::malformed);
    // The name is 62 characters and loses its .x in the cut, yet the numbers are looked for after
    // the whole word, not after the 39 kept.
    const std::string long_name = std::string(60, 'a') + ".x 1 2 3 4 5 6 7";
    ASSERT_EQ(parse_object_line(long_name.data(), long_name.size(), e, imported), ObjectLine::entry);
    EXPECT_EQ(std::string(e.name), std::string(39, 'a')) << "cut to 39 characters";
    EXPECT_FLOAT_EQ(e.v[6], 7) << "the numbers after a long name are still read";
}

struct NestedCase {
    const char* name;
    float v[kObjectValues];  // after the transform
};

TEST(ObjectListLine, NestedTransformByName) {
    // Included at (100, 200), 5 m up, turned a quarter, scales 2, 3, 4; the
    // entry at (10, 0), 1 m up, 0.5 rad, values 1, 1, 1.
    const float p[kObjectValues] = {100, 200, 5, kQuarter, 2, 3, 4};
    // The place is the same in each row: 10 m east doubled to 20 and turned a quarter to north, so
    // (100, 200) becomes (100, 220). The height is 1 * 3 + 5 = 8, except for [LightArray]. What
    // differs by name is whether the yaw adds the quarter, takes it off or stays, and which of the
    // last three values follow the scales 2, 3 and 4.
    const NestedCase cases[] = {
        {"[Thermal]", {100, 220, 8, 0.5f, 1, 1, 1}},
        {"[PathRed]", {100, 220, 8, 0.5f + kQuarter, 2, 3, 4}},
        {"[LightArray]", {100, 220, 16, 0.5f, 1, 1, 1}},
        {"[DecalRed]", {100, 220, 8, 0.5f, 1, 1, 1}},
        {"tree_array.dds", {100, 220, 8, 0.5f, 2, 3, 4}},
        {"sign_decal.dds", {100, 220, 8, 0.5f, 2, 3, 1}},
        {"runway_road.dds", {100, 220, 8, 0.5f - kQuarter, 2, 3, 4}},
        {"road.dds", {100, 220, 8, 0.5f + kQuarter, 2, 3, 1}},
        {"farm_group.x", {100, 220, 8, 0.5f - kQuarter, 2, 3, 4}},
        {"mill_anim.x", {100, 220, 8, 0.5f - kQuarter, 2, 1, 1}},
        {"house.x", {100, 220, 8, 0.5f - kQuarter, 2, 3, 4}},
    };
    for (const NestedCase& c : cases) {
        ObjectEntry e;
        std::snprintf(e.name, sizeof e.name, "%s", c.name);
        const float in[kObjectValues] = {10, 0, 1, 0.5f, 1, 1, 1};
        std::memcpy(e.v, in, sizeof in);
        transform_nested_entry(e, p);
        for (int i = 0; i < kObjectValues; ++i) EXPECT_NEAR(e.v[i], c.v[i], 1e-4f) << c.name << " v[" << i << "]";
    }
}

class ObjectListFiles : public LandTest {
protected:
    // The name must match the folder that list() writes to. A density of 1 keeps all automatic
    // objects, so a test that wants thinning lowers it.
    void SetUp() override {
        LandTest::SetUp();
        std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "isle");
        scene_proxy().objects_density = 1;
    }
    static void list(const std::string& file, const std::string& text) { write_text("scenery/isle/" + file, text); }

    // Gives the first record of that name, so repeated names such as loop.x have to be counted
    // separately. The pointer goes into the table, so it should not be kept across a clear.
    const SceneryObjectRecord* find(const char* name) const {
        for (int32_t i = 0; i < land->record_count; ++i)
            if (std::strcmp(land->records[size_t(i)].name, name) == 0) return &land->records[size_t(i)];
        return nullptr;
    }

    // A missing record ends this helper but not the test that called it, since ASSERT_NE returns
    // from the enclosing function alone.
    void expect_at(const char* name, double lon, double lat) const {
        const SceneryObjectRecord* r = find(name);
        ASSERT_NE(r, nullptr) << name;
        float x = 0, z = 0;
        land->land_precise_geo_to_scenery_metres(lon, lat, x, z);
        EXPECT_NEAR(r->v[0], x, 0.05f) << name;
        EXPECT_NEAR(r->v[1], z, 0.05f) << name;
    }
};

TEST_F(ObjectListFiles, IncludesPlaceTheirEntries) {
    list("objects.txt",
         "// user objects\n"
         "House.x\t8.5\t47.2\t0\t1.57\t1\t1\t1\n"
         "group1.txt\t8.5\t47.2\t0\t1.57\t2\t1\t1\n"
         "shed.x\t8.6\t47.3\t0\t0\t1\t1\t1\n");
    // hut.x is placed in metres from the include line, while abs_far.txt inside the same list
    // turns back to degrees. near.txt, included from there, is relative again.
    list("group1.txt", "hut.x 10 0 0 0 1 1 1\nabs_far.txt 0 0 0 0 1 1 1\n");
    list("abs_far.txt", "tower.x 9 48 0 0 1 1 1\nnear.txt 9 48 0 0 1 1 1\n");
    list("near.txt", "kiosk.x 0 30 0 0 1 1 1\n");
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    EXPECT_EQ(land->record_count, 5) << "include lines are not records";

    const SceneryObjectRecord* house = find("house.x");
    ASSERT_NE(house, nullptr);
    EXPECT_FLOAT_EQ(house->geo_lon, 8.5f);
    EXPECT_FLOAT_EQ(house->v[3], 1.57f);
    expect_at("house.x", 8.5, 47.2);

    const SceneryObjectRecord* hut = find("hut.x");
    ASSERT_NE(hut, nullptr);
    EXPECT_NEAR(hut->v[0], house->v[0], 0.1f);
    EXPECT_NEAR(hut->v[1], house->v[1] + 20, 0.1f) << "scaled by 2, turned from east towards north";
    // A model's yaw turns against the list's, so 0 becomes -1.57.
    EXPECT_NEAR(hut->v[3], -1.57f, 1e-5f);
    EXPECT_FLOAT_EQ(hut->v[4], 2);

    expect_at("tower.x", 9, 48);  // abs_ read as geographic from inside a nested file
    const SceneryObjectRecord* tower = find("tower.x");
    const SceneryObjectRecord* kiosk = find("kiosk.x");
    ASSERT_NE(kiosk, nullptr);
    EXPECT_NEAR(kiosk->v[1], tower->v[1] + 30, 0.1f) << "a relative include inside it starts at depth 1 again";
    // The shed stands after the include line, so its place shows that the top list is back to
    // plain degrees once a nested list ends.
    expect_at("shed.x", 8.6, 47.3);
}

TEST_F(ObjectListFiles, DepthCyclesAndUnsafeIncludes) {
    // d1 .. d7 below the top list: the seventh nested file is not read.
    list("objects.txt", "d1.txt 8 47 0 0 1 1 1\nabs_loop.txt 0 0 0 0 1 1 1\nsub..txt 0 0 0 0 1 1 1\n");
    for (int i = 1; i <= 7; ++i)
        list("d" + std::to_string(i) + ".txt",
             "obj" + std::to_string(i) + ".x 0 0 0 0 1 1 1\nd" + std::to_string(i + 1) + ".txt 0 0 0 0 1 1 1\n");
    // The include of itself would go on without end: an abs_ file starts at depth 0 again, so the
    // depth limit cannot stop it and a check on files being read must.
    list("abs_loop.txt", "loop.x 8 47 0 0 1 1 1\nabs_loop.txt 0 0 0 0 1 1 1\n");
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    EXPECT_NE(find("obj6.x"), nullptr);
    EXPECT_EQ(find("obj7.x"), nullptr) << "depth 7 is not read";
    int loops = 0;
    for (int32_t i = 0; i < land->record_count; ++i) loops += std::strcmp(land->records[size_t(i)].name, "loop.x") == 0;
    EXPECT_EQ(loops, 1) << "an abs_ file including itself is read once";
    EXPECT_NE(log_text().find("abs_loop.txt is already being read"), std::string::npos);
    EXPECT_NE(log_text().find("Object name refused: sub..txt"), std::string::npos);
    EXPECT_FALSE(land->land_read_object_list("missing.txt", 0, 0));
}

// 2,520 bytes of lists whose includes fan out twenty ways six times ask for
// 64 million file reads. The load stops at its budget with one line, in
// moments, keeping the objects it read; "abs_" includes, which start again at
// depth 0, are held by the same budget.
TEST_F(ObjectListFiles, IncludeFanOutStopsAtTheLoadsBudget) {
    const std::string names = "abcdefg";
    for (const std::string prefix : {"i", "abs_i"}) {
        SCOPED_TRACE(prefix);
        std::string top;
        for (int i = 0; i < 20; ++i) top += prefix + "a.txt 8 47 0 0 1 1 1\n";
        list("objects.txt", "kept.x 8 47 0 0 1 1 1\n" + top);
        // Each of a to f includes the next letter twenty times. Plain includes stop short of the
        // seventh nested file, so the reads would end at f with 20 to the sixth, 64 million.
        for (size_t k = 0; k + 1 < names.size(); ++k) {
            std::string text;
            for (int i = 0; i < 20; ++i) text += prefix + names[k + 1] + ".txt 0 0 0 0 1 1 1\n";
            list(prefix + names[k] + ".txt", text);
        }
        list(prefix + "g.txt", "");
        land->land_clear_object_table();
        // Both rounds look for exactly one stop line, so the first round's must be gone.
        app().log.clear();
        const auto start = std::chrono::steady_clock::now();
        land->land_read_object_lists();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 30.0);
        EXPECT_NE(find("kept.x"), nullptr);
        const std::string log = log_text();
        const size_t first = log.find("Object lists stop at");
        ASSERT_NE(first, std::string::npos) << log.substr(0, 2000);
        EXPECT_EQ(log.find("Object lists stop at", first + 1), std::string::npos) << "one line";
    }
}

// Ctrl+C during a load: the list that is being read when the request comes
// ends at its next line, keeping what was read, with one line in the log.
TEST_F(ObjectListFiles, AStopRequestEndsTheLoadAtTheNextLine) {
    struct StopOnInclude final : ObjectListSource {
        bool read(const char* path, std::vector<uint8_t>& out) override {
            // Any path but objects.txt gets the one-line list, and the request is raised while
            // stop.txt is being fetched. The read still succeeds, so inside.x is missing because
            // the lines are not taken, not because the file failed.
            const std::string text = std::strstr(path, "objects.txt")
                                         ? "before.x 8 47 0 0 1 1 1\nstop.txt 0 0 0 0 1 1 1\nafter.x 8 47 0 0 1 1 1\n"
                                         : "inside.x 0 0 0 0 1 1 1\n";
            if (std::strstr(path, "stop.txt")) request_stop();
            out.assign(text.begin(), text.end());
            return true;
        }
    } source;
    land->list_source = &source;
    land->land_clear_object_table();
    app().log.clear();
    land->land_read_object_lists();
    // The source lives on this test's stack, so the land must let go of it before the test
    // returns.
    land->list_source = nullptr;
    // The request outlives the land, and later loads would end at once if it stayed set.
    clear_stop_request();
    EXPECT_NE(find("before.x"), nullptr);
    EXPECT_EQ(find("inside.x"), nullptr);
    EXPECT_EQ(find("after.x"), nullptr);
    const std::string log = log_text();
    const size_t first = log.find("loads end here");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("loads end here", first + 1), std::string::npos) << "one line";
}

// A damaged line loses only itself, and a list of thousands of them logs a
// few and then their count, so the log keeps room for later failures.
TEST_F(ObjectListFiles, DamagedLinesAreSkippedAndLoggedAFewThenCounted) {
    std::string text = "before.x 8 47 0 0 1 1 1\n";
    for (int i = 0; i < 1000; ++i) text += i % 2 ? "junk.x 1 2 3\n" : "bad..x 8 47 0 0 1 1 1\n";
    list("objects.txt", text + "after.x 8 47 0 0 1 1 1\n");
    app().log.clear();
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    EXPECT_NE(find("before.x"), nullptr);
    EXPECT_NE(find("after.x"), nullptr) << "reading goes on past damaged lines";
    const std::string log = log_text();
    EXPECT_NE(log.find("objects.txt line 3: not an object line, skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("and 995 more like it in scenery"), std::string::npos) << log;
    EXPECT_LT(log.size(), 1000u) << log;
}

TEST_F(ObjectListFiles, AutomaticListsThinByDensityAndIncludesRestoreTheKind) {
    list("auto_objects.txt", "tree.x 8 47 0 0 1 1 1\nrunway.dds 8.1 47 0 0.3 10 1 0.3\nbush.x 8.2 47 0 0 1 1 1\n"
                             "rock.x 8.3 47 0 0 1 1 1\n");
    const struct {
        float density;
        int32_t records;
        const char* first;
        const char* second;
    } cases[] = {{0, 0, "", ""}, {0.5f, 2, "tree.x", "bush.x"}, {1, 4, "tree.x", "runway.dds"}};
    for (const auto& c : cases) {
        land->land_clear_object_table();
        scene_proxy().objects_density = c.density;
        ASSERT_TRUE(land->land_read_object_list("auto_objects.txt", 0, 0));
        ASSERT_EQ(land->record_count, c.records) << c.density;
        EXPECT_EQ(land->runway_count, 1) << "a thinned runway is still a runway";
        // The length factor of 10 stands for units of 100 m.
        EXPECT_NEAR(land->runways[0].length, 1000, 1e-3f);
        if (c.records < 2) continue;
        EXPECT_STREQ(land->records[0].name, c.first);
        EXPECT_STREQ(land->records[1].name, c.second);
        EXPECT_EQ(land->records[1].automatic, 1);
    }
    // User entries after an automatic include stay the user's.
    land->land_clear_object_table();
    scene_proxy().objects_density = 0.5f;
    list("objects.txt", "auto_forest.txt 8 47 0 0 1 1 1\nmine.x 8 47 0 0 1 1 1\nmine2.x 8 47 0 0 1 1 1\n");
    // The auto_ name makes the included lines automatic, so pine2.x is thinned. The kind goes back
    // after the include; otherwise one of the two user lines would be thinned too.
    list("auto_forest.txt", "pine.x 0 0 0 0 1 1 1\npine2.x 0 0 0 0 1 1 1\n");
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    ASSERT_NE(find("mine.x"), nullptr);
    ASSERT_NE(find("mine2.x"), nullptr);
    EXPECT_EQ(find("mine2.x")->automatic, 0);
    EXPECT_EQ(find("pine.x")->automatic, 1);
    EXPECT_EQ(find("pine2.x"), nullptr) << "thinned within the include";
}

// Over a scenery's grid, an include's entries keep their offsets to the
// centimetre, however deep: the include's degrees become metres once, in double.
TEST_F(ObjectListFiles, AnIncludesOffsetsHoldToTheCentimetreOverTheGrid) {
    give_grid(8, 8, 100, std::vector<int16_t>(64, 5));
    const double span = 800.0 / double(kMetresPerDegree);
    land->west = 8, land->east = float(8 + span), land->south = 47, land->north = float(47 + span);
    scene_proxy().geographic_scenery = 1;
    double lon = 0, lat = 0;
    land->land_scene_to_precise_geo(lon, lat, 400, 300);
    char text[256];
    // Nine decimals of a degree are about a tenth of a millimetre. A float near 47 moves in steps
    // of some 0.4 m, which would swamp the centimetre checked below.
    std::snprintf(text, sizeof text, "group.txt %.9f %.9f 0 0 1 1 1\n", lon, lat);
    list("objects.txt", text);
    list("group.txt", "hut.x 0 20 0 0 1 1 1\nshed.x 15 0 0 0 1 1 1\ninner.txt 0 20 0 0 1 1 1\n");
    list("inner.txt", "kiosk.x 0 20 0 0 1 1 1\n");
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    const struct {
        const char* name;
        float x, z;
    } expected[] = {{"hut.x", 400, 320}, {"shed.x", 415, 300}, {"kiosk.x", 400, 340}};
    for (const auto& e : expected) {
        const SceneryObjectRecord* r = find(e.name);
        ASSERT_NE(r, nullptr) << e.name;
        EXPECT_NEAR(r->v[0], e.x, 0.01f) << e.name;
        EXPECT_NEAR(r->v[1], e.z, 0.01f) << e.name;
    }
}

TEST_F(ObjectListFiles, RunwaysLocationsMapLightsAndImportedHeights) {
    give_grid(8, 8, 100, std::vector<int16_t>(64, -30));
    // An island of 5 m in a sea floor at -30 m. The low spot (150, 150) is over the floor and the
    // high one (420, 420) on the island.
    for (int r = 3; r < 6; ++r)
        for (int c = 3; c < 6; ++c) land->heights[size_t(r * 8 + c)] = 5;
    land->west = 8, land->east = 8.02f, land->south = 47, land->north = 47.0072f;
    scene_proxy().geographic_scenery = 1;
    float lon_low = 0, lat_low = 0, lon_high = 0, lat_high = 0;
    ASSERT_TRUE(land->land_scenery_metres_to_geo(lon_low, lat_low, 150, 150));
    ASSERT_TRUE(land->land_scenery_metres_to_geo(lon_high, lat_high, 420, 420));
    char text[1024];
    // The Imported Scenery comment has to stand above low.x and high.x, since it changes how the
    // heights of the lines after it are read.
    std::snprintf(text, sizeof text,
                  "runway.dds %f %f 0 0.5 10 1 0.3\nrunway_b.dds %f %f 0 1.5 10 1 0.3\n"
                  "[Decal] %f %f 0 2 255 0 0\n[Decal] %f %f 0 2 255 255 0\n[DecalRed] %f %f 0 2 255 0 0\n"
                  "[Blink] %f %f 0 2 10 20 300\n[Beam] %f %f 0 1 1 1 1\nbuoy.def %f %f 0 0 1 1 1\n"
                  "// Imported Scenery - objects are placed above water\n"
                  "low.x %f %f 2 0 1 1 1\nhigh.x %f %f 2 0 1 1 1\n",
                  lon_low, lat_low, lon_low, lat_low, lon_low, lat_low, lon_low, lat_low, lon_low, lat_low, lon_low,
                  lat_low, lon_low, lat_low, lon_low, lat_low, lon_low, lat_low, lon_high, lat_high);
    list("objects.txt", text);
    ASSERT_TRUE(land->land_read_object_list("objects.txt", 0, 0));
    EXPECT_EQ(land->runway_count, 2);
    EXPECT_EQ(land->location_count, 1) << "two runways at one spot give one location";
    // The first runway sets the location, with its yaw of 0.5 plus a quarter turn; the second,
    // with 1.5, adds none at the same spot.
    EXPECT_NEAR(land->locations[0].heading, 0.5f + kQuarter, 1e-5f);
    ASSERT_EQ(land->map_light_count, 4) << "[Decal] red, [Blink], [Beam], the beacon file";
    EXPECT_EQ(land->map_lights[0].colour, 0x7FFF0000u);
    // The last three bytes are red, green and blue: 10 is 0A, 20 is 14, and 300 - 256 = 44 is 2C.
    EXPECT_EQ(land->map_lights[1].colour, 0x7F0A142Cu) << "low 8 bits of 300";
    EXPECT_EQ(land->map_lights[2].colour, 0x80FFFFFFu);
    EXPECT_EQ(land->map_lights[3].colour, kBeaconMissingColour) << "the beacon file is absent";
    // v[2] counts from the ground, so over a floor at -30 m an altitude of 2 is stored as 32. On
    // the island the 2 stays as written.
    EXPECT_NEAR(find("low.x")->v[2], 32, 1e-3f) << "2 m above altitude 0 over ground at -30 m";
    EXPECT_NEAR(find("high.x")->v[2], 2, 1e-3f);
}

TEST_F(ObjectListFiles, SubSceneriesRunwayClearingAndForgetting) {
    list("objects.txt", "runway.dds 8 47 0 0 2 1 0.3\n");
    write_text("scenery/isle/isle_harbour/objects.txt", "crane.x 8.01 47 0 0 1 1 1\n[Blink] 8 47 0 1 1 1 1\n");
    write_text("scenery/isle/notsub/objects.txt", "stray.x 8 47 0 0 1 1 1\n");
    land->land_read_objects();
    ASSERT_NE(find("isle_harbour\\crane.x"), nullptr);
    EXPECT_EQ(find("isle_harbour\\crane.x")->sub_scenery, 1);
    EXPECT_NE(find("[Blink]"), nullptr) << "tags keep their names";
    EXPECT_EQ(find("stray.x"), nullptr) << "folders without '_' are no sub-sceneries";

    // A runway of length factor 2 at heading 0 clears automatic objects
    // strictly inside the square of half-side 100 m centred 100 m east.
    const SceneryObjectRecord* runway = find("runway.dds");
    ASSERT_NE(runway, nullptr);
    const float x0 = runway->v[0], z0 = runway->v[1];
    // The square runs from x0 to x0 + 200 and 100 m to both sides of z0. The first and third spots
    // lie inside; the second is 1 m past the far end and the fourth 1 m before the start.
    const float spots[][2] = {{x0 + 150, z0 + 50}, {x0 + 201, z0}, {x0 + 100, z0 - 99}, {x0 - 1, z0}};
    for (const auto& s : spots) {
        SceneryObjectRecord r;
        std::snprintf(r.name, sizeof r.name, "auto_tree.x");
        r.v[0] = s[0], r.v[1] = s[1];
        r.automatic = 1;
        ASSERT_TRUE(land->land_add_object_record(r));
    }
    const int32_t count = land->record_count;
    land->land_clear_auto_objects_on_runways();
    EXPECT_EQ(land->record_count, count) << "records are blanked, never removed";
    // Blanking keeps the indices, so the four added last are still at count - 4 onwards.
    const bool kept[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(land->records[size_t(count - 4 + i)].name[0] != '\0', kept[i]) << "spot " << i;

    SceneFrame marker;
    // A bare frame is enough, as the record is looked up by the node's address. It lives on the
    // stack, so the record must have dropped it by the end.
    land->records[0].node = &marker;
    land->land_forget_object(&marker);
    EXPECT_EQ(land->records[0].name[0], '\0');
    EXPECT_EQ(land->records[0].node, nullptr);
    EXPECT_EQ(land->record_count, count);
}

// A record keeps the kind of its name as the table holds it: a sub-scenery's
// folder in front may bring a kind word, and every name saying "runway" adds
// a runway row, whatever it makes.
TEST_F(ObjectListFiles, RecordsKeepTheKindOfTheirNames) {
    list("objects.txt", "runway_fixed_array.dds 8 47 0 0 1 1 1\n[Decal] 8 47 0 2 255 0 0\n");
    write_text("scenery/isle/isle_roads/objects.txt", "house.x 8 47 0 0 1 1 1\n");
    land->land_read_objects();
    ASSERT_EQ(land->record_count, 3);
    for (int32_t i = 0; i < land->record_count; ++i) {
        const SceneryObjectRecord& r = land->records[size_t(i)];
        const ObjectSort named = sort_object_name(r.name);
        EXPECT_EQ(r.sort.kind, named.kind) << r.name;
        EXPECT_EQ(r.sort.words, named.words) << r.name;
    }
    EXPECT_EQ(find("runway_fixed_array.dds")->sort.kind, ObjectKind::array);
    EXPECT_EQ(find("isle_roads\\house.x")->sort.kind, ObjectKind::road);
    EXPECT_EQ(land->runway_count, 1);
    EXPECT_EQ(land->map_light_count, 1);
}

}  // namespace

TEST_F(ObjectListFiles, TheMapMarksEachLiveRecordByItsKind) {
    give_grid(8, 8, 100, std::vector<int16_t>(64, 0));
    land->west = 8, land->east = 8.02f, land->south = 47, land->north = 47.0072f;
    scene_proxy().geographic_scenery = 1;
    struct Case {
        const char* name;
        uint8_t automatic;
        bool marked;
        MapObjectKind kind;
    };
    const Case cases[] = {
        {"tree.x", 1, true, MapObjectKind::automatic},
        {"ridge\\flak.wpn", 0, true, MapObjectKind::weapon},
        {"house.x", 0, true, MapObjectKind::other},
        {"", 0, false, MapObjectKind::other},  // deleted in the editor
    };
    // The rows go straight into the table with a name, the automatic mark and a place, so the
    // marks on the map can come from nothing else.
    land->records.assign(std::size(cases), SceneryObjectRecord{});
    land->record_count = int32_t(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::snprintf(land->records[i].name, sizeof land->records[i].name, "%s", cases[i].name);
        land->records[i].automatic = cases[i].automatic;
        land->records[i].v[0] = land->records[i].v[1] = 400;
    }
    float lon = 0, lat = 0;
    ASSERT_TRUE(land->land_scenery_metres_to_geo(lon, lat, 400, 400));
    // The blank record counts too, so the index stays that of the table; land_map_object answers
    // false for it.
    ASSERT_EQ(land->land_map_object_count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        float x = 0, y = 0;
        MapObjectKind kind = MapObjectKind::other;
        ASSERT_EQ(land->land_map_object(i, x, y, kind), cases[i].marked) << cases[i].name;
        if (!cases[i].marked) continue;
        EXPECT_EQ(kind, cases[i].kind) << cases[i].name;
        EXPECT_FLOAT_EQ(x, lon);
        EXPECT_FLOAT_EQ(y, lat);
    }
    float x = 0, y = 0;
    MapObjectKind kind{};
    EXPECT_FALSE(land->land_map_object(4, x, y, kind));
    EXPECT_FALSE(land->land_map_object(-1, x, y, kind));
}
