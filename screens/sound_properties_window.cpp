// "Sound properties": the five volumes, speech, music and sounds on and off,
// a test of each, and the speech voice. Every change acts at once.

#include "app/neighbours.h"
#include "app/scene_forwarding.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "scene/gui/gui.h"
#include "screens/screens.h"
#include "screens/screens_local.h"

namespace {

// A row's number serves three purposes: its place in kRowNames, its case in volume() and the user
// slot of its slider. A new row needs all three, since volume() treats an unknown row as music.
enum Row { kWind, kWater, kEngine, kSounds, kMusic, kRows };
constexpr const char* kRowNames[kRows] = {"Wind Volume", "Water Volume", "Engine Volume", "Sounds Volume", "Music Volume"};
// User slots of the remaining controls. They must stay clear of the slider slots 0 to 4 and of the
// five label slots from kSlotLabels on.
constexpr int kSlotSpeech = 40, kSlotPlaySpeech = 41, kSlotMusic = 42, kSlotPlayMusic = 43, kSlotSounds = 44,
              kSlotStopAll = 45, kSlotVoices = 46;

constexpr const char* kTestRhyme =
    "Humpty Dumpty sat on a wall,\t\t\t\tHumpty Dumpty had a great fall.\t\t\t\tAll the King's horses,\t\t\t\t"
    "And all the King's men,\t\t\t\tCouldn't  put Humpty together again.";
constexpr const char* kIntroMusic = "music\\intro.mp3";

// The slot holds an untyped pointer, so this cast is right only for slots filled with a
// GuiControl. The sliders and the voice list are GuiWindows and must not be fetched this way.
GuiControl* control(GuiWindow& w, int slot) { return static_cast<GuiControl*>(w.user[slot].ptr); }
GuiWindow* voices(GuiWindow& w) { return static_cast<GuiWindow*>(w.user[kSlotVoices].ptr); }

// Returns a reference, so build can read a row's volume and slider_moved can set it through the
// same choice of field.
int32_t& volume(SoundSystem& s, int r) {
    switch (r) {
    case kWind: return s.volume_wind;
    case kWater: return s.volume_wave;
    case kEngine: return s.volume_engine;
    case kSounds: return s.volume_sounds;
    default: return s.volume_music;
    }
}

// Clears the window and makes every control anew, refilling the user slots. Pointers taken from
// those slots before a rebuild must not be kept.
void build(GuiWindow& w) {
    w.gui_clear_window();
    w.open = 1;
    w.gui_build_frame(-0.8f, -1.0f, 0.8f, 1.08f, kGuiDialog);
    w.gui_set_title("Sound properties");
    SoundSystem& sound = sound_system();
    const SpeechVoice& speech = speech_voice();
    for (int r = 0; r < kRows; ++r) {
        // The rows go down in steps of 0.15, from 0.75 for wind to 0.15 for music, which leaves
        // the space from 0.08 down to the voice list.
        const float y = 0.75f - 0.15f * static_cast<float>(r);
        GuiControl* l = gui_add_control_at(w, -0.5f, y, -0.12f, y + 0.1f, kGuiLabel, kRowNames[r]);
        GuiWindow* s = gui_add_child_at(w, -0.09f, y, 0.5f, y + 0.1f, kGuiHSlider);
        w.user[r].ptr = s;
        w.user[kSlotLabels + r].ptr = l;
        s->gui_set_slider_value(sound_slider_position(r, volume(sound, r)));
    }
    auto box = [&](int slot, float y, const char* caption, bool on) {
        GuiControl* c = gui_add_control_at(w, -0.1f, y, 0.5f, y + 0.1f, kGuiCheckBox, caption);
        c->on = on ? 1 : 0;
        w.user[slot].ptr = c;
    };
    auto button = [&](int slot, float y, const char* caption) {
        w.user[slot].ptr = gui_add_control_at(w, -0.4f, y, -0.1f, y + 0.1f, kGuiPushButton, caption);
    };
    // A box is ticked only when its device is there as well as its switch: with no speech
    // available it shows off even if speech_on is set.
    box(kSlotSpeech, -0.55f, "Play Speech", speech.speech_available && speech.speech_on);
    button(kSlotPlaySpeech, -0.55f, "Play >>");
    box(kSlotMusic, -0.7f, "Play Music", sound.sound_ready && sound.music_on);
    button(kSlotPlayMusic, -0.7f, "Play >>");
    box(kSlotSounds, -0.85f, "Play Sound", sound.sound_ready && sound.sound_on);
    button(kSlotStopAll, -0.85f, "Stop All");
    gui_add_control_at(w, -0.4f, 0.0f, 0.5f, 0.08f, kGuiTitleText, "Available Voices");
    GuiWindow* list = gui_add_child_at(w, -0.4f, -0.3f, 0.5f, 0.0f, kGuiListBox);
    // One line per voice even when a name is missing, so a line's index is its voice's.
    for (int v = 0; v < speech.voice_count; ++v) {
        char name[129] = {};
        (void)speech.voice_name(v, name, sizeof name);
        list->gui_add_list_item(name);
    }
    // The remembered voice may no longer exist, so it is selected only if it falls within the
    // list.
    if (speech.chosen_voice >= 0 && speech.chosen_voice < list->gui_list_count()) list->gui_select_list_item(speech.chosen_voice);
    w.user[kSlotVoices].ptr = list;
    screens_add_tabs(w, kPropertiesTabs, kPropertiesTabCount, -1.1f, -1.0f);
}

// Silences everything and also switches music, speech and sounds off, then clears the three boxes
// so that they agree with the flags.
void stop_all(GuiWindow& w) {
    SoundSystem& sound = sound_system();
    SpeechVoice& speech = speech_voice();
    Music& music = *neighbours().music;
    music.music_stop();
    music.music_close();
    speech.stop_speaking();
    scene_proxy_stop_all_sounds();
    sound.music_on = speech.speech_on = sound.sound_on = 0;
    for (int slot : {kSlotSpeech, kSlotMusic, kSlotSounds}) control(w, slot)->on = 0;
}

// Handles a click. The three buttons are recognised by comparing pointers with the user slots; any
// other control falls to the last branch, which reads all three boxes again, whichever was
// clicked.
void activate(GuiWindow& w) {
    if (screens_tab_activated(w, kPropertiesTabs, kPropertiesTabCount)) return;
    const GuiControl* c = w.gui_active_control();
    if (!c) return;
    SoundSystem& sound = sound_system();
    SpeechVoice& speech = speech_voice();
    Music& music = *neighbours().music;
    if (c == control(w, kSlotPlaySpeech)) {
        // The test button also switches speech on when it is available, and the box is set to
        // match. The music button does the same with sound_ready.
        speech.speech_on = speech.speech_available;
        control(w, kSlotSpeech)->on = speech.speech_on ? 1 : 0;
        speech.speak(kTestRhyme);
    } else if (c == control(w, kSlotPlayMusic)) {
        sound.music_on = sound.sound_ready;
        control(w, kSlotMusic)->on = sound.music_on ? 1 : 0;
        // The track that is playing is stopped and closed before the test piece is opened.
        music.music_stop();
        music.music_close();
        if (sound.music_on) {
            music.music_open(kIntroMusic);
            music.music_set_volume(sound.volume_music);
            music.music_play();
        }
    } else if (c == control(w, kSlotStopAll)) {
        stop_all(w);
    } else {
        // A ticked box counts only if its device is present, so the flags stay 0 without one.
        sound.music_on = control(w, kSlotMusic)->on && sound.sound_ready ? 1 : 0;
        speech.speech_on = control(w, kSlotSpeech)->on && speech.speech_available ? 1 : 0;
        sound.sound_on = control(w, kSlotSounds)->on && sound.sound_ready ? 1 : 0;
        // Switching music on here starts no track; the next one plays in turn.
        if (sound.sound_ready && !sound.music_on) music.music_stop();
        if (speech.speech_available && !speech.speech_on) speech.stop_speaking();
        if (sound.sound_ready && !sound.sound_on) scene_proxy_stop_all_sounds();
    }
}

// Choosing a voice makes it the current one, switches speech on and lets it speak its own name as
// a sample.
void voice_chosen(GuiWindow& w) {
    SpeechVoice& speech = speech_voice();
    GuiWindow* list = voices(w);
    // The sliders are child windows too, so a choice is acted on only when the active child is the
    // voice list.
    if (!speech.speech_available || w.gui_active_child() != list) return;
    const int32_t v = list->gui_selected_list_index();
    const GuiControl* item = list->gui_selected_control();
    if (v < 0 || !item || !item->text) return;
    speech.chosen_voice = v;
    speech.speech_on = 1;
    control(w, kSlotSpeech)->on = 1;
    speech.speak(item->text);
}

// Stores the moved slider's value in its volume, then applies the volumes so the change is heard
// at once. A negative row means none of the sliders is active.
void slider_moved(GuiWindow& w) {
    const int r = screens_active_row(w, kRows);
    if (r < 0) return;
    volume(sound_system(), r) = sound_volume_from_slider(r, screens_slider_value(*screens_row_slider(w, r)));
    scene_proxy_apply_sound_volumes();
}

}  // namespace

// Music uses a scale of its own: volume 1000 stands at 250. In the other rows 0 stands at 255 and
// each step is ten units, so -1000 stands at 155.
float sound_slider_position(int row, int32_t volume) {
    const float v = static_cast<float>(volume);
    return row == kMusic ? v * 0.25f : v * 0.1f + 255;
}

// The inverse of sound_slider_position: music 250 gives 1000, and 155 in another row gives (155 -
// 255) * 10 = -1000. Change both together, or a slider will jump when the window is rebuilt.
int32_t sound_volume_from_slider(int row, float s) {
    return row == kMusic ? screens_trunc(s * 4) : screens_trunc((s - 255) * 10);
}

int32_t sound_properties_window_proc(GuiWindow& window, int32_t message) {
    static constexpr SettingsWindowSteps steps{build, activate, voice_chosen, slider_moved};
    return screens_settings_window(window, message, steps);
}
