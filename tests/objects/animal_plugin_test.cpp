// The behaviour plug-in host with the plug-ins the suite builds, and the
// soaring-bird plug-in itself driven through its record in a fixed air field.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "objects/animal_fixture.h"
#include "objects/animal_local.h"
#include "platform/dynlib.h"
#include "platform/platform_log.h"
#include "scene/skin_node.h"

namespace {

class AnimalHostTest : public AnimalTest {
protected:
    // "animals\<name>" with a file and a copy of the shared object as animal.so.
    void install(const char* name, const char* cfg, const char* library) {
        write_cfg(name, cfg);
        std::error_code ec;
        std::filesystem::copy_file(library, std::string("animals/") + name + "/animal.so",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    static const uint8_t* bytes(const Flock& f) { return reinterpret_cast<const uint8_t*>(f.record); }
    static float float_at(const uint8_t* b, size_t offset) {
        float v;
        std::memcpy(&v, b + offset, sizeof v);
        return v;
    }
    // Whether the library file is still mapped into the process.
    static bool still_loaded(const std::string& path) {
        void* h = dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    }
};

constexpr const char* kBirdCfg = "20 [min_alt] 120 [max_alt] 8 [min_vel] 14 [max_vel] 7 [fps] 0.3 [homing_constant] "
                                 "0.02 [min_angle_flap] 9 [change_time] 0.4 [loiter_prob] 60 [rmin] 600 [rmax]";

// The host writes the create fields where the record's table puts them, and the
// plug-in compiled on its own reads and writes the same places.
TEST_F(AnimalHostTest, EveryFieldLiesAtItsOffsetOnBothSides) {
    place_camera({3, 4, 5}, 0);
    install("gull", kBirdCfg, ANIMAL_TEST_PLUGIN_REQUESTS);
    Flock f;
    (void)f.animal_load("gull");
    ASSERT_TRUE(f.record);
    const uint8_t* b = bytes(f);
    const Vec3 at = f.frame->scene_frame_pos();
    struct Field {
        size_t offset;
        float value;
    };
    const Field host[] = {{32, 3}, {36, 4}, {40, 5}, {44, at.x}, {48, at.y}, {52, at.z}, {80, 7}, {84, 0.3f},
                          {88, 0.02f}, {92, 9}, {96, 0.4f}, {100, 20}, {104, 120}, {108, 8}, {112, 14}, {116, 60}, {120, 600}};
    for (const Field& h : host) EXPECT_FLOAT_EQ(float_at(b, h.offset), h.value) << "offset " << h.offset;

    // The plug-in's side: every field stamped with its own offset.
    DynLibHandle lib = open_library(ANIMAL_TEST_PLUGIN_REQUESTS);
    ASSERT_TRUE(lib);
    auto create = reinterpret_cast<AnimalCreateFn>(library_symbol(lib, "create_animal"));
    ASSERT_TRUE(create);
    std::vector<uint8_t> record(sizeof(AnimalRecord), 0);
    const float sentinel = -1;
    std::memcpy(record.data(), &sentinel, sizeof sentinel);
    create(reinterpret_cast<AnimalRecord*>(record.data()));
    for (size_t offset = 4; offset < 76; offset += 4) {
        if (offset == 28) continue;  // the two flags and their padding
        if (offset == 68) {
            int32_t set;
            std::memcpy(&set, record.data() + offset, sizeof set);
            EXPECT_EQ(set, 68);
            continue;
        }
        EXPECT_FLOAT_EQ(float_at(record.data(), offset), float(offset)) << "offset " << offset;
    }
    for (size_t offset = 80; offset <= 120; offset += 4)
        EXPECT_FLOAT_EQ(float_at(record.data(), offset), float(offset)) << "offset " << offset;
    EXPECT_EQ(record[28], 28);
    EXPECT_EQ(record[29], 29);
    EXPECT_EQ(record[76], 76);
    EXPECT_EQ(record[77], 77);
    EXPECT_EQ(record[124], 124);
    EXPECT_EQ(record[1147], 0x7B);
    close_library(lib);
}

// The host applies the plug-in's answer: position, the call and the removal request.
TEST_F(AnimalHostTest, AppliesTheAnswerAndItsRequests) {
    start_null_sound();
    install("gull", kBirdCfg, ANIMAL_TEST_PLUGIN_REQUESTS);
    write_file("animals/gull/animal.wav", wave_bytes(200));
    Flock f;
    (void)f.animal_load("gull");
    ASSERT_TRUE(f.record);
    ASSERT_TRUE(f.call);
    const float x = f.frame->scene_frame_pos_x();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(f.remove);
        f.animal_update();
        EXPECT_NEAR(f.frame->scene_frame_pos_x(), x + float(i), 1e-3f);
        EXPECT_TRUE(called(f));
    }
    EXPECT_TRUE(f.remove);
}

TEST_F(AnimalHostTest, ANonFiniteAnswerRemovesTheFlockWithOneLine) {
    install("gull", kBirdCfg, ANIMAL_TEST_PLUGIN_NAN);
    Flock f;
    (void)f.animal_load("gull");
    ASSERT_TRUE(f.record);
    f.animal_update();
    EXPECT_FALSE(f.remove);
    f.animal_update();
    EXPECT_TRUE(f.remove);
    EXPECT_TRUE(std::isfinite(f.frame->scene_frame_pos_y()));
    EXPECT_NE(log_text().find("not finite"), std::string::npos);
}

// With a plug-in the table holds the model's sets in order; an entry past them plays entry 0.
TEST_F(AnimalHostTest, AnAnimationEntryPastTheTablePlaysEntryZero) {
    install("crow", kBirdCfg, ANIMAL_TEST_PLUGIN_SET_99);
    write_file("animals/crow/animal_s.x", skinned_model());
    Flock f;
    ASSERT_TRUE(f.animal_load("crow"));
    ASSERT_TRUE(f.record);
    ASSERT_TRUE(f.skinned);
    ASSERT_EQ(f.set_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.sets[i].set, float(i));
        EXPECT_FLOAT_EQ(f.sets[i].period, f.skin_node->skin_node_set_period(uint32_t(i)));
    }
    f.animal_update();
    EXPECT_EQ(f.current_set, 99);
    // The time wrapped by entry 0's period.
    EXPECT_FLOAT_EQ(f.record->animation_time, 100 - f.sets[0].period);
    EXPECT_FALSE(f.remove);
}

// A library that cannot serve is closed at once with one line, and the flock flies built in.
TEST_F(AnimalHostTest, ALibraryThatCannotServeIsClosedAndTheFlockFliesBuiltIn) {
    install("nodelete", kBirdCfg, ANIMAL_TEST_PLUGIN_NO_DELETE);
    Flock f;
    (void)f.animal_load("nodelete");
    EXPECT_FALSE(f.record);
    EXPECT_FALSE(f.library);
    EXPECT_FALSE(still_loaded("animals/nodelete/animal.so"));
    EXPECT_NE(log_text().find("an export is missing"), std::string::npos);
    const Vec3 before = f.frame->scene_frame_pos();
    for (int i = 0; i < 5; ++i) f.animal_update();
    EXPECT_GT(std::fabs(f.frame->scene_frame_pos_z() - before.z) + std::fabs(f.frame->scene_frame_pos_x() - before.x), 1);

    // The platform layer names the file it could not open, once.
    static std::vector<std::string> lines;
    lines.clear();
    set_platform_log_sink([](const char* line) { lines.push_back(line); });
    write_cfg("text", kBirdCfg);
    write_file("animals/text/animal.so", "this is no shared object\n");
    Flock t;
    (void)t.animal_load("text");
    set_platform_log_sink(nullptr);
    EXPECT_FALSE(t.record);
    EXPECT_FALSE(t.library);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("animal.so"), std::string::npos);

