/*
 * Checks beacon definitions at three levels: the parser on text in memory, the node that reads a
 * definition file and builds its light and model from it, and the cached colour lookup by file
 * name. A definition is a flat run of numbers: a step count with pairs of end time and state, a
 * sector count with a start bearing and three colour values each, then a model flag with the
 * model's data. Node tests write the file first, read it into a fresh node, then drive it with
 * moves or renders.
 */
#include <cmath>
#include <cstring>

#include "objects/objects_local.h"
#include "objects/objects_fixture.h"
#include "platform/files.h"

namespace {

using BlinkNodeTest = ObjectsTest;

TEST(BeaconFile, ReadsPatternsSectorsAndModels) {
    // For texts that must fail, only ok is compared; the other fields are placeholders.
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        int steps, sectors, has_model;
        float last_end, first_bearing;
    };
    // A fault in the pattern rejects the whole text, while a cut-off model part or a refused model
    // name costs only the model. A step count of 0 or less becomes a single step that ends at 1. A
    // sector count larger than the entries present keeps those that could be read.
    const Case cases[] = {
        {"plain", "2 0.5 1 4 0  1 0 255 0 0  0", true, 2, 1, 0, 4, 0},
        {"steady (no steps)", "0  1 1 255 255 255  0", true, 1, 1, 0, 1, 1},
        {"negative step count", "-3  0  0", true, 1, 0, 0, 1, 0},
        {"bearing below 0 raised once", "1 1 1  1 -1.5 0 255 0  0", true, 1, 1, 0, 1, 2 * kPi - 1.5f},
        {"model", "1 1 1  0  1 buoy_float 0 0 0  1 2 1  0 3 0  1.5 1.5 0", true, 1, 0, 1, 1, 0},
        {"truncated model part", "1 1 1  0  1 tower 0 0", true, 1, 0, 0, 1, 0},
        {"unsafe model name", "1 1 1  0  1 ..\\evil 0 0 0 1 1 1 0 0 0 1 1 0", true, 1, 0, 0, 1, 0},
        {"truncated pattern", "3 1 1 2", false, 0, 0, 0, 0, 0},
        {"garbage", "beacon", false, 0, 0, 0, 0, 0},
        {"empty", "", false, 0, 0, 0, 0, 0},
        {"not finite", "1 nan 1 0 0", false, 0, 0, 0, 0, 0},
        {"huge count, few entries", "2 1 1 2 0  99999 0 255 0 0", true, 2, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        BeaconFile f;
        EXPECT_EQ(parse_beacon_file(c.text, std::strlen(c.text), f), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(f.step_count, c.steps) << c.name;
        EXPECT_EQ(f.sector_count, c.sectors) << c.name;
        EXPECT_EQ(f.has_model, c.has_model) << c.name;
        EXPECT_FLOAT_EQ(f.step_ends[f.step_count - 1], c.last_end) << c.name;
        if (c.sectors) {
            EXPECT_NEAR(f.sector_starts[0], c.first_bearing, 1e-5) << c.name;
        }
    }
}

// Counts above the limits keep the limit and the entries after them stay in step.
TEST(BeaconFile, SurplusEntriesAreReadAndDropped) {
    // Both lists are longer than their limits, with a model behind them. If the surplus entries
    // were not consumed, the leftover numbers would be taken for the next count or for the model
    // flag, and the mast checks below would fail.
    std::string text = "40";
    for (int i = 0; i < 40; ++i) text += " " + std::to_string(i + 1) + " " + std::to_string(i % 2);
    text += " 33";
    for (int i = 0; i < 33; ++i) text += " 0.1 10 20 30";
    text += " 1 mast 0 0 0 1 1 1 0 12 0 2 2 0";
    BeaconFile f;
    ASSERT_TRUE(parse_beacon_file(text.data(), text.size(), f));
    EXPECT_EQ(f.step_count, kBeaconMaxSteps);
    EXPECT_EQ(f.sector_count, kBeaconMaxSectors);
    // Step i ends at i + 1, so index 30 holds 31.
    EXPECT_FLOAT_EQ(f.step_ends[30], 31);
    ASSERT_EQ(f.has_model, 1);
    EXPECT_STREQ(f.model, "mast");
    EXPECT_FLOAT_EQ(f.light_position.y, 12);
}

TEST_F(BlinkNodeTest, PatternBlinksTwiceAndRests) {
    // The last end time, 3.0, is also the length of the cycle. At 0.25 s a frame the four steps
    // last 2, 2, 2 and 6 frames, twelve in all.
    write_file("twice.def", "4 0.5 1 1.0 0 1.5 1 3.0 0  0  0");
    BlinkNode* b = nullptr;
    ASSERT_EQ(blink_node_create_child(nullptr, b), 0);
    ASSERT_TRUE(b->blink_node_read_def("twice.def", 1, 1, 1));
    ASSERT_NE(b->light, nullptr);
    // The expected string depends on the phase, so the cycle is started from a known point.
    b->cycle_time = 0;
    SceneProxy& p = scene_proxy();
    p.frame_time = 0.25f;
    std::string lit;
    for (int f = 0; f < 24; ++f) {  // two cycles of 3 s
        b->scene_frame_frame_move();
        lit += b->step_states[b->step] > 0 ? '#' : '.';
    }
    EXPECT_EQ(lit, "##..##......##..##......");
    // A frame much longer than the cycle keeps the phase within the cycle.
    p.frame_time = 100.05f;
    // 100.05 s is more than 33 cycles, so taking off a single cycle length would leave the phase
    // near 97 s.
    b->scene_frame_frame_move();
    EXPECT_LT(b->cycle_time, 3.0f);
    blink_node_release(b);
}

TEST_F(BlinkNodeTest, LightTakesTheColourOfTheViewersSector) {
    // A sector runs from its own bearing to the start of the next: green from 0 to pi, red from pi
    // round to 0 again.
    write_file("harbour.def", "2 1 1 4 0  2  0 0 255 0  3.14159265 255 0 0  0");
    BlinkNode* b = nullptr;
    ASSERT_EQ(blink_node_create_child(nullptr, b), 0);
    ASSERT_TRUE(b->blink_node_read_def("harbour.def", 1, 1, 1));
    b->scene_frame_update_transform();
    struct Case {
        Vec3 viewer;
        int r, g;
    };
    // Bearings go from the light to the viewer, with 0 along +z and pi / 2 along +x. A viewer
    // exactly on a boundary gets the sector that ends there, not the one that starts.
    const Case cases[] = {
        {{100, 0, 0}, 0, 255},    // east of the light (bearing pi / 2): green
        {{-100, 0, 0}, 255, 0},   // west (3 pi / 2): red
        {{0, 0, -100}, 0, 255},   // south, on the boundary pi: the sector that ends there
        {{0, 0, 100}, 255, 0},    // north, bearing 0: where the last sector ends
    };
    for (const Case& c : cases) {
        place_camera(c.viewer, 0);
        // The colour is chosen during the render, so the camera has to be placed before it and the
        // material read after it.
        b->scene_frame_render();
        EXPECT_NEAR(b->light->material.diffuse.r * 255, c.r, 0.5) << c.viewer.x << " " << c.viewer.z;
        EXPECT_NEAR(b->light->material.diffuse.g * 255, c.g, 0.5) << c.viewer.x << " " << c.viewer.z;
    }
    blink_node_release(b);

    // One sector colours every direction; none keeps the light's own colour.
    write_file("one.def", "1 1 1  1 2.0 10 20 30  0");
    write_file("none.def", "1 1 1  0  0");
    for (const char* file : {"one.def", "none.def"}) {
        ASSERT_EQ(blink_node_create_child(nullptr, b), 0);
        ASSERT_TRUE(b->blink_node_read_def(file, 1, 1, 1));
        b->scene_frame_update_transform();
        // The two viewers stand at bearings of about 1.57 and 3.50, one on each side of the single
        // sector's start at 2.0, so the second half of the circle is covered as well.
        for (const Vec3& v : {Vec3{100, 0, 0}, Vec3{-30, 0, -80}}) {
            place_camera(v, 0);
            b->scene_frame_render();
            // Blue tells the files apart: 30 comes from the sector, 255 is the light's own colour.
            EXPECT_NEAR(b->light->material.diffuse.b * 255, std::strcmp(file, "one.def") == 0 ? 30 : 255, 0.5);
        }
        blink_node_release(b);
    }
}

// After a failed read the node has no light and no children, yet it must still take a move and a
// render.
TEST_F(BlinkNodeTest, UnreadableFileLeavesABeaconWithoutLight) {
    BlinkNode* b = nullptr;
    ASSERT_EQ(blink_node_create_child(nullptr, b), 0);
    EXPECT_FALSE(b->blink_node_read_def("missing.def", 1, 1, 1));
    EXPECT_EQ(b->light, nullptr);
    EXPECT_EQ(b->child_count, 0);
    b->scene_frame_frame_move();
    b->scene_frame_render();
    EXPECT_EQ(draws(), 0u);
    blink_node_release(b);
}

TEST_F(BlinkNodeTest, FloatingModelHangsUnderABody) {
    write_file("buoy.def", "1 1 1  0  1 buoy_float 0 0.5 0  1 2 1  0 3 0  1.5 1.5 0");
    BlinkNode* b = nullptr;
    ASSERT_EQ(blink_node_create_child(nullptr, b), 0);
    ASSERT_TRUE(b->blink_node_read_def("buoy.def", 1, 1, 1));
    // The parts form a chain of node, body and light. The light hangs under the body rather than
    // the node, so it follows the body's motion, while its pick_target is still the beacon itself.
    EXPECT_EQ(b->floats, 1);
    ASSERT_NE(b->body, nullptr);
    EXPECT_EQ(b->body->parent, b);
    EXPECT_FLOAT_EQ(b->body->float_height, 2);  // the model's height scale
    ASSERT_NE(b->light, nullptr);
    EXPECT_EQ(b->light->parent, b->body);
    // The light's height comes from the third triple after the model name, 0 3 0.
    EXPECT_FLOAT_EQ(b->light->local._42, 3);
    EXPECT_EQ(b->light->pick_target, b);
    blink_node_release(b);
}

TEST_F(BlinkNodeTest, MapColourIsTheFirstLitSectorAndRemembersMissingFiles) {
    // The cache outlives a single lookup, so it is emptied before the test and again at its end to
    // keep these answers from leaking into other tests.
    blink_def_colour_clear();
    ASSERT_TRUE(make_folders("common"));
    // The first sector is black and is passed over, so the red of the second is the answer: alpha
    // 7F with full red.
    write_file("common/red.def", "1 1 1  2  0 0 0 0  1 255 0 0  0");
    write_file("common/dark.def", "1 1 1  1  0 0 0 0  0");
    uint32_t c = 0;
    EXPECT_TRUE(blink_def_colour("red.def", c));
    EXPECT_EQ(c, 0x7FFF0000u);
    // A file with black sectors only and a missing file give the same colour; the return value is
    // what tells them apart.
    EXPECT_TRUE(blink_def_colour("dark.def", c));
    EXPECT_EQ(c, kBeaconMissingColour);
    EXPECT_FALSE(blink_def_colour("gone.def", c));
    EXPECT_EQ(c, kBeaconMissingColour);
    // From the cache: the same answers, the missing file still missing.
    write_file("common/gone.def", "1 1 1  1  0 0 255 0  0");
    // The file exists by now, but the earlier failure is remembered until the cache is cleared.
    EXPECT_FALSE(blink_def_colour("gone.def", c));
    EXPECT_TRUE(blink_def_colour("red.def", c));
    EXPECT_EQ(c, 0x7FFF0000u);
    blink_def_colour_clear();
}

}  // namespace
