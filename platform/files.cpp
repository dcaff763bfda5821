/*
 * Maps content paths, with either slash and any case, to names on disk, and does the program's
 * file work on the result. Most functions go through resolve_path first and then call
 * std::filesystem or open(2) with what it returns. Reads and plain opens share open_checked, which
 * tests the opened descriptor. Saves go through AtomicFile: open chooses the target and makes a
 * temporary beside it, the caller writes, and commit renames it into place, while discard or the
 * destructor drops it. Temporaries left behind are recognised by their name and age and removed by
 * the two cleaning functions.
 */
#include "platform/files.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform_log.h"

namespace fs = std::filesystem;

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only the letters A to Z are folded. Other bytes, such as those of a UTF-8 accented letter, must
// be equal as they stand.
bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = ascii_lower(a[i]), y = ascii_lower(b[i]);
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        if (x != y) return (unsigned char)x < (unsigned char)y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // names equal but for case: byte order keeps the sort stable
}

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as existing. Saves depend on this to notice a link at their path.
bool exists_exact(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// Splits a content path into components: '\\' and '/' alike, empty and "."
// components dropped. `absolute` tells whether it started at the root.
std::vector<std::string> split_path(const char* path, bool& absolute) {
    // "Data\.\\Maps/" gives "Data" and "Maps". ".." is kept as a component, since dropping it
    // together with the one before could name another folder when that one is a link.
    std::vector<std::string> parts;
    absolute = path[0] == '/' || path[0] == '\\';
    std::string part;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if (*p == 0) break;
        } else {
            part += *p;
        }
    }
    return parts;
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The entry of `folder` whose name equals `name` ignoring case; the first in
// byte order when several do. Empty when none.
std::string find_ignoring_case(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    if (ec) return {};
    std::string best;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        // Folders are read in no fixed order; keeping the smallest name makes the choice
        // repeatable. With "MAP.txt" and "Map.txt" both present, "map.txt" finds "MAP.txt", as 'A'
        // sorts before 'a'.
        if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Splits a path into its resolved folder and its last component as given.
void split_last(const char* path, std::string& folder, std::string& last) {
    bool absolute = false;
    std::vector<std::string> parts = split_path(path, absolute);
    last = parts.empty() ? std::string() : parts.back();
    std::string head = absolute ? "/" : "";
    for (size_t i = 0; i + 1 < parts.size(); ++i) head = join(head, parts[i]);
    // Only the folder is resolved, because the last component may be a pattern. An empty folder
    // stands for the current one, which callers turn into ".".
    folder = head.empty() ? std::string() : resolve_path(head.c_str());
}

bool glob(const char* p, const char* n) {
    // Iterative '*' matching with one backtrack point.
    const char* star = nullptr;
    // On a mismatch the last '*' takes one more character and matching resumes after it. "*.txt"
    // on "a.b.txt" first tries the dot after "a", fails at "b", and moves on until the second dot
    // fits. Earlier stars need no second try, so one saved position is enough.
    const char* resume = nullptr;
    while (*n) {
        if (*p == '?' || (*p && *p != '*' && ascii_lower(*p) == ascii_lower(*n))) {
            ++p;
            ++n;
        } else if (*p == '*') {
            star = p++;
            resume = n;
        } else if (star) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // The name is used up: the pattern matches only if nothing but stars was left of it.
    return *p == 0;
}

}  // namespace

// Gives the on-disk spelling of a path, or the best guess for one that does not exist yet. With
// "Data/Maps" on disk, "data\MAPS\New.txt" becomes "Data/Maps/New.txt" with `found` false, so a
// new file lands in the existing folder and keeps its own case. Callers that need an existing path
// must test `found`, as the returned text is not empty either way.
std::string resolve_path(const char* path, bool* found) {
    if (found) *found = false;
    if (!path || !*path) return {};
    bool absolute = false;
    std::vector<std::string> parts = split_path(path, absolute);
    std::string out = absolute ? "/" : "";
    if (parts.empty()) {
        if (found) *found = absolute;
        return absolute ? out : ".";
    }

    // Fast path: the path exists as written once the separators are fixed.
    std::string direct = out;
    for (const std::string& part : parts) direct = join(direct, part);
    if (exists_exact(direct)) {
        if (found) *found = true;
        return direct;
    }

    // Turns false at the first component without a match; the rest are then appended as given,
    // since there is no folder left to search.
    bool all = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string exact = join(out, parts[i]);
        // An exact name wins over one that differs in case. ".." is taken without a lookup,
        // because a folder listing does not contain it.
        if (!all || parts[i] == ".." || exists_exact(exact)) {
            out = exact;
            continue;
        }
        std::string match = find_ignoring_case(out, parts[i]);
        if (match.empty()) {
            all = false;
            out = exact;
        } else {
            out = join(out, match);
        }
    }
    // Checked once more as a whole, since a ".." component was accepted untested.
    if (found) *found = all && exists_exact(out);
    return out;
}