    // A folder without a plug-in logs nothing.
    app().log.clear();
    auto plain = load("plain", kBirdCfg);
    EXPECT_EQ(log_text(), "");
}

TEST_F(AnimalHostTest, TheDestructorDeletesTheBirdAndClosesTheLibrary) {
    install("gull", kBirdCfg, ANIMAL_PLUGIN);
    {
        Flock f;
        (void)f.animal_load("gull");
        ASSERT_TRUE(f.record);
        EXPECT_TRUE(still_loaded("animals/gull/animal.so"));
        f.animal_update();
    }
    EXPECT_FALSE(still_loaded("animals/gull/animal.so"));
}

// ---- The soaring bird ----

class SoaringBirdTest : public testing::Test {
protected:
    void SetUp() override {
        lib = open_library(ANIMAL_PLUGIN);
        ASSERT_TRUE(lib);
        create = reinterpret_cast<AnimalCreateFn>(library_symbol(lib, "create_animal"));
        update = reinterpret_cast<AnimalUpdateFn>(library_symbol(lib, "update_animal"));
        ASSERT_TRUE(create && update);
        fresh_bird();
    }
    void TearDown() override { close_library(lib); }

    // A new bird at 50 m over a sea at 0 and a sea floor at -10, with the viewer
    // beside it, in an air field drifting east and rising 0.5 m/s.
    void fresh_bird() {
        r = std::make_unique<AnimalRecord>();
        std::memset(r.get(), 0, sizeof *r);
        r->min_alt = 20, r->max_alt = 120, r->min_vel = 8, r->max_vel = 14, r->fps = 1;
        r->dt = 0.1f;
        r->sea_height = 0, r->ground_height = -10;
        r->air_velocity[0] = 1, r->air_velocity[1] = 0.5f, r->air_velocity[2] = -0.5f;
        r->viewer_position[1] = 50;
        r->position[1] = 50;
        create(r.get());
    }

