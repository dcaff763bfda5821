// The old vehicle fixtures through the program's start-up index: each folder
// is converted, indexed with its type in the same scan, and its files read by
// the vehicle loader with every key known.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/d3d_app.h"
#include "app/neighbours.h"
#include "app/vehicle_index.h"
#include "editors/editors.h"
#include "old_content.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(OldVehicles, FixturesAreConvertedIndexedAndLoadWithKnownKeys) {
    TempFolder world("quorlan_old_vehicles_");
    ASSERT_TRUE(write_old_vehicle_fixtures("."));
    SceneryEditor* const before = neighbours().editor;
    neighbours().editor = &scenery_editor();
    index_vehicle_folders();
    neighbours().editor = before;

    const struct {
        const char* name;
        int type_code;
        const char* readme;
    } kFolders[] = {
        {"oldplane", 5, "An old two-seat monoplane.\nEasy on the controls, slow to climb.\n"},
        {"oldsub", 12, ""},
        {"oldheli", 9, "A light helicopter of the old kind.\n"},
    };
    for (const auto& f : kFolders) {
        const VehicleTypeEntry* entry = find_vehicle_type(f.name);
        ASSERT_NE(entry, nullptr) << f.name;
        EXPECT_EQ(entry->type, f.type_code) << f.name;
        const std::filesystem::path folder = std::filesystem::path("vehicles") / f.name;
        EXPECT_EQ(read_all(folder / "readme.txt"), f.readme) << f.name;
        EXPECT_EQ(std::string(f.name) == "oldheli", !std::filesystem::exists(folder / "vehicle.jpg")) << f.name;

        auto v = std::make_unique<VehicleObject>();
        std::snprintf(v->name, sizeof v->name, "%s", f.name);
        const std::string cfg = read_all(folder / "vehicle.cfg");
        const std::string parts = read_all(folder / "parts.cfg");
        app().log.clear();
        vehicle_parse_cfg_text(*v, cfg.data(), cfg.size());
        vehicle_parse_parts_cfg(*v, parts.data(), parts.size());
        char log[4096];
        app().log.copy_text(log, sizeof log);
        EXPECT_EQ(std::strstr(log, "not recognized"), nullptr) << f.name << ": " << log;
        EXPECT_GT(v->mass, 100.0f) << f.name;
    }
    // Converted once: the next start finds vehicle.cfg and converts nothing again.
    const std::string cfg = read_all("vehicles/oldsub/vehicle.cfg");
    index_vehicle_folders();
    EXPECT_EQ(read_all("vehicles/oldsub/vehicle.cfg"), cfg);
    EXPECT_FALSE(std::filesystem::exists("vehicles/oldsub/vehicle.cfg.old"));
}

}  // namespace
