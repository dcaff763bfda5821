// The autopilot panels' arithmetic: degrees shown for a heading, values
// rounded to the panel's steps, and what the step arrows do to the settings.
#pragma once

#include <cstdint>

struct AutopilotSettings;
class GuiWindow;
class Vehicle;

/// Degrees of a heading in radians, brought into 0..360.
float autopilot_heading_degrees(float radians);
/// int(value / step + a quarter step toward the value's sign), truncated: a
/// value counts as the next step only within a quarter step of it.
int32_t autopilot_round_to_step(float value, float step);
/// The step arrows: '^' and 'v' raise and lower the held target (altitude in
/// 500 ft steps or climb in 100 fpm steps; a surface vehicle's speed in
/// 5 kt steps), '<' and '>' turn the commanded heading by 10 degrees; each
/// only in its mode. True when a target changed.
bool autopilot_arrow(AutopilotSettings& a, char arrow, bool surface);
/// Name of a script opcode 0..22 and of a landing phase 0..7 ("" outside).
const char* autopilot_opcode_name(int32_t opcode);
const char* autopilot_phase_name(int32_t phase);
/// A released control of the aviation or marine panel acts on the vehicle
/// (the current one; null: nothing changes).
void aviation_autopilot_activate(GuiWindow& w, Vehicle* v);
void marine_autopilot_activate(GuiWindow& w, Vehicle* v);
/// A frame of the panel: the lit states reloaded when the vehicle changed, then the read-outs.
void aviation_autopilot_draw(GuiWindow& w, Vehicle* v);
void marine_autopilot_draw(GuiWindow& w, Vehicle* v);
