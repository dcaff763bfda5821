/*
 * Checks how raw controller input becomes the joystick state a caller sees. The scaling and hat
 * helpers are tested alone, then through Joysticks with a NullJoystickBackend whose state the test
 * sets, and last with virtual controllers behind the system backend. The order is the same in
 * both: devices are added first, open takes the backend, acquire(true) enables reading, and poll
 * fills a JoystickState.
 */
#include "platform/joystick.h"
#include "platform/joystick_local.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Joystick, AxisScalingAndHatDirections) {
    const struct {
        int16_t raw;
        int32_t scaled;
    } axes[] = {{-32768, -1000}, {32767, 1000}, {0, 0}, {-1, 0}, {16384, 500}, {-16384, -500}};
    // The negative side of int16_t is one step longer, yet both ends must reach exactly 1000 in
    // size. Small values fall to 0, as -1 shows.
    for (const auto& c : axes) EXPECT_EQ(joystick_scale_axis(c.raw), c.scaled) << c.raw;

    const struct {
        uint8_t bits;
        uint32_t pov;
    } hats[] = {{0, kJoystickPovCentred}, {1, 0},      {3, 4500},  {2, 9000},
                {6, 13500},               {4, 18000},  {12, 22500}, {8, 27000},
                {9, 31500},               {5, kJoystickPovCentred}, {10, kJoystickPovCentred}};
    // Bits 1, 2, 4 and 8 are up, right, down and left, and angles are hundredths of a degree
    // clockwise from up: 3 is up and right, 4500. Opposite pairs such as 5 and 10 cancel to
    // centred, which differs from 0, meaning up.
    for (const auto& c : hats) EXPECT_EQ(joystick_hat_to_pov(c.bits), c.pov) << int(c.bits);

    EXPECT_EQ(joystick_axis_kinds(2, false), kJoystickAxisX | kJoystickAxisY);
    EXPECT_EQ(joystick_axis_kinds(7, true), 0xFF);
    EXPECT_EQ(joystick_axis_kinds(12, false), 0x7F);  // axes past the slider are ignored
}

TEST(Joystick, NullDevicesPollAcquireAndLimit) {
    auto backend = std::make_unique<NullJoystickBackend>();
    // Ownership moves into joysticks below; this pointer stays usable only while the backend lives
    // there.
    NullJoystickBackend* null = backend.get();
    // Device 0 alone has a hat and device 1 alone is called Pedals, so later checks can tell them
    // apart.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(null->add_device(i == 1 ? "Pedals" : "Stick", 4, i == 0, 12), i);
    JoystickRawState raw;
    raw.axes[0] = 32767;
    raw.axes[3] = -32768;
    raw.axes[6] = 32767;  // beyond the device's four axes: not delivered
    raw.hat = 2;
    raw.buttons[2] = 1;
    raw.buttons[20] = 1;  // beyond the device's twelve buttons
    null->set_state(0, raw);

    Joysticks joysticks;
    ASSERT_EQ(joysticks.open(std::move(backend)), kJoystickOk);
    EXPECT_EQ(joysticks.device_count(), kJoystickMaxDevices);  // the ninth is ignored
    char name[8];
    EXPECT_TRUE(joysticks.product_name(1, name, sizeof name));
    EXPECT_STREQ(name, "Pedals");
    EXPECT_FALSE(joysticks.product_name(8, name, sizeof name));
    // A failed lookup must also clear the buffer, which still held Pedals.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(joysticks.available_axes(0), 0x0F | kJoystickHat);
    EXPECT_EQ(joysticks.available_axes(1), 0x0F);

    JoystickState s;
    EXPECT_EQ(joysticks.poll(0, s), kJoystickFail);  // not acquired yet
    joysticks.acquire(true);
    ASSERT_EQ(joysticks.poll(0, s), kJoystickOk);
    EXPECT_EQ(s.x, 1000);
    // Raw axis 3 arrives as rx, since axes fill x, y, z, rx, ry, rz and slider in that order.
    EXPECT_EQ(s.rx, -1000);
    EXPECT_EQ(s.slider, 0);
    EXPECT_EQ(s.pov, 9000u);
    EXPECT_EQ(s.buttons[2], 0x80);
    EXPECT_EQ(s.buttons[20], 0);
    EXPECT_EQ(joysticks.poll(1, s), kJoystickOk);
    EXPECT_EQ(s.pov, kJoystickPovCentred);  // no hat on this device
    EXPECT_EQ(joysticks.poll(9, s), kJoystickOk);  // no such device: nothing read

    null->set_lost(0, true);
    EXPECT_EQ(joysticks.poll(0, s), kJoystickFail);

    // A backend without devices makes open fail.
    EXPECT_EQ(Joysticks().open(std::make_unique<NullJoystickBackend>()), kJoystickFail);
}

