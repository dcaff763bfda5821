// The peer mesh. Its own messages share the records' first word: kinds 1 to 6
// are the mesh's, 10 and up are records handed to the listener. A link says
// who it is (hello to the host, link to the others) before anything it sends
// counts; a stranger's bytes are dropped. Who a player is comes from the host
// alone: its welcome to a joiner and its announcement to the others. A link
// may only take the place of a player the host announced, from where it was
// announced, and only while that player has no link.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "network/byte_pack_local.h"
#include "network/peer_mesh_local.h"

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

// Why the host refused a join, in the word after the refusal's kind.
enum Refusal : uint32_t { kNotRefused = 0, kRefusedFull = 1, kRefusedVersion = 2, kRefusedNoRoom = 3 };

const char* refusal_text(uint32_t why) {
    switch (why) {
    case kRefusedFull: return "The session is full";
    case kRefusedVersion: return "The session speaks another version";
    case kRefusedNoRoom: return "The session has no room for another vehicle";
    default: return "The session refused the join";
    }
}

bool loopback(uint32_t host) { return (host & 0xff) == 127; }  // network byte order: first octet lowest

// The same player's address: the port it listens on and, unless one side saw it
// over this machine's loopback, the host it sends from.
bool same_place(const NetAddress& a, const NetAddress& b) {
    return a.port == b.port && (a.host == b.host || loopback(a.host) || loopback(b.host));
}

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
    return p.id != 0 && port <= 65535 && unpack_shown_text(in, at + 12, kMeshNameSize, p.name);
}

std::vector<uint8_t> message(uint32_t kind, size_t size) {
    std::vector<uint8_t> m(size, 0);
    pack_u32(m.data(), 0, kind);
    return m;
}

}  // namespace

PeerMesh::PeerMesh(std::unique_ptr<NetLink> link, NetLinkMaker make_door)
    : link_(std::make_unique<DoorLink>(std::move(link), std::move(make_door))) {}

PeerMesh::~PeerMesh() { mesh_close(); }

bool PeerMesh::mesh_host(uint16_t port, const char* name, MeshListener& listener) {
    mesh_close();
    session_port_ = port ? port : kMeshDefaultPort;
    if (!link_->link_open(session_port_)) return false;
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
        log_.net_log("netplay: no such host [%s]", search ? broadcast : address);
        return false;
    }
    session_port_ = to.port = port ? port : kMeshDefaultPort;
    if (!link_->link_open(0)) return false;
    listener_ = &listener;
    open_ = true;
    now_ = now;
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
    log_.net_log_step(now);
    if (!open_) return;
    now_ = now;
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
    if (open_ && state_ == State::joined) expire(now);
}

// Links that never said who they are hold the endpoint's slots: they go after a
// few seconds. A player the host announced that never linked with this side
// (or whose departure was lost) leaves the table after the session's time-out.
void PeerMesh::expire(uint32_t now) {
    for (size_t i = 0; i < strangers_.size();) {
        const Stranger s = strangers_[i];
        if (now - s.since < kMeshHelloTimeout) {
            ++i;
            continue;
        }
        if (!s.refused)
            log_.net_log("netplay: closed link %u: it did not say who it is within %u ms", static_cast<unsigned>(s.link),
                         static_cast<unsigned>(kMeshHelloTimeout));
        close_link(s.link);
    }
    for (size_t i = 0; i < players_.size();) {
        const MeshPlayer& p = players_[i];
        if (p.id == local_id_ || p.link != 0 || now - p.since < kMeshLinkTimeout) {
            ++i;
            continue;
        }
        log_.net_log("netplay: [%s] never linked with this side within %u ms; it leaves the table", p.name,
                     static_cast<unsigned>(kMeshLinkTimeout));
        remove_player(p.id);
    }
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
        log_.net_log("netplay: refused a peer of protocol %08x", static_cast<unsigned>(e.data));
        link_->link_drop(e.link);
        return;
    }
    Stranger s;
    s.link = e.link;
    s.host = link_->link_remote(e.link).host;
    s.since = now_;
    // A joiner says who it is within a round trip: more links than a few that have not, from one
    // address or in all, are somebody holding the endpoint's room.
    const auto same = std::count_if(strangers_.begin(), strangers_.end(), [&](const Stranger& t) { return t.host == s.host; });
    const bool crowded = strangers_.size() >= static_cast<size_t>(kMeshStrangers);
    if (same >= kMeshStrangersPerAddress || crowded) {
        char from[32];
        net_address_text(NetAddress{s.host, 0}, from, sizeof from);
        log_.net_log("netplay: closed link %u from %s at once: %d links %s have not said who they are",
                     static_cast<unsigned>(e.link), from, static_cast<int>(crowded ? strangers_.size() : same),
                     crowded ? "in all" : "from there");
        link_->link_drop(e.link);
        return;
    }
    strangers_.push_back(s);
}

