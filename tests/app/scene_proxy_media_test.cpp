// The hub's file-name services against a small content tree in a temporary
// folder: the media lookup order, the vehicle-folder prefix and the night and
// destroyed variants of a name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override { std::snprintf(scene_proxy().scenery_name, kProxyNameSize, "%s", "Alps"); }
    void TearDown() override {
        scene_proxy().scenery_name[0] = 0;
        scene_proxy().vehicle_folder[0] = 0;
        scene_proxy().night = 0;
    }
    static void touch(const char* path) { write_text(path, ""); }
    static std::string lookup(const char* name, bool* found = nullptr) {
        char out[128];
        const bool ok = find_media_file(out, sizeof out, name);
        if (found) *found = ok;
        return out;
    }
    TempFolder folder_{"quorlan_media_"};
};

TEST_F(MediaTest, LookupTakesTheFirstFolderInItsOrder) {
    struct Step {
        const char* create;    // the file that now appears
        const char* expected;  // what tree.x resolves to afterwards
    } steps[] = {
        // Added from the last candidate to the first: each new one wins.
        {"sounds/tree.x", "sounds\\tree.x"},
        {"graphics/tree.xx", "graphics\\tree.xx"},
        {"common/tree.xx", "common\\tree.xx"},
        {"scenery/Alps/tree.xx", "scenery\\Alps\\tree.xx"},
        {"graphics/tree.x", "graphics\\tree.x"},
        {"common/tree.x", "common\\tree.x"},
        {"scenery/Alps/tree.x", "scenery\\Alps\\tree.x"},
    };
    bool found = true;
    EXPECT_EQ(lookup("tree.x", &found), "tree.x");
    EXPECT_FALSE(found);
    for (const Step& s : steps) {
        touch(s.create);
        EXPECT_EQ(lookup("tree.x", &found), s.expected) << s.create;
        EXPECT_TRUE(found);
    }
}

TEST_F(MediaTest, WildcardsGiveTheFileFoundAndTheSameBufferWorks) {
    touch("scenery/Alps/alps.hdr");
    touch("scenery/Alps/zz.hdr");
    EXPECT_EQ(lookup("*.hdr"), "scenery\\Alps\\alps.hdr");
    char buffer[128] = "Trees\\Oak.JPG";
    touch("common/trees/oak.jpg");
    EXPECT_TRUE(find_media_file(buffer, sizeof buffer, buffer));
    EXPECT_STREQ(buffer, "common\\Trees\\oak.jpg");
}

TEST_F(MediaTest, VehicleFolderPrefixesNamesThatLiveThere) {
    char name[128] = "body.x";
    scene_proxy_prefix_vehicle_folder(name, sizeof name);
    EXPECT_STREQ(name, "body.x");  // no vehicle being loaded
    std::snprintf(scene_proxy().vehicle_folder, kProxyNameSize, "%s", "vehicles\\cub");
    fs::create_directories("vehicles/cub/skins");
    scene_proxy_prefix_vehicle_folder(name, sizeof name);
    EXPECT_STREQ(name, "vehicles\\cub\\body.x");  // a file name: always, the folder exists
    char folder[128] = "skins";
    scene_proxy_prefix_vehicle_folder(folder, sizeof folder);
    EXPECT_STREQ(folder, "vehicles\\cub\\skins");
    char missing[128] = "decals";
    scene_proxy_prefix_vehicle_folder(missing, sizeof missing);
    EXPECT_STREQ(missing, "decals");
}

TEST_F(MediaTest, NightAndBrokenNamesNeedTheirFile) {
    char name[128] = "Trees\\Oak.DDS";
    EXPECT_FALSE(night_texture_name(name, sizeof name));
    EXPECT_STREQ(name, "trees\\oak.dds");  // lower case in every case
    scene_proxy().night = 1;
    EXPECT_FALSE(night_texture_name(name, sizeof name));
    EXPECT_STREQ(name, "trees\\oak.dds");
    touch("trees/oak_n.dds");
    EXPECT_TRUE(night_texture_name(name, sizeof name));
    EXPECT_STREQ(name, "trees\\oak_n.dds");
    EXPECT_TRUE(night_texture_name(name, sizeof name));  // already a night name
    char bare[128] = "noext";
    EXPECT_FALSE(night_texture_name(bare, sizeof bare));

    char model[128] = "Tower.x";
    EXPECT_FALSE(broken_model_name(model, sizeof model));
    touch("Tower_b.x");
    EXPECT_TRUE(broken_model_name(model, sizeof model));
    EXPECT_STREQ(model, "Tower_b.x");
    char small[8] = "Tower.x";  // no room for the variant: left alone
    EXPECT_FALSE(broken_model_name(small, sizeof small));
    EXPECT_STREQ(small, "Tower.x");
}

TEST_F(MediaTest, MoveFolderMovesATreeAndNeverOverwrites) {
    touch("vehicles/cub/vehicle.cfg");
    touch("vehicles/cub/skins/red/skin.jpg");
    ASSERT_TRUE(move_folder("vehicles\\cub", "vehicles\\planes\\cub"));
    EXPECT_TRUE(fs::exists("vehicles/planes/cub/vehicle.cfg"));
    EXPECT_TRUE(fs::exists("vehicles/planes/cub/skins/red/skin.jpg"));
    EXPECT_FALSE(fs::exists("vehicles/cub"));

    // A name already taken at the destination stays, and so does its folder.
    touch("vehicles/cub/vehicle.cfg");
    touch("vehicles/cub/parts.cfg");
    EXPECT_FALSE(move_folder("vehicles\\cub", "vehicles\\planes\\cub"));
    EXPECT_TRUE(fs::exists("vehicles/cub/vehicle.cfg"));
    EXPECT_TRUE(fs::exists("vehicles/planes/cub/parts.cfg"));
}

TEST_F(MediaTest, MoveFolderLeavesLinksAndWhatTheyLeadToAlone) {
    TempFolder outside("quorlan_media_outside_", false);
    write_text(outside.path() / "skins/red/skin.jpg", "mine");
    touch("old/cub/vehicle.cfg");
    fs::create_directory_symlink(outside.path() / "skins", "old/cub/skins");
    EXPECT_FALSE(move_folder("old\\cub", "vehicles\\cub"));
    EXPECT_TRUE(fs::exists("vehicles/cub/vehicle.cfg"));
    EXPECT_TRUE(fs::is_symlink("old/cub/skins"));
    EXPECT_TRUE(fs::exists(outside.path() / "skins/red/skin.jpg"));
    EXPECT_FALSE(fs::exists("vehicles/cub/skins"));

    // A source that is itself a link is not moved at all.
    fs::create_directory_symlink(outside.path(), "linked");
    EXPECT_FALSE(move_folder("linked", "vehicles\\linked"));
    EXPECT_TRUE(fs::exists(outside.path() / "skins/red/skin.jpg"));
}

}  // namespace
