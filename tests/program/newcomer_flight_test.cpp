// Every kind flown as a newcomer flies it: the demo world in the program's own
// weather (a fresh settings file, its breeze blowing), the Free Flight window,
// the kind's start point and vehicle, then only the keys the keys window names
// (I ignition, 5 and 6 throttle, the arrows, Space to centre, D and Shift+D the
// burner or the tanks, G to run or to lower the gear, S the spoilers, B and
// Shift+B the brakes, Page Up to raise), posted to the main window and taken
// by the program's own message path. A tap is one press and release; a held
// key repeats as a keyboard repeats it. No kind is flown with the rudder. The
// frames run the program's frame move at a fixed step of 16, 50 or 100 ms, so
// each figure is the same on every machine and holds at a slow machine's frame
// rate as at a fast one's.
//
// Each kind and frame step is a test of its own, so that they run side by side.
// QUORLAN_NEWCOMER_LOG=1 prints the vehicle's state every simulated second.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "components_content.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "newcomer_hand.h"
#include "platform/window.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

// The size of an angle or a rate, in degrees (per second).
float degrees(float radians) { return std::fabs(radians) * kDegreesPerRadian; }

// The signed change from heading `from` to `to`, radians, right positive.
float heading_change(float from, float to) { return std::remainder(to - from, 2 * kPi); }

// What a row flies and measures.
enum class Figure {
    at_rest,    // 60 s with no input: intact, wings and nose within 15 and 20 degrees of level
    launch,     // off the runway within 5 m of its centre line, off the ridge, up on the burner, under the water
    hands_off,  // in flight, a tap of Left, Space a second later: 30 s with the heading within 20 and the
                // bank within 10 degrees
    recovers,   // as hands_off, with more roll put in than it allows: the bank never past 30 degrees nor the
                // nose 15 below the horizon, the last 15 s within 10 degrees of level, the bank at the end
                // under half its most
    turn,       // Left held a moment (or tapped the row's `low` times): the heading swings left 20 degrees
                // within 15 s
    yaw,        // the helicopter from 35 to 100 % throttle with centred controls: yaw rate under 10 deg/s
    level_off,  // the balloon: envelope under 120 C at full burner; burner off, level in 90 s, sinking in 120 s
    lift_off,   // the balloon left alone half a minute, then the burner full: off the ground within `high` s
    under_way,  // a boat at full throttle: `low` m/s within 20 s, never over `high`
    glide,      // hands off for a minute: the glide ratio within the row's range
    landing,    // down to the ground (the jet on a powered approach to the field), a flare: stopped, whole, upright
    tapped,     // the take-off keys tapped half a second apart, the nose key the row's taps: up and climbing, whole,
                // the nose never past the row's pitch
    forward,    // the helicopter lifted as in its climb, then Up tapped the row's `low` times: over 15 m/s
                // ahead, still over 2 m/s ahead in the last 30 s of a minute, the nose within 20 degrees of
                // level, no lower than 20 m
    touchdown,  // down to the ground as its readme says, the flare the readme's taps at the readme's height
                // (`low` taps with the feet or wheels `high` m up): stopped, whole, upright, on the ground
    climb,      // the tapped take-off, Space, then Left and Space tapped: hands off in the full-throttle climb,
                // the heading within 20 and the bank within 10 degrees (the helicopter: the collective
                // tapped up, hands off, drifting under 5 m/s)
    voyage,     // the balloon as its readme flies it: lifted on full burner, `low` m up the burner set by
                // the rule (five taps less one for each m/s of climb) for three minutes, down on three taps
                // and held on five, Space and the vent once down: level within `high` s, then held
                // within 30 m, down whole at under 3 m/s, and still down, upright, 10 s later
    idle_glide, // the autogyro taken off as its readme says and `low` m up, then the throttle closed slowly
                // and Down tapped three times, as its readme says: it settles into a glide, the nose
                // never 25 degrees under the horizon; over 30 s, a minute after the throttle's stop, the
                // air speed within 2 m/s, sinking under `high` m/s, the rotor turning at its flying speed
    readme_landing,  // up `low` m as its readme says and down to a landing as it says: whole, upright,
                     // stopped (the autogyro: flared with six taps of Down `high` m up; the helicopter:
                     // ahead on `low` taps of Up, over 15 m/s, then stopped to a hover under 3 m/s and
                     // down on the collective)
    swing,      // the tapped take-off at full throttle, the nose key the row's `low` taps, Space `high` s
                // after them, the gear raised once it climbs, then three minutes hands off from 20 m up:
                // the pitch-and-speed swing dies out, the air speed's range in the third minute under half
                // the first's
    aloft,      // placed 300 m over its start, flying, as the map's move places it, the throttle tapped to
                // `low`, then 20 s hands off: whole, the nose never 20 degrees under the horizon, no lower
                // than `high` m
};

// A start point: the scenery chosen in the Free Flight window and the name in its Runway list.
struct Start {
    const char* scenery;
    const char* name;
};

constexpr Start kRunwayStart{"demo", "Brannock runway 36"};
constexpr Start kHarbourStart{"demo", "Port Averly harbour"};
constexpr Start kRidgeStart{"demo", "Tessaly Ridge launch"};
constexpr const Start* kRunway = &kRunwayStart;
constexpr const Start* kHarbour = &kHarbourStart;
constexpr const Start* kRidge = &kRidgeStart;

// A row marked kPending still flies and prints what it measured, but does not fail: it
// names a figure the kind does not reach yet. Enabling it is changing its kPending to kLive.
enum Status { kLive, kPending };

// The vehicles flown: the demo kinds, by their numbers, then the vehicle editor's two.
constexpr int32_t kComponentPlane = 13, kHandMadeTrike = 14, kVehiclesFlown = 15;
const char* vehicle_name(int32_t vehicle) {
    if (vehicle == kComponentPlane) return kDemoComponentsVehicle;
    if (vehicle == kHandMadeTrike) return kDemoElementsVehicle;
    return kDemoVehicles[vehicle];
}

struct Row {
    int32_t vehicle;  // a kind's number or one of the editor's vehicles
    Figure figure;
    const Start* start;
    Status status = kLive;
    float low = 0, high = 0;  // a glide ratio's or a speed's range; a hands-off row's throttle and taps of Left;
                              // a tapped take-off's taps of the key that lifts the nose and the most the nose
                              // may rise after the lift-off, degrees, if any (a climb's: the seconds it looks
                              // about before Left, 15 if none)
    float let_go = 1.0f;      // a hands-off row's seconds from the taps of Left to Space: a newcomer at the
                              // real keyboard lets go about a second after the tap
    float level = 0;          // a readme's landing: the throttle its readme says holds it level over the
                              // field, if not its kind's
};

// A quicker hand. A tap of the jet's stick at 100-140 m/s rolls it 7-14 degrees a second, so in the
// newcomer's second it banks past what the hands-off figure allows; there the newcomer's second is
// judged on the recovery, and the hands-off figure on a hand that lets go sooner.
constexpr float kQuickLetGo = 0.3f;

