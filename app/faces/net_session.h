// The network-play session as the scene reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstddef>
#include <cstdint>

class Vehicle;
struct VehicleStateRecord;

/// Where a list of sessions asked of the tracker stands.
enum class TrackerList { kNone, kWaiting, kAnswered, kFailed };

/// The network-play session.
class NetSession {
public:
    virtual ~NetSession() = default;
    /// Releases pictures, stops the join timer, closes the peer and tells the tracker.
    virtual void net_close_session() {}
    /// Once a frame: applies received records, reports departed players.
    virtual void net_frame_step() {}
    /// Whether this program can play over the network at all.
    virtual bool net_available() const { return false; }
    /// Hosts (host true) or joins a session under the call sign at the address
    /// and port; false when it cannot start.
    virtual bool net_start_session(bool host, const char* call_sign, const char* address, const char* port) {
        (void)host, (void)call_sign, (void)address, (void)port;
        return false;
    }
    /// This side hosts the running session.
    virtual bool net_is_host() const { return false; }
    /// The UDP port this side's players reach it on (0 without a session).
    virtual uint16_t net_port() const { return 0; }
    /// Tells every peer that the vehicle went back to its start point.
    virtual void net_send_respawn(Vehicle& vehicle) { (void)vehicle; }
    /// The tracker that announces hosted sessions (empty: none).
    virtual const char* net_tracker_url() const { return ""; }
    virtual void net_set_tracker_url(const char* url) { (void)url; }

    /// Sends a ping record to every player of the session.
    virtual void net_ping() {}
    /// A timer message: looks for a pending join (timer id).
    virtual void net_poll_join(uint64_t timer_id) { (void)timer_id; }
    /// Tells the network player who destroyed the player's vehicle of the kill.
    virtual void net_send_kill_report(uint32_t player) { (void)player; }
    /// The player's vehicle recorded a state record: every peer of a running session gets it.
    virtual void net_send_state_record(Vehicle& vehicle, const VehicleStateRecord& record) {
        (void)vehicle, (void)record;
    }

    /// Sends the hub's shared waypoint list to every player of a running session
    /// (after the GPS added or removed a waypoint).
    virtual void net_send_waypoints() {}

    /// Sends the camera's geographic position to every player of a running
    /// session (after the map moved the player to another scenery).
    virtual void net_send_camera_position() {}

    /// Sends the weather (wind, sea, clouds, visibility, thermals, time) to every
    /// player of a running session with more than one player.
    virtual void net_send_weather() {}

    /// Sends a chat line (at most 127 characters) to every player of a running session.
    virtual void net_send_chat(const char* text) { (void)text; }

    /// Players in the session's table, this side included (0 without a session).
    virtual int net_player_count() const { return 0; }
    /// The name of the table's player `index` (0..net_player_count()-1), "" outside it.
    virtual const char* net_player_name_at(int index) const { (void)index; return ""; }
    /// Whether the table's player `index` is this side's own player.
    virtual bool net_player_is_local(int index) const { (void)index; return false; }

    /// Asks the tracker for its session list, at most `limit` bytes of it, without
    /// waiting: `net_tracker_list` gives the answer when it has come.
    virtual void net_tracker_ask_list(size_t limit) { (void)limit; }
    /// The list last asked for: kWaiting while it is out, then once kAnswered
    /// (copied into `buffer`: `length` bytes in, bytes read out, the buffer always
    /// terminated) or kFailed; kNone when nothing is left to take.
    virtual TrackerList net_tracker_list(char* buffer, size_t& length) {
        (void)buffer, length = 0;
        return TrackerList::kNone;
    }
    /// Hosted sessions are announced to the tracker ("Publish my IP").
    virtual bool net_tracker_enabled() const { return false; }
    virtual void net_set_tracker_enabled(bool on) { (void)on; }
    /// Sends the world's camera, weather, waypoints and vehicle list to every
    /// player of a running session (after a situation was loaded).
    virtual void net_send_state() {}
    /// Tells every peer of a running session that this side added the vehicle
    /// (it loads the same vehicle type where this one stands).
    virtual void net_send_new_vehicle(Vehicle& vehicle) { (void)vehicle; }
    /// Tells every peer of a running session that this side removes its vehicle
    /// `index` of the table (sent before the removal).
    virtual void net_send_remove_vehicle(int index) { (void)index; }

    uint8_t active = 0;  ///< a session is running
};
