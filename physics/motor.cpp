// Motor elements: eight engine models that lag their speed toward the
// throttle, burn fuel and push along the element's forward axis.
#include <cmath>

#include "physics/physics_local.h"

namespace {

constexpr float kWattsPerHp = 745.7f;
constexpr float kRadPerSecPerRpm = 0.10471976f;
// Shaft speeds below this count as this when the torque is worked out, rad/s.
constexpr float kMinShaftSpeed = 50.0f;
constexpr float kSeaLevelDensity = 1.225f;

float engine_power(const RigidBody& e) { return kWattsPerHp * e.motor_hp; }

// Where rpm sits between idle and full speed, 0..; an engine without a speed
// range has no load range either and gives no power.
float load_fraction(const RigidBody& e) {
    // The negated test also rejects a NaN span, and it guards the division below. With 500 to 6500
    // rpm, 3500 rpm gives 3000 / 6000 = 0.5.
    float span = e.rpm_max - e.rpm_min;
    if (!(span > 0.0f)) return 0.0f;
    float above = e.rpm - e.rpm_min;
    return above > 0.0f ? above / span : 0.0f;
}

// First-order lag with k as its rate per second, so k * h has to stay well below 1. From 500 rpm
// in a 500 to 6500 range, half throttle targets 3500 rpm; k = 3 and h = 0.01 add 0.03 * 3000 = 90
// rpm. The throttle's magnitude counts, so reverse also revs the engine up.
void lag_rpm(RigidBody& e, float k, float h, float power_factor) {
    float target = e.rpm_min + (e.rpm_max - e.rpm_min) * std::fabs(e.throttle) * power_factor;
    e.rpm += k * h * (target - e.rpm);
}

// Has a side effect: a stopped engine spins down by its own rpm per second and loses its thrust.
// Because running is cleared too, refuelling alone does not restart it.
bool stopped(RigidBody& e, float h) {
    if (e.running && e.fuel_left > 0.0f && !e.wreck) return false;
    e.rpm -= h * e.rpm;
    e.thrust = 0.0f;
    e.running = false;
    e.afterburner = false;
    return true;
}

// Altitude and water stop of the air-breathing engines; the force of this
// substep still acts.
void stop_out_of_air(RigidBody& e) {
    if (e.height > e.max_altitude || e.contact[kContactWater]) e.running = false;
}

// Only the first call's density counts; later changes of power or diameter do not reach the table
// while table_ready stays set.
void ensure_table(RigidBody& e, float rho0) {
    if (e.table_ready) return;
    rigid_body_build_prop_table(e, rho0);
    e.table_ready = true;
}

// The floor of 1 m/s keeps power / speed finite at standstill.
float axial_speed(const Vec3& axis, const Vec3& v) {
    float u = std::fabs(vec3_dot(axis, v));
    return u > 1.0f ? u : 1.0f;
}

// The floor equals about 477 rpm and bounds power / shaft speed at low rpm.
float shaft_speed(const RigidBody& e) {
    float w = kRadPerSecPerRpm * e.rpm;
    return w > kMinShaftSpeed ? w : kMinShaftSpeed;
}

void motor_prop(RigidBody& e, const StepContext& c) {
    ensure_table(e, kSeaLevelDensity);
    rigid_body_air_data(e, c);
    const Vec3 a = matrix_row3(e.world);
    const float u = axial_speed(a, e.air_velocity);
    const float eta = rigid_body_prop_efficiency(e, u);
    const float pf = rigid_body_mixture_factor(e);
    // Without mixture power a slow propeller stops the engine; at higher efficiency steps it runs
    // on, with rpm falling toward idle.
    if (pf <= 0.0f && eta <= 0.5f) e.running = false;
    lag_rpm(e, 3.0f, c.h, pf);
    const float lambda = load_fraction(e);
    const float p = engine_power(e) * lambda;
    e.thrust = sign_of(e.throttle) * p * eta / u;
    e.fuel_left -= lambda * c.h;
    stop_out_of_air(e);
    // The stored thrust is that of one propeller; num_props multiplies only the force.
    e.force += (static_cast<float>(e.num_props) * e.thrust) * a;
    e.shaft_torque = p / shaft_speed(e);
    e.torque += e.shaft_torque * a;
}

void motor_propvp(RigidBody& e, const StepContext& c) {
    const float p0 = engine_power(e);
    const float diam = e.prop_diam > 0.01f ? e.prop_diam : 0.01f;
    if (!e.table_ready) {
        // Must come before ensure_table, which sets table_ready and would make this block
        // unreachable.
        e.pitch_factor = e.rpm_max > 0.0f ? std::cbrt(p0 / (kPi * diam * diam)) * 150.0f / e.rpm_max : 0.0f;
    }
    ensure_table(e, kSeaLevelDensity);
    rigid_body_air_data(e, c);
    const Vec3 a = matrix_row3(e.world);
    const float u = axial_speed(a, e.air_velocity);
    // Flow speed behind the propeller: the pitch factor runs from 1.65 at prop_pitch 0 down to 1.0
    // at prop_pitch 1, times revolutions per second.
    const float v = (1.65f - 0.65f * e.prop_pitch) * e.rpm * e.pitch_factor / 60.0f;
    // Momentum thrust, disc area * density * v * 2(v - u). It turns negative, and brakes, once the
    // aircraft outruns v.
    const float t = (kPi * diam * diam / 4.0f) * e.air_density * v * (2.0f * (v - u));
    const float pf = rigid_body_mixture_factor(e);
    const float eta = rigid_body_prop_efficiency(e, u);
    float absorbed = u * t / eta;
    if (absorbed < 0.0f) absorbed = 0.0f;
    const float available = std::fabs(e.throttle) * p0 * pf;
    if (pf <= 0.0f) {
        // With no mixture power this load grows with rpm above idle and drags the speed down until
        // the idle test stops the engine.
        absorbed += 0.25f * e.motor_hp * (e.rpm - e.rpm_min);
        if (e.rpm <= e.rpm_min) e.running = false;
    }
    // Surplus power as a share of rated power drives the rpm. At 7457 W rated, with 3728.5 W
    // absorbed at full throttle, x is 0.5, which adds 32.5 rpm for rpm_max 6500 and h 0.01.
    const float x = (available - absorbed) / (p0 > 1.0f ? p0 : 1.0f);
    e.rpm = clampf(e.rpm + x * e.rpm_max * c.h, e.rpm_min, e.rpm_max);
    // While the propeller drives the engine the net power is negative; that
    // burns nothing rather than filling the tank.
    e.fuel_left -= (x > 0.0f ? x : 0.0f) * c.h;
    stop_out_of_air(e);
    e.force += (sign_of(e.throttle) * static_cast<float>(e.num_props) * t) * a;
    e.shaft_torque = absorbed / shaft_speed(e);
    e.torque += e.shaft_torque * a;
}

void motor_jet(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    lag_rpm(e, 1.0f, c.h, 1.0f);
    const float lambda = load_fraction(e);
    // Thrust falls in proportion to air density, so half the sea-level density gives half the
    // thrust.
    e.thrust = (e.air_density / kSeaLevelDensity) * sign_of(e.throttle) * e.max_thrust * lambda;
    e.fuel_left -= lambda * c.h;
    stop_out_of_air(e);
    e.force += (static_cast<float>(e.num_props) * e.thrust) * matrix_row3(e.world);
}

// The afterburner jet and the rocket have no reverser: their thrust is the
// throttle times its sign, so a reversed throttle still pushes forward. They
// burn by the throttle's magnitude, so a reversed throttle never adds fuel.
void motor_jetab(RigidBody& e, const StepContext& c) {
    rigid_body_air_data(e, c);
    lag_rpm(e, 1.0f, c.h, 1.0f);
    // Saved before the update so the event is raised only on the substep that lights the
    // afterburner.
    const bool was_lit = e.afterburner;
    e.afterburner = e.throttle > 0.85f;
    const float ratio = e.air_density / kSeaLevelDensity;
    const float burn = std::fabs(e.throttle);
    const float push = e.throttle * sign_of(e.throttle);
    if (e.afterburner) {
        // Thrust follows the throttle directly, not the lagged rpm. Throttle 0.9 at sea-level
        // density gives 1.8 times max_thrust and burns 4.5 s of fuel per second.
        e.thrust = 2.0f * ratio * e.max_thrust * push;
        e.fuel_left -= 5.0f * burn * c.h;
        if (!was_lit) c.root.events[kEventAfterburner] = true;
    } else {
        e.thrust = ratio * e.max_thrust * push;
        e.fuel_left -= burn * c.h;
    }
    stop_out_of_air(e);
    e.force += (static_cast<float>(e.num_props) * e.thrust) * matrix_row3(e.world);
}

// Uses neither air density nor the altitude and water stop, so thrust is the same at any height.
void motor_rocket(RigidBody& e, const StepContext& c) {
    lag_rpm(e, 1.0f, c.h, 1.0f);
    e.thrust = e.max_thrust * e.throttle * sign_of(e.throttle);
    e.fuel_left -= std::fabs(e.throttle) * c.h;
    e.force += (static_cast<float>(e.num_props) * e.thrust) * matrix_row3(e.world);
}

// Driven wheels: thrust from power over ground speed, limited by max_thrust.
float wheel_drive(RigidBody& e, const StepContext& c) {
    const Vec3 a = matrix_row3(e.world);
    const float u = axial_speed(a, e.velocity);
    lag_rpm(e, 3.0f, c.h, 1.0f);
    const float lambda = load_fraction(e);
    float t = lambda * engine_power(e) / u;
    // At low speed power / speed exceeds the cap: 7457 W at 1 m/s would give 7457 N, cut to 5000 N
    // by the default max_thrust.
    if (t > e.max_thrust) t = e.max_thrust;
    e.thrust = sign_of(e.throttle) * t;
    e.fuel_left -= lambda * c.h;
    const PhysicsFrame& f = c.world.frame;
    e.height = f.origin_offset.y + e.position.y;
    e.contact[kContactWater] = e.height < f.sea_level;
    return t;
}

// Reads the root's contacts of the previous substep, and needs the element's up axis within 60
// degrees of vertical.
bool wheels_grip(const RigidBody& e, const StepContext& c) {
    return c.root.prev_contact[kContactWheel] && e.world._22 > 0.5f;
}

// Speed and fuel use advance even without grip; only the push is withheld.
void motor_car(RigidBody& e, const StepContext& c) {
    wheel_drive(e, c);
    if (wheels_grip(e, c)) e.force += e.thrust * matrix_row3(e.world);
}

void motor_amphib(RigidBody& e, const StepContext& c) {
    wheel_drive(e, c);
    // The water contact tested here was just set by wheel_drive, so that call has to come first.
    if (e.contact[kContactWater] || wheels_grip(e, c)) e.force += e.thrust * matrix_row3(e.world);
}

void motor_boat(RigidBody& e, const StepContext& c) {
    // The table is built for water density, 1000 kg/m3.
    ensure_table(e, 1000.0f);
    const Vec3 a = matrix_row3(e.world);
    const float u = axial_speed(a, e.velocity);
    const float eta = rigid_body_prop_efficiency(e, u);
    lag_rpm(e, 3.0f, c.h, 1.0f);
    const float lambda = load_fraction(e);
    const float p = engine_power(e) * lambda;
    e.thrust = sign_of(e.throttle) * p * eta / u;
    e.fuel_left -= lambda * c.h;
    const PhysicsFrame& f = c.world.frame;
    e.height = f.origin_offset.y + e.position.y;
    e.contact[kContactWater] = e.height < f.sea_level;
    if (e.contact[kContactWater]) e.force += e.thrust * a;
}

}  // namespace

