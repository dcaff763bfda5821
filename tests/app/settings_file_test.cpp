#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/input_devices.h"
#include "app/scene_proxy.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "platform/platform_log.h"
#include "support/temp_folder.h"

namespace {

AppLog* g_world_log = nullptr;  // where the range checks' lines go while a world lives
void world_log_line(const char* line) {
    if (g_world_log) g_world_log->printf("%s", line);
}

// Every object the settings reach, with their defaults, and a running window
// of 1600 x 900. The range checks' log lines go to its application's log.
struct SettingsWorld {
    std::unique_ptr<App> app = std::make_unique<App>();
    SoundSystem sound;
    SpeechVoice speech;
    InputDevices input;
    std::unique_ptr<SceneProxy> proxy = std::make_unique<SceneProxy>();
    float normal_fov = 0.785398f;
    float fov = 0.785398f;
    SettingsExtras extras;

    SettingsWorld() {
        app->log_path = nullptr;
        app->window_width = 1600;
        app->window_height = 900;
        app->present_parameters.back_buffer_width = 1600;
        app->present_parameters.back_buffer_height = 900;
        std::snprintf(extras.pilot_name, sizeof extras.pilot_name, "pilot");
        g_world_log = &app->log;
        set_platform_log_sink(world_log_line);
    }
    ~SettingsWorld() {
        set_platform_log_sink(nullptr);
        g_world_log = nullptr;
    }
    SettingsTargets targets() {
        SettingsTargets t;
        t.app = app.get();
        t.sound = &sound;
        t.speech = &speech;
        t.input = &input;
        t.proxy = proxy.get();
        t.normal_fov = &normal_fov;
        t.fov = &fov;
        t.sea_res = &extras.sea_res;
        t.land_res = &extras.land_res;
        t.pilot_name = extras.pilot_name;
        return t;
    }
    std::string text() { return format_settings(targets()); }
    void parse(const std::string& s) { parse_settings(s.data(), s.size(), targets()); }
    std::string log() const {
        std::vector<char> buffer(kLogBufferSize);
        app->log.copy_text(buffer.data(), buffer.size());
        return buffer.data();
    }
    // Attaches scripted controllers with the given product names (7 axes, a hat, 12 buttons).
    void attach(std::initializer_list<const char*> names) {
        auto backend = std::make_unique<NullJoystickBackend>();
        for (const char* n : names) backend->add_device(n, 7, true, 12);
        ASSERT_EQ(input.init_input_with(false, std::move(backend)), 0);
    }
};

// The whole file for the defaults, with no controller attached.
const char* const kDefaultFile =
    "0\t[use_waves]\n0\t[use_refmap]\n0\t[use_refrac]\n1\t[use_glow]\n1\t[use_caustics]\n1\t[use_mipmaps]\n"
    "1\t[use_bump]\n1\t[use_layered]\n1\t[use_dense_txt]\n0\t[use_scn_scan]\n1\t[use_auto_obj]\n"
    "0\t[use_best_ref]\n1\t[use_vhc_shadow]\n1\t[use_obj_shadow]\n1\t[use_vhc_shaders]\n0\t[use_offset]\n"
    "1\t[use_plants]\n1\t[use_photos]\n0\t[use_buffet]\n0\t[check_collision]\n1\t[check_interface]\n"
    "1\t[check_limits]\n0\t[free_view_hud]\n0\t[limited_ammo]\n1\t[collision_horn]\n0\t[dynamic_shadows]\n"
    "0\t[loop_waypoints]\n1\t[see_thermals]\n0\t[see_field]\n1\t[see_labels]\n1\t[see_waypoints]\n"
    "1\t[see_tips]\n1\t[see_g_effect]\n0\t[real_effects]\n1\t[use_dampening]\n0\t[use_forecast]\n"
    "0\t[use_wind_shadow]\n0\t[see_navaids]\n0\t[panels_outside]\n1\t[camera_upright]\n0\t[see_heat_plume]\n"
    "1\t[see_controls]\n0\t[use_full_color]\n1\t[use_simple_chase]\n0\t[see_weapon_smoke]\n"
    "\n"
    "1\t[music_on]\n1\t[speech_on]\n1\t[sound_on]\n1\t[use_joystick]\n"
    "\n"
    "-1500\t[volume_wind]\n-1000\t[volume_wave]\n-500\t[volume_engine]\n0\t[volume_sounds]\n500\t[volume_music]\n"
    "\n"
    "2000\t[sea_res]\n2.8\t[land_res]\n"
    "\n"
    "0.5\t[[objects_complexity]\n0.5\t[[objects_density]\n1000\t[objects_step]\n5000\t[objects_max]\n"
    "\n"
    "50\t[shadow_alt]\n0.785398\t[normal_fov]\n10\t[sleep_time]\n10\t[step_time]\n"
    "\n"
    "pilot\t[pilot_name]\n"
    "\n"
    "1\t[window_mode]\n1600\t[window_width]\n900\t[window_height]\n"
    "\n";

TEST(SettingsFile, DefaultsAreWrittenInOrderAndFormat) {
    SettingsWorld w;
    EXPECT_EQ(w.text(), kDefaultFile);
}

// Every member changed, read back into fresh objects: the same file comes out.
TEST(SettingsFile, WrittenFileReadsBackToTheSameValues) {
    SettingsWorld a;
    a.attach({"Stick One", "Pedals"});
    AppOptions& o = *a.app;
    for (uint8_t* p = &o.use_waves; p < &o.use_waves + sizeof(AppOptions); ++p) *p = !*p;
    a.app->camera_upright = 0;
    a.app->sleep_time = 17;
    a.app->step_time = 5;
    a.sound.music_on = 0;
    a.sound.sound_on = 0;
    a.speech.speech_on = 0;
    a.sound.volume_wind = -2345;
    a.sound.volume_music = 1000;
    a.extras.sea_res = 1234.5f;
    a.extras.land_res = 0.125f;
    a.proxy->objects_complexity = 0.75f;
    a.proxy->objects_density = 0.25f;
    a.proxy->objects_step = 250;
    a.proxy->objects_max = 12000;
    a.proxy->shadow_alt = 75;
    a.normal_fov = 0.5f;
    std::snprintf(a.extras.pilot_name, sizeof a.extras.pilot_name, "Jean Dupont");
    a.input.axis_assignment[axis_rudder] = 256 + kInputAxisNumberRz;
    a.input.action_button[action_map] = static_cast<uint16_t>(input_button_code(1, 4));
    a.input.action_button[63] = 7;
    a.input.enabled_axes[1] = kJoystickAxisRz | kJoystickHat;
    a.input.axis_sensitivity[kInputSlotSlider][0] = 0.5f;
    a.input.axis_sensitivity[kInputSlotRx][7] = 1.75f;
    const std::string written = a.text();

    SettingsWorld b;
    b.attach({"Stick One", "Pedals"});
    b.parse(written);
    EXPECT_EQ(b.text(), written);
    EXPECT_EQ(b.app->use_waves, 1);
    EXPECT_EQ(b.app->use_joystick, 0);
    EXPECT_EQ(b.proxy->objects_complexity, 0.75f);
    EXPECT_EQ(b.fov, 0.5f);  // the current field of view follows the normal one
    EXPECT_STREQ(b.extras.pilot_name, "Jean Dupont");
    EXPECT_EQ(b.input.action_button[action_map], 261);
    EXPECT_EQ(b.input.axis_sensitivity[kInputSlotSlider][0], 0.5f);  // the file's slider column is the last
    EXPECT_EQ(b.input.axis_sensitivity[kInputSlotRx][7], 1.75f);
    EXPECT_EQ(b.log(), "");

    // The joystick block as stored.
    EXPECT_NE(written.find("\n\n2\t[joysticks_num]\nStick One\nPedals\n\n64\t[joystick_actions]\n1\t1\n2\t2\n"),
              std::string::npos);
    EXPECT_NE(written.find("\n8\t[joystick_axes]\n255\t1\t1\t1\t1\t1\t1\t0.5\n160\t1\t1\t1\t1\t1\t1\t1\n"),
              std::string::npos);
    EXPECT_TRUE(written.ends_with("\n0\t1\t1\t1\t1.75\t1\t1\t1\n"));  // no empty line after the last row
}

struct ReadCase {
    const char* name;
    const char* file;
    const char* line_after;  // a line of the written file afterwards
    bool logs;               // the reader reports something
};

TEST(SettingsFile, ReaderRules) {
    const ReadCase cases[] = {
        {"one key", "300\t[objects_max]\n", "300\t[objects_max]\n", false},
        {"doubled bracket", "0.25\t[[objects_complexity]\n", "0.25\t[[objects_complexity]\n", false},
        {"single bracket", "0.25\t[objects_density]\n", "0.25\t[[objects_density]\n", false},
        {"previous value", "10\t[shadow_alt]\nabc\t[sleep_time]\n", "10\t[sleep_time]\n", true},
        {"truncated int", "-2.7\t[volume_sounds]\n", "-2\t[volume_sounds]\n", false},
        {"huge int", "1e30\t[sleep_time]\n", "100\t[sleep_time]\n", true},
        {"bool", "-3\t[use_waves]\n", "1\t[use_waves]\n", false},
        {"keys anywhere", "0 and then [use_glow] and more\n", "0\t[use_glow]\n", false},
        {"crlf", "0\t[see_tips]\r\n", "0\t[see_tips]\n", false},
        {"not finite", "7\t[shadow_alt]\ninf\t[objects_max]\n", "5000\t[objects_max]\n", true},
        {"first line without number", "x\t[objects_step]\n", "1000\t[objects_step]\n", true},
        {"unknown key", "1\t[use_teleport]\n", "5000\t[objects_max]\n", true},
        {"pilot", "Anne Marie\t[pilot_name]\n", "Anne Marie\t[pilot_name]\n", false},
        {"pilot without tab", "Anne [pilot_name]\n", "pilot\t[pilot_name]\n", false},
        {"long pilot",
         "0123456789012345678901234567890123456789012345\t[pilot_name]\n",
         "012345678901234567890123456789012345678\t[pilot_name]\n", false},
        {"long line", "1\t[use_waves] xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                      "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
         "1\t[use_waves]\n", false},
        {"no file content", "", "0\t[use_waves]\n", false},
    };
    const std::string key_beyond_cut = std::string(300, 'x') + "\t1\t[use_waves]\n";
    const ReadCase beyond = {"key beyond the cut", key_beyond_cut.c_str(), "0\t[use_waves]\n", true};
    std::vector<ReadCase> all(std::begin(cases), std::end(cases));
    all.push_back(beyond);
    for (const ReadCase& c : all) {
        SCOPED_TRACE(c.name);
        SettingsWorld w;
        w.parse(c.file);
        EXPECT_NE(w.text().find(c.line_after), std::string::npos) << w.text();
        EXPECT_EQ(!w.log().empty(), c.logs) << w.log();
    }
}

// Each number is held to its key's range: outside it is clamped with one log
// line; a number that is not finite leaves the setting as it was.
TEST(SettingsFile, NumbersAreClampedToTheirRangeOrRefused) {
    struct Case {
        const char* file;
        const char* line_after;  // as the writer writes it afterwards
        size_t log_lines;
    } cases[] = {
        {"2147483647\t[sleep_time]\n", "100\t[sleep_time]\n", 1},
        {"-1\t[sleep_time]\n", "0\t[sleep_time]\n", 1},
        {"0\t[step_time]\n", "1\t[step_time]\n", 1},
        {"0\t[normal_fov]\n", "0.1\t[normal_fov]\n", 1},
        {"-1\t[normal_fov]\n", "0.1\t[normal_fov]\n", 1},
        {"1e38\t[normal_fov]\n", "2\t[normal_fov]\n", 1},
        {"nan\t[normal_fov]\n", "0.785398\t[normal_fov]\n", 1},  // refused: the setting stays
        {"0.5\t[normal_fov]\ninf\t[normal_fov]\n", "0.5\t[normal_fov]\n", 1},
        {"1e39\t[objects_max]\n", "100000\t[objects_max]\n", 1},
        {"-99999\t[volume_wind]\n", "-10000\t[volume_wind]\n", 1},
        {"99999\t[volume_music]\n", "1000\t[volume_music]\n", 1},
        {"7\t[window_mode]\n", "1\t[window_mode]\n", 1},  // clamped to 2; written from the device's state
        {"2\t[objects_density]\n", "1\t[[objects_density]\n", 1},
        {"0\t[shadow_alt]\nnan\t[use_glow]\n", "1\t[use_glow]\n", 1},  // not the previous line's 0
        {"-1500\t[volume_wind]\n", "-1500\t[volume_wind]\n", 0},  // in range: no word said
        {"Nancy\t[pilot_name]\n", "Nancy\t[pilot_name]\n", 0},     // a name is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SettingsWorld w;
        w.parse(c.file);
        EXPECT_NE(w.text().find(c.line_after), std::string::npos) << w.text();
        const std::string log = w.log();
        EXPECT_EQ(size_t(std::count(log.begin(), log.end(), '\n')), c.log_lines) << log;
    }
    // The field of view a refused line names keeps both its values.
    SettingsWorld w;
    w.fov = 0.3f;
    w.parse("nan\t[normal_fov]\n");
    EXPECT_EQ(w.fov, 0.3f);
    EXPECT_EQ(w.normal_fov, 0.785398f);
    w.parse("1.5\t[normal_fov]\n");
    EXPECT_EQ(w.fov, 1.5f);
}

// Out-of-range values are saved back clamped, and the saved file reads
// again without a word.
TEST(SettingsFile, OutOfRangeValuesRoundTripClamped) {
    SettingsWorld w;
    w.parse("2147483647\t[sleep_time]\n0\t[step_time]\n1e38\t[normal_fov]\n-7e9\t[volume_engine]\n"
            "5e9\t[window_width]\n-3\t[window_height]\n0\t[sea_res]\n1e30\t[land_res]\n");
    EXPECT_EQ(w.app->sleep_time, 100);
    EXPECT_EQ(w.app->step_time, 1);
    EXPECT_EQ(w.normal_fov, 2.0f);
    EXPECT_EQ(w.sound.volume_engine, -10000);
    EXPECT_EQ(w.app->window_width, 16384);
    EXPECT_EQ(w.app->window_height, 64);
    EXPECT_EQ(w.extras.sea_res, 1.0f);
    EXPECT_EQ(w.extras.land_res, 100.0f);
    const std::string saved = w.text();
    SettingsWorld again;
    again.parse(saved);
    EXPECT_EQ(again.log(), "");
    EXPECT_EQ(again.text(), saved);
}

TEST(SettingsFile, FieldOfViewIsRadians) {
    SettingsWorld w;
    w.parse("0.5\t[normal_fov]\n");
    EXPECT_FLOAT_EQ(w.normal_fov, 0.5f);
    EXPECT_FLOAT_EQ(w.fov, 0.5f);  // about 28.6 degrees
}

TEST(SettingsFile, WindowIsWrittenAsTheDeviceRunsIt) {
    SettingsWorld w;
    w.parse("2\t[window_mode]\n1024\t[window_width]\n768\t[window_height]\n");
    EXPECT_EQ(w.app->window_mode, 2);
    EXPECT_EQ(w.app->window_width, 1024);
    const std::string windowed = w.text();
    EXPECT_NE(windowed.find("1\t[window_mode]\n1600\t[window_width]\n900\t[window_height]\n"), std::string::npos);

    w.app->windowed = 0;
    w.app->display_mode.width = 1280;
    w.app->display_mode.height = 720;
    EXPECT_NE(w.text().find("0\t[window_mode]\n1280\t[window_width]\n720\t[window_height]\n"), std::string::npos);
}

// The window's settings are read ahead of the rest, before the window and the
// device are made: they must come out as the full read leaves them, without a word.
TEST(SettingsFile, WindowSettingsReadAheadMatchTheFullRead) {
    const TempFolder folder("quorlan_settings_window_", false);
    const std::string path = (folder.path() / "lumo.ini").string();
    const struct Case {
        const char* file;
        bool taken;
    } cases[] = {
        {"1\t[window_mode]\n1024\t[window_width]\n768\t[window_height]\n", true},
        {"7\t[window_mode]\n5e9\t[window_width]\n-3\t[window_height]\n", true},  // clamped
        {"1024.9\t[window_width]\n\t[window_height]\n", true},  // the last number taken, truncated
        {"800\t[window_width]\ninf\t[window_width]\nnan\t[window_height]\n", true},  // refused lines change nothing
        {"0\t[use_waves]\n1\t[window_mode] [window_width]\r\n", true},
        {"[window_width]\n1\t[use_waves]\n", false},  // no number yet
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.file, f);
        std::fclose(f);
        SettingsWorld full;
        full.parse(c.file);
        SettingsWorld ahead;  // the same window of 1600 x 900 before reading
        EXPECT_EQ(read_window_settings(path.c_str(), *ahead.app), c.taken);
        EXPECT_EQ(ahead.app->window_mode, full.app->window_mode);
        EXPECT_EQ(ahead.app->window_width, full.app->window_width);
        EXPECT_EQ(ahead.app->window_height, full.app->window_height);
        EXPECT_EQ(ahead.log(), "");
    }

