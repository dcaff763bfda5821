// Virtual controllers for tests: they appear to the system backend like real
// devices. Device indices are the system's joystick indices.
#pragma once

#include <cstdint>

/// Attaches a virtual controller; returns its system index or -1. Starts the
/// joystick subsystem when needed.
int joystick_virtual_attach(const char* name, int axes, int buttons, int hats);
/// Detaches every controller attached by joystick_virtual_attach.
void joystick_virtual_detach_all();
/// Sets an axis (-32768..32767), a button (0/1) or a hat (bits 1 up, 2 right,
/// 4 down, 8 left) of an attached virtual controller; false on failure.
bool joystick_virtual_set_axis(int index, int axis, int16_t value);
bool joystick_virtual_set_button(int index, int button, bool down);
bool joystick_virtual_set_hat(int index, int hat, uint8_t bits);
