/*
 * Checks how an instrument gets its type number and switch flag from its name, and what a panel
 * load makes of the instrument files. The load tests write small instrument and panel files, load
 * them through the fixture's panel and read the instruments back by their place in the panel's
 * list.
 */
#include <cstring>

#include "scene/mesh_node.h"
#include "tests/cockpit/cockpit_fixture.h"

namespace {

// A name may hold several known words: hcomp alone gives 9, but alt_hcomp gives 7. Case counts
// too, so Speed stays at 0.
TEST(InstrumentType, NamesGiveTypesByWordOrder) {
    struct Case {
        const char* name;
        int type;
        bool is_switch;
    } cases[] = {
        {"rpm_dual2", 4, false}, {"my_dgrpm1", 103, false}, {"alt_hcomp", 7, false}, {"ballast_gauge", 54, false},
        {"sinkrate", 8, false},  {"fuel_switch", 6, true},  {"rotary_lights", 83, true}, {"nothing", 0, false},
        {"car_brakes", 37, false}, {"throt1", 42, false}, {"hcomp", 9, false}, {"dghud", 204, false},
        {"vor_ils", 24, false},  {"Speed", 0, false},
    };
    for (const Case& c : cases) {
        Instrument in;
        std::snprintf(in.name, sizeof in.name, "%s", c.name);
        instrument_type_from_name(in);
        EXPECT_EQ(in.type, c.type) << c.name;
        EXPECT_EQ(in.is_switch != 0, c.is_switch) << c.name;
    }
}

struct InstrumentLoad : PanelTest {};

TEST_F(InstrumentLoad, RangeFixesLinksAndSurfaceForms) {
    write_analog_instrument("rpm", 2, 0, 3.5f, 0, 5);
    write_analog_instrument("fuel", 1, 0, 100, 0, 2);
    write_analog_instrument("horiz", 2);
    write_analog_instrument("comp", 1);
    write_analog_instrument("ball", 1);
    write_analog_instrument("nsd", 3);
    write_panel("p", {"rpm", "fuel", "horiz", "comp", "ball", "nsd", "missing"});
    // The flag must be up while the panel loads. It is lowered before the checks, which read what
    // the load stored.
    scene_proxy().surface_panel = 1;
    ASSERT_TRUE(load("p"));
    scene_proxy().surface_panel = 0;

    // The file gives rpm a top value of 3.5, but the load makes it 500, so the gain is 5 / 500 =
    // 0.01. Fuel goes from 100 to 1, which gives 2 / 1 = 2.
    const Needle& rpm = panel.instruments[0]->needles[0];
    EXPECT_EQ(rpm.value_max, 500);
    EXPECT_FLOAT_EQ(rpm.gain, 5.0f / 500);
    const Needle& fuel = panel.instruments[1]->needles[0];
    EXPECT_EQ(fuel.value_max, 1);
    EXPECT_FLOAT_EQ(fuel.gain, 2);

    const Instrument& horiz = *panel.instruments[2];
    EXPECT_EQ(horiz.needles[1].frame->parent, horiz.needles[0].frame);
    const Instrument& nsd = *panel.instruments[5];
    EXPECT_EQ(nsd.needles[1].frame->parent, nsd.needles[0].frame);
    EXPECT_EQ(nsd.needles[2].frame->parent, nsd.needles[1].frame);

    EXPECT_EQ(panel.instruments[3]->type, kTypeHcomp);
    EXPECT_EQ(panel.instruments[4]->type, kTypeSurfaceBall);
    EXPECT_TRUE(panel.instruments[4]->needles[0].frame->position_only);

    // A folder without instrument.cfg is an inert dial.
    EXPECT_EQ(panel.instruments[6]->type, kTypeNone);
    // The missing instrument still takes its slot and has a frame, but no needles.
    EXPECT_EQ(panel.instruments[6]->count, 0);
    EXPECT_NE(panel.instruments[6]->frame, nullptr);
}

TEST_F(InstrumentLoad, TravelScaleOfSmallInstruments) {
    write_analog_instrument("trim", 2);
    write_panel("p", {"trim"});
    ASSERT_TRUE(load("p"));
    EXPECT_FLOAT_EQ(panel.instruments[0]->travel_scale, 1.0f);  // scale 0.1 is small: ten times it
}

}  // namespace
