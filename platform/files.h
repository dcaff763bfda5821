// Files and folders as the game sees them. Content paths are written with
// backslashes and Windows letter case ("GRAPHICS\\Sun.DDS"); every function
// here accepts '\\' and '/' alike and finds each path component without
// regard to ASCII letter case, relative to the current folder. A name that
// does not exist yet keeps the case it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// Largest file `read_file` accepts unless told otherwise, in bytes.
inline constexpr size_t kMaxReadFileSize = size_t{256} << 20;

/// Longest name `is_safe_name` accepts by default, in characters.
inline constexpr size_t kMaxSafeNameLength = 63;

/// The path on disk for a content path. Components that exist are taken with
/// their on-disk case (the first in byte order when several differ only in
/// case); the rest are kept as given. Sets `found` (when not null) to whether
/// the whole path exists.
std::string resolve_path(const char* path, bool* found = nullptr);

/// True when the path exists (file or folder). A last component holding '*'
/// or '?' is a pattern: true when anything in its folder matches it.
[[nodiscard]] bool path_exists(const char* path);

/// True when the path exists and is a folder.
[[nodiscard]] bool is_folder(const char* path);

/// True when the path exists and is a regular file.
[[nodiscard]] bool is_file(const char* path);

/// Size of a file in bytes, or -1 when it does not exist or is not a file.
[[nodiscard]] int64_t file_size(const char* path);

/// Opens an existing file for reading by its content path, only when it is a
/// regular file. The check is made on the open descriptor, which is opened
/// without blocking, so a FIFO, a device or a folder named like content is
/// never read and never stalls the program; such a file is refused with one
/// log line. Returns the descriptor (the caller closes it), or -1.
[[nodiscard]] int open_regular_file(const char* path);

/// Reads the whole file into `out`. False (and `out` empty) when it is
/// missing, not a regular file, unreadable or larger than `max_size` bytes.
[[nodiscard]] bool read_file(const char* path, std::vector<uint8_t>& out,
                             size_t max_size = kMaxReadFileSize);

/// Why `read_file` with this `max_size` refuses the file, in words that follow
/// its name in a log line: "is missing", "is not a regular file", "is 70000
/// bytes, more than the 65536 read" or "cannot be read".
std::string read_file_refusal(const char* path, size_t max_size);

/// read_file for a file that a folder may or may not hold: one that is there
/// but refused gets one log line naming it and saying why; a missing one none.
[[nodiscard]] bool read_present_file(const char* path, std::vector<uint8_t>& out, size_t max_size);

/// Opens a file like fopen. For reading the path is resolved; for writing the
/// folders are resolved and an existing file is replaced under its own case,
/// otherwise the new file keeps the given case. Only regular files are
/// opened, as open_regular_file checks them. Null on failure.
[[nodiscard]] FILE* open_file(const char* path, const char* mode);

/// One match of a folder listing.
struct FolderEntry {
    std::string name;        ///< file or folder name without its folder, on-disk case
    bool is_folder = false;  ///< a folder, not a file
    uint64_t size = 0;       ///< file size in bytes; 0 for folders
};

/// Which matches a listing keeps.
enum class ListKind { all, files, folders };

/// Windows wildcard test of one name, ignoring ASCII case: '*' any run, '?'
/// one character, "*.*" and "*" everything, a trailing '.' (as in "*.")
/// names without an extension, a trailing ".*" also names without one.
[[nodiscard]] bool wildcard_match(const char* pattern, const char* name);

/// Lists the entries matching a pattern such as "panels\\*.cfg",
/// "scenery\\*." or "skins\\*.*", sorted by name ignoring case. "." and ".."
/// are never listed. A pattern without wildcards lists that one entry.
/// True when anything matched.
[[nodiscard]] bool list_folder(const char* pattern, std::vector<FolderEntry>& out,
                               ListKind kind = ListKind::all);

/// Makes one folder (its parent must exist). True when it was created; false
/// when it already existed or could not be made.
[[nodiscard]] bool make_folder(const char* path);

