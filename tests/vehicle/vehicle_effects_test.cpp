// A vehicle's effect and light files and what the per-frame visuals do with
// them: smoke settings by engine and type, flame heat, trails from the wing-tip
// lights (written back), hostile files; light names to colour, beam and sector;
// strobes; model choice, water effects, flame sizes and trail width.
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "scene/scene.h"
#include "support/null_neighbours.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicle_fixture.h"

namespace {

namespace fs = std::filesystem;

// Effect nodes as plain frames; what each was made with is kept beside it.
struct RecordingEffects : EffectNodes {
    // Settings are copied in call order and kept before the frame is made, so index 0 is the first
    // smoke the reader asked for since the last clear.
    std::vector<EngineSmokeSettings> smokes;
    std::vector<FlameSettings> flames;
    std::vector<float> trail_diameters;
    std::vector<SceneFrame*> made;
    // Each diameter is paired with the address of its frame, so effect_trail_diameter can answer
    // for one trail among several.
    std::vector<std::pair<const SceneFrame*, float>> trails;
    // Starts at -1, which no test expects as a width, so an effect_trail_update that never came
    // shows up as a mismatch.
    float last_trail_width = -1;
    float last_flame_size[3] = {};
    int32_t last_smoke_count = -1;

    // Creates the frame under the parent the vehicle code passes and notes it in made. A failed
    // creation gives null and adds nothing to made, so callers test the result before touching it.
    SceneFrame* frame(SceneFrame* parent) {
        SceneFrame* f = nullptr;
        if (!scene_frame_create_child(parent, f, "effect")) return nullptr;
        made.push_back(f);
        return f;
    }
    SceneFrame* effect_smoke_create(SceneFrame* parent, const EngineSmokeSettings& s, const char*, const Vec3& at) override {
        smokes.push_back(s);
        SceneFrame* f = frame(parent);
        // A smoke's place comes as a separate argument, while a flame brings a whole matrix in its
        // settings. Both end up in the frame's local matrix, where the tests look for them.
        if (f) f->scene_frame_set_position(at.x, at.y, at.z);
        return f;
    }
    SceneFrame* effect_flame_create(SceneFrame* parent, const FlameSettings& s) override {
        flames.push_back(s);
        SceneFrame* f = frame(parent);
        if (f) f->local = s.local;
        return f;
    }
    // Any frame noted in made gets the diameter of the latest flame, which is enough for a test
    // that reads a single flame. A frame made elsewhere gets 0.
    float effect_flame_diameter(const SceneFrame& f) const override {
        for (size_t i = 0; i < made.size(); ++i)
            if (made[i] == &f) return flames.empty() ? 0 : flames.back().diameter;
        return 0;
    }
    void effect_flame_set_size(SceneFrame&, float x, float y, float z) override {
        last_flame_size[0] = x, last_flame_size[1] = y, last_flame_size[2] = z;
    }
    SceneFrame* effect_trail_create(SceneFrame* parent, float diameter) override {
        trail_diameters.push_back(diameter);
        SceneFrame* f = frame(parent);
        trails.push_back({f, diameter});
        return f;
    }
    float effect_trail_diameter(const SceneFrame& f) const override {
        for (const auto& [trail, diameter] : trails)
            if (trail == &f) return diameter;
        return 0;
    }
    void effect_trail_update(SceneFrame&, float width) override { last_trail_width = width; }
    void effect_smoke_set_output(SceneFrame&, int32_t count, float) override { last_smoke_count = count; }
};

// Ties one vehicle named kite to a folder of the same name and to the recording effects. A test
// writes a file, calls the matching reader, then compares the recorded settings with the frames
// stored in v.
class VehicleEffects : public ::testing::Test {
protected:
    TempFolder folder{"quorlan_vehicle_effects_"};
    NeighboursScope scope;
    RecordingEffects effects;
    VehicleObject v;

