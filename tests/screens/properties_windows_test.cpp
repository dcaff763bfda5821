// The video and sound properties windows: the display-mode list and the
// presets, what Accept asks of the window and the scenery, the volume
// sliders both ways, the switches with sound or speech absent, the tests,
// "Stop All" and the voice list.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/app.h"
#include "app/faces/music.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "app/settings_file.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "platform/speech_local.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "screens/screens.h"
#include "screens/screens_local.h"
#include "settings_fixture.h"

namespace {

// The tests drive the two windows' own procedures on one shared GuiWindow: open() builds the
// window from the program's state, the test edits controls and presses a button, and the state is
// read back from app(), sound_system(), speech_voice() and overlay(). A null render adapter
// supplies the display modes, while recording doubles count what reaches the music, the sea, the
// land and the network. Controls take their values when the window is built, so a test that
// changes the state behind the window opens it again before looking. The round trip at the end
// sends both windows' changes through the settings text and back.
SceneProxy& hub() { return scene_proxy(); }

/// A music player recording what it is asked.
struct RecordingMusic : Music {
    // Holds the last path asked for; still empty means no track was opened since the fixture was
    // built.
    std::string opened;
    int plays = 0, stops = 0, closes = 0;
    // Stays -1 until the first music_set_volume call.
    int32_t volume = -1;
    void music_open(const char* path) override { opened = path; }
    void music_play() override { ++plays; }
    void music_stop() override { ++stops; }
    void music_close() override { ++closes; }
    void music_set_volume(int32_t v) override { volume = v; }
};

class PropertiesWindows : public SettingsWindowTest {
protected:
    // The run the fixture begins takes the application's, sound's and speech's settings with it.
    void SetUp() override {
        // The base installs the sky, sea, land and network doubles and fills the screen table, but
        // sets no music, so the player is added after it.
        SettingsWindowTest::SetUp();
        neighbours().music = &music_;
        // set_modes reaches null_set_modes through app().adapter, so the null adapter has to be in
        // place before a test body runs.
        app().adapter = std::make_unique<RenderAdapter>(RenderBackendKind::null);
    }
    // Runs after every test of the fixture, including those that never called start_speech.
    void TearDown() override { speech_voice().release_speech(); }

    // An empty list passes a count of 0, which is how the case of a display without modes is made.
    void set_modes(const DisplayMode& current, std::initializer_list<DisplayMode> modes) {
        app().adapter->null_set_modes(current, modes.begin(), static_cast<uint32_t>(modes.size()));
    }
    /// The lines of the list box whose top-left corner is (x1, y2).
    std::vector<std::string> lines(float x1, float y2) {
        // A missing list box gives an empty result just as an empty one does, because the loop
        // condition tests `l` first. A test that expects no lines therefore does not prove that
        // the box exists.
        std::vector<std::string> out;
        GuiWindow* l = list_at(window_, x1, y2);
        for (int i = 0; l && i < l->gui_list_count(); ++i) out.push_back(item(*l, i));
        return out;
    }
    // The three lists are found by their top-left corner on each call, so a test needs no pointer
    // kept across open(). Moving a list in the window's layout means changing its corner here and
    // in the calls to lines().
    GuiWindow* mode_list() { return list_at(window_, -0.5f, 0.8f); }
    GuiWindow* quality_list() { return list_at(window_, -0.5f, 0.1f); }
    GuiWindow* voice_list() { return list_at(window_, -0.4f, 0.0f); }
    /// The music's "Play >>" (the speech's is the first of that caption, on the row above).
    GuiControl* music_test() {
        // Controls are numbered from 1 to control_count inclusive. Both tests carry the same
        // caption, so only the height tells them apart: y grows upwards, and the music's button
        // lies below -0.6.
        for (int32_t i = 1; i <= window_.control_count; ++i) {
            GuiControl* c = window_.gui_control_at(i);
            if (c->text && std::string(c->text) == "Play >>" && c->y1 < -0.6f) return c;
        }
        return nullptr;
    }
    /// Speech on a synthesiser that only records, with `voices` voices.
    NullSpeechSynth* start_speech(int voices) {
        auto synth = std::make_unique<NullSpeechSynth>();
        // The plain pointer is taken before the move, which leaves `synth` null. From then on the
        // speech owns the synthesiser, and the pointer returned is only for reading what was said.
        NullSpeechSynth* null = synth.get();
        // Counts from 1 because the synthesiser already brings one voice: start_speech(3) adds
        // "Voice 1" and "Voice 2" behind "Null Voice".
        for (int i = 1; i < voices; ++i) null->add_voice(("Voice " + std::to_string(i)).c_str(), "en");
        speech_voice().init_speech_with(nullptr, std::move(synth));
        return null;
    }

