// In flight: the menu bar of eight picture icons along the top of the screen
// that opens the main flight windows, and the crash window that offers to
// start again at the start point or to leave the flight.
#include <cstdio>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Runs two in-flight windows through dispatch tables. The menu bar holds one picture strip instead
// of eight buttons: a press or a hover becomes an item number 0 to 7 by dividing the pointer's
// distance from the left edge by W / 4, the width of one icon. That number picks both the name in
// kItemNames and the case in menu_press, so the two must keep the same order. The crash window
// keeps its two buttons in its state and compares the active control with them.
constexpr int kMenuItems = 8;
constexpr const char* kItemNames[kMenuItems] = {"Exit", "Weather", "Map", "Panel", "Replay", "Telescope", "Settings",
                                                 "Help"};
constexpr const char* kCrashText = "You are dead\nPress Ok to go to start point\nCancel to leave the game";

struct FlightMenuState {
    GuiControl* strip = nullptr;  // the icons, one picture pressed by where the pointer is
};

struct CrashState {
    GuiControl* ok = nullptr;
    GuiControl* cancel = nullptr;
};

// Some callers pass an entry of the gui_links tables, which may be empty; a null proc is then
// reported by name instead of being toggled.
void toggle(GuiWindow& root, GuiWindowProc proc, const char* name) {
    if (!proc) {
        screens_window_missing(name);
        return;
    }
    (void)root.gui_toggle_window(proc);
}

void menu_press(GuiWindow& w) {
    float W = 0, H = 0;
    screens_half_size(W, H);
    const float item_w = W / 4;
    // With W = 1.6 an icon is 0.4 wide, so mouse_x = -0.5 gives 1.1 / 0.4 = 2.75, cut to item 2,
    // the map.
    const int item = static_cast<int>((w.mouse_x + W) / item_w);
    screens_click();
    // The right edge itself, mouse_x = W, divides to 8 and is dropped here.
    if (item < 0 || item >= kMenuItems) return;
    const GuiLinks& links = gui_links();
    NetSession& net = *neighbours().net;
    switch (item) {
    case 0: toggle(w, quit_window_proc, "quit"); break;
    case 1:
        // A joiner's weather belongs to the host.
        if (net.active && !net.net_is_host()) break;
        toggle(w, links.screen[kScreenCommandWeatherTime], "Weather and Time");
        break;
    case 2: toggle(w, links.key_windows[static_cast<int>(KeyWindow::map)], "map"); break;
    // This item opens no window of its own: it acts on the scene at once.
    case 3: scene_proxy_toggle_default_panel(); break;
    case 4: toggle(w, links.screen[kScreenCommandInstantReplay], "Instant Replay"); break;
    case 5: toggle(w, links.key_windows[static_cast<int>(KeyWindow::telescope)], "telescope"); break;
    case 6: toggle(w, links.screen[kScreenCommandWaterSettings], "Water Settings"); break;
    case 7: toggle(w, keys_help_window_proc, "Keys and controls"); break;
    default: break;
    }
}

void menu_command(GuiWindow& w, FlightMenuState& s, int32_t message) {
    // The whole strip is one control, so this test only says that the icons were pressed;
    // menu_press finds out which one.
    if (message == kGuiPress && w.gui_active_control() == s.strip) menu_press(w);
}

// Finds the item with the same division as menu_press, so the name shown is that of the item a
// press would open.
void menu_tooltip(GuiWindow& w, FlightMenuState&) {
    if (!w.gui_hovered_control()) return;
    float W = 0, H = 0;
    screens_half_size(W, H);
    const float item_w = W / 4;
    const int i = static_cast<int>((w.mouse_x + W) / item_w);
    if (i < 0 || i >= kMenuItems) return;
    Overlay2D& o = overlay();
    const float top = H - kDataLineHeight;
    // Frames the square of the hovered icon: with W = 1.6, item 2 runs from -0.8 to -0.4.
    o.overlay_draw_rect(-W + i * item_w, top - item_w, -W + (i + 1) * item_w, top, 0xFF000000);
    const float px = w.mouse_x, py = w.mouse_y;
    o.overlay_draw_tooltip(px - 0.2f, py - 0.13f, px, py - 0.07f, kItemNames[i]);
}

