// The old vehicle converter: each per-type file to the three current files and
// the index's type code, and the folder layer that finds, writes and moves aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/faces/editor.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "platform/xfile.h"
#include "support/temp_folder.h"

namespace {

// Each test feeds old text or old files to the converter and compares the output with what is
// expected. The table drives convert_old_vehicle_text directly, with no files, and checks the two
// configuration texts, the readme and the type code. The folder tests go through
// editor_convert_old_vehicle_config, which picks the old file, moves aside what is in the way and
// writes the results, so they look at the disk afterwards. Those tests use paths relative to a
// temporary folder, which has to exist before the first file is written.
struct Case {
    const char* what;
    OldVehicleKind kind;
    // Each value stands before its key, and the key's case does not matter: "60 BOAT_LENGTH" gives
    // boat_length. A key the converter does not know, such as unknown_key, leaves no line.
    const char* old_text;
    const char* vehicle_cfg;  // after the header line and its blank
    const char* parts_cfg;
    // The text after the word that holds an at sign, less the one blank or line end that follows:
    // "Notes@ here" starts it at "here", "@readme" at the next line.
    const char* readme;
    // 0 goes with output that has no type line.
    int type_code;
};

// Order in the old text matters. The first boat_alt, 10 ft or 3.048 m, comes before any length and
// puts boat_cgy at minus half, -1.524; the second, 5 ft, comes after a length of 60 ft and gives
// plus half, 0.762. The panel angles wait for dx, dy and dz: 0, 1 and 1 give -0.785398, minus 45
// degrees, and so follow panel_name. In the plane case hp means motor_hp until has_engine is 2,
// then max_thrust. Expected texts are exact to the tab and digit, so a change of number format
// shows up here.
const Case kCases[] = {
    {"boat: feet to metres with the digits they need, the keel below a short hull, engine speeds, panel angles after all three",
     OldVehicleKind::boat,
     "10 boat_alt 60 BOAT_LENGTH 5 boat_alt 200 motor_hp 0.02 hydro_cdf 10 hydro_cruise 0 panel_dx 1 panel_dy\n"
     "2 panel_number 1 panel_dz 3000 mass 15 thrust_vectoring 1 sailb_separate 2.5 rudder2_x 7 unknown_key\n",
     "boat\t[type]\n0.3048\t[scale_factor]\n3.048\t[boat_alt]\n-1.524\t[boat_cgy]\n18.288\t[boat_length]\n"
     "1.524\t[boat_alt]\n0.762\t[boat_cgy]\n200.00\t[motor_hp]\n50\t\t[rpm_min]\n500\t\t[rpm_max]\n"
     "0.020\t[body_cd]\n19.45\t[hydro_cruise]\npanel_2\t[panel_name]\n-0.785398\t[panel_alfa]\n0.00\t[panel_beta]\n"
     "3000.00\t[mass]\n",
     "15.00\t[thrust_angle]\n1.00\t[sailb_separate]\n1.00\t[sailb_separate]\n2.50\t[rudder2_x]\n", "", 11},
    {"boat with has_elevator: a submarine", OldVehicleKind::boat, "1 has_elevator 12 panel_dx 4 panel_dy",
     "boat\t[type]\n0.3048\t[scale_factor]\nsubmarine\t[type]\n", "", "", 12},
    {"plane: glider type, hp before has_engine is motor power, a jet after it, the propeller's blades not "
     "counted as propellers, stores and wheels, free text",
     OldVehicleKind::plane,
     "1 [GLIDER_TYPE] 150 [hp] 2 [has_engine] 900 [hp] 0.5 [lg_kf] 6 [g_max] 30 [prop_diam] 2 [prop_num] 11 [spn_w]\n"
     "2 [x_lg1] 0.03 [cd0] 1.5 [x_st] 1 [n_wheels] 1 [a] 2 [b] 3 [c] 4 [d] 850 [mass] Notes@ here\n"
     "Flies well.\n\nBuilt 1931.\n",
     "airplane\t[type]\n150.00\t[motor_hp]\n1\t[has_engine]\njet\t[engine_type]\n900.00\t[max_thrust]\n"
     "1\t[has_skids]\n6.00\t[max_g]\n-6.00\t[min_g]\n0.762\t[prop_diam]\n11.00\t[wing_span]\n1.10\t[main_gear_x]\n"
     "-2.00\t[main_gear_z]\n0.030\t[body_cd]\n850.00\t[mass]\n",
     "1.5\t[x_st]\n1\t[n_wheels]\n1\t[a]\n2\t[b]\n3\t[c]\n4\t[d]\n", "here\nFlies well.\n\nBuilt 1931.\n", 5},
    {"plane without glider type: no type line, code 0; at sign in the key starts the text",
     OldVehicleKind::plane, "1 [eng_type] 2 [sink_max] x @readme\nline one\n",
     "prop\t\t[engine_type]\n-2.00\t[sink_max]\n", "", "line one\n", 0},
    {"plane: the digits a value has are kept; wheel values that are no finite number are dropped",
     OldVehicleKind::plane, "0.012 [cd0_w] 0.006 [cdi_w] 1 [n_wheels] nan [a] inf [b] 3 [c] 4 [d]",
     "0.012\t[wing_cd0]\n0.006\t[wing_cdi]\n", "1\t[n_wheels]\n3\t[c]\n4\t[d]\n", "", 0},
    {"gyro", OldVehicleKind::gyro, "5 [r_blade] 0.2 [c_blade] 3 [n_blade] 5.7 [cla_blade] 0.01 [cd_blade] 0.02 [alfa_0]",
     "autogyro\t[type]\n5.00\t[rotor_radius]\n0.20\t[rotor_chord]\n3.00\t[num_blades]\n5.70\t[rotor_cla]\n"
     "0.01\t[rotor_cd0]\n0.02\t[rotor_al0]\n",
     "", "", 8},
    {"heli: panel word, camera and panel places", OldVehicleKind::heli,
     "cockpit2 [panel] 1 [camera_x0] 2 [yp] 1 [pitch_ratio]",
     "helicopter\t[type]\ncockpit2\t[panel_name]\n1.00\t[camera_x]\n2.00\t[panel_y]\nvpitch\t[engine_type]\n", "",
     "", 9},
    {"balloon", OldVehicleKind::balloon, "0.5 [heat_rate] 0.1 [cool_rate] 2000 [volume] 1 [is_hot_air]",
     "balloon\t[type]\n0.50\t[input_rate]\n0.10\t[output_rate]\n2000.00\t[volume]\n1.00\t[is_hot_air]\n", "", "",
     13},
    {"car: odd word count and a value that is no number", OldVehicleKind::car, "nan [mass] 3 [sur] 1200",
     "automobile\t[type]\n3.00\t[body_area]\n", "", "", 10},
};

TEST(OldVehicleImport, EachKindConvertsToItsFiles) {
    for (const Case& c : kCases) {
        // A fresh result for each case, so nothing left from the one before can make a comparison
        // pass.
        ConvertedVehicle out;
        convert_old_vehicle_text(c.kind, "old", c.old_text, std::strlen(c.old_text), out);
        // The name passed in appears only in the header line, which is therefore added here and
        // not repeated in the table.
        EXPECT_EQ(out.vehicle_cfg, std::string("Automatically saved configuration file for old\n\n") + c.vehicle_cfg)
            << c.what;
        EXPECT_EQ(out.parts_cfg, c.parts_cfg) << c.what;
        EXPECT_EQ(out.readme, c.readme) << c.what;
        EXPECT_EQ(out.type_code, c.type_code) << c.what;
    }
}

// Binary mode keeps line ends as they are on disk, so comparisons are byte for byte. A file that
// cannot be opened also gives an empty string.
std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first old file in table order decides; files already there move aside;
// a folder without an old file is left alone.
TEST(OldVehicleImport, FolderConvertsFromTheFirstOldFileAndKeepsWhatWasThere) {
    TempFolder folder("quorlan_old_vehicle_");
    // Two old files in one folder: the plane's is converted although the helicopter's is there
    // too, and heli.cfg must come through unchanged.
    write_text("vehicles/cub/heli.cfg", "5 [r_blade]");
    write_text("vehicles/cub/plane.cfg", "0 [glider_type] 500 [mass]");
    write_text("vehicles/cub/parts.cfg", "mine");
    // The first backup name is already taken, so "mine" has to go to parts.cfg.old2 without
    // overwriting "older".
    write_text("vehicles/cub/parts.cfg.old", "older");
    write_text("vehicles/none/notes.txt", "x");
    // False means that no old file was found.
    EXPECT_FALSE(scenery_editor().editor_convert_old_vehicle_config("vehicles\\none"));
    EXPECT_FALSE(std::filesystem::exists("vehicles/none/vehicle.cfg"));

    ASSERT_TRUE(scenery_editor().editor_convert_old_vehicle_config("vehicles\\cub"));
    // The header takes the last part of the folder's path, and glider_type 0 becomes trike where 1
    // in the table gives airplane.
    EXPECT_EQ(read_all("vehicles/cub/vehicle.cfg"),
              "Automatically saved configuration file for cub\n\ntrike\t[type]\n500.00\t[mass]\n");
    // Both old values belong in vehicle.cfg, so the new parts.cfg has nothing in it and the former
    // text is gone from this name.
    EXPECT_EQ(read_all("vehicles/cub/parts.cfg"), "");
    EXPECT_EQ(read_all("vehicles/cub/parts.cfg.old"), "older");
    EXPECT_EQ(read_all("vehicles/cub/parts.cfg.old2"), "mine");
    EXPECT_EQ(read_all("vehicles/cub/heli.cfg"), "5 [r_blade]");
}

// A folder without a model gets a stand-in of its sizes, which the .x reader
// takes, with the cockpit's eye outside every box of it; a model already there
// is kept.
TEST(OldVehicleImport, AFolderWithoutAModelGetsAStandInOfItsSizes) {
    TempFolder folder("quorlan_old_vehicle_model_");
    // The span of 10.7 is what the wing tips at 5.35 are checked against, and the three camera
    // values are the eye tested against the boxes below. Change them together.
    write_text("vehicles/cub/plane.cfg",
               "1 [glider_type] 10.7 [spn_w] 16.2 [sur_w] 500 [mass] 0 [camera_x0] 0.9 [camera_y0] -0.5 [camera_z0]");
    write_text("vehicles/own/plane.cfg", "1 [glider_type] 500 [mass]");
    write_text("vehicles/own/vehicle.x", "mine");
    ASSERT_TRUE(scenery_editor().editor_convert_old_vehicle_config("vehicles\\cub"));
    ASSERT_TRUE(scenery_editor().editor_convert_old_vehicle_config("vehicles\\own"));
    EXPECT_EQ(read_all("vehicles/own/vehicle.x"), "mine");
    XFile x;
    ASSERT_TRUE(x.open_file("vehicles\\cub\\vehicle.x")) << read_all("vehicles/cub/vehicle.x");
    const XFileObject* mesh = x.find("stand_in");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->type(), XTemplate::mesh);
    // The wing's tips stand at half the span each side.
    EXPECT_NE(read_all("vehicles/cub/vehicle.x").find(" 5.3500;"), std::string::npos);
    // Each box is eight corners in a row; the eye at (0, 0.9, -0.5) is in none of them.
    XValueReader r(*mesh);
    uint32_t corners = 0;
    ASSERT_TRUE(r.count(corners, 3));
    // The loop takes eight corners at a time, so a remainder would mean that the mesh is not made
    // of whole boxes.
    ASSERT_EQ(corners % 8, 0u);
    for (uint32_t box = 0; box < corners / 8; ++box) {
        // The bounds start inverted and far beyond the model's size, so the first corner replaces
        // both.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        for (int corner = 0; corner < 8; ++corner)
            for (int axis = 0; axis < 3; ++axis) {
                float v = 0;
                // Values are read in file order, x, y and z of one corner after another; skipping
                // one would shift every later corner.
                ASSERT_TRUE(r.real(v));
                lo[axis] = std::min(lo[axis], v), hi[axis] = std::max(hi[axis], v);
            }
        const float eye[3] = {0, 0.9f, -0.5f};
        bool inside = true;
        // Inside needs all three axes strictly between the bounds, so an eye lying exactly on a
        // face counts as outside.
        for (int axis = 0; axis < 3; ++axis) inside = inside && eye[axis] > lo[axis] && eye[axis] < hi[axis];
        EXPECT_FALSE(inside) << "box " << box;
    }
}

// An old file that cannot be read leaves no empty vehicle.cfg behind.
TEST(OldVehicleImport, UnreadableOldFileWritesNothing) {
    TempFolder folder("quorlan_old_vehicle_bad_");
    // The folder is made by hand because the stream below creates only the file.
    std::filesystem::create_directories("vehicles/big");
    {
        // The inner block closes the stream, so the whole file is on disk before the converter
        // looks at it.
        std::ofstream big("vehicles/big/car.cfg", std::ios::binary);
        // One byte over the limit is the smallest file that is refused for its size.
        big << std::string(kMaxOldVehicleFile + 1, '1');
    }
    // Still true: the result tells that an old file was there, not that anything was converted.
    // The checks on the two files are what show that nothing was written.
    EXPECT_TRUE(scenery_editor().editor_convert_old_vehicle_config("vehicles\\big"));
    EXPECT_FALSE(std::filesystem::exists("vehicles/big/vehicle.cfg"));
    EXPECT_FALSE(std::filesystem::exists("vehicles/big/parts.cfg"));
}

}  // namespace
