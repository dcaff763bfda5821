// The importers' own operations, reached by the scenery editor and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/math3d.h"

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
/// for any other row, a line without its eight fields, or a line too long for `out`;
/// false too, with `not_finite` set, for a row inside the box whose frequency
/// or course is not a finite number.
[[nodiscard]] bool convert_navaid_line(const char* line, const GeoBox& box, char* out, size_t size,
                                       bool* not_finite = nullptr);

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

// ---- Old scenery import ----

/// What the older scenery's description file says, shared by the import's steps.
struct ImportContext {
    char name[40] = {};          ///< folder under "scenery\" being imported
    bool cfg_format = true;      ///< described by scenery.cfg (else scenery.ini)
    int ratio = 1;               ///< tile grid ratio of scenery.ini; 1 for scenery.cfg
    float cell = 0;              ///< metres per bitmap pixel
    float vertical_scale = 0;    ///< metres per grey level
    float lon0 = 0;              ///< longitude of the grid's western edge, degrees
    float lat0 = 0;              ///< the file's latitude value: minus the northern edge, degrees
    float dlat = 0;              ///< degrees of latitude per pixel
    float dlon = 0;              ///< degrees of longitude per pixel
};

/// The box an imported grid covers, degrees.
struct GridBounds {
    float west = 0, south = 0, east = 0, north = 0;
};

/// Reads the six values of a description file (value then key word; scenery.cfg:
/// two unused, cell, vertical scale, lon0, lat0; scenery.ini: cell, ratio,
/// vertical scale, unused, lon0, lat0, the cell then divided by the ratio) and
/// works out the steps per pixel. False, with a log line, for fewer than six
/// values, a cell not above 0, a value that is not finite, a ratio below 1 or a
/// latitude beyond 89 degrees. `c.name` names the scenery in the log.
[[nodiscard]] bool parse_scenery_description(const char* text, size_t size, bool cfg_format, ImportContext& c);

/// Reads an uncompressed 8-bit bitmap of 1 to 1024 pixels each way into the
/// rows of a 1024 x 1024 byte buffer (row i from the file offset of the pixel
/// data + i x width + 1). False, with a log line, for another kind of file or
/// data past its end; false without one when it does not open.
[[nodiscard]] bool read_bmp_rows(const char* path, uint8_t* buffer, int* width = nullptr, int* height = nullptr);

/// Rows of the imported grid: trunc(4096 cos(mid-latitude)).
[[nodiscard]] int elevation_rows(const ImportContext& c);

/// Converts the height bitmap (map.bmp, or dtm.bmp for scenery.ini) and the
/// optional depth.bmp into map.bin and map.hdr (rows x 4096 heights, metres,
/// clamped to 16 bits), grey 0 giving `sea_floor` (metres). Fills the box the
/// grid covers. False, with a log line, when the pair cannot be written.
[[nodiscard]] bool write_scenery_elevation(const ImportContext& c, float sea_floor, GridBounds& bounds);

/// The line of an older list that names a nested list: where its lines go.
struct ParentLine {
    float px = 0, pz = 0;         ///< position, metres east and north
    float ph = 0;                 ///< height added, metres
    float heading = 0;            ///< turn, radians
    float sx = 1, sy = 1, sz = 1; ///< scales east, up and north
};

/// The file name formed from `name` and the first of `extensions` that exists
/// in "scenery\<scenery>" ("name.ext"); the first extension when none does.
/// Sets `found` (when not null) to whether one existed.
std::string resolve_object_file_name(const char* scenery, const std::string& name,
                                     std::initializer_list<const char*> extensions, bool* found);

/// The current object name of an older one (the first rule whose word the name
/// holds, case-sensitive), converting its seven values in place.
std::string convert_old_object_name(const char* scenery, const std::string& name, float (&v)[7]);

/// Moves, turns and scales a nested list's line by the line naming its list.
void apply_parent_line(const std::string& name, const ParentLine& p, float (&v)[7]);

