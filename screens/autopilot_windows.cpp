// The aviation and marine autopilot panels: lit buttons that engage the
// current vehicle's autopilot and its modes, step arrows for the targets,
// and read-outs. The panels keep no autopilot state of their own: each press
// writes the vehicle's settings and each frame shows them again, so a change
// made elsewhere shows at once.
#include <cmath>
#include <cstdio>
#include <strings.h>

#include "app/scene_forwarding.h"
#include "app/faces/vehicle_face.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/autopilot_local.h"
#include "screens/screens.h"
#include "screens/display_window_local.h"
#include "screens/screens_local.h"

namespace {

// Runs two button panels over the autopilot of whatever vehicle the window procs pass in. A press
// copies the vehicle's settings, changes the copy and writes it back; the mode bits are rebuilt
// from the keys that are lit, so the lights are input as well as display. Each drawn frame fetches
// the settings again for the read-outs, but reload sets the lights only when the vehicle's table
// index differs from the one in kSlotShown. Putting -1 in that slot forces the lights to be read
// again.
constexpr float kFeetStep = 152.4f;          // 500 ft, m
constexpr float kClimbStep = 0.508f;         // 100 ft/min, m/s
constexpr float kKnotStep = 5.0f / 1.945f;   // 5 kt, m/s
constexpr uint32_t kOrange = 0xFFFF8000;

// The place in the list is the opcode: TAKEOFF is 1 and LANDING is 8, the numbers the TO and LAND
// keys hand to the vehicle.
constexpr const char* kOpcodeNames[23] = {"NONE", "TAKEOFF", "ENGAGE", "DISENGAGE", "UNTIL", "DONE", "FLY", "BOMB",
                                          "LANDING", "TURN", "STAY", "REFUEL", "BREAK", "REPAIR", "EJECT", "LIGHTS",
                                          "HORN", "ENGINE", "RESTART", "PRINT", "VERBAL", "RANDOM", "REMOVE"};
constexpr const char* kPhaseNames[8] = {"", "", "Crosswind", "Downwind", "Base", "Final", "Flare", "Stopped"};

// A panel's buttons: caption, rectangle, toggle.
struct Key {
    const char* caption;
    float x1, y1, x2, y2;
    bool toggles;
};
// The order must match kAviationKeys, since build puts key i in user slot i. The count of 13
// includes the four arrows, which have no names here because pressed_arrow knows them by caption.
enum Aviation : int { kAvAp, kAvHdg, kAvNav, kAvAlt, kAvRoc, kAvCol, kAvLift, kAvTo, kAvLand, kAvKeys = 13 };
constexpr Key kAviationKeys[kAvKeys] = {
    {"AP", -0.85f, -0.25f, -0.65f, -0.15f, true},  {"HDG", -0.6f, -0.25f, -0.4f, -0.15f, true},
    {"NAV", -0.35f, -0.25f, -0.15f, -0.15f, true}, {"ALT", -0.1f, -0.25f, 0.1f, -0.15f, true},
    {"ROC", 0.15f, -0.25f, 0.35f, -0.15f, true},   {"COL", 0.4f, -0.25f, 0.6f, -0.15f, true},
    {"LIFT", 0.65f, -0.25f, 0.85f, -0.15f, true},  {"TO", 0.4f, -0.1f, 0.6f, 0, true},
    {"LAND", 0.65f, -0.1f, 0.85f, 0, true},        {"^", 0.55f, 0.2f, 0.7f, 0.33f, false},
    {"v", 0.55f, 0.06f, 0.7f, 0.19f, false},       {"<", 0.4f, 0.06f, 0.53f, 0.33f, false},
    {">", 0.72f, 0.06f, 0.85f, 0.33f, false},
};
// Follows the order of kMarineKeys in the same way. SAIL must stay the last of the toggles,
// because reload clears the lights from 0 through kMaSail.
enum Marine : int { kMaAp, kMaHdg, kMaNav, kMaSpd, kMaCol, kMaSail, kMaKeys = 10 };
constexpr Key kMarineKeys[kMaKeys] = {
    {"AP", -0.85f, -0.25f, -0.65f, -0.15f, true},  {"HDG", -0.6f, -0.25f, -0.4f, -0.15f, true},
    {"NAV", -0.35f, -0.25f, -0.15f, -0.15f, true}, {"SPD", -0.1f, -0.25f, 0.1f, -0.15f, true},
    {"COL", 0.15f, -0.25f, 0.35f, -0.15f, true},   {"SAIL", 0.4f, -0.25f, 0.6f, -0.15f, true},
    {"^", 0.3f, 0.2f, 0.45f, 0.33f, false},        {"v", 0.3f, 0.06f, 0.45f, 0.19f, false},
    {"<", 0.15f, 0.06f, 0.28f, 0.33f, false},      {">", 0.47f, 0.06f, 0.6f, 0.33f, false},
};

// User slots: the buttons from 0, the shown vehicle's table index in the last.
constexpr int kSlotShown = kGuiUserSlots - 1;

GuiControl* key(const GuiWindow& w, int i) { return static_cast<GuiControl*>(w.user[i].ptr); }
// A slot without a control counts as unlit, so its mode bit stays off.
bool lit(const GuiWindow& w, int i) { return key(w, i) && key(w, i)->on; }
void light(const GuiWindow& w, int i, bool on) {
    if (GuiControl* c = key(w, i)) c->on = on ? 1 : 0;
}

// Shared by both panels. The two right edges differ because the dark read-out panel has to end
// before the arrows: at 0.36 with arrows from 0.4 for aviation, at 0.1 with arrows from 0.15 for
// marine.
void build(GuiWindow& w, const Key* keys, int count, float x2, const char* title, float panel_x2) {
    display_build_frame(w, -0.9f, -0.3f, x2, 0.48f, title);
    GuiControl* panel = gui_add_control_at(w, -0.85f, -0.1f, panel_x2, 0.35f, kGuiPanel);
    panel->gui_control_set_colour(31, 31, 31, 191);
    for (int i = 0; i < count; ++i) {
        const Key& k = keys[i];
        GuiControl* c = display_add_key(w, k.x1, k.y1, k.x2, k.y2, k.caption);
        // Arrows don't toggle; each press is a single step and leaves no light behind.
        c->toggles = k.toggles ? 1 : 0;
        w.user[i].ptr = c;
    }
    // No vehicle is shown yet, so the first frame with one in the table loads the lights and the
    // title.
    w.user[kSlotShown].i = -1;
    w.draw_hook = 1;
}

int32_t slot_of(const Vehicle* v) {
    const VehicleReadout* r = v ? v->vehicle_readout() : nullptr;
    return r ? r->table_index : -1;
}

// Gives the arrow's character, or 0 when another control or none was pressed. The whole caption
// must match, so the v in "NAV" is no arrow.
int pressed_arrow(const GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c || !c->text) return 0;
    for (const char* a : {"^", "v", "<", ">"})
        if (strcasecmp(c->text, a) == 0) return a[0];
    return 0;
}

