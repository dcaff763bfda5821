// Neighbours for tests and benchmarks: the do-nothing land and vehicle to
// derive from, probes whose surface queries a test sets with plain functions,
// and a scope that puts the program's neighbours back afterwards.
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