/// The object lines of an older sound list (radio.txt): for each two-line
/// record (eight numbers, then the file name up to its first control character)
/// naming a ".wav", "name f1 f2 0 0 f7 f7 f7" with tabs. Records with a number
/// missing or a name that is not one safe path component are left out (log line).
std::string convert_sound_list(const char* text, size_t size);

/// One entry of an older tile object file: a name of at most 31 characters and seven values.
struct TileEntry {
    std::string name;  ///< object name as the file gives it
    float v[7] = {};   ///< position in tile cells, height, heading, sizes
};

/// Most tile entries taken over all the tile files of a scenery.
inline constexpr size_t kMaxTileEntries = 10000;

/// Reads a tile file (a count, then that many entries) onto `out`, taking at
/// most `budget` entries (lowered by those taken). False for a missing count or
/// an entry cut short or not finite; the entries before it stay.
[[nodiscard]] bool parse_tile_file(const char* text, size_t size, std::vector<TileEntry>& out, size_t& budget);

/// The three lines that open every block an import writes to objects.txt; the
/// land takes the comment as the mark of an imported scenery.
inline constexpr const char kImportedBlock[] = "\n// Imported Scenery - objects are placed above water\n\n";

/// Flattens the older "objects.txt" of the scenery and the lists it names
/// (nested at most 12 deep, each line placed by the line naming its list,
/// shifted by (0.5 dlon, 1.5 dlat) and converted to the current kinds) into
/// object lines after the imported block. `read_lists` gets every list read,
/// once. Lines whose name is not one safe file name are left out (log line);
/// at most 1024 list files and a million lines are read, so that a list
/// naming itself ends. False when objects.txt does not open or its own lines
/// were cut short.
[[nodiscard]] bool flatten_old_object_list(const ImportContext& c, std::string& out,
                                           std::vector<std::string>& read_lists);

/// The imported block and, for every cell of the n x n index (n = 1024 /
/// ratio, rows of a 1024-wide buffer) holding a tile number 1 to 200, that
/// tile's entries placed in the cell (longitude and latitude, degrees).
void place_tile_objects(const ImportContext& c, const std::vector<TileEntry> (&tiles)[201], const uint8_t* index,
                        std::string& out);

/// True when an object list is in the older form: it carries no imported mark
/// and names no file with an extension (other than nested ".txt" lists) and no
/// bracketed kind.
[[nodiscard]] bool is_old_object_list(const char* text, size_t size);

/// Turns the older scenery folder into the current layout: models\ and
/// graphics\ lifted into it, group models renamed, objects.txt flattened and
/// converted (in mode 1 only when it is an older list) with radio.txt's sounds,
/// ports.txt as titles.txt, tile objects appended; whatever is replaced or
/// consumed moves into "import_backup" (numbered when taken), nothing is
/// deleted. False, with a log line, when a move or a write fails.
[[nodiscard]] bool reorganise_scenery_folder(const ImportContext& c, int mode);

/// Imports the older scenery "scenery\<name>": its description, in mode 0 the
/// elevation pair from its bitmaps, then the folder's re-organisation. False,
/// with a log line, at the first step that fails.
[[nodiscard]] bool import_old_scenery(const char* name, int mode);

/// Keeps the older scenery "scenery\<name>" (mode 0: it has no elevation
/// pair; 1: an older description file beside one) for a question once the
/// title screen runs; a folder already asked or waiting in this run is not
/// kept twice. The folder is listed, if at all, by the scan after its Yes.
void queue_scenery_import(const char* name, int mode);

/// Folders whose import question waits (the open one first).
[[nodiscard]] int waiting_scenery_imports();

/// Forgets the questions of this run, waiting or asked, as a new start would.
void forget_scenery_import_questions();

class GuiWindow;

/// The procedure of the window the title screen's import boxes answer: it ends
/// the open scenery question, Yes importing the folder (a box that told of a
/// converted vehicle asked nothing).
int32_t scenery_import_answer_proc(GuiWindow& window, int32_t message);
/// That window, never shown, owned by the program's scenery editor.
GuiWindow& scenery_import_answer_window();

#include "editors/scenery_editing_local.h"
