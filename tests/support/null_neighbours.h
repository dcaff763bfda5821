// Neighbours that do nothing, for tests and benchmarks that need a land or a
// vehicle but only one or two of its operations: derive and override those.
#pragma once

#include "app/neighbours.h"

/// A land whose every operation does nothing; its frames start null.
struct NullLand : Land {
    void land_scan_sceneries() override {}
    void land_init() override {}
    void land_update() override {}
    void land_release() override {}
    void land_restore_render_textures() override {}
    void land_render_terrain() override {}
    void land_render() override {}
};

/// A vehicle whose every operation does nothing.
struct NullVehicle : Vehicle {
    void vehicle_update(bool) override {}
    void vehicle_respawn() override {}
    void vehicle_render_shadow() override {}
    void vehicle_render_model() override {}
    void vehicle_render_extras() override {}
    void vehicle_render_cockpit_pass() override {}
    void vehicle_draw_deck() override {}
    void vehicle_invalidate_device_objects() override {}
    void vehicle_restore_device_objects() override {}
};
