// Viewpoints: views.cfg read with the scale factor and written back equal,
// hostile counts and words, adding at the limit, deleting and selecting.
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_folder.h"
#include "vehicle_fixture.h"

namespace {

// The name set here picks the folder the tests use, vehicles/viewer. The vehicle itself is built
// from element text, so no folder needs to exist for it.
std::unique_ptr<VehicleObject> viewer() {
    auto v = vehicle_from_elements("body [element]\n", kAirplane, 0, 0, 0);
    std::snprintf(v->name, sizeof(v->name), "viewer");
    return v;
}

// A file that can't be opened gives an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string read_back(const char* path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Viewpoints, ReadScaledAndWrittenBackAsTheFileHeldThem) {
    const TempFolder folder("quorlan_views_");
    write_text("vehicles/viewer/views.cfg", "2\n0 1 2\n0 1 -3\n");
    auto v = viewer();
    v->scale_factor = 2;
    vehicle_read_views_cfg(*v);
    ASSERT_EQ(v->viewpoint_count, 2);
    // Reading multiplies by the scale factor: 1 becomes 2, 2 becomes 4 and -3 becomes -6. Writing
    // has to divide by it again, or the file would grow with each save.
    EXPECT_EQ(v->viewpoints[0].y, 2);
    EXPECT_EQ(v->viewpoints[0].z, 4);
    EXPECT_EQ(v->viewpoints[1].z, -6);
    ASSERT_TRUE(vehicle_write_views_cfg(*v));
    EXPECT_EQ(read_back("vehicles/viewer/views.cfg"), "2\n0 1 2\n0 1 -3\n");
    const auto entries = std::distance(std::filesystem::directory_iterator("vehicles/viewer"), {});
    EXPECT_EQ(entries, 1);  // no temporary file left beside it
}

TEST(Viewpoints, HostileFilesGiveBoundedFiniteLists) {
    struct Case {
        const char* text;
        int count;
    };
    std::string big = "1000\n";
    for (int i = 0; i < 40; ++i) big += "1 2 3\n";
    // The 1.9 case has two complete triples but expects one: the fraction of a count is dropped,
    // not rounded up.
    const Case cases[] = {
        {big.c_str(), kMaxViewpoints},     // a count above the slots reads the first 23
        {"-5\n1 2 3\n", 0},                 // a negative count names none
        {"3\n1 2 3\n4 5\n", 1},             // short: the complete triples
        {"2\n1 2 x\n4 5 6\n", 0},           // a word that is no number ends the list
        {"2\n1 nan 3\n", 0},                // nothing non-finite gets in
        {"2\n1 1e30 3\n", 0},               // nor a point off the vehicle
        {"", 0},
        {"two\n", 0},
        {"1.9\n1 2 3\n4 5 6\n", 1},
    };
    // One vehicle serves all the cases, so each parse must also replace what the last one left.
    // The negative count, for example, has to clear the full list before it.
    auto v = viewer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vehicle_parse_views_cfg(*v, c.text, std::strlen(c.text));
        EXPECT_EQ(v->viewpoint_count, c.count);
        EXPECT_EQ(v->current_viewpoint, 0);
    }
}

TEST(Viewpoints, MissingFileAndOutOfRangeSelectReturnToTheConfiguredEye) {
    const TempFolder folder("quorlan_views_");
    auto v = viewer();
    // A stale count, so that the zero below can only come from the read finding no file.
    v->viewpoint_count = 5;
    vehicle_read_views_cfg(*v);
    EXPECT_EQ(v->viewpoint_count, 0);
    v->camera_x = 0.5f, v->camera_y = 1.2f, v->camera_z = 2;
    vehicle_parse_views_cfg(*v, "3\n1 1 1\n2 2 2\n3 3 3\n", 22);
    vehicle_select_viewpoint(*v, 2);
    EXPECT_EQ(v->current_viewpoint, 2);
    EXPECT_EQ(v->view_frame->scene_frame_pos().x, 3);
    // One index past the three entries and one below zero. The eye's height tells the outcomes
    // apart: camera_y is 1.2, while the first viewpoint's y is 1.
    for (int index : {5, -1}) {
        vehicle_select_viewpoint(*v, index);
        EXPECT_EQ(v->current_viewpoint, 0);
        EXPECT_EQ(v->view_frame->scene_frame_pos().y, 1.2f);
    }
}