void build_menu(GuiWindow& w, FlightMenuState& s) {
    float W = 0, H = 0;
    screens_half_size(W, H);
    const float item_w = W / 4;
    w.gui_clear_window();
    w.open = 1;
    // The icons hang below the band of the data line.
    const float top = H - kDataLineHeight;
    // The window reaches up to H and so takes in the data line's band, while the strip added below
    // stops at `top`. Its height is item_w as well, which makes each icon a square.
    w.gui_init_window(-W, top - item_w, W, H, kGuiMenuBar);
    gui_add_control_at(w, -W, top - item_w, W, H, kGuiMenuPanel);
    GuiControl* strip = s.strip = gui_add_control_at(w, -W, top - item_w, W, top, kGuiPicture);
    // Hidden until the pointer comes over the bar: a pilot who never touches the mouse
    // sees the whole view ahead.
    strip->visible = 0;
    strip->hit_enabled = 1;
    strip->hover_sensitive = 1;
    strip->outlined = 0;
    strip->pressed_face[0] = 255, strip->pressed_face[1] = 255, strip->pressed_face[2] = 0;
    strip->hover_face[0] = strip->hover_face[1] = strip->hover_face[2] = 255;
    (void)screens_load_picture(kPictureMenuIcons, strip->picture);
    w.draw_hook = 1;
}

void build_crash(GuiWindow& w, CrashState& s) {
    float W = 0, H = 0;
    screens_half_size(W, H);
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.72f, -0.3f, 0.72f, 0.38f, kGuiDialog);
    w.gui_set_title("Airplane is broken");
    // The fourth component is the alpha: the body is made fully opaque.
    if (GuiControl* body = w.gui_first_control()) body->face[3] = 255;
    w.gui_set_window_position(0, H - 1);
    GuiControl* label = gui_add_control_at(w, -0.6f, -0.1f, 0.4f, 0.25f, kGuiLabel, kCrashText);
    label->multi_line = 1;
    s.cancel = gui_add_control_at(w, 0, -0.25f, 0.4f, -0.1f, kGuiPushButton, "Cancel");
    s.ok = gui_add_control_at(w, -0.6f, -0.25f, -0.2f, -0.1f, kGuiPushButton, "Ok");
    GuiControl* picture = gui_add_control_at(w, 0.35f, -0.1f, 0.65f, 0.25f, kGuiPicture);
    picture->outlined = 0;
    (void)screens_load_picture(kPictureQuestion, picture->picture);
    w.gui_use_game_font();
}

void leave_flight() { scene_proxy_leave_world(); }

// Ok respawns the player and stays in the flight; Cancel leaves the world. Either one closes the
// window.
void crash_command(GuiWindow& w, CrashState& s, int32_t message) {
    if (message != kGuiActivate) return;
    const GuiControl* c = w.gui_active_control();
    if (c == s.ok) {
        if (Vehicle* v = player_vehicle()) {
            // The respawn comes first, so that the vehicle handed to the network is already the
            // respawned one. Without a player vehicle both calls are skipped, and the messages are
            // still cleared and the window closed.
            v->vehicle_respawn();
            neighbours().net->net_send_respawn(*v);
        }
        status_line_forget_messages();
        w.open = 0;
    } else if (c == s.cancel) {
        leave_flight();
        w.open = 0;
    }
}

// The table's close entry takes the same way out as Cancel.
void crash_closed(GuiWindow&, CrashState&) { leave_flight(); }

constexpr GuiWindowTable<FlightMenuState> kMenuTable{
    .build = build_menu, .draw = menu_tooltip, .command = menu_command};
constexpr GuiWindowTable<CrashState> kCrashTable{.build = build_crash, .command = crash_command, .close = crash_closed};

}  // namespace

// Gives the height below which flight messages may start: under the data line, and lower by W / 4,
// the strip's height, while a visible picture control is found in the menu bar. A root of another
// kind has no strip to make room for.
float flight_messages_top(const GuiWindow& root) {
    float W = 0, H = 0;
    screens_half_size(W, H);
    const float below_data_line = H - kDataLineHeight;
    if (root.kind != kGuiMenuBar) return below_data_line;
    // The icon strip shows only while the mouse is over the bar.
    for (int32_t i = 0; i < root.control_count; ++i) {
        const GuiControl* c = root.controls[i];
        if (c && c->kind == kGuiPicture && c->visible) return below_data_line - W / 4;
    }
    return below_data_line;
}

int32_t flight_menu_window_proc(GuiWindow& window, int32_t message) {
    return gui_dispatch(window, message, kMenuTable);
}

int32_t crash_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kCrashTable); }
