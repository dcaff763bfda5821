// The root window, its entry points, screen commands, the message box and the message area.
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "platform/window.h"
#include "scene/gui/gui_local.h"
#include "scene/gui/loading_screen.h"
#include "scene/gui/overlay.h"

namespace {

// The toolkit's state in a run: its root window, the viewport the mouse is
// mapped through, the question a message box answers and the view matrix.
struct GuiRun {
    GuiRun() = default;
    GuiRun(const GuiRun&) = delete;
    GuiRun& operator=(const GuiRun&) = delete;
    ~GuiRun() {
        delete root;
        root = nullptr;
    }
    GuiRoot* root = nullptr;
    float viewport_width = 640.0f, viewport_height = 480.0f;
    int32_t message_box_request = 0;
    Matrix view_matrix;
};
GuiRun& gui_run() { return current_run().part<GuiRun>(); }

// The toolkit as the application's neighbour.
class GuiNeighbour : public Gui {
public:
    void gui_update() override { ::gui_update(); }
    void gui_render() override { ::gui_render(); }
    void gui_restore_device_objects() override { ::gui_restore_device_objects(); }
    void gui_invalidate_device_objects() override { ::gui_invalidate_device_objects(); }
    void gui_resize() override { ::gui_resize(); }
    void gui_set_screen_command(int32_t command) override { overlay().pending_screen_command = command; }
    // A window no subsystem registered yet stays closed.
    bool gui_toggle_window(KeyWindow window) override {
        GuiWindowProc proc = gui_links().key_window(window);
        return proc && gui_root().gui_toggle_window(proc);
    }
    void gui_close_window(KeyWindow window) override {
        if (GuiWindowProc proc = gui_links().key_window(window)) gui_root().gui_close_window(proc);
    }
    bool gui_on_message(const WindowMessage& m) override {
        loading_splash_on_message(m);  // its own timer: closes the splash after the first frame
        return gui_on_key(m.message, static_cast<uint32_t>(m.wparam));
    }
    bool gui_mouse_down(int x, int y) override { return ::gui_mouse_down(x, y); }
    void gui_mouse_move(int x, int y, uint32_t buttons) override { ::gui_mouse_move(x, y, buttons); }
    void gui_mouse_up() override { ::gui_mouse_up(); }
};

void open(GuiWindow& root, int32_t command) {
    if (GuiWindowProc p = gui_links().screen[command]) root.gui_open_window(p);
}


}  // namespace

GuiLinks& gui_links() { return current_run().part<GuiLinks>(); }

int32_t& message_box_request() { return gui_run().message_box_request; }

Matrix& gui_view_matrix() { return gui_run().view_matrix; }

GuiWindow& gui_root() {
    if (!gui_run().root) gui_run().root = new GuiRoot;
    return *gui_run().root;
}

void gui_root_init() {
    gui_root_destroy();
    gui_run().root = new GuiRoot;
}

void gui_root_destroy() {
    delete gui_run().root;
    gui_run().root = nullptr;
    gui_clear_focus();
}

void gui_play_sound(int32_t sound) { scene_proxy_play_scene_sound(sound); }

int32_t gui_now() { return static_cast<int32_t>(scene_proxy().tick); }

Gui* gui_construct() { return new GuiNeighbour; }

// ---- Mouse ----

static void normalise(int32_t px, int32_t py, float& x, float& y) {
    x = 2.0f * static_cast<float>(px) / gui_run().viewport_width - 1.0f;
    y = 1.0f - 2.0f * static_cast<float>(py) / gui_run().viewport_height;
}

bool gui_mouse_down(int32_t px, int32_t py) {
    GuiWindow& root = gui_root();
    if (!root.open) return false;
    GuiWalk walk;
    Overlay2D& o = overlay();
    normalise(px, py, o.gui_mouse_x, o.gui_mouse_y);
    const bool hit = root.gui_window_down(o.gui_mouse_x, o.gui_mouse_y);
    GuiWindow* child = root.gui_active_child();
    if (child && child->kind == kGuiDialog) {
        std::swap(root.children[root.active_child - 1], root.children[root.child_count - 1]);
        // The active child follows the dialog, so later messages name the right window.
        root.active_child = root.child_count;
    }
    return hit;
}

void gui_mouse_move(int32_t px, int32_t py, uint32_t buttons) {
    GuiWindow& root = gui_root();
    if (!root.open) return;
    GuiWalk walk;
    Overlay2D& o = overlay();
    normalise(px, py, o.gui_mouse_x, o.gui_mouse_y);
    if (buttons & 1) {
        root.gui_window_drag_to(o.gui_mouse_x, o.gui_mouse_y);
    } else if (!root.gui_window_hover(o.gui_mouse_x, o.gui_mouse_y) && o.gui_cursor_changed) {
        gui_set_cursor_arrow();
        o.gui_cursor_changed = 0;
    }
}

