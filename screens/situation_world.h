// What the situation reader asks of the world beyond the hub and the
// vehicles' face: emptying it, loading a scenery, adding flocks and
// vehicles, and seating the player. The program's world does it on the
// running scene; every operation does nothing by default, which is a world
// where no vehicle loads (what the reader's tests and fuzz target use).
#pragma once

class Vehicle;

/// The views a situation seats its player in, as the vehicle table numbers them.
inline constexpr int kSituationCockpitView = 0;  ///< the camera in the vehicle's cockpit
inline constexpr int kSituationChaseView = 1;    ///< the camera following the vehicle
inline constexpr int kSituationPadlockView = 2;  ///< the camera turning toward the vehicle

/// The world a situation file is read into.
class SituationWorld {
public:
    virtual ~SituationWorld() = default;
    /// Removes every vehicle and animal flock.
    virtual void situation_clear() {}
    /// Loads the scenery of that folder name when it is not the loaded one.
    virtual void situation_load_scenery(const char* name) { (void)name; }
    /// Adds a flock of the named kind (a folder name under "animals\").
    virtual void situation_add_flock(const char* kind) { (void)kind; }
    /// Adds a vehicle ("folder" or "folder#skin", each a safe name); the new
    /// vehicle, or null when it does not load.
    virtual Vehicle* situation_add_vehicle(const char* text) { (void)text; return nullptr; }
    /// Makes the vehicle the player's, the camera in `view` (kSituationCockpitView, ...).
    virtual void situation_seat_player(Vehicle& vehicle, int view) { (void)vehicle, (void)view; }
    /// The camera's two look angles (pitch, yaw), radians.
    virtual void situation_set_look(float pitch, float yaw) { (void)pitch, (void)yaw; }
};

/// The world the program reads situations into; the do-nothing one until the program sets its own.
SituationWorld& situation_world();
/// Makes `world` the program's (null: the do-nothing one again).
void set_situation_world(SituationWorld* world);
