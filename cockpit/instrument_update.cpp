// The per-frame movement of analog instruments: each type reads its feeds,
// maps them through the needle's ranges and turns, tilts, slides, shows or
// hides the needle frames. The radio types (20 to 26) take their own rules
// in radio.cpp.
#include <algorithm>
#include <cmath>

#include "app/scene_proxy.h"
#include "cockpit/cockpit_local.h"
#include "cockpit/radio_local.h"
#include "platform/random.h"

namespace {

// Made by instrument_update for one call, after it has checked that the panel is not null; the
// feed readers rely on that check.
struct Rules {
    Instrument& in;

    // Feeds, with anything non-finite read as 0.
    float num(int slot) const {
        const float v = in.panel->feeds.number(slot);
        return std::isfinite(v) ? v : 0.0f;
    }
    bool flag(int slot) const { return in.panel->feeds.byte(slot) != 0; }
    int32_t integer(int slot) const { return in.panel->feeds.integer(slot); }
};

// Flutter of the telltale string: 0.03 x (1 - 2 r / 32767) radians.
float string_noise() { return 0.03f * (1.0f - 2.0f * static_cast<float>(msvc_rand()) / 32767.0f); }

// The flight dials: airspeed, altitude, climb, the compasses, horizon, turn
// and slip, load, ball, yoke, rudder, the telltale string and the stall lamp.
bool flight_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    // True means the type belongs to this family, even when needle i has no rule, so the other
    // families are not tried. Frames are used directly here because instrument_update skips
    // needles without one.
    switch (in.type) {
        // Airspeed is clamped, so the needle stops at the end of its scale; altitude below is left
        // free, so its hands can go round many times.
        case kTypeSpeed: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedAirspeed)))); return true;
        case kTypeAlt: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedAltitude)))); return true;
        case kTypeVsi: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedVerticalSpeed)))); return true;
        case kTypeHcomp:
            if (i == 0) needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedHeading))));
            if (i == 1) {
                // The difference is not wrapped. With gain 1 and zero minimums, -6.1 radians looks
                // the same as about 0.18. Without a waypoint the needle shows the value 0.
                const float v = f.integer(kFeedWaypoint) != 0 ? f.num(kFeedHeading) - f.num(kFeedWaypointHeading) : 0;
                needle_roll(n, needle_map(n, needle_free(n, v)));
            }
            return true;
        case kTypeComp: needle_yaw(n, needle_map(n, needle_free(n, f.num(kFeedHeading)))); return true;
        case kTypeHoriz:
            if (i == 0) needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedBank))));
            // This needle rides on needle 0, so it slides along an axis already tilted by the
            // bank. The pitch enters unclamped, hence the limit on the mapped result.
            if (i == 1) needle_slide(in, n, 1, needle_limit(n, needle_map(n, needle_free(n, -f.num(kFeedPitch)))));
            return true;
        case kTypeTurn:
            if (i == 0) needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedTurnRate))));
            if (i == 1) needle_slide(in, n, 0, needle_map(n, needle_clamp(n, f.num(kFeedSideslip))));
            return true;
        case kTypeAccel: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedLoadFactor)))); return true;
        case kTypeBall: needle_ball(n, f.num(kFeedBank), f.num(kFeedPitch)); return true;
        case kTypeRudder:
            // The needle's value carries over between frames and closes a tenth of the gap at each
            // update: an input stepping from 0 to 1 gives 0.1, 0.19, 0.271. The pace therefore
            // follows the frame rate, not the clock.
            n.value = needle_clamp(n, 0.9f * n.value + 0.1f * f.num(kFeedRollInput));
            needle_roll(n, needle_map(n, n.value));
            return true;
        case kTypeYoke:
            if (i == 0) {
                needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedRollInput))));
                // The roll is already in the frame, so the stored angle can be reused for the
                // push-pull travel: a pitch input of 1 at travel scale 1 moves the yoke 0.1 along
                // z.
                n.angle = 0.1f * f.num(kFeedPitchInput);
                n.frame->scene_frame_set_position(n.x, n.y, n.z - in.travel_scale * n.angle);
            }
            if (i == 1) {
                n.angle = f.num(kFeedPitchInput);
                n.frame->scene_frame_set_rotation(0, -0.2f * n.angle, 0);
            }
            return true;
        case kTypeString:
            // The two minimums serve as rest offsets for this type, not as ends of a range. Each
            // axis draws its own flutter, between -0.03 and 0.03.
            n.frame->scene_frame_set_rotation(f.num(kFeedSideslip) + string_noise() + n.value_min,
                                              f.num(kFeedAngleOfAttack) + string_noise() + n.angle_min, 0);
            return true;
        case kTypeStall: needle_lamp(n, f.flag(kFeedStallWarning)); return true;
        default:
            return false;
    }
}