void gui_mouse_up() {
    GuiWindow& root = gui_root();
    if (!root.open) return;
    GuiWalk walk;
    root.gui_window_release();
}

// ---- Per frame ----

void gui_update_windows(GuiWindow& window) {
    GuiWalk walk;
    for (int32_t i = 1; i <= window.child_count; ++i) {
        GuiWindow* child = window.gui_child_at(i);
        if (child->open) gui_update_windows(*child);
    }
    if (window.procedure && window.update) window.gui_send(kGuiUpdate);
}

void gui_update() {
    GuiWindow& root = gui_root();
    if (!root.open) return;
    GuiWalk walk;
    gui_update_windows(root);
    gui_run_pending_command(root);
}

// The root screen follows the front-end flag. The one pending command that
// switches it can be replaced before it runs (the vehicles update before the
// GUI and may ask for the crash window; the key that started the flight goes
// on to the flight's keys): the title screen would then stay the root under
// a running flight, and the flight menu under the front end.
static void match_root_to_mode(GuiWindow& root) {
    const GuiLinks& links = gui_links();
    if (!links.title_screen || !links.flight_menu || links.title_screen == links.flight_menu) return;
    const bool front_end = app().front_end != 0;
    const bool in_flight_root = root.procedure == links.flight_menu || (links.main_menu && root.procedure == links.main_menu);
    if (!front_end && root.procedure == links.title_screen) root.gui_set_root_screen(links.flight_menu);
    else if (front_end && in_flight_root) root.gui_set_root_screen(links.title_screen);
}

GuiWindowProc gui_flight_root(const GuiWindow& root) {
    const GuiLinks& links = gui_links();
    return links.main_menu && root.procedure == links.main_menu ? links.main_menu : links.flight_menu;
}

void gui_switch_flight_root(GuiWindow& root) {
    const GuiLinks& links = gui_links();
    if (!links.main_menu || !links.flight_menu || app().front_end) return;
    const bool bar = root.procedure == links.main_menu;
    if (!bar && root.procedure != links.flight_menu) return;
    GuiWalk walk;
    // A window that would lose the user's work asks first and keeps the root as it is.
    for (int32_t i = 1; i <= root.child_count; ++i) {
        GuiWindow* child = root.gui_child_at(i);
        if (child->open && child->kind != kGuiDropDown && !child->gui_may_close()) return;
    }
    // A window that holds part of the world (a replay holds the vehicles)
    // hands it back on its close; the new root's build deletes them all.
    for (int32_t i = 1; i <= root.child_count; ++i) {
        GuiWindow* child = root.gui_child_at(i);
        if (child->open && child->kind != kGuiDropDown) child->gui_send(kGuiClose);
    }
    root.gui_set_root_screen(bar ? links.flight_menu : links.main_menu);
}

void gui_run_pending_command(GuiWindow& root) {
    if (!root.open) return;
    GuiWalk walk;
    match_root_to_mode(root);
    Overlay2D& o = overlay();
    SceneProxy& hub = scene_proxy();
    const int32_t command = o.pending_screen_command;
    if (command == 0) {
        GuiWindow* focused = static_cast<GuiWindow*>(hub.gui_key_focus_window);
        if (hub.gui_type_ahead_pending && gui_now() - hub.gui_type_ahead_time > kGuiTypeAheadDelay) {
            hub.gui_type_ahead_pending = 0;
            if (focused) focused->gui_finish_type_ahead();
        } else if (!hub.gui_type_ahead_pending && hub.gui_key_focus) {
            hub.gui_key_focus = focused && focused->parent ? focused->parent->open : 0;
        }
        return;
    }
    gui_play_sound(4);
    const GuiLinks& links = gui_links();
    switch (command) {
    case kScreenCommandFlightMenu: root.gui_set_root_screen(links.flight_menu); break;
    case kScreenCommandTitle: root.gui_set_root_screen(links.title_screen); break;
    case kScreenCommandWindowStyle: app().apply_window_style(); break;
    case kScreenCommandCentreWindow: app().centre_window(); break;
    case kScreenCommandWeatherTime:
        if (links.screen[kScreenCommandDateTime]) root.gui_close_window(links.screen[kScreenCommandDateTime]);
        open(root, kScreenCommandWeatherTime);
        break;
    case kScreenCommandDateTime:
        if (links.screen[kScreenCommandWeatherTime]) root.gui_close_window(links.screen[kScreenCommandWeatherTime]);
        open(root, kScreenCommandDateTime);
        break;
    case kScreenCommandVehicleEditor:
        if (player_vehicle_components_flag()) open(root, kScreenCommandVehicleComponents);
        else if (player_vehicle_elements_flag()) open(root, kScreenCommandVehicleElements);
        else if (!has_player_vehicle()) open(root, kScreenCommandNewVehicle);
        else open(root, kScreenCommandVehicleProperties);
        break;
    case kScreenCommandChat:
        open(root, kScreenCommandChat);
        hub.gui_text_entry_focus = 1;
        break;
    default:
        if (command >= kScreenCommandFirstWindow && command <= kScreenCommandCount) open(root, command);
        break;
    }
    o.pending_screen_command = 0;
}

