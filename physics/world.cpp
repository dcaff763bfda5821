// The calm, flat, empty world a PhysicsWorld describes until the scene says otherwise.
#include "physics/physics.h"

// Default answers for the queries the physics makes of its surroundings, used wherever they are
// not overridden. The queries that return bool answer false and leave their reference outputs
// unwritten, so a caller must test the result before reading them.
float PhysicsWorld::ground_height(float, float) { return 0.0f; }

Vec3 PhysicsWorld::ground_normal(float, float) { return {0, 1, 0}; }

bool PhysicsWorld::local_height(float, float, float&, Vec3&) { return false; }

bool PhysicsWorld::deck_height(const RigidBody&, float, float, float&) { return false; }

Vec3 PhysicsWorld::deck_velocity(float, float) { return {0, 0, 0}; }

// Subtracts the height of the origin, so a sea level of 0 with an origin_offset.y of 200 gives
// -200.
float PhysicsWorld::sea_height(float, float) { return frame.sea_level - frame.origin_offset.y; }

float PhysicsWorld::wave_lift(const Vec3&) { return 0.0f; }

Vec3 PhysicsWorld::wind_at(const Vec3&) { return {0, 0, 0}; }

bool PhysicsWorld::ray_hit_vehicle(const RigidBody&, const Vec3&, const Vec3&, RayHit&) { return false; }

bool PhysicsWorld::ray_hit_object(const Vec3&, const Vec3&, RayHit&) { return false; }

bool PhysicsWorld::ray_hit_plant(const Vec3&, const Vec3&, RayHit&) { return false; }

// Both outputs are written here, unlike those of the bool queries.
void PhysicsWorld::scene_to_geo(float, float, float& longitude, float& latitude) {
    longitude = 0.0f;
    latitude = 0.0f;
}

Vec3 PhysicsWorld::frame_position(const SceneFrame&) { return {0, 0, 0}; }

Vec3 PhysicsWorld::frame_velocity(const SceneFrame&) { return {0, 0, 0}; }

void PhysicsWorld::message(const char*) {}
