// The older scenery fixture through the program on llvmpipe: the title screen
// asks about it; No changes nothing and the next start asks again; Yes
// converts it, a new scan lists it, and it loads with its terrain and objects,
// every current file as it was and every old one in the backup; the title's
// count of sceneries follows at once. The question
// and a view over the island are saved as PNGs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "editors/editors_local.h"
#include "headless_fixture.h"
#include "old_content.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::string shot_path(const char* name) {
    const char* env = std::getenv("QUORLAN_SHOTS");
    const std::string folder = env && env[0] ? env : "/tmp/quorlan_import";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder + "/" + name;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of a folder tree by its path inside it, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = read_all(e.path());
    return files;
}

void frame(Scene& s) {
    s.scene_frame_move();
    s.scene_render();
}

// The open message box, null when none is open.
GuiWindow* open_box() {
    GuiWindow* w = gui_root().gui_find_window(gui_links().message_box);
    return w && w->open ? w : nullptr;
}

// The title screen's line counting the sceneries, "" when it shows none.
std::string count_line() {
    const GuiWindow& root = gui_root();
    for (int32_t i = 1; i <= root.control_count; ++i) {
        const GuiControl* c = root.gui_control_at(i);
        if (c->text && std::strstr(c->text, " sceneries and ")) return c->text;
    }
    return "";
}

bool listed(const char* folder) {
    Land& land = *neighbours().land;
    for (int i = 0; i < land.land_scenery_count(); ++i) {
        const char* name = nullptr;
        float w = 0, s = 0, e = 0, n = 0;
        if (land.land_scenery_entry(i, name, w, s, e, n) && std::strcmp(name, folder) == 0) return true;
    }
    return false;
}

TEST(OldScenery, TheTitleAsksAndYesImportsAFolderThatLoadsWithItsObjects) {
    TempFolder world("quorlan_old_scenery_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(write_old_scenery_fixture("."));
    const fs::path folder = "scenery/oldvale";
    const std::map<std::string, std::string> before = snapshot(folder);

    ASSERT_TRUE(start_gl_program(kWidth, kHeight));
    App& a = app();
    Scene& s = scene();
    RenderDevice* device = a.device.get();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(listed("oldvale"));
    const int32_t sceneries = neighbours().land->land_scenery_count();

    // The title screen runs and asks; No changes nothing.
    frame(s);
    GuiWindow* box = open_box();
    ASSERT_NE(box, nullptr) << "no question over the title screen";
    EXPECT_STREQ(overlay().message_box_text, "Ok to import the [oldvale] scenery");
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("old_scenery_question.png").c_str()));
    gui_message_box_answer(*box, 0);
    frame(s);
    EXPECT_EQ(open_box(), nullptr) << "a folder is asked once a run";
    EXPECT_TRUE(snapshot(folder) == before) << "No changed the folder";

    // The next start asks again; Yes imports, and the scan lists the folder.
    forget_scenery_import_questions();
    neighbours().land->land_scan_sceneries();
    frame(s);
    box = open_box();
    ASSERT_NE(box, nullptr) << "the next start did not ask again";
    const std::string count_before = count_line();
    EXPECT_EQ(count_before.rfind(std::to_string(sceneries) + " sceneries and ", 0), 0u) << count_before;
    gui_message_box_answer(*box, 1);
    EXPECT_TRUE(listed("oldvale"));
    // The title's count follows the new scan at the next frame, not at the next start.
    frame(s);
    const std::string count_after = count_line();
    EXPECT_EQ(count_after.rfind(std::to_string(sceneries + 1) + " sceneries and ", 0), 0u) << count_after;
    EXPECT_EQ(count_after.substr(count_after.find(" and ")), count_before.substr(count_before.find(" and ")))
        << "the vehicles' count stays";

    // Current files as they were; every old file in the backup.
    for (const char* current : {"scenery.txt", "locations.txt", "harbour.wav", "p001.def", "p002.def"})
        EXPECT_EQ(read_all(folder / current), before.at(current)) << current;
    for (const auto& [from, to] : {std::pair{"models/hut.x", "hut.x"}, {"graphics/sign.bmp", "sign.bmp"},
                                   {"GroupFarm.x", "fixed_groupfarm.x"}})
        EXPECT_EQ(read_all(folder / to), before.at(from)) << from;
    for (const char* old : {"scenery.cfg", "map.bmp", "depth.bmp", "obj.bmp", "objects.txt", "village.txt",
                            "street.txt", "radio.txt", "ports.txt"})
        EXPECT_EQ(read_all(folder / "import_backup" / old), before.at(old)) << old;
    EXPECT_EQ(read_all(folder / "titles.txt"), before.at("ports.txt"));
    // Free Flight's starts: both sides' runway files, made from locations.txt.
    for (const char* side : {"allied.txt", "axis.txt"})
        EXPECT_EQ(read_all(folder / side), "8.128399   45.205447   0.000 Start 1\n") << side;

    // A second start asks nothing.
    forget_scenery_import_questions();
    neighbours().land->land_scan_sceneries();
    EXPECT_EQ(waiting_scenery_imports(), 0);

    // Over the island: its terrain and its objects load. The camera stands
    // 700 m south-south-west of the harbour, 150 m over the ground, looking at it.
    const float lon = 8.1288f, lat = 45.2015f, heading = 0.25f;
    scene_proxy_start_free_flight(s, lon, lat, 600, heading, "");
    EXPECT_STREQ(scene_proxy().scenery_name, "oldvale");
    float x = 0, z = 0, ground = 0;
    neighbours().land->land_geo_to_scene(lon, lat, x, z);
    neighbours().land->ground_height(x, z, ground);
    scene_proxy_set_world_position(lon, lat, ground + 150);
    a.front_end = 0;
    s.look_yaw = s.view_control.look_yaw = -heading;
    s.look_pitch = s.view_control.look_pitch = -0.2f;
    scene_proxy().time_of_day = 11;
    for (int i = 0; i < 4; ++i) frame(s);
    int32_t total = 0, created = 0;
    neighbours().land->land_object_counts(total, created);
    EXPECT_GT(total, 1000) << "the imported objects did not load";
    EXPECT_TRUE(device->save_png(back_buffer_surface(), shot_path("old_scenery_flown_over.png").c_str()));
    s.scene_shutdown();
}

}  // namespace
