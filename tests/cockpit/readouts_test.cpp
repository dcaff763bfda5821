/*
 * Checks the text that digital readouts make from feed values and from the time of day. Each case
 * sets one source, formats it into a local buffer and compares the whole string, so rounding,
 * clamping and signs are all pinned.
 */
#include <cmath>

#include "tests/cockpit/cockpit_fixture.h"

namespace {

struct Readouts : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        bind_all();
    }
};

TEST_F(Readouts, TextsAtChosenValues) {
    // Whole numbers are cut, not rounded: -0.1 rad is -5.7 degrees, cut to -5 and shown as 355.
    // Too large a value stops at the largest 32-bit integer, NaN reads 0, and bank loses its sign.
    struct Case {
        const char* name;
        int slot;
        float value;
        const char* text;
    } cases[] = {
        {"dgcomp", kFeedHeading, -0.1f, "355 ~"},
        {"dgspeed", kFeedAirspeed, 100, "194.5"},
        {"dgrpm", kFeedEngineRpm, 2399.9f, "2399"},
        {"dgrpm1", kFeedEngine1Rpm, 1e30f, "2147483647"},
        {"dgfuel", kFeedFuelFraction, 0.456f, "45"},
        {"dgdepth", kFeedHeightAboveGround, NAN, "0"},
        {"dgsink", kFeedVerticalSpeed, -2.25f, "-2.2"},
        {"dghoriz", kFeedBank, -0.5f, "28 ~"},
        {"dgballast", kFeedBallast, 0.5f, "50.0%"},
        {"dgflow", kFeedBallastFlow, 0.25f, "0.2"},
        {"dgwind", kFeedWindDirection, kPi, "1 kt\n180~"},  // from straight behind at heading 0
    };
    numbers[kFeedWindSpeed] = 1;
    for (const Case& c : cases) {
        Instrument& in = make(c.name, 0);
        numbers[c.slot] = c.value;
        char text[64] = {};
        EXPECT_TRUE(readout_text(in, text, sizeof text)) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        // Zeroed so that no value carries over into the next case.
        numbers[c.slot] = 0;
    }
    char text[8];
    EXPECT_FALSE(readout_text(make("dgstrip", 0), text, sizeof text));
}

TEST_F(Readouts, ClockSplitsWholeSeconds) {
    Instrument& clock = make("dgclock", 0);
    // Half a second before midnight must not round up to 24:00:00, and a negative time shows its
    // magnitude.
    struct Case {
        float hours;
        const char* text;
    } cases[] = {{13.5f, "13:30:00"}, {24 - 0.5f / 3600, "23:59:59"}, {10.1f, "10:06:00"}, {-1.25f, "01:15:00"}};
    for (const Case& c : cases) {
        scene_proxy().time_of_day = c.hours;
        char text[32];
        ASSERT_TRUE(readout_text(clock, text, sizeof text));
        EXPECT_STREQ(text, c.text) << c.hours;
    }
    scene_proxy().time_of_day = 12;
}

}  // namespace
