// The main menu bar: seven drop-down menus along the top edge and a toolbar
// of twenty icons under its right part, together reaching every window of the
// game. F11 puts it in place of the in-flight menu. A window this program
// does not have yet clicks and is named in the log once.
#include <cstring>
#include <iterator>

#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

constexpr int kMissingNames = 64;

struct MainMenuState {
    GuiControl* toolbar = nullptr;
    // Names already logged as missing, so that a menu clicked again stays quiet.
    const char* missing[kMissingNames] = {};
};

// Once per bar: the entries and icons act on the bar, whose state keeps the names logged.
void log_missing_once(GuiWindow& bar, const char* name) {
    MainMenuState* s = gui_window_state<MainMenuState>(bar);
    if (!s) return screens_window_missing(name);
    for (const char*& logged : s->missing) {
        if (logged && std::strcmp(logged, name) == 0) return;
        if (!logged) {
            logged = name;
            screens_window_missing(name);
            return;
        }
    }
}

// What an entry or icon does with its window: "open" brings it up (again),
// "toggle" also hides it when it shows.
void open(GuiWindow& bar, GuiWindowProc proc, const char* name) {
    if (!proc) return log_missing_once(bar, name);
    bar.gui_open_window(proc);
}
void toggle(GuiWindow& bar, GuiWindowProc proc, const char* name) {
    if (!proc) return log_missing_once(bar, name);
    (void)bar.gui_toggle_window(proc);
}
void close(GuiWindow& bar, GuiWindowProc proc) {
    if (proc) bar.gui_close_window(proc);
}

GuiWindowProc screen(int command) { return gui_links().screen[command]; }
GuiWindowProc key_window(KeyWindow w) { return gui_links().key_window(w); }

// A car, boat or submarine steers with the marine autopilot; anything else,
// and the camera without a vehicle, with the aviation one.
void toggle_autopilot(GuiWindow& bar) {
    if (player_is_surface_vehicle()) toggle(bar, key_window(KeyWindow::marine_autopilot), "marine autopilot");
    else toggle(bar, key_window(KeyWindow::aviation_autopilot), "aviation autopilot");
}

// The scenery editors work on the world, not on a vehicle: the camera leaves
// it and the panel goes before the editor's window comes.
void toggle_scenery_editor(GuiWindow& bar, GuiWindowProc proc, const char* name) {
    scene_proxy_hide_default_panel();
    scene_proxy_leave_current_vehicle();
    toggle(bar, proc, name);
}

// The vehicle editor that fits the vehicle: its components, its elements or
// its properties, or a new vehicle without one.
void toggle_vehicle_editor(GuiWindow& bar) {
    toggle(bar, screens_command_window(kScreenCommandVehicleEditor), "vehicle editor");
}

void focus_text_entry() { scene_proxy().gui_text_entry_focus = 1; }

// ---- The drop-down menus ----

// One entry of a menu: its caption and what it does on the bar.
struct MenuEntry {
    const char* caption;
    void (*act)(GuiWindow& bar);
};

struct Menu {
    const char* title;
    GuiWindowProc proc;
    const MenuEntry* entries;
    int count;
};

const MenuEntry kSituationEntries[] = {
    {"Load", [](GuiWindow& b) { open(b, key_window(KeyWindow::load_situation), "Load Situation"); }},
    {"Save", [](GuiWindow& b) { open(b, key_window(KeyWindow::save_situation), "Save situation"); }},
    {"Exit", [](GuiWindow& b) { open(b, gui_links().quit, "quit"); }},
};

const MenuEntry kChangeEntries[] = {
    {"Weather",
     [](GuiWindow& b) {
         close(b, screen(kScreenCommandDateTime));
         open(b, screen(kScreenCommandWeatherTime), "Weather and Time");
     }},
    {"Position", [](GuiWindow& b) { open(b, key_window(KeyWindow::map), "map"); }},
    {"Vehicle",
     [](GuiWindow& b) {
         close(b, screen(kScreenCommandManageVehicles));
         open(b, screen(kScreenCommandSelectVehicle), "Select Vehicle");
     }},
    {"Views", [](GuiWindow& b) { open(b, screen(kScreenCommandVehicleViews), "Vehicle Views"); }},
    {"Scripts", [](GuiWindow& b) { open(b, screen(kScreenCommandScriptManager), "Script Manager"); }},
    {"Animals", [](GuiWindow& b) { open(b, select_animals_window_proc, "Select animals"); }},
    {"Panels", [](GuiWindow& b) { open(b, key_window(KeyWindow::panel_selection), "Panel Selection"); }},
    {"Scenery", [](GuiWindow& b) { open(b, scenery_selection_window_proc, "Scenery Selection"); }},
};