// The engine dials and levers: speeds, fuel, rotor and torque, manifold
// pressure, throttles, propeller pitch and mixture.
bool engine_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    const SceneProxy& hub = scene_proxy();
    switch (in.type) {
        case kTypeRpm: case kTypeRpm1: case kTypeRpm2: {
            const int rpm = in.type == kTypeRpm ? kFeedEngineRpm : in.type == kTypeRpm1 ? kFeedEngine1Rpm : kFeedEngine2Rpm;
            const int throttle = in.type == kTypeRpm ? kFeedThrottle : in.type == kTypeRpm1 ? kFeedThrottle1 : kFeedThrottle2;
            if (i == 0) needle_roll(n, needle_map(n, needle_clamp(n, f.num(rpm))));
            // The lamp is lit while the throttle of the same engine is below one half.
            if (i == 1) needle_lamp(n, f.num(throttle) < 0.5f);
            return true;
        }
        case kTypeRpmDual:
            // Even needles follow engine 1 and odd ones engine 2.
            needle_roll(n, needle_map(n, needle_clamp(n, f.num(i % 2 == 0 ? kFeedEngine1Rpm : kFeedEngine2Rpm))));
            return true;
        case kTypeFuel: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedFuelFraction)))); return true;
        case kTypeRotor: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedRotorSpeed)))); return true;
        case kTypeTorq: needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedRotorTorque)))); return true;
        case kTypeManpr: {
            // The manifold pressure lags the throttle at one per second and decays without the engine.
            const float dt = std::isfinite(hub.frame_time) ? hub.frame_time : 0;
            // The value is kept between frames and moves by the gap times the frame time: from 0
            // towards a throttle of 1, a frame of 0.02 s gives 0.02. A non-finite frame time
            // counts as 0 and holds the value still.
            if (f.flag(kFeedEngineOn)) n.value += (f.num(kFeedThrottle) - n.value) * dt;
            else n.value -= n.value * dt;
            // A frame longer than a second overshoots: 3 s from 0 towards 1 gives 3. The clamp
            // brings the stored value back into range before the next frame builds on it.
            n.value = needle_clamp(n, n.value);
            needle_roll(n, needle_map(n, n.value));
            return true;
        }
        // Push-pull knobs slide along z, while the lever forms of the same controls tilt.
        case kTypePthrot: needle_slide(in, n, 2, needle_map(n, needle_clamp(n, f.num(kFeedThrottle)))); return true;
        case kTypeThrot: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedThrottle)))); return true;
        case kTypeThrot1: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedThrottle1)))); return true;
        case kTypeThrot2: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedThrottle2)))); return true;
        case kTypePpitch: needle_slide(in, n, 2, needle_map(n, needle_clamp(n, f.num(kFeedPropPitch)))); return true;
        case kTypePitch: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedPropPitch)))); return true;
        case kTypePmixt: needle_slide(in, n, 2, needle_map(n, needle_clamp(n, f.num(kFeedMixture)))); return true;
        case kTypeMixt: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedMixture)))); return true;
        default:
            return false;
    }
}

