#include "program/wiring.h"
#include "program/network_world.h"

#include "app/app.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/run.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_music.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_pictures.h"
#include "app/scene_services.h"
#include "app/vehicle_table.h"
#include "cockpit/cockpit.h"
#include "editors/editors.h"
#include "environment/environment.h"
#include "network/network.h"
#include "objects/objects.h"
#include "platform/window.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/gui/loading_screen.h"
#include "scene/mesh_node_pass.h"
#include "scene/gui/overlay.h"
#include "scene/scene_node_services.h"
#include "screens/screens.h"
#include "screens/situation_world.h"
#include "terrain/terrain.h"
#include "vehicle/vehicle.h"

namespace {

// The pilot as the front end keeps it: kills, score, logbook and the
// situation file a flight ends with.
class FrontEndPilot final : public Pilot {
public:
    void add_pilot_kills(int32_t delta) override { pilot_record_add_kills(delta); }
    void add_pilot_score(int32_t delta) override { pilot_record_add_score(delta); }
    void append_logbook(const char* vehicle_name) override { (void)pilot_record_append_logbook(vehicle_name); }
    bool save_situation(const char* path, const char* description) override {
        return situation_save(path, description);
    }
};

// The world situation files are read into: the running scene's table,
// flocks, scenery and camera.
class SceneSituationWorld final : public SituationWorld {
public:
    void situation_clear() override {
        scene_remove_all_vehicles(scene());
        scene_remove_all_animal_flocks(scene());
    }
    // On the loading thread, as the land's own choice of scenery: the loading screen
    // shows its progress, and the reader goes on once the scenery is in.
    void situation_load_scenery(const char* name) override { load_scenery_threaded(name); }
    void situation_add_flock(const char* kind) override { scene_add_animal_flock(scene(), kind); }
    Vehicle* situation_add_vehicle(const char* text) override {
        Scene& s = scene();
        return scene_add_vehicle(s, text) ? s.vehicles[s.vehicle_count - 1] : nullptr;
    }
    void situation_seat_player(Vehicle& vehicle, int view) override {
        Scene& s = scene();
        // Every vehicle loads with its computer pilot on; the player's is in the
        // player's hands, as in Free Flight (a script it follows takes it back).
        vehicle.vehicle_set_computer_pilot(false);
        for (int i = 0; i < s.vehicle_count; ++i)
            if (s.vehicles[i] == &vehicle) scene_set_current_vehicle(s, i, view);
    }
    void situation_set_look(float pitch, float yaw) override {
        Scene& s = scene();
        s.look_pitch = s.view_control.look_pitch = pitch;
        s.look_yaw = s.view_control.look_yaw = yaw;
    }
};

// The subsystems the program contains, as the scene builds them and the
// vehicle table makes its vehicles. One not made here is its do-nothing
// object and waits for its subsystem.
class ProgramFactories final : public NeighbourFactories {
public:
    Sky* sky_construct() const override { return sky_object_construct(); }
    Sea* sea_construct() const override { return sea_object_construct(); }
    Land* land_construct() const override { return ::land_construct(); }
    EarthGlobe* earth_globe_construct() const override { return ::earth_globe_construct(); }
    Panel* panel_construct() const override { return cockpit_panel_construct(); }
    Gui* gui_construct() const override { return ::gui_construct(); }
    Music* music_construct() const override { return scene_music_construct(); }
    NetSession* net_construct() const override { return network_session_construct(program_net_world()); }
    Vehicle* vehicle_construct() const override { return vehicle_construct_object(); }
    Weapon* weapon_construct() const override { return weapon_mount_construct(); }
    InstrumentPlugin* instrument_plugin_construct() const override { return cockpit_instrument_plugin_construct(); }
};

// The world's neighbours: the factories the scene builds its own with, and
// the subsystems' objects it reaches as they are (the vehicles begin each
// frame through theirs, the flock table makes its flocks through the animals').
void wire_neighbour_factories() {
    static const ProgramFactories factories;
    set_neighbour_factories(&factories);
    neighbours().scenery_nodes = &object_nodes();
    neighbours().effect_nodes = &vehicle_effect_nodes();
    neighbours().ground_weapons = &object_ground_weapons();
    neighbours().scene_nodes = &scene_node_services();
    neighbours().vehicles = &hub_vehicles();
    neighbours().fauna = &animal_fauna();
    neighbours().loading_screen = &overlay_loading_screen();
    neighbours().editor = &scenery_editor();  // the land and the vehicle index convert older content through it
}

// The title screen; while it runs, the older sceneries the land's scan found
// are offered for import, one question at a time, and then the older vehicles
// converted at start-up are told, one box each.
int32_t title_screen_asking_imports(GuiWindow& window, int32_t message) {
    const int32_t result = title_screen_window_proc(window, message);
    if (message == kGuiUpdate) {
        ask_scenery_import_questions(window);
        tell_converted_vehicles(window);
    }
    return result;
}

// The root screens and the toolkit's own dialogs: the title screen in the
// front end, the menu bar in flight, the quit window Escape opens with no
// dialog left, and the message box every window asks its questions with.
void wire_toolkit_windows() {
    GuiLinks& links = gui_links();
    links.title_screen = title_screen_asking_imports;
    links.flight_menu = flight_menu_window_proc;
    links.main_menu = main_menu_window_proc;  // F11 in flight
    links.quit = quit_window_proc;
    links.message_box = message_box_window_proc;
}

// The windows the screen commands open: menus, tabs and buttons ask for them
// by number, and a wrecked player's vehicle for the crash window. A command
// not registered here opens nothing until its window is built.
void wire_screen_command_windows() {
    GuiWindowProc* screen = gui_links().screen;
    screen[kScreenCommandKeysHelp] = keys_help_window_proc;
    screen[kScreenCommandAbout] = about_window_proc;
    screen[kScreenCommandFreeFlight] = free_flight_window_proc;
    screen[kScreenCommandWeatherTime] = weather_time_window_proc;
    screen[kScreenCommandDateTime] = date_time_window_proc;
    screen[kScreenCommandAdvancedWeather] = advanced_weather_window_proc;
    screen[kScreenCommandForecastWeather] = forecast_weather_window_proc;
    screen[kScreenCommandVideoProperties] = video_properties_window_proc;
    screen[kScreenCommandSoundProperties] = sound_properties_window_proc;
    screen[kScreenCommandJoystickAxes] = joystick_axes_window_proc;
    screen[kScreenCommandJoystickButtons] = joystick_buttons_window_proc;
    screen[kScreenCommandWaterSettings] = water_settings_window_proc;
    screen[kScreenCommandLandSettings] = land_settings_window_proc;
    screen[kScreenCommandAtmosphereSettings] = atmosphere_settings_window_proc;
    screen[kScreenCommandCrash] = crash_window_proc;
    screen[kScreenCommandSelectVehicle] = select_vehicle_window_proc;
    screen[kScreenCommandManageVehicles] = manage_vehicles_window_proc;
    screen[kScreenCommandVehicleOptions] = vehicle_options_window_proc;
    screen[kScreenCommandVehicleViews] = vehicle_views_window_proc;
    screen[kScreenCommandAdjustVehicles] = adjust_vehicles_window_proc;
    screen[kScreenCommandInstantReplay] = instant_replay_window_proc;
    screen[kScreenCommandScriptManager] = script_manager_window_proc;
    screen[kScreenCommandChat] = chat_input_window_proc;
    screen[kScreenCommandVehicleProperties] = vehicle_properties_window_proc;
    screen[kScreenCommandVehicleElements] = vehicle_elements_window_proc;
    screen[kScreenCommandVehicleComponents] = vehicle_components_window_proc;
    screen[kScreenCommandNewVehicle] = new_vehicle_window_proc;
    // The scenery editor's windows: the Design menu opens the first, and each
    // reaches the others by the buttons along its bottom.
    screen[kScreenCommandObjectsDesign] = objects_design_window_proc;
    screen[kScreenCommandObjectsManagement] = objects_management_window_proc;
    screen[kScreenCommandSceneryFiles] = scenery_files_window_proc;
}

// The windows the command keys and joystick buttons toggle over the flight.
void wire_key_windows() {
    GuiLinks& links = gui_links();
    links.key_window(KeyWindow::hud_overlay) = hud_overlay_window_proc;  // Ctrl+H
    links.key_window(KeyWindow::keys_help) = keys_help_window_proc;
    links.key_window(KeyWindow::weather_time) = weather_time_window_proc;  // W
    links.key_window(KeyWindow::date_time) = date_time_window_proc;
    links.key_window(KeyWindow::advanced_weather) = advanced_weather_window_proc;
    links.key_window(KeyWindow::load_situation) = load_situation_window_proc;  // Ctrl+L
    links.key_window(KeyWindow::save_situation) = save_situation_window_proc;  // Ctrl+S
    links.key_window(KeyWindow::instant_replay) = instant_replay_window_proc;  // F8
    links.key_window(KeyWindow::script_manager) = script_manager_window_proc;  // Shift+F8
    links.key_window(KeyWindow::telescope) = telescope_window_proc;  // TELESCOPE and the in-flight menu
    links.key_window(KeyWindow::select_vehicle) = select_vehicle_window_proc;  // V
    links.key_window(KeyWindow::manage_vehicles) = manage_vehicles_window_proc;
    links.key_window(KeyWindow::vehicle_options) = vehicle_options_window_proc;
    links.key_window(KeyWindow::damage_tester) = damage_tester_window_proc;  // D
    links.key_window(KeyWindow::map) = map_window_proc;  // M, MAP and the in-flight menu
    links.key_window(KeyWindow::marine_autopilot) = marine_autopilot_window_proc;  // the vehicle's autopilot key
    links.key_window(KeyWindow::aviation_autopilot) = aviation_autopilot_window_proc;
    links.key_window(KeyWindow::panel_selection) = panel_selection_window_proc;  // Ctrl+P
}

// The windows a cockpit panel's display instruments open on the panel.
void wire_display_windows() {
    DisplayWindowProcs& procs = display_window_procs();
    procs[DisplayKind::hud] = hud_overlay_window_proc;
    procs[DisplayKind::gps] = gps_window_proc;
    procs[DisplayKind::marine_radar] = marine_radar_window_proc;
    procs[DisplayKind::echo_sounder] = echo_sounder_window_proc;
    procs[DisplayKind::plugin] = instrument_window_proc;
    procs[DisplayKind::map] = map_window_proc;
    procs[DisplayKind::marine_autopilot] = marine_autopilot_window_proc;
    procs[DisplayKind::aviation_autopilot] = aviation_autopilot_window_proc;
    procs[DisplayKind::nav_settings] = nav_settings_window_proc;
    procs[DisplayKind::mfd_radar] = mfd_radar_window_proc;
}

// The windows of the cockpit and the scenery editor that the main menu bar
// opens: the panels' display windows as the panels have them.
void wire_main_menu_windows() {
    MainMenuWindows& bar = main_menu_windows();
    const DisplayWindowProcs& displays = display_window_procs();
    bar.gps = displays[DisplayKind::gps];
    bar.echo_sounder = displays[DisplayKind::echo_sounder];
    bar.marine_radar = displays[DisplayKind::marine_radar];
    bar.mfd_radar = displays[DisplayKind::mfd_radar];
    bar.texture_design = texture_design_window_proc;
    bar.vegetation_design = vegetation_design_window_proc;
}

// What the front end keeps between flights: the pilot record with its
// logbook and counters, and the world situation files are read into.
void wire_front_end() {
    pilot_record_init();
    neighbours().pilot = &current_run().part<FrontEndPilot>();
    set_situation_world(&current_run().part<SceneSituationWorld>());
}

// The in-flight layers of the GUI pass, in the order they draw: the cockpit's
// gauges and HUD status line, then the screens' status line and message log
// over them.
void wire_flight_layers() {
    (void)add_flight_hud_layer(&current_run().part<CockpitFlightHud>());
    (void)add_flight_hud_layer(&status_line_layer());
}

}  // namespace

