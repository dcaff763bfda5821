// The vehicle tied to the world or to another vehicle through its cables: the
// anchor, the tow cable and the hook it holds, and the dock lines.
#include "vehicle/vehicle_local.h"

bool vehicle_drop_anchor(VehicleObject& v) {
    // Not built yet: no anchor is laid.
    (void)v;
    return false;
}

bool vehicle_release_cable(VehicleObject& v, bool also_release_tow) {
    // Not built yet: the cables never hold anything to release.
    (void)v, (void)also_release_tow;
    return false;
}

void vehicle_attach_hook(VehicleObject& v) {
    // Not built yet: a hook that reaches another vehicle's deck is not picked up.
    (void)v;
}

void vehicle_toggle_hook(VehicleObject& v) {
    // Not built yet: the hook stays as it is.
    (void)v;
}

void vehicle_update_dock_cables(VehicleObject& v) {
    // Not built yet: the docked flag changes, no line is set or removed.
    (void)v;
}
