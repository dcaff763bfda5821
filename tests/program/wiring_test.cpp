// The program's own wiring, run as main runs it. Every entry of the program's
// tables (the windows of the screen commands, of the keys and of the panels'
// displays, the neighbours and their factories) is named here, in its enum's
// or struct's order: either the wiring fills it, or it waits for the subsystem
// named. A value added to an enum or a struct does not compile until it is
// named here; a subsystem that lands moves its entries from waiting to filled.
#include "program/wiring.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/app.h"
#include "app/effects.h"
#include "app/faces/editor.h"
#include "app/key_commands.h"
#include "app/faces/loading_screen.h"
#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_proxy.h"
#include "app/screen_commands.h"
#include "app/vehicle_table.h"
#include "cockpit/cockpit.h"
#include "cockpit/gps_local.h"
#include "cockpit/marine_radar_local.h"
#include "editors/editors.h"
#include "environment/environment.h"
#include "environment/environment_local.h"
#include "objects/objects.h"
#include "platform/render_programs.h"
#include "platform/window.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/gui/overlay.h"
#include "scene/coverage_batch.h"
#include "scene/mesh_node.h"
#include "scene/mesh_node_pass.h"
#include "scene/vehicle_instances.h"
#include "screens/screens.h"
#include "screens/situation_world.h"
#include "support/temp_folder.h"
#include "terrain/terrain.h"
#include "terrain/terrain_local.h"
#include "vehicle/vehicle.h"

namespace {

// ---- The tables keyed by an enum ----

// One entry of a table keyed by an enum: its value, its name and the
// subsystem it waits for (null when the wiring fills it).
struct Slot {
    int key;
    const char* name;
    const char* waits_for;
};

// A screen command that runs an action of its own instead of opening a window:
// nothing is registered under it.
constexpr const char* kNoWindow = "no window of its own";

#define FILLED(key) {static_cast<int>(key), #key, nullptr}
#define WAITS(key, subsystem) {static_cast<int>(key), #key, subsystem}
#define NO_WINDOW(key) {static_cast<int>(key), #key, kNoWindow}

// Whether a table names first, first + 1, ... in order, each once.
template <size_t N>
constexpr bool names_each_value_in_order(const Slot (&slots)[N], int first) {
    for (size_t i = 0; i < N; ++i)
        if (slots[i].key != first + static_cast<int>(i)) return false;
    return true;
}

// Commands 1 and 2 switch the root screen; 3 and up open windows.
constexpr Slot kScreenCommands[] = {
    FILLED(kScreenCommandFlightMenu),
    FILLED(kScreenCommandTitle),
    NO_WINDOW(kScreenCommandWindowStyle),
    NO_WINDOW(kScreenCommandCentreWindow),
    FILLED(kScreenCommandVideoProperties),
    FILLED(kScreenCommandSoundProperties),
    FILLED(kScreenCommandJoystickAxes),
    FILLED(kScreenCommandJoystickButtons),
    FILLED(kScreenCommandWeatherTime),
    FILLED(kScreenCommandDateTime),
    FILLED(kScreenCommandAdvancedWeather),
    FILLED(kScreenCommandForecastWeather),
    FILLED(kScreenCommandWaterSettings),
    FILLED(kScreenCommandLandSettings),
    FILLED(kScreenCommandSelectVehicle),
    FILLED(kScreenCommandManageVehicles),
    FILLED(kScreenCommandVehicleOptions),
    FILLED(kScreenCommandAtmosphereSettings),
    FILLED(kScreenCommandVehicleViews),
    FILLED(kScreenCommandObjectsDesign),
    FILLED(kScreenCommandObjectsManagement),
    FILLED(kScreenCommandSceneryFiles),
    FILLED(kScreenCommandInstantReplay),
    FILLED(kScreenCommandKeysHelp),
    FILLED(kScreenCommandAbout),
    FILLED(kScreenCommandVehicleProperties),
    FILLED(kScreenCommandVehicleElements),
    FILLED(kScreenCommandVehicleComponents),
    FILLED(kScreenCommandFreeFlight),
    FILLED(kScreenCommandAdjustVehicles),
    NO_WINDOW(kScreenCommandVehicleEditor),  // opens one of the vehicle editor's four windows
    FILLED(kScreenCommandNewVehicle),
    FILLED(kScreenCommandCrash),
    FILLED(kScreenCommandScriptManager),
    FILLED(kScreenCommandChat),
};
static_assert(std::size(kScreenCommands) == kScreenCommandCount &&
              names_each_value_in_order(kScreenCommands, kScreenCommandFlightMenu));

constexpr Slot kKeyWindows[] = {
    FILLED(KeyWindow::damage_tester),
    FILLED(KeyWindow::hud_overlay),
    FILLED(KeyWindow::keys_help),
    FILLED(KeyWindow::load_situation),
    FILLED(KeyWindow::map),
    FILLED(KeyWindow::panel_selection),
    FILLED(KeyWindow::save_situation),
    FILLED(KeyWindow::select_vehicle),
    FILLED(KeyWindow::manage_vehicles),
    FILLED(KeyWindow::vehicle_options),
    FILLED(KeyWindow::weather_time),
    FILLED(KeyWindow::date_time),
    FILLED(KeyWindow::advanced_weather),
    FILLED(KeyWindow::script_manager),
    FILLED(KeyWindow::instant_replay),
    FILLED(KeyWindow::marine_autopilot),
    FILLED(KeyWindow::aviation_autopilot),
    FILLED(KeyWindow::telescope),
};
static_assert(std::size(kKeyWindows) == kKeyWindowCount && names_each_value_in_order(kKeyWindows, 0));

constexpr Slot kDisplayWindows[] = {
    FILLED(DisplayKind::map),
    FILLED(DisplayKind::gps),
    FILLED(DisplayKind::marine_radar),
    FILLED(DisplayKind::mfd_radar),
    FILLED(DisplayKind::hud),
    FILLED(DisplayKind::marine_autopilot),
    FILLED(DisplayKind::aviation_autopilot),
    FILLED(DisplayKind::nav_settings),
    FILLED(DisplayKind::echo_sounder),
    FILLED(DisplayKind::plugin),
};
static_assert(std::size(kDisplayWindows) == kDisplayKindCount && names_each_value_in_order(kDisplayWindows, 0));

// The window a screen command opens: the root screen for commands 1 and 2.
GuiWindowProc command_window(int command) {
    const GuiLinks& links = gui_links();
    if (command == kScreenCommandFlightMenu) return links.flight_menu;
    if (command == kScreenCommandTitle) return links.title_screen;
    return links.screen[command];
}

// ---- The neighbours ----

// One member of the neighbours' struct of pointers: where it lies, its name, the subsystem
// it waits for (null when filled) and whether the program fills it.
struct Member {
    size_t offset;
    const char* name;
    const char* waits_for;
    bool (*filled)();
};

// A neighbour is filled when it is a subsystem's own class, not the do-nothing base.
#define NEIGHBOUR(member, waits)                                                              \
    {offsetof(Neighbours, member), #member, waits, [] {                                      \
         using Face = std::remove_pointer_t<decltype(Neighbours::member)>;                   \
         return typeid(*neighbours().member) != typeid(Face);                                 \
     }}

