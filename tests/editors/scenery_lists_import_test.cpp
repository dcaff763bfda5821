// The older scenery's sound list and tile files, including broken ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editors/editors_local.h"

namespace {

// Each record is a line of eight numbers followed by a name line. A record refused for its name,
// its numbers or a missing name line is dropped alone, so far.wav still comes through after four
// bad ones.
TEST(SceneryListsImport, SoundListKeepsWaveRecordsWithSafeNames) {
    const std::string text =
        "100.5 200.25 3 4 5 6 0.75 8\nsurf.WAV\x01 trailing\n"
        "1 2 3 4 5 6 7 8\nengine.mp3\n"
        "1 2 3 4 5 6 7 8\n..\\escape.wav\n"
        "1 2 nan 4 5 6 7 8\nbad.wav\n"
        "1 2 3\nshort.wav\n"
        "1234567 2 3 4 5 6 7 8\nfar.wav\n"
        "9 9 9 9 9 9 9 9\n";  // a record without its name line
    // The seventh number fills the last three columns, and the name stops at the control byte. Six
    // significant digits turn 1234567 into 1.23457e+06.
    EXPECT_EQ(convert_sound_list(text.data(), text.size()),
              "surf.WAV\t100.5\t200.25\t0\t0\t0.75\t0.75\t0.75\nfar.wav\t1.23457e+06\t2\t0\t0\t7\t7\t7\n");
}

TEST(SceneryListsImport, TileFilesTakeTheirCountWithinTheBudget) {
    std::vector<TileEntry> entries;
    size_t budget = 3;
    const std::string two = "2\nhouse 0.5 0.5 0 1 0 0 0\n" + std::string(40, 'x') + " 1 2 3 4 5 6 7\n";
    ASSERT_TRUE(parse_tile_file(two.data(), two.size(), entries, budget));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name.size(), 31u);
    EXPECT_FLOAT_EQ(entries[1].v[6], 7);
    EXPECT_EQ(budget, 1u);
    // The count claims a billion entries and the text holds two, but the first file left a budget
    // of 1, so one is appended to the two already there.
    const std::string many = "1000000000 tree 1 1 1 1 1 1 1 tree 2 2 2 2 2 2 2";
    EXPECT_TRUE(parse_tile_file(many.data(), many.size(), entries, budget));
    EXPECT_EQ(entries.size(), 3u);  // the budget, not the count
    EXPECT_EQ(budget, 0u);

    // In order: no text, no count, too few values, a value that is not finite, and a negative
    // count.
    for (const char* bad : {"", "x", "2 tree 1 2 3", "1 tree 1 2 nan 4 5 6 7", "-1"}) {
        size_t b = 10;
        std::vector<TileEntry> e;
        EXPECT_FALSE(parse_tile_file(bad, std::strlen(bad), e, b)) << bad;
    }
}

}  // namespace
