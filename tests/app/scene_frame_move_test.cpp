// The per-frame update: its order in the front end and in the world, while
// paused, at high altitude, and the mapping of mouse and joystick to controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/input_devices.h"
#include "app/scene_forwarding.h"
#include "platform/joystick.h"
#include "scene_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Steps a started scene through scene_frame_move with fakes that write to one shared call log,
// then compares that log, whole or filtered by only, with the expected sequence. The helpers
// append fakes to the scene's own tables, so slot order shows up as call order. Tests that compare
// the logs of two frames clear the log in between. Control mapping is read from a fake vehicle's
// controls instead, after a frame or after a direct call of apply_joystick_axes.
class SceneFrameMoveTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        start();
        application->front_end = 0;
        neighbours().vehicles = &vehicles;
    }
    // Fills the slot at the current count, then raises the count: the first vehicle gets slot 0,
    // the second slot 1.
    FakeVehicle* add_vehicle(const char* label) {
        auto* v = new FakeVehicle(label);
        scene->vehicles[scene->vehicle_count++] = v;
        return v;
    }
    FakeAnimal* add_animal(const char* label) {
        auto* a = new FakeAnimal(label);
        scene->animals[scene->animal_count++] = a;
        return a;
    }
    FakeVehicles vehicles;
};

TEST_F(SceneFrameMoveTest, FrontEndRunsOnlyTimerGuiAndInput) {
    application->front_end = 1;
    add_vehicle("v0");
    const int frames = scene_proxy().frame_count;
    scene->scene_frame_move();
    EXPECT_EQ(scene_calls(), (Calls{"gui_update"}));
    EXPECT_EQ(scene_proxy().frame_count, frames);  // the front-end timer counts no world frames
}

TEST_F(SceneFrameMoveTest, WorldFrameRunsInItsSettledOrder) {
    FakeVehicle* v0 = add_vehicle("v0");
    FakeVehicle* v1 = add_vehicle("v1");
    v1->respawn_pending = 1;
    scene->current_vehicle = v0;
    FakeVehicle stranger("stranger");
    scene_proxy_mark_vehicle_for_removal(stranger);  // not in the table: nothing marked
    EXPECT_EQ(scene->pending_removal, 0);
    scene_proxy_mark_vehicle_for_removal(*v1);  // as a computer pilot's remove order does
    // The mark is the slot plus one, which leaves 0 free for no removal: v1 sits in slot 1, so it
    // becomes 2.
    EXPECT_EQ(scene->pending_removal, 2);
    add_animal("a0");
    scene->panel_shown = 1;
    const int frames = scene_proxy().frame_count;
    scene->scene_frame_move();
    // The vehicles begin the frame once, before the first steps; the vehicle
    // to be removed still moves this frame; the removal follows.
    const Calls expected = {
        "vehicles_begin_frame", "v0 update 0 @0", "v1 respawn", "a0 update",
        "sky_frame_move", "land_update", "sea_update",
        "panel_update", "gui_update", "net_frame_step",
    };
    EXPECT_EQ(scene_calls(), expected);
    EXPECT_EQ(scene->vehicle_count, 1);
    EXPECT_EQ(scene->vehicles[0], v0);
    EXPECT_EQ(scene->pending_removal, 0);
    EXPECT_EQ(scene_proxy().updating_vehicle, -1);
    EXPECT_EQ(scene_proxy().frame_count, frames + 1);
}

TEST_F(SceneFrameMoveTest, CurrentVehicleIsThePlayerOnlyWithTheCameraInside) {
    FakeVehicle* v0 = add_vehicle("v0");
    scene->current_vehicle = v0;
    LoggingFrame eye("eye");
    scene->parent = &eye;  // the cockpit view
    scene->scene_frame_move();
    // The eye lives on the stack of this test, so the scene must let go of it before the test
    // returns.
    scene->parent = nullptr;
    // The first number is the player flag passed to vehicle_update. Both values pass the filter,
    // so a wrong flag shows up as a mismatch instead of an empty list.
    EXPECT_EQ(only(scene_calls(), {"v0 update 1 @0", "v0 update 0 @0"}), (Calls{"v0 update 1 @0"}));
}

// Removal fills the gap with the last entry: with a0 gone from slot 0, a2 moves there while the
// loop goes on to slot 1. So a2 misses the first frame, and the second runs a2 before a1.
TEST_F(SceneFrameMoveTest, RemovedFlockSkipsTheFlockMovedIntoItsSlotForOneFrame) {
    add_animal("a0")->remove = 1;
    add_animal("a1");
    add_animal("a2");
    scene->scene_frame_move();
    EXPECT_EQ(only(scene_calls(), {"a0 update", "a1 update", "a2 update"}), (Calls{"a1 update"}));
    EXPECT_EQ(scene->animal_count, 2);
    scene_calls().clear();
    scene->scene_frame_move();
    EXPECT_EQ(only(scene_calls(), {"a1 update", "a2 update"}), (Calls{"a2 update", "a1 update"}));
}