    RecordingMusic music_;
};

constexpr DisplayMode kDesktop{1920, 1080, 60, fmt_x8r8g8b8};

// ---- Video properties ----

TEST_F(PropertiesWindows, ModeLinesRunOverTheSixteenBitModesThenTheThirtyTwoBitOnes) {
    // The two depths are interleaved on purpose. Each group keeps the order given here, so the
    // lines are 1024 and 800 for 16 bits, then 1920 and 1280 for 32 bits.
    set_modes(kDesktop, {{1024, 768, 60, fmt_r5g6b5}, kDesktop, {800, 600, 75, fmt_r5g6b5}, {1280, 720, 60, fmt_x8r8g8b8}});
    open(video_properties_window_proc);
    EXPECT_EQ(lines(-0.5f, 0.8f), (std::vector<std::string>{"1024 x 768 x 16 x 60 hz", "800 x 600 x 16 x 75 hz",
                                                          "1920 x 1080 x 32 x 60 hz", "1280 x 720 x 32 x 60 hz"}));
    // Two 16-bit lines come first and the desktop mode is number 0 among the 32-bit ones, so its
    // line is 2 + 0 = 2, although it was given second.
    EXPECT_EQ(mode_list()->gui_selected_list_index(), 2) << "the current mode";
    // Without 16-bit modes the index counts the 32-bit ones from 0.
    set_modes(kDesktop, {{1280, 720, 60, fmt_x8r8g8b8}, kDesktop});
    open(video_properties_window_proc);
    EXPECT_EQ(lines(-0.5f, 0.8f), (std::vector<std::string>{"1280 x 720 x 32 x 60 hz", "1920 x 1080 x 32 x 60 hz"}));
    EXPECT_EQ(mode_list()->gui_selected_list_index(), 1);
    mode_list()->gui_select_list_item(0);
    app().windowed = 0;
    open(video_properties_window_proc);
    mode_list()->gui_select_list_item(0);
    press(window_, control_with_text(window_, "Accept"));
    EXPECT_EQ(app().display_mode.width, 1280u);
    EXPECT_EQ(app().display_mode.format, fmt_x8r8g8b8);
    // A display with no modes at all opens with an empty list; Accept keeps the chosen mode.
    set_modes(kDesktop, {});
    open(video_properties_window_proc);
    EXPECT_TRUE(lines(-0.5f, 0.8f).empty());
    press(window_, control_with_text(window_, "Accept"));
    // 1280 is what the previous Accept stored. The desktop's 1920 would show that an empty list
    // had replaced the choice.
    EXPECT_EQ(app().display_mode.width, 1280u);
}

TEST_F(PropertiesWindows, AcceptAsksForTheWindowStyleOrTheCentringOrNothing) {
    set_modes(kDesktop, {{1280, 720, 60, fmt_x8r8g8b8}, kDesktop});
    // Each row gives the state the window is built from, what the user leaves in the boxes and the
    // list, and the one command expected. A changed box outranks the centring: from {1, 1},
    // clearing only the depth box asks for the window style, while choosing another mode in a
    // window still only centres it.
    const struct {
        int32_t windowed, depth;  // as built
        bool tick_windowed, tick_depth;
        int mode;                 // chosen line; the current mode is line 1
        int32_t command;
    } cases[] = {
        {0, 1, false, true, 1, kScreenCommandNone},           // full screen, nothing changed
        {0, 1, false, true, 0, kScreenCommandWindowStyle},    // another mode
        {0, 1, true, true, 1, kScreenCommandWindowStyle},     // into a window
        {0, 1, false, false, 1, kScreenCommandWindowStyle},   // the depth buffer
        {1, 1, true, true, 1, kScreenCommandCentreWindow},    // windowed, even unchanged
        {1, 1, true, true, 0, kScreenCommandCentreWindow},
        {1, 1, true, false, 1, kScreenCommandWindowStyle},
        {1, 0, false, false, 1, kScreenCommandWindowStyle},   // out to full screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowed << c.depth << c.tick_windowed << c.tick_depth << c.mode);
        app().windowed = c.windowed, app().use_24bit_depth = c.depth;
        // Cleared for each case, since a command left by the one before would hide an Accept that
        // asks for nothing.
        overlay().pending_screen_command = kScreenCommandNone;
        open(video_properties_window_proc);
        // The boxes are written directly, without a press, so nothing reaches app() until Accept
        // reads them.
        control_with_text(window_, "Render Inside window")->on = c.tick_windowed;
        control_with_text(window_, "Use 24 bit depth buffer")->on = c.tick_depth;
        mode_list()->gui_select_list_item(c.mode);
        press(window_, control_with_text(window_, "Accept"));
        EXPECT_EQ(overlay().pending_screen_command, c.command);
        EXPECT_EQ(app().windowed, c.tick_windowed ? 1 : 0);
        EXPECT_EQ(app().use_24bit_depth, c.tick_depth ? 1 : 0);
        EXPECT_FALSE(window_.open);
    }
    // With the current mode not listed, Accept applies only what the boxes changed.
    set_modes(kDesktop, {{1280, 720, 60, fmt_x8r8g8b8}});
    app().windowed = 0;
    overlay().pending_screen_command = kScreenCommandNone;
    open(video_properties_window_proc);
    // -1 means no line is selected, so Accept has no mode to take from the list.
    EXPECT_EQ(mode_list()->gui_selected_list_index(), -1);
    press(window_, control_with_text(window_, "Accept"));
    // Full screen is what makes this come out as no command; in a window even an unchanged Accept
    // asks for the centring.
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandNone);
    // Cancel only hides the window.
    open(video_properties_window_proc);
    // The tick lives in the control alone until Accept, so hiding the window drops it and windowed
    // stays 0.
    control_with_text(window_, "Render Inside window")->on = 1;
    press(window_, control_with_text(window_, "Cancel"));
    EXPECT_FALSE(window_.open);
    EXPECT_EQ(app().windowed, 0);
}