// Whether a table names every pointer of the struct S, in order, each once.
template <typename S, size_t N>
constexpr bool names_each_member_in_order(const Member (&members)[N]) {
    if (N * sizeof(void*) != sizeof(S)) return false;
    for (size_t i = 0; i < N; ++i)
        if (members[i].offset != i * sizeof(void*)) return false;
    return true;
}

// The scene builds the first eight from the factories below and publishes them.
constexpr Member kNeighbours[] = {
    NEIGHBOUR(sky, nullptr),
    NEIGHBOUR(sea, nullptr),
    NEIGHBOUR(land, nullptr),
    NEIGHBOUR(earth_globe, nullptr),
    NEIGHBOUR(panel, nullptr),
    NEIGHBOUR(gui, nullptr),
    NEIGHBOUR(music, nullptr),
    NEIGHBOUR(net, nullptr),
    NEIGHBOUR(editor, nullptr),
    NEIGHBOUR(loading_screen, nullptr),
    NEIGHBOUR(scenery_nodes, nullptr),
    NEIGHBOUR(effect_nodes, nullptr),
    NEIGHBOUR(ground_weapons, nullptr),
    NEIGHBOUR(scene_nodes, nullptr),
    NEIGHBOUR(pilot, nullptr),
    NEIGHBOUR(fauna, nullptr),
    NEIGHBOUR(vehicles, nullptr),
};
static_assert(names_each_member_in_order<Neighbours>(kNeighbours));

// ---- The factories the scene and the vehicle table build with ----

