// Older object names to the land's kinds, and a nested list's line placed by
// the line naming its list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "app/app.h"
#include "editors/editors_local.h"
#include "support/temp_folder.h"

namespace {

TEST(SceneryObjectsImport, OldNamesBecomeCurrentKindsWithTheirValues) {
    TempFolder folder("quorlan_object_names_");
    // BlinkRed has a file of its own in the scenery's folder and keeps its name in lower case,
    // while BlinkGreen has none and falls back to the built-in [Blink]. The same goes for
    // TreeArray.dds below.
    write_text("scenery/old/BlinkRed.def", "x");
    write_text("scenery/old/TreeArray.dds", "x");
    // The seven values change meaning with the kind, so each row pins its own conversion. Light's
    // colours go from 0..255 to 0..1 (51 becomes 0.2), Smoke's 1.5 becomes 15, Patch's 300 and 400
    // reappear as 3 and 4, and FloatBuoy's 3.28084 feet become 1 metre.
    const struct {
        const char* old_name;
        float in[7];
        const char* name;
        float out[7];
    } kCases[] = {
        {"BigSphere", {1, 2, 10, 3, 0, 0, 0}, "[Decal]", {1, 2, 4, 6, 0, 0, 0}},
        {"BlinkRed", {1, 2, 3, 4, 5, 6, 7}, "blinkred.def", {1, 2, 3, 4, 5, 6, 7}},
        {"BlinkGreen", {1, 2, 3, 4, 5, 6, 7}, "[Blink]", {1, 2, 3, 4, 5, 6, 7}},
        {"NightHouse", {1, 2, 3, 4, 5, 6, 7}, "nighthouse.x", {1, 2, 3, 4, 5, 6, 7}},
        {"Beam1", {0, 0, 10, 0, 1, 1, 1}, "[Beam]", {0, 0, 10, 0, 2, 2, 2}},
        {"LightArray2", {0, 0, 1, 0, 1, 1, 9}, "[LightArray]", {0, 0, 9, 0, 255, 255, 255}},
        {"Light", {0, 0, 1, 0, 255, 51, 0}, "[Light]", {0, 0, 1, 0, 1, 0.2f, 0}},
        {"Thermal", {1, 2, 3, 4, 5, 6, 7}, "[Thermal]", {1, 2, 3, 4, 5, 6, 7}},
        {"Smoke", {0, 0, 0, 1.5f, 0, 0, 0}, "[Smoke]", {0, 0, 0, 15, 0, 0, 0}},
        {"TreeArray", {1, 2, 3, 4, 5, 6, 7}, "treearray.dds", {1, 2, 3, 4, 5, 6, 7}},
        {"RoadStrobe", {1, 2, 3, 4, 5, 6, 7}, "[PathStrobe]", {1, 2, 3, 4, 5, 6, 7}},
        {"RoadVasi", {1, 2, 3, 4, 5, 6, 7}, "[PathVASI]", {1, 2, 3, 4, 5, 6, 7}},
        {"RoadAsphalt", {1, 2, 3, 4, 5, 6, 7}, "roadasphalt.bmp", {1, 2, 3, 5, 4, 3, 6}},
        {"Patch", {1, 2, 300, 400, 5, 6, 7}, "patch.bmp", {1, 2, 300, 5, 3, 1, 4}},
        {"house", {0, 0, 0, 1, 0, 0, 0}, "house.x", {0, 0, 0, 0, 0, 0, 0}},
        {"house", {0, 0, 0, 0.5f, 0, 0, 0}, "house.x", {0, 0, 0, 0.5f, 0, 0, 0}},
        {"tower", {0, 0, 0, -8, 0, 0, 0}, "tower.x", {0, 0, 0, 0, 0, 0, 0}},
        {"GroupDock", {0, 0, 0, 1, 0, 0, 0}, "fixed_groupdock.x", {0, 0, 0, 1, 0, 0, 0}},
        {"FloatBuoy", {0, 0, 0, 1, 3.28084f, 0, 0}, "floatbuoy.x", {0, 0, 0, 1, 1, 0, 0}},
    };
    for (const auto& c : kCases) {
        // The conversion rewrites the values in place, so it gets a copy and the table row stays
        // intact for the comparison.
        float v[7];
        for (int i = 0; i < 7; ++i) v[i] = c.in[i];
        EXPECT_EQ(convert_old_object_name("old", c.old_name, v), c.name) << c.old_name;
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-5f) << c.old_name << " v" << i;
    }
}

