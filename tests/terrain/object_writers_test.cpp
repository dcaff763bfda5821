// Saving scenery objects: every kind written and read back as the same
// object, what the user list leaves out, the names lines get, selection files
// in degrees and in metres about the camera, the automatic list's rewrite
// after deletions, and tile lists saved and repeated over the grid.
#include <cmath>
#include <fstream>
#include <sstream>

#include "object_fixture.h"

namespace {

// Opened in binary so that a "\r" kept in a line reaches the comparison unchanged. A file that is
// missing gives the same empty string as an empty one.
std::string read_back(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved text opens with a newline and has a blank line after the title, so an exact comparison
// with this string means that no object line follows.
constexpr const char* kGeoHeader = "\n// User objects saved in geographic coordinates\n\n";

// The tests place objects in metres while the saved lists hold degrees, so the grid and its
// geographic bounds have to be set before anything is written or read back. The helpers cover the
// two usual checks after a save: replacing the table with a file's contents and looking a record
// up by name.
class ObjectWriters : public ObjectNodesTest {
protected:
    void SetUp() override {
        ObjectNodesTest::SetUp();
        // Flat land at 10 m on 8 x 8 cells of 100 m with its geographic bounds.
        give_grid(8, 8, 100, std::vector<int16_t>(64, 10));
        land->west = 8, land->east = 8.02f, land->south = 47, land->north = 47.0072f;
        scene_proxy().geographic_scenery = 1;
        scene_proxy().objects_density = 1;
        std::filesystem::create_directories("scenery/isle");
    }
    // One test lowers the density to 0.5, which thins lists while they are read. Setting it back
    // to 1 keeps that out of whatever runs next.
    void TearDown() override {
        scene_proxy().objects_density = 1;
        ObjectNodesTest::TearDown();
    }
    // Gives the first record of that name, or null, so a test that relies on it needs distinct
    // names. A record whose name was emptied by deletion can no longer be found. Look records up
    // again after reload(), which clears the table behind earlier pointers.
    const SceneryObjectRecord* find(const char* name) const {
        for (int32_t i = 0; i < land->record_count; ++i)
            if (std::strcmp(land->records[size_t(i)].name, name) == 0) return &land->records[size_t(i)];
        return nullptr;
    }
    // Nodes, table and sky columns are emptied before the read, so record_count afterwards
    // reflects the file alone. The nodes go first, while the records that point at them still
    // exist. A failed ASSERT leaves just this helper, not the test that called it.
    void reload(const char* file) {
        land->land_clear_object_nodes();
        land->land_clear_object_table();
        sky.columns.clear();
        ASSERT_TRUE(land->land_read_object_list(file, 0, 0)) << file;
    }
    void geo(float x, float z, float& lon, float& lat) const {
        ASSERT_TRUE(land->land_scenery_metres_to_geo(lon, lat, x, z));
    }
};

// The values follow the order of a list line: the two position values first, then the five that
// are compared exactly as given. The zeros in the first two places are fillers, because the test
// supplies the position itself.
struct RoundTrip {
    const char* name;
    float v[kObjectValues];
};

TEST_F(ObjectWriters, EveryKindIsSavedAndReadBackAsTheSameObject) {
    // The content does not matter, but the files must exist: an object in range whose file is
    // missing gets no node.
    for (const char* file : {"house.x", "farm_group.x", "mill_anim.x", "buoy_float.x", "tree_array.dds",
                             "sign_decal.dds", "apron_patch.dds", "runway.dds", "road.dds", "track.dds", "surf.wav"})
        write_text(std::string("scenery/isle/") + file, "not read here");
    write_text("scenery/isle/beacon.def", kBeacon);
    scene_proxy().editor_mode = 1;  // every kind makes its node; lines stay where they start
    const RoundTrip cases[] = {
        {"[Light]", {0, 0, 5, 300, 1, 0.5f, 0.25f}},
        {"[PathWhite]", {0, 0, 0, 0.5f, 10, 90, 2}},
        {"[PathVASI]", {0, 0, 1, -1, 15, 30, 3}},
        {"[LightArray]", {0, 0, 30, 16, 255, 255, 0}},
        {"[Blink]", {0, 0, 12, 3, 255, 0, 0}},
        {"[DecalRed]", {0, 0, 1, 2, 255, 0, 0}},
        {"[Decal]", {0, 0, 1, 2, 10, 10, 10}},
        {"[Beam]", {0, 0, 0, 0, 1, 2, 1}},
        {"[Thermal]", {0, 0, 0, 0, 80, 160, 2.5f}},
        {"beacon.def", {0, 0, 0, 0.3f, 1, 1, 1}},
        {"tree_array.dds", {0, 0, 0, 10, 5, 8, 50}},
        {"sign_decal.dds", {0, 0, 0.5f, 0, 2, 3, 1}},
        {"apron_patch.dds", {0, 0, 0, 0.3f, 2, 1, 3}},
        {"runway.dds", {0, 0, 0, 0.2f, 10, 1, 0.3f}},
        {"road.dds", {0, 0, 0, 0.4f, 6, 100, 0.2f}},
        {"track.dds", {0, 0, 0.3f, 0.1f, 4, 60, 0}},
        {"farm_group.x", {0, 0, 0, 0.7f, 1, 2, 1}},
        {"mill_anim.x", {0, 0, 0, 1.2f, 2, 15, 0}},
        {"buoy_float.x", {0, 0, -0.5f, 0.6f, 1, 1.5f, 1}},
        {"house.x", {0, 0, 0, -2.5f, 2, 3, 4}},
        {"surf.wav", {0, 0, 0, 0, 1, 1, 1}},
    };
    // The 21 objects stand in a row 25 m apart, from x = 50 to x = 50 + 20 * 25 = 550, which stays
    // on the 800 m land.
    float x = 50;
    for (const RoundTrip& c : cases) {
        add(c.name, {x, 300, c.v[2], c.v[3], c.v[4], c.v[5], c.v[6]});
        x += 25;
    }
    land->land_instantiate_objects();
    // A record without a node is saved from the numbers it was read with, which would pass the
    // comparison below without encoding anything. Requiring nodes here makes the test cover the
    // way back from node to line.
    for (int32_t i = 0; i < land->record_count; ++i) ASSERT_NE(land->records[size_t(i)].node, nullptr) << i;
    ASSERT_TRUE(land->land_save_objects_txt());

    reload("objects.txt");
    ASSERT_EQ(land->record_count, int32_t(std::size(cases))) << "generated runway and road lights are not saved";
    x = 50;
    for (const RoundTrip& c : cases) {
        const SceneryObjectRecord* r = find(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        // Saved and read back to the centimetre at 47 degrees north, where a
        // float's degree steps 0.42 m.
        EXPECT_NEAR(r->v[0], x, 0.02f) << c.name;
        EXPECT_NEAR(r->v[1], 300, 0.02f) << c.name;
        // The position was compared above with a wider tolerance because it passed through
        // degrees. These values did not, so they must return almost exactly, sign included:
        // house.x has -2.5 in v[3] and must not come back as an equivalent positive angle.
        for (int i = 2; i < kObjectValues; ++i) EXPECT_NEAR(r->v[i], c.v[i], 1e-4f) << c.name << " v[" << i << "]";
        x += 25;
    }
}

TEST_F(ObjectWriters, UserListLeavesOutWhatNoUserPlaced) {
    // An empty table writes no header at all.
    ASSERT_TRUE(land->land_save_objects_txt());
    EXPECT_EQ(read_back("scenery/isle/objects.txt"), "");

    write_text("scenery/isle/pine.x", "x");
    SceneryObjectRecord& pine = add("pine.x", {100, 100, 0, 0, 1, 1, 1});
    // The flag alone marks a record as not placed by a user. The name, position and file are those
    // of an ordinary object.
    pine.automatic = 1;
    SceneryObjectRecord& thermal = add("[Thermal]", {200, 100, 0, 0, 50, 80, 3});
    thermal.automatic = 1;
    // Random thermals over the land, a third of the square about the camera.
    scene_proxy().objects_max = 700;
    scene_proxy().thermal_num = 3;
    // Placement is random and one pass may produce nothing, so up to 50 passes are tried. The
    // checks that follow stop the test if there is still no random thermal, since the save would
    // then prove nothing about leaving them out.
    for (int pass = 0; pass < 50 && random_thermals().empty(); ++pass) land->land_instantiate_objects();
    ASSERT_NE(thermal.node, nullptr);
    ASSERT_FALSE(random_thermals().empty());
    ASSERT_TRUE(land->land_save_objects_txt());
    // The header depends on the table having records, not on any of them being saved: the empty
    // table above gave no text, while two automatic records give the header alone.
    EXPECT_EQ(read_back("scenery/isle/objects.txt"), kGeoHeader) << "only automatic objects: just the header";

    // Records without a node (a user model out of range, one whose file is
    // missing) are saved with the numbers they were read with; a sub-scenery's
    // record and a deleted one are not saved.
    add("shed.x", {20000, 300, 1, 0.25f, 2, 2, 2});
    SceneryObjectRecord& harbour = add("demo_harbour\\crane.x", {300, 300, 0, 0, 1, 1, 1});
    harbour.sub_scenery = 1;
    add("", {400, 300, 0, 0, 1, 1, 1});
    add("ghost.x", {500, 300, 0, 0, 1, 1, 1});  // in range, no file: no node
    land->land_instantiate_objects();
    ASSERT_TRUE(land->land_save_objects_txt());
    reload("objects.txt");
    // Of the six records in the table, pine.x and [Thermal] are automatic, crane.x belongs to a
    // sub-scenery and one has an empty name. That leaves shed.x and ghost.x.
    ASSERT_EQ(land->record_count, 2);
    const SceneryObjectRecord* shed = find("shed.x");
    ASSERT_NE(shed, nullptr);
    EXPECT_NEAR(shed->v[0], 20000, 0.1f);
    EXPECT_FLOAT_EQ(shed->v[3], 0.25f);
    EXPECT_NE(find("ghost.x"), nullptr);
}

// Describes a node by its settings instead of by a list line, so the name has to be worked out
// from the texture, flags and colour alone.
struct NameCase {
    const char* texture;
    uint8_t light, blink, line, vasi, strobe;
    float r, g, b;
    const char* saved;
};

TEST_F(ObjectWriters, LinesAreNamedByKindFlagsAndColour) {
    // The rows fix which property wins. Red 250 with 10 in the other channels still counts as
    // [DecalRed], but a pure red of 200 is too dim and becomes plain [Decal]. Blink beats colour,
    // strobe beats white, and VASI beats strobe. For textured objects the folder and the "_n"
    // before the extension are dropped.
    const NameCase cases[] = {
        {"light.dds", 1, 0, 0, 0, 0, 250 / 255.0f, 10 / 255.0f, 10 / 255.0f, "[DecalRed]"},
        {"light.dds", 1, 0, 0, 0, 0, 200 / 255.0f, 0, 0, "[Decal]"},
        {"light.dds", 1, 0, 0, 0, 0, 1, 1, 1, "[DecalWhite]"},
        {"light.dds", 1, 1, 0, 0, 0, 0, 1, 0, "[Blink]"},
        {"scenery\\isle\\sign_n.dds", 0, 0, 0, 0, 0, 1, 1, 1, "sign.dds"},
        {"light.dds", 1, 0, 1, 0, 0, 1, 0, 0, "[PathRed]"},
        {"light.dds", 1, 0, 1, 0, 1, 1, 1, 1, "[PathStrobe]"},
        {"light.dds", 1, 0, 1, 1, 1, 1, 1, 1, "[PathVASI]"},
        {"scenery\\isle\\tree_n.dds", 0, 0, 0, 0, 0, 1, 1, 1, "tree.dds"},
    };
    for (const NameCase& c : cases) {
        SceneFrame* node = nullptr;
        // Lines and trees are built as arrays, the rest as single decals. The two creators take
        // different settings types, so a new row must fall on the right side of this test.
        const bool array = c.line || std::strstr(c.texture, "tree");
        if (array) {
            ArraySettings s;
            s.light_mode = c.light, s.line_mode = c.line, s.vasi = c.vasi, s.strobe = c.strobe;
            s.colour[0] = c.r, s.colour[1] = c.g, s.colour[2] = c.b;
            node = object_nodes().scenery_array_create(land->transps_frame, s, c.texture, {100, 10, 100});
        } else {
            DecalSettings s;
            s.light_mode = c.light, s.blink = c.blink;
            s.colour[0] = c.r, s.colour[1] = c.g, s.colour[2] = c.b;
            node = object_nodes().scenery_decal_create(land->transps_frame, s, c.texture);
        }
        ASSERT_NE(node, nullptr) << c.saved;
        EncodedObject e;
        ASSERT_TRUE(land->land_encode_object(*node, e)) << c.saved;
        EXPECT_STREQ(e.name, c.saved);
        // For a steady light decal v[4] holds red on a scale of 0 to 255, so 200 / 255 must come
        // back as 200. Other kinds keep something else there, such as the size of a textured
        // decal, and are not compared.
        if (!array && c.light && !c.blink) {
            EXPECT_NEAR(e.v[4], 255 * c.r, 1e-3f) << c.saved;
        }
    }
    // A baked-light variant of a model is saved under its own name.
    SceneFrame* mesh = nullptr;
    ASSERT_TRUE(scene_frame_create_child(land->objects_frame, mesh, "common\\hangar_b.x"));
    // The frame is made by hand and marked as a mesh without loading a model, so the result comes
    // from its name: the folder and the "_b" both go.
    mesh->type = kFrameMesh;
    EncodedObject e;
    ASSERT_TRUE(land->land_encode_object(*mesh, e));
    EXPECT_STREQ(e.name, "hangar.x");
}

TEST_F(ObjectWriters, SelectionsInDegreesAndInMetresAboutTheCamera) {
    for (const char* file : {"a.x", "b.x", "c.x"}) write_text(std::string("scenery/isle/") + file, "x");
    SceneryObjectRecord& a = add("a.x", {100, 100, 0, 0, 1, 1, 1});
    SceneryObjectRecord& b = add("b.x", {200, 150, 0, 0, 1, 1, 1});
    add("c.x", {300, 200, 0, 0, 1, 1, 1});
    land->land_instantiate_objects();
    SceneProxy& p = scene_proxy();
    // The selection holds nodes, not records, so the objects must be instantiated before this
    // line. c.x is left out on purpose to show that the selection limits the save.
    p.editor_selection[0] = a.node, p.editor_selection[1] = b.node, p.editor_selection_count = 2;
    ASSERT_TRUE(land->land_save_abs_file("group1.txt"));
    // The camera matters to the relative file: b.x at (200, 150) lies at (-50, -100) from here.
    // The degree file was saved before the move.
    place_camera(250, 50, 250);
    ASSERT_TRUE(land->land_save_rel_file("group1.txt"));
    // Besides asking for a save of every user object, this must come before reload(), which clears
    // the nodes that the selection entries still point at.
    p.editor_selection_count = 0;
    std::filesystem::create_directories("scenery/isle/sets");
    ASSERT_TRUE(land->land_save_abs_file("sets\\all.txt")) << "a folder inside the scenery is used as named";

    reload("abs_group1.txt");
    EXPECT_EQ(land->record_count, 2) << "only the selected objects";
    reload("sets\\all.txt");
    EXPECT_EQ(land->record_count, 3) << "without a selection, every user object";

    // The relative file, included at the camera's position of its header,
    // brings the objects back to where they were saved.
    const std::string rel = read_back("scenery/isle/rel_group1.txt");
    const size_t at = rel.find("Original position = ");
    ASSERT_NE(at, std::string::npos);
    float lon = 0, lat = 0;
    // The offset 20 is the length of "Original position = ", which puts the scan on the longitude,
    // followed by the latitude.
    ASSERT_EQ(std::sscanf(rel.c_str() + at + 20, "%f %f", &lon, &lat), 2);
    char include[128];
    std::snprintf(include, sizeof include, "rel_group1.txt %f %f 0 0 1 1 1\n", double(lon), double(lat));
    write_text("scenery/isle/objects.txt", include);
    reload("objects.txt");
    // The line that names the list makes no record of its own; the two objects inside it do.
    ASSERT_EQ(land->record_count, 2);
    // The header's latitude passes through a float, whose step near 47 degrees is about 0.42 m.
    // Rounding can therefore shift the group by about 0.21 m, which 0.3 allows.
    EXPECT_NEAR(find("b.x")->v[0], 200, 0.3f);
    EXPECT_NEAR(find("b.x")->v[1], 150, 0.3f);

    // Names that would leave the scenery folder are refused and write nothing.
    for (const char* bad : {"..\\..\\evil.txt", "a/b.txt", "", "sets\\..\\x.txt", "c:x.txt"}) {
        // The rule is stricter than staying inside the folder: "sets\\..\\x.txt" and "a/b.txt"
        // would both end up within it and are still refused, as are an empty name and one with a
        // colon.
        EXPECT_FALSE(land->land_save_abs_file(bad)) << bad;
        EXPECT_FALSE(land->land_save_rel_file(bad)) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists("scenery/evil.txt"));
}

TEST_F(ObjectWriters, AutomaticListRewriteDropsOnlyDeletedLines) {
    const std::string lines[] = {
        "// automatic objects, a line end kept as it stands\r",
        "tree.x 8.001 47.001 0 0 1 1 1",
        "bush.x 8.002 47.001 0 0 1 1 1",
        "hedge.txt 8.003 47.001 0 0 1 1 1",
        "rock.x 8.004 47.001 0 0 1 1 1",
        "pine.x 8.005 47.001 0 0 1 1 1",
        "fern.x 8.006 47.001 0 0 1 1 1",
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    write_text("scenery/isle/auto_objects.txt", text);
    write_text("scenery/isle/hedge.txt", "shrub.x 5 0 0 0 1 1 1\n");
    scene_proxy().objects_density = 0.5f;  // every other entry becomes a record
    ASSERT_TRUE(land->land_read_object_list("auto_objects.txt", 0, 0));
    for (const char* gone : {"tree.x", "rock.x", "shrub.x"}) {
        // find() returns a pointer to const, but the record itself is not const, so the cast is
        // allowed. Clearing the name is what marks a deletion.
        auto* r = const_cast<SceneryObjectRecord*>(find(gone));
        ASSERT_NE(r, nullptr) << gone;
        r->name[0] = '\0';  // deleted in the editor
    }
    // A thinned entry and a deleted one both lack a named record. If the rewrite took a missing
    // record for a deletion, saving at half density would strip the list of lines nobody removed.
    ASSERT_EQ(find("bush.x"), nullptr) << "thinned out: no record, its line stays";
    ASSERT_TRUE(land->land_write_temp_objects());
    // The lines of tree.x and rock.x go. shrub.x was deleted too, but it came from hedge.txt, so
    // the line that includes that list stays, and with it the comment and its "\r".
    EXPECT_EQ(read_back("scenery/isle/auto_objects.txt"),
              lines[0] + "\n" + lines[2] + "\n" + lines[3] + "\n" + lines[5] + "\n" + lines[6] + "\n");
    EXPECT_FALSE(std::filesystem::exists("scenery/isle/temp_objects.txt"));
}

TEST_F(ObjectWriters, TileListsSavedAtTheCameraAndRepeatedOverTheGrid) {
    // 16 x 16 cells of 100 m, tiles of 4 cells (400 m): grass everywhere but
    // one forest tile.
    give_grid(16, 16, 100, std::vector<int16_t>(256, 10));
    land->east = 8.0212f, land->north = 47.0144f;
    land->class_map.reset(new uint8_t[256]);
    // The comparison gives 1 inside rows and columns 4 to 7 and 0 elsewhere, which are the indices
    // of forest and grass in the class table below. The loop also fills all 256 bytes, which new
    // leaves unset.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) land->class_map[size_t(r * 16 + c)] = r >= 4 && r < 8 && c >= 4 && c < 8;
    EXPECT_FALSE(land->land_generate_auto_objects("auto_objects.txt")) << "the texture classes are not read yet";
    EXPECT_FALSE(std::filesystem::exists("scenery/isle/auto_objects.txt")) << "an empty list would stand for good";
    // A tile is this width divided by the cell size: 400 / 100 = 4 cells. The failing call above
    // has to come before these lines, while there are no classes.
    land->textures.max_texture_width = 400;
    land->textures.class_count = 2;
    std::snprintf(land->textures.classes[0].image, sizeof land->textures.classes[0].image, "grass.bmp");
    std::snprintf(land->textures.classes[1].image, sizeof land->textures.classes[1].image, "forest.bmp");

    write_text("scenery/isle/house.x", "x");
    add("house.x", {500, 200, 0, 0.5f, 1, 1, 1});  // a quarter east and half north into its tile
    land->land_instantiate_objects();
    // The camera stands on grass, which selects grass.txt. The house is two tiles further west,
    // and its position is still written as a fraction of its own tile: 500 is 100 m past 400, so
    // 0.25.
    place_camera(1500, 50, 100);
    ASSERT_TRUE(land->land_save_tile_file());
    const std::string saved = read_back("scenery/isle/grass.txt");
    // rfind with position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(saved.rfind("\n// User objects saved in tile units at grass.bmp\n// Original tile size = 400\n\n", 0), 0u)
        << saved;
    EXPECT_NE(saved.find("house.x\t0.250000\t0.500000\t0.000000\t0.500000"), std::string::npos) << saved;
    place_camera(-50, 50, 100);
    EXPECT_FALSE(land->land_save_tile_file()) << "off the grid there is no class";

    // Written for 800 m tiles, a road is halved here; the house keeps its
    // size. Full tiles start at cells 0, 4 and 8; the forest tile gets none.
    write_text("scenery/isle/grass.txt", "// tile size = 800\nroad.dds 0.5 0.5 0 0 6 100 0\n" + saved +
                                             "tree.x 1.5 0.5 0 0 1 1 1\n");
    // The file now has two size lines, 800 before the road and the saved 400 before the house. If
    // the last one ruled the whole file, the road would keep 6 by 100 instead of becoming 3 by 50.
    ASSERT_TRUE(land->land_generate_auto_objects("auto_objects.txt"));
    reload("auto_objects.txt");
    int roads = 0, houses = 0;
    for (int32_t i = 0; i < land->record_count; ++i) {
        const SceneryObjectRecord& r = land->records[size_t(i)];
        if (std::strcmp(r.name, "road.dds") == 0) {
            ++roads;
            EXPECT_NEAR(r.v[4], 3, 1e-4f);
            EXPECT_NEAR(r.v[5], 50, 1e-4f);
        } else if (std::strcmp(r.name, "house.x") == 0) {
            ++houses;
            // Folding by the tile width lets one check serve every copy: houses at 100, 500 and
            // 900 all give 100.
            EXPECT_NEAR(std::fmod(r.v[0], 400.0f), 100, 0.25f);
            EXPECT_NEAR(std::fmod(r.v[1], 400.0f), 200, 0.25f);
            EXPECT_FLOAT_EQ(r.v[4], 1);
        }
        EXPECT_LT(r.v[0], 1200) << "the last column of tiles gets none";
    }
    // Three starting cells in each direction make 9 tiles, and the forest tile takes one away,
    // leaving 8 with one road and one house each.
    EXPECT_EQ(roads, 8);
    EXPECT_EQ(houses, 8);
    EXPECT_EQ(find("tree.x"), nullptr) << "outside its tile: skipped";
}

}  // namespace
