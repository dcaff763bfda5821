// The endpoint with a second door: link numbers of the door are its own
// numbers with the high bit set.
#include "network/door_link_local.h"

namespace {

// Puts two endpoints behind one NetLink, with the high bit of a link number telling them apart.
// link_poll sets the bit on door events; owner picks the endpoint by it and the calls strip it, so
// 0x80000005 reaches door_ as link 5. Connecting and discovering use first_ alone.
constexpr uint32_t kDoorBit = 0x80000000u;

}  // namespace

// first must not be null, as it is called unchecked; an empty make_door just makes door_open fail.
DoorLink::DoorLink(std::unique_ptr<NetLink> first, NetLinkMaker make_door)
    : first_(std::move(first)), make_door_(std::move(make_door)) {}

DoorLink::~DoorLink() { link_close(); }

bool DoorLink::door_open(uint16_t port) {
    if (door_ || !make_door_ || port == 0) return false;
    door_ = make_door_();
    if (door_ && door_->link_open(port)) return true;
    // A door that failed to open is discarded, so door_open can be tried again.
    door_.reset();
    return false;
}

uint16_t DoorLink::door_port() const { return door_ ? door_->link_port() : 0; }

// Null for a door link once the door is closed, which callers must test.
NetLink* DoorLink::owner(uint32_t link) const { return link & kDoorBit ? door_.get() : first_.get(); }

bool DoorLink::link_open(uint16_t port) { return first_->link_open(port); }

uint16_t DoorLink::link_port() const { return first_->link_port(); }

uint32_t DoorLink::link_connect(const NetAddress& to, uint32_t data) { return first_->link_connect(to, data); }

bool DoorLink::link_send(uint32_t link, const uint8_t* bytes, size_t size, bool reliable) {
    NetLink* l = owner(link);
    return l && l->link_send(link & ~kDoorBit, bytes, size, reliable);
}

void DoorLink::link_drop(uint32_t link) {
    if (NetLink* l = owner(link)) l->link_drop(link & ~kDoorBit);
}

NetAddress DoorLink::link_remote(uint32_t link) const {
    const NetLink* l = owner(link);
    return l ? l->link_remote(link & ~kDoorBit) : NetAddress{};
}

uint32_t DoorLink::link_round_trip(uint32_t link) const {
    const NetLink* l = owner(link);
    return l ? l->link_round_trip(link & ~kDoorBit) : 0;
}

bool DoorLink::link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) {
    return first_->link_discover(to, bytes, size);
}

bool DoorLink::link_poll(NetLinkEvent& event) {
    // The endpoint asked first alternates with each call, so a busy one cannot starve the other.
    door_turn_ = !door_turn_;
    for (int pass = 0; pass < 2; ++pass) {
        const bool door = (pass == 0) == door_turn_;
        if (door && door_ && door_->link_poll(event)) {
            // Link 0 stays 0, so an event without a link does not appear to name one.
            if (event.link) event.link |= kDoorBit;
            return true;
        }
        if (!door && first_->link_poll(event)) return true;
    }
    return false;
}

void DoorLink::link_close() {
    first_->link_close();
    if (door_) door_->link_close();
    door_.reset();
}