// The position is scaled, turned and added for every kind here, but the remaining values follow
// the kind of object the child names.
TEST(SceneryObjectsImport, NestedLinesFollowTheirParentLine) {
    // Heading pi/2 and scales 2: a child one metre east goes two metres north.
    const ParentLine parent{10, 20, 5, float(M_PI / 2), 2, 3, 2};
    // The child's height 1 is scaled by 3 and added to the parent's 5, giving 8. The house takes
    // the parent's heading off its own and multiplies its scales; BigSphere keeps its last four
    // values; Light's fourth value doubles from 0.5 to 1. The road has no height in its third
    // value, so that becomes 2 instead of 8, and its heading sits in the fifth value, where the
    // parent's is added.
    const struct {
        const char* name;
        float in[7];
        float out[7];
    } kCases[] = {
        {"house", {1, 0, 1, 0.5f, 1, 1, 1}, {10, 22, 8, 0.5f - float(M_PI / 2), 2, 3, 2}},
        {"BigSphere", {1, 0, 1, 0.5f, 1, 1, 1}, {10, 22, 8, 0.5f, 1, 1, 1}},
        {"Light", {1, 0, 1, 0.5f, 1, 1, 1}, {10, 22, 8, 1, 1, 1, 1}},
        {"TreeArray", {1, 0, 1, 0.5f, 1, 1, 1}, {10, 22, 8, 0.5f, 2, 3, 2}},
        {"RoadAsphalt", {1, 0, 1, 0.5f, 1, 1, 1}, {10, 22, 2, 1.5f, 1 + float(M_PI / 2), 1, 2}},
    };
    for (const auto& c : kCases) {
        float v[7];
        for (int i = 0; i < 7; ++i) v[i] = c.in[i];
        apply_parent_line(c.name, parent, v);
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-5f) << c.name << " v" << i;
    }
}

}  // namespace

namespace {

// Round numbers set by hand in place of a parsed description, so the expected positions can be
// worked out on paper. lat0 holds the north edge with its sign turned: -60 means 60 degrees north.
ImportContext cell_context() {
    ImportContext c;
    std::snprintf(c.name, sizeof c.name, "old");
    c.ratio = 4, c.cell = 100, c.lon0 = 10, c.lat0 = -60, c.dlat = 0.01f, c.dlon = 0.02f;
    return c;
}

// A list naming a list naming itself: the second level is placed by both parent
// lines, the self-reference ends at the depth limit, comments are skipped.
TEST(SceneryObjectsImport, NestedListsFlattenIntoOneBlock) {
    TempFolder folder("quorlan_flatten_");
    const float half_pi = float(M_PI / 2);
    write_text("scenery/old/objects.txt",
               "// comment\n@ also a comment\n5 digits start a comment too\n"
               "house 1 2 3 0.5 1 1 1\n"
               "town.txt 100 200 5 " + std::to_string(half_pi) + " 2 1 2\n");
    // The capital in Tower also checks that names are lowered before .x is added.
    write_text("scenery/old/town.txt", "Tower 1 0 1 0 1 1 1\nself.txt 0 0 0 0 1 1 1\n");
    write_text("scenery/old/self.txt", "hut 0 0 0 0 1 1 1\nself.txt 1 0 0 0 1 1 1\n");
    const ImportContext c = cell_context();
    std::string out;
    std::vector<std::string> read;
    ASSERT_TRUE(flatten_old_object_list(c, out, read));
    // Each list is reported once, in the order first met, however often it is read again.
    EXPECT_EQ(read, (std::vector<std::string>{"objects.txt", "town.txt", "self.txt"}));
    // With objects.txt at depth 0 and town.txt at depth 1, self.txt is read at depths 2 to 11, and
    // each reading adds one hut.
    size_t huts = 0;  // self.txt is read at every depth under the limit: 10 times
    for (size_t at = out.find("hut.x"); at != std::string::npos; at = out.find("hut.x", at + 1)) ++huts;
    EXPECT_EQ(huts, 10u);
    const std::string block(kImportedBlock);
    ASSERT_EQ(out.substr(0, block.size()), block);
    float x = 0, z = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("tower.x"), "tower.x %f %f", &x, &z), 2);
    // (1, 0) scaled by 2 and turned a quarter: parent point plus (0, 2), then the shift.
    EXPECT_NEAR(x, 100 - 0.5f * c.dlon, 1e-4f);
    // The shift is half a dlon (0.01) in x and one and a half dlat (0.015) in z, so the tower
    // lands at 99.99, 201.985.
    EXPECT_NEAR(z, 202 - 1.5f * c.dlat, 1e-4f);
    // The house stands in the top list, so only the shift moves it: 1 becomes 0.99 and 2 becomes
    // 1.985.
    EXPECT_NE(out.find("house.x\t0.990000\t1.985000\t3.000000\t0.500000"), std::string::npos) << out;
    // A line naming a list is replaced by that list's contents and must not survive as an object
    // itself.
    EXPECT_EQ(out.find(".txt"), std::string::npos);
}

