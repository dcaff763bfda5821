// The neighbours of the application core: the subsystems above it that the
// scene, the hub and the application's own services reach. Each is one class
// in a header of its own whose operations do nothing by default, so an absent
// subsystem is a do-nothing object and no call site checks for it.
//
// The scene builds and owns the world's neighbours (sky, sea, land, earth
// globe, panel, toolkit, music, network session) with the factories below and
// publishes them here while it is the active scene; the program's wiring
// (the function main calls) fills the factories and the other entries.
#pragma once

#include "app/faces/animal.h"
#include "app/faces/earth_globe.h"
#include "app/faces/editor.h"
#include "app/faces/effect_nodes.h"
#include "app/faces/gui.h"
#include "app/faces/instrument_host.h"
#include "app/faces/ground_weapons.h"
#include "app/faces/land.h"
#include "app/faces/loading_screen.h"
#include "app/faces/music.h"
#include "app/faces/net_session.h"
#include "app/faces/panel.h"
#include "app/faces/pilot.h"
#include "app/faces/scene_nodes.h"
#include "app/faces/scenery_nodes.h"
#include "app/faces/sea.h"
#include "app/faces/sky.h"
#include "app/faces/vehicle_face.h"
#include "app/faces/vehicles.h"
#include "app/faces/weapon.h"

/// The neighbours as they stand now. No member is ever null.
struct Neighbours {
    Sky* sky;
    Sea* sea;
    Land* land;
    EarthGlobe* earth_globe;
    Panel* panel;
    Gui* gui;
    Music* music;
    NetSession* net;
    SceneryEditor* editor;
    LoadingScreen* loading_screen;
    SceneryNodes* scenery_nodes;
    EffectNodes* effect_nodes;
    GroundWeapons* ground_weapons;
    SceneNodes* scene_nodes;
    Pilot* pilot;
    Fauna* fauna;
    Vehicles* vehicles;
};

/// The running program's neighbours; each starts at its class's do-nothing object.
Neighbours& neighbours();
/// The do-nothing object of every entry (what an absent subsystem is).
const Neighbours& absent_neighbours();

/// How the scene builds its neighbours and the vehicle table its vehicles.
/// Each factory makes the do-nothing object by default; the program's wiring
/// derives the factories of the subsystems it contains.
class NeighbourFactories {
public:
    virtual ~NeighbourFactories() = default;
    virtual Sky* sky_construct() const { return new Sky; }
    virtual Sea* sea_construct() const { return new Sea; }
    virtual Land* land_construct() const { return new Land; }
    virtual EarthGlobe* earth_globe_construct() const { return new EarthGlobe; }
    virtual Panel* panel_construct() const { return new Panel; }
    virtual Gui* gui_construct() const { return new Gui; }
    virtual Music* music_construct() const { return new Music; }
    virtual NetSession* net_construct() const { return new NetSession; }
    /// A new, empty vehicle for the vehicle table; null (the default): no vehicle can be added.
    virtual Vehicle* vehicle_construct() const { return nullptr; }
    /// A new weapon for a station or a site, owned by the caller; null (the default): there are no weapons.
    virtual Weapon* weapon_construct() const { return nullptr; }
    /// A new instrument plug-in host for a plug-in window, owned by the window; null (the default): no plug-ins.
    virtual InstrumentPlugin* instrument_plugin_construct() const { return nullptr; }
};

/// The factories the program's scenes and vehicle table build with: the
/// do-nothing ones until the program's wiring sets its own.
const NeighbourFactories& neighbour_factories();
/// Sets the factories `neighbour_factories` answers; `factories` outlives its use, null restores the do-nothing ones.
void set_neighbour_factories(const NeighbourFactories* factories);
