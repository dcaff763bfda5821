// The autopilot panels: the step arithmetic, what each button writes into
// the current vehicle's settings, the reload on a change of vehicle, and the
// one-step TO and LAND scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/faces/vehicle_face.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/autopilot_local.h"
#include "screens/screens.h"
#include "support/null_neighbours.h"
#include "window_fixture.h"

namespace {

// A fraction of a step counts as a whole one once it reaches about three quarters, and the sign is
// handled symmetrically.
TEST(AutopilotSteps, RoundingCountsTheNextStepOnlyWithinAQuarter) {
    struct Case {
        float value, step;
        int32_t want;
    };
    // 3280 / 500 is 6.56 and stays at 6, while 3380 / 500 is 6.76 and becomes 7. The negative rows
    // mirror this, so the cut is made on the magnitude, not towards minus infinity. NAN has to
    // give 0, since converting it to an integer directly is undefined.
    const Case cases[] = {{3280, 500, 6}, {3380, 500, 7}, {-3280, 500, -6}, {-3380, 500, -7}, {0, 152.4f, 0},
                          {1000, 152.4f, 6}, {NAN, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(autopilot_round_to_step(c.value, c.step), c.want) << c.value;
    // A quarter turn to the left is -90 degrees and wraps up to 270. In the next check 7 radians
    // is about 401 degrees and wraps down to about 41, so both ends of the range are covered.
    EXPECT_FLOAT_EQ(autopilot_heading_degrees(-0.5f * 3.14159265f), 270.0f);
    EXPECT_NEAR(autopilot_heading_degrees(7.0f), 7.0f * 57.29578f - 360, 1e-3f);
}

TEST(AutopilotSteps, ArrowsActOnlyInTheirModes) {
    struct Case {
        int32_t mode;
        bool surface;
        char arrow;
        float altitude, heading_degrees, climb;  // before
        // The expected return value, which tells the caller whether the arrow did anything in this
        // mode.
        bool changed;
        float want_altitude, want_heading_degrees, want_climb;
    };
    // An altitude of 1000 is 6.56 steps of 152.4, counted as 6, so up gives 7 steps (1066.8) and
    // down gives 5 (762). A climb of 1.0 is 1.97 steps of 0.508, counted as 2 and raised to 3.
    // Headings move by tens: 355 counts as 35 steps, and the 36th comes back as 0 instead of 360,
    // while 5 counts as 0 steps and goes down to -10, which keeps its sign.
    const Case cases[] = {
        {kAutopilotAltitude, false, '^', 1000, 0, 0, true, 1066.8f, 0, 0},
        {kAutopilotAltitude, false, 'v', 1000, 0, 0, true, 762, 0, 0},
        {kAutopilotClimb, false, '^', 0, 0, 1.0f, true, 0, 0, 1.524f},
        {kAutopilotHeading, false, '^', 1000, 0, 0, false, 1000, 0, 0},
        {kAutopilotHeading, false, '>', 0, 355, 0, true, 0, 0, 0},
        {kAutopilotHeading, false, '<', 0, 5, 0, true, 0, -10, 0},
        {kAutopilotAltitude, false, '>', 0, 90, 0, false, 0, 90, 0},
        {kAutopilotAltitude, true, '^', 10, 0, 0, true, 5 * 5 / 1.945f, 0, 0},  // 10 m/s is 3.9 steps of 5 kt: 4
        {kAutopilotClimb, true, '^', 10, 0, 1.0f, false, 10, 0, 1.0f},
    };
    for (const Case& c : cases) {
        AutopilotSettings a;
        a.mode = c.mode;
        a.target_altitude = c.altitude;
        // The table is in degrees but the settings hold radians, so the heading is converted here
        // and back again before the comparison.
        a.commanded_heading = c.heading_degrees / 57.29578f;
        a.target_vertical_speed = c.climb;
        EXPECT_EQ(autopilot_arrow(a, c.arrow, c.surface), c.changed) << c.arrow << " mode " << c.mode;
        // All three targets are compared in every row, so an arrow that also wrote into a target
        // of another mode would fail.
        EXPECT_NEAR(a.target_altitude, c.want_altitude, 1e-3f) << c.arrow << " mode " << c.mode;
        EXPECT_NEAR(a.commanded_heading * 57.29578f, c.want_heading_degrees, 1e-3f) << c.arrow << " mode " << c.mode;
        EXPECT_NEAR(a.target_vertical_speed, c.want_climb, 1e-4f) << c.arrow << " mode " << c.mode;
    }
}

// A vehicle with an autopilot and a script of one step at most.
struct Flown : NullVehicle, VehicleControls {
    VehicleReadout readout;
    AutopilotSettings settings;
    // Counts only the writes that asked for a reset, so a test can tell those from plain changes
    // of the settings.
    int resets = 0;
    int32_t script = -1;  // opcode of the one step, -1 none
    const char* name = "Cub";
    VehicleControls& vehicle_controls() override { return *this; }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    const char* vehicle_name() const override { return name; }
    bool vehicle_autopilot_settings(AutopilotSettings& out) const override {
        out = settings;
        return true;
    }
    void vehicle_set_autopilot_settings(const AutopilotSettings& in, bool reset) override {
        settings = in;
        resets += reset;
    }
    // The opcode is written even when the answer is false; with -1 the caller learns that no step
    // is left.
    bool vehicle_script_step(ScriptStep& out) const override {
        out.opcode = script;
        return script > 0;
    }
    // Opcode 0 means no script and is stored as -1, the same value as a vehicle that had none.
    void vehicle_set_single_step_script(int32_t opcode) override { script = opcode ? opcode : -1; }
};

class AutopilotPanel : public testing::Test {
protected:
    // Returns void because the fatal gtest assertions need that. The window procedure also decides
    // which pair of functions tap() and frame() call, so a test has to open a panel before it uses
    // them.
    void open(GuiWindowProc proc) {
        root_.kind = kGuiPlainPanel;
        root_.gui_open_window(proc);
        window_ = root_.gui_find_window(proc);
        ASSERT_NE(window_, nullptr);
        marine_ = proc == marine_autopilot_window_proc;
    }
    // A release of the button as the toolkit gives it, with the vehicle as current.
    void tap(const char* caption, Vehicle* v) {
        GuiControl* c = control_with_text(*window_, caption);
        ASSERT_NE(c, nullptr) << caption;
        window_->pressed_control = window_->gui_control_index(c);
        // A toggle is flipped before the activate call, so the panel code finds the button already
        // in its new state.
        if (c->toggles) c->on = !c->on;
        if (marine_) marine_autopilot_activate(*window_, v);
        else aviation_autopilot_activate(*window_, v);
    }
    void frame(Vehicle* v) {
        if (marine_) marine_autopilot_draw(*window_, v);
        else aviation_autopilot_draw(*window_, v);
    }
    // A caption that is not on the panel counts as unlit, so a negative check alone does not prove
    // that the button exists.
    bool lit(const char* caption) {
        const GuiControl* c = control_with_text(*window_, caption);
        return c && c->on;
    }
    std::string title() {
        const GuiControl* bar = window_->gui_find_control(kGuiTitleBar);
        return bar && bar->text ? bar->text : "";
    }
    NeighboursScope scope_;
    GuiWindow root_;
    GuiWindow* window_ = nullptr;
    bool marine_ = false;
};

TEST_F(AutopilotPanel, AviationButtonsWriteTheModeBitsAndTargets) {
    open(aviation_autopilot_window_proc);
    Flown v;
    // Three different readings, so a target filled from the wrong one would show up below.
    v.readout.altitude = 900, v.readout.heading = 1.0f, v.readout.vertical_speed = 2.5f;
    v.settings.mode = kAutopilotClimb | kAutopilotNav;
    v.settings.target_altitude = 300;
    // The first frame loads the lit states from the settings; the taps that follow start from
    // there.
    frame(&v);
    EXPECT_TRUE(lit("ROC"));
    EXPECT_TRUE(lit("NAV"));
    EXPECT_EQ(title(), "Auto Pilot - Cub");
    struct Case {
        const char* button;
        int32_t want_mode;
        int want_resets;
    };
    // The rows run in order on one vehicle, and each expects the mode and the reset count left by
    // those before it. ALT, HDG, ROC and AP each add a reset, COL and LIFT add none. ROC takes the
    // altitude bit out again, and AP leaves the mode bits as they are.
    const Case cases[] = {
        {"ALT", kAutopilotAltitude | kAutopilotNav, 1},  // altitude hold puts out the climb hold
        {"HDG", kAutopilotAltitude | kAutopilotNav | kAutopilotHeading, 2},
        {"COL", kAutopilotAltitude | kAutopilotNav | kAutopilotHeading | kAutopilotCollision, 2},
        {"ROC", kAutopilotNav | kAutopilotHeading | kAutopilotCollision | kAutopilotClimb, 3},
        {"LIFT", kAutopilotNav | kAutopilotHeading | kAutopilotCollision | kAutopilotClimb | kAutopilotLift, 3},
        {"AP", kAutopilotNav | kAutopilotHeading | kAutopilotCollision | kAutopilotClimb | kAutopilotLift, 4},
    };
    for (const Case& c : cases) {
        tap(c.button, &v);
        EXPECT_EQ(v.settings.mode, c.want_mode) << c.button;
        EXPECT_EQ(v.resets, c.want_resets) << c.button;
    }
    EXPECT_TRUE(v.settings.on);
    // The old target of 300 is replaced by the altitude at the moment ALT was pressed, and
    // choosing the climb hold later leaves it alone.
    EXPECT_FLOAT_EQ(v.settings.target_altitude, 900);
    EXPECT_FLOAT_EQ(v.settings.commanded_heading, 1.0f);
    EXPECT_FLOAT_EQ(v.settings.target_vertical_speed, 2.5f);
    // "^" in climb mode: 2.5 m/s is 4.92 steps of 100 fpm, counted as 5, raised to 6.
    tap("^", &v);
    EXPECT_NEAR(v.settings.target_vertical_speed, 6 * 0.508f, 1e-4f);
    EXPECT_EQ(v.resets, 4) << "the arrows reset nothing";
    // Without a vehicle the buttons change nothing.
    tap("AP", nullptr);
    EXPECT_TRUE(v.settings.on);
}

TEST_F(AutopilotPanel, AChangeOfVehicleReloadsTheLitStates) {
    open(aviation_autopilot_window_proc);
    Flown a, b;
    // Different table indices give the panel two distinct vehicles to switch between.
    a.readout.table_index = 0, b.readout.table_index = 1;
    b.name = "Jet";
    a.settings.on = true;
    a.settings.mode = kAutopilotAltitude | kAutopilotLift;
    b.settings.mode = kAutopilotHeading;
    frame(&a);
    EXPECT_TRUE(lit("AP") && lit("ALT") && lit("LIFT"));
    EXPECT_FALSE(lit("HDG"));
    frame(&b);
    EXPECT_EQ(title(), "Auto Pilot - Jet");
    EXPECT_TRUE(lit("HDG"));
    // The buttons lit for the first vehicle must go out, not merely be joined by those of the
    // second.
    EXPECT_FALSE(lit("AP") || lit("ALT") || lit("LIFT"));
    frame(nullptr);
    EXPECT_EQ(title(), "Aviation Auto Pilot");
    EXPECT_FALSE(lit("HDG"));
}

TEST_F(AutopilotPanel, TakeOffAndLandAreOneStepScripts) {
    open(aviation_autopilot_window_proc);
    Flown v;
    v.script = 6;  // a loaded mission
    tap("TO", &v);
    EXPECT_EQ(v.script, 1);
    tap("LAND", &v);
    EXPECT_EQ(v.script, 8);
    EXPECT_FALSE(lit("TO"));
    // This tap flips the lit LAND button off, which removes the step instead of starting it again.
    tap("LAND", &v);
    EXPECT_EQ(v.script, -1) << "put out again: no script";
    tap("TO", &v);
    v.script = -1;  // the take-off step finished
    // The button was lit by the tap, so only a new frame that asks the vehicle for its step can
    // put it out.
    frame(&v);
    EXPECT_FALSE(lit("TO")) << "out once the script has no step left";
}

TEST_F(AutopilotPanel, MarineSpeedSailAndRoad) {
    open(marine_autopilot_window_proc);
    Flown car;
    // The vehicle type picks the caption: type 9 gets ROAD here and type 10 gets SAIL below. The
    // ROAD button shows and writes the auto_sail setting.
    car.type = 9;
    car.readout.airspeed = 12;
    car.settings.auto_sail = true;
    frame(&car);
    ASSERT_NE(control_with_text(*window_, "ROAD"), nullptr) << "a car follows the road";
    EXPECT_TRUE(lit("ROAD"));
    tap("SPD", &car);
    EXPECT_FLOAT_EQ(car.settings.target_altitude, 12) << "the speed target";
    // On this panel the speed hold shares the altitude bit and the altitude target, so
    // target_altitude holds metres per second here.
    EXPECT_EQ(car.settings.mode, kAutopilotAltitude);
    tap("ROAD", &car);
    EXPECT_FALSE(car.settings.auto_sail);
    tap("^", &car);
    EXPECT_NEAR(car.settings.target_altitude, 5 * 5 / 1.945f, 1e-4f) << "23.3 kt counts as 4 steps of 5, raised to 5";
    Flown boat;
    boat.type = 10;
    boat.readout.table_index = 3;
    frame(&boat);
    EXPECT_NE(control_with_text(*window_, "SAIL"), nullptr);
}

}  // namespace