// The control positions: flaps, spoilers, trim and gear, and a car's gear and brake.
bool controls_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    switch (in.type) {
        case kTypeFlaps:
            // Both needles read the same position, each through its own range: the lever tilts and
            // the marker slides along y.
            if (i == 0) needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedFlapsPosition))));
            if (i == 1) needle_slide(in, n, 1, needle_map(n, needle_clamp(n, f.num(kFeedFlapsPosition))));
            return true;
        case kTypeBrakes: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedSpoilersPosition)))); return true;
        case kTypeTrim:
            if (i == 0) needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedTrimInput))));
            if (i == 1) needle_slide(in, n, 1, needle_map(n, needle_clamp(n, f.num(kFeedTrimInput))));
            return true;
        case kTypeGear:
            if (i == 0) needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedGearPosition))));
            if (i == 1) needle_lamp(n, f.num(kFeedGearPosition) < 0.5f);
            return true;
        case kTypeCarGear: {
            // The parking brake wins over reverse when both are set. The needle's range has to
            // reach from -1 to 1: with a range of 0 to 1, the clamp would turn -1 into 0 and show
            // the same as reverse.
            const float v = f.flag(kFeedParkingBrake) ? 1.0f : f.flag(kFeedReverse) ? 0.0f : -1.0f;
            needle_pitch(n, needle_map(n, needle_clamp(n, v)));
            return true;
        }
        case kTypeCarBrakes: needle_pitch(n, needle_map(n, needle_clamp(n, f.num(kFeedBrakeInput)))); return true;
        default:
            return false;
    }
}

// Boats and submarines: depth, ballast flow and dives, volume, thrusters,
// the surface ball, the sails and their winches.
bool water_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    switch (in.type) {
        case kTypeDepth: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedHeightAboveGround)))); return true;
        case kTypeFlow: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedBallastFlow)))); return true;
        case kTypeDive:
            if (i == 0) needle_pitch(n, needle_map(n, needle_free(n, f.num(kFeedBallastFlow))));
            // Between -0.1 and 0.1 both lamps are dark.
            if (i == 1) needle_lamp(n, f.num(kFeedBallastFlow) < -0.1f);
            if (i == 2) needle_lamp(n, f.num(kFeedBallastFlow) > 0.1f);
            return true;
        case kTypeBallast: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedBallast)))); return true;
        case kTypeVolume: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedVolume)))); return true;
        case kTypeThrust1: needle_yaw(n, needle_map(n, needle_clamp(n, f.num(kFeedBowThruster)))); return true;
        case kTypeThrust2: needle_yaw(n, needle_map(n, needle_clamp(n, f.num(kFeedSternThruster)))); return true;
        case kTypeSurfaceBall:
            // Needle 0 has no rule here, so it is never turned by an update; needle 1 points to
            // the waypoint.
            if (i == 1) {
                // With gain 1 and zero minimums, a waypoint dead ahead gives pi, and the pi added
                // below completes a full turn, which equals no rotation. Without a waypoint the
                // value is 0 and the needle rests half a turn away.
                const float v = f.integer(kFeedWaypoint) != 0
                                    ? kPi + f.num(kFeedWaypointHeading) - f.num(kFeedHeading)
                                    : 0;
                n.value = v;
                n.angle = needle_map(n, v);
                n.frame->scene_frame_set_rotation(kPi + n.angle, 0, 0);
            }
            return true;
        case kTypeSailb: case kTypeSails: {
            const bool main = in.type == kTypeSailb;
            if (i == 0) needle_roll(n, needle_map(n, needle_free(n, kPi - f.num(main ? kFeedSailbAngle : kFeedSailsAngle))));
            if (i == 1) needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedWindDirection))));
            if (i == 2 || i == 3) {
                // Needle 2 shows the load and needle 3 the reef, each for the sail that the type
                // selects.
                const int slot = i == 2 ? (main ? kFeedSailbLoad : kFeedSailsLoad) : (main ? kFeedSailbReef : kFeedSailsReef);
                // This slide uses the plain scale, not the travel scale, so small instruments get
                // no tenfold travel: a limited 0.5 at scale 0.1 moves 0.05. The stored angle is
                // then a distance.
                n.angle = needle_limit(n, needle_map(n, needle_clamp(n, f.num(slot)))) * in.scale;
                n.frame->scene_frame_set_position(n.x, n.y + n.angle, n.z);
            }
            return true;
        }
        case kTypeWinchb: needle_yaw(n, needle_map(n, needle_free(n, f.num(kFeedSailbAngle)))); return true;
        case kTypeWinchs: needle_yaw(n, needle_map(n, needle_free(n, f.num(kFeedSailsAngle)))); return true;
        default:
            return false;
    }
}