// Entry i holds the forward speed at which an ideal propeller taking full power reaches efficiency
// j = 0.05 * i. For 10 hp, 0.6 m and 1.225 kg/m3, entry 10 is about 13.9 m/s. Entries rise with i,
// which the lookup relies on, and j ends at 0.95, so 1 - j never reaches zero.
void rigid_body_build_prop_table(RigidBody& e, float rho0) {
    const float diam = e.prop_diam > 0.01f ? e.prop_diam : 0.01f;
    const float p0 = engine_power(e);
    for (int i = 0; i < kPropTableSize; ++i) {
        float j = 0.05f * static_cast<float>(i);
        e.prop_table[i] = j * std::cbrt(2.0f * p0 / (kPi * diam * diam * rho0 * (1.0f - j)));
    }
}

// Takes the first step whose speed covers u, starting at 0.10, so the result is never zero and
// callers can divide by it. In the 10 hp table above, 13 m/s gives 0.5.
float rigid_body_prop_efficiency(const RigidBody& e, float u) {
    for (int i = 2; i < kPropTableSize; ++i)
        if (e.prop_table[i] >= u) return 0.05f * static_cast<float>(i);
    return 1.0f;
}

float rigid_body_mixture_factor(const RigidBody& e) {
    float ref = kSeaLevelDensity * e.mixture;
    if (ref < 0.01f) ref = 0.01f;
    float sigma = e.air_density / ref;
    float d = sigma - 1.0f;
    // Beyond 1 the cosine would rise again and give power to a badly set mixture. Power is full at
    // d = 0 and gone at 0.5 either way; density 1.225 with mixture 0.8 gives d = 0.25 and a factor
    // of 0.71.
    if (d > 1.0f) d = 1.0f;
    float pf = std::cos(kPi * d);
    return pf > 0.0f ? pf : 0.0f;
}

void rigid_body_motor(RigidBody& e, const StepContext& c) {
    void (*model)(RigidBody&, const StepContext&) = nullptr;
    switch (e.motor_type) {
        case MotorType::prop: model = motor_prop; break;
        case MotorType::propvp: model = motor_propvp; break;
        case MotorType::jet: model = motor_jet; break;
        case MotorType::jetab: model = motor_jetab; break;
        case MotorType::rocket: model = motor_rocket; break;
        case MotorType::car: model = motor_car; break;
        case MotorType::boat: model = motor_boat; break;
        case MotorType::amphib: model = motor_amphib; break;
    }
    // An unknown motor type leaves the element untouched, since stopped is then not called.
    // Otherwise stopped runs first, so a model sees only a running, fuelled, unwrecked engine.
    if (!model || stopped(e, c.h)) return;
    model(e, c);
}
