#include "app/neighbours.h"

const Neighbours& absent_neighbours() {
    static Sky sky;
    static Sea sea;
    static Land land;
    static EarthGlobe earth_globe;
    static Panel panel;
    static Gui gui;
    static Music music;
    static NetSession net;
    static SceneryEditor editor;
    static LoadingScreen loading_screen;
    static SceneryNodes scenery_nodes;
    static EffectNodes effect_nodes;
    static GroundWeapons ground_weapons;
    static SceneNodes scene_nodes;
    static Pilot pilot;
    static Fauna fauna;
    static Vehicles vehicles;
    static const Neighbours absent{&sky,          &sea,           &land,           &earth_globe,  &panel,
                                    &gui,          &music,         &net,            &editor,       &loading_screen,
                                    &scenery_nodes, &effect_nodes, &ground_weapons, &scene_nodes, &pilot, &fauna,
                                    &vehicles};
    return absent;
}

Neighbours& neighbours() {
    static Neighbours current = absent_neighbours();
    return current;
}

namespace {
const NeighbourFactories* g_factories = nullptr;
}  // namespace

const NeighbourFactories& neighbour_factories() {
    static const NeighbourFactories absent;
    return g_factories ? *g_factories : absent;
}

void set_neighbour_factories(const NeighbourFactories* factories) { g_factories = factories; }