// The time and the weather: clock, temperature, the hand-held wind meter and the wind dial.
bool weather_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    const SceneProxy& hub = scene_proxy();
    switch (in.type) {
        case kTypeClock: {
            // The time comes from the scene proxy, not the panel's feeds. The hands all receive
            // the same time and differ through their own range and gain, and it stays unclamped so
            // that they can go round.
            const float t = std::isfinite(hub.time_of_day) ? hub.time_of_day : 0;
            needle_roll(n, needle_map(n, needle_free(n, t)));
            return true;
        }
        case kTypeTemp: needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedTemp)))); return true;
        case kTypeHand:
            if (i == 0) {
                const float heading = hub.camera_heading ? *hub.camera_heading : 0;
                const float pitch = hub.camera_pitch ? *hub.camera_pitch : 0;
                // The whole local matrix is replaced, the position set at loading included. It is
                // written directly, so the transform must be updated by hand afterwards.
                n.frame->local = matrix_rotation_y(-heading) * matrix_rotation_x(pitch);
                n.frame->scene_frame_update_transform();
            }
            if (i == 1 && in.frame) {
                // The wind is taken relative to the vehicle's heading, then the instrument's own
                // heading is subtracted because the needle hangs below that frame.
                const float v = f.num(kFeedHeading) - f.num(kFeedWindDirection) - in.frame->scene_frame_heading();
                needle_yaw(n, needle_map(n, needle_free(n, v)));
            }
            if (i == 2) {
                // The cups never turn faster than one radian a frame.
                const float dt = hub.frame_time > 0 && std::isfinite(hub.frame_time) ? hub.frame_time : 1.0f;
                // At a frame time of 0.02 the limit is 50, so a wind speed of 30 asks for 60 and
                // gets 50. A zero, negative or non-finite frame time counts as 1 and limits the
                // rate to 1. The needle's ranges play no part.
                const float rate = std::min(2 * f.num(kFeedWindSpeed), 1 / dt);
                n.frame->scene_frame_set_spin(0, 0, 1, rate);
                n.frame->scene_frame_frame_move();
                n.value = rate;
            }
            return true;
        case kTypeWind:
            if (i == 0) needle_roll(n, needle_map(n, needle_clamp(n, f.num(kFeedWindSpeed))));
            if (i == 1) needle_roll(n, needle_map(n, needle_free(n, f.num(kFeedWindDirection))));
            return true;
        default:
            return false;
    }
}

// Switches and lamps of the on-off feeds.
bool switch_needle(Instrument& in, const Rules& f, int i) {
    Needle& n = in.needles[i];
    switch (in.type) {
        case kTypeEngine: case kTypeAutop: case kTypeAutos: case kTypeLights: case kTypePark: case kTypeReverse:
        case kTypeAnchor: case kTypeDock: {
            // The engine is the starting choice, so a type added to the outer cases but not to the
            // inner switch would show the engine's state.
            int slot = kFeedEngineOn;
            switch (in.type) {
                case kTypeAutop: slot = kFeedAutopilotOn; break;
                case kTypeAutos: slot = kFeedAutoSail; break;
                case kTypeLights: slot = kFeedLightsOn; break;
                case kTypePark: slot = kFeedParkingBrake; break;
                case kTypeReverse: slot = kFeedReverse; break;
                case kTypeAnchor: slot = kFeedCableAttached; break;
                case kTypeDock: slot = kFeedDocked; break;
                default: break;
            }
            // The lever and its lamp follow the same flag; needles from index 2 on have no rule.
            if (i == 0) needle_switch(in, n, f.flag(slot));
            if (i == 1) needle_lamp(n, f.flag(slot));
            return true;
        }
        default:
            return false;
    }
}

// The families share no type, so their order does not change the result. A type that none of them
// knows, such as kTypeNone, leaves its needles where they are.
void update_needle(Instrument& in, const Rules& f, int i) {
    // Each family reads its own feeds; the first that knows the type moves the needle.
    (void)(flight_needle(in, f, i) || engine_needle(in, f, i) || controls_needle(in, f, i) ||
           water_needle(in, f, i) || weather_needle(in, f, i) || switch_needle(in, f, i));
}

}  // namespace