bool body_or_title(const GuiControl* c) { return !c || c->kind == kGuiWindowBody || c->kind == kGuiTitleBar; }

// Reloads the lit states when the shown vehicle changed; false without a vehicle.
bool reload(GuiWindow& w, Vehicle* v, AutopilotSettings& a, bool marine) {
    const int32_t shown = w.user[kSlotShown].i;
    // On success this also fills a, which the caller goes on to use for its read-outs.
    if (!v || !v->vehicle_controls().vehicle_autopilot_settings(a)) {
        // Clears the panel once, when the vehicle goes away; later frames find -1 and leave it
        // alone.
        if (shown != -1) {
            w.gui_set_title(marine ? "Marine Auto Pilot" : "Aviation Auto Pilot");
            const int n = marine ? kMaSail + 1 : kAvLift + 1;
            for (int i = 0; i < n; ++i) light(w, i, false);
            if (marine) key(w, kMaSail)->gui_set_text("SAIL");
            w.user[kSlotShown].i = -1;
        }
        return false;
    }
    const int32_t slot = slot_of(v);
    // The same vehicle keeps its lights as the presses left them, while a already holds this
    // frame's settings.
    if (slot == shown) return true;
    char title[96];
    std::snprintf(title, sizeof title, "Auto Pilot - %s", v->vehicle_name());
    w.gui_set_title(title);
    if (marine) {
        const bool car = v->type == 9;
        // A vehicle of type 9 gets another caption on the same key; both captions stand for the
        // auto_sail flag.
        key(w, kMaSail)->gui_set_text(car ? "ROAD" : "SAIL");
        light(w, kMaAp, a.on);
        // Marine panels reuse the altitude mode for speed: this bit means hold speed, and
        // target_altitude then carries m/s instead of metres.
        light(w, kMaSpd, a.mode & kAutopilotAltitude);
        light(w, kMaHdg, a.mode & kAutopilotHeading);
        light(w, kMaNav, a.mode & kAutopilotNav);
        light(w, kMaCol, a.mode & kAutopilotCollision);
        light(w, kMaSail, a.auto_sail);
    } else {
        light(w, kAvAp, a.on);
        light(w, kAvAlt, a.mode & kAutopilotAltitude);
        light(w, kAvHdg, a.mode & kAutopilotHeading);
        light(w, kAvNav, a.mode & kAutopilotNav);
        light(w, kAvCol, a.mode & kAutopilotCollision);
        light(w, kAvLift, a.mode & kAutopilotLift);
        light(w, kAvRoc, a.mode & kAutopilotClimb);
    }
    w.user[kSlotShown].i = slot;
    return true;
}

