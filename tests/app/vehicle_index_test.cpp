// The vehicle-type index over a small vehicles tree in a temporary folder:
// type words, side lists, the entry limit, long names and the merge of the
// older folder layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in its own temporary world folder, to which the relative paths in the tests
// refer. The index itself lives in the shared scene_proxy(), so TearDown empties it; otherwise one
// test's entries would still be counted in the next.
class VehicleIndexTest : public ::testing::Test {
protected:
    void TearDown() override {
        scene_proxy().vehicle_type_count = 0;
        scene_proxy().scenery_name[0] = 0;
    }
    static const VehicleTypeEntry* entry(const char* name) { return find_vehicle_type(name); }
    TempFolder folder_{"quorlan_vindex_"};
    NeighboursScope neighbours_;
};

TEST(VehicleTypeCode, FirstWordInTableOrderDecides) {
    // Some words contain others: "hang_glider" holds "glider" and "autogyro" holds "auto", so the
    // longer ones must be tried first to give 1 and 8 instead of 4 and 10. The second argument, 7,
    // comes back when the line has no known word or lacks the "[type]" tag.
    const struct {
        const char* line;
        int code;
    } cases[] = {
        {"[type] hang_glider", 1}, {"[type] para_glider", 2}, {"[type] ultra_light", 3}, {"[type] glider", 4},
        {"[type] airplane", 5},    {"[type] trike", 6},       {"[type] paraplane", 7},   {"[type] autogyro", 8},
        {"[type] helicopter", 9},  {"[type] auto", 10},       {"[type] boat", 11},       {"[type] submarine", 12},
        {"[type] balloon", 13},    {"[type] zeppelin", 7},    {"type airplane", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(vehicle_type_code(c.line, 7), c.code) << c.line;
}

TEST_F(VehicleIndexTest, TypesAndSidesFromFilesAxisWins) {
    write_text("vehicles/Cub/vehicle.cfg", "[mass] 500\n[type] airplane\n");
    write_text("vehicles/Sub/vehicle.cfg", "[type] boat\n[type] submarine\n");  // the last line wins
    // An unknown word keeps the code found so far, so Gyro stays 8.
    write_text("vehicles/Gyro/vehicle.cfg", "[type] autogyro\n[type] nothing known\n");
    write_text("vehicles/Plain/vehicle.cfg", "[mass] 1\n");
    write_text("vehicles/notes.txt", "not a folder\n");
    // Names in the side lists match whatever their case, and the empty line is skipped. Sub stands
    // in both lists and ends up on the axis side.
    write_text("vehicles/allied.txt", "cub\n\nSub\n");
    write_text("vehicles/axis.txt", "SUB\n");
    index_vehicle_folders();
    ASSERT_EQ(scene_proxy().vehicle_type_count, 4);
    // Stops the test before the lines below would follow a null entry.
    ASSERT_TRUE(entry("Cub") && entry("Sub") && entry("Gyro") && entry("Plain"));
    EXPECT_EQ(entry("Cub")->type, 5);
    EXPECT_EQ(entry("Cub")->side, kSideAllied);
    EXPECT_EQ(entry("Sub")->type, 12);
    EXPECT_EQ(entry("Sub")->side, kSideAxis);
    EXPECT_EQ(entry("Gyro")->type, 8);
    EXPECT_EQ(entry("Plain")->type, 0);
    EXPECT_EQ(entry("Plain")->side, kSideNeutral);
    EXPECT_EQ(entry("notes.txt"), nullptr);
}

TEST_F(VehicleIndexTest, MissingConfigGoesToConverterAndGetsNoEntry) {
    // Stands in for the scenery editor and records the folder it is asked to convert. It reports
    // success, yet the folder still gets no entry in this run.
    struct Importer : SceneryEditor {
        bool editor_convert_old_vehicle_config(const char* folder) override {
            converted = folder;
            return true;
        }
        std::string converted;
    } importer;
    // This is a plain pointer to a local object, so the indexing must run while importer is in
    // scope.
    neighbours().editor = &importer;
    write_text("vehicles/Old/old.cfg", "x\n");
    index_vehicle_folders();
    EXPECT_EQ(scene_proxy().vehicle_type_count, 0);
    // The folder is passed relative to the world, with a backslash as separator.
    EXPECT_EQ(importer.converted, "vehicles\\Old");
}

TEST_F(VehicleIndexTest, LongNamesSkippedAndLimitHeld) {
    // 39 characters are more than an entry's name takes; the folder is passed over even though its
    // config is valid.
    const std::string long_name(39, 'x');
    write_text("vehicles/" + long_name + "/vehicle.cfg", "[type] boat\n");
    for (int i = 0; i < kMaxVehicleTypes + 5; ++i) fs::create_directories("vehicles/v" + std::to_string(i));
    for (int i = 0; i < kMaxVehicleTypes + 5; ++i)
        write_text("vehicles/v" + std::to_string(i) + "/vehicle.cfg", "[type] trike\n");
    index_vehicle_folders();
    // Five folders more than fit are offered. The test does not fix which of them are left out.
    EXPECT_EQ(scene_proxy().vehicle_type_count, kMaxVehicleTypes);
    EXPECT_EQ(entry(long_name.c_str()), nullptr);
}

TEST_F(VehicleIndexTest, OldFoldersMergeWholeOrNotAtAll) {
    write_text("vehicles/Dinghy/vehicle.cfg", "[type] boat\n");
    write_text("boats/Dinghy/vehicle.cfg", "[type] glider\n");  // clash: stays complete in boats
    write_text("boats/Dinghy/extra.x", "model\n");
    write_text("boats/Yacht/vehicle.cfg", "[type] boat\n");
    write_text("aircraft/Cub/vehicle.cfg", "[type] airplane\n");
    index_vehicle_folders();
    EXPECT_TRUE(fs::exists("vehicles/Yacht/vehicle.cfg"));
    EXPECT_TRUE(fs::exists("vehicles/Cub/vehicle.cfg"));
    // An old folder goes away once everything in it has moved; boats stays, because the clashing
    // Dinghy is still inside.
    EXPECT_FALSE(fs::exists("aircraft"));
    EXPECT_TRUE(fs::exists("boats/Dinghy/vehicle.cfg"));
    EXPECT_TRUE(fs::exists("boats/Dinghy/extra.x"));
    EXPECT_FALSE(fs::exists("vehicles/Dinghy/extra.x"));
    ASSERT_TRUE(entry("Dinghy"));
    // 11 is the boat from vehicles; the glider config left in boats would have given 4.
    EXPECT_EQ(entry("Dinghy")->type, 11);
}

// The merge works inside the world folder only: a link among the old folders
// is left alone with a log line, and nothing outside the world changes.
TEST_F(VehicleIndexTest, OldFolderMergeNeverFollowsALinkOutOfTheWorld) {
    // The world must stay the current folder, since the relative paths below are meant to land
    // there and not in this second tree.
    TempFolder outside("quorlan_vindex_outside_", false);
    write_text(outside.path() / "Dinghy/vehicle.cfg", "[type] boat\n");
    write_text(outside.path() / "keep.txt", "mine\n");
    // Two links are tried: here an entire old folder is one, and further down a single vehicle
    // inside a real old folder.
    fs::create_directory_symlink(outside.path(), "boats");
    write_text("aircraft/Cub/vehicle.cfg", "[type] airplane\n");
    fs::create_directory_symlink(outside.path() / "Dinghy", "aircraft/Far");
    index_vehicle_folders();

    EXPECT_TRUE(fs::exists(outside.path() / "Dinghy/vehicle.cfg"));
    EXPECT_TRUE(fs::exists(outside.path() / "keep.txt"));
    EXPECT_TRUE(fs::is_symlink("boats"));
    EXPECT_FALSE(fs::exists("vehicles/Dinghy"));
    EXPECT_TRUE(fs::exists("vehicles/Cub/vehicle.cfg"));  // a real folder still merges
    // The link stays where it was, so aircraft remains too, although Cub has moved out of it.
    EXPECT_TRUE(fs::is_symlink("aircraft/Far"));
    EXPECT_FALSE(fs::exists("vehicles/Far"));
    EXPECT_EQ(entry("Dinghy"), nullptr);

    // With "vehicles" itself a link out of the world nothing is merged into it.
    TempFolder elsewhere("quorlan_vindex_elsewhere_", false);
    // The real folder has to go first, as a link cannot be created under a name that exists.
    fs::remove_all("vehicles");
    fs::create_directory_symlink(elsewhere.path(), "vehicles");
    write_text("aircraft/Jet/vehicle.cfg", "[type] airplane\n");
    index_vehicle_folders();
    EXPECT_TRUE(fs::exists("aircraft/Jet/vehicle.cfg"));
    // Jet stays in aircraft and nothing is written through the link, so its target is still empty.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

}  // namespace