void PeerMesh::on_disconnected(uint32_t link) { lose_link(link); }

void PeerMesh::close_link(uint32_t link) {
    link_->link_drop(link);
    lose_link(link);
}

void PeerMesh::lose_link(uint32_t link) {
    forget_stranger(link);
    count_drops(link);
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
        if (host_id_ == local_id_) {
            // Joiners look for the session on its port: this side serves there too when it can.
            if (session_port_ && session_port_ != link_->link_port() && !link_->door_open(session_port_))
                log_.net_log("netplay: cannot serve on port %u; joiners reach this side on port %u",
                             static_cast<unsigned>(session_port_), static_cast<unsigned>(link_->link_port()));
            listener_->mesh_became_host();
        }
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
        note_drop(link, "a message of %zu bytes", size);
        return;
    }
    const uint32_t kind = unpack_u32(bytes, 0);
    if (kind < kFirstRecord) {
        on_control(link, kind, bytes, size);
        return;
    }
    const MeshPlayer* p = by_link(link);
    if (!p || state_ != State::joined) {
        note_drop(link, "record %u from a link that is no player", static_cast<unsigned>(kind));
        return;
    }
    listener_->mesh_received(p->id, bytes, size);
}

void PeerMesh::on_control(uint32_t link, uint32_t kind, const uint8_t* bytes, size_t size) {
    const Stranger* from_stranger = stranger(link);
    const bool unbound = from_stranger && !from_stranger->refused;
    const MeshPlayer* sender = by_link(link);
    const bool from_host = link != 0 && (state_ == State::connecting ? link == host_link_ : sender && sender->id == host_id_);
    switch (kind) {
    case kHello:
        if (!unbound || !mesh_is_host() || from_stranger->claim) break;
        take_hello(link, bytes, size);
        return;
    case kWelcome:
        if (!from_host || state_ != State::connecting) break;
        take_welcome(link, bytes, size);
        return;
    case kRefused:
        if (!from_host || state_ != State::connecting) break;
        fail_join(refusal_text(size >= 8 ? unpack_u32(bytes, 4) : 0), true);
        return;
    case kAdded: {
        MeshPlayer p;
        if (!from_host || state_ != State::joined || size != 8 + kPlayerEntry || !unpack_player(bytes, 8, p)) break;
        if (mesh_player(p.id)) return;
        if (static_cast<int>(players_.size()) >= kMeshMaxPlayers) {
            log_.net_log("netplay: the table is full; [%s] announced by the host is not added", p.name);
            return;
        }
        next_id_ = std::max(next_id_, unpack_u32(bytes, 4));
        p.link = 0;
        add_player(p, false);
        // Its link may have come before the announcement.
        for (const Stranger& s : strangers_)
            if (s.claim == p.id) {
                bind_claim(s.link, p.id);
                break;
            }
        return;
    }
    case kLinked:
        if (!unbound || from_stranger->claim || state_ != State::joined || size != 8 + kMeshNameSize) break;
        take_linked(link, bytes, size);
        return;
    case kGone:
        if (from_host && size == 8 && unpack_u32(bytes, 4) != local_id_) {
            const uint32_t id = unpack_u32(bytes, 4);
            const MeshPlayer* p = mesh_player(id);
            const uint32_t l = p ? p->link : 0;
            remove_player(id);
            if (l) close_link(l);
            return;
        }
        break;
    default:
        break;
    }
    note_drop(link, "a mesh message of kind %u and %zu bytes", static_cast<unsigned>(kind), size);
}

// A link says which player it is. Only a player the host announced, that has no
// link yet, and from where it was announced; ids the host has not given out yet
// wait for its announcement (the host's word and the joiner's link race).
void PeerMesh::take_linked(uint32_t link, const uint8_t* bytes, size_t size) {
    (void)size;
    const uint32_t id = unpack_u32(bytes, 4);
    char name[kMeshNameSize];
    if (id == 0 || !unpack_shown_text(bytes, 8, kMeshNameSize, name)) {
        refuse_claim(link, id, "a malformed claim");
        return;
    }
    const MeshPlayer* known = mesh_player(id);
    if (id == local_id_) {
        refuse_claim(link, id, "that is this side's own id");
    } else if (known && known->link) {
        refuse_claim(link, id, "that player is linked already");
    } else if (known) {
        bind_claim(link, id);
    } else if (mesh_is_host() || id < next_id_) {
        refuse_claim(link, id, "the host announced no such player");
    } else if (Stranger* s = stranger(link)) {
        s->claim = id;
    }
}