TEST_F(SceneFrameMoveTest, PausedStandsVehiclesAndFlocksStillButNotTheWorld) {
    add_vehicle("v0");
    add_animal("a0");
    application->paused = 1;
    scene->scene_frame_move();
    // vehicles_begin_frame is absent too, so pausing drops the whole vehicle step and not just the
    // single updates.
    EXPECT_EQ(scene_calls(), (Calls{"sky_frame_move", "land_update", "sea_update", "gui_update", "net_frame_step"}));
}

TEST_F(SceneFrameMoveTest, HighAltitudeMovesEffectFramesAndGlobeInsteadOfLandAndSea) {
    scene_proxy().low_altitude = 0;
    scene->scene_frame_move();
    EXPECT_EQ(only(scene_calls(), {"land_update", "sea_update", "transps move", "effects move", "globe_update"}),
              (Calls{"transps move", "effects move", "globe_update"}));
    scene_calls().clear();
    application->paused = 1;
    scene->scene_frame_move();
    EXPECT_EQ(only(scene_calls(), {"transps move", "effects move", "globe_update"}), (Calls{"globe_update"}));
    scene_proxy().low_altitude = 1;
}

TEST_F(SceneFrameMoveTest, LeavingTheWorldDuringTheFrameEndsItAfterTheTimer) {
    add_vehicle("v0");
    // Input is the last step before the timer that can leave the world: a
    // controller button whose action does.
    auto backend = std::make_unique<NullJoystickBackend>();
    // Taken before the pointer is moved into the input devices, so the test can still set the
    // stick's state afterwards.
    NullJoystickBackend& sticks = *backend;
    sticks.add_device("Stick", 2, false, 4);
    InputDevices& input = input_devices();
    ASSERT_EQ(input.init_input_with(true, std::move(backend)), 0);
    input.input_seen = 1;
    JoystickRawState held;
    held.buttons[0] = true;
    sticks.set_state(0, held);
    static App* leaving;
    leaving = application.get();
    input.set_button_dispatcher(
        [](void*, const JoystickState&, int, int) {
            leaving->front_end = 1;
            return true;
        },
        nullptr);
    scene->scene_frame_move();
    input.set_button_dispatcher(nullptr, nullptr);
    (void)input.release_input();
    input.input_seen = 0;
    EXPECT_TRUE(application->front_end);
    // Neither v0 nor the sky nor the network step appears, though the frame began in the world.
    EXPECT_EQ(scene_calls(), (Calls{"gui_update"}));
}

TEST_F(SceneFrameMoveTest, MouseDragFliesTheVehicleOnlyWhenNothingElseTookThePress) {
    FakeVehicle* v = add_vehicle("v0");
    scene->current_vehicle = v;
    application->use_joystick = 0;
    scene->viewport.width = 800;
    scene->viewport.height = 600;
    scene->view_control.buttons = int32_t(mk_lbutton);
    // Roll is 3 * 100 / 800 = 0.375, inside the range. The vertical drag is longer than the window
    // is high, and pitch runs into its limit of -1.
    scene->view_control.drag_dx = 100;
    scene->view_control.drag_dy = -1000;
    scene->scene_frame_move();
    EXPECT_FLOAT_EQ(v->controls[kInputRoll], 3 * 100.0f / 800);
    EXPECT_FLOAT_EQ(v->controls[kInputPitch], -1.0f);  // clamped

    // Zeroed so that values left by the first frame cannot hide a result. The drag stays held
    // while two blockers are tried, one frame each: the mouse given to the GUI, then the joystick
    // in use.
    v->controls[kInputRoll] = v->controls[kInputPitch] = 0;
    scene_proxy().mouse_to_gui = 1;
    scene->scene_frame_move();
    scene_proxy().mouse_to_gui = 0;
    application->use_joystick = 1;
    scene->scene_frame_move();
    EXPECT_EQ(v->controls[kInputRoll], 0);
    EXPECT_EQ(v->controls[kInputPitch], 0);
}

TEST_F(SceneFrameMoveTest, MouseDragMovesTheFreeCameraForward) {
    scene->view_control.buttons = int32_t(mk_lbutton);
    scene->view_control.drag_dy = 40;
    // A rate other than 1 makes its factor visible: 10 * 2 * 40 * -0.0025 = -2, where rate 1 would
    // give -1.
    scene_proxy().sim_rate = 2;
    // The camera's own update lets the offset decay afterwards; a vehicle of the
    // table (not the player's) catches it before.
    struct OffsetProbe : FakeVehicle {
        explicit OffsetProbe(const Scene& s) : FakeVehicle("probe"), scene(s) {}
        void vehicle_update(bool) override { seen = scene.offset[2]; }
        const Scene& scene;
        float seen = 0;
    };
    auto* probe = new OffsetProbe(*scene);
    scene->vehicles[scene->vehicle_count++] = probe;
    scene->scene_frame_move();
    EXPECT_FLOAT_EQ(probe->seen, 10 * 2 * 40 * -0.0025f);
    scene_proxy().sim_rate = 1;
}