const Row kRows[] = {
    {kHangGlider, Figure::at_rest, kRidge},
    {kHangGlider, Figure::launch, kRidge},
    {kHangGlider, Figure::hands_off, kRidge},
    {kHangGlider, Figure::turn, kRidge},
    {kHangGlider, Figure::landing, kRidge},
    {kHangGlider, Figure::touchdown, kRidge, kLive, 4, 1.5f},
    {kParaGlider, Figure::at_rest, kRidge},
    {kParaGlider, Figure::launch, kRidge},
    {kParaGlider, Figure::hands_off, kRidge},
    {kParaGlider, Figure::turn, kRidge},
    {kParaGlider, Figure::landing, kRidge},
    {kParaGlider, Figure::touchdown, kRidge, kLive, 4, 1.5f},
    {kParaplane, Figure::at_rest, kRidge},
    {kParaplane, Figure::launch, kRidge},
    {kParaplane, Figure::hands_off, kRidge, kLive, 1.0f, 1.0f},
    {kParaplane, Figure::hands_off, kRidge, kLive, 0.5f, 0.5f},
    {kParaplane, Figure::turn, kRidge},
    {kParaplane, Figure::touchdown, kRidge, kLive, 4, 1.5f},
    {kGlider, Figure::at_rest, kRunway},
    {kGlider, Figure::hands_off, kRunway},
    {kGlider, Figure::turn, kRunway},
    {kGlider, Figure::glide, kRunway, kLive, 35, 45},
    {kGlider, Figure::landing, kRunway},
    {kGlider, Figure::touchdown, kRunway, kLive, 2, 5},
    {kUltraLight, Figure::at_rest, kRunway},
    {kUltraLight, Figure::launch, kRunway},
    {kUltraLight, Figure::hands_off, kRunway},
    {kUltraLight, Figure::hands_off, kRunway, kLive, 1.0f, 1.0f},
    {kUltraLight, Figure::turn, kRunway},
    {kUltraLight, Figure::landing, kRunway},
    {kUltraLight, Figure::touchdown, kRunway, kLive, 2, 5},
    {kUltraLight, Figure::tapped, kRunway, kLive, 2},
    {kAirplane, Figure::at_rest, kRunway},
    {kAirplane, Figure::launch, kRunway},
    {kAirplane, Figure::hands_off, kRunway},
    {kAirplane, Figure::hands_off, kRunway, kLive, 0.7f, 2, kQuickLetGo},  // two taps of Left: recoverable
    {kAirplane, Figure::hands_off, kRunway, kLive, 1.0f, 1, kQuickLetGo},
    {kAirplane, Figure::recovers, kRunway, kLive, 0.7f, 2},
    {kAirplane, Figure::recovers, kRunway, kLive, 1.0f, 1},
    {kAirplane, Figure::climb, kRunway, kLive, 2},
    {kAirplane, Figure::climb, kRunway, kLive, 2, 5},
    {kAirplane, Figure::turn, kRunway},
    {kAirplane, Figure::landing, kRunway},
    {kAirplane, Figure::aloft, kRunway, kLive, 0.75f, 250},
    {kAirplane, Figure::aloft, kRunway, kLive, 0.0f, 0},
    {kAirplane, Figure::swing, kRunway, kPending, 2, 8},
    {kTrike, Figure::at_rest, kRunway},
    {kTrike, Figure::launch, kRunway},
    {kTrike, Figure::hands_off, kRunway},
    {kTrike, Figure::climb, kRunway, kLive, 2},
    {kTrike, Figure::turn, kRunway},
    {kTrike, Figure::landing, kRunway},
    {kTrike, Figure::touchdown, kRunway, kLive, 1, 5},
    {kTrike, Figure::tapped, kRunway, kLive, 2, 30},
    {kTrike, Figure::tapped, kRunway, kLive, 4, 30},
    {kTrike, Figure::tapped, kRunway, kLive, 8},
    {kAutogyro, Figure::at_rest, kRunway},
    {kAutogyro, Figure::launch, kRunway},
    {kAutogyro, Figure::hands_off, kRunway},
    {kAutogyro, Figure::turn, kRunway},
    {kAutogyro, Figure::landing, kRunway},
    {kAutogyro, Figure::tapped, kRunway, kLive, 3},
    {kAutogyro, Figure::tapped, kRunway, kLive, 10},
    {kAutogyro, Figure::idle_glide, kRunway, kLive, 800, 7},
    {kAutogyro, Figure::readme_landing, kRunway, kLive, 150, 30},
    {kHelicopter, Figure::at_rest, kRunway},
    {kHelicopter, Figure::launch, kRunway},
    {kHelicopter, Figure::hands_off, kRunway},
    {kHelicopter, Figure::turn, kRunway},
    {kHelicopter, Figure::yaw, kRunway},
    {kHelicopter, Figure::climb, kRunway, kLive, 14, 15},
    {kHelicopter, Figure::forward, kRunway, kLive, 8},
    {kHelicopter, Figure::readme_landing, kRunway, kLive, 8},
    {kBalloon, Figure::at_rest, kRunway},
    {kBalloon, Figure::launch, kRunway},
    {kBalloon, Figure::level_off, kRunway},
    {kBalloon, Figure::lift_off, kRunway, kLive, 0, 30},
    {kBalloon, Figure::voyage, kRunway, kLive, 100, 90},
    {kAuto, Figure::at_rest, kRunway},
    {kAuto, Figure::launch, kRunway},
    {kAuto, Figure::turn, kRunway},
    {kBoat, Figure::at_rest, kHarbour},
    {kBoat, Figure::launch, kHarbour},
    {kBoat, Figure::under_way, kHarbour, kLive, 5, 10},
    {kBoat, Figure::turn, kHarbour},
    {kSub, Figure::at_rest, kHarbour},
    {kSub, Figure::launch, kHarbour},
    {kSub, Figure::turn, kHarbour},
    {kComponentPlane, Figure::tapped, kRunway, kLive, 2},
    {kComponentPlane, Figure::touchdown, kRunway, kLive, 1, 5, 1.0f, 0.55f},
    {kHandMadeTrike, Figure::turn, kRunway, kLive, 1},
    {kHandMadeTrike, Figure::touchdown, kRunway, kLive, 1, 5},
    {kHandMadeTrike, Figure::tapped, kRunway, kLive, 2, 30},
};

const char* figure_name(Figure f) {
    switch (f) {
    case Figure::at_rest: return "at rest";
    case Figure::launch: return "launch";
    case Figure::hands_off: return "hands off";
    case Figure::recovers: return "recovers";
    case Figure::turn: return "turn on Left";
    case Figure::yaw: return "yaw across throttle";
    case Figure::level_off: return "level-off";
    case Figure::lift_off: return "lift-off";
    case Figure::under_way: return "under way";
    case Figure::glide: return "glide ratio";
    case Figure::landing: return "landing";
    case Figure::tapped: return "tapped take-off";
    case Figure::climb: return "hands-off climb";
    case Figure::touchdown: return "readme's landing";
    case Figure::forward: return "forward flight";
    case Figure::voyage: return "readme voyage";
    case Figure::idle_glide: return "idle glide";
    case Figure::readme_landing: return "readme landing";
    case Figure::swing: return "hands-off swing";
    case Figure::aloft: return "placed aloft";
    }
    return "";
}

bool runway_kind(int32_t type) {
    return type == kUltraLight || type == kAirplane || type == kTrike || type == kAutogyro;
}
bool ridge_kind(int32_t type) { return type == kHangGlider || type == kParaGlider || type == kParaplane; }

// The autogyro's rotor spun up as its description says: the brakes set, a little throttle
// until the rotor turns near its spool speed, the brakes off.
void spin_up_rotor(Newcomer& n) {
    VehicleObject& v = *n.v;
    n.tap(vk_b, true);
    n.fly(60, [&] {
        n.throttle(0.1f);
        return v.rotor_speed < 0.95f * v.spool_rpm * 0.10471976f;
    });
    n.tap(vk_b);
}

// The flight before a row's figure: a runway kind takes off at full throttle with the nose at
// 10 degrees from its reference speed on (an autogyro with the stick back) and the wings held
// level, to 150 m over the start, and levels off at cruise throttle; a ridge kind runs off the
// ridge; the helicopter hovers at 20 m; the glider starts in the air. False, with the
// reason in `why`, when it did not get there.
bool get_airborne(Newcomer& n, float cruise, std::string& why) {
    VehicleObject& v = *n.v;
    const float start = n.position().y;
    if (ridge_kind(v.type)) {
        n.fly(2);
        if (v.has_engine) n.tap(vk_i);
        n.tap(vk_g);
        n.fly(40, [&] {
            if (v.has_engine) n.throttle(cruise);
            return n.height() < 15 && !v.broken;
        });
        if (n.height() < 15 || v.broken) return why = "not off the ridge", false;
        n.fly(5, [&] { n.wings_level(); return !v.broken; });
        return !v.broken;
    }
    if (v.type == kHelicopter) {
        n.tap(vk_i);
        n.fly(40, [&] {
            n.throttle(0.5f + 0.05f * (20 - (n.position().y - start)) - 0.15f * v.vertical_speed);
            n.wings_level();
            n.nose(0);
            return !v.broken;
        });
        if (n.position().y - start < 10 || v.broken) return why = "no hover", false;
        return true;
    }
    if (v.type == kGlider) {
        // As its readme says: Page Up a dozen times, tapped half a second apart, then hands off.
        for (int i = 0; i < 13; ++i) {
            n.tap(vk_prior);
            n.fly(0.5f, [&] { return !v.broken; });
        }
        n.tap(vk_space);
        return !v.broken;
    }
    n.tap(vk_i);
    if (v.type == kAutogyro) spin_up_rotor(n);
    // North of the field the land rises: from 20 m up the climb-out turns right onto east,
    // over the lowland, and goes on to 150 m over the runway.
    bool east = false;
    n.fly(150, [&] {
        n.throttle(1);
        if (v.type == kAutogyro) n.steer(v.controls[kInputPitch], v.pitch < 0.17f ? 1.0f : 0.0f, vk_up, vk_down);
        else if (v.airspeed >= v.ref_speed || !v.on_ground) n.nose(0.17f);
        east = east || heading_change(v.heading, kPi / 2) < 0.1f;
        if (n.height() > 20 && !east) n.bank_to(0.35f);
        else n.wings_level();
        if (v.has_gear && v.gear_down && n.height() > 20) n.tap(vk_g);
        return (n.position().y < start + 150 || !east) && !v.broken;
    });
    if (n.position().y < start + 150 || v.broken) return why = "not 150 m up", false;
    // At cruise throttle the newcomer levels off and trims before letting go: the stick that
    // holds the nose level is found by easing it, then T trims it away as the controls centre.
    const float sign = v.weight_shift ? -1.0f : 1.0f;
    float held = v.controls[kInputPitch];
    n.fly(20, [&] {
        n.throttle(cruise);
        held = std::clamp(held - sign * 0.5f * n.step * v.pitch, -1.0f, 1.0f);
        n.steer(v.controls[kInputPitch], std::clamp(held - sign * 3.0f * v.pitch, -1.0f, 1.0f), vk_up, vk_down);
        n.wings_level();
        return !v.broken;
    });
    for (int i = 0; i < 8; ++i) n.tap(vk_t);
    n.tap(vk_space);
    return !v.broken;
}

