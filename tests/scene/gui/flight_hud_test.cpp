// The in-flight layer list: each step of every layer in the order the layers
// were added, a layer added twice drawn once, and the list's capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"

namespace {

// A layer that writes down each step it is asked to draw.
struct RecordingLayer : FlightHud {
    // Layers of one test share a log, so it records the order between layers as well as within
    // one. It is held by reference and has to outlive them.
    RecordingLayer(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void hud_draw_engine_gauge() override { log.push_back(name + " gauge"); }
    void status_line_draw(GuiWindow&) override { log.push_back(name + " status"); }
    void hud_draw_navaid_markers() override { log.push_back(name + " markers"); }
    std::vector<std::string>& log;
    std::string name;
};

// The layer list outlives each test and holds pointers to layers that are locals of the test body.
// Clearing on both sides keeps a later test from drawing through a dead one.
struct FlightHudList : testing::Test {
    void SetUp() override { clear_flight_hud_layers(); }
    void TearDown() override { clear_flight_hud_layers(); }
    std::vector<std::string> log;
};

TEST_F(FlightHudList, EachStepDrawsEveryLayerInTheOrderAddedOnce) {
    RecordingLayer cockpit(log, "cockpit"), screens(log, "screens");
    GuiWindow root;
    flight_hud().status_line_draw(root);
    EXPECT_TRUE(log.empty()) << "an empty list draws nothing";

    EXPECT_TRUE(add_flight_hud_layer(&cockpit));
    EXPECT_TRUE(add_flight_hud_layer(&screens));
    // Adding a known layer reports success but leaves the count at 2.
    EXPECT_TRUE(add_flight_hud_layer(&cockpit)) << "wired again: it keeps its place";
    ASSERT_EQ(flight_hud_layer_count(), 2);
    FlightHud& hud = flight_hud();
    hud.hud_draw_engine_gauge();
    hud.status_line_draw(root);
    hud.hud_draw_navaid_markers();
    hud.hud_draw_replay_bar();  // neither draws one
    EXPECT_EQ(log, (std::vector<std::string>{"cockpit gauge", "screens gauge", "cockpit status", "screens status",
                                             "cockpit markers", "screens markers"}));
}

TEST_F(FlightHudList, NullAndALayerPastTheCapacityAreLeftOut) {
    EXPECT_FALSE(add_flight_hud_layer(nullptr));
    std::vector<RecordingLayer> layers;
    // The list keeps the addresses of these elements, so the vector must not reallocate while it
    // grows.
    layers.reserve(kFlightHudLayers + 1);
    // The <= makes one layer more than the list can hold.
    for (int i = 0; i <= kFlightHudLayers; ++i) layers.emplace_back(log, "layer");
    for (int i = 0; i < kFlightHudLayers; ++i) EXPECT_TRUE(add_flight_hud_layer(&layers[i]));
    EXPECT_FALSE(add_flight_hud_layer(&layers[kFlightHudLayers]));
    EXPECT_EQ(flight_hud_layer_count(), kFlightHudLayers);
    // An index at or past the count gives null, here with a full list and below with an empty one.
    EXPECT_EQ(flight_hud_layer(kFlightHudLayers), nullptr);
    clear_flight_hud_layers();
    EXPECT_EQ(flight_hud_layer_count(), 0);
    EXPECT_EQ(flight_hud_layer(0), nullptr);
}

}  // namespace