// Joystick axis functions to controls: value per function, active when not NaN.
struct AxisCase {
    const char* what;
    float axes[kAxisFunctions];
    int32_t type;
    uint8_t reverse, weight_shift;
    int held;  // an override flag set, or -1
    float roll, pitch, rudder, throttle, throttle1, throttle2, prop, mixture;
};
constexpr float N = NAN;

TEST_F(SceneFrameMoveTest, JoystickAxesReachTheControlsByTheirMapping) {
    // A plain throttle maps -1..1 to 0..1, so 0 gives 0.5 on all three throttles; a lever of its
    // own then replaces one engine's value. A boat goes from 0.5 up to 1, or in reverse from 0.5
    // down to 0. The v-tail pair 0.4 and 0.2 gives roll (0.2 - 0.4) / 2 = -0.1 and pitch -(0.4 +
    // 0.2) / 2 = -0.3, and needs both axes. A held roll blocks roll alone, but a held throttle 2
    // blocks all three throttles.
    const AxisCase cases[] = {
        {"stick", {0.5f, 0.25f, N, -0.2f, N, N, N, N, N, N}, 0, 0, 0, -1, 0.5f, -0.25f, -0.2f, 0, 0, 0, 0, 0},
        {"weight shift", {0.5f, 0.25f, N, N, N, N, N, N, N, N}, 0, 0, 1, -1, -0.5f, 0.25f, 0, 0, 0, 0, 0, 0},
        {"throttle", {N, N, 0.0f, N, N, N, N, N, N, N}, 0, 0, 0, -1, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0, 0},
        {"boat low", {N, N, -1.0f, N, N, N, N, N, N, N}, 10, 0, 0, -1, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0, 0},
        {"boat high", {N, N, 1.0f, N, N, N, N, N, N, N}, 10, 0, 0, -1, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0, 0},
        {"boat reverse low", {N, N, -1.0f, N, N, N, N, N, N, N}, 10, 1, 0, -1, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0, 0},
        {"boat reverse high", {N, N, 1.0f, N, N, N, N, N, N, N}, 10, 1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"twin levers", {N, N, 0.0f, N, N, N, 1.0f, -1.0f, N, N}, 0, 0, 0, -1, 0, 0, 0, 0.5f, 1.0f, 0, 0, 0},
        {"mixture and prop", {N, N, N, N, 0.0f, 1.0f, N, N, N, N}, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1.0f, 0.5f},
        {"v-tail pair", {N, N, N, N, N, N, N, N, 0.4f, 0.2f}, 0, 0, 0, -1, -0.1f, -0.3f, 0, 0, 0, 0, 0, 0},
        {"half a pair", {N, N, N, N, N, N, N, N, 0.4f, N}, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"roll held", {0.5f, 0.25f, N, N, N, N, N, N, N, N}, 0, 0, 0, kInputRoll, 0, -0.25f, 0, 0, 0, 0, 0, 0},
        {"throttle 2 held", {N, N, 0.0f, N, N, N, 1.0f, N, N, N}, 0, 0, 0, kInputThrottle2, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    application->use_joystick = 1;
    InputDevices& input = input_devices();
    for (const AxisCase& c : cases) {
        FakeVehicle v("v");
        v.type = c.type;
        v.reverse = c.reverse;
        v.weight_shift = c.weight_shift;
        if (c.held >= 0) v.overrides[c.held] = 1;
        for (int k = 0; k < kAxisFunctions; ++k) {
            // Every function is written in each round, so no axis stays active from the case
            // before. NaN becomes 0 and only the flag says the axis is unused.
            input.axis_function_active[k] = !std::isnan(c.axes[k]);
            input.axis_function_value[k] = std::isnan(c.axes[k]) ? 0.0f : c.axes[k];
        }
        scene->current_vehicle = &v;
        scene->apply_joystick_axes();
        // v ends with this round, so the scene must not keep pointing at it.
        scene->current_vehicle = nullptr;
        const float expected[] = {c.roll, c.pitch, c.rudder, c.throttle, c.throttle1, c.throttle2, c.prop, c.mixture};
        for (int i = 0; i < kVehicleInputCount; ++i) EXPECT_FLOAT_EQ(v.controls[i], expected[i]) << c.what << " " << i;
    }
    std::fill(std::begin(input.axis_function_active), std::end(input.axis_function_active), uint8_t{0});
}

}  // namespace