TEST_F(PropertiesWindows, PresetsSetTheirOptionsAndLeaveTheOthers) {
    // A few options of each kind of row: 1 on, 0 off, -1 left as it was.
    const struct {
        // A pointer to member lets one table both set and read each option, through
        // app().*r.option.
        uint8_t App::*option;
        // The column is the preset's number: 0 is Best Quality, 1 is Best Speed and 2 is the
        // defaults.
        int8_t value[3];
    } rows[] = {
        {&App::use_waves, {-1, 0, 0}},      {&App::use_glow, {1, -1, 1}},
        {&App::use_caustics, {-1, -1, 1}},  {&App::use_plants, {1, 0, 1}},
        {&App::panels_outside, {1, 0, 1}},  {&App::see_heat_plume, {1, 0, 0}},
        {&App::use_offset, {-1, -1, 0}},    {&App::use_full_color, {-1, -1, 0}},
        {&App::see_tips, {-1, -1, 1}},      {&App::check_limits, {-1, -1, 1}},
    };
    for (int q = 0; q < 3; ++q)
        for (uint8_t before : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "q " << q << " from " << int(before));
            // Both starting values are needed to tell an option that is set from one that is left.
            // use_waves under preset 0 must end as 0 from 0 and as 1 from 1, while preset 1 must
            // bring both to 0.
            for (const auto& r : rows) app().*r.option = before;
            apply_quality_preset(q);
            for (const auto& r : rows) EXPECT_EQ(app().*r.option, r.value[q] < 0 ? before : r.value[q]);
            EXPECT_EQ(app().step_time, q == 1 ? 50 : 10);
        }
    // Every number starts away from its default, so a preset that writes it is seen to do so, and
    // the sea and the land have something to rebuild.
    hub().objects_max = 100, hub().shadow_alt = 7, settings_extras().sea_res = 10, land_.detail = 1;
    sea_.settings.far_distance = 160;
    apply_quality_preset(0);
    EXPECT_EQ(hub().objects_max, 100) << "only the defaults set the numbers";
    apply_quality_preset(2);
    EXPECT_EQ(hub().objects_max, 5000);
    EXPECT_EQ(hub().shadow_alt, 50);
    EXPECT_EQ(settings_extras().sea_res, 2000);
    EXPECT_FLOAT_EQ(land_.detail, 2.8f);
    EXPECT_EQ(sea_.settings.far_distance, 2000);
    // The defaults already ran twice in the loop above. A total of 1 here and for the land shows
    // that those runs rebuilt nothing, because the distance and the detail then stood at their
    // default values.
    EXPECT_EQ(sea_.far_mesh_builds, 1);
    EXPECT_EQ(land_.detail_updates, 1);
    apply_quality_preset(2);
    // The sum of 2 is the one build and the one update from before: a rebuild follows only a
    // changed value.
    EXPECT_EQ(sea_.far_mesh_builds + land_.detail_updates, 2) << "nothing to rebuild the second time";
    // No preset sets 33, as they write 10 or 50, so its survival shows that an index past the last
    // preset changes nothing here.
    app().step_time = 33;
    apply_quality_preset(3);
    EXPECT_EQ(app().step_time, 33) << "no such preset";
}

