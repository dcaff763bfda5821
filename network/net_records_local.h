// The records peers exchange: one fixed little-endian layout per type, packed
// field by field at its offsets. A received record is read only through
// `net_record_read`, which takes nothing on trust.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/vehicle_state_record.h"
#include "network/network.h"

/// Record types.
enum NetRecordType : int32_t {
    kRecordChat = 10,
    kRecordCamera = 11,
    kRecordWeather = 12,
    kRecordWaypoints = 13,
    kRecordVehicleList = 14,
    kRecordNewVehicle = 15,
    kRecordRemoveVehicle = 16,
    kRecordVehicleState = 17,
    kRecordPicture = 18,
    kRecordPing = 19,
    kRecordPong = 20,
    kRecordKill = 21,
    kRecordRespawned = 22,
};
inline constexpr int32_t kFirstRecordType = kRecordChat;
inline constexpr int32_t kLastRecordType = kRecordRespawned;

/// Bytes of each record on the wire (a picture record: 8 plus its picture).
inline constexpr size_t kChatRecordSize = 132;
inline constexpr size_t kCameraRecordSize = 16;
inline constexpr size_t kWeatherRecordSize = 143;
inline constexpr size_t kWaypointsRecordSize = 776;
inline constexpr size_t kVehicleListRecordSize = 2412;
inline constexpr size_t kNewVehicleRecordSize = 100;
inline constexpr size_t kRemoveVehicleRecordSize = 8;
inline constexpr size_t kVehicleStateRecordSize = 148;
inline constexpr size_t kPictureRecordHead = 8;
inline constexpr size_t kSignalRecordSize = 4;  ///< ping, pong, kill, respawned
/// The largest record, bytes.
inline constexpr size_t kMaxRecordSize = kVehicleListRecordSize;

/// Bytes of a chat text, with the terminator.
inline constexpr int kChatTextSize = 128;
/// Waypoints a record carries at most.
inline constexpr int kMaxWaypoints = 64;
/// Vehicles a list record carries at most (the vehicle table's size).
inline constexpr int kMaxRecordVehicles = 24;
/// Bytes of a picture a picture record may carry at most.
inline constexpr int32_t kMaxPictureBytes = 16384;

/// A record's values, whichever its type.
struct NetRecord {
    int32_t type = 0;
    char chat[kChatTextSize] = {};                       ///< 10
    float longitude = 0, latitude = 0, altitude = 0;     ///< 11
    WeatherValues weather;                               ///< 12
    int32_t waypoint_count = 0;                          ///< 13
    float waypoint_x[kMaxWaypoints] = {}, waypoint_y[kMaxWaypoints] = {}, waypoint_z[kMaxWaypoints] = {};
    int32_t vehicle_count = 0;                           ///< 14 (15 uses vehicles[0])
    RecordVehicle vehicles[kMaxRecordVehicles];
    int32_t receiver_slot = 0;                           ///< 14: the receiver's slot in the sender's table, 0..23
    int32_t vehicle_index = 0;                           ///< 16, 17: index in the sender's table
    VehicleStateRecord state = {};                       ///< 17
    int32_t picture_size = 0;                            ///< 18 (the picture itself is not kept)
};

/// Writes `record` in its type's layout into `out` (at least kMaxRecordSize
/// bytes); the size written, 0 for a type it does not write.
size_t net_record_write(const NetRecord& record, uint8_t* out);

/// Reads a received record into `record` after checking it all: a known type,
/// its exact size, terminated texts, counts and indices in range, finite
/// values, coordinates on the globe, headings within a turn or two, speeds a
/// vehicle can have, safe vehicle names; weather values are clamped to what
/// the windows can set. False otherwise: with one log line, or, when `why` is
/// given, with the reason there for the caller to count and log.
[[nodiscard]] bool net_record_read(const uint8_t* bytes, size_t size, NetRecord& record, const char** why = nullptr);

/// A vehicle load name that names a folder and an optional skin: no path, no control byte.
bool net_safe_load_name(const char* name);
