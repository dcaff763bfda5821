// The physics test fixture: a flat world at height 0 without sea, roots that
// are freed after the test, simulate(seconds), and state snapshots and hashes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "physics/physics_local.h"
#include "physics_scenes.h"

/// Every element of the tree in pre-order (children before later siblings).
inline void collect_elements(RigidBody* e, std::vector<RigidBody*>& out) {
    for (; e; e = e->next_sibling) {
        out.push_back(e);
        collect_elements(e->first_child, out);
    }
}

/// FNV-1a over the integrated and running state of every element of the tree.
inline uint64_t state_hash(RigidBody& root) {
    std::vector<RigidBody*> all;
    collect_elements(&root, all);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (RigidBody* e : all) {
        mix(e->world.m, sizeof(e->world.m));
        for (const Vec3* v : {&e->velocity, &e->angular_velocity, &e->acceleration, &e->force, &e->torque,
                              &e->cg_offset, &e->reaction})
            mix(v, sizeof(Vec3));
        for (float f : {e->rpm, e->thrust, e->fuel_left, e->rotor_speed, e->rotor_azimuth, e->shaft_torque,
                        e->water_level, e->alpha, e->volume, e->temp_gas, e->cable_rest_length, e->motion})
            mix(&f, sizeof(f));
        mix(e->contact, sizeof(e->contact));
        mix(e->events, sizeof(e->events));
    }
    return h;
}

/// A copy of every element's values; restoring keeps the tree's own links.
struct TreeSnapshot {
    std::vector<RigidBody> values;

    void save(RigidBody& root) {
        std::vector<RigidBody*> all;
        collect_elements(&root, all);
        values.clear();
        for (RigidBody* e : all) values.push_back(*e);
    }
    void restore(RigidBody& root) const {
        std::vector<RigidBody*> all;
        collect_elements(&root, all);
        ASSERT_EQ(all.size(), values.size());
        for (size_t i = 0; i < all.size(); ++i) {
            RigidBody* e = all[i];
            RigidBody keep = *e;
            *e = values[i];
            e->next_sibling = keep.next_sibling;
            e->first_child = keep.first_child;
            e->parent = keep.parent;
            e->attach_prev = keep.attach_prev;
            e->attach_next = keep.attach_next;
            e->attached_element = keep.attached_element;
            e->attached_frame = keep.attached_frame;
        }
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    TestWorld world;
    std::vector<RigidBody*> roots;

    PhysicsTest() { world.frame.sea_level = -1000.0f; }
    ~PhysicsTest() override {
        for (RigidBody*& r : roots) rigid_body_free_tree(&r);
    }

    /// Takes ownership of a root and steps it in simulate().
    RigidBody* add(RigidBody* root) {
        roots.push_back(root);
        return root;
    }
    /// Ground deep below a calm sea at level 0.
    void with_sea(float ground = -100.0f) {
        world.ground = ground;
        world.frame.sea_level = 0.0f;
    }
    void simulate(float seconds, float frame_dt = 1.0f / 60.0f) { simulate_roots(world, roots, seconds, frame_dt); }
    /// One substep's context for calling a force law directly.
    StepContext context(RigidBody& root, float h = 0.01f) {
        StepContext c{world, root};
        c.h = h;
        c.g = 9.81f;
        c.first = true;
        c.near = true;
        return c;
    }
};
