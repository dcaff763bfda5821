// The vehicle's 30 sound slots: loading (the vehicle's own files, else the
// common ones, the engine's by motor type), volumes, and once a frame which
// slots play, at what frequency and where. A locally stepped vehicle and a
// replayed or network-driven one follow two laws; the scene's frame commits
// the deferred 3D settings of all of them at once.
#include <cmath>
#include <cstdio>

#include "app/app.h"
#include "app/file_helpers.h"
#include "app/scene_frame.h"
#include "app/sound_system.h"
#include "app/faces/weapon.h"
#include "vehicle/vehicle.h"
#include "vehicle/vehicle_local.h"

namespace {

constexpr float kTopFrequency = 20000.0f;   // Hz, the limit of every law but the engine's
constexpr float kEngineFullPower = 25000.0f;  // Hz at rpm_max
constexpr float kSilentBelow = 1000.0f;     // Hz; loops at or below stop
constexpr float kPi = 3.14159265f;

const char* const kSoundFiles[kVehicleSoundSlots] = {
    "wind.wav", "wave.wav", "walk.wav", "engine.wav", "stall.wav", "break.wav", "beep.wav", "chute.wav",
    "chuter.wav", "turf.wav", "explode.wav", "skid.wav", "bounce.wav", "rotor.wav", "flow.wav", "splash.wav",
    "stress.wav", "bwave.wav", "buzzer.wav", "bang.wav", "horn.wav", "thrust.wav", "thruster.wav",
    "flutter.wav", "winch.wav", "start.wav", "stop.wav", "hit_cloth.wav", "hit_metal.wav", "hit_wood.wav",
};

// What the slots' minimum distances follow, in the order they load.
enum class Reach : uint8_t { length, engine, near, far };
struct LoadEntry {
    int slot;
    Reach reach;
};
constexpr LoadEntry kLoadOrder[kVehicleSoundSlots] = {
    {kSoundWind, Reach::length},     {kSoundWave, Reach::length},     {kSoundWalk, Reach::length},
    {kSoundStall, Reach::length},    {kSoundBeep, Reach::length},     {kSoundTurf, Reach::length},
    {kSoundStress, Reach::length},   {kSoundBuzzer, Reach::length},   {kSoundFlutter, Reach::length},
    {kSoundWinch, Reach::length},    {kSoundEngine, Reach::engine},   {kSoundRotor, Reach::engine},
    {kSoundFlow, Reach::engine},     {kSoundStart, Reach::engine},    {kSoundStop, Reach::engine},
    {kSoundThrust, Reach::engine},   {kSoundThruster, Reach::engine}, {kSoundChute, Reach::near},
    {kSoundChuter, Reach::near},     {kSoundBreak, Reach::near},      {kSoundSkid, Reach::near},
    {kSoundBounce, Reach::near},     {kSoundSplash, Reach::near},     {kSoundBowWave, Reach::near},
    {kSoundBang, Reach::near},       {kSoundHitCloth, Reach::near},   {kSoundHitMetal, Reach::near},
    {kSoundHitWood, Reach::near},    {kSoundHorn, Reach::far},        {kSoundExplode, Reach::far},
};

// The prefix of the common engine, start and stop files by the vehicle's motor.
const char* engine_prefix(const VehicleObject& v) {
    const RigidBody* motor = v.first_motor ? v.first_motor : v.twin_motor_1;
    if (!motor) return v.main_rotor ? "jet_" : "";
    switch (motor->motor_type) {
    case MotorType::prop: case MotorType::propvp: return "prop_";
    case MotorType::jet: case MotorType::jetab: return "jet_";
    case MotorType::rocket: return "rocket_";
    case MotorType::car: case MotorType::amphib: return "car_";
    default: return "";
    }
}

float limit(float f) { return std::fmin(f, kTopFrequency); }

SoundSystem& sound() { return sound_system(); }

// The slot's frequency; a value that is no positive number stops the slot instead.
bool tune(SoundBuffer b, float hz) {
    if (!(hz > 0.0f) || !std::isfinite(hz)) {
        sound().stop_sound(b);
        return false;
    }
    const float top = static_cast<float>(kSoundFrequencyMax);
    sound().set_sound_frequency(b, hz >= top ? kSoundFrequencyMax : static_cast<uint32_t>(hz));
    return true;
}

// Loops the slot at f while `on` and f is above the silent limit, else stops it.
void loop_when(SoundBuffer b, bool on, float f) {
    if (!b) return;
    if (on && f > kSilentBelow && tune(b, f)) sound().play_sound_looped(b);
    else sound().stop_sound(b);
}

// The law's differences for a vehicle whose physics did not run this frame.
struct Law {
    bool remote;
};

// The Mach cone: silent for a camera outside it, a boom when the camera enters it.
bool mach_cone(VehicleObject& v, VehicleWorld& world) {
    if (!(v.mach > 1.0f) || v.cockpit || !world.frame.low_altitude || !v.mass_frame) {
        v.in_mach_cone = true;
        return true;
    }
    Vec3 side, up, forward;
    vehicle_body_axes(v, side, up, forward);
    const Vec3 u = vec3_normalize(v.mass_frame->scene_frame_pos() - world.camera_position);
    const float k = std::sqrt(v.mach * v.mach - 1.0f) / v.mach;
    const bool inside = vec3_dot(u, vec3_normalize(forward)) > k;
    if (inside && !v.in_mach_cone) sound().restart_sound(v.sounds[kSoundExplode]);
    v.in_mach_cone = inside;
    return inside;
}

void place_3d(VehicleObject& v, VehicleWorld& world) {
    Vec3 position{0, 0, 1}, velocity{0, 0, 0};
    // The player's own sounds sit at the listener.
    if (!v.cockpit && v.mass_frame) world.sound_position(*v.mass_frame, position, velocity);
    for (SoundBuffer b : v.sounds_3d) {
        if (!b) continue;
        sound().set_sound_position(b, position);
        sound().set_sound_velocity(b, velocity);
    }
}

void update(VehicleObject& v, VehicleWorld& world, Law law) {
    SoundSystem& s = sound();
    if (!s.sound_ready || !s.sound_on) return;
    const SoundBuffer* b = v.sounds;

    if (!law.remote && v.root_body) {
        const bool* e = v.root_body->events;
        if (e[kEventWaterEntry]) s.play_sound(b[v.load_factor > 2.0f ? kSoundSplash : kSoundBowWave]);
        if (e[kEventWheelTouchdown]) s.play_sound(b[kSoundBounce]);
        if (e[kEventTouchdown] || e[kEventBump]) s.play_sound(b[kSoundBang]);
        if (e[kEventAfterburner]) s.restart_sound(b[kSoundExplode]);
    }
    if (v.stall) s.play_sound(b[kSoundStall]);
    if (!law.remote && v.overstress) s.play_sound(b[kSoundStress]);

    const bool heard = mach_cone(v, world);

    const float rolling = limit(5000.0f * v.ground_speed);
    if (v.type == kHangGlider || v.type == kParaGlider) {
        loop_when(b[kSoundWalk], v.on_ground, rolling);
    } else {
        loop_when(b[kSoundTurf], v.on_ground, rolling);
        const bool skid = !law.remote && v.root_body && v.root_body->events[kEventSkid];
        if (skid) s.play_sound(b[kSoundSkid]);
        else s.stop_sound(b[kSoundSkid]);
    }

    float wind = 0.0f;
    if (!law.remote && v.type == kBoat) {
        wind = limit(1000.0f * v.true_airspeed);
    } else if (v.ref_speed > 0.0f) {
        const float ratio = v.airspeed / v.ref_speed;
        wind = limit(5000.0f * v.air_density * ratio * ratio);
    }
    loop_when(b[kSoundWind], heard && (law.remote || world.camera_above_water), wind);

    loop_when(b[kSoundWave], v.on_water, limit(1000.0f * v.ground_speed));

    float engine = 0.0f;
    if (law.remote) engine = kEngineFullPower * v.power_levels[0];
    else if (v.rpm_max > 0.0f) engine = v.rpm / v.rpm_max * kEngineFullPower;
    loop_when(b[kSoundEngine], heard, engine);

    if (b[kSoundFlow]) {
        if (v.flow_active && heard) s.play_sound_looped(b[kSoundFlow]);
        else s.stop_sound(b[kSoundFlow]);
    }

    const float climb = v.velocity.y;
    if (climb > v.vario_climb) {
        if (tune(b[kSoundBeep], std::fmin(std::fmax(1000.0f * climb + 15000.0f, 0.0f), kTopFrequency)))
            s.play_sound(b[kSoundBeep]);
    } else if (climb < v.vario_sink) {
        if (tune(b[kSoundBuzzer], std::fmin(std::fmax(15000.0f - 1000.0f * climb, 0.0f), kTopFrequency)))
            s.play_sound(b[kSoundBuzzer]);
    }

    if (v.type == kAutogyro || v.type == kHelicopter)
        loop_when(b[kSoundRotor], v.rotor_speed > kPi, v.rotor_speed * 350.0f);

    if (tick_difference(v.horn_end_time, world.frame.tick_ms) > 0) {
        s.play_sound_looped(b[kSoundHorn]);
    } else {
        sound().device().rewind(b[kSoundHorn]);
        s.stop_sound(b[kSoundHorn]);
    }

    if (v.engine_on != v.previous_engine_on) s.play_sound(b[v.engine_on ? kSoundStart : kSoundStop]);
    v.previous_engine_on = v.engine_on;

    place_3d(v, world);

    if (law.remote && (v.type == kBoat || v.type == kSub)) {
        Vec3 side, up, forward;
        vehicle_body_axes(v, side, up, forward);
        vehicle_surface_values(v, forward, true);
    }
}

}  // namespace

