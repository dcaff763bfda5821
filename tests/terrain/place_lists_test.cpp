// Place lists: reading each file, appending, and rewriting "locations.txt"
// without losing the lines the load did not read.
#include "land_fixture.h"

// The parser returns the number of places and sets stop to the offset where reading ended, which
// the rewrite of the file relies on. A blank line is passed over, and stop points at the start of
// the refused line, so that line survives whole.
TEST(PlaceLists, LocationsEndAtZeroZeroOrAFaultyLine) {
    const std::string text = "1.5 2.5 0.25\n\n  3 4 1\n0 0 0\n5 6 7\n";
    PlacePoint p[8];
    size_t stop = 0;
    ASSERT_EQ(parse_locations(text.data(), text.size(), p, 8, stop), 2);
    EXPECT_FLOAT_EQ(p[1].latitude, 4);
    EXPECT_EQ(text.substr(stop), "0 0 0\n5 6 7\n");
    const std::string bad = "1 2 3\n1 nan 3\n4 5 6\n";
    // The faulty line ends the list even though "4 5 6" after it is sound.
    EXPECT_EQ(parse_locations(bad.data(), bad.size(), p, 8, stop), 1);
    EXPECT_EQ(bad.substr(stop), "1 nan 3\n4 5 6\n");
    EXPECT_EQ(parse_locations(text.data(), text.size(), p, 1, stop), 1) << "a full list";
    // With room for one place, the blank line is still consumed before the full list stops the
    // read.
    EXPECT_EQ(text.substr(stop), "  3 4 1\n0 0 0\n5 6 7\n");
}

TEST(PlaceLists, TitlesAndSidePoints) {
    const std::string text = "1 2 \t  Harbour Bay\r\n3 4 " + std::string(50, 'x') + "\n5 6 \xE9t\xE9\n7\n9 9 after\n";
    PlaceTitle t[8];
    // The lone "7" lacks a second number and ends the list, so "9 9 after" is not reached.
    ASSERT_EQ(parse_titles(text.data(), text.size(), t, 8), 3);
    EXPECT_STREQ(t[0].text, "Harbour Bay");
    EXPECT_EQ(std::string(t[1].text), std::string(39, 'x'));
    EXPECT_STREQ(t[2].text, "\xE9t\xE9") << "bytes of 128 and above are text";
    const std::string points = "1 2 3 rest of line\n4 5 6\nx\n7 8 9\n";
    PlacePoint p[8];
    // Text after the third number is ignored, while "x" ends the list before "7 8 9".
    ASSERT_EQ(parse_points(points.data(), points.size(), p, 8), 2);
    EXPECT_FLOAT_EQ(p[1].heading, 6);
}

class PlaceListFiles : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "places");
        // Appending is refused without this flag, as the last check of the locations test shows.
        scene_proxy().geographic_scenery = 1;
    }
    static std::string read(const char* path) {
        std::string text;
        std::vector<uint8_t> bytes;
        if (read_file(path, bytes)) text.assign(bytes.begin(), bytes.end());
        return text;
    }
};

// New lines go between the part that was read and the rest. Placed after "0 0 0" they would be
// lost to the next load, which stops there.
TEST_F(PlaceListFiles, LocationsWrittenOnlyWhenAddedKeepingEveryLineAsItWas) {
    // A float prints 44.888192 as 44.888191: the lines read are kept as text, never printed again.
    const std::string read_lines = "7.083290   44.888192   1.571\n\n10 45  1\n";
    const std::string unread = "0 0 0\n11 46 2 user line kept\n";
    write_text("scenery/places/locations.txt", read_lines + unread);
    land->land_read_lists();
    ASSERT_EQ(land->location_count, 2);
    land->land_write_locations();
    EXPECT_EQ(read("scenery/places/locations.txt"), read_lines + unread) << "nothing added: untouched";

    EXPECT_FALSE(land->land_append_location(10.00005f, 45.00009f, 0)) << "within 0.0001 degrees in both";
    // This also shows that the refused point was not kept: it lies within 0.0001 degrees of this
    // one in both directions and would have blocked it.
    EXPECT_TRUE(land->land_append_location(10.0001f, 45.0f, 0.5f)) << "0.0001 degrees apart in longitude";
    EXPECT_EQ(read("scenery/places/locations.txt"), read_lines + "10.000100   45.000000   0.500\n" + unread);
    EXPECT_TRUE(land->land_append_location(12, 46, 0));
    EXPECT_EQ(read("scenery/places/locations.txt"),
              read_lines + "10.000100   45.000000   0.500\n12.000000   46.000000   0.000\n" + unread);
    scene_proxy().geographic_scenery = 0;
    // These coordinates are far from the stored places, so the refusal comes from the flag alone.
    EXPECT_FALSE(land->land_append_location(20, 20, 0)) << "no scenery";
}

TEST_F(PlaceListFiles, TitlesAppendOneLine) {
    write_text("scenery/places/titles.txt", "1.000000   2.000000   Old Town");
    land->land_read_lists();
    ASSERT_EQ(land->title_count, 1);
    // The file has no final newline, so one must be added first or the new title would run on from
    // "Old Town". The text is cut at its own newline, which keeps "forged line" from becoming a
    // separate line.
    EXPECT_TRUE(land->land_append_title(3, 4, "New Pier\nforged line"));
    EXPECT_FALSE(land->land_append_title(3, 4.00005f, "Too close"));
    EXPECT_EQ(read("scenery/places/titles.txt"),
              "1.000000   2.000000   Old Town\n3.000000   4.000000   New Pier\n");
    land->land_read_lists();
    // Reading again replaces the titles in memory; adding to them would give 4.
    EXPECT_EQ(land->title_count, 2);
}