// One factory of the program's: its name, the subsystem it waits for (null when
// filled) and whether it makes a subsystem's own class instead of the do-nothing object.
struct Factory {
    const char* name;
    const char* waits_for;
    bool (*filled)();
};

#define FACTORY(method, waits)                                                         \
    {#method, waits, [] {                                                               \
         using Face = std::remove_pointer_t<decltype(neighbour_factories().method())>; \
         std::unique_ptr<Face> made(neighbour_factories().method());                   \
         return made && typeid(*made) != typeid(Face);                                 \
     }}

// The scene's eight (each also a neighbour above, where a new one cannot be
// forgotten), the vehicle table's, the weapons' and the plug-in windows'.
const Factory kFactories[] = {
    FACTORY(sky_construct, nullptr),
    FACTORY(sea_construct, nullptr),
    FACTORY(land_construct, nullptr),
    FACTORY(earth_globe_construct, nullptr),
    FACTORY(panel_construct, nullptr),
    FACTORY(gui_construct, nullptr),
    FACTORY(music_construct, nullptr),
    FACTORY(net_construct, nullptr),
    FACTORY(vehicle_construct, nullptr),
    FACTORY(weapon_construct, nullptr),
    FACTORY(instrument_plugin_construct, nullptr),
};

// ---- Other entries, by name ----

struct Entry {
    const char* name;
    bool (*filled)();
};

#define LINK(table, member) {#table " " #member, [] { return table().member != nullptr; }}

// Whether the program's effect nodes make a node with `create` (sprays or smoke columns).
bool made_by(bool (EffectNodes::*create)(SceneFrame*, SceneFrame*&)) {
    SceneFrame parent;
    SceneFrame* node = nullptr;
    return (neighbours().effect_nodes->*create)(&parent, node) && node;
}

const Entry kFilled[] = {
    LINK(gui_links, quit),
    LINK(gui_links, main_menu),
    LINK(main_menu_windows, gps),
    LINK(main_menu_windows, echo_sounder),
    LINK(main_menu_windows, marine_radar),
    LINK(main_menu_windows, texture_design),
    LINK(main_menu_windows, vegetation_design),
    {"main menu bar's MFD radar, as the panels have it",
     [] { return main_menu_windows().mfd_radar == display_window_procs()[DisplayKind::mfd_radar]; }},
    LINK(gui_links, message_box),
    {"pilot record", [] { return pilot_record().port[0] != '\0'; }},
    // The in-flight layers in drawing order: the cockpit's, then the screens' status line over it.
    {"cockpit's in-flight layer, first", [] {
         return flight_hud_layer(0) && typeid(*flight_hud_layer(0)) == typeid(CockpitFlightHud);
     }},
    {"screens' status line layer, after the cockpit's",
     [] { return flight_hud_layer(1) == &status_line_layer() && flight_hud_layer_count() == 2; }},
    {"vehicle readout for the heads-up display", [] {
         std::unique_ptr<Vehicle> v(neighbour_factories().vehicle_construct());
         return v && v->vehicle_readout();
     }},
    {"model render path programs", [] {
         for (uint32_t n : {kVehicleVertexProgram, kVehiclePixelProgram, kVehicleShadowedVertexProgram,
                            kVehicleShadowedPixelProgram, kObjectShadowedVertexProgram, kObjectShadowedPixelProgram,
                            kDepthVertexProgram, kDepthPixelProgram, kHeightVertexProgram, kHeightPixelProgram,
                            kVisualVertexProgram, kVisualPixelProgram, kVehicleInstancedVertexProgram,
                            kCoverVertexProgram, kCoverPixelProgram, kCoverTexturedVertexProgram,
                            kCoverTexturedPixelProgram, kVehiclePlainPixelProgram,
                            kVehicleShadowedPlainPixelProgram, kVehicleUntexturedPixelProgram,
                            kVehicleShadowedUntexturedPixelProgram})
             if (!render_program_registered(n)) return false;
         return true;
     }},
    {"terrain, globe and vegetation programs", [] {
         for (uint32_t n : {kRefractionVertexProgram, kLayeredVertexProgram, kRefractionPixelProgram,
                            kLayeredPixelProgram, kLayeredShadowPixelProgram, kLandClassPixelProgram,
                            kGlobeVertexProgram, kHaloVertexProgram, kGlobePixelProgram,
                            kVegetationVertexProgram, kVegetationPixelProgram, kLandDepthPixelProgram,
                            kLandDepthVertexProgram, kRefractionFoggedPixelProgram})
             if (!render_program_registered(n)) return false;
         // The layered programs of patches wholly outside the object-shadow map.
         for (int classes = 1; classes <= kCornerClassKinds; ++classes)
             for (LandCoverage coverage : {LandCoverage::blend, LandCoverage::detail, LandCoverage::ground})
                 if (!render_program_registered(layered_pixel_program_number(LandShadow::outside_map, classes, coverage)))
                     return false;
         return true;
     }},
    {"sky dome program", [] { return render_program_registered(kSkyDomeVertexProgram); }},
    {"sea programs, the far flattened water's and the calm and unwaked wave sea's among them", [] {
         if (!render_program_registered(kSeaFarVertexProgram)) return false;
         for (const SeaProgramPair& p : kSeaProgramPairs)
             for (uint32_t n : {p.vertex, p.pixel, p.far_pixel, p.far_dull, p.calm, p.unwaked})
                 if (n != 0 && !render_program_registered(n)) return false;
         return true;
     }},
    {"heads-up colouring program", [] { return render_program_registered(kHudPixelProgram); }},
    {"heat-shimmer and gathered vegetation programs", [] {
         return render_program_registered(kHeatShimmerVertexProgram) && render_program_registered(kHeatShimmerPixelProgram) &&
                render_program_registered(kVegetationGatheredVertexProgram);
     }},
    {"effect nodes' sprays", [] { return made_by(&EffectNodes::create_sprinkle); }},
    {"effect nodes' smoke columns", [] { return made_by(&EffectNodes::create_smoke); }},
    // situations: the file a flight ends with
    {"world situation files are read into", [] { return typeid(situation_world()) != typeid(SituationWorld); }},
    {"pilot's situation file", [] {
         TempFolder folder("quorlan_wiring_situation_");
         // A situation is written only with the scenery it comes back to.
         SceneProxy& hub = scene_proxy();
         const uint8_t loaded = hub.scenery_loaded;
         hub.scenery_loaded = 1;
         std::snprintf(hub.scenery_name, sizeof hub.scenery_name, "%s", "demo");
         (void)neighbours().pilot->save_situation("situation.txt", "x");
         hub.scenery_loaded = loaded;
         return std::filesystem::exists("situation.txt");
     }},
};

