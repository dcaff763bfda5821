// The vehicle's editable properties: the list by key group, the preferences
// block that vehicle.cfg ends with (the lines above it kept byte for byte),
// every demo kind's block written, read and written again at scale factor 0
// and 2, and one value applied at a time.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo_vehicles.h"
#include "support/temp_folder.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The keys of the list with "" for the empty items.
std::vector<std::string> keys(const VehicleObject& v) {
    std::vector<std::string> lines, out;
    vehicle_property_lines(v, lines);
    for (const std::string& l : lines) out.push_back(l.substr(0, l.find(" = ")));
    return out;
}

TEST(VehicleProperties, ListsFollowTheGroupAndItsConditions) {
    using L = std::vector<std::string>;
    const L gear = {"[main_gear_x]", "[main_gear_y]", "[main_gear_z]", "[nose_gear_y]", "[nose_gear_z]"};
    const L limits = {"[min_g]", "[max_g]", "[sink_max]", "[cockpit_size]", "[auto_pilot_gain]"};
    auto join = [](std::initializer_list<L> runs) {
        L out;
        bool first = true;
        for (const L& run : runs) {
            if (!first) out.push_back("");
            first = false;
            out.insert(out.end(), run.begin(), run.end());
        }
        return out;
    };
    const L wing_run = {"[mass]", "[wing_sur]", "[wing_cla]", "[wing_cd0]", "[wing_cdi]",
                        "[wing_al0]", "[wing_alm]", "[wing_span]", "[wing_dihedral]"};
    const L flags = {"[has_engine]", "[has_gear]", "[has_flaps]", "[has_brakes]", "[has_vector]"};

    VehicleObject airplane;  // flaps off, brakes on, an engine
    airplane.type = kAirplane;
    airplane.has_flaps = 0;
    airplane.has_brakes = 1;
    airplane.has_engine = 1;
    EXPECT_EQ(keys(airplane),
              join({wing_run, {"[al_spoilers]", "[cd_spoilers]"},
                    {"[fuel_time]", "[rpm_max]", "[rpm_min]", "[motor_hp]", "[prop_diam]", "[max_thrust]", "[num_props]"},
                    flags, gear, limits}));

    VehicleObject glider;  // no engine: two empty items side by side
    glider.type = kGlider;
    glider.has_engine = 0;
    EXPECT_EQ(keys(glider), join({wing_run, {}, {}, flags, gear, limits}));

    VehicleObject balloon;
    balloon.type = kBalloon;
    balloon.has_engine = 0;
    EXPECT_EQ(keys(balloon), join({{"[mass]", "[body_area]", "[body_cd]"},
                                   {"[is_hot_air]", "[temp]", "[volume]", "[input_rate]", "[output_rate]", "[fuel_time]"},
                                   {}, gear, limits}));

    VehicleObject boat;
    boat.type = kBoat;
    boat.has_sails = 0;
    boat.has_engine = 1;
    boat.hydro_cruise = 1.2344f;
    boat.body_cd = 0.1234f;
    EXPECT_EQ(keys(boat), join({{"[mass]", "[crew_mass]", "[has_catamaran]"},
                                {"[boat_length]", "[boat_alt]", "[boat_cgy]", "[max_tilt]", "[body_area]", "[body_cd]"},
                                {"[fuel_time]", "[rpm_max]", "[rpm_min]", "[motor_hp]", "[prop_diam]"},
                                {"[has_deck]", "[hide_water]", "[deck_alt]", "[cockpit_size]", "[auto_pilot_gain]"},
                                {"[hydro_cruise]", "[hydro_angle]", "[hydro_alt]"}}));
    // Hydro keys: two decimals listed, three written; [body_cd] three listed;
    // the file has more where the value needs them.
    std::vector<std::string> lines;
    vehicle_property_lines(boat, lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[hydro_cruise] = 1.23"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[body_cd] = 0.123"), lines.end());
    const std::string block = vehicle_preferences_block(boat);
    EXPECT_NE(block.find("1.2344\t\t[hydro_cruise]\n"), std::string::npos) << block;
    EXPECT_NE(block.find("0.1234\t\t[body_cd]\n"), std::string::npos) << "the file keeps every digit: " << block;

    const std::string a = vehicle_preferences_block(airplane);
    EXPECT_TRUE(a.starts_with("// user preferences\n\n120.00\t\t[mass] \n10.00\t\t[wing_sur]\n")) << a;
    EXPECT_EQ(a.find("[al_flaps]"), std::string::npos);
    EXPECT_NE(a.find("1\t\t[num_props]\n"), std::string::npos);
    // The balloon's gas temperature is listed but not written: the reader has no such key.
    EXPECT_EQ(vehicle_preferences_block(balloon).find("[temp]"), std::string::npos);

    VehicleObject made_of_elements;
    made_of_elements.element_count = 3;
    vehicle_property_lines(made_of_elements, lines);
    EXPECT_EQ(lines.front(), "Elements were found");
    VehicleObject odd;
    odd.type = 13;
    EXPECT_TRUE(keys(odd).empty());
    EXPECT_EQ(vehicle_preferences_block(odd), "// user preferences\n\n");
}

