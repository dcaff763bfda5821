// vehicle.cfg: line forms, type defaults before and after [type], the scale
// factor, the clamps and the message of an unknown key.
#include <cmath>
#include <cstring>
#include <string>

#include "app/app.h"
#include "support/log_capture.h"
#include "vehicle_fixture.h"

namespace {

// Parses text as if it were the vehicle's file, without touching the disk. The name is set first
// because the fault lines quote it, and members the text does not name keep their defaults.
std::unique_ptr<VehicleObject> read_cfg(const std::string& text) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "cub");
    vehicle_parse_cfg_text(*v, text.data(), text.size());
    return v;
}

struct LineCase {
    const char* text;
    float (*read)(const VehicleObject&);
    float expected;
};

TEST(VehicleCfg, LinesToValues) {
    // A mass of 120 and a wing span of 10 are what a new vehicle starts with, so rows expecting
    // them prove that the line changed nothing. In a good line the value stands before the key and
    // words after the key are ignored. Integer keys drop the fraction, 3.9 giving 3.
    const LineCase cases[] = {
        {"250\t[mass]\n", [](const VehicleObject& v) { return v.mass; }, 250},
        {"  12.5 [wing_sur] trailing words\n", [](const VehicleObject& v) { return v.wing_sur; }, 12.5f},
        {"250\t[mass] // note\n", [](const VehicleObject& v) { return v.mass; }, 120},  // comment line: skipped
        {"[mass] 250\n", [](const VehicleObject& v) { return v.mass; }, 120},         // key first: unchanged
        {"250\t[MASS]\n", [](const VehicleObject& v) { return v.mass; }, 120},        // keys are case-exact
        {"250\t[mass\n", [](const VehicleObject& v) { return v.mass; }, 120},         // no ']'
        {"nan\t[mass]\n", [](const VehicleObject& v) { return v.mass; }, 120},        // not finite: unchanged
        {"1e999\t[wing_span]\n", [](const VehicleObject& v) { return v.wing_span; }, 10},
        {"0.7\t[body_alt]\n", [](const VehicleObject& v) { return v.boat_alt; }, 0.7f},
        {"-0.2\t[body_cgy]\n", [](const VehicleObject& v) { return v.boat_cgy; }, -0.2f},
        {"2\t[axis_allied]\n", [](const VehicleObject& v) { return float(v.side); }, 2},
        {"3.9\t[num_props]\n", [](const VehicleObject& v) { return float(v.num_props); }, 3},
        {"1\t[has_gear]\r\n", [](const VehicleObject& v) { return float(v.has_gear); }, 1},
        {"jetab\t[engine_type]\n", [](const VehicleObject& v) { return float(v.engine_type); }, 3},
        {"prop vpitch\t[engine_type]\n", [](const VehicleObject& v) { return float(v.engine_type); }, 1},
        {"autogyro\t[type]\n", [](const VehicleObject& v) { return float(v.type); }, kAutogyro},
        {"para_glider\t[type]\n", [](const VehicleObject& v) { return float(v.type); }, kParaGlider},
        {"spaceship\t[type]\n", [](const VehicleObject& v) { return float(v.type); }, kVehicleTypeNone},
        {"0\t[deck_alt]\n", [](const VehicleObject& v) { return v.deck_alt; }, 0},
    };
    for (const LineCase& c : cases) {
        auto v = read_cfg(c.text);
        EXPECT_FLOAT_EQ(c.read(*v), c.expected) << c.text;
    }
}

TEST(VehicleCfg, StringKeys) {
    auto v = read_cfg("my_panel\t[panel_name]\nbob [pilot_name]\n");
    EXPECT_STREQ(v->panel_name, "my_panel");
    EXPECT_STREQ(v->pilot_name, "bob");
    // A key with no value keeps the member as it was (not the key's own text).
    v = read_cfg("[panel_name]\n\t[eject_name]\n");
    EXPECT_STREQ(v->panel_name, "");
    EXPECT_STREQ(v->eject_name, "eject_pilot");
    // A long word is cut to the member's 39 characters.
    v = read_cfg(std::string(60, 'p') + " [pilot_name]\n");
    EXPECT_EQ(std::strlen(v->pilot_name), 39u);
}