/// Makes a folder and every missing parent. True when it exists afterwards.
[[nodiscard]] bool make_folders(const char* path);

/// True when the path itself (not followed) is a symbolic link.
[[nodiscard]] bool is_link(const char* path);

/// True when the path exists, is not itself a symbolic link, and its real
/// location (every link on the way followed) lies inside the current folder,
/// which is the world folder the game runs in. Content may be moved or
/// deleted only then: a link could lead the move to files outside the world.
/// Otherwise one line is logged and the result is false.
[[nodiscard]] bool is_movable_in_world(const char* path);

/// Moves or renames a file or folder. Fails (false) when the destination
/// already exists or the source is missing.
[[nodiscard]] bool move_path(const char* from, const char* to);

/// Copies a file; with `overwrite` false an existing destination fails.
[[nodiscard]] bool copy_file(const char* from, const char* to, bool overwrite);

/// Deletes a file. True when it was deleted.
[[nodiscard]] bool delete_file(const char* path);

/// Deletes an empty folder. True when it was deleted.
[[nodiscard]] bool delete_folder(const char* path);

/// The user's temporary folder, ending with '/'.
std::string temp_folder();

/// What a save does when its path is a symbolic link.
enum class SaveLinks {
    /// The rename replaces the link with a regular file; whatever it named is
    /// left untouched. Every save but the player's settings.
    replace,
    /// Written through to the file the link names when that is a regular file
    /// of the player's own (owned by the player and lying inside the world
    /// folder or the player's home folder); otherwise replaced as above.
    follow_own,
};

/// Writes `size` bytes to `path` through a temporary file beside it that is
/// then renamed over the old file, so a crash never leaves a half file. A
/// relative path whose folder really lies outside the world folder (the
/// current folder), through a linked folder, is refused with one log line.
[[nodiscard]] bool save_file_atomically(const char* path, const void* data, size_t size,
                                        SaveLinks links = SaveLinks::replace);

/// A file written through stdio and put in place only on `commit`: the text is
/// written to a private temporary file beside the target (".<name>.XXXXXX"),
/// which `commit` renames over it and then syncs the folder. The new file keeps
/// the permission bits of the file it replaces (0644 for a new one). A save
/// never writes through a link unless `links` allows it, and a relative path
/// is saved only inside the world folder (see save_file_atomically). Dropped
/// without commit, the temporary file is removed.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Starts writing `path`. False when the temporary file cannot be made or
    /// the save is refused (one log line).
    [[nodiscard]] bool open(const char* path, SaveLinks links = SaveLinks::replace);
    /// The stream to write to; null when not open.
    FILE* file() const { return file_; }
    /// Flushes, syncs and renames over the target. False when any write failed.
    [[nodiscard]] bool commit();
    /// Drops what was written and removes the temporary file.
    void discard();

private:
    FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
};

/// Removes the temporary files that AtomicFile left beside `path` when the
/// program was killed in a save: regular files named ".<name>.XXXXXX" last
/// changed at least `min_age_seconds` ago (younger ones may belong to a save
/// that is still running). Returns how many were removed.
int remove_stale_temporaries(const char* path, int min_age_seconds = 60,
                             SaveLinks links = SaveLinks::replace);

/// The same for every save below `folder` (the world folder at start):
/// temporary files of AtomicFile's form (".<name>.XXXXXX", regular files, not
/// links) beside the file <name> they were to replace, in the folder and its
/// subfolders; links to folders are not followed.
/// Returns how many were removed.
int remove_stale_temporaries_below(const char* folder, int min_age_seconds = 60);

/// True when a name from a file, a peer or the user may become one path
/// component: not empty, at most `max_length` characters, no '/', '\\' or
/// ':', no "..", no control characters, and not "." alone.
[[nodiscard]] bool is_safe_name(const char* name, size_t max_length = kMaxSafeNameLength);

/// Why `is_safe_name` refuses the name, in words that follow it in a message
/// ("it is empty", "it is too long", ...); null when it takes it.
const char* unsafe_name_reason(const char* name, size_t max_length = kMaxSafeNameLength);