TEST(Viewpoints, AddOnlyWhileCurrentAndBelowTheLimitDeleteMovesTheRestUp) {
    auto v = viewer();
    v->view_frame->scene_frame_set_position(1, 2, 3);
    vehicle_add_viewpoint(*v);
    EXPECT_EQ(v->viewpoint_count, 0);  // not the current vehicle
    v->current_vehicle_flag = true;
    // Two more adds than there are slots. Each z is its loop index, so the last slot holding
    // kMaxViewpoints - 1 shows that the extra adds were dropped and overwrote nothing.
    for (int i = 0; i < kMaxViewpoints + 2; ++i) {
        v->view_frame->scene_frame_set_position(0, 0, static_cast<float>(i));
        vehicle_add_viewpoint(*v);
    }
    EXPECT_EQ(v->viewpoint_count, kMaxViewpoints);
    EXPECT_EQ(v->viewpoints[kMaxViewpoints - 1].z, kMaxViewpoints - 1);

    // Cutting the count keeps the entries with z 0, 1 and 2. Deleting the first leaves 1 and 2, in
    // order.
    v->viewpoint_count = 3;
    vehicle_delete_viewpoint(*v, 0);
    EXPECT_EQ(v->viewpoint_count, 2);
    EXPECT_EQ(v->viewpoints[0].z, 1);
    EXPECT_EQ(v->viewpoints[1].z, 2);
    // With two entries left, index 2 is just past the end; neither index may remove anything.
    for (int index : {2, -1}) vehicle_delete_viewpoint(*v, index);
    EXPECT_EQ(v->viewpoint_count, 2);
}

TEST(Viewpoints, AnUnwritableFolderReportsFailure) {
    const TempFolder folder("quorlan_views_");
    auto v = viewer();
    EXPECT_FALSE(vehicle_write_views_cfg(*v));  // no vehicles\viewer folder
}

// A downloaded vehicle may ship views.cfg, or its whole folder, as a link to
// a file elsewhere: the save never writes there.
TEST(Viewpoints, SavesNeverWriteThroughALinkOutOfTheWorld) {
    namespace fs = std::filesystem;
    const TempFolder outside("quorlan_views_outside_", false);
    const TempFolder world("quorlan_views_");
    write_text(outside.path() / "views.cfg", "victim");
    struct Case {
        const char* what;
        fs::path link, target;
        // The result expected from the save. A linked file still allows a successful save, but a
        // linked folder must make it fail.
        bool saved;
    };
    const Case cases[] = {
        {"views.cfg linked out", "vehicles/viewer/views.cfg", outside.path() / "views.cfg", true},
        {"the vehicle folder linked out", "vehicles/viewer", outside.path(), false},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // remove_all deletes a symbolic link itself and does not follow it, so the outside folder
        // survives from one case to the next.
        fs::remove_all("vehicles", ec);
        // Only the link's parent is made, because create_symlink fails if its own name is already
        // taken.
        fs::create_directories(fs::path(c.link).parent_path());
        fs::create_symlink(c.target, c.link);
        auto v = viewer();
        v->viewpoint_count = 1;
        EXPECT_EQ(vehicle_write_views_cfg(*v), c.saved) << c.what;
        EXPECT_EQ(read_back((outside.path() / "views.cfg").c_str()), "victim") << c.what;
        // The one entry is the victim file, so a stray temporary file left outside would be caught
        // too.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), {}), 1) << c.what;
    }
}

}  // namespace