// The jet flown back to the field as its pilot would: out east over the lowland to the side
// of runway 09's extended centre line, a turn onto a final approach from the east, the gear
// down, down a 2.5 degree slope to a point a few hundred metres past its eastern end with the
// nose on the path and the throttle on the speed, the stick's hold trimmed away with Insert
// and Delete; a flare over the floor, the throttle closed, and the brakes. `runway` is where
// the start point on runway 36 put it and `north` its heading there. True once it has
// touched down, with its vertical speed then in `touchdown_sink`, m/s.
bool fly_jet_approach(Newcomer& n, const Vec3& runway, float north, float& touchdown_sink) {
    VehicleObject& v = *n.v;
    const auto along = [](float heading) { return std::array<float, 2>{std::sin(heading), std::cos(heading)}; };
    const std::array<float, 2> to_north = along(north), to_east = along(north + kPi / 2);
    // Runway 09's eastern start point lies 500 m east and 750 m north of runway 36's; the aim
    // point is 100 m past it, landing west, with some 2.4 km of the field's floor beyond.
    const float aim_x = runway.x + 750 * to_north[0] + 400 * to_east[0];
    const float aim_z = runway.z + 750 * to_north[1] + 400 * to_east[1];
    const float course = north - kPi / 2;
    const std::array<float, 2> ahead = along(course), right = along(course + kPi / 2);
    const float slope = std::tan(2.5f * kPi / 180);
    const float final_length = 6000, intercept_height = final_length * slope + 30;
    const float approach_speed = 60, cruise_speed = 85;
    enum { outbound, final, flare, rollout } phase = outbound;
    float wanted_pitch = v.pitch, trimmed = 0, throttle = 0.5f;
    bool down = false;
    n.fly(1200, [&] {
        const Vec3 at = n.position();
        const float dx = at.x - aim_x, dz = at.z - aim_z;
        const float behind = -(dx * ahead[0] + dz * ahead[1]);  // m before the aim point on the approach side
        const float up = at.y - runway.y;                        // m over the field
        const float h = n.height();
        if (phase == outbound && behind > final_length + 1500) phase = final;
        if (phase == final && h < std::max(10.0f, -3.0f * v.vertical_speed) && behind < 1500) phase = flare;
        if (phase != rollout && v.on_ground) phase = rollout, touchdown_sink = v.vertical_speed;
        // Where to: out to a point beside the centre line, then a point 1.5 km ahead along it.
        float heading_wanted;
        if (phase == outbound) {
            const float wx = aim_x - ahead[0] * (final_length + 2000) - right[0] * 2500;
            const float wz = aim_z - ahead[1] * (final_length + 2000) - right[1] * 2500;
            heading_wanted = std::atan2(wx - at.x, wz - at.z);
        } else {
            const float carrot = behind - 1500;
            heading_wanted = std::atan2(aim_x - ahead[0] * carrot - at.x, aim_z - ahead[1] * carrot - at.z);
        }
        if (phase == rollout) {
            if (!down) down = true, n.tap(vk_space);
            n.throttle(0);
            n.tap(vk_b);
            return !v.broken && n.speed() >= 1;
        }
        n.bank_to(std::clamp(1.5f * heading_change(v.heading, heading_wanted), -0.45f, 0.45f));
        if (phase != outbound && v.has_gear && !v.gear_down) n.tap(vk_g);
        // The path: level at the intercept height, then down the slope; the flare eases the sink.
        const float path = phase == outbound ? intercept_height : std::min(intercept_height, behind * slope);
        float sink = std::clamp(0.1f * (path - up), -4.0f, 3.0f);
        if (phase == final && behind * slope < intercept_height) sink -= v.airspeed * slope;
        // In the flare the sink eases with the height, to a touch at half a metre a second.
        if (phase == flare) sink = -0.35f * std::max(h - 1.5f, 0.0f) - 0.5f;
        const float speed = std::max(v.airspeed, 20.0f);
        const float gamma_wanted = std::asin(std::clamp(sink / speed, -0.3f, 0.3f));
        const float gamma = std::asin(std::clamp(v.vertical_speed / speed, -0.5f, 0.5f));
        wanted_pitch = std::clamp(wanted_pitch + 0.6f * (gamma_wanted - gamma) * n.step, v.pitch - 0.15f,
                                  std::min(v.pitch + 0.15f, 0.14f));
        n.nose(wanted_pitch);
        // The trim takes over the stick's hold: Delete raises the nose a step, Insert lowers it.
        trimmed += 0.4f * (wanted_pitch - v.pitch) * n.step + 0.1f * v.controls[kInputPitch] * n.step;
        for (; trimmed > 0.002f; trimmed -= 0.002f) n.tap(vk_delete);
        for (; trimmed < -0.002f; trimmed += 0.002f) n.tap(vk_insert);
        // The throttle on the speed, short of the afterburner; closed a few metres up in the flare.
        const float speed_wanted = phase == outbound ? cruise_speed : approach_speed;
        throttle = std::clamp(throttle + 0.02f * (speed_wanted - v.airspeed) * n.step, 0.0f, 0.85f);
        const bool closed = phase == flare && h < 4;
        n.throttle(closed ? 0.0f : std::clamp(throttle + 0.05f * (speed_wanted - v.airspeed), 0.0f, 0.85f));
        return !v.broken;
    });
    return down;
}

// A helicopter's turbine started (I) and its collective tapped up `taps` times, 0.3 s apart.
void raise_collective(Newcomer& n, int taps) {
    n.tap(vk_i);
    for (int i = 0; i < taps; ++i) {
        n.tap(vk_6);
        n.fly(0.3f, [&] { return !n.v->broken; });
    }
}

// The throttle a powered kind with wheels comes down on from over the runway's near end, as its
// readme says: an ultralight (and the component plane, one of its kind) and a trike on three
// tenths, which brings it down gently at its cruising speed. Closed, the trike's nose dropped
// 12 degrees and it sank over 6 m/s before it settled into its glide at 3 m/s.
float approach_throttle(int32_t type) { return type == kUltraLight || type == kTrike ? 0.3f : 0.0f; }