TEST_F(PropertiesWindows, TheQualityShownAndTheReloadAFlightGetsOnAChange) {
    // The window is told nothing of the preset: the line it selects is worked out from the options
    // as they stand.
    apply_quality_preset(1);
    open(video_properties_window_proc);
    EXPECT_EQ(quality_list()->gui_selected_list_index(), 1) << "Best Speed";
    // The cases depend on their order, since each starts from the quality the one before accepted:
    // 1 to 0 reloads, 0 to 0 does not, 0 to 2 does not, 2 to 1 does, and the last goes from 1 to 0
    // in the front end.
    const struct {
        uint8_t front_end;
        int choice;
        int reloads;
    } cases[] = {
        {0, 0, 1},  // Best Speed to Best Quality in flight
        {0, 0, 0},  // the same again
        {0, 2, 0},  // the defaults never reload
        {0, 1, 1},
        {1, 0, 0},  // the front end has no scenery
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.front_end) << " " << c.choice);
        app().front_end = c.front_end;
        // Zeroed before the window opens, so a reload caused by merely building it would be
        // counted too.
        land_.vegetation_placements = land_.list_reads = 0;
        open(video_properties_window_proc);
        quality_list()->gui_select_list_item(c.choice);
        press(window_, control_with_text(window_, "Accept"));
        EXPECT_EQ(land_.vegetation_placements, c.reloads);
        EXPECT_EQ(land_.list_reads, c.reloads);
    }
    // Neither the best quality nor the best speed: the defaults.
    app().use_dense_txt = 0, app().use_waves = 1;
    open(video_properties_window_proc);
    EXPECT_EQ(quality_list()->gui_selected_list_index(), 2);
}

// ---- Sound properties ----

TEST_F(PropertiesWindows, VolumeSlidersBothWays) {
    // Rows 0 to 3 map the slider to 10 * (s - 255), so 105 gives -1500 and 204.5 gives -505. The
    // music's row maps it to 4 * s, so 125 gives 500 and 255 gives 1020.
    const struct {
        const char* label;
        int row;
        float s;
        int32_t volume;
        int32_t SoundSystem::*setting;
    } cases[] = {
        {"Sounds Volume", 3, 255, 0, &SoundSystem::volume_sounds},
        {"Sounds Volume", 3, 0, -2550, &SoundSystem::volume_sounds},
        {"Wind Volume", 0, 105, -1500, &SoundSystem::volume_wind},
        {"Water Volume", 1, 155, -1000, &SoundSystem::volume_wave},
        {"Engine Volume", 2, 204.5f, -505, &SoundSystem::volume_engine},
        {"Music Volume", 4, 125, 500, &SoundSystem::volume_music},
        {"Music Volume", 4, 255, 1020, &SoundSystem::volume_music},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The conversion is checked on its own first, then through a drag, so a failure tells the
        // arithmetic from the window's wiring.
        EXPECT_EQ(sound_volume_from_slider(c.row, c.s), c.volume);
        open(sound_properties_window_proc);
        drag(screens_row_slider(window_, c.row), c.s);
        EXPECT_EQ(sound_system().*c.setting, c.volume);
        // Building again takes the opposite path, from the stored volume to the slider: -505 has
        // to come back as 204.5. The volume is a whole number, hence the small tolerance.
        open(sound_properties_window_proc);
        EXPECT_NEAR(screens_row_slider(window_, c.row)->gui_slider_value(), c.s, 0.06f);
    }
    // Volumes beyond the file's range open the window with the slider at its end.
    sound_system().volume_sounds = 5000, sound_system().volume_music = 5000;
    open(sound_properties_window_proc);
    EXPECT_EQ(screens_row_slider(window_, 3)->gui_slider_value(), 255);
    EXPECT_EQ(screens_row_slider(window_, 4)->gui_slider_value(), 255);
}