const MenuEntry kToolsEntries[] = {
    {"GPS", [](GuiWindow& b) { open(b, main_menu_windows().gps, "GPS"); }},
    {"Map", [](GuiWindow& b) { open(b, key_window(KeyWindow::map), "map"); }},
    {"HUD", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::hud_overlay), "HUD"); }},
    {"Tele", [](GuiWindow& b) { open(b, key_window(KeyWindow::telescope), "telescope"); }},
    {"Echo", [](GuiWindow& b) { open(b, main_menu_windows().echo_sounder, "echo sounder"); }},
    {"Radar Air", [](GuiWindow& b) { open(b, main_menu_windows().mfd_radar, "MFD radar"); }},
    {"Radar Sea", [](GuiWindow& b) { open(b, main_menu_windows().marine_radar, "marine radar"); }},
    {"Auto Pilot", toggle_autopilot},
};

const MenuEntry kDesignEntries[] = {
    {"Textures",
     [](GuiWindow& b) { toggle_scenery_editor(b, main_menu_windows().texture_design, "Scenery Texture Design"); }},
    {"Vegetation",
     [](GuiWindow& b) {
         toggle_scenery_editor(b, main_menu_windows().vegetation_design, "Scenery Vegetation Design");
     }},
    {"Objects",
     [](GuiWindow& b) { toggle_scenery_editor(b, screen(kScreenCommandObjectsDesign), "Objects Design"); }},
    {"Vehicle", toggle_vehicle_editor},
};

const MenuEntry kNetworkEntries[] = {
    {"Connect", [](GuiWindow& b) { open(b, netplay_session_window_proc, "netplay session"); }},
    {"Chat",
     [](GuiWindow& b) {
         open(b, screen(kScreenCommandChat), "Chat Input");
         focus_text_entry();
     }},
    {"Ping", [](GuiWindow&) { neighbours().net->net_ping(); }},
};

const MenuEntry kOptionsEntries[] = {
    {"Video", [](GuiWindow& b) { open(b, screen(kScreenCommandVideoProperties), "Video properties"); }},
    {"Sound", [](GuiWindow& b) { open(b, screen(kScreenCommandSoundProperties), "Sound properties"); }},
    {"Joystick", [](GuiWindow& b) { open(b, screen(kScreenCommandJoystickAxes), "Joystick properties"); }},
    {"Graphics", [](GuiWindow& b) { open(b, screen(kScreenCommandWaterSettings), "Water Settings"); }},
};

const MenuEntry kHelpEntries[] = {
    {"Keys", [](GuiWindow& b) { open(b, keys_help_window_proc, "Keys and controls"); }},
    {"About", [](GuiWindow& b) { open(b, about_window_proc, "about"); }},
};

// A drop-down's entry: the activated control's caption, acted on the bar.
void menu_activated(GuiWindow& menu, const MenuEntry* entries, int count) {
    const GuiControl* c = menu.gui_active_control();
    if (!c || c->kind != kGuiMenuEntry || !menu.parent) return;
    for (int i = 0; i < count; ++i)
        if (c->text && std::strcmp(c->text, entries[i].caption) == 0) return entries[i].act(*menu.parent);
}

template <const MenuEntry* entries, int count>
int32_t menu_proc(GuiWindow& window, int32_t message) {
    if (message == kGuiActivate) menu_activated(window, entries, count);
    return 0;
}

#define MENU(title, entries) {title, menu_proc<entries, std::size(entries)>, entries, std::size(entries)}
const Menu kMenus[kMainMenuCount] = {
    MENU("Situation", kSituationEntries), MENU("Change", kChangeEntries), MENU("Tools", kToolsEntries),
    MENU("Design", kDesignEntries),       MENU("Network", kNetworkEntries), MENU("Options", kOptionsEntries),
    MENU("Help", kHelpEntries),
};
#undef MENU

// ---- The toolbar ----

struct ToolbarIcon {
    const char* tooltip;
    void (*act)(GuiWindow& bar);
};

