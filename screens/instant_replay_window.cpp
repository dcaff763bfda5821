// The "Instant Replay" window (F8): while it is open the chosen vehicles
// follow their recorded records instead of their physics; Play, Pause, Stop
// and the slider move through the records, "Hide" lets the window fade.
#include <cstdio>

#include "app/app.h"
#include "app/scene_proxy.h"
#include "app/scene_view.h"
#include "scene/gui/gui.h"
#include "scene/gui/gui_state.h"
#include "screens/replay_local.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// Ties the replay window's messages to the shared replay functions. Building the window ends by
// sending it a reactivation message, whose handler enters the replay. After that, buttons, boxes
// and slider change the replay, while each update writes the status text and, during play, moves
// the slider. Closing leaves the replay and stops showing the path.
enum ReplayPicture : int32_t { kPicturePause = 222, kPicturePlay = 223, kPictureStop = 224 };

// The All Vehicles box is the player's choice for the run, kept in the app's
// options; what plays lives with the window.
struct ReplayState {
    // Decides whether update may move the slider; every way of entering, stopping, scrubbing or
    // leaving clears it.
    bool playing = false;
    GuiControl* status = nullptr;
    GuiControl* hide = nullptr;
    GuiWindow* slider = nullptr;
    GuiControl* path = nullptr;
    GuiControl* all = nullptr;
    GuiControl* play = nullptr;
    GuiControl* pause = nullptr;
    GuiControl* stop = nullptr;
};

// Built anew for each message, so a change of vehicles or of the All Vehicles option shows in the
// next call.
ReplayTable table() {
    const SceneView view = scene_view();
    ReplayTable t;
    t.vehicles = view.vehicles;
    // Without a vehicle array the count is forced to 0, so a null pointer never comes with a
    // positive count.
    t.count = view.vehicles ? view.vehicle_count : 0;
    t.current = view.current_vehicle;
    t.all = app().replay_all_vehicles != 0;
    return t;
}

// A jump of the replayed vehicles is no motion the frames should follow.
void forget_motion() { scene_proxy().no_origin_shift = 0; }

// Also runs when All Vehicles changes, so that switch ends play and turns the path back on, even
// if the player had cleared Show Path.
void enter(ReplayState& s) {
    replay_enter(table());
    forget_motion();
    s.playing = false;
    app().show_path = 1;
    if (s.path) s.path->on = 1;
}

GuiControl* button(GuiWindow& w, float x1, float x2, const char* caption, int32_t picture) {
    GuiControl* c = gui_add_control_at(w, x1, 0.05f, x2, 0.17f, kGuiPushButton, caption);
    // The load's result is ignored, so the icon is emptied first.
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

void build(GuiWindow& w, ReplayState& s) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.47f, 0.0f, 0.47f, 0.71f, kGuiDialog);
    w.gui_set_title("Instant Replay");
    // Placeholder text, kept until an update gets a status.
    s.status = gui_add_control_at(w, -0.43f, 0.45f, 0.43f, 0.55f, kGuiTitleText, "Replay 0000//0000");
    s.hide = gui_add_control_at(w, 0.1f, 0.45f, 0.43f, 0.55f, kGuiCheckBox, "Hide");
    s.hide->bold = 1;
    s.hide->gui_control_set_third_colour(255, 255, 255, 255);
    s.slider = gui_add_child_at(w, -0.43f, 0.3f, 0.43f, 0.4f, kGuiHSlider);
    s.slider->gui_set_slider_value(kReplaySliderFull);
    s.path = box(w, -0.43f, 0.0f, "Show Path", app().show_path != 0);
    s.all = box(w, 0.0f, 0.43f, "All Vehicles", app().replay_all_vehicles != 0);
    s.play = button(w, -0.43f, -0.18f, "Play", kPicturePlay);
    s.pause = button(w, -0.13f, 0.12f, "Pause", kPicturePause);
    s.stop = button(w, 0.17f, 0.43f, "Stop", kPictureStop);
    w.update = 1;
    // Sent last because entering the replay ticks the path box, which must exist by then.
    w.gui_send(kGuiReactivated);
}

void leave(GuiWindow&, ReplayState& s) {
    const ReplayTable t = table();
    if (t.count > 0) replay_leave(t);
    forget_motion();
    app().show_path = 0;
    s.playing = false;
}

// Clearing the box turns the fade off again, but the hover settings stay on the first control.
void hide_changed(GuiWindow& w, const ReplayState& s) {
    w.auto_fade = s.hide->on;
    w.fade_time = 0;
    if (GuiControl* body = w.gui_first_control()) {
        body->hover_sensitive = 1;
        body->gui_control_set_hover_colour(255, 255, 255, 255);
    }
}

void activate(GuiWindow& w, ReplayState& s) {
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    const ReplayTable t = table();
    if (c == s.play) {
        replay_set_advancing(t, true);
        s.playing = true;
    } else if (c == s.pause) {
        // A toggle: pressed during play it halts, pressed again it resumes, and from a stop it
        // starts play.
        s.playing = !s.playing;
        replay_set_advancing(t, s.playing);
    } else if (c == s.stop) {
        replay_rewind(t);
        s.playing = false;
        // Set by hand, as update leaves the slider alone once playing is false.
        s.slider->gui_set_slider_value(0);
    } else if (c == s.all) {
        // Stored before entering, which reads the option through a new table; the one taken above
        // still has the old value.
        app().replay_all_vehicles = c->on;
        enter(s);
    } else if (c == s.hide) {
        hide_changed(w, s);
    } else if (c == s.path) {
        app().show_path = c->on;
    }
}

void slider_moved(GuiWindow& w, ReplayState& s) {
    if (w.gui_active_child() != s.slider) return;
    // Cleared so that the next update does not pull the slider away from where the player put it.
    s.playing = false;
    forget_motion();
    replay_scrub(table(), screens_slider_value(*s.slider));
}

void update(GuiWindow&, ReplayState& s) {
    char text[kGuiTextSize];
    float slider = 0;
    // On failure the old text and slider position stay.
    if (!replay_status(table(), s.playing, text, sizeof text, slider)) return;
    s.status->gui_set_text(text);
    if (s.playing) s.slider->gui_set_slider_value(slider);
}

void command(GuiWindow& w, ReplayState& s, int32_t message) {
    switch (message) {
    case kGuiReactivated: enter(s); break;
    case kGuiActivate: activate(w, s); break;
    case kGuiChildSliderMoved: slider_moved(w, s); break;
    default: break;
    }
}

constexpr GuiWindowTable<ReplayState> kTable{.build = build, .update = update, .command = command, .close = leave};

}  // namespace

int32_t instant_replay_window_proc(GuiWindow& window, int32_t message) { return gui_dispatch(window, message, kTable); }