// A landing as the kind's readme tells it, from the start at `start`. A foot-launched wing runs off
// the ridge (its engine, if any, at half throttle) and flies north to the flat land by the beach,
// closes its throttle there, circles down over it to the height its readme names (a para wing
// higher than the hang glider, so that the swing its canopy takes from the turn dies out before the
// feet touch: 150 m, the hang glider 60 m), turns the shorter way to face north and comes down
// north, into the wind. A runway kind takes off as its readme says, flies out east, then comes back
// some 100 m over the field (on the throttle `level`, if its readme gives another than its kind's),
// lines up with runway 09 from the east, lets go of the stick over the runway's near end and takes
// the throttle back to its approach setting; the glider, raised with Page Up, circles down over the
// field and glides along runway 09 with its spoilers out, the nose held a little under the horizon
// with Up and Down. Throughout, the wings are held level with Left and Right; the flare is
// `flare_taps` taps of the key that lifts the nose with the feet or wheels `flare_at` m up, then
// the throttle closed; on the ground, the brakes. Returns the speed into the ground at the
// touchdown (m/s, negative down); `failed` says what went wrong before it.
float fly_readme_landing(Newcomer& n, const Vec3& start, int flare_taps, float flare_at, float level,
                         std::string& failed) {
    VehicleObject& v = *n.v;
    const uint32_t lift_nose = v.weight_shift ? vk_up : vk_down;
    const float north = v.heading;
    const auto along = [](float heading) { return std::array<float, 2>{std::sin(heading), std::cos(heading)}; };
    const std::array<float, 2> to_north = along(north), to_east = along(north + kPi / 2);
    const auto point = [&](float east, float up_north) {
        return std::array<float, 2>{start.x + east * to_east[0] + up_north * to_north[0],
                                    start.z + east * to_east[1] + up_north * to_north[1]};
    };
    const auto heading_to = [&](const std::array<float, 2>& p) {
        const Vec3 at = n.position();
        return std::atan2(p[0] - at.x, p[1] - at.z);
    };
    const auto steer_to = [&](float heading) {
        n.bank_to(std::clamp(1.5f * heading_change(v.heading, heading), -0.35f, 0.35f));
    };
    // Runway 09's centre line, 750 m north of runway 36's start; the near end of its floor 650 m east.
    const std::array<float, 2> near_end = point(650, 750), far_away = point(-1500, 750);
    if (ridge_kind(v.type)) {
        n.fly(2);
        if (v.has_engine) n.tap(vk_i);
        n.tap(vk_g);
        // The flat land by the beach, some 1.4 km west and 6 km north of the launch, with
        // 1.8 km of it north to the water.
        const std::array<float, 2> flat = point(-1400, 6000);
        bool over = false;
        n.fly(40, [&] {
            if (v.has_engine) n.throttle(0.5f);
            return n.height() < 15 && !v.broken;
        });
        if (n.height() < 15 || v.broken) return failed = "not off the ridge", 0;
        // Out to the flat land, then circles over it down to the readme's height.
        const float final_from = v.type == kHangGlider ? 60.0f : 150.0f;
        n.fly(1800, [&] {
            const Vec3 at = n.position();
            const float off = std::hypot(flat[0] - at.x, flat[1] - at.z);
            over = over || off < 700;
            if (v.has_engine) n.throttle(over ? 0.0f : 0.5f);
            if (off > 500) steer_to(heading_to(flat));
            else if (n.height() < final_from) steer_to(north);
            else n.bank_to(-0.35f);
            return !v.broken &&
                   !(off < 700 && n.height() < final_from && std::fabs(heading_change(v.heading, north)) < 0.3f);
        });
        n.tap(vk_space);
    } else if (v.type == kGlider) {
        std::string why;
        if (!get_airborne(n, 0, why)) return failed = why, 0;
        // Circles over the field's eastern half down to 100 m, then west along runway 09 with
        // the spoilers out.
        const std::array<float, 2> over = point(150, 750);
        n.fly(1800, [&] {
            const Vec3 at = n.position();
            if (std::hypot(over[0] - at.x, over[1] - at.z) > 500) steer_to(heading_to(over));
            else n.bank_to(-0.35f);
            return !v.broken &&
                   !(at.y - start.y < 100 && std::fabs(heading_change(v.heading, heading_to(far_away))) < 0.3f);
        });
        n.tap(vk_space);
        for (int i = 0; i < 6; ++i) n.tap(vk_s);
    } else {
        // The take-off its readme tells, tapped: I, full throttle, ten seconds of the run, two
        // taps of the key that lifts the nose, Space once it climbs; no trim.
        n.tap(vk_i);
        for (int i = 0; i < 20; ++i) n.tap(vk_6), n.fly(0.5f, [&] { return !v.broken; });
        n.fly(10, [&] { return !v.broken; });
        n.tap(lift_nose), n.tap(lift_nose);
        n.fly(8, [&] { return !v.broken; });
        n.tap(vk_space);
        // Out east beside the field, then back west along runway 09's centre line some 100 m up.
        const std::array<float, 2> downwind = point(2500, -300), final = point(2500, 750);
        int leg = 0;
        n.fly(900, [&] {
            const Vec3 at = n.position();
            const std::array<float, 2>& to = leg == 0 ? downwind : leg == 1 ? final : near_end;
            if (leg < 2 && std::hypot(to[0] - at.x, to[1] - at.z) < 300) ++leg;
            if (n.height() > 30) steer_to(leg < 2 ? heading_to(to) : heading_to(far_away));
            else n.wings_level();
            // The throttle its readme says holds it level: seven tenths for an ultralight, a little over
            // half for a trike, unless the row says another.
            if (at.y - start.y > 90) n.throttle(level > 0 ? level : v.type == kUltraLight ? 0.7f : 0.55f);
            n.nose(std::clamp(0.01f * (100 - (at.y - start.y)), -0.1f, 0.1f));
            const float behind = (at.x - near_end[0]) * to_east[0] + (at.z - near_end[1]) * to_east[1];
            return !v.broken && !(leg == 2 && behind < 0);
        });
        // Over the near end: the stick let go, the throttle taken back tap by tap to what the
        // readme says.
        n.tap(vk_space);
        const float approach = approach_throttle(v.type);
        for (int i = 0; i < 20 && v.controls[kInputThrottle] > approach + 0.01f; ++i) n.tap(vk_5);
    }
    if (v.broken) return failed = "broken on the way", 0;
    bool flared = false, down = false;
    float sink = 0;
    n.fly(600, [&] {
        const float wheels = n.height() + v.main_gear_y;
        if (!down && v.on_ground) down = true, sink = v.ground_velocity.y;
        if (!down) {
            if (!ridge_kind(v.type)) steer_to(heading_to(far_away));
            else n.wings_level();
            // The glider's nose is held a little under the horizon until the flare, as its readme says.
            if (!flared && v.type == kGlider) n.nose(-0.05f);
        }
        if (!flared && wheels < flare_at) {
            flared = true;
            for (int i = 0; i < flare_taps; ++i) n.tap(lift_nose);
            for (int i = 0; i < 20 && v.controls[kInputThrottle] > 0; ++i) n.tap(vk_5);
        }
        if (down && !ridge_kind(v.type)) n.tap(vk_b);
        return !v.broken && !(down && n.speed() < 1);
    });
    if (!down) failed = "never down";
    return sink;
}

// Each key of `vk` tapped `count` times, `gap` s apart (Shift held when asked), the frames running.
void tap_times(Newcomer& n, uint32_t vk, int count, float gap = 0.5f, bool shift = false) {
    for (int i = 0; i < count && !n.v->broken; ++i) {
        n.tap(vk, shift);
        n.fly(gap, [&] { return !n.v->broken; });
    }
}

// The autogyro taken off as its readme says: I, Shift+B, three taps of 6 to spin the rotor up,
// B once the rotor gauge stops rising, 6 to full, three taps of Down; then `height` m up, turned
// onto east over the lowland from 20 m up when asked (north of the field the land rises). False
// when it broke or did not get there.
bool autogyro_readme_take_off(Newcomer& n, float height, bool east = false) {
    VehicleObject& v = *n.v;
    const float ground = n.position().y;
    tap_times(n, vk_i, 1);
    tap_times(n, vk_b, 1, 0.5f, true);
    tap_times(n, vk_6, 3);
    float gauge = -1;
    n.fly(60, [&] {  // the gauge is looked at every two seconds
        if (std::fmod(n.time, 2.0f) >= n.step) return true;
        const bool rising = v.rotor_speed > gauge + 0.2f;
        gauge = v.rotor_speed;
        return rising;
    });
    tap_times(n, vk_b, 1);
    tap_times(n, vk_6, 17);
    tap_times(n, vk_down, 3);
    bool turned = !east;
    n.fly(360, [&] {
        turned = turned || std::fabs(heading_change(v.heading, kPi / 2)) < 0.1f;
        if (!turned && n.height() > 20) n.bank_to(0.35f);
        else if (!v.on_ground) n.wings_level();
        return !v.broken && (n.position().y < ground + height || !turned);
    });
    return !v.broken && n.position().y >= ground + height;
}

// The autogyro's throttle closed as its readme says, a tap of 5 every second and a half until it
// stops at 0, then three taps of Down.
void autogyro_readme_idle(Newcomer& n, const std::function<bool()>& watch) {
    for (int i = 0; i < 20 && !n.v->broken; ++i) {
        n.tap(vk_5);
        n.fly(1.5f, watch);
    }
    for (int i = 0; i < 3 && !n.v->broken; ++i) {
        n.tap(vk_down);
        n.fly(0.5f, watch);
    }
}

