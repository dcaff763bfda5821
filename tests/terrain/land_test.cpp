// The land's load sequence, its failures, the texture reload decision, and a
// camera flown out of a scenery and back.
#include <functional>

#include "app/scene_proxy_resources.h"
#include "land_fixture.h"
#include "platform/files.h"
#include "platform/stop_request.h"

namespace {

TestHeader bounds(float w, float s, float e, float n) {
    TestHeader h;
    h.west = w, h.south = s, h.east = e, h.north = n;
    h.rows = h.columns = "40";
    return h;
}

// Land in the middle, sea around it.
std::vector<int16_t> island_grid(int side) {
    std::vector<int16_t> g(size_t(side * side), 0);
    for (int r = side / 4; r < 3 * side / 4; ++r)
        for (int c = side / 4; c < 3 * side / 4; ++c) g[size_t(r * side + c)] = int16_t(20 + r + c);
    return g;
}

}  // namespace

class LandLoad : public LandTest {
protected:
    void SetUp() override {
        LandTest::SetUp();
        SetUpScenery();
    }
    void SetUpScenery() {
        write_scenery("isle", bounds(10, 45, 10.05f, 45.04f), island_grid(40));
        write_text("scenery/isle/scenery.txt", scenery_txt({"-9000 10 0 100 1 sand.jpg", "10 9000 0 100 1 grass.jpg"}));
        write_text("scenery/isle/locations.txt", "10.020000   45.020000   1.000\n");
    }
    bool failed_line() const { return log_text().find("Failed to") != std::string::npos; }
};

TEST_F(LandLoad, LoadsEverythingAndHandsTheGridOver) {
    land->land_load("isle");
    SceneProxy& p = scene_proxy();
    EXPECT_FALSE(failed_line()) << log_text();
    EXPECT_STREQ(p.scenery_name, "isle");
    EXPECT_TRUE(p.scenery_loaded && p.geographic_scenery);
    EXPECT_FLOAT_EQ(p.terrain_cell, land->cell_size);
    EXPECT_FLOAT_EQ(p.terrain_grid, 32 * land->cell_size);
    EXPECT_FLOAT_EQ(p.terrain_tile, 960);
    EXPECT_EQ(land->terrain.heights, land->heights.get());
    EXPECT_TRUE(land->terrain.near_patch(0, 0)->ready());
    EXPECT_TRUE(land->dense_texture && land->land_textures[4]);
    EXPECT_EQ(land->location_count, 1);
    EXPECT_EQ(land->heights[0], int16_t(p.terrain_floor)) << "filled as deep water";
    EXPECT_EQ(land->class_map[20 * 40 + 20], 1) << "grass above 10 m";
    for (const char* f : {"scenery/isle/txt.bmp", "scenery/isle/map.jpg", "scenery/isle/topo.jpg"})
        EXPECT_TRUE(is_file(f)) << f;
    EXPECT_TRUE(shared_resources().scenery_map_texture);
    app().device->release(shared_resources().scenery_map_texture);
    shared_resources().scenery_map_texture = TextureHandle{};
}

// Ctrl+C during the load ends it at its next step, as a failed step would but
// with no line of its own: nothing of the scenery stays, and no picture is kept.
TEST_F(LandLoad, AStopRequestEndsTheLoadAtItsNextStep) {
    app().log.clear();
    request_stop();
    land->land_load("isle");
    clear_stop_request();
    const SceneProxy& p = scene_proxy();
    EXPECT_FALSE(p.scenery_loaded || p.geographic_scenery);
    EXPECT_EQ(land->heights, nullptr);
    EXPECT_FALSE(land->land_textures[0]);
    EXPECT_FALSE(failed_line()) << log_text();
    EXPECT_FALSE(path_exists("cache")) << "no picture kept at the land's size";
}

