// The marine radar: keys and knob against its state, target acquisition, the
// closest point of approach, the rings, the screen mapping by display mode,
// when the chart is rendered again, and what its window keeps when reopened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/scene_frame.h"
#include "cockpit/cockpit.h"
#include "cockpit/marine_radar_local.h"
#include "scene/gui/gui.h"
#include "support/null_neighbours.h"

namespace {

constexpr float kMile = 1852;

// A vessel at a position, heading along a body axis (north or south) at a speed.
struct Vessel : NullVehicle {
    VehicleReadout readout;
    SceneFrame body;
    Vessel(float x, float z, float speed, bool south = false) {
        readout.position = Vec3{x, 0, z};
        readout.airspeed = speed;
        readout.heading = south ? 3.14159265f : 0;
        body.world._41 = x, body.world._43 = z;
        body.world._31 = 0, body.world._32 = 0, body.world._33 = south ? -1.0f : 1.0f;
    }
    const VehicleReadout* vehicle_readout() const override { return &readout; }
    SceneFrame* vehicle_model_frame() override { return &body; }
};

struct RadarTest : ::testing::Test {
    MarineRadarState r;
    RadarSources s;
    Vehicle* table[4] = {};
    void use(int count, const Vehicle* own) {
        s.vehicle_count = count;
        s.vehicles = table;
        s.current = own;
    }
};

TEST_F(RadarTest, KeysAndKnobSetRangeMarksAndOffset) {
    for (int i = 0; i < 12; ++i) marine_radar_key(r, "Z IN", false, s);
    EXPECT_EQ(r.range_index, 0);
    EXPECT_FLOAT_EQ(r.range, 0.1f);
    for (int i = 0; i < 12; ++i) marine_radar_key(r, "Z OUT", false, s);
    EXPECT_EQ(r.range_index, 9);
    EXPECT_FLOAT_EQ(r.range, 20);
    EXPECT_FLOAT_EQ(r.ring_spacing, 5);
    r.range_index = 4;
    marine_radar_key(r, "Z IN", false, s);
    EXPECT_STREQ(marine_radar_key(r, "Z OUT", false, s), "Zoom");
    marine_radar_knob(r, 1);
    EXPECT_FLOAT_EQ(r.range, 0.2f) << "a fifth of the 1 nm step";
    // EBL then VRM: the knob sets the VRM; VRM off returns it to zoom with EBL still on.
    EXPECT_STREQ(marine_radar_key(r, "EBL", true, s), "EBL");
    marine_radar_knob(r, 0.25f);
    EXPECT_NEAR(r.ebl_bearing, 3.14159f / 2, 1e-5f);
    EXPECT_STREQ(marine_radar_key(r, "VRM", true, s), "VRM");
    marine_radar_knob(r, 0.5f);
    EXPECT_FLOAT_EQ(r.vrm_distance, 0.1f);
    EXPECT_STREQ(marine_radar_key(r, "VRM", false, s), "Zoom");
    EXPECT_TRUE(r.ebl);
    EXPECT_EQ(r.knob, kKnobZoom);
    r.knob = kKnobTrack;
    marine_radar_knob(r, 0.999f);
    EXPECT_EQ(r.track_seconds, 299);
    // North up at 1 nm: "^" moves the centre a tenth of the range north, ">" east.
    r.range = 1;
    marine_radar_key(r, "^", false, s);
    marine_radar_key(r, ">", false, s);
    EXPECT_NEAR(r.offset_z, 185.2f, 0.01f);
    EXPECT_NEAR(r.offset_x, 185.2f, 0.01f);
    EXPECT_EQ(marine_radar_key(r, "CTR", false, s), nullptr);
    EXPECT_EQ(r.offset_x, 0.0f);
    r.offset_x = 50;
    marine_radar_key(r, "MODE", false, s);
    EXPECT_EQ(r.mode, kRadarHeadUp);
    EXPECT_EQ(r.offset_x, 0.0f);
    r.own = Vec3{10, 0, 20};
    s.origin = Vec3{1000, 0, 2000};
    marine_radar_key(r, "MOB", true, s);
    EXPECT_TRUE(r.mob);
    EXPECT_EQ(r.mob_x, 1010.0f);
    EXPECT_EQ(r.mob_z, 2020.0f);
}

TEST_F(RadarTest, AcquisitionSkipsTheOwnAndAcqCyclesThroughEveryVehicle) {
    Vessel a(0, 0, 0), b(0, 100, 0), c(0, 200, 0);
    table[0] = &a, table[1] = &b, table[2] = &c;
    use(3, &a);
    marine_radar_acquire(r, s);
    EXPECT_EQ(r.target, 2);
    EXPECT_EQ(r.knob, kKnobTrack);
    use(0, nullptr);
    marine_radar_acquire(r, s);
    EXPECT_EQ(r.target, 1) << "none: count + 1";
    use(3, &a);
    r.target = 0;
    const int cycle[] = {1, 2, 3, 0, 1};
    for (int want : cycle) {
        EXPECT_STREQ(marine_radar_key(r, "ACQ", false, s), "Track");
        EXPECT_EQ(r.target, want);
    }
}

TEST_F(RadarTest, ClosestPointOfApproach) {
    const struct {
        float tx, tz, speed;
        bool south;
        bool computed;
        float cpa, tcpa;
    } cases[] = {
        {0, 1000, 0, false, true, 0, 200},     // at rest dead ahead
        {0, 1000, 5, true, true, 0, 100},      // head-on, both at 5 m/s
        {100, 1000, 0, false, true, 100, 201}, // passes 100 m abeam (d . nw / w . nd)
        {0, 1000, 10, false, false, 0, 0},     // moving away faster
    };
    for (const auto& c : cases) {
        Vessel own(0, 0, 5), target(c.tx, c.tz, c.speed, c.south);
        table[0] = &own, table[1] = &target;
        use(2, &own);
        float cpa = -1, tcpa = -1;
        ASSERT_EQ(radar_compute_cpa(s, 1, cpa, tcpa), c.computed) << c.tz << " " << c.speed;
        if (!c.computed) continue;
        EXPECT_NEAR(cpa, c.cpa, 0.5f);
        EXPECT_NEAR(tcpa, c.tcpa, 1.0f);
        EXPECT_FALSE(radar_compute_cpa(s, 0, cpa, tcpa)) << "the own slot";
    }
    // The data panel shows dashes for the own vessel and figures for a target.
    Vessel own(0, 0, 5), target(0, 1852, 0);
    table[0] = &own, table[1] = &target;
    use(2, &own);
    char lines[8][32];
    radar_target_texts(r, s, 1, lines);
    EXPECT_STREQ(lines[1], "RNG 1.0 nm");
    EXPECT_STREQ(lines[2], "BRG 000~");
    EXPECT_STREQ(lines[6], "CPA 0 m");
    EXPECT_STREQ(lines[7], "TCPA 370 sc");
    radar_target_texts(r, s, 0, lines);
    EXPECT_STREQ(lines[1], "RNG 0.0 nm");
    EXPECT_STREQ(lines[6], "CPA --- m");
    EXPECT_STREQ(lines[7], "TCPA --- sc");
}

TEST_F(RadarTest, RingsEveryFifthOfAMileAndNoneWithTheVrm) {
    float radii[64];
    ASSERT_EQ(radar_ring_radii(r, radii, 64), 5);
    float gx, gz;
    radar_scales(r, gx, gz);
    EXPECT_NEAR(radii[4], 1.3333334f * kMile * gx, 1e-5f);
    EXPECT_NEAR(gz * kMile, (r.y2 - r.y1) / 2, 1e-5f) << "the half height is the range";
    r.vrm = true;
    EXPECT_EQ(radar_ring_radii(r, radii, 64), 0);
}

// Head Up at 90 degrees: ahead (east) is up and north to the left.
TEST_F(RadarTest, HeadUpTurnsThePictureByTheHeading) {
    Vessel own(0, 0, 5);
    own.readout.heading = 3.14159265f / 2;
    table[0] = &own;
    use(1, &own);
    r.mode = kRadarHeadUp;
    r.chart_check = true;
    marine_radar_update(r, s);
    float x, y;
    radar_screen_point(r, 100, 0, x, y);
    EXPECT_NEAR(x, r.cx, 1e-5f);
    EXPECT_GT(y, r.cy);
    radar_screen_point(r, 0, 100, x, y);
    EXPECT_LT(x, r.cx);
    EXPECT_NEAR(y, r.cy, 1e-5f);
}

TEST_F(RadarTest, TrueMotionLetsTheOwnVesselDrift) {
    Vessel own(0, 0, 5);
    table[0] = &own;
    use(1, &own);
    r.mode = kRadarTrueMotion;
    for (int i = 0; i < 3; ++i) {
        r.chart_check = true;
        marine_radar_update(r, s);
        own.readout.position.x += 100;
    }
    EXPECT_FLOAT_EQ(r.offset_x, -200);
    marine_radar_key(r, "MODE", false, s);
    EXPECT_EQ(r.offset_x, 0.0f) << "back to North Up recentres";
}

// The chart is rendered again when the range changes or the centre moves
// more than 0.05 window units, and only after a draw.
TEST_F(RadarTest, TheChartIsRenderedAgainPastItsThresholds) {
    Vessel own(0, 0, 5);
    table[0] = &own;
    use(1, &own);
    EXPECT_FALSE(marine_radar_update(r, s)) << "no draw since the last update";
    r.chart_check = true;
    EXPECT_TRUE(marine_radar_update(r, s)) << "the first chart";
    const struct {
        float move;
        bool due;
    } moves[] = {{150, false}, {60, true}, {0, false}};  // 0.05 units are 170 m at 1 nm
    for (const auto& m : moves) {
        own.readout.position.x += m.move;
        r.chart_check = true;
        EXPECT_EQ(marine_radar_update(r, s), m.due) << m.move;
    }
    r.chart_check = true;
    r.range = 0.5f;
    EXPECT_TRUE(marine_radar_update(r, s)) << "a new range";
    EXPECT_FLOAT_EQ(r.chart_range, 0.5f);
}

// Vessels at NaN or infinite places, with NaN headings and speeds, beside a sane one:
// the update, the screen and the data panel keep to what is finite and print bounded texts.
TEST_F(RadarTest, NonFiniteVesselsDrawNothingAndPrintDashes) {
    Vessel own(0, 0, 5), ghost(NAN, 1000, 5), far(0, INFINITY, 5), spinning(300, 300, NAN);
    spinning.readout.heading = NAN;
    table[0] = &own, table[1] = &ghost, table[2] = &far, table[3] = &spinning;
    use(4, &own);
    for (int mode : {kRadarNorthUp, kRadarHeadUp, kRadarTrueMotion}) {
        r.mode = mode;
        r.ebl = r.vrm = true;
        for (int target = 0; target < 4; ++target) {
            r.target = target;
            r.chart_check = true;
            (void)marine_radar_update(r, s);
            marine_radar_draw(r, s);
            EXPECT_TRUE(std::isfinite(r.offset_x) && std::isfinite(r.offset_z)) << mode << " " << target;
            char lines[8][32];
            radar_target_texts(r, s, target, lines);
            for (const auto& line : lines) EXPECT_LT(std::strlen(line), sizeof line);
            float cpa = 0, tcpa = 0;
            if (target == 1 || target == 2) {
                EXPECT_FALSE(radar_compute_cpa(s, target, cpa, tcpa)) << target;
            }
        }
    }
    // The own vessel itself lost: nothing moves the picture off its centre.
    own.readout.position = Vec3{NAN, 0, NAN};
    r.mode = kRadarTrueMotion;
    r.chart_check = true;
    (void)marine_radar_update(r, s);
    marine_radar_draw(r, s);
    EXPECT_TRUE(std::isfinite(r.offset_x) && std::isfinite(r.offset_z));
}

// The range and mode the player chose are the run's and come back with the
// window; the marks go with it, as its toggle keys are built again off.
TEST(RadarWindow, ReopeningKeepsRangeAndModeButNotTheMarks) {
    NeighboursScope scope;
    reset_cockpit_run();
    GuiWindow w;
    w.procedure = marine_radar_window_proc;
    w.gui_send(kGuiBuild);
    const auto press = [&w](const char* key) {
        for (int32_t i = 1; i <= w.control_count; ++i) {
            GuiControl* c = w.gui_control_at(i);
            if (!c->text || std::strcmp(c->text, key) != 0) continue;
            c->on = c->toggles ? !c->on : 0;
            w.pressed_control = i;
            w.gui_send(kGuiActivate);
            return c;
        }
        ADD_FAILURE() << "no key " << key;
        return static_cast<GuiControl*>(nullptr);
    };
    press("Z OUT");
    press("MODE");
    ASSERT_TRUE(press("EBL"));
    const MarineRadarState& r = marine_radar();
    ASSERT_TRUE(r.ebl);
    w.gui_send(kGuiClose);
    w.open = 1;
    w.gui_send(kGuiReactivated);
    EXPECT_EQ(r.range_index, 5);
    EXPECT_EQ(r.mode, kRadarHeadUp);
    EXPECT_FALSE(r.ebl);
    ASSERT_TRUE(press("EBL"));
    EXPECT_TRUE(r.ebl) << "the rebuilt EBL key starts off, so a press turns the line on";
    w.gui_send(kGuiClose);
    reset_cockpit_run();
}

}  // namespace