// Waiting for their subsystems (named in each group); none waits now.
const std::vector<Entry> kWaiting = {};

class WiringTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        app().log_path = nullptr;
        wire_program();
    }
    static void TearDownTestSuite() { stop_program(); }
};

// Each entry as its table names it: filled, waiting for its subsystem, or no window at all.
void expect_entry(const char* table, const char* name, const char* waits_for, bool filled) {
    if (!waits_for)
        EXPECT_TRUE(filled) << table << " " << name << " is not wired";
    else if (waits_for == kNoWindow)
        EXPECT_FALSE(filled) << table << " " << name << " has no window of its own, yet one is registered";
    else
        EXPECT_FALSE(filled) << table << " " << name << " is wired now: it no longer waits for " << waits_for;
}

TEST_F(WiringTest, EveryWindowIsFilledOrWaitsForItsSubsystem) {
    for (const Slot& s : kScreenCommands)
        expect_entry("screen command", s.name, s.waits_for, command_window(s.key) != nullptr);
    for (const Slot& s : kKeyWindows)
        expect_entry("key window", s.name, s.waits_for, gui_links().key_windows[s.key] != nullptr);
    for (const Slot& s : kDisplayWindows)
        expect_entry("display window", s.name, s.waits_for, display_window_procs().proc[s.key] != nullptr);
}

TEST_F(WiringTest, EveryNeighbourIsFilledOrWaitsForItsSubsystem) {
    for (const Member& m : kNeighbours) expect_entry("neighbour", m.name, m.waits_for, m.filled());
    for (const Factory& f : kFactories) expect_entry("neighbour factory", f.name, f.waits_for, f.filled());
}

TEST_F(WiringTest, EveryOtherPromisedLinkIsFilled) {
    for (const Entry& e : kFilled) EXPECT_TRUE(e.filled()) << e.name << " is not wired";
}

TEST_F(WiringTest, WaitingLinksAreListedUntilTheirSubsystemLands) {
    for (const Entry& e : kWaiting)
        EXPECT_FALSE(e.filled()) << e.name << " is wired now: move it to the filled list";
}

