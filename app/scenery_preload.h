// The scenery a flight most likely starts in, loaded on a worker while the
// title screen shows, so that the Start of a flight does not wait for it.
//
// The loaded scenery stays out of sight until a flight asks for it by name:
// the hub says no scenery is loaded (the front end, the maps and a saved
// situation see what they saw before), and the scenery load of the flight's
// start takes it instead of reading it again, then places the origin for the
// flight's camera as after any load. A flight elsewhere loads as before.
#pragma once

/// Puts the player (the free camera without a vehicle) at a geographic place
/// (degrees, metres) as a flight's start does before it picks the scenery:
/// a load ahead made from there matches the one the start would make.
void scene_proxy_place_camera(float longitude, float latitude, float altitude);

/// Starts loading the named scenery on a worker; false (nothing started) for
/// an unsafe name, while one is loading, or when no thread can start.
[[nodiscard]] bool scenery_preload_start(const char* name);
/// True from the start until the worker has been joined.
[[nodiscard]] bool scenery_preload_running();
/// Called once a frame while it runs: makes the storage of the textures made
/// so far and joins the worker once it has ended. Never waits.
void scenery_preload_step();
/// Waits for the worker (making texture storage meanwhile); harmless when none runs.
void scenery_preload_finish();
/// Waits for the worker; true when the scenery it loaded is `name` and still
/// held: the hub then says it is loaded. Whatever the answer, it is no longer held.
[[nodiscard]] bool scenery_preload_take(const char* name);
/// Waits for the worker and unloads the scenery it loaded if still held: a
/// flight started where no scenery is, or high up, or the program ends.
void scenery_preload_forget();
