/*
 * Starts and stops the real program inside a test process and drives its screens the way a player
 * would. Each start first records itself and its folder, then picks the window and render
 * backends, makes the window, wires the program and starts the scene; that record lets the stop
 * run when the test's folder is left or at the test's end, whichever comes first. A shared start
 * raises a flag that holds off these stops until the suite ends. On top sit helpers that write
 * worlds, start flights through the Free Flight window, step time evenly and open menus.
 */
#include "headless_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app/scene.h"
#include "app/faces/land.h"
#include "app/loading_threads.h"
#include "app/neighbours.h"
#include "app/scene_proxy.h"
#include "demo_world_copy.h"
#include "platform/clock.h"
#include "platform/platform_log.h"
#include "scene/gui/gui.h"
#include "screens/free_flight_local.h"
#include "screens/screens.h"
#include "screens/window_fixture.h"
#include "program/wiring.h"
#include "support/gl_device_fixture.h"
#include "support/temp_folder.h"
#include "vehicle/vehicle_local.h"

// Heights fall from 300 m at row 32, column 32 by 15 m per cell: 10 cells out gives 150 m, and
// from 20 cells on it is sea at -5 m. The same -5 and 300 stand in the header as minimum and
// maximum, so a change to the slope must keep them in step.
void write_island() {
    const int side = 64;
    // Degrees covered by the grid, at 111120 m to a degree: 6400 m is about 0.0576.
    const float span = side * 100.0f / 111120.0f;
    char header[1024];
    std::snprintf(header, sizeof header,
                  "file_title             = isle\ndata_format            = int16\nmap_projection         = Lat/Lon\n"
                  "left_map_x             = 7.0\nlower_map_y            = 45.0\nright_map_x            = %f\n"
                  "upper_map_y            = %f\nnumber_of_rows         = %d\nnumber_of_columns      = %d\n"
                  "elev_m_unit            = meters\nelev_m_minimum         = -5\nelev_m_maximum         = 300\n"
                  "elev_m_missing_flag    = -9999\n",
                  7.0 + span, 45.0 + span, side, side);
    write_text("scenery/isle/isle.hdr", header);
    std::string grid;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            const float d = std::hypot(float(r - side / 2), float(c - side / 2));
            const int16_t h = int16_t(d < 20 ? 300 - 15 * d : -5);
            // Low byte first, whatever the machine's own order: -5 is 0xFFFB and is written as FB
            // FF.
            grid += char(uint16_t(h) & 0xFF);
            grid += char(uint16_t(h) >> 8);
        }
    write_text("scenery/isle/isle.bin", grid);
    write_text("scenery/isle/scenery.txt", "2 320\n-9000 2 0 100 1 sand.jpg\n2 9000 0 100 1 grass.jpg\n\n0\n");
}

namespace {

// The program a test started, and the folder it was current in; a suite's
// shared program, and the folder it keeps until the suite ends.
bool g_started = false;
// While set, stop_started_program does nothing, so the shared program outlives each test's end.
bool g_shared = false;
// Owned here; freed by stop_shared_program once the program in it has stopped.
TempFolder* g_shared_folder = nullptr;
std::filesystem::path g_started_in;

// At exit no folder stops the program: a test that leaves the process without
// the shutdown checks that the scene's own destructor still ends it cleanly.
void forget_folders() { temp_folder_leaving = nullptr; }

// Called before any start-up step that can fail, so a program that got only halfway is stopped as
// well. The current folder must already be the test's own, since it is the one remembered.
void note_start() {
    std::error_code ec;
    // Registered after the test's folder was made, so run before it is removed at exit.
    std::atexit(forget_folders);
    g_started = true;
    g_started_in = std::filesystem::current_path(ec);
}

// Can be called repeatedly: the flag drops before the stop, so when leaving the folder has already
// stopped the program, the call at the test's end returns at once.
void stop_started_program() {
    if (!g_started || g_shared) return;
    g_started = false;
    stop_program();
}

// A test's private folder is left with the program stopped in it first.
void stop_before_leaving(const std::filesystem::path& folder) {
    std::error_code ec;
    // Leaving some other folder stops nothing. With the error code, a path that cannot be compared
    // counts as different instead of throwing.
    if (g_started && std::filesystem::equivalent(folder, g_started_in, ec)) stop_started_program();
}

// Every test ends with the program it started stopped, so that the next one
// in the same process starts it afresh.
class StopAtTestEnd final : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo&) override { stop_started_program(); }
};

// Initialised for its side effects, which hook both stops in without any test having to ask. The
// listener is handed over to GoogleTest, which deletes it.
[[maybe_unused]] const bool g_stop_registered = [] {
    temp_folder_leaving = stop_before_leaving;
    testing::UnitTest::GetInstance()->listeners().Append(new StopAtTestEnd);
    return true;
}();

}  // namespace

// Has no effect on a suite's shared program, which only stop_shared_program ends.
void stop_test_program() { stop_started_program(); }

