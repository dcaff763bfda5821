// Balloon envelopes: a lifting gas whose volume the burner changes, or hot air
// whose temperature it changes; buoyancy and envelope drag.
#include "physics/physics_local.h"

namespace {
constexpr float kAbsoluteZeroC = 273.0f;
}  // namespace

void rigid_body_balloon(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    const bool fuel = e.fuel_left > 0.0f;
    float change = -e.output_rate;
    if (fuel) {
        change += e.input_rate * e.throttle;
        // A closed or reversed burner valve burns nothing.
        e.fuel_left -= c.h * (e.throttle > 0.0f ? e.throttle : 0.0f);
    }
    if (e.is_hot_air) {
        e.temp_gas += change * c.h;
        // Hot air cools toward the surrounding air, never below it.
        const float ambient = e.air_temperature - kAbsoluteZeroC;
        if (!(e.temp_gas >= ambient)) e.temp_gas = ambient;
        e.rho_gas = e.air_density * e.air_temperature / (e.temp_gas + kAbsoluteZeroC);
    } else {
        e.volume += change * c.h;
        // An empty envelope gives no lift; it cannot pull downward.
        if (!(e.volume >= 0.0f)) e.volume = 0.0f;
    }
    const float buoyancy = (e.air_density - e.rho_gas) * e.volume * 9.81f;
    e.airspeed = vec3_length(e.air_velocity);
    const float q = 0.5f * e.air_density * e.airspeed * e.airspeed;
    e.force += Vec3{0, buoyancy, 0} + (q * e.wing_sur * e.wing_cd0) * vec3_normalize(-e.air_velocity);
}
