// The network session: starting and closing, the mesh's player events, the
// records sent and received, and the frame step that applies what waits.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/faces/vehicle_face.h"
#include "network/byte_pack_local.h"
#include "network/game_session_local.h"
#include "network/tracker_local.h"
#include "platform/files.h"

namespace {

constexpr int kSessionSound = 8;
constexpr int kWaitSound = 7;
constexpr uint32_t kNoticeInterval = 1001;  // ms between "Please wait" boxes
constexpr int32_t kMaxRoundTrip = 500;      // ms a lag is computed from at most
constexpr int kMessageLineChars = 127;

bool reliable(int32_t type) {
    return type != kRecordVehicleState && type != kRecordPing && type != kRecordPong;
}

uint16_t port_of(const char* text) {
    const long p = text ? std::strtol(text, nullptr, 10) : 0;
    return p >= 1 && p <= 65535 ? static_cast<uint16_t>(p) : kMeshDefaultPort;
}

// The first pair of the trackers file names the tracker; without a script there the local one serves.
void read_tracker_url(char* url, size_t size) {
    std::snprintf(url, size, "%s", kDefaultTrackerUrl);
    std::vector<uint8_t> bytes;
    if (!is_file("network\\trackers.txt") || !read_file("network\\trackers.txt", bytes)) return;
    std::string text(bytes.begin(), bytes.end());
    std::string lines[2];
    size_t at = 0;
    for (std::string& line : lines) {
        const size_t end = std::min(text.find('\n', at), text.size());
        line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        at = end + 1;
        if (at > text.size()) break;
    }
    if (lines[1].find(".cgi") != std::string::npos && lines[1].size() < 128)
        std::snprintf(url, size, "%s", lines[1].c_str());
}

}  // namespace

GameSession::GameSession(NetWorld& world, std::unique_ptr<NetLink> link, NetLinkMaker make_door)
    : world_(world), mesh_(std::move(link), std::move(make_door)) {
    read_tracker_url(tracker_url_, sizeof tracker_url_);
}

GameSession::~GameSession() { net_close_session(); }

