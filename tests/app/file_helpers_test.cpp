/*
 * Checks the helpers that look up files by extension, folder or pattern, read text into fixed
 * buffers, and scramble and restore model files, all with real files on disk. Helpers that rewrite
 * their path argument are checked on two things: the result, and the text left in the caller's
 * buffer. Lookups often use backslashes and a different letter case from the name written, so they
 * also hold the helpers to accepting both. Paths are relative, and each fixture test starts with a
 * models folder.
 */
#include "app/file_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/scrambled_model.h"
#include "platform/files.h"
#include "platform/random.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class FileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories("models"); }
    // The ASSERT returns only from write(), so a failed write is reported but the calling test
    // carries on. Passing text.size() keeps zero bytes inside the text.
    static void write(const char* path, const std::string& text) {
        ASSERT_TRUE(save_file_atomically(path, text.data(), text.size())) << path;
    }
    TempFolder folder_{"quorlan_helpers_"};
};

TEST_F(FileHelpersTest, FileExistsTriesAlternativeExtensionsInsideItsBuffer) {
    write("models/plane.xx", "x");
    write("models/tree.dds", "x");

    char path[32] = "models\\plane.x";
    EXPECT_TRUE(file_exists(path, ".xx"));
    EXPECT_STREQ(path, "models\\plane.xx");

    // Neither the .bmp nor the .jpg exists, so the second alternative is the one found. Only the
    // extension changes: the caller's capitals and backslash stay.
    char tree[32] = "MODELS\\Tree.bmp";
    EXPECT_TRUE(file_exists(tree, ".jpg", ".dds"));
    EXPECT_STREQ(tree, "MODELS\\Tree.dds");

    char missing[32] = "models\\none.bmp";
    EXPECT_FALSE(file_exists(missing, ".jpg", ".dds"));
    EXPECT_STREQ(missing, "models\\none.dds");  // the last name tried

    // Without a dot there is no extension to replace, so plane.xx is not found although it exists.
    char no_dot[32] = "models\\plane";
    EXPECT_FALSE(file_exists(no_dot, ".xx", ".dds"));
    EXPECT_STREQ(no_dot, "models\\plane");

    // A longer extension that would not fit is not tried and never written.
    char tight[16] = "models\\plane.x";  // 14 characters + terminator
    tight[15] = 'G';                     // guard byte after the terminator
    // The stated size is 15, but models\plane.xx takes 15 characters and a terminator, 16 in all.
    // Writing it anyway would put the terminator over the guard.
    EXPECT_FALSE(file_exists(tight, sizeof tight - 1, ".xx", nullptr));
    EXPECT_STREQ(tight, "models\\plane.x");
    EXPECT_EQ(tight[15], 'G');

    char pattern[32] = "models\\*.xx";
    EXPECT_TRUE(file_exists(pattern));
    EXPECT_TRUE(is_directory("MODELS"));
    EXPECT_TRUE(is_directory("mod*"));
    EXPECT_FALSE(is_directory("models\\plane.xx"));
    EXPECT_FALSE(is_directory("nothing"));
}

TEST_F(FileHelpersTest, FindInFoldersTakesTheFirstFolderHoldingTheName) {
    fs::create_directories("common");
    write("common/tree.x", "c");
    write("models/tree.x", "m");
    char name[32] = "tree.x";
    // Both folders hold tree.x, so the order of the arguments decides.
    EXPECT_TRUE(find_in_folders(name, sizeof name, "models", "common"));
    EXPECT_STREQ(name, "models\\tree.x");
    char other[32] = "tree.x";
    // A null folder is skipped and the search goes on with the next one.
    EXPECT_TRUE(find_in_folders(other, sizeof other, nullptr, "COMMON"));
    EXPECT_STREQ(other, "COMMON\\tree.x");
    char none[32] = "rock.x";
    EXPECT_FALSE(find_in_folders(none, sizeof none, "models", "common"));
    EXPECT_STREQ(none, "rock.x");
    char small[10] = "tree.x";  // "models\tree.x" would not fit
    EXPECT_FALSE(find_in_folders(small, sizeof small, "models", nullptr));
    EXPECT_STREQ(small, "tree.x");
}

TEST_F(FileHelpersTest, RandomFileSkipsTheExcludedName) {
    fs::create_directories("music");
    write("music/intro.mp3", "x");
    char pattern[64] = "music\\*.mp3";
    // The only match is the excluded name, which counts as no match and leaves the pattern as it
    // was.
    EXPECT_FALSE(pick_random_file(pattern, sizeof pattern, "intro.mp3"));
    EXPECT_STREQ(pattern, "music\\*.mp3");

    write("music/a.mp3", "x");
    write("music/b.mp3", "x");
    write("music/c.wav", "x");
    msvc_srand(1);  // first value 41: 41 % 2 = 1, the second name in order
    // Success replaces the pattern with the bare file name, without its folder. Only a.mp3 and
    // b.mp3 are candidates, as c.wav does not match.
    ASSERT_TRUE(pick_random_file(pattern, sizeof pattern, "intro.mp3"));
    EXPECT_STREQ(pattern, "b.mp3");
    char empty[64] = "nothing\\*.mp3";
    EXPECT_FALSE(pick_random_file(empty, sizeof empty, "intro"));
}

