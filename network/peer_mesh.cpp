// The peer mesh. Its own messages share the records' first word: kinds 1 to 6
// are the mesh's, 10 and up are records handed to the listener. A link says
// who it is (hello to the host, link to the others) before anything it sends
// counts; a stranger's bytes are dropped.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "network/byte_pack_local.h"
#include "network/peer_mesh_local.h"
#include "platform/platform_log.h"

namespace {

enum MeshKind : uint32_t {
    kHello = 1,    // joiner to host: version, listen port, name
    kWelcome = 2,  // host to joiner: its id, the host's id, the next id, the table
    kAdded = 3,    // host to the others: a new player and the next id
    kLinked = 4,   // joiner to each other player: its id and name
    kGone = 5,     // host to the others: a player left
    kRefused = 6,  // host to joiner: why not
};
constexpr uint32_t kFirstRecord = 10;
constexpr size_t kPlayerEntry = 4 + 4 + 4 + kMeshNameSize;  // id, host, port, name
constexpr uint8_t kSearch = '?', kAnswer = '!';

void pack_player(std::vector<uint8_t>& out, const MeshPlayer& p) {
    const size_t at = out.size();
    out.resize(at + kPlayerEntry);
    pack_u32(out.data(), at, p.id);
    pack_u32(out.data(), at + 4, p.address.host);
    pack_u32(out.data(), at + 8, p.address.port);
    pack_text(out.data(), at + 12, kMeshNameSize, p.name);
}

bool unpack_player(const uint8_t* in, size_t at, MeshPlayer& p) {
    p.id = unpack_u32(in, at);
    p.address.host = unpack_u32(in, at + 4);
    const uint32_t port = unpack_u32(in, at + 8);
    p.address.port = static_cast<uint16_t>(port);
    return p.id != 0 && port <= 65535 && unpack_text(in, at + 12, kMeshNameSize, p.name);
}

std::vector<uint8_t> message(uint32_t kind, size_t size) {
    std::vector<uint8_t> m(size, 0);
    pack_u32(m.data(), 0, kind);
    return m;
}

}  // namespace

PeerMesh::PeerMesh(std::unique_ptr<NetLink> link) : link_(std::move(link)) {}

PeerMesh::~PeerMesh() { mesh_close(); }

bool PeerMesh::mesh_host(uint16_t port, const char* name, MeshListener& listener) {
    mesh_close();
    if (!link_->link_open(port ? port : kMeshDefaultPort)) return false;
    listener_ = &listener;
    open_ = true;
    state_ = State::joined;
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
    local_id_ = host_id_ = 1;
    next_id_ = 2;
    MeshPlayer self;
    self.id = local_id_;
    std::snprintf(self.name, sizeof self.name, "%s", name_);
    (void)net_address_resolve("127.0.0.1", self.address);
    self.address.port = link_->link_port();
    add_player(self, true);
    return true;
}

bool PeerMesh::mesh_join(const char* address, uint16_t port, const char* name, uint32_t now,
                         MeshListener& listener, const char* broadcast) {
    mesh_close();
    NetAddress to;
    const bool search = !address || !address[0];
    if (!net_address_resolve(search ? broadcast : address, to)) {
        platform_log("netplay: no such host [%s]", search ? broadcast : address);
        return false;
    }
    to.port = port ? port : kMeshDefaultPort;
    if (!link_->link_open(0)) return false;
    listener_ = &listener;
    open_ = true;
    std::snprintf(name_, sizeof name_, "%s", name ? name : "");
    join_start_ = now;
    if (search) {
        state_ = State::searching;
        search_to_ = to;
        last_search_ = now - kMeshSearchInterval;
    } else {
        state_ = State::connecting;
        host_link_ = link_->link_connect(to, kMeshProtocolVersion);
        if (!host_link_) {
            mesh_close();
            return false;
        }
    }
    return true;
}

