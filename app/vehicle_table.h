// The scene's vehicle and animal-flock tables: adding and removing entries
// (with renumbering of every index kept elsewhere), the current vehicle and
// the camera views set up for it (cockpit, chase, padlock and free).
//
// The application core sees a vehicle only through the abstract Vehicle of
// app/vehicle_face.h; the vehicle library's factory (vehicle_construct of the
// program's neighbour factories) makes the vehicles the table holds.
#pragma once

#include <cstdint>

#include "app/neighbours.h"
#include "platform/math3d.h"

class Scene;
class SceneFrame;

/// Vehicle type code of a boat, for the level horizon of its cockpit view.
inline constexpr int32_t kBoatTypeForHorizon = kVehicleTypeBoat;
/// Camera distance above which a vehicle is never the nearest, metres.
inline constexpr float kNearestVehicleLimit = 1000000.0f;
/// Least chase distance the table sets, metres.
inline constexpr float kMinChaseDistance = 10.0f;
/// Chase distance behind an ejected pilot, metres.
inline constexpr float kEjectedPilotDistance = 20.0f;

/// Creates, loads and appends a vehicle ("name" or "name#skin"). Refused
/// (false) with kMaxVehicles present, when the name is not a folder of the
/// vehicle-type index, without a vehicle factory, or when it does not load.
[[nodiscard]] bool scene_add_vehicle(Scene& scene, const char* text);
/// Removes vehicle i (0..vehicle_count-1); the last vehicle takes its slot and
/// every stored index follows. Other indices do nothing.
void scene_remove_vehicle(Scene& scene, int i);
/// Leaves the current vehicle and removes every vehicle.
void scene_remove_all_vehicles(Scene& scene);
/// Appends a flock of "animals\<name>" (nothing with kMaxAnimalFlocks present).
void scene_add_animal_flock(Scene& scene, const char* name);
/// Removes flock i; the last flock takes its slot.
void scene_remove_animal_flock(Scene& scene, int i);
/// Removes every flock.
void scene_remove_all_animal_flocks(Scene& scene);
/// Makes vehicle i current (i < 0: the nearest to the camera) in view 0
/// cockpit, 1 chase or 2 padlock. Nothing while the camera sits in a cockpit.
void scene_set_current_vehicle(Scene& scene, int i, int view);
/// Leaves the current vehicle: stay keeps it current in the chase view,
/// otherwise the camera becomes free where it is.
void scene_leave_current_vehicle(Scene& scene, bool stay);
/// Cockpit to padlock view, or padlock on and off outside the cockpit.
void scene_toggle_chase_view(Scene& scene);
/// Makes the next vehicle in table order current in the given view.
void scene_next_vehicle(Scene& scene, int view);
/// Slot of the current vehicle, -1 when none.
int scene_current_vehicle_index(const Scene& scene);