// Flies the row's figure; false with the reason in `why` when the figure is out of its range.
bool fly_figure(const Row& row, Newcomer& n, std::string& why) {
    VehicleObject& v = *n.v;
    char text[256];
    const auto report = [&](bool ok, const char* format, auto... args) {
        std::snprintf(text, sizeof text, format, args...);
        n.notes = text;
        if (!ok) why = text;
        return ok;
    };
    switch (row.figure) {
    case Figure::at_rest: {
        float worst_bank = 0, worst_pitch = 0;
        n.fly(60, [&] {
            worst_bank = std::max(worst_bank, degrees(v.bank));
            worst_pitch = std::max(worst_pitch, degrees(v.pitch));
            return !v.broken;
        });
        return report(!v.broken && worst_bank < 15 && worst_pitch < 20,
                      "after %.0f s: broken %d, bank up to %.1f deg, pitch up to %.1f deg, moved %.0f m", n.time,
                      int(v.broken), worst_bank, worst_pitch, n.track);
    }
    case Figure::launch:
        if (runway_kind(v.type)) {
            // Full throttle with centred controls, the stick eased back from the reference speed
            // on; the breeze blows as it does, and no foot touches the rudder.
            const float heading = v.heading;
            const Vec3 start = n.position();
            const auto off_line = [&] {
                const Vec3 at = n.position();
                return std::fabs((at.x - start.x) * -std::cos(heading) + (at.z - start.z) * std::sin(heading));
            };
            n.tap(vk_i);
            if (v.type == kAutogyro) spin_up_rotor(n);
            float worst = 0;
            n.fly(120, [&] {
                n.throttle(1);
                if (v.type == kAutogyro) n.steer(v.controls[kInputPitch], v.pitch < 0.17f ? 1.0f : 0.0f, vk_up, vk_down);
                else if (v.airspeed >= v.ref_speed || !v.on_ground) n.nose(0.17f);
                if (!v.on_ground) n.wings_level();
                // Once off the ground it drifts with the air, as every aircraft does.
                if (v.on_ground) worst = std::max(worst, off_line());
                return n.height() < 10 && !v.broken;
            });
            return report(n.height() >= 10 && worst <= 5 && !v.broken,
                          "%.1f m off the centre line at most on the roll, %.0f m up after %.0f m (broken %d)", worst,
                          n.height(), n.track, int(v.broken));
        }
        if (ridge_kind(v.type)) {
            n.fly(2);
            if (v.has_engine) n.tap(vk_i);
            n.tap(vk_g);
            n.fly(30, [&] {
                if (v.has_engine) n.throttle(1);
                return n.height() < 5 && !v.broken;
            });
            return report(n.height() >= 5 && !v.broken, "%.1f m up after %.0f s at %.1f m/s, broken %d", n.height(),
                          n.time, n.speed(), int(v.broken));
        }
        switch (v.type) {
        case kHelicopter: {
            std::string failed;
            const bool ok = get_airborne(n, 0, failed);
            return report(ok, "%.0f m up after %.0f s, broken %d", n.height(), n.time, int(v.broken));
        }
        case kBalloon: {
            const float ground = n.position().y;
            n.fly(60, [&] {
                n.flow(-1);
                return n.position().y < ground + 5 && !v.broken;
            });
            return report(n.position().y >= ground + 5 && !v.broken, "%.1f m up after %.0f s on the burner",
                          n.position().y - ground, n.time);
        }
        case kAuto: {
            n.tap(vk_i);
            float fastest = 0, since_faster = 0;
            n.fly(90, [&] {
                n.throttle(1);
                if (n.speed() > fastest + 0.05f) fastest = n.speed(), since_faster = n.time;
                return n.time - since_faster < 5 && !v.broken;
            });
            const float top = n.speed();
            float worst_bank = 0;
            n.fly(6, [&] {
                n.throttle(1);
                n.steer(v.controls[kInputRoll], 0.5f, vk_left, vk_right);
                worst_bank = std::max(worst_bank, degrees(v.bank));
                return !v.broken;
            });
            return report(!v.broken && worst_bank < 30,
                          "steered half right at %.1f m/s: bank up to %.1f deg, broken %d", top, worst_bank,
                          int(v.broken));
        }
        case kBoat: {
            n.tap(vk_i);
            n.fly(30, [&] { n.throttle(1); return !v.broken; });
            return report(v.on_water && n.upright() && n.speed() >= 3 && !v.broken,
                          "%.1f m/s after 30 s, on the water %d, bank %.1f deg, broken %d", n.speed(),
                          int(v.on_water), v.bank * kDegreesPerRadian, int(v.broken));
        }
        case kSub: {
            n.tap(vk_i);
            n.fly(20, [&] { n.throttle(1); return !v.broken; });
            const float surface = n.position().y;
            n.fly(120, [&] {
                n.throttle(0.5f);
                n.flow(-1);
                return n.position().y > surface - 5 && !v.broken;
            });
            return report(n.position().y <= surface - 5 && !v.broken,
                          "%.1f m below the surface after %.0f s, broken %d", surface - n.position().y, n.time,
                          int(v.broken));
        }
        default: return report(false, "no launch for this kind");
        }
    case Figure::hands_off:
    case Figure::recovers: {
        const float cruise = row.low > 0 ? row.low : 0.7f;
        std::string failed;
        if (!get_airborne(n, cruise, failed)) return report(false, "%s (broken %d)", failed.c_str(), int(v.broken));
        const float start = n.position().y;
        const auto hold_height = [&] {
            if (v.type == kHelicopter)
                n.throttle(0.5f + 0.05f * (start - n.position().y) - 0.15f * v.vertical_speed);
            else if (v.has_engine) n.throttle(cruise);
        };
        const int taps = row.high > 0 ? int(row.high) : 1;
        for (int i = 0; i < taps; ++i) n.tap(vk_left);
        n.fly(row.let_go, [&] { hold_height(); return true; });
        n.tap(vk_space);
        const float heading = v.heading, let_go_at = n.time;
        float worst_turn = 0, worst_bank = 0, lowest_nose = 0, late_bank = 0;
        n.fly(30, [&] {
            hold_height();
            worst_turn = std::max(worst_turn, degrees(heading_change(heading, v.heading)));
            worst_bank = std::max(worst_bank, degrees(v.bank));
            lowest_nose = std::min(lowest_nose, v.pitch * kDegreesPerRadian);
            if (n.time - let_go_at >= 15) late_bank = std::max(late_bank, degrees(v.bank));
            return !v.broken && (v.type == kGlider || ridge_kind(v.type) ? n.height() > 5 : true);
        });
        if (row.figure == Figure::recovers) {
            const float end_bank = degrees(v.bank);
            return report(!v.broken && worst_bank < 30 && lowest_nose > -15 && late_bank < 10 &&
                              end_bank < 0.5f * worst_bank,
                          "%d tap(s) of Left, Space %.1f s later at %.0f%% throttle: bank up to %.1f deg, nose "
                          "down to %.1f deg; the last 15 s: bank up to %.1f deg, %.1f at the end; heading off by "
                          "up to %.1f deg, broken %d",
                          taps, row.let_go, 100 * v.controls[kInputThrottle], worst_bank, lowest_nose, late_bank,
                          end_bank, worst_turn, int(v.broken));
        }
        return report(!v.broken && worst_turn < 20 && worst_bank < 10,
                      "%d tap(s) of Left, Space %.1f s later, then 30 s hands off at %.0f%% throttle: heading off by "
                      "up to %.1f deg, bank up to %.1f deg, %.0f m up, broken %d",
                      taps, row.let_go, 100 * v.controls[kInputThrottle], worst_turn, worst_bank, n.height(),
                      int(v.broken));
    }
    case Figure::turn: {
        const bool flies = v.type != kAuto && v.type != kBoat && v.type != kSub;
        std::string failed;
        if (flies && !get_airborne(n, 0.7f, failed))
            return report(false, "%s (broken %d)", failed.c_str(), int(v.broken));
        if (!flies) {
            n.tap(vk_i);
            // A boat's throttle stops it at half and drives it ahead above.
            n.fly(15, [&] { n.throttle(v.type == kBoat ? 1.0f : 0.5f); return !v.broken; });
        }
        const float start = n.position().y;
        const auto hold_height = [&] {
            if (v.type == kHelicopter)
                n.throttle(0.5f + 0.05f * (start - n.position().y) - 0.15f * v.vertical_speed);
            else if (v.has_engine && flies) n.throttle(0.7f);
        };
        const float heading = v.heading, start_time = n.time;
        if (row.low > 0) tap_times(n, vk_left, int(row.low));
        else n.hold(vk_left, 0.7f);
        // Once it banks 30 degrees the newcomer centres the controls.
        float turned = 0;
        bool centred = false;
        n.fly(15, [&] {
            hold_height();
            if (!centred && v.bank < -0.52f) centred = true, n.tap(vk_space);
            turned = heading_change(heading, v.heading) * kDegreesPerRadian;
            return !v.broken && turned > -20;
        });
        return report(!v.broken && turned <= -20, "heading %+.0f deg %.0f s after Left %s, broken %d", turned,
                      n.time - start_time, row.low > 0 ? "tapped" : "held 0.7 s", int(v.broken));
    }
    case Figure::yaw: {
        n.tap(vk_i);
        float worst = 0;
        const float percent[] = {0.35f, 0.5f, 0.65f, 0.8f, 1.0f};
        for (float t : percent) {
            n.fly(12, [&] {
                n.throttle(t);
                if (n.time > 5 && std::fabs(v.controls[kInputThrottle] - t) < 0.03f)
                    worst = std::max(worst, degrees(v.turn_rate));
                return !v.broken;
            });
        }
        return report(!v.broken && worst < 10, "yaw rate up to %.1f deg/s from 35 to 100%% throttle, broken %d",
                      worst, int(v.broken));
    }
    case Figure::level_off: {
        const float ground = n.position().y;
        float hottest = 0;
        n.fly(240, [&] {
            n.flow(-1);
            hottest = std::max(hottest, v.gas_temperature);
            return n.position().y < ground + 300 && !v.broken;
        });
        const float top = n.position().y - ground, off_at = n.time;
        float level_at = -1, sinking_at = -1;
        n.fly(150, [&] {
            n.flow(0);
            if (level_at < 0 && v.vertical_speed < 0.5f) level_at = n.time - off_at;
            if (v.vertical_speed < 0) sinking_at = n.time - off_at;
            return sinking_at < 0 && !v.broken;
        });
        return report(hottest < 120 && level_at >= 0 && level_at <= 90 && sinking_at >= 0 && sinking_at <= 120,
                      "%.0f m up at the burner's stop, envelope up to %.0f C, level %.0f s and sinking %.0f s "
                      "after the stop",
                      top, hottest, level_at, sinking_at);
    }
    case Figure::lift_off: {
        // The newcomer looks about for half a minute before touching the burner, then taps D
        // until it is wide open.
        const float ground = n.position().y;
        n.fly(30, [&] { return !v.broken; });
        const float waited_temperature = v.gas_temperature, opened = n.time;
        n.fly(row.high + 15, [&] {
            n.flow(-1);
            return n.position().y < ground + 2 && !v.broken;
        });
        const float took = n.time - opened;
        return report(n.position().y >= ground + 2 && took <= row.high && !v.broken,
                      "envelope %.0f C after 30 s on the ground; off the ground %.0f s after the burner opened",
                      waited_temperature, took);
    }
    case Figure::voyage: {
        // The burner set to a number of taps (tenths), each tapped as the newcomer taps it,
        // half a second apart.
        const auto burner = [&](int taps) {
            for (int now = int(std::lround(-10 * v.flow_input)); now != taps && !v.broken;
                 now = int(std::lround(-10 * v.flow_input))) {
                n.tap(vk_d, now > taps);
                n.fly(0.5f, [&] { return !v.broken; });
            }
        };
        const float ground = n.position().y;
        n.fly(10, [&] { return !v.broken; });
        burner(10);
        n.fly(300, [&] { return n.position().y < ground + row.low && !v.broken; });
        // Levelled and held by the readme's rule, a look at the climb every five seconds: five
        // taps less one for each m/s of climb.
        const float from = n.time;
        float level_after = -1, level = 0, worst = 0, look = n.time;
        n.fly(180, [&] {
            if (level_after < 0 && v.vertical_speed <= 0.2f) level_after = n.time - from, level = n.position().y;
            if (level_after >= 0) worst = std::max(worst, std::fabs(n.position().y - level));
            if (n.time >= look) {
                look = n.time + 5;
                burner(std::clamp(5 - int(std::lround(v.vertical_speed)), 0, 10));
            }
            return !v.broken;
        });
        // Down on three taps until she sinks at 1.5 m/s, then five.
        burner(3);
        n.fly(300, [&] { return v.vertical_speed > -1.5f && !v.broken; });
        burner(5);
        float touch = 0;
        n.fly(600, [&] {
            if (!v.on_ground) touch = v.vertical_speed;
            return !v.on_ground && !v.broken;
        });
        // Down: Space closes the burner and Shift+D opens the vent, so that the warm envelope
        // does not lift her again.
        n.tap(vk_space);
        burner(-5);
        n.fly(10, [&] { return !v.broken; });
        return report(level_after >= 0 && level_after <= row.high && worst <= 30 && v.on_ground && !v.broken &&
                          n.upright() && touch > -3,
                      "%.0f m up on full burner, then the rule: level %.0f s later, %.0f m up, then within %.0f m "
                      "of it; down at %.1f m/s, on the ground %d, broken %d",
                      row.low, level_after, level - ground, worst, -touch, int(v.on_ground), int(v.broken));
    }
    case Figure::idle_glide: {
        if (!autogyro_readme_take_off(n, row.low, true))
            return report(false, "not %.0f m up (broken %d)", row.low, int(v.broken));
        float lowest_nose = 0;
        const auto watch = [&] {
            lowest_nose = std::min(lowest_nose, v.pitch * kDegreesPerRadian);
            return !v.broken;
        };
        autogyro_readme_idle(n, watch);
        n.fly(60, watch);
        const float from = n.time, high = n.position().y;
        float slowest = 1e9f, fastest = 0, slowest_rotor = 1e9f;
        n.fly(30, [&] {
            slowest = std::min(slowest, v.airspeed), fastest = std::max(fastest, v.airspeed);
            slowest_rotor = std::min(slowest_rotor, v.rotor_speed);
            return watch();
        });
        const float sink = (high - n.position().y) / std::max(n.time - from, 1.0f);
        return report(!v.broken && lowest_nose > -25 && fastest - slowest <= 2 && sink < row.high &&
                          slowest_rotor * v.rotor_radius > 100,
                      "the nose down to %.1f deg; a minute later %.1f to %.1f m/s, sinking %.1f m/s, the rotor at "
                      "%.0f rad/s at least, %.0f m up, broken %d",
                      lowest_nose, slowest, fastest, sink, slowest_rotor, n.height(), int(v.broken));
    }
    case Figure::readme_landing: {
        float touch = 0, ahead = 0, hovering = 0;
        if (v.type == kAutogyro) {
            if (!autogyro_readme_take_off(n, row.low))
                return report(false, "not %.0f m up (broken %d)", row.low, int(v.broken));
            autogyro_readme_idle(n, [&] { return !v.broken; });
            n.fly(600, [&] { return !v.broken && n.height() > row.high; });
            tap_times(n, vk_down, 6, 0.3f);
        } else {
            // The helicopter as its readme flies it: the collective raised until it lifts and
            // climbs, the row's taps of Up, a quarter of a minute ahead; then, the stick not
            // centred, the nose held on the horizon with Up and Down and the wings level with
            // Left and Right while she slows to a hover; the collective lowered to 40 % and left
            // there, the nose and the wings still held, down onto the skids; on them, lowered to
            // the bottom.
            raise_collective(n, 14);
            n.fly(15, [&] { return !v.broken; });
            tap_times(n, vk_up, int(row.low));
            n.fly(15, [&] {
                ahead = std::max(ahead, vec3_dot(v.velocity, Vec3{std::sin(v.heading), 0, std::cos(v.heading)}));
                return !v.broken;
            });
            const auto hold = [&] {
                n.nose(0);
                n.wings_level();
                return !v.broken;
            };
            n.fly(30, hold);
            hovering = std::hypot(v.velocity.x, v.velocity.z);
            for (int i = 0; i < 20 && v.controls[kInputThrottle] > 0.41f && !v.broken; ++i) {
                n.tap(vk_5);
                n.fly(0.5f, hold);
            }
            n.fly(600, [&] {
                touch = v.vertical_speed;
                return hold() && !v.on_ground;
            });
        }
        n.fly(60, [&] {
            if (!v.on_ground) touch = v.vertical_speed;
            return !v.broken && !v.on_ground;
        });
        n.fly(30, [&] {
            if (v.type == kAutogyro) n.tap(vk_b);
            else n.throttle(0);
            return !v.broken && n.speed() > 0.5f;
        });
        // The helicopter flew ahead and had slowed to a hover, drifting with the breeze, before
        // the collective came down.
        const bool stopped = v.type != kHelicopter || (ahead > 15 && hovering < 3);
        return report(stopped && v.on_ground && !v.on_water && !v.broken && n.upright() && n.speed() <= 0.5f,
                      "%.1f m/s ahead, %.1f m/s half a minute into the stop; down at %.1f m/s; on the ground %d, "
                      "%.1f m/s, bank %.1f deg, pitch %.1f deg after %.0f s, broken %d",
                      ahead, hovering, -touch, int(v.on_ground), n.speed(), v.bank * kDegreesPerRadian,
                      v.pitch * kDegreesPerRadian, n.time, int(v.broken));
    }
    case Figure::under_way: {
        n.tap(vk_i);
        const float start = n.time;
        float reached = -1, fastest = 0;
        n.fly(30, [&] {
            n.throttle(1);
            if (reached < 0 && n.speed() >= row.low) reached = n.time - start;
            fastest = std::max(fastest, n.speed());
            return !v.broken;
        });
        return report(reached >= 0 && reached <= 20 && fastest <= row.high && v.on_water && !v.broken,
                      "%.0f m/s reached %.0f s after the throttle opened (-1: never), %.1f m/s at most, broken %d",
                      row.low, reached, fastest, int(v.broken));
    }
    case Figure::glide: {
        // Raised and let go as before the other figures, then a minute hands off. The height
        // lost counts the speed's energy height too.
        std::string failed;
        if (!get_airborne(n, 0, failed)) return report(false, "%s (broken %d)", failed.c_str(), int(v.broken));
        n.fly(5, [&] { return !v.broken; });
        const auto energy_height = [&] { return n.position().y + n.speed() * n.speed() / (2 * 9.81f); };
        const float from_track = n.track, from_height = energy_height(), from_time = n.time;
        // Let go at its flying speed, it glides: no zoom into a stall, no dive (a glider raised
        // from rest swung between 7 and 60 m/s).
        float slowest = n.speed(), fastest = n.speed();
        n.fly(60, [&] {
            slowest = std::min(slowest, n.speed());
            fastest = std::max(fastest, n.speed());
            return !v.broken && n.height() > 20;
        });
        const float lost = from_height - energy_height(), flown = n.track - from_track;
        const float ratio = lost > 0 ? flown / lost : 0;
        return report(!v.broken && ratio >= row.low && ratio <= row.high && slowest > 0.7f * v.ref_speed &&
                          fastest < 1.5f * v.ref_speed,
                      "glide ratio %.1f (%.0f m over %.0f m of energy height lost in %.0f s, %.1f m/s, "
                      "between %.1f and %.1f m/s), broken %d",
                      ratio, flown, lost, n.time - from_time, n.speed(), slowest, fastest, int(v.broken));
    }
    case Figure::forward: {
        // As its readme says: I, the collective raised until it lifts, then the stick forward.
        raise_collective(n, 14);
        n.fly(15, [&] { return !v.broken; });
        for (int i = 0; i < int(row.low); ++i) {
            n.tap(vk_up);
            n.fly(0.5f, [&] { return !v.broken; });
        }
        const float from = n.time;
        float late_slowest = 1e9f, fastest = 0, steepest = 0, lowest = 1e9f;
        n.fly(60, [&] {
            const float ahead = vec3_dot(v.velocity, Vec3{std::sin(v.heading), 0, std::cos(v.heading)});
            fastest = std::max(fastest, ahead);
            if (n.time - from >= 30) late_slowest = std::min(late_slowest, ahead);
            steepest = std::max(steepest, degrees(v.pitch));
            lowest = std::min(lowest, n.height());
            return !v.broken;
        });
        return report(!v.broken && fastest > 15 && late_slowest > 2 && steepest < 20 && lowest > 20,
                      "%d taps of Up: %.1f m/s ahead at most, at least %.1f m/s in the last 30 s; the nose up to "
                      "%.1f deg from level; %.0f m up at the lowest, broken %d",
                      int(row.low), fastest, late_slowest, steepest, lowest, int(v.broken));
    }
    case Figure::climb:
        if (v.type == kHelicopter) {
            // The collective tapped up the row's taps, then hands off while it climbs: Left and
            // Space tapped after the row's look about. It climbs where it stands, drifting with
            // the breeze, its heading and its wings held.
            raise_collective(n, int(row.low));
            const float heading = v.heading;
            float worst_turn = 0, worst_bank = 0, fastest = 0;
            const auto watch = [&] {
                worst_turn = std::max(worst_turn, degrees(heading_change(heading, v.heading)));
                worst_bank = std::max(worst_bank, degrees(v.bank));
                fastest = std::max(fastest, std::hypot(v.velocity.x, v.velocity.z));
                return !v.broken;
            };
            n.fly(row.high, watch);
            n.tap(vk_left);
            n.fly(1, watch);
            n.tap(vk_space);
            n.fly(45, watch);
            return report(!v.broken && n.height() > 50 && worst_turn < 20 && worst_bank < 10 && fastest < 5,
                          "%d taps of the collective: heading off by up to %.1f deg, bank up to %.1f deg, %.1f m/s "
                          "over the ground at most, %.0f m up, broken %d",
                          int(row.low), worst_turn, worst_bank, fastest, n.height(), int(v.broken));
        }
        [[fallthrough]];
    case Figure::tapped: {
        // As a newcomer at the real keyboard does it: each key tapped half a second after the
        // last, the throttle opened tap by tap to full (an autogyro's rotor spun up on the
        // brakes first, as its readme says), ten seconds of the roll, the row's taps of the key
        // that lifts the nose (Up for a weight-shift bar, Down for a stick), then hands off.
        const float heading = v.heading;
        const Vec3 start = n.position();
        const auto off_line = [&] {
            const Vec3 at = n.position();
            return std::fabs((at.x - start.x) * -std::cos(heading) + (at.z - start.z) * std::sin(heading));
        };
        float worst = 0;
        const auto tap_keys = [&](uint32_t vk, int count, bool shift = false) {
            for (int i = 0; i < count; ++i) {
                n.tap(vk, shift);
                n.fly(0.5f, [&] { worst = std::max(worst, off_line()); return !v.broken; });
            }
        };
        tap_keys(vk_i, 1);
        if (v.type == kAutogyro) {
            tap_keys(vk_b, 1, true);
            tap_keys(vk_6, 4);
            n.fly(15);
            tap_keys(vk_b, 1);
            tap_keys(vk_6, 16);
        } else {
            tap_keys(vk_6, 20);
            n.fly(10, [&] { worst = std::max(worst, off_line()); return !v.broken; });
        }
        const float taps_at = n.time;
        tap_keys(v.weight_shift ? vk_up : vk_down, int(row.low));
        if (row.figure == Figure::climb) {
            // As at the real keyboard: the nose key held in the taps' place while it lifts off and
            // climbs away, Space eight seconds after the first tap or, if it still rolls, once it
            // lifts off (within twenty), a look about, then Left and
            // Space. From the first Space on no key is touched; the heading and bank count from
            // there to half a minute after the last key.
            const float look_about = row.high > 0 ? row.high : 15;
            const Newcomer::Climb c = n.climb_hands_off(taps_at, look_about);
            return report(!v.broken && c.off && c.worst_turn < 20 && c.worst_bank < 10,
                          "%d tap(s), off the ground %d at the first Space: heading off by up to %.1f deg, bank up "
                          "to %.1f deg in the %.0f s after it, %.0f m up, %.1f m/s, broken %d",
                          int(row.low), int(c.off), c.worst_turn, c.worst_bank, look_about + 31, n.height(),
                          v.airspeed, int(v.broken));
        }
        float lift_off = -1, top_pitch = 0, slowest = 1e6f;
        n.fly(60, [&] {
            if (v.on_ground) worst = std::max(worst, off_line());
            else if (lift_off < 0 && n.height() > 3) lift_off = n.time - taps_at;
            if (lift_off >= 0) {
                top_pitch = std::max(top_pitch, v.pitch * kDegreesPerRadian);
                slowest = std::min(slowest, v.airspeed);
            }
            return !v.broken && (lift_off < 0 || n.time - taps_at < lift_off + 30);
        });
        // Let go in the full-power climb, it settles into it: no zoom to a steep nose-up.
        const bool settles = row.high <= 0 || top_pitch < row.high;
        return report(!v.broken && lift_off >= 0 && n.height() >= 30 && worst <= 5 && settles,
                      "%d tap(s): off %.0f s after the first, %.0f m up 30 s later, climbing %.1f m/s at %.1f m/s; "
                      "pitch up to %.0f deg, air %.1f m/s at the slowest, %.1f m off the line on the roll, broken %d",
                      int(row.low), lift_off, n.height(), v.vertical_speed, v.airspeed, top_pitch, slowest, worst,
                      int(v.broken));
    }
    case Figure::touchdown: {
        const Vec3 start = n.position();
        std::string failed;
        const float sink = fly_readme_landing(n, start, int(row.low), row.high, row.level, failed);
        return report(failed.empty() && !v.broken && v.on_ground && !v.on_water && n.upright() && n.speed() < 1,
                      "%s touched down at %.1f m/s into the ground; on the ground %d, on the water %d, %.1f m/s, "
                      "bank %.1f deg, pitch %.1f deg after %.0f s, broken %d",
                      failed.c_str(), sink, int(v.on_ground), int(v.on_water), n.speed(), v.bank * kDegreesPerRadian,
                      v.pitch * kDegreesPerRadian, n.time, int(v.broken));
    }
    case Figure::swing: {
        // As its readme says: the throttle tapped to full, ten seconds of the run, the nose key
        // the row's taps, Space the row's seconds after them, G once it climbs; then hands off.
        tap_times(n, vk_i, 1);
        tap_times(n, vk_6, 20);
        n.fly(10, [&] { return !v.broken; });
        const float taps_at = n.time;
        tap_times(n, v.weight_shift ? vk_up : vk_down, int(row.low));
        n.fly(std::max(0.0f, taps_at + row.high - n.time), [&] { return !v.broken; });
        n.tap(vk_space);
        const auto gear_up = [&] {
            if (v.has_gear && v.gear_down && n.height() > 20 && v.vertical_speed > 0) n.tap(vk_g);
            return !v.broken;
        };
        n.fly(60, [&] { return gear_up() && n.height() < 20; });
        const float from = n.time;
        float first_low = 1e9f, first_high = 0, last_low = 1e9f, last_high = 0, top_pitch = 0, low_pitch = 0,
              lowest = 1e9f;
        n.fly(180, [&] {
            const float since = n.time - from;
            if (since < 60) first_low = std::min(first_low, v.airspeed), first_high = std::max(first_high, v.airspeed);
            if (since >= 120) last_low = std::min(last_low, v.airspeed), last_high = std::max(last_high, v.airspeed);
            top_pitch = std::max(top_pitch, v.pitch * kDegreesPerRadian);
            low_pitch = std::min(low_pitch, v.pitch * kDegreesPerRadian);
            lowest = std::min(lowest, n.height());
            return gear_up();
        });
        const float first = first_high - first_low, last = last_high - last_low;
        return report(!v.broken && last < first / 2 && lowest > 10,
                      "%d tap(s), Space %.0f s later, %.0f%% throttle: air %.0f-%.0f m/s in the first minute from "
                      "20 m up, %.0f-%.0f in the third; pitch %.0f to %.0f deg, %.0f m up at the lowest, %.0f m at "
                      "the end, broken %d",
                      int(row.low), row.high, 100 * v.controls[kInputThrottle], first_low, first_high, last_low,
                      last_high, low_pitch, top_pitch, lowest, n.height(), int(v.broken));
    }
    case Figure::aloft: {
        if (SceneFrame* root = v.vehicle_position_frame()) {
            const Vec3 at = root->scene_frame_pos();
            root->scene_frame_set_position(at.x, at.y + 300, at.z);
        }
        v.vehicle_set_attitude(v.heading, true);
        const float placed = v.airspeed;
        float lowest = n.height(), nose_down = 0;
        n.fly(20, [&] {
            n.throttle(row.low);
            lowest = std::min(lowest, n.height());
            nose_down = std::max(nose_down, -v.pitch * kDegreesPerRadian);
            return !v.broken;
        });
        return report(!v.broken && nose_down < 20 && lowest >= row.high,
                      "placed at %.1f m/s, throttle %.0f%%: nose down to %.1f deg, %.0f m up at the lowest, "
                      "%.1f m/s after %.0f s, broken %d",
                      placed, 100 * row.low, nose_down, lowest, v.airspeed, n.time, int(v.broken));
    }
    case Figure::landing: {
        const Vec3 runway = n.position();
        const float runway_heading = v.heading;
        std::string failed;
        if (!get_airborne(n, 0.7f, failed)) return report(false, "%s (broken %d)", failed.c_str(), int(v.broken));
        if (v.type == kAirplane) {
            float sink = 0;
            const bool down = fly_jet_approach(n, runway, runway_heading, sink);
            return report(down && v.on_ground && !v.on_water && !v.broken && n.upright() && n.speed() < 1,
                          "touched down at %.1f m/s vertical; on the ground %d, on the water %d, %.1f m/s, bank "
                          "%.1f deg, pitch %.1f deg after %.0f s, broken %d",
                          sink, int(v.on_ground), int(v.on_water), n.speed(), v.bank * kDegreesPerRadian,
                          v.pitch * kDegreesPerRadian, n.time, int(v.broken));
        }
        // A kind without an engine has height to lose where it can land: it flies out from the
        // ridge over the lowland, circles down with its spoilers out and rolls out low, below the
        // ridge facing it, up the slope (the land falls away north faster than a wing glides),
        // and at the field along the runway's floor (west). A powered kind glides down where it
        // is, an autogyro on a third of its throttle, as its rotor needs the air through it to
        // hold its speed. Throughout: the other kinds' throttle closed, the gear down, the nose
        // a little down to hold the speed, the wings level; the nose comes up for the flare two
        // seconds of sink (6 m at least) above the ground; then the brakes. It has landed when
        // it stands on the ground (not the water), whole and upright.
        const Vec3 from = n.position();
        const float final_heading = v.type == kGlider ? -kPi / 2 : kPi;
        const float fly_out = ridge_kind(v.type) ? 3000.0f : 0.0f;
        bool circling = false, final = v.has_engine != 0, down = false;
        n.fly(1500, [&] {
            n.throttle(v.type == kAutogyro && !down ? 0.3f : 0.0f);
            if (v.has_gear && !v.gear_down) n.tap(vk_g);
            const float h = n.height();
            if (!final) {
                const Vec3 at = n.position();
                circling = circling || std::hypot(at.x - from.x, at.z - from.z) >= fly_out;
                final = circling && h < 80 && std::fabs(heading_change(v.heading, final_heading)) < 0.3f;
                if (circling && v.spoilers_step < 6) n.tap(vk_s);
            }
            if (circling && !final) n.bank_to(-0.35f);
            else n.wings_level();
            if (!v.on_ground) n.nose(h > std::max(6.0f, -2.0f * v.vertical_speed) ? -0.06f : 0.05f);
            if ((v.on_ground || h < 1) && !down) down = true, n.tap(vk_space);
            if (down && v.has_gear) n.tap(vk_b);
            return !v.broken && !(down && n.speed() < 1);
        });
        return report(down && v.on_ground && !v.on_water && !v.broken && n.upright() && n.speed() < 1,
                      "on the ground %d, on the water %d, %.1f m/s, bank %.1f deg, pitch %.1f deg after %.0f s, "
                      "broken %d",
                      int(v.on_ground), int(v.on_water), n.speed(), v.bank * kDegreesPerRadian,
                      v.pitch * kDegreesPerRadian, n.time, int(v.broken));
    }
    }
    return false;
}

