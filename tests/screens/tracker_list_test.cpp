// A tracker's list as the session windows read it: the table of replies,
// hostile ones among them.
#include <gtest/gtest.h>

#include <string>

#include "screens/tracker_list_local.h"

namespace {

const char* kLine = "0\t1\t2\t12\t30\t10.0.0.7\t6\tgliders\tEvening%20Run\t2600\n";

TEST(TrackerList, RepliesAreReadWithinTheirLengthAndCutToTheirSlots) {
    const std::string long_field(300, 'n'), cut_name(127, 'n');
    const struct {
        const char* name;
        std::string reply;
        int sessions;
        const char* first_name;
        const char* first_port;
    } cases[] = {
        {"two sessions", std::string("<html><pre>\n") + kLine + "\n" + kLine + "</pre>", 2, "Evening Run", "2600"},
        {"no <pre>", kLine, 0, nullptr, nullptr},
        {"ends at a tag", std::string("<pre>") + kLine + "<b>\n" + kLine, 1, "Evening Run", "2600"},
        {"few fields", "<pre>a\tb\n", 1, "", ""},
        // Only a line's first 254 characters count: the port after a long name is cut off.
        {"long fields cut", "<pre>\t\t\t\t\t\t\t\t" + long_field + "\t2600\n", 1, cut_name.c_str(), ""},
        {"long port cut", "<pre>\t\t\t\t\t\t\t\tx\t" + long_field + "\n", 1, "x", "nnnnnnnnn"},
        // Markup past the part whose fields are read still ends the list.
        {"tag past 254", std::string("<pre>") + kLine + "\t\t\t\t\t\t\t\tx\t" + long_field + "<b>\n" + kLine, 1,
         "Evening Run", "2600"},
        {"binary", std::string("<pre>\x01\xff\t\x80\n", 10) + std::string(3, '\0') + kLine, 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerSession out[4];
        const int n = tracker_parse(c.reply.data(), c.reply.size(), out, 4);
        EXPECT_EQ(n, c.sessions);
        if (n > 0 && c.first_name) {
            EXPECT_STREQ(out[0].name, c.first_name);
            EXPECT_STREQ(out[0].port, c.first_port);
        }
    }
}

TEST(TrackerList, AFullBufferWithoutTerminatorAndAFullTableStop) {
    std::string reply = "<pre>";
    while (reply.size() < kTrackerReplySize) reply += kLine;
    reply.resize(kTrackerReplySize);
    TrackerSession out[kTrackerSessions];
    const int n = tracker_parse(reply.data(), reply.size(), out, kTrackerSessions);
    EXPECT_GT(n, 200);
    EXPECT_STREQ(out[0].address, "10.0.0.7");
    EXPECT_STREQ(out[0].hour, "12");
    EXPECT_STREQ(out[0].note, "gliders");
    EXPECT_EQ(tracker_parse(reply.data(), reply.size(), out, 3), 3);
}

}  // namespace
