// The "Chat Input" line (Enter in flight): what is typed goes to the other
// players of the session and comes back on the message line; the recent
// messages show as a column while typing.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/message_queue.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Characters a chat record carries, without its terminator.
constexpr size_t kChatLength = 127;
// The echo's own words before the text, and the text's room on the message line after them.
constexpr const char* kEchoFormat = "me - %.*s";
constexpr int kEchoRoom = kMessageLineSize - 6;

struct ChatInputState {
    GuiControl* entry = nullptr;
};

void empty_entry(ChatInputState& s) {
    if (s.entry) s.entry->gui_set_text("");
    scene_proxy().gui_edit_text[0] = '\0';
}

void opened(GuiWindow& w, ChatInputState& s) {
    SceneProxy& hub = scene_proxy();
    empty_entry(s);
    hub.gui_text_entry_focus = 1;
    hub.gui_text_entry_window = &w;
    w.selected_control = w.gui_control_index(s.entry);
    hub.message_area_on = 1;
}

void build(GuiWindow& w, ChatInputState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -0.1f, 0.8f, 0.18f, kGuiDialog);
    float sx = 0, sy = 0;
    screens_half_size(sx, sy);
    // Along the bottom of the screen.
    w.gui_set_window_position(0, 0.15f - sy);
    w.gui_set_title("Chat Input");
    s.entry = gui_add_control_at(w, -0.78f, -0.08f, 0.78f, 0.08f, kGuiTextEntry);
    s.entry->centred = 0;
    s.entry->left = 1;
    s.entry->gui_control_set_pressed_colour(255, 255, 225, 255);
    opened(w, s);
}

void leave(GuiWindow& w, ChatInputState& s) {
    empty_entry(s);
    w.open = 0;
    scene_proxy().message_area_on = 0;
}

void send(GuiWindow& w, ChatInputState& s) {
    char text[kChatLength + 1] = {};
    std::snprintf(text, sizeof text, "%s", s.entry && s.entry->text ? s.entry->text : "");
    neighbours().net->net_send_chat(text);
    // The echo is cut to the message line, as any message is.
    post_messagef(kEchoFormat, kEchoRoom, text);
    leave(w, s);
}

void command(GuiWindow& w, ChatInputState& s, int32_t message) {
    if (message == kGuiReactivated) opened(w, s);
    else if (message == kGuiEnter) send(w, s);
}

constexpr GuiWindowTable<ChatInputState> kTable{.build = build, .command = command, .close = leave};

}  // namespace

int32_t chat_input_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