void PeerMesh::mesh_step(uint32_t now) {
    if (!open_) return;
    if (state_ == State::searching && now - last_search_ >= kMeshSearchInterval) {
        uint8_t query[5] = {kSearch};
        pack_u32(query, 1, kMeshProtocolVersion);
        (void)link_->link_discover(search_to_, query, sizeof query);
        last_search_ = now;
    }
    if (!event_) event_ = std::make_unique<NetLinkEvent>();
    NetLinkEvent& e = *event_;
    // Bounded so that a flood cannot hold the frame.
    for (int n = 0; n < 256 && open_ && link_->link_poll(e); ++n) {
        switch (e.kind) {
        case NetLinkEvent::Kind::connected: on_connected(e); break;
        case NetLinkEvent::Kind::disconnected: on_disconnected(e.link); break;
        case NetLinkEvent::Kind::received: on_received(e.link, e.bytes, e.size); break;
        case NetLinkEvent::Kind::discovery: on_discovery(e); break;
        case NetLinkEvent::Kind::none: break;
        }
    }
    if (open_ && (state_ == State::searching || state_ == State::connecting) && now - join_start_ >= kMeshJoinTimeout)
        fail_join(state_ == State::searching ? "No session was found" : "The host did not answer");
}

void PeerMesh::on_connected(const NetLinkEvent& e) {
    if (e.link == host_link_ && state_ == State::connecting) {
        std::vector<uint8_t> hello = message(kHello, 12 + kMeshNameSize);
        pack_u32(hello.data(), 4, kMeshProtocolVersion);
        pack_u32(hello.data(), 8, link_->link_port());
        pack_text(hello.data(), 12, kMeshNameSize, name_);
        send_control(e.link, hello);
        return;
    }
    for (MeshPlayer& p : players_)
        if (p.link == e.link) {  // our own link to a player the welcome listed
            std::vector<uint8_t> linked = message(kLinked, 8 + kMeshNameSize);
            pack_u32(linked.data(), 4, local_id_);
            pack_text(linked.data(), 8, kMeshNameSize, name_);
            send_control(e.link, linked);
            return;
        }
    // Someone opened a link to us: it must speak our protocol, and say who it is next.
    if (e.data != kMeshProtocolVersion || state_ != State::joined) {
        platform_log("netplay: refused a peer of protocol %08x", static_cast<unsigned>(e.data));
        link_->link_drop(e.link);
        return;
    }
    unbound_.push_back(e.link);
}

void PeerMesh::on_disconnected(uint32_t link) {
    unbound_.erase(std::remove(unbound_.begin(), unbound_.end(), link), unbound_.end());
    if (link == host_link_ && state_ == State::connecting) {
        fail_join("Connection refused");
        return;
    }
    MeshPlayer* p = by_link(link);
    if (!p) return;
    const uint32_t id = p->id;
    const bool was_host = id == host_id_;
    remove_player(id);
    if (was_host) {
        // The earliest joiner left takes over: ids grow with the joining order.
        uint32_t first = 0;
        for (const MeshPlayer& q : players_)
            if (first == 0 || q.id < first) first = q.id;
        host_id_ = first;
        if (host_id_ == local_id_) listener_->mesh_became_host();
    } else if (mesh_is_host()) {
        std::vector<uint8_t> gone = message(kGone, 8);
        pack_u32(gone.data(), 4, id);
        for (const MeshPlayer& q : players_)
            if (q.link) send_control(q.link, gone);
    }
}

void PeerMesh::on_discovery(const NetLinkEvent& e) {
    if (e.size < 5 || unpack_u32(e.bytes, 1) != kMeshProtocolVersion) return;
    if (e.bytes[0] == kSearch && mesh_is_host()) {
        uint8_t answer[5] = {kAnswer};
        pack_u32(answer, 1, kMeshProtocolVersion);
        (void)link_->link_discover(e.from, answer, sizeof answer);
    } else if (e.bytes[0] == kAnswer && state_ == State::searching) {
        state_ = State::connecting;
        host_link_ = link_->link_connect(e.from, kMeshProtocolVersion);
        if (!host_link_) fail_join("Connection refused");
    }
}