void caption(float x1, float y1, float x2, float y2, const char* text) {
    overlay().overlay_draw_text_font(x1, y1, x2, y2, text, kOrange, 1, 1, 3, 0);
}
void value(float x1, float y1, float x2, float y2, const char* text) {
    overlay().overlay_draw_text_font(x1, y1, x2, y2, text, kOrange, 1, 1, 4, 0);
}

// The read-outs both panels share: AP, HDG and NAV.
void common_readouts(const Vehicle& v, const AutopilotSettings& a) {
    char text[64];
    if (a.on) {
        caption(-0.8f, 0.2f, -0.6f, 0.3f, "AP");
        overlay().overlay_draw_rect(-0.82f, 0.2f, -0.68f, 0.32f, kOrange);
    }
    // The modes show whether or not the autopilot is on, so targets can be read before AP is
    // pressed.
    if (a.mode & kAutopilotHeading) {
        caption(-0.6f, 0.2f, -0.4f, 0.3f, "HDG");
        std::snprintf(text, sizeof text, "%d~", static_cast<int>(autopilot_heading_degrees(a.commanded_heading)));
        value(-0.6f, 0.05f, -0.4f, 0.15f, text);
    }
    if (a.mode & kAutopilotNav) {
        caption(-0.35f, 0.2f, -0.15f, 0.3f, "NAV");
        const VehicleReadout* r = v.vehicle_readout();
        // Waypoints count from 1, and 0 or less shows no letter: 1 is A, 26 is Z, and 27 starts
        // again at A.
        if (r && r->waypoint > 0) {
            std::snprintf(text, sizeof text, "Wpt %c", static_cast<char>('A' + (r->waypoint - 1) % 26));
            value(-0.35f, 0.05f, -0.15f, 0.15f, text);
        }
    }
}

}  // namespace