void VehicleWorld::sound_position(SceneFrame& frame, Vec3& position, Vec3& velocity) {
    position = frame.scene_frame_pos() - camera_position;
    velocity = frame_velocity(frame);
}

bool vehicle_load_sound(VehicleObject& v, const char* file, int slot, float min_distance) {
    if (slot < 0 || slot >= kVehicleSoundSlots || !file) return false;
    SoundSystem& s = sound();
    s.release_wave(v.sounds[slot]);
    v.sounds_3d[slot] = SoundBuffer{};
    char path[128];
    std::snprintf(path, sizeof(path), "vehicles\\%s\\%s", v.name, file);
    if (!file_exists(path)) {
        if (slot == kSoundEngine || slot == kSoundStart || slot == kSoundStop)
            std::snprintf(path, sizeof(path), "sounds\\%s%s", engine_prefix(v), file);
        else
            std::snprintf(path, sizeof(path), "sounds\\%s", file);
        if (!file_exists(path)) {
            log_printf("Failed to load %s", path);
            return false;
        }
    }
    if (!s.load_wave(path, v.sounds[slot])) return false;  // logged by the sound system
    // Every slot plays relative to the listener: at it for the player, else where the vehicle is.
    v.sounds_3d[slot] = v.sounds[slot];
    s.device().set_head_relative(v.sounds_3d[slot], true);
    s.set_sound_distances(v.sounds_3d[slot], std::fmax(min_distance, 0.0f), kSoundDefaultMaxDistance);
    return true;
}

