/*
 * These tests run the file layer against real folders made for each test. They build a tree with
 * plain C and std::filesystem calls, which need exact spelling, then reach it through the tested
 * functions with other case or backslashes. Saving, stale-temporary cleanup, listing, moving and
 * opening are each checked by what is left on disk as well as by the return value. Most tests
 * share a fixture whose relative paths depend on its temporary folder being current, while the
 * link test builds its own world, outside and home folders.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads through read_file, so the path may differ from the disk in case and separators. The marker
// text keeps a failed read apart from an empty file, which gives an empty string.
std::string contents(const char* path) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

// Runs each test in a fresh folder that is the current folder.
class FilesTest : public ::testing::Test {
protected:
    // Uses fopen directly, so the path needs forward slashes, the exact case and an existing
    // folder. ASSERT_NE returns from this helper only: the calling test goes on after a failure
    // here. Binary mode and text.size() keep embedded zero bytes and exact sizes.
    static void write(const char* path, const std::string& text) {
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    static std::string read(const char* path) { return contents(path); }
    // Being a member, it is made before the test body runs and destroyed after it, so nothing
    // written by one test is seen by the next.
    TempFolder folder_{"quorlan_files_"};
};

TEST_F(FilesTest, ContentPathsResolveIgnoringCaseAndSeparators) {
    fs::create_directories("graphics/sub");
    write("graphics/sun.dds", "sun");
    write("graphics/sub/Tree.X", "tree");

    bool found = false;
    // Each part of the path is matched on its own, and the result carries the spelling found on
    // disk, not the one asked for.
    EXPECT_EQ(resolve_path("GRAPHICS\\Sun.DDS", &found), "graphics/sun.dds");
    EXPECT_TRUE(found);
    EXPECT_EQ(read("Graphics\\SUB\\tree.x"), "tree");
    EXPECT_TRUE(path_exists("graphics/SUB/tree.x"));
    EXPECT_TRUE(is_folder("GRAPHICS\\sub"));
    EXPECT_FALSE(is_file("GRAPHICS\\sub"));
    EXPECT_EQ(file_size("graphics\\SUN.dds"), 3);

    // A missing file is a clean false; the missing part keeps the given case.
    EXPECT_EQ(resolve_path("GRAPHICS\\Moon.DDS", &found), "graphics/Moon.DDS");
    EXPECT_FALSE(found);
    EXPECT_FALSE(path_exists("graphics\\moon.dds"));
    // Filled beforehand so that the check for emptiness shows that a failed read clears the
    // caller's buffer instead of leaving old bytes in it.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(read_file("nothing\\here.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(open_file("graphics\\moon.dds", "rb"), nullptr);
}

TEST_F(FilesTest, WritingKeepsNewCaseAndReplacesExistingName) {
    fs::create_directories("Saves");
    // Only the part that exists takes its case from the disk: SAVES becomes Saves, while the new
    // file name is stored just as given. The std::filesystem check below spells the expected
    // result exactly.
    FILE* f = open_file("SAVES\\New File.TXT", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("one", f);
    std::fclose(f);
    EXPECT_TRUE(fs::exists("Saves/New File.TXT"));

    // Opening for writing must also search for an existing name. Without that, a case-sensitive
    // file system would end up with two files that differ only in case.
    f = open_file("saves\\new file.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("two", f);
    std::fclose(f);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(list_folder("saves\\*.*", entries));
    ASSERT_EQ(entries.size(), 1u);  // the same file, not a second one
    EXPECT_EQ(entries[0].name, "New File.TXT");
    EXPECT_EQ(read("Saves/New File.TXT"), "two");
}

// A pattern ending in a bare dot matches only names without an extension, so "*." takes "noext"
// and not "file.txt". A ".*" at the end also matches no extension at all, so "plane.*" takes
// "plane". Elsewhere the dot is literal: "*.txt" does not match "txt". A star may stand for
// nothing, as in "abc*.cfg" with "abc.cfg", but a question mark needs one character.
TEST(Wildcard, MatchesLikeWindows) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything.txt", true},     {"*.*", "noext", true},       {"*.*", "a.b.c", true},
        {"*.", "noext", true},           {"*.", "file.txt", false},    {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},   {"*.txt", "txt", false},      {"abc*.cfg", "ABC12.cfg", true},
        {"abc*.cfg", "abd.cfg", false},  {"abc*.cfg", "abc.cfg", true}, {"a?c.x", "abc.x", true},
        {"a?c.x", "ac.x", false},        {"plane.*", "plane", true},   {"plane.*", "plane.xx", true},
        {"plane.x", "PLANE.X", true},    {"plane.x", "plane.xx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// The folder part ignores case like other paths, and the last part is the pattern. The expected
// order ignores case too: "Sub" comes after "noext", where a plain byte comparison would put its
// capital S before "a.txt".
TEST_F(FilesTest, ListingFiltersSortsAndSeparatesFolders) {
    fs::create_directories("dir/Sub");
    for (const char* n : {"dir/b.TXT", "dir/a.txt", "dir/abc1.cfg", "dir/abd.cfg", "dir/noext"}) write(n, "x");

    struct Case {
        const char* pattern;
        ListKind kind;
        // Expected names in the expected order. An empty list also means that list_folder must
        // return false, whether the folder is missing or just has no match.
        std::vector<std::string> names;
    } cases[] = {
        {"DIR\\*.txt", ListKind::all, {"a.txt", "b.TXT"}},
        {"dir\\*.", ListKind::all, {"noext", "Sub"}},
        {"dir\\*.", ListKind::files, {"noext"}},
        {"dir\\*", ListKind::folders, {"Sub"}},
        {"dir\\*.*", ListKind::all, {"a.txt", "abc1.cfg", "abd.cfg", "b.TXT", "noext", "Sub"}},
        {"dir\\abc*.cfg", ListKind::all, {"abc1.cfg"}},
        {"dir\\ABD.CFG", ListKind::all, {"abd.cfg"}},
        {"dir\\*.wav", ListKind::all, {}},
        {"missing\\*.*", ListKind::all, {}},
    };
    for (const Case& c : cases) {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(list_folder(c.pattern, entries, c.kind), !c.names.empty()) << c.pattern;
        std::vector<std::string> names;
        for (const FolderEntry& e : entries) names.push_back(e.name);
        // Comparing whole vectors checks order and spelling as well as membership, so the names
        // must keep their case on disk, such as "b.TXT".
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    // path_exists takes a wildcard as well and is true when at least one entry matches.
    EXPECT_TRUE(path_exists("dir\\*.CFG"));
    EXPECT_FALSE(path_exists("dir\\*.wav"));
}

TEST_F(FilesTest, AtomicSaveReplacesWholeFileAndLeavesNoTemporary) {
    ASSERT_TRUE(save_file_atomically("lumo.ini", "first version", 13));
    // Shorter than the first save, 6 bytes against 13, so an overwrite in place without truncation
    // would leave the tail of "first version" behind. The capitals must find the existing file
    // rather than create a second one.
    ASSERT_TRUE(save_file_atomically("LUMO.INI", "second", 6));
    EXPECT_EQ(read("lumo.ini"), "second");

    {
        // The block ends the object's life while its text is uncommitted, so its destructor has to
        // discard the temporary and leave the target alone.
        AtomicFile f;
        ASSERT_TRUE(f.open("lumo.ini"));
        std::fputs("half written", f.file());
        // Dropped without commit: the old file stays.
    }
    EXPECT_EQ(read("lumo.ini"), "second");

    AtomicFile f;
    ASSERT_TRUE(f.open("lumo.ini"));
    std::fputs("third", f.file());
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(read("lumo.ini"), "third");

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(list_folder("*.*", entries));
    // One entry proves two things: neither the dropped nor the committed save left a temporary,
    // and the save under capitals made no file of its own.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "lumo.ini");

    // The parent folder has to exist already; a save reports failure instead of creating it.
    EXPECT_FALSE(save_file_atomically("no_such_folder\\x.txt", "x", 1));
}

TEST_F(FilesTest, AtomicSaveKeepsTheModeAndWritesThroughALink) {
    // A private file stays private after a save.
    write("secret.ini", "old");
    // Replacing a file by a new one would normally give it the new file's mode, so the save has to
    // carry the old mode over.
    ASSERT_EQ(chmod("secret.ini", 0600), 0);
    ASSERT_TRUE(save_file_atomically("secret.ini", "new", 3));
    struct stat st {};
    ASSERT_EQ(stat("secret.ini", &st), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the permission, set-id
    // and sticky bits to compare.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A new file is readable by others, as before.
    ASSERT_TRUE(save_file_atomically("fresh.ini", "x", 1));
    ASSERT_EQ(stat("fresh.ini", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A settings file the player keeps elsewhere through a link: the link stays, its target changes.
    fs::create_directories("elsewhere");
    write("elsewhere/lumo.ini", "old");
    fs::create_symlink("elsewhere/lumo.ini", "lumo.ini");
    // With follow_own the save goes to the link's target. Renaming a temporary onto the link's own
    // path would instead replace the link with a regular file and leave the target at "old".
    ASSERT_TRUE(save_file_atomically("lumo.ini", "saved", 5, SaveLinks::follow_own));
    EXPECT_TRUE(fs::is_symlink("lumo.ini"));
    EXPECT_EQ(read("elsewhere/lumo.ini"), "saved");
    std::vector<FolderEntry> entries;
    (void)list_folder("*.*", entries);
    EXPECT_EQ(entries.size(), 4u) << "a temporary file was left behind";  // elsewhere, fresh, lumo, secret
    (void)list_folder("elsewhere\\*.*", entries);
    // The vector still held four entries from the listing before, so a size of one also relies on
    // list_folder replacing the contents rather than appending. Both folders are checked because a
    // temporary could be left beside the link or beside its target.
    EXPECT_EQ(entries.size(), 1u) << "a temporary file was left behind";
}

// Content may ship links. A save never writes through one to a file outside
// the world, and never into a folder that really lies outside it.
TEST(AtomicSaveLinks, NoSaveLeavesTheWorld) {
    TempFolder outside{"quorlan_outside_", false};
    TempFolder world{"quorlan_world_"};
    // Stands for a file that no save may change; it is rewritten before each case and compared
    // after it.
    const fs::path victim = outside.path() / "victim.bmp";
    fs::create_directories("scenery/demo");
    fs::create_directories("inside");
    fs::create_directory_symlink(outside.path(), "scenery/away");
    write_text("inside/mine.ini", "mine");
    // The player's home, for this test a folder beside the world.
    TempFolder home{"quorlan_home_", false};
    const char* real_home = std::getenv("HOME");
    // Copied because a later setenv may invalidate the pointer from getenv. The pointer itself is
    // then used only to tell whether HOME was set at all.
    const std::string saved_home = real_home ? real_home : "";
    setenv("HOME", home.path().c_str(), 1);
    const std::string kept = (home.path() / "kept.ini").string();
    write_text(kept, "kept");

    struct Case {
        const char* name;
        const char* path;       // the save's path in the world
        const char* link_to;    // a link placed at the path first, or null
        // With replace, a link at the path gives way to a regular file wherever it led. With
        // follow_own the save writes through the link only when the target is in the world or the
        // home folder; a link to the victim is replaced even then.
        SaveLinks links;
        bool saved;             // the save succeeds
        bool file_of_its_own;   // afterwards the path is a regular file, not a link
        const char* inside_after;  // inside/mine.ini afterwards
    };
    // The table stores bare pointers into this string and into kept, so both must outlive the loop
    // and stay unchanged.
    const std::string v = victim.string();
    const Case cases[] = {
        {"link to a file outside", "scenery/demo/txt.bmp", v.c_str(), SaveLinks::replace, true, true, "mine"},
        {"settings link to a file outside the player's folders", "lumo.ini", v.c_str(), SaveLinks::follow_own,
         true, true, "mine"},
        {"dangling link", "scenery/demo/topo.jpg", "../../gone/topo.jpg", SaveLinks::replace, true, true, "mine"},
        {"link to a file inside", "Logfile.txt", "inside/mine.ini", SaveLinks::replace, true, true, "mine"},
        {"settings link to the player's file", "settings.ini", "inside/mine.ini", SaveLinks::follow_own, true,
         false, "saved"},
        {"settings link into the player's home", "lumo.ini", kept.c_str(), SaveLinks::follow_own, true, false,
         "mine"},
        {"folder linked out of the world", "scenery/away/txt.bmp", nullptr, SaveLinks::replace, false, false,
         "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(victim, "victim");
        write_text("inside/mine.ini", "mine");
        std::error_code ec;
        // Removes a link left by an earlier case, not its target; "lumo.ini" is used twice. The
        // error code form keeps a path that does not exist from throwing.
        fs::remove(c.path, ec);
        // The link's target need not exist, which is how the dangling case is set up. A relative
        // target counts from the folder holding the link, hence the "../../" in that row.
        if (c.link_to) fs::create_symlink(c.link_to, c.path);
        EXPECT_EQ(save_file_atomically(c.path, "saved", 5, c.links), c.saved);
        EXPECT_EQ(contents(victim.c_str()), "victim");
        if (c.saved) {
            // symlink_status looks at the path itself. Plain status would follow the link and call
            // both outcomes a regular file.
            EXPECT_EQ(fs::is_regular_file(fs::symlink_status(c.path)), c.file_of_its_own);
            EXPECT_EQ(contents(c.path), "saved");
        }
        EXPECT_EQ(contents("inside/mine.ini"), c.inside_after);
    }
    // Unlike the other two files, this one is not reset in the loop, so the text written through
    // the home link is still there at the end.
    EXPECT_EQ(contents(kept.c_str()), "saved");
    std::vector<FolderEntry> entries;
    (void)list_folder(victim.parent_path().string().append("/*.*").c_str(), entries);
    // Only the victim may remain. This also covers the refused save through "scenery/away", which
    // must not leave a partial file in the folder it points to.
    EXPECT_EQ(entries.size(), 1u) << "a temporary file was left outside the world";
    // The environment belongs to the whole process, so later tests would see the temporary home.
    // An unset HOME is unset again, since an empty value is not the same thing.
    if (real_home) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
}

// Every save's temporaries below the world are cleared at start, in any
// folder; young ones, links and other names stay.
TEST_F(FilesTest, StaleTemporariesOfEverySaveBelowTheWorldAreRemoved) {
    TempFolder outside{"quorlan_temps_outside_", false};
    write_text(outside.path() / ".far.txt.a1B2c3", "half");
    // Five minutes is old enough to count as stale here, while a file written during the test is
    // young and may belong to a save still running.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(outside.path() / ".far.txt.a1B2c3", old);
    fs::create_directory_symlink(outside.path(), "linked");
    // The shape of a temporary is a dot, the target's name, another dot and six letters or digits:
    // "Logfile.txt" gives ".Logfile.txt.Ab12Cd".
    const char* stale[] = {".Logfile.txt.Ab12Cd", "situations/.LastFlight.jpg.zz99ZZ",
                           "scenery/demo/.txt.bmp.q1w2e3", "graphics/.f.ddx.AAAAAA"};
    // Near misses that must survive. "toolong" has seven characters instead of six, ".hidden" has
    // no suffix, and in ".notes.backup" the suffix has six letters but the name before it has no
    // extension. The two "young" names keep a recent time.
    const char* kept[] = {"Logfile.txt", "situations/LastFlight.jpg", "scenery/demo/txt.bmp", "graphics/f.ddx",
                          "scenery/demo/young.txt", "scenery/demo/.young.txt.a1b2c3", "scenery/demo/.x.txt.toolong",
                          "scenery/demo/.hidden", "scenery/demo/.notes.backup"};
    for (const char* n : stale) write_text(n, "half");
    for (const char* n : kept) write_text(n, "keep");
    // Times are set only after all the writing, because writing a file makes it young again.
    for (const char* n : stale) fs::last_write_time(n, old);
    for (const char* n : kept)
        if (std::string(n).find("young") == std::string::npos) fs::last_write_time(n, old);
    // The link's name has the shape of a temporary and its target is old, so only its being a link
    // saves it.
    fs::create_symlink(outside.path() / ".far.txt.a1B2c3", "scenery/.link.txt.a1B2c3");
    fs::last_write_time("scenery/demo/.young.txt.a1b2c3", fs::file_time_type::clock::now());

    // The result is the number of files removed, one for each name in the stale list.
    EXPECT_EQ(remove_stale_temporaries_below("."), 4);
    for (const char* n : stale) EXPECT_FALSE(fs::exists(n)) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(n)) << n;
    EXPECT_TRUE(fs::is_symlink("scenery/.link.txt.a1B2c3"));
    EXPECT_TRUE(fs::exists(outside.path() / ".far.txt.a1B2c3")) << "a linked folder is not entered";
}

TEST_F(FilesTest, StaleTemporariesOfAKilledSaveAreRemoved) {
    write("lumo.ini", "settings");
    // Only the first two fit. The others are too young, have a suffix of eight characters, belong
    // to another file, or lack the leading dot.
    const char* names[] = {".lumo.ini.a1B2c3", ".lumo.ini.zzzzzz", ".lumo.ini.young1", ".lumo.ini.toolong7",
                           ".other.ini.a1B2c3", "lumo.ini.a1B2c3"};
    for (const char* n : names) write(n, "half");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* n : names)
        if (std::string(n) != ".lumo.ini.young1") fs::last_write_time(n, old);
    // "folder" has six letters, so the name and the age both fit and only the type check keeps it.
    fs::create_directories(".lumo.ini.folder");  // not a file: kept
    fs::last_write_time(".lumo.ini.folder", old);

    // The name is given in capitals, so it has to be matched to "lumo.ini" without regard to case
    // before its temporaries are found.
    EXPECT_EQ(remove_stale_temporaries("LUMO.INI"), 2);
    EXPECT_FALSE(fs::exists(".lumo.ini.a1B2c3"));
    EXPECT_FALSE(fs::exists(".lumo.ini.zzzzzz"));
    for (const char* kept : {"lumo.ini", ".lumo.ini.young1", ".lumo.ini.toolong7", ".other.ini.a1B2c3",
                             "lumo.ini.a1B2c3", ".lumo.ini.folder"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(FilesTest, FoldersMakeMoveAndDelete) {
    EXPECT_TRUE(make_folder("Pilots"));
    EXPECT_FALSE(make_folder("pilots"));  // already there
    write("Pilots/log.txt", "flight");
    EXPECT_TRUE(make_folders("a\\b\\c"));
    EXPECT_TRUE(is_folder("A\\B\\C"));

    EXPECT_FALSE(move_path("pilots", "a"));  // destination exists: nothing moves
    EXPECT_TRUE(is_file("pilots\\log.txt"));
    EXPECT_TRUE(move_path("PILOTS", "Moved"));
    EXPECT_EQ(read("moved\\LOG.TXT"), "flight");
    EXPECT_FALSE(move_path("pilots", "again"));  // source gone

    // With false as the last argument an existing destination is refused, so the same call fails
    // the second time.
    EXPECT_TRUE(copy_file("moved\\log.txt", "copy.txt", false));
    EXPECT_FALSE(copy_file("moved\\log.txt", "copy.txt", false));
    EXPECT_FALSE(delete_folder("moved"));  // not empty
    EXPECT_TRUE(delete_file("MOVED\\log.txt"));
    EXPECT_TRUE(delete_folder("Moved"));
    EXPECT_FALSE(delete_file("moved\\log.txt"));

    std::string tmp = temp_folder();
    ASSERT_FALSE(tmp.empty());
    // The ending slash lets a caller append a file name directly.
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(fs::is_directory(tmp));
}

TEST_F(FilesTest, ReadFileRefusesFilesOverTheLimit) {
    write("big.bin", std::string(100, 'x'));
    std::vector<uint8_t> bytes;
    // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
    EXPECT_FALSE(read_file("big.bin", bytes, 99));
    EXPECT_TRUE(read_file("big.bin", bytes, 100));
    EXPECT_EQ(bytes.size(), 100u);
}

// Content names that are not plain files: a FIFO would block a reader until
// something writes to it, a folder reads as garbage. Every opener refuses them
// at once.
TEST_F(FilesTest, OnlyRegularFilesAreOpened) {
    ASSERT_EQ(mkfifo("pipe.cfg", 0644), 0);
    fs::create_directories("folder.cfg");
    struct Case {
        const char* what;
        std::function<bool(const char*)> opens;
    } cases[] = {
        {"open_regular_file", [](const char* p) {
             int fd = open_regular_file(p);
             if (fd >= 0) ::close(fd);
             return fd >= 0;
         }},
        {"read_file", [](const char* p) {
             std::vector<uint8_t> bytes;
             return read_file(p, bytes);
         }},
        {"open_file r", [](const char* p) {
             FILE* f = open_file(p, "r");
             if (f) std::fclose(f);
             return f != nullptr;
         }},
        {"open_file w", [](const char* p) {
             FILE* f = open_file(p, "w");
             if (f) std::fclose(f);
             return f != nullptr;
         }},
    };
    for (const Case& c : cases)
        for (const char* name : {"PIPE.cfg", "Folder.CFG"}) {
            // Each opener runs on its own thread so that a blocking open shows up as a timeout
            // instead of hanging the whole test program.
            auto result = std::async(std::launch::async, c.opens, name);
            if (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
                ADD_FAILURE() << c.what << " blocks on " << name;
                // Release the waiting reader so that the test can end.
                int writer = ::open("pipe.cfg", O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
            // get waits for the thread to finish, so the release above has to come first.
            EXPECT_FALSE(result.get()) << c.what << " opened " << name;
        }
    // The same openers still take a plain file.
    write("plain.cfg", "1");
    EXPECT_EQ(read("PLAIN.cfg"), "1");
    FILE* f = open_file("plain.cfg", "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// A safe name is a single path part. Separators, a colon, control characters and two dots in a row
// are refused, even inside a name such as "a..b"; a single leading dot is allowed.
TEST(SafeName, RefusesNamesThatEscapeTheirFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"Cessna 152", true}, {"", false},      {".", false},       {"..", false},
        {"a..b", false},      {"../etc", false}, {"a/b", false},     {"a\\b", false},
        {"c:boot", false},    {"tab\there", false}, {".hidden", true}, {"x.cfg", true},
    };
    for (const Case& c : cases) EXPECT_EQ(is_safe_name(c.name), c.safe) << c.name;
    EXPECT_EQ(is_safe_name(nullptr), false);
    // The longest allowed length passes and one character more fails. The optional second argument
    // sets another limit, so the six letters of "abcdef" fail at 5.
    EXPECT_TRUE(is_safe_name(std::string(kMaxSafeNameLength, 'a').c_str()));
    EXPECT_FALSE(is_safe_name(std::string(kMaxSafeNameLength + 1, 'a').c_str()));
    EXPECT_FALSE(is_safe_name("abcdef", 5));
}

}  // namespace
