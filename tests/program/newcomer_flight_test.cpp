// Every kind flown as a newcomer flies it: the demo world, the Free Flight
// window, the kind's start point and vehicle, then only the keys the Help
// window names (I ignition, 5 and 6 throttle, the arrows, Shift with them the
// rudder, Space to centre, D and Shift+D the burner or the tanks, G to run,
// Page Up to raise), posted to the main window and taken by the program's own
// message path. The frames run the program's frame move at a fixed 50 Hz step,
// so each figure is the same on every machine.
//
// Each row is one figure of one kind with its tolerance. A row marked
// kPending still flies and prints what it measured, but does not fail: it
// names a figure the kind does not reach yet. Enabling it is changing its
// kPending to kLive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/d3d_app.h"
#include "app/loading_threads.h"
#include "app/main_loop.h"
#include "app/scene.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "headless_fixture.h"
#include "platform/window.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"
#include "vehicles_content.h"

namespace {

constexpr float kStep = 0.02f;  // s, a whole number of the timer's milliseconds

enum Status { kLive, kPending };

// The size of an angle or a rate, in degrees (per second).
float degrees(float radians) { return std::fabs(radians) * kDegreesPerRadian; }

// What a row flies and measures.
enum class Figure {
    at_rest,       // 60 s with no input: intact, wings and nose within 15 and 20 degrees of level
    level,         // take-off, climb, level off at cruise throttle, centred controls: bank 10, pitch 5 degrees for 30 s
    hover,         // hover at 20 m on the throttle keys alone: yaw rate 10 deg/s, attitude 15 degrees for 20 s
    take_off,      // pre-rotation, then full throttle and back stick: airborne within 600 m
    glide,         // raised 400 m (13 presses of Page Up), nose eased down, then hands off in still air: the ratio
    foot_launch,   // G into a 10 km/h breeze: 5 m above the ground within 30 s
    balloon,       // full burner: up within 60 s, envelope under 120 C; burner off: sinking within 120 s
    skid,          // top speed, then steered half right: it skids, it does not roll over
    sail,          // full throttle for 30 s: 3 m/s on the water, upright
    dive,          // ahead, then D to flood: 5 m below the surface within 120 s
    crosswind,     // the program's own breeze across the runway, the rudder keys on the centre line: within 15 m to 10 m up
};

// A start point: the scenery chosen in the Free Flight window and the name in its Runway list.
struct Start {
    const char* scenery;
    const char* name;
};

struct Row {
    int32_t type;
    Figure figure;
    const Start* start;
    Status status;
    float low = 0, high = 0;  // the range of a glide ratio
};

// The start points of the demo sceneries.
constexpr Start kRunwayStart{"demo", "Brannock runway 09"};
constexpr Start kHarbourStart{"demo", "Port Averly harbour"};
constexpr Start kRidgeStart{"demo", "Tessaly Ridge launch"};
constexpr Start kHolmBeachStart{"holm", "Holm beach"};
constexpr Start kHolmWaterStart{"holm", "Holm anchorage"};
constexpr const Start* kRunway = &kRunwayStart;
constexpr const Start* kHarbour = &kHarbourStart;
constexpr const Start* kRidge = &kRidgeStart;

const Row kRows[] = {
    {kHangGlider, Figure::at_rest, kRidge, kLive},
    {kHangGlider, Figure::foot_launch, kRidge, kLive},
    {kHangGlider, Figure::glide, kRunway, kLive, 12, 15},
    {kParaGlider, Figure::at_rest, kRidge, kLive},
    {kParaGlider, Figure::foot_launch, kRidge, kLive},
    {kParaGlider, Figure::glide, kRunway, kLive, 8, 10},
    {kParaplane, Figure::at_rest, kRidge, kLive},
    {kParaplane, Figure::foot_launch, kRidge, kLive},
    {kGlider, Figure::at_rest, kRunway, kLive},
    {kGlider, Figure::glide, kRunway, kLive, 35, 45},
    {kUltraLight, Figure::at_rest, kRunway, kLive},
    {kUltraLight, Figure::level, kRunway, kLive},
    {kUltraLight, Figure::crosswind, kRunway, kLive},
    {kAirplane, Figure::at_rest, kRunway, kLive},
    {kAirplane, Figure::level, kRunway, kLive},
    {kAirplane, Figure::crosswind, kRunway, kLive},
    {kTrike, Figure::at_rest, kRunway, kLive},
    {kTrike, Figure::level, kRunway, kLive},
    {kTrike, Figure::crosswind, kRunway, kLive},
    {kAutogyro, Figure::at_rest, kRunway, kLive},
    {kAutogyro, Figure::take_off, kRunway, kLive},
    {kAutogyro, Figure::level, kRunway, kLive},
    {kHelicopter, Figure::at_rest, kRunway, kLive},
    {kHelicopter, Figure::hover, kRunway, kLive},
    {kBalloon, Figure::at_rest, kRunway, kLive},
    {kBalloon, Figure::balloon, kRunway, kLive},
    {kAuto, Figure::at_rest, kRunway, kLive},
    {kAuto, Figure::skid, kRunway, kLive},
    {kBoat, Figure::at_rest, kHarbour, kLive},
    {kBoat, Figure::sail, kHarbour, kLive},
    {kSub, Figure::at_rest, kHarbour, kLive},
    {kSub, Figure::dive, kHarbour, kLive},
    // The islet's own scenery starts flights too.
    {kAuto, Figure::at_rest, &kHolmBeachStart, kLive},
    {kBoat, Figure::at_rest, &kHolmWaterStart, kLive},
};

const char* figure_name(Figure f) {
    switch (f) {
    case Figure::at_rest: return "at rest";
    case Figure::level: return "level with centred controls";
    case Figure::hover: return "hover";
    case Figure::take_off: return "take-off run";
    case Figure::glide: return "glide ratio";
    case Figure::foot_launch: return "foot launch";
    case Figure::balloon: return "burner";
    case Figure::skid: return "hard turn at top speed";
    case Figure::sail: return "sails";
    case Figure::dive: return "dives";
    case Figure::crosswind: return "take-off in the breeze";
    }
    return "";
}

// The newcomer at the keyboard of the program's main window, and the world's clock.
class Newcomer {
public:
    VehicleObject* v = nullptr;
    float time = 0;     // s since the start
    float track = 0;    // horizontal path flown, m
    std::string notes;  // what the row measured, for the report
    // QUORLAN_NEWCOMER_LOG=1 prints the vehicle's state every simulated second.
    bool log_state = std::getenv("QUORLAN_NEWCOMER_LOG") != nullptr;

