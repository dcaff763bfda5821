// Datagram links between programs: one endpoint listens on a UDP port, opens
// links to other endpoints, sends on a reliable-ordered and an unreliable
// channel, and answers or sends discovery datagrams. Two backends: ENet over
// UDP, and a null one that joins endpoints of one process through memory
// (what tests run on). Everything is polled; nothing here starts a thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

/// An IPv4 address and port as the links use them.
struct NetAddress {
    uint32_t host = 0;  ///< IPv4 address in network byte order
    uint16_t port = 0;  ///< UDP port
};

/// Formats `address` as dotted text (no port) into `out` (always terminated).
void net_address_text(const NetAddress& address, char* out, size_t size);
/// Reads dotted text or a host name into `address.host`; false when it names no IPv4 host.
[[nodiscard]] bool net_address_resolve(const char* text, NetAddress& address);

/// The broadcast address the program searches its local network with.
inline constexpr const char* kNetBroadcastAddress = "255.255.255.255";
/// Largest datagram a link carries, bytes.
inline constexpr size_t kNetLinkMaxPacket = 32768;

/// What happened on an endpoint, one at a time.
struct NetLinkEvent {
    enum class Kind { none, connected, disconnected, received, discovery };
    Kind kind = Kind::none;
    uint32_t link = 0;        ///< the link it happened on (0 for discovery)
    uint32_t data = 0;        ///< connected: the data the opener sent with its request
    NetAddress from;          ///< discovery: the sender's address and port
    size_t size = 0;          ///< received and discovery: bytes in `bytes`
    uint8_t bytes[kNetLinkMaxPacket] = {};
};

/// One endpoint. Links are numbered from 1 and never reused by an endpoint.
class NetLink {
public:
    virtual ~NetLink() = default;
    /// Starts listening on `port` (0: any free port); false when it cannot bind.
    [[nodiscard]] virtual bool link_open(uint16_t port) = 0;
    /// The port it listens on, 0 when closed.
    virtual uint16_t link_port() const = 0;
    /// Opens a link to `to`, sending `data` with the request; the link's number,
    /// 0 when it cannot even start. Its `connected` or `disconnected` event follows.
    virtual uint32_t link_connect(const NetAddress& to, uint32_t data) = 0;
    /// Sends `size` bytes on the link, reliable and ordered or not; false when the link is gone.
    virtual bool link_send(uint32_t link, const uint8_t* bytes, size_t size, bool reliable) = 0;
    /// Closes one link; its far side sees `disconnected`.
    virtual void link_drop(uint32_t link) = 0;
    /// The far side's address of a link (zero when unknown).
    virtual NetAddress link_remote(uint32_t link) const = 0;
    /// The link's smoothed round trip, ms.
    virtual uint32_t link_round_trip(uint32_t link) const = 0;
    /// Sends a discovery datagram to `to` (a broadcast address searches the local network).
    virtual bool link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) = 0;
    /// Takes the next event without waiting; false when there is none.
    virtual bool link_poll(NetLinkEvent& event) = 0;
    /// Closes every link at once and stops listening.
    virtual void link_close() = 0;
};

/// An endpoint over ENet and UDP.
std::unique_ptr<NetLink> net_link_enet();
/// The same, sending from the local `address` only (tests play a second
/// machine from 127.0.0.2); null when it names no IPv4 host.
std::unique_ptr<NetLink> net_link_enet_at(const char* address);

/// The memory that joins null endpoints: ports are names in it, and an
/// endpoint reaches another of the same network by its port alone.
class NullNetwork;
/// A new, empty network for null endpoints; shared by the endpoints made with it.
std::shared_ptr<NullNetwork> null_network_create();
/// An endpoint of `network`.
std::unique_ptr<NetLink> net_link_null(std::shared_ptr<NullNetwork> network);

/// The first IPv4 address of this machine that is not a loopback one, as
/// dotted text into `out`; false (and `out` unchanged) when there is none.
bool local_ipv4_address(char* out, size_t size);