// Works on a copy of the settings and writes it back once at the end. A vehicle that is null or
// gives no settings ends the press before the beep.
void aviation_autopilot_activate(GuiWindow& w, Vehicle* v) {
    AutopilotSettings a;
    if (!v || !v->vehicle_controls().vehicle_autopilot_settings(a)) return;
    const GuiControl* c = w.gui_active_control();
    if (!body_or_title(c)) scene_proxy_play_scene_sound(kSceneSoundBeep);
    // Arrows change only a target, so they write back without a reset and skip the rebuilding of
    // the modes below.
    if (const int arrow = pressed_arrow(w)) {
        if (autopilot_arrow(a, static_cast<char>(arrow), false))
            v->vehicle_controls().vehicle_set_autopilot_settings(a, false);
        return;
    }
    const VehicleReadout* r = v->vehicle_readout();
    const VehicleReadout now = r ? *r : VehicleReadout{};
    bool reset = false;
    if (c == key(w, kAvAlt)) {
        // Takes the present altitude as the target, so the vehicle holds where it is and doesn't
        // head for an old value.
        a.target_altitude = now.altitude;
        // ALT and ROC exclude each other. The light must go out here, before the mode bits are
        // gathered from the lights.
        light(w, kAvRoc, false);
        reset = true;
    } else if (c == key(w, kAvHdg)) {
        a.commanded_heading = now.heading;
        reset = true;
    } else if (c == key(w, kAvRoc)) {
        a.target_vertical_speed = now.vertical_speed;
        light(w, kAvAlt, false);
        reset = true;
    } else if (c == key(w, kAvAp)) {
        // AP takes all three present readings, whichever modes are lit, so no target from an
        // earlier flight is left over.
        a.target_altitude = now.altitude;
        a.commanded_heading = now.heading;
        a.target_vertical_speed = now.vertical_speed;
        a.on = lit(w, kAvAp);
        reset = true;
    } else if (c == key(w, kAvTo) || c == key(w, kAvLand)) {
        const bool to = c == key(w, kAvTo);
        // Take-off and landing exclude each other too; unlighting the pressed key sends 0 in place
        // of 1 or 8.
        light(w, to ? kAvLand : kAvTo, false);
        v->vehicle_controls().vehicle_set_single_step_script(c->on ? (to ? 1 : 8) : 0);
    }
    // Built from nothing but the lights: a mode without a lit key is dropped, even if it was set
    // elsewhere. NAV, COL and LIFT have no branch above and take effect only here, without a
    // reset.
    a.mode = (lit(w, kAvAlt) ? kAutopilotAltitude : 0) | (lit(w, kAvHdg) ? kAutopilotHeading : 0) |
             (lit(w, kAvNav) ? kAutopilotNav : 0) | (lit(w, kAvCol) ? kAutopilotCollision : 0) |
             (lit(w, kAvLift) ? kAutopilotLift : 0) | (lit(w, kAvRoc) ? kAutopilotClimb : 0);
    v->vehicle_controls().vehicle_set_autopilot_settings(a, reset);
}

void marine_autopilot_activate(GuiWindow& w, Vehicle* v) {
    AutopilotSettings a;
    if (!v || !v->vehicle_controls().vehicle_autopilot_settings(a)) return;
    const GuiControl* c = w.gui_active_control();
    if (!body_or_title(c)) scene_proxy_play_scene_sound(kSceneSoundBeep);
    if (const int arrow = pressed_arrow(w)) {
        if (autopilot_arrow(a, static_cast<char>(arrow), true))
            v->vehicle_controls().vehicle_set_autopilot_settings(a, false);
        return;
    }
    const VehicleReadout* r = v->vehicle_readout();
    const VehicleReadout now = r ? *r : VehicleReadout{};
    bool reset = false;
    if (c == key(w, kMaSpd)) {
        // The target is a speed in m/s here, despite the field's name.
        a.target_altitude = now.airspeed;
        reset = true;
    } else if (c == key(w, kMaHdg)) {
        a.commanded_heading = now.heading;
        reset = true;
    } else if (c == key(w, kMaAp)) {
        a.target_altitude = now.airspeed;
        a.commanded_heading = now.heading;
        a.on = lit(w, kMaAp);
        reset = true;
    }
    // The lift and climb bits have no key on this panel, so any press of a key other than an arrow
    // clears them.
    a.mode = (lit(w, kMaSpd) ? kAutopilotAltitude : 0) | (lit(w, kMaHdg) ? kAutopilotHeading : 0) |
             (lit(w, kMaNav) ? kAutopilotNav : 0) | (lit(w, kMaCol) ? kAutopilotCollision : 0);
    // SAIL is a flag of its own and not a mode bit.
    a.auto_sail = lit(w, kMaSail);
    v->vehicle_controls().vehicle_set_autopilot_settings(a, reset);
}

