// The navaid importer over a small table in a temporary world folder: the
// bytes of navaids.txt for every row code, the bounds and broken lines, read
// back by the game's own navaid reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/faces/editor.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "support/temp_folder.h"

namespace {

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class NavaidImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("scenery/isle");
        std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "%s", "isle");
    }
    void TearDown() override { scene_proxy().scenery_name[0] = 0; }
    // The scenery's box, degrees: west 8, east 9, north 48, south 47.
    void import() { scenery_editor().editor_import_navaids(8, 9, 48, 47); }
    TempFolder folder_{"quorlan_navaid_import_"};
};

constexpr const char kHeader[] =
    "// Ferrovane - NavAids File \n// \n// Type\tName\tFreq\tEast\tNorth\tHdg\tRange \n"
    "// ----\t----\t----\t----\t-----\t---\t----- \n\n";

TEST_F(NavaidImportTest, TableBecomesTheNavaidFileTheReaderTakes) {
    write_text("tools/earth_nav.dat",
               "I\n810 Version\n\n"
               "2  47.500000  8.500000  1200   375  50    0.000 ABC  Alpha NDB\n"
               "3  47.250000  8.750000  1500 11030 130    0.000 BCD  Bravo VOR-DME\n"
               "4  47.125000  8.125000  1400 10950  18  141.250 IZH  Zulu ILS-cat-I\n"
               "12 47.375000  8.375000  1400 11175  18  321.500 IZR  Romeo DME-ILS\n"
               "1  47.5 8.5 0 0 0 0 AAA airport\n"
               "5  47.5 8.5 0 10950 18 141 LOC loc only\n"
               "6  47.5 8.5 0 10950 18 141 GS glide slope\n"
               "13 47.5 8.5 0 10950 18 141 DME dme\n"
               "20 47.5 8.5 0 10950 18 141 ZZZ past the codes\n"
               "3  47.5 8.0 0 11030 130 0 WEST on the west bound\n"
               "3  47.5 9.0 0 11030 130 0 EAST on the east bound\n"
               "3  47.0 8.5 0 11030 130 0 SOUTH on the south bound\n"
               "3  48.0 8.5 0 11030 130 0 NORTH on the north bound\n"
               "3  46.5 8.5 0 11030 130 0 OUT south of it\n"
               "3  47.5 8.5 1500\n"
               "3  nan 8.5 0 11030 130 0 NAN\n"
               "garbage\n"
               "2  47.750000  8.250000  1200   412  50    0.000 LAST no newline");
    import();
    EXPECT_EQ(read_all("scenery/isle/navaids.txt"),
              std::string(kHeader) +
                  "ADF\tABC\t375.00\t8.500000\t47.500000\t0\t100000\n"
                  "VOR\tBCD\t110.30\t8.750000\t47.250000\t0\t100000\n"
                  "ILS\tIZH\t109.50\t8.125000\t47.125000\t141.25\t100000\n"
                  "ILS\tIZR\t111.75\t8.375000\t47.375000\t321.50\t100000\n"
                  "ADF\tLAST\t412.00\t8.250000\t47.750000\t0\t100000\n");
    ASSERT_TRUE(read_navaids());
    ASSERT_EQ(navaid_count(), 5);
    EXPECT_EQ(navaids()[0].type, kNavaidAdf);
    EXPECT_EQ(navaids()[1].type, kNavaidVor);
    EXPECT_EQ(navaids()[2].type, kNavaidIls);
    EXPECT_FLOAT_EQ(navaids()[3].heading, 321.5f);
    EXPECT_FLOAT_EQ(navaids()[1].frequency, 110.3f);
    EXPECT_FLOAT_EQ(navaids()[4].east, 8.25f);
}

// Without a table the scenery gets an empty file: it loads with no navaids
// and is not imported again.
TEST_F(NavaidImportTest, MissingTableLeavesAnEmptyFile) {
    import();
    EXPECT_TRUE(std::filesystem::exists("scenery/isle/navaids.txt"));
    EXPECT_EQ(read_all("scenery/isle/navaids.txt"), "");
    EXPECT_TRUE(read_navaids());
    EXPECT_EQ(navaid_count(), 0);
}

// Hostile lines: a 3000-character line keeps its first 2559 characters, a
// huge identifier is cut, nothing is written for lines that do not parse.
TEST_F(NavaidImportTest, LongAndHostileLinesStayBounded) {
    const GeoBox box{8, 9, 48, 47};
    char out[256];
    const std::string long_id = "3 47.5 8.5 0 11030 130 0 " + std::string(3000, 'X');
    ASSERT_TRUE(convert_navaid_line(long_id.c_str(), box, out, sizeof out));
    EXPECT_EQ(std::string(out), "VOR\t" + std::string(63, 'X') + "\t110.30\t8.500000\t47.500000\t0\t100000\n");
    EXPECT_FALSE(convert_navaid_line("3 47.5 8.5 0 11030 130 0 ABC", box, out, 16));  // would not fit
    for (const char* line : {"", "3", "3 47.5 8.5 0 11030 130 0", "x 47.5 8.5 0 1 1 0 A", "3 47.5 inf 0 1 1 0 A",
                             "-3 47.5 8.5 0 1 1 0 A", "99999999999 47.5 8.5 0 1 1 0 A"})
        EXPECT_FALSE(convert_navaid_line(line, box, out, sizeof out)) << line;
    // Frequencies and courses past a float's range read as infinite: dropped and said.
    for (const char* line : {"3 47.5 8.5 0 1e39 130 0 INF", "12 47.5 8.5 0 11030 130 -1e39 LOC",
                             "2 47.5 8.5 0 nan 130 0 NAN"}) {
        bool not_finite = false;
        EXPECT_FALSE(convert_navaid_line(line, box, out, sizeof out, &not_finite)) << line;
        EXPECT_TRUE(not_finite) << line;
    }
}

}  // namespace
