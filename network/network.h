// Network play: the session that hosts or joins, exchanges the records with
// its peers and announces hosted sessions to a tracker. Other folders reach
// it through the `NetSession` face; the program builds it here and gives it
// the world it acts on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/faces/net_session.h"

class Vehicle;
class NetLink;

/// Bytes of a vehicle load name, with the terminator.
inline constexpr int kLoadNameSize = 80;
/// Vehicles a world's table holds at most (the scene's 24 slots keep one free).
inline constexpr int kNetTableVehicles = 23;
/// Vehicles a joined player may have in a session: its own, and what it tows or launches.
inline constexpr int kMaxPlayerVehicles = 3;

/// Weather, time, clouds, thermals and sea as record 12 carries them.
struct WeatherValues {
    float time_of_day = 12;       ///< hours 0..24
    float date = 0;               ///< years since 2005 times 24
    float wind_direction = 0;     ///< radians
    float wind_speed = 0;         ///< m/s
    float fog_air = 0, fog_sea = 0, fog_max = 0;  ///< visibility, metres
    float low_cover = 0, high_cover = 0;          ///< 0..1
    int32_t volumetric = 0;       ///< volumetric clouds
    float cloud_size = 0, cloud_suck = 0;
    float fog_alt = 0, cloud_base = 0, cloud_high = 0;  ///< metres
    float thermal_radius = 0, thermal_lift = 0;   ///< metres, m/s
    int32_t thermal_count = 0;
    float buffet_cell = 0, buffet_x = 0, buffet_y = 0;
    uint8_t use_buffet = 0;
    float rain = 0, hail = 0, snow = 0;           ///< intensities 0..1
    uint8_t thunder = 0;
    float fresnel = 0;            ///< the sea's brightness factor
    float size_min = 0, bump = 0;
    uint8_t use_waves = 0;
    float sea_r = 0, sea_g = 0, sea_b = 0;        ///< sea colour 0..1
    float wave_height = 0;        ///< metres
    float tide = 0;               ///< sea level, metres
    float current_x = 0, current_z = 0;           ///< water current, m/s
};

/// One vehicle as records 14 and 15 carry it.
struct RecordVehicle {
    char load_name[kLoadNameSize] = {};  ///< "folder" or "folder#skin", each a safe name
    float longitude = 0, latitude = 0;   ///< degrees
    float altitude = 0;                  ///< metres above the scenery's zero
    float heading = 0;                   ///< radians
    int32_t owner = 0;                   ///< player id (record 14)
};


/// What the session asks of the running world. Every operation does nothing
/// by default: a world with no scenery and no vehicles (what tests and the
/// fuzz target build on).
class NetWorld {
public:
    virtual ~NetWorld() = default;
    /// Writes a line to the message line and plays scene sound `sound` (negative: none).
    virtual void net_world_say(const char* text, int sound) { (void)text, (void)sound; }
    /// A message box over the front end or the flight, with scene sound `sound`.
    virtual void net_world_notice(const char* title, const char* text, int sound) {
        (void)title, (void)text, (void)sound;
    }
    /// The tick of the running program, ms.
    virtual uint32_t net_world_tick() { return 0; }
    /// The flight is being left: received records are ignored.
    virtual bool net_world_leaving() { return false; }
    /// Starts or stops the join's poll timer (200 ms).
    virtual void net_world_join_timer(bool on) { (void)on; }
    /// The join was taken: empties the world and enters the flight with the in-flight menu.
    virtual void net_world_enter_flight() {}
    /// Begins (text non-null) or ends (null) a loading screen line.
    virtual void net_world_loading(const char* text) { (void)text; }
    /// A session began, hosted or joined: the weather stops drifting toward the forecast,
    /// so every player flies in the weather the host shares.
    virtual void net_world_session_started() {}
    /// Speaks a line with the program's voice.
    virtual void net_world_speak(const char* text) { (void)text; }

    /// The camera's longitude, latitude (degrees) and altitude (metres above the scenery's zero).
    virtual void net_world_camera(float& longitude, float& latitude, float& altitude) {
        longitude = latitude = altitude = 0;
    }
    /// Moves the camera there; the land picks the scenery at that place.
    virtual void net_world_set_position(float longitude, float latitude, float altitude) {
        (void)longitude, (void)latitude, (void)altitude;
    }
    /// Reads the weather, time and sea into `w` (apply false) or sets them from it (apply true).
    virtual void net_world_weather(WeatherValues& w, bool apply) { (void)w, (void)apply; }
    /// Reads the shared waypoints (apply false) or sets them (apply true): count and x, y, z.
    virtual void net_world_waypoints(int32_t& count, float* x, float* y, float* z, bool apply) {
        if (!apply) count = 0;
        (void)x, (void)y, (void)z;
    }

    /// Vehicles in the table.
    virtual int net_world_vehicle_count() { return 0; }
    /// Table entry `index`, null outside the table.
    virtual Vehicle* net_world_vehicle(int index) { (void)index; return nullptr; }
    /// Fills the load name, position and heading of a vehicle of the table.
    virtual void net_world_describe(Vehicle& vehicle, RecordVehicle& out) { (void)vehicle, (void)out; }
    /// Adds the vehicle, placed at its position and heading and owned by `owner`; null when it does not load.
    virtual Vehicle* net_world_add(const RecordVehicle& v, uint32_t owner) { (void)v, (void)owner; return nullptr; }
    /// Removes a vehicle of the table.
    virtual void net_world_remove(Vehicle& vehicle) { (void)vehicle; }
    /// Removes every vehicle and animal flock.
    virtual void net_world_clear() {}
    /// Removes every animal flock and every vehicle driven from another program,
    /// keeping the vehicles this program drives.
    virtual void net_world_clear_others() {}
    /// A place a peer sends lies in the loaded scenery or within a margin of it
    /// (true without a scenery): longitude and latitude in degrees.
    virtual bool net_world_place_ok(float longitude, float latitude) { (void)longitude, (void)latitude; return true; }
    /// Adds the joiner's own vehicle at its start point, `slot` times its length along
    /// the start heading, makes it the player's and tells who owns it; null when it does not load.
    virtual Vehicle* net_world_add_own(int slot) { (void)slot; return nullptr; }
    /// The flight's session name (empty without one).
    virtual const char* net_world_session_name() { return ""; }
    /// The pilot has a vehicle; a kill is counted.
    virtual bool net_world_count_kill(const char* victim) { (void)victim; return false; }
};

/// The network session over ENet acting on `world` (which outlives it).
NetSession* network_session_construct(NetWorld& world);
/// The same over another link backend (tests join sessions in one process);
/// `make_door` makes another endpoint of that backend, for a joiner that takes
/// over to serve on the session's port (none: it serves where it is).
NetSession* network_session_construct(NetWorld& world, std::unique_ptr<NetLink> link,
                                      std::function<std::unique_ptr<NetLink>()> make_door = {});