// A list naming itself on many lines would be read 40^11 times: the reading
// budget ends it with a log line, and names that are no file name are refused.
TEST(SceneryObjectsImport, AListNamingItselfManyTimesEnds) {
    TempFolder folder("quorlan_flatten_loop_");
    // Neither name may reach the output: the first climbs out of its folder with "..", the second
    // ends in a dot.
    std::string loop = "hut\\..\\escape 1 2 3 4 5 6 7\ntre. 1 2 3 4 5 6 7\n";
    for (int i = 0; i < 40; ++i) loop += "objects.txt 0 0 0 0 1 1 1\n";
    write_text("scenery/old/objects.txt", loop);
    std::string out;
    std::vector<std::string> read;
    // The log belongs to the shared app, so lines from earlier tests are cleared before this one
    // searches it.
    app().log.clear();
    (void)flatten_old_object_list(cell_context(), out, read);
    // With both names refused and the other lines only naming the list again, nothing but the
    // block's heading is left.
    EXPECT_EQ(out, kImportedBlock);
    EXPECT_EQ(read, std::vector<std::string>{"objects.txt"});
    std::vector<char> log(kLogBufferSize);
    app().log.copy_text(log.data(), log.size());
    const std::string text = log.data();
    EXPECT_NE(text.find("name too many list files"), std::string::npos) << text;
    EXPECT_NE(text.find("object line refused: hut\\..\\escape"), std::string::npos) << text;
    // "tre." would become the model "tre..x".
    EXPECT_NE(text.find("object line refused: tre."), std::string::npos) << text;
}

// The index holds one tile number per cell, 1024 cells to a row, and each number selects the list
// of objects to place in that cell. Tile 0 has no objects here, so the zero cells add nothing.
TEST(SceneryObjectsImport, TileObjectsArePlacedInTheirIndexCells) {
    const ImportContext c = cell_context();
    // Valid tile numbers run from 0 to 200, which makes 201 below the first one that would read
    // past the array.
    std::vector<TileEntry> tiles[201];
    tiles[7].push_back(TileEntry{"hut.x", {0.5f, 0.25f, 1, 0, 1, 1, 1}});
    std::vector<uint8_t> index(1024 * 1024, 0);
    index[2 * 1024 + 3] = 7;    // row 2, column 3
    index[0] = 201;             // past the tile numbers: nothing
    std::string out;
    place_tile_objects(c, tiles, index.data(), out);
    float lon = 0, lat = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + std::strlen(kImportedBlock), "hut.x %f %f", &lon, &lat), 2) << out;
    // An entry's first two values are fractions of a cell: 0.5 in column 3 is 3.5 cells of 4 x
    // 0.02 degrees, so the longitude is 10.28.
    EXPECT_NEAR(lon, 10 + 3.5f * 4 * 0.02f, 1e-4f);
    // Rows count northwards from the south edge, 1024 dlat below lat 60: 49.76 plus 2.25 cells of
    // 0.04 degrees gives 49.85.
    EXPECT_NEAR(lat, 60 - 1024 * 0.01f + 2.25f * 4 * 0.01f, 1e-4f);
    // A second hut would mean that cell 0, with its number out of range, had placed something too.
    EXPECT_EQ(out.find("hut.x", out.find("hut.x") + 1), std::string::npos);
}

}  // namespace
