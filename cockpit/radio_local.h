// The needle operations shared by the analog and the radio rules, and the
// radio rules themselves.
#pragma once

#include "cockpit/cockpit_local.h"

/// v held inside the needle's value range (its lower end for NaN).
float needle_clamp(const Needle& n, float v);
/// v unclamped, with anything non-finite read as 0.
float needle_free(const Needle& n, float v);
/// Stores v as the needle's value and maps it through the ranges to an angle.
float needle_map(Needle& n, float v);
/// a held inside the needle's angle range.
float needle_limit(const Needle& n, float a);
/// Turns the needle frame in the dial's plane, about its y axis or tilts it about x; stores the angle.
void needle_roll(Needle& n, float a);
void needle_yaw(Needle& n, float a);
void needle_pitch(Needle& n, float a);
/// Moves the needle frame from its rest position along axis 0 (x), 1 (y) or 2 (z) by travel_scale x a.
void needle_slide(const Instrument& in, Needle& n, int axis, float a);
/// Shows the needle frame exactly while `on` holds.
void needle_lamp(Needle& n, bool on);
/// A switch needle at 0 or 1: turned in the dial's plane for rotary switches, tilted for toggles.
void needle_switch(const Instrument& in, Needle& n, bool on);
/// Rolls by the bank, then tilts about the parent's x axis by minus the pitch.
void needle_ball(Needle& n, float bank, float pitch);
/// The rules of the gyro and the radio instruments (types 20 to 26).
void radio_update(Instrument& in);
