// Animal flocks with the built-in behaviour: their file, where they start,
// the box about the viewer, removal by kind, night, pauses with a call and
// loitering, over a flat ground and a sea of the test's choosing.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/sound_system.h"
#include "objects/animal_fixture.h"
#include "objects/animal_local.h"
#include "objects/objects.h"
#include "platform/files.h"
#include "scene/skin_node.h"

namespace {

// ---- animal.cfg ----

struct FileCase {
    const char* label;
    const char* cfg;  // null: no file
    uint8_t ground, under_water, night;
    float fps, min_alt, max_alt, rmin, rmax, max_vel;
};

TEST_F(AnimalTest, FileSetsTheValuesAndTheKindFollowsTheAltitudes) {
    const std::string long_word(300, '7');
    const std::string garbage = long_word + " [fps] abc [min_vel] nan [rmax] inf [rmin] 1e30 [max_vel] 0x10 [max_alt]";
    const FileCase cases[] = {
        {"walker", "0 [min_alt] 0 [MAX_ALT]", 1, 0, 1, 1, 0, 0, 10, 100, 5},
        {"swimmer", "-5 [min_alt]\n-20 [max_alt]\n2 [fps]", 0, 1, 1, 2, -5, -20, 10, 100, 5},
        {"flyer", "20 [min_alt] 120 [max_alt] 30 [rmin] 400 [rmax]", 0, 0, 1, 1, 20, 120, 30, 400, 5},
        {"one below", "-5 [min_alt] 3 [max_alt]", 0, 0, 1, 1, -5, 3, 10, 100, 5},
        {"night", "0 [NIGHT]", 0, 0, 0, 1, 75, 75, 10, 100, 5},
        {"missing", nullptr, 0, 0, 1, 1, 75, 75, 10, 100, 5},
        {"garbage", garbage.c_str(), 0, 0, 1, 1, 75, 0, 10, 100, 1e30f},
        {"narrow box", "0 [rmax] -4 [rmin] 3 [unknown]", 0, 0, 1, 1, 75, 75, 0, kAnimalMinRmax, 5},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = std::string("kind_") + std::to_string(&c - cases);
        auto f = load(name.c_str(), c.cfg);
        EXPECT_EQ(f->ground, c.ground);
        EXPECT_EQ(f->under_water, c.under_water);
        EXPECT_EQ(f->night, c.night);
        EXPECT_FLOAT_EQ(f->fps, c.fps);
        EXPECT_FLOAT_EQ(f->min_alt, c.min_alt);
        EXPECT_FLOAT_EQ(f->max_alt, c.max_alt);
        EXPECT_FLOAT_EQ(f->rmin, c.rmin);
        EXPECT_FLOAT_EQ(f->rmax, c.rmax);
        EXPECT_FLOAT_EQ(f->max_vel, c.max_vel);
        EXPECT_FALSE(f->remove);
    }
    // The non-finite values are each named once.
    EXPECT_NE(log_text().find("[fps] 7777"), std::string::npos);
    EXPECT_NE(log_text().find("[rmax] nan"), std::string::npos);
    EXPECT_NE(log_text().find("[rmin] inf"), std::string::npos);
}

TEST_F(AnimalTest, WithoutTopSpeedTheFlapRateIsTheFramesPerSecond) {
    auto still = load("still", "0 [max_vel] 0 [min_vel] 6 [fps]");
    EXPECT_FLOAT_EQ(still->flap_rate, 6);
    auto moving = load("moving", "4 [min_vel] 8 [max_vel] 6 [fps]");
    EXPECT_FLOAT_EQ(moving->flap_rate, std::fabs(moving->speed / 8) * 6);
}

// ---- Where a flock starts ----

TEST_F(AnimalTest, StartsWithinTheBoxAboveGroundOrBelowTheSea) {
    fixture_surface().ground = 30;
    auto bird = load("bird", "20 [min_alt] 40 [max_alt] 200 [rmax]");
    const Vec3 b = where(*bird);
    EXPECT_LE(std::fabs(b.x), 100);
    EXPECT_LE(std::fabs(b.z), 100);
    EXPECT_NEAR(b.y, 30 + bird->target_altitude, 1e-3f);
    EXPECT_GE(bird->target_altitude, 20);
    EXPECT_LE(bird->target_altitude, 40);

    // The swimmer's depth is taken from the sea level, whatever the ground.
    scene_proxy().fog_sea = 10;
    auto fish = load("fish", "-5 [min_alt] -20 [max_alt] 200 [rmax]");
    const Vec3 f = where(*fish);
    EXPECT_LE(std::fabs(f.x), 10);
    EXPECT_LE(std::fabs(f.z), 10);
    EXPECT_GE(f.y, -20);
    EXPECT_LE(f.y, -5);
}

// ---- The built-in behaviour ----

// A flock more than rmax from the viewer in x or z comes back 2 rmax away, x tested first.
TEST_F(AnimalTest, StrayingPastTheBoxWrapsToTheOtherSide) {
    struct Case {
        Vec3 offset;  // animal minus viewer
        Vec3 moved;   // the wrap's move
    };
    const Case cases[] = {
        {{101, 0, 0}, {-200, 0, 0}}, {{-101, 0, 0}, {200, 0, 0}}, {{0, 0, 101}, {0, 0, -200}},
        {{0, 0, -101}, {0, 0, 200}}, {{-150, 0, 120}, {200, 0, -200}}, {{99, 0, -99}, {0, 0, 0}},
    };
    auto f = load("crow", "10 [min_alt] 10 [max_alt] 0 [min_vel] 0 [max_vel] 100 [rmax] 0 [homing_constant]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x + 1000 * c.offset.z);
        f->heading = 0;
        put(*f, {c.offset.x, 10, c.offset.z});
        f->animal_update();
        const Vec3 at = where(*f);
        EXPECT_NEAR(at.x, c.offset.x + c.moved.x, 0.5f);
        EXPECT_NEAR(at.z, c.offset.z + c.moved.z, 0.5f);
        EXPECT_FALSE(f->remove);
    }
}

TEST_F(AnimalTest, AViewerFiveBoxesAboveRemovesTheFlock) {
    auto f = load("crow", "10 [min_alt] 10 [max_alt] 100 [rmax]");
    put(*f, {0, 10, 0});
    place_camera({0, 10 + 499, 0}, 0);
    f->animal_update();
    EXPECT_FALSE(f->remove);
    place_camera({0, 10 + 501, 0}, 0);
    f->animal_update();
    EXPECT_TRUE(f->remove);
}

// Removal by kind where the ground and the sea lie, and the levels kept where it lives.
TEST_F(AnimalTest, EachKindLeavesWhereItCannotLive) {
    struct Case {
        const char* label;
        const char* cfg;
        float ground, sea;
        bool removed;
    };
    const Case cases[] = {
        {"walker on land", "0 [min_alt] 0 [max_alt]", 2, 0, false},
        {"walker on sea", "0 [min_alt] 0 [max_alt]", -2, 0, true},
        {"swimmer in deep water", "-5 [min_alt] -20 [max_alt]", -50, 0, false},
        {"swimmer in shallows", "-5 [min_alt] -20 [max_alt]", -4, 0, true},
        {"flyer over the sea", "20 [min_alt] 40 [max_alt]", -50, 0, false},
        {"flyer sinking below the sea", "-30 [min_alt] 10 [max_alt]", -50, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixture_surface().ground = c.ground;
        fixture_surface().sea = c.sea;
        auto f = load("kind", c.cfg);
        f->animal_update();
        EXPECT_EQ(f->remove != 0, c.removed);
    }
}

TEST_F(AnimalTest, WalkerKeepsToTheGroundAndSwimmerToItsLevel) {
    fixture_surface().ground = 3;
    auto sheep = load("sheep", "0 [min_alt] 0 [max_alt] 1 [min_vel] 1 [max_vel]");
    put(*sheep, {5, 7, 5});
    sheep->animal_update();
    EXPECT_NEAR(where(*sheep).y, 3, 1e-4f);

    // Over a floor 8 m down the swimmer's level is 5 m above it, not its chosen depth.
    fixture_surface().ground = -8;
    fixture_surface().sea = 0;
    auto fish = load("fish", "-5 [min_alt] -20 [max_alt] 0 [min_vel] 0 [max_vel]");
    fish->animal_update();
    EXPECT_FLOAT_EQ(fish->level, -3);
    EXPECT_FALSE(fish->remove);
    // A zero step (no speed, at its level) is no step, not a NaN.
    put(*fish, {0, -3, 0});
    fish->animal_update();
    EXPECT_TRUE(std::isfinite(where(*fish).y));
    EXPECT_NEAR(where(*fish).y, -3, 1e-4f);
}

TEST_F(AnimalTest, ADayFlockLeavesAtTheFirstStraightFrameOfTheNight) {
    auto f = load("sheep", "0 [min_alt] 0 [max_alt] 0 [night] 0 [homing_constant]");
    f->animal_update();
    EXPECT_FALSE(f->remove);
    scene_proxy().night = 1;
    // While it turns it stays.
    f->turn_rate = 1;
    f->animal_update();
    EXPECT_FALSE(f->remove);
    f->turn_rate = 0;
    f->animal_update();
    EXPECT_TRUE(f->remove);

    auto owl = load("owl", "10 [min_alt] 10 [max_alt]");
    for (int i = 0; i < 10; ++i) owl->animal_update();
    EXPECT_FALSE(owl->remove);
}

class SkinnedAnimalTest : public AnimalTest {
protected:
    void SetUp() override {
        AnimalTest::SetUp();
        start_null_sound();
        write_cfg("crow", "10 [min_alt] 10 [max_alt] 2 [fps] 4 [min_vel] 8 [max_vel] 100 [rmax] 20 [rmin] "
                          "2 [change_time] 0 [loiter_prob] 10 [min_angle_flap] 0 [homing_constant]");
        write_file("animals/crow/animal_s.x", skinned_model());
        write_file("animals/crow/animal.wav", wave_bytes(200));
    }
    // The model set a table entry plays.
    static uint32_t model_set(const Flock& f, const char* name) {
        uint32_t index = 99;
        EXPECT_TRUE(f.skin_node->skin_node_find_set(name, index));
        return index;
    }
};

TEST_F(SkinnedAnimalTest, BuiltInTableTakesWalkPauseAndLoiterByName) {
    auto f = std::make_unique<Flock>();
    ASSERT_TRUE(f->animal_load("crow"));
    ASSERT_TRUE(f->skinned);
    ASSERT_TRUE(f->call);
    EXPECT_EQ(f->set_count, 3);
    EXPECT_EQ(uint32_t(f->sets[kAnimalSetWalk].set), model_set(*f, "walk"));
    EXPECT_EQ(uint32_t(f->sets[kAnimalSetPause].set), model_set(*f, "pause"));
    EXPECT_EQ(uint32_t(f->sets[kAnimalSetLoiter].set), model_set(*f, "loiter"));
    EXPECT_NEAR(f->sets[kAnimalSetWalk].period, 1, 1e-4f);
    EXPECT_NEAR(f->sets[kAnimalSetPause].period, 2, 1e-4f);
    EXPECT_NEAR(f->sets[kAnimalSetLoiter].period, 3, 1e-4f);
    EXPECT_EQ(f->current_set, kAnimalSetWalk);
    // An index past the filled entries plays entry 0.
    EXPECT_EQ(f->animal_valid_set(7), 0);
    EXPECT_EQ(f->animal_valid_set(-1), 0);
}

// Near the viewer the crow pauses on set 1 and calls, at most once per change_time.
TEST_F(SkinnedAnimalTest, PausesWithACallAtMostOncePerChangeTime) {
    auto f = std::make_unique<Flock>();
    ASSERT_TRUE(f->animal_load("crow"));
    SceneProxy& p = scene_proxy();
    std::vector<uint32_t> call_ticks;
    for (int i = 0; i < 200; ++i) {  // ten seconds
        put(*f, {5, 10, 5});
        place_camera({0, 10, 0}, 0);
        f->animal_update();
        if (called(*f)) {
            call_ticks.push_back(p.tick);
            EXPECT_EQ(f->current_set, kAnimalSetPause);
            EXPECT_EQ(f->speed, 0);
        }
        p.tick += 50;
    }
    ASSERT_GE(call_ticks.size(), 3u);
    EXPECT_LE(call_ticks.size(), 5u);
    for (size_t i = 1; i < call_ticks.size(); ++i) EXPECT_GT(call_ticks[i] - call_ticks[i - 1], 2000u);

    // The viewer under the water hears nothing of a bird above it.
    p.camera_above_water = 0;
    p.tick += 5000;
    put(*f, {5, 10, 5});
    f->animal_update();
    EXPECT_FALSE(called(*f));
}

// A loiter plays set 2 for one period, then the crow cruises on set 0 again.
TEST_F(SkinnedAnimalTest, LoitersOnSetTwoForOnePeriod) {
    auto f = std::make_unique<Flock>();
    ASSERT_TRUE(f->animal_load("crow"));
    place_camera({0, 10, -90}, 0);  // out of call range
    f->loiter_prob = 1;
    f->change_timer = f->change_time;
    put(*f, {0, 10, 0});
    f->animal_update();
    ASSERT_EQ(f->current_set, kAnimalSetLoiter);
    EXPECT_EQ(f->speed, 0);
    EXPECT_FLOAT_EQ(f->flap_rate, 1);  // half of 2 fps
    f->loiter_prob = 0;
    // Three seconds of loitering at one unit a second.
    int frames = 0;
    while (f->current_set == kAnimalSetLoiter && frames < 200) {
        put(*f, {0, 10, 0});
        f->animal_update();
        ++frames;
    }
    EXPECT_EQ(f->current_set, kAnimalSetWalk);
    EXPECT_NEAR(frames * 0.05f, 3.0f, 0.11f);
    // The cruise is chosen afresh at once.
    EXPECT_GE(f->speed, 4);
    EXPECT_EQ(f->change_timer, 0);
}

// ---- Names, models and the subsystem ----

TEST_F(AnimalTest, ARefusedNameLoadsNothingAndAsksToGo) {
    const std::string long_name(300, 'a');
    for (const char* name : {"..", "a/b", "a\\b", "", long_name.c_str()}) {
        SCOPED_TRACE(name);
        app().log.clear();
        Flock f;
        EXPECT_FALSE(f.animal_load(name));
        EXPECT_TRUE(f.remove);
        EXPECT_EQ(f.frame, nullptr);
        EXPECT_NE(log_text().find("Animal name refused"), std::string::npos);
    }
}

TEST_F(AnimalTest, MissingOrCorruptModelsLeaveAFlockThatStillMoves) {
    write_cfg("broken", "10 [min_alt] 10 [max_alt] 5 [min_vel] 5 [max_vel]");
    write_file("animals/broken/animal1.x", "xof 0302txt 0032\nMesh { 3; garbage");
    Flock f;
    EXPECT_FALSE(f.animal_load("broken"));
    EXPECT_FALSE(f.morph);
    ASSERT_TRUE(f.frame);
    const Vec3 before = where(f);
    for (int i = 0; i < 5; ++i) f.animal_update();
    EXPECT_GT(std::fabs(where(f).z - before.z) + std::fabs(where(f).x - before.x), 0.1f);
    EXPECT_FALSE(f.remove);
}

TEST_F(AnimalTest, TheFaunaMakesALoadedFlock) {
    write_cfg("gull", "20 [min_alt] 20 [max_alt]");
    std::unique_ptr<Animal> a(animal_fauna().fauna_create_flock("gull"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->frame);
    EXPECT_FLOAT_EQ(static_cast<Flock*>(a.get())->min_alt, 20);
}

}  // namespace
