// One state sample of a vehicle: the element of its replay buffer, the record of
// a replay file and the payload of the network's state record. The layout, its
// portable byte form and the ranges a record may hold are defined once here, so
// that the network, which takes records from peers, and the vehicle, which
// writes, replays and plays them, read the same record and trust the same check.
#pragma once

#include <cstddef>
#include <cstdint>

/// Bytes of an encoded state record.
inline constexpr size_t kStateRecordSize = 132;
/// Hit events one record carries.
inline constexpr int kRecordHitEvents = 8;

/// Largest heading, pitch or bank a record may carry, radians (beyond a full turn either way).
inline constexpr float kMaxRecordAngle = 8.0f;
/// Fastest a record may say a vehicle moves, m/s.
inline constexpr float kMaxVehicleSpeed = 1500.0f;
/// Highest (and deepest) a record may place anything, metres.
inline constexpr float kMaxRecordAltitude = 100000.0f;
/// Farthest east, west, north or south a record may place a vehicle: half the globe's
/// circumference, metres.
inline constexpr float kMaxRecordPlace = 2.0e7f;
/// Largest magnitude of any other number of a record: no difference of two records overflows.
inline constexpr float kRecordValueLimit = 1.0e9f;
/// Most weapon stations a record may name (1-based; 0 names none).
inline constexpr int32_t kMaxRecordStations = 12;

/// One state sample. In memory it has exactly the byte layout on a little-endian machine;
/// state_record_encode/decode give the portable byte form. The offsets are bytes.
struct VehicleStateRecord {
    int32_t time;            ///< 0: simulation tick when sampled, ms
    float heading;           ///< 4: rad
    float pitch;             ///< 8: rad
    float bank;              ///< 12: rad
    float angle_of_attack;   ///< 16: rad
    float sideslip;          ///< 20: rad
    float velocity[3];       ///< 24: scene axes, m/s
    float position[3];       ///< 36: absolute position (scene + origin offset), m
    float roll_input;        ///< 48: -1..1
    float pitch_input;       ///< 52: -1..1
    float rudder_input;      ///< 56: -1..1
    float throttle;          ///< 60: throttle; throttle 1 for twin engines
    uint8_t hit_events[kRecordHitEvents];  ///< 64: queued hit-part numbers, 0 none
    float load_factor;       ///< 72: g
    float rotor_speed;       ///< 76: rad/s; throttle 2 for twin engines
    float rotor_torque;      ///< 80: N m; rpm 2 for twin engines
    float rpm;               ///< 84: rpm; rpm 1 for twin engines
    float fuel_left;         ///< 88: s; main sail angle with sails
    float trim;              ///< 92: trim; jib sail angle with sails
    float aim_heading;       ///< 96: rad, selected station's weapon
    float aim_elevation;     ///< 100: rad
    uint8_t engine_on;       ///< 104
    uint8_t gear_down;       ///< 105
    uint8_t cable;           ///< 106: tow cable out
    uint8_t horn;            ///< 107: horn event (one-shot)
    uint8_t lights_on;       ///< 108
    uint8_t on_ground;       ///< 109
    uint8_t on_water;        ///< 110
    uint8_t stall;           ///< 111
    uint8_t broken;          ///< 112
    uint8_t afterburner;     ///< 113: afterburner or burner lit
    uint8_t fired;           ///< 114: fired event (one-shot)
    uint8_t unused;          ///< 115: never written
    int32_t flaps_step;      ///< 116: 0..4
    int32_t spoilers_step;   ///< 120: 0..6
    int32_t waypoint;        ///< 124: current waypoint number
    int32_t station;         ///< 128: selected station, 1-based, 0 none
};
static_assert(sizeof(VehicleStateRecord) == kStateRecordSize, "state record layout");

/// Writes the record as its 132 little-endian bytes.
void state_record_encode(const VehicleStateRecord& record, uint8_t out[kStateRecordSize]);
/// Reads a record from its 132 little-endian bytes, as they are: state_record_valid says
/// whether it may be used.
void state_record_decode(const uint8_t in[kStateRecordSize], VehicleStateRecord& record);

/// True when the record holds only what a vehicle can be: every number finite and within
/// kRecordValueLimit, heading, pitch and bank within kMaxRecordAngle, a speed up to
/// kMaxVehicleSpeed, a place within kMaxRecordPlace east-west and north-south and
/// kMaxRecordAltitude up or down, its flags 0 or 1, flaps 0..4, spoilers 0..6, waypoint
/// 0..kVehicleWaypoints and station 0..station_count.
[[nodiscard]] bool state_record_valid(const VehicleStateRecord& record, int32_t station_count);