TEST(VehicleCfg, TypeDefaultsOverwriteEarlierLinesOnly) {
    // The type line writes its defaults at the moment it is read: a wing_alm after it stays 0.5,
    // one before it is overwritten with the boat's 0.3.
    EXPECT_FLOAT_EQ(read_cfg("boat [type]\n0.5 [wing_alm]\n")->wing_alm, 0.5f);
    EXPECT_FLOAT_EQ(read_cfg("0.5 [wing_alm]\nboat [type]\n")->wing_alm, 0.3f);
    auto car = read_cfg("auto [type]\n");
    EXPECT_EQ(car->type, kAuto);
    EXPECT_FLOAT_EQ(car->boat_cgy, -0.5f);
    EXPECT_FLOAT_EQ(car->max_g, 12);
    EXPECT_EQ(car->engine_type, static_cast<int32_t>(MotorType::car));
    auto hang = read_cfg("hang_glider [type]\n");
    EXPECT_FLOAT_EQ(hang->vario_sink, -3);
    EXPECT_EQ(hang->has_engine, 0);
    // A boat's levers stand at the middle (stop).
    auto boat = read_cfg("boat [type]\n");
    EXPECT_FLOAT_EQ(boat->controls[kInputThrottle], 0.5f);
    EXPECT_FLOAT_EQ(boat->controls[kInputThrottle2], 0.5f);
}

TEST(VehicleCfg, ScaleFactorMovesGearPilotEyeAndPanelOnly) {
    // A factor of 0 is ignored; applied, it would pull the pilot to the origin.
    auto same = read_cfg("1 [pilot_x]\n0 [scale_factor]\n");
    EXPECT_FLOAT_EQ(same->pilot_x, 1);
    // The factor stands first, yet it doubles the values on later lines, so scaling must wait
    // until the whole text is read.
    auto v = read_cfg("2 [scale_factor]\n1 [pilot_x]\n3 [camera_z]\n0.5 [panel_scale]\n1 [wing_x]\n2 [cable_y]\n");
    EXPECT_FLOAT_EQ(v->pilot_x, 2);
    EXPECT_FLOAT_EQ(v->camera_z, 6);
    EXPECT_FLOAT_EQ(v->panel_scale, 1);
    // The text sets no gear position, so the defaults are scaled as well: -1.2 becomes -2.4 and
    // 1.5 becomes 3.
    EXPECT_FLOAT_EQ(v->main_gear_y, -2.4f);
    EXPECT_FLOAT_EQ(v->nose_gear_z, 3);
    EXPECT_FLOAT_EQ(v->wing_x, 1);
    EXPECT_FLOAT_EQ(v->cable_y, 2);
}

// Numbers that would carry a file's nonsense into the model: an absurd scale
// factor is refused (positions stay finite), int keys are clamped to their range.
TEST(VehicleCfg, HostileNumbersAreRefusedOrClamped) {
    // 3e38 still fits a float, but times a default such as -1.2 it would overflow to infinity, so
    // the factor needs a limit of its own besides the finite check.
    auto huge = read_cfg("1 [pilot_x]\n3e38 [scale_factor]\n");
    EXPECT_FLOAT_EQ(huge->pilot_x, 1);
    EXPECT_TRUE(std::isfinite(huge->main_gear_y));
    // A negative factor would put the pilot at -2, on the other side.
    auto mirrored = read_cfg("1 [pilot_x]\n-2 [scale_factor]\n");
    EXPECT_FLOAT_EQ(mirrored->pilot_x, 1);

    // The rows touch the ends of the ranges: has_gear and side at the top (1 and 2), num_props at
    // the bottom (0), num_blades at the top (16). 99999999999 does not fit an int32_t, so the
    // clamp has to come before the conversion, which is undefined for a value out of range.
    struct IntCase {
        const char* text;
        int32_t (*read)(const VehicleObject&);
        int32_t expected;
    } cases[] = {
        {"5 [has_gear]\n", [](const VehicleObject& v) { return v.has_gear; }, 1},
        {"-3 [num_props]\n", [](const VehicleObject& v) { return v.num_props; }, 0},
        {"1e30 [num_blades]\n", [](const VehicleObject& v) { return v.num_blades; }, 16},
        {"99999999999 [axis_allied]\n", [](const VehicleObject& v) { return v.side; }, 2},
        {"nan [num_blades]\n", [](const VehicleObject& v) { return v.num_blades; }, VehicleObject().num_blades},
        {"2 [num_props]\n", [](const VehicleObject& v) { return v.num_props; }, 2},
    };
    // The temporary vehicle lives until the end of the full expression, so its value can be read
    // without keeping the pointer.
    for (const IntCase& c : cases) EXPECT_EQ(c.read(*read_cfg(c.text)), c.expected) << c.text;
}

