// The situation file on the program's scene with vehicle doubles that keep
// whatever state they are handed: the writer's order, keys and number forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "app/vehicle_situation.h"
#include "app/vehicle_table.h"
#include "screens/screens.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The vehicle types of the doubles, by folder name.
struct Kind {
    const char* folder;
    int32_t type;
};
constexpr Kind kKinds[] = {{"Balloon", 12}, {"Sub", 11}, {"Yacht", 10}, {"Cub", 1}};

// A vehicle that keeps the situation state it is given and hands it back.
struct SituationVehicle : NullVehicle {
    SceneFrame frame, eye;
    VehicleSituation state;
    std::string name;
    bool vehicle_load_entry(const char* text, int) override {
        name = text;
        name = name.substr(0, name.find('#'));
        for (const Kind& k : kKinds)
            if (name == k.folder) type = k.type;
        std::snprintf(state.load_name, sizeof state.load_name, "%s", text);
        return true;
    }
    const char* vehicle_name() const override { return name.c_str(); }
    SceneFrame* vehicle_position_frame() override { return &frame; }
    SceneFrame* vehicle_eye_frame() override { return &eye; }
    bool vehicle_situation(VehicleSituation& s, bool apply) override {
        if (apply)
            state = s;
        else
            s = state;
        return true;
    }
};

SituationVehicle& sv(int i) { return *static_cast<SituationVehicle*>(scene().vehicles[i]); }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether `want` appears in `lines` in this order (other lines may lie between).
::testing::AssertionResult in_order(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
    size_t at = 0;
    for (const std::string& w : want) {
        while (at < lines.size() && lines[at] != w) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing or out of order: \"" << w << "\"";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

class SituationFileTest : public testing::Test {
protected:
    void SetUp() override {
        for (const Kind& k : kKinds) write_text(fs::path("vehicles") / k.folder / "vehicle.cfg", "[type] airplane\n");
        index_vehicle_folders();
        SceneProxy& hub = scene_proxy();
        hub.scenery_loaded = 0;
        hub.camera_altitude = 2000;
        hub.fog_max = 1000000;
        hub.fog_air = 0.5f;
        hub.waypoint_count = 0;
    }
    void TearDown() override {
        scene_remove_all_vehicles(scene());
        scene_proxy().vehicle_type_count = 0;
    }
    void add_all() {
        for (const Kind& k : kKinds) ASSERT_TRUE(scene_add_vehicle(scene(), k.folder));
    }
    TempFolder folder_{"quorlan_situation_"};
    TestFactories factories_ = [] {
        TestFactories f;
        f.vehicle = []() -> Vehicle* { return new SituationVehicle; };
        return f;
    }();
    FactoriesScope factories_scope_{factories_};
};

// Without a vehicle: the "[NULL]" scenery, positions with six decimals and
// other reals in the stream's form, the misspelt cockpit key, the keyed part
// and a description that keeps its lines and gets no newline.
TEST_F(SituationFileTest, AnEmptyWorldWritesItsFixedTexts) {
    ASSERT_TRUE(situation_save("empty.txt", "two\nlines"));
    const std::string text = read_file("empty.txt");
    EXPECT_TRUE(in_order(lines_of(text), {"[NULL]\t[scenery]", "", "2000.000000\t[camera_alt]", "0.5\t[fog_air]",
                                          "1e+06\t[fog_max]", "0\t[num_vehicles]", "0\t[my_index]", "0\t[in_cokpit]",
                                          "// additional data", "@", "two", "lines"}));
    const std::string tail = "\n\n@\ntwo\nlines";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("[in_cockpit]"), std::string::npos);
}

// Four kinds of vehicle with the boat as the player's: each block is 34
// lines with its type's three entries; the seat, the tows and the routes follow.
TEST_F(SituationFileTest, VehiclesWriteTheirBlocksSeatTowsAndRoutes) {
    add_all();
    scene_set_current_vehicle(scene(), 2, 0);
    std::snprintf(sv(3).state.follows, sizeof sv(3).state.follows, "%s", "patrol.txt");
    sv(3).state.progress = 4;
    sv(0).state.tow = SituationTow::anchor;
    sv(3).state.tow = SituationTow::aerial;
    sv(3).state.tow_vehicle = 1;
    sv(3).state.tow_length = 30;
    sv(1).waypoints.count = 2;
    sv(1).waypoints.longitude[1] = 1.5f;

    ASSERT_TRUE(situation_save("four.txt", "d"));
    const std::vector<std::string> lines = lines_of(read_file("four.txt"));
    const auto first = std::find(lines.begin(), lines.end(), "4\t[num_vehicles]") - lines.begin();
    const auto seat = std::find(lines.begin(), lines.end(), "3\t[my_index]") - lines.begin();
    ASSERT_LT(first, seat);
    EXPECT_EQ(seat - first - 2, 4 * 34);
    EXPECT_TRUE(in_order(lines, {"Balloon", "", "", "0\t[ballast]", "0\t[temp]", "0\t[volume]",
                                 "Sub", "", "", "0\t[ballast]", "0\t[docked]", "0\t[null]",
                                 "Yacht", "", "", "0\t[docked]", "0\t[sailb_reef]", "0\t[sails_reef]",
                                 "Cub", "patrol.txt", "", "0\t[null]", "0\t[null]", "0\t[null]", "4\t[replay_pos]",
                                 "3\t[my_index]", "// additional data",
                                 "0\t[tow_index]", "anchor\t[tow]", "0\t[length]", "0\t[force]", "0\t[speed]", "",
                                 "3\t[tow_index]", "aerial\t[tow]", "1\t[index]", "30\t[length]", "0\t[force]", "",
                                 "0.000000\t[camera_dx]",
                                 "1\t[private_waypoints]", "2\t[waypoints_num]", "", "0.000000\t[waypoint_x]",
                                 "1.500000\t[waypoint_x]", "", "", "@", "d"}));
}

// A file that cannot be made (its folder is missing) fails without a trace.
TEST_F(SituationFileTest, AnUnwritablePathFails) {
    EXPECT_FALSE(situation_save("missing/there.txt", "x"));
    EXPECT_FALSE(fs::exists("missing"));
}

}  // namespace
