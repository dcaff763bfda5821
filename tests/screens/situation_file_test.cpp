// The situation file on the program's scene with vehicle doubles that keep
// whatever state they are handed: the writer's order, keys and number forms,
// the round trip through the reader, the picture behind its loading and the
// reader's mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/faces/loading_screen.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "app/vehicle_index.h"
#include "app/vehicle_situation.h"
#include "app/vehicle_table.h"
#include "platform/platform_log.h"
#include "screens/screens.h"
#include "screens/situation_world.h"
#include "support/fresh_scene.h"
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
struct SituationVehicle : NullVehicle, VehicleControls {
    SceneFrame frame, eye;
    VehicleSituation state;
    std::string name;
    VehicleControls& vehicle_controls() override { return *this; }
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
        hub.scenery_loaded = 1;
        std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "Demo");
        hub.camera_altitude = 2000;
        hub.fog_max = 1000000;
        hub.fog_air = 0.5f;
        hub.waypoint_count = 0;
        // The reader's counted faults come through the platform's log.
        set_platform_log_sink(log_platform_line);
    }
    void TearDown() override {
        set_platform_log_sink(nullptr);
        scene_remove_all_vehicles(scene());
        scene_proxy().scenery_loaded = 0;
        scene_proxy().scenery_name[0] = '\0';
        scene_proxy().vehicle_type_count = 0;
    }
    void add_all() {
        for (const Kind& k : kKinds) ASSERT_TRUE(scene_add_vehicle(scene(), k.folder));
    }
    FreshProgramScene fresh_scene_;
    TempFolder folder_{"quorlan_situation_"};
    TestFactories factories_ = [] {
        TestFactories f;
        f.vehicle = []() -> Vehicle* { return new SituationVehicle; };
        return f;
    }();
    FactoriesScope factories_scope_{factories_};
};