TEST_F(FileHelpersTest, TextFilesExpandTabsAndStopShortOfTheBuffer) {
    // Tabs pad to column 16, counted from the last line feed: after "ab" that is 14 spaces, and at
    // the start of a line none. Text that is too long is cut to len - 3 characters, so 10 shows 7
    // and 8 shows 5.
    struct Case {
        std::string text;
        int len;
        std::string shown;
    } cases[] = {
        {"ab\tc", 100, "ab" + std::string(14, ' ') + "c"},
        {"\tc", 100, "c"},
        {"a\r\n\tb", 100, "a\r\nb"},
        {"0123456789abcdefghij", 10, "0123456"},
        {"0123456", 10, "0123456"},
        {"x\ty", 8, "x" + std::string(4, ' ')},  // padding stops at len - 2 then is cut
    };
    for (const Case& c : cases) {
        write("readme.txt", c.text);
        // Filling with 'Z' lets the loop below prove that the whole rest of the buffer is zeroed,
        // not just one terminator.
        std::vector<char> buf(size_t(c.len), 'Z');
        read_text_file("README.TXT", buf.data(), c.len);
        EXPECT_EQ(std::string(buf.data()), c.shown) << c.text;
        for (int i = int(c.shown.size()); i < c.len; ++i) ASSERT_EQ(buf[size_t(i)], 0);
    }
    char buf[8] = "junk";
    read_text_file("missing.txt", buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}

TEST(LongestLine, CountsCharactersBetweenLineFeeds) {
    EXPECT_EQ(longest_line_length("abc\nabcdefg\nabcde", 100), 7);
    EXPECT_EQ(longest_line_length("abc\nabcdefghi", 100), 9);
    EXPECT_EQ(longest_line_length("ab\r\ncd", 100), 3);  // CR counts
    EXPECT_EQ(longest_line_length("abcdefgh", 4), 4);    // only the first len characters
    EXPECT_EQ(longest_line_length(nullptr, 10), 0);
    EXPECT_EQ(longest_line_length("", 10), 0);
}

TEST_F(FileHelpersTest, ScrambledModelsRestoreInMemory) {
    // All-zero bytes scrambled give consecutive values; the round trip restores them.
    std::vector<uint8_t> zeros(256, 0);
    write("zeros.x", std::string(zeros.begin(), zeros.end()));
    scramble_file("zeros.x", "zeros.xx");
    std::vector<uint8_t> scrambled;
    ASSERT_TRUE(read_file("zeros.xx", scrambled));
    ASSERT_EQ(scrambled.size(), 256u);
    // The cast wraps the expected value past 255, so the 256 positions cover every byte value
    // once.
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(scrambled[i], uint8_t(kScrambleStart + i));
    unscramble_file("zeros.xx", "back.x");
    std::vector<uint8_t> back;
    ASSERT_TRUE(read_file("back.x", back));
    EXPECT_EQ(back, zeros);

    // A model: found through ".xx", restored without any file in the temporary folder.
    const std::string model = "xof 0303txt 0032\nFrame Root {}\n";
    write("models/door.x.src", model);
    scramble_file("models/door.x.src", "models/door.xx");
    char path[64] = "models\\door.x";
    // models/door.x itself was never written, so this call must change path to door.xx for the
    // read below to find it.
    ASSERT_TRUE(file_exists(path, ".xx"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_model_file(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), model);

    // Made with another start value: the header tells which.
    std::vector<uint8_t> other(model.begin(), model.end());
    scramble_bytes(other, 0xA7);
    uint8_t start = 0;
    ASSERT_TRUE(detect_scramble_start(other, start));
    EXPECT_EQ(start, 0xA7);
    write("other.xx", std::string(other.begin(), other.end()));
    ASSERT_TRUE(read_model_file("OTHER.XX", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), model);

    // Cut short: the bytes that are there come back, the model reader then fails on its own.
    write("short.xx", std::string(other.begin(), other.begin() + 10));
    ASSERT_TRUE(read_model_file("short.xx", bytes));
    // bytes still held the whole model from the read before, so this also shows that the vector is
    // replaced, not appended to.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), model.substr(0, 10));
    write("tiny.xx", std::string(1, char(other[0])));  // too short to tell: our own start value
    ASSERT_TRUE(read_model_file("tiny.xx", bytes));
    // Only the count is checked, because this byte was scrambled with 0xA7 and is restored with a
    // different start value.
    EXPECT_EQ(bytes.size(), 1u);
    EXPECT_FALSE(read_model_file("missing.xx", bytes));

    // Nothing happens without a source.
    scramble_file("missing.x", "never.xx");
    EXPECT_FALSE(path_exists("never.xx"));
}

}  // namespace