TEST_F(PropertiesWindows, WithoutSoundOrSpeechTheSwitchesStayOffAndTheTestsOpenNothing) {
    SoundSystem& sound = sound_system();
    // The switches are left on while the sound is absent, so the boxes have to show what can play
    // and not merely what is stored.
    sound.sound_ready = 0, sound.music_on = sound.sound_on = 1;
    speech_voice().speech_on = 1;
    open(sound_properties_window_proc);
    for (const char* box : {"Play Speech", "Play Music", "Play Sound"})
        EXPECT_EQ(control_with_text(window_, box)->on, 0) << box;
    press(window_, music_test());
    EXPECT_TRUE(music_.opened.empty());
    EXPECT_EQ(sound.music_on, 0);
    // control_with_text finds the first "Play >>", which is the speech's. No start_speech was
    // called, so there is no synthesiser behind it.
    press(window_, control_with_text(window_, "Play >>"));  // the speech test
    EXPECT_EQ(speech_voice().speech_on, 0);
    // A box's state is written by hand before the press, and the window then acts on the value it
    // finds; the other switch steps below do the same.
    control_with_text(window_, "Play Sound")->on = 1;
    press(window_, control_with_text(window_, "Play Sound"));
    EXPECT_EQ(sound.sound_on, 0) << "a box cannot switch on what is absent";

    // With sound: the music test plays the intro at the music volume.
    sound.sound_ready = 1, sound.volume_music = 700;
    // Opened again so that the window is built with the sound present.
    open(sound_properties_window_proc);
    press(window_, music_test());
    EXPECT_EQ(music_.opened, "music\\intro.mp3");
    EXPECT_EQ(music_.volume, 700);
    EXPECT_EQ(music_.plays, 1);
    // music_on was 0 until now, so the test button itself switched the music on, box included.
    EXPECT_EQ(control_with_text(window_, "Play Music")->on, 1);
    // Music off through its box stops the track and keeps it open; on again starts nothing.
    control_with_text(window_, "Play Music")->on = 0;
    // Playing the intro may already have closed an earlier track, so only the change from here on
    // counts.
    const int closes = music_.closes;
    press(window_, control_with_text(window_, "Play Music"));
    EXPECT_EQ(sound.music_on, 0);
    EXPECT_EQ(music_.closes, closes);
    control_with_text(window_, "Play Music")->on = 1;
    press(window_, control_with_text(window_, "Play Music"));
    EXPECT_EQ(sound.music_on, 1);
    // Still the single play of the test button: switching the box back on does not start the track
    // again.
    EXPECT_EQ(music_.plays, 1);
}

TEST_F(PropertiesWindows, StopAllAndTheVoices) {
    // Kept to read what was spoken; the speech owns it.
    NullSpeechSynth* synth = start_speech(3);
    SoundSystem& sound = sound_system();
    sound.sound_ready = 1, sound.music_on = sound.sound_on = 1;
    speech_voice().speech_on = 1;
    // chosen_voice and the list count alike from 0, so 1 selects "Voice 1", the second line.
    speech_voice().chosen_voice = 1;
    open(sound_properties_window_proc);
    EXPECT_EQ(lines(-0.4f, 0.0f), (std::vector<std::string>{"Null Voice", "Voice 1", "Voice 2"}));
    EXPECT_EQ(voice_list()->gui_selected_list_index(), 1);
    press(window_, control_with_text(window_, "Stop All"));
    EXPECT_EQ(sound.music_on + sound.sound_on + speech_voice().speech_on, 0);
    for (const char* box : {"Play Speech", "Play Music", "Play Sound"})
        EXPECT_EQ(control_with_text(window_, box)->on, 0) << box;
    // At least one, since other steps may stop or close the player as well. Unlike the "Play
    // Music" box, "Stop All" also closes the track.
    EXPECT_GE(music_.stops, 1);
    EXPECT_GE(music_.closes, 1);

    // Choosing a voice switches speech on and says the voice's name with it.
    select_item(window_, voice_list(), 2);
    window_.gui_send(kGuiChildActivated);
    EXPECT_EQ(speech_voice().chosen_voice, 2);
    EXPECT_EQ(speech_voice().speech_on, 1);
    EXPECT_EQ(control_with_text(window_, "Play Speech")->on, 1);
    // The test rhyme: four tabs between the lines, two blanks after "Couldn't".
    press(window_, control_with_text(window_, "Play >>"));
    const std::string rhyme = "Humpty Dumpty sat on a wall,\t\t\t\tHumpty Dumpty had a great fall.\t\t\t\tAll the King's "
                           "horses,\t\t\t\tAnd all the King's men,\t\t\t\tCouldn't  put Humpty together again.";
    std::vector<std::string> said;
    // The text may arrive a little after the press, so the list is polled for up to 500 * 10 ms =
    // 5 s. Only the last entry is compared, because the voice's name is said before the rhyme.
    for (int i = 0; i < 500 && (said.empty() || said.back() != rhyme); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        said = synth->texts();
    }
    // Asserted first, as back() on an empty vector is undefined.
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), rhyme);
}

