// The built-in steps of the demo vehicles, one frame at a time: what the canopy
// of a para wing and the thrust sound of the flow-driven kinds follow.
#include <cmath>
#include <string>

#include "demo_vehicles.h"
#include "null_sound.h"
#include "vehicle/vehicle_local.h"

namespace {

// The canopy stays open on the canopy frame's own force, which already holds its cells':
// adding the cells again would keep a canopy open that carries too little.
TEST(BuiltinSteps, TheParaWingFoldsOnTheCanopyFramesForceAlone) {
    struct Case {
        const char* what;
        float frame_force, cell_force;  // N, upwards
        bool folds;
    };
    const Case cases[] = {
        {"frame below 50 N, cells above", 40, 20, true},
        {"frame above 50 N, cells pulling down", 60, -20, false},
    };
    DemoVehicles demo;
    for (const int32_t type : {kParaGlider, kParaplane}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kDemoVehicles[type]) + ": " + c.what);
            FlatVehicleWorld world;
            auto v = demo.load(type, world, {0, 300, 0}, 0, true);
            ASSERT_NE(v, nullptr);
            ASSERT_TRUE(v->control_frame && v->left_wing && v->right_wing && v->horiz_stab);
            v->control_frame->force.y = c.frame_force;
            v->left_wing->force.y = v->right_wing->force.y = v->horiz_stab->force.y = c.cell_force;
            world.next_frame();
            vehicle_step_builtin(*v, world);
            if (c.folds) EXPECT_LT(v->canopy_fold, 0.0f);
            else EXPECT_EQ(v->canopy_fold, 0.0f);
        }
    }
}

// The submarine's and the balloon's thrust sound loops at 25 kHz per unit of flow input while
// above 1000 Hz, and stops at or below.
TEST(BuiltinSteps, TheThrustSoundLoopsWhileTheFlowRunsAndStopsBelow) {
    DemoVehicles demo;
    for (const int32_t type : {kSub, kBalloon}) {
        SCOPED_TRACE(kDemoVehicles[type]);
        FlatVehicleWorld world;
        auto v = demo.load(type, world, {0, 0, 0}, 0, false);
        ASSERT_NE(v, nullptr);
        NullSoundScope sound;
        constexpr uint32_t kRate = 10000;
        const SoundBuffer thrust = v->sounds[kSoundThrust] = NullSoundScope::buffer(kRate);
        auto step = [&](float flow) {
            v->flow_input = flow;
            world.next_frame();
            vehicle_step_builtin(*v, world);
        };
        step(0.5f);
        ASSERT_TRUE(NullSoundScope::playing(thrust));
        const NullSoundBackend::Voice* voice = NullSoundScope::backend().voice(1);
        ASSERT_NE(voice, nullptr);
        EXPECT_TRUE(voice->looped);
        EXPECT_NEAR(voice->pitch * kRate, 12500.0f, 1.0f);
        step(0.5f);
        EXPECT_EQ(voice->play_calls, 1) << "a playing loop is not started again";
        step(0.04f);
        EXPECT_FALSE(NullSoundScope::playing(thrust)) << "1000 Hz stops it";
        sound_system().release_wave(v->sounds[kSoundThrust]);
        v->sounds[kSoundThrust] = SoundBuffer{};
    }
}

}  // namespace
