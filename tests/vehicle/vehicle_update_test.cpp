// The per-frame update: mode choice, the order of its steps, the presentation
// block, the player and deck-pass flags, which vehicles the scene takes for
// decks, the crash window, and the script's fast-forward.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "null_sound.h"
#include "support/null_neighbours.h"
#include "vehicle_fixture.h"

namespace {

std::vector<std::string> calls;

// The network session's side of the update: the records sent.
struct RecordingSession : NetSession {
    void net_send_state_record(Vehicle&, const VehicleStateRecord& record) override {
        calls.push_back("sent " + std::to_string(record.station));
    }
};

class UpdateTest : public ::testing::Test {
protected:
    FlatVehicleWorld world;
    std::unique_ptr<VehicleObject> v =
        vehicle_from_elements("body [element]\npoint [element]\n-1 [y]\n", kAirplane, 0, 1, 0);
    NeighboursScope neighbours_scope;
    RecordingSession session;

    UpdateTest() {
        calls.clear();
        neighbours().net = &session;
    }

    std::string run(bool player = false) {
        calls.clear();
        world.next_frame();
        vehicle_update(*v, player, world);
        std::string s;
        for (const std::string& c : calls) s += c + ";";
        return s;
    }
};

TEST_F(UpdateTest, ModesAndTheirOrder) {
    const int32_t records = v->replay_count;
    // The visuals of a vehicle in view move its flaps towards their step.
    v->flaps_step = 4;
    EXPECT_EQ(run(), "");
    EXPECT_GT(v->flaps_position, 0.0f);
    EXPECT_EQ(v->replay_count, records + 1);
    // The player's vehicle sends each record it makes to the session.
    v->current_vehicle_flag = true;
    v->selected_station = 2;
    world.frame.tick_ms += 1000;
    EXPECT_EQ(run(), "sent 2;");
    EXPECT_EQ(v->replay_count, records + 2);
    v->current_vehicle_flag = false;
    v->replay_active = true;
    world.frame.tick_ms += 1000;
    EXPECT_EQ(run(), "");
    EXPECT_EQ(v->replay_count, records + 2);  // no recording in replay
    v->network_player = 3;  // network-driven and in replay: remote wins, and it records
    EXPECT_EQ(run(), "");
    EXPECT_EQ(v->replay_count, records + 3);
}

TEST_F(UpdateTest, OneElementAndUnknownTypesAreNotStepped) {
    vehicle_delete_elements(*v);
    run();  // no element list: the built-in step, which finds no tree to step
    EXPECT_TRUE(v->tree_reported);
    v->type = kVehicleTypeNone;
    EXPECT_EQ(run().find("autopilot"), std::string::npos);
}

TEST_F(UpdateTest, SoundsFollowTheVisibleRange) {
    struct NoView : FlatVehicleWorld {
        float distance = 0;
        void cull_view(SceneFrame& f) override {
            f.camera_distance = distance;
            f.visible = 0;
        }
    };
    NullSoundScope sound;
    v->sounds[kSoundHorn] = v->sounds_3d[kSoundHorn] = NullSoundScope::buffer();
    NoView hidden;
    hidden.distance = 1000;  // out of view, within the visible-object range: heard
    v->horn_end_time = hidden.frame.tick_ms + 60000;
    v->flaps_step = 4;
    vehicle_update(*v, false, hidden);
    EXPECT_TRUE(NullSoundScope::playing(v->sounds[kSoundHorn]));
    EXPECT_EQ(v->flaps_position, 0.0f);  // no visuals out of view
    hidden.distance = 6000;  // beyond it: silence
    vehicle_update(*v, false, hidden);
    EXPECT_FALSE(NullSoundScope::playing(v->sounds[kSoundHorn]));
    vehicle_release_sounds(*v);
}

TEST_F(UpdateTest, PlayerAndDeckFlags) {
    run(true);
    EXPECT_TRUE(v->cockpit);
    v->has_deck = 1;
    run(true);
    EXPECT_FALSE(v->cockpit);
    v->has_deck = 0;
    v->hide_water = 1;
    v->on_water = true;
    run(false);
    EXPECT_TRUE(v->deck);
}

// The scene draws a vehicle whose face deck_alt is set, the player not aboard, before the
// planar shadows (they fall on its deck); any other casts one. Only [has_deck] makes a deck,
// from whichever file or editor line sets it; [deck_alt] is a height, set on every vehicle.
TEST(DeckVehicles, OnlyHasDeckDrawsBeforeTheShadowsFromEveryFileAndTheEditor) {
    struct Case {
        const char* what;
        std::string cfg, elements_lines, property_key, property_value;
        bool player;
        bool deck_first;  // face deck_alt set and cockpit clear
    };
    const Case cases[] = {
        {"a plane", "", "", "", "", false, false},
        {"a plane flown from its cockpit", "", "", "", "", true, false},
        {"a boat with a deck height alone", "0.12 [deck_alt]\n", "", "", "", false, false},
        {"a carrier", "1 [has_deck]\n0.5 [deck_alt]\n", "", "", "", false, true},
        {"a carrier the player drives", "1 [has_deck]\n", "", "", "", true, true},
        {"a carrier from the elements file", "", "1 [has_deck]\n", "", "", false, true},
        {"a deck height in the elements file", "", "2 [deck_alt]\n", "", "", false, false},
        {"the editor gives it a deck", "", "", "[has_deck]", "1", false, true},
        {"the editor takes its deck", "1 [has_deck]\n", "", "[has_deck]", "0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlatVehicleWorld world;
        auto v = vehicle_from_elements("body [element]\n" + c.elements_lines + "point [element]\n-1 [y]\n",
                                       kBoat, 0, 1, 0);
        vehicle_parse_cfg_text(*v, c.cfg.data(), c.cfg.size());
        if (!c.property_key.empty()) vehicle_apply_property_line(*v, c.property_key.c_str(), c.property_value.c_str());
        world.next_frame();
        vehicle_update(*v, c.player, world);
        const Vehicle& face = *v;
        EXPECT_EQ(face.deck_alt != 0 && !face.cockpit, c.deck_first);
    }
}

TEST_F(UpdateTest, CrashWindowAtMostEveryFiveSeconds) {
    v->broken = true;
    v->current_vehicle_flag = true;
    v->on_ground = true;
    int requests = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        v->on_ground = true;
        world.pending_screen_command = 0;
        run();
        if (world.pending_screen_command == kScreenCommandCrash) ++requests;
    }
    EXPECT_EQ(requests, 3);
}

TEST_F(UpdateTest, SkipToKeepsRulesOnlyAndNeverPassesTheSteps) {
    const std::string text = "engage all air\nfly heading 90\nuntil time 5\nverbal on\nland\nstay";
    mission_script_parse(v->script, text.data(), text.size(), "s");
    v->selected_station = 2;
    mission_script_skip_to(v->script, *v, world, 100000);
    EXPECT_EQ(v->script.current_step, v->script.step_count);
    EXPECT_TRUE(v->script.engage_on);
    EXPECT_FLOAT_EQ(v->script.until_time, 300);
    EXPECT_TRUE(v->script.verbal);
    EXPECT_FLOAT_EQ(v->script.origin_longitude, 7.0f);
    mission_script_parse(v->script, "disengage stay", 14, "s");
    mission_script_skip_to(v->script, *v, world, 1);
    EXPECT_EQ(v->script.current_step, 1);
    EXPECT_EQ(v->selected_station, 0);
    mission_script_skip_to(v->script, *v, world, -5);
    EXPECT_EQ(v->script.current_step, 1);
}

}  // namespace

