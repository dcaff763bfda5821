// The ENet endpoint. Discovery datagrams travel on the host's own socket:
// its intercept hook takes every raw datagram that starts with the discovery
// mark before ENet reads it as a protocol packet.
#include <enet/enet.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/platform_log.h"
#include "platform/net_link.h"

namespace {

// A discovery datagram starts with these four bytes; ENet's own packets never do
// (their first two bytes are a peer id below 4096 with flag bits).
constexpr uint8_t kDiscoveryMark[4] = {'Q', 'r', 'l', 'D'};
constexpr size_t kChannels = 2;  // 0 reliable and ordered, 1 unreliable
// Room for a full session's links and those not yet bound to a player, with as
// much again for links that come and go; one address holds at most half of it,
// even with links it never finishes opening, so others always find room.
constexpr size_t kMaxPeers = 64;
// 32 of the 64 peers.
constexpr size_t kMaxPeersOfOneAddress = kMaxPeers / 2;

// The static makes ENet start once per process, at the first `link_open`. A failed start is
// remembered and not tried again.
bool enet_ready() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// A discovery datagram waiting for `link_poll`, with the mark already stripped.
struct PendingDiscovery {
    NetAddress from;
    std::vector<uint8_t> bytes;
};

// Gives ENet peers stable link numbers and turns ENet's events into `NetLinkEvent`s. Network
// traffic is taken in by `link_poll`, so it has to be called regularly for links to open, deliver
// and time out. The two maps mirror each other and change together in `adopt`, `forget` and
// `link_close`.
class EnetLink final : public NetLink {
public:
    // The host is in network byte order, as ENet and `NetAddress` both keep it.
    explicit EnetLink(uint32_t bind_host = ENET_HOST_ANY) : bind_host_(bind_host) {}
    ~EnetLink() override { link_close(); }

    bool link_open(uint16_t port) override {
        // Opening again drops the old host and its links. `next_id_` is not reset, so old link
        // numbers stay unused.
        link_close();
        if (!enet_ready()) {
            platform_log("netplay: the network library did not start");
            return false;
        }
        ENetAddress address{};
        address.host = bind_host_;
        address.port = port;
        // The two zeros leave incoming and outgoing bandwidth unlimited.
        host_ = enet_host_create(&address, kMaxPeers, kChannels, 0, 0);
        if (!host_) {
            platform_log("netplay: cannot listen on port %u", static_cast<unsigned>(port));
            return false;
        }
        host_->duplicatePeers = kMaxPeersOfOneAddress;
        // Without this option the system refuses to send to a broadcast address.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_BROADCAST, 1);
        host_->intercept = &EnetLink::intercept;
        ENetAddress bound{};
        // With port 0 the system picks one, so the real port is read back from the socket.
        port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
        return true;
    }

    uint16_t link_port() const override { return host_ ? port_ : 0; }

    uint32_t link_connect(const NetAddress& to, uint32_t data) override {
        if (!host_) return 0;
        ENetAddress address{};
        address.host = to.host;
        address.port = to.port;
        ENetPeer* peer = enet_host_connect(host_, &address, kChannels, data);
        if (!peer) return 0;
        // The link gets its number before the handshake finishes. The later connect or disconnect
        // event finds the same number through the peer.
        return adopt(peer);
    }