// What the two windows change reaches the settings text written at shutdown,
// and reading that text back gives each value again.
TEST_F(PropertiesWindows, ChangedOptionsReachTheSettingsFileAndAreReadBack) {
    set_modes(kDesktop, {{1280, 720, 60, fmt_x8r8g8b8}, kDesktop});
    app().windowed = 1;
    open(video_properties_window_proc);
    quality_list()->gui_select_list_item(1);
    mode_list()->gui_select_list_item(0);
    control_with_text(window_, "Render Inside window")->on = 0;
    press(window_, control_with_text(window_, "Accept"));
    SoundSystem& sound = sound_system();
    sound.sound_ready = 1, sound.music_on = sound.sound_on = 1;
    open(sound_properties_window_proc);
    // Only the first element needs its type spelled out: the list's element type is deduced from
    // it and the plain braces follow.
    for (const auto& [row, s] : {std::pair{0, 105.0f}, {3, 200.0f}, {4, 125.0f}}) drag(screens_row_slider(window_, row), s);
    control_with_text(window_, "Play Music")->on = 0;
    press(window_, control_with_text(window_, "Play Music"));

    // The targets are given the addresses of these two, so both have to live until parse_settings
    // is done.
    float normal_fov = 0.8f, fov = 0.8f;
    const SettingsTargets targets = program_settings_targets(&normal_fov, &fov);
    // The text is taken before the values are disturbed below.
    const std::string text = format_settings(targets);
    // Apart from the glow, each value written from here on differs from the one expected later, so
    // only reading the text can bring it back.
    app().use_waves = app().use_plants = app().see_heat_plume = app().use_glow = 1, app().step_time = 10;
    app().window_mode = 1, app().window_width = 800;
    sound.music_on = 1, sound.volume_wind = sound.volume_sounds = 0, sound.volume_music = 1000;
    parse_settings(text.data(), text.size(), targets);
    EXPECT_EQ(app().use_waves, 0);
    EXPECT_EQ(app().use_plants, 0);
    EXPECT_EQ(app().see_heat_plume, 0);
    EXPECT_EQ(app().use_glow, 1) << "Best Speed leaves the glow";
    EXPECT_EQ(app().step_time, 50);
    // The cleared "Render Inside window" box comes back as window_mode 0, and the chosen 1280 x
    // 720 line as window_width.
    EXPECT_EQ(app().window_mode, 0);
    EXPECT_EQ(app().window_width, 1280);
    // 10 * (105 - 255) = -1500 for the wind, 10 * (200 - 255) = -550 for the sounds and 4 * 125 =
    // 500 for the music.
    EXPECT_EQ(sound.volume_wind, -1500);
    EXPECT_EQ(sound.volume_sounds, -550);
    EXPECT_EQ(sound.volume_music, 500);
    EXPECT_EQ(sound.music_on, 0);
    EXPECT_EQ(sound.sound_on, 1);
}

TEST_F(PropertiesWindows, TabsAskForTheirWindowAndTheMissingOnesSaySo) {
    // The fixture fills every window's place in this table; emptying one makes the "Axes" tab lead
    // nowhere.
    gui_links().screen[kScreenCommandJoystickAxes] = nullptr;
    for (GuiWindowProc proc : {video_properties_window_proc, sound_properties_window_proc}) {
        const struct {
            const char* tab;
            int32_t command;
        } tabs[] = {{"Video", kScreenCommandVideoProperties}, {"Sound", kScreenCommandSoundProperties},
                    {"Buttons", kScreenCommandJoystickButtons}, {"Axes", kScreenCommandNone}};
        for (const auto& t : tabs) {
            SCOPED_TRACE(t.tab);
            overlay().pending_screen_command = kScreenCommandNone;
            open(proc);
            press(window_, control_with_text(window_, t.tab));
            EXPECT_EQ(overlay().pending_screen_command, t.command);
            // A tab that asks for its window closes this one, while a tab without a window leaves
            // it open.
            EXPECT_EQ(window_.open, t.command == kScreenCommandNone);
        }
        net_.weather_records = 0;
        window_.gui_send(kGuiClose);
        EXPECT_EQ(net_.weather_records, 0) << "these windows send no weather";
    }
}

}  // namespace