    // A missing file and one too large to read leave the window as it was; the
    // large one stays where it is for the full read to keep aside and report.
    SettingsWorld w;
    EXPECT_FALSE(read_window_settings((folder.path() / "missing.ini").string().c_str(), *w.app));
    const std::string large = "1\t[window_mode]\n" + std::string(2u << 20, ' ') + "\n";
    std::FILE* g = std::fopen(path.c_str(), "wb");
    ASSERT_NE(g, nullptr);
    std::fwrite(large.data(), 1, large.size(), g);
    std::fclose(g);
    EXPECT_FALSE(read_window_settings(path.c_str(), *w.app));
    EXPECT_EQ(w.app->window_mode, 2);
    EXPECT_EQ(w.app->window_width, 1600);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(w.log(), "");
}

TEST(SettingsFile, JoystickBlockOnlyForTheSameControllers) {
    SettingsWorld saved;
    saved.attach({"Stick One"});
    saved.input.action_button[action_fire] = 99;
    saved.input.enabled_axes[0] = kJoystickAxisX;
    const std::string file = saved.text();

    SettingsWorld same;
    same.attach({"Stick One"});
    same.parse(file);
    EXPECT_EQ(same.input.action_button[action_fire], 99);
    EXPECT_EQ(same.input.enabled_axes[0], kJoystickAxisX);

    // Two attached, one named: the file's bindings are ignored, and the next
    // write stores both names with the current bindings.
    SettingsWorld more;
    more.attach({"Stick One", "Pedals"});
    more.parse(file);
    EXPECT_EQ(more.input.action_button[action_fire], 1);
    EXPECT_EQ(more.input.enabled_axes[0], 255);
    EXPECT_NE(more.text().find("2\t[joysticks_num]\nStick One\nPedals\n"), std::string::npos);

    SettingsWorld renamed;
    renamed.attach({"Stick Two"});
    renamed.parse(file);
    EXPECT_EQ(renamed.input.action_button[action_fire], 1);

    // No controller: the file has no block; a stored "[use_joystick] 1" does
    // not take the mouse away from flying, and the choice is written back.
    SettingsWorld none;
    none.parse(file);
    EXPECT_EQ(none.input.action_button[action_fire], 1);
    EXPECT_EQ(none.app->use_joystick, 0);
    const std::string again = none.text();
    EXPECT_NE(again.find("1\t[use_joystick]\n"), std::string::npos);
    EXPECT_EQ(again.find("[joysticks_num]"), std::string::npos);
}