// The range may run backwards: 10 to 0 clamps just as 0 to 10 does. fmin and fmax pass over a NaN,
// so a NaN input comes out as the upper end; the fallback to lo answers a range that is itself not
// finite.
float needle_clamp(const Needle& n, float v) {
    const float lo = std::min(n.value_min, n.value_max), hi = std::max(n.value_min, n.value_max);
    const float c = std::fmax(lo, std::fmin(hi, v));
    return std::isfinite(c) ? c : lo;
}

// It takes the needle it does not use so that it can stand wherever needle_clamp does.
float needle_free(const Needle&, float v) { return std::isfinite(v) ? v : 0.0f; }

// Stores the raw value, then maps it linearly: with value_min 0, angle_min -2 and gain 0.05, a
// value of 40 gives 0. Nothing is limited here, so callers clamp before it or limit after it.
float needle_map(Needle& n, float v) {
    n.value = v;
    const float a = n.angle_min + (v - n.value_min) * n.gain;
    return std::isfinite(a) ? a : n.angle_min;
}

// Works on the mapped result, unlike needle_clamp, which works on the feed value. It suits needles
// whose input came through needle_free, and the two angles may be in either order.
float needle_limit(const Needle& n, float a) {
    const float lo = std::min(n.angle_min, n.angle_max), hi = std::max(n.angle_min, n.angle_max);
    return std::fmax(lo, std::fmin(hi, a));
}

// The rotation arguments are yaw, pitch and roll, and this and the next two setters fill one each,
// zeroing the others. A needle can thus show one of them at a time. The angle is recorded even
// without a frame.
void needle_roll(Needle& n, float a) {
    n.angle = a;
    if (n.frame) n.frame->scene_frame_set_rotation(0, 0, a);
}

void needle_pitch(Needle& n, float a) {
    n.angle = a;
    if (n.frame) n.frame->scene_frame_set_rotation(0, a, 0);
}

void needle_yaw(Needle& n, float a) {
    n.angle = a;
    if (n.frame) n.frame->scene_frame_set_rotation(a, 0, 0);
}

void needle_slide(const Instrument& in, Needle& n, int axis, float a) {
    n.angle = a;
    if (!n.frame) return;
    const float d = in.travel_scale * a;
    // The offset is added to the rest position from the configuration, not to the current one, so
    // repeated updates do not drift.
    n.frame->scene_frame_set_position(n.x + (axis == 0 ? d : 0), n.y + (axis == 1 ? d : 0), n.z + (axis == 2 ? d : 0));
}

void needle_lamp(Needle& n, bool on) {
    if (!n.frame) return;
    const uint8_t want = on ? 1 : 0;
    // An unchanged lamp returns early, which spares a transform update in each frame.
    if (n.frame->enabled == want) return;
    n.frame->enabled = want;
    n.frame->scene_frame_update_transform();
}

void needle_switch(const Instrument& in, Needle& n, bool on) {
    n.value = on ? 1.0f : 0.0f;
    // The range still applies to the 0 or 1: with gain 0.5 and zero minimums, on stands at 0.5 and
    // off at 0.
    const float a = needle_map(n, n.value);
    if (in.is_switch) needle_roll(n, a);
    else needle_pitch(n, a);
}

void needle_ball(Needle& n, float bank, float pitch) {
    n.angle = bank;
    if (!n.frame) return;
    // Setting the rotation replaces the previous one, so it must come before the pitch is turned
    // in about the parent's axes; the other way round the pitch would be lost. The needle's ranges
    // are not used.
    n.frame->scene_frame_set_rotation(0, 0, bank);
    n.frame->scene_frame_rotate_parent(0, -pitch, 0);
}

void instrument_update(Instrument& in) {
    if (!in.panel) return;
    // The test relies on the radio types being consecutive, with no other type numbered between
    // gyro and adi.
    if (in.type >= kTypeGyro && in.type <= kTypeAdi) {
        radio_update(in);
        return;
    }
    const Rules rules{in};
    for (int i = 0; i < in.count; ++i) {
        // The needle rules use the frame without checking it, so this test must stay in front of
        // them.
        if (in.needles[i].frame) update_needle(in, rules, i);
    }
}