class Newcomers : public ::testing::TestWithParam<std::tuple<int32_t, int>> {};

TEST_P(Newcomers, FlyTheKindAsItsKeysSay) {
    const int32_t vehicle = std::get<0>(GetParam());
    const float step = 0.001f * float(std::get<1>(GetParam()));
    TempFolder world("quorlan_newcomer_");
    ASSERT_TRUE(start_demo_world_headless());
    Scene& s = scene();
    const char* name = vehicle_name(vehicle);
    for (const Row& row : kRows) {
        if (row.vehicle != vehicle) continue;
        SCOPED_TRACE(std::string(name) + ", " + figure_name(row.figure) + " from " + row.start->name);
        ASSERT_TRUE(start_free_flight_in_window(name, row.start->name, row.start->scenery));
        auto* v = static_cast<VehicleObject*>(s.current_vehicle);
        ASSERT_NE(v, nullptr);
        Newcomer n(*v, step);
        std::string why;
        const bool ok = fly_figure(row, n, why);
        std::printf("%-18s %3.0f ms %-20s %-22s %-7s %s: %s\n", name, 1000 * step, figure_name(row.figure),
                    row.start->name, row.status == kLive ? "live" : "pending", ok ? "holds" : "fails",
                    n.notes.c_str());
        if (row.status == kLive) {
            EXPECT_TRUE(ok) << why;
        }
        scene_proxy_leave_world(s);
        s.scene_frame_move();
    }
    s.scene_shutdown();
}

std::string row_name(const ::testing::TestParamInfo<std::tuple<int32_t, int>>& info) {
    std::string name = vehicle_name(std::get<0>(info.param));
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + "_" + std::to_string(std::get<1>(info.param)) + "ms";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Newcomers,
                         ::testing::Combine(::testing::Range(int32_t{0}, kVehiclesFlown), ::testing::Values(16, 50, 100)),
                         row_name);

}  // namespace