void PeerMesh::on_received(uint32_t link, const uint8_t* bytes, size_t size) {
    if (size < 4) {
        platform_log("netplay: dropped a message of %zu bytes", size);
        return;
    }
    const uint32_t kind = unpack_u32(bytes, 0);
    if (kind < kFirstRecord) {
        on_control(link, kind, bytes, size);
        return;
    }
    const MeshPlayer* p = by_link(link);
    if (!p || state_ != State::joined) {
        platform_log("netplay: dropped record %u from a link that is no player", static_cast<unsigned>(kind));
        return;
    }
    listener_->mesh_received(p->id, bytes, size);
}

void PeerMesh::on_control(uint32_t link, uint32_t kind, const uint8_t* bytes, size_t size) {
    const bool unbound = std::find(unbound_.begin(), unbound_.end(), link) != unbound_.end();
    const MeshPlayer* sender = by_link(link);
    const bool from_host = link != 0 && (state_ == State::connecting ? link == host_link_ : sender && sender->id == host_id_);
    switch (kind) {
    case kHello:
        if (!unbound || !mesh_is_host()) break;
        take_hello(link, bytes, size);
        return;
    case kWelcome:
        if (!from_host || state_ != State::connecting) break;
        take_welcome(link, bytes, size);
        return;
    case kRefused:
        if (!from_host || state_ != State::connecting) break;
        fail_join("The session refused the join");
        return;
    case kAdded: {
        MeshPlayer p;
        if (!from_host || state_ != State::joined || size != 8 + kPlayerEntry || !unpack_player(bytes, 8, p)) break;
        next_id_ = std::max(next_id_, unpack_u32(bytes, 4));
        if (!mesh_player(p.id)) add_player(p, false);
        return;
    }
    case kLinked: {
        MeshPlayer p;
        if (!unbound || state_ != State::joined || size != 8 + kMeshNameSize) break;
        p.id = unpack_u32(bytes, 4);
        if (p.id == 0 || p.id == local_id_ || !unpack_text(bytes, 8, kMeshNameSize, p.name)) break;
        unbound_.erase(std::remove(unbound_.begin(), unbound_.end(), link), unbound_.end());
        if (MeshPlayer* known = const_cast<MeshPlayer*>(mesh_player(p.id))) {
            known->link = link;
        } else {
            p.link = link;
            p.address = link_->link_remote(link);
            add_player(p, false);
        }
        return;
    }
    case kGone:
        if (from_host && size == 8 && unpack_u32(bytes, 4) != local_id_) {
            const uint32_t id = unpack_u32(bytes, 4);
            const MeshPlayer* p = mesh_player(id);
            const uint32_t l = p ? p->link : 0;
            remove_player(id);
            if (l) link_->link_drop(l);
            return;
        }
        break;
    default:
        break;
    }
    platform_log("netplay: dropped a mesh message of kind %u and %zu bytes", static_cast<unsigned>(kind), size);
}

void PeerMesh::take_hello(uint32_t link, const uint8_t* bytes, size_t size) {
    MeshPlayer p;
    if (size != 12 + kMeshNameSize || unpack_u32(bytes, 4) != kMeshProtocolVersion || unpack_u32(bytes, 8) > 65535 ||
        !unpack_text(bytes, 12, kMeshNameSize, p.name)) {
        platform_log("netplay: dropped a malformed hello");
        link_->link_drop(link);
        unbound_.erase(std::remove(unbound_.begin(), unbound_.end(), link), unbound_.end());
        return;
    }
    unbound_.erase(std::remove(unbound_.begin(), unbound_.end(), link), unbound_.end());
    if (static_cast<int>(players_.size()) >= kMeshMaxPlayers) {
        platform_log("netplay: the session is full, [%s] refused", p.name);
        send_control(link, message(kRefused, 4));
        return;  // the joiner leaves on its own; its link goes with it
    }
    p.id = next_id_++;
    p.link = link;
    p.address = link_->link_remote(link);
    p.address.port = static_cast<uint16_t>(unpack_u32(bytes, 8));

    std::vector<uint8_t> welcome = message(kWelcome, 20);
    pack_u32(welcome.data(), 4, p.id);
    pack_u32(welcome.data(), 8, host_id_);
    pack_u32(welcome.data(), 12, next_id_);
    pack_u32(welcome.data(), 16, static_cast<uint32_t>(players_.size()));
    for (const MeshPlayer& q : players_) pack_player(welcome, q);
    send_control(link, welcome);

    std::vector<uint8_t> added = message(kAdded, 8);
    pack_u32(added.data(), 4, next_id_);
    pack_player(added, p);
    for (const MeshPlayer& q : players_)
        if (q.link) send_control(q.link, added);
    add_player(p, false);
}