TEST(VehicleCfg, Clamps) {
    auto v = read_cfg("7000 [rpm_min]\n6500 [rpm_max]\n0 [mass]\n0 [wing_sur]\n0 [fuel_time]\n0 [max_g]\n0 [boat_alt]\n");
    // The maximum is kept at least 1 above the minimum, so 6500 against 7000 becomes 7001.
    EXPECT_FLOAT_EQ(v->rpm_max, 7001);
    EXPECT_FLOAT_EQ(v->mass, 1);
    EXPECT_FLOAT_EQ(v->rotor_mass, 10);
    EXPECT_FLOAT_EQ(v->wing_sur, 1);
    EXPECT_FLOAT_EQ(v->fuel_time, 1);
    EXPECT_FLOAT_EQ(v->max_g, 1);
    EXPECT_FLOAT_EQ(v->boat_alt, 0.1f);
    // The rate is 5 / max_g and at most 1: 12 gives about 0.42, while 3 would give 1.67 and is cut
    // to 1.
    EXPECT_FLOAT_EQ(read_cfg("12 [max_g]\n")->load_filter_rate, 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(read_cfg("3 [max_g]\n")->load_filter_rate, 1.0f);
    EXPECT_FLOAT_EQ(read_cfg("-5 [rpm_min]\n")->rpm_min, 0.0f);

    auto boat = read_cfg("boat [type]\n1 [body_area]\n0.5 [body_cd]\n1 [has_deck]\n1 [hide_water]\n");
    // The area is raised from 1 to 3 and the drag coefficient divided by the same 3, so their
    // product, 0.5, stays what the text asked for.
    EXPECT_FLOAT_EQ(boat->body_area, 3);
    EXPECT_FLOAT_EQ(boat->body_cd, 0.5f / 3.0f);
    EXPECT_EQ(boat->hide_water, 0);
    auto twin = read_cfg("airplane [type]\n2 [num_props]\n");
    // No line sets twin_engines; it is derived from the two props.
    EXPECT_EQ(twin->twin_engines, 1);
}

// Each fault of the file gets one line naming the key and the cause, through
// the file's count: the value is refused (or clamped) and the line says so.
TEST(VehicleCfg, EachFaultIsSaidOnceWithItsCause) {
    // The value is quoted as the text gave it: 1e39 is beyond float's range yet prints as 1e+39
    // and not as inf, so it is checked in a wider type before it is narrowed.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"60 [temp]\n", "Paramter not recognized [temp] on cub"},
        {"nan [mass]\n", "cub vehicle.cfg [mass]: nan refused, not a finite number"},
        {"-inf [pilot_y]\n", "cub vehicle.cfg [pilot_y]: -inf refused, not a finite number"},
        {"1e39 [wing_span]\n", "cub vehicle.cfg [wing_span]: 1e+39 refused, outside -3e+38..3e+38"},
        {"3e38 [scale_factor]\n", "cub vehicle.cfg [scale_factor]: 3e+38 refused, outside 0..1000"},
        {"5 [has_gear]\n", "cub vehicle.cfg [has_gear]: 5 clamped to 1"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, opened before the parse, so the count of 1 belongs to this
        // text alone.
        LogCapture log;
        read_cfg(c.text);
        EXPECT_EQ(log.count(c.line), 1) << c.text << log.text();
        // The summary line is for faults held back; after a single fault there are none, so it
        // must not appear.
        EXPECT_EQ(log.count("more like it"), 0) << log.text();
    }
}

// A file of 20,000 unknown keys shows its first few and counts the rest, so
// that the lines the session writes after it still find room in the log.
TEST(VehicleCfg, AFloodOfUnknownKeysIsCountedAndLaterLinesStayReadable) {
    std::string text = "glider [type]\n";
    // Each key is different, so the limit has to work on the file's total of faults and not on
    // repeats of one key.
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " [key_" + std::to_string(i) + "]\n";
    LogCapture log;
    auto v = read_cfg(text);
    EXPECT_EQ(v->type, kGlider);
    log_printf("a later line");
    EXPECT_EQ(log.count("Paramter not recognized"), kShownFaultLines) << log.text();
    // 20000 - 19995 = 5 lines are shown in full, and the rest are counted in one line naming the
    // file. A change to kShownFaultLines changes this number too.
    EXPECT_EQ(log.count("and 19995 more like it in vehicles\\cub\\vehicle.cfg"), 1) << log.text();
    EXPECT_EQ(log.count("a later line"), 1);
    EXPECT_EQ(log.count(kLogFullLine), 0);
}

TEST(VehicleCfg, ReadFailsForAMissingFileOrAnUnsafeName) {
    auto v = std::make_unique<VehicleObject>();
    std::snprintf(v->name, sizeof(v->name), "no_such_vehicle_here");
    EXPECT_FALSE(vehicle_read_cfg(*v));
    // Two dots would lead out of the vehicle's own folder, so the name is refused like a missing
    // file.
    std::snprintf(v->name, sizeof(v->name), "..");
    EXPECT_FALSE(vehicle_read_cfg(*v));
    // Neither failed read may alter the vehicle, so the mass is still its default.
    EXPECT_FLOAT_EQ(v->mass, 120);
}

}  // namespace
