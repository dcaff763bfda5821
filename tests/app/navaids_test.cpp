// The navaid table's reader over a scenery folder in a temporary folder:
// comment lines, type words, bounded names, the record limit and a
// malformed number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "platform/platform_log.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class NavaidsTest : public ::testing::Test {
protected:
    void TearDown() override { scene_proxy().scenery_name[0] = 0; }
    TempFolder folder_{"quorlan_navaids_"};
};

int g_refusals = 0;  // log lines of refused numbers, shown one by one or counted
void count_refusal(const char* line) {
    if (std::strstr(line, "refused")) ++g_refusals;
    if (std::strstr(line, "and 2 more like it in navaids.txt")) g_refusals += 2;
}

// A number that is not finite or lies outside its field's range refuses its
// record with one log line; the records around it stay.
TEST_F(NavaidsTest, HostileNumbersRefuseTheirRecord) {
    const std::string text =
        "VOR A nan 2 3 0 9\nVOR B 1 inf 3 0 9\nVOR C 1 200 3 0 9\nVOR D 1 2 -95 0 9\n"
        "ILS E 1 2 3 1e30 9\nVOR F 1 2 3 0 -1\nVOR G 110.5 8.5 47.4 0 100000\nADF H 1 2 3 0 -inf\n";
    g_refusals = 0;
    set_platform_log_sink(count_refusal);
    parse_navaids(text.data(), text.size());
    set_platform_log_sink(nullptr);
    EXPECT_EQ(g_refusals, 7);
    ASSERT_EQ(navaid_count(), 1);
    EXPECT_STREQ(navaids()[0].name, "G");
    EXPECT_FLOAT_EQ(navaids()[0].frequency, 110.5f);
}

std::vector<std::string> g_lines;  // every log line while a test collects them
void keep_line(const char* line) { g_lines.emplace_back(line); }

// A list of 100,000 bad records logs its first few and then one count, so the
// log keeps room for later failures.
TEST_F(NavaidsTest, AFloodOfBadRecordsLogsAFewAndACount) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "VOR X nan 2 3 0 9\n";
    g_lines.clear();
    navaid_count() = 0;
    set_platform_log_sink(keep_line);
    parse_navaids(text.data(), text.size());
    set_platform_log_sink(nullptr);
    EXPECT_EQ(navaid_count(), 0);
    ASSERT_EQ(g_lines.size(), size_t(6));
    EXPECT_EQ(g_lines.back(), "and 99995 more like it in navaids.txt");
}

TEST_F(NavaidsTest, NavaidsReadSkipCommentsAndKeepLimits) {
    std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "%s", "Alps");
    std::string text =
        "// Ferrovane - NavAids File \n// \n// Type\tName\tFreq\tEast\tNorth\tHdg\tRange \n\n"
        " VOR indented 1 2 3 4 5\n9 digits 1 2 3 4 5\n"
        "ADF\tABC\t350.00\t7.500000\t46.250000\t0\t100000\n"
        "ILS\tLSZH\t110.50\t8.5\t47.4\t140.00\t100000\n"
        "NDB\tXY\t1\t2\t3\t0\t100000\n"
        "VOR\tAVERYLONGNAMEOFTHIRTYCHARACTERS\t1\t2\t3\t0\t5\n";
    write_text("scenery/Alps/navaids.txt", text);
    ASSERT_TRUE(read_navaids());
    ASSERT_EQ(navaid_count(), 4);
    const NavaidRecord* n = navaids();
    EXPECT_EQ(n[0].type, kNavaidAdf);
    EXPECT_STREQ(n[0].name, "ABC");
    EXPECT_FLOAT_EQ(n[0].frequency, 350.0f);
    EXPECT_FLOAT_EQ(n[0].east, 7.5f);
    EXPECT_FLOAT_EQ(n[0].north, 46.25f);
    EXPECT_FLOAT_EQ(n[0].range, 100000.0f);
    EXPECT_EQ(n[1].type, kNavaidIls);
    EXPECT_FLOAT_EQ(n[1].heading, 140.0f);
    EXPECT_EQ(n[2].type, kNavaidOther);
    EXPECT_EQ(std::string(n[3].name).size(), size_t(kNavaidNameSize - 1));
    EXPECT_FLOAT_EQ(n[3].range, 5.0f);
    // Elevation: terrain height (the floor without a land) plus the vertical offset.
    EXPECT_FLOAT_EQ(n[0].elevation, scene_proxy().terrain_floor + scene_proxy().origin_offset[1]);

    std::string many;
    for (int i = 0; i < 300; ++i) many += "VOR N" + std::to_string(i) + " 1 2 3 0 100000\n";
    write_text("scenery/Alps/navaids.txt", many);
    ASSERT_TRUE(read_navaids());
    EXPECT_EQ(navaid_count(), kMaxNavaids);

    write_text("scenery/Alps/navaids.txt", "VOR A 1 2 3 0 9\nADF B 2 bad 3 0 9\nVOR C 1 2 3 0 9\n");
    ASSERT_TRUE(read_navaids());
    ASSERT_EQ(navaid_count(), 2);  // the malformed record is kept and ends the reading
    EXPECT_FLOAT_EQ(navaids()[1].frequency, 2.0f);
    EXPECT_FLOAT_EQ(navaids()[1].east, 0.0f);

    fs::remove("scenery/Alps/navaids.txt");
    EXPECT_FALSE(read_navaids());
    EXPECT_EQ(navaid_count(), 0);
}

}  // namespace
