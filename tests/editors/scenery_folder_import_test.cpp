// The older scenery folder re-organised: every file after the import is
// unchanged, converted or in the backup, and a second run changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/faces/editor.h"
#include "app/faces/land.h"
#include "app/neighbours.h"
#include "editors/editors.h"
#include "editors/editors_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An 8-bit bitmap of the reader's layout (rows from one byte past the data offset).
std::string index_bitmap(int side, const std::vector<uint8_t>& rows) {
    const uint32_t offset = 54 + 1024;
    std::string b(offset + 1 + rows.size(), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, offset), put32(14, 40), put32(18, uint32_t(side)), put32(22, uint32_t(side)), b[26] = 1, b[28] = 8;
    std::memcpy(&b[offset + 1], rows.data(), rows.size());
    return b;
}

TEST(SceneryFolderImport, NothingIsLostAndASecondRunChangesNothing) {
    TempFolder folder("quorlan_folder_import_");
    const fs::path s = "scenery/old";
    write_text(s / "models/hut.x", "new hut");
    write_text(s / "models/tower.x", "old tower");
    write_text(s / "tower.x", "current tower");
    write_text(s / "graphics/roof.bmp", "roof");
    write_text(s / "GroupDock.x", "dock");
    write_text(s / "objects.txt", "hut 1 2 0 0 1 1 1\ntown.txt 0 0 0 0 1 1 1\n");
    write_text(s / "town.txt", "GroupDock 0 0 0 1 1 1 1\n");
    write_text(s / "radio.txt", "1 2 3 4 5 6 7 8\nsea.wav\n");
    write_text(s / "ports.txt", "ports\n");
    write_text(s / "titles.txt", "titles\n");
    write_text(s / "navaids.txt", "VOR A 1 2 3 0 9\n");
    write_text(s / "locations.txt", "places\n");
    write_text(s / "scenery.cfg", "1 a 2 b 40 cell 2 scale 10 lon -60 lat\n");
    write_text(s / "p001.def", "1 shed 0.5 0.5 1 0 1 1 1\n");
    std::vector<uint8_t> index(256 * 256, 0);
    index[1] = 1;
    write_text(s / "obj.bmp", index_bitmap(256, index));

    ImportContext c;
    std::snprintf(c.name, sizeof c.name, "old");
    const std::string cfg = read_all(s / "scenery.cfg");
    ASSERT_TRUE(parse_scenery_description(cfg.data(), cfg.size(), true, c));
    c.ratio = 4;
    ASSERT_TRUE(reorganise_scenery_folder(c, 1));

    const fs::path b = s / "import_backup";
    const struct {
        fs::path path;
        const char* text;
    } kAfter[] = {
        {s / "hut.x", "new hut"},           {s / "tower.x", "current tower"},  {b / "models_tower.x", "old tower"},
        {s / "roof.bmp", "roof"},           {s / "fixed_groupdock.x", "dock"}, {b / "objects.txt", nullptr},
        {b / "town.txt", nullptr},          {b / "radio.txt", nullptr},        {b / "ports.txt", "ports\n"},
        {b / "titles.txt", "titles\n"},     {s / "titles.txt", "ports\n"},     {s / "navaids.txt", "VOR A 1 2 3 0 9\n"},
        {s / "locations.txt", "places\n"},  {b / "scenery.cfg", nullptr},      {b / "obj.bmp", nullptr},
        {s / "p001.def", nullptr},
    };
    for (const auto& a : kAfter) {
        ASSERT_TRUE(fs::exists(a.path)) << a.path;
        if (a.text) {
            EXPECT_EQ(read_all(a.path), a.text) << a.path;
        }
    }
    for (const char* gone : {"models", "graphics", "GroupDock.x", "town.txt", "radio.txt", "scenery.cfg", "obj.bmp"})
        EXPECT_FALSE(fs::exists(s / gone)) << gone;
    const std::string objects = read_all(s / "objects.txt");
    for (const char* name : {"hut.x\t", "fixed_groupdock.x\t", "sea.wav\t", "shed.x\t"})
        EXPECT_NE(objects.find(name), std::string::npos) << name << " in\n" << objects;

    // The folder is current now: a second run keeps every file as it is.
    ASSERT_TRUE(reorganise_scenery_folder(c, 1));
    EXPECT_EQ(read_all(s / "objects.txt"), objects);
    EXPECT_FALSE(fs::exists(s / "import_backup2"));
}

