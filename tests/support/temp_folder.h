// A private folder for a test's files, and a way to write them. Tests that read
// content by relative paths make the folder current, so they see only what
// they wrote and leave nothing behind in the build tree.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

/// Called by a TempFolder's destructor with the folder's path while it is still
/// there and current: a program a test started in it stops in it, so that what
/// the program saves as it stops stays inside. Null: nothing to stop.
inline void (*temp_folder_leaving)(const std::filesystem::path& folder) = nullptr;

/// A new empty folder under the system's temporary folder, named prefix + the
/// process id (CTest runs test programs and their shards side by side, each a
/// process of its own, so parallel runs never share one). While it lives it is optionally the current folder; its
/// destructor makes the previous folder current again and removes the folder
/// with everything in it.
class TempFolder {
public:
    /// Removes whatever an earlier run left under the same name, creates the
    /// folder and, when `enter` is true, makes it the current folder. A failure
    /// fails the running test.
    explicit TempFolder(const std::string& prefix, bool enter = true) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec) {
            ADD_FAILURE() << "no temporary folder: " << ec.message();
            return;
        }
        path_ = temp / (prefix + std::to_string(::getpid()));
        fs::remove_all(path_, ec);
        if (!fs::create_directories(path_, ec)) {
            ADD_FAILURE() << "cannot create " << path_ << ": " << ec.message();
            path_.clear();
            return;
        }
        if (!enter) return;
        previous_ = fs::current_path(ec);
        fs::current_path(path_, ec);
        if (ec) ADD_FAILURE() << "cannot enter " << path_ << ": " << ec.message();
    }
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (temp_folder_leaving && !path_.empty()) temp_folder_leaving(path_);
        if (!previous_.empty()) fs::current_path(previous_, ec);
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's absolute path.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, previous_;
};

/// Writes `text` as the whole content of the file at `path` (relative to the
/// current folder, or absolute), creating its missing parent folders first.
/// A backslash is an ordinary character of a name here, as on any POSIX system:
/// give paths with '/'. A file that cannot be written fails the running test.
inline void write_text(const std::filesystem::path& path, std::string_view text) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

/// The whole content of the file at `path` (give paths with '/'); empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