    bool link_send(uint32_t link, const uint8_t* bytes, size_t size, bool reliable) override {
        ENetPeer* peer = find(link);
        if (!peer || !bytes || size == 0 || size > kNetLinkMaxPacket) return false;
        ENetPacket* packet = enet_packet_create(bytes, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        // ENet takes over the packet only when the send succeeds; after a failure it must be
        // destroyed here.
        if (enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void link_drop(uint32_t link) override {
        ENetPeer* peer = find(link);
        if (!peer) return;
        // ENet raises no local event for an immediate disconnect, so the link is forgotten here
        // and not in `translate`.
        enet_peer_disconnect_now(peer, 0);
        forget(peer);
    }

    NetAddress link_remote(uint32_t link) const override {
        const auto it = peers_.find(link);
        if (it == peers_.end()) return {};
        return NetAddress{it->second->address.host, it->second->address.port};
    }

    uint32_t link_round_trip(uint32_t link) const override {
        const auto it = peers_.find(link);
        return it == peers_.end() ? 0 : it->second->roundTripTime;
    }

    bool link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) override {
        // The mark counts towards the limit, leaving 32764 bytes for the payload.
        if (!host_ || size + sizeof kDiscoveryMark > kNetLinkMaxPacket) return false;
        std::vector<uint8_t> datagram(kDiscoveryMark, kDiscoveryMark + sizeof kDiscoveryMark);
        datagram.insert(datagram.end(), bytes, bytes + size);
        ENetAddress address{};
        address.host = to.host;
        address.port = to.port;
        ENetBuffer buffer{};
        buffer.data = datagram.data();
        buffer.dataLength = datagram.size();
        // Sent from the listening socket, so the receiver sees this endpoint's own port as the
        // sender and can answer to it.
        return enet_socket_send(host_->socket, &address, &buffer, 1) >= 0;
    }

    bool link_poll(NetLinkEvent& event) override {
        event.kind = NetLinkEvent::Kind::none;
        if (!host_) return false;
        // ENet's intercept hook receives the host but no user pointer, so the endpoint is passed
        // through this static. It is set only during the service call, and since all endpoints
        // share it, they must not be polled from several threads at once.
        current_ = this;
        ENetEvent e{};
        const int got = enet_host_service(host_, &e, 0);
        current_ = nullptr;
        if (!discoveries_.empty()) {
            // A discovery taken in by the intercept during the service above comes first.
            PendingDiscovery& d = discoveries_.front();
            event.kind = NetLinkEvent::Kind::discovery;
            event.from = d.from;
            event.size = d.bytes.size();
            std::memcpy(event.bytes, d.bytes.data(), d.bytes.size());
            discoveries_.pop_front();
            if (got > 0) held_.push_back(e);
            return true;
        }
        if (got > 0) return translate(e, event);
        if (!held_.empty()) {
            const ENetEvent h = held_.front();
            held_.pop_front();
            return translate(h, event);
        }
        return false;
    }

    void link_close() override {
        if (!host_) return;
        // Tells the far sides now, since no later service call would do it.
        for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
        peers_.clear();
        ids_.clear();
        // Events set aside still own their packets, which destroying the host would not free.
        for (ENetEvent& e : held_)
            if (e.packet) enet_packet_destroy(e.packet);
        held_.clear();
        discoveries_.clear();
        enet_host_flush(host_);
        enet_host_destroy(host_);
        host_ = nullptr;
        port_ = 0;
    }

private:
    // Called by ENet for each raw datagram. Returning 0 lets ENet process it as usual; 1 means it
    // has been dealt with.
    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent* /*event*/) {
        EnetLink* self = current_;
        if (!self || self->host_ != host) return 0;
        const size_t size = host->receivedDataLength;
        if (size < sizeof kDiscoveryMark || std::memcmp(host->receivedData, kDiscoveryMark, sizeof kDiscoveryMark) != 0)
            return 0;
        // At most 16 wait at a time. Further ones are dropped, but still return 1 so that ENet
        // does not parse them.
        if (self->discoveries_.size() < 16) {
            PendingDiscovery d;
            d.from = NetAddress{host->receivedAddress.host, host->receivedAddress.port};
            // Copied, because ENet reuses its receive buffer for the next datagram.
            d.bytes.assign(host->receivedData + sizeof kDiscoveryMark, host->receivedData + size);
            self->discoveries_.push_back(std::move(d));
        }
        return 1;
    }

    // Fills `event` from an ENet event and updates the link maps. False means there is nothing to
    // report, for instance because the peer's link has already been forgotten.
    bool translate(const ENetEvent& e, NetLinkEvent& event) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.kind = NetLinkEvent::Kind::connected;
            // An incoming peer gets a new number here; one from `link_connect` keeps the number it
            // has.
            event.link = adopt(e.peer);
            // ENet drops unreliable packets at the sender when a round trip comes out longer than the
            // last: serviced once a frame, every round trip varies by a frame, and a fifth of the state
            // records were lost on an idle loopback. At under a kilobyte a second a vehicle, none is thrown.
            enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
            event.data = e.data;
            return true;
        case ENET_EVENT_TYPE_DISCONNECT:
            event.kind = NetLinkEvent::Kind::disconnected;
            // Looked up before `forget` removes it. A connection attempt that fails also ends
            // here, under the number `link_connect` returned.
            event.link = id_of(e.peer);
            forget(e.peer);
            return event.link != 0;
        case ENET_EVENT_TYPE_RECEIVE: {
            event.kind = NetLinkEvent::Kind::received;
            event.link = id_of(e.peer);
            const size_t size = e.packet->dataLength < kNetLinkMaxPacket ? e.packet->dataLength : kNetLinkMaxPacket;
            std::memcpy(event.bytes, e.packet->data, size);
            event.size = size;
            // A received packet belongs to the caller of the service, so it is freed even when its
            // link is unknown.
            enet_packet_destroy(e.packet);
            return event.link != 0;
        }
        default:
            return false;
        }
    }