// ---- Device ----

void gui_resize() {
    GuiWindow& root = gui_root();
    GuiWalk walk;
    Overlay2D& o = overlay();
    if (o.device) {
        const Viewport vp = o.device->viewport();
        if (vp.width > 0 && vp.height > 0) {
            gui_run().viewport_width = static_cast<float>(vp.width);
            gui_run().viewport_height = static_cast<float>(vp.height);
        }
    }
    o.gui_scale_x = gui_run().viewport_width / 640.0f;
    o.gui_scale_y = gui_run().viewport_height / 480.0f;
    gui_view_matrix() = matrix_scaling(640.0f / gui_run().viewport_width, 480.0f / gui_run().viewport_height, 1.0f);
    if (root.kind == kGuiMenuBar) {
        root.gui_set_root_screen(gui_flight_root(root));
    } else {
        root.kind = kGuiPlainPanel;
        root.gui_set_root_screen(gui_links().title_screen);
    }
    root.dirty = 1;
}

void gui_restore_device_objects() {
    if (app().device) overlay().overlay_restore(*app().device);
    gui_resize();
}

void gui_invalidate_device_objects() {
    gui_release_built_in_pictures();
    overlay().overlay_release();
}

// ---- Message box and message area ----

void gui_message_box(GuiWindow& root, GuiWindow* parent, const char* title, const char* text, int32_t type,
                     int32_t request, const char* default_text) {
    GuiWalk walk;
    Overlay2D& o = overlay();
    snprintf(o.message_box_title, sizeof o.message_box_title, "%s - %s", app().window_title, title ? title : "");
    snprintf(o.message_box_text, sizeof o.message_box_text, "%s", text ? text : "");
    snprintf(o.message_box_default_text, sizeof o.message_box_default_text, "%s", default_text ? default_text : "");
    o.message_box_parent = parent;
    o.message_box_answer = 0;
    o.message_box_type = type;
    message_box_request() = request;
    gui_play_sound(7);
    if (gui_links().message_box) root.gui_open_window(gui_links().message_box);
}

void gui_message_box_answer(GuiWindow& box, int32_t answer) {
    Overlay2D& o = overlay();
    o.message_box_answer = answer;
    GuiWindow* parent = o.message_box_parent;
    if (!parent) return;
    box.open = 0;
    parent->gui_send(kGuiMessageBoxAnswer);
}

namespace {

// How many times the newest line already says `line`: 1 when it is `line`, N
// when it is `line` counted " (xN)", 0 when it says something else.
int times_said(const char* newest, const char* line) {
    const size_t n = strlen(line);
    if (n == 0 || strncmp(newest, line, n) != 0) return 0;
    const char* rest = newest + n;
    if (*rest == '\0') return 1;
    int count = 0, used = 0;
    if (sscanf(rest, " (x%d)%n", &count, &used) == 1 && rest[used] == '\0' && count > 1) return count;
    return 0;
}

}  // namespace

void gui_log_line(const char* text) {
    auto& area = scene_proxy().gui_message_area;
    static_assert(kGuiMessageAreaLines <= kGuiMessageLines && kGuiMessageAreaChars < kGuiMessageLineSize);
    char line[kGuiMessageAreaChars + 1];
    snprintf(line, sizeof line, "%s", text ? text : "");
    // A line said again at once (a held key's repeats) is counted on the line
    // it repeats, so that it does not push the rest out of the log.
    constexpr size_t kCountRoom = 16;
    const int said = strlen(line) + kCountRoom <= kGuiMessageAreaChars ? times_said(area[0], line) : 0;
    if (said > 0 && said < 1000000) {
        char counted[kGuiMessageAreaChars + 1 + kCountRoom];
        snprintf(counted, sizeof counted, "%s (x%d)", line, said + 1);
        snprintf(area[0], kGuiMessageAreaChars + 1, "%.*s", kGuiMessageAreaChars, counted);
        return;
    }
    memmove(area[1], area[0], sizeof area[0] * (kGuiMessageAreaLines - 1));
    memcpy(area[0], line, sizeof line);
}
