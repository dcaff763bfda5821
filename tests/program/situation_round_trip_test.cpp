// A situation saved from the program's own vehicles, loaded into a fresh
// scene and saved again gives the same file byte for byte, with the live
// values the same: a balloon, a submarine, a boat, an airplane on a script,
// a glider on an aerial tow, an anchored boat, private waypoints and tuned
// radios; in the cockpit, the chase and the padlock view, and again with no
// player vehicle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/vehicle_situation.h"
#include "app/vehicle_table.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "screens/screens.h"
#include "screens/situation_world.h"
#include "support/temp_folder.h"

namespace {

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

VehicleSituation state_of(int i) {
    VehicleSituation st;
    EXPECT_TRUE(scene().vehicles[i]->vehicle_controls().vehicle_situation(st, false));
    return st;
}

// By the folder the vehicle loaded from.
int index_of(const char* name) {
    for (int i = 0; i < scene().vehicle_count; ++i)
        if (std::string(state_of(i).load_name) == name) return i;
    return -1;
}

void apply(int i, const VehicleSituation& st) {
    VehicleSituation copy = st;
    EXPECT_TRUE(scene().vehicles[i]->vehicle_controls().vehicle_situation(copy, true));
}

// Each vehicle's place and state as the next save would write them.
struct Live {
    std::string name;
    Vec3 at;
    VehicleSituation state;
};

std::vector<Live> live_values() {
    std::vector<Live> out;
    Scene& s = scene();
    for (int i = 0; i < s.vehicle_count; ++i) {
        Vehicle& v = *s.vehicles[i];
        const VehicleSituation st = state_of(i);
        out.push_back({st.load_name, v.vehicle_position_frame()->scene_frame_pos(), st});
    }
    return out;
}

}  // namespace

