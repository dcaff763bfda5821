/*
 * Checks the program's built-in resources through the three ways they are read: strings by number,
 * text pages by type and number, and pictures that are found the same way and then decoded. A
 * lookup yields a pointer and a size, with a null pointer when nothing matches, so the tests check
 * the pointer before using the bytes. The tests share no state and can run in any order.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/image.h"

namespace {

TEST(Resources, StringTableGivesTitleAndVersion) {
    char buf[40];
    EXPECT_EQ(load_resource_string(103, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Quorlan");
    EXPECT_GT(load_resource_string(104, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Version 1.2.0");

    // Five bytes hold four characters and the terminator, so the text is cut to "Vers" and the
    // result is the 4 characters stored, not the full length.
    char small[5];
    EXPECT_EQ(load_resource_string(104, small, sizeof small), 4);
    EXPECT_STREQ(small, "Vers");
    // An unknown number also empties the buffer, so the earlier version text does not linger.
    EXPECT_EQ(load_resource_string(9999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST(Resources, TextPagesAreFoundByTypeAndNumber) {
    ResourceBytes keys = find_resource("TEXT", 176);
    ASSERT_NE(keys.data, nullptr);
    std::string text(reinterpret_cast<const char*>(keys.data), keys.size);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("Simulation and time:\n____________________\n\nF3 - lower sim rate\n", 0), 0u);
    // The keys the page names are the keys the game answers: I starts the
    // engine, Ctrl+H shows the heads-up display; E and a plain H do nothing.
    EXPECT_NE(text.find("\nI - engine on/off\n"), std::string::npos);
    EXPECT_NE(text.find("\nControl + H - toggle HUD\n"), std::string::npos);
    EXPECT_EQ(text.find("\nE - engine"), std::string::npos);
    // The leading newline matters: "Control + H - toggle HUD" contains the same words, but not at
    // the start of a line.
    EXPECT_EQ(text.find("\nH - toggle HUD"), std::string::npos);
    // Lower case finds a page too, so the type name is matched without regard to case.
    EXPECT_NE(find_resource("text", 175).data, nullptr);
    EXPECT_EQ(find_resource("TEXT", 177).data, nullptr);
    EXPECT_EQ(find_resource("BINARY", 176).data, nullptr);
    EXPECT_EQ(find_resource(nullptr, 176).data, nullptr);
}

TEST(Resources, PicturesDecodeAtTheirSizes) {
    struct Case {
        const char* type;
        int id;
        uint32_t width, height;
    } cases[] = {{"ICON", 131, 32, 32},    {"BITMAP", 171, 350, 244}, {"RCDATA", 173, 1024, 768},
                 {"BITMAP", 174, 128, 128}, {"BITMAP", 177, 64, 64},   {"BITMAP", 178, 64, 64},
                 {"BITMAP", 227, 256, 64},  {"RCDATA", 239, 512, 512}, {"RCDATA", 241, 512, 32},
                 {"BITMAP", 243, 256, 64}};
    for (const Case& c : cases) {
        ResourceBytes r = find_resource(c.type, c.id);
        ASSERT_NE(r.data, nullptr) << c.id;
        Image image;
        ASSERT_TRUE(decode_image(r.data, r.size, image, "resource")) << c.id;
        EXPECT_EQ(image.width, c.width) << c.id;
        EXPECT_EQ(image.height, c.height) << c.id;
    }
}

}  // namespace