bool path_exists(const char* path) {
    if (!path || !*path) return false;
    std::string folder, last;
    split_last(path, folder, last);
    // A path with a wildcard in its last component exists when at least one entry matches it;
    // wildcards in earlier components are taken literally.
    if (has_wildcard(last)) {
        std::vector<FolderEntry> entries;
        return list_folder(path, entries);
    }
    bool found = false;
    resolve_path(path, &found);
    return found;
}

bool is_folder(const char* path) {
    bool found = false;
    std::string p = resolve_path(path, &found);
    std::error_code ec;
    return found && fs::is_directory(p, ec);
}

bool is_file(const char* path) {
    bool found = false;
    std::string p = resolve_path(path, &found);
    std::error_code ec;
    return found && fs::is_regular_file(p, ec);
}

int64_t file_size(const char* path) {
    // Follows links, so the size is that of the file a link names. Folders, missing paths and
    // failures give -1, which keeps an empty file (0) distinct.
    if (!is_file(path)) return -1;
    std::error_code ec;
    uintmax_t size = fs::file_size(resolve_path(path), ec);
    return ec ? -1 : int64_t(size);
}

namespace {

// Opens with open(2) flags, refusing anything but a regular file. O_NONBLOCK
// keeps the open itself from waiting on a FIFO; it is cleared once the
// descriptor is known to be a plain file.
int open_checked(const std::string& on_disk, int flags, const char* shown) {
    // 0666 is reduced by the process's umask and matters only when O_CREAT makes the file.
    // O_CLOEXEC keeps the descriptor from programs started later.
    int fd = ::open(on_disk.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    // The test is made on the descriptor, not on the path, so it speaks of the very file that was
    // opened even if the name has changed hands since.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        platform_log("Not a regular file, not opened: %s", shown);
        ::close(fd);
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    // Only the O_NONBLOCK bit is taken out; the other status flags, such as O_APPEND, stay set.
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int open_regular_file(const char* path) {
    if (!path || !*path) return -1;
    bool found = false;
    std::string p = resolve_path(path, &found);
    return found ? open_checked(p, O_RDONLY, path) : -1;
}

// Reads a whole file or nothing: on failure `out` is empty. An empty file succeeds with an empty
// `out`, so the result and not the size tells the two apart. A file of exactly `max_size` bytes is
// still read.
bool read_file(const char* path, std::vector<uint8_t>& out, size_t max_size) {
    out.clear();
    const int fd = open_regular_file(path);
    if (fd < 0) return false;
    // From here the stream owns the descriptor, so fclose closes both; only a failed fdopen leaves
    // it to be closed by hand.
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || uint64_t(st.st_size) > max_size) {
        std::fclose(f);
        return false;
    }
    out.resize(size_t(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    // A file that shrank after fstat gives a short read, which counts as failure rather than
    // leaving zeros at the end.
    bool ok = got == out.size() && !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

// Words the reason after a read has failed, by looking at the path again. The tests go from
// missing or not a regular file, to too large, to the remaining case of a file that would fit but
// did not read. A 2048-byte file with a limit of 1024 gives "is 2048 bytes, more than the 1024
// read".
std::string read_file_refusal(const char* path, size_t max_size) {
    const int64_t size = file_size(path);
    if (size < 0) return path_exists(path) ? "is not a regular file" : "is missing";
    if (uint64_t(size) <= max_size) return "cannot be read";
    char text[96];
    std::snprintf(text, sizeof text, "is %lld bytes, more than the %zu read", static_cast<long long>(size), max_size);
    return text;
}

bool read_present_file(const char* path, std::vector<uint8_t>& out, size_t max_size) {
    if (read_file(path, out, max_size)) return true;
    // A missing file is no fault here and logs nothing; only one that is there but cannot be read
    // gets a line.
    if (path_exists(path)) platform_log("%s %s: it is not read", path, read_file_refusal(path, max_size).c_str());
    return false;
}

// Translates the first letter of `mode` and a '+' into open(2) flags, so that open_checked can do
// the opening, then wraps the descriptor. "r+" gives O_RDWR without O_CREAT and needs an existing
// file; "a" gives O_WRONLY, O_CREAT and O_APPEND. The caller closes the stream.
FILE* open_file(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    std::string on_disk;
    if (mode[0] == 'r') {
        bool found = false;
        on_disk = resolve_path(path, &found);
        if (!found) return nullptr;
        flags = plus ? O_RDWR : O_RDONLY;
    } else if (mode[0] == 'w' || mode[0] == 'a') {
        // Writing: an existing file is replaced under its own name; a new one
        // keeps the given case (resolve_path does both).
        on_disk = resolve_path(path);
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | (mode[0] == 'w' ? O_TRUNC : O_APPEND);
    } else {
        return nullptr;
    }
    const int fd = open_checked(on_disk, flags, path);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode);
    if (!f) ::close(fd);
    return f;
}

// Follows the DOS habits of content patterns on top of glob: "*.*" takes names without a dot too,
// "*." takes only those, and "abc.*" also takes "abc". Case is ignored.
bool wildcard_match(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    std::string pat = pattern;
    if (pat == "*" || pat == "*.*") return true;
    bool has_dot = std::strchr(name, '.') != nullptr;
    if (pat.size() > 1 && pat.back() == '.') {
        // "*." and "abc." name files without an extension.
        pat.pop_back();
        return !has_dot && glob(pat.c_str(), name);
    }
    if (glob(pat.c_str(), name)) return true;
    if (pat.size() > 2 && pat.compare(pat.size() - 2, 2, ".*") == 0 && !has_dot) {
        pat.resize(pat.size() - 2);  // "abc.*" also names "abc"
        return glob(pat.c_str(), name);
    }
    return false;
}

bool list_folder(const char* pattern, std::vector<FolderEntry>& out, ListKind kind) {
    out.clear();
    if (!pattern || !*pattern) return false;
    std::string folder, last;
    split_last(pattern, folder, last);
    if (last.empty()) return false;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    if (ec) return false;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        FolderEntry e;
        e.name = it->path().filename().string();
        if (!wildcard_match(last.c_str(), e.name.c_str())) continue;
        std::error_code ec2;
        e.is_folder = it->is_directory(ec2);
        if (kind == ListKind::files && e.is_folder) continue;
        if (kind == ListKind::folders && !e.is_folder) continue;
        if (!e.is_folder) {
            uintmax_t size = it->file_size(ec2);
            // An entry whose size cannot be read, such as one deleted meanwhile, stays in the list
            // with size 0.
            e.size = ec2 ? 0 : uint64_t(size);
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return less_ignoring_case(a.name, b.name); });
    return !out.empty();
}

bool make_folder(const char* path) {
    if (!path || !*path) return false;
    std::error_code ec;
    // Makes one level only, and is false when the folder is already there, as create_directory
    // reports whether it made one.
    return fs::create_directory(resolve_path(path), ec) && !ec;
}

bool make_folders(const char* path) {
    if (!path || !*path) return false;
    std::string p = resolve_path(path);
    std::error_code ec;
    fs::create_directories(p, ec);
    // The final state decides, so a folder that existed before counts as success, unlike in
    // make_folder.
    return fs::is_directory(p, ec);
}

bool is_link(const char* path) {
    if (!path || !*path) return false;
    std::error_code ec;
    // resolve_path does not follow a link in the last component, so this sees the link and not
    // what it names.
    return fs::is_symlink(fs::symlink_status(resolve_path(path), ec)) && !ec;
}

bool is_movable_in_world(const char* path) {
    if (!path || !*path) return false;
    bool found = false;
    const std::string p = resolve_path(path, &found);
    if (!found) return false;
    if (is_link(path)) {
        platform_log("%s is a link: left where it is", path);
        return false;
    }
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    const fs::path world = ec ? fs::path() : fs::canonical(".", ec);
    // Any failure to find the real paths becomes "..", which the next test refuses. With the world
    // at "/w", a real path "/x/a" gives "../x/a" and is refused, while "/w/..a" gives "..a" and
    // passes, because whole components are compared and not leading characters.
    const fs::path inside = ec ? fs::path("..") : real.lexically_relative(world);
    if (inside.empty() || *inside.begin() == "..") {
        platform_log("%s lies outside the world folder: left where it is", path);
        return false;
    }
    return true;
}

bool move_path(const char* from, const char* to) {
    if (!from || !to || !*from || !*to) return false;
    bool found = false;
    std::string src = resolve_path(from, &found);
    // rename would silently replace an existing file, so a taken destination is refused first. The
    // lookup ignores case, so a name differing from an existing one only in case counts as taken.
    if (!found || path_exists(to)) return false;
    std::string dst = resolve_path(to);
    std::error_code ec;
    fs::rename(src, dst, ec);
    if (!ec) return true;
    // Across file systems a file is copied and the source removed.
    if (!fs::is_regular_file(src, ec)) return false;
    if (!fs::copy_file(src, dst, fs::copy_options::none, ec) || ec) return false;
    fs::remove(src, ec);
    return true;
}

bool copy_file(const char* from, const char* to, bool overwrite) {
    if (!from || !to) return false;
    bool found = false;
    std::string src = resolve_path(from, &found);
    if (!found) return false;
    std::error_code ec;
    auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(src, resolve_path(to), opts, ec) && !ec;
}

bool delete_file(const char* path) {
    if (!is_file(path)) return false;
    std::error_code ec;
    // remove does not follow links: for a link to a file, the link goes and the file stays.
    return fs::remove(resolve_path(path), ec) && !ec;
}

bool delete_folder(const char* path) {
    if (!is_folder(path)) return false;
    std::error_code ec;
    // remove takes only an empty folder, so one with contents is left whole and gives false.
    return fs::remove(resolve_path(path), ec) && !ec;
}

std::string temp_folder() {
    std::error_code ec;
    std::string p = fs::temp_directory_path(ec).string();
    if (ec || p.empty()) p = "/tmp";
    if (p.back() != '/') p += '/';
    return p;
}

// A failed write returns without a commit; the destructor of `f` then deletes the temporary, and
// the old file stays as it was. With size 0, `data` is not touched and an empty file is saved.
bool save_file_atomically(const char* path, const void* data, size_t size, SaveLinks links) {
    AtomicFile f;
    if (!f.open(path, links)) return false;
    if (size && std::fwrite(data, 1, size, f.file()) != size) return false;
    return f.commit();
}

AtomicFile::~AtomicFile() { discard(); }

namespace {

// True when `inner` (a real path) lies inside the real folder `outer`.
bool lies_inside(const fs::path& inner, const fs::path& outer) {
    if (outer.empty()) return false;
    // Compares by components: "/world2/a" relative to "/world" is "../world2/a" and so outside.
    // The folder itself gives "." and counts as inside, which lets a file be saved directly in the
    // world folder.
    const fs::path rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != "..";
}

// True when the link at `link` names a regular file of the player's own: owned
// by the player and really inside the world folder or the home folder. Sets
// `real` to that file. A settings file kept in the player's own folders may
// stay a link; a link into anyone else's files may not steer a save there.
bool leads_to_own_file(const fs::path& link, std::string& real) {
    std::error_code ec;
    const fs::path named = fs::canonical(link, ec);
    if (ec) return false;
    struct stat st {};
    // stat and geteuid are compared on the fully resolved path, so a chain of links is judged by
    // the file at its end.
    if (stat(named.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return false;
    const fs::path world = fs::canonical(".", ec);
    bool own = !ec && lies_inside(named, world);
    if (!own) {
        const char* home = std::getenv("HOME");
        // Without HOME the path stays empty, and lies_inside refuses an empty outer folder.
        const fs::path home_real = home && *home ? fs::canonical(home, ec) : fs::path();
        own = !ec && lies_inside(named, home_real);
    }
    if (own) real = named.string();
    return own;
}

// Where a save of `path` goes, or false (with one log line) when it must not
// be written. A link at the path is replaced, or followed under the
// follow_own rule; a relative path must stay inside the world folder even
// when one of its folders is a link.
bool save_target(const char* path, SaveLinks links, std::string& target, bool report = true) {
    target = resolve_path(path);
    std::error_code ec;
    const bool link = fs::is_symlink(fs::symlink_status(target, ec));
    // `target` is both argument and result; the first becomes a separate fs::path before the
    // second is written. The location of the file has been checked at this point, so the folder
    // test below is not needed for it.
    if (link && links == SaveLinks::follow_own && leads_to_own_file(target, target)) return true;
    if (link && report)
        platform_log("%s is a link: saved as a file of its own, the file it named is left alone", path);
    if (path[0] == '/' || path[0] == '\\') return true;  // a place the program names itself
    const fs::path parent = fs::path(target).parent_path();
    // The folder is resolved and not the target, because the target may not exist yet or may be a
    // link that is to be replaced.
    const fs::path folder = fs::canonical(parent.empty() ? fs::path(".") : parent, ec);
    if (ec) return false;  // no such folder: the save fails as any write there would
    const fs::path world = fs::canonical(".", ec);
    if (!ec && lies_inside(folder, world)) return true;
    if (report) platform_log("Not saved: %s lies outside the world folder", path);
    return false;
}

// Splits an on-disk path into its folder (with a trailing '/', or empty) and name.
void split_on_disk(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    // The slash stays with the folder, so folder + name gives the path back, also for "/a" and for
    // a bare "a".
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary name mkstemp made for a save of `name`: ".<name>." and six characters.
bool is_temporary_of(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + ".";
    // For "cfg.txt" the prefix ".cfg.txt." has 9 characters, so a temporary such as
    // ".cfg.txt.a1B2c3" has exactly 15.
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Starts a save and first drops one still open on this object. Nothing at the target changes until
// commit.
bool AtomicFile::open(const char* path, SaveLinks links) {
    discard();
    if (!path || !*path || !save_target(path, links, target_)) return false;
    std::string folder, name;
    split_on_disk(target_, folder, name);
    // The temporary lies in the target's own folder so that the rename stays within one file
    // system, where it replaces the target in one step.
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0) return false;
    struct stat old {};
    const bool replacing = lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // mkstemp creates the file readable by its owner alone. The replaced file's permission bits
    // are carried over, so 0640 stays 0640; a new file, or one replacing a link, gets 0644.
    fchmod(fd, replacing ? (old.st_mode & 07777) : 0644);
    temp_ = buf.data();
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (!file_) return false;
    // The order matters: fflush hands the stream's data to the system, fsync puts it on disk, and
    // only then may the rename make it visible. Renamed earlier, a crash could leave the target
    // empty or cut short.
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && fsync(fileno(file_)) == 0;
    // fclose comes first in the expression so that the stream is closed even when an earlier step
    // failed.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok) unlink(temp_.c_str());
    // Cleared on both outcomes, so a later discard has nothing to delete.
    temp_.clear();
    if (ok) {
        // The rename itself lasts only once the folder holding it is synced.
        std::string folder, name;
        split_on_disk(target_, folder, name);
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)fsync(dir);
            ::close(dir);
        }
    }
    return ok;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
}

// Removes temporaries left by interrupted saves of one file and returns how many. It takes the
// same target as a save with these `links`, so it searches the folder the save would have used,
// but without log lines.
int remove_stale_temporaries(const char* path, int min_age_seconds, SaveLinks links) {
    if (!path || !*path) return 0;
    std::string target, folder, name;
    if (!save_target(path, links, target, false)) return 0;
    split_on_disk(target, folder, name);
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, ec);
    if (ec) return 0;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code ec2;
        if (!is_temporary_of(it->path().filename().string(), name) || !it->is_regular_file(ec2) ||
            it->is_symlink(ec2))
            continue;
        const auto changed = it->last_write_time(ec2);
        // The age limit protects a save still being written: with 60 seconds, a temporary changed
        // 10 seconds ago stays.
        if (ec2 || now - changed < std::chrono::seconds(min_age_seconds)) continue;
        if (fs::remove(it->path(), ec2)) ++removed;
    }
    return removed;
}

int remove_stale_temporaries_below(const char* folder, int min_age_seconds) {
    if (!folder || !*folder) return 0;
    std::error_code ec;
    // Goes through all levels below the folder, but without the option to follow folder links it
    // does not enter linked folders.
    fs::recursive_directory_iterator it(resolve_path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return 0;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string entry = it->path().filename().string();
        // ".<name>." and six characters: the name between is the target's.
        if (entry.size() < 9 || entry[0] != '.' || entry[entry.size() - 7] != '.') continue;
        // Only beside the file it was to replace: a user's own dotted name
        // of the same shape (".notes.backup") is left alone.
        std::error_code ec2;
        if (!fs::exists(fs::symlink_status(it->path().parent_path() / entry.substr(1, entry.size() - 8), ec2)))
            continue;
        if (it->is_symlink(ec2) || !it->is_regular_file(ec2)) continue;
        const auto changed = it->last_write_time(ec2);
        if (ec2 || now - changed < std::chrono::seconds(min_age_seconds)) continue;
        if (fs::remove(it->path(), ec2)) ++removed;
    }
    return removed;
}

// Gives the first reason against a name as the end of a sentence, or null when there is none.
// `max_length` counts bytes, not letters, and is itself still allowed.
const char* unsafe_name_reason(const char* name, size_t max_length) {
    if (!name || !*name) return "it is empty";
    if (std::strlen(name) > max_length) return "it is too long";
    // Two dots are refused anywhere, so "a..b" fails too, while "a.b" and ".a" pass.
    if (std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return "it holds \"..\" or is \".\"";
    for (const char* p = name; *p; ++p) {
        // Unsigned, so the bytes of UTF-8 letters are above 127 and are not taken for control
        // characters.
        unsigned char c = (unsigned char)*p;
        if (c < 32 || c == 127) return "it holds a control character";
        if (c == '/' || c == '\\' || c == ':') return "it holds '/', '\\' or ':'";
    }
    return nullptr;
}

bool is_safe_name(const char* name, size_t max_length) { return !unsafe_name_reason(name, max_length); }