void prefetch_startup_pictures() {
    // In the order the start-up reaches them: the title screen's first, the
    // shared textures' after it.
    loading_screen_prefetch_picture();
    title_screen_prefetch_pictures();
    scene_proxy_prefetch_pictures();
}

void wire_program() {
    // The run this wiring fills; the application may have come first, to open the window.
    (void)current_run();
    // The factories first: the scene builds its neighbours when it is first used.
    wire_neighbour_factories();
    // Every window, keyed by what opens it: the toolkit itself, a screen
    // command, a key or a panel's display instrument.
    wire_toolkit_windows();
    wire_screen_command_windows();
    wire_key_windows();
    wire_display_windows();
    wire_main_menu_windows();
    wire_front_end();
    wire_flight_layers();
    // The model render paths', the terrain's, the sea's, the sky's, the heads-up and the heat-shimmer programs, before the device
    // that builds them is made (a refused one is named in the log and its paths draw with the fixed function).
    (void)register_node_programs();
    (void)register_terrain_programs();
    (void)register_sea_programs();
    (void)sky_register_programs();
    (void)register_cockpit_programs();
    (void)register_effect_programs();
    // The scene last, with the factories above: a run destroys its parts the
    // last made first, so the scene goes before everything its shutdown reaches.
    (void)scene();
}

void stop_program() {
    if (!run_exists()) return;
    // The scene first, as the program leaves: it saves what the user owns and
    // releases everything with the device last.
    scene().scene_shutdown();
    // The device is gone: the windows' pictures went with it.
    overlay().device = nullptr;
    gui_root_destroy();
    app().main_window.destroy();
    // Everything else this run held goes with it, so that nothing of it
    // reaches the next run's windows or neighbours.
    end_run();
}