// Ctrl+H in a flight opens the heads-up window over it, and again hides it.
// Each subsystem's programs are all taken: a number two subsystems use is
// refused for the second, which then draws without its program.
TEST_F(WiringTest, NoTwoSubsystemsRegisterAProgramUnderOneNumber) {
    // Registering the same programs again is harmless; a clash is refused again.
    EXPECT_TRUE(register_node_programs());
    EXPECT_TRUE(register_terrain_programs());
    EXPECT_TRUE(register_sea_programs());
    EXPECT_TRUE(sky_register_programs());
    EXPECT_TRUE(register_cockpit_programs());
    EXPECT_TRUE(register_effect_programs());
}

TEST_F(WiringTest, CtrlHTogglesTheHeadsUpWindow) {
    Window window;
    ASSERT_TRUE(window.create(WindowBackend::null, "keys", 0, 0, 640, 480));
    ASSERT_TRUE(window.post_message(msg_keydown, vk_control, 0));
    for (WindowMessage m; window.peek_message(m);) {
    }
    GuiWindow& root = gui_root();
    root.kind = kGuiMenuBar;  // the root as it is in flight
    scene_key_command(scene(), &window, vk_h);
    GuiWindow* hud = root.gui_find_window(hud_overlay_window_proc);
    ASSERT_NE(hud, nullptr) << "Ctrl+H opened no window";
    EXPECT_TRUE(hud->open);
    EXPECT_TRUE(app().hud_visible);
    scene_key_command(scene(), &window, vk_h);
    EXPECT_FALSE(hud->open);
    EXPECT_FALSE(app().hud_visible);
    root.gui_close_window(hud_overlay_window_proc);
    root.kind = kGuiNewWindow;
}

// The in-flight menu's "Telescope" icon opens the telescope over the flight,
// and again hides it, returning the camera to its normal field of view.
TEST_F(WiringTest, FlightMenuTelescopeItemTogglesTheTelescope) {
    float fov = 0.2f, normal = 0.8f;
    SceneProxy& hub = scene_proxy();
    float* const saved_fov = hub.camera_fov;
    float* const saved_normal = hub.camera_normal_fov;
    hub.camera_fov = &fov, hub.camera_normal_fov = &normal;
    GuiWindow& root = gui_root();
    root.gui_set_root_screen(flight_menu_window_proc);
    const GuiControl* strip = root.gui_find_control(kGuiPicture);
    ASSERT_NE(strip, nullptr);
    const auto press_item = [&](int item) {
        const float w = overlay().gui_scale_x;  // eight icons across the bar
        root.mouse_x = -w + (item + 0.5f) * w / 4;
        root.pressed_control = root.gui_control_index(strip);
        root.gui_send(kGuiPress);
    };
    press_item(5);
    GuiWindow* telescope = root.gui_find_window(telescope_window_proc);
    ASSERT_NE(telescope, nullptr) << "the Telescope icon opened no window";
    EXPECT_TRUE(telescope->open);
    press_item(5);
    EXPECT_FALSE(telescope->open);
    EXPECT_EQ(fov, normal);
    root.gui_close_window(telescope_window_proc);
    gui_root_init();
    hub.camera_fov = saved_fov, hub.camera_normal_fov = saved_normal;
}

// The scene builds its neighbours once, when it is first used: a factory set
// after that is never called, and the scene keeps the do-nothing object.
TEST_F(WiringTest, TheSceneIsBuiltByTheWiredFactories) {
    const Scene& s = scene();
    const struct {
        const char* name;
        bool built;
    } built[] = {
        {"sky", typeid(*s.sky) != typeid(Sky)},
        {"sea", typeid(*s.sea) != typeid(Sea)},
        {"land", typeid(*s.land) != typeid(Land)},
        {"earth globe", typeid(*s.earth_globe) != typeid(EarthGlobe)},
        {"panel", typeid(*s.panel) != typeid(Panel)},
        {"toolkit", typeid(*s.gui) != typeid(Gui)},
        {"music", typeid(*s.music) != typeid(Music)},
    };
    for (const auto& b : built) EXPECT_TRUE(b.built) << "the scene's " << b.name << " is the do-nothing object";
}

// A wrecked player's vehicle asks the program's own toolkit for the crash window.
TEST_F(WiringTest, VehicleScreenCommandReachesTheToolkit) {
    overlay().pending_screen_command = 0;
    hub_vehicle_world().request_screen_command(kScreenCommandCrash);
    EXPECT_EQ(overlay().pending_screen_command, kScreenCommandCrash);
    overlay().pending_screen_command = 0;
}