TEST(SettingsFile, AbsurdAndTruncatedJoystickBlocks) {
    std::string actions = "1\t[joysticks_num]\nStick One\n\n100000\t[joystick_actions]\n";
    for (int i = 0; i < 100; ++i) actions += std::to_string(i) + "\t" + std::to_string(i + 1000) + "\n";
    actions += "\n100\t[joystick_axes]\n";
    for (int i = 0; i < 20; ++i) actions += "3\t2\t2\t2\t2\t2\t2\t2\n";
    actions += "300\t[objects_max]\n";
    SettingsWorld w;
    w.attach({"Stick One"});
    w.parse(actions);
    EXPECT_EQ(w.input.axis_assignment[63], 63);
    EXPECT_EQ(w.input.action_button[63], 1063);
    EXPECT_EQ(w.input.enabled_axes[7], 3);
    EXPECT_EQ(w.input.axis_sensitivity[kInputSlotRz][7], 2);
    EXPECT_EQ(w.proxy->objects_max, 300);  // the lines that ended the lying blocks still count
    EXPECT_NE(w.log().find("100000 joystick actions, 64 kept"), std::string::npos);
    EXPECT_NE(w.log().find("100 joystick axis rows, 8 kept"), std::string::npos);
    EXPECT_NE(w.log().find("joystick actions cut short"), std::string::npos);
    EXPECT_NE(w.log().find("joystick axes cut short"), std::string::npos);

    SettingsWorld bad;
    bad.attach({"Stick One"});
    bad.parse("1\t[joysticks_num]\nStick One\n64\t[joystick_actions]\n5\t-7\n9\n300\t[objects_max]\n");
    EXPECT_EQ(bad.input.axis_assignment[0], 1);  // the bad number stops the block before its pair
    EXPECT_EQ(bad.input.action_button[0], 1);
    EXPECT_EQ(bad.proxy->objects_max, 300);     // and the lines after it still count
    EXPECT_NE(bad.log().find("joystick actions cut short"), std::string::npos);
}

