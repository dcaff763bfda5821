/*
 * Feeds simulator values to instruments and checks what one or more updates do to their needles,
 * lamps and radio state. The fixture binds the numbers and bytes arrays as feeds, so a test writes
 * a slot, calls instrument_update and reads the needle's value, angle or frame. The radio tests
 * add stations to the shared navaid table, tune an instrument by index and also check which
 * station the shared reception record names. Feeds and frame time must be set before the update
 * that is to see them.
 */
#include <cmath>

#include "tests/cockpit/cockpit_fixture.h"

namespace {

struct InstrumentUpdate : PanelTest {
    void SetUp() override {
        PanelTest::SetUp();
        bind_all();
    }
};

// Angles are the feed mapped from vmin..vmax to amin..amax. Altitude 2500 on a 0..1000 dial of one
// turn gives 2.5 * 2 pi = 5 pi, while airspeed 150 stops at the 3 of its top value. Pitch 5 ends
// at -0.2, the low end, so that needle runs against its feed.
TEST_F(InstrumentUpdate, FeedsBecomeAnglesOffsetsAndLamps) {
    struct Case {
        const char* name;
        int needle;
        float vmin, vmax, amin, amax;
        int slot;
        float feed;
        float angle;        // expected angle (or NAN to skip)
        int shown;          // expected lamp state, -1 to skip
    } cases[] = {
        {"alt", 0, 0, 1000, 0, 2 * kPi, kFeedAltitude, 2500, 5 * kPi, -1},     // free: two and a half turns
        {"speed", 0, 0, 100, 0, 3, kFeedAirspeed, 150, 3, -1},                 // clamped at the top
        {"vsi", 0, -10, 10, -1, 1, kFeedVerticalSpeed, -20, -1, -1},
        {"rpm", 1, 0, 1, 0, 1, kFeedThrottle, 0.4f, NAN, 1},
        {"rpm", 1, 0, 1, 0, 1, kFeedThrottle, 0.5f, NAN, 0},
        {"dive", 1, 0, 1, 0, 1, kFeedBallastFlow, 0.1f, NAN, 0},
        {"dive", 2, 0, 1, 0, 1, kFeedBallastFlow, 0.1f, NAN, 0},
        {"dive", 2, 0, 1, 0, 1, kFeedBallastFlow, 0.2f, NAN, 1},
        {"gear", 1, 0, 1, 0, 1, kFeedGearPosition, 0.2f, NAN, 1},
        {"hcomp", 1, -1, 1, 0.5f, 2.5f, kFeedHeading, 1, 1.5f, -1},           // no waypoint: map(0)
        {"speed", 0, 0, 100, 0, 3, kFeedAirspeed, NAN, 0, -1},                  // a NaN feed reads 0
        {"horiz", 1, -1, 1, -0.2f, 0.2f, kFeedPitch, 5, -0.2f, -1},             // limited
        {"fuel", 0, 0, 1, 0, 2, kFeedFuelFraction, 0.25f, 0.5f, -1},
    };
    for (const Case& c : cases) {
        // One needle more than the index is made, so that the needle under test is the last one.
        Instrument& in = make(c.name, c.needle + 1, c.vmin, c.vmax, c.amin, c.amax);
        numbers[c.slot] = c.feed;
        instrument_update(in);
        const Needle& n = in.needles[c.needle];
        // NAN cannot be found by comparing, as it is unequal even to itself, so isnan marks the
        // rows without an expected angle.
        if (!std::isnan(c.angle)) {
            EXPECT_NEAR(n.angle, c.angle, 1e-4f) << c.name << " " << c.feed;
        }
        if (c.shown >= 0) {
            EXPECT_EQ(n.frame->enabled, c.shown) << c.name << " " << c.feed;
        }
        // The rows share the feed slots, so each is put back to 0 or its value would leak into
        // later instruments.
        numbers[c.slot] = 0;
    }
}

// Both switches map a lit feed of 1 to an angle of 1 radian, and the matrix term that holds sin(1)
// tells which axis the needle turned about.
TEST_F(InstrumentUpdate, SwitchesTurnOrTiltAndCarGearShowsPark) {
    Instrument& rotary = make("lights_switch", 2, 0, 1, 0, 1);
    Instrument& toggle = make("lights", 2, 0, 1, 0, 1);
    bytes[kFeedLightsOn] = 1;
    instrument_update(rotary);
    instrument_update(toggle);
    // A roll moves the x axis within the dial's plane; a pitch tilts the y axis.
    EXPECT_NEAR(rotary.needles[0].frame->local._12, std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(rotary.needles[0].frame->local._23, 0, 1e-5f);
    EXPECT_NEAR(toggle.needles[0].frame->local._23, std::sin(1.0f), 1e-5f);
    EXPECT_TRUE(toggle.needles[1].frame->enabled);

    Instrument& car = make("car_gear", 1, -1, 1, -1, 1);
    // The parking brake and reverse are on together, so the value 1 shows that park wins.
    bytes[kFeedParkingBrake] = bytes[kFeedReverse] = 1;
    instrument_update(car);
    EXPECT_EQ(car.needles[0].value, 1);
}

TEST_F(InstrumentUpdate, LagsFollowOverFrames) {
    Instrument& rudder = make("rudder", 1, -1, 1, -1, 1);
    Instrument& manpr = make("manpr", 1, 0, 1, 0, 1);
    numbers[kFeedRollInput] = 1;
    numbers[kFeedThrottle] = 1;
    bytes[kFeedEngineOn] = 1;
    scene_proxy().frame_time = 0.1f;
    instrument_update(rudder);
    instrument_update(manpr);
    EXPECT_NEAR(rudder.needles[0].value, 0.1f, 1e-6f);
    EXPECT_NEAR(manpr.needles[0].value, 0.1f, 1e-6f);
    instrument_update(rudder);
    instrument_update(manpr);
    EXPECT_NEAR(rudder.needles[0].value, 0.19f, 1e-6f);
    EXPECT_NEAR(manpr.needles[0].value, 0.19f, 1e-6f);
    bytes[kFeedEngineOn] = 0;  // decays without the engine
    instrument_update(manpr);
    EXPECT_NEAR(manpr.needles[0].value, 0.171f, 1e-6f);
}

// At 200 frames a second one turn a frame is 200 turns a second, so a wind of 500 is held to 200.
TEST_F(InstrumentUpdate, HandCupsNeverSpinFasterThanOneTurnAFrame) {
    Instrument& hand = make("hand", 3);
    numbers[kFeedWindSpeed] = 500;
    scene_proxy().frame_time = 1.0f / 200;
    instrument_update(hand);
    EXPECT_FLOAT_EQ(hand.needles[2].value, 200);
}

// Radios: navaid i sits at (lon, lat) = scene (1000 lon, 1000 lat).
struct RadioUpdate : InstrumentUpdate {
    void SetUp() override {
        InstrumentUpdate::SetUp();
        use_flat_land();
    }
    // Fills the record at the current count and returns that index for tuning. The record is reset
    // first so that nothing from earlier use of the slot remains.
    int add_navaid(int type, float lon, float lat, float course_degrees, float range = 100000) {
        NavaidRecord& n = navaids()[navaid_count()];
        n = NavaidRecord{};
        n.type = type;
        n.east = lon, n.north = lat, n.heading = course_degrees, n.range = range;
        return navaid_count()++;
    }
};

TEST_F(RadioUpdate, AdfPointsAtTheBeaconOnlyInRange) {
    Instrument& adf = make("adf", 2, -10, 10, -10, 10);
    adf.navaid = add_navaid(kNavaidAdf, 1, 0, 0);  // due east, 1000 m
    // The beacon bears pi / 2, so it lies pi / 2 - 0.5 to the right of the heading, and the needle
    // shows this with the sign turned: about -1.07.
    numbers[kFeedHeading] = 0.5f;
    instrument_update(adf);
    EXPECT_TRUE(adf.in_range);
    EXPECT_NEAR(adf.needles[1].angle, 0.5f - kPi / 2, 1e-5f);
    EXPECT_EQ(navaid_reception().ndb, adf.navaid);

    Instrument& far = make("adf", 2, -10, 10, -10, 10);
    // The station is 500 km away with a range of 1000 m. The heading feed is still 0.5, so an
    // angle of 0 shows that it is left out when nothing is received.
    far.navaid = add_navaid(kNavaidAdf, 500, 0, 0, 1000);
    instrument_update(far);
    EXPECT_FALSE(far.in_range);
    EXPECT_NEAR(far.needles[1].angle, 0, 1e-6f);  // map(0)

    Instrument& beyond = make("adf", 2);
    beyond.navaid = 200;  // beyond the table: untuned
    instrument_update(beyond);
    EXPECT_FALSE(beyond.in_range);
}

TEST_F(RadioUpdate, VorFromFlagAndFoldedDeviation) {
    Instrument& vor = make("vor", 3, -kPi, kPi, -kPi, kPi);
    vor.navaid = add_navaid(kNavaidVor, 0.1f, -1, 0);  // south, a little east: bearing just past pi
    vor.selector = 0;                                   // course north: flying away from it
    instrument_update(vor);
    EXPECT_EQ(vor.needles[2].value, kFlagFrom);
    // atan2 takes east before north, as bearings run clockwise from north. For 100 m east and 1000
    // m south it gives about 3.042, so the folded deviation is about -0.1 and the needle stands at
    // 0.1.
    const float bearing = std::atan2(100.0f, -1000.0f);
    const float expected = -kPi - wrap_angle(0 - bearing);  // folded: the deviation keeps its sense
    EXPECT_NEAR(vor.needles[1].angle, -expected, 1e-4f);
    EXPECT_EQ(navaid_reception().vor, vor.navaid);
}

TEST_F(RadioUpdate, IlsFromBehindIsNotReceived) {
    Instrument& ils = make("ils", 5, -1, 1, -1, 1);
    ils.navaid = add_navaid(kNavaidIls, 0, 1, 180);  // north of us, course south: we are behind the runway
    instrument_update(ils);
    EXPECT_FALSE(ils.in_range);
    EXPECT_EQ(ils.needles[1].angle, 0);
    EXPECT_EQ(ils.needles[3].value, kFlagOff);
    EXPECT_EQ(ils.needles[4].value, kFlagOff);

    // The same instrument is tuned again, so the lost reception of the first update must not
    // stick.
    ils.navaid = add_navaid(kNavaidIls, 0, 1, 0);  // course north: we fly the approach
    instrument_update(ils);
    EXPECT_TRUE(ils.in_range);
    EXPECT_EQ(ils.needles[3].value, kFlagTo);
    EXPECT_EQ(navaid_reception().ils, ils.navaid);
}

}  // namespace