TEST_F(LandLoad, AFailedStepUnloadsWithItsLine) {
    TestHeader other = bounds(10, 45, 10.05f, 45.04f);
    other.format = "float";
    struct Case {
        const char* what;
        const char* file;
        std::string content;
        const char* line;
    };
    const Case cases[] = {
        {"header of another format", "isle.hdr", header_text(other),
         "Failed to load DEM file scenery\\isle\\isle.hdr: its data format is not int16"},
        {"truncated grid", "isle.bin", std::string(100, '\0'),
         "Failed to load DEM file scenery\\isle\\isle.bin: it is cut short, 1 of its 40 rows of 40 heights are there"},
        {"broken scenery.txt", "scenery.txt", "2 960\n1 2 nan\n", "Failed to load scenery file"},
    };
    for (const Case& c : cases) {
        SetUpScenery();
        write_text(std::string("scenery/isle/") + c.file, c.content);
        scene_proxy().origin_offset[0] = 77;
        app().log.clear();
        land->land_load("isle");
        const SceneProxy& p = scene_proxy();
        // Said once, the file and the fault named.
        const std::string log = log_text();
        EXPECT_NE(log.find(c.line), std::string::npos) << c.what << log;
        EXPECT_EQ(log.find("Failed to load"), log.rfind("Failed to load")) << c.what << log;
        EXPECT_FALSE(p.scenery_loaded || p.geographic_scenery) << c.what;
        EXPECT_STREQ(p.scenery_name, "") << c.what;
        EXPECT_EQ(p.origin_offset[0], 0) << c.what;
        EXPECT_EQ(land->heights, nullptr) << c.what;
        EXPECT_EQ(land->terrain.cols, 0) << c.what;
    }
}

TEST_F(LandLoad, TexturesStayWhenNeitherSceneryHasItsOwnTable) {
    std::filesystem::remove("scenery/isle/scenery.txt");
    write_text("common/scenery.txt", scenery_txt({"-9000 9000 0 100 1 sand.jpg"}));
    write_scenery("reef", bounds(10, 45, 10.05f, 45.04f), island_grid(40));
    land->land_load("isle");
    const TextureHandle dense = land->dense_texture;
    land->textures.classes[0].probability = 0.5f;  // a mark the reload would wipe
    land->land_load("reef");
    EXPECT_EQ(land->dense_texture, dense);
    EXPECT_FLOAT_EQ(land->textures.classes[0].probability, 0.5f);
    write_text("scenery/isle/scenery.txt", scenery_txt({"-9000 9000 0 100 1 sand.jpg"}));
    land->land_load("isle");
    EXPECT_FLOAT_EQ(land->textures.classes[0].probability, 1.0f) << "the next scenery has its own";
}

TEST_F(LandLoad, AnExistingMapOutlastsAChangedTable) {
    land->land_load("isle");
    ASSERT_EQ(land->class_map[20 * 40 + 20], 1);
    write_text("scenery/isle/scenery.txt", scenery_txt({"-9000 9000 0 100 1 sand.jpg"}));
    land->land_load("isle");
    EXPECT_EQ(land->class_map[20 * 40 + 20], 1) << "txt.bmp still holds grass";
}

TEST_F(LandLoad, ACameraFlownOutUnloadsAndBackReloads) {
    app().use_scn_scan = 0;
    land->land_scan_sceneries();
    land->land_init();
    SceneProxy& p = scene_proxy();
    struct Leg {
        float x, lon;
        bool loaded;
    };
    // Each leg flies more than "[objects_step]" (1000 m) from the last choice.
    const Leg legs[] = {{0, 10.02f, true}, {3000, 10.2f, false}, {12000, 10.03f, true}};
    for (const Leg& leg : legs) {
        place_camera(leg.x, 500, 0);
        p.camera_longitude = leg.lon, p.camera_latitude = 45.02f;
        land->land_update();
        EXPECT_EQ(p.scenery_loaded != 0, leg.loaded) << leg.lon;
        EXPECT_EQ(land->heights != nullptr, leg.loaded) << leg.lon;
    }
    EXPECT_FALSE(failed_line()) << log_text();
    EXPECT_GE(land->terrain.lod_updates, 1);
}

