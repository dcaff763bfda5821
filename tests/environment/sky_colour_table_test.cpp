// The colour table: the default lookups over each segment, the file taken
// whole or not at all, and lookups that never leave 0..255.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "environment/environment_local.h"
#include "support/temp_folder.h"

namespace {

struct Rgba {
    int32_t r, g, b, a;
};

Rgba look(const ColourKeyRow (&section)[kColourRows], int32_t key) {
    int32_t c[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(sky_colour_lookup(section, key, c)) << "key " << key;
    return {c[0], c[1], c[2], c[3]};
}

// The default table written out as a file, with one line replaceable.
std::string table_text(int replace_line = -1, const std::string& with = "") {
    const char* lines[23] = {
        "16 32 48 255 50 [light]",    "255 127 63 0 60 [light]",  "255 255 255 0 80 [light]",
        "255 255 255 0 160 [light]",  "255 127 63 0 180 [light]", "16 32 48 255 190 [light]",
        "16 32 48 255 240 [light]",   "31 63 95 127 50 [fog]",    "255 127 0 127 60 [fog]",
        "225 240 255 127 80 [fog]",   "225 240 255 127 160 [fog]", "255 127 0 127 180 [fog]",
        "31 63 95 127 190 [fog]",     "31 63 95 127 240 [fog]",   "0 0 0 255 50 [sky]",
        "31 91 127 255 60 [sky]",     "116 195 255 80 80 [sky]",  "116 195 255 80 160 [sky]",
        "31 91 127 255 180 [sky]",    "0 0 0 255 190 [sky]",      "0 0 0 255 240 [sky]",
        "127 165 225 [high_fog]",     "0 0 0 [high_sky]",
    };
    std::string text;
    for (int i = 0; i < 23; ++i) text += (i == replace_line ? with : std::string(lines[i])) + "\n";
    return text;
}

bool parse(SkyColourTable& t, const std::string& text) { return sky_parse_color_map(t, text.data(), text.size()); }

}  // namespace

TEST(SkyColourTable, DefaultLookupsFollowEachSegment) {
    SkyColourTable t;
    sky_default_color_map(t);
    struct Case {
        int32_t key;
        Rgba light, fog, sky;
    } cases[] = {
        {0, {16, 32, 48, 255}, {31, 63, 95, 127}, {0, 0, 0, 255}},           // night below the first row
        {49, {16, 32, 48, 255}, {31, 63, 95, 127}, {0, 0, 0, 255}},
        {55, {135, 79, 55, 128}, {143, 95, 48, 127}, {15, 45, 63, 255}},     // halfway, truncated toward zero
        {60, {255, 127, 63, 0}, {255, 127, 0, 127}, {31, 91, 127, 255}},     // sunrise row
        {70, {255, 191, 159, 0}, {240, 183, 127, 127}, {73, 143, 191, 168}},  // sunrise to day
        {80, {255, 255, 255, 0}, {225, 240, 255, 127}, {116, 195, 255, 80}},
        {120, {255, 255, 255, 0}, {225, 240, 255, 127}, {116, 195, 255, 80}},  // zenith between 80 and 160
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Rgba l = look(t.light, c.key), f = look(t.fog, c.key), s = look(t.sky, c.key);
        EXPECT_EQ((std::array<int32_t, 4>{l.r, l.g, l.b, l.a}), (std::array<int32_t, 4>{c.light.r, c.light.g, c.light.b, c.light.a}));
        EXPECT_EQ((std::array<int32_t, 4>{f.r, f.g, f.b, f.a}), (std::array<int32_t, 4>{c.fog.r, c.fog.g, c.fog.b, c.fog.a}));
        EXPECT_EQ((std::array<int32_t, 4>{s.r, s.g, s.b, s.a}), (std::array<int32_t, 4>{c.sky.r, c.sky.g, c.sky.b, c.sky.a}));
    }
    // Past the last key the lookup keeps what the caller had.
    int32_t kept[4] = {1, 2, 3, 4};
    EXPECT_FALSE(sky_colour_lookup(t.light, 240, kept));
    EXPECT_EQ(kept[0], 1);
}

TEST(SkyColourTable, KeysFromSunElevation) {
    const struct {
        float elevation;
        int32_t key;
    } cases[] = {{0.0f, 60}, {-0.2f, 52}, {0.5f, 79}, {-1.57079637f, 0}, {1.57079637f, 120}};
    for (const auto& c : cases) EXPECT_EQ(sky_colour_key(c.elevation), c.key) << c.elevation;
}

TEST(SkyColourTable, GoodFileIsTakenWhole) {
    SkyColourTable t;
    sky_default_color_map(t);
    ASSERT_TRUE(parse(t, table_text(1, "200 100 50 0 60 [light]")));
    EXPECT_EQ(look(t.light, 60).r, 200);
    EXPECT_EQ(t.high_fog[2], 225);

    // The same through the file layer, which resolves the backslash path.
    TempFolder folder("quorlan_colour_map_");
    write_text("graphics/color_map.txt", table_text(21, "10 20 30 [high_fog]"));
    SkyColourTable read;
    ASSERT_TRUE(sky_read_color_map(read, "graphics\\color_map.txt"));
    EXPECT_EQ(read.high_fog[0], 10);
    EXPECT_FALSE(sky_read_color_map(read, "graphics\\missing.txt"));
}

TEST(SkyColourTable, AnyFaultRejectsTheWholeFile) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"sixth sky tag capitalised", table_text(19, "0 0 0 255 190 [Sky]")},
        {"high sky tag missing", table_text(22, "0 0 0")},
        {"a word for a number", table_text(3, "255 255 x 0 160 [light]")},
        {"a number past 32 bits", table_text(3, "255 255 99999999999 0 160 [light]")},
        {"a colour above 255", table_text(3, "255 256 255 0 160 [light]")},
        {"a fraction", table_text(3, "255 255 25.5 0 160 [light]")},
        {"truncated", table_text().substr(0, 300)},
        {"empty", ""},
        {"rows 0 and 6 a turn apart (zero span)", table_text(6, "16 32 48 255 290 [light]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkyColourTable t;
        EXPECT_FALSE(parse(t, c.text));
    }
}

TEST(SkyColourTable, LookupsStayInByteRange) {
    // Rows 0 and 6 of different colour: below key 50 the first segment starts
    // at row 6 with span -190, whose weight passes 1 at key 0.
    SkyColourTable t;
    ASSERT_TRUE(parse(t, table_text(6, "255 255 255 0 240 [light]")));
    const Rgba at0 = look(t.light, 0);
    EXPECT_EQ(at0.r, 0);    // 255 + (16 - 255) x 240 / 190 is below 0
    EXPECT_EQ(at0.a, 255);  // 0 + 255 x 240 / 190 is above 255
}