bool start_headless_program() {
    note_start();
    App& a = app();
    a.log_path = nullptr;
    a.window_backend = WindowBackend::null;
    a.render_backend = RenderBackendKind::null;
    set_platform_log_sink(log_platform_line);
    prefetch_startup_pictures();
    // The backends must be chosen before this call, and the wiring must be done before the scene
    // starts.
    if (!a.create_main_window()) return false;
    wire_program();
    return scene().scene_startup();
}

bool open_gl_program_window(int width, int height) {
    keep_sdl_video_loaded();
    note_start();
    App& a = app();
    a.log_path = nullptr;
    a.window_backend = WindowBackend::sdl;
    a.render_backend = RenderBackendKind::gl;
    if (!a.create_main_window()) return false;
    a.main_window.set_placement(0, 0, width, height);
    wire_program();
    return true;
}

// An earlier shared program is stopped first, so its folder is not lost when the pointer is
// replaced. After a false return stop_shared_program is still needed to remove the new folder.
bool start_shared_gl_program(const char* folder_prefix, int width, int height) {
    stop_shared_program();
    g_shared_folder = new TempFolder(folder_prefix);
    if (!copy_demo_world(".")) return false;
    // Set before the start, so that even a start that fails stays in place until the suite stops
    // it.
    g_shared = true;
    return start_gl_program(width, height);
}

void stop_shared_program() {
    // Cleared first, or the stop below would be refused and the folder deleted under a running
    // program.
    g_shared = false;
    stop_started_program();
    delete g_shared_folder;
    g_shared_folder = nullptr;
}

bool start_gl_program(int width, int height) {
    // As the program starts: its pictures decode while the window and the device are made.
    prefetch_startup_pictures();
    return open_gl_program_window(width, height) && scene().scene_startup();
}

namespace {

// The Scenery, Runway and Vehicle lists of the Free Flight window, by the top-left corner of their areas.
constexpr float kSceneryList[2] = {-1.15f, 0.35f};
constexpr float kRunwayList[2] = {-0.65f, 0.35f};
constexpr float kVehicleList[2] = {-0.65f, 1.02f};

// Index of the first item whose text matches exactly, or -1.
int list_index(GuiWindow& list, const char* text) {
    for (int i = 0; i < list.gui_list_count(); ++i)
        if (item(list, i) == text) return i;
    return -1;
}

}  // namespace

bool start_demo_world_headless() {
    if (!copy_demo_world(".")) {
        ADD_FAILURE() << "the demo world could not be written";
        return false;
    }
    if (!start_headless_program()) {
        ADD_FAILURE() << "the program did not start";
        return false;
    }
    // Nothing is seen on the null device: the vehicle's shadow map, cleared each frame, only costs time.
    app().use_vhc_shaders = 0;
    scene().scene_frame_move();
    return true;
}

VehicleObject* start_demo_flight(const char* vehicle, const char* runway) {
    if (!start_demo_world_headless() || !start_free_flight_in_window(vehicle, runway, "demo")) return nullptr;
    auto* v = static_cast<VehicleObject*>(scene().current_vehicle);
    if (!v) ADD_FAILURE() << "no vehicle flown";
    return v;
}

// The air is stilled after the flight has begun, so the start itself still runs in the program's
// own weather.
VehicleObject* start_demo_flight_in_still_air(const char* vehicle, const char* runway) {
    VehicleObject* v = start_demo_flight(vehicle, runway);
    if (!v) return nullptr;
    SceneProxy& p = scene_proxy();
    p.scene_proxy_set_wind(0.0f, kPi);
    p.thermal_num = 0;
    app().use_forecast = 0;
    return v;
}

bool start_free_flight_in_window(const char* vehicle, const char* runway, const char* scenery) {
    if (!app().front_end) {
        ADD_FAILURE() << "not on the title screen";
        return false;
    }
    GuiWindow& root = gui_root();
    root.gui_open_window(free_flight_window_proc);
    GuiWindow* w = root.gui_find_window(free_flight_window_proc);
    GuiWindow* vehicles = w ? list_at(*w, kVehicleList[0], kVehicleList[1]) : nullptr;
    GuiWindow* runways = w ? list_at(*w, kRunwayList[0], kRunwayList[1]) : nullptr;
    GuiWindow* sceneries = w ? list_at(*w, kSceneryList[0], kSceneryList[1]) : nullptr;
    if (!vehicles || !runways || !sceneries) {
        ADD_FAILURE() << "no Free Flight window with its lists";
        return false;
    }
    // The scenery first: choosing one empties the runway list, which the side fills.
    if (scenery) {
        const int i = list_index(*sceneries, scenery);
        if (i < 0) {
            ADD_FAILURE() << "no scenery " << scenery << " in the list";
            return false;
        }
        select_item(*w, sceneries, i);
    }
    // The vehicle's side: the list that names it.
    int index = -1;
    // The vehicle list is read again after each side is turned on, so the index found belongs to
    // the side left on. A name in both lists is taken from Allied; a missing toggle ends the
    // search as not found.
    for (const char* side : {"Allied", "Axis"}) {
        GuiControl* toggle = control_with_text(*w, side);
        if (!toggle) break;
        if (!toggle->on) press(*w, toggle);
        index = list_index(*vehicles, vehicle);
        if (index >= 0) break;
    }
    if (index < 0) {
        ADD_FAILURE() << vehicle << " is in neither side's list";
        return false;
    }
    // Looked up only now because the runways depend on the side. A null runway takes index 0 even
    // from an empty list, which the has_choice check below then catches.
    const int runway_index = runway ? list_index(*runways, runway) : 0;
    if (runway_index < 0) {
        ADD_FAILURE() << "no runway " << runway << " in the list of " << vehicle << "'s side";
        return false;
    }
    select_item(*w, runways, runway_index);
    if (!free_flight_state(*w) || !free_flight_state(*w)->has_choice) {
        ADD_FAILURE() << "no runway chosen";
        return false;
    }
    select_item(*w, vehicles, index);
    press(*w, control_with_text(*w, "Start Single Player >>"));
    // Both must hold: the title screen gone and a vehicle loaded.
    if (app().front_end || !scene().current_vehicle) {
        ADD_FAILURE() << vehicle << " did not start a flight";
        return false;
    }
    return true;
}