void aviation_autopilot_draw(GuiWindow& w, Vehicle* v) {
    AutopilotSettings a;
    // Fills a as well as refreshing the lights; without a vehicle nothing more is drawn.
    if (!reload(w, v, a, false)) return;
    common_readouts(*v, a);
    char text[160];
    // Altitude goes before climb if both bits are set, the same order as in autopilot_arrow.
    if (a.mode & kAutopilotAltitude) {
        caption(-0.1f, 0.2f, 0.1f, 0.3f, "ALT");
        // Metres to feet: a target of 152.4 m shows as 500 ft.
        std::snprintf(text, sizeof text, "%d ft", autopilot_round_to_step(a.target_altitude * 3.28084f, 1));
        value(-0.1f, 0.05f, 0.1f, 0.15f, text);
    } else if (a.mode & kAutopilotClimb) {
        caption(0.15f, 0.2f, 0.35f, 0.3f, "ROC");
        std::snprintf(text, sizeof text, "%d fpm", autopilot_round_to_step(a.target_vertical_speed * 196.85039f, 1));
        value(0.15f, 0.05f, 0.35f, 0.15f, text);
    }
    ScriptStep step;
    if (v->vehicle_controls().vehicle_script_step(step)) {
        std::snprintf(text, sizeof text, "%s   %s      Elap %d sec      Dist %4.2f nm", autopilot_opcode_name(step.opcode),
                      autopilot_phase_name(step.phase), screens_trunc(step.elapsed),
                      double(screens_shown(step.distance / 1852.0f)));
        overlay().overlay_draw_text_font(-0.8f, -0.08f, 0.35f, 0.02f, text, kOrange, 1, 1, 1, 0);
    } else {
        // No script step is left to show, so TO and LAND go dark by themselves when the manoeuvre
        // is over.
        light(w, kAvTo, false);
        light(w, kAvLand, false);
    }
}

void marine_autopilot_draw(GuiWindow& w, Vehicle* v) {
    AutopilotSettings a;
    if (!reload(w, v, a, true)) return;
    common_readouts(*v, a);
    char text[64];
    if (a.mode & kAutopilotAltitude) {
        caption(-0.1f, 0.2f, 0.1f, 0.3f, "SPD");
        std::snprintf(text, sizeof text, "%d kts", autopilot_round_to_step(a.target_altitude * 1.945f, 1));
        value(-0.1f, 0.05f, 0.1f, 0.15f, text);
    }
    const VehicleReadout* r = v->vehicle_readout();
    const float steer = r ? screens_shown(r->roll_input) : 0, throttle = r ? screens_shown(r->throttle) : 0;
    Overlay2D& o = overlay();
    o.overlay_draw_rect(-0.6f, -0.05f, 0.05f, 0.02f, kOrange);
    // The bar grows from the middle of the frame at -0.275: steer 1 reaches the right edge at 0.05
    // and steer -1 the left edge at -0.6. The fmin and fmax below put the ends in order when steer
    // is negative.
    const float x_end = -0.275f + 0.325f * steer;
    o.overlay_fill_rect(std::fmin(-0.275f, x_end), -0.05f, std::fmax(-0.275f, x_end), 0, kOrange);
    o.overlay_draw_rect(-0.78f, -0.05f, -0.72f, 0.15f, kOrange);
    // Full throttle reaches -0.05 + 0.2 = 0.15, the top of the frame.
    o.overlay_fill_rect(-0.77f, -0.05f, -0.73f, -0.05f + 0.2f * throttle, kOrange);
}

