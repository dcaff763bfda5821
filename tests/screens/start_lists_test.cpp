// The Free Flight window's list files: their stop rules, the names they make
// and what they skip.
#include "screens/start_lists_local.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

// Each case differs only in its text and the count expected, so a reader that changes where it
// stops fails under the name of the rule it broke.
TEST(StartPoints, StopRules) {
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    std::string many;
    // Five triples more than the table holds, so a count of kMaxStartPoints can only come from the
    // capacity and not from the end of the text.
    for (int i = 0; i < kMaxStartPoints + 5; ++i) many += "1.5 2.5 0.3\n";
    // Numbers are grouped by threes whatever the line breaks: the first text gives 1 2 3, then 4 5
    // 6, then 7 8 9. Both coordinates must be 0 to end the list, so 0 2 3 still counts.
    const Case cases[] = {
        {"triples across lines", "1 2 3\n4 5\n6 7 8 9\n", 3},
        {"the 0,0 triple ends the list and is not kept", "1 2 3\n0 0 1.2\n4 5 6\n", 1},
        {"a first 0,0 triple gives nothing", "0 0 0\n1 2 3\n", 0},
        {"only longitude 0 is a point", "0 2 3\n", 1},
        {"a short last triple is dropped", "1 2 3\n4 5\n", 1},
        {"garbage ends the reading", "1 2 3\nabc 5 6\n7 8 9\n", 1},
        {"a non-finite number ends the reading", "1 2 3\n1e999 5 6\n", 1},
        {"the table's capacity", many, kMaxStartPoints},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        TempFolder folder("quorlan_start_points_");
        write_text("locations.txt", c.text);
        // Static, so entries of an earlier case stay in the table; only the returned count says
        // how many are valid.
        static StartPoint points[kMaxStartPoints];
        EXPECT_EQ(read_start_points("locations.txt", points, kMaxStartPoints), c.expected) << c.name;
    }
}

TEST(StartPoints, ValuesAndMissingFile) {
    TempFolder folder("quorlan_start_values_");
    write_text("scenery/demo/locations.txt", "-3.25 55.5 1.571\r\n");
    StartPoint p[4];
    // The path has backslashes and DEMO in capitals while the folder on disk is demo, so the
    // reader has to find it sparing case.
    ASSERT_EQ(read_start_points("scenery\\DEMO\\locations.txt", p, 4), 1);
    EXPECT_FLOAT_EQ(p[0].longitude, -3.25f);
    EXPECT_FLOAT_EQ(p[0].latitude, 55.5f);
    EXPECT_FLOAT_EQ(p[0].heading, 1.571f);
    // A missing file gives 0, the same as an empty one.
    EXPECT_EQ(read_start_points("scenery\\none\\locations.txt", p, 4), 0);
}

TEST(SideRunways, NamesAndSkippedLines) {
    TempFolder folder("quorlan_runways_");
    const std::string long_name(300, 'n');
    write_text("allied.txt", "1 2 0.5   North Strip\n"
                             "3 4 1.0\n"
                             "\n"
                             "x y z Broken\n"
                             "5 6 2.0 " + long_name + "\n"
                             "7 8 3.0    \n");
    SideRunway r[8];
    // Six lines give four runways: the blank line and the one without numbers are passed over, and
    // reading goes on after them, unlike the start points, where garbage ends it.
    ASSERT_EQ(read_side_runways("allied.txt", r, 8), 4);
    EXPECT_STREQ(r[0].name, "North Strip");
    EXPECT_FLOAT_EQ(r[0].point.heading, 0.5f);
    // A nameless runway is numbered by its place in the table, from 0. The last line is the sixth
    // in the file but the fourth kept, hence Runway 3 below.
    EXPECT_STREQ(r[1].name, "Runway 1");
    // One character of the slot goes to the terminating null.
    EXPECT_EQ(std::string(r[2].name), long_name.substr(0, kRunwayNameSize - 1));
    EXPECT_STREQ(r[3].name, "Runway 3");
    EXPECT_FLOAT_EQ(r[3].point.longitude, 7.0f);
    EXPECT_EQ(read_side_runways("allied.txt", r, 2), 2);
}

TEST(MapLabels, TextIsCutToItsSlot) {
    TempFolder folder("quorlan_labels_");
    write_text("titles.txt", "10.5 -20.25    Brannock Field\n"
                             "11 12 An island whose name is much longer than any label slot holds\n"
                             "nonsense\n");
    MapLabel m[4];
    // A label is two numbers and the rest of the line; a line without them adds nothing.
    ASSERT_EQ(read_map_labels("titles.txt", m, 4), 2);
    EXPECT_STREQ(m[0].text, "Brannock Field");
    EXPECT_FLOAT_EQ(m[0].latitude, -20.25f);
    EXPECT_EQ(std::string(m[1].text).size(), size_t(kMapLabelSize - 1));
}

TEST(VehicleList, SkipsUnsafeAndMissingFolders) {
    TempFolder folder("quorlan_vehicle_list_");
    write_text("vehicles/glider/vehicle.cfg", "");
    write_text("vehicles/Hornet/vehicle.cfg", "");
    write_text("vehicles/allied.txt", "glider\n\n  hornet  \n../etc\nghost\nglider/x\n");
    char names[8][kVehicleListNameSize];
    // Only glider and hornet remain: the blank line, the two entries with a slash and ghost, which
    // has no folder, are dropped.
    ASSERT_EQ(read_vehicle_list("vehicles\\allied.txt", names, 8), 2);
    EXPECT_STREQ(names[0], "glider");
    // The name keeps the list's spelling, less the blanks around it, though the folder is Hornet.
    EXPECT_STREQ(names[1], "hornet");
}

TEST(Trackers, PairsAndAnUnfinishedOne) {
    TempFolder folder("quorlan_trackers_");
    std::string many;
    for (int i = 0; i < kMaxTrackers + 3; ++i) many += "name\nhttp://t/\n";
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    // A pair counts only when both its lines are there and fit. The overlong address drops its
    // whole pair instead of being cut, and the pair after it is still read.
    const Case cases[] = {
        {"two pairs", "Home\nhttp://home.example/list\nAway\nhttp://away.example/\n", 2},
        {"one line alone", "Lonely tracker\n", 0},
        {"a pair and a half", "A\nhttp://a/\nB\n", 1},
        {"at most 63 pairs", many, kMaxTrackers},
        {"an address too long to keep whole", "Long\nhttp://t/" + std::string(kTrackerTextSize, 'a') + "\nB\nhttp://b/\n", 1},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so each text has to replace the one before.
        write_text("trackers.txt", c.text);
        static Tracker t[kMaxTrackers];
        EXPECT_EQ(read_trackers("trackers.txt", t, kMaxTrackers), c.expected) << c.name;
    }
    write_text("trackers.txt", "Home\nhttp://home.example/list\n");
    Tracker t[2];
    ASSERT_EQ(read_trackers("trackers.txt", t, 2), 1);
    EXPECT_STREQ(t[0].name, "Home");
    EXPECT_STREQ(t[0].url, "http://home.example/list");
}

}  // namespace
