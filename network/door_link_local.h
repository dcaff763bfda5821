// One endpoint that can open a second listening door: a joiner that takes
// over a session listens on the port it joined, and the players it already
// knows keep their links on its first socket. Links of the door carry a high
// bit in their numbers; everything else passes to the endpoint that owns it.
#pragma once

#include <functional>
#include <memory>

#include "platform/net_link.h"

/// Makes a fresh endpoint of the same backend (null: no door can be opened).
using NetLinkMaker = std::function<std::unique_ptr<NetLink>()>;

/// An endpoint of one backend with an optional second listening port.
class DoorLink final : public NetLink {
public:
    DoorLink(std::unique_ptr<NetLink> first, NetLinkMaker make_door);
    ~DoorLink() override;

    /// Opens the second door on `port`; false when it cannot listen there.
    [[nodiscard]] bool door_open(uint16_t port);
    /// The door's port, 0 when it is not open.
    uint16_t door_port() const;

    // See: NetLink
    bool link_open(uint16_t port) override;
    uint16_t link_port() const override;
    uint32_t link_connect(const NetAddress& to, uint32_t data) override;
    bool link_send(uint32_t link, const uint8_t* bytes, size_t size, bool reliable) override;
    void link_drop(uint32_t link) override;
    NetAddress link_remote(uint32_t link) const override;
    uint32_t link_round_trip(uint32_t link) const override;
    bool link_discover(const NetAddress& to, const uint8_t* bytes, size_t size) override;
    bool link_poll(NetLinkEvent& event) override;
    void link_close() override;

private:
    NetLink* owner(uint32_t link) const;

    std::unique_ptr<NetLink> first_, door_;
    NetLinkMaker make_door_;
    bool door_turn_ = false;  // the two endpoints are polled in turn, so neither starves
};
