// Neighbours for tests and benchmarks: the do-nothing land and vehicle to
// derive from, probes whose surface queries a test sets with plain functions,
// factories a test fills one by one, and scopes that put the program's
// neighbours and factories back afterwards.
#pragma once

#include "app/neighbours.h"

/// A land whose every operation does nothing; its frames start null.
struct NullLand : Land {};

/// A vehicle whose every operation does nothing.
struct NullVehicle : Vehicle {};

/// Restores the program's neighbours, as they were when it was made, when it ends.
class NeighboursScope {
public:
    NeighboursScope() : saved_(neighbours()) {}
    ~NeighboursScope() { neighbours() = saved_; }
    NeighboursScope(const NeighboursScope&) = delete;
    NeighboursScope& operator=(const NeighboursScope&) = delete;

private:
    Neighbours saved_;
};

/// Factories whose makers a test sets with plain functions; an unset one makes
/// the do-nothing object (no vehicle at all for `vehicle`).
struct TestFactories final : NeighbourFactories {
    Sky* (*sky)() = nullptr;
    Sea* (*sea)() = nullptr;
    Land* (*land)() = nullptr;
    EarthGlobe* (*earth_globe)() = nullptr;
    Panel* (*panel)() = nullptr;
    Gui* (*gui)() = nullptr;
    Music* (*music)() = nullptr;
    NetSession* (*net)() = nullptr;
    Vehicle* (*vehicle)() = nullptr;

    Sky* sky_construct() const override { return sky ? sky() : NeighbourFactories::sky_construct(); }
    Sea* sea_construct() const override { return sea ? sea() : NeighbourFactories::sea_construct(); }
    Land* land_construct() const override { return land ? land() : NeighbourFactories::land_construct(); }
    EarthGlobe* earth_globe_construct() const override {
        return earth_globe ? earth_globe() : NeighbourFactories::earth_globe_construct();
    }
    Panel* panel_construct() const override { return panel ? panel() : NeighbourFactories::panel_construct(); }
    Gui* gui_construct() const override { return gui ? gui() : NeighbourFactories::gui_construct(); }
    Music* music_construct() const override { return music ? music() : NeighbourFactories::music_construct(); }
    NetSession* net_construct() const override { return net ? net() : NeighbourFactories::net_construct(); }
    Vehicle* vehicle_construct() const override { return vehicle ? vehicle() : nullptr; }
};

/// Makes `factories` the program's while it lives, then puts the previous ones back.
class FactoriesScope {
public:
    explicit FactoriesScope(const NeighbourFactories& factories) : saved_(&neighbour_factories()) {
        set_neighbour_factories(&factories);
    }
    ~FactoriesScope() { set_neighbour_factories(saved_); }
    FactoriesScope(const FactoriesScope&) = delete;
    FactoriesScope& operator=(const FactoriesScope&) = delete;

private:
    const NeighbourFactories* saved_;
};

/// A land whose surface queries are the functions a test sets; an unset one
/// leaves the caller's fallback.
struct ProbeLand : Land {
    void (*ground)(float x, float z, float& height) = nullptr;
    void (*ground_with_normal)(float x, float z, float& height, Vec3& normal) = nullptr;
    void (*normal)(float x, float z, Vec3& normal) = nullptr;
    void (*to_geo)(float& longitude, float& latitude, float x, float z) = nullptr;
    void (*from_geo)(float longitude, float latitude, float& x, float& z) = nullptr;

    void ground_height(float x, float z, float& height) override {
        if (ground) ground(x, z, height);
    }
    void ground_height_normal(float x, float z, float& height, Vec3& normal) override {
        if (ground_with_normal) ground_with_normal(x, z, height, normal);
    }
    void ground_normal(float x, float z, Vec3& n) override {
        if (normal) normal(x, z, n);
    }
    void scene_to_geo(float& longitude, float& latitude, float x, float z) override {
        if (to_geo) to_geo(longitude, latitude, x, z);
    }
    void land_geo_to_scene(float longitude, float latitude, float& x, float& z) override {
        if (from_geo) from_geo(longitude, latitude, x, z);
        else Land::land_geo_to_scene(longitude, latitude, x, z);
    }
};

/// A sea whose surface height is the function a test sets.
struct ProbeSea : Sea {
    void (*height)(float x, float z, float& height) = nullptr;
    void sea_height(float x, float z, float& h) override {
        if (height) height(x, z, h);
    }
};
