// The netplay session window of the main menu bar: host or join by address
// and port, find sessions on a tracker, publish or hide one's address, and
// close the session. It hides itself when a session starts or ends, so that
// it opens again with the words of the new state.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "platform/net_link.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "screens/start_lists_local.h"
#include "screens/tracker_list_local.h"

namespace {

constexpr const char* kHostText = "Host a new session";
constexpr const char* kJoinText = "Join an existing session";
constexpr const char* kCloseText = "Disconnect and close session";
constexpr const char* kFindText = "Find sessions";

struct NetplayWindow {
    GuiControl* own_address = nullptr;
    GuiControl* own_port = nullptr;
    GuiControl* name = nullptr;
    GuiControl* remote_address = nullptr;
    GuiControl* remote_port = nullptr;
    GuiControl* host = nullptr;
    GuiControl* publish = nullptr;
    GuiControl* join = nullptr;
    GuiControl* sessions_title = nullptr;
    GuiWindow* session_list = nullptr;
    GuiWindow* tracker_list = nullptr;
    bool active = false;  // the session's state at the last build or redraw
    Tracker trackers[kMaxTrackers];
    int tracker_count = 0;
    int selected_tracker = 0;  // 1-based, 0 none
    TrackerSession sessions[kTrackerSessions];
    int session_count = 0;
    bool asking = false;  // a list was asked of the tracker and has not come
};

NetSession& net() { return *neighbours().net; }

// The title and the two buttons' words for a session running or not: while one
// runs, the button of the side this program plays closes it.
void show_state(GuiWindow& w, NetplayWindow& ui, bool active) {
    w.gui_set_title(active ? "Netplay session is active" : "Start a netplay session");
    const bool hosting = net().net_is_host();
    ui.host->gui_set_text(active && hosting ? kCloseText : kHostText);
    ui.join->gui_set_text(active && !hosting ? kCloseText : kJoinText);
    ui.active = active;
}

// While a session runs, the port this side serves on and the name it plays under.
void show_own_player(NetplayWindow& ui) {
    if (!net().active) return;
    char port[16];
    std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(net().net_port()));
    if (net().net_port()) ui.own_port->gui_set_text(port);
    for (int i = 0; i < net().net_player_count(); ++i)
        if (net().net_player_is_local(i)) ui.name->gui_set_text(net().net_player_name_at(i));
}

GuiControl* label(GuiWindow& w, float y1, float y2, const char* text) {
    return gui_add_control_at(w, -0.59f, y1, -0.2f, y2, kGuiLabel, text);
}

void build(GuiWindow& w, NetplayWindow& ui) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.63f, -1.0f, 0.63f, 1.2f, kGuiDialog);
    label(w, 0.98f, 1.08f, "My IP & Port");
    char address[64] = "127.0.0.1";
    if (!local_ipv4_address(address, sizeof address)) std::snprintf(address, sizeof address, "127.0.0.1");
    ui.own_address = gui_add_control_at(w, -0.17f, 0.98f, 0.25f, 1.08f, kGuiComboField, address);
    ui.own_port = gui_add_control_at(w, 0.29f, 0.98f, 0.59f, 1.08f, kGuiTextEntry, kPilotDefaultPort);
    label(w, 0.83f, 0.93f, "My Name");
    ui.name = gui_add_control_at(w, -0.17f, 0.83f, 0.59f, 0.93f, kGuiTextEntry, pilot_record().call_sign);
    label(w, 0.48f, 0.58f, "Remote IP & Port");
    ui.remote_address = gui_add_control_at(w, -0.17f, 0.48f, 0.25f, 0.58f, kGuiTextEntry, "127.0.0.1");
    ui.remote_port = gui_add_control_at(w, 0.29f, 0.48f, 0.59f, 0.58f, kGuiTextEntry, kPilotDefaultPort);
    ui.host = gui_add_control_at(w, -0.17f, 0.66f, 0.59f, 0.78f, kGuiPushButton, kHostText);
    ui.publish = gui_add_control_at(w, -0.63f, 0.66f, -0.2f, 0.78f, kGuiCheckBox, "Publish my IP");
    ui.publish->on = net().net_tracker_enabled() ? 1 : 0;
    ui.join = gui_add_control_at(w, -0.17f, 0.3f, 0.59f, 0.42f, kGuiPushButton, kJoinText);
    gui_add_control_at(w, -0.59f, 0.3f, -0.2f, 0.42f, kGuiPushButton, kFindText);
    ui.sessions_title =
        gui_add_control_at(w, -0.59f, 0.17f, 0.59f, 0.25f, kGuiTitleText, "Sessions on default tracker");
    ui.session_list = gui_add_child_at(w, -0.59f, -0.34f, 0.59f, 0.17f, kGuiListBox);
    gui_add_control_at(w, -0.59f, -0.48f, 0.59f, -0.4f, kGuiTitleText, "Available trackers");
    ui.tracker_list = gui_add_child_at(w, -0.59f, -0.95f, 0.59f, -0.48f, kGuiListBox);
    ui.tracker_count = read_trackers("network\\trackers.txt", ui.trackers, kMaxTrackers);
    for (int i = 0; i < ui.tracker_count; ++i) ui.tracker_list->gui_add_list_item(ui.trackers[i].name);
    show_state(w, ui, net().active != 0);
    show_own_player(ui);
    w.draw_hook = 1;
}