// A file cut anywhere, or garbage, never breaks the reader; garbage leaves
// every default and says so.
TEST(SettingsFile, BrokenFilesKeepDefaults) {
    SettingsWorld full;
    full.attach({"Stick One"});
    const std::string file = full.text();
    for (size_t cut = 0; cut < file.size(); cut += 7) {
        SettingsWorld w;
        w.attach({"Stick One"});
        w.parse(file.substr(0, cut));
    }
    SettingsWorld w;
    static const char kGarbage[] = "\x01\x02junk\0\xff[use\n\n\t\t\nabc\0def\n";
    const std::string garbage(kGarbage, sizeof kGarbage - 1);
    w.parse(garbage);
    EXPECT_EQ(w.text(), kDefaultFile);
    EXPECT_NE(w.log().find("lines not understood, the first is line 1"), std::string::npos) << w.log();
}

TEST(SettingsFile, FileIsWrittenAtomicallyAndReadBack) {
    const TempFolder folder("quorlan_settings_file_", false);
    const std::filesystem::path& dir = folder.path();
    const std::string path = (dir / "lumo.ini").string();

    SettingsWorld w;
    EXPECT_FALSE(read_settings_file(path.c_str(), w.targets()));  // missing: defaults, nothing said
    EXPECT_EQ(w.log(), "");
    w.proxy->objects_max = 321;
    ASSERT_TRUE(write_settings_file(path.c_str(), w.targets()));
    SettingsWorld r;
    ASSERT_TRUE(read_settings_file(path.c_str(), r.targets()));
    EXPECT_EQ(r.proxy->objects_max, 321);
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);  // no temporary file left beside it

    EXPECT_FALSE(write_settings_file((dir / "missing" / "lumo.ini").string().c_str(), w.targets()));
    EXPECT_NE(w.log().find("lumo.ini: No such file or directory"), std::string::npos) << "the log says why";
}

