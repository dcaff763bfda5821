// The vehicle-type index (each vehicle folder with its type and side, built
// once at start-up) and the navaid table of the current scenery (read with
// every scenery load). Other subsystems look things up in both by index.
#pragma once

#include <cstddef>
#include <cstdint>

/// Slots of the vehicle-type index and entries it fills at most.
inline constexpr int kVehicleTypeSlots = 1024;
inline constexpr int kMaxVehicleTypes = 1023;
/// Bytes of an index entry's folder name, with the terminator (38 characters).
inline constexpr int kVehicleTypeNameSize = 39;
/// Slots of the navaid table and records it fills at most.
inline constexpr int kNavaidSlots = 1024;
inline constexpr int kMaxNavaids = 256;
/// Bytes of a navaid identifier, with the terminator (23 characters).
inline constexpr int kNavaidNameSize = 24;

/// Sides of a vehicle.
enum VehicleSide : uint8_t { kSideNeutral = 0, kSideAxis = 1, kSideAllied = 2 };
/// Navaid kinds.
enum NavaidType : int32_t { kNavaidOther = 0, kNavaidAdf = 1, kNavaidVor = 2, kNavaidIls = 3 };

/// One vehicle folder of the index.
struct VehicleTypeEntry {
    char name[kVehicleTypeNameSize] = {};  ///< folder name under "vehicles\"
    uint8_t type = 0;                      ///< VehicleType + 1 (1 hang glider .. 13 balloon), 0 unknown
    uint8_t side = kSideNeutral;           ///< VehicleSide
};

/// One radio navigation aid.
struct NavaidRecord {
    int32_t type = kNavaidOther;           ///< NavaidType
    char name[kNavaidNameSize] = {};       ///< identifier
    float east = 0;                        ///< longitude, degrees
    float north = 0;                       ///< latitude, degrees
    float elevation = 0;                   ///< absolute ground height at the navaid, metres
    float heading = 0;                     ///< ILS course, degrees (0 for others)
    float frequency = 0;                   ///< kHz for ADF, MHz for VOR and ILS
    float range = 0;                       ///< metres
};

/// The vehicle-type index of the running program (`vehicle_type_count` of the hub entries used).
VehicleTypeEntry* vehicle_types();
/// The navaid table of the current scenery.
NavaidRecord* navaids();
/// Records used in the navaid table, 0..kMaxNavaids.
int32_t& navaid_count();

/// Type code (0..13) of a "[type]" line of a vehicle.cfg; keep is returned
/// when the line names no type.
int vehicle_type_code(const char* line, int keep);
/// Builds the index from the folders under "vehicles\" (after merging the
/// older "boats" and "aircraft" folders into it) and the two side lists.
void index_vehicle_folders();
/// The index entry whose name equals name ignoring case, or null.
const VehicleTypeEntry* find_vehicle_type(const char* name);
/// Fills the navaid table from "scenery\<scenery_name>\navaids.txt"; true
/// when the file opened (even with no record), false otherwise (table empty).
[[nodiscard]] bool read_navaids();
/// Reads navaid records from text (the file's contents) into the table.
void parse_navaids(const char* text, size_t length);