const char* text_of(const GuiControl* c) { return c && c->text ? c->text : ""; }

void empty_sessions(NetplayWindow& ui) {
    ui.session_list->gui_clear_list();
    ui.session_count = 0;
}

void start(NetplayWindow& ui, bool host) {
    const char* port = text_of(host ? ui.own_port : ui.remote_port);
    if (!net().net_start_session(host, text_of(ui.name), text_of(ui.remote_address), port)) net().net_close_session();
    // A join empties this world only when the host takes it: a refused one leaves it as it was.
    empty_sessions(ui);
}

// "Find sessions": the chosen tracker's (or the session's own) list, asked
// without waiting; the list fills when the answer comes.
void find_sessions(NetplayWindow& ui) {
    if (ui.selected_tracker >= 1 && ui.selected_tracker <= ui.tracker_count) {
        char title[160];
        std::snprintf(title, sizeof title, "Sessions on %s", ui.trackers[ui.selected_tracker - 1].name);
        ui.sessions_title->gui_set_text(title);
    }
    net().net_tracker_ask_list(kTrackerReplySize);
    ui.asking = true;
}

// The tracker's answer, once it has come: a line a session.
void take_sessions(GuiWindow& w, NetplayWindow& ui) {
    if (!ui.asking) return;
    std::vector<char> reply(kTrackerReplySize + 1);
    size_t length = reply.size();
    const TrackerList state = net().net_tracker_list(reply.data(), length);
    if (state == TrackerList::kWaiting) return;
    ui.asking = false;
    if (state != TrackerList::kAnswered) {
        gui_message_box(gui_root(), &w, "Connection Error", "Could not connect to tracker", kMessageBoxMessage, 0, "");
        return;
    }
    empty_sessions(ui);
    ui.session_count = tracker_parse(reply.data(), length, ui.sessions, kTrackerSessions);
    for (int i = 0; i < ui.session_count; ++i) {
        const TrackerSession& t = ui.sessions[i];
        char line[256];
        std::snprintf(line, sizeof line, "%s:%s GMT - %s - %s - %s - %s", t.hour, t.minute, t.name, t.note, t.address,
                      t.port);
        ui.session_list->gui_add_list_item(line);
    }
}

void activate(GuiWindow& w, NetplayWindow& ui) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    const bool active = net().active != 0;
    if (c == ui.host || c == ui.join) {
        if (active && std::strcmp(text_of(c), kCloseText) != 0) return;  // the other side's button
        if (active) {
            net().net_close_session();
            post_messagef("Session is closed");
            empty_sessions(ui);
        } else {
            start(ui, c == ui.host);
        }
    } else if (w.gui_active_control_is(kFindText)) {
        find_sessions(ui);
    }
    net().net_set_tracker_enabled(ui.publish->on != 0);
}

void child_activated(GuiWindow& w, NetplayWindow& ui) {
    const GuiWindow* child = w.gui_active_child();
    if (child == ui.session_list) {
        const int i = ui.session_list->gui_selected_list_index();
        if (i < 0 || i >= ui.session_count) return;
        ui.remote_address->gui_set_text(ui.sessions[i].address);
        ui.remote_port->gui_set_text(ui.sessions[i].port);
    } else if (child == ui.tracker_list && !net().active) {
        const int i = ui.tracker_list->gui_selected_list_index();
        if (i < 0 || i >= ui.tracker_count) return;
        ui.selected_tracker = i + 1;
        net().net_set_tracker_url(ui.trackers[i].url);
    }
}

// A session started or ended since the window was built: it takes the new
// state's words and steps aside.
void watch_state(GuiWindow& w, NetplayWindow& ui) {
    take_sessions(w, ui);
    const bool active = net().active != 0;
    if (active == ui.active) return;
    show_state(w, ui, active);
    show_own_player(ui);
    w.open = 0;
}

void command(GuiWindow& w, NetplayWindow& ui, int32_t message) {
    if (message == kGuiActivate) activate(w, ui);
    else if (message == kGuiChildActivated) child_activated(w, ui);
}

constexpr GuiWindowTable<NetplayWindow> kTable{.build = build, .draw = watch_state, .command = command};

}  // namespace

int32_t netplay_session_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