    VehicleEffects() {
        neighbours().effect_nodes = &effects;
        fs::create_directories(folder.path() / "vehicles" / "kite");
        std::snprintf(v.name, sizeof(v.name), "kite");
        give_frames(v);
        // The smoke frame hangs under the mass frame, so releasing the mass frame is the one
        // release the fixture needs. EXPECT is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(scene_frame_create_child(v.mass_frame, v.smoke_frame, "smoke"));
    }
    ~VehicleEffects() override {
        // The effect slots are emptied before the mass frame is released, so v, which is destroyed
        // after this body has run, keeps no pointer to a frame of that tree.
        for (SceneFrame*& t : v.trails) t = nullptr;
        for (SceneFrame*& f : v.flames) f = nullptr;
        for (SceneFrame*& s : v.smokes) s = nullptr;
        scene_frame_release(v.mass_frame);
    }
    void write(const char* file, const std::string& text) {
        write_text(folder.path() / "vehicles" / "kite" / file, text);
    }
    // A missing file gives an empty string, just as an empty file does. A test that must know
    // whether the file was written asks fs::exists instead.
    std::string read(const char* file) {
        std::ifstream in(folder.path() / "vehicles" / "kite" / file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Each file holds one smoke, and the same v is reused with another type and engine. The airplane
// rows expect shimmer and a count of 128, the car row no shimmer, a count of 32 and a rise speed
// of 10. Red 300 is limited to 255 and green -5 to 0.
TEST_F(VehicleEffects, SmokesTakeTheirLookFromEngineAndType) {
    struct Case {
        int32_t type, engine;
        const char* file;
        bool shimmer;
        int32_t red, count;
        float rise_speed, growth, x;
    };
    const int32_t jet = static_cast<int32_t>(MotorType::jet), prop = static_cast<int32_t>(MotorType::prop);
    const Case cases[] = {
        {kAirplane, jet, "1 [n] 1 [x] 0 [y] 0 [z] 100 [r] 0 [g] 100 [b] 2 [size]", true, 100, 128, 0, 4, 2},
        {kAirplane, prop, "1 [n] 1 [x] 0 [y] 0 [z] 300 [r] 0 [g] 0 [b] 2 [size]", true, 255, 128, 0, 4, 2},
        {kAuto, prop, "1 [n] 1 [x] 0 [y] 0 [z] 50 [r] -5 [g] 0 [b] 2 [size]", false, 50, 32, 10, 2, 2},
    };
    for (const Case& c : cases) {
        // The recorder only appends, so without this the checks on size and smokes[0] would see
        // the previous case.
        effects.smokes.clear();
        v.type = c.type, v.engine_type = c.engine, v.scale_factor = 2;
        write("smokes.cfg", c.file);
        ASSERT_TRUE(read_smokes_cfg(v));
        ASSERT_EQ(effects.smokes.size(), 1u);
        const EngineSmokeSettings& s = effects.smokes[0];
        EXPECT_EQ(s.shimmer, c.shimmer) << c.file;
        EXPECT_EQ(s.colour[0], c.red);
        EXPECT_EQ(s.colour[1], 0) << "negative colours are limited";
        EXPECT_EQ(s.count, c.count);
        EXPECT_FLOAT_EQ(s.rise_speed, c.rise_speed);
        EXPECT_FLOAT_EQ(s.growth, c.growth);
        // The scale factor is 2 in all cases: a size of 2 in the file stays 2, while an x of 1
        // becomes 2.
        EXPECT_FLOAT_EQ(s.size, 2) << "the size is not scaled";
        EXPECT_FLOAT_EQ(v.smokes[0]->local._41, c.x) << "the place is";
    }
}

// Cars, boats and submarines trail bubbles from each propeller part they carry, seen only
// under the water, sized by the part and placed at its rest; hulls whose propellers the
// parts file fixes to their shafts, and other kinds, make none.
TEST_F(VehicleEffects, PropellersOfHullsTrailBubblesUnderWater) {
    SceneFrame* parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(scene_frame_create_child(v.mass_frame, parts[i], "prop"));
        // The boxes are 2, 4, 6 and 8 wide across x, so each part gives its own bubble size and a
        // mix-up of slots shows.
        parts[i]->model_box_min = {-1.0f - i, 0, 0}, parts[i]->model_box_max = {1.0f + i, 0, 0};
        vehicle_part_set_rest(v, kSlotSpropL + i, matrix_translation(float(i), -1, -3));
    }
    struct Case {
        int32_t type, attach_props, bound, smokes_before;
        int made;
    };
    // The bound column says how many of the four slots carry a model. In the last row four are
    // bound but only one smoke slot is left, so one smoke is made.
    const Case cases[] = {
        {kBoat, 0, 2, 0, 2}, {kSub, 0, 4, 0, 4}, {kAuto, 0, 1, 0, 1}, {kBoat, 1, 4, 0, 0},
        {kAirplane, 0, 4, 0, 0}, {kBoat, 0, 4, kMaxSmokes - 1, 1},  // never beyond the smoke slots
    };
    for (const Case& c : cases) {
        effects.smokes.clear();
        v.type = c.type, v.attach_props = c.attach_props, v.scale_factor = 2;
        v.smoke_count = c.smokes_before;
        // Only the model pointers change between cases. The rest poses set above stay for all four
        // slots, so an unbound slot must be skipped for its missing model.
        for (int i = 0; i < 4; ++i) v.part_models[kSlotSpropL + i] = i < c.bound ? parts[i] : nullptr;
        vehicle_create_wakes(v);
        ASSERT_EQ(int(effects.smokes.size()), c.made) << c.type << " " << c.attach_props;
        EXPECT_EQ(v.smoke_count, c.smokes_before + c.made);
        for (int i = 0; i < c.made; ++i) {
            const EngineSmokeSettings& s = effects.smokes[size_t(i)];
            EXPECT_TRUE(s.underwater);
            // A quarter of the scaled width: part 0 gives 0.25 x 2 x 2 = 1 and part 3 gives 0.25 x
            // 2 x 8 = 4. Growth is minus half of that, so the bubbles shrink.
            EXPECT_FLOAT_EQ(s.size, 0.25f * 2.0f * (2 + 2 * i));
            EXPECT_FLOAT_EQ(s.growth, -0.5f * s.size);
            EXPECT_FLOAT_EQ(s.rise_speed, 0);
            EXPECT_EQ(s.colour[0] + s.colour[1] + s.colour[2], 3 * 255);
            // New smokes go after those already counted, so the first one sits at index
            // smokes_before and not at 0.
            const SceneFrame* smoke = v.smokes[c.smokes_before + i];
            // The rest pose (i, -1, -3) is scaled by 2, so part 3 lands at x = 6 and each part at
            // z = -6.
            EXPECT_FLOAT_EQ(smoke->local._41, 2.0f * float(i));
            EXPECT_FLOAT_EQ(smoke->local._43, -6.0f);
        }
        for (SceneFrame*& f : v.smokes) f = nullptr;
        v.smoke_count = 0;
    }
    // The parts are children of the mass frame, and the fixture's destructor does not empty these
    // slots, so the test does it.
    for (SceneFrame*& f : v.part_models) f = nullptr;
}

TEST_F(VehicleEffects, FlameHeatComesFromTheTemperature) {
    write("flames.cfg", "2 [n]\n0 [x] 0 [y] -4 [z] 0.8 [d] 2898 [t] 1 [smoke]\n1 [x] 0 [y] -4 [z] 0.5 [d] 0 [t] 0 [smoke]\n");
    ASSERT_TRUE(read_flames_cfg(v));
    ASSERT_EQ(v.flame_count, 2);
    // The flames are recorded in file order, so this is the entry with 2898. The second entry's 0
    // only has to give a finite heat.
    EXPECT_FLOAT_EQ(effects.flames[0].heat, 0.5f);
    EXPECT_TRUE(effects.flames[0].smoke_trail);
    EXPECT_FLOAT_EQ(effects.flames[0].local._43, -4);
    EXPECT_FALSE(effects.flames[1].smoke_trail);
    EXPECT_TRUE(std::isfinite(effects.flames[1].heat)) << "a zero temperature never divides";
}

TEST_F(VehicleEffects, AirplanesSeedWingTipTrailsFromTheirLightsAndKeepThem) {
    v.type = kAirplane;
    // The red and green lights lie 5 to either side and become the tips. The strobe at x = 0 must
    // add no third trail.
    write("lights.cfg", "3 [n]\nRed [light_name] 0.3 [s] -5 [x] 0 [y] 0 [z]\n"
                        "WhiteStrobe [light_name] 0.2 [s] 0 [x] 1 [y] -4 [z]\n"
                        "Green [light_name] 0.5 [s] 5 [x] 0 [y] 0 [z]\n");
    // The lights have to be read first: with no trails.cfg in the folder, read_trails_cfg works
    // from the light positions and sizes already in v.
    ASSERT_TRUE(read_lights_cfg(v));
    ASSERT_TRUE(read_trails_cfg(v));
    ASSERT_EQ(v.trail_count, 2);
    EXPECT_FLOAT_EQ(v.trails[0]->local._41, -5);
    EXPECT_FLOAT_EQ(v.trails[1]->local._41, 5);
    // Each diameter is twice the light's size, 0.3 to 0.6 and 0.5 to 1. Doubling a float is exact,
    // so the vectors can be compared with ==.
    EXPECT_EQ(effects.trail_diameters, (std::vector<float>{0.6f, 1.0f}));
    EXPECT_EQ(read("trails.cfg"), "2\t[trails_num]\n\n-5\t[trail_x]\n0\t[trail_y]\n0\t[trail_z]\n0.6\t[diameter]\n"
                                  "\n5\t[trail_x]\n0\t[trail_y]\n0\t[trail_z]\n1\t[diameter]\n");

    // The written file reads back to the same trails.
    VehicleObject again;
    // The second vehicle shares the name, so it finds the trails.cfg just written. It has read no
    // lights, so its trails can come only from that file.
    std::snprintf(again.name, sizeof(again.name), "kite");
    give_frames(again);
    ASSERT_TRUE(scene_frame_create_child(again.mass_frame, again.smoke_frame, "smoke"));
    effects.trail_diameters.clear();
    const bool read_again = read_trails_cfg(again);
    const int32_t count_again = again.trail_count;
    // The result and the count are copied first, and the frames are released before the ASSERT
    // below, because a failing ASSERT returns at once and would leave them behind.
    for (SceneFrame*& t : again.trails) t = nullptr;
    scene_frame_release(again.mass_frame);
    ASSERT_TRUE(read_again);
    EXPECT_EQ(count_again, 2);
    EXPECT_EQ(effects.trail_diameters, (std::vector<float>{0.6f, 1.0f}));
}

TEST_F(VehicleEffects, LightsOnOneSideGiveNoTrailsAndNoFile) {
    v.type = kAirplane;
    // A red light on the centre line does not stand in for a left tip, so there is no pair
    // although two lights are read.
    write("lights.cfg", "2 [n]\nRed [light_name] 0.3 [s] 0 [x] 0 [y] 0 [z]\nGreen [light_name] 0.5 [s] 5 [x] 0 [y] 0 [z]\n");
    ASSERT_TRUE(read_lights_cfg(v));
    EXPECT_FALSE(read_trails_cfg(v));
    EXPECT_EQ(v.trail_count, 0);
    EXPECT_FALSE(fs::exists(folder.path() / "vehicles" / "kite" / "trails.cfg"));
}

TEST_F(VehicleEffects, HostileFilesStayWithinTheirArrays) {
    const std::string long_word(300, 'W');
    struct Case {
        const char* file;
        std::string text;
    };
    // The texts cover counts far too large or negative, numbers that are not finite, words of 300
    // letters, entries that stop half-way, an empty file and a texture path that climbs out of the
    // folder.
    const Case cases[] = {
        {"smokes.cfg", "999999999 [n] 1 [x]"},
        {"flames.cfg", "-7 [n] 1 2 3"},
        {"trails.cfg", "1e30 [n] nan [x] inf [y]"},
        {"lights.cfg", "100 [n] " + long_word + " " + long_word + " 1 [s]"},
        {"lights.cfg", "2 [n] Red"},
        {"smokes.cfg", ""},
        {"effects.cfg", "5 body 1 2 ../../secret.dds " + long_word},
    };
    for (const Case& c : cases) {
        write(c.file, c.text);
        // Airplanes also seed trails from lights, so with no trails.cfg the bad lights are carried
        // on into the trails reader.
        v.type = kAirplane;
        (void)read_smokes_cfg(v);
        (void)read_flames_cfg(v);
        (void)read_lights_cfg(v);
        (void)read_trails_cfg(v);
        vehicle_read_effects_cfg(v);
        EXPECT_GE(v.smoke_count, 0);
        EXPECT_LE(v.smoke_count, kMaxSmokes);
        EXPECT_GE(v.flame_count, 0);
        EXPECT_LE(v.flame_count, kMaxFlames);
        EXPECT_GE(v.trail_count, 0);
        EXPECT_LE(v.trail_count, kMaxTrails);
        EXPECT_GE(v.light_count, 0);
        EXPECT_LE(v.light_count, kMaxLights);
        // Whatever the readers do accept must be usable: a finite position and a size no smaller
        // than 0.1.
        for (int i = 0; i < v.light_count; ++i) {
            EXPECT_TRUE(std::isfinite(v.light_positions[i].x)) << c.text;
            EXPECT_GE(v.light_sizes[i], 0.1f);
        }
        for (int i = 0; i < v.trail_count; ++i) {
            // A slot inside the count may be null, so it is tested before its matrix is read.
            if (!v.trails[i]) continue;
            EXPECT_TRUE(std::isfinite(v.trails[i]->local._41)) << c.text;
        }
        // Each case must meet its own file alone, since all the readers run every time.
        fs::remove(folder.path() / "vehicles" / "kite" / c.file);
    }
}

TEST(VehicleLights, NamesGiveColourBeamAndSector) {
    struct Case {
        const char* name;
        bool forward;
        uint32_t colour;
        float direction, spread;
        bool strobe;
    };
    // Spread is the half width of the sector in radians. Red covers 0.95 - 1.05 = -0.1 to 2.0 and
    // green mirrors it. White's 1.9635 forward and 1.178 aft add up to about kPi, so the two close
    // the circle. A spread of 3.25 is more than kPi and leaves no bearing out.
    const Case cases[] = {
        {"Red", true, 0xFFFF0000u, 0.95f, 1.05f, false},
        {"RedStrobe", false, 0xFFFF0000u, kPi, 3.25f, true},
        {"RedStrobe", true, 0xFFFF0000u, 0, 3.25f, true},
        {"Green", true, 0xFF00FF00u, -0.95f, 1.05f, false},
        {"White", true, 0xFFFFFFFFu, 0, 1.9635f, false},
        {"White", false, 0xFFFFFFFFu, kPi, 1.178f, false},
        {"Yellow", true, 0xFFFFC33Fu, 0, 0.5f, false},
        {"BlueOmni", false, 0xFF003FFFu, kPi, 3.25f, false},
        {"redlight", true, 0xFFFFFFFFu, 0, 0.5f, false},  // the words are case sensitive
        {"WhiteFlat", true, 0xFFFFFFFFu, 0, 1.5f, false},
        {"StrobeBack", true, 0xFFFFFFFFu, kPi, 1.0f, true},  // a later word wins
        {"LandingFore", false, 0xFFFFFFFFu, 0, 1.0f, false},
    };
    for (const Case& c : cases) {
        // Nothing is set beforehand, so vehicle_light_kind has to write all the outputs for every
        // name, even one with no word it knows.
        uint32_t colour;
        float direction, spread;
        bool strobe;
        vehicle_light_kind(c.name, c.forward, colour, direction, spread, strobe);
        EXPECT_EQ(colour, c.colour) << c.name;
        EXPECT_FLOAT_EQ(direction, c.direction) << c.name;
        EXPECT_FLOAT_EQ(spread, c.spread) << c.name;
        EXPECT_EQ(strobe, c.strobe) << c.name;
    }
}

TEST(VehicleLights, OlderLayoutPositionAndForwardRule) {
    VehicleObject v;
    v.model_box_min = {-5, -1, -10}, v.model_box_max = {5, 2, 8};
    v.scale_factor = 2;
    // The first entry has two extra values before the name and the others start with it, so both
    // layouts are read from one text.
    const std::string text = "3 [n]\nx [a] y [b] White [c] 0.05 [s] 0 [x] 0.2 [y] -4.5 [z]\n"  // old layout, tail
                             "White [light_name] 1 [s] 0 [x] 0.2 [y] 3 [z]\n"
                             "White [light_name] 1 [s] 0 [x] 0.6 [y] -4.5 [z]\n";  // high at the tail
    vehicle_parse_lights(v, text.data(), text.size());
    ASSERT_EQ(v.light_count, 3);
    // The file's 0.05 is raised to the smallest size, 0.1.
    EXPECT_FLOAT_EQ(v.light_sizes[0], 0.1f);
    EXPECT_FLOAT_EQ(v.light_positions[0].z, -9) << "positions scale";
    // Scaled by 2, the first light is at y 0.4, z -9, close to the box's tail at -10, and faces
    // aft. The second, at z 6, faces forward. The third is also at z -9 but higher, at y 1.2, and
    // faces forward as well.
    EXPECT_FLOAT_EQ(v.light_directions[0], kPi);
    EXPECT_FLOAT_EQ(v.light_spreads[0], 1.178f);
    EXPECT_FLOAT_EQ(v.light_directions[1], 0);
    EXPECT_FLOAT_EQ(v.light_directions[2], 0);
}

TEST(VehicleLights, SectorsAndStrobeFlashes) {
    VehicleObject v;
    v.light_count = 2;
    v.light_spreads[0] = 1.05f;
    v.light_spreads[1] = 3.25f, v.strobe[1] = true;
    EXPECT_TRUE(vehicle_light_shows(v, 0, 1.0f, 0));
    EXPECT_FALSE(vehicle_light_shows(v, 0, 1.05f, 0)) << "the sector's edge is outside";
    struct Step {
        int32_t t;
        bool shows;
    };
    // The steps must run in this order, because each call may move the strobe's next flash time.
    // Tick 10000 sets it to 12000. The light then shows from 50 ticks before that, 11950, up to
    // 12001, which sets 14001, so 13951 shows again.
    const Step steps[] = {{10000, true}, {10001, false}, {11949, false}, {11950, true}, {12000, true},
                          {12001, true}, {12002, false}, {13951, true}};
    for (const Step& s : steps) EXPECT_EQ(vehicle_light_shows(v, 1, 0, s.t), s.shows) << s.t;
    EXPECT_EQ(v.light_flash_times[1], 14001) << "set anew on the first tick after the flash";
    EXPECT_FALSE(vehicle_light_shows(v, 64, 0, 0)) << "out of range";
}

// ---- Per-frame visuals ----

TEST_F(VehicleEffects, FarVehiclesShowTheSimpleModelAndWrecksTheBrokenOne) {
    HierNode *main_model = nullptr, *simple = nullptr, *broken = nullptr;
    // hier_node_create_child reports success with 0, unlike scene_frame_create_child, which gives
    // true.
    ASSERT_EQ(hier_node_create_child(v.body_frame, main_model), 0);
    ASSERT_EQ(hier_node_create_child(v.body_frame, simple), 0);
    v.main_model = main_model, v.simple_model = simple;
    v.length = 10;
    VehicleWorld world;
    world.field_of_view = 1.0f;
    struct Case {
        float distance;
        bool full;
    };
    // With a length of 10 and a field of view of 1 the change falls at 100, ten lengths, and 100
    // itself already takes the simple model.
    for (const Case& c : {Case{50, true}, Case{99, true}, Case{100, false}, Case{5000, false}}) {
        v.mass_frame->camera_distance = c.distance;
        vehicle_update_visuals(v, world);
        EXPECT_EQ(main_model->enabled != 0, c.full) << c.distance;
        EXPECT_EQ(simple->enabled != 0, !c.full) << c.distance;
    }
    ASSERT_EQ(hier_node_create_child(v.body_frame, broken), 0);
    v.broken_model = broken;
    v.broken = true;
    // At this distance an intact vehicle would show its main model, so its being off is due to the
    // wreck alone.
    v.mass_frame->camera_distance = 10;
    vehicle_update_visuals(v, world);
    EXPECT_NE(broken->enabled, 0);
    EXPECT_EQ(main_model->enabled, 0);
    // The nodes hang under the body frame, so v lets go of them before the fixture releases the
    // tree.
    v.main_model = nullptr, v.simple_model = nullptr, v.broken_model = nullptr;
}

TEST_F(VehicleEffects, EngineFlamesSizeWithTheirThrottleAndTrailsFormBelowCloud) {
    write("flames.cfg", "1 [n] 2 [x] 0 [y] -4 [z] 0.8 [d] 2000 [t] 0 [smoke]");
    ASSERT_TRUE(read_flames_cfg(v));
    v.twin_engines = 1;
    v.engine_on = true;
    // The two throttles differ, so taking the wrong one for this flame would give 0.8 across
    // instead of 0.4.
    v.controls[kInputThrottle1] = 0.5f, v.controls[kInputThrottle2] = 1.0f;
    VehicleWorld world;
    vehicle_update_effects(v, world);
    // The flame at x > 0 burns with throttle 1: 0.5 x diameter across, four times along.
    EXPECT_FLOAT_EQ(effects.last_flame_size[0], 0.4f);
    EXPECT_FLOAT_EQ(effects.last_flame_size[2], 1.6f);
    v.engine_on = false;
    vehicle_update_effects(v, world);
    // The throttle is still 0.5 here, so it is the stopped engine that brings the flame to
    // nothing.
    EXPECT_FLOAT_EQ(effects.last_flame_size[0], 0.0f);

    write("trails.cfg", "1 [n] 0 [x] 0 [y] 0 [z] 2 [d]");
    ASSERT_TRUE(read_trails_cfg(v));
    // Altitude 100 is under the cloud base of 800 set below. The speed ratio of 100 / 50 is the 2
    // in the sum for a.
    v.ref_speed = 50, v.airspeed = 100, v.angle_of_attack = 0.2f, v.altitude = 100;
    world.cloud_base = 800, world.visibility = 5000;
    vehicle_update_effects(v, world);
    // a = 5 x 2 - 2.5, b = 1 - 0.25, c = 3000: the full width.
    EXPECT_NE(v.trails[0]->enabled, 0);
    // 7.5 x 0.75 x 1 is about 5.6, which is limited to 1, so the width is the trail's full
    // diameter of 2.
    EXPECT_FLOAT_EQ(effects.last_trail_width, 2.0f);
    v.angle_of_attack = 0.06f;  // b = 0.05
    vehicle_update_effects(v, world);
    // Here the product is 7.5 x 0.05 = 0.375, under the limit, so the width is 0.75. The tolerance
    // allows for digits lost when two close numbers are subtracted to give b.
    EXPECT_NEAR(effects.last_trail_width, 2.0f * 7.5f * 0.05f * 3000.0f / 3000.0f, 1e-4f);
    world.visibility = 9000;  // clear air: no trail
    vehicle_update_effects(v, world);
    EXPECT_EQ(v.trails[0]->enabled, 0);
}

}  // namespace
