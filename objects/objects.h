// Scenery objects: the scene nodes that the land's object lists, the
// waypoint markers and the scenery editor place in the world, and the
// vehicles' flames and trails. The folder's face: the land reaches the nodes
// through the SceneryNodes neighbour (app/scenery_nodes.h) and the vehicles
// through the EffectNodes neighbour (app/effect_nodes.h), the flock table
// its flocks through the Fauna neighbour (app/animal.h); the program wires in
// the objects below. The node classes are the folder's own, in
// objects/objects_local.h.
#pragma once

#include <cstdint>

#include "app/faces/animal.h"
#include "app/faces/effect_nodes.h"
#include "app/faces/ground_weapons.h"
#include "app/faces/weapon.h"
#include "app/faces/scenery_nodes.h"

/// The program's scenery nodes (the land's way to them).
SceneryNodes& object_nodes();
/// The program's effect nodes: flames, trails, smoke streams and columns,
/// sprays (the vehicles', the hub's effects' and the scenery's way to them).
EffectNodes& vehicle_effect_nodes();

/// The program's ground weapon sites (the land's objects and the hub's impacts reach them).
GroundWeapons& object_ground_weapons();

/// The program's animals: the flocks the scene's table holds (`neighbours().fauna`).
Fauna& animal_fauna();

/// A new weapon mount for a vehicle's station or a ground weapon site (the program's weapon factory).
Weapon* weapon_mount_construct();

/// Program numbers of the heat-shimmer programs a hot smoke column draws with.
inline constexpr uint32_t kHeatShimmerVertexProgram = 265;
inline constexpr uint32_t kHeatShimmerPixelProgram = 266;
/// Program number of the vegetation's gathered vertex program: the land's vegetation
/// program (188) for copies placed in scene coordinates, each vertex carrying its copy's foot.
inline constexpr uint32_t kVegetationGatheredVertexProgram = 1352;
/// Registers the heat-shimmer programs and the vegetation's gathered vertex program; false
/// when one is refused (logged).
[[nodiscard]] bool register_effect_programs();