    // Returns the peer's number, assigning the next one only if it has none, so repeated calls are
    // harmless.
    uint32_t adopt(ENetPeer* peer) {
        const auto it = ids_.find(peer);
        if (it != ids_.end()) return it->second;
        const uint32_t id = next_id_++;
        ids_[peer] = id;
        peers_[id] = peer;
        return id;
    }
    uint32_t id_of(ENetPeer* peer) const {
        const auto it = ids_.find(peer);
        // 0 can stand for "no link" because numbering starts at 1.
        return it == ids_.end() ? 0 : it->second;
    }
    ENetPeer* find(uint32_t link) const {
        const auto it = peers_.find(link);
        return it == peers_.end() ? nullptr : it->second;
    }
    // Removes both entries. ENet reuses its peer slots, so one left behind would give a later
    // connection the old link's number.
    void forget(ENetPeer* peer) {
        const auto it = ids_.find(peer);
        if (it == ids_.end()) return;
        peers_.erase(it->second);
        ids_.erase(it);
    }

    static inline EnetLink* current_ = nullptr;
    uint32_t bind_host_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    uint32_t next_id_ = 1;
    std::map<uint32_t, ENetPeer*> peers_;
    std::map<ENetPeer*, uint32_t> ids_;
    std::deque<PendingDiscovery> discoveries_;
    std::deque<ENetEvent> held_;
};

}  // namespace

std::unique_ptr<NetLink> net_link_enet() { return std::make_unique<EnetLink>(); }

// The address is resolved now, but nothing is bound until `link_open`.
std::unique_ptr<NetLink> net_link_enet_at(const char* address) {
    NetAddress at;
    if (!net_address_resolve(address, at)) return nullptr;
    return std::make_unique<EnetLink>(at.host);
}

void net_address_text(const NetAddress& address, char* out, size_t size) {
    if (!out || size == 0) return;
    in_addr a{};
    a.s_addr = address.host;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &a, text, sizeof text)) text[0] = '\0';
    // Cuts the text to fit and always terminates it; if the conversion failed, the result is an
    // empty string.
    std::snprintf(out, size, "%s", text);
}

// Tries dotted text first, so only real names reach the resolver, which may block on a lookup. The
// port is left as it was.
bool net_address_resolve(const char* text, NetAddress& address) {
    if (!text || !text[0]) return false;
    in_addr a{};
    if (inet_pton(AF_INET, text, &a) == 1) {
        address.host = a.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text, nullptr, &hints, &found) != 0 || !found) return false;
    // The first result is used; the hints limit results to IPv4, which makes the cast valid.
    address.host = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool local_ipv4_address(char* out, size_t size) {
    ifaddrs* list = nullptr;
    if (!out || size == 0 || getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is checked before its
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if ((ntohl(a.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &a, text, sizeof text)) continue;
        std::snprintf(out, size, "%s", text);
        found = true;
    }
    freeifaddrs(list);
    return found;
}
