// The vehicles as one subsystem, as the scene reaches it: what is done once a
// frame for all of them, before the first is updated. One vehicle is reached
// through its own face (app/vehicle_face.h).
// Every operation does nothing by default: this class as it stands is the
// absent subsystem, and the subsystem's own folder derives from it.
#pragma once

/// The vehicle subsystem as a whole.
class Vehicles {
public:
    virtual ~Vehicles() = default;
    /// Once a frame, before the scene updates its first vehicle: the vehicles
    /// take this frame's timer, origin, sea and options from the hub.
    virtual void vehicles_begin_frame() {}
};
