// The Scenery Files window's work on the user list: the last entry found in
// long, empty and binary lines, taken off only while it is still the one
// named, a line added through a temporary file, and typed names checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_proxy.h"
#include "editors/editors_local.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// The list is handled as plain text first: find_last_entry gives a line number and a name, and
// first_lines gives the text up to a line. Tables check these and the name and path rules without
// touching the disk. One test then adds to and removes from a real objects.txt, in the folder
// named by the shared scenery_name, which must be set before those calls. The line and name found
// there are handed back to the removal, which refuses if either no longer matches.
TEST(SceneryFiles, LastEntryIsTheLastLineWithTextCutAtItsFirstBlank) {
    const std::string long_line(300, 'x');
    const struct {
        // A std::string with a given length, since one case holds a zero byte that would end a C
        // string early.
        std::string text;
        // Counted from 1; 0 means no entry. The name cannot tell this, because an entry that
        // starts with a tab has an empty name too.
        int32_t line;
        std::string name;
    } cases[] = {
        {"", 0, ""},
        {"\n\n\r\n", 0, ""},
        {"house.x\t1\t2\n", 1, "house.x"},
        {"a.x 1\nabs_b.txt\t0\t0\n\n\n", 2, "abs_b.txt"},
        {"a.x 1\n\tlead\n", 2, ""},  // a tab first: an entry with an empty name
        {std::string("a.x\n\x01\xff\x02 z\n", 10), 2, "\x01\xff\x02"},
        {std::string("a.x\nb\0c d\n", 10), 2, "b"},
        // A line longer than the reader's reads as two lines.
        {"a.x\n" + long_line + "\n", 3, std::string(44, 'x')},
        {"last-without-newline", 1, "last-without-newline"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters to keep the long case readable in a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        const LastEntry last = find_last_entry(c.text.data(), c.text.size());
        EXPECT_EQ(last.line, c.line);
        EXPECT_EQ(last.name, c.name);
    }
}

TEST(SceneryFiles, FirstLinesKeepTheStartOfTheList) {
    // Four lines: the third is blank and still counts, and the last has no line end.
    const std::string text = "a 1\nb 2\n\nc 3";
    EXPECT_EQ(first_lines(text.data(), text.size(), 0), "");
    EXPECT_EQ(first_lines(text.data(), text.size(), 2), "a 1\nb 2\n");
    // Asking for more lines than there are gives them all, and the last gains a line end, so a
    // line added later would not run into it.
    EXPECT_EQ(first_lines(text.data(), text.size(), 9), "a 1\nb 2\n\nc 3\n");
}

TEST(SceneryFiles, TypedNamesStayOneFileInTheSceneryFolder) {
    const struct {
        const char* typed;
        bool ok;
        // The extension is added only when it is missing; a refused name leaves this empty.
        const char* name;
    } cases[] = {
        {"misc_objects", true, "misc_objects.txt"},
        {"misc_objects.txt", true, "misc_objects.txt"},
        {"", false, ""},
        {"..", false, ""},
        {"a\\b", false, ""},
        {"a/b", false, ""},
        {"two words", false, ""},
        {"tab\tname", false, ""},
        {"..\\..\\etc", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string name;
        EXPECT_EQ(typed_object_file_name(c.typed, name), c.ok);
        EXPECT_EQ(name, c.name);
    }
    std::string name;
    EXPECT_FALSE(typed_object_file_name(std::string(300, 'n').c_str(), name)) << "300 characters";
}

TEST(SceneryFiles, RemovesTheLastEntryOnlyWhileItIsTheOneNamed) {
    TempFolder world("quorlan_scenery_files_");
    ASSERT_TRUE(make_folders("scenery/demo"));
    std::snprintf(scene_proxy().scenery_name, sizeof scene_proxy().scenery_name, "%s", "demo");
    // The caller passes the line without its end; the append supplies it, as the text read back
    // below shows.
    ASSERT_TRUE(append_user_objects_line("house.x\t1\t2\t0\t0\t1\t1\t1")) << "made when missing";
    ASSERT_TRUE(append_user_objects_line("abs_town.txt\t0\t0\t0\t0\t1\t1\t1"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(read_file("scenery/demo/objects.txt", bytes));
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, "house.x\t1\t2\t0\t0\t1\t1\t1\nabs_town.txt\t0\t0\t0\t0\t1\t1\t1\n");
    const LastEntry last = find_last_entry(text.data(), text.size());
    ASSERT_EQ(last.line, 2);

    // Right line, wrong name. The next call has the right name with the wrong line; both must be
    // refused and leave the list alone, or the removal after them would not find its entry.
    EXPECT_FALSE(remove_user_objects_from(last.line, "abs_other.txt")) << "another entry is last now";
    EXPECT_FALSE(remove_user_objects_from(1, last.name));
    ASSERT_TRUE(remove_user_objects_from(last.line, last.name));
    ASSERT_TRUE(read_file("scenery/demo/objects.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "house.x\t1\t2\t0\t0\t1\t1\t1\n");
    // An empty name stands for no scenery. Clearing it also keeps "demo" from reaching later tests
    // through the shared proxy.
    scene_proxy().scenery_name[0] = '\0';
    EXPECT_FALSE(append_user_objects_line("x")) << "no scenery, nothing written";
}

// The choice must start with the folder, and what remains must be a single file name. The folder
// is passed with its closing separator, which is why "scenery\demox.txt" does not count as being
// in "demo".
TEST(SceneryFiles, TheFileDialogsTakeOnePlainFileOfTheSceneryFolder) {
    const struct {
        const char* chosen;
        ObjectDialogCheck check;
        const char* file;
    } cases[] = {
        {"scenery\\demo\\abs_town.txt", ObjectDialogCheck::ok, "abs_town.txt"},
        {"Scenery/Demo/ABS_Town.TXT", ObjectDialogCheck::ok, "abs_town.txt"},  // lower-cased, either separator
        {"scenery\\demo\\abs town.txt", ObjectDialogCheck::blank, ""},
        {"c:\\my files\\x.txt", ObjectDialogCheck::blank, ""},  // the blank is told first
        {"scenery\\other\\abs_town.txt", ObjectDialogCheck::outside, ""},
        {"scenery\\demo\\..\\other\\x.txt", ObjectDialogCheck::outside, ""},
        {"scenery\\demo\\sub\\x.txt", ObjectDialogCheck::outside, ""},
        {"scenery\\demo\\", ObjectDialogCheck::outside, ""},
        {"scenery\\demox.txt", ObjectDialogCheck::outside, ""},
        {"", ObjectDialogCheck::outside, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Starts with text in it, to show that a refused choice empties the result and does not
        // leave an earlier name behind.
        std::string file = "stale";
        EXPECT_EQ(object_dialog_path(c.chosen, "scenery\\demo\\", file), c.check);
        EXPECT_EQ(file, c.file);
    }
    std::string file;
    // A null choice is answered like an empty one.
    EXPECT_EQ(object_dialog_path(nullptr, "scenery\\demo\\", file), ObjectDialogCheck::outside);
}

}  // namespace
