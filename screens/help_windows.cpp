// The keys reference and the about page (one text view each, with buttons to
// each other) and the quit window, which ends the program in the front end
// and leaves the flight in the world.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/scene_forwarding.h"
#include "platform/files.h"
#include "platform/window.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

constexpr int kAboutText = 175;
constexpr int kKeysText = 176;
// The help pages' index, in the world folder.
constexpr const char* kHelpIndex = "help\\index.htm";

// The buttons of a keys or about window, each to the other page or the help index.
struct TextWindowState {
    GuiControl* keys = nullptr;
    GuiControl* about = nullptr;
    GuiControl* index = nullptr;
};

struct QuitState {
    GuiControl* yes = nullptr;
    GuiControl* no = nullptr;
};

void build_text_window(GuiWindow& w, TextWindowState& s, const char* title, int text_id, bool fixed_pitch) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.7f, -1.0f, 0.7f, 1.08f, kGuiDialog);
    w.gui_set_title(title);
    GuiWindow* view = gui_add_prose_at(w, -0.65f, -0.95f, 0.65f, 0.95f);
    // Read as it opens, with no click in it first: the page keys move it too.
    view->page_keys = 1;
    if (GuiControl* area = view->gui_find_control(kGuiTextArea)) {
        area->gui_control_set_colour(255, 255, 225, 255);
        area->font2 = fixed_pitch ? 1 : 0;
    }
    std::vector<char> text(kGuiTextAreaSize);
    if (!overlay().overlay_load_text_resource(text_id, text.data(), text.size())) text[0] = '\0';
    view->gui_set_text(text.data());
    s.keys = gui_add_control_at(w, -0.65f, -1.1f, -0.35f, -1.0f, kGuiCutCornerButton, "Keys");
    s.about = gui_add_control_at(w, -0.3f, -1.1f, 0.0f, -1.0f, kGuiCutCornerButton, "About");
    s.index = gui_add_control_at(w, 0.05f, -1.1f, 0.35f, -1.0f, kGuiCutCornerButton, "Index");
}

void build_keys(GuiWindow& w, TextWindowState& s) { build_text_window(w, s, "Keys and controls", kKeysText, true); }
void build_about(GuiWindow& w, TextWindowState& s) { build_text_window(w, s, app().window_title, kAboutText, false); }

// A "file://" address of a path on disk: every byte but letters, digits, "/",
// "-", ".", "_" and "~" as %XX.
std::string file_url(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// Says on the screen, as in the log (on one line), why the help index did not open.
void say_help_missed(GuiWindow& w, const char* text) {
    char line[kMessageBoxTextSize];
    std::snprintf(line, sizeof line, "%s", text);
    for (char* c = line; *c; ++c)
        if (*c == '\n') *c = ' ';
    log_printf("%s", line);
    gui_message_box(gui_root(), &w, "Help", text, kMessageBoxMessage, 0, "");
}

// The help index in the user's web browser; without one, or without the
// page, a box says so (and where the page is, to open it by hand).
void open_help_index(GuiWindow& w) {
    bool found = false;
    const std::string path = resolve_path(kHelpIndex, &found);
    char text[kMessageBoxTextSize];
    if (!found) {
        std::snprintf(text, sizeof text, "Failed to load %s", kHelpIndex);
        say_help_missed(w, text);
        return;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    Window* window = app().window;
    if (ec || !window || !window->open_url(file_url(absolute.string()).c_str())) {
        std::snprintf(text, sizeof text, "No web browser to show %s; open it in one:\n%s", kHelpIndex,
                      ec ? path.c_str() : absolute.string().c_str());
        say_help_missed(w, text);
    }
}

void text_window_command(GuiWindow& w, TextWindowState& s, int32_t message) {
    if (message != kGuiActivate) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    if (c == s.keys) {
        overlay().pending_screen_command = kScreenCommandKeysHelp;
    } else if (c == s.about) {
        overlay().pending_screen_command = kScreenCommandAbout;
    } else if (c == s.index) {
        open_help_index(w);
    } else {
        return;
    }
    w.open = 0;
}

void build_quit(GuiWindow& w, QuitState& s) {
    App& a = app();
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.62f, -0.23f, 0.62f, 0.31f, kGuiDialog);
    w.gui_set_title(a.window_title);
    s.no = gui_add_control_at(w, 0.07f, -0.18f, 0.49f, -0.06f, kGuiPushButton, "No");
    s.yes = gui_add_control_at(w, -0.49f, -0.18f, -0.07f, -0.06f, kGuiPushButton, "Yes");
    GuiControl* label = gui_add_control_at(w, -0.58f, -0.04f, 0.58f, 0.18f, kGuiLabel, "Do you really want to quit");
    label->centred = 0;
    label->left = 1;
    GuiControl* picture = gui_add_control_at(w, 0.4f, -0.04f, 0.59f, 0.18f, kGuiPicture);
    picture->outlined = 0;
    (void)screens_load_picture(kPictureQuestion, picture->picture);
    w.gui_use_game_font();
    w.modal = 1;
    a.paused = 1;
}

void quit_yes(GuiWindow& w) {
    App& a = app();
    if (a.front_end) {
        // No further frame: the main loop ends with the quit message.
        a.minimised = 1;
        if (a.window) a.window->post_quit_message(0);
    } else {
        scene_proxy_leave_world();
    }
    a.paused = 0;
    w.open = 0;
}

void quit_command(GuiWindow& w, QuitState& s, int32_t message) {
    if (message == kGuiEnter) {
        quit_yes(w);
    } else if (message == kGuiActivate) {
        const GuiControl* c = w.gui_active_control();
        if (c == s.yes) {
            quit_yes(w);
        } else if (c == s.no) {
            app().paused = 0;
            w.open = 0;
        }
    }
}

void quit_closed(GuiWindow&, QuitState&) { app().paused = 0; }

constexpr GuiWindowTable<TextWindowState> kKeysTable{.build = build_keys, .command = text_window_command};
constexpr GuiWindowTable<TextWindowState> kAboutTable{.build = build_about, .command = text_window_command};
constexpr GuiWindowTable<QuitState> kQuitTable{.build = build_quit, .command = quit_command, .close = quit_closed};

}  // namespace

int32_t keys_help_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kKeysTable); }

int32_t about_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kAboutTable); }

int32_t quit_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kQuitTable); }
