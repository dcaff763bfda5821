// The "Instant Replay" window (F8): while it is open the chosen vehicles
// follow their recorded records instead of their physics; Play, Pause, Stop
// and the slider move through the records, "Hide" lets the window fade.
#include <cstdio>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "scene/gui/gui.h"
#include "screens/replay_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

enum ReplayPicture : int32_t { kPicturePause = 222, kPicturePlay = 223, kPictureStop = 224 };

// Kept for the whole run.
bool g_all_vehicles = true;
bool g_playing = false;

struct Controls {
    GuiControl* status = nullptr;
    GuiControl* hide = nullptr;
    GuiWindow* slider = nullptr;
    GuiControl* path = nullptr;
    GuiControl* all = nullptr;
    GuiControl* play = nullptr;
    GuiControl* pause = nullptr;
    GuiControl* stop = nullptr;
};
Controls g_ui;

ReplayTable table() {
    const SceneView view = scene_view();
    ReplayTable t;
    t.vehicles = view.vehicles;
    t.count = view.vehicles ? view.vehicle_count : 0;
    t.current = view.current_vehicle;
    t.all = g_all_vehicles;
    return t;
}

// A jump of the replayed vehicles is no motion the frames should follow.
void forget_motion() { scene_proxy().no_origin_shift = 0; }

void enter() {
    replay_enter(table());
    forget_motion();
    g_playing = false;
    app().show_path = 1;
    if (g_ui.path) g_ui.path->on = 1;
}

GuiControl* button(GuiWindow& w, float x1, float x2, const char* caption, int32_t picture) {
    GuiControl* c = gui_add_control_at(w, x1, 0.05f, x2, 0.17f, kGuiPushButton, caption);
    c->icon = {};
    (void)screens_load_picture(picture, c->icon);
    c->centred = 0;
    c->left = 1;
    return c;
}

GuiControl* box(GuiWindow& w, float x1, float x2, const char* caption, bool on) {
    GuiControl* c = gui_add_control_at(w, x1, 0.2f, x2, 0.3f, kGuiCheckBox, caption);
    c->on = on ? 1 : 0;
    return c;
}

void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.47f, 0.0f, 0.47f, 0.71f, kGuiDialog);
    w.gui_set_title("Instant Replay");
    g_ui = Controls{};
    g_ui.status = gui_add_control_at(w, -0.43f, 0.45f, 0.43f, 0.55f, kGuiTitleText, "Replay 0000//0000");
    g_ui.hide = gui_add_control_at(w, 0.1f, 0.45f, 0.43f, 0.55f, kGuiCheckBox, "Hide");
    g_ui.hide->bold = 1;
    g_ui.hide->gui_control_set_third_colour(255, 255, 255, 255);
    g_ui.slider = gui_add_child_at(w, -0.43f, 0.3f, 0.43f, 0.4f, kGuiHSlider);
    g_ui.slider->gui_set_slider_value(kReplaySliderFull);
    g_ui.path = box(w, -0.43f, 0.0f, "Show Path", app().show_path != 0);
    g_ui.all = box(w, 0.0f, 0.43f, "All Vehicles", g_all_vehicles);
    g_ui.play = button(w, -0.43f, -0.18f, "Play", kPicturePlay);
    g_ui.pause = button(w, -0.13f, 0.12f, "Pause", kPicturePause);
    g_ui.stop = button(w, 0.17f, 0.43f, "Stop", kPictureStop);
    w.update = 1;
    w.gui_send(kGuiReactivated);
}

void leave() {
    const ReplayTable t = table();
    if (t.count > 0) replay_leave(t);
    forget_motion();
    app().show_path = 0;
    g_playing = false;
}

void hide_changed(GuiWindow& w) {
    w.auto_fade = g_ui.hide->on;
    w.fade_time = 0;
    if (GuiControl* body = w.gui_first_control()) {
        body->hover_sensitive = 1;
        body->gui_control_set_hover_colour(255, 255, 255, 255);
    }
}

void activate(GuiWindow& w) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    const ReplayTable t = table();
    if (c == g_ui.play) {
        replay_set_advancing(t, true);
        g_playing = true;
    } else if (c == g_ui.pause) {
        g_playing = !g_playing;
        replay_set_advancing(t, g_playing);
    } else if (c == g_ui.stop) {
        replay_rewind(t);
        g_playing = false;
        g_ui.slider->gui_set_slider_value(0);
    } else if (c == g_ui.all) {
        g_all_vehicles = c->on;
        enter();
    } else if (c == g_ui.hide) {
        hide_changed(w);
    } else if (c == g_ui.path) {
        app().show_path = c->on;
    }
}

void slider_moved(GuiWindow& w) {
    if (w.gui_active_child() != g_ui.slider) return;
    g_playing = false;
    forget_motion();
    replay_scrub(table(), screens_slider_value(*g_ui.slider));
}

void update() {
    char text[kGuiTextSize];
    float slider = 0;
    if (!replay_status(table(), g_playing, text, sizeof text, slider)) return;
    g_ui.status->gui_set_text(text);
    if (g_playing) g_ui.slider->gui_set_slider_value(slider);
}

}  // namespace

int32_t instant_replay_window_proc(GuiWindow& window, int32_t message) {
    switch (message) {
    case kGuiBuild: build(window); break;
    case kGuiReactivated: enter(); break;
    case kGuiClose: leave(); break;
    case kGuiActivate: activate(window); break;
    case kGuiChildSliderMoved: slider_moved(window); break;
    case kGuiUpdate: update(); break;
    default: break;
    }
    return 0;
}
