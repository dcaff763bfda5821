/*
 * Checks the readers of the panel, instrument and effects files against odd input, and the panel's
 * write and read back. The parsers are fed text straight from memory, while the round trip tests
 * go through files and a whole CockpitPanel. Between them they fix how counts are limited, how
 * broken numbers read, and where the panel's scale is applied and taken out again.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "tests/cockpit/cockpit_fixture.h"

namespace {

// The result is returned by value, as the heap copy that the parser fills dies with this call.
PanelFileData parse(const std::string& text) {
    auto data = std::make_unique<PanelFileData>();
    parse_panel_cfg(text.data(), text.size(), *data);
    return *data;
}

// The count is the smallest of the declared number, the names present and kMaxInstruments, and a
// negative or unreadable number counts as 0.
TEST(PanelFile, InstrumentCountsFollowTheDeclaredCountAndTheNamesPresent) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"3 [instruments] a [name] b [name] c [name] d [name] e [name]", 3},
        {"5 [instruments] a [name] b [name]", 2},
        {"-5 [instruments] a [name]", 0},
        {"1000 [instruments] a [name] b [name]", 2},
        {"nonsense [instruments] a [name]", 0},
        {"2 [instruments] 1 [xpos] a [name] 0.5 [XPOS]", 1},  // keys before the first name are ignored
        {"", 0},
        {"2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text).count, c.count) << c.text;

    std::string many = "500 [instruments]\n";
    for (int i = 0; i < 200; ++i) many += "i" + std::to_string(i) + " [name]\n";
    EXPECT_EQ(parse(many).count, kMaxInstruments);
}

TEST(PanelFile, KeysIgnoreCaseAndBadNumbersReadAsZero) {
    // A value stands before its key. Keys ahead of [instruments] belong to the panel and those
    // after a name to that instrument, so 0.5 and 0.25 land in different xpos fields. 1e999 is too
    // large for a double and reads as 0, like nan.
    const PanelFileData d = parse("0.5 [XPOS] 2 [Scale] nan [ypos] 1e999 [zpos] 1 [instruments] "
                                  "gauge [name] 0.25 [xpos] 3 [gama] 0.2 [scale]");
    EXPECT_FLOAT_EQ(d.xpos, 0.5f);
    EXPECT_FLOAT_EQ(d.scale, 2.0f);
    EXPECT_EQ(d.ypos, 0.0f);
    EXPECT_EQ(d.zpos, 0.0f);
    ASSERT_EQ(d.count, 1);
    EXPECT_STREQ(d.entries[0].name, "gauge");
    EXPECT_FLOAT_EQ(d.entries[0].xpos, 0.25f);
    EXPECT_FLOAT_EQ(d.entries[0].gama, 3.0f);
    EXPECT_FLOAT_EQ(d.entries[0].scale, 0.2f);
}

TEST(PanelFile, LongWordsAreCutToTheNameSize) {
    const std::string word(300, 'w');
    const PanelFileData d = parse("1 [instruments] " + word + " [name]");
    ASSERT_EQ(d.count, 1);
    // The last place in the name is kept for the terminating zero.
    EXPECT_EQ(std::strlen(d.entries[0].name), size_t(kInstrumentNameSize - 1));
}

TEST(InstrumentFile, AnalogAndReadoutLayouts) {
    Instrument analog;
    // The scale must be set before parsing, which multiplies positions and needle size by it: x 1
    // becomes 2, z 3 becomes 6 and size 0.5 becomes 1. The gain is free of it: 6.28 / 100 =
    // 0.0628.
    analog.scale = 2;
    const std::string a = "12 count 1 x 2 y 3 z 0.5 s 0 vmin 100 vmax 0 amin 6.28 amax";
    parse_instrument_cfg(a.data(), a.size(), analog);
    ASSERT_EQ(analog.count, kMaxNeedles);  // 12 needles read as 8; the rest are cut short
    EXPECT_FLOAT_EQ(analog.needles[0].x, 2);
    EXPECT_FLOAT_EQ(analog.needles[0].z, 6);
    EXPECT_FLOAT_EQ(analog.needles[0].scale, 1);
    EXPECT_FLOAT_EQ(analog.needles[0].gain, 0.0628f);

    Instrument readout;
    std::snprintf(readout.name, sizeof readout.name, "dgspeed");
    // The type must be known before the parse, because a readout's file has a different layout:
    // position, size, colour and boldness instead of needles.
    instrument_type_from_name(readout);
    readout.scale = 0.5f;
    const std::string r = "0.2 x 0.4 y 9 z 2 size 511 red 128 green 1 blue 255 alpha 0 bold";
    parse_instrument_cfg(r.data(), r.size(), readout);
    // 511 is 0x1FF and keeps 0xFF. With green 0x80, blue 0x01 and alpha 0xFF on top this packs to
    // 0xFFFF8001.
    EXPECT_EQ(readout.colour, 0xFFFF8001u);  // low eight bits of each channel
    EXPECT_FALSE(readout.bold);
    EXPECT_FLOAT_EQ(readout.text_x, 0.1f);
    EXPECT_FLOAT_EQ(readout.text_size, 1.0f);
}

TEST(InstrumentFile, ZeroValueRangeAndNegativeCounts) {
    Instrument in;
    // vmin equals vmax, so dividing the angle span by the value span would divide by zero. The
    // gain must still come out as a finite 1.
    const std::string flat = "1 n 0 x 0 y 0 z 1 s 5 vmin 5 vmax 0 amin 1 amax";
    parse_instrument_cfg(flat.data(), flat.size(), in);
    ASSERT_EQ(in.count, 1);
    EXPECT_EQ(in.needles[0].gain, 1.0f);

    Instrument none;
    const std::string negative = "-5 n 0 x";
    parse_instrument_cfg(negative.data(), negative.size(), none);
    EXPECT_EQ(none.count, 0);
}

TEST(EffectsFile, ReadsCompleteEffectsOnly) {
    // Three effects are declared, but the last has only its name, so just two reach the callback.
    const std::string text = "3 glass 0.5 0.8 bump.jpg metal 1 2 shine.jpg cut";
    std::vector<PanelEffect> got;
    // The parser takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the user pointer.
    parse_effects_cfg(text.data(), text.size(),
                      [](const PanelEffect& e, void* user) { static_cast<std::vector<PanelEffect>*>(user)->push_back(e); },
                      &got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[1].name_part, "metal");
    EXPECT_FLOAT_EQ(got[1].second, 2);
    EXPECT_STREQ(got[1].texture, "shine.jpg");
}

struct PanelFileRoundTrip : PanelTest {};

TEST_F(PanelFileRoundTrip, ScaleTwoWritesBackUnscaledValues) {
    write_text("panels/p/panel.cfg", "0.1 [xpos] 0.2 [ypos] 0.3 [zpos] 2 [scale] 2 [instruments]\n"
                                     "gauge [name] 0.5 [xpos] -0.25 [ypos] 0.125 [zpos] 0.3 [scale] 0.1 [alfa] 0.2 [beta] 1 [gama]\n"
                                     "other [name] 1 [xpos]\n");
    ASSERT_TRUE(panel.read_panel_cfg("panels\\p"));
    ASSERT_EQ(panel.count, 2);
    EXPECT_FLOAT_EQ(panel.scale, 2);
    // Reading multiplies by the panel scale: 0.5 * 2 = 1 and 0.3 * 2 = 0.6.
    EXPECT_FLOAT_EQ(panel.instruments[0]->xpos, 1.0f);
    EXPECT_FLOAT_EQ(panel.instruments[0]->scale, 0.6f);

    // Writing must divide the scale out again. If 1.0 went to the file as it is, the next read
    // would make it 2.0.
    ASSERT_TRUE(panel.write_panel_cfg("panels\\p"));
    CockpitPanel again;
    ASSERT_TRUE(again.read_panel_cfg("panels\\p"));
    ASSERT_EQ(again.count, 2);
    EXPECT_FLOAT_EQ(again.file_scale, 2);
    EXPECT_FLOAT_EQ(again.xpos, 0.1f);
    for (int i = 0; i < 2; ++i) {
        const Instrument& a = *panel.instruments[i];
        const Instrument& b = *again.instruments[i];
        EXPECT_STREQ(a.name, b.name);
        EXPECT_FLOAT_EQ(a.xpos, b.xpos);
        EXPECT_FLOAT_EQ(a.ypos, b.ypos);
        EXPECT_FLOAT_EQ(a.zpos, b.zpos);
        EXPECT_FLOAT_EQ(a.scale, b.scale);
        EXPECT_FLOAT_EQ(a.alfa, b.alfa);
        EXPECT_FLOAT_EQ(a.beta, b.beta);
        EXPECT_FLOAT_EQ(a.gama, b.gama);
    }
}

TEST_F(PanelFileRoundTrip, MissingFileFailsAndUnsafeNamesAreRefused) {
    EXPECT_FALSE(panel.read_panel_cfg("panels\\none"));
    // The folder name becomes part of a path, so a name that steps up a level must make the load
    // fail.
    std::snprintf(panel.folder, sizeof panel.folder, "..");
    EXPECT_FALSE(panel.panel_load_under(nullptr));
    // An instrument whose name climbs out of its folder is never loaded.
    write_text("panels/p/panel.cfg", "1 [instruments] ..\\..\\speed [name]");
    std::snprintf(panel.folder, sizeof panel.folder, "p");
    ASSERT_TRUE(panel.panel_load_under(nullptr));
    // The refused instrument does not fail the panel. It keeps its slot, with no type and a null
    // frame, so code that walks the list must allow for a missing frame.
    ASSERT_EQ(panel.count, 1);
    EXPECT_EQ(panel.instruments[0]->type, kTypeNone);
    EXPECT_EQ(panel.instruments[0]->frame, nullptr);
}

}  // namespace
