// The weapon file: one table of files and what they leave in the weapon (the
// kind, the defaults that depend on it, the rest orientation's convention),
// bad words and values, and a load that builds the mount's frames.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "objects/objects_fixture.h"
#include "objects/objects_local.h"
#include "objects/weapons_local.h"

namespace {

using WeaponFileTest = ObjectsTest;

WeaponMount parsed(const std::string& text) {
    WeaponMount w;
    weapon_file_parse(w, text.data(), text.size());
    return w;
}

TEST_F(WeaponFileTest, FilesSetKindRoundsReloadGroupDamageIntervalAndRestConvention) {
    const float rocket_damage = 5 * std::pow(10.0f, 0.3333f);
    const struct {
        const char* text;
        bool gun, bomb;
        int32_t max_rounds;
        float reload;
        int32_t group;
        float damage;
        int32_t interval_ms;
        bool legacy;
    } cases[] = {
        {"10 [salvo_rate]", true, true, 500, 0.2f, -1, 1.0f, 100, true},
        {"300 [launch_vel]", false, false, 1, 1.0f, 0, rocket_damage, 1, true},
        {"10 [salvo_rate] 400 [launch_vel]", true, false, 500, 0.2f, -1, 1.0f, 100, true},
        {"", false, true, 1, 1.0f, 0, rocket_damage, 1, true},
        {"1 [weapon_guided]", false, false, 1, 1.0f, 0, rocket_damage, 1, true},
        {"0 [damage]", false, true, 1, 1.0f, 0, rocket_damage, 1, false},
        {"1 [reflect]", false, true, 1, 1.0f, 0, rocket_damage, 1, false},
        {"2 [scale]", false, true, 1, 1.0f, 0, rocket_damage, 1, true},
        {"125 [MASS]", false, true, 1, 1.0f, 0, 5 * std::pow(125.0f, 0.3333f), 1, true},
        {"10 [salvo_rate] 0 [fixed_rotation]", true, true, 500, 0.2f, 0, 1.0f, 100, true},
        {"10 [salvo_rate] 3 [weapon_group] 7 [max_rounds] 0.5 [reload_time]", true, true, 7, 0.5f, 3, 1.0f, 100, false},
        // Repeats: the last wins.
        {"4 [salvo_rate] 20 [salvo_rate]", true, true, 500, 0.2f, -1, 1.0f, 50, true},
        // Words that are no numbers count 0; non-finite ones leave the field as it was.
        {"abc [salvo_rate]", false, true, 1, 1.0f, 0, rocket_damage, 1, true},
        {"nan [mass] inf [launch_vel]", false, true, 1, 1.0f, 0, rocket_damage, 1, true},
        // The mass as read gives the damage, below 1 too (raised only at load); a negative one is refused.
        {"0.001 [mass]", false, true, 1, 1.0f, 0, 5 * std::pow(0.001f, 0.3333f), 1, true},
        {"-8 [mass]", false, true, 1, 1.0f, 0, rocket_damage, 1, true},
        // A negative damage is refused too: the default stands.
        {"-7 [damage]", false, true, 1, 1.0f, 0, rocket_damage, 1, false},
        {"3 [damage] -7 [damage]", false, true, 1, 1.0f, 0, 3.0f, 1, false},
        // Rates at the ends of the range keep a whole, positive interval.
        {"1e-9 [salvo_rate]", true, true, 500, 0.2f, -1, 1.0f, 3600000, true},
        {"1e9 [salvo_rate]", true, true, 500, 0.2f, -1, 1.0f, 1, true},
        // A cut-off file keeps what it read.
        {"10 [salvo_rate] 5", true, true, 500, 0.2f, -1, 1.0f, 100, true},
        {"3e10 [max_rounds]", false, true, 1, 1.0f, 0, rocket_damage, 1, false},
    };
    // A gun without a launch speed carries the bomb flag as well; the gun's rules come first.
    for (const auto& c : cases) {
        const WeaponMount w = parsed(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(w.gun, c.gun);
        EXPECT_EQ(w.bomb, c.bomb);
        EXPECT_EQ(w.max_rounds, c.max_rounds);
        EXPECT_FLOAT_EQ(w.reload_time, c.reload);
        EXPECT_EQ(w.weapon_group, c.group);
        EXPECT_NEAR(w.damage, c.damage, 1e-3f);
        EXPECT_EQ(weapon_round_interval_ms(w.salvo_rate), c.interval_ms);
        EXPECT_EQ(w.legacy_orientation != 0, c.legacy);
    }
}

TEST_F(WeaponFileTest, LongWordsAreCutAndTheBumpNameBounded) {
    const std::string long_word(300, 'a');
    const WeaponMount w = parsed(long_word + ".dds [bump_name] " + long_word + " [mass] 3 [cd0]");
    EXPECT_EQ(std::strlen(w.bump_name), size_t(kBumpNameSize - 1));
    EXPECT_FLOAT_EQ(w.cd0, 3.0f);
    EXPECT_NE(log_text().find("cut"), std::string::npos);
}

TEST_F(WeaponFileTest, LoadBuildsTheChainOrRefusesWithOneLine) {
    std::filesystem::create_directories("weapons/gun");
    write_file("weapons/gun/weapon.cfg", "10 [salvo_rate] 400 [launch_vel] 2 [barrel_y] 1 [launch_z]\n");
    std::filesystem::create_directories("weapons/empty");
    SceneFrame parent;
    const struct {
        const char* name;
        SceneFrame* parent;
        bool loads;
    } cases[] = {{"gun", &parent, true}, {"gun", nullptr, false}, {"empty", &parent, false},
                 {"..", &parent, false}, {"missing", &parent, false}};
    for (const auto& c : cases) {
        WeaponMount w;
        std::snprintf(w.name, sizeof w.name, "%s", c.name);
        EXPECT_EQ(w.weapon_load(c.parent), c.loads) << c.name;
        if (!c.loads) {
            EXPECT_EQ(w.base_frame, nullptr) << c.name << ": nothing made";
            continue;
        }
        ASSERT_TRUE(w.base_frame && w.turret_frame && w.barrel_frame && w.shell_frame);
        EXPECT_EQ(w.base_frame->parent, &parent);
        EXPECT_STREQ(w.barrel_frame->name, "barrel");
        EXPECT_FLOAT_EQ(w.barrel_frame->local._42, 2.0f);
        ASSERT_NE(w.spray, nullptr);
        EXPECT_EQ(w.spray->round_interval, 100);
        EXPECT_EQ(w.spray->kind, kSprinkleRounds);
    }
    EXPECT_NE(log_text().find("Failed to load weapons\\empty\\weapon.cfg"), std::string::npos);
    EXPECT_EQ(parent.child_count, 0) << "a released weapon leaves nothing under its parent";
}

}  // namespace