// A situation's scenery loads as the land's own choice of scenery does: on the
// loading thread behind the loading screen, and the reader goes on only once it is in.
TEST_F(WiringTest, ASituationsSceneryLoadsOnTheLoadingThread) {
    struct RecordingLand : Land {
        void land_load_scenery(const char* name) override {
            loaded.push_back(name);
            thread = std::this_thread::get_id();
        }
        std::vector<std::string> loaded;
        std::thread::id thread;
    } land;
    struct CountingScreen : LoadingScreen {
        void loading_begin() override { ++begun; }
        void loading_end() override { ++ended; }
        int begun = 0, ended = 0;
    } screen;
    Neighbours& n = neighbours();
    Land* const kept_land = n.land;
    LoadingScreen* const kept_screen = n.loading_screen;
    n.land = &land;
    n.loading_screen = &screen;
    situation_world().situation_load_scenery("islands");
    situation_world().situation_load_scenery("../islands");  // not a folder name: refused
    n.land = kept_land;
    n.loading_screen = kept_screen;
    EXPECT_EQ(land.loaded, (std::vector<std::string>{"islands"}));
    EXPECT_NE(land.thread, std::this_thread::get_id()) << "loaded on the caller's thread";
    EXPECT_EQ(screen.begun, 1);
    EXPECT_EQ(screen.ended, 1);
}

// The simulation options of lumo.ini, read as the program reads them, reach
// the physics settings of every vehicle's world.
TEST_F(WiringTest, SettingsFileReachesTheVehiclesPhysics) {
    TempFolder folder("quorlan_wiring_");
    std::FILE* f = std::fopen("lumo.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("3\t[step_time]\n0\t[use_dampening]\n1\t[check_collision]\n0\t[check_interface]\n1\t[real_effects]\n", f);
    std::fclose(f);
    scene().read_settings();
    hub_world_begin_frame();
    const PhysicsSettings& s = hub_vehicle_world().settings;
    EXPECT_EQ(s.step_time_ms, 3);
    EXPECT_FALSE(s.use_dampening);
    EXPECT_TRUE(s.check_collision);
    EXPECT_FALSE(s.check_interface);
    EXPECT_TRUE(s.real_effects);

    f = std::fopen("lumo.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("12\t[step_time]\n1\t[use_dampening]\n0\t[check_collision]\n1\t[check_interface]\n0\t[real_effects]\n", f);
    std::fclose(f);
    scene().read_settings();
    hub_world_begin_frame();
    EXPECT_EQ(s.step_time_ms, 12);
    EXPECT_TRUE(s.use_dampening);
    EXPECT_FALSE(s.check_collision);
    EXPECT_TRUE(s.check_interface);
    EXPECT_FALSE(s.real_effects);
}

// What the windows, the instruments and the editors keep for a run goes with
// the program's stop: the next start asks the older sceneries' questions
// again, holds nothing still and shows the choices at their defaults.
TEST(ProgramStop, TheNextStartKeepsNothingOfTheWindowsOrTheEditors) {
    app().log_path = nullptr;
    wire_program();
    EXPECT_FALSE(scenery_editor().editor_ask_import_scenery("old", 0));
    EditorRun& before = editor_run();
    ASSERT_EQ(before.import_questions.waiting.size(), 1u);
    before.tool_tips_shown = false, before.common_dialogs = true, before.objects_above_water = false;
    before.holding_pages = 1;
    window_choices().mfd_radar.zoom = 3, window_choices().mfd_radar.page = 1;
    gps_global().trip = 1000, marine_radar().range_index = 7;
    stop_program();

    // The next run's, as the next start finds it.
    const EditorRun& run = editor_run();
    EXPECT_TRUE(run.import_questions.waiting.empty());
    EXPECT_TRUE(run.import_questions.asked.empty());
    EXPECT_TRUE(run.tool_tips_shown);
    EXPECT_FALSE(run.common_dialogs);
    EXPECT_TRUE(run.objects_above_water);
    EXPECT_EQ(run.holding_pages, 0);
    EXPECT_EQ(window_choices().mfd_radar.zoom, 0);
    EXPECT_EQ(window_choices().mfd_radar.page, 0);
    EXPECT_EQ(gps_global().trip, 0);
    EXPECT_EQ(marine_radar().range_index, 4);
}

}  // namespace
