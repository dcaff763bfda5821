// The in-flight layer the GUI pass draws under the windows while the menu bar
// is the root: the cockpit's engine gauge, replay bar and status line, then
// the screens' status line and message log; and the cockpit's navaid markers,
// which the player vehicle's render passes draw into the 3D scene. They live
// in folders above the toolkit, so the passes reach them through this class.
// Every method does nothing by default: this class as it stands is the absent
// layer, and the program's wiring registers the one that draws.
#pragma once

class GuiWindow;

/// The in-flight layer. See the file comment.
class FlightHud {
public:
    virtual ~FlightHud() = default;
    /// The engine gauge (asked for only with the g-effect option on).
    virtual void hud_draw_engine_gauge() {}
    /// The control inputs of a replay (asked for only with the controls option on).
    virtual void hud_draw_replay_bar() {}
    /// The HUD's own status line.
    virtual void hud_draw_status_line() {}
    /// The data line, the last message, the status words and the message log over the root.
    virtual void status_line_draw(GuiWindow& root) { (void)root; }
    /// The shapes over the navaids the cockpit's radios receive, in world
    /// coordinates with the scene's camera (asked for by the player vehicle's passes).
    virtual void hud_draw_navaid_markers() {}
};

/// The registered layer; the do-nothing one until set_flight_hud names another.
FlightHud& flight_hud();
/// Registers `hud` (null: the do-nothing layer again). The caller keeps it alive.
void set_flight_hud(FlightHud* hud);
