/*
 * Checks how lines of values and bracketed keys are read from text. A cursor hands out lines or
 * tokens from a buffer of given length into fixed arrays, while free functions take numbers, keys
 * and words from a single string. The tests share no state.
 */
#include "app/key_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KeyFile, CursorCutsLongLinesDropsCrAndCountsLines) {
    // Four lines: one ending in CR LF, one of 303 characters, an empty one that still counts, and
    // a last one without a newline.
    const std::string text = "1\t[a]\r\n" + std::string(300, 'x') + "[b]\n\n2 [c]";
    KeyFileCursor cursor(text.data(), text.size());
    char line[kKeyFileLineSize];
    cursor.next_line(line);
    EXPECT_STREQ(line, "1\t[a]");
    cursor.next_line(line);
    EXPECT_EQ(std::strlen(line), size_t(kKeyFileLineLength));  // the key beyond the cut is lost, not the next line
    cursor.next_line(line);
    EXPECT_STREQ(line, "");
    cursor.next_line(line);
    EXPECT_STREQ(line, "2 [c]");
    EXPECT_EQ(cursor.line_number(), 4);
    EXPECT_TRUE(cursor.at_end());
}

TEST(KeyFile, CursorTokensStopAtOversizeAndRewindToTheLine) {
    const std::string text = "3 4\n" + std::string(40, '7') + "\n";
    KeyFileCursor cursor(text.data(), text.size());
    char token[kKeyFileTokenSize];
    ASSERT_TRUE(cursor.next_token(token));
    EXPECT_STREQ(token, "3");
    ASSERT_TRUE(cursor.next_token(token));
    cursor.skip_rest_of_line();
    EXPECT_FALSE(cursor.next_token(token));  // 40 digits do not fit
    // The refused token does not cost the line: after rewinding to its start, next_line returns
    // all 40 digits.
    cursor.rewind_line();
    char line[kKeyFileLineSize];
    cursor.next_line(line);
    EXPECT_EQ(std::string(line), std::string(40, '7'));
}

TEST(KeyFile, NumbersAreFiniteAndBounded) {
    struct Case {
        const char* text;
        // Applies on top of the float range: 5e9 fits a float but exceeds 1e9, while 1e300 is
        // under 1e301 yet too large for a float.
        double limit;
        bool ok;
        float value;
    } cases[] = {
        {"  2.5\t[x]", 3.4e38, true, 2.5f}, {"-7[y]", 3.4e38, true, -7.0f}, {"[x]", 3.4e38, false, 0},
        {"nan [x]", 3.4e38, false, 0},      {"inf", 3.4e38, false, 0},      {"1e39", 3.4e38, false, 0},
        {"5e9", 1e9, false, 0},             {"1e300", 1e301, false, 0},
    };
    for (const Case& c : cases) {
        float v = 0;
        EXPECT_EQ(key_file_number(c.text, v, c.limit), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    float f = 0;
    EXPECT_FALSE(key_file_number_token("2x", f));
    EXPECT_TRUE(key_file_number_token("2e3", f));
    EXPECT_EQ(f, 2000.0f);
    uint16_t u = 0;
    EXPECT_TRUE(key_file_u16_token("65535", u));
    EXPECT_FALSE(key_file_u16_token("65536", u));
    EXPECT_FALSE(key_file_u16_token("-1", u));
    // Out-of-range values are held to the ends of int32_t, where a plain cast would be undefined;
    // -2.7 truncates toward zero.
    EXPECT_EQ(key_file_int(3.9e9f), INT32_MAX);
    EXPECT_EQ(key_file_int(-3.9e9f), INT32_MIN);
    EXPECT_EQ(key_file_int(-2.7f), -2);
}

TEST(KeyFile, KeysAndWords) {
    char key[8];
    const char* at = nullptr;
    EXPECT_TRUE(key_file_key("1.5 [mass] [x]", key, sizeof key, &at));
    EXPECT_STREQ(key, "[mass]");
    EXPECT_STREQ(at, "[mass] [x]");
    EXPECT_TRUE(key_file_key("1 [very_long_key]", key, sizeof key));
    EXPECT_STREQ(key, "[very_l");  // cut to fit, terminated
    EXPECT_FALSE(key_file_key("1 [open", key, sizeof key));
    EXPECT_FALSE(key_file_key("no key", key, sizeof key));

    // Room for five characters and the terminator; the one size passed covers both arrays, so they
    // must be equally long.
    char first[6], second[6];
    EXPECT_TRUE(key_file_two_words("  wingleft\t[element] rest", first, second, sizeof first));
    EXPECT_STREQ(first, "wingl");
    EXPECT_STREQ(second, "[elem");
    EXPECT_FALSE(key_file_two_words(" one ", first, second, sizeof first));
}

}  // namespace