TEST(SceneryFolderImport, CurrentListsAreTold) {
    for (const char* old : {"house 1 2 3 4 5 6 7\n", "// c\ntown.txt 0 0 0 0 1 1 1\n", ""})
        EXPECT_TRUE(is_old_object_list(old, std::strlen(old))) << old;
    for (const char* current : {"house.x 1 2 3 4 5 6 7\n", "[Light] 1 2 3 4 5 6 7\n",
                                "\n// Imported Scenery - objects are placed above water\n\nhut 1 2 3 4 5 6 7\n"})
        EXPECT_FALSE(is_old_object_list(current, std::strlen(current))) << current;
}

}  // namespace

namespace {

// Counts the scans that list the sceneries again.
struct ScanningLand : Land {
    int scans = 0;
    void land_scan_sceneries() override { ++scans; }
};

// The land in place for one test, the one before back however the test ends.
struct LandInPlace {
    explicit LandInPlace(Land& land) : before(neighbours().land) { neighbours().land = &land; }
    ~LandInPlace() { neighbours().land = before; }
    LandInPlace(const LandInPlace&) = delete;
    LandInPlace& operator=(const LandInPlace&) = delete;
    Land* const before;
};

// The scan's offers wait for the title screen, which asks one folder at a
// time: No changes nothing, Yes converts the folder into an elevation pair
// and a current layout and scans again; a folder is asked once a run.
TEST(SceneryFolderImport, TheTitleAsksOneFolderAtATimeAndYesConvertsIt) {
    TempFolder folder("quorlan_scenery_answer_");
    const fs::path s = "scenery/old";
    write_text(s / "scenery.cfg", "1 a 2 b 40 cell 2 scale 10 lon -60 lat\n");
    write_text(s / "map.bmp", index_bitmap(4, std::vector<uint8_t>(16, 9)));
    write_text(s / "objects.txt", "hut 1 2 0 0 1 1 1\n");
    ScanningLand land;
    const LandInPlace in_place(land);
    forget_scenery_import_questions();  // a fresh start: no folder asked yet
    SceneryEditor& editor = scenery_editor();
    for (const char* name : {"old", "other", "old"}) EXPECT_FALSE(editor.editor_ask_import_scenery(name, 0));
    ASSERT_EQ(waiting_scenery_imports(), 2);

    GuiWindow root, box;
    ask_scenery_import_questions(root);
    EXPECT_STREQ(overlay().message_box_text, "Ok to import the [old] scenery");
    EXPECT_NE(std::strstr(overlay().message_box_title, "Scenery Import Required"), nullptr);
    gui_message_box_answer(box, 0);
    EXPECT_FALSE(fs::exists(s / "map.hdr"));
    EXPECT_EQ(read_all(s / "objects.txt"), "hut 1 2 0 0 1 1 1\n");
    EXPECT_EQ(land.scans, 0);

    // The same folder found again in this run waits no more; the next start asks again.
    editor.editor_ask_import_scenery("old", 0);
    ask_scenery_import_questions(root);
    EXPECT_STREQ(overlay().message_box_text, "Ok to import the [other] scenery");
    gui_message_box_answer(box, 1);  // a folder with nothing to import from: nothing changes
    EXPECT_EQ(land.scans, 0);
    EXPECT_EQ(waiting_scenery_imports(), 0);
    ask_scenery_import_questions(root);  // nothing waits: no box

    // As at the next start: Yes converts the folder, and the scan lists it.
    forget_scenery_import_questions();
    editor.editor_ask_import_scenery("old", 0);
    ask_scenery_import_questions(root);
    gui_message_box_answer(box, 1);
    EXPECT_EQ(land.scans, 1);
    EXPECT_TRUE(fs::exists(s / "map.hdr"));
    EXPECT_TRUE(fs::exists(s / "map.bin"));
    EXPECT_TRUE(fs::exists(s / "import_backup/scenery.cfg"));
    EXPECT_TRUE(fs::exists(s / "import_backup/map.bmp"));
    EXPECT_NE(read_all(s / "objects.txt").find("hut.x\t"), std::string::npos);
    EXPECT_FALSE(import_old_scenery("../old", 0));
}

}  // namespace
