#include "program/wiring.h"

#include "app/neighbours.h"
#include "app/scene.h"
#include "app/scene_forwarding.h"
#include "app/scene_music.h"
#include "app/scene_services.h"
#include "cockpit/cockpit.h"
#include "environment/environment.h"
#include "objects/objects.h"
#include "platform/window.h"
#include "scene/gui/flight_hud.h"
#include "scene/gui/gui.h"
#include "scene/gui/loading_screen.h"
#include "scene/mesh_node_pass.h"
#include "scene/gui/overlay.h"
#include "scene/scene_node_services.h"
#include "screens/screens.h"
#include "terrain/terrain.h"
#include "vehicle/vehicle.h"

namespace {

// The pilot as the front end keeps it: kills, score and logbook.
class FrontEndPilot final : public Pilot {
public:
    void add_pilot_kills(int32_t delta) override { pilot_record_add_kills(delta); }
    void add_pilot_score(int32_t delta) override { pilot_record_add_score(delta); }
    void append_logbook(const char* vehicle_name) override { (void)pilot_record_append_logbook(vehicle_name); }
};

// The world's neighbours the scene builds. One without a factory yet is
// its do-nothing object: the network session waits for its subsystem.
void wire_neighbour_factories() {
    NeighbourFactories& f = neighbour_factories();
    f.gui_construct = gui_construct;
    f.music_construct = scene_music_construct;
    f.land_construct = land_construct;
    f.earth_globe_construct = earth_globe_construct;
    f.panel_construct = cockpit_panel_construct;
    f.sky_construct = sky_object_construct;
    f.vehicle_construct = vehicle_construct_object;
    neighbours().scenery_nodes = &object_nodes();
    neighbours().effect_nodes = &vehicle_effect_nodes();
    neighbours().scene_nodes = &scene_node_services();
    f.sea_construct = sea_object_construct;
    neighbours().loading_screen = &overlay_loading_screen();
}

// The in-flight layer of the GUI pass: the cockpit's HUD, then the screens' status line.
class ProgramFlightHud final : public CockpitFlightHud {
public:
    void status_line_draw(GuiWindow& root) override { ::status_line_draw(root); }
};

// The front end's windows, the pilot record's logbook and counters, and the
// in-flight layer of the GUI pass.
void wire_screens() {
    screens_install();
    static ProgramFlightHud hud;
    set_flight_hud(&hud);
    static FrontEndPilot pilot;
    neighbours().pilot = &pilot;
    gui_links().key_windows[static_cast<int>(KeyWindow::keys_help)] = keys_help_window_proc;
}

}  // namespace

void wire_program() {
    // The factories first: the scene builds its neighbours when it is first used.
    wire_neighbour_factories();
    (void)scene();  // built now, with the factories above
    wire_screens();
    cockpit_install();
    // The model render paths', the terrain's, the sea's and the sky's programs, before the device that builds
    // them is made (a refused one is named in the log and its paths draw with the fixed function).
    (void)register_node_programs();
    (void)register_terrain_programs();
    (void)register_sea_programs();
    (void)sky_register_programs();
}