// A file the reader cannot take (here one line of 2 MB) is kept as
// lumo.ini.bad, so the defaults saved at exit do not replace the user's only
// copy; a later bad file replaces an older .bad.
TEST(SettingsFile, UnreadableFileIsKeptBesideTheNewOne) {
    const TempFolder folder("quorlan_settings_bad_", false);
    const std::filesystem::path path = folder.path() / "lumo.ini";
    const std::filesystem::path bad = folder.path() / "lumo.ini.bad";
    for (const char fill : {'a', 'b'}) {
        const std::string text = "1\t[use_waves] " + std::string(2u << 20, fill) + "\n";
        std::FILE* f = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);

        SettingsWorld w;
        EXPECT_FALSE(read_settings_file(path.string().c_str(), w.targets()));
        EXPECT_NE(w.log().find("lumo.ini.bad"), std::string::npos) << w.log();
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(std::filesystem::file_size(bad), text.size());
        std::FILE* k = std::fopen(bad.string().c_str(), "rb");
        ASSERT_NE(k, nullptr);
        std::fseek(k, 20, SEEK_SET);
        EXPECT_EQ(std::fgetc(k), fill);  // the newest bad file is the one kept
        std::fclose(k);
        ASSERT_TRUE(write_settings_file(path.string().c_str(), w.targets()));
    }
}

