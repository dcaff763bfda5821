// The session's peer mesh: every player linked to every other, the host
// giving out player ids and telling a joiner where the others listen, and
// the earliest joiner taking over when the host leaves. It runs on one
// thread, stepped by its owner, over any `NetLink` backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "network/door_link_local.h"
#include "network/net_log_local.h"
#include "platform/net_link.h"

/// Players a session holds at most, this side included.
inline constexpr int kMeshMaxPlayers = 24;
/// Bytes of a player name, with the terminator.
inline constexpr int kMeshNameSize = 40;
/// The version of the mesh and record protocol; peers of another version are refused.
inline constexpr uint32_t kMeshProtocolVersion = 0x51520001u;
/// A join that has no answer after this long fails, ms.
inline constexpr uint32_t kMeshJoinTimeout = 10000;
/// Interval between the broadcast searches of a join without an address, ms.
inline constexpr uint32_t kMeshSearchInterval = 500;
/// The port a session uses when none is given.
inline constexpr uint16_t kMeshDefaultPort = 2502;
/// A link that has not said who it is after this long is closed, ms.
inline constexpr uint32_t kMeshHelloTimeout = 5000;
/// Links that have not said who they are, from one address and in all, kept at
/// most: one address cannot fill the endpoint and keep others' joins out.
inline constexpr int kMeshStrangersPerAddress = 4;
inline constexpr int kMeshStrangers = 16;
/// A player announced by the host that has not linked with this side after this long leaves the table, ms.
inline constexpr uint32_t kMeshLinkTimeout = 10000;
/// Dropped messages of a link that are logged one by one; the rest are counted.
inline constexpr uint32_t kMeshDropLogLines = 3;
/// Dropped messages after which a link is closed.
inline constexpr uint32_t kMeshDropLimit = 64;

/// One player of the mesh.
struct MeshPlayer {
    uint32_t id = 0;                 ///< never 0, never reused within a session
    char name[kMeshNameSize] = {};
    NetAddress address;              ///< where it listens
    uint32_t link = 0;               ///< this side's link to it (0: itself, or not yet linked)
    uint32_t since = 0;              ///< when it entered this side's table, ms
};

/// What the mesh reports, in the order it happened.
class MeshListener {
public:
    virtual ~MeshListener() = default;
    /// A player entered the table (`local`: this side's own entry).
    virtual void mesh_player_added(const MeshPlayer& player, bool local) { (void)player, (void)local; }
    /// A player left the table.
    virtual void mesh_player_removed(const MeshPlayer& player) { (void)player; }
    /// The host left and this side hosts now.
    virtual void mesh_became_host() {}
    /// The join was taken: this side has its id and the table.
    virtual void mesh_joined() {}
    /// The join was refused (`refused`: the host said `why`), found nobody or had no
    /// answer in time; the mesh is closed.
    virtual void mesh_join_failed(const char* why, bool refused) { (void)why, (void)refused; }
    /// On the host: a player who joins now would find room for its vehicle.
    virtual bool mesh_room_for_player() { return true; }
    /// A record (type 10 and up) arrived from a player of the table.
    virtual void mesh_received(uint32_t sender, const uint8_t* bytes, size_t size) {
        (void)sender, (void)bytes, (void)size;
    }
};

/// The mesh of one program.
class PeerMesh {
public:
    /// Over `link`; `make_door` makes another endpoint of the same backend, for
    /// serving on the session's port after taking over (none: no second door).
    explicit PeerMesh(std::unique_ptr<NetLink> link, NetLinkMaker make_door = {});
    ~PeerMesh();
    PeerMesh(const PeerMesh&) = delete;
    PeerMesh& operator=(const PeerMesh&) = delete;

    /// Hosts on `port` (0: the default) under `name`; false when it cannot listen.
    [[nodiscard]] bool mesh_host(uint16_t port, const char* name, MeshListener& listener);
    /// Joins the host at `address` (null: searches the network at `broadcast`)
    /// on `port` (0: the default); the answer comes through the listener's
    /// `mesh_joined` or `mesh_join_failed`. False when it cannot even start.
    [[nodiscard]] bool mesh_join(const char* address, uint16_t port, const char* name, uint32_t now,
                                 MeshListener& listener, const char* broadcast = kNetBroadcastAddress);
    /// Takes in what arrived and checks the join's time-out (`now`, ms); reports to the listener.
    void mesh_step(uint32_t now);
    /// Sends a record to one player (0: every other player); false when nobody got it.
    bool mesh_send(uint32_t player, const uint8_t* bytes, size_t size, bool reliable);
    /// Leaves at once: every link closed, the table emptied.
    void mesh_close();
    /// The session above dropped a record of `player` (`format`, printf rules, says
    /// what; the log counts its lines by it): counted and logged as the mesh's own
    /// drops, and the link closed when it keeps on.
    void mesh_dropped(uint32_t player, const char* format, ...) __attribute__((format(printf, 3, 4)));

