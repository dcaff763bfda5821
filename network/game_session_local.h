// The network session behind the `NetSession` face: the mesh, the records in
// and out, the queue and the store the frame step drains, and the tracker.
// Everything runs on the main thread: the mesh is serviced in the frame step
// (and by the join's poll while the front end shows), so records that act at
// once act there too, before the stored and queued ones.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "network/net_records_local.h"
#include "network/network.h"
#include "network/peer_mesh_local.h"
#include "network/tracker_worker_local.h"

/// Records the queue holds at most, and new-vehicle records the store holds at most.
inline constexpr int kRecordQueueSize = 12;
/// The join's poll timer id.
inline constexpr uint64_t kJoinTimerId = 100;
/// Bytes of the tracker URL, with the terminator.
inline constexpr int kTrackerUrlSize = 256;
/// Chat lines a player may send at once, and the time in which it earns one more, ms.
inline constexpr int kChatBurst = 5;
inline constexpr uint32_t kChatLineInterval = 1000;
/// A player whose vehicle is not added is told again at most this often, ms.
inline constexpr uint32_t kRefusalRepeat = 60000;
/// After taking over, the session is announced to the tracker again this much later, ms.
inline constexpr uint32_t kTrackerReannounce = 5000;

class GameSession final : public NetSession, private MeshListener {
public:
    /// Over `link`; `make_door` makes another endpoint of its backend (see PeerMesh).
    GameSession(NetWorld& world, std::unique_ptr<NetLink> link, NetLinkMaker make_door);
    ~GameSession() override;

    // See: NetSession
    void net_close_session() override;
    void net_frame_step() override;
    bool net_available() const override { return true; }
    bool net_start_session(bool host, const char* call_sign, const char* address, const char* port) override;
    bool net_is_host() const override { return host_; }
    uint16_t net_port() const override { return mesh_.mesh_open() ? mesh_.mesh_serving_port() : 0; }
    void net_send_respawn(Vehicle& vehicle) override;
    const char* net_tracker_url() const override { return tracker_url_; }
    void net_set_tracker_url(const char* url) override;
    void net_ping() override;
    void net_poll_join(uint64_t timer_id) override;
    void net_send_kill_report(uint32_t player) override;
    void net_send_state_record(Vehicle& vehicle, const VehicleStateRecord& record) override;
    void net_send_waypoints() override;
    void net_send_weather() override;
    void net_send_chat(const char* text) override;
    void net_send_new_vehicle(Vehicle& vehicle) override;
    void net_send_remove_vehicle(int index) override;
    void net_send_camera_position() override;
    void net_send_state() override;
    int net_player_count() const override;
    const char* net_player_name_at(int index) const override;
    bool net_player_is_local(int index) const override;
    void net_tracker_ask_list(size_t limit) override;
    TrackerList net_tracker_list(char* buffer, size_t& length) override;
    bool net_tracker_enabled() const override { return tracker_enabled_; }
    void net_set_tracker_enabled(bool on) override { tracker_enabled_ = on; }

    /// Takes one received record as the mesh hands it (the fuzz target's way in).
    void receive(uint32_t sender, const uint8_t* bytes, size_t size);
    /// The mesh, for tests that look at the table.
    const PeerMesh& mesh() const { return mesh_; }
    /// Records waiting in the queue and the store.
    int queued() const { return static_cast<int>(queue_.size()); }
    int stored() const { return static_cast<int>(store_.size()); }
    /// The one-way delay a player's vehicles are shown with, seconds.
    float lag_of(uint32_t player) const;
    /// Makes the tracker requests go through `get` (tests answer them from memory); null: over HTTP.
    void set_tracker_get(TrackerGet get, void* context) { tracker_.tracker_set_get(get, context); }
    /// No tracker request waits or runs.
    bool tracker_idle() const { return tracker_.tracker_idle(); }

private:
    struct Queued {
        uint32_t sender = 0;
        std::unique_ptr<NetRecord> record;
    };
    // See: MeshListener
    void mesh_player_added(const MeshPlayer& player, bool local) override;
    void mesh_player_removed(const MeshPlayer& player) override;
    void mesh_became_host() override;
    void mesh_joined() override;
    void mesh_join_failed(const char* why, bool refused) override;
    bool mesh_room_for_player() override;
    void mesh_received(uint32_t sender, const uint8_t* bytes, size_t size) override { receive(sender, bytes, size); }

    void send(uint32_t target, const NetRecord& record);
    void send_signal(uint32_t target, int32_t type);
    void send_world_to(uint32_t player);
    void queue(uint32_t sender, const NetRecord& record);
    void apply(uint32_t sender, const NetRecord& record);
    void apply_vehicle_list(const NetRecord& record);
    void place_own_vehicle();
    Vehicle* first_owned_by(uint32_t player);
    void say(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void tracker_update(const char* port);
    void tracker_answers();
    bool place_ok(uint32_t sender, const NetRecord& record);
    void keep_own_vehicles(const NetRecord& list);
    const char* name_of(uint32_t player) const;
    NetLog& log() { return mesh_.mesh_log(); }
    int vehicles_of(uint32_t player);
    int without_vehicle(uint32_t except);
    enum class Refusal { none, player_bound, table_full, not_loaded };
    Refusal vehicle_refusal(uint32_t owner);
    void refuse_vehicle(uint32_t owner, const char* load_name, Refusal why);
    void take_chat(uint32_t sender, const char* text);
    void count_chat();

    NetWorld& world_;
    PeerMesh mesh_;
    bool host_ = true;
    bool joining_ = false;
    bool tracker_enabled_ = true;
    bool list_waiting_ = false;  // a list was asked of the tracker and not yet taken
    uint32_t reannounce_at_ = 0;  // when to announce the session taken over again (0: not)
    char tracker_url_[kTrackerUrlSize] = {};
    char port_text_[16] = {};
    uint32_t last_notice_ = 0;
    uint32_t ping_sent_ = 0;
    bool pinged_ = false;  // a ping went out in this session: pongs are answers
    bool list_received_ = false;
    int32_t receiver_slot_ = 0;
    std::deque<Queued> queue_;   // oldest at the front
    std::deque<Queued> store_;   // newest at the back
    std::vector<uint32_t> departed_;
    std::map<uint32_t, float> lag_;
    // Each player's chat: lines it may send now, when it earned the last, and what was not shown.
    struct ChatBudget {
        int lines = kChatBurst;
        uint32_t earned = 0, first_drop = 0, last_drop = 0;
        uint32_t dropped = 0;
    };
    std::map<uint32_t, ChatBudget> chat_;
    std::map<uint32_t, uint32_t> told_;  // player, when it was last told a vehicle of it was not added
    TrackerWorker tracker_;
};