// Without a vehicle: the scenery, positions with six decimals and
// other reals in the stream's form, the misspelt cockpit key, the keyed part
// and a description that keeps its lines and gets no newline.
TEST_F(SituationFileTest, AnEmptyWorldWritesItsFixedTexts) {
    ASSERT_TRUE(situation_save("empty.txt", "two\nlines"));
    const std::string text = read_file("empty.txt");
    EXPECT_TRUE(in_order(lines_of(text), {"Demo\t[scenery]", "", "2000.000000\t[camera_alt]", "0.5\t[fog_air]",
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

// A file that cannot be made (its folder is missing or is a file) fails
// without a trace and says why; without a scenery nothing is written at all.
TEST_F(SituationFileTest, AnUnwritablePathFails) {
    write_text("plain", "a file where a folder should be");
    for (const char* path : {"missing/there.txt", "plain/there.txt"}) {
        std::string why;
        EXPECT_FALSE(situation_save(path, "x", &why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
    EXPECT_FALSE(fs::exists("missing"));
    scene_proxy().scenery_loaded = 0;
    std::string why;
    EXPECT_FALSE(situation_save("nowhere.txt", "x", &why));
    EXPECT_EQ(why, "no scenery is loaded");
    EXPECT_FALSE(fs::exists("nowhere.txt"));
}

// A value that is not finite is written as 0, never as "nan" or "inf".
TEST_F(SituationFileTest, NoValueWrittenIsNotFinite) {
    add_all();
    scene_set_current_vehicle(scene(), 3, 0);
    sv(3).state.velocity = std::numeric_limits<float>::quiet_NaN();
    sv(0).state.temperature = std::numeric_limits<float>::infinity();
    scene_proxy().fog_air = -std::numeric_limits<float>::infinity();
    ASSERT_TRUE(situation_save("odd.txt", "d"));
    const std::string text = read_file("odd.txt");
    for (const char* bad : {"nan", "inf", "[NULL]"}) EXPECT_EQ(text.find(bad), std::string::npos) << bad;
    EXPECT_NE(text.find("\n0\t[velocity]\n"), std::string::npos);
    scene_proxy().fog_air = 0.5f;
}

// The world of the reader on the program's scene, as the program's own does it.
struct TableWorld : SituationWorld {
    int flocks = 0;
    void situation_clear() override { scene_remove_all_vehicles(scene()); }
    void situation_add_flock(const char*) override { ++flocks; }
    Vehicle* situation_add_vehicle(const char* text) override {
        Scene& s = scene();
        return scene_add_vehicle(s, text) ? s.vehicles[s.vehicle_count - 1] : nullptr;
    }
    void situation_seat_player(Vehicle& vehicle, int view) override {
        Scene& s = scene();
        for (int i = 0; i < s.vehicle_count; ++i)
            if (s.vehicles[i] == &vehicle) scene_set_current_vehicle(s, i, view);
    }
    void situation_set_look(float pitch, float yaw) override {
        scene().look_pitch = pitch;
        scene().look_yaw = yaw;
    }
};

// Saved, read into an emptied scene and saved again: the same bytes, and the
// vehicles hold what they held (by kind, script, tow and route).
TEST_F(SituationFileTest, ASavedWorldReadsBackToTheSameFile) {
    for (const bool seated : {true, false}) {
        SCOPED_TRACE(seated ? "player in the boat" : "free camera");
        add_all();
        if (seated) scene_set_current_vehicle(scene(), 2, 0);
        std::snprintf(sv(3).state.follows, sizeof sv(3).state.follows, "%s", "patrol.txt");
        sv(3).state.progress = 4;
        sv(3).state.velocity = 61.5f;
        sv(0).state.temperature = 95;
        sv(1).state.docked = true;
        sv(2).state.sail_reef[1] = 0.25f;
        sv(2).state.tow = SituationTow::ground;
        sv(2).state.tow_speed = 2;
        sv(3).state.tow = SituationTow::naval;
        sv(3).state.tow_vehicle = 2;
        sv(1).waypoints.count = 3;
        sv(1).waypoints.altitude[2] = -40;
        ASSERT_TRUE(situation_save("first.txt", "round\ntrip"));
        scene_remove_all_vehicles(scene());

        TableWorld world;
        ASSERT_TRUE(situation_load(world, "first.txt"));
        ASSERT_EQ(scene().vehicle_count, 4);
        EXPECT_EQ(scene().current_vehicle, seated ? scene().vehicles[2] : nullptr);
        EXPECT_STREQ(sv(3).state.follows, "patrol.txt");
        EXPECT_EQ(sv(3).state.tow, SituationTow::naval);
        EXPECT_EQ(sv(3).state.tow_vehicle, 2);
        EXPECT_EQ(sv(1).waypoints.count, 3);
        EXPECT_EQ(sv(1).waypoints.altitude[2], -40.0f);
        ASSERT_TRUE(situation_save("second.txt", "round\ntrip"));
        EXPECT_EQ(read_file("first.txt"), read_file("second.txt"));
        scene_remove_all_vehicles(scene());
    }
}

// A file of three vehicles whose second does not load: the seat, the tow and
// the route name the file's third, which sits in the table's second slot;
// 70 mission points keep 64 and the entries after them still read right;
// comments in the tail and a value that is not a number change nothing.
TEST_F(SituationFileTest, AMissingVehicleShiftsNoReference) {
    std::string text = "Demo\n\n0 [camera_east]\n0 [camera_north]\n100 [camera_alt]\n12 [time_of_day]\n1 [time_offset]\n"
                       "0 [wind_beta]\n3 [wind_speed]\nnan [fog_air]\n100 [fog_sea]\n150000 [fog_max]\n";
    for (int i = 0; i < 32; ++i) text += "0 [x]\n";  // clouds to sea level
    text += "70 [waypoints_num]\n";
    for (int i = 0; i < 70; ++i) text += std::to_string(i) + " [waypoint_x]\n1 [waypoint_y]\n2 [waypoint_z]\n";
    text += "0 [num_animals]\n3 [num_vehicles]\n";
    for (const char* name : {"Cub", "Missing", "Yacht"}) {
        text += std::string(name) + "\n\n\n";
        for (int i = 0; i < 30; ++i) text += "0 [v]\n";
    }
    text += "3 [my_index]\n1 [in_cockpit]\n0 [camera_alfa]\n0 [camera_beta]\n// additional data\n"
            "2 [tow_index]\naerial [tow]\n0 [index]\n25 [length]\n9 [force]\n"
            "// 1 [private_waypoints]\n"
            "2 [private_waypoints]\n1 [waypoints_num]\n5 [waypoint_x]\n6 [waypoint_y]\n7 [waypoint_z]\n\n@\nd";
    write_text("three.txt", text);
    scene_proxy().fog_air = 25000;

    TableWorld world;
    ASSERT_TRUE(situation_load(world, "three.txt"));
    ASSERT_EQ(scene().vehicle_count, 2);
    EXPECT_EQ(sv(1).name, "Yacht");
    EXPECT_EQ(scene().current_vehicle, scene().vehicles[1]);
    EXPECT_EQ(sv(1).state.tow, SituationTow::aerial);
    EXPECT_EQ(sv(1).state.tow_vehicle, 0);
    EXPECT_EQ(sv(1).state.tow_length, 25.0f);
    EXPECT_EQ(sv(1).waypoints.count, 1);
    EXPECT_EQ(sv(1).waypoints.longitude[0], 5.0f);
    EXPECT_EQ(sv(1).waypoints.latitude[0], 7.0f);
    EXPECT_EQ(sv(0).waypoints.count, 64);  // the mission's, kept to the table
    EXPECT_EQ(sv(0).waypoints.longitude[63], 63.0f);
    EXPECT_EQ(scene_proxy().fog_air, 25000.0f);
    EXPECT_EQ(scene_proxy().fog_sea, 100.0f);
}

std::string log_text() {
    std::string text(kLogBufferSize, '\0');
    app().log.copy_text(text.data(), text.size());
    return text.c_str();
}

// Each "<number>\t<key>" line of `text` whose key `pick` takes gets `value` in place of its number.
std::string spoil(const std::string& text, bool (*pick)(const std::string& key), const std::string& value) {
    std::string out;
    for (const std::string& line : lines_of(text)) {
        const size_t tab = line.find('\t');
        char* end = nullptr;
        const bool number = tab != std::string::npos && tab > 0 &&
                            (std::strtod(line.c_str(), &end), end == line.c_str() + tab);
        out += number && pick(line.substr(tab + 1)) ? value + line.substr(tab) : line;
        out += '\n';
    }
    return out;
}

bool is_count(const std::string& key) {
    return key == "[waypoints_num]" || key == "[num_animals]" || key == "[num_vehicles]";
}

// Hostile files, each made from a whole file of four vehicles with the boat as
// the player's: a value out of its range keeps its default with a line naming
// it; a file that names no scenery or vehicle that can load is refused with a
// line and leaves the player where they were; what loads saves back with no
// value that is not finite and no "[NULL]".
TEST_F(SituationFileTest, HostileFilesKeepDefaultsOrAreRefused) {
    add_all();
    scene_set_current_vehicle(scene(), 2, 0);
    sv(1).waypoints.count = 2;
    scene_proxy().camera_longitude = 7.25f;
    ASSERT_TRUE(situation_save("whole.txt", "d"));
    const std::string whole = read_file("whole.txt");
    const size_t first_block = whole.find("\n0\t[gama]"), last_block = whole.rfind("\n0\t[gama]");
    ASSERT_NE(first_block, last_block);
    std::string flocks = whole;
    std::string gulls = "5000\t[num_animals]\n\n";
    for (int i = 0; i < 5000; ++i) gulls += "gull\n";
    flocks.replace(flocks.find("0\t[num_animals]\n\n"), std::strlen("0\t[num_animals]\n\n"), gulls);
    std::string null_scenery = whole;
    null_scenery.replace(0, 4, "[NULL]");

    const struct {
        const char* name;
        std::string text;
        bool refused;
        const char* line;  // in the log
        int vehicles;      // after the load
    } cases[] = {
        // Every value refused: the first few say so, the rest are counted.
        {"every value 1e38", spoil(whole, [](const std::string& k) { return !is_count(k); }, "1e38"), false,
         "Situation value [camera_east] 1e38 is outside -180..180", 4},
        {"every value -1e38", spoil(whole, [](const std::string& k) { return !is_count(k); }, "-1e38"), false,
         "more like it in hostile.txt", 4},
        {"every value 1e38, counts 2e9", spoil(spoil(whole, [](const std::string& k) { return !is_count(k); }, "1e38"),
                                               is_count, "2000000000"),
         true, "refused: its vehicle count is not one the file can hold", 0},
        {"only the camera at 1e38", spoil(whole, [](const std::string& k) { return k == "[camera_east]"; }, "1e38"),
         false, "Situation value [camera_east] 1e38 is outside -180..180", 4},
        {"wind past the weather window", spoil(whole, [](const std::string& k) { return k == "[wind_speed]"; }, "99"),
         false, "Situation value [wind_speed] 99 is outside 0..25.5", 4},
        {"cut inside its first vehicle's block", whole.substr(0, first_block), true,
         "refused: its vehicle count is not one the file can hold", 0},
        {"cut inside its last vehicle's block", whole.substr(0, last_block), false, "[Cub]: its block is cut short", 3},
        {"5,000 flock lines", flocks, false, "Situation of 5000 animal flocks: the first 63 are kept", 4},
        {"no scenery", null_scenery, true, "names no scenery that is installed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene_remove_all_vehicles(scene());
        add_all();
        scene_set_current_vehicle(scene(), 2, 0);
        SceneProxy& hub = scene_proxy();
        hub.camera_longitude = 7.25f;
        hub.wind_speed = 4;
        app().log.clear();
        write_text("hostile.txt", c.text);

        TableWorld world;
        std::string refusal;
        EXPECT_EQ(situation_load(world, "hostile.txt", &refusal), !c.refused) << log_text();
        EXPECT_NE(log_text().find(c.line), std::string::npos) << log_text();
        EXPECT_EQ(refusal.empty(), !c.refused) << refusal;
        // Refused: the world as it was, the player in the boat.
        EXPECT_EQ(scene().vehicle_count, c.refused ? 4 : c.vehicles);
        if (c.refused) {
            EXPECT_EQ(scene().current_vehicle, scene().vehicles[2]);
        }
        EXPECT_EQ(hub.camera_longitude, 7.25f);
        EXPECT_TRUE(std::isfinite(hub.wind_x) && std::isfinite(hub.fog_air) && hub.wind_speed <= 25.5f);
        if (std::string(c.name) == "5,000 flock lines") {
            EXPECT_EQ(world.flocks, 63);
        }

        ASSERT_TRUE(situation_save("again.txt", "d"));
        const std::string again = read_file("again.txt");
        for (const char* bad : {"nan", "inf", "[NULL]", "e+38"}) EXPECT_EQ(again.find(bad), std::string::npos) << bad;
    }
}

// The player's vehicle is the file's [my_index] when it names one of the
// file's vehicles, none at 0; any other word is refused with a line, and the
// first vehicle is the player's.
TEST_F(SituationFileTest, ThePlayersIndexIsInRangeOrRefused) {
    add_all();
    scene_set_current_vehicle(scene(), 2, 0);
    ASSERT_TRUE(situation_save("whole.txt", "d"));
    const std::string whole = read_file("whole.txt");
    const struct {
        const char* value;
        const char* line;  // null: no line
        int player;        // table slot, -1 for none
    } cases[] = {
        {"2", nullptr, 1},
        {"0", nullptr, -1},
        {"1e38", "Situation value [my_index] 1e38 is not an integer: its default is kept", 0},
        {"5", "Situation value [my_index] 5 is outside 0..4: its default is kept", 0},
        {"-1", "Situation value [my_index] -1 is outside 0..4: its default is kept", 0},
        {"99999999999999999999", "Situation value [my_index] 99999999999999999999 is outside 0..4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        write_text("index.txt", spoil(whole, [](const std::string& k) { return k == "[my_index]"; }, c.value));
        app().log.clear();
        TableWorld world;
        ASSERT_TRUE(situation_load(world, "index.txt", nullptr));
        const std::string log = log_text();
        EXPECT_EQ(log.find("[my_index]") != std::string::npos, c.line != nullptr) << log;
        if (c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
        EXPECT_EQ(scene().current_vehicle, c.player < 0 ? nullptr : scene().vehicles[c.player]);
    }
}

// A loading screen that records its steps: "begin", "end" and each picture
// asked for ("picture -" for the program's own).
struct RecordingLoadingScreen : LoadingScreen {
    std::vector<std::string> steps;
    void loading_begin() override { steps.push_back("begin"); }
    void loading_end() override { steps.push_back("end"); }
    void loading_picture(const char* file) override { steps.push_back(std::string("picture ") + (file ? file : "-")); }
};

// The situation's picture beside it stands behind its whole loading and the
// program's own comes back after; without one, and for a file that cannot be
// read, the picture is left alone.
TEST_F(SituationFileTest, TheSituationsPictureShowsWhileItLoads) {
    NeighboursScope scope;
    RecordingLoadingScreen screen;
    neighbours().loading_screen = &screen;
    ASSERT_TRUE(situation_save("pictured.txt", "with a picture"));
    write_text("pictured.jpg", "any bytes");
    ASSERT_TRUE(situation_save("plain.txt", "without"));
    const struct {
        const char* path;
        std::vector<std::string> steps;
    } cases[] = {
        {"pictured.txt", {"picture pictured.jpg", "begin", "end", "picture -"}},
        {"plain.txt", {"begin", "end"}},
        {"absent.txt", {}},
    };
    for (const auto& c : cases) {
        screen.steps.clear();
        TableWorld world;
        (void)situation_load(world, c.path);
        EXPECT_EQ(screen.steps, c.steps) << c.path;
    }
}

// A file that cannot be read changes nothing.
TEST_F(SituationFileTest, AnUnreadableFileChangesNothing) {
    add_all();
    scene_proxy().fog_air = 1234;
    TableWorld world;
    EXPECT_FALSE(situation_load(world, "absent.txt"));
    EXPECT_EQ(scene().vehicle_count, 4);
    EXPECT_EQ(scene_proxy().fog_air, 1234.0f);
}

}  // namespace