    bool mesh_open() const { return open_; }
    bool mesh_joined() const { return state_ == State::joined; }
    bool mesh_is_host() const { return state_ == State::joined && host_id_ == local_id_; }
    uint32_t mesh_local_id() const { return local_id_; }
    uint32_t mesh_host_id() const { return host_id_; }
    /// The table, this side included, in joining order.
    const std::vector<MeshPlayer>& mesh_players() const { return players_; }
    /// The player with that id, null when it is not in the table.
    const MeshPlayer* mesh_player(uint32_t id) const;
    /// The round trip to a player, ms (0 unknown).
    uint32_t mesh_round_trip(uint32_t id) const;
    /// The port this side listens on (0 closed).
    uint16_t mesh_port() const { return link_->link_port(); }
    /// The port joiners reach this side on: the session's port once it took over and could open it.
    uint16_t mesh_serving_port() const { return link_->door_port() ? link_->door_port() : link_->link_port(); }
    /// Links open to this side that have not said who they are.
    size_t mesh_strangers() const { return strangers_.size(); }
    /// The budget of the network's log lines, the session's included.
    NetLog& mesh_log() { return log_; }

private:
    enum class State { idle, searching, connecting, joined };
    // A link opened to this side that has not (yet) been bound to a player.
    struct Stranger {
        uint32_t link = 0;
        uint32_t host = 0;      // the address it came from
        uint32_t since = 0;     // ms
        uint32_t claim = 0;     // the id it said it is, waiting for the host's announcement
        bool refused = false;   // its join was refused: it only waits to be closed
    };
    void on_connected(const NetLinkEvent& e);
    void on_disconnected(uint32_t link);
    void on_received(uint32_t link, const uint8_t* bytes, size_t size);
    void on_discovery(const NetLinkEvent& e);
    void on_control(uint32_t link, uint32_t kind, const uint8_t* bytes, size_t size);
    void take_hello(uint32_t link, const uint8_t* bytes, size_t size);
    void take_welcome(uint32_t link, const uint8_t* bytes, size_t size);
    MeshPlayer* add_player(const MeshPlayer& p, bool local);
    void remove_player(uint32_t id);
    MeshPlayer* by_link(uint32_t link);
    void fail_join(const char* why, bool refused = false);
    void send_control(uint32_t link, const std::vector<uint8_t>& bytes);
    void take_linked(uint32_t link, const uint8_t* bytes, size_t size);
    void bind_claim(uint32_t link, uint32_t id);
    void refuse_claim(uint32_t link, uint32_t id, const char* why);
    Stranger* stranger(uint32_t link);
    void forget_stranger(uint32_t link);
    void note_drop(uint32_t link, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void count_drop(uint32_t link, const char* kind, const char* what);
    void close_link(uint32_t link);
    void lose_link(uint32_t link);
    void count_drops(uint32_t link);
    void expire(uint32_t now);

    std::unique_ptr<DoorLink> link_;
    std::unique_ptr<NetLinkEvent> event_;  // one event's room, kept between steps
    MeshListener* listener_ = nullptr;
    bool open_ = false;
    State state_ = State::idle;
    char name_[kMeshNameSize] = {};
    uint32_t local_id_ = 0, host_id_ = 0, next_id_ = 1;
    uint32_t host_link_ = 0;
    uint32_t join_start_ = 0, last_search_ = 0;
    uint32_t now_ = 0;            // the clock of the last step, ms
    uint16_t session_port_ = 0;   // the port the session was hosted or joined on
    NetAddress search_to_;
    std::vector<MeshPlayer> players_;
    std::vector<Stranger> strangers_;
    std::vector<std::pair<uint32_t, uint32_t>> drops_;  // link, messages dropped
    NetLog log_;
};