namespace {

// Shared by all clocks, because the tick source is a plain function with no object behind it. Two
// FixedStepClocks must therefore not overlap: the first destroyed takes the source away from both.
std::atomic<uint32_t> g_fixed_ticks{0};
uint32_t fixed_ticks() { return g_fixed_ticks; }

}  // namespace

FixedStepClock::FixedStepClock() {
    // Taken from the running count before the source is switched, so time goes on without a jump.
    g_fixed_ticks = tick_count();
    set_tick_source(fixed_ticks);
}

FixedStepClock::~FixedStepClock() { set_tick_source(nullptr); }

void FixedStepClock::frame(float step) {
    SceneProxy& p = scene_proxy();
    // Rounded to the nearest millisecond: 0.02 s gives 20, 0.0166 s gives 17, while frame_time
    // below keeps the exact step.
    const uint32_t ms = uint32_t(step * 1000 + 0.5f);
    // Every frame one step long whatever the machine's load: the clock moves a step a frame.
    g_fixed_ticks += ms;
    // Puts the last frame exactly one step back, however many ticks passed between calls.
    p.last_tick = g_fixed_ticks - ms;
    p.frame_time = step;
    scene().scene_frame_move();
}

std::string shot_file(const char* folder, const std::string& file) {
    const char* env = std::getenv("QUORLAN_SHOTS");
    // A variable that is set but empty counts as unset.
    const std::string chosen = env && env[0] ? env : folder;
    std::error_code ec;
    std::filesystem::create_directories(chosen, ec);
    return chosen + "/" + file;
}

void run_frames(int n) {
    Scene& s = scene();
    for (int i = 0; i < n; ++i) {
        s.scene_frame_move();
        s.scene_render();
    }
}

GuiWindow* shown_window(GuiWindowProc proc) {
    GuiWindow* w = gui_root().gui_find_window(proc);
    // Done even for a window found closed, for which the result is still null.
    if (w) w->alpha = 255, w->fade_in = 0;
    return w && w->open ? w : nullptr;
}

bool fly_over_first_scenery(float height, float heading) {
    const char* name = nullptr;
    float west = 0, south = 0, east = 0, north = 0;
    // With no first entry it returns before anything is changed.
    if (!neighbours().land->land_scenery_entry(0, name, west, south, east, north)) return false;
    scene_proxy_start_free_flight(scene(), (west + east) / 2, (south + north) / 2, height, heading, "");
    app().front_end = 0;
    return true;
}

// Drop-downs are children of the bar numbered by menu entry, not by control: if control 1 is a
// label and controls 2 and 3 are menu entries, the title on control 3 opens child 2. Controls and
// children count from 1.
void choose_menu_entry(GuiWindow& bar, const char* title, const char* entry) {
    int32_t menu = 0;
    for (int32_t i = 1; i <= bar.control_count; ++i) {
        const GuiControl* c = bar.gui_control_at(i);
        if (c->kind != kGuiMenuEntry) continue;
        ++menu;
        if (c->text && std::string(c->text) == title) break;
    }
    GuiWindow* drop_down = bar.gui_child_at(menu);
    ASSERT_NE(drop_down, nullptr) << "no menu " << title;
    for (int32_t i = 1; i <= drop_down->control_count; ++i) {
        const GuiControl* c = drop_down->gui_control_at(i);
        if (c->kind == kGuiMenuEntry && c->text && std::string(c->text) == entry) {
            // Set before the message, which does not itself say which entry is meant.
            drop_down->pressed_control = i;
            drop_down->gui_send(kGuiActivate);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << entry;
}

GuiWindow* open_design_window(const char* entry, GuiWindowProc proc) {
    GuiWindow& root = gui_root();
    // The root is held by reference, so the menu bar that F11 brings up is the one searched below.
    if (root.procedure != main_menu_window_proc) {
        scene().scene_frame_move();
        gui_on_key(msg_keydown, vk_f11);
    }
    choose_menu_entry(root, "Design", entry);
    GuiWindow* w = root.gui_find_window(proc);
    return w && w->open ? w : nullptr;
}
