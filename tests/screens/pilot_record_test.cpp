// The pilot record: the logbook line of a finished flight, the hours of a
// flight, names that may not become paths, the logbook read back and its
// rows lined up under their headings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/scene_proxy.h"
#include "platform/clock.h"
#include "scene/gui/bitmap_font.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "support/temp_folder.h"

namespace {

// Opened in binary so that line endings come back exactly as written. A file that cannot be opened
// gives an empty string.
std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PilotRecord, LogbookLineOfAFinishedFlight) {
    LocalTime date;
    date.year = 2010, date.month = 5, date.day = 7;
    PilotRecord r;
    std::snprintf(r.vehicle, sizeof r.vehicle, "hornet");
    std::snprintf(r.description, sizeof r.description, "Free Flight in demo");
    // Hours are written with two decimals, so 1.256 rounds to 1.26. The day and month are padded
    // to two digits, day first.
    r.hours = 1.256f;
    r.kills = 3;
    r.score = -2;
    char line[256];
    format_logbook_line(date, r, line, sizeof line);
    EXPECT_STREQ(line, "07/05/2010\thornet\t1.26\t3\t-2\tFree Flight in demo\n");
}

TEST(PilotRecord, FlightHoursNeverGoNegative) {
    struct Case {
        float start, end, expected;
    };
    // An end before the start means the flight passed midnight: 23.0 to 1.0 is 1 - 23 + 24 = 2
    // hours. Equal times give 0 and not 24, and 0.5 to 23.5 stays a plain 23.
    const Case cases[] = {{10.0f, 12.5f, 2.5f}, {23.0f, 1.0f, 2.0f}, {12.0f, 12.0f, 0.0f}, {0.5f, 23.5f, 23.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(flight_hours(c.start, c.end), c.expected) << c.start << "-" << c.end;
}

TEST(PilotRecord, OnlySafeNamesBecomeLogbookPaths) {
    char path[128];
    EXPECT_TRUE(logbook_path("Ada", path, sizeof path));
    EXPECT_STREQ(path, "profiles\\Ada.txt");
    // Covers the empty name, a step up the tree, both separators and a drive colon. The last one
    // has 50 characters, more than the 39 a name may have.
    for (const char* bad : {"", "..", "../x", "a/b", "a\\b", "c:evil", "a name far too long for the forty bytes of a pilot"})
        EXPECT_FALSE(logbook_path(bad, path, sizeof path)) << bad;
}

TEST(PilotRecord, FlightsAreAppendedAndSummed) {
    TempFolder folder("quorlan_logbook_");
    SceneProxy& hub = scene_proxy();
    // The proxy is shared by the whole program, so its time of day is kept and put back once the
    // flights are entered.
    const float saved_time = hub.time_of_day;
    pilot_record_init();
    pilot_record_set_name("Ada");
    // A flight takes its start from the hub's clock at begin and its end at append, so the clock
    // has to be set before each call. 10.0 to 11.5 gives the 1.50 expected below.
    hub.time_of_day = 10.0f;
    pilot_record_begin_flight("First");
    pilot_record_add_kills(6);
    pilot_record_add_score(4);
    hub.time_of_day = 11.5f;
    ASSERT_TRUE(pilot_record_append_logbook("glider"));
    hub.time_of_day = 23.0f;
    // Beginning a flight also clears the counts: the second line must show 0 kills and 0 score,
    // not the 6 and 4 of the first.
    pilot_record_begin_flight("Night flight with a long description");
    hub.time_of_day = 0.5f;
    // Without a vehicle there is no flight to enter.
    for (const char* none : {"[NULL]", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(pilot_record_append_logbook(none));
    // The refused entries above must not end the flight: it still runs from 23.0 to 0.5 past
    // midnight, which is 1.50 hours.
    ASSERT_TRUE(pilot_record_append_logbook("balloon"));
    hub.time_of_day = saved_time;

    const std::string text = file_text("profiles/Ada.txt");
    // The search starts at the tab after the date, because the date is the day the test runs and
    // cannot be written down here.
    EXPECT_NE(text.find("\tglider\t1.50\t6\t4\tFirst\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tballoon\t1.50\t0\t0\tNight flight with a long description\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[NULL]"), std::string::npos) << text;

    LogbookTotals totals;
    int listed = 0;
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the
    // counter reaches it through the void pointer instead.
    ASSERT_TRUE(read_logbook("profiles\\Ada.txt", [](const LogbookEntry&, void* n) { ++*static_cast<int*>(n); },
                             &listed, totals));
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(totals.flights, 2);
    EXPECT_FLOAT_EQ(totals.hours, 3.0f);
    EXPECT_EQ(totals.kills, 6);
    EXPECT_EQ(totals.score, 4);
}

TEST(PilotRecord, UnsafePilotNameWritesNothing) {
    TempFolder folder("quorlan_logbook_unsafe_");
    // Joined to the folder this would be profiles/../outside.txt, which is outside.txt in the
    // working folder, the file looked for below. Setting the name reports nothing; the refusal
    // shows when the flight is appended.
    pilot_record_set_name("../outside");
    pilot_record_begin_flight("x");
    EXPECT_FALSE(pilot_record_append_logbook("glider"));
    EXPECT_FALSE(std::filesystem::exists("outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("profiles"));
}

// A logbook linked to a file elsewhere, or a profiles folder linked out of
// the world, never has that file written.
TEST(PilotRecord, LogbookNeverWrittenThroughALinkOutOfTheWorld) {
    namespace fs = std::filesystem;
    const TempFolder outside("quorlan_logbook_outside_", false);
    const TempFolder world("quorlan_logbook_links_");
    write_text(outside.path() / "Ada.txt", "victim");
    // The first pair links the logbook file itself, the second the whole folder, so each level of
    // the path is tried.
    const std::pair<fs::path, fs::path> links[] = {{"profiles/Ada.txt", outside.path() / "Ada.txt"},
                                                   {"profiles", outside.path()}};
    for (const auto& [link, target] : links) {
        std::error_code ec;
        // remove_all deletes a symbolic link and not what it points to, so clearing up the first
        // case leaves the outside file in place for the second.
        fs::remove_all("profiles", ec);
        // "profiles/Ada.txt" needs its folder made first. "profiles" has an empty parent, which
        // create_directories does not take, so "." stands in for it.
        fs::create_directories(link.parent_path().empty() ? "." : link.parent_path());
        fs::create_symlink(target, link);
        pilot_record_set_name("Ada");
        pilot_record_begin_flight("x");
        (void)pilot_record_append_logbook("glider");
        // The append's result is left open on purpose; what counts is that the outside file keeps
        // its text and, by the count below, that no second file appears beside it.
        EXPECT_EQ(file_text((outside.path() / "Ada.txt").c_str()), "victim") << link;
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), {}), 1) << link;
    }
}

TEST(PilotRecord, HostileLogbookLinesAreReadSafely) {
    TempFolder folder("quorlan_logbook_hostile_");
    // The two blank lines are not flights, but a line with only a date is, which makes three.
    // Hours that are "nan" add nothing to the 2.00, and the oversized kills and score are held at
    // a million either way.
    write_text("profiles/Bo.txt", "\n"
                                  "   \n"
                                  "01/01/2010 glider 2.00 99999999999 -99999999999 held\n"
                                  "02/01/2010 glider nan x y\n"
                                  "03/01/2010\n");
    LogbookTotals totals;
    // Without a callback the logbook is read for its totals alone.
    ASSERT_TRUE(read_logbook("profiles\\Bo.txt", nullptr, nullptr, totals));
    EXPECT_EQ(totals.flights, 3);
    EXPECT_FLOAT_EQ(totals.hours, 2.0f);
    EXPECT_EQ(totals.kills, 1000000);
    EXPECT_EQ(totals.score, -1000000);
    EXPECT_FALSE(read_logbook("profiles\\none.txt", nullptr, nullptr, totals));
}

// A proportional face ('i' 3 pixels, 'W' 12, the rest between): each cell of
// a row starts where its heading starts, within one space.
TEST(PilotRecord, LogbookRowsLineUpUnderTheirHeadings) {
    BitmapFont face;
    face.texture_width = face.texture_height = 256;
    for (int c = kFontFirstCode; c < kFontFirstCode + kFontGlyphCount; ++c) {
        // Every other character is 4 to 8 pixels wide, so padding by counting characters would not
        // line the columns up.
        const int width = c == 'i' ? 3 : c == 'W' ? 12 : 4 + c % 5;
        // Glyph sizes are fractions of the 256 pixel texture, so dividing by 256 here lets the
        // font measure the whole pixels back.
        face.glyphs[c - kFontFirstCode] = {0, 0, float(width) / 256, 16.0f / 256};
    }
    // Measures the text in front of the cell's first occurrence. The cell texts must therefore not
    // turn up earlier in their row, or the wrong place is measured.
    auto start_of = [&](const std::string& row, const char* cell) {
        int32_t w = 0, h = 0;
        (void)face.bitmap_font_text_extent(row.substr(0, row.find(cell)).c_str(), w, h);
        return w;
    };
    const char* heading[6] = {"Date", "Airplane", "Time", "Kills", "Score", "Desc"};
    // "iiii" is 12 pixels and "WW" 24, so the shorter text is the wider one for its length and the
    // padding has to be worked out from pixels.
    const char* flight[6] = {"14/12/2026", "iiii", "0.25", "WW", "7", "Free Flight"};
    char a[256], b[256];
    logbook_row(&face, heading, 6, a, sizeof a);
    logbook_row(&face, flight, 6, b, sizeof b);
    // The space has code 32, and 32 % 5 is 2, so it is 6 pixels wide. Padding is made of whole
    // spaces, so a cell may start up to 6 pixels past its column but never before it.
    const int32_t space = 4 + ' ' % 5;
    for (int i = 0; i < 6; ++i) {
        for (const auto& [row, cell] : {std::pair<std::string, const char*>{a, heading[i]}, {b, flight[i]}}) {
            EXPECT_GE(start_of(row, cell), kLogbookColumnStart[i]) << cell;
            EXPECT_LT(start_of(row, cell), kLogbookColumnStart[i] + space + 1) << cell;
        }
    }
    // Without a face to measure the cells still stand apart.
    logbook_row(nullptr, flight, 6, b, sizeof b);
    // Three spaces stand between the cells when there is nothing to measure with.
    EXPECT_STREQ(b, "14/12/2026   iiii   0.25   WW   7   Free Flight");
}

}  // namespace