TEST(VehicleProperties, TheBlockReplacesItselfAndKeepsTheLinesAbove) {
    TempFolder folder("quorlan_preferences_");
    fs::create_directories("vehicles/kite");
    const fs::path cfg = "vehicles/kite/vehicle.cfg";
    const std::string hand_made = "// my glider\r\nglider [type]\r\n300 [mass]\r\n\r\n0.5\t[wing_cd0]";
    write_file(cfg, hand_made);
    VehicleObject v;
    ASSERT_TRUE(vehicle_set_name(v, "kite"));
    v.type = kGlider;
    v.mass = 250;
    ASSERT_TRUE(vehicle_write_cfg(v, true));
    const std::string saved = read_text(cfg);
    EXPECT_TRUE(saved.starts_with(hand_made + "\n// user preferences\n\n250.00\t\t[mass] \n")) << saved;
    // A second save replaces the block; a line added below it goes with it.
    write_file(cfg, saved + "7 [max_g]\n");
    ASSERT_TRUE(vehicle_write_cfg(v, true));
    EXPECT_EQ(read_text(cfg), saved);
    ASSERT_TRUE(vehicle_write_cfg(v, false));
    EXPECT_EQ(read_text(cfg), hand_made + "\n");
    // A hand-made line that mentions the block ends the kept part there.
    write_file(cfg, "glider [type]\n// user preferences by hand\n300 [mass]\n");
    ASSERT_TRUE(vehicle_write_cfg(v, false));
    EXPECT_EQ(read_text(cfg), "glider [type]\n");
    // No file, no write; no temporary file left behind.
    VehicleObject missing;
    ASSERT_TRUE(vehicle_set_name(missing, "nobody"));
    EXPECT_FALSE(vehicle_write_cfg(missing, true));
    EXPECT_FALSE(fs::exists("vehicles/nobody/vehicle.cfg"));
    for (const auto& entry : fs::directory_iterator("vehicles/kite"))
        EXPECT_EQ(entry.path().filename(), "vehicle.cfg");
}

class DemoProperties : public ::testing::Test {
protected:
    DemoVehicles demo;
    VehicleWorld world;
};

// Every kind at scale factor 0 and 2: the block read back gives the same list, and its
// second write the same bytes; the gear does not drift.
TEST_F(DemoProperties, BlocksRoundTripAtEveryScale) {
    for (const char* scale : {"0", "2"}) {
        for (int32_t type = kHangGlider; type <= kBalloon; ++type) {
            const fs::path cfg = fs::path("vehicles") / kDemoVehicles[type] / "vehicle.cfg";
            const std::string hand_made = read_text(cfg);
            write_file(cfg, hand_made + "\n" + scale + "\t[scale_factor]\n");
            auto first = demo.load(type, world, {0, 0, 0}, 0, false);
            ASSERT_NE(first, nullptr) << kDemoVehicles[type];
            std::vector<std::string> listed, listed_again;
            vehicle_property_lines(*first, listed);
            ASSERT_TRUE(vehicle_write_cfg(*first, true)) << kDemoVehicles[type];
            const std::string once = read_text(cfg);

            auto second = demo.load(type, world, {0, 0, 0}, 0, false);
            ASSERT_NE(second, nullptr);
            vehicle_property_lines(*second, listed_again);
            EXPECT_EQ(listed_again, listed) << kDemoVehicles[type] << " at scale " << scale;
            ASSERT_TRUE(vehicle_write_cfg(*second, true));
            EXPECT_EQ(read_text(cfg), once) << kDemoVehicles[type] << " at scale " << scale;
            write_file(cfg, hand_made);
        }
    }
}

TEST_F(DemoProperties, AppliedValuesRebuildAtOnceAndRestoreBringsTheFileBack) {
    auto v = demo.load(kAirplane, world, {0, 0, 0}, 0, false);
    ASSERT_NE(v, nullptr);
    const float hand_made_mass = v->mass;
    struct Case {
        const char* key_text;
        const char* value;
        float VehicleObject::*field;
        float expected;
    } cases[] = {
        {"[mass] = 120.00", "1500", &VehicleObject::mass, 1500},
        {"[wing_sur] ", "inf", &VehicleObject::wing_sur, 1},  // 0, then the lower bound
        {"[wing_cla] = ", "nan", &VehicleObject::wing_cla, 0},
        {"[crew_mass] ", "99", &VehicleObject::crew_mass, 99},  // [mass] does not match it
    };
    for (const Case& c : cases) {
        vehicle_apply_property_line(*v, c.key_text, c.value);
        EXPECT_FLOAT_EQ(v.get()->*c.field, c.expected) << c.key_text;
    }
    EXPECT_FLOAT_EQ(v->mass, 1500);
    ASSERT_NE(v->root_body, nullptr);
    EXPECT_FLOAT_EQ(v->root_body->mass, 1500);  // rebuilt with the new mass
    vehicle_apply_property_line(*v, "[num_props] = 1", "2.9");
    EXPECT_EQ(v->num_props, 2);

    ASSERT_TRUE(vehicle_write_cfg(*v, true));
    v->mass = 10;
    ASSERT_TRUE(vehicle_reload_cfg(*v));
    EXPECT_FLOAT_EQ(v->mass, 1500);
    ASSERT_TRUE(vehicle_write_cfg(*v, false));
    ASSERT_TRUE(vehicle_reload_cfg(*v));
    EXPECT_FLOAT_EQ(v->mass, hand_made_mass);

    auto balloon = demo.load(kBalloon, world, {0, 0, 0}, 0, false);
    ASSERT_NE(balloon, nullptr);
    vehicle_apply_property_line(*balloon, "[temp] = 60.00", "85");
    EXPECT_FLOAT_EQ(balloon->gas_temperature, 85);
}

}  // namespace