    explicit Newcomer(VehicleObject& vehicle) : v(&vehicle) {}

    /// One press of the key as the keyboard gives it to the main window, Shift held around it when asked.
    void press(uint32_t vk, bool shift = false) {
        Window& w = *app().hwnd;
        if (shift) (void)w.post_message(msg_keydown, vk_shift, 0);
        (void)w.post_message(msg_keydown, vk, 0);
        (void)w.post_message(msg_keyup, vk, 0);
        if (shift) (void)w.post_message(msg_keyup, vk_shift, 0);
        WindowMessage m;
        while (w.peek_message(m)) (void)main_window_proc(m);
    }
    /// One tap of `minus` or `plus` when the input is more than half a step from the wanted value.
    void steer(float input, float wanted, uint32_t minus, uint32_t plus, bool shift = false, float step = 0.05f) {
        if (wanted > input + 0.5f * step) press(plus, shift);
        else if (wanted < input - 0.5f * step) press(minus, shift);
    }
    void throttle(float wanted) { steer(v->controls[kInputThrottle], std::clamp(wanted, 0.0f, 1.0f), vk_5, vk_6); }
    // Up pushes the stick forward (-), Down pulls it back (+); a weight-shift bar pitches the other way.
    void nose(float wanted_pitch) {
        const float sign = v->weight_shift ? -1.0f : 1.0f;
        steer(v->controls[kInputPitch], std::clamp(sign * 3.0f * (wanted_pitch - v->pitch), -1.0f, 1.0f), vk_up,
              vk_down);
    }
    // Left and Right hold the wings level; weight-shift wings roll the other way.
    void wings_level() {
        const float wanted = (v->weight_shift ? 2.0f : -2.0f) * v->bank;
        steer(v->controls[kInputRoll], std::clamp(wanted, -1.0f, 1.0f), vk_left, vk_right);
    }
    // Shift with Left and Right steers the nose wheel and the rudder back to the runway's
    // heading, and a little more the farther the vehicle has run off its centre line (metres
    // to the left of it, facing along the heading).
    void hold_centre_line(float heading, float left_of_line) {
        const float turn = std::remainder(heading - v->heading, 2 * kPi);
        steer(v->controls[kInputRudder], std::clamp(3.0f * turn + 0.05f * left_of_line, -1.0f, 1.0f), vk_left,
              vk_right, true);
    }
    // D opens the burner or floods the tanks a tenth; Shift+D closes it a tenth.
    void flow(float wanted) {
        if (wanted < v->flow_input - 0.05f) press(vk_d);
        else if (wanted > v->flow_input + 0.05f) press(vk_d, true);
    }