// Adds or takes off one turn at most, so the input must lie within a turn of the range: -90
// becomes 270 and 370 becomes 10, while exactly 360 stays 360.
float autopilot_heading_degrees(float radians) {
    float d = radians * 57.29578f;
    if (d < 0) d += 360;
    if (d > 360) d -= 360;
    return d;
}

int32_t autopilot_round_to_step(float value, float step) {
    if (!std::isfinite(value) || !(step > 0)) return 0;
    const float s = value >= 0 ? 1.0f : -1.0f;
    // With a step of 1, 2.8 gives 3.05 and so 3, but 2.7 gives 2.95 and so 2. Negative values
    // mirror this.
    const float q = value / step + 0.25f * s;
    // Written as a negation so that NaN fails too; casting a float beyond the int32 range would be
    // undefined.
    if (!(std::fabs(q) < 2.0e9f)) return 0;
    return static_cast<int32_t>(q);
}

bool autopilot_arrow(AutopilotSettings& a, char arrow, bool surface) {
    const bool up = arrow == '^', down = arrow == 'v';
    if (up || down) {
        const int32_t d = up ? 1 : -1;
        if (surface) {
            if (!(a.mode & kAutopilotAltitude)) return false;
            a.target_altitude = float(autopilot_round_to_step(a.target_altitude, kKnotStep) + d) * kKnotStep;
        } else if (a.mode & kAutopilotAltitude) {
            // Goes to the grid first and then one step on: from 1600 ft, 3.2 steps round to 3, so
            // up gives 2000 ft and down gives 1000 ft.
            a.target_altitude = float(autopilot_round_to_step(a.target_altitude, kFeetStep) + d) * kFeetStep;
        } else if (a.mode & kAutopilotClimb) {
            a.target_vertical_speed = float(autopilot_round_to_step(a.target_vertical_speed, kClimbStep) + d) * kClimbStep;
        } else {
            return false;
        }
        return true;
    }
    if (arrow != '<' && arrow != '>') return false;
    if (!(a.mode & kAutopilotHeading)) return false;
    // The extra 0.01 radian, about 0.57 degrees, keeps a heading stored as 90 from coming back as
    // 89.99 and being cut to 89.
    int32_t h = static_cast<int32_t>(autopilot_heading_degrees(a.commanded_heading + 0.01f));
    // Tens are cut down before the step: from 95, right gives 100 and left gives 80.
    h = ((h / 10) + (arrow == '>' ? 1 : -1)) * 10;
    // Right from 350 gives 360 and so 0. Left from 5 gives -10, which % leaves negative;
    // autopilot_heading_degrees adds the turn when the heading is next read.
    h %= 360;
    a.commanded_heading = float(h) / 57.29578f;
    return true;
}

const char* autopilot_opcode_name(int32_t opcode) { return opcode >= 0 && opcode < 23 ? kOpcodeNames[opcode] : ""; }
const char* autopilot_phase_name(int32_t phase) { return phase >= 0 && phase < 8 ? kPhaseNames[phase] : ""; }

int32_t aviation_autopilot_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window, kAviationKeys, kAvKeys, 0.9f, "Aviation Auto Pilot", 0.36f); break;
    case kGuiActivate: aviation_autopilot_activate(window, player_vehicle()); break;
    case kGuiDrawHook: aviation_autopilot_draw(window, player_vehicle()); break;
    // Makes the next frame read the lights again, as the settings may have changed while the panel
    // was away.
    case kGuiReactivated: window.user[kSlotShown].i = -1; break;
    default: break;
    }
    return 0;
}

// Differs from the aviation proc only in its key table, its widths and the functions it calls;
// either may be handed a null vehicle, which they check for.
int32_t marine_autopilot_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window, kMarineKeys, kMaKeys, 0.65f, "Marine Auto Pilot", 0.1f); break;
    case kGuiActivate: marine_autopilot_activate(window, player_vehicle()); break;
    case kGuiDrawHook: marine_autopilot_draw(window, player_vehicle()); break;
    case kGuiReactivated: window.user[kSlotShown].i = -1; break;
    default: break;
    }
    return 0;
}