TEST(SituationRoundTrip, TheProgramsVehiclesSaveLoadAndSaveToTheSameFile) {
    TempFolder world("quorlan_situation_round_trip_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    Scene& s = scene();
    // Over the bay south of the airfield, in the jet.
    scene_proxy_start_free_flight(s, 7.09f, 44.88f, 400, 1.57f, "jet");
    ASSERT_NE(s.current_vehicle, nullptr);
    app().front_end = 0;
    for (const char* name : {"balloon", "submarine", "boat", "ultralight", "glider"})
        ASSERT_TRUE(scene_add_vehicle(s, name)) << name;
    const Vec3 base = s.current_vehicle->vehicle_position_frame()->scene_frame_pos();
    for (int i = 1; i < s.vehicle_count; ++i) {
        SceneFrame* f = s.vehicles[i]->vehicle_position_frame();
        f->scene_frame_set_position(base.x + 60.0f * float(i), base.y - 20.0f * float(i), base.z + 35.0f);
        f->scene_frame_update_transform();
    }
    const int jet = index_of("jet"), balloon = index_of("balloon"), boat = index_of("boat"),
              ultralight = index_of("ultralight"), glider = index_of("glider"), submarine = index_of("submarine");
    ASSERT_TRUE(jet >= 0 && balloon >= 0 && boat >= 0 && ultralight >= 0 && glider >= 0 && submarine >= 0);

    VehicleSituation st = state_of(jet);
    std::snprintf(st.follows, sizeof st.follows, "patrol.txt");
    st.velocity = 120;
    st.heading = 1.2f;
    st.flaps_stage = 1;
    apply(jet, st);
    st = state_of(balloon);
    st.temperature = 95;
    st.ballast = 0.6f;
    st.heading = 1.0f;
    apply(balloon, st);
    st = state_of(submarine);
    st.ballast = 0.3f;
    st.engine = true;
    apply(submarine, st);
    st = state_of(boat);
    st.tow = SituationTow::anchor;
    apply(boat, st);
    st = state_of(glider);
    st.tow = SituationTow::aerial;
    st.tow_vehicle = ultralight;
    st.tow_length = 40;
    apply(glider, st);
    s.vehicles[ultralight]->waypoints.count = 3;
    for (int k = 0; k < 3; ++k) {
        s.vehicles[ultralight]->waypoints.longitude[k] = 7.1f + 0.01f * float(k);
        s.vehicles[ultralight]->waypoints.latitude[k] = 44.9f;
        s.vehicles[ultralight]->waypoints.altitude[k] = 300.0f + 50.0f * float(k);
    }
    // The first navaid the jet's panel takes, on whichever radio takes it.
    int tuned = -1, radio = 1;
    for (int i = 0; i < 256 && tuned < 0; ++i)
        for (radio = 1; radio <= 3 && tuned < 0; ++radio)
            if (scene_proxy_tune_navaid(i, radio)) tuned = i;
    --radio;
    ASSERT_GE(tuned, 0) << "the jet's panel takes no navaid of the demo";

    // Positions are kept as single-precision degrees: a first load moves each
    // vehicle onto that grid (a fraction of a metre), and an anchor dropped
    // again takes its cable from the ground under the new place.
    ASSERT_TRUE(situation_save("settle.txt", "round trip"));
    ASSERT_TRUE(situation_load(situation_world(), "settle.txt"));

    // In the jet's cockpit, chasing it, in its padlock view, and with no player vehicle.
    for (const int view : {0, 1, 2, -1}) {
        SCOPED_TRACE(view < 0 ? "no player vehicle" : "in the jet, view " + std::to_string(view));
        const bool seated = view >= 0;
        scene_leave_current_vehicle(s, false);
        if (seated) scene_set_current_vehicle(s, index_of("jet"), view);
        ASSERT_TRUE(situation_save("first.txt", "round trip"));
        if (seated) {
            EXPECT_NE(file_text("first.txt").find("[nav" + std::to_string(radio) + "]"), std::string::npos);
        }
        const std::vector<Live> before = live_values();
        // What was applied is what a save right after a load writes.
        EXPECT_NEAR(before[size_t(index_of("jet"))].state.heading, 1.2f, 1e-3f);
        EXPECT_NEAR(before[size_t(index_of("balloon"))].state.heading, 1.0f, 1e-3f);
        ASSERT_TRUE(situation_load(situation_world(), "first.txt"));
        ASSERT_EQ(s.vehicle_count, int(before.size()));
        EXPECT_EQ(s.current_vehicle != nullptr, seated);
        EXPECT_EQ(s.parent != nullptr, view == 0);
        EXPECT_EQ(s.in_chase_view(), view == 1);
        EXPECT_EQ(s.in_padlock_view(), view == 2);
        const std::vector<Live> after = live_values();
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].name);
            EXPECT_EQ(after[i].name, before[i].name);
            EXPECT_LT(vec3_length(after[i].at - before[i].at), 0.01f);
            EXPECT_STREQ(after[i].state.follows, before[i].state.follows);
            EXPECT_EQ(after[i].state.tow, before[i].state.tow);
            EXPECT_EQ(after[i].state.tow_vehicle, before[i].state.tow_vehicle);
            EXPECT_NEAR(after[i].state.heading, before[i].state.heading, 1e-3f);
            EXPECT_NEAR(after[i].state.temperature, before[i].state.temperature, 0.01f);
            EXPECT_NEAR(after[i].state.ballast, before[i].state.ballast, 0.01f);
        }
        EXPECT_EQ(s.vehicles[index_of("ultralight")]->waypoints.count, 3);
        int navaid = -1;
        if (seated) {
            EXPECT_TRUE(scene_proxy_tuned_navaid(navaid, radio) && navaid == tuned) << navaid;
        }
        ASSERT_TRUE(situation_save("second.txt", "round trip"));
        EXPECT_EQ(file_text("first.txt"), file_text("second.txt"));
    }
    s.scene_shutdown();
}
