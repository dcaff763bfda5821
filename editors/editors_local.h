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