namespace {

// The readout the HUD reads is refreshed by every frame's update, locally stepped or remote.
TEST_F(UpdateTest, ReadoutFollowsEachFrame) {
    v->autopilot_mode = 0;  // the autopilot holds nothing: the pilot's own input reaches the readout
    v->controls[kInputRoll] = 0.4f;
    v->flaps_step = 2;
    v->gear_down = false;
    v->own_slot = 5;
    run();
    const VehicleReadout& r = *v->vehicle_readout();
    EXPECT_FLOAT_EQ(r.roll_input, 0.4f);
    EXPECT_EQ(r.flaps_stage, 2);
    EXPECT_EQ(r.gear_down, 0);
    EXPECT_EQ(r.table_index, 5);
    EXPECT_EQ(r.type, kAirplane);
    EXPECT_STREQ(r.vehicle_name, v->name);
    EXPECT_EQ(r.player_id, 0);
    EXPECT_STREQ(r.player_name, "");
    EXPECT_EQ(vec3_length(r.position - v->mass_frame->scene_frame_pos()), 0.0f);
    EXPECT_FLOAT_EQ(r.g_effect_load, v->filtered_loads[4]);

    v->network_player = 7;
    std::snprintf(v->network_player_name, sizeof v->network_player_name, "%s", "far pilot");
    v->gear_down = true;
    run();
    EXPECT_EQ(r.player_id, 7);
    EXPECT_STREQ(r.player_name, "far pilot");
    EXPECT_EQ(r.gear_down, 1);
}

}  // namespace