// The settings alone may stay a link, and only to a regular file of the
// player's own (inside the world or the home folder); any other link is
// replaced by the saved file and what it named is left alone.
TEST(SettingsFile, ALinkIsWrittenThroughOnlyToThePlayersOwnFile) {
    namespace fs = std::filesystem;
    const TempFolder outside("quorlan_settings_outside_", false);
    const TempFolder world("quorlan_settings_world_");
    const fs::path victim = outside.path() / "victim.ini";
    struct Case {
        const char* what;
        fs::path target;
        bool written_through;
    };
    const Case cases[] = {
        {"the player's file in the world", world.path() / "keep" / "mine.ini", true},
        {"a file outside the world and home", victim, false},
    };
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    setenv("HOME", (world.path() / "no_home").c_str(), 1);
    SettingsWorld w;
    for (const Case& c : cases) {
        write_text(c.target, "old");
        std::error_code ec;
        fs::remove("lumo.ini", ec);
        fs::create_symlink(c.target, "lumo.ini");
        ASSERT_TRUE(write_settings_file("lumo.ini", w.targets())) << c.what;
        EXPECT_EQ(fs::is_symlink("lumo.ini"), c.written_through) << c.what;
        EXPECT_EQ(fs::file_size(c.target) != 3, c.written_through) << c.what;
    }
    if (home) setenv("HOME", saved_home.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
