// The standard atmosphere and the air data every aerodynamic law begins with.
#include <cmath>

#include "physics/physics_local.h"

// Derives air density and temperature from height, then an element's velocity relative to its
// surrounding fluid: water for a submerged hydro element, wind for the others.
void standard_atmosphere(float altitude, float& density, float& temperature) {
    if (altitude > 11000.0f) {
        density = 2.06211f / std::exp(0.000157688f * altitude);
        temperature = 216.7f;
    } else {
        float base = 1.0f - 0.000022557f * altitude;
        density = 1.225f * std::pow(base, 4.2561f);
        // At 11000 m this gives 288 - 71.3 = 216.7, meeting the constant of the upper branch.
        temperature = 288.0f - 0.006481818f * altitude;
    }
}

void rigid_body_air_data(RigidBody& e, const StepContext& c) {
    const PhysicsFrame& f = c.world.frame;
    e.height = f.origin_offset.y + e.position.y;
    e.contact[kContactWater] = e.height < f.sea_level;
    Vec3 fluid;
    if (e.is_hydro && e.contact[kContactWater]) {
        e.air_density = 1000.0f;
        e.air_temperature = 288.0f;
        float w = c.world.wave_lift(e.position);
        // A quarter of the gap closes per call; the result serves as vertical fluid velocity.
        e.water_level += (w - e.water_level) * 0.25f;
        fluid = {f.current_x, e.water_level, f.current_z};
    } else {
        standard_atmosphere(e.height, e.air_density, e.air_temperature);
        fluid = c.world.wind_at(e.position);
    }
    e.air_velocity = e.velocity - fluid;
}