void PeerMesh::bind_claim(uint32_t link, uint32_t id) {
    MeshPlayer* p = nullptr;
    for (MeshPlayer& q : players_)
        if (q.id == id) p = &q;
    if (!p) return;
    if (!same_place(link_->link_remote(link), p->address)) {
        refuse_claim(link, id, "it is not where that player was announced");
        return;
    }
    forget_stranger(link);
    p->link = link;
}

void PeerMesh::refuse_claim(uint32_t link, uint32_t id, const char* why) {
    log_.net_log("netplay: refused link %u claiming to be player %u: %s", static_cast<unsigned>(link),
                 static_cast<unsigned>(id), why);
    close_link(link);
}

void PeerMesh::take_hello(uint32_t link, const uint8_t* bytes, size_t size) {
    MeshPlayer p;
    if (size != 12 + kMeshNameSize || unpack_u32(bytes, 8) > 65535 || !unpack_shown_text(bytes, 12, kMeshNameSize, p.name)) {
        log_.net_log("netplay: closed link %u: a malformed hello", static_cast<unsigned>(link));
        close_link(link);
        return;
    }
    Stranger* s = stranger(link);
    const Refusal why = unpack_u32(bytes, 4) != kMeshProtocolVersion              ? kRefusedVersion
                        : static_cast<int>(players_.size()) >= kMeshMaxPlayers ? kRefusedFull
                        : !listener_->mesh_room_for_player()                   ? kRefusedNoRoom
                                                                               : kNotRefused;
    if (why != kNotRefused) {
        log_.net_log("netplay: refused the join of [%s]: %s", p.name, refusal_text(why));
        std::vector<uint8_t> refused = message(kRefused, 8);
        pack_u32(refused.data(), 4, why);
        send_control(link, refused);
        // The joiner leaves on its own; the link is closed after the hello time-out if it does not.
        if (s) s->refused = true;
        return;
    }
    forget_stranger(link);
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
    players_.back().since = now_;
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

PeerMesh::Stranger* PeerMesh::stranger(uint32_t link) {
    for (Stranger& s : strangers_)
        if (s.link == link) return &s;
    return nullptr;
}

void PeerMesh::forget_stranger(uint32_t link) {
    strangers_.erase(std::remove_if(strangers_.begin(), strangers_.end(), [link](const Stranger& s) { return s.link == link; }),
                     strangers_.end());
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

void PeerMesh::note_drop(uint32_t link, const char* format, ...) {
    char what[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    count_drop(link, format, what);
}

void PeerMesh::mesh_dropped(uint32_t player, const char* format, ...) {
    const MeshPlayer* p = mesh_player(player);
    if (!p || !p->link || !format) return;
    char what[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    char from[sizeof what + kMeshNameSize + 16];
    std::snprintf(from, sizeof from, "%s from [%s]", what, p->name);
    count_drop(p->link, format, from);
}

// The first few drops of a link are logged one by one (each kind of drop under the
// log's budget), the rest counted, so a flood cannot fill the log and hide what
// comes after; a link that keeps on is closed.
void PeerMesh::count_drop(uint32_t link, const char* kind, const char* what) {
    auto it = std::find_if(drops_.begin(), drops_.end(), [link](const auto& d) { return d.first == link; });
    if (it == drops_.end()) it = drops_.insert(drops_.end(), {link, 0});
    const uint32_t count = ++it->second;
    if (count <= kMeshDropLogLines) log_.net_log_as(kind, "netplay: dropped %s on link %u", what, static_cast<unsigned>(link));
    if (count >= kMeshDropLimit) {
        log_.net_log("netplay: closed link %u: it kept sending what is dropped", static_cast<unsigned>(link));
        close_link(link);
    }
}

void PeerMesh::count_drops(uint32_t link) {
    const auto it = std::find_if(drops_.begin(), drops_.end(), [link](const auto& d) { return d.first == link; });
    if (it == drops_.end()) return;
    if (it->second > kMeshDropLogLines)
        log_.net_log("netplay: link %u dropped %u messages in all", static_cast<unsigned>(link),
                     static_cast<unsigned>(it->second));
    drops_.erase(it);
}

void PeerMesh::fail_join(const char* why, bool refused) {
    MeshListener* l = listener_;
    mesh_close();
    if (l) l->mesh_join_failed(why, refused);
}

void PeerMesh::mesh_close() {
    while (!drops_.empty()) count_drops(drops_.front().first);
    log_.net_log_flush();
    link_->link_close();
    open_ = false;
    state_ = State::idle;
    local_id_ = host_id_ = 0;
    next_id_ = 1;
    host_link_ = 0;
    session_port_ = 0;
    players_.clear();
    strangers_.clear();
    listener_ = nullptr;
}