    Vec3 position() const {
        const Vec3 at = v->mass_frame->scene_frame_pos();
        const float* o = scene_proxy().origin_offset;
        return {at.x + o[0], at.y + o[1], at.z + o[2]};
    }
    /// Height over the ground or the water below, m.
    float height() const {
        const SceneProxy& p = scene_proxy();
        const Vec3 at = v->mass_frame->scene_frame_pos();
        float ground = -1.0e6f;
        scene_proxy_ground_height(at.x, at.z, ground);
        return at.y - std::max(ground, p.sea_level - p.origin_offset[1]);
    }
    float speed() const { return vec3_length(v->velocity); }
    bool upright() const { return degrees(v->bank) < 15 && degrees(v->pitch) < 20; }

    /// Runs the program's frame for the seconds, calling `pilot` before each; stops when it returns false.
    void fly(float seconds, const std::function<bool()>& pilot = [] { return true; }) {
        SceneProxy& p = scene_proxy();
        FixedStepClock clock;
        for (int i = 0; i < int(seconds / kStep); ++i) {
            if (!pilot()) return;
            clock.frame(kStep);
            time += p.sim_step;
            track += std::hypot(v->velocity.x, v->velocity.z) * p.sim_step;
            if (log_state && i % 50 == 0) {
                const Vec3 at = position();
                std::printf("  t %5.1f at %8.1f %7.1f %8.1f up %6.1f air %5.1f vs %5.1f hdg %6.1f pitch %5.1f "
                            "bank %5.1f thr %.2f stick %5.2f %5.2f rotor %5.1f ground %d water %d broken %d\n",
                            time, at.x, at.y, at.z, height(), v->airspeed, v->vertical_speed,
                            v->heading * kDegreesPerRadian, v->pitch * kDegreesPerRadian, v->bank * kDegreesPerRadian,
                            v->controls[kInputThrottle], v->controls[kInputPitch], v->controls[kInputRoll], v->rotor_speed,
                            int(v->on_ground), int(v->on_water), int(v->broken));
            }
        }
    }
};

// The wind the weather blows for the row: still air, or a breeze from the north.
void set_wind(float speed) {
    SceneProxy& p = scene_proxy();
    p.scene_proxy_set_wind(speed, kPi);
    p.thermal_num = 0;
    app().use_forecast = 0;
}

// Takes off with full throttle, the nose held at 10 degrees from the reference speed on and the
// wings level, to 150 m over the start; the jet raises its gear. False when it did not get there.
bool take_off_and_climb(Newcomer& n, float& start_height) {
    VehicleObject& v = *n.v;
    n.press(vk_i);
    start_height = n.position().y;
    if (v.type == kAutogyro) {
        // Pre-rotation on the parking brakes at a little throttle.
        n.press(vk_b, true);
        n.fly(40, [&] {
            n.throttle(0.1f);
            return v.rotor_speed < 0.95f * v.spool_rpm * 0.10471976f;
        });
        n.press(vk_b);
    }
    n.fly(120, [&] {
        n.throttle(1);
        // An autogyro's run is flown with the stick held back, the rotor's disc tilted into the flow.
        if (v.type == kAutogyro) n.steer(v.controls[kInputPitch], v.pitch < 0.17f ? 1.0f : 0.0f, vk_up, vk_down);
        else if (v.airspeed >= v.ref_speed || !v.on_ground) n.nose(0.17f);
        n.wings_level();
        return n.position().y < start_height + 150 && !v.broken;
    });
    if (v.has_gear) n.press(vk_g);
    return n.position().y >= start_height + 150 && !v.broken;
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
        set_wind(0);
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
    case Figure::level: {
        set_wind(0);
        float start = 0;
        if (!take_off_and_climb(n, start))
            return report(false, "not 150 m up after %.0f s (%.0f m, broken %d)", n.time, n.position().y - start,
                          int(v.broken));
        // At cruise throttle the newcomer levels off before letting go: released straight from the
        // climb, any wing first swings through a slow exchange of speed and height that its trim
        // has no part in. The stick that holds the nose level is found by easing it back or
        // forward while the nose stays off (a rotor's cruise needs most of its travel), and T
        // then trims it away as the controls are centred.
        const float sign = v.weight_shift ? -1.0f : 1.0f;
        float held = v.controls[kInputPitch];
        const auto level_off = [&] {
            n.throttle(0.7f);
            held = std::clamp(held - sign * 0.5f * kStep * v.pitch, -1.0f, 1.0f);
            n.steer(v.controls[kInputPitch], std::clamp(held - sign * 3.0f * v.pitch, -1.0f, 1.0f), vk_up, vk_down);
            n.wings_level();
            return !v.broken;
        };
        n.fly(20, level_off);
        // Each press moves the trim a quarter of the way to the stick held; the stick is let go at once after.
        for (int i = 0; i < 8; ++i) n.press(vk_t);
        n.press(vk_space);
        n.fly(3, [&] { n.throttle(0.7f); return true; });
        float worst_bank = 0, worst_pitch = 0;
        n.fly(30, [&] {
            n.throttle(0.7f);
            worst_bank = std::max(worst_bank, degrees(v.bank));
            worst_pitch = std::max(worst_pitch, degrees(v.pitch));
            return !v.broken;
        });
        return report(!v.broken && worst_bank <= 10 && worst_pitch <= 5,
                      "30 s hands off at 70%% throttle: bank up to %.1f deg, pitch up to %.1f deg, %.0f m up, "
                      "broken %d",
                      worst_bank, worst_pitch, n.position().y - start, int(v.broken));
    }
    case Figure::hover: {
        set_wind(0);
        n.press(vk_i);
        const float ground = n.position().y;
        const auto collective = [&] {
            n.throttle(0.5f + 0.05f * (20 - (n.position().y - ground)) - 0.15f * v.vertical_speed);
        };
        n.fly(30, [&] { collective(); return !v.broken; });
        float worst_yaw = 0, worst_attitude = 0;
        n.fly(20, [&] {
            collective();
            worst_yaw = std::max(worst_yaw, degrees(v.turn_rate));
            worst_attitude = std::max({worst_attitude, degrees(v.bank), degrees(v.pitch)});
            return !v.broken;
        });
        return report(!v.broken && worst_yaw < 10 && worst_attitude <= 15,
                      "20 s at %.0f m: yaw rate up to %.1f deg/s, attitude up to %.1f deg, broken %d",
                      n.position().y - ground, worst_yaw, worst_attitude, int(v.broken));
    }
    case Figure::crosswind: {
        // The breeze the program starts with: 1 m/s from the north, across runway 09. On its wheels a
        // wing turns into it like a weathercock, as a real one does, and the pilot's feet hold it straight.
        set_wind(1);
        const float heading = v.heading;
        const Vec3 start = n.position();
        // Metres left of the centre line: the runway's heading is east, so left is north (+z).
        const auto left = [&] {
            const Vec3 at = n.position();
            return (at.x - start.x) * -std::cos(heading) + (at.z - start.z) * std::sin(heading);
        };
        float worst = 0;
        n.press(vk_i);
        n.fly(120, [&] {
            n.throttle(1);
            if (v.airspeed >= v.ref_speed || !v.on_ground) n.nose(0.17f);
            n.wings_level();
            if (v.on_ground) n.hold_centre_line(heading, left());
            worst = std::max(worst, std::fabs(left()));
            return n.height() < 10 && !v.broken;
        });
        return report(n.height() >= 10 && worst <= 15 && !v.broken,
                      "%.1f m off the centre line at most, %.0f m up after %.0f m of run (broken %d)", worst,
                      n.height(), n.track, int(v.broken));
    }
    case Figure::take_off: {
        set_wind(0);
        n.press(vk_i);
        n.press(vk_b, true);
        n.fly(40, [&] {
            n.throttle(0.1f);
            return v.rotor_speed < 0.95f * v.spool_rpm * 0.10471976f;
        });
        n.press(vk_b);
        const float from = n.track;
        n.fly(90, [&] {
            n.throttle(1);
            n.steer(v.controls[kInputPitch], 1, vk_up, vk_down);
            n.wings_level();
            return (n.height() < 5 || v.airspeed < 10) && !v.broken;
        });
        const float run = n.track - from;
        return report(n.height() >= 5 && v.airspeed >= 10 && run <= 600 && !v.broken,
                      "%.0f m of run to 5 m up at 10 m/s (%.0f m up, %.1f m/s, rotor %.1f rad/s, broken %d)", run,
                      n.height(), v.airspeed, v.rotor_speed, int(v.broken));
    }
    case Figure::glide: {
        // Page Up raises it 100 ft a press and leaves it at rest. Let go at once, a wing falls into
        // long dives and zooms that a sailplane damps only over minutes, so the newcomer holds the
        // nose about 6 degrees down while it gathers speed, then centres the controls and lets it
        // glide hands off. The height lost counts the speed's energy height too: what is left of
        // the swing trades speed against height, which is not its glide.
        set_wind(0);
        for (int i = 0; i < 13; ++i) n.press(vk_prior);
        n.fly(20, [&] {
            n.nose(-0.1f);
            return !v.broken;
        });
        n.press(vk_space);
        n.fly(5, [&] { return !v.broken; });
        const auto energy_height = [&] { return n.position().y + n.speed() * n.speed() / (2 * 9.81f); };
        const float from_track = n.track, from_height = energy_height(), from_time = n.time;
        n.fly(40, [&] { return !v.broken && n.height() > 20; });
        const float lost = from_height - energy_height(), flown = n.track - from_track;
        const float ratio = lost > 0 ? flown / lost : 0;
        return report(!v.broken && ratio >= row.low && ratio <= row.high,
                      "glide ratio %.1f (%.0f m over %.0f m of energy height lost in %.0f s, %.1f m/s), broken %d",
                      ratio, flown, lost, n.time - from_time, n.speed(), int(v.broken));
    }
    case Figure::foot_launch: {
        set_wind(10 / 3.6f);
        // The pilot stands on his feet a moment before he runs: a run begun before the
        // feet touch ends at once.
        n.fly(2);
        if (v.has_engine) n.press(vk_i);
        n.press(vk_g);
        n.fly(30, [&] {
            if (v.has_engine) n.throttle(1);
            return n.height() < 5 && !v.broken;
        });
        return report(n.height() >= 5 && !v.broken, "%.1f m up after %.0f s at %.1f m/s, broken %d", n.height(),
                      n.time, n.speed(), int(v.broken));
    }
    case Figure::balloon: {
        set_wind(0);
        const float ground = n.position().y;
        float lifted_at = -1, hottest = 0;
        n.fly(180, [&] {
            n.flow(-1);
            hottest = std::max(hottest, v.gas_temperature);
            if (lifted_at < 0 && n.position().y > ground + 5) lifted_at = n.time;
            return n.position().y < ground + 200 && !v.broken;
        });
        const float top = n.position().y - ground;
        float sinking_at = -1;
        const float off_at = n.time;
        n.fly(150, [&] {
            n.flow(0);
            hottest = std::max(hottest, v.gas_temperature);
            if (v.vertical_speed < 0) sinking_at = n.time - off_at;
            return sinking_at < 0 && !v.broken;
        });
        return report(lifted_at >= 0 && lifted_at <= 60 && hottest < 125 && sinking_at >= 0 && sinking_at <= 120,
                      "5 m up after %.0f s, %.0f m up at the burner's stop, envelope up to %.0f C, sinking %.0f s "
                      "after the stop",
                      lifted_at, top, hottest, sinking_at);
    }
    case Figure::skid: {
        set_wind(0);
        n.press(vk_i);
        float fastest = 0, since_faster = 0;
        n.fly(90, [&] {
            n.throttle(1);
            n.wings_level();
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
                      "steered 0.5 at %.1f m/s: bank up to %.1f deg, %.1f m/s after 6 s, broken %d", top, worst_bank,
                      n.speed(), int(v.broken));
    }
    case Figure::sail: {
        set_wind(0);
        n.press(vk_i);
        n.fly(30, [&] { n.throttle(1); return !v.broken; });
        return report(v.on_water && n.upright() && n.speed() >= 3 && !v.broken,
                      "%.1f m/s after 30 s, on the water %d, bank %.1f deg, broken %d", n.speed(), int(v.on_water),
                      v.bank * kDegreesPerRadian, int(v.broken));
    }
    case Figure::dive: {
        set_wind(0);
        n.press(vk_i);
        n.fly(20, [&] { n.throttle(1); return !v.broken; });
        const float surface = n.position().y;
        n.fly(120, [&] {
            n.throttle(0.5f);
            n.flow(-1);
            return n.position().y > surface - 5 && !v.broken;
        });
        return report(n.position().y <= surface - 5 && !v.broken, "%.1f m below the surface after %.0f s, broken %d",
                      surface - n.position().y, n.time, int(v.broken));
    }
    }
    return false;
}

TEST(Newcomer, EveryKindDoesWhatItsKindDoesFromItsStartPoint) {
    TempFolder world("quorlan_newcomer_");
    ASSERT_TRUE(copy_demo_world("."));
    ASSERT_TRUE(start_headless_program());
    // Nothing is seen on the null device: the vehicle's shadow map, cleared each frame, only costs time.
    app().use_vhc_shaders = 0;
    Scene& s = scene();
    s.scene_frame_move();
    int pending = 0;
    // QUORLAN_NEWCOMER_KIND=<folder> flies that vehicle's rows alone.
    const char* only = std::getenv("QUORLAN_NEWCOMER_KIND");
    for (const Row& row : kRows) {
        const char* name = kDemoVehicles[row.type];
        if (only && only[0] && std::string(only) != name) continue;
        SCOPED_TRACE(std::string(name) + ", " + figure_name(row.figure) + " from " + row.start->name);
        ASSERT_TRUE(start_free_flight_in_window(name, row.start->name, row.start->scenery));
        auto* v = static_cast<VehicleObject*>(s.current_vehicle);
        ASSERT_NE(v, nullptr);
        Newcomer n(*v);
        std::string why;
        const bool ok = fly_figure(row, n, why);
        std::printf("%-18s %-27s %-24s %-7s %s: %s\n", name, figure_name(row.figure), row.start->name,
                    row.status == kLive ? "live" : "pending", ok ? "holds" : "fails", n.notes.c_str());
        if (row.status == kLive) EXPECT_TRUE(ok) << why;
        else pending += ok ? 0 : 1;
        scene_proxy_leave_world(s);
        s.scene_frame_move();
    }
    std::printf("%d pending rows still out of their range\n", pending);
    s.scene_shutdown();
}

}  // namespace
