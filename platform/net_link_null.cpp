// The null endpoint: endpoints of one process meet in a shared network by
// port. A link is a pair of ends; what one end sends is queued as the other
// end's event, so a test steps several peers in turn on one thread.
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/net_link.h"

namespace {

constexpr uint32_t kNullHost = 0x0100007Fu;  // 127.0.0.1 in network byte order

struct QueuedEvent {
    NetLinkEvent::Kind kind = NetLinkEvent::Kind::none;
    uint32_t link = 0;
    uint32_t data = 0;
    NetAddress from;
    std::vector<uint8_t> bytes;
};

class NullLink;

}  // namespace

// Holds raw pointers to open endpoints. Each endpoint shares ownership of the network, and
// link_close takes its entry out, so no pointer outlives its endpoint.
class NullNetwork {
public:
    std::map<uint16_t, NullLink*> ports;
    uint16_t next_port = 40000;
};

namespace {

class NullLink final : public NetLink {
public:
    explicit NullLink(std::shared_ptr<NullNetwork> network) : net_(std::move(network)) {}
    ~NullLink() override { link_close(); }

    // Closes first, so reopening drops every link. If the port is taken, the endpoint stays closed
    // with port_ at 0.
    bool link_open(uint16_t port) override {
        link_close();
        // Port 0 asks for a free one: with 40000 already in use, the endpoint gets 40001 and
        // next_port moves on to 40002.
        if (port == 0) {
            while (net_->ports.count(net_->next_port)) ++net_->next_port;
            port = net_->next_port++;
        }
        if (net_->ports.count(port)) return false;
        net_->ports[port] = this;
        port_ = port;
        return true;
    }

    uint16_t link_port() const override { return port_; }

    // Returns 0 only when this endpoint is not open. Otherwise the caller gets an id, and the
    // outcome follows as a queued event. Each end numbers links from its own counter, so one link
    // may be 3 here and 1 on the far side.
    uint32_t link_connect(const NetAddress& to, uint32_t data) override {
        if (!port_) return 0;
        const uint32_t id = next_id_++;
        const auto it = net_->ports.find(to.port);
        // An unheard port and the endpoint's own port both count as refusals: the id is used up
        // and a disconnected event follows.
        if (it == net_->ports.end() || it->second == this) {
            push({NetLinkEvent::Kind::disconnected, id, 0, {}, {}});
            return id;
        }
        NullLink& far = *it->second;
        const uint32_t far_id = far.next_id_++;
        ends_[id] = End{&far, far_id, to};
        far.ends_[far_id] = End{this, id, NetAddress{kNullHost, port_}};
        // The caller's data reaches the far end only; the near end's connected event carries 0.
        far.push({NetLinkEvent::Kind::connected, far_id, data, {}, {}});
        push({NetLinkEvent::Kind::connected, id, 0, {}, {}});
        return id;
    }

    bool link_send(uint32_t link, const uint8_t* bytes, size_t size, bool /*reliable*/) override {
        const auto it = ends_.find(link);
        if (it == ends_.end() || !bytes || size == 0 || size > kNetLinkMaxPacket) return false;
        // The packet is copied into the event, so the caller may reuse its buffer at once.
        it->second.far->push({NetLinkEvent::Kind::received, it->second.far_link, 0, {}, {bytes, bytes + size}});
        return true;
    }

    void link_drop(uint32_t link) override {
        const auto it = ends_.find(link);
        if (it == ends_.end()) return;
        NullLink* far = it->second.far;
        // Both far values are read before the erase, which invalidates the iterator. Only the far
        // end is told; the end that drops gets no event.
        const uint32_t far_link = it->second.far_link;
        ends_.erase(it);
        far->ends_.erase(far_link);
        far->push({NetLinkEvent::Kind::disconnected, far_link, 0, {}, {}});
    }

    NetAddress link_remote(uint32_t link) const override {
        const auto it = ends_.find(link);
        return it == ends_.end() ? NetAddress{} : it->second.remote;
    }

    uint32_t link_round_trip(uint32_t link) const override { return ends_.count(link) ? 1 : 0; }

    bool link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) override {
        if (!port_) return false;
        // Every address is this one machine: the endpoint on that port hears it.
        const auto it = net_->ports.find(to.port);
        // Sending succeeds even when nobody listens, as with a datagram.
        if (it == net_->ports.end()) return true;
        it->second->push({NetLinkEvent::Kind::discovery, 0, 0, NetAddress{kNullHost, port_}, {bytes, bytes + size}});
        return true;
    }

    bool link_poll(NetLinkEvent& event) override {
        event.kind = NetLinkEvent::Kind::none;
        if (queue_.empty()) return false;
        QueuedEvent& q = queue_.front();
        event.kind = q.kind;
        event.link = q.link;
        event.data = q.data;
        event.from = q.from;
        event.size = q.bytes.size();
        if (!q.bytes.empty()) std::memcpy(event.bytes, q.bytes.data(), q.bytes.size());
        queue_.pop_front();
        return true;
    }

    // Each link_drop removes one entry from ends_, which ends the loop, and tells that peer.
    // Events not yet polled are discarded. The destructor relies on this to leave no peer or port
    // pointing at a dead endpoint.
    void link_close() override {
        if (!port_) return;
        while (!ends_.empty()) link_drop(ends_.begin()->first);
        net_->ports.erase(port_);
        port_ = 0;
        queue_.clear();
    }

private:
    struct End {
        NullLink* far = nullptr;
        uint32_t far_link = 0;
        NetAddress remote;
    };
    void push(QueuedEvent e) { queue_.push_back(std::move(e)); }

    std::shared_ptr<NullNetwork> net_;
    uint16_t port_ = 0;
    uint32_t next_id_ = 1;
    std::map<uint32_t, End> ends_;
    std::deque<QueuedEvent> queue_;
};

}  // namespace

std::shared_ptr<NullNetwork> null_network_create() { return std::make_shared<NullNetwork>(); }

// A null network gives the endpoint a private one, where it can meet nobody.
std::unique_ptr<NetLink> net_link_null(std::shared_ptr<NullNetwork> network) {
    if (!network) network = null_network_create();
    return std::make_unique<NullLink>(std::move(network));
}
