// The running program as the network session reaches it: what a peer is told
// to load, and what a session's start and a kill report do to the program.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/d3d_app.h"
#include "app/speech_voice.h"
#include "network/network.h"
#include "platform/speech_local.h"
#include "program/network_world.h"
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
    D3DApp& a = app();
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

}  // namespace