    int32_t state() const {
        AnimalSoarState s;
        std::memcpy(&s, r->plugin_data, sizeof s);
        return s.state;
    }

    DynLibHandle lib = nullptr;
    AnimalCreateFn create = nullptr;
    AnimalUpdateFn update = nullptr;
    std::unique_ptr<AnimalRecord> r;
};

TEST_F(SoaringBirdTest, ANullRecordIsIgnored) {
    create(nullptr);
    update(nullptr);
    EXPECT_EQ(state(), 0);
}

// A thousand updates: start climb, climb, start glide, glide, over and over,
// each start one call long and in place; the wings flap fast climbing and hold
// the glide pose gliding; the heading stays a turn wide and the bank within 1.
TEST_F(SoaringBirdTest, CyclesBetweenClimbAndGlideWithinTheAltitudes) {
    EXPECT_GE(r->heading, -kPi);
    EXPECT_LE(r->heading, kPi);
    EXPECT_LE(r->animation_time, 40);
    std::vector<int32_t> order;
    int cycles = 0;
    float top = -1e9f, bottom = 1e9f;
    for (int i = 0; i < 1000; ++i) {
        const int32_t before = state();
        float at[3];
        std::memcpy(at, r->position, sizeof at);
        update(r.get());
        const int32_t after = state();
        if (before == 0 || before == 2) {
            EXPECT_EQ(after, before + 1);
            EXPECT_EQ(std::memcmp(at, r->position, sizeof at), 0) << "a start state moved the bird";
        }
        if (after != before) order.push_back(after);
        if (before == 0) {
            EXPECT_FLOAT_EQ(r->fps, 150);
            EXPECT_FLOAT_EQ(r->pitch, -0.5f);
            EXPECT_EQ(r->sound_request, 1);  // the viewer is above the sea
        } else {
            EXPECT_EQ(r->sound_request, 0);
        }
        if (before == 2) {
            EXPECT_FLOAT_EQ(r->fps, 50);
        }
        if (before == 1) {
            EXPECT_LE(r->animation_time, 40);
        }
        if (before == 3) {
            EXPECT_LE(r->animation_time, 50);
        }
        if (before == 3 && after == 0) ++cycles;
        EXPECT_GE(r->heading, -kPi);
        EXPECT_LE(r->heading, kPi);
        EXPECT_LE(std::fabs(r->bank), 1);
        EXPECT_EQ(r->animation_set, 0);
        if (i > 200) top = std::fmax(top, r->position[1]), bottom = std::fmin(bottom, r->position[1]);
    }
    for (size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 4);
    EXPECT_GE(cycles, 2);
    // Turned at the sea (the higher of sea and ground) plus each altitude.
    EXPECT_NEAR(top, 120, 2);
    EXPECT_NEAR(bottom, 20, 2);
    EXPECT_FALSE(r->remove);
}

