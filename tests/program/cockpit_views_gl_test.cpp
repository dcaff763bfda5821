// What a pilot sees ahead: each demo kind's cockpit view in flight (or under way), the head
// level, drawn by the program on llvmpipe and saved as ahead_<folder>.png in /tmp/quorlan_shots
// (or $QUORLAN_SHOTS). The vehicle's own model is drawn over the world from the cockpit; it may
// fill the view's foot and sides, as a nose, a cowling or a sail beside the mast does, but not
// its middle column, where the way ahead and the horizon are and the data line is read above
// them. A disc of blades turning too fast to see only tints what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/scene_frame.h"
#include "shot_harness.h"
#include "vehicle/vehicle_local.h"

namespace {

// Places on the demo island, metres east and north of the grid's south-west corner.
constexpr float kOverAirfield[2] = {21000, 9300};
constexpr float kBay[2] = {13150, 5700};

// The wing and its lines swung back 40 degrees over the pilot, as full power swings them.
void swing_back(Vehicle& vehicle) {
    auto& v = static_cast<VehicleObject&>(vehicle);
    v.mass_frame->local = matrix_rotation_x(-0.7f) * v.mass_frame->local;
    v.mass_frame->scene_frame_update_transform();
    if (v.root_body) v.root_body->local = v.mass_frame->local;
}

// The frame's forward axis: its height over the horizon, as a sine.
float forward_up(const SceneFrame& f) { return f.world._32 / vec3_length({f.world._31, f.world._32, f.world._33}); }

struct Kind {
    const char* folder;
    const float* at;
    float height;                            // metres over the surface: 0 afloat
    void (*prepare)(Vehicle&) = nullptr;     // run once it is placed; the head's lag under load left out
    bool top_clear = true;                   // nothing of it stands in the top fifth of the view
};

// The kinds whose own model stands before the pilot's eye: rotors over the head, a propeller
// ahead, a gun on the foredeck, a sail beside the mast, a pilot under a wing that swings.
const Kind kKinds[] = {
    {"helicopter", kOverAirfield, 100},      {"autogyro", kOverAirfield, 150},
    {"ultralight", kOverAirfield, 150},      {"component plane", kOverAirfield, 150},
    {"trike", kOverAirfield, 150},           {"powered paraglider", kOverAirfield, 150, swing_back},
    {"boat", kBay, 0},                       {"sailing boat", kBay, 0, nullptr, false},
};

// A pixel the model changes by more than a faint tint does.
constexpr int kCovered = 48;

// The share of the pixels in [x0, x1) x [y0, y1) (fractions of the picture, top row first) that
// differ between the two pictures by more than kCovered in a channel.
float covered(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without, float x0, float x1, float y0,
              float y1) {
    const int ax = int(x0 * kShotWidth), bx = int(x1 * kShotWidth);
    const int ay = int(y0 * kShotHeight), by = int(y1 * kShotHeight);
    int n = 0, hit = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x, ++n) {
            const size_t i = (size_t(y) * kShotWidth + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(with[i + c]) - int(without[i + c])) > kCovered) {
                    ++hit;
                    break;
                }
        }
    return n ? float(hit) / float(n) : 0.0f;
}

TEST(CockpitViews, TheWayAheadShowsTheWorldNotTheVehicle) {
    ASSERT_TRUE(ShotHarness::start());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.folder);
        const std::string name = std::string("ahead_") + k.folder;
        ShotPose pose{name.c_str(), k.at[0], k.at[1], k.height, 90, 0};
        pose.vehicle = k.folder;
        pose.cockpit = true;
        pose.prepare = k.prepare;
        // The swing is set at once, not flown: its load would break the wing before the
        // picture, so the structural limits are off for it.
        if (k.prepare) pose.settings = "0\t[see_g_effect]\n0\t[check_limits]\n";
        ShotResult r;
        // A swung wing is looked at after one frame (at most 0.1 s), before it swings back.
        ASSERT_TRUE(ShotHarness::take(pose, r, k.prepare ? 1 : 8));
        auto* v = static_cast<VehicleObject*>(scene().current_vehicle);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->mass_frame, nullptr);
        // A turning rotor's disc at four phases an eighth of a turn apart: its darker sectors
        // lie an eighth of a turn apart, so one of the four finds what they cover.
        SceneFrame* disc = v->part_models[kSlotFrotor];
        const bool turning = disc && disc->enabled;
        const Matrix rest = turning ? disc->local : Matrix{};
        std::vector<std::vector<uint8_t>> with(turning ? 4 : 1);
        for (size_t phase = 0; phase < with.size(); ++phase) {
            if (turning) {
                disc->local = matrix_rotation_y(0.19634954f * float(phase)) * rest;
                v->mass_frame->scene_frame_update_transform();
            }
            ASSERT_TRUE(ShotHarness::draw_again(with[phase]));
        }
        if (turning) {
            disc->local = rest;
            v->mass_frame->scene_frame_update_transform();
        }
        // Without the vehicle: its model, and the station weapons and effects the cockpit
        // pass draws on their own. (Drawn last: the next draw would find the model unseen.)
        std::vector<uint8_t> without;
        v->mass_frame->enabled = 0;
        if (v->smoke_frame) v->smoke_frame->enabled = 0;
        const bool drawn = ShotHarness::draw_again(without);
        v->mass_frame->enabled = 1;
        if (v->smoke_frame) v->smoke_frame->enabled = 1;
        ASSERT_TRUE(drawn);
        // The way ahead, some 13 degrees either side, from the top of the view down to a little
        // under the horizon, where a nose or a cowling may begin; and the top fifth, the sky a
        // rotor turns in and the data line is read from.
        float ahead = 0, top = 0;
        for (const std::vector<uint8_t>& picture : with) {
            ASSERT_EQ(picture.size(), without.size());
            ahead = std::max(ahead, covered(picture, without, 0.35f, 0.65f, 0.0f, 0.55f));
            top = std::max(top, covered(picture, without, 0.0f, 1.0f, 0.0f, 0.2f));
        }
        std::printf("%-20s %4.1f %% of the view ahead and %4.1f %% of its top covered  %s\n", k.folder, 100 * ahead,
                    100 * top, r.picture.c_str());
        EXPECT_LT(ahead, 0.03f) << "the vehicle's own model stands in the view ahead";
        if (k.top_clear) {
            EXPECT_LT(top, 0.03f) << "the vehicle's own model covers the top of the view";
        }
        if (k.prepare) {
            EXPECT_GT(forward_up(*v->body_frame), 0.34f) << "the wing is still swung back";
            EXPECT_LT(std::fabs(forward_up(*v->view_frame)), 0.03f) << "the hanging pilot's eye keeps the horizon";
        }
    }
    ShotHarness::stop();
}

}  // namespace
