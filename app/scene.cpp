#include "app/scene.h"

#include "app/app.h"
#include "app/input_devices.h"
#include "app/main_loop.h"
#include "app/run.h"
#include "app/settings_file.h"
#include "app/effects.h"
#include "app/scene_proxy.h"
#include "app/scene_proxy_resources.h"
#include "app/scene_services.h"
#include "app/sound_system.h"
#include "app/speech_voice.h"
#include "app/vehicle_index.h"
#include "app/vehicle_table.h"
#include "app/world_air.h"

namespace {
struct ActiveScene {
    Scene* scene = nullptr;
};
Scene*& active() { return current_run().part<ActiveScene>().scene; }
}  // namespace

Scene* active_scene() { return active(); }

Scene::Scene() : Scene(app(), neighbour_factories()) {}

Scene::Scene(App& application, const NeighbourFactories& factories) : app_(application) {
    // The destructor runs the shutdown when the program left without it, and the
    // shutdown reaches these services: made before the scene is complete, they are
    // destroyed after it.
    (void)sound_system();
    (void)speech_voice();
    (void)input_devices();
    (void)scene_proxy();
    (void)shared_resources();
    build_neighbours(factories);
    active() = this;
}

void Scene::build_neighbours(const NeighbourFactories& f) {
    // The order of construction; the destructor deletes in reverse.
    sky = f.sky_construct();
    sea = f.sea_construct();
    land = f.land_construct();
    earth_globe = f.earth_globe_construct();
    panel = f.panel_construct();
    gui = f.gui_construct();
    music = f.music_construct();
    net = f.net_construct();
    publish_neighbours();
}

void Scene::publish_neighbours() {
    Neighbours& n = neighbours();
    n.sky = sky;
    n.sea = sea;
    n.land = land;
    n.earth_globe = earth_globe;
    n.panel = panel;
    n.gui = gui;
    n.music = music;
    n.net = net;
}

void Scene::withdraw_neighbours() {
    Neighbours& n = neighbours();
    const Neighbours& absent = absent_neighbours();
    if (n.sky == sky) n.sky = absent.sky;
    if (n.sea == sea) n.sea = absent.sea;
    if (n.land == land) n.land = absent.land;
    if (n.earth_globe == earth_globe) n.earth_globe = absent.earth_globe;
    if (n.panel == panel) n.panel = absent.panel;
    if (n.gui == gui) n.gui = absent.gui;
    if (n.music == music) n.music = absent.music;
    if (n.net == net) n.net = absent.net;
}

Scene::~Scene() {
    // The shutdown still has to run when the device is held: the program
    // left without reaching the normal shutdown, or start-up failed after
    // the adapter was obtained. The shutdown itself saves nothing then
    // unless start-up had completed.
    if (app_.adapter || app_.device) scene_shutdown();
    // Vehicles and flocks the table still holds (normally removed by the shutdown).
    for (int i = 0; i < kVehicleSlots; ++i) {
        delete vehicles[i];
        vehicles[i] = nullptr;
    }
    for (int i = 0; i < kAnimalSlots; ++i) {
        delete animals[i];
        animals[i] = nullptr;
    }
    current_vehicle = nullptr;
    if (active() == this) active() = nullptr;
    withdraw_neighbours();
    delete net;
    delete music;
    delete gui;
    delete panel;
    delete earth_globe;
    delete land;
    delete sea;
    delete sky;
}

void Scene::show_status(const char* text) {
    // The loading screen draws it once it exists; the log always has it.
    neighbours().loading_screen->loading_text(text);
    app_.log.printf("%s", text);
}

Scene& scene() { return current_run().part<Scene>(); }

bool scene_startup() { return scene().scene_startup(); }
void scene_frame_move() { scene().scene_frame_move(); }
void scene_render() { scene().scene_render(); }
void scene_shutdown() { scene().scene_shutdown(); }
