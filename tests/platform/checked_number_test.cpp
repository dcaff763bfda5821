/*
 * Feeds doubles at and beyond the limits into the two range checks and looks at the result, the
 * stored value and the log. A value outside the range is refused or clamped as the mode says, but
 * NaN and infinity are refused in both modes. The fixture routes the platform log into a list
 * shared by the tests.
 */
#include "platform/checked_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/platform_log.h"

namespace {

// Global because the log sink is a plain function with no room for a context pointer.
std::vector<std::string> g_lines;
void keep_line(const char* line) { g_lines.emplace_back(line); }

class CheckedNumber : public ::testing::Test {
protected:
    CheckedNumber() {
        g_lines.clear();
        set_platform_log_sink(keep_line);
    }
    // Detaches the sink so that lines logged after the test no longer land in the list.
    ~CheckedNumber() override { set_platform_log_sink(nullptr); }
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST_F(CheckedNumber, FloatsAreKeptClampedOrRefusedWithOneLine) {
    struct Case {
        double value;
        OutOfRange mode;
        bool taken;
        float stored;  // what `out` holds afterwards (it starts at 7)
        bool logged;
    } cases[] = {
        {0.5, OutOfRange::refuse, true, 0.5f, false},
        {-1, OutOfRange::refuse, true, -1.0f, false},  // the ends belong to the range
        {2, OutOfRange::refuse, true, 2.0f, false},
        {2.5, OutOfRange::refuse, false, 7.0f, true},
        {2.5, OutOfRange::clamp, true, 2.0f, true},
        {-1e38, OutOfRange::clamp, true, -1.0f, true},
        {3e38, OutOfRange::refuse, false, 7.0f, true},  // finite as a float, far outside
        {1e300, OutOfRange::clamp, true, 2.0f, true},   // not even a float: clamped, never converted
        {kNan, OutOfRange::clamp, false, 7.0f, true},   // never clamped into the range
        {kInf, OutOfRange::clamp, false, 7.0f, true},
        {-kInf, OutOfRange::refuse, false, 7.0f, true},
    };
    for (const Case& c : cases) {
        g_lines.clear();
        // 7 lies outside the range -1 to 2, so finding it afterwards proves that a refused value
        // left out alone.
        float out = 7;
        EXPECT_EQ(take_float_in_range(c.value, -1, 2, out, "test.cfg [key]", c.mode), c.taken) << c.value;
        EXPECT_EQ(out, c.stored) << c.value;
        ASSERT_EQ(g_lines.size(), c.logged ? 1u : 0u) << c.value;
        if (c.logged) {
            // rfind with position 0 only matches at the start, so this checks that the line begins
            // with the caller's label.
            EXPECT_EQ(g_lines[0].rfind("test.cfg [key]: ", 0), 0u) << g_lines[0];
        }
    }
}

// The fraction is dropped before the range is checked: 100.7 becomes 100 and passes, while 101 is
// refused.
TEST_F(CheckedNumber, IntsTruncateAndNeverOverflow) {
    struct Case {
        double value;
        OutOfRange mode;
        bool taken;
        int32_t stored;  // `out` starts at 7
    } cases[] = {
        {3.9, OutOfRange::refuse, true, 3},
        {-3.9, OutOfRange::refuse, true, -3},  // toward zero
        {100.7, OutOfRange::refuse, true, 100},
        {101, OutOfRange::refuse, false, 7},
        {1e30, OutOfRange::refuse, false, 7},  // would be undefined as a float-to-int conversion
        {1e30, OutOfRange::clamp, true, 100},
        {-2147483649.0, OutOfRange::clamp, true, -100},
        {kNan, OutOfRange::clamp, false, 7},
        {-kInf, OutOfRange::clamp, false, 7},
    };
    for (const Case& c : cases) {
        int32_t out = 7;
        EXPECT_EQ(take_int_in_range(c.value, -100, 100, out, "n", c.mode), c.taken) << c.value;
        EXPECT_EQ(out, c.stored) << c.value;
    }
    // The whole int32 range is reachable.
    int32_t out = 0;
    EXPECT_TRUE(take_int_in_range(2147483647.0, INT32_MIN, INT32_MAX, out, "n"));
    EXPECT_EQ(out, INT32_MAX);
    // One above the maximum. A double holds both numbers exactly, whereas a float would round
    // 2147483647 up to this value.
    EXPECT_FALSE(take_int_in_range(2147483648.0, INT32_MIN, INT32_MAX, out, "n"));
    EXPECT_EQ(out, INT32_MAX);
}

}  // namespace