void GameSession::say(const char* format, ...) {
    char line[kMessageLineChars + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    world_.net_world_say(line, -1);
}

const char* GameSession::name_of(uint32_t player) const {
    const MeshPlayer* p = mesh_.mesh_player(player);
    return p ? p->name : "";
}

bool GameSession::net_start_session(bool host, const char* call_sign, const char* address, const char* port) {
    net_close_session();
    host_ = host;
    queue_.clear();
    store_.clear();
    departed_.clear();
    lag_.clear();
    chat_.clear();
    told_.clear();
    list_received_ = false;
    pinged_ = false;
    std::snprintf(port_text_, sizeof port_text_, "%s", port ? port : "");
    if (host) {
        if (!mesh_.mesh_host(port_of(port), call_sign, *this)) return false;
        world_.net_world_session_started();
        active = 1;
        world_.net_world_say("Session is active you are the host", kSessionSound);
        tracker_update(port_text_);
        return true;
    }
    if (!mesh_.mesh_join(address, port_of(port), call_sign, world_.net_world_tick(), *this)) return false;
    joining_ = true;
    last_notice_ = world_.net_world_tick();
    world_.net_world_join_timer(true);
    return true;
}

void GameSession::net_poll_join(uint64_t timer_id) {
    if (timer_id != kJoinTimerId || !joining_) return;
    mesh_.mesh_step(world_.net_world_tick());
    if (joining_ && world_.net_world_tick() - last_notice_ >= kNoticeInterval) {
        world_.net_world_notice("Please wait", "Trying to connect", kWaitSound);
        last_notice_ = world_.net_world_tick();
    }
}

void GameSession::mesh_joined() {
    joining_ = false;
    world_.net_world_join_timer(false);
    world_.net_world_session_started();
    active = 1;
    host_ = false;
    world_.net_world_enter_flight();
    world_.net_world_say("Session is active you are logged in", kSessionSound);
}

void GameSession::mesh_join_failed(const char* why, bool refused) {
    log().net_log("netplay: the join failed: %s", why);
    joining_ = false;
    world_.net_world_join_timer(false);
    net_close_session();
    // A host that refused says why; one that never answered is, to the player, no session.
    world_.net_world_notice("Cennection Failed", refused ? why : "No session was found", kSessionSound);
}

// A joiner brings its vehicle: a slot for it beside those kept for the players still waiting for theirs.
bool GameSession::mesh_room_for_player() {
    return world_.net_world_vehicle_count() + without_vehicle(0) < kNetTableVehicles;
}

void GameSession::mesh_player_added(const MeshPlayer& player, bool local) {
    char line[kMessageLineChars + 1];
    std::snprintf(line, sizeof line, "%s has joined the game", player.name);
    world_.net_world_say(line, kSessionSound);
    if (!local && mesh_.mesh_is_host()) send_world_to(player.id);
}

void GameSession::mesh_player_removed(const MeshPlayer& player) {
    char line[kMessageLineChars + 1];
    std::snprintf(line, sizeof line, "%s has left the game", player.name);
    world_.net_world_say(line, kSessionSound);
    if (const auto c = chat_.find(player.id); c != chat_.end() && c->second.dropped)
        say("%.39s sent %u chat lines too fast; they were not shown", player.name, static_cast<unsigned>(c->second.dropped));
    departed_.push_back(player.id);
    lag_.erase(player.id);
    chat_.erase(player.id);
    told_.erase(player.id);
}

// The session goes on under this side: new players find it through the tracker
// and on the port it serves. The host that left told the tracker its session
// ended, and a tracker knows a host by its address alone: when both play on one
// machine or behind one router, that end can come after this start and take
// the session off the list, so it is announced once more a little later.
void GameSession::mesh_became_host() {
    host_ = true;
    world_.net_world_say("You are now the host", kSessionSound);
    std::snprintf(port_text_, sizeof port_text_, "%u", static_cast<unsigned>(mesh_.mesh_serving_port()));
    tracker_update(port_text_);
    reannounce_at_ = world_.net_world_tick() + kTrackerReannounce;
    if (reannounce_at_ == 0) reannounce_at_ = 1;
}

void GameSession::net_close_session() {
    if (joining_) world_.net_world_join_timer(false);
    joining_ = false;
    if (!mesh_.mesh_open() && !active) return;
    mesh_.mesh_close();
    active = 0;
    reannounce_at_ = 0;
    queue_.clear();
    store_.clear();
    list_received_ = false;
    tracker_update(nullptr);
}

// ---- Sending ----

void GameSession::send(uint32_t target, const NetRecord& record) {
    if (!active || mesh_.mesh_players().size() < 2) return;
    // The camera, weather, waypoints and vehicle list are the host's to give: players take them from it alone.
    if (!host_ && record.type >= kRecordCamera && record.type <= kRecordVehicleList) return;
    uint8_t bytes[kMaxRecordSize];
    const size_t size = net_record_write(record, bytes);
    if (size) (void)mesh_.mesh_send(target, bytes, size, reliable(record.type));
}

void GameSession::send_signal(uint32_t target, int32_t type) {
    NetRecord r;
    r.type = type;
    send(target, r);
}

void GameSession::send_world_to(uint32_t player) {
    auto r = std::make_unique<NetRecord>();
    r->type = kRecordCamera;
    world_.net_world_camera(r->longitude, r->latitude, r->altitude);
    send(player, *r);
    r->type = kRecordWeather;
    world_.net_world_weather(r->weather, false);
    send(player, *r);
    r->type = kRecordWaypoints;
    world_.net_world_waypoints(r->waypoint_count, r->waypoint_x, r->waypoint_y, r->waypoint_z, false);
    r->waypoint_count = std::clamp(r->waypoint_count, 0, kMaxWaypoints);
    send(player, *r);
    r->type = kRecordVehicleList;
    r->vehicle_count = 0;
    const int n = std::min(world_.net_world_vehicle_count(), kMaxRecordVehicles);
    for (int i = 0; i < n; ++i) {
        Vehicle* v = world_.net_world_vehicle(i);
        if (!v) continue;
        RecordVehicle& e = r->vehicles[r->vehicle_count++];
        world_.net_world_describe(*v, e);
        e.owner = static_cast<int32_t>(v->net_player ? v->net_player : mesh_.mesh_local_id());
    }
    // The receiver's place in the table: joiners start that many lengths apart.
    const auto& players = mesh_.mesh_players();
    r->receiver_slot = 0;
    for (size_t k = 0; k < players.size(); ++k)
        if (players[k].id == player) r->receiver_slot = static_cast<int32_t>(std::min<size_t>(k, kMaxRecordVehicles - 1));
    send(player, *r);
}

void GameSession::net_send_state_record(Vehicle& vehicle, const VehicleStateRecord& record) {
    if (!active || vehicle.net_player != 0) return;
    NetRecord r;
    r.type = kRecordVehicleState;
    const int n = world_.net_world_vehicle_count();
    for (int i = 0; i < n; ++i)
        if (world_.net_world_vehicle(i) == &vehicle) r.vehicle_index = i;
    r.state = record;
    send(0, r);
}

void GameSession::net_send_respawn(Vehicle& vehicle) {
    if (vehicle.net_player == 0) send_signal(0, kRecordRespawned);
}

void GameSession::net_ping() {
    ping_sent_ = world_.net_world_tick();
    pinged_ = true;
    send_signal(0, kRecordPing);
}

void GameSession::net_send_kill_report(uint32_t player) { send_signal(player, kRecordKill); }

void GameSession::net_send_waypoints() {
    NetRecord r;
    r.type = kRecordWaypoints;
    world_.net_world_waypoints(r.waypoint_count, r.waypoint_x, r.waypoint_y, r.waypoint_z, false);
    r.waypoint_count = std::clamp(r.waypoint_count, 0, kMaxWaypoints);
    send(0, r);
}

void GameSession::net_send_camera_position() {
    NetRecord r;
    r.type = kRecordCamera;
    world_.net_world_camera(r.longitude, r.latitude, r.altitude);
    send(0, r);
}

// A loaded situation: every player takes the world as a joiner does.
void GameSession::net_send_state() { send_world_to(0); }

void GameSession::net_send_weather() {
    NetRecord r;
    r.type = kRecordWeather;
    world_.net_world_weather(r.weather, false);
    send(0, r);
}

void GameSession::net_send_chat(const char* text) {
    NetRecord r;
    r.type = kRecordChat;
    std::snprintf(r.chat, sizeof r.chat, "%s", text ? text : "");
    send(0, r);
}

void GameSession::net_send_new_vehicle(Vehicle& vehicle) {
    if (!active || vehicle.net_player != 0) return;
    NetRecord r;
    r.type = kRecordNewVehicle;
    world_.net_world_describe(vehicle, r.vehicles[0]);
    // The others take no more of a joined player's vehicles than the bound: past it this side says so.
    if (!host_ && vehicles_of(mesh_.mesh_local_id()) > kMaxPlayerVehicles) {
        say("The others do not see your %.40s: a player may fly %d vehicles at most", r.vehicles[0].load_name,
            kMaxPlayerVehicles);
        return;
    }
    send(0, r);
}

void GameSession::net_send_remove_vehicle(int index) {
    if (!active || index < 0 || index >= kMaxRecordVehicles) return;
    NetRecord r;
    r.type = kRecordRemoveVehicle;
    r.vehicle_index = index;
    send(0, r);
}

int GameSession::net_player_count() const { return static_cast<int>(mesh_.mesh_players().size()); }

const char* GameSession::net_player_name_at(int index) const {
    const auto& players = mesh_.mesh_players();
    return index >= 0 && index < static_cast<int>(players.size()) ? players[static_cast<size_t>(index)].name : "";
}

bool GameSession::net_player_is_local(int index) const {
    const auto& players = mesh_.mesh_players();
    return index >= 0 && index < static_cast<int>(players.size()) &&
           players[static_cast<size_t>(index)].id == mesh_.mesh_local_id();
}

float GameSession::lag_of(uint32_t player) const {
    const auto it = lag_.find(player);
    return it == lag_.end() ? 0.0f : it->second;
}

// ---- Receiving ----

void GameSession::receive(uint32_t sender, const uint8_t* bytes, size_t size) {
    if (!active || world_.net_world_leaving()) return;
    if (sender == 0 || sender == mesh_.mesh_local_id() || !mesh_.mesh_player(sender)) {
        log().net_log("netplay: dropped a record from %u, who is no player", static_cast<unsigned>(sender));
        return;
    }
    auto r = std::make_unique<NetRecord>();
    const char* why = nullptr;
    if (!net_record_read(bytes, size, *r, &why)) {
        mesh_.mesh_dropped(sender, "record %d (%s)", static_cast<int>(size >= 4 ? unpack_i32(bytes, 0) : 0),
                           why ? why : "malformed");
        return;
    }
    const char* name = name_of(sender);
    switch (r->type) {
    case kRecordChat: take_chat(sender, r->chat); break;
    case kRecordCamera:
    case kRecordWeather:
    case kRecordWaypoints:
    case kRecordVehicleList:
        if (sender != mesh_.mesh_host_id()) {
            mesh_.mesh_dropped(sender, "record %d, which only the host sends", static_cast<int>(r->type));
            break;
        }
        queue(sender, *r);
        break;
    case kRecordRemoveVehicle: queue(sender, *r); break;
    case kRecordNewVehicle: {
        // What waits counts too, so that a burst cannot pass the bound before its first vehicle is added.
        int waiting = 0;
        for (const Queued& q : store_) waiting += q.sender == sender;
        for (const Queued& q : queue_) waiting -= q.sender == sender && q.record->type == kRecordRemoveVehicle;
        if (sender != mesh_.mesh_host_id() && vehicles_of(sender) + waiting >= kMaxPlayerVehicles)
            refuse_vehicle(sender, r->vehicles[0].load_name, Refusal::player_bound);
        else if (static_cast<int>(store_.size()) < kRecordQueueSize) store_.push_back({sender, std::move(r)});
        else log().net_log("netplay: the new-vehicle store is full; a vehicle of [%s] dropped", name);
        break;
    }
    case kRecordVehicleState:
        if (Vehicle* v = first_owned_by(sender))
            v->vehicle_apply_network_state(r->state, sender, name, lag_of(sender));
        break;
    case kRecordPicture: break;  // pictures are not taken from peers
    case kRecordPing: send_signal(sender, kRecordPong); break;
    case kRecordPong: {
        // Unasked, it would report the time since start as a round trip and set a lag from it.
        if (!pinged_) {
            mesh_.mesh_dropped(sender, "a pong nobody asked for");
            break;
        }
        const int32_t trip = static_cast<int32_t>(world_.net_world_tick() - ping_sent_);
        say("[%.39s] - Roundtrip Latency - %d ms", name, trip);
        lag_[sender] = static_cast<float>(std::clamp(trip, 0, kMaxRoundTrip)) * 0.5f / 1000.0f;
        break;
    }
    case kRecordKill:
        if (world_.net_world_count_kill(name)) {
            char line[kMessageLineChars + 1];
            std::snprintf(line, sizeof line, "Congratulations, you have killed [%.39s]", name);
            world_.net_world_say(line, -1);
            world_.net_world_speak(line);
        }
        break;
    case kRecordRespawned:
        for (int i = 0; i < world_.net_world_vehicle_count(); ++i)
            if (Vehicle* v = world_.net_world_vehicle(i); v && v->net_player == sender) v->respawn_pending = 1;
        break;
    default: break;
    }
}

// Each player's chat is shown at the pace people type: a few lines at once, then one a
// second; what comes faster is counted, and said in one line once it stops.
void GameSession::take_chat(uint32_t sender, const char* text) {
    const uint32_t now = world_.net_world_tick();
    const auto [it, fresh] = chat_.try_emplace(sender);
    ChatBudget& c = it->second;
    if (fresh) c.earned = now;
    while (c.lines < kChatBurst && now - c.earned >= kChatLineInterval) {
        ++c.lines;
        c.earned += kChatLineInterval;
    }
    if (c.lines == kChatBurst) c.earned = now;
    if (c.lines > 0) {
        --c.lines;
        say("%.39s - %s", name_of(sender), text);
        return;
    }
    if (c.dropped++ == 0) c.first_drop = now;
    c.last_drop = now;
}

// The count of a flood is said when it has paused for a line's time, or once a minute while it goes on.
void GameSession::count_chat() {
    const uint32_t now = world_.net_world_tick();
    for (auto& [player, c] : chat_)
        if (c.dropped && (now - c.last_drop >= kChatLineInterval || now - c.first_drop >= kNetLogWindow)) {
            say("%.39s sent %u chat lines too fast; they were not shown", name_of(player),
                static_cast<unsigned>(c.dropped));
            c.dropped = 0;
        }
}

void GameSession::queue(uint32_t sender, const NetRecord& record) {
    // A newer camera, weather, waypoint or list record of a sender replaces its queued one,
    // so a burst of weather cannot push the join's records out.
    if (record.type != kRecordRemoveVehicle)
        for (Queued& q : queue_)
            if (q.sender == sender && q.record->type == record.type) {
                *q.record = record;
                return;
            }
    if (static_cast<int>(queue_.size()) >= kRecordQueueSize) queue_.pop_front();
    queue_.push_back({sender, std::make_unique<NetRecord>(record)});
}

int GameSession::vehicles_of(uint32_t player) {
    const uint32_t owner = player == mesh_.mesh_local_id() ? 0 : player;
    int n = 0;
    for (int i = 0; i < world_.net_world_vehicle_count(); ++i)
        if (Vehicle* v = world_.net_world_vehicle(i); v && v->net_player == owner) ++n;
    return n;
}

// Players that will bring a vehicle and have none here yet: every one but the host (which
// may fly none) and `except`.
int GameSession::without_vehicle(uint32_t except) {
    int n = 0;
    for (const MeshPlayer& p : mesh_.mesh_players())
        if (p.id != except && p.id != mesh_.mesh_host_id() && vehicles_of(p.id) == 0) ++n;
    return n;
}

GameSession::Refusal GameSession::vehicle_refusal(uint32_t owner) {
    const int owned = vehicles_of(owner);
    // The host's vehicles are the world's own (a situation's computer pilots too): only the table bounds them.
    if (owner != mesh_.mesh_host_id() && owned >= kMaxPlayerVehicles) return Refusal::player_bound;
    // A player's first vehicle takes the slot kept for it; any other leaves one for each player still waiting.
    const int kept = owned == 0 ? 0 : without_vehicle(owner);
    if (world_.net_world_vehicle_count() + kept >= kNetTableVehicles) return Refusal::table_full;
    return Refusal::none;
}

// Both sides say it: this one on its message line, the owner's through a chat line from this side.
// A player that keeps sending is told again once a minute at most; the log counts the rest.
void GameSession::refuse_vehicle(uint32_t owner, const char* load_name, Refusal why) {
    char reason[64];
    switch (why) {
    case Refusal::player_bound:
        std::snprintf(reason, sizeof reason, "a player may fly %d vehicles at most", kMaxPlayerVehicles);
        break;
    case Refusal::table_full: std::snprintf(reason, sizeof reason, "the vehicle table is full"); break;
    default: std::snprintf(reason, sizeof reason, "it does not load"); break;
    }
    log().net_log("netplay: the %s of [%s] is not added: %s", load_name, name_of(owner), reason);
    const uint32_t now = world_.net_world_tick();
    if (const auto told = told_.find(owner); told != told_.end() && now - told->second < kRefusalRepeat) return;
    told_[owner] = now;
    say("%.39s's %.40s is not added: %s", name_of(owner), load_name, reason);
    NetRecord r;
    r.type = kRecordChat;
    std::snprintf(r.chat, sizeof r.chat, "Your %.40s is not added here: %.60s", load_name, reason);
    send(owner, r);
}

Vehicle* GameSession::first_owned_by(uint32_t player) {
    for (int i = 0; i < world_.net_world_vehicle_count(); ++i)
        if (Vehicle* v = world_.net_world_vehicle(i); v && v->net_player == player) return v;
    return nullptr;
}

// ---- The frame step ----

void GameSession::net_frame_step() {
    log().net_log_step(world_.net_world_tick());
    tracker_answers();
    if (reannounce_at_ && active && static_cast<int32_t>(world_.net_world_tick() - reannounce_at_) >= 0) {
        reannounce_at_ = 0;
        tracker_update(port_text_);
    }
    if (mesh_.mesh_open()) mesh_.mesh_step(world_.net_world_tick());
    if (active) {
        if (!store_.empty()) {
            Queued q = std::move(store_.back());
            store_.pop_back();
            apply(q.sender, *q.record);
        }
        if (!queue_.empty()) {
            Queued q = std::move(queue_.front());
            queue_.pop_front();
            apply(q.sender, *q.record);
        }
    }
    for (const uint32_t id : departed_)
        while (Vehicle* v = first_owned_by(id)) world_.net_world_remove(*v);
    departed_.clear();
    count_chat();
    if (list_received_) place_own_vehicle();
}

void GameSession::apply(uint32_t sender, const NetRecord& r) {
    if (!mesh_.mesh_player(sender)) return;  // it left while its record waited
    if (!place_ok(sender, r)) return;
    switch (r.type) {
    case kRecordCamera:
        world_.net_world_loading("Loading Position");
        world_.net_world_set_position(r.longitude, r.latitude, r.altitude);
        world_.net_world_loading(nullptr);
        break;
    case kRecordWeather: {
        WeatherValues w = r.weather;
        world_.net_world_weather(w, true);
        break;
    }
    case kRecordWaypoints: {
        int32_t count = r.waypoint_count;
        float x[kMaxWaypoints], y[kMaxWaypoints], z[kMaxWaypoints];
        std::copy(std::begin(r.waypoint_x), std::end(r.waypoint_x), x);
        std::copy(std::begin(r.waypoint_y), std::end(r.waypoint_y), y);
        std::copy(std::begin(r.waypoint_z), std::end(r.waypoint_z), z);
        world_.net_world_waypoints(count, x, y, z, true);
        break;
    }
    case kRecordVehicleList: apply_vehicle_list(r); break;
    case kRecordNewVehicle: {
        if (const Refusal why = vehicle_refusal(sender); why != Refusal::none) {
            refuse_vehicle(sender, r.vehicles[0].load_name, why);
            break;
        }
        char line[kMessageLineChars + 1];
        std::snprintf(line, sizeof line, "Loading Vehicle [%s]", r.vehicles[0].load_name);
        world_.net_world_loading(line);
        const bool added = world_.net_world_add(r.vehicles[0], sender) != nullptr;
        world_.net_world_loading(nullptr);
        if (!added) refuse_vehicle(sender, r.vehicles[0].load_name, Refusal::not_loaded);
        break;
    }
    case kRecordRemoveVehicle:
        if (Vehicle* v = first_owned_by(sender)) world_.net_world_remove(*v);
        break;
    default: break;
    }
}

// Places are checked once the scenery they belong to is loaded: the camera
// record that picks it comes first.
bool GameSession::place_ok(uint32_t sender, const NetRecord& r) {
    bool ok = true;
    if (r.type == kRecordWaypoints)
        for (int i = 0; i < r.waypoint_count; ++i) ok = ok && world_.net_world_place_ok(r.waypoint_x[i], r.waypoint_z[i]);
    if (r.type == kRecordVehicleList || r.type == kRecordNewVehicle)
        for (int i = 0; i < std::max(r.vehicle_count, r.type == kRecordNewVehicle ? 1 : 0); ++i)
            ok = ok && world_.net_world_place_ok(r.vehicles[i].longitude, r.vehicles[i].latitude);
    if (!ok) {
        mesh_.mesh_dropped(sender, "record %d with a place outside the scenery", static_cast<int>(r.type));
    }
    return ok;
}

void GameSession::apply_vehicle_list(const NetRecord& r) {
    world_.net_world_loading("Loading Vehicles");
    // The vehicles this side drives stay: the list brings everybody else's.
    world_.net_world_clear_others();
    for (int i = 0; i < r.vehicle_count; ++i) {
        const RecordVehicle& v = r.vehicles[i];
        // The receiver's own vehicles come back under its own id: it keeps driving them itself.
        if (static_cast<uint32_t>(v.owner) == mesh_.mesh_local_id()) continue;
        char line[kMessageLineChars + 1];
        std::snprintf(line, sizeof line, "Loading Vehicle [%s]", v.load_name);
        world_.net_world_loading(line);
        (void)world_.net_world_add(v, static_cast<uint32_t>(v.owner));
    }
    world_.net_world_loading(nullptr);
    receiver_slot_ = r.receiver_slot;
    keep_own_vehicles(r);
}

// A player that still drives vehicles of its own tells the others of those the
// list did not name under its id; one that has none adds its own at its start point.
void GameSession::keep_own_vehicles(const NetRecord& list) {
    bool named = false;
    for (int i = 0; i < list.vehicle_count; ++i) named |= static_cast<uint32_t>(list.vehicles[i].owner) == mesh_.mesh_local_id();
    bool own = false;
    for (int i = 0; i < world_.net_world_vehicle_count(); ++i)
        if (Vehicle* v = world_.net_world_vehicle(i); v && v->net_player == 0) {
            own = true;
            if (!named) net_send_new_vehicle(*v);
        }
    list_received_ = !own;
}

void GameSession::place_own_vehicle() {
    list_received_ = false;
    const bool full = world_.net_world_vehicle_count() >= kNetTableVehicles;
    Vehicle* v = world_.net_world_add_own(receiver_slot_);
    if (!v) {
        say("Your vehicle is not added: %s", full ? "the vehicle table is full" : "it does not load");
        return;
    }
    net_send_new_vehicle(*v);
}

// ---- The tracker ----

void GameSession::net_set_tracker_url(const char* url) {
    if (!url || !url[0]) return;
    // A cut address would ask another page, or another host: the one in use stays.
    const size_t length = std::strlen(url);
    if (length >= sizeof tracker_url_) {
        log().net_log("netplay: a tracker address of %zu characters is too long; [%s] kept", length, tracker_url_);
        return;
    }
    std::memcpy(tracker_url_, url, length + 1);
}

// Asked on the tracker's worker: the answer is collected by the frame step.
void GameSession::tracker_update(const char* port) {
    if (!tracker_enabled_ || !host_) return;
    char url[kTrackerRequestSize];
    const MeshPlayer* self = mesh_.mesh_player(mesh_.mesh_local_id());
    if (!tracker_build_request(url, sizeof url, tracker_url_, active != 0, self ? self->name : "",
                               world_.net_world_session_name(), port)) {
        log().net_log("Could not update tracker [%s]", tracker_url_);
        return;
    }
    tracker_.tracker_ask(url);
}

void GameSession::tracker_answers() {
    char url[kTrackerRequestSize];
    bool failed = false;
    while (tracker_.tracker_failed(url, sizeof url)) {
        log().net_log("Could not update tracker [%s]", url);
        failed = true;
    }
    if (failed) world_.net_world_say("The tracker did not answer", -1);
}

void GameSession::net_tracker_ask_list(size_t limit) {
    tracker_.tracker_ask_list(tracker_url_, limit);
    list_waiting_ = true;
}

TrackerList GameSession::net_tracker_list(char* buffer, size_t& length) {
    if (!buffer || length == 0) return TrackerList::kNone;
    if (!list_waiting_) {
        length = 0;
        return TrackerList::kNone;
    }
    bool answered = false;
    std::string reply;
    if (!tracker_.tracker_take_list(answered, reply)) {
        length = 0;
        return TrackerList::kWaiting;
    }
    list_waiting_ = false;
    if (!answered) {
        log().net_log("Could not connect to tracker [%s]", tracker_url_);
        length = 0;
        return TrackerList::kFailed;
    }
    const size_t got = std::min(reply.size(), length - 1);  // room for the terminator the parser relies on
    std::memcpy(buffer, reply.data(), got);
    buffer[got] = '\0';
    length = got;
    return TrackerList::kAnswered;
}

NetSession* network_session_construct(NetWorld& world) { return new GameSession(world, net_link_enet(), net_link_enet); }

NetSession* network_session_construct(NetWorld& world, std::unique_ptr<NetLink> link,
                                      std::function<std::unique_ptr<NetLink>()> make_door) {
    if (!link) return new GameSession(world, net_link_enet(), net_link_enet);
    return new GameSession(world, std::move(link), std::move(make_door));
}
