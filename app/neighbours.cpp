#include "app/neighbours.h"

#include "app/run.h"

namespace {
// The do-nothing object of every entry, the run's own: a do-nothing object
// may still keep what is set on it, and that goes with the run.
struct AbsentNeighbours {
    Sky sky;
    Sea sea;
    Land land;
    EarthGlobe earth_globe;
    Panel panel;
    Gui gui;
    Music music;
    NetSession net;
    SceneryEditor editor;
    LoadingScreen loading_screen;
    SceneryNodes scenery_nodes;
    EffectNodes effect_nodes;
    GroundWeapons ground_weapons;
    SceneNodes scene_nodes;
    Pilot pilot;
    Fauna fauna;
    Vehicles vehicles;
    const Neighbours table{&sky,          &sea,           &land,           &earth_globe,  &panel,
                           &gui,          &music,         &net,            &editor,       &loading_screen,
                           &scenery_nodes, &effect_nodes, &ground_weapons, &scene_nodes, &pilot, &fauna,
                           &vehicles};
};

// The neighbours as they stand now, and the factories the scene builds them with.
struct CurrentNeighbours {
    Neighbours table = absent_neighbours();
    const NeighbourFactories* factories = nullptr;
};
CurrentNeighbours& current() { return current_run().part<CurrentNeighbours>(); }
}  // namespace

const Neighbours& absent_neighbours() { return current_run().part<AbsentNeighbours>().table; }

Neighbours& neighbours() { return current().table; }

const NeighbourFactories& neighbour_factories() {
    static const NeighbourFactories absent;
    const NeighbourFactories* set = current().factories;
    return set ? *set : absent;
}

void set_neighbour_factories(const NeighbourFactories* factories) { current().factories = factories; }
