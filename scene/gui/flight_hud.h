// The in-flight layers the GUI pass draws under the windows while the menu bar
// is the root (the cockpit's engine gauge, replay bar and status line, then
// the screens' status line and message log), and the cockpit's navaid markers,
// which the player vehicle's render passes draw into the 3D scene. They live
// in folders above the toolkit, so the passes reach them through this class.
// Every method does nothing by default; each folder's layer overrides what it
// draws, and the program's wiring adds the layers to one ordered list.
#pragma once

class GuiWindow;

/// Layers the in-flight list holds at most.
inline constexpr int kFlightHudLayers = 8;

/// The main menu bar's toolbar spans these distances below the screen's top
/// edge, units; what the in-flight layers draw at the top right keeps below it.
inline constexpr float kMenuToolbarTop = 0.08f;
inline constexpr float kMenuToolbarBottom = 0.2f;

/// One in-flight layer. See the file comment.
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

/// Every layer as one: each method runs the same method of each layer added,
/// in the order they were added. Draws nothing while the list is empty.
FlightHud& flight_hud();
/// Adds `layer` at the end of the list; the caller keeps it alive. A layer
/// already in the list stays where it is. False, with a log line, for null or a
/// full list.
bool add_flight_hud_layer(FlightHud* layer);
/// Empties the list.
void clear_flight_hud_layers();
/// Layers in the list, 0..kFlightHudLayers.
int flight_hud_layer_count();
/// Layer `index` (0 draws first); null outside 0..count-1.
const FlightHud* flight_hud_layer(int index);