void vehicle_load_sounds(VehicleObject& v) {
    if (sound().sound_ready) {
        const bool surface = vehicle_is_surface_type(v);
        const float length = v.length;
        const float engine = surface ? 2.0f * length : 2.0f * std::sqrt(std::fmax(v.mass, 0.0f));
        for (const LoadEntry& e : kLoadOrder) {
            const float reach = e.reach == Reach::length ? length
                              : e.reach == Reach::engine ? engine
                              : e.reach == Reach::near ? 50.0f : 100.0f;
            (void)vehicle_load_sound(v, kSoundFiles[e.slot], e.slot, reach);
        }
    }
    vehicle_apply_sound_volumes(v);
}

void vehicle_apply_sound_volumes(VehicleObject& v) {
    SoundSystem& s = sound();
    for (SoundBuffer b : v.sounds) s.set_sound_volume(b, s.volume_sounds);
    s.set_sound_volume(v.sounds[kSoundWind], s.volume_wind);
    s.set_sound_volume(v.sounds[kSoundWave], s.volume_wave);
    for (int slot : {kSoundEngine, kSoundStart, kSoundStop}) s.set_sound_volume(v.sounds[slot], s.volume_engine);
    // A weapon's own buffers follow the sounds volume too, or a change made in flight would
    // leave them at the level they were loaded with.
    for (int32_t i = 0; i < v.station_count; ++i)
        if (v.station_weapons[i]) v.station_weapons[i]->weapon_set_volume();
}

void VehicleObject::vehicle_apply_sound_volumes() { ::vehicle_apply_sound_volumes(*this); }

void vehicle_update_sounds(VehicleObject& v, VehicleWorld& world) { update(v, world, Law{false}); }

void vehicle_update_remote_sounds(VehicleObject& v, VehicleWorld& world) { update(v, world, Law{true}); }

void vehicle_stop_sounds(VehicleObject& v) {
    for (SoundBuffer b : v.sounds) sound().stop_sound(b);
}

void VehicleObject::vehicle_stop_sounds() { ::vehicle_stop_sounds(*this); }

void vehicle_play_sound(VehicleObject& v, int slot, int32_t frequency) {
    if (slot < 0 || slot >= kVehicleSoundSlots || !v.sounds[slot]) return;
    if (frequency > 0 && !tune(v.sounds[slot], static_cast<float>(frequency))) return;
    sound().play_sound(v.sounds[slot]);
}

void vehicle_loop_sound(VehicleObject& v, int slot, float frequency) {
    if (slot < 0 || slot >= kVehicleSoundSlots) return;
    loop_when(v.sounds[slot], true, frequency);
}

void vehicle_release_sounds(VehicleObject& v) {
    for (int i = 0; i < kVehicleSoundSlots; ++i) {
        sound().release_wave(v.sounds[i]);
        v.sounds[i] = v.sounds_3d[i] = SoundBuffer{};
    }
}