const ToolbarIcon kIcons[kToolbarIcons] = {
    {"Load", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::load_situation), "Load Situation"); }},
    {"Save", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::save_situation), "Save situation"); }},
    {"Weather", [](GuiWindow& b) { toggle(b, screen(kScreenCommandWeatherTime), "Weather and Time"); }},
    {"Options", [](GuiWindow& b) { toggle(b, screen(kScreenCommandWaterSettings), "Water Settings"); }},
    {"Vehicles", [](GuiWindow& b) { toggle(b, vehicle_pictures_window_proc, "vehicle pictures"); }},
    {"Animals", [](GuiWindow& b) { toggle(b, select_animals_window_proc, "Select animals"); }},
    {"GPS", [](GuiWindow& b) { toggle(b, main_menu_windows().gps, "GPS"); }},
    {"Map", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::map), "map"); }},
    {"HUD", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::hud_overlay), "HUD"); }},
    {"Telescope", [](GuiWindow& b) { toggle(b, key_window(KeyWindow::telescope), "telescope"); }},
    {"Panel", [](GuiWindow&) { scene_proxy_toggle_default_panel(); }},
    {"Echo", [](GuiWindow& b) { toggle(b, main_menu_windows().echo_sounder, "echo sounder"); }},
    {"AV Radar", [](GuiWindow& b) { toggle(b, main_menu_windows().mfd_radar, "MFD radar"); }},
    {"MA Radar", [](GuiWindow& b) { toggle(b, main_menu_windows().marine_radar, "marine radar"); }},
    {"Auto Pilot", toggle_autopilot},
    {"Scripts", [](GuiWindow& b) { toggle(b, screen(kScreenCommandScriptManager), "Script Manager"); }},
    {"Replay", [](GuiWindow& b) { toggle(b, screen(kScreenCommandInstantReplay), "Instant Replay"); }},
    {"Light", [](GuiWindow&) { scene_proxy_toggle_flood_light(); }},
    {"Chat",
     [](GuiWindow& b) {
         toggle(b, screen(kScreenCommandChat), "Chat Input");
         focus_text_entry();
     }},
    {"Help", [](GuiWindow& b) { toggle(b, keys_help_window_proc, "Keys and controls"); }},
};

void toolbar_press(GuiWindow& bar) {
    const int k = toolbar_icon_at(bar.mouse_x);
    screens_click();
    if (k >= 0) kIcons[k].act(bar);
}

void command(GuiWindow& bar, MainMenuState& s, int32_t message) {
    if (message == kGuiPress && s.toolbar && bar.gui_active_control() == s.toolbar) toolbar_press(bar);
}

// While the bar is hovered: the outline of the icon under the pointer and its
// tooltip. Only x chooses the icon, so a menu title over the toolbar shows
// the tooltip of the icon below it.
void draw_tooltip(GuiWindow& bar, MainMenuState&) {
    if (!bar.gui_hovered_control()) return;
    const int k = toolbar_icon_at(bar.mouse_x);
    if (k < 0) return;
    float sx = 0, sy = 0;
    screens_half_size(sx, sy);
    const float left = sx - kToolbarIcons * kToolbarIconWidth;
    Overlay2D& o = overlay();
    o.overlay_draw_rect(left + kToolbarIconWidth * k, sy - kMenuToolbarBottom, left + kToolbarIconWidth * (k + 1),
                        sy - kMenuToolbarTop, 0xFF000000);
    const float px = bar.mouse_x, py = bar.mouse_y;
    o.overlay_draw_tooltip(px - 0.2f, py - 0.13f, px, py - 0.07f, kIcons[k].tooltip);
}

void build(GuiWindow& bar, MainMenuState& s) {
    float sx = 0, sy = 0;
    screens_half_size(sx, sy);
    bar.gui_clear_window();
    bar.open = 1;
    bar.gui_build_frame(-sx, sy - 0.1f, sx, sy, kGuiMenuBar);
    for (const Menu& m : kMenus) {
        bar.gui_add_menu(m.title, m.proc);
        GuiWindow* menu = bar.gui_top_window();
        for (int i = 0; i < m.count; ++i) menu->gui_add_menu_item(m.entries[i].caption);
    }
    GuiControl* toolbar = s.toolbar = gui_add_control_at(bar, sx - kToolbarIcons * kToolbarIconWidth,
                                                         sy - kMenuToolbarBottom, sx, sy - kMenuToolbarTop,
                                                         kGuiPicture);
    toolbar->hit_enabled = 1;
    // The bar shows its controls only while the pointer rests on one of them:
    // the toolbar counts, or moving onto an icon would hide the icon and the
    // menus, and the click would meet nothing.
    toolbar->hover_sensitive = 1;
    toolbar->outlined = 0;
    (void)screens_load_picture(kPictureToolbar, toolbar->picture);
    bar.draw_hook = 1;
}

constexpr GuiWindowTable<MainMenuState> kTable{.build = build, .draw = draw_tooltip, .command = command};

}  // namespace

int toolbar_icon_at(float x) {
    float sx = 0, sy = 0;
    screens_half_size(sx, sy);
    const float from_left = (x - (sx - kToolbarIcons * kToolbarIconWidth)) / kToolbarIconWidth;
    if (!(from_left >= 0) || from_left >= kToolbarIcons) return -1;
    return static_cast<int>(from_left);
}

MainMenuWindows& main_menu_windows() { return current_run().part<MainMenuWindows>(); }

int32_t main_menu_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
