// The running program as the network session reaches it: what a peer is told
// to load, and what a session's start and a kill report do to the program.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/faces/land.h"
#include "app/map_places.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/speech_voice.h"
#include "app/vehicle_table.h"
#include "network/network.h"
#include "platform/speech_local.h"
#include "program/network_world.h"
#include "support/null_neighbours.h"
#include "vehicle/vehicle_local.h"

namespace {

// A peer loads a vehicle by the name it is sent: a skinned vehicle keeps its skin.
TEST(NetworkWorld, AVehicleIsDescribedByTheNameThatLoadsItWithItsSkin) {
    const struct {
        const char* loaded;
        const char* sent;
    } cases[] = {{"plane", "plane"}, {"plane#red", "plane#red"}};
    for (const auto& c : cases) {
        VehicleObject v;
        ASSERT_TRUE(vehicle_set_name(v, c.loaded));
        RecordVehicle out{};
        program_net_world().net_world_describe(v, out);
        EXPECT_STREQ(out.load_name, c.sent) << c.loaded;
    }
}

// Hosted or joined, a session shares the host's weather: no forecast drifts it apart.
TEST(NetworkWorld, ASessionsStartSwitchesTheForecastOff) {
    App& a = app();
    const uint8_t saved = a.use_forecast;
    a.use_forecast = 1;
    program_net_world().net_world_session_started();
    EXPECT_EQ(a.use_forecast, 0);
    a.use_forecast = saved;
}

TEST(NetworkWorld, ALineToSpeakReachesTheProgramsVoice) {
    auto synth = std::make_unique<NullSpeechSynth>();
    NullSpeechSynth* null = synth.get();
    SpeechVoice& voice = speech_voice();
    voice.init_speech_with(nullptr, std::move(synth));
    ASSERT_TRUE(voice.speech_available);
    program_net_world().net_world_speak("Congratulations, you have killed [bravo]");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (null->texts().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(null->texts(), (std::vector<std::string>{"Congratulations, you have killed [bravo]"}));
    voice.release_speech();
}

// A scenery from 10 to 11 degrees east and 50 to 51 north.
struct BoxLand : Land {
    bool land_map_places(MapPlaces& out) const override {
        out.scenery = true;
        out.west = 10, out.east = 11, out.south = 50, out.north = 51;
        return true;
    }
};

// A place a peer sends is taken in the scenery and within half a degree of it.
TEST(NetworkWorld, APeersPlaceIsTakenOnlyInOrNearTheScenery) {
    NeighboursScope scope;
    BoxLand land;
    neighbours().land = &land;
    const struct {
        float longitude, latitude;
        bool taken;
    } cases[] = {{10.5f, 50.5f, true}, {9.6f, 51.4f, true}, {9.4f, 50.5f, false},
                 {10.5f, 51.6f, false}, {150.0f, -30.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(program_net_world().net_world_place_ok(c.longitude, c.latitude), c.taken)
            << c.longitude << " " << c.latitude;
}

// A vehicle list replaces the vehicles of other programs; this program's own stay.
TEST(NetworkWorld, AVehicleListKeepsTheVehiclesThisProgramDrives) {
    Scene& s = scene();
    const struct {
        const char* name;
        uint32_t owner;
    } vehicles[] = {{"peer", 2}, {"own", 0}, {"other", 3}, {"towed", 0}};
    for (const auto& v : vehicles) {
        auto* o = new VehicleObject;
        std::snprintf(o->name, sizeof o->name, "%s", v.name);
        o->net_player = v.owner;
        s.vehicles[s.vehicle_count++] = o;
    }
    program_net_world().net_world_clear_others();
    ASSERT_EQ(s.vehicle_count, 2);
    for (int i = 0; i < s.vehicle_count; ++i) EXPECT_EQ(s.vehicles[i]->net_player, 0u);
    scene_remove_all_vehicles(s);
}

}  // namespace