// A scenery whose load failed says so once: the camera moving on over it does
// not load it again at each step.
TEST_F(LandLoad, ASceneryThatFailedIsNotLoadedAgainAtEveryMove) {
    write_text("scenery/isle/isle.bin", std::string(100, '\0'));
    app().use_scn_scan = 0;
    land->land_scan_sceneries();
    land->land_init();
    app().log.clear();
    SceneProxy& p = scene_proxy();
    for (float x : {0.0f, 3000.0f, 6000.0f}) {
        place_camera(x, 500, 0);
        p.camera_longitude = 10.02f, p.camera_latitude = 45.02f;
        land->land_update();
        EXPECT_FALSE(p.scenery_loaded);
    }
    const std::string log = log_text();
    EXPECT_NE(log.find("Failed to load DEM file"), std::string::npos) << log;
    EXPECT_EQ(log.find("Failed to load"), log.rfind("Failed to load")) << log;
}

// A downloaded scenery may ship its saved files as links to files elsewhere:
// every save the land makes replaces the link and leaves what it named alone.
TEST_F(LandLoad, SavesReplaceLinksAndLeaveTheFilesOutsideAlone) {
    TempFolder outside{"quorlan_land_outside_", false};
    const char* saved[] = {"txt.bmp", "topo.jpg", "locations.txt", "titles.txt", "auto_objects.txt",
                           "abs_picked.txt"};
    for (const char* name : saved) {
        write_text(outside.path() / name, "victim");
        std::filesystem::remove(std::string("scenery/isle/") + name);
        std::filesystem::create_symlink(outside.path() / name, std::string("scenery/isle/") + name);
    }
    land->land_load("isle");  // writes the texture map and, map.jpg missing, both topographic pictures
    ASSERT_TRUE(scene_proxy().scenery_loaded);
    EXPECT_TRUE(land->land_append_location(10.03f, 45.03f, 0));
    EXPECT_TRUE(land->land_append_title(10.03f, 45.03f, "Pier"));
    land->land_write_scenery_txt();
    (void)land->land_generate_auto_objects("auto_objects.txt");
    (void)land->land_write_temp_objects();
    (void)land->land_save_abs_file("picked.txt");
    for (const char* name : saved) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(read_file((outside.path() / name).c_str(), bytes)) << name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "victim") << name;
        EXPECT_FALSE(std::filesystem::is_symlink(std::string("scenery/isle/") + name)) << name;
    }
}

// The reload job and the editor's loads read the object lists again long
// after the scenery load: each read starts with the whole budget, so what
// earlier reads took neither empties the table nor makes the reload write a
// new automatic list over the one the user keeps.
TEST_F(LandLoad, EachObjectListReadStartsWithTheWholeBudget) {
    land->land_load("isle");
    ASSERT_TRUE(scene_proxy().scenery_loaded);
    scene_proxy().objects_density = 1;
    const std::string automatic = "auto_tree.x 10.02 45.02 0 0 1 1 1\n";
    write_text("scenery/isle/objects.txt", "runway.dds 10.03 45.02 0 0 2 1 0.3\n");
    Land& face = *land;
    struct Path {
        const char* what;
        std::function<void()> read;
        std::vector<const char*> names;
    };
    const Path paths[] = {
        {"reload job", [] { load_object_lists_threaded(); }, {"auto_tree.x", "runway.dds"}},
        {"editor loads the automatic list",
         [&face] {
             face.land_clear_objects();
             (void)face.land_read_object_file("auto_objects.txt");
         },
         {"auto_tree.x"}},
        {"editor loads the user's list",
         [&face] {
             face.land_clear_objects();
             (void)face.land_read_object_file("objects.txt");
         },
         {"runway.dds"}},
    };
    for (const Path& path : paths) {
        write_text("scenery/isle/auto_objects.txt", automatic);
        land->list_budget = ObjectListBudget{};
        land->list_budget.files = 0;  // earlier reads opened as many lists as one read may
        path.read();
        for (const char* name : path.names) {
            bool found = false;
            for (int32_t i = 0; i < land->record_count; ++i)
                found |= std::strcmp(land->records[size_t(i)].name, name) == 0;
            EXPECT_TRUE(found) << path.what << ": " << name;
        }
        EXPECT_EQ(read_text("scenery/isle/auto_objects.txt"), automatic) << path.what;
    }
}
