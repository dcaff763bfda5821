// The title screen: the root screen while no world is loaded. The title
// picture fills a square panel in the middle of the screen; the program's
// name, what the world holds and the version are written over it, and seven
// picture buttons open the front end's windows.
#include <cstdio>

#include "app/app.h"
#include "app/neighbours.h"
#include "platform/resources.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/start_lists_local.h"

namespace {

constexpr int kTitleString = 103;
constexpr int kVersionString = 104;

// The buttons in the order the table gives them, with the windows they open.
enum TitleButton { kLogbook, kMission, kFreeFlight, kSettings, kHelp, kExit, kNetwork, kTitleButtons };

struct ButtonSpec {
    int32_t picture;
    float x1, y1, x2, y2;  // in m across and h up
};
constexpr ButtonSpec kButtons[kTitleButtons] = {
    {kPictureLogbookButton, -0.95f, -0.95f, -0.6f, -0.6f},
    {kPictureMissionButton, -0.5f, -0.95f, -0.1f, -0.6f},
    {kPictureFreeFlightButton, 0.05f, -0.95f, 0.45f, -0.6f},
    {kPictureSettingsButton, 0.65f, -0.88f, 0.95f, -0.63f},
    {kPictureHelpButton, -0.95f, 0.7f, -0.75f, 0.95f},
    {kPictureExitButton, 0.8f, 0.75f, 0.95f, 0.9f},
    {kPictureNetworkButton, -0.95f, 0.3f, -0.65f, 0.65f},
};

struct TitleState {
    GuiControl* buttons[kTitleButtons] = {};
    // The line counting the sceneries and vehicles, and the scenery count it shows:
    // an import rescans the sceneries while the screen is up, so the line follows.
    GuiControl* count_line = nullptr;
    int32_t shown_sceneries = -1;
};

GuiControl* text_line(GuiWindow& w, float x1, float y1, float x2, float y2, const char* text) {
    GuiControl* c = gui_add_control_at(w, x1, y1, x2, y2, kGuiLabel, text);
    c->bold = 1;
    c->gui_control_set_third_colour(255, 255, 255, 255);
    return c;
}

// The vehicles counted are the ones Free Flight's side lists offer, so the
// number agrees with what a player can pick there.
void show_counts(TitleState& s) {
    s.shown_sceneries = neighbours().land->land_scenery_count();
    char text[128];
    std::snprintf(text, sizeof text, "%d sceneries and %d vehicles ready to fly", s.shown_sceneries,
                  count_side_vehicles());
    if (s.count_line) s.count_line->gui_set_text(text);
}

void build(GuiWindow& w, TitleState& s) {
    float sw = 0, h = 0;
    screens_half_size(sw, h);
    const float m = sw < h ? sw : h;
    w.gui_clear_window();
    w.open = 1;
    app().front_end = 1;
    w.gui_build_frame(-m, -h, m, h, kGuiPlainPanel);
    w.update = 1;
    if (GuiControl* body = w.gui_first_control()) {
        // The body's own picture is the toolkit's shared one: let go of it, not release it.
        body->picture = {};
        (void)screens_load_picture(kPictureTitle, body->picture);
        body->shows_pressed = 0;
    }

    char text[128] = {};
    (void)load_resource_string(kTitleString, text, sizeof text);
    text_line(w, -m, 0.02f - h, m, 0.1f - h, text);
    s.count_line = text_line(w, -m, 0.12f - h, m, 0.2f - h, "");
    show_counts(s);
    text[0] = '\0';
    (void)load_resource_string(kVersionString, text, sizeof text);
    text_line(w, m - 0.5f, h - 0.18f, m, h - 0.1f, text);

    for (int i = 0; i < kTitleButtons; ++i) {
        const ButtonSpec& b = kButtons[i];
        GuiControl* c = gui_add_control_at(w, b.x1 * m, b.y1 * h, b.x2 * m, b.y2 * h, kGuiToggleButton);
        (void)screens_load_picture(b.picture, c->picture);
        c->shows_pressed = 0;
        c->gui_control_set_hover_colour(255, 255, 160, 255);
        s.buttons[i] = c;
    }
    s.buttons[kExit]->gui_control_set_hover_colour(255, 0, 0, 255);
}

// Every button clicks; one whose window this program lacks says so in the log.
void open_window(GuiWindow& root, GuiWindowProc proc, const char* name) {
    screens_click();
    if (proc) root.gui_open_window(proc);
    else screens_window_missing(name);
}

void command(GuiWindow& w, TitleState& s, int32_t message) {
    if (message != kGuiActivate) return;
    const GuiControl* c = w.gui_active_control();
    const GuiLinks& links = gui_links();
    const GuiControl* const* b = s.buttons;
    if (!c) return;
    if (c == b[kLogbook]) open_window(w, pilot_logbook_window_proc, "Pilot's Logbook");
    else if (c == b[kMission]) open_window(w, mission_window_proc, "Load Situation");
    else if (c == b[kFreeFlight]) open_window(w, free_flight_window_proc, "Free Flight");
    else if (c == b[kSettings]) open_window(w, links.screen[kScreenCommandVideoProperties], "Video properties");
    else if (c == b[kHelp]) open_window(w, keys_help_window_proc, "Keys and controls");
    else if (c == b[kExit]) open_window(w, quit_window_proc, "quit");
    else if (c == b[kNetwork]) open_window(w, join_session_window_proc, "Join Session");
}

void update(GuiWindow&, TitleState& s) {
    if (neighbours().land->land_scenery_count() != s.shown_sceneries) show_counts(s);
}

constexpr GuiWindowTable<TitleState> kTable{.build = build, .update = update, .command = command};

}  // namespace

void title_screen_prefetch_pictures() {
    // The largest first: its decode takes the longest.
    screens_prefetch_picture(kPictureTitle);
    for (const ButtonSpec& b : kButtons) screens_prefetch_picture(b.picture);
}

int32_t title_screen_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
