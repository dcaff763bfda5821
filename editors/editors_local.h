// The importers' own operations, reached by the scenery editor and the tests.
#pragma once

#include <cstddef>
#include <string>

/// The world navaid table, a content path: three header lines, then one navaid a line.
inline constexpr const char* kNavaidDatabasePath = "tools\\earth_nav.dat";

/// Longest navaid table line taken, in characters; the rest of a longer line is dropped.
inline constexpr size_t kNavaidLineLength = 2559;

/// A scenery's box, degrees (east longitude, north latitude).
struct GeoBox {
    float west = 0, east = 0, north = 0, south = 0;
};

/// Converts one navaid table line into its navaids.txt line (with its "\n") when
/// the row is an ADF (2), VOR (3) or ILS (4, 12) strictly inside the box. False
/// for any other row, a line without its eight fields, or a line too long for `out`.
[[nodiscard]] bool convert_navaid_line(const char* line, const GeoBox& box, char* out, size_t size);

/// Writes `out_path` (navaids.txt, through a temporary file) from the navaid table
/// at `table_path`: the header lines, then the rows inside the box. A missing table
/// writes an empty file, so the scenery loads without navaids and is not imported
/// again. False when the output cannot be written.
[[nodiscard]] bool import_navaids(const char* table_path, const char* out_path, const GeoBox& box);

// ---- Old vehicle configuration ----

/// What one older per-type vehicle file converts into.
struct ConvertedVehicle {
    std::string vehicle_cfg;  ///< "vehicle.cfg": header, type lines, converted pairs
    std::string parts_cfg;    ///< "parts.cfg": part, store and wheel lines
    std::string readme;       ///< "readme.txt": the free text after an at sign
    int type_code = 0;        ///< the vehicle-type index's code: the type plus 1, 0 when not given
};

/// The older per-type files, in the order that decides which one a folder is converted from.
enum class OldVehicleKind { plane, gyro, heli, boat, balloon, car };

/// The file name of a kind ("plane.cfg" ...).
const char* old_vehicle_file_name(OldVehicleKind kind);

/// Largest old vehicle file read, in bytes.
inline constexpr size_t kMaxOldVehicleFile = size_t{1} << 20;

/// Converts the text of an older per-type file (value then key, keys without
/// regard to case) of the vehicle folder `name` into the current files. A value
/// that is not a finite number drops its pair with a log line.
void convert_old_vehicle_text(OldVehicleKind kind, const char* name, const char* text, size_t size,
                              ConvertedVehicle& out);

/// Converts the vehicle folder at the content path `folder` ("vehicles\\<name>")
/// from its first older per-type file: writes readme.txt, parts.cfg and then
/// vehicle.cfg, each through a temporary file (files already there are moved
/// aside to "<file>.old", numbered when taken), and vehicle.jpg from glider.jpg
/// or boat.jpg (".bmp" failing them). False when the folder holds no old file;
/// true otherwise, even when the old file could not be read (then nothing is written).
[[nodiscard]] bool convert_old_vehicle_folder(const char* folder);

/// Moves an existing file aside to "<path>.old" (".old2", ".old3"... when taken).
/// True when nothing is in the way afterwards; false, with a log line, when the move failed.
[[nodiscard]] bool move_file_aside(const char* path);