// Virtual controllers through the system backend: the path a real stick takes.
TEST(Joystick, VirtualControllerThroughSystemBackend) {
    // Attached before open so that the device list already contains both controllers.
    const int a = joystick_virtual_attach("Quorlan Test Stick", 7, 32, 1);
    ASSERT_GE(a, 0);
    const int b = joystick_virtual_attach("Quorlan Test Wheel", 2, 4, 0);
    ASSERT_GE(b, 0);

    Joysticks joysticks;
    auto backend = make_system_joystick_backend();
    ASSERT_NE(backend, nullptr);
    ASSERT_EQ(joysticks.open(std::move(backend)), kJoystickOk);
    // At least 2, because the machine running the test may have real controllers too.
    ASSERT_GE(joysticks.device_count(), 2);
    char name[kJoystickNameLength];
    ASSERT_TRUE(joysticks.product_name(a, name, sizeof name));
    EXPECT_STREQ(name, "Quorlan Test Stick");
    ASSERT_TRUE(joysticks.product_name(b, name, sizeof name));
    EXPECT_STREQ(name, "Quorlan Test Wheel");
    EXPECT_EQ(joysticks.available_axes(a), 0xFF);
    EXPECT_EQ(joysticks.available_axes(b), kJoystickAxisX | kJoystickAxisY);

    const int16_t values[7] = {32767, -32768, 16384, -16384, 0, 32767, -32768};
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(joystick_virtual_set_axis(a, i, values[i]));
    ASSERT_TRUE(joystick_virtual_set_hat(a, 0, 8 | 4));  // left and down
    ASSERT_TRUE(joystick_virtual_set_button(a, 0, true));
    ASSERT_TRUE(joystick_virtual_set_button(a, 31, true));

    joysticks.acquire(true);
    JoystickState s;
    ASSERT_EQ(joysticks.poll(a, s), kJoystickOk);
    EXPECT_EQ(s.x, 1000);
    EXPECT_EQ(s.y, -1000);
    EXPECT_EQ(s.z, 500);
    EXPECT_EQ(s.rx, -500);
    EXPECT_EQ(s.ry, 0);
    EXPECT_EQ(s.rz, 1000);
    EXPECT_EQ(s.slider, -1000);
    // Left and down are 8 | 4 = 12, which is 225 degrees.
    EXPECT_EQ(s.pov, 22500u);
    EXPECT_EQ(s.buttons[0], 0x80);
    EXPECT_EQ(s.buttons[1], 0);
    EXPECT_EQ(s.buttons[31], 0x80);

    ASSERT_TRUE(joystick_virtual_set_hat(a, 0, 0));
    ASSERT_TRUE(joystick_virtual_set_button(a, 0, false));
    // State is refreshed by poll, so the released hat and button show up only after this second
    // call.
    ASSERT_EQ(joysticks.poll(a, s), kJoystickOk);
    EXPECT_EQ(s.pov, kJoystickPovCentred);
    EXPECT_EQ(s.buttons[0], 0);

    // Close first, so that no device is still open when its controller is detached.
    joysticks.close();
    joystick_virtual_detach_all();
}

}  // namespace
