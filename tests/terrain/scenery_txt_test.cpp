// "scenery.txt": the byte round trip, capacities, names and bad input.
#include "land_fixture.h"

namespace {

// A file as the writer lays it out, notes included.
std::string written_file() {
    // The notes come from the writer: an empty table is formatted and its first 7 characters, the
    // two zero counts with their separators, are cut off. The round trip therefore cannot notice a
    // change in their wording, which needs its own check.
    return "3\t960\n"
           "-1000\t1\t0\t0.3\t1\tsand.jpg\n"
           "1\t400\t0\t0.5\t0.75\tmeadow.jpg\n"
           "400\t9000\t0.25\t2\t1\trock.jpg\n"
           "\n2\n"
           "4\t6\t300\t500\t0x00000002\tfir.dds\n"
           "1.5\t2\t100\t2000\t0x0000000c\tgrass_fixed.dds\n" +
           format_scenery_txt(SceneryTextureTable{}, 1).substr(std::string("0\t0\n\n0\n").size());
}

}  // namespace

TEST(SceneryTxt, WrittenFileReadsAndWritesBackByteForByte) {
    const std::string text = written_file();
    SceneryTextureTable t;
    ASSERT_TRUE(parse_scenery_txt(text.data(), text.size(), 40.0f, t));
    EXPECT_EQ(t.class_count, 3);
    // Slopes are stored scaled and squared: 0.5 * 40 = 20, squared 400. The writer has to undo
    // this with the same 40, or the text would not match.
    EXPECT_FLOAT_EQ(t.classes[1].max_slope, 400.0f) << "(0.5 x 40)^2";
    EXPECT_EQ(t.arrays[1].texture_bits, 0x0Cu);
    EXPECT_STREQ(t.arrays[0].model, "fir.dds");
    EXPECT_EQ(format_scenery_txt(t, 40.0f), text);
    EXPECT_NE(text.find("brobability"), std::string::npos) << "the notes keep their wording";
}

TEST(SceneryTxt, CountsPastTheTablesAreCutAndNamesChecked) {
    // The count says 17 but 16 rows follow, so the file parses only if the count is cut before the
    // rows are read. A 17th row would swallow the "70" that counts the arrays, where the same
    // holds with 64 rows.
    std::string text = "17 960\n";
    for (int i = 0; i < 16; ++i) text += "0 100 0 1 1 c" + std::to_string(i) + ".jpg\n";
    text += "70\n";
    for (int i = 0; i < 64; ++i) text += "1 1 1 1 3 p.dds\n";
    SceneryTextureTable t;
    ASSERT_TRUE(parse_scenery_txt(text.data(), text.size(), 10.0f, t));
    EXPECT_EQ(t.class_count, 16);
    EXPECT_EQ(t.array_count, 64);
    EXPECT_EQ(t.arrays[63].texture_bits, 3u) << "a mask without 0x";

    app().log.clear();
    const std::string names = "2 960\n0 1 0 1 1 " + std::string(45, 'n') + "\n0 1 0 1 1 ..\\secret.jpg\n0\n";
    ASSERT_TRUE(parse_scenery_txt(names.data(), names.size(), 10.0f, t));
    EXPECT_EQ(std::string(t.classes[0].image), std::string(39, 'n'));
    EXPECT_STREQ(t.classes[1].image, "") << "a name that leaves the folder";
    const std::string written = format_scenery_txt(t, 10.0f);
    SceneryTextureTable back;
    ASSERT_TRUE(parse_scenery_txt(written.data(), written.size(), 10.0f, back)) << "the refused name keeps its field";
    // If the refused name left no field behind, the row would be one value short and the numbers
    // after it would be read out of place.
    EXPECT_EQ(back.class_count, 2);
}

TEST(SceneryTxt, BadInputFailsCleanly) {
    const char* cases[] = {
        "1 960\n0 100 nan 1 1 a.jpg\n0\n",  // not finite
        "1 inf\n0 100 0 1 1 a.jpg\n0\n",    // not finite width
        "1 0\n0 100 0 1 1 a.jpg\n0\n",      // width the terrain would divide by
        "1 -5\n0 100 0 1 1 a.jpg\n0\n",     //
        "-1 960\n0\n",                      // negative count
        "2 960\n0 100 0 1 1 a.jpg\n",       // truncated
        "1 960\n0 100 0 1 1 a.jpg\n1\n1 1 1 1\n",  // array row without its mask and name
        "x 960\n",                          // no count
        "",                                 //
    };
    // A new table for every case keeps one input from affecting the next.
    for (const char* c : cases) {
        SceneryTextureTable t;
        EXPECT_FALSE(parse_scenery_txt(c, std::strlen(c), 10.0f, t)) << c;
    }
    SceneryTextureTable t;
    const char* huge = "1 960\n0 100 0 1e30 1 a.jpg\n0\n";
    // 1e30 is finite by itself, but 1e30 * 10 squared is 1e62, far above the float limit of about
    // 3.4e38. Checking the number as read is not enough; the result must be checked too.
    EXPECT_FALSE(parse_scenery_txt(huge, std::strlen(huge), 10.0f, t)) << "a slope whose square overflows";
}
