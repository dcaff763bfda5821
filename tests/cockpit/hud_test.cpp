#include <cmath>
#include <cstring>

#include "cockpit/hud_local.h"
#include "gtest/gtest.h"
#include "platform/canvas.h"
#include "platform/glyphs.h"
#include "scene/gui/hud_canvas.h"

namespace {

TEST(HudText, LinesByVehicle) {
    VehicleReadout v;
    char t[96];
    struct Case {
        int type, hot_air;
        float flow, brake;
        const char* text;
    } cases[] = {
        {11, 0, 0.25f, 0.5f, "Flow 25% - Ballast 0%"},     // no "Brakes" on a submarine
        {12, 1, 0.5f, 0, "Flow -50% - Temp 0.0"},         // balloon flow negated
        {12, 0, 0.5f, 0, "Flow -50% - Volume 0.0"},
        {7, 0, 0, 0, "Rotor RPM 6"},
        {4, 0, 0, 0.2f, "Brakes"},
        {4, 0, 0, 0.1f, ""},
    };
    v.rotor_speed = 1;
    for (const Case& c : cases) {
        v.type = c.type, v.is_hot_air = c.hot_air, v.ballast_flow = c.flow, v.brake_input = c.brake;
        hud_type_line(v, t, sizeof t);
        EXPECT_STREQ(t, c.text) << c.type;
    }
    v.has_flaps = 1, v.has_brakes = 1, v.flaps_stage = 2, v.spoilers_stage = 1, v.trim_input = 0.1f;
    hud_controls_line(v, t, sizeof t);
    EXPECT_STREQ(t, "Flaps 20% - Spoilers 10% - Trim 5.7");
    v.has_brakes = 0;
    hud_controls_line(v, t, sizeof t);
    EXPECT_STREQ(t, "Flaps 20% - Trim 5.7");
    v.engine_on = 1, v.throttle = 0.501f, v.fuel_fraction = 0.5f;
    hud_engine_line(v, t, sizeof t);
    EXPECT_STREQ(t, "Trottle 51% - Fuel 50%");
    v.engine_on = 0;
    hud_engine_line(v, t, sizeof t);
    EXPECT_STREQ(t, "Engine OFF - Fuel 50%");
}

struct HudPicture : ::testing::Test {
    void SetUp() override {
        glyphs_use_builtin(true);
        canvas = canvas_create(kHudCanvasWidth, kHudCanvasHeight, CanvasFormat::xrgb32);
        ASSERT_TRUE(canvas);
    }
    void TearDown() override {
        canvas_destroy(canvas);
        glyphs_use_builtin(false);
    }
    // Black pixels in a box of the picture, heads-up units.
    int ink(float x1, float y1, float x2, float y2) {
        int n = 0;
        for (int y = canvas_y(y2); y <= canvas_y(y1); ++y)
            for (int x = canvas_x(x1); x <= canvas_x(x2); ++x) n += canvas_get_pixel(canvas, x, y) == 0;
        return n;
    }
    Canvas* canvas = nullptr;
};

TEST_F(HudPicture, MarksSitWhereTheirValuesPutThem) {
    VehicleReadout v;
    HudInput in;
    in.vehicle = &v;
    in.field_of_view = 1;
    hud_draw(canvas, in);
    EXPECT_EQ(canvas_get_pixel(canvas, 5, 5), 0xFFFFFFu);  // white ground
    EXPECT_GT(ink(-0.03f, 0.82f - 0.08f, 0.05f, 0.82f), 0);   // "000" over the centre of the heading tape
    EXPECT_GT(ink(-0.41f, 0.69f, 0.41f, 0.71f), 200);        // the baseline
    EXPECT_GT(ink(0.71f, -0.01f, 0.76f, 0.01f), 0);           // altitude mark at the centre for 0 ft
    EXPECT_EQ(ink(-0.9f, -0.56f, -0.5f, -0.48f), 0);         // no Mach line at low speed
    v.mach_number = 0.8f;
    hud_draw(canvas, in);
    EXPECT_GT(ink(-0.9f, -0.58f, -0.6f, -0.52f), 0);

    // The wind text stays off at the tape's edges, and shows inside.
    HudInput wind;
    wind.field_of_view = 1;
    wind.wind_direction = kPi;  // from ahead: relative angle 0
    hud_draw(canvas, wind);
    EXPECT_GT(ink(-0.06f, 0.92f, 0.1f, 1.0f), 0);
}

// Level, the bank scale's arc runs from -60 to +60 degrees at 127 pixels
// from the centre: ink at the middle of each of its twelve 10-degree pieces.
TEST_F(HudPicture, BankArcSpansSixtyDegreesEachSide) {
    HudInput in;
    in.field_of_view = 1;
    hud_draw(canvas, in);
    for (int degrees = -55; degrees <= 55; degrees += 10) {
        // The chord's middle lies a little inside the arc.
        const float a = float(degrees) / kDegreesPerRadian, r = 127 * std::cos(5 / kDegreesPerRadian);
        const int x = 320 + int(std::lround(r * std::sin(a))), y = 240 - int(std::lround(r * std::cos(a)));
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) n += canvas_get_pixel(canvas, x + dx, y + dy) == 0;
        EXPECT_GT(n, 0) << "no arc at " << degrees << " degrees";
    }
}

TEST_F(HudPicture, ZeroFieldOfViewAndNonFiniteValuesEndTheLoops) {
    HudInput in;
    in.field_of_view = 0;
    in.pitch = NAN;
    in.heading = INFINITY;
    in.free_camera_speed = 10;
    in.frame_time = 0;  // no speed from a zero frame time
    hud_draw(canvas, in);
    hud_draw(nullptr, in);
    SUCCEED();
}

}  // namespace