void PeerMesh::take_welcome(uint32_t link, const uint8_t* bytes, size_t size) {
    const uint32_t count = size >= 20 ? unpack_u32(bytes, 16) : 0;
    if (size < 20 || count == 0 || count >= static_cast<uint32_t>(kMeshMaxPlayers) ||
        size != 20 + count * kPlayerEntry || unpack_u32(bytes, 4) == 0) {
        fail_join("The host sent a malformed answer");
        return;
    }
    std::vector<MeshPlayer> listed(count);
    for (uint32_t i = 0; i < count; ++i)
        if (!unpack_player(bytes, 20 + i * kPlayerEntry, listed[i])) {
            fail_join("The host sent a malformed answer");
            return;
        }
    local_id_ = unpack_u32(bytes, 4);
    host_id_ = unpack_u32(bytes, 8);
    next_id_ = unpack_u32(bytes, 12);
    state_ = State::joined;
    for (MeshPlayer& q : listed) {
        if (q.id == local_id_ || mesh_player(q.id)) continue;
        // The host's own address as we reached it: what it lists for itself is its loopback.
        if (q.id == host_id_) {
            q.link = link;
            q.address = link_->link_remote(link);
        } else {
            q.link = link_->link_connect(q.address, kMeshProtocolVersion);
        }
        add_player(q, false);
    }
    MeshPlayer self;
    self.id = local_id_;
    std::snprintf(self.name, sizeof self.name, "%s", name_);
    self.address.port = link_->link_port();
    add_player(self, true);
    listener_->mesh_joined();
}

MeshPlayer* PeerMesh::add_player(const MeshPlayer& p, bool local) {
    players_.push_back(p);
    listener_->mesh_player_added(players_.back(), local);
    return &players_.back();
}

void PeerMesh::remove_player(uint32_t id) {
    const auto it = std::find_if(players_.begin(), players_.end(), [id](const MeshPlayer& p) { return p.id == id; });
    if (it == players_.end()) return;
    const MeshPlayer gone = *it;
    players_.erase(it);
    listener_->mesh_player_removed(gone);
}

MeshPlayer* PeerMesh::by_link(uint32_t link) {
    if (link == 0) return nullptr;
    for (MeshPlayer& p : players_)
        if (p.link == link) return &p;
    return nullptr;
}

const MeshPlayer* PeerMesh::mesh_player(uint32_t id) const {
    for (const MeshPlayer& p : players_)
        if (p.id == id) return &p;
    return nullptr;
}

uint32_t PeerMesh::mesh_round_trip(uint32_t id) const {
    const MeshPlayer* p = mesh_player(id);
    return p && p->link ? link_->link_round_trip(p->link) : 0;
}

bool PeerMesh::mesh_send(uint32_t player, const uint8_t* bytes, size_t size, bool reliable) {
    if (state_ != State::joined) return false;
    bool sent = false;
    for (const MeshPlayer& p : players_)
        if (p.link && (player == 0 || p.id == player)) sent = link_->link_send(p.link, bytes, size, reliable) || sent;
    return sent;
}

void PeerMesh::send_control(uint32_t link, const std::vector<uint8_t>& bytes) {
    (void)link_->link_send(link, bytes.data(), bytes.size(), true);
}

void PeerMesh::fail_join(const char* why) {
    MeshListener* l = listener_;
    mesh_close();
    if (l) l->mesh_join_failed(why);
}

void PeerMesh::mesh_close() {
    link_->link_close();
    open_ = false;
    state_ = State::idle;
    local_id_ = host_id_ = 0;
    next_id_ = 1;
    host_link_ = 0;
    players_.clear();
    unbound_.clear();
    listener_ = nullptr;
}