TEST_F(SoaringBirdTest, AViewerUnderTheSeaHearsNoCall) {
    r->viewer_position[1] = -2;
    r->sound_request = 1;  // cleared before anything else
    update(r.get());
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(r->sound_request, 0);
}

TEST_F(SoaringBirdTest, StrayingAKilometreAnyWayAsksForRemovalForGood) {
    const Vec3 offsets[] = {{-1010, 0, 0}, {1010, 0, 0}, {0, -1010, 0}, {0, 1010, 0}, {0, 0, -1010}, {0, 0, 1010}};
    for (const Vec3& d : offsets) {
        SCOPED_TRACE(d.x + 2 * d.y + 3 * d.z);
        fresh_bird();
        update(r.get());  // start climb: in place
        r->viewer_position[0] = r->position[0] - d.x;
        r->viewer_position[1] = r->position[1] - d.y;
        r->viewer_position[2] = r->position[2] - d.z;
        update(r.get());
        EXPECT_EQ(r->remove, 1);
        r->viewer_position[0] = r->position[0], r->viewer_position[1] = r->position[1], r->viewer_position[2] = r->position[2];
        update(r.get());
        EXPECT_EQ(r->remove, 1);
    }
    fresh_bird();
    update(r.get());
    r->viewer_position[0] = r->position[0] - 990;
    update(r.get());
    EXPECT_EQ(r->remove, 0);
}

TEST_F(SoaringBirdTest, WithoutSpeedOnlyRisingAirCarriesTheClimb) {
    r->min_vel = 0;
    r->air_velocity[0] = r->air_velocity[1] = r->air_velocity[2] = 0;
    update(r.get());
    for (int i = 0; i < 200; ++i) update(r.get());
    EXPECT_EQ(state(), 1);
    EXPECT_FLOAT_EQ(r->position[1], 50);
    EXPECT_FLOAT_EQ(r->position[0], 0);
    r->air_velocity[1] = 3;
    int i = 0;
    while (state() == 1 && i < 1000) update(r.get()), ++i;
    EXPECT_EQ(state(), 2);
    EXPECT_GT(r->position[1], 120);
}

TEST_F(SoaringBirdTest, AMinimumAtOrAboveTheMaximumAlternatesEveryFewFrames) {
    r->min_alt = 60, r->max_alt = 50;
    int changes = 0;
    for (int i = 0; i < 200; ++i) {
        const int32_t before = state();
        update(r.get());
        if (state() != before) ++changes;
    }
    EXPECT_GT(changes, 40);
}

// ---- The library as built ----

std::set<std::string> command_lines(const std::string& command) {
    std::set<std::string> lines;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return lines;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string s = line;
        while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
        lines.insert(s);
    }
    pclose(p);
    return lines;
}

TEST(AnimalPluginLibrary, ExportsTheThreeEntriesAndNeedsOnlyLibcAndLibm) {
    const std::string path = ANIMAL_PLUGIN;
    const std::set<std::string> exported =
        command_lines("nm -D --defined-only '" + path + "' | awk '{print $NF}'");
    EXPECT_EQ(exported, (std::set<std::string>{"create_animal", "delete_animal", "update_animal"}));
    const std::set<std::string> needed =
        command_lines("readelf -d '" + path + "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
    for (const std::string& n : needed) EXPECT_TRUE(n == "libc.so.6" || n == "libm.so.6") << n;
    EXPECT_FALSE(needed.empty() && exported.empty());
}

}  // namespace
