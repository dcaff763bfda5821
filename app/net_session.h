// The network-play session as the scene reaches it.
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

#include <cstdint>

/// The network-play session.
class NetSession {
public:
    virtual ~NetSession() = default;
    /// Releases pictures, stops the join timer, closes the peer and tells the tracker.
    virtual void net_close_session() {}
    /// Once a frame: applies received records, reports departed players.
    virtual void net_frame_step() {}

    uint8_t active = 0;  ///< a session is running
};
